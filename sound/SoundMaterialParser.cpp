/*
 * Turns the grouped text of the sound materials into a table whose positions serve as material
 * indices. Both constructors parse their source and hand it to buildTable, which puts the built-in
 * entry first, appends what readMaterials collects and sorts that part by name.
 * getMaterialIndexByName then searches the finished table.
 */
#include "sound/SoundMaterialParser.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"

#include <algorithm>

namespace sfx
{
namespace
{
using norquell::editor::Parser;
using norquell::editor::ParserGroup;

std::vector<std::string> linesOf(const ParserGroup &group)
{
    std::vector<std::string> lines;
    for (int i = 0; i < group.getLineCount(); ++i)
        lines.push_back(group.getLine(i));
    return lines;
}

void readMaterials(Parser &parser, std::vector<SoundMaterial> &materials)
{
    const ParserGroup &root = parser.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const std::string &name = root.getSubGroupName(i);
        if (name.empty())
            continue;
        const ParserGroup &group = root.getSubGroupByIndex(i);
        SoundMaterial m;
        m.name = name;
        // The fallback handed in below is the member's own default, such as 100 for
        // required_force, read before the assignment replaces it.
        auto real = [&group](const char *key, float fallback)
        { return stringToFloatOrDefault(group.getValue(key), fallback); };
        m.requiredForce = real("required_force", m.requiredForce);
        m.requiredAcceleration = real("required_acceleration", m.requiredAcceleration);
        m.requiredAngularAcceleration = real("required_angular_acceleration", m.requiredAngularAcceleration);
        m.requiredEffectForce = real("required_effect_force", m.requiredEffectForce);
        m.requiredEffectAcceleration = real("required_effect_acceleration", m.requiredEffectAcceleration);
        m.requiredEffectAngularAcceleration =
            real("required_effect_angular_acceleration", m.requiredEffectAngularAcceleration);
        m.effectMaxRate = stringToIntOrDefault(group.getValue("effect_max_rate"), m.effectMaxRate);
        m.priority = stringToIntOrDefault(group.getValue("priority"), m.priority);
        m.sounds = linesOf(group.getSubGroup("Sounds"));
        m.effects = linesOf(group.getSubGroup("Effects"));
        // The base group only lends its values to the others.
        if (name != "base_material")
            materials.push_back(std::move(m));
    }
}

// Groups wood, base_material and metal give NoSound 0, metal 1 and wood 2. The sort is stable, so
// groups of the same name keep the order in which they were read, and a lookup finds the first.
void buildTable(Parser &parser, std::vector<SoundMaterial> &materials)
{
    SoundMaterial none;
    none.name = "NoSound";
    // Leaves exactly one entry, so that begin() + 1 below is valid even when the text has no
    // groups.
    materials.assign(1, none);
    readMaterials(parser, materials);
    // "NoSound" keeps index 0 whatever its name would sort as.
    std::stable_sort(materials.begin() + 1, materials.end(),
                     [](const SoundMaterial &a, const SoundMaterial &b) { return a.name < b.name; });
}
} // namespace

SoundMaterialParser::SoundMaterialParser()
{
    Parser parser(true, false);
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    parser.readStream(stream, fileName);
    buildTable(parser, materials);
}

SoundMaterialParser::SoundMaterialParser(const std::string &text)
{
    Parser parser(true, false);
    parser.readText(text, fileName);
    buildTable(parser, materials);
}

int SoundMaterialParser::getMaterialIndexByName(const std::string &name) const
{
    // The match is case-sensitive. An unknown name ends at index 0, whose sound and effect lists
    // are empty, so callers get a usable index either way.
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == name)
            return int(i);
    Logger::getInstance()->warning(
        "SoundMaterialParser::getMaterialIndexByName - Given material name not found.");
    Logger::getInstance()->debug(name);
    return 0;
}

} // namespace sfx
