// Fuzzes the occlusion grid's file reader on a grid whose size the first
// byte picks; a file too short must leave the grid as it was.
#include "terrain/GridOcclusionCuller.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int cellsX = 1 + (data[0] & 15), cellsY = 1 + (data[0] >> 4);
    FuzzFile input("occlusion", data + 1, size - 1);
    if (!input.ok)
        return 0;
    game::GridOcclusionCuller culler(256, 128, cellsX, cellsY);
    const bool loaded = culler.load(input.path);
    const bool longEnough = size - 1 >= size_t(cellsX) * size_t(cellsY) * 8;
    if (loaded != longEnough)
        __builtin_trap();
    if (!loaded && (culler.getCameraArea(0, 0) != 1 || !culler.isVisible(cellsX - 1, cellsY - 1, 1)))
        __builtin_trap();
    bool outside = false;
    for (float x : {-200.0f, -100.0f, 0.0f, 50.5f, 127.0f})
        culler.getCameraAreaAt(x, x / 2, outside);
    return 0;
}
