// Reading procedural texture definitions and handing them to the engine.
#include "visual/models/ProceduralTextureManager.h"

#include "core/FilePackageManager.h"
#include "core/Parser.h"
#include "core/TextUtils.h"

// Reads the definition file once in the constructor into a map sorted by name, then copies its
// contents to the engine through two free functions. Each group of the file becomes one definition
// of four layers: 0 and 1 are the textures of its two sources, 2 and 3 their distortions. A group
// whose sources lack a texture or offset name is left out whole, while other missing values fall
// back to defaults.
struct ProceduralTextureManager::Data
{
    int size[2] = {128, 128};
    std::map<std::string, ProceduralTextureDefinition> definitions;
};

namespace
{
using norquell::editor::ParserGroup;

// The number of the key, or the default when it is missing or no number.
float number(const ParserGroup &group, const char *key, float otherwise)
{
    return stringToFloatOrDefault(group.getValue(key), otherwise);
}

int integer(const ParserGroup &group, const char *key, int otherwise)
{
    return stringToIntOrDefault(group.getValue(key), otherwise);
}

// The offset (texture layers) or distortion part of a layer.
void readSecondPart(const ParserGroup &part, ProceduralTextureLayer &layer)
{
    // The speeds, radii and amplitude fall back to 1 but the linear speeds to 0, so a part that
    // names no linear speed does not drift.
    layer.offset = part.getValue("name");
    layer.amplitude = number(part, "amplitude", 1);
    layer.offsetSpeedX = number(part, "speed_x", 1);
    layer.offsetSpeedY = number(part, "speed_y", 1);
    layer.radiusX = number(part, "radius_x", 1);
    layer.radiusY = number(part, "radius_y", 1);
    layer.linearSpeedX = number(part, "linear_speed_x", 0);
    layer.linearSpeedY = number(part, "linear_speed_y", 0);
}

// A source group's texture layer; false when its Texture or Offset name is
// empty.
bool readSource(const ParserGroup &source, ProceduralTextureLayer &layer)
{
    const ParserGroup &texture = source.getSubGroup("Texture");
    const ParserGroup &offset = source.getSubGroup("Offset");
    // Both names are tested before anything is written, so a refused source leaves the layer as it
    // was.
    if (texture.getValue("name").empty() || offset.getValue("name").empty())
        return false;
    layer.texture = texture.getValue("name");
    layer.scaleX = number(source, "scale_x", 1);
    layer.scaleY = number(source, "scale_y", 1);
    layer.speedX = number(texture, "speed_x", 1);
    layer.speedY = number(texture, "speed_y", 1);
    readSecondPart(offset, layer);
    return true;
}

void readDistortion(const ParserGroup &source, ProceduralTextureLayer &layer)
{
    // The scale comes from the source group itself, so a source's distortion layer has the same
    // scale as its texture layer. No name is required here, and the texture name and speeds of the
    // layer keep their initial values.
    layer.scaleX = number(source, "scale_x", 1);
    layer.scaleY = number(source, "scale_y", 1);
    readSecondPart(source.getSubGroup("Distortion"), layer);
}
} // namespace

ProceduralTextureManager::ProceduralTextureManager() : data(std::make_unique<Data>())
{
    using namespace norquell::filesystem;
    const char *fileName = "Data/Effects/procedurals.txt";
    norquell::editor::Parser parser(false, false);
    InputStream stream = FilePackageManager::getInstance().getFile(fileName);
    parser.readStream(stream, fileName);
    const ParserGroup &root = parser.getRootGroup();
    data->size[0] = integer(root, "size_x", 128);
    data->size[1] = integer(root, "size_y", 128);
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const ParserGroup &group = root.getSubGroupByIndex(i);
        const ParserGroup &source1 = group.getSubGroup("Source1");
        const ParserGroup &source2 = group.getSubGroup("Source2");
        ProceduralTextureDefinition definition;
        // One bad source is enough to drop the group; the definition is local, so nothing half
        // read reaches the map.
        if (!readSource(source1, definition.layers[0]) || !readSource(source2, definition.layers[1]))
            continue;
        readDistortion(source1, definition.layers[2]);
        readDistortion(source2, definition.layers[3]);
        definition.name = root.getSubGroupName(i);
        definition.fallback = group.getValue("fallback");
        definition.distortion = stringToBoolOrDefault(group.getValue("enable_distortion"), false);
        // Stored by group name: a later group with the same name would replace the earlier one,
        // and the count is that of distinct names.
        data->definitions[definition.name] = definition;
    }
}

// Defaulted here, not in the header, because the unique_ptr needs the complete Data type to delete
// it.
ProceduralTextureManager::~ProceduralTextureManager() = default;

int ProceduralTextureManager::getDefinitionCount() const
{
    return static_cast<int>(data->definitions.size());
}

const ProceduralTextureDefinition &ProceduralTextureManager::getDefinition(int index) const
{
    // Static, so the reference handed out for a bad index stays valid after the call.
    static const ProceduralTextureDefinition empty;
    if (index < 0 || index >= getDefinitionCount())
        return empty;
    auto it = data->definitions.begin();
    // Map iterators move one step at a time, so the cost grows with the index. The reference
    // returned points into the map and lives as long as the manager.
    std::advance(it, index);
    return it->second;
}

const int (&ProceduralTextureManager::getTextureSize() const)[2]
{
    return data->size;
}

void applyProceduralTextureSize(IVrell3D *engine, const ProceduralTextureManager &manager)
{
    engine->setProceduralTextureSize(manager.getTextureSize());
}

void registerProceduralTextures(IVrell3D *engine, const ProceduralTextureManager &manager)
{
    IVrell3D_ProceduralManager *procedurals = engine->getProceduralManager();
    int count = manager.getDefinitionCount();
    for (int i = 0; i < count; ++i)
    {
        const ProceduralTextureDefinition &definition = manager.getDefinition(i);
        ProceduralTextureDescription description;
        // The layers keep their order on the way to the engine: sources in 0 and 1, distortions in
        // 2 and 3.
        for (int layer = 0; layer < 4; ++layer)
            description.layers[layer] = definition.layers[layer];
        description.fallback = definition.fallback;
        description.distortion = definition.distortion;
        procedurals->addProceduralTexture(definition.name, description);
    }
}
