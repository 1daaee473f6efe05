// What the engine instance's files share: the engine and its scene, camera,
// fonts, particle batches, lines and procedural textures.
#pragma once
#include "core/FileSource.h"
#include "platform/engine/DdsFile.h"
#include "platform/engine/EngineLocal.h"
#include "platform/engine/VideoLocal.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneRayIndex.h"
#include "platform/engine/TerrainLocal.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include <cstring>
#include <string>
#include <strings.h>

namespace vrell
{
namespace engineparts
{

// Scenes queue pictures, text, lines, particles, models and terrains for drawing, while the engine
// owns the window, the renderer, the scenes and the caches of loaded files. Fonts, particle
// batches and textures are handles over shared data, so several handles may stand on the same
// data. Text is turned into picture quads as it is queued. Settings, window class and title are
// read when the renderer is created, so they must be set before that. At the end, release takes
// down the renderer before the window and clears theEngine before the engine is deleted.
class EngineImpl;
// How code without an engine pointer finds the engine: the window callback and the deleter of
// texture data. It is null before creation and after release, so its users must test it.
inline EngineImpl *theEngine = nullptr;

// Texture data has to be made through this function; made in another way it would lack the deleter
// that gives it back to the renderer.
std::shared_ptr<TextureData> newTextureData();

// A handle over font data. The data's system flag tells two kinds apart: a texture cut into a grid
// of character cells, or glyphs from a font file opened by setSystemFont.
class FontImpl final : public IVrell3D_Font
{
  public:
    FontImpl(EngineImpl &engine, std::shared_ptr<FontData> data) : engine(engine), data(std::move(data)) {}
    void setTexture(IVrell3D_Texture *texture) override
    {
        data->texture = textureDataOf(texture);
        // Kept beside the texture because the draw call records name a grid font by it.
        data->textureName = data->texture ? data->texture->name : "";
    }
    void setTextureRowsAndColumns(int rows, int columns) override
    {
        // At least 1, since measuring and drawing divide by these numbers.
        data->rows = rows > 0 ? rows : 1;
        data->columns = columns > 0 ? columns : 1;
    }
    // Replaces both lists. They grow in step, so an index found by characterIndex is valid in
    // widths too. A null array leaves both empty, and then every character counts as unknown.
    void setCharacters(const char *characters, const unsigned char *widths, int count) override
    {
        data->characters.clear();
        data->widths.clear();
        for (int i = 0; characters != nullptr && widths != nullptr && i < count; ++i)
        {
            // char may be signed: the byte 0xE9 has to be stored as 233, or the code 0xE9 would
            // not match it in characterIndex.
            data->characters.push_back(static_cast<uint8_t>(characters[i]));
            data->widths.push_back(widths[i]);
        }
    }
    void setColor(const Vrell3D_Color &color) override { data->color = color; }
    bool setSystemFont(const char *face, int pixelWidth, int pixelHeight, bool bold, bool italic) override;
    const char *getFace() const override { return data->face.c_str(); }
    int getPixelWidth() const override { return data->pixelWidth; }
    int getPixelHeight() const override { return data->pixelHeight; }
    bool isBold() const override { return data->bold; }
    bool isItalic() const override { return data->italic; }
    bool isWide() const override { return data->system; }
    // Measures at the font's own size, with cells as wide as they are in the texture. For a grid
    // font queueText goes by the caller's charWidth instead, so the drawn width scales by
    // charWidth / cell.
    int getTextPixelWidth(const char16_t *text, int length) const override
    {
        if (text == nullptr)
            return 0;
        const FontData &font = *data;
        int width = 0;
        if (font.system)
        {
            // Without an opened face the loop does not run and the width is 0, in line with
            // queueText, which then draws nothing.
            for (int i = 0; font.glyphs && i < length; ++i)
                width += glyphOf(*font.glyphs, text[i]).advance;
            return width;
        }
        // loadTexture fills in image.width from the file's header, so measuring works before the
        // pixels have been decoded.
        float cell = font.texture ? static_cast<float>(font.texture->image.width) / font.columns : 0.0f;
        float sum = 0;
        for (int i = 0; i < length; ++i)
        {
            int index = characterIndex(font, text[i]);
            // Widths are in 64ths of a cell. A texture 256 wide with 16 columns has cells of 16: a
            // width of 34 adds 8.5, an unknown character adds 8.
            sum += index < 0 ? cell / 2 : cell * font.widths[index] / 64.0f;
        }
        // Cut to whole pixels once, at the end: two characters of 8.5 make 17, where cutting each
        // would make 16.
        return static_cast<int>(sum);
    }
    // The new handle uses the same data, so a colour or face set through one shows in the other.
    // The data goes with its last holder.
    IVrell3D_Font *share() override { return new FontImpl(engine, data); }
    void release() override { delete this; }

    // The position in the character list is also the cell's number in the texture, counted along
    // the rows. The first of two equal characters wins, and -1 means the font lacks the code.
    // Codes above 255 cannot match, as the list holds bytes.
    static int characterIndex(const FontData &font, char16_t code)
    {
        if (code > 255)
            return -1;
        for (size_t i = 0; i < font.characters.size(); ++i)
            if (font.characters[i] == code)
                return static_cast<int>(i);
        return -1;
    }

    EngineImpl &engine;
    std::shared_ptr<FontData> data;
};

// Works directly on the camera data inside a scene, so it must not outlive that scene. Setters
// store what they are given unchecked, apart from the aspect ratio.
class CameraImpl final : public IVrell3D_Camera
{
  public:
    CameraImpl(CameraData &data, EngineImpl &engine) : data(data), engine(engine) {}
    void setPosition(float x, float y, float z) override { set(data.position, x, y, z); }
    void setTarget(float x, float y, float z) override { set(data.target, x, y, z); }
    void setUpVector(float x, float y, float z) override { set(data.up, x, y, z); }
    void setRange(float range) override { data.range = range; }
    void getPosition(float &x, float &y, float &z) const override { get(data.position, x, y, z); }
    void getTarget(float &x, float &y, float &z) const override { get(data.target, x, y, z); }
    void getUpVector(float &x, float &y, float &z) const override { get(data.up, x, y, z); }
    float getRange() const override { return data.range; }
    void setFieldOfView(float factor, float angle) override
    {
        data.fieldOfViewFactor = factor;
        data.fieldOfView = angle;
    }
    float getFieldOfView() const override { return data.fieldOfView; }
    float getFieldOfViewFactor() const override { return data.fieldOfViewFactor; }
    // Zero, negative, infinite and NaN values are all stored as 0, so the stored aspect is either
    // a positive finite number or 0.
    void setAspectRatio(float aspect) override { data.aspect = aspect > 0 && std::isfinite(aspect) ? aspect : 0; }
    float getAspectRatio() const override { return data.aspect; }
    void setNearClipPlane(float distance) override { data.nearClip = distance; }
    void setNearClipPlaneDefault() override { data.nearClip = defaultNearClip; }
    float getNearClipPlane() const override { return data.nearClip; }
    // The bounds are kept in the order xFrom, xTo, zFrom, zTo. Switching the mode off leaves them,
    // so getOrthographicBounds still returns the last ones.
    void setOrthographic(float xFrom, float xTo, float zFrom, float zTo) override
    {
        data.orthographic = true;
        float *b = data.orthographicBounds;
        b[0] = xFrom, b[1] = xTo, b[2] = zFrom, b[3] = zTo;
    }
    void setOrthographicOff() override { data.orthographic = false; }
    bool isOrthographic() const override { return data.orthographic; }
    void getOrthographicBounds(float &xFrom, float &xTo, float &zFrom, float &zTo) const override
    {
        const float *b = data.orthographicBounds;
        xFrom = b[0], xTo = b[1], zFrom = b[2], zTo = b[3];
    }
    bool projectPoint(float x, float y, float z, float &screenX, float &screenY) const override;
    void getSidePlanes(Vector3 normals[4], float distances[4]) const override;
    // Worked out from the camera data at each call, so it follows the latest setters.
    void getSideVector(float &x, float &y, float &z) const override
    {
        float right[3], up[3], forward[3];
        cameraAxes(data, right, up, forward);
        get(right, x, y, z);
    }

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
    EngineImpl &engine;
};

class ParticleBatchImpl final : public IVrell3D_ParticleBatch
{
  public:
    explicit ParticleBatchImpl(const char *name) : name(name ? name : "") {}
    const char *getName() const override { return name.c_str(); }
    void setTexture(IVrell3D_Texture *newTexture) override
    {
        data = textureDataOf(newTexture);
        // The batch makes a handle of its own over the same data, so it does not depend on the
        // caller's handle. The old one is destroyed here: a pointer from getTexture is good only
        // until the next setTexture or release.
        handle = data ? std::make_unique<TextureImpl>(data, true) : nullptr;
    }
    IVrell3D_Texture *getTexture() const override { return handle.get(); }
    void setBlendType(int type) override { blendType = type; }
    int getBlendType() const override { return blendType; }
    void release() override { delete this; }

    std::string name;
    std::shared_ptr<TextureData> data;
    std::unique_ptr<TextureImpl> handle;
    int blendType = 0;
};

// Counted by references: the creator holds one and each scene that has the line holds another, so
// creator and scenes may let go in either order.
class LineImpl final : public IVrell3D_Line
{
  public:
    void setStart(const Vector3 &point) override { draw.start = point; }
    void setEnd(const Vector3 &point) override { draw.end = point; }
    Vector3 getStart() const override { return draw.start; }
    Vector3 getEnd() const override { return draw.end; }
    void setColor(uint32_t argb) override { draw.color = argb; }
    uint32_t getColor() const override { return draw.color; }
    void setWidth(float width) override { draw.width = width; }
    float getWidth() const override { return draw.width; }
    void addReference() override { ++references; }
    int release() override
    {
        // Copied out first, because the member is gone once the object has been deleted.
        const int left = --references;
        if (left <= 0)
            delete this;
        return left < 0 ? 0 : left;
    }
    // A new line is opaque white and 0.01 wide, with both ends at a default point.
    Vrell3D_LineDraw draw{Vector3(), Vector3(), 0xFFFFFFFF, 0.01f};

  private:
    // Private, so outside code has to go through release and cannot delete a line that a scene
    // still holds.
    ~LineImpl() override = default;
    int references = 1;
};

// Holds what is to be drawn. Models and terrains are plain pointers owned elsewhere; lines are
// held by reference. Pictures and text are written down twice as they are queued, as a draw call
// for callers to inspect and as quads for the renderer.
class SceneImpl final : public IVrell3D_Scene
{
  public:
    // The camera is bound to data.camera and to the engine by reference, so a scene has to stay at
    // one address; extra scenes are therefore held by pointer.
    explicit SceneImpl(EngineImpl &engine) : engine(engine), camera(data.camera, engine) {}
    ~SceneImpl() override
    {
        // The callback captures this scene, and a terrain may outlive it.
        for (IVrell3D_Terrain *terrain : terrains)
            static_cast<TerrainImpl *>(terrain)->onRelease = nullptr;
        for (IVrell3D_Line *line : lines)
            line->release();
    }
    // A line already in the list is ignored, so a scene holds one reference to it, which
    // removeLine or the destructor gives back.
    void addLine(IVrell3D_Line *line) override
    {
        if (line == nullptr || std::find(lines.begin(), lines.end(), line) != lines.end())
            return;
        line->addReference();
        lines.push_back(line);
    }
    void removeLine(IVrell3D_Line *line) override
    {
        auto found = std::find(lines.begin(), lines.end(), line);
        if (found == lines.end())
            return;
        // Taken off the list before the release, which may delete the line.
        lines.erase(found);
        line->release();
    }
    int getLineCount() const override { return int(lines.size()); }
    // Needs no line object: the values are copied, so the caller has nothing to keep or release.
    void drawLine(const Vector3 &start, const Vector3 &end, uint32_t argb, float width) override
    {
        frameLines.push_back({start, end, argb, width});
    }
    const std::vector<Vrell3D_LineDraw> &getLastFrameLines() const override { return lastLines; }
    IVrell3D_Camera *getCamera() override { return &camera; }
    bool getRenderTargetSize(int &width, int &height) const override;
    void setAmbientColor(const Vrell3D_Color &color) override { data.ambient = color; }
    Vrell3D_Color getAmbientColor() const override { return data.ambient; }
    // Takes two corners where drawImage takes a size: x1 = 10 and x2 = 74 make a width of 64. The
    // whole texture is shown, opaque and unturned.
    void drawPicture(IVrell3D_Material *material, int x1, int y1, int x2, int y2) override
    {
        drawImage(material, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                  static_cast<float>(y2 - y1), 1, 0, 0, 0, 1, 1, false);
    }
    // Material values are read now, so a colour or texture set on the material after this call
    // does not change the queued picture. A null material gives a white, untextured one.
    void drawImage(IVrell3D_Material *material, float x, float y, float width, float height, float alpha,
                   float angle, float u1, float v1, float u2, float v2, bool wrap) override
    {
        auto *impl = static_cast<MaterialImpl *>(material);
        Vrell3D_DrawCall call;
        call.kind = Vrell3D_DrawCall::Kind::Picture;
        call.name = impl ? impl->name : "";
        call.x = x, call.y = y, call.width = width, call.height = height;
        // The record keeps the caller's alpha as given; the material's transparency goes only into
        // the tint below.
        call.alpha = alpha, call.angle = angle;
        call.u1 = u1, call.v1 = v1, call.u2 = u2, call.v2 = v2;
        call.wrap = wrap;
        call.color = impl ? impl->state.color : Vrell3D_Color{1, 1, 1};
        data.calls.push_back(call);

        PictureDraw picture;
        picture.texture = impl ? impl->state.base : nullptr;
        picture.x = x, picture.y = y, picture.width = width, picture.height = height;
        picture.u1 = u1, picture.v1 = v1, picture.u2 = u2, picture.v2 = v2;
        picture.angle = angle;
        picture.wrap = wrap;
        picture.blendMode = impl ? impl->state.blendMode : 2;
        picture.tint[0] = call.color.r;
        picture.tint[1] = call.color.g;
        picture.tint[2] = call.color.b;
        // Alpha 0.5 on a material with transparency 0.2 gives 0.5 x 0.8 = 0.4.
        picture.tint[3] = alpha * (1.0f - (impl ? impl->state.transparency : 0.0f));
        data.pictures.push_back(picture);
    }
    void drawText(IVrell3D_Font *font, float x, float y, float charWidth, float charHeight, const char *text,
                  float alpha, const Vrell3D_Color &color) override
    {
        std::u16string wide;
        // Each byte becomes one character with the same code. Without the cast a signed char 0xE9
        // would widen to 0xFFE9, and no font cell would match it. Null text counts as empty.
        for (const char *c = text ? text : ""; *c != 0; ++c)
            wide.push_back(static_cast<unsigned char>(*c));
        queueText(Vrell3D_DrawCall::Kind::Text, font, x, y, charWidth, charHeight, wide, alpha, color);
    }
    void drawWideText(IVrell3D_Font *font, float x, float y, float charWidth, float charHeight,
                      const char16_t *text, float alpha, const Vrell3D_Color &color) override
    {
        // A std::u16string cannot be built from a null pointer, so null is turned into an empty
        // text first.
        queueText(Vrell3D_DrawCall::Kind::WideText, font, x, y, charWidth, charHeight, text ? text : u"",
                  alpha, color);
    }
    const std::vector<Vrell3D_DrawCall> &getLastFrameDrawCalls() const override { return data.lastCalls; }
    void addModel(IVrell3D_Model *model) override
    {
        if (model != nullptr && std::find(models.begin(), models.end(), model) == models.end())
        {
            models.push_back(model);
            // The ray index is used by rayTest together with this list, so a change to the list
            // has to invalidate it.
            rayIndex.invalidate();
        }
    }
    void removeModel(IVrell3D_Model *model) override
    {
        models.erase(std::remove(models.begin(), models.end(), model), models.end());
        // A model made later could get the same address and would otherwise start with culling
        // switched off.
        unculledModels.erase(model);
        rayIndex.invalidate();
    }
    // Does not ask whether the model is in the scene, so culling may be set before addModel.
    void setModelCulling(IVrell3D_Model *model, bool culling) override
    {
        if (culling)
            unculledModels.erase(model);
        else if (model != nullptr)
            unculledModels.insert(model);
    }
    // Only exceptions are stored, so a model the scene does not know counts as culled.
    bool isModelCulling(const IVrell3D_Model *model) const override
    {
        return unculledModels.count(model) == 0;
    }
    std::string getStatusText() const override
    {
        return "Vrell3D scene status:\r\nModels: " + std::to_string(models.size()) +
               "\r\nModels not culled: " + std::to_string(unculledModels.size()) +
               "\r\nTerrains: " + std::to_string(terrains.size()) + "\r\nLines: " + std::to_string(lines.size()) +
               "\r\n";
    }
    int getModelCount() const override { return static_cast<int>(models.size()); }
    // Indices follow the order of adding and close up after a removal, so an index is good only
    // until the next removeModel. Out of range gives null.
    IVrell3D_Model *getModel(int index) const override
    {
        return index >= 0 && index < getModelCount() ? models[size_t(index)] : nullptr;
    }
    void setPaused(bool value) override { paused = value; }
    bool isPaused() const override { return paused; }
    void addWorldFold(const Vector3 &position, const Matrix &transform) override;
    void resetWorldFolds() override;
    int getWorldFoldCount() const override { return int(data.folds.positive.size() + data.folds.negative.size()); }
    void setTextureAnisotropy(int anisotropy) override { data.anisotropy = std::clamp(anisotropy, 0, 16); }
    int getTextureAnisotropy() const override { return data.anisotropy; }
    void setEffectStrength(float strength) override
    {
        // NaN is tested for separately because clamp would let it through.
        data.effectStrength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    }
    float getEffectStrength() const override { return data.effectStrength; }
    // The strength is the one recorded for the last frame, which may differ from what
    // setEffectStrength has stored since.
    void getLastFrameColorEffect(float &contrast, float &brightness, Vrell3D_Color &offsets,
                                 float &effectStrength) const override
    {
        contrast = data.colorEffect.contrast, brightness = data.colorEffect.brightness;
        offsets = data.colorEffect.offsets, effectStrength = data.lastEffectStrength;
    }
    bool isSphereVisible(const Vector3 &centre, float radius) override;
    int renderParticleQuads(IVrell3D_ParticleBatch *batch, const float *vertices, int count, const int grid[3],
                            const Vrell3D_Color &darkening, bool distortion, bool faceUpward) override
    {
        // Quads and lines share one routine; the first argument says which they are.
        return queueParticles(false, batch, vertices, count, grid, darkening, distortion, faceUpward);
    }
    int renderParticleLines(IVrell3D_ParticleBatch *batch, const float *vertices, int count, const int grid[3],
                            const Vrell3D_Color &darkening, bool distortion) override
    {
        return queueParticles(true, batch, vertices, count, grid, darkening, distortion, false);
    }
    const std::vector<Vrell3D_ParticleCall> &getLastFrameParticleCalls() const override
    {
        return lastParticleCalls;
    }
    bool rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit) override;
    void addTerrain(IVrell3D_Terrain *terrain) override
    {
        if (terrain == nullptr || std::find(terrains.begin(), terrains.end(), terrain) != terrains.end())
            return;
        terrains.push_back(terrain);
        // The list holds a plain pointer, so this callback lets the terrain have itself taken off.
        // It captures the scene, which is why the destructor clears it.
        static_cast<TerrainImpl *>(terrain)->onRelease = [this](IVrell3D_Terrain *gone) { removeTerrain(gone); };
    }
    void removeTerrain(IVrell3D_Terrain *terrain) override
    {
        auto it = std::find(terrains.begin(), terrains.end(), terrain);
        if (it == terrains.end())
            return;
        static_cast<TerrainImpl *>(terrain)->onRelease = nullptr;
        terrains.erase(it);
    }
    int getTerrainCount() const override { return static_cast<int>(terrains.size()); }
    IVrell3D_Terrain *getTerrain(int index) const override
    {
        return index >= 0 && index < getTerrainCount() ? terrains[static_cast<size_t>(index)] : nullptr;
    }
    bool getGroundUnder(const Vector3 &position, float &groundX, float &groundZ, float &distance) override;
    void setFog(bool enabled, const Vrell3D_Color &color, float start, float end) override
    {
        data.fog.enabled = enabled;
        data.fog.color = color;
        data.fog.start = start;
        data.fog.end = end;
    }
    void getFog(bool &enabled, Vrell3D_Color &color, float &start, float &end) const override
    {
        enabled = data.fog.enabled, color = data.fog.color, start = data.fog.start, end = data.fog.end;
    }
    // Reads the copy that belongs to the last frame, so a setFog since then does not show here.
    void getLastFrameFog(bool &enabled, Vrell3D_Color &color, float &start, float &end) const override
    {
        enabled = data.lastFog.enabled, color = data.lastFog.color;
        start = data.lastFog.start, end = data.lastFog.end;
    }
    const std::vector<Vrell3D_ModelDraw> &getLastFrameModelDraws() const override { return lastModelDraws; }
    int render(bool present) override;
    bool renderTile(int pictureWidth, int pictureHeight, int left, int top, int width, int height,
                    std::vector<unsigned char> &rgba) override;
    int renderToTarget(IVrell3D_Texture *target, int flags) override;

    std::vector<IVrell3D_Model *> models;
    SceneRayIndex rayIndex;
    std::vector<IVrell3D_Terrain *> terrains;
    std::vector<Vrell3D_ModelDraw> lastModelDraws;
    // Models whose culling a caller switched off; a removed model leaves.
    std::unordered_set<const IVrell3D_Model *> unculledModels;
    std::vector<Vrell3D_ParticleCall> particleCalls, lastParticleCalls;
    std::vector<IVrell3D_Line *> lines;
    // drawLine adds to frameLines, while getLastFrameLines reads lastLines, so lines queued for
    // the coming frame are not reported as drawn.
    std::vector<Vrell3D_LineDraw> lastLines, frameLines;
    uint32_t lastRenderTime = 0;
    float scaledTimeLeft = 0;
    bool rendered = false;
    bool paused = false;

    EngineImpl &engine;
    // Declared before camera, which is bound to data.camera: members are constructed in this
    // order.
    SceneData data;
    CameraImpl camera;

  private:
    // The terrains' and models' meshes and the spots of this frame into the
    // scene data; the models' draws in order.
    std::vector<Vrell3D_ModelDraw> collectMeshes(int elapsed);
    // A frame's models, terrains and lines into the world model, and the
    // records kept after it is drawn.
    std::vector<Vrell3D_ModelDraw> gatherFrame();
    void endFrame(std::vector<Vrell3D_ModelDraw> &draws);
    int queueParticles(bool lines, IVrell3D_ParticleBatch *batch, const float *vertices, int count,
                       const int grid[3], const Vrell3D_Color &darkening, bool distortion, bool faceUpward);

    // Text becomes one quad per drawn glyph, so renderers draw pictures only.
    void queueText(Vrell3D_DrawCall::Kind kind, IVrell3D_Font *handle, float x, float y, float charWidth,
                   float charHeight, const std::u16string &text, float alpha, const Vrell3D_Color &color)
    {
        if (handle == nullptr)
            return;
        // Takes the font as it is now, so the quads below keep this colour and layout if the font
        // is changed afterwards.
        const FontData &font = *static_cast<FontImpl *>(handle)->data;
        Vrell3D_DrawCall call;
        call.kind = kind;
        call.name = font.system ? font.face : font.textureName;
        call.x = x, call.y = y, call.width = charWidth, call.height = charHeight;
        call.alpha = alpha;
        call.text = text;
        call.color = color;
        // Recorded before the quads are made, so a text whose font has no glyphs or texture still
        // appears among the draw calls.
        data.calls.push_back(call);

        PictureDraw glyph;
        // The text's colour and the font's multiply, so a white font shows the text's colour
        // unchanged. Alpha comes from the caller alone.
        glyph.tint[0] = color.r * font.color.r;
        glyph.tint[1] = color.g * font.color.g;
        glyph.tint[2] = color.b * font.color.b;
        glyph.tint[3] = alpha;
        float pen = x;
        if (font.system)
        {
            // The face could not be opened, so the text stays a record without quads.
            if (!font.glyphs)
                return;
            // y is the top of the line, while glyphs are placed from the baseline. With y = 100,
            // an ascender of 12 and a glyph top of 9, the baseline is at 112 and the quad starts
            // at 103.
            float baseline = y + static_cast<float>(ascenderOf(*font.glyphs));
            for (char16_t code : text)
            {
                const Glyph &drawn = glyphOf(*font.glyphs, code);
                // A glyph without a picture, such as a space, adds no quad but still moves the
                // pen.
                if (drawn.texture)
                {
                    glyph.texture = drawn.texture;
                    glyph.x = pen + static_cast<float>(drawn.left);
                    glyph.y = baseline - static_cast<float>(drawn.top);
                    // System glyphs are drawn at the size they were rendered; charWidth and
                    // charHeight go only into the record.
                    glyph.width = static_cast<float>(drawn.texture->image.width);
                    glyph.height = static_cast<float>(drawn.texture->image.height);
                    data.pictures.push_back(glyph);
                }
                pen += static_cast<float>(drawn.advance);
            }
            return;
        }
        for (char16_t code : text)
        {
            int index = FontImpl::characterIndex(font, code);
            if (index < 0)
            {
                // Half a cell for an unknown character, the same rule as in getTextPixelWidth.
                pen += charWidth / 2;
                continue;
            }
            float part = font.widths[index] / 64.0f;
            // Cells are counted along the rows: with 16 columns, index 37 is column 5 of row 2.
            int column = index % font.columns, row = index / font.columns;
            // More characters than the grid has cells would reach below the texture; those get no
            // quad, but the pen still moves on.
            if (font.texture && row < font.rows)
            {
                // The quad never goes past its cell, while the pen moves by the full width. At
                // charWidth 16, a width of 32 draws 8 pixels and moves 8; a width of 96 draws 16
                // and moves 24.
                float shown = part < 1.0f ? part : 1.0f;
                glyph.texture = font.texture;
                glyph.x = pen;
                glyph.y = y;
                glyph.width = charWidth * shown;
                glyph.height = charHeight;
                glyph.u1 = static_cast<float>(column) / font.columns;
                // The texture part is cut by the same share as the quad, so a narrow character is
                // cropped and not squeezed.
                glyph.u2 = (column + shown) / font.columns;
                glyph.v1 = static_cast<float>(row) / font.rows;
                glyph.v2 = static_cast<float>(row + 1) / font.rows;
                data.pictures.push_back(glyph);
            }
            pen += charWidth * part;
        }
    }
};

class ProceduralManagerImpl final : public IVrell3D_ProceduralManager
{
  public:
    void addProceduralTexture(const std::string &name,
                              const ProceduralTextureDescription &description) override
    {
        // A name already there gets the new description in place.
        textures[name] = description;
    }
    int getProceduralTextureCount() const override { return static_cast<int>(textures.size()); }
    // The pointer leads into the map, whose entries do not move when others are added. Adding the
    // same name again changes what it points to.
    const ProceduralTextureDescription *findProceduralTexture(const std::string &name) const override
    {
        auto found = textures.find(name);
        return found == textures.end() ? nullptr : &found->second;
    }
    std::map<std::string, ProceduralTextureDescription> textures;
};

// Owns the window, the renderer, the scenes, the render targets and the loaded animations. The
// file source and the logger are the caller's and must live as long as the engine uses them.
class EngineImpl final : public IVrell3D, public ModelHost
{
  public:
    // The scene gets a reference to an engine still under construction; its constructor may store
    // it but must not call the engine.
    EngineImpl(IFileSource *files, IVrell3D_Logger *logger) : fileSource(files), logger(logger), scene(*this)
    {
    }

    void setWindowMessageHook(win::WNDPROC newHook) override { hook = newHook; }
    // Read when createRenderer makes the window, as is the title, so both must be set before.
    void setWindowClassName(const char *name) override { className = name ? name : ""; }
    void setWindowTitle(const char *title) override { windowTitle = title ? title : ""; }

    // Like the setters after it, this only stores a value; createRenderer hands the whole struct
    // to the renderer.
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
    // The pointer is good until the next failed creation writes a new text.
    const char *getErrorString() const override { return errorText.c_str(); }
    // Without a window both sizes are 0, so callers must test before dividing.
    void getScreenSize(int &width, int &height) const override
    {
        if (window != nullptr)
            win::GetScreenSize(window, width, height);
        else
            width = height = 0;
    }
    void getRenderSize(int &width, int &height) const override { win::GetClientSize(window, width, height); }
    win::HWND getWindowHandle() const override { return window; }

    IVrell3D_Texture *loadTexture(const char *fileName) override { return loadTexture(fileName, 0); }
    // Null means the file could not be read or its picture format is unknown. A bad DDS file still
    // gives a handle, with an empty picture behind it.
    IVrell3D_Texture *loadTexture(const char *fileName, int flags) override
    {
        std::vector<unsigned char> bytes;
        if (fileName == nullptr || fileSource == nullptr || !fileSource->readFile(fileName, bytes))
        {
            log(&IVrell3D_Logger::warning,
                std::string("Vrell3D::loadTexture - Cannot read file ") + (fileName ? fileName : "(null)"));
            return nullptr;
        }
        auto data = newTextureData();
        data->name = fileName;
        data->flags = flags;
        if (isDdsData(bytes))
        {
            // A short or lying DDS file is an empty texture.
            // Only the largest level is kept: renderers make their own mips.
            std::vector<Image> levels;
            std::string error;
            int levelCount = 0;
            if (!decodeDds(bytes, levels, error, 1, &levelCount))
                log(&IVrell3D_Logger::warning,
                    std::string("Vrell3D::loadTexture - Bad DDS file ") + fileName + ": " + error);
            else
            {
                // A successful decode gives at least one level, as a level count of 0 in the file
                // is read as 1.
                data->image = std::move(levels[0]);
                // The file's own count, although only the first level was kept.
                data->mipLevels = levelCount;
            }
            return new TextureImpl(data);
        }
        // Only the header now: most pictures are drawn late or never, so the
        // pixels wait for their first use.
        if (!readImageSize(bytes, data->image.width, data->image.height))
        {
            log(&IVrell3D_Logger::warning,
                std::string("Vrell3D::loadTexture - Unsupported picture ") + fileName);
            return nullptr;
        }
        // The file's bytes move into the texture data, to be decoded when the pixels are needed.
        data->encoded = std::move(bytes);
        // Decoding happens after this call has returned, so the data carries the logger for
        // problems found then.
        data->logger = logger;
        return new TextureImpl(data);
    }
    IVrell3D_Texture *createTexture(int width, int height, int flags) override
    {
        if (width <= 0 || height <= 0)
            return nullptr;
        auto data = newTextureData();
        data->flags = flags;
        data->image.width = width;
        data->image.height = height;
        // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, more than a 32-bit int
        // holds. The new texture starts with all bytes 0, transparent black.
        data->image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        return new TextureImpl(data);
    }
    // Makes the target on first use, 256 x 256 and cleared, and keeps it. The engine owns the
    // handle and returns the same one each time; a number outside 0 to 15 gives null.
    IVrell3D_Texture *getRenderTargetTexture(int number) override
    {
        if (number < 0 || number >= renderTargetCount)
            return nullptr;
        if (!renderTargets[number])
        {
            auto data = newTextureData();
            data->name = "render target " + std::to_string(number);
            data->renderTarget = true;
            data->image.width = data->image.height = 256;
            data->image.rgba.assign(256 * 256 * 4, 0);
            renderTargets[number] = std::make_unique<TextureImpl>(data, true);
        }
        return renderTargets[number].get();
    }
    // Gives a numbered target a new size. The handle stays the same, so pointers from earlier
    // calls remain good, but its pixels are cleared. Bad sizes are refused before a target is
    // made.
    IVrell3D_Texture *createRenderTarget(int number, int width, int height) override
    {
        if (width <= 0 || height <= 0 || width > maxRenderTargetSize || height > maxRenderTargetSize)
        {
            log(&IVrell3D_Logger::warning, "Vrell3D::createRenderTarget - Bad size " + std::to_string(width) +
                                               "x" + std::to_string(height));
            return nullptr;
        }
        IVrell3D_Texture *target = getRenderTargetTexture(number);
        if (target == nullptr)
            return nullptr;
        TextureData &data = *textureDataOf(target);
        data.image.width = width;
        data.image.height = height;
        data.image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        // Marks the picture as changed for whoever compares revisions.
        ++data.revision;
        return target;
    }
    bool readTexturePixels(IVrell3D_Texture *texture, int &width, int &height,
                           std::vector<unsigned char> &rgba) override
    {
        std::shared_ptr<TextureData> data = textureDataOf(texture);
        if (!data)
            return false;
        Image pixels;
        // The renderer's copy comes first, as drawing into a texture may have changed it there.
        // Only without a renderer, or when it cannot read the texture, is the picture in memory
        // decoded and used.
        if (!renderer || !renderer->readTexture(*data, pixels))
            pixels = decodedImage(*data);
        if (pixels.width <= 0 || pixels.height <= 0)
            return false;
        // The outputs are written only once there are pixels, so a false return leaves them alone.
        width = pixels.width;
        height = pixels.height;
        rgba = std::move(pixels.rgba);
        return true;
    }
    IVrell3D_Material *createMaterial(const char *name) override { return new MaterialImpl(name); }
    IVrell3D_ParticleBatch *createParticleBatch(const char *name) override { return new ParticleBatchImpl(name); }
    IVrell3D_Font *createFont() override { return new FontImpl(*this, std::make_shared<FontData>()); }

    bool registerFontFile(const char *fileName) override
    {
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        RegisteredFont font;
        // The tests run in this order because describeFontFile needs the bytes that readFile has
        // just filled in. It also supplies the family and style that findFontFile compares.
        if (fileName == nullptr || fileSource == nullptr || !fileSource->readFile(fileName, *bytes) ||
            !describeFontFile(*bytes, font.family, font.bold, font.italic))
        {
            log(&IVrell3D_Logger::warning, std::string("Vrell3D::registerFontFile - Cannot use font file ") +
                                               (fileName ? fileName : "(null)"));
            return false;
        }
        font.fileName = fileName;
        // Shared, so a face opened from these bytes can hold on to them after the file is
        // unregistered.
        font.bytes = bytes;
        fonts.push_back(font);
        return true;
    }
    void unregisterFontFile(const char *fileName) override
    {
        for (auto it = fonts.begin(); fileName != nullptr && it != fonts.end(); ++it)
            if (it->fileName == fileName)
            {
                // Erasing makes the iterator invalid, so the loop has to end here. One
                // registration goes per call: a file registered twice must be unregistered twice.
                fonts.erase(it);
                return;
            }
    }
    // The registered file of that family, best matching the style; else the
    // default face of the style. Synthetic bold and slant make up the rest.
    std::shared_ptr<const std::vector<uint8_t>> findFontFile(const std::string &face, bool bold, bool italic)
    {
        const RegisteredFont *best = nullptr;
        int bestScore = -1;
        for (const RegisteredFont &font : fonts)
        {
            // Family names are compared without regard to case.
            if (strcasecmp(font.family.c_str(), face.c_str()) != 0)
                continue;
            // 0 to 2 points, one for each trait that fits. Asked for bold upright, a bold italic
            // file and a regular one both score 1.
            int score = (font.bold == bold) + (font.italic == italic);
            // Strictly greater, so of equal scores the file registered first wins; starting from
            // -1 lets even a score of 0 be taken.
            if (score > bestScore)
                best = &font, bestScore = score;
        }
        if (best != nullptr)
            return best->bytes;
        static const char *defaults[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                          "DejaVuSans-BoldOblique.ttf"};
        // Indexes both tables: 0 plain, 1 bold, 2 slanted, 3 both.
        int style = (bold ? 1 : 0) + (italic ? 2 : 0);
        if (!defaultFaces[style])
        {
            DiskFileSource disk;
            auto bytes = std::make_shared<std::vector<uint8_t>>();
            // If the styled file is missing, the plain face stands in and is kept under this
            // style. If neither can be read the entry stays null, so null is returned and the next
            // call tries again.
            if (disk.readFile(std::string(defaultFontDirectory) + defaults[style], *bytes) ||
                disk.readFile(std::string(defaultFontDirectory) + defaults[0], *bytes))
                defaultFaces[style] = bytes;
        }
        return defaultFaces[style];
    }

    // Flag 1 loops the video.
    IVrell3D_Video *loadVideo(const char *fileName, IVrell3D_StreamBuilder *builder, int flags) override
    {
        // Null is returned only when the file cannot be read; a file that cannot be played still
        // gives a video that shows a black picture.
        std::vector<unsigned char> bytes;
        if (fileName == nullptr || fileSource == nullptr || !fileSource->readFile(fileName, bytes))
        {
            log(&IVrell3D_Logger::warning,
                std::string("Vrell3D::loadVideo - Cannot read file ") + (fileName ? fileName : "(null)"));
            return nullptr;
        }
        auto data = newTextureData();
        data->name = fileName;
        // Texture and material handles over the same data are made first, because each kind of
        // video below is handed both.
        auto *texture = new TextureImpl(data);
        auto *material = new MaterialImpl((std::string("video;") + fileName).c_str());
        material->setBaseTexture(texture);
        // A plain picture is tried first and becomes a still. It must come before the player,
        // which takes the bytes away.
        if (decodeImage(bytes, data->image))
            return new StillVideo(material, texture);
        std::string error;
        if (IVrell3D_Video *video = openFFmpegVideo(std::move(bytes), fileName, builder, (flags & 1) != 0,
                                                    settings.lowQualityVideo, material, texture, error))
            return video;
        log(&IVrell3D_Logger::warning, std::string("Vrell3D::loadVideo - Cannot play ") + fileName + ": " + error);
        // One opaque black pixel, so that whoever draws the video has a valid picture.
        data->image.width = data->image.height = 1;
        data->image.rgba = {0, 0, 0, 255};
        return new StillVideo(material, texture);
    }
    void playVideo(const char *fileName, IVrell3D_StreamBuilder *builder) override;
    IVrell3D_Scene *getScene() override { return &scene; }
    IVrell3D_Scene *createScene() override
    {
        // Held by pointer, so the scenes handed out stay put when the list grows.
        extraScenes.push_back(std::make_unique<SceneImpl>(*this));
        return extraScenes.back().get();
    }
    void releaseScene(IVrell3D_Scene *released) override
    {
        // Looks only among the extra scenes: the engine's main scene is a member and cannot be
        // released this way. An unknown pointer does nothing.
        std::erase_if(extraScenes, [released](const std::unique_ptr<SceneImpl> &s) { return s.get() == released; });
    }

    IVrell3D_Model *createModel() override { return createModelImpl(*this); }
    IVrell3D_Line *createLine() override { return new LineImpl(); }
    IVrell3D_Terrain *createTerrain(int detail) override { return new TerrainImpl(detail); }
    // A file is read once and its animation kept under its name. The engine owns the result, so
    // callers with the same name share one object. A failure is not remembered, so the next call
    // reads the file again.
    IVrell3D_Animation *loadBoneAnimation(const char *fileName) override
    {
        if (fileName == nullptr)
            return nullptr;
        auto found = animations.find(fileName);
        if (found != animations.end())
            return found->second.get();
        std::vector<unsigned char> bytes;
        auto animation = std::make_unique<AnimationData>();
        // Stands for the case where the file cannot be read and readAnimationFile is never reached
        // to give its own reason.
        std::string error = "cannot read the file";
        if (fileSource == nullptr || !fileSource->readFile(fileName, bytes) ||
            !readAnimationFile(bytes, animation->file, error))
        {
            log(&IVrell3D_Logger::warning,
                std::string("Vrell3D::loadBoneAnimation - ") + error + ": " + fileName);
            return nullptr;
        }
        animation->name = fileName;
        return (animations[fileName] = std::move(animation)).get();
    }
    // Trades the pictures behind two handles, so whoever uses either texture sees the other's
    // picture. Names and flags stay where they were. Returns 0 if one of them has no data, else 1.
    int swapTextures(IVrell3D_Texture *first, IVrell3D_Texture *second) override
    {
        auto a = textureDataOf(first), b = textureDataOf(second);
        if (!a || !b)
            return 0;
        // Two handles may share the same data; then there is nothing to trade.
        if (a != b)
        {
            std::swap(a->image, b->image);
            // A picture may still be undecoded, so its file bytes must move along with its size
            // and pixels.
            std::swap(a->encoded, b->encoded);
            std::swap(a->mipLevels, b->mipLevels);
            // Both revisions go up, because both pictures changed.
            ++a->revision;
            ++b->revision;
        }
        return 1;
    }
    void setProceduralTextureSize(const int (&size)[2]) override
    {
        proceduralSize[0] = size[0];
        proceduralSize[1] = size[1];
    }
    void getProceduralTextureSize(int &x, int &y) const override
    {
        x = proceduralSize[0];
        y = proceduralSize[1];
    }
    IVrell3D_ProceduralManager *getProceduralManager() override { return &procedurals; }

    // ModelHost
    IFileSource *files() override { return fileSource; }
    void logWarning(const std::string &text) override { log(&IVrell3D_Logger::warning, text); }
    // Models that name the same file share one texture for as long as one of them holds it. A
    // failed load returns null and is not stored, so it is tried again.
    std::shared_ptr<TextureData> modelTexture(const std::string &fileName) override
    {
        auto found = modelTextures.find(fileName);
        if (found != modelTextures.end())
            if (auto alive = found->second.lock())
                return alive;
        IVrell3D_Texture *texture = loadTexture(fileName.c_str(), 0);
        if (texture == nullptr)
            return nullptr;
        auto data = textureDataOf(texture);
        // Released only after data holds the texture, so it does not go with the handle.
        texture->release();
        modelTextures[fileName] = data;
        return data;
    }
    void forgetModel(IVrell3D_Model *model) override { scene.removeModel(model); }

    // Fails without a renderer, since the frame is read back from it.
    bool saveScreenshot(const char *fileName) override
    {
        Image frame;
        if (!renderer || fileName == nullptr || !renderer->readFrame(frame))
            return false;
        return writeImage(fileName, frame);
    }

    void recreateDevice() override
    {
        if (renderer)
            renderer->resetDevice();
        // Counted up even without a renderer, so callers that compare generations notice each
        // call.
        ++deviceGeneration;
    }
    int getDeviceGeneration() const override { return deviceGeneration; }
    void setTimeFactor(float factor) override
    {
        // Negative, infinite and NaN factors become 0, so time is never scaled by them.
        timeFactor = std::isfinite(factor) && factor > 0 ? factor : 0.0f;
    }
    float getTimeFactor() const override { return timeFactor; }
    float timeFactor = 1.0f;

    // Ends the engine; it must not be used afterwards. The order of the steps matters, as textures
    // go back to the renderer and the renderer works on the window.
    void release() override
    {
        // Queued pictures and render targets let go of their textures while the renderer and
        // theEngine are still there, so the deleter from newTextureData can hand them back.
        scene.data.pictures.clear();
        for (auto &target : renderTargets)
            target.reset();
        // Before the window, which the renderer may still need while it shuts down.
        renderer.reset();
        if (window != nullptr)
            win::DestroyWindow(window);
        window = nullptr;
        scene.data.pictures.clear();
        // A newer engine may have taken the place, and its pointer must stay. Once cleared,
        // textures freed by the delete below no longer look for this engine.
        if (theEngine == this)
            theEngine = nullptr;
        delete this;
    }

    // Static, because the window system takes a plain function; the engine is found through
    // theEngine. The hook sees each message, but its result is dropped and 0 returned.
    static win::LRESULT windowProc(win::HWND hwnd, unsigned int message, win::WPARAM wParam,
                                   win::LPARAM lParam)
    {
        if (theEngine != nullptr && theEngine->hook != nullptr)
            theEngine->hook(hwnd, message, wParam, lParam);
        return 0;
    }

    // The level is passed as a pointer to the logger's method. Without a logger the text is
    // dropped.
    void log(void (IVrell3D_Logger::*level)(const char *), const std::string &text)
    {
        if (logger != nullptr)
            (logger->*level)(text.c_str());
    }

    IFileSource *fileSource;
    // Owns the animations; held by pointer, so what loadBoneAnimation returned stays valid as the
    // map grows.
    std::map<std::string, std::unique_ptr<AnimationData>> animations;
    // Weak, so this map alone does not keep a texture in memory.
    std::map<std::string, std::weak_ptr<TextureData>> modelTextures;
    ProceduralManagerImpl procedurals;
    int proceduralSize[2] = {128, 128};
    IVrell3D_Logger *logger;
    SceneImpl scene;
    std::vector<std::unique_ptr<SceneImpl>> extraScenes;
    Vrell3D_Settings settings;
    int deviceGeneration = 0;
    std::string className = "Vrell3D";
    std::string windowTitle = "Vrell3D";
    std::string errorText;
    win::WNDPROC hook = nullptr;
    win::HWND window = nullptr;
    // Null until creation has succeeded, so the code here tests it before use.
    std::unique_ptr<Renderer> renderer;

    struct RegisteredFont
    {
        std::string fileName, family;
        bool bold = false, italic = false;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    };
    std::vector<RegisteredFont> fonts;
    // One entry for each style number of findFontFile, filled on first need.
    std::shared_ptr<const std::vector<uint8_t>> defaultFaces[4];
    static constexpr const char *defaultFontDirectory = "/usr/share/fonts/truetype/dejavu/";
    static constexpr int renderTargetCount = 16;
    static constexpr int maxRenderTargetSize = 4096;
    std::unique_ptr<TextureImpl> renderTargets[renderTargetCount];

  private:
    // Makes the window and then the renderer on it. It either leaves both set or, on failure,
    // neither, with the reason in errorText, so a failed attempt can be repeated with other
    // values.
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
        // The qualified name is needed, as this method hides the free function. The renderer
        // object comes before the window because it adds window flags of its own.
        std::unique_ptr<Renderer> backend = vrell::createRenderer();
        window = win::CreateGameWindow(className.c_str(), windowTitle.c_str(), width, height,
                                       flags | backend->windowFlags());
        if (window == nullptr)
        {
            errorText = win::getLastError();
            return false;
        }
        // Set before the renderer is created, so messages sent during that step already reach the
        // hook.
        win::SetWindowProc(window, &EngineImpl::windowProc);
        std::string error;
        if (!backend->create(window, settings, error))
        {
            errorText = error;
            // A backend that got part way (a context made, say) lets go of
            // it through the window, so it goes while the window still is.
            backend.reset();
            win::DestroyWindow(window);
            // Cleared so that size queries do not use the destroyed window.
            window = nullptr;
            return false;
        }
        // Stored only now, so a renderer that is set is one whose creation succeeded.
        renderer = std::move(backend);
        log(&IVrell3D_Logger::debug, std::string("Vrell3D - Renderer created: ") + renderer->getName());
        return true;
    }
};

} // namespace engineparts
} // namespace vrell
