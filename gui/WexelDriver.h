// What the GUI toolkit asks of its driver: images and fonts made on the
// engine (the caller owns each), and the toolkit's one exception type.
#pragma once
#include <string>

class IVrell3D_Texture;
class IVrell3D_Material;
class IVrell3D_Video;
class IPCMStreamBuilder;
using IVrell3D_StreamBuilder = IPCMStreamBuilder;

class IWexelImage
{
  public:
    virtual ~IWexelImage() = default;
    virtual IVrell3D_Texture *GetEngineTexture() = 0;
    // The handle the core draws; none after a failed reload.
    virtual IVrell3D_Material *GetEngineImage() = 0;
};

// Measures are in GUI units.
class IWexelFont
{
  public:
    virtual ~IWexelFont() = default;
    virtual int GetWideTextWidth(const char16_t *text) = 0;
    virtual int GetTextWidth(const char *text) = 0;
    virtual int GetTextHeight(const char *text) = 0;
    virtual int GetCharWidth() = 0;
    virtual int GetLineHeight() = 0;
};

class IWexelDriver
{
  public:
    virtual ~IWexelDriver() = default;
    virtual IWexelImage *CreateImage(int width, int height) = 0;
    virtual IWexelImage *LoadWexelImage(const char *fileName) = 0;
    virtual IWexelImage *GetWexelRenderTarget(int renderTarget) = 0;
    virtual IWexelImage *ConvertVideoToImage(const char *videoFileName, IVrell3D_StreamBuilder *builder) = 0;
    virtual IWexelImage *ConvertVideoToImage(IVrell3D_Video *video, IVrell3D_StreamBuilder *builder) = 0;
    // Once per frame.
    virtual void UpdateVideos() = 0;
    virtual IWexelFont *LoadFont(const char *fileName) = 0;
};

// Thrown as a pointer; the catcher deletes it. Its construction is also
// kept as the process's last GUI exception.
class WexelException
{
  public:
    WexelException(const char *message, const void *value);
    const char *GetMessage() const { return message.c_str(); }
    const void *GetValue() const { return value; }

    // The message of the last one made, empty before any.
    static const std::string &GetLastMessage();
    static const void *GetLastValue();

  private:
    std::string message;
    const void *value;
};

// Logs "message (detail)" as an error, or the message alone without a detail.
void wx_log_error(const char *message, const char *detail);
