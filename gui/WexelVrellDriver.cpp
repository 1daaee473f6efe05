// The GUI driver: core start and stop, images of every kind and their
// rebuild for a new engine generation. Fonts are in WexelVrellFont.cpp.
#include "gui/WexelVrellDriver.h"

#include "core/FileSource.h"
#include "core/Logger.h"
#include "visual/models/TextureCache.h"
#include "gui/WexelCore.h"
#include "platform/engine/IVrell3D.h"

namespace
{
// Every WexelException constructor overwrites this pair, so it describes the newest exception
// made, thrown or not. The text is a copy and stays readable after the exception is gone; the
// value is a bare pointer and is only as good as what it points to.
std::string lastExceptionMessage;
const void *lastExceptionValue = nullptr;

// The new material is the caller's to release, which is why callers that store it in an image set
// ownsMaterial. They pass blend mode 0 for render targets and 2 for other images.
IVrell3D_Material *makeMaterial(IVrell3D *engine, const std::string &name, IVrell3D_Texture *texture,
                                int blend)
{
    IVrell3D_Material *material = engine->createMaterial(name.c_str());
    material->setBaseTexture(texture);
    material->setBlendMode(blend);
    return material;
}
} // namespace

// [SECTION] Exception and log

WexelException::WexelException(const char *message, const void *value)
    : message(message != nullptr ? message : ""), value(value)
{
    // The member is copied, not the parameter of the same name, because the parameter may be null
    // and a std::string must not be assigned from a null pointer.
    lastExceptionMessage = this->message;
    lastExceptionValue = value;
}

const std::string &WexelException::GetLastMessage()
{
    return lastExceptionMessage;
}

const void *WexelException::GetLastValue()
{
    return lastExceptionValue;
}

void wx_log_error(const char *message, const char *detail)
{
    // A detail goes in brackets after the message: "Failed" with "a.png" logs "Failed (a.png)". An
    // empty detail still adds " ()"; only a null one leaves the brackets out.
    std::string line = message != nullptr ? message : "";
    if (detail != nullptr)
        line += std::string(" (") + detail + ")";
    Logger::getInstance()->error(line);
}

// [SECTION] Driver life

WexelVrellDriver::WexelVrellDriver(IVrell3D *engine, IVrell3D_Scene *renderer, IFileSource *files)
    : engine(engine), files(files)
{
    // Checked before any global state is touched, so a refused second driver leaves the running
    // core as it was. The exception is thrown as a pointer from new, so a handler has to catch
    // WexelException * and delete it.
    if (wx_is_initialised())
        throw new WexelException("WexelVrellDriver - Multiple instances not allowed.", nullptr);
    // files is a plain pointer in both cases: a source passed in has to outlive the driver, while
    // the fallback is owned by diskFiles.
    if (this->files == nullptr)
    {
        diskFiles = std::make_unique<DiskFileSource>();
        this->files = diskFiles.get();
    }
    wx_set_engine(engine);
    wx_set_renderer(renderer);
    wx_init();
    textureCache = std::make_unique<TextureCache>(engine);
    textureCache->setLoadFlags(4);
}

WexelVrellDriver::~WexelVrellDriver()
{
    textureCache.reset();
    // Their owners still hold them; from now on deleting them leaves us alone.
    for (WexelVrellFont *font : fontList)
        font->driver = nullptr;
    for (WexelVrellImage *image : imageList)
        image->driver = nullptr;
    // The list holds one entry for each successful registration, so a font file named by two
    // definitions is unregistered twice.
    for (const std::string &file : systemFontFiles)
        if (engine != nullptr)
            engine->unregisterFontFile(file.c_str());
    wx_set_renderer(nullptr);
    wx_shutdown();
    wx_set_engine(nullptr);
    fontList.clear();
    imageList.clear();
}

bool WexelVrellDriver::readFile(const std::string &name, std::vector<unsigned char> &data)
{
    return files->readFile(name, data);
}

// [SECTION] Images

WexelVrellImage::~WexelVrellImage()
{
    // Ownership differs by kind of image: a video loaded by name owns the video but not its engine
    // image, a picture file owns its material but not the cached texture, and CreateImage owns
    // both material and texture.
    if (video != nullptr && ownsVideo)
        video->release();
    if (driver != nullptr)
        driver->forgetImage(this);
    if (engineImage != nullptr && ownsMaterial)
        engineImage->release();
    if (texture != nullptr && ownsTexture)
        texture->release();
}

void WexelVrellDriver::forgetImage(WexelVrellImage *image)
{
    // The stored iterator stays valid while other images come and go, since std::list moves no
    // nodes. Deleting an image inside a loop over imageList would remove the node the loop stands
    // on.
    imageList.erase(image->node);
    image->driver = nullptr;
}

WexelVrellImage *WexelVrellDriver::registerImage(std::unique_ptr<WexelVrellImage> image)
{
    image->driver = this;
    // The list only refers to the image. The caller of the public method owns it, and deleting it
    // takes it off the list through forgetImage.
    image->node = imageList.insert(imageList.end(), image.get());
    return image.release();
}

IWexelImage *WexelVrellDriver::CreateImage(int width, int height)
{
    IVrell3D_Texture *texture = engine != nullptr ? engine->createTexture(width, height, 0) : nullptr;
    if (texture == nullptr)
    {
        Logger::getInstance()->error("WexelVrellDriver::LoadWexelImage - Could not create image.");
        return nullptr;
    }
    auto image = std::make_unique<WexelVrellImage>();
    // This texture has no file to come back from, so nextVrellGeneration keeps it and only wraps
    // it in a new material.
    image->texture = texture;
    image->ownsTexture = true;
    image->engineImage = makeMaterial(engine, "user_defined", texture, 2);
    image->ownsMaterial = true;
    return registerImage(std::move(image));
}

IWexelImage *WexelVrellDriver::GetWexelRenderTarget(int renderTarget)
{
    IVrell3D_Texture *texture = engine != nullptr ? engine->getRenderTargetTexture(renderTarget) : nullptr;
    if (texture == nullptr)
    {
        Logger::getInstance()->error("WexelVrellDriver::GetWexelRenderTarget - Could not get render target.");
        return nullptr;
    }
    auto image = std::make_unique<WexelVrellImage>();
    image->texture = texture;
    // The index is kept so that the next generation can ask the engine for the texture again.
    // ownsTexture stays false, so the destructor leaves the target's texture alone.
    image->renderTarget = renderTarget;
    image->engineImage = makeMaterial(engine, "user_defined", texture, 0);
    image->ownsMaterial = true;
    return registerImage(std::move(image));
}

IWexelImage *WexelVrellDriver::LoadWexelImage(const char *fileName)
{
    if (fileName == nullptr || fileName[0] == 0)
        return nullptr;
    // The cache is null between ReleaseTextureCache and nextVrellGeneration; a load in that gap is
    // logged and returns null.
    IVrell3D_Texture *texture = textureCache ? textureCache->getTexture(fileName, false) : nullptr;
    if (texture == nullptr)
    {
        wx_log_error("WexelVrellDriver::LoadWexelImage - Could not load image.", fileName);
        return nullptr;
    }
    auto image = std::make_unique<WexelVrellImage>();
    image->fileName = fileName;
    image->texture = texture;
    image->engineImage = makeMaterial(engine, std::string("wexel;") + fileName, texture, 2);
    image->ownsMaterial = true;
    return registerImage(std::move(image));
}

IWexelImage *WexelVrellDriver::ConvertVideoToImage(const char *videoFileName, IVrell3D_StreamBuilder *builder)
{
    IVrell3D_Video *video = engine != nullptr && videoFileName != nullptr
                                ? engine->loadVideo(videoFileName, builder, 1)
                                : nullptr;
    if (video == nullptr)
    {
        wx_log_error("WexelVrellDriver::ConvertVideoToImage - Could not load video.", "");
        return nullptr;
    }
    auto image = std::make_unique<WexelVrellImage>();
    // File name and builder are kept because nextVrellGeneration loads the video again with both,
    // so the builder must still be alive then.
    image->fileName = videoFileName;
    image->streamBuilder = builder;
    image->video = video;
    image->ownsVideo = true;
    image->engineImage = video->getImage();
    return registerImage(std::move(image));
}

IWexelImage *WexelVrellDriver::ConvertVideoToImage(IVrell3D_Video *video, IVrell3D_StreamBuilder *builder)
{
    if (video == nullptr)
    {
        wx_log_error("WexelVrellDriver::ConvertVideoToImage - Could not load video.", "");
        return nullptr;
    }
    // With ownsVideo false, ReleaseImages and nextVrellGeneration both pass this image by.
    // UpdateVideos still calls the video, so its owner must keep it alive as long as the image.
    auto image = std::make_unique<WexelVrellImage>();
    image->streamBuilder = builder;
    image->video = video;
    image->engineImage = video->getImage();
    return registerImage(std::move(image));
}

void WexelVrellDriver::UpdateVideos()
{
    for (WexelVrellImage *image : imageList)
        if (image->video != nullptr)
            image->video->update();
}

// [SECTION] Engine generations

void WexelVrellDriver::ReleaseImages()
{
    // Only videos we loaded are ours to free; a video handed to us stays its owner's.
    for (WexelVrellImage *image : imageList)
        if (image->video != nullptr && image->ownsVideo)
        {
            // The engine image came from the video and is dropped with it, so GetEngineImage
            // returns null until the reload. videoReleased is what tells nextVrellGeneration to
            // load the file again.
            image->video->release();
            image->video = nullptr;
            image->engineImage = nullptr;
            image->videoReleased = true;
        }
}

void WexelVrellDriver::ReleaseTextureCache()
{
    textureCache.reset();
}

void WexelVrellDriver::nextVrellGeneration(IVrell3D_Scene *renderer)
{
    // All old engine fonts go before the first new one is made, so findSharedFont cannot hand out
    // one from the previous generation.
    for (WexelVrellFont *font : fontList)
        if (font->engineFont != nullptr)
        {
            font->engineFont->release();
            font->engineFont = nullptr;
        }
    for (auto it = fontList.begin(); it != fontList.end(); ++it)
    {
        // A throw here ends the rebuild early: later fonts have no engine font, images are not
        // rebuilt and the generation number stays the same.
        WexelVrellFont *font = *it;
        if (font->systemFont)
            setUpSystemEngineFont(*font, font);
        else if (!setUpBitmapEngineFont(*font, 7))
            throw new WexelException("WexelVrellDriver::nextVrellGeneration - Could not reload font texture.",
                                     font->texture);
    }

    textureCache = std::make_unique<TextureCache>(engine);
    textureCache->setLoadFlags(4);

    for (WexelVrellImage *image : imageList)
    {
        if (image->video != nullptr && !image->videoReleased)
            continue; // a video handed to us keeps its own image
        if (image->engineImage != nullptr && image->ownsMaterial)
            image->engineImage->release();
        image->engineImage = nullptr;
        image->ownsMaterial = false;
        if (image->videoReleased)
        {
            image->video = engine->loadVideo(image->fileName.c_str(), image->streamBuilder, 1);
            // A failed reload leaves the flag set and the video null, so the next generation tries
            // this file again.
            image->videoReleased = image->video == nullptr;
            image->texture = nullptr;
            if (image->video != nullptr)
                image->engineImage = image->video->getImage();
            continue;
        }
        if (image->fileName.empty())
        {
            // Without a file name there are two cases: a render target is looked up again by its
            // index, and a CreateImage texture is kept as it is.
            if (image->renderTarget >= 0)
                image->texture = engine->getRenderTargetTexture(image->renderTarget);
            else if (!image->ownsTexture)
                image->texture = nullptr;
        }
        else
            image->texture = textureCache->getTexture(image->fileName.c_str(), false);
        std::string name = image->fileName.empty() ? "wexel: null filename" : "wexel;" + image->fileName;
        image->engineImage = makeMaterial(engine, name, image->texture, image->renderTarget >= 0 ? 0 : 2);
        image->ownsMaterial = true;
    }

    wx_set_renderer(renderer);
    ++generation;
}
