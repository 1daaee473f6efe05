// The GUI driver on the engine: starts the GUI core, makes images (picture
// files, empty images, render targets, videos) and fonts, keeps a list of
// each so that a new engine generation can rebuild their engine objects.
#pragma once
#include "gui/WexelDriver.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class IFileSource;
class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Font;
class TextureCache;
class WexelVrellDriver;

class WexelVrellImage final : public IWexelImage
{
  public:
    ~WexelVrellImage() override;
    IVrell3D_Texture *GetEngineTexture() override { return texture; }
    IVrell3D_Material *GetEngineImage() override { return engineImage; }

    std::string fileName; // empty for created images, render targets and video objects
    IVrell3D_Material *engineImage = nullptr;
    IVrell3D_Texture *texture = nullptr;
    IVrell3D_Video *video = nullptr;
    WexelVrellDriver *driver = nullptr;
    std::list<WexelVrellImage *>::iterator node;
    int renderTarget = -1;
    bool ownsVideo = false;
    bool videoReleased = false;
    bool ownsMaterial = false; // false while the engine image is a video's
    bool ownsTexture = false;  // textures made for CreateImage
    IVrell3D_StreamBuilder *streamBuilder = nullptr;
};

class WexelVrellFont final : public IWexelFont
{
  public:
    ~WexelVrellFont() override;
    int GetWideTextWidth(const char16_t *text) override;
    int GetTextWidth(const char *text) override;
    int GetTextHeight(const char *) override { return charHeight; }
    int GetCharWidth() override { return charWidth; }
    int GetLineHeight() override { return charHeight; }
    // The engine font the core draws with.
    IVrell3D_Font *GetEngineFont() const { return engineFont; }
    // The text colour the core takes.
    float GetColourR() const { return colourR; }
    float GetColourG() const { return colourG; }
    float GetColourB() const { return colourB; }

    std::string fileName;
    std::string textureName;
    IVrell3D_Font *engineFont = nullptr;
    IVrell3D_Texture *texture = nullptr;
    WexelVrellDriver *driver = nullptr;
    std::list<WexelVrellFont *>::iterator node;
    int columns = 0, rows = 0, count = 0;
    std::vector<char> characters;
    std::vector<unsigned char> widths;
    int charWidth = 0, charHeight = 0;
    bool systemFont = false;
    std::string faceName;
    bool bold = false, italic = false;
    int pixelWidth = 0, pixelHeight = 0;
    float colourR = 1, colourG = 1, colourB = 1;
};

class WexelVrellDriver final : public IWexelDriver
{
  public:
    // Throws WexelException when a driver already runs the core. Files
    // (fonts, definitions) are read through the file source; plain files
    // when it is null.
    WexelVrellDriver(IVrell3D *engine, IVrell3D_Scene *renderer, IFileSource *files = nullptr);
    ~WexelVrellDriver() override;
    WexelVrellDriver(const WexelVrellDriver &) = delete;
    WexelVrellDriver &operator=(const WexelVrellDriver &) = delete;

    IWexelImage *CreateImage(int width, int height) override;
    IWexelImage *LoadWexelImage(const char *fileName) override;
    IWexelImage *GetWexelRenderTarget(int renderTarget) override;
    IWexelImage *ConvertVideoToImage(const char *videoFileName, IVrell3D_StreamBuilder *builder) override;
    IWexelImage *ConvertVideoToImage(IVrell3D_Video *video, IVrell3D_StreamBuilder *builder) override;
    void UpdateVideos() override;
    IWexelFont *LoadFont(const char *fileName) override;

    // Before the engine generation changes.
    void ReleaseImages();
    void ReleaseTextureCache();
    // After it: new engine objects for every font, then every image; may
    // throw WexelException when a font texture cannot be reloaded.
    void nextVrellGeneration(IVrell3D_Scene *renderer);

    // The two-letter menu language whose group in font definitions
    // overrides the face and sizes (start-up sets it from "menu_language").
    void SetLanguageCode(const std::string &code) { languageCode = code; }
    int GetGeneration() const { return generation; }

    // For the images and fonts that leave the lists as they are deleted.
    void forgetImage(WexelVrellImage *image);
    void forgetFont(WexelVrellFont *font);

  private:
    WexelVrellFont *loadBitmapFont(const char *fileName);
    WexelVrellFont *loadSystemFont(const char *fileName);
    // A font made by this driver's definitions for that face and size, or none.
    IVrell3D_Font *findSharedFont(const WexelVrellFont &font, const WexelVrellFont *before) const;
    bool setUpBitmapEngineFont(WexelVrellFont &font, int textureFlags);
    void setUpSystemEngineFont(WexelVrellFont &font, const WexelVrellFont *before);
    WexelVrellImage *registerImage(std::unique_ptr<WexelVrellImage> image);
    bool readFile(const std::string &name, std::vector<unsigned char> &data);

    IVrell3D *engine;
    IFileSource *files;
    std::unique_ptr<IFileSource> diskFiles;
    int generation = 0;
    std::list<WexelVrellFont *> fontList;
    std::list<WexelVrellImage *> imageList;
    std::vector<std::string> systemFontFiles;
    std::unique_ptr<TextureCache> textureCache;
    std::string languageCode;
};
