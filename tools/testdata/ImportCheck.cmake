# Imports INPUT into OUTPUT with the model tool and checks what it reports.
execute_process(COMMAND ${TOOL} import ${INPUT} ${OUTPUT} RESULT_VARIABLE imported)
if(NOT imported EQUAL 0)
  message(FATAL_ERROR "import failed")
endif()
execute_process(COMMAND ${TOOL} info ${OUTPUT} OUTPUT_VARIABLE report RESULT_VARIABLE read)
if(NOT read EQUAL 0 OR NOT report MATCHES "objects 1" OR NOT report MATCHES "triangles 12")
  message(FATAL_ERROR "unexpected model: ${report}")
endif()
