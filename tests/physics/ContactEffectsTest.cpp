// Contact effects and sounds: both bodies need a material, the force
// picks the effect (truncated) and the sound (rounded, stepped at random),
// and one object shows its effects at most once per rate interval.
#include "tests/support/PhysicsTestSupport.h"
#include "physics/ActorBase.h"
#include "physics/PhysicsContactEffects.h"
#include "physics/PhysicsObjects.h"
#include "sound/SoundMaterialParser.h"
#include "tests/core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace physics;

namespace
{

struct RecordingOutput final : IContactEffectOutput
{
    int tick = 100;
    int random = 0;
    bool effects = true;
    std::vector<std::string> shown, played;
    std::vector<Vector3> playedAt;
    int getGameTick() const override { return tick; }
    int nextRandom() override { return random; }
    bool hasEffects() const override { return effects; }
    EffectResult createEffect(const std::string &name, const Vector3 &) override
    {
        shown.push_back(name);
        return name == "nosuch" ? EffectUnknown : EffectMade;
    }
    void playSound(const std::string &name, const Vector3 &position) override
    {
        played.push_back(name);
        playedAt.push_back(position);
    }
};

const char *const materialsText = "Metal\n{\nrequired_force = 100\nrequired_effect_force = 100\n"
                                  "required_acceleration = 0\nrequired_angular_acceleration = 0\n"
                                  "required_effect_acceleration = 0\nrequired_effect_angular_acceleration = 0\n"
                                  "effect_max_rate = 150\n"
                                  "Sounds\n{\ns0.wav\ns1.wav\ns2.wav\ns3.wav\ns4.wav\n}\n"
                                  "Effects\n{\nspark_small\nspark_mid\nspark_big\n}\n}\n"
                                  "Wood\n{\nrequired_force = 0\nrequired_effect_force = 0\n"
                                  "Sounds\n{\nw0.wav\nw1.wav\nw2.wav\n}\nEffects\n{\nnosuch\n}\n}\n";

class ContactEffectsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        table = std::make_unique<sfx::SoundMaterialParser>(materialsText);
        metal = table->getMaterialIndexByName("Metal");
        wood = table->getMaterialIndexByName("Wood");
        effects.setSoundMaterials(materialsText);
        sounds.setSoundMaterials(materialsText);
        actorA = physics.lib->createBoxActor(Vector3(1, 1, 1), Vector3(1, 2, 3), Vector3());
        actorB = physics.lib->createBoxActor(Vector3(1, 1, 1), Vector3(4, 5, 6), Vector3());
    }
    PhysicsContact contact(int materialA, int materialB, float force)
    {
        actorA->setOwner(reinterpret_cast<void *>(intptr_t(materialA)));
        actorB->setOwner(reinterpret_cast<void *>(intptr_t(materialB)));
        PhysicsContact c;
        c.actorA = actorA.get();
        c.actorB = actorB.get();
        c.force = force;
        c.position = Vector3(0, 0, 0);
        return c;
    }
    const sfx::SoundMaterial &material(int index) const { return table->materials[size_t(index)]; }

    LogCapture log;
    RecordingLib physics;
    RecordingOutput output;
    PhysicsContactEffectManager effects{nullptr, &output};
    PhysicsContactSoundManager sounds{nullptr, &output};
    std::unique_ptr<sfx::SoundMaterialParser> table;
    std::shared_ptr<BoxActor> actorA, actorB;
    int metal = 0, wood = 0;
};

} // namespace

TEST_F(ContactEffectsTest, ForcePicksTheEffectAndTheSound)
{
    struct Case
    {
        float force;
        int random;
        int effect;
        int sound;
    } cases[] = {
        // t = F / 100 - 1 truncated over three effects; sounds at F / 500.
        {100.0f, 1, 0, 1},  {150.0f, 1, 1, 1},  {199.0f, 1, 1, 2},
        {200.0f, 1, 2, 2},  {900.0f, 1, 2, 4},  {900.0f, 0, 2, 3},
        {900.0f, 2, 2, 4},  {250.0f, 2, 2, 3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.force);
        EXPECT_EQ(PhysicsContactEffectManager::effectIndex(material(metal), c.force), c.effect);
        EXPECT_EQ(PhysicsContactSoundManager::soundIndex(material(metal), c.force, c.random), c.sound);
    }
    // One effect is always it; without a required force a sound is drawn.
    EXPECT_EQ(PhysicsContactEffectManager::effectIndex(material(wood), 5.0f), 0);
    EXPECT_EQ(PhysicsContactSoundManager::soundIndex(material(wood), 5.0f, 7), 1);
}

TEST_F(ContactEffectsTest, BothMaterialsAndTheThresholdAreNeeded)
{
    effects.physicsContact(contact(metal, 0, 500.0f));
    sounds.physicsContact(contact(metal, 0, 500.0f));
    EXPECT_TRUE(output.shown.empty());
    EXPECT_TRUE(output.played.empty());

    // Metal below its force, wood (no threshold) on the other side.
    effects.physicsContact(contact(metal, wood, 50.0f));
    sounds.physicsContact(contact(metal, wood, 50.0f));
    EXPECT_EQ(output.shown, (std::vector<std::string>{"nosuch"}));
    EXPECT_TRUE(log.contains("PhysicsContactEffectManager::physicsContact - Given visual effect name not found."));
    ASSERT_EQ(output.played.size(), 1u);
    // An absent object's sound comes from its actor.
    EXPECT_FLOAT_EQ(output.playedAt[0].x, 4.0f);

    // No effect system: nothing shown, nothing said.
    output.effects = false;
    output.shown.clear();
    effects.physicsContact(contact(metal, metal, 500.0f));
    EXPECT_TRUE(output.shown.empty());
}

TEST_F(ContactEffectsTest, AnObjectIsRateLimited)
{
    BoxPhysicsObject crate(nullptr, Vector3(0.5f, 0.5f, 0.5f), 1.0f, 1, Vector3(7, 8, 9));
    PhysicsContact c = contact(metal, 0, 500.0f);
    c.objectA = &crate;
    c.actorB = actorB.get();
    actorB->setOwner(reinterpret_cast<void *>(intptr_t(metal)));
    // 150 ms is 10 ticks for effects; sounds need more than 13.
    const int ticks[] = {100, 105, 110, 113, 114};
    for (int tick : ticks)
    {
        output.tick = tick;
        effects.physicsContact(c);
        sounds.physicsContact(c);
    }
    // Side A at 100 and 110, side B (no object) every time.
    EXPECT_EQ(output.shown.size(), 2u + 5u);
    // Side A at 100 and 114, with the object's place; side B every time.
    EXPECT_EQ(output.played.size(), 2u + 5u);
    EXPECT_FLOAT_EQ(output.playedAt[0].x, 7.0f);
}
