// The animation choice at the end of a unit's tick, on a figure of the null
// renderer with an animation of its own for every name the choice plays:
// the tick's requests become the animation the unit plays.
#include "tests/units/UnitCombatFixture.h"

#include "platform/engine/IVrell3D_Model.h"
#include "core/Timer.h"
#include "terrain/GameMap.h"
#include "units/UnitControls.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"

namespace
{

// Swallows the engine's messages at all four levels. The engine is handed its address, so the
// fixture keeps it as a member that outlives the engine's release in TearDown.
struct QuietLog : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

// Animation names of the set and the number each plays as.
const struct Named
{
    // Serves twice: as the stem of the animation's file and as the key in the figure's set.
    const char *name;
    // The id that joins the two text files, and the value the tests expect from getAnimation.
    int number;
} named[] = {{"stand", 1},       {"run", 3},          {"prone", 35},         {"run_backward", 57},
             {"idle2", 17},      {"electrified", 181}, {"turn_left", 183},   {"turn_right", 184},
             {"aim_type0", 59},  {"aim_type2", 61},   {"aim_right_arm", 15}, {"special1", 116},
             {"aim_prone", 45},  {"aim", 53}};

// Gives the shooter of the base fixture a real figure, model and animation set, built in memory
// and served as files. The tests can then call the actor's animation methods directly and read the
// number that plays.
class AnimatedUnitFixture : public UnitCombatFixture
{
  protected:
    // The order counts: the files are served before the model and the set open them by path, and
    // the engine exists before the model, the Animator and the visual object that depend on it.
    void SetUp() override
    {
        UnitCombatFixture::SetUp();
        std::vector<uint8_t> bytes;
        vrell::ModelFile figure = vrell::makeRiggedFigure();
        vrell::ModelFileHelper mouth;
        // An extra helper on bone 0, so a lookup of this name finds a place on the figure.
        mouth.name = "HELPER_BONE_Mouth";
        mouth.parentBone = 0;
        figure.helpers.push_back(mouth);
        ASSERT_TRUE(vrell::writeModelFile(figure, bytes));
        // Built from a range, the string keeps zero bytes inside the model data, and being a copy
        // it leaves the buffer free for the animations below.
        std::map<std::string, std::string> files{{"Data/Models/figure.v3d", std::string(bytes.begin(), bytes.end())}};
        std::string ids, set;
        for (const Named &n : named)
        {
            // Animation id n.number is the file of that name.
            const std::string file = std::string("Data/Animations/") + n.name + ".v3a";
            // All names share the same arm swing; the number alone tells them apart. For "run" the
            // loop adds "3 = Data/Animations/run.v3a" to the ids and "run = 3" to the set.
            ASSERT_TRUE(vrell::writeAnimationFile(vrell::makeArmSwingAnimation(400, 20), bytes));
            files[file] = std::string(bytes.begin(), bytes.end());
            ids += std::to_string(n.number) + " = " + file + "\n";
            set += std::string(n.name) + " = " + std::to_string(n.number) + "\n";
        }
        files["Data/Animations/animation_files.txt"] = ids;
        files["Data/Animations/figure.txt"] = set;
        serveFiles(files);
        // Set before the engine is created, so that it picks the renderer without a window.
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    &engineLog);
        VisualObjectModel::setEngine(engine, engine->getScene());
        Animator::init(engine);
        model = std::make_unique<VisualObjectModel>("Data/Models/figure.v3d");
        visual.reset(model->getNewObjectInstance());
        animations = std::make_unique<AnimationSet>("figure", "Data/Animations/figure.txt");
        // The shooter gets plain pointers; the fixture's unique pointers stay the owners.
        shooter.setVisualObject(visual.get());
        shooter.setAnimationSet(animations.get());
    }
    // Takes things down in reverse. The shooter belongs to the base class and outlives this
    // class's members, so it lets go of the set and the visual object before they are destroyed;
    // the object goes before its model, and the engine last.
    void TearDown() override
    {
        shooter.setAnimationSet(nullptr);
        shooter.setVisualObject(nullptr);
        animations.reset();
        visual.reset();
        model.reset();
        Animator::uninit();
        VisualObjectModel::setEngine(nullptr, nullptr);
        engine->release();
        unsetenv("VARN_RENDERER");
        UnitCombatFixture::TearDown();
    }

    QuietLog engineLog;
    // Held as a plain pointer because it ends through its own release call, not through delete.
    IVrell3D *engine = nullptr;
    std::unique_ptr<VisualObjectModel> model;
    std::unique_ptr<VisualObject> visual;
    std::unique_ptr<AnimationSet> animations;
};

} // namespace

// Runs one table through actAnimation: each row sets up the shooter, hands over a record of
// requests and compares the animation number that results.
TEST_F(AnimatedUnitFixture, TheTicksRequestsBecomeTheAnimationItPlays)
{
    enum Pose
    {
        Standing,
        Crawling
    };
    struct Case
    {
        const char *what;
        UnitActRecord record;
        Pose pose;
        Vector3 velocity;
        // Null leaves the shooter with no weapon selected; otherwise the weapon goes into slot 0,
        // selected and visible.
        const char *weapon;
        // A number other than 0 stands for an animation set from outside the tick, which beats the
        // record's requests in the last row.
        int forced;
        int played; // 0: none
    };
    // Starts from a default record and applies the row's edit, so a row names just the requests it
    // makes. The parameter is auto because each lambda has a type of its own.
    auto record = [](auto edit)
    {
        UnitActRecord r;
        edit(r);
        return r;
    };
    // With heading 0 the unit faces -z, so velocity -0.1 in z plays "run" (3) and +0.1 plays
    // "run_backward" (57). For aimKind 4 the weapon's weaponanimationtype picks the name: 2 gives
    // "aim_type2" (61), while 9 and -3 give nothing and leave 0.
    const Case cases[] = {
        {"stand", record([](UnitActRecord &r) { r.standRequest = true; }), Standing, Vector3(), nullptr, 0, 1},
        {"turning both ways: right", record([](UnitActRecord &r) { r.standRequest = r.turnedLeft = r.turnedRight = true; }),
         Standing, Vector3(), nullptr, 0, 184},
        {"turning left", record([](UnitActRecord &r) { r.standRequest = r.turnedLeft = true; }), Standing, Vector3(),
         nullptr, 0, 183},
        {"crawling stands prone", record([](UnitActRecord &r) { r.standRequest = true; }), Crawling, Vector3(), nullptr,
         0, 35},
        {"running ahead", record([](UnitActRecord &r) { r.moveRequest = true; }), Standing, Vector3(0, 0, -0.1f),
         nullptr, 0, 3},
        {"running backward", record([](UnitActRecord &r) { r.moveRequest = true; }), Standing, Vector3(0, 0, 0.1f),
         nullptr, 0, 57},
        {"idle 2", record([](UnitActRecord &r) { r.idleAnimation = 2; }), Standing, Vector3(), nullptr, 0, 17},
        {"electrified", record([](UnitActRecord &r) { r.stateAnimation = 5; }), Standing, Vector3(), nullptr, 0, 181},
        {"stunned, which the set lacks: stand", record([](UnitActRecord &r) { r.stateAnimation = 6; }), Standing,
         Vector3(), nullptr, 0, 1},
        {"the right arm aims", record([](UnitActRecord &r) { r.aimKind = 2; }), Standing, Vector3(), nullptr, 0, 15},
        {"prone aim", record([](UnitActRecord &r) { r.aimKind = 2; }), Crawling, Vector3(), nullptr, 0, 45},
        {"the weapon's aim, type 2", record([](UnitActRecord &r) { r.aimKind = 4; }), Standing, Vector3(), "W_Type2",
         0, 61},
        {"the weapon's aim, type 9: none", record([](UnitActRecord &r) { r.aimKind = 4; }), Standing, Vector3(),
         "W_Type9", 0, 0},
        {"the weapon's aim, type -3: none either", record([](UnitActRecord &r) { r.aimKind = 4; }), Standing,
         Vector3(), "W_TypeNeg", 0, 0},
        {"no weapon shown: the plain aim", record([](UnitActRecord &r) { r.aimKind = 4; }), Standing, Vector3(),
         nullptr, 0, 53},
        {"no aim wins over the aim", record([](UnitActRecord &r) { r.aimKind = 2, r.noAim = true; }), Standing,
         Vector3(), nullptr, 0, 0},
        {"a script's special animation alone",
         record([](UnitActRecord &r) { r.standRequest = true, r.idleAnimation = 2; }), Standing, Vector3(), nullptr,
         116, 116},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Wipes what the row before played. Without this the type 9 row, which expects 0, could
        // still show the 61 of the type 2 row.
        shooter.setAnimation(0);
        visual->setBoneAnimation(nullptr);
        shooter.setSpeed(c.pose == Crawling ? UNIT_SPEED_CRAWL : UNIT_SPEED_FAST);
        shooter.setVelocity(c.velocity);
        shooter.setForcedAnimation(c.forced);
        if (c.weapon != nullptr)
        {
            arm(c.weapon);
            shooter.setSelectedWeapon(0);
            shooter.setWeaponVisible(0, true);
        }
        else
            shooter.setSelectedWeapon(-1);
        // A copy, so the const table stays as written whatever the call does to its record.
        UnitActRecord r = c.record;
        actor.actAnimation(shooter, r);
        EXPECT_EQ(shooter.getAnimation(), c.played);
    }
    shooter.setForcedAnimation(0);
}

// Uses the same record and weapon twice and changes just the launch charge between the calls, so
// the different result comes from the charge.
TEST_F(AnimatedUnitFixture, AChargingLaunchWeaponHoldsItsPoseAndTheMovementResetEndsTheBlends)
{
    arm("W_Launch");
    shooter.setSelectedWeapon(0);
    shooter.setLaunchCharge(1.0f);
    UnitActRecord r;
    r.noAim = true;
    // Starts from false, so that a true afterwards must have been set by actAnimation.
    shooter.setAniRecordEndBlend(false);
    actor.actAnimation(shooter, r);
    EXPECT_FALSE(shooter.isAniRecordEndBlend()) << "the launch pose keeps its blends";
    shooter.setLaunchCharge(0.0f);
    actor.actAnimation(shooter, r);
    EXPECT_TRUE(shooter.isAniRecordEndBlend());

    // The reset lets the aim bone go (one the figure lacks, so the release
    // says so).
    LogCapture log;
    // The figure has no bone of this name, which makes the attempt to release it visible as a log
    // message.
    unitType.setData("aimbone", "Turret");
    shooter.setHitReactionTime(5);
    actor.resetUnitMovement(shooter);
    EXPECT_EQ(shooter.getHitReactionTime(), 0);
    EXPECT_TRUE(log.contains("VisualObject::releaseRotatedBone - Requested bone not found."));
}

namespace
{
// The local player looks through the eyes of the unit it is given.
class LocalPlayer : public IUnitControlInput
{
  public:
    bool isControlHeld(int, Unit &) override { return false; }
    void setFiresPreviously(Unit &, bool, bool) override {}
    bool isFirstPersonView(int) const override { return true; }
    bool isFireMode(int) const override { return true; }
    float getCameraAngle() const override { return 0.0f; }
    void showCombatMessage(const char *) override {}
    // Answers for player 0 alone, the number MinimalWorld gives as the local player.
    Unit *getFirstPersonUnit(int player) const override { return player == 0 ? unit : nullptr; }
    // Not owned. Tests point it at another unit to move the viewer away from the shooter.
    Unit *unit = nullptr;
};

// A flat map of 16 x 16 cells under the unit.
struct FlatGround
{
    // The vectors are declared before the map, so they are filled before setData takes their
    // pointers and are destroyed after the map. The floors have 4 x 4 entries for each cell: 64 =
    // 16 * 4.
    FlatGround() : heights(16 * 16, 0), floors(64 * 64, 0)
    {
        map.setData(heights.data(), floors.data(), 16, 16, 64, 64, 10, "flat");
    }
    std::vector<uint16_t> heights, floors;
    GameMap map;
};
} // namespace

TEST_F(AnimatedUnitFixture, StepsFallOnTheRunsMarkersAndTimedWithout)
{
    FlatGround ground;
    world.map = &ground.map;
    LocalPlayer player;
    player.unit = &shooter;
    // The input lives on the test's stack, so the pointer is cleared again before the test ends.
    setUnitControlInput(&player);
    // hasVisualEffect answers from this set, so an effect not entered here counts as missing.
    world.effectNames.insert("dust");
    unitType.setData("walkonmaterial_default_particleeffect", "dust");
    unitType.setData("walkonmaterial_default_soundeffect_0", "step.wav");
    // A step of the run between 100 and 300 ms into it, at a bone the
    // figure lacks.
    unitType.setData("footstep_run_0_timemin", "100");
    unitType.setData("footstep_run_0_timemax", "300");
    unitType.setData("footstep_run_0_helperbone", "Foot");
    // SetUp assigned the type before the footstep data existed; assigning it again gives the
    // shooter the one marker counted below.
    shooter.setUnitType(&unitType);
    ASSERT_EQ(shooter.getFootstepMarkers().size(), 1u);
    // Its last step long before the game clock's now.
    shooter.getFootstepMarkers()[0].state = Timer::getTime() - 10000;
    animations->animate(&shooter, 3);
    ASSERT_EQ(shooter.getAnimation(), 3);
    IVrell3D_Model *figure = visual->getVisualObjectModel();
    LogCapture log;
    // Moves the figure's animation on by the given milliseconds, then reports a step if the world
    // recorded a new effect during the call.
    auto step = [&](int advance)
    {
        figure->advanceAnimation(advance);
        world.tick += 100; // past both time-outs
        const size_t before = world.muzzleflashes.size();
        actor.actFootsteps(shooter);
        return world.muzzleflashes.size() > before;
    };
    // The three calls put the run at 50, 150 and 170 ms. The window is 100 to 300, so the first is
    // too early, the second steps, and the third is refused although it is still inside.
    EXPECT_FALSE(step(50)) << "before the marker's window";
    EXPECT_TRUE(step(100)) << "inside it";
    EXPECT_TRUE(log.contains("UnitType::actWalk - No such bone helper for footstep"));
    EXPECT_FALSE(step(20)) << "once a window";
    EXPECT_EQ(world.played, std::vector<std::string>{"step.wav"});

    // The stand has no markers: its steps are timed.
    animations->animate(&shooter, 1);
    // No animation time passes here; the 100 ticks added by the helper are enough for a step.
    EXPECT_TRUE(step(0));
    EXPECT_TRUE(step(0));

    // Beyond 30 of the local player nothing steps.
    player.unit = &enemy;
    // The viewer is now 40 away from the shooter, who stands at the origin.
    enemy.setPosition(Vector3(0.0f, 0.0f, -40.0f));
    EXPECT_FALSE(step(0));
    setUnitControlInput(nullptr);
    world.map = nullptr;
}

TEST_F(AnimatedUnitFixture, BreathSteamsAtTheMouthOutdoorsNearThePlayer)
{
    FlatGround ground;
    world.map = &ground.map;
    LocalPlayer player;
    player.unit = &shooter;
    setUnitControlInput(&player);
    world.effectNames.insert("breath");
    unitType.setData("breathingparticleeffect", "breath");
    unitType.getValues().breathingparticleeffecttimeout = 1500; // 100 ticks
    std::vector<int> breaths;
    // The time-out must be exceeded, not just reached: 100 ticks after 0 gives the first breath at
    // 101, the next at 202, and a third would come at 303, after the loop.
    for (int t = 1; t <= 250; t++)
    {
        world.tick = t;
        const size_t before = world.muzzleflashes.size();
        actor.actOutdoorBreathingSteam(shooter);
        if (world.muzzleflashes.size() > before)
            breaths.push_back(t);
    }
    EXPECT_EQ(breaths, (std::vector<int>{101, 202}));
    // A recorded effect reads "name barrel ticks", so just the first six letters are compared.
    EXPECT_EQ(world.muzzleflashes.back().substr(0, 6), "breath");
    // Nor beyond 30 of the local player.
    player.unit = &enemy;
    enemy.setPosition(Vector3(0.0f, 0.0f, -40.0f));
    // Tick 450 is well past the time-out since 202, so the distance alone holds the breath back.
    world.tick += 200;
    const size_t before = world.muzzleflashes.size();
    actor.actOutdoorBreathingSteam(shooter);
    EXPECT_EQ(world.muzzleflashes.size(), before);
    setUnitControlInput(nullptr);
    world.map = nullptr;
}
