// Fuzz target of the ".nqf" system font definitions: the input as a
// definition loaded by the GUI driver (without an engine), with and without
// a menu language whose group overrides the face.
#include "gui/WexelDriver.h"
#include "gui/WexelVrellDriver.h"

#include "tests/core/MemoryFileSource.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemoryFiles files;
    files.files["data/fonts/fuzz.nqf"].assign(data, data + size);
    for (const char *language : {"", "fi"})
    {
        WexelVrellDriver driver(nullptr, nullptr, &files);
        driver.SetLanguageCode(language);
        delete driver.LoadFont("data/fonts/fuzz.nqf");
    }
    return 0;
}
