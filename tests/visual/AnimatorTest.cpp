// The animator's file ids and bounds, and animation set files.
#include "VisualTestSupport.h"

#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/IAnimatable.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <memory>

namespace
{
// A unit as the animator sees it.
class FakeAnimatable final : public IAnimatable
{
  public:
    // The visual may be null, which one test uses to see the animator refuse such a unit.
    explicit FakeAnimatable(VisualObject *visual) : visual(visual) {}
    VisualObject *getVisualObject() override { return visual; }
    void setAnimation(int id) override { animation = id; }
    int getAnimation() override { return animation; }
    void setBlendAnimation(int slot, int id) override { blends[slot] = id; }
    int getBlendAnimation(int slot) override { return blends[slot]; }
    void setAnimationSpeedFactor(float factor) override { speed = factor; }
    float getAnimationSpeedFactor() override { return speed; }

    // Not owned. The fixture keeps the visual object and frees it after this one.
    VisualObject *visual;
    int animation = 0;
    // One animation id for each blend slot, 0 for an empty one. The index is not checked, so slots
    // must be 0 to 9.
    int blends[10] = {};
    float speed = 1.0f;
};

class AnimatorTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        put("Data/Models/figure.v3d", modelBytes(vrell::makeRiggedFigure()));
        // Two different animations, so a test can tell a switch from one to the other from a
        // restart.
        put("Data/Animations/swing.v3a", animationBytes(vrell::makeArmSwingAnimation(1000, 90)));
        put("Data/Animations/wave.v3a", animationBytes(vrell::makeArmSwingAnimation(400, 20)));
        // Only the first two lines are good. The others cover an id of 0, an id used twice and a
        // line without an id.
        put("Data/Animations/animation_files.txt", "1 = Data/Animations/swing.v3a\n"
                                                   "2 = Data/Animations/wave.v3a\n"
                                                   "0 = Data/Animations/zero.v3a\n"
                                                   "2 = Data/Animations/again.v3a\n"
                                                   "no id here\n");
        model = std::make_unique<VisualObjectModel>("Data/Models/figure.v3d");
        visual.reset(model->getNewObjectInstance());
        unit = std::make_unique<FakeAnimatable>(visual.get());
    }
    void TearDown() override
    {
        // Released from user to source: the unit points to the visual object, which came from the
        // model.
        unit.reset();
        visual.reset();
        model.reset();
        // Sets are found through static calls, so without the reset a later test could meet the
        // sets of this one.
        AnimationSet::resetForTests();
        VisualTest::TearDown();
    }
    std::unique_ptr<VisualObjectModel> model;
    std::unique_ptr<VisualObject> visual;
    std::unique_ptr<FakeAnimatable> unit;
};
} // namespace

TEST_F(AnimatorTest, InitReadsIdsAndReportsBadLines)
{
    Animator::init(engine);
    EXPECT_STREQ(Animator::getAnimationFilename(1), "Data/Animations/swing.v3a");
    // The repeated id 2 does not replace the first entry: wave.v3a keeps its number.
    EXPECT_EQ(Animator::getAnimationIdByFilename("Data/Animations/wave.v3a"), 2);
    // One message is for the id 0 and one for the line without an id. The repeated id has a
    // message of its own.
    EXPECT_EQ(log.count("Animator::init - Animation id number and filename expected."), 2);
    EXPECT_EQ(log.count("Animator::init - Duplicate animation id number."), 1);
    // A second init or uninit is harmless to the caller and leaves only a message.
    Animator::init(engine);
    EXPECT_TRUE(log.contains("Animator::init - Animator was already initialized.", 2));
    Animator::uninit();
    Animator::uninit();
    EXPECT_TRUE(log.contains("Animator::uninit - Animator was already uninitialized.", 2));
    // After uninit the table is empty, so an id that was good before gives null.
    EXPECT_EQ(Animator::getAnimationFilename(1), nullptr);
}

TEST_F(AnimatorTest, PlayingChecksBoundsAndSkipsWhatAlreadyPlays)
{
    // Before init nothing can be played, and the call only logs an error.
    Animator::setAnimation(unit.get(), -1, 1, false, 200, true, false);
    EXPECT_TRUE(log.contains("Animator::setAnimation - Animator uninitialized.", 1));
    Animator::init(engine);
    // The table ends at 511, so 512 is the first number out of bounds.
    Animator::setAnimation(unit.get(), -1, 512, false, 200, true, false);
    EXPECT_TRUE(log.contains("Animator::setAnimation - Animation number out of bounds.", 1));
    FakeAnimatable blind(nullptr);
    Animator::setAnimation(&blind, -1, 1, false, 200, true, false);
    EXPECT_TRUE(log.contains("Animator::setAnimation - Null visual object given.", 1));

    // Clears the message about 512, because the count of "out of bounds" below has to be 0.
    log.clear();
    Animator::setAnimation(unit.get(), -1, 1, false, 200, true, false);
    EXPECT_EQ(unit->animation, 1);
    IVrell3D_Animation *swing = Animator::getLoadedAnimation(1);
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(visual->getBoneAnimation(), swing);
    EXPECT_EQ(log.count("out of bounds"), 0) << "transition -1 is no transition";
    // Moves the time off 0, so a restart by the repeated call would show as a time of 0 instead of
    // 100.
    visual->getVisualObjectModel()->advanceAnimation(100);
    // A value that starting an animation would overwrite: a new start puts the factor back to 1.
    unit->speed = 3.0f;
    // The same id again changes nothing, whatever blend and loop say.
    Animator::setAnimation(unit.get(), -1, 1, true, 50, false, false);
    EXPECT_EQ(Animator::queryAnimation(unit.get(), 1), 100);
    EXPECT_EQ(unit->speed, 3.0f);

    // Transition -2: an error, and the animation plays without it.
    Animator::setAnimation(unit.get(), -2, 2, false, 200, true, false);
    EXPECT_TRUE(log.contains("Animator::setAnimation - Animation number out of bounds.", 1));
    EXPECT_EQ(unit->animation, 2);
    // A different id does start anew, from time 0 and with the speed factor reset from 3 to 1.
    EXPECT_EQ(Animator::queryAnimation(unit.get(), 2), 0);
    EXPECT_EQ(unit->speed, 1.0f);
    Animator::changeAnimationSpeedFactor(unit.get(), 2.0f);
    // With a factor of 2 an advance of 100 moves the animation by 200.
    visual->getVisualObjectModel()->advanceAnimation(100);
    EXPECT_EQ(Animator::queryAnimation(unit.get(), 2), 200);
}

TEST_F(AnimatorTest, BlendSlotsAndTheFileTable)
{
    Animator::init(engine);
    Animator::endBlendAnimation(unit.get(), 0, true);
    EXPECT_EQ(log.count("Animator::endBlendAnimation"), 0) << "a slot holding 0 does nothing";
    Animator::setBlendAnimation(unit.get(), 0, -1, 2, true, 100, true, false);
    EXPECT_EQ(unit->blends[0], 2);
    // The blended animation is found on the visual object, at its starting time of 0.
    EXPECT_EQ(Animator::queryAnimation(unit.get(), 2), 0);
    // The slot still holds animation 2, which has to end before 1 takes its place. Otherwise both
    // would go on playing while the slot remembers just one.
    Animator::setBlendAnimation(unit.get(), 0, -1, 1, true, 100, true, false);
    EXPECT_EQ(unit->blends[0], 1) << "the other animation was ended first";
    Animator::endBlendAnimation(unit.get(), 0, false);
    EXPECT_EQ(unit->blends[0], 0);

    // Ids 3..511 are free: 509 new names fill them, the next one fails.
    for (int i = 3; i < 512; ++i)
        ASSERT_EQ(Animator::addAnimationFilename(("extra" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(Animator::addAnimationFilename("one too many"), -1);
    EXPECT_TRUE(log.contains("Unable to add animation, too many animations.", 1));
    // A known name needs no free place: even with the table full it gives its old id, along with a
    // warning.
    EXPECT_EQ(Animator::addAnimationFilename("extra7"), 7);
    EXPECT_TRUE(log.contains("Animator::addAnimationFilename - Animation filename already exists.", 2));
    // Preloading an unknown name has to add it first, which the full table does not allow.
    Animator::preloadAnimation("yet another");
    EXPECT_TRUE(log.contains("Animator::preloadAnimation - Failed to preload animation", 1));
}

namespace
{
// One line of a set file and what reading it must give. The fields after the slot name are the
// expected values.
struct SetLine
{
    const char *line;
    const char *slot;
    int animation; // -2: a new file name, looked up after reading
    bool loop;
    int blendNumber;
    int blendTime;
    float staticFactor;
    const char *logged;
};
} // namespace

TEST_F(AnimatorTest, SetFileLinesParseTheirFlags)
{
    Animator::init(engine);
    // Flags stand before the colon and the animation after it. In the run line blendtime_0.25
    // becomes 250 and factor_1.5 becomes 1.5. Without flags an animation loops, blends for 200 and
    // has a static factor of 0. A faulty line is reported but still read as far as possible: "3,4"
    // gives 3, and after an unknown flag the 5 still counts.
    const SetLine lines[] = {
        {"stand = no_loop,blend_2:Data/Animations/new.v3a", "stand", -2, false, 2, 200, 0, ""},
        {"walk = 12", "walk", 12, true, 0, 200, 0, ""},
        {"run = blendtime_0.25,factor_1.5:1", "run", 1, true, 0, 250, 1.5f, ""},
        {"die = immediate:speedfactor:2", "die", 2, true, 0, 200, 0,
         "AnimationSet - Multiple colons encountered."},
        {"aim = 3,4", "aim", 3, true, 0, 200, 0, "Unexpected comma encountered when no colon"},
        {"crouch = loud:5", "crouch", 5, true, 0, 200, 0, "AnimationSet - Unexpected flag value."},
        {"nonsense = 5", "stand", -2, false, 2, 200, 0, "AnimationSet - Unknown anim name."},
    };
    for (const SetLine &line : lines)
    {
        SCOPED_TRACE(line.line);
        log.clear();
        put("Data/Animations/one.txt", std::string(line.line) + "\n");
        // Each line is read as a set of its own.
        AnimationSet set("one", "Data/Animations/one.txt");
        int slot = getAnimNumberByName(line.slot);
        // True when the line starts with "nonsense". An unknown name must leave no entry, so this
        // row checks the stand slot for being empty and skips its other values.
        if (std::string(line.line).rfind("nonsense", 0) == 0)
        {
            EXPECT_TRUE(log.contains(line.logged));
            EXPECT_FALSE(set.isAnimationInSet(slot));
            continue;
        }
        // The first line names a file that is not in the table. Reading the set adds it, so its id
        // can be asked for only afterwards.
        int expected = line.animation == -2 ? Animator::getAnimationIdByFilename("Data/Animations/new.v3a")
                                            : line.animation;
        // An unknown file name would give -1, so this makes sure that the name was really added.
        EXPECT_GT(expected, 0);
        EXPECT_EQ(set.getAnimationFileNumber(slot), expected);
        EXPECT_EQ(set.isAnimationLooped(slot), line.loop);
        EXPECT_EQ(set.getAnimationBlendNumber(slot), line.blendNumber);
        EXPECT_EQ(set.getAnimationBlendTime(slot), line.blendTime);
        EXPECT_FLOAT_EQ(set.getAnimationStaticFactor(slot), line.staticFactor);
        if (line.logged[0] != 0)
        {
            EXPECT_TRUE(log.contains(line.logged));
        }
    }
    EXPECT_EQ(getAnimNumberByName("die_heat2"), 223);
    EXPECT_STREQ(getAnimName(115), "jump");
    EXPECT_STREQ(getAnimName(206), "shoot_type0_standing");
    // Names are matched with their case, and an unknown one gives -1.
    EXPECT_EQ(getAnimNumberByName("Stand"), -1);
}

TEST_F(AnimatorTest, TransitionsFollowTheirFromSlotAndAreCapped)
{
    Animator::init(engine);
    std::string text = "transition:stand:walk = 2\n" // before stand's own line: invalid
                       "stand = 1\n"
                       "walk = blendtime_0.50:2\n";
    // Writes 17 transitions for a limit of 16. Their blend times run from 0.10 to 0.19 and then
    // from 0.10 to 0.16, and the last one is dropped with a message.
    for (int i = 0; i < 17; ++i)
        text += "transition:stand:walk = blendtime_0.1" + std::to_string(i % 10) + ":1\n";
    put("Data/Animations/soldier.txt", text);
    // The list leads from a set's name to its file. The line "broken" has no filename and must be
    // reported without spoiling the good one.
    put("Data/Animations/animation_list.txt", "soldier = Data/Animations/soldier.txt\nbroken\n");
    AnimationSet *set = AnimationSet::getSetByName("soldier");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(log.contains("AnimationSet - Invalid transition definition.", 1));
    EXPECT_TRUE(log.contains("AnimationSet::getSetByName - Animation set name and filename expected."));
    EXPECT_EQ(log.count("AnimationSet - Tried to add more transitions than supported."), 1);
    // The invalid line at the top took no place, otherwise one more of the later ones would be
    // missing.
    EXPECT_EQ(set->getTransitions(2).size(), 16u);
    EXPECT_EQ(AnimationSet::getSetByName("nobody"), nullptr);
    EXPECT_TRUE(log.contains("AnimationSet::getSetByName - No set found by given name.", 1));

    // Walking while standing takes the first transition's blend time.
    set->animate(unit.get(), 1);
    EXPECT_EQ(unit->animation, 1);
    set->animate(unit.get(), 2);
    EXPECT_EQ(unit->animation, 2);
    // Transitions are stored with the animation they lead to, walk, and each remembers the one it
    // comes from, stand.
    EXPECT_EQ(set->getTransitions(2)[0].fromAnimation, 1);
    EXPECT_EQ(set->getTransitions(2)[0].blendTime, 100);
    // Of the 16 with the same from animation the lookup finds the first;
    // a stored one loops and has a static factor of 0 unless given.
    const AnimationTransition *found = set->findTransition(2, 1);
    ASSERT_EQ(found, &set->getTransitions(2)[0]);
    EXPECT_TRUE(found->loop);
    EXPECT_FLOAT_EQ(found->staticFactor, 0.0f);
    // The sixteenth line has i = 15, and 15 % 10 gives blendtime_0.15, so 150.
    EXPECT_EQ(set->getTransitions(2)[15].blendTime, 150);
    // Null both for a from animation that no transition names and for an animation without
    // transitions.
    EXPECT_EQ(set->findTransition(2, 7), nullptr);
    EXPECT_EQ(set->findTransition(3, 1), nullptr);
}

TEST(AnimationTransition, NewRecordHoldsTheDefaults)
{
    const AnimationTransition t;
    EXPECT_EQ(t.animation, -1);
    // One check for five flags: it fails as soon as one of them starts out true.
    EXPECT_FALSE(t.immediate || t.loop || t.speedFactored || t.noInterpolate || t.hasStaticFactor);
    EXPECT_EQ(t.blendNumber, 0);
    EXPECT_EQ(t.blendTime, 200);
    // A fresh record differs from one read from a file, which loops and has a static factor of 0
    // unless told otherwise.
    EXPECT_FLOAT_EQ(t.staticFactor, 1.0f);
    EXPECT_EQ(t.fromAnimation, -1);
}
