// The leak checker's suppressions for the system libraries our windows load,
// in the sanitizer build: each keeps allocations to the end of the process
// that are not ours to free. The desktop bus library (SDL's X11 video and the
// dialog toolkit) keeps a buffer; the dialog toolkit leaves its font
// configuration and its main library's first allocations. Each program gets
// them from whichever of its window layers it links, as a weak definition,
// so that a program with suppressions of its own keeps them.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VARN_SYSTEM_LEAK_SUPPRESSIONS                                                                              \
    extern "C" __attribute__((weak)) const char *__lsan_default_suppressions()                                   \
    {                                                                                                              \
        return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libglib-2.0.so\n";                                  \
    }
#else
#define VARN_SYSTEM_LEAK_SUPPRESSIONS
#endif
