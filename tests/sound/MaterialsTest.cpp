// Sound materials: the numbering by name that contact code stores.
#include "../core/LogCapture.h"
#include "sound/SoundMaterialParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the parser's order, so a name's place in the result is its material index.
std::vector<std::string> namesOf(const sfx::SoundMaterialParser &parser)
{
    std::vector<std::string> names;
    for (const sfx::SoundMaterial &m : parser.materials)
        names.push_back(m.name);
    return names;
}
} // namespace

// Index 0 is a NoSound entry the parser adds itself, the rest follow sorted by character code, and
// base_material gets no index. A NoSound in the text becomes a second entry, yet the lookup still
// gives 0.
TEST(SoundMaterials, OrderAndLookupTable)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"NoSound"}},
        {"C\n{\n}\nA\n{\n}\nbase_material\n{\n}\nB\n{\n}\n", {"NoSound", "A", "B", "C"}},
        // Upper case sorts before lower case; a prefix before the longer name.
        {"a\n{\n}\nC\n{\n}\nCrate\n{\n}\n", {"NoSound", "C", "Crate", "a"}},
        {"Wood\n{\n}\nNoSound\n{\n}\n", {"NoSound", "NoSound", "Wood"}},
    };
    for (const Case &c : cases)
    {
        sfx::SoundMaterialParser parser{std::string(c.text)};
        EXPECT_EQ(namesOf(parser), c.names) << c.text;
        EXPECT_EQ(parser.getMaterialIndexByName("NoSound"), 0);
    }
}

// Metal takes priority and required force from base_material. Grass names no parent, so it keeps
// the defaults, such as priority 5 and not 7.
TEST(SoundMaterials, ValuesListsInheritanceAndUnknownNames)
{
    LogCapture log;
    const std::string text = "base_material\n{\npriority = 7\nrequired_force = 55.5\n}\n"
                             "Metal:base_material\n{\neffect_max_rate = 12\nrequired_acceleration = x\n"
                             "Sounds\n{\nData/Sounds/clang1.wav\nData/Sounds/clang2.wav\n}\n"
                             "Effects\n{\nsparks\n}\n}\n"
                             "Grass\n{\n}\n";
    sfx::SoundMaterialParser parser{text};
    ASSERT_EQ(parser.materials.size(), 3u);
    const int metal = parser.getMaterialIndexByName("Metal");
    // The order is NoSound, Grass, Metal, whatever the order in the text.
    ASSERT_EQ(metal, 2);
    const sfx::SoundMaterial &m = parser.materials[size_t(metal)];
    EXPECT_EQ(m.priority, 7);
    EXPECT_FLOAT_EQ(m.requiredForce, 55.5f);
    // The text gives x, which is not a number, and the value ends up as 1.
    EXPECT_FLOAT_EQ(m.requiredAcceleration, 1.0f);
    EXPECT_EQ(m.effectMaxRate, 12);
    EXPECT_EQ(m.sounds, (std::vector<std::string>{"Data/Sounds/clang1.wav", "Data/Sounds/clang2.wav"}));
    EXPECT_EQ(m.effects, std::vector<std::string>{"sparks"});
    const sfx::SoundMaterial &grass = parser.materials[1];
    EXPECT_EQ(grass.priority, 5);
    EXPECT_FLOAT_EQ(grass.requiredEffectForce, 100.0f);
    EXPECT_EQ(grass.effectMaxRate, 200);

    log.clear();
    // Names are case sensitive. An unknown one gives 0, the same index as NoSound, so only the log
    // tells the two apart.
    EXPECT_EQ(parser.getMaterialIndexByName("metal"), 0);
    EXPECT_TRUE(
        log.contains("SoundMaterialParser::getMaterialIndexByName - Given material name not found.", 2));
    EXPECT_TRUE(log.contains("metal", 4));
}
