// varn_terrain_tool: writes a mission's ground and terrain objects in the
// game's own files, so the demo carries no hand-made level data.
//   varn_terrain_tool scene MISSION_DIR SEED [HEIGHTS.png]
//   varn_terrain_tool river MISSION_DIR SEED
//   varn_terrain_tool dusk MISSION_DIR SEED   (a low red sun, a dim blue sky)
//   varn_terrain_tool objects LIST.txt MISSION_DIR
//   varn_terrain_tool color MISSION_DIR
//   varn_terrain_tool pcache MISSION_DIR
//   varn_terrain_tool info MISSION_DIR
//   varn_terrain_tool view DATA_DIR MISSION_DIR OUT.png
// "scene" makes "scene.bin" (a few smooth hills from the seed, or the 16-bit
// greyscale picture), "river" the same hills cut by a river with a shallow
// ford (the second mission's), "objects" sets the list's objects on that ground in
// "objects.bin", "color" and "pcache" write "color.bin" and "pcache.bin"
// from them, "map" the map screen's pictures of a layer, "info" describes
// the files, and "view" renders the mission from above into a picture.
//
// The list, one item a line ('#' starts a comment):
//   model FILE PHYSICS_TYPE MASS SIZE_X SIZE_Y SIZE_Z MATERIAL HIT_POINTS [KEY=VALUE...]
//   at X Z [YAW_DEGREES]       an instance of the model above
// where the key "durability" names the model's durability type,
// "fire_through=1" lets shots and sight lines pass the whole model,
// "break_model" names what it breaks into (a model file, or "(disappear)"),
// "explosion_effect" the visual effect its breaking makes,
// "footprint_radius" the metres round its centre that units walk round, and
// the other keys are its variables.
#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/PhysicsCacheFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace game;

namespace
{

int usage()
{
    fprintf(stderr, "usage: varn_terrain_tool scene MISSION_DIR SEED [HEIGHTS.png]\n"
                    "       varn_terrain_tool river MISSION_DIR SEED\n"
                    "       varn_terrain_tool dusk MISSION_DIR SEED\n"
                    "       varn_terrain_tool objects LIST.txt MISSION_DIR\n"
                    "       varn_terrain_tool color MISSION_DIR\n"
                    "       varn_terrain_tool pcache MISSION_DIR\n"
                    "       varn_terrain_tool map MISSION_DIR LAYER\n"
                    "       varn_terrain_tool info MISSION_DIR\n"
                    "       varn_terrain_tool view DATA_DIR MISSION_DIR OUT.png\n");
    return 2;
}

std::vector<uint8_t> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (writeFileAtomically(path.string(),
                            std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())))
        return true;
    fprintf(stderr, "varn_terrain_tool: cannot write %s\n", path.string().c_str());
    return false;
}

// [SECTION] Ground

constexpr int mapSamples = 65;     // 64 x 64 cells: 4 x 4 blocks of 16
constexpr float mapSize = 128;     // world units each way
constexpr float mapHeight = 24;    // the height of sample value 65535
constexpr int lightmapSize = 32;   // texels a block lightmap, each way
// The light of a day and of a dusk: the sky's, the sun's and its way, the
// fog's colour and reach; the day's hollow lies in deep shade.
struct Lighting
{
    float sunDirection[3];
    uint8_t ambient[3], sunColor[3], fogColor[3];
    float fogStart, fogEnd;
    bool shadedHollow;
};
const Lighting day{{-0.45f, -0.8f, 0.4f}, {70, 76, 88}, {255, 240, 214}, {150, 165, 185}, 80, 260, true};
const Lighting dusk{{0.8f, -0.35f, 0.3f}, {58, 60, 86}, {240, 150, 110}, {70, 64, 92}, 45, 170, false};
const Lighting *lighting = &day;

struct Ground
{
    int width = 0, height = 0;
    std::vector<uint16_t> samples;
    float at(int i, int r) const
    {
        i = std::clamp(i, 0, width - 1);
        r = std::clamp(r, 0, height - 1);
        return float(samples[size_t(i + r * width)]) / 65535.0f * mapHeight;
    }
    // The normal at a sample, from its neighbours.
    Vector3 normal(float fi, float fr) const
    {
        const int i = int(std::lround(fi)), r = int(std::lround(fr));
        const float cell = mapSize / float(width - 1);
        Vector3 n((at(i - 1, r) - at(i + 1, r)) / (2 * cell), 1, (at(i, r - 1) - at(i, r + 1)) / (2 * cell));
        n.normalize();
        return n;
    }
};

// Rolling ground of a few broad hills and hollows with the middle kept
// level, where the player starts.
Ground hillsFromSeed(unsigned seed)
{
    Ground g;
    g.width = g.height = mapSamples;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    struct Hill
    {
        float x, z, radius, height;
    };
    std::vector<Hill> hills;
    for (int k = 0; k < 7; ++k)
        hills.push_back({unit(random), unit(random), 0.08f + 0.15f * unit(random), 0.15f + 0.5f * unit(random)});
    for (int r = 0; r < g.height; ++r)
        for (int i = 0; i < g.width; ++i)
        {
            const float u = float(i) / float(g.width - 1), v = float(r) / float(g.height - 1);
            float h = 0.2f;
            for (const Hill &hill : hills)
            {
                const float d2 = (u - hill.x) * (u - hill.x) + (v - hill.z) * (v - hill.z);
                h += hill.height * std::exp(-d2 / (hill.radius * hill.radius));
            }
            // Level towards the middle.
            const float centre = std::hypot(u - 0.5f, v - 0.5f);
            const float level = std::clamp((centre - 0.12f) / 0.15f, 0.0f, 1.0f);
            h = 0.2f + (h - 0.2f) * level;
            g.samples.push_back(uint16_t(std::clamp(h, 0.0f, 1.0f) * 65535.0f));
        }
    return g;
}

// A river across the map from its low z edge to its high one, winding a
// little about x = 0: a bed 1.6 metres under the banks, but for a shallow
// ford where it passes z = -5, whose bed lies half a metre down. Its banks
// slope over 5 metres, gently enough for a walker to wade in.
constexpr float riverDepth = 1.6f, fordDepth = 0.5f, fordZ = -5, fordHalfLength = 7;
constexpr float riverBedHalfWidth = 3, riverBankWidth = 5;

float riverCentreX(float z)
{
    return 1.5f * std::sin(z / 15.0f);
}

void carveRiver(Ground &g)
{
    const float cell = mapSize / float(g.width - 1);
    for (int r = 0; r < g.height; ++r)
        for (int i = 0; i < g.width; ++i)
        {
            const float x = float(i) * cell - mapSize / 2, z = float(r) * cell - mapSize / 2;
            // The banks level, so that the water's edge runs straight.
            const float across = std::abs(x - riverCentreX(z));
            const float t = std::clamp((riverBedHalfWidth + riverBankWidth - across) / riverBankWidth, 0.0f, 1.0f);
            const float bank = t * t * (3 - 2 * t);
            const float f = std::clamp((std::abs(z - fordZ) - fordHalfLength) / 3.0f, 0.0f, 1.0f);
            const float depth = fordDepth + (riverDepth - fordDepth) * f;
            uint16_t &sample = g.samples[size_t(i + r * g.width)];
            const float level = 0.2f * mapHeight;
            const float h = float(sample) / 65535.0f * mapHeight;
            const float banked = h + (level - h) * std::min(1.0f, bank * 1.5f);
            sample = uint16_t(std::clamp((banked - depth * bank) / mapHeight, 0.0f, 1.0f) * 65535.0f);
        }
}

bool groundFromPicture(const char *file, Ground &g)
{
    int w = 0, h = 0, channels = 0;
    stbi_us *pixels = stbi_load_16(file, &w, &h, &channels, 1);
    if (pixels == nullptr || w < 2 || h < 2 || w > 2049 || h > 2049)
    {
        fprintf(stderr, "varn_terrain_tool: %s is no greyscale picture of 2 to 2049 samples a side\n", file);
        stbi_image_free(pixels);
        return false;
    }
    g.width = w;
    g.height = h;
    g.samples.assign(pixels, pixels + size_t(w) * size_t(h));
    stbi_image_free(pixels);
    return true;
}

// A hollow in deep shade south of the walker's start, out of the opening
// view: little but a share of the sky's light reaches its ground, so that a
// player sees the walker's halo and a shot's flash light it.
constexpr float shadeX = -8, shadeZ = -42, shadeRadius = 6, shadeEdge = 2.5f;
constexpr float shadeLight = 0.4f; // of the ambient light

// How deep in the hollow's shade a sample of a ground that many samples
// wide lies: 1 inside, 0 outside, soft over its edge.
float shadeAt(float fi, float fr, int width)
{
    const float cell = mapSize / float(width - 1);
    const float d = std::hypot(fi * cell - mapSize / 2 - shadeX, fr * cell - mapSize / 2 - shadeZ);
    const float t = std::clamp((shadeRadius - d) / shadeEdge, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The light of the ground at a sample of g, 0 to 255 each channel: the sky's
// and the sun's on its slope, the sky's share alone in the hollow's shade.
void lightOf(const Ground &g, float fi, float fr, uint8_t out[3])
{
    const Vector3 n = g.normal(fi, fr);
    const float *sun = lighting->sunDirection;
    const float lambert = std::max(0.0f, -(n.x * sun[0] + n.y * sun[1] + n.z * sun[2]));
    const float shade = lighting->shadedHollow ? shadeAt(fi, fr, g.width) : 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        const float lit = float(lighting->ambient[c]) + float(lighting->sunColor[c]) * lambert * 0.8f;
        const float shaded = float(lighting->ambient[c]) * shadeLight;
        out[c] = uint8_t(std::clamp(lit + (shaded - lit) * shade, 0.0f, 255.0f));
    }
}

Ground groundOf(const SceneFile &s)
{
    Ground g;
    g.width = s.width;
    g.height = s.height;
    g.samples = s.heightmap;
    return g;
}

int makeScene(const std::filesystem::path &dir, unsigned seed, const char *picture, bool river = false)
{
    Ground g = hillsFromSeed(seed);
    if (picture != nullptr && !groundFromPicture(picture, g))
        return 1;
    if (river)
        carveRiver(g);
    SceneFile s;
    s.width = g.width;
    s.height = g.height;
    s.realSizeX = s.realSizeZ = mapSize;
    s.realHeight = mapHeight;
    s.heightmap = g.samples;
    s.detail = 5;
    std::copy(lighting->ambient, lighting->ambient + 3, s.ambient);
    std::copy(lighting->sunColor, lighting->sunColor + 3, s.sunColor);
    std::copy(lighting->sunDirection, lighting->sunDirection + 3, s.sunDirection);
    s.fogEnabled = true;
    std::copy(lighting->fogColor, lighting->fogColor + 3, s.fogColor);
    s.fogStart = lighting->fogStart;
    s.fogEnd = lighting->fogEnd;
    FogParameters fog;
    fog.enabled = true;
    fog.red = lighting->fogColor[0] / 255.0f, fog.green = lighting->fogColor[1] / 255.0f,
    fog.blue = lighting->fogColor[2] / 255.0f;
    fog.start = lighting->fogStart;
    fog.end = lighting->fogEnd;
    s.fogs = {{"Default", fog}};
    // Over a river the mission may raise a mist: pale, near and thick,
    // named for its script's "setFogId".
    if (river)
    {
        FogParameters mist;
        mist.enabled = true;
        mist.red = 0.82f, mist.green = 0.85f, mist.blue = 0.88f;
        mist.start = 8;
        mist.end = 50;
        s.fogs.push_back({"RiverMist", mist});
    }
    s.textures = {"Data/Textures/Terrain/grass.dds", "Data/Textures/Terrain/rock.dds",
                  "Data/Textures/Terrain/soil.dds"};
    // Blocks of 16 x 16 cells, row by row; within a block 8 x 8 weight
    // texels and lightmapSize x lightmapSize light texels.
    const int across = (g.width - 1 + 15) / 16, down = (g.height - 1 + 15) / 16;
    s.blockCount = across * down;
    s.lightmapSize = lightmapSize;
    for (int b = 0; b < s.blockCount; ++b)
    {
        const float i0 = float((b % across) * 16), r0 = float((b / across) * 16);
        TerrainBlendPair grassRock, soil;
        grassRock.texture1 = 0, grassRock.texture2 = 1;
        soil.texture1 = 2, soil.texture2 = -1;
        for (int t = 0; t < 64; ++t)
        {
            const float fi = i0 + (float(t % 8) + 0.5f) * 2, fr = r0 + (float(t / 8) + 0.5f) * 2;
            const Vector3 n = g.normal(fi, fr);
            const float height = g.at(int(fi), int(fr)) / mapHeight;
            float rock = std::clamp((0.93f - n.y) * 8.0f, 0.0f, 1.0f);
            float low = std::clamp((0.24f - height) * 12.0f, 0.0f, 1.0f) * (1 - rock);
            float grass = std::max(0.0f, 1 - rock - low);
            const float total = rock + low + grass;
            const auto byte = [&](float w) { return uint32_t(std::lround(w / total * 255.0f)); };
            grassRock.texels[t] = byte(grass) | (byte(rock) << 24);
            soil.texels[t] = byte(low);
        }
        s.blends[b] = {grassRock, soil};
        std::vector<uint8_t> light;
        for (int y = 0; y < lightmapSize; ++y)
            for (int x = 0; x < lightmapSize; ++x)
            {
                const float fi = i0 + (float(x) + 0.5f) * 16 / lightmapSize;
                const float fr = r0 + (float(y) + 0.5f) * 16 / lightmapSize;
                uint8_t texel[3];
                lightOf(g, fi, fr, texel);
                light.insert(light.end(), texel, texel + 3);
            }
        s.lightmaps[b] = std::move(light);
    }
    if (!writeFile(dir / "scene.bin", writeSceneFile(s, 8)))
        return 1;
    printf("scene.bin: %d x %d samples, %d blocks\n", s.width, s.height, s.blockCount);
    return 0;
}

bool loadScene(const std::filesystem::path &dir, SceneFile &s)
{
    if (readSceneFile(readFile(dir / "scene.bin"), s) != SceneReadResult::Ok)
    {
        fprintf(stderr, "varn_terrain_tool: %s has no readable scene.bin (run \"scene\" first)\n",
                dir.string().c_str());
        return false;
    }
    return true;
}

// [SECTION] Objects

// The ground height where the game puts it: the engine terrain's triangles.
class GroundHeights
{
  public:
    explicit GroundHeights(SceneFile &s) : heights(s.heightmap), floors(heights.size() * 16, 0)
    {
        engine = IVrell3D::Create_Vrell3D_Interface(false, nullptr, nullptr);
        terrain = engine->createTerrain(16);
        terrain->initialize(heights.data(), s.width, s.height, Vector3(s.realSizeX, s.realHeight, s.realSizeZ),
                            s.detail, floors.data(), 4, 8);
    }
    ~GroundHeights()
    {
        terrain->release();
        engine->release();
    }
    float at(float x, float z) const { return terrain->getHeight(x, z); }

  private:
    std::vector<uint16_t> heights, floors;
    IVrell3D *engine = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
};

bool parseList(const char *file, std::vector<ObjectFileModel> &models)
{
    std::ifstream in(file);
    if (!in)
    {
        fprintf(stderr, "varn_terrain_tool: cannot read %s\n", file);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        if (kind == "model")
        {
            ObjectFileModel m;
            if (!(words >> m.fileName >> m.physicsType >> m.mass >> m.physicsSize[0] >> m.physicsSize[1] >>
                  m.physicsSize[2] >> m.materialName >> m.hitPoints))
            {
                fprintf(stderr, "%s:%d: expected model FILE TYPE MASS SX SY SZ MATERIAL HIT_POINTS\n", file, number);
                return false;
            }
            m.obstacleValue = 1;
            m.toppleMode = 0;
            // A box's sizes are half extents.
            m.height = m.physicsType == 2 ? 2 * m.physicsSize[1] : m.physicsSize[1];
            m.fireThrough = false;
            m.soundMaterialName = m.materialName;
            std::string pair;
            while (words >> pair)
            {
                const size_t equals = pair.find('=');
                if (equals == std::string::npos)
                {
                    fprintf(stderr, "%s:%d: expected KEY=VALUE, not %s\n", file, number, pair.c_str());
                    return false;
                }
                // The durability, fire-through, break model and explosion
                // effect are fields of their own; other keys are the object's
                // variables.
                const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
                if (key == "durability")
                    m.durabilityTypeName = value;
                else if (key == "fire_through")
                {
                    if (value != "0" && value != "1")
                    {
                        fprintf(stderr, "%s:%d: expected fire_through=0 or fire_through=1, not %s\n", file, number,
                                pair.c_str());
                        return false;
                    }
                    m.fireThrough = value == "1";
                }
                else if (key == "break_model")
                    m.breakModel = value;
                else if (key == "footprint_radius")
                {
                    // The round obstacle units walk round; without it a
                    // cylinder blocks only the cell at its centre.
                    char *end = nullptr;
                    m.lightingExtraRange = std::strtof(value.c_str(), &end);
                    if (value.empty() || *end != '\0' || !(m.lightingExtraRange >= 0))
                    {
                        fprintf(stderr, "%s:%d: expected footprint_radius=METRES, not %s\n", file, number,
                                pair.c_str());
                        return false;
                    }
                }
                else if (key == "explosion_effect")
                    m.explosionEffect = value;
                else
                    m.meta.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            }
            models.push_back(std::move(m));
        }
        else if (kind == "at")
        {
            ObjectFileInstance o;
            float yaw = 0;
            if (models.empty() || !(words >> o.x >> o.z))
            {
                fprintf(stderr, "%s:%d: expected at X Z [YAW] after a model\n", file, number);
                return false;
            }
            words >> yaw;
            o.angles[1] = yaw * 3.1415927f / 180.0f;
            o.color[0] = o.color[1] = o.color[2] = 1;
            o.uniqueId = uint64_t(number);
            models.back().instances.push_back(o);
        }
        else
        {
            fprintf(stderr, "%s:%d: unknown item %s\n", file, number, kind.c_str());
            return false;
        }
    }
    return true;
}

int makeObjects(const char *list, const std::filesystem::path &dir)
{
    SceneFile s;
    ObjectFile file;
    if (!loadScene(dir, s) || !parseList(list, file.models))
        return 1;
    GroundHeights ground(s);
    size_t count = 0;
    for (ObjectFileModel &m : file.models)
        for (ObjectFileInstance &o : m.instances)
        {
            // Objects stand on the ground by their origin, box bodies (and
            // the crate models made for them) by their base.
            o.groundHeight = ground.at(o.x, o.z);
            o.heightOffset = 0;
            ++count;
        }
    if (!writeFile(dir / "objects.bin", writeObjectFile(file, 22)))
        return 1;
    printf("objects.bin: %zu models, %zu instances\n", file.models.size(), count);
    return 0;
}

// "color.bin": an ignored int, width, height, then RGB texels row by row,
// from the scene's light.
int makeColor(const std::filesystem::path &dir)
{
    SceneFile s;
    if (!loadScene(dir, s))
        return 1;
    const Ground g = groundOf(s);
    const int size = (s.width - 1) * 2;
    std::vector<uint8_t> bytes(12);
    const int header[3] = {0, size, size};
    std::memcpy(bytes.data(), header, 12);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint8_t texel[3];
            const float fi = float(x) / 2, fr = float(y) / 2;
            lightOf(g, fi, fr, texel);
            bytes.insert(bytes.end(), texel, texel + 3);
        }
    if (!writeFile(dir / "color.bin", bytes))
        return 1;
    printf("color.bin: %d x %d\n", size, size);
    return 0;
}

// The map screen's pictures of a layer over the whole mission: its ground
// lit and tinted as seen ("after") and dimmed grey where not yet visited
// ("before"), 1024 x 1024 RGB without a header, the first row at the
// map's low z edge.
int makeMapLayer(const std::filesystem::path &dir, const std::string &layer)
{
    SceneFile s;
    if (!loadScene(dir, s))
        return 1;
    const Ground g = groundOf(s);
    constexpr int side = 1024;
    std::vector<uint8_t> before(size_t(side) * side * 3), after(before.size());
    const float tint[3] = {0.55f, 0.80f, 0.45f};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            uint8_t lit[3];
            const float fi = float(x) * float(s.width - 1) / side, fr = float(y) * float(s.height - 1) / side;
            lightOf(g, fi, fr, lit);
            const size_t at = (size_t(y) * side + size_t(x)) * 3;
            const float grey = (float(lit[0]) + float(lit[1]) + float(lit[2])) / 3.0f;
            for (int c = 0; c < 3; ++c)
            {
                after[at + size_t(c)] = uint8_t(std::clamp(float(lit[c]) * tint[c] * 1.3f, 0.0f, 255.0f));
                before[at + size_t(c)] = uint8_t(grey * 0.35f);
            }
        }
    if (!writeFile(dir / ("map_" + layer + "_before.raw"), before) ||
        !writeFile(dir / ("map_" + layer + "_after.raw"), after))
        return 1;
    printf("map_%s_before.raw, map_%s_after.raw: %d x %d\n", layer.c_str(), layer.c_str(), side, side);
    return 0;
}

int makePhysicsCache(const std::filesystem::path &dir)
{
    ObjectFile file;
    if (!readObjectFile(readFile(dir / "objects.bin"), file))
    {
        fprintf(stderr, "varn_terrain_tool: %s has no readable objects.bin\n", dir.string().c_str());
        return 1;
    }
    std::vector<PhysicsCacheRecord> records;
    for (const ObjectFileModel &m : file.models)
        for (const ObjectFileInstance &o : m.instances)
        {
            PhysicsCacheRecord r;
            r.hasPhysics = m.physicsType >= 2;
            r.position = Vector3(o.x, o.groundHeight + o.heightOffset, o.z);
            r.rotation = makeBuildingRotation(o.angles[0], o.angles[1], o.angles[2]);
            records.push_back(r);
        }
    if (!writeFile(dir / "pcache.bin", writePhysicsCache(records)))
        return 1;
    printf("pcache.bin: %zu records\n", records.size());
    return 0;
}

int info(const std::filesystem::path &dir)
{
    SceneFile s;
    if (loadScene(dir, s))
        printf("scene.bin: version %d, %d x %d samples over %g x %g, height %g, %zu textures, %d blocks, "
               "lightmaps %d\n",
               s.version, s.width, s.height, s.realSizeX, s.realSizeZ, s.realHeight, s.textures.size(),
               s.blockCount, s.lightmapSize);
    ObjectFile file;
    if (readObjectFile(readFile(dir / "objects.bin"), file))
        for (const ObjectFileModel &m : file.models)
            printf("  %s: %zu instances, physics %d, material %s%s\n", m.fileName.c_str(), m.instances.size(),
                   m.physicsType, m.materialName.c_str(), m.fireThrough ? ", fire-through" : "");
    return 0;
}

// [SECTION] View

// The mission drawn from above its middle, as the game would load it.
int view(const std::filesystem::path &data, const std::string &mission, const char *out)
{
    std::filesystem::current_path(data);
    auto &packages = norquell::filesystem::FilePackageManager::getInstance();
    packages.addPackage(std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    GameOptionManager::getInstance()->load();
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(false, &packages, nullptr);
    if (!engine->createWindowedRenderer(640, 480, false))
    {
        fprintf(stderr, "varn_terrain_tool: no renderer: %s\n", engine->getErrorString());
        engine->release();
        return 1;
    }
    int status = 0;
    {
        GameMap map;
        TerrainCreator creator(engine, engine->getScene());
        std::unique_ptr<Terrain> terrain = creator.createTerrain(&map, nullptr, nullptr, mission.c_str());
        if (!terrain->hasGround())
            status = 1;
        else
        {
            IVrell3D_Camera *camera = engine->getScene()->getCamera();
            camera->setRange(400);
            camera->setPosition(0, 70, -60);
            camera->setTarget(0, 0, 0);
            engine->getScene()->render(true);
            if (!engine->saveScreenshot(out))
                status = 1;
        }
    }
    engine->release();
    GameOptionManager::cleanInstance();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (command == "scene" && (argc == 4 || argc == 5))
        return makeScene(argv[2], unsigned(std::strtoul(argv[3], nullptr, 10)), argc == 5 ? argv[4] : nullptr);
    if (command == "river" && argc == 4)
        return makeScene(argv[2], unsigned(std::strtoul(argv[3], nullptr, 10)), nullptr, true);
    if (command == "dusk" && argc == 4)
    {
        lighting = &dusk;
        return makeScene(argv[2], unsigned(std::strtoul(argv[3], nullptr, 10)), nullptr);
    }
    if (command == "objects" && argc == 4)
        return makeObjects(argv[2], argv[3]);
    if (command == "color" && argc == 3)
        return makeColor(argv[2]);
    if (command == "pcache" && argc == 3)
        return makePhysicsCache(argv[2]);
    if (command == "map" && argc == 4)
        return makeMapLayer(argv[2], argv[3]);
    if (command == "info" && argc == 3)
        return info(argv[2]);
    if (command == "view" && argc == 5)
        return view(argv[2], argv[3], argv[4]);
    return usage();
}
