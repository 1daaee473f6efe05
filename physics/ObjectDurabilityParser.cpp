// The durability table of "data/misc/object_durabilities.txt".
#include "physics/ObjectDurabilityParser.h"

#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"

namespace physics
{

using norquell::editor::Parser;
using norquell::editor::ParserGroup;

// Reads the durability file once, while the object is built, into a flat list that callers address
// by index. The name lookup turns a name into that index, and a failed lookup lands on entry 0,
// which the constructor fills before it reads the file.
ObjectDurabilityParser::ObjectDurabilityParser()
{
    ObjectDurabilityType none;
    none.name = "no_durability";
    none.requiredForce = 9999999.0f;
    types.push_back(none);

    const std::string fileName = "data/misc/object_durabilities.txt";
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    Parser parser(true, false);
    parser.readStream(stream, fileName);
    // Only groups from the file lower this value, so it stays at 9999999 when there are none;
    // entry 0 takes no part.
    minimumRequiredForce = 9999999.0f;
    const ParserGroup &root = parser.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const std::string &name = root.getSubGroupName(i);
        if (name.empty())
            continue;
        const ParserGroup &group = root.getSubGroupByIndex(i);
        ObjectDurabilityType type;
        type.name = name;
        type.requiredForce = stringToFloatOrDefault(group.getValue("required_force"), 100.0f);
        if (type.requiredForce < minimumRequiredForce)
            minimumRequiredForce = type.requiredForce;
        type.requiredAcceleration = stringToFloatOrDefault(group.getValue("required_acceleration"), 0.0f);
        type.requiredAngularAcceleration =
            stringToFloatOrDefault(group.getValue("required_angular_acceleration"), 0.0f);
        // This group counts towards the minimum above but gets no index, so looking its name up
        // ends in the warning and 0.
        if (name != "base_durability")
            types.push_back(type);
    }
}

int ObjectDurabilityParser::getDurabilityTypeIndexByName(const std::string &name) const
{
    // The first match wins, so of two groups with one name only the earlier is found.
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].name == name)
            return int(i);
    Logger::getInstance()->warning(
        "ObjectDurabilityParser::getDurabilityTypeIndexByName - Given durability type name "
        "name not found.");
    Logger::getInstance()->debug(name);
    return 0;
}

} // namespace physics
