// The engine's world model: what a scene holds, independent of how (or
// whether) it is drawn. Renderers read it; game queries are answered from it.
#pragma once
#include "platform/engine/IVrell3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vrell
{

// Decoded picture, rows top-down, 4 bytes a pixel (RGBA).
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct TextureData
{
    std::string name;
    Image image;
    uint32_t rendererId = 0; // the renderer's name for it, 0 until uploaded
};

struct CameraData
{
    float position[3] = {0, 0, -10};
    float target[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    float range = 1000;
};

// One 2D picture queued for the next frame.
struct PictureDraw
{
    std::shared_ptr<TextureData> texture; // null draws white
    int x1, y1, x2, y2;
};

struct SceneData
{
    CameraData camera;
    Vrell3D_Color ambient;
    std::vector<PictureDraw> pictures;
};

// Decodes TGA, PNG, JPG or BMP data; false for anything else.
bool decodeImage(const std::vector<unsigned char> &data, Image &image);
// Writes the picture by the file's extension; false when it cannot.
bool writeImage(const std::string &fileName, const Image &image);

} // namespace vrell
