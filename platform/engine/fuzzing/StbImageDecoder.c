/* The picture decoder built from its header in fuzzing builds: the shared
   library the game links otherwise carries no coverage counters, so the fuzz
   targets of pictures and textures could not see its branches. Definitions
   in the program come before those of the shared library. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
