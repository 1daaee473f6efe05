// The 3D engine as the game calls it: one engine instance with its window,
// renderer, scene, camera, textures and materials. Our own stand-in, drawn
// with OpenGL (or not at all, for tests) over a world model that holds the
// scene.
#pragma once
#include "platform/win/Window.h"

class IFileSource;

struct Vrell3D_Color
{
    float r = 0, g = 0, b = 0;
};

// The engine writes its messages through the game's log.
class IVrell3D_Logger
{
  public:
    virtual ~IVrell3D_Logger() = default;
    virtual void debug(const char *text) = 0;
    virtual void info(const char *text) = 0;
    virtual void warning(const char *text) = 0;
    virtual void error(const char *text) = 0;
};

class IVrell3D_Texture
{
  public:
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Texture() = default;
};

class IVrell3D_Material
{
  public:
    virtual const char *getName() const = 0;
    // The material keeps the texture alive until it is released or replaced.
    virtual void setBaseTexture(IVrell3D_Texture *texture) = 0;
    virtual IVrell3D_Texture *getBaseTexture() const = 0;
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Material() = default;
};

class IVrell3D_Camera
{
  public:
    virtual void setPosition(float x, float y, float z) = 0;
    virtual void setTarget(float x, float y, float z) = 0;
    virtual void setUpVector(float x, float y, float z) = 0;
    virtual void setRange(float range) = 0;
    virtual void getPosition(float &x, float &y, float &z) const = 0;
    virtual void getTarget(float &x, float &y, float &z) const = 0;
    virtual void getUpVector(float &x, float &y, float &z) const = 0;
    virtual float getRange() const = 0;

  protected:
    virtual ~IVrell3D_Camera() = default;
};

class IVrell3D_Scene
{
  public:
    virtual IVrell3D_Camera *getCamera() = 0;
    virtual void setAmbientColor(const Vrell3D_Color &color) = 0;
    virtual Vrell3D_Color getAmbientColor() const = 0;
    // Draws the material's texture over the window rectangle from (x1, y1)
    // to (x2, y2), in the next rendered frame only.
    virtual void drawPicture(IVrell3D_Material *material, int x1, int y1, int x2, int y2) = 0;
    // Renders one frame (and shows it when present is set); returns the
    // number of polygons drawn.
    virtual int render(bool present = true) = 0;

  protected:
    virtual ~IVrell3D_Scene() = default;
};

// Engine settings kept for the renderer; some only matter to a renderer that
// draws shadows, glow or reflections.
struct Vrell3D_Settings
{
    int fakeShadowTextureQuality = -1;
    int shadowTextureQuality = 0;
    int lightingTextureQuality = 0;
    bool glow = false;
    int reflectionQuality = 0;
    bool lowQualityVideo = false;
    bool vsync = false;
    int antialiasSamples = 0;
    int textureDetail = 0; // 0 best .. 2
    bool highQualityLightmap = false;
    float gamma = 1, brightness = 1, contrast = 1, red = 1, green = 1, blue = 1;
    bool calibrateGamma = false;
};

class IVrell3D
{
  public:
    // The engine instance; it reads all files through the file source and
    // writes its messages through the logger. Neither is owned.
    static IVrell3D *Create_Vrell3D_Interface(bool, IFileSource *files, IVrell3D_Logger *logger);

    virtual void setWindowMessageHook(win::WNDPROC hook) = 0;
    virtual void setWindowClassName(const char *name) = 0;
    virtual void setWindowTitle(const char *title) = 0;

    virtual void setFakeShadowTextureQuality(int quality) = 0;
    virtual void setShadowTextureQuality(int quality) = 0;
    virtual void setLightingTextureQuality(int quality) = 0;
    virtual void setGlow(bool enabled) = 0;
    virtual void setReflectionQuality(int quality) = 0;
    virtual void setLowQualityVideo(bool low) = 0;
    virtual void setVSync(bool enabled) = 0;
    virtual void setAntialiasSamples(int samples) = 0;
    virtual void setTextureDetail(int detail) = 0;
    virtual void setHighQualityLightmap(bool enabled) = 0;
    virtual void setDisplayGamma(float gamma, float brightness, float contrast, float red, float green,
                                 float blue, bool calibrate) = 0;
    virtual const Vrell3D_Settings &getSettings() const = 0;

    // False on failure, with the reason in getErrorString.
    virtual bool createFullscreenRenderer(int width, int height, int bits) = 0;
    virtual bool createWindowedRenderer(int width, int height, bool titleBar) = 0;
    virtual const char *getErrorString() const = 0;
    virtual void getScreenSize(int &width, int &height) const = 0;
    virtual void getRenderSize(int &width, int &height) const = 0;
    virtual win::HWND getWindowHandle() const = 0;

    // Null when the file cannot be read or decoded (logged).
    virtual IVrell3D_Texture *loadTexture(const char *fileName) = 0;
    virtual IVrell3D_Material *createMaterial(const char *name) = 0;
    virtual IVrell3D_Scene *getScene() = 0;

    // Saves the last rendered frame as a picture; the format follows the
    // extension (".bmp", ".png", ".tga").
    virtual bool saveScreenshot(const char *fileName) = 0;

    // Releases the renderer, window and every object of the instance.
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D() = default;
};
