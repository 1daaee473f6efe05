// Fuzzes the "color.bin" reader and the brightness map made from it: the
// declared sizes must never reach past the file or allocate beyond it.
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "terrain/ColorMap.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>

using namespace norquell::filesystem;

// Runs each input through the colour map reader by way of a file path, then samples the resulting
// map and builds a brightness map on it, which is brightened, darkened and read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool added = false;
    if (!added)
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
    added = true;

    FuzzFile input("color", data, size);
    if (!input.ok)
        return 0;
    game::ColorMap colors(nullptr, input.path.c_str(), 64, 64);
    // Sides below 2 are rejected first, so no negative side reaches the size_t casts. A 2 by 2 map
    // needs 2 * 2 * 3 + 12 = 24 input bytes.
    if (colors.hasData() && (colors.getWidth() < 2 || colors.getHeight() < 2 ||
                             size_t(colors.getWidth()) * size_t(colors.getHeight()) * 3 + 12 > size))
        __builtin_trap();
    for (float u : {0.0f, 0.011f, 0.3f, 0.5f, 0.989f, 0.99f, 1.0f})
        for (float v : {0.011f, 0.5f, 0.9899f})
        {
            colors.getRawColorAt(u, v);
            colors.getColorAt(u, v);
        }
    game::BrightnessMap brightness(&colors, 16, 16, 64, 64);
    brightness.brighten(8, 8, 3, 0.5f);
    brightness.darken(8, 8, 7, 1);
    // Runs one step past 0..15 at both ends.
    for (int row = -1; row <= 16; ++row)
        brightness.getBrightness(row, row);
    return 0;
}
