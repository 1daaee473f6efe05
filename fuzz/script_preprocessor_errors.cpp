// Fuzz target: any bytes as the error file the script preprocessor leaves
// ("serr.tmp"), taken as after a run: logged (into a log that keeps
// nothing) and removed. Whatever it holds, an empty file is no error and the
// file is gone afterwards.
#include "core/Logger.h"
#include "script/Preprocessor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The error lines are written, escaped, to a log that is thrown away.
    static bool logging = []
    {
        Logger::createInstance("/dev/null");
        Logger::getInstance()->setLogLevel(1);
        Logger::getInstance()->releaseEarlyLines();
        return true;
    }();
    (void)logging;
    FILE *file = fopen(Preprocessor::errorFile, "wb");
    if (file == nullptr)
        return 0;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written)
        return 0;
    if (Preprocessor::takeErrors() != (size > 0))
        abort();
    if (access(Preprocessor::errorFile, F_OK) == 0)
        abort();
    return 0;
}
