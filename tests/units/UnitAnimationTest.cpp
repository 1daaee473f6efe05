// The animation choice at the end of a unit's tick, on a figure of the null
// renderer with an animation of its own for every name the choice plays:
// the tick's requests become the animation the unit plays.
#include "tests/units/UnitCombatFixture.h"

#include "platform/engine/IVrell3D_Model.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"

namespace
{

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
    const char *name;
    int number;
} named[] = {{"stand", 1},       {"run", 3},          {"prone", 35},         {"run_backward", 57},
             {"idle2", 17},      {"electrified", 181}, {"turn_left", 183},   {"turn_right", 184},
             {"aim_type0", 59},  {"aim_type2", 61},   {"aim_right_arm", 15}, {"special1", 116},
             {"aim_prone", 45}};

class AnimatedUnitFixture : public UnitCombatFixture
{
  protected:
    void SetUp() override
    {
        UnitCombatFixture::SetUp();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), bytes));
        std::map<std::string, std::string> files{{"Data/Models/figure.v3d", std::string(bytes.begin(), bytes.end())}};
        std::string ids, set;
        for (const Named &n : named)
        {
            // Animation id n.number is the file of that name.
            const std::string file = std::string("Data/Animations/") + n.name + ".v3a";
            ASSERT_TRUE(vrell::writeAnimationFile(vrell::makeArmSwingAnimation(400, 20), bytes));
            files[file] = std::string(bytes.begin(), bytes.end());
            ids += std::to_string(n.number) + " = " + file + "\n";
            set += std::string(n.name) + " = " + std::to_string(n.number) + "\n";
        }
        files["Data/Animations/animation_files.txt"] = ids;
        files["Data/Animations/figure.txt"] = set;
        serveFiles(files);
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    &engineLog);
        VisualObjectModel::setEngine(engine, engine->getScene());
        Animator::init(engine);
        model = std::make_unique<VisualObjectModel>("Data/Models/figure.v3d");
        visual.reset(model->getNewObjectInstance());
        animations = std::make_unique<AnimationSet>("figure", "Data/Animations/figure.txt");
        shooter.setVisualObject(visual.get());
        shooter.setAnimationSet(animations.get());
    }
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
    IVrell3D *engine = nullptr;
    std::unique_ptr<VisualObjectModel> model;
    std::unique_ptr<VisualObject> visual;
    std::unique_ptr<AnimationSet> animations;
};

} // namespace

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
        const char *weapon;
        int forced;
        int played; // 0: none
    };
    auto record = [](auto edit)
    {
        UnitActRecord r;
        edit(r);
        return r;
    };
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
        {"no aim wins over the aim", record([](UnitActRecord &r) { r.aimKind = 2, r.noAim = true; }), Standing,
         Vector3(), nullptr, 0, 0},
        {"a script's special animation alone",
         record([](UnitActRecord &r) { r.standRequest = true, r.idleAnimation = 2; }), Standing, Vector3(), nullptr,
         116, 116},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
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
        UnitActRecord r = c.record;
        actor.actAnimation(shooter, r);
        EXPECT_EQ(shooter.getAnimation(), c.played);
    }
    shooter.setForcedAnimation(0);
}

TEST_F(AnimatedUnitFixture, AChargingLaunchWeaponHoldsItsPoseAndTheMovementResetEndsTheBlends)
{
    arm("W_Launch");
    shooter.setSelectedWeapon(0);
    shooter.setLaunchCharge(1.0f);
    UnitActRecord r;
    r.noAim = true;
    shooter.setAniRecordEndBlend(false);
    actor.actAnimation(shooter, r);
    EXPECT_FALSE(shooter.isAniRecordEndBlend()) << "the launch pose keeps its blends";
    shooter.setLaunchCharge(0.0f);
    actor.actAnimation(shooter, r);
    EXPECT_TRUE(shooter.isAniRecordEndBlend());

    // The reset lets the aim bone go (one the figure lacks, so the release
    // says so).
    LogCapture log;
    unitType.setData("aimbone", "Turret");
    shooter.setHitReactionTime(5);
    actor.resetUnitMovement(shooter);
    EXPECT_EQ(shooter.getHitReactionTime(), 0);
    EXPECT_TRUE(log.contains("VisualObject::releaseRotatedBone - Requested bone not found."));
}
