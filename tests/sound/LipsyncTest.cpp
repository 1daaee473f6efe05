// Conversation faces on a null-rendered engine: mouth animations chosen by
// loudness, idle and expression blends, and the characters and face slots.
#include "SoundFixture.h"
#include "../support/EngineTestSupport.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "sound/LipsyncAnimator.h"
#include "sound/LipsyncManager.h"
#include "sound/WaveFileReader.h"

#include <cstdlib>
#include <vector>

namespace
{
using sfx::AmplitudeArray;
using sfx::LipsyncAnimator;
using sfx::LipsyncManager;

// The fixture's file map stores file contents as strings. The iterator pair sets the length, so
// zero bytes inside a model or animation do not cut the copy short.
std::string bytesOf(const std::vector<uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The settings an animator reads when it is constructed. sample_rate is used as the slice length
// in milliseconds, not as a frequency: 40 gives slices of 40 ms. The phonemes are listed out of
// order on purpose, as the mouth goes by the number and not by the place in the list. SetUp adds
// no file for the blank animation, the lost model or the nopicture picture, so these three entries
// drive the failure paths.
const char *const settings =
    "idle_fade_time = 300\n"
    "expression_fade_time = 100\n"
    "sample_rate = 40\n"
    "IdleAnimations\n{\nrest = anims/rest.v3a\n}\n"
    "Expressions\n{\nsmile = anims/smile.v3a\nfrown = anims/frown.v3a\n"
    "blank = anims/none.v3a\n}\n"
    "Phonemes\n{\n255 = anims/open.v3a\n0 = anims/closed.v3a\n80 = anims/half.v3a\n}\n"
    "Characters\n{\n"
    "  pilot\n  {\n  model = heads/figure.v3d\n  bones = heads/figure.v3d\n  }\n"
    "  copilot\n  {\n  model = heads/figure.v3d\n  bones = heads/figure.v3d\n  }\n"
    "  painted\n  {\n  picture = faces/painted.tga\n  }\n"
    "  both\n  {\n  model = heads/figure.v3d\n  bones = heads/figure.v3d\n"
    "  picture = faces/both.png\n  }\n"
    "  nobones\n  {\n  model = heads/figure.v3d\n  }\n"
    "  lost\n  {\n  model = heads/lost.v3d\n  bones = heads/figure.v3d\n  }\n"
    "  nopicture\n  {\n  picture = faces/none.png\n  }\n"
    "}\n";

// Gives each test a null-rendered engine and a set of in-memory heads, animations and pictures.
// The tests build their own LipsyncAnimator or LipsyncManager as locals, after SetUp has written
// the settings.
class Lipsync : public SoundFixture
{
  protected:
    // The files go in before any test body runs, because animators and managers look them up when
    // they are built. A test can still swap the settings text as long as it does so before it
    // constructs an animator.
    void SetUp() override
    {
        SoundFixture::SetUp();
        std::vector<uint8_t> bytes;
        vrell::writeModelFile(vrell::makeRiggedFigure(), bytes);
        soundFiles().files["heads/figure.v3d"] = bytesOf(bytes);
        for (const char *name : {"anims/rest.v3a", "anims/smile.v3a", "anims/frown.v3a", "anims/open.v3a",
                                 "anims/closed.v3a", "anims/half.v3a"})
        {
            // All six files hold the same arm swing. The tests tell the animations apart by path
            // alone, so the motion itself does not matter.
            vrell::writeAnimationFile(vrell::makeArmSwingAnimation(400, 20), bytes);
            soundFiles().files[name] = bytesOf(bytes);
        }
        // A 2 x 2 uncompressed TGA, for a picture character.
        std::string tga(18, '\0');
        // The TGA header needs only its image type (2, uncompressed true colour), the low bytes of
        // width and height, and the pixel depth. At 24 bits, 2 x 2 pixels take 2 * 2 * 3 = 12
        // bytes, which is the length of the string added after the header.
        tga[2] = 2;
        tga[12] = tga[14] = 2;
        tga[16] = 24;
        soundFiles().files["faces/painted.tga"] = tga + std::string(12, '\x40');
        // Any picture the engine decodes.
        soundFiles().files["faces/both.png"] = std::string("\x89PNG\r\n\x1a\n", 8);
        soundFiles().files["Data/Animations/lipsync.txt"] = settings;
        // This has to come before the engine is created. The last argument replaces a value
        // already in the environment, and the variable stays set after TearDown.
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(
            true, &norquell::filesystem::FilePackageManager::getInstance(), &engineLog);
    }
    // Animators and managers are locals of the test bodies, so they are destroyed before the
    // engine they point to is released here.
    void TearDown() override
    {
        engine->release();
        soundFiles().files.erase("Data/Animations/lipsync.txt");
        SoundFixture::TearDown();
    }
    // The caller owns the head and has to release it. The check is an EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns a pointer.
    IVrell3D_Model *newHead()
    {
        IVrell3D_Model *model = engine->createModel();
        EXPECT_TRUE(model->loadFile("heads/figure.v3d"));
        return model;
    }
    // Loads by path again to get a handle for getAnimationTime. The checks rely on the engine
    // giving the same animation for the same path as it gave the animator.
    IVrell3D_Animation *animation(const char *name) { return engine->loadBoneAnimation(name); }
    // A track whose slice 0 reads exactly loudness: 255 elsewhere sets the
    // normaliser to 255.
    static std::shared_ptr<AmplitudeArray> loudness(int value, int slices = 3)
    {
        auto a = std::make_shared<AmplitudeArray>();
        a->resize(slices);
        a->set(0, uint8_t(value));
        // This must be a different slice from slice 0, or it would overwrite the value under test,
        // so slices has to be at least 2. analyse runs last because the normaliser comes from the
        // finished track.
        a->set(slices - 1, 255);
        a->analyse();
        return a;
    }

    QuietEngineLogger engineLog;
    IVrell3D *engine = nullptr;
};
} // namespace

// The mouth is the one with the smallest phoneme number that is not below the loudness. With 0, 80
// and 255 in the settings, loudness 0 takes closed, 50 takes half (80), and 81 is just past 80 and
// takes open (255).
TEST_F(Lipsync, MouthFollowsLoudnessThresholds)
{
    LipsyncAnimator animator(engine);
    EXPECT_EQ(animator.getSliceTime(), 40);
    struct Case
    {
        int loudness;
        const char *mouth;
    } cases[] = {
        {0, "anims/closed.v3a"}, {50, "anims/half.v3a"}, {81, "anims/open.v3a"}, {200, "anims/open.v3a"}};
    for (const Case &c : cases)
    {
        // A fresh head for each case, so a mouth still fading from the case before cannot be
        // mistaken for this one's.
        IVrell3D_Model *head = newHead();
        animator.playLipsync(head, loudness(c.loudness), 1000);
        // The first argument is the step that fades are counted in, the second the clock that
        // slices are taken from. The clock equals the start time here, so slice 0 is shown.
        animator.update(0, 1000);
        // getAnimationTime gives -1 for an animation that is not on the head. Checking all three
        // mouths proves that the expected one plays and the other two do not.
        for (const char *mouth : {"anims/closed.v3a", "anims/half.v3a", "anims/open.v3a"})
            EXPECT_EQ(head->getAnimationTime(animation(mouth)) != -1, std::string(mouth) == c.mouth)
                << c.loudness << " " << mouth;
        // The track ends at its last slice; its mouth fades out after 6
        // slices.
        animator.update(100, 1100);
        // 100 ms after the start is slice 100 / 40 = 2, the last of three. The track is dropped
        // there, while its mouth moves to the fade-out list.
        EXPECT_TRUE(animator.getTracks().empty());
        EXPECT_GT(animator.getPendingFadeOutCount(), 0);
        // 240 is the six slices of 40 ms, given as the step.
        animator.update(240, 1340);
        EXPECT_EQ(animator.getPendingFadeOutCount(), 0);
        head->release();
    }
}

// A slice is the time since the start divided by 40 ms, and it never moves backwards.
TEST_F(Lipsync, SlicesFollowTheClockAndEmptySpeechEndsAtOnce)
{
    LipsyncAnimator animator(engine);
    IVrell3D_Model *head = newHead();
    animator.playLipsync(head, loudness(0, 100), 1000);
    animator.update(1000, 2000);
    ASSERT_EQ(animator.getTracks().size(), 1u);
    // (2000 - 1000) / 40 = 25.
    EXPECT_EQ(animator.getTracks().front().index, 25);
    // A clock that goes back keeps the slice reached.
    animator.update(0, 1500);
    // Clock 1500 alone would give 500 / 40 = 12, which is below the slice already reached.
    EXPECT_EQ(animator.getTracks().front().index, 25);
    animator.update(0, 2400);
    // (2400 - 1000) / 40 = 35, so the backward clock has not shifted the start time.
    EXPECT_EQ(animator.getTracks().front().index, 35);

    // An array that was never resized has no slice to show. After the update one track is left, so
    // the empty speech has added nothing that lasts.
    animator.playLipsync(head, std::make_shared<AmplitudeArray>(), 0);
    animator.update(0, 2400);
    EXPECT_EQ(animator.getTracks().size(), 1u);
    head->release();
}

// Names such as rest and smile are keys of the settings lists, not file paths. Passing -1 leaves
// the blend time to the settings, where expression_fade_time is 100.
TEST_F(Lipsync, IdleAndExpressions)
{
    LipsyncAnimator animator(engine);
    IVrell3D_Model *head = newHead();
    animator.setIdleAnimation(head, "rest", -1);
    EXPECT_NE(head->getAnimationTime(animation("anims/rest.v3a")), -1);
    // This name is not in the idle list. The count of 0 checked below shows that the call does not
    // send the running idle animation to the fade-out list.
    animator.setIdleAnimation(head, "nothing", -1);
    animator.setExpressionAnimation(head, "smile", -1);
    EXPECT_NE(head->getAnimationTime(animation("anims/smile.v3a")), -1);
    animator.setExpressionAnimation(head, "smile", -1);
    // Setting the expression that is already running changes nothing; otherwise smile would be
    // fading out against itself.
    EXPECT_EQ(animator.getPendingFadeOutCount(), 0);
    // A change fades the old one after twice the blend time.
    animator.setExpressionAnimation(head, "frown", -1);
    EXPECT_EQ(animator.getPendingFadeOutCount(), 1);
    // 199 + 1 reaches the 200 ms exactly. The clock argument stays 0 in both calls, so the fade is
    // counted from the steps alone.
    animator.update(199, 0);
    EXPECT_EQ(animator.getPendingFadeOutCount(), 1);
    animator.update(1, 0);
    EXPECT_EQ(animator.getPendingFadeOutCount(), 0);
    // An animation the engine cannot load is kept as none.
    log.clear();
    animator.setExpressionAnimation(head, "blank", -1);
    // The old expression, frown, is retired even though nothing replaces it.
    EXPECT_EQ(animator.getPendingFadeOutCount(), 1);
    head->release();
}

// The clamp and its line are ours.
TEST_F(Lipsync, SampleRateOutsideASecondIsClamped)
{
    // Slices are held between 1 and 1000 ms. A missing entry and 0 both end at 1, 5000 is cut to
    // 1000, and each of these is logged. 1000 is itself allowed, so it passes without a line.
    struct Case
    {
        const char *line;
        int slice;
        bool logged;
    } cases[] = {{"", 1, true},
                 {"sample_rate = 0\n", 1, true},
                 {"sample_rate = 5000\n", 1000, true},
                 {"sample_rate = 1000\n", 1000, false}};
    for (const Case &c : cases)
    {
        // Replaces the full settings before the animator below reads them. The next SetUp writes
        // them again.
        soundFiles().files["Data/Animations/lipsync.txt"] = c.line;
        // Without this, a line logged by an earlier case would make the last case, which expects
        // none, fail.
        log.clear();
        LipsyncAnimator animator(engine);
        EXPECT_EQ(animator.getSliceTime(), c.slice) << c.line;
        EXPECT_EQ(log.contains("Data/Animations/lipsync.txt: sample_rate"), c.logged) << c.line;
    }
}

// Walks one manager through its start state, the loading of characters, the filling and emptying
// of a slot, unknown names, and the conversation switch. The steps build on each other, so their
// order matters.
TEST_F(Lipsync, CharactersAndFaceSlots)
{
    IVrell3D_Terrain *terrain = engine->createTerrain(0);
    {
        // The manager puts two lights in the terrain, so the inner block ends its life before the
        // terrain is released.
        LipsyncManager manager(engine, terrain);
        EXPECT_EQ(terrain->getLightCount(), 2);
        // These are references into the manager, so the checks further down see what setCharacter
        // changes without fetching the slots again.
        const sfx::LipsyncFaceSlot &left = manager.getFaceSlot(0);
        const sfx::LipsyncFaceSlot &right = manager.getFaceSlot(1);
        EXPECT_EQ(left.light, 0);
        EXPECT_EQ(right.light, 1);
        EXPECT_FLOAT_EQ(left.cameraPosition.x, -1.3f);
        EXPECT_FLOAT_EQ(right.cameraPosition.x, 1.3f);
        EXPECT_FLOAT_EQ(right.lightPosition.x, 2.5f);
        EXPECT_FLOAT_EQ(left.cameraTarget.y, 1.8f);
        EXPECT_FLOAT_EQ(left.aspect, 1.0f);
        ASSERT_TRUE(left.scene && right.scene);
        // Each face has a scene of its own, apart from the other's and from the engine's main
        // scene, so heads and lights do not mix.
        EXPECT_NE(left.scene.get(), right.scene.get());
        EXPECT_NE(left.scene.get(), engine->getScene());
        EXPECT_FLOAT_EQ(left.scene->getAmbientColor().r, 19.0f / 255.0f);

        // A picture beats a model; a model without bones shows nothing; a
        // model whose file is missing is kept.
        const sfx::LipsyncCharacter *both = manager.findCharacter("both");
        ASSERT_NE(both, nullptr);
        EXPECT_FALSE(both->model);
        EXPECT_FALSE(manager.findCharacter("nobones")->model);
        EXPECT_TRUE(manager.findCharacter("lost")->model);
        EXPECT_TRUE(log.contains("Cannot find lipsync model: heads/lost.v3d", 1));
        EXPECT_TRUE(log.contains("Cannot find lipsync picture: faces/none.png", 1));
        EXPECT_FALSE(manager.findCharacter("nopicture")->pictureMaterial);

        manager.setCharacter(1, "pilot");
        ASSERT_TRUE(right.model);
        EXPECT_EQ(right.scene->getModelCount(), 1);
        EXPECT_EQ(right.model->getFaceSlot(), 1);
        // Asking for the character already shown must not put a second head into the scene.
        manager.setCharacter(1, "pilot");
        EXPECT_EQ(right.scene->getModelCount(), 1);
        EXPECT_EQ(manager.getCharacterId(1), "pilot");
        // An empty id is the way to clear a slot: the head leaves the scene and the slot drops its
        // model.
        manager.setCharacter(1, "");
        EXPECT_EQ(right.scene->getModelCount(), 0);
        EXPECT_TRUE(manager.getCharacterId(1).empty());
        EXPECT_FALSE(right.model);

        log.clear();
        manager.setCharacter(0, "stranger");
        EXPECT_TRUE(log.contains("LipsyncManager::Data::setCharacter -- cannot find given char id", 1));
        // An unknown id is logged but still gets an entry, so findCharacter no longer returns null
        // for it. playLipsync does the same for nobody below, and without a head it starts no
        // track.
        EXPECT_NE(manager.findCharacter("stranger"), nullptr);
        manager.playLipsync("nobody", std::make_shared<AmplitudeArray>(), 0);
        EXPECT_NE(manager.findCharacter("nobody"), nullptr);
        EXPECT_TRUE(manager.getAnimator().getTracks().empty());

        // The animator runs only while a conversation shows.
        manager.playLipsync("pilot", loudness(0, 1000), 0);
        // No conversation is on, so this run must leave the new track at slice 0. pilot is in no
        // slot by now: speech belongs to the character and not to the slot.
        manager.run();
        EXPECT_EQ(manager.getAnimator().getTracks().front().index, 0);
        manager.setConversation(true, 5);
        // Asked for 5, held at the two slots there are.
        EXPECT_EQ(manager.getActiveSlots(), 2);
        advance(400);
        manager.run();
        // 400 ms at 40 ms a slice is slice 10.
        EXPECT_EQ(manager.getAnimator().getTracks().front().index, 10);
    }
    terrain->release();
    // Without a terrain the faces have no lights.
    LipsyncManager manager(engine, nullptr);
    EXPECT_EQ(manager.getFaceSlot(0).light, -1);
}

// The portraits: which slots a conversation draws, the clock that stands
// while none shows, and what each slot's scene is drawn with.
TEST_F(Lipsync, PortraitCountIsClampedAndOnlyShownSlotsAreDrawn)
{
    // The asked count is limited to 2, and slots are drawn from the left: a count of 1 draws slot
    // 0 only. 0 is a valid count for a conversation that is on but shows no portrait.
    struct Case
    {
        int asked, stored;
        bool leftDrawn, rightDrawn;
    } cases[] = {{5, 2, true, true}, {2, 2, true, true}, {1, 1, true, false}, {0, 0, false, false}};
    for (const Case &c : cases)
    {
        LipsyncManager manager(engine, nullptr);
        manager.setCharacter(0, "pilot");
        manager.setCharacter(1, "copilot");
        manager.setExpressionAnimation("pilot", "smile", -1);
        // The second expression sends smile to the fade-out list. That pending fade is how the
        // test sees whether the animator has moved.
        manager.setExpressionAnimation("pilot", "frown", -1);
        manager.setConversation(true, c.asked);
        EXPECT_EQ(manager.getActiveSlots(), c.stored) << c.asked;
        // More than the 200 ms the fade needs, so a single run is enough to finish it.
        advance(500);
        manager.run();
        EXPECT_EQ(manager.getFaceSlot(0).scene->getLastFrameModelDraws().size(), c.leftDrawn ? 1u : 0u)
            << c.asked;
        EXPECT_EQ(manager.getFaceSlot(1).scene->getLastFrameModelDraws().size(), c.rightDrawn ? 1u : 0u)
            << c.asked;
        // With no portrait drawn the animator still runs: the old
        // expression's fade (200 ms) is due.
        EXPECT_EQ(manager.getAnimator().getPendingFadeOutCount(), 0) << c.asked;
    }
    // While no conversation shows, nothing is drawn.
    LipsyncManager manager(engine, nullptr);
    manager.setCharacter(0, "pilot");
    // setConversation was never called on this manager, so it also covers the state a manager
    // starts in.
    manager.run();
    EXPECT_TRUE(manager.getFaceSlot(0).scene->getLastFrameModelDraws().empty());
}

TEST_F(Lipsync, TheAnimatorClockStandsWhileNoConversationShows)
{
    LipsyncManager manager(engine, nullptr);
    manager.setCharacter(0, "pilot");
    // A changed expression fades the old one out 200 ms later, counted in
    // the animator's steps.
    manager.setExpressionAnimation("pilot", "smile", -1);
    manager.setExpressionAnimation("pilot", "frown", -1);
    ASSERT_EQ(manager.getAnimator().getPendingFadeOutCount(), 1);
    // Each step sets the conversation, moves the timer, then runs the manager once, in that order.
    // The time that passes in a step therefore counts under the state the step has just set.
    struct Step
    {
        bool active;
        int advanceMs;
        int pendingAfter;
    } steps[] = {
        {false, 1000, 1}, // no conversation: the animator does not move
        {true, 0, 0},     // the first step after passes the whole second
    };
    int i = 0;
    for (const Step &step : steps)
    {
        manager.setConversation(step.active, 2);
        advance(step.advanceMs);
        manager.run();
        EXPECT_EQ(manager.getAnimator().getPendingFadeOutCount(), step.pendingAfter) << "step " << i++;
    }
    // Now from a standing clock: 150 ms active, 500 ms hidden, then on.
    manager.setExpressionAnimation("pilot", "smile", -1);
    ASSERT_EQ(manager.getAnimator().getPendingFadeOutCount(), 1);
    // 150 ms of the 200 are used while active. The hidden 500 ms leave the fade pending, and the
    // next active run takes them in one step even though the timer has not moved since: 150 + 500
    // is past 200, so the list empties.
    Step later[] = {{true, 150, 1}, {false, 500, 1}, {true, 0, 0}};
    for (const Step &step : later)
    {
        manager.setConversation(step.active, 2);
        advance(step.advanceMs);
        manager.run();
        EXPECT_EQ(manager.getAnimator().getPendingFadeOutCount(), step.pendingAfter) << "step " << i++;
    }
}

// Checks one slot with a head and one with a picture after a single run, then empties the head's
// slot and runs again.
TEST_F(Lipsync, EachPortraitIsDrawnWithItsCameraHeadAndPicture)
{
    IVrell3D_Terrain *terrain = engine->createTerrain(0);
    {
        LipsyncManager manager(engine, terrain);
        manager.setCharacter(0, "pilot");
        manager.setCharacter(1, "painted");
        manager.setConversation(true, 2);
        manager.run();

        const sfx::LipsyncFaceSlot &left = manager.getFaceSlot(0);
        IVrell3D_Camera *camera = left.scene->getCamera();
        float x = 0, y = 0, z = 0;
        camera->getPosition(x, y, z);
        // Vectors are compared for exact equality, so the camera has to hold the constants
        // unchanged. The field of view below is a product of two floats and gets a tolerance
        // instead.
        EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({-1.3f, 2.4f, -7.2f}));
        camera->getTarget(x, y, z);
        EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 1.8f, 0}));
        camera->getUpVector(x, y, z);
        EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 1, 0}));
        EXPECT_EQ(camera->getRange(), 100.0f);
        EXPECT_FLOAT_EQ(camera->getFieldOfView() * camera->getFieldOfViewFactor(), 0.5711987f);
        EXPECT_EQ(camera->getAspectRatio(), left.aspect);
        // The head is lit by the light of its own slot.
        EXPECT_EQ(left.model->getLight(0), left.light);
        // The head at its own size (the figure, 2 tall), framed by the camera
        // about the target.
        Vector3 low, high;
        // A height of 2 with the feet at 0 shows that the manager neither scales nor moves the
        // head.
        ASSERT_TRUE(left.model->getBoundingBox(low, high));
        EXPECT_NEAR(high.y - low.y, 2.0f, 0.01f);
        EXPECT_NEAR(low.y, 0.0f, 0.01f);
        float r = 0, g = 0, b = 0;
        left.model->getSelfIllumination(r, g, b);
        EXPECT_FLOAT_EQ(r, 0.3f);
        ASSERT_EQ(left.scene->getLastFrameModelDraws().size(), 1u);
        EXPECT_EQ(left.scene->getLastFrameModelDraws()[0].model, left.model.get());
        EXPECT_TRUE(left.scene->getLastFrameDrawCalls().empty()) << "a head has no background";

        // A picture character: its picture over the whole target.
        const sfx::LipsyncFaceSlot &right = manager.getFaceSlot(1);
        ASSERT_TRUE(right.pictureMaterial);
        // One quad that starts at 0, is as large as the render target and is fully opaque. This
        // list belongs to the last frame, so it is read before the next run.
        const std::vector<Vrell3D_DrawCall> &calls = right.scene->getLastFrameDrawCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "lipsync");
        EXPECT_EQ(calls[0].x, 0.0f);
        EXPECT_EQ(calls[0].width, float(right.renderTarget->getWidth()));
        EXPECT_EQ(calls[0].height, float(right.renderTarget->getHeight()));
        EXPECT_EQ(calls[0].alpha, 1.0f);
        EXPECT_EQ(calls[0].u2, 1.0f);

        // An emptied slot is still drawn, bare, and its camera stays put.
        camera->setPosition(5, 5, 5);
        manager.setCharacter(0, "");
        manager.run();
        // left still refers to the same slot, whose scene and camera outlive the head that was in
        // it.
        EXPECT_TRUE(left.scene->getLastFrameModelDraws().empty());
        camera->getPosition(x, y, z);
        EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({5, 5, 5}));
        EXPECT_TRUE(manager.getCharacterId(0).empty());
    }
    terrain->release();
}
