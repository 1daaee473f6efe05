# One static library per folder, built from every .cpp in it (and in the
# given backend subfolders), so new files need no CMake edit.
#   varn_library(NAME [SUBDIRS dir...] [DEPS target...] [PRIVATE_DEPS target...])
function(varn_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB subsources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${subsources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# One GoogleTest executable per library, from every .cpp in tests/<folder>.
#   varn_test(FOLDER DEPS target...)
function(varn_test folder)
  # PROPERTIES: more test properties for every test of the folder.
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(TARGET varn_test_support)
    target_link_libraries(${exe} PRIVATE varn_test_support)
  endif()
  target_compile_definitions(${exe} PRIVATE
    VARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VARN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null" ${ARG_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()
