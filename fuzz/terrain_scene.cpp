// Fuzzes the "scene.bin" reader: what reads is written back in its own
// version and must read the same, and every lightmap turns into texels at
// both sizes.
#include "terrain/objects/SceneFile.h"

#include <cstdint>
#include <cstdlib>

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SceneFile scene;
    if (readSceneFile(std::span(data, size), scene) != SceneReadResult::Ok || scene.version > 8)
        return 0;
    for (const auto &[block, bytes] : scene.lightmaps)
        for (bool half : {false, true})
        {
            int texelSize = 0;
            lightmapTexels(bytes, scene.lightmapSize, half, texelSize);
        }
    SceneFile again;
    if (readSceneFile(writeSceneFile(scene, scene.version), again) != SceneReadResult::Ok ||
        again.heightmap != scene.heightmap || again.textures != scene.textures ||
        again.lightmaps != scene.lightmaps || again.fogs.size() != scene.fogs.size())
        abort();
    return 0;
}
