// The engine's videos: a still (a picture file, or a file that cannot be
// played) and the FFmpeg player behind IVrell3D_Video.
#pragma once
#include "platform/engine/EngineLocal.h"
#include "platform/engine/IVrell3D.h"

#include <string>
#include <vector>

namespace vrell
{

// Shows its texture as it is and has ended at once.
class StillVideo final : public IVrell3D_Video
{
  public:
    StillVideo(MaterialImpl *material, TextureImpl *texture) : material(material), texture(texture) {}
    IVrell3D_Material *getImage() override { return material; }
    void update() override {}
    bool hasEnded() const override { return true; }
    void release() override
    {
        material->release();
        texture->release();
        delete this;
    }

  private:
    MaterialImpl *material;
    TextureImpl *texture;
};

// A video of the file's bytes drawing into the texture of the material; null
// with the reason in error when FFmpeg finds no picture it can decode (the
// caller keeps the material and texture then). Looping starts again at the
// end; low quality decodes to half the size. The sound goes through the
// builder, when there is one and the file has sound.
IVrell3D_Video *openFFmpegVideo(std::vector<unsigned char> bytes, const char *name, IPCMStreamBuilder *builder,
                                bool loop, bool lowQuality, MaterialImpl *material, TextureImpl *texture,
                                std::string &error);

} // namespace vrell
