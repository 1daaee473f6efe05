// Object durability types from "data/misc/object_durabilities.txt".
#include "physics/ObjectDurabilityParser.h"

#include "core/FilePackageManager.h"
#include "tests/core/LogCapture.h"
#include "tests/core/MemoryPackage.h"

#include <gtest/gtest.h>

using physics::ObjectDurabilityParser;

namespace
{

// Serves the durability file from memory. One package is shared by the whole suite and emptied
// before each test, so a test starts with no file at all.
class DurabilityTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        package = std::make_shared<MemoryPackage>();
        // Done once because the manager is a singleton; adding it in SetUp would stack up one
        // package per test.
        norquell::filesystem::FilePackageManager::getInstance().addPackage(package, 1000);
    }
    void SetUp() override { package->files.clear(); }
    // Must run before the parser is constructed, since the tests read the tables right after
    // construction.
    void file(const std::string &text) { package->files["data/misc/object_durabilities.txt"] = text; }
    static inline std::shared_ptr<MemoryPackage> package;
    LogCapture logs;
};

} // namespace

// The type no_durability comes first even without a file. The others are expected by name and not
// in file order: wood is written first, yet glass precedes it.
TEST_F(DurabilityTest, TablesFromFiles)
{
    struct Case
    {
        const char *text; // null: no file
        std::vector<std::string> names;
        // The lowest force over the types and base_durability. Wood names no force and counts as
        // 100, glass has 5, so the result is 5. A value that is no number, such as "strong", also
        // leaves 100.
        float minimum;
    } cases[] = {
        {nullptr, {"no_durability"}, 9999999},
        {"", {"no_durability"}, 9999999},
        {"base_durability\n{\nrequired_force = 20\n}\n", {"no_durability"}, 20},
        {"wood\n{\nrequired_acceleration = 3\n}\nglass\n{\nrequired_force = 5\n}\n",
         {"no_durability", "glass", "wood"},
         5},
        {"metal\n{\nrequired_force = strong\n}\n", {"no_durability", "metal"}, 100},
    };
    for (const Case &c : cases)
    {
        // A missing file and an empty one are separate cases that must give the same table.
        if (c.text != nullptr)
            file(c.text);
        else
            package->files.clear();
        ObjectDurabilityParser parser;
        std::vector<std::string> names;
        for (const auto &type : parser.getDurabilityTypes())
            names.push_back(type.name);
        EXPECT_EQ(names, c.names) << (c.text ? c.text : "(none)");
        EXPECT_EQ(parser.getMinimumRequiredForce(), c.minimum) << (c.text ? c.text : "(none)");
    }
}

TEST_F(DurabilityTest, ValuesAndLookups)
{
    // Wood and wood differ in case alone and must become two types. The base force of 20 does not
    // reach wood, which keeps 100.
    file("wood\n{\nrequired_acceleration = 3\nrequired_angular_acceleration = "
         "4.5\n}\nWood\n{\nrequired_force = 7\n}\n"
         "base_durability\n{\nrequired_force = 20\n}\n");
    ObjectDurabilityParser parser;
    const auto &types = parser.getDurabilityTypes();
    EXPECT_EQ(types[0].requiredForce, 9999999.0f);
    EXPECT_EQ(types[0].requiredAcceleration, 0);

    const int wood = parser.getDurabilityTypeIndexByName("wood");
    // Index 0 is no_durability and also the answer for an unknown name, so a real type has to be
    // above it.
    ASSERT_GT(wood, 0);
    EXPECT_EQ(types[size_t(wood)].requiredForce, 100);
    EXPECT_EQ(types[size_t(wood)].requiredAcceleration, 3);
    EXPECT_EQ(types[size_t(wood)].requiredAngularAcceleration, 4.5f);
    const int upper = parser.getDurabilityTypeIndexByName("Wood");
    EXPECT_NE(upper, wood);
    EXPECT_EQ(types[size_t(upper)].requiredForce, 7);
    // The lowest of 100, 7 and the base's 20.
    EXPECT_EQ(parser.getMinimumRequiredForce(), 7);
    EXPECT_EQ(logs.count("Given durability type name"), 0);

    EXPECT_EQ(parser.getDurabilityTypeIndexByName("no_durability"), 0);
    EXPECT_EQ(logs.count("Given durability type name"), 0);
    // base_durability is in the file but is not a type, so the lookup fails, returns 0 and logs.
    // It comes after the count checks because it adds to the same log.
    EXPECT_EQ(parser.getDurabilityTypeIndexByName("base_durability"), 0);
    EXPECT_TRUE(logs.contains(
        "ObjectDurabilityParser::getDurabilityTypeIndexByName - Given durability type name name not found.",
        2));
    EXPECT_TRUE(logs.contains("base_durability", 4));
}
