// The engine instance: settings, window, renderer, scene, textures and
// materials over the world model.
#include "core/FileSource.h"
#include "platform/engine/Renderer.h"

#include <cstring>
#include <string>

namespace vrell
{
namespace
{

class EngineImpl;
EngineImpl *theEngine = nullptr;

class TextureImpl final : public IVrell3D_Texture
{
  public:
    explicit TextureImpl(std::shared_ptr<TextureData> data) : data(std::move(data)) {}
    int getWidth() const override { return data->image.width; }
    int getHeight() const override { return data->image.height; }
    void release() override { delete this; }
    std::shared_ptr<TextureData> data;
};

class MaterialImpl final : public IVrell3D_Material
{
  public:
    explicit MaterialImpl(const char *name) : name(name ? name : "") {}
    const char *getName() const override { return name.c_str(); }
    void setBaseTexture(IVrell3D_Texture *texture) override
    {
        base = texture ? static_cast<TextureImpl *>(texture)->data : nullptr;
        baseHandle = texture;
    }
    IVrell3D_Texture *getBaseTexture() const override { return baseHandle; }
    void release() override { delete this; }
    std::string name;
    std::shared_ptr<TextureData> base;
    IVrell3D_Texture *baseHandle = nullptr;
};

class CameraImpl final : public IVrell3D_Camera
{
  public:
    explicit CameraImpl(CameraData &data) : data(data) {}
    void setPosition(float x, float y, float z) override { set(data.position, x, y, z); }
    void setTarget(float x, float y, float z) override { set(data.target, x, y, z); }
    void setUpVector(float x, float y, float z) override { set(data.up, x, y, z); }
    void setRange(float range) override { data.range = range; }
    void getPosition(float &x, float &y, float &z) const override { get(data.position, x, y, z); }
    void getTarget(float &x, float &y, float &z) const override { get(data.target, x, y, z); }
    void getUpVector(float &x, float &y, float &z) const override { get(data.up, x, y, z); }
    float getRange() const override { return data.range; }

  private:
    static void set(float *v, float x, float y, float z)
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    static void get(const float *v, float &x, float &y, float &z)
    {
        x = v[0];
        y = v[1];
        z = v[2];
    }
    CameraData &data;
};

class SceneImpl final : public IVrell3D_Scene
{
  public:
    explicit SceneImpl(EngineImpl &engine) : engine(engine), camera(data.camera) {}
    IVrell3D_Camera *getCamera() override { return &camera; }
    void setAmbientColor(const Vrell3D_Color &color) override { data.ambient = color; }
    Vrell3D_Color getAmbientColor() const override { return data.ambient; }
    void drawPicture(IVrell3D_Material *material, int x1, int y1, int x2, int y2) override
    {
        std::shared_ptr<TextureData> texture;
        if (material != nullptr)
            texture = static_cast<MaterialImpl *>(material)->base;
        data.pictures.push_back({texture, x1, y1, x2, y2});
    }
    int render(bool present) override;

    EngineImpl &engine;
    SceneData data;
    CameraImpl camera;
};

class EngineImpl final : public IVrell3D
{
  public:
    EngineImpl(IFileSource *files, IVrell3D_Logger *logger) : files(files), logger(logger), scene(*this) {}

    void setWindowMessageHook(win::WNDPROC newHook) override { hook = newHook; }
    void setWindowClassName(const char *name) override { className = name ? name : ""; }
    void setWindowTitle(const char *title) override { windowTitle = title ? title : ""; }

    void setFakeShadowTextureQuality(int quality) override { settings.fakeShadowTextureQuality = quality; }
    void setShadowTextureQuality(int quality) override { settings.shadowTextureQuality = quality; }
    void setLightingTextureQuality(int quality) override { settings.lightingTextureQuality = quality; }
    void setGlow(bool enabled) override { settings.glow = enabled; }
    void setReflectionQuality(int quality) override { settings.reflectionQuality = quality; }
    void setLowQualityVideo(bool low) override { settings.lowQualityVideo = low; }
    void setVSync(bool enabled) override { settings.vsync = enabled; }
    void setAntialiasSamples(int samples) override { settings.antialiasSamples = samples; }
    void setTextureDetail(int detail) override { settings.textureDetail = detail; }
    void setHighQualityLightmap(bool enabled) override { settings.highQualityLightmap = enabled; }
    void setDisplayGamma(float gamma, float brightness, float contrast, float red, float green, float blue,
                         bool calibrate) override
    {
        settings.gamma = gamma;
        settings.brightness = brightness;
        settings.contrast = contrast;
        settings.red = red;
        settings.green = green;
        settings.blue = blue;
        settings.calibrateGamma = calibrate;
    }
    const Vrell3D_Settings &getSettings() const override { return settings; }

    bool createFullscreenRenderer(int width, int height, int) override
    {
        return createRenderer(width, height, win::WindowFullScreen);
    }
    bool createWindowedRenderer(int width, int height, bool titleBar) override
    {
        return createRenderer(width, height, titleBar ? static_cast<unsigned int>(win::WindowTitleBar) : 0u);
    }
    const char *getErrorString() const override { return errorText.c_str(); }
    void getScreenSize(int &width, int &height) const override
    {
        if (window != nullptr)
            win::GetScreenSize(window, width, height);
        else
            width = height = 0;
    }
    void getRenderSize(int &width, int &height) const override { win::GetClientSize(window, width, height); }
    win::HWND getWindowHandle() const override { return window; }

    IVrell3D_Texture *loadTexture(const char *fileName) override
    {
        std::vector<unsigned char> bytes;
        if (fileName == nullptr || files == nullptr || !files->readFile(fileName, bytes))
        {
            log(&IVrell3D_Logger::warning,
                std::string("Vrell3D::loadTexture - Cannot read file ") + (fileName ? fileName : "(null)"));
            return nullptr;
        }
        auto data = std::shared_ptr<TextureData>(new TextureData(),
                                                 [](TextureData *texture)
                                                 {
                                                     if (theEngine != nullptr && theEngine->renderer)
                                                         theEngine->renderer->releaseTexture(*texture);
                                                     delete texture;
                                                 });
        data->name = fileName;
        if (!decodeImage(bytes, data->image))
        {
            log(&IVrell3D_Logger::warning,
                std::string("Vrell3D::loadTexture - Unsupported picture ") + fileName);
            return nullptr;
        }
        return new TextureImpl(data);
    }
    IVrell3D_Material *createMaterial(const char *name) override { return new MaterialImpl(name); }
    IVrell3D_Scene *getScene() override { return &scene; }

    bool saveScreenshot(const char *fileName) override
    {
        Image frame;
        if (!renderer || fileName == nullptr || !renderer->readFrame(frame))
            return false;
        return writeImage(fileName, frame);
    }

    void release() override
    {
        renderer.reset();
        if (window != nullptr)
            win::DestroyWindow(window);
        window = nullptr;
        scene.data.pictures.clear();
        if (theEngine == this)
            theEngine = nullptr;
        delete this;
    }

    static win::LRESULT windowProc(win::HWND hwnd, unsigned int message, win::WPARAM wParam,
                                   win::LPARAM lParam)
    {
        if (theEngine != nullptr && theEngine->hook != nullptr)
            theEngine->hook(hwnd, message, wParam, lParam);
        return 0;
    }

    void log(void (IVrell3D_Logger::*level)(const char *), const std::string &text)
    {
        if (logger != nullptr)
            (logger->*level)(text.c_str());
    }

    IFileSource *files;
    IVrell3D_Logger *logger;
    SceneImpl scene;
    Vrell3D_Settings settings;
    std::string className = "Vrell3D";
    std::string windowTitle = "Vrell3D";
    std::string errorText;
    win::WNDPROC hook = nullptr;
    win::HWND window = nullptr;
    std::unique_ptr<Renderer> renderer;

  private:
    bool createRenderer(int width, int height, unsigned int flags)
    {
        if (renderer)
        {
            errorText = "Renderer already created.";
            return false;
        }
        if (width <= 0 || height <= 0)
        {
            errorText = "Invalid screen size " + std::to_string(width) + "x" + std::to_string(height) + ".";
            return false;
        }
        std::unique_ptr<Renderer> backend = vrell::createRenderer();
        window = win::CreateGameWindow(className.c_str(), windowTitle.c_str(), width, height,
                                       flags | backend->windowFlags());
        if (window == nullptr)
        {
            errorText = win::getLastError();
            return false;
        }
        win::SetWindowProc(window, &EngineImpl::windowProc);
        std::string error;
        if (!backend->create(window, settings, error))
        {
            errorText = error;
            win::DestroyWindow(window);
            window = nullptr;
            return false;
        }
        renderer = std::move(backend);
        log(&IVrell3D_Logger::debug, std::string("Vrell3D - Renderer created: ") + renderer->getName());
        return true;
    }
};

int SceneImpl::render(bool present)
{
    int polygons = 0;
    if (engine.renderer)
        polygons = engine.renderer->render(data, present);
    data.pictures.clear();
    return polygons;
}

} // namespace

std::unique_ptr<Renderer> createRenderer()
{
    const char *choice = getenv("VARN_RENDERER");
    if (choice != nullptr && strcmp(choice, "null") == 0)
        return createNullRenderer();
    return createGLRenderer();
}

} // namespace vrell

IVrell3D *IVrell3D::Create_Vrell3D_Interface(bool, IFileSource *files, IVrell3D_Logger *logger)
{
    auto *engine = new vrell::EngineImpl(files, logger);
    vrell::theEngine = engine;
    return engine;
}
