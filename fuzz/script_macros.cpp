// Fuzz target of the script macros file: the input as the internal
// preprocessor's macros, then a small script compiled with them.
#include "core/FileSource.h"
#include "script/Script.h"
#include "script/ScriptManager.h"

#include "tests/core/MemoryFileSource.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFiles files;
    files.files["Data/Scripts/macros.txt"].assign(data, data + size);
    ScriptManager *manager = ScriptManager::getInstance();
    manager->setFileSource(&files);
    manager->loadInternalPreprocessorMacros("Data/Scripts/macros.txt");
    const char *script = "script fuzz\nsub main\nFOO\nBAR 1\nendSub\nendScript\n";
    manager->loadScripts("fuzz.krs", script, static_cast<int>(strlen(script)), false);
    ScriptManager::cleanInstance();
    // Globals the macros declared go with the input: kept, every later
    // input would clear them all again (arrays of megabytes).
    Script::deleteAllGlobalVariables();
    return 0;
}
