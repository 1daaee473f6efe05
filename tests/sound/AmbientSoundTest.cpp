// Placed ambient sounds: range and clip sides, numbering, names, and the
// start and stop of their looped sounds.
#include "../core/LogCapture.h"
#include "sound/AmbientSoundManager.h"
#include "sound/SoundLooper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using sfx::AmbientSoundManager;

// Starts definitions as looped sounds of a looper without a mixer.
class FakePlayer : public sfx::ISoundDefinitionPlayer
{
  public:
    explicit FakePlayer(sfx::SoundLooper &looper) : looper(looper) {}
    int parseSoundFromDefinitionString(const char *definition, float x, float y, float z, bool *isLooping,
                                       int *slot, int *key, bool continueExisting, float range, int priority,
                                       int, bool ambient) override
    {
        // Recorded before the refusal check, so refused attempts count as calls too. Coordinates
        // are cut to whole numbers to keep the expected strings simple.
        calls.push_back(std::string(definition) + " at " + std::to_string(int(x)) + "," +
                        std::to_string(int(z)));
        EXPECT_FALSE(continueExisting);
        EXPECT_EQ(priority, 5);
        EXPECT_TRUE(ambient);
        // A refusal returns -1 and leaves isLooping and slot unwritten, so the manager has only
        // the result to go by.
        if (refuse)
            return -1;
        *isLooping = true;
        *slot = looper.playLoopedSound(nullptr, nullptr, nullptr, 0, 1000, 0, x, y, z, *key, 0, range,
                                       priority, ambient);
        return *slot;
    }
    sfx::SoundLooper &looper;
    std::vector<std::string> calls;
    bool refuse = false;
};

// The order of the members matters: the player keeps a reference to the looper and the manager
// points to both, so they are built in this order and destroyed in reverse.
struct Fixture
{
    sfx::SoundLooper looper{nullptr};
    FakePlayer player{looper};
    AmbientSoundManager manager{&player, &looper};
};
} // namespace

TEST(AmbientSound, ClippedRangeTable)
{
    // The listener stands at height 99 and the sound at 0, yet range 0 still hears it on the spot,
    // so height plays no part. The circle itself is inside: with range 100 around x 10, 110 is
    // heard and 110.01 is not.
    const Vector3 sound(10, 0, 10);
    struct Case
    {
        float x, z;
        float range;
        int clip;
        bool heard;
    } cases[] = {
        {10, 10, 0, 15, true},                                   // range 0: only on the spot
        {10, 10.01f, 0, 15, false},    {110, 10, 100, 15, true}, // on the circle
        {110.01f, 10, 100, 15, false}, {15, 10, 100, 4, true},   // greater x with clip 4
        {5, 10, 100, 4, false},        {10, 20, 100, 4, true},   // equal x always
        {5, 10, 100, 8, true},         {15, 10, 100, 8, false},
        {15, 10, 100, 3, false}, // 1 and 2 are not sides
        {5, 10, 100, 3, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sfx::isInClippedRange(Vector3(c.x, 99, c.z), sound, c.range, c.clip), c.heard)
            << c.x << "," << c.z << " clip " << c.clip;
}

TEST(AmbientSound, NumbersAndNames)
{
    LogCapture log;
    struct Case
    {
        std::vector<int> used;
        // The lowest unused number is chosen: with 0, 1 and 3 taken it is 2, and with only 300
        // taken it is 0.
        int selected;
    } cases[] = {{{0, 1, 3}, 2}, {{300}, 0}, {{}, 0}};
    for (const Case &c : cases)
    {
        Fixture f;
        // Setting any property creates the sound, which is what makes its number count as used.
        for (int n : c.used)
            f.manager.setAmbientSoundVolume(n, 50);
        // Starts the selection at a value that is no expected answer, so a 0 can only come from
        // the search.
        f.manager.setAmbientSoundNumber(-7);
        f.manager.setNextFreeAmbientSound();
        EXPECT_EQ(f.manager.getSelectedAmbientSound(), c.selected);
    }
    Fixture f;
    for (int n = 0; n < 256; ++n)
        f.manager.stopAmbientSound(n, true); // stopping creates, idle
    ASSERT_NE(f.manager.findAmbientSound(255), nullptr);
    EXPECT_FALSE(f.manager.findAmbientSound(255)->enabled);
    f.manager.setAmbientSoundNumber(42);
    // All numbers from 0 to 255 are taken, so the search fails with a warning and the selection
    // stays at 42.
    f.manager.setNextFreeAmbientSound();
    EXPECT_EQ(f.manager.getSelectedAmbientSound(), 42);
    EXPECT_TRUE(log.contains("No free ambient sound id number found", 2));

    f.manager.setAmbientSoundName(4, "falls");
    f.manager.setAmbientSoundName(9, "falls");
    f.manager.setAmbientSoundName(7, "Falls");
    log.clear();
    // Of the two sounds with this name 9 is returned, with one warning. Case matters, so "Falls"
    // on 7 is not a match.
    EXPECT_EQ(f.manager.getAmbientSoundNumberByName("falls"), 9);
    EXPECT_EQ(log.count("Multiple ambient sounds with requested name.", 2), 1);
    EXPECT_EQ(f.manager.getAmbientSoundNumberByName(nullptr), -1);
    // A null name removes the name, which leaves 4 as the single match.
    f.manager.setAmbientSoundName(9, nullptr);
    EXPECT_EQ(f.manager.getAmbientSoundNumberByName("falls"), 4);
    f.manager.setAmbientSoundNumberByName("nothing");
    EXPECT_EQ(f.manager.getSelectedAmbientSound(), 42);
    EXPECT_TRUE(log.contains("No ambient sound found with given name.", 2));
    f.manager.setAmbientSoundNumberByName("Falls");
    EXPECT_EQ(f.manager.getSelectedAmbientSound(), 7);
    f.manager.setAmbientSoundRange(7, 12.9f);
    // The range is cut to a whole number, not rounded, so 12.9 becomes 12.
    EXPECT_EQ(f.manager.findAmbientSound(7)->range, 12.0f);
}

TEST(AmbientSound, PlaysWhileStartedAndInRange)
{
    Fixture f;
    sfx::AmbientSoundManager &m = f.manager;
    m.setAmbientSoundDefinition(3, "!500*falls.wav");
    m.setAmbientSoundPosition(3, 100, 0, 0);
    m.setAmbientSoundRange(3, 50);
    m.setAmbientSoundVolume(3, 70);
    m.setListenerPosition(0, 0, 0);
    m.run();
    EXPECT_TRUE(f.player.calls.empty()); // not started
    m.startAmbientSound(3);
    m.run();
    EXPECT_TRUE(f.player.calls.empty()); // out of range
    // 40 away from the sound and so within its range of 50; from the origin it was 100 away.
    m.setListenerPosition(60, 0, 0);
    m.run();
    // The second tick must not start the sound again, so a single call is recorded.
    m.run();
    ASSERT_EQ(f.player.calls, std::vector<std::string>{"!500*falls.wav at 100,0"});
    // Points at the manager's own entry, so the checks below see each later change through it. It
    // must not be used after clearAllAmbientSounds.
    const sfx::AmbientSound *sound = m.findAmbientSound(3);
    EXPECT_TRUE(sound->playing);
    EXPECT_TRUE(sound->loopingDefinition);
    EXPECT_TRUE(f.looper.isLoopedSoundPlaying(sound->loopSlot, sound->loopKey));

    // Leaving the range stops it at once; coming back starts it anew, at
    // the listener with rolloff 0.
    m.setListenerPosition(0, 0, 0);
    m.run();
    EXPECT_FALSE(sound->playing);
    EXPECT_FALSE(f.looper.isLoopedSoundPlaying(sound->loopSlot, sound->loopKey));
    m.setAmbientSoundRolloff(3, 0);
    m.setListenerPosition(70, 0, 5);
    m.run();
    // The sound itself is still at 100,0, about 30 away; with rolloff 0 the player is given the
    // listener's coordinates instead.
    EXPECT_EQ(f.player.calls.back(), "!500*falls.wav at 70,5");

    // A looped sound that ended is started again on the next tick.
    f.looper.stopAll();
    // This tick only notices that the loop has ended and clears playing; the next one makes the
    // third call.
    m.run();
    EXPECT_FALSE(sound->playing);
    m.run();
    EXPECT_TRUE(sound->playing);
    EXPECT_EQ(f.player.calls.size(), 3u);

    // A refused definition is tried every tick.
    f.player.refuse = true;
    m.stopAmbientSound(3, false);
    m.startAmbientSound(3);
    m.run();
    m.run();
    EXPECT_FALSE(sound->playing);
    // Two refused ticks add two calls to the three made before.
    EXPECT_EQ(f.player.calls.size(), 5u);

    m.clearAllAmbientSounds();
    EXPECT_EQ(m.findAmbientSound(3), nullptr);
}
