// The 3D engine as the game calls it: one engine instance with its window,
// renderer, scene, camera, textures and materials. Our own stand-in, drawn
// with OpenGL (or not at all, for tests) over a world model that holds the
// scene.
//
// [SECTION] Shared types and the logger
// [SECTION] Textures and materials
// [SECTION] Fonts and video
// [SECTION] Particles
// [SECTION] Camera and scene
// [SECTION] Procedural textures
// [SECTION] Engine instance
// Models, objects, helpers, bones and animations: IVrell3D_Model.h.
#pragma once
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/win/Window.h"

#include <cstdint>
#include <string>
#include <vector>

class IFileSource;
// The sound side of video playback (platform/sound/IPCMStream.h).
class IPCMStreamBuilder;
using IVrell3D_StreamBuilder = IPCMStreamBuilder;

// [SECTION] Shared types and the logger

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

// [SECTION] Textures and materials

// Texture load flags are kept as given and read back; the stand-in draws
// every texture the same way.
class IVrell3D_Texture
{
  public:
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getFlags() const = 0;
    virtual bool isRenderTarget() const = 0;
    // Replaces the pixels: rows top-down, 4 bytes a pixel (RGBA); false for
    // a size of 0 or less or no data.
    virtual bool uploadRGBA(const unsigned char *rgba, int width, int height) = 0;
    // Marks of a holder that keeps the texture loaded; counted.
    virtual void addUse() = 0;
    virtual void removeUse() = 0;
    virtual int getUseCount() const = 0;
    // Mip levels the file held (1 for pictures without levels).
    virtual int getMipLevelCount() const = 0;
    // Writes the pixels to a picture file by its extension (".png", ".tga",
    // else BMP), whole or not at all; false when it cannot.
    virtual bool saveToFile(const char *fileName) = 0;
    // Textures of render targets belong to the engine: their release does
    // nothing.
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
    // A second texture layer over the base (the damage marks of a terrain
    // object's damaged copy), kept alive as the base is; none by default.
    virtual void setSecondTexture(IVrell3D_Texture *texture) = 0;
    virtual IVrell3D_Texture *getSecondTexture() const = 0;
    // A tint on the texture (white by default); alone, without a texture.
    virtual void setColor(const Vrell3D_Color &color) = 0;
    virtual Vrell3D_Color getColor() const = 0;
    // Blend modes: 0 opaque, 1 additive, 2 alpha (the default).
    virtual void setBlendMode(int mode) = 0;
    virtual int getBlendMode() const = 0;
    // 0 opaque .. 1 invisible; multiplies the alpha of every draw.
    virtual void setTransparency(float transparency) = 0;
    virtual float getTransparency() const = 0;
    // Model materials. Alpha types: 0 opaque, 1 solid, 2 alpha, 3 additive,
    // 4 multiply.
    virtual void setAlphaType(int type) = 0;
    virtual int getAlphaType() const = 0;
    virtual void setSelfIllumination(const Vrell3D_Color &color) = 0;
    virtual Vrell3D_Color getSelfIllumination() const = 0;
    virtual void setGlow(float glow) = 0;
    virtual float getGlow() const = 0;
    // Texture coordinates move by speed per second while scrolling is on.
    virtual void setScrollSpeed(float u, float v) = 0;
    virtual void getScrollSpeed(float &u, float &v) const = 0;
    virtual void setScrolling(bool scrolling) = 0;
    virtual bool isScrolling() const = 0;
    // Back to the values the model file gave.
    virtual void resetToLoaded() = 0;
    // Materials of meshes belong to their mesh: their release does nothing.
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Material() = default;
};

// [SECTION] Fonts and video

// A text face: a bitmap font (glyphs in a grid of a texture, one 8-bit
// character list with widths in 64ths of a cell) or a system font (a
// TrueType face at a pixel size, drawn with 16-bit text).
class IVrell3D_Font
{
  public:
    // The font keeps the texture alive while it uses it.
    virtual void setTexture(IVrell3D_Texture *texture) = 0;
    virtual void setTextureRowsAndColumns(int rows, int columns) = 0;
    // count characters in grid order, each with its width (64 = one cell).
    virtual void setCharacters(const char *characters, const unsigned char *widths, int count) = 0;
    virtual void setColor(const Vrell3D_Color &color) = 0;
    // Picks the face among the registered font files, else the default
    // DejaVu face of that style; false when no face can be opened.
    virtual bool setSystemFont(const char *face, int pixelWidth, int pixelHeight, bool bold, bool italic) = 0;
    virtual const char *getFace() const = 0;
    virtual int getPixelWidth() const = 0;
    virtual int getPixelHeight() const = 0;
    virtual bool isBold() const = 0;
    virtual bool isItalic() const = 0;
    // True for system fonts: they draw 16-bit text.
    virtual bool isWide() const = 0;
    // Pixel width of the text as drawn at the font's own size.
    virtual int getTextPixelWidth(const char16_t *text, int length) const = 0;
    // Another handle to the same font, released on its own.
    virtual IVrell3D_Font *share() = 0;
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Font() = default;
};

// A video played into a picture (FFmpeg decodes it). A picture file is a
// still, and so (black) is a file that cannot be played: both have ended.
class IVrell3D_Video
{
  public:
    // The material the video renders into; it lives as long as the video.
    virtual IVrell3D_Material *getImage() = 0;
    // Shows the last picture due by the video's clock (the millisecond timer,
    // running from the first update) and queues the sound decoded on the way.
    virtual void update() = 0;
    // Past the last picture of a video that does not loop.
    virtual bool hasEnded() const = 0;
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Video() = default;
};

// One 2D call of a frame, as the scene recorded it (both renderers alike).
struct Vrell3D_DrawCall
{
    enum class Kind
    {
        Picture,
        Text,
        WideText
    };
    Kind kind = Kind::Picture;
    std::string name; // the material's name, or the font's face or texture name
    float x = 0, y = 0, width = 0, height = 0;
    float alpha = 1, angle = 0;
    float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
    bool wrap = false;
    std::u16string text; // 8-bit text widened byte by byte
    Vrell3D_Color color;
};

// [SECTION] Particles

// The texture and blend type one particle system draws with.
class IVrell3D_ParticleBatch
{
  public:
    virtual const char *getName() const = 0;
    // The batch keeps the texture alive until it is released or replaced.
    virtual void setTexture(IVrell3D_Texture *texture) = 0;
    virtual IVrell3D_Texture *getTexture() const = 0;
    // 1 additive, 2 multiply, any other value alpha blending.
    virtual void setBlendType(int type) = 0;
    virtual int getBlendType() const = 0;
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_ParticleBatch() = default;
};

// Vertex forms of the particle renderer:
//   quad, 10 floats: position (3), colour (3), alpha, size, frame, angle
//   line, 17 floats: start (3), end (3), start colour (3), end colour (3),
//                    start alpha, end alpha, start size, end size, unused
// The grid is the frame count and the texture's columns and rows: frame f
// (wrapped by the count) shows cell f mod columns, f / columns. Angles are
// radians; a quad reaches size from its centre.
struct Vrell3D_ParticleCall
{
    bool lines = false;
    std::string batch; // the batch's name; empty for none
    int blendType = 0;
    int count = 0;
    int grid[3] = {0, 1, 1};
    Vrell3D_Color darkening;
    bool distortion = false, faceUpward = false;
    std::vector<float> vertices; // as handed over
};

// [SECTION] Camera and scene

// A straight line drawn in the 3D scene (debug traces and the like). Shared
// by count: the creator holds one reference, a scene holding it another;
// release drops one and deletes the line at the last.
class IVrell3D_Line
{
  public:
    virtual void setStart(const Vector3 &point) = 0;
    virtual void setEnd(const Vector3 &point) = 0;
    virtual Vector3 getStart() const = 0;
    virtual Vector3 getEnd() const = 0;
    // 0xAARRGGBB.
    virtual void setColor(uint32_t argb) = 0;
    virtual uint32_t getColor() const = 0;
    // World units.
    virtual void setWidth(float width) = 0;
    virtual float getWidth() const = 0;
    virtual void addReference() = 0;
    // The references left; 0 means the line is gone.
    virtual int release() = 0;

  protected:
    virtual ~IVrell3D_Line() = default;
};

// One line of a rendered frame, as the scene recorded it (both renderers
// alike).
struct Vrell3D_LineDraw
{
    Vector3 start, end;
    uint32_t color = 0;
    float width = 0;
};

// One model of a rendered frame, as the scene recorded it.
struct Vrell3D_ModelDraw
{
    const IVrell3D_Model *model = nullptr;
    int objectsDrawn = 0;
    int triangles = 0;
    Vector3 boundsMin, boundsMax; // world box of what was drawn (bent by the world folds)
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
    // The projection's vertical angle is angle x factor radians (the game
    // hands over half of its own field of view).
    virtual void setFieldOfView(float factor, float angle) = 0;
    virtual float getFieldOfView() const = 0;
    virtual float getFieldOfViewFactor() const = 0;
    // The width / height the projection is made for; 0 (the default) takes
    // the picture's own.
    virtual void setAspectRatio(float aspect) = 0;
    virtual float getAspectRatio() const = 0;
    // The near clip plane's distance; the default is 0.1.
    virtual void setNearClipPlane(float distance) = 0;
    virtual void setNearClipPlaneDefault() = 0;
    virtual float getNearClipPlane() const = 0;
    // An orthographic view in which the ground rectangle x from..to, z
    // from..to fills the picture, as the camera faces it (a camera looking
    // straight down); off again brings back the perspective.
    virtual void setOrthographic(float xFrom, float xTo, float zFrom, float zTo) = 0;
    virtual void setOrthographicOff() = 0;
    virtual bool isOrthographic() const = 0;
    virtual void getOrthographicBounds(float &xFrom, float &xTo, float &zFrom, float &zTo) const = 0;
    // The world point as fractions of the picture (x to the right, y down;
    // 0..1 inside it); false when it lies behind the camera.
    virtual bool projectPoint(float x, float y, float z, float &screenX, float &screenY) const = 0;
    // The unit vector to the right of the view.
    virtual void getSideVector(float &x, float &y, float &z) const = 0;
    // The four side planes of the view volume (left, right, bottom, top),
    // normals pointing in: a point p is inside when normal . p - distance
    // is above 0.
    virtual void getSidePlanes(Vector3 normals[4], float distances[4]) const = 0;

  protected:
    virtual ~IVrell3D_Camera() = default;
};

class IVrell3D_Scene
{
  public:
    virtual IVrell3D_Camera *getCamera() = 0;
    // The size of render target 0 once it exists (true); otherwise the
    // screen size (false).
    virtual bool getRenderTargetSize(int &width, int &height) const = 0;
    virtual void setAmbientColor(const Vrell3D_Color &color) = 0;
    virtual Vrell3D_Color getAmbientColor() const = 0;
    // Draws the material's texture over the window rectangle from (x1, y1)
    // to (x2, y2), in the next rendered frame only.
    virtual void drawPicture(IVrell3D_Material *material, int x1, int y1, int x2, int y2) = 0;
    // Draws the material over the rectangle (pixels) with texture
    // coordinates (u1, v1) to (u2, v2), repeated when wrap is set, else
    // clamped; turned by angle degrees about the rectangle's centre.
    virtual void drawImage(IVrell3D_Material *material, float x, float y, float width, float height,
                           float alpha, float angle, float u1, float v1, float u2, float v2, bool wrap) = 0;
    // One line of text with its top-left at (x, y). Bitmap fonts draw each
    // cell charWidth x charHeight pixels; system fonts at their own size.
    virtual void drawText(IVrell3D_Font *font, float x, float y, float charWidth, float charHeight,
                          const char *text, float alpha, const Vrell3D_Color &color) = 0;
    virtual void drawWideText(IVrell3D_Font *font, float x, float y, float charWidth, float charHeight,
                              const char16_t *text, float alpha, const Vrell3D_Color &color) = 0;
    // The 2D calls of the last rendered frame, in order.
    virtual const std::vector<Vrell3D_DrawCall> &getLastFrameDrawCalls() const = 0;
    // Models drawn each frame; the scene does not own them (removing a
    // released model is the caller's part, the model's release does it too).
    virtual void addModel(IVrell3D_Model *model) = 0;
    virtual void removeModel(IVrell3D_Model *model) = 0;
    virtual int getModelCount() const = 0;
    // Whether the view culls the model: on for every model until switched
    // off. This renderer draws every model, culled or not.
    virtual void setModelCulling(IVrell3D_Model *model, bool culling) = 0;
    virtual bool isModelCulling(const IVrell3D_Model *model) const = 0;
    // A few lines on what the scene holds, for the developer dumps.
    virtual std::string getStatusText() const = 0;
    // The models in the order they were added; null outside 0..count-1.
    virtual IVrell3D_Model *getModel(int index) const = 0;
    // The nearest model hit along the ray within range, skipping models
    // excluded from collision; the object instances of the scene's terrains
    // count too, named by hit.terrainModel and hit.terrainInstance.
    virtual bool rayTest(const Vector3 &origin, const Vector3 &direction, float range,
                         Vrell3D_RayHit &hit) = 0;
    // Terrains in the scene; the scene does not own them (a released terrain
    // leaves by itself).
    virtual void addTerrain(IVrell3D_Terrain *terrain) = 0;
    virtual void removeTerrain(IVrell3D_Terrain *terrain) = 0;
    virtual int getTerrainCount() const = 0;
    // In the order added; null outside 0..count - 1.
    virtual IVrell3D_Terrain *getTerrain(int index) const = 0;
    // The ground straight under a point (the first terrain's): false when
    // there is no terrain or the point is below the ground; otherwise the
    // ground's x and z and the point's height above it.
    virtual bool getGroundUnder(const Vector3 &position, float &groundX, float &groundZ, float &distance) = 0;
    // Lines drawn each frame; the scene holds a reference to each.
    virtual void addLine(IVrell3D_Line *line) = 0;
    virtual void removeLine(IVrell3D_Line *line) = 0;
    virtual int getLineCount() const = 0;
    // A line drawn in the next rendered frame only (developer views); the
    // frame's record lists it after the held lines.
    virtual void drawLine(const Vector3 &start, const Vector3 &end, uint32_t argb, float width) = 0;
    virtual const std::vector<Vrell3D_LineDraw> &getLastFrameLines() const = 0;
    // Linear fog over the 3D scene: none before start, the full colour from
    // end on (distances from the camera).
    virtual void setFog(bool enabled, const Vrell3D_Color &color, float start, float end) = 0;
    virtual void getFog(bool &enabled, Vrell3D_Color &color, float &start, float &end) const = 0;
    // The fog the last rendered frame was drawn with (both renderers alike).
    virtual void getLastFrameFog(bool &enabled, Vrell3D_Color &color, float &start, float &end) const = 0;
    // The models drawn in the last rendered frame, in order (both renderers
    // alike).
    virtual const std::vector<Vrell3D_ModelDraw> &getLastFrameModelDraws() const = 0;
    // Renders one frame (and shows it when present is set); returns the
    // number of polygons drawn.
    virtual int render(bool present = true) = 0;
    // Renders one tile of a pictureWidth x pictureHeight picture of what the
    // camera sees, off the screen: the width x height pixels from (left, top)
    // on, rows top-down, 4 bytes a pixel (RGBA). Models, terrain and
    // particles only; the 2D calls queued for the next frame stay queued and
    // animations do not move. False without a renderer, for a tile of no
    // pixels or larger than 4096 on a side (then the pixels are empty).
    virtual bool renderTile(int pictureWidth, int pictureHeight, int left, int top, int width, int height,
                            std::vector<unsigned char> &rgba) = 0;
    // Renders one frame of the scene (models, particles, lines, then the
    // pictures drawn since, in target pixels) into a render target's texture
    // in place of the window; the frame's records are kept as render keeps
    // them. Flag 1 draws over what the target holds, else it is cleared to
    // the ambient colour first. Nothing is drawn, and 0 returned, for a
    // texture that is no render target; a picture of the target itself is
    // left out of its own frame.
    virtual int renderToTarget(IVrell3D_Texture *target, int flags) = 0;
    // The view tester: is the centre in front of the camera and some part of
    // the sphere inside its view?
    virtual bool isSphereVisible(const Vector3 &centre, float radius) = 0;
    // The particle renderer: draws count vertices of the batch in the next
    // frame (a null batch draws untextured) and returns the count.
    // Face-upward quads lie flat, facing the sky, instead of the camera.
    virtual int renderParticleQuads(IVrell3D_ParticleBatch *batch, const float *vertices, int count,
                                    const int grid[3], const Vrell3D_Color &darkening, bool distortion,
                                    bool faceUpward) = 0;
    virtual int renderParticleLines(IVrell3D_ParticleBatch *batch, const float *vertices, int count,
                                    const int grid[3], const Vrell3D_Color &darkening, bool distortion) = 0;
    // The particle calls of the last rendered frame, in order.
    virtual const std::vector<Vrell3D_ParticleCall> &getLastFrameParticleCalls() const = 0;
    // A paused scene still draws, but its models' animations stand still.
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
    // The scene's own effect over its 3D picture, which washes its colours
    // toward a sickly grey-green as it grows (0 off, 1 full; held to 0..1).
    virtual void setEffectStrength(float strength) = 0;
    virtual float getEffectStrength() const = 0;
    // What the last rendered frame was drawn with: the first terrain's
    // colour effect (none without a terrain) and the effect strength.
    virtual void getLastFrameColorEffect(float &contrast, float &brightness, Vrell3D_Color &offsets,
                                         float &effectStrength) const = 0;
    // World folds: what lies beyond a fold's x, away from the origin on its
    // side of it, is drawn through the fold's transform (row vectors), the
    // nearest fold passed deciding. The picture bends, and the view tester
    // looks where it shows a point; ray tests and the lights see the world
    // as it is. A fold at x 0 or not a number is ignored.
    virtual void addWorldFold(const Vector3 &position, const Matrix &transform) = 0;
    virtual void resetWorldFolds() = 0;
    virtual int getWorldFoldCount() const = 0;
    // The largest anisotropy of the models' texture filtering, held to
    // 0..16; 0 and 1 filter plainly.
    virtual void setTextureAnisotropy(int anisotropy) = 0;
    virtual int getTextureAnisotropy() const = 0;

  protected:
    virtual ~IVrell3D_Scene() = default;
};

// [SECTION] Procedural textures

// One layer of a procedural texture: a texture part and an offset (or
// distortion) part.
struct ProceduralTextureLayer
{
    std::string texture;
    float scaleX = 0, scaleY = 0;
    float speedX = 0, speedY = 0;
    std::string offset;
    float amplitude = 0;
    float reserved = 0;
    float offsetSpeedX = 0, offsetSpeedY = 0;
    float radiusX = 0, radiusY = 0;
    float linearSpeedX = 0, linearSpeedY = 0;
};

// One procedural texture as handed to the engine: source 1, source 2, then
// the distortion layers of both.
struct ProceduralTextureDescription
{
    ProceduralTextureLayer layers[4];
    std::string fallback;
    bool distortion = false;
};

class IVrell3D_ProceduralManager
{
  public:
    // The engine keeps its own copy.
    virtual void addProceduralTexture(const std::string &name,
                                      const ProceduralTextureDescription &description) = 0;
    virtual int getProceduralTextureCount() const = 0;
    // Null when there is none of that name.
    virtual const ProceduralTextureDescription *findProceduralTexture(const std::string &name) const = 0;

  protected:
    virtual ~IVrell3D_ProceduralManager() = default;
};

// [SECTION] Engine instance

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
    virtual IVrell3D_Texture *loadTexture(const char *fileName, int flags) = 0;
    // A transparent texture of that size; null for a size of 0 or less.
    virtual IVrell3D_Texture *createTexture(int width, int height, int flags) = 0;
    // The texture of render target 0..15 (engine-owned, 256 x 256 until
    // sized); null otherwise.
    virtual IVrell3D_Texture *getRenderTargetTexture(int number) = 0;
    // Render target 0..15 at width x height pixels (1..4096), made or sized
    // anew (cleared; its holders keep the same texture); null outside those.
    virtual IVrell3D_Texture *createRenderTarget(int number, int width, int height) = 0;
    // The texture's pixels as last drawn (render targets) or loaded, rows
    // top-down, RGBA; false for a null texture or one without pixels.
    virtual bool readTexturePixels(IVrell3D_Texture *texture, int &width, int &height,
                                   std::vector<unsigned char> &rgba) = 0;
    virtual IVrell3D_Material *createMaterial(const char *name) = 0;
    // Owned by the caller (release).
    virtual IVrell3D_ParticleBatch *createParticleBatch(const char *name) = 0;
    virtual IVrell3D_Font *createFont() = 0;
    // Font files (TrueType, read through the file source) known to this
    // engine's text drawing only, never to the system; false when the file
    // cannot be read or is no font.
    virtual bool registerFontFile(const char *fileName) = 0;
    virtual void unregisterFontFile(const char *fileName) = 0;
    // Null when the file cannot be read (logged). Flag 1 loops the video;
    // its sound goes into a stream of the builder (null: no sound).
    virtual IVrell3D_Video *loadVideo(const char *fileName, IVrell3D_StreamBuilder *builder, int flags) = 0;
    // Plays the video over the whole window, each picture a frame, until it
    // ends, Escape is pressed or the window is asked to close (that request
    // stays queued for the game); at once for a file it cannot read.
    virtual void playVideo(const char *fileName, IVrell3D_StreamBuilder *builder) = 0;
    virtual IVrell3D_Scene *getScene() = 0;
    // A further scene of its own models and ambient colour, drawn only where
    // something renders it into a target (the conversation faces); owned by
    // the caller, given back with releaseScene. Without a terrain of its own
    // its models' light slots name the lights of the window scene's first
    // terrain.
    virtual IVrell3D_Scene *createScene() = 0;
    virtual void releaseScene(IVrell3D_Scene *scene) = 0;

    // An empty model, owned by the caller.
    virtual IVrell3D_Model *createModel() = 0;
    // A line from the origin to the origin, white, 0.01 wide; the caller
    // holds its one reference.
    virtual IVrell3D_Line *createLine() = 0;
    // An empty terrain, owned by the caller (release); detail is the
    // terrain's block size, kept for drawing.
    virtual IVrell3D_Terrain *createTerrain(int detail) = 0;
    // A bone animation read once per file name and kept by the engine; null
    // when the file cannot be read (logged).
    virtual IVrell3D_Animation *loadBoneAnimation(const char *fileName) = 0;
    // Exchanges the pictures of two textures, so every material showing one
    // shows the other; 1 on success, 0 for a missing texture.
    virtual int swapTextures(IVrell3D_Texture *first, IVrell3D_Texture *second) = 0;
    // Procedural textures: their size (x, y) is set before the renderer.
    virtual void setProceduralTextureSize(const int (&size)[2]) = 0;
    virtual void getProceduralTextureSize(int &x, int &y) const = 0;
    virtual IVrell3D_ProceduralManager *getProceduralManager() = 0;

    // Saves the last rendered frame as a picture; the format follows the
    // extension (".bmp", ".png", ".tga").
    virtual bool saveScreenshot(const char *fileName) = 0;

    // Makes the display device anew (the memory clean-up between missions):
    // the renderer drops its copies of textures and meshes and builds them
    // again from the engine's objects, which all stay valid. Counts up.
    virtual void recreateDevice() = 0;
    virtual int getDeviceGeneration() const = 0;

    // The speed of every scene's animation clock: 1 as the frames come, 0.5
    // at half speed; a factor below 0 or not finite counts as 0.
    virtual void setTimeFactor(float factor) = 0;
    virtual float getTimeFactor() const = 0;

    // Releases the renderer, window and every object of the instance.
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D() = default;
};
