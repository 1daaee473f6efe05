// The engine's world model: what a scene holds, independent of how (or
// whether) it is drawn. Renderers read it; game queries are answered from it.
#pragma once
#include "core/Matrix.h"
#include "platform/engine/IVrell3D.h"

#include <cstdint>
#include <map>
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
    // The pixels; for a picture file, width and height come from its header
    // at load and the pixels at first use (decodedImage).
    Image image;
    // The file not decoded yet, and who hears when it proves damaged.
    std::vector<unsigned char> encoded;
    IVrell3D_Logger *logger = nullptr;
    int flags = 0;
    bool renderTarget = false;
    uint32_t revision = 0;   // rises with every upload; renderers re-upload
    uint32_t rendererId = 0; // the renderer's name for it, 0 until uploaded
    int useCount = 0;        // holders that mark it in use
    int mipLevels = 1;       // levels the file held; the image is level 0
};

inline constexpr float defaultNearClip = 0.1f;

struct CameraData
{
    float position[3] = {0, 0, -10};
    float target[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    float range = 1000;
    float fieldOfView = 1.0471976f; // vertical, radians
    float fieldOfViewFactor = 1;
    float aspect = 0; // width / height; 0: the picture's own
    float nearClip = defaultNearClip;
    bool orthographic = false;
    float orthographicBounds[4] = {}; // ground x from, x to, z from, z to
    // The part of the camera's picture a target shows, as fractions of it
    // (left, top, right, bottom): the whole, or one tile of a larger one.
    float window[4] = {0, 0, 1, 1};
};

// The camera's right, up and forward axes (unit length; zero when the view
// direction is undefined).
void cameraAxes(const CameraData &camera, float right[3], float up[3], float forward[3]);
// The vertical angle of the perspective: the field of view times its factor.
float cameraViewAngle(const CameraData &camera);
// The orthographic view rectangle on the view plane (along the right and up
// axes, from the eye); false when the bounds span nothing.
bool orthographicViewRect(const CameraData &camera, float &left, float &right, float &bottom, float &top);
// A world point as fractions of a picture of that aspect (width / height);
// false behind the camera.
bool projectToScreen(const CameraData &camera, float aspect, const float point[3], float &x, float &y);

// The camera's view tester: true when the centre lies in front of the eye
// and some part of the sphere inside the view's sides and range.
bool sphereInView(const CameraData &camera, float aspect, const float centre[3], float radius);
// The four side planes of the view volume (left, right, bottom, top) for a
// picture of that aspect: inward normals, inside where n . p - d > 0.
void cameraSidePlanes(const CameraData &camera, float aspect, float normals[4][3], float distances[4]);

// The view and projection of the camera for a target of that aspect
// (width / height), left-handed, row vectors. A camera with an aspect of
// its own uses that in place of the target's, here and above. With a window
// smaller than the whole, the target shows that part of the picture alone.
Matrix cameraViewProjection(const CameraData &camera, float aspect);

// One textured quad queued for the next frame: pictures, and the glyphs text
// draws are broken into.
struct PictureDraw
{
    std::shared_ptr<TextureData> texture; // null draws the tint alone
    float x = 0, y = 0, width = 0, height = 0;
    float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
    float angle = 0; // degrees about the centre
    bool wrap = false;
    int blendMode = 2; // 0 opaque, 1 additive, 2 alpha
    float tint[4] = {1, 1, 1, 1};
};

// Model geometry, shared by every clone of a model.
struct Geometry
{
    std::vector<Vector3> positions, normals;
    std::vector<float> uvs; // two a vertex
    std::vector<uint32_t> indices;
    Vector3 boundsMin, boundsMax;
};

// A point light on a mesh.
struct MeshLight
{
    float position[3] = {};
    float colour[3] = {};
    float range = 0;
};

// A spot light projecting its texture onto the frame's meshes.
struct SpotDraw
{
    Matrix viewProjection; // the spot's own view of the world
    float position[3] = {};
    float colour[3] = {};
    float range = 0;
    std::shared_ptr<TextureData> texture;
};

// One mesh of a model queued for the next frame.
struct MeshDraw
{
    Matrix world;
    std::shared_ptr<const Geometry> geometry;
    std::shared_ptr<TextureData> texture; // null draws the colour alone
    float color[4] = {1, 1, 1, 1};        // alpha = 1 - transparency
    float selfIllumination[3] = {0, 0, 0};
    int alphaType = 0;
    float uvOffset[2] = {0, 0};
    bool unlit = false; // its texture carries its light (the ground's lightmaps)
    // The model's own sunlight (the direction it travels, its strength with
    // the factor in) in place of the scene's fixed light.
    bool ownSunlight = false;
    float sunDirection[3] = {0, -1, 0};
    float sunStrength = 1;
    // The terrain lights named by the object's (or else the model's) slots,
    // -1 none; the lights themselves once a terrain resolved them.
    int lightSlots[5] = {-1, -1, -1, -1, -1};
    int lightCount = 0;
    MeshLight lights[5];
    // What it throws into the shadow lights' rectangles: nothing, or its
    // shadow as a model or as a terrain object (which a light may leave
    // out).
    enum ShadowCaster
    {
        CastsNone,
        CastsAsModel,
        CastsAsObject
    };
    ShadowCaster shadowCaster = CastsNone;
};

// A shadow light: what lies between it and its rectangle on the ground
// darkens the rectangle (and the models in it) where it hides the light.
struct ShadowDraw
{
    Matrix viewProjection; // the light's view, taking in the whole rectangle
    float position[3] = {};
    float rectangle[4] = {}; // world x from, z from, x to, z to
    float ground = 0;        // the rectangle's height
    float darkening[3] = {}; // a shadowed colour is multiplied by this
    bool objects = true;     // terrain objects throw shadows too
};

struct FogData
{
    bool enabled = false;
    Vrell3D_Color color{0, 0, 0};
    float start = 0, end = 1;
};

// The level's colour effect over the 3D scene (offsets, 0 neutral) and the
// strength of the scene's own effect (0 off).
struct ColorEffectData
{
    float contrast = 0, brightness = 0;
    Vrell3D_Color offsets{0, 0, 0};
};

// Particles of one batch queued for the next frame: camera-facing quads
// made into triangles, or segments.
struct ParticleDraw
{
    std::shared_ptr<TextureData> texture; // null draws the colour alone
    int blendType = 0;                    // 1 additive, 2 multiply, others alpha
    bool lines = false;
    std::vector<float> vertices; // position (3), uv (2), colour and alpha (4) a vertex
};

// A world fold: beyond its x (away from the origin) the world is drawn
// through its transform.
struct WorldFold
{
    float x = 0;
    Matrix transform;
};

// The scene's folds, each side from the origin outwards.
struct WorldFolds
{
    std::vector<WorldFold> positive, negative;
    uint32_t revision = 0; // rises with every change, for the renderers' copies
    bool empty() const { return positive.empty() && negative.empty(); }
    // Keeps the fold in its side's order; false for x 0 or not a number.
    bool add(float x, const Matrix &transform);
    void clear();
    // The transform of the nearest fold the point lies beyond; null before
    // the first fold of its side.
    const Matrix *at(float x) const;
    Vector3 bend(const Vector3 &point) const;
    // The world box of a box once bent (it may span folds).
    void bendBox(Vector3 &low, Vector3 &high) const;
};

struct SceneData
{
    CameraData camera;
    Vrell3D_Color ambient;
    // Solid (alpha type 1) meshes cut out their clear texels; the first
    // terrain's render option 35 switches it.
    bool alphaTestPass = true;
    FogData fog, lastFog; // now, and as the last frame was drawn
    // The first terrain's colour effect as the frame gathered it, and the
    // scene's effect strength (now, and as the last frame was drawn).
    ColorEffectData colorEffect;
    float effectStrength = 0, lastEffectStrength = 0;
    std::vector<PictureDraw> pictures;
    std::vector<MeshDraw> meshes;            // drawn before the pictures
    std::vector<ParticleDraw> particles;     // drawn after the meshes, before the pictures
    std::vector<Vrell3D_LineDraw> lines;     // drawn over the meshes
    std::vector<SpotDraw> spots;             // the spots lighting the meshes
    std::vector<ShadowDraw> shadows;         // the shadow lights over the meshes
    std::vector<Vrell3D_DrawCall> calls;     // this frame's 2D calls, as asked
    std::vector<Vrell3D_DrawCall> lastCalls; // those of the last rendered frame
    WorldFolds folds;
    int anisotropy = 0; // of the models' texture filtering; 0 and 1 plain
};

// A TrueType face at one pixel size, with the glyphs it has drawn so far.
class GlyphFace;

struct Glyph
{
    std::shared_ptr<TextureData> texture; // white, coverage in alpha; null for blanks
    int left = 0, top = 0;                // bitmap offset from the pen, top above the baseline
    int advance = 0;                      // pixels
};

// Null when the data is no font FreeType can open or the size is 0.
std::shared_ptr<GlyphFace> openGlyphFace(std::shared_ptr<const std::vector<uint8_t>> fontFile, int pixelWidth,
                                         int pixelHeight, bool bold, bool italic);
const Glyph &glyphOf(GlyphFace &face, char32_t code);
int ascenderOf(const GlyphFace &face);
// The family name and style of a font file; false when it is no font.
bool describeFontFile(const std::vector<uint8_t> &fontFile, std::string &family, bool &bold, bool &italic);

struct FontData
{
    // Bitmap fonts.
    std::shared_ptr<TextureData> texture;
    std::string textureName;
    int rows = 1, columns = 1;
    std::vector<uint8_t> characters, widths;
    // System fonts.
    bool system = false;
    std::string face;
    int pixelWidth = 0, pixelHeight = 0;
    bool bold = false, italic = false;
    std::shared_ptr<GlyphFace> glyphs;
    Vrell3D_Color color{1, 1, 1};
};

// Decodes TGA, PNG, JPG or BMP data; false for anything else.
bool decodeImage(const std::vector<unsigned char> &data, Image &image);
// False for a JPEG file with a Huffman table of more codes than a table
// holds (which the decoder would write past) or a scan that names a table
// never defined (which it would read as it finds it); true for any other
// bytes.
bool jpegHuffmanTablesFit(const std::vector<unsigned char> &data);
// Reads only the header of such data: false where decodeImage would refuse
// it at once (unknown format, no size, a size the file cannot hold, such a
// table).
bool readImageSize(const std::vector<unsigned char> &data, int &width, int &height);
// The texture's pixels, decoding its picture file on the first call. A
// file whose body proves damaged is logged and becomes one clear pixel.
Image &decodedImage(TextureData &texture);
// Writes the picture by the file's extension; false when it cannot.
bool writeImage(const std::string &fileName, const Image &image);
// The picture as PNG bytes, alpha kept.
bool encodePng(const Image &image, std::vector<unsigned char> &png);

} // namespace vrell
