// The camera script commands over a game interface's cameras: headings with
// the global rotation, camera switches and blends, offsets, the up vector,
// the map view tiles, the area record and the failure texts.
#include "tests/ui/ScriptCommandsFixture.h"

#include "ani/Ani.h"
#include "control/CameraSystem.h"
#include "control/GameCamera.h"
#include "scripting/CameraScripting.h"
#include "visual/effects/EnvironmentalEffectManager.h"

#include <bit>
#include <string>


namespace
{
// Drives the camera script commands by number and checks what they leave behind: the camera's
// state, the value returned to the script and the log. A test fills gsd where a command takes a
// position or float from it, calls run, and reads the result through camera() or the return value.
// The global offset and rotation of Ani and the camera area record outlive a test, so SetUp resets
// or saves them and TearDown puts them back. Vectors are compared by distance, within 1e-5,
// because rotating and normalising round.
bool same(const Vector3 &a, const Vector3 &b)
{
    return (a - b).getLength() < 1e-5f;
}

const std::string bridge = "GameScripting::process - ";

class CameraCommands : public ScriptCommandsTest
{
  protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        savedArea = ui::getCameraAreaParameters();
        game::Ani::resetGlobalOffsetAndRotation();
    }
    void TearDown() override
    {
        game::Ani::resetGlobalOffsetAndRotation();
        ui::getCameraAreaParameters() = savedArea;
        ScriptCommandsTest::TearDown();
    }
    int run(int command, int intData = 0, const char *text = nullptr)
    {
        // The process's last value goes in as a pointer, so a command can read what the test put
        // there (572 takes its angle from it) and write its result to it.
        game::CameraScripting::process(&process, command, intData, text, process.getLastValue(), &gsd,
                                       game.get());
        return value();
    }
    // The command argument is an int, so the float travels as its bit pattern: 1.0f goes in as
    // 1065353216, not as 1.
    int runFloat(int command, float x) { return run(command, std::bit_cast<int>(x)); }
    ui::GameCamera *camera() const { return gameUI->getGameCamera(); }

    ui::CameraAreaParameters savedArea;
};
} // namespace

TEST_F(CameraCommands, HeadingsFoldWithTheGlobalRotation)
{
    struct Case
    {
        int command;
        float parameter, rotation, heading;
        bool bad;
    };
    // The two commands turn opposite ways: 502 adds the rotation (359 + 10 = 369, folded to 9),
    // 528 subtracts it (5 - 10 = -5, folded to 355). Headings run from 0 up to but not including
    // 360; outside that the command logs and the heading stays at 33.
    const Case cases[] = {
        {502, 359, 10, 9, false}, {502, 90, 0, 90, false}, {502, 400, 0, 33, true},   {502, -1, 0, 33, true},
        {528, 10, 10, 0, false},  {528, 5, 10, 355, false}, {528, 360, 0, 33, true}, {528, 359.5f, 0, 359.5f, false},
    };
    for (const Case &c : cases)
    {
        camera()->setAngle(33);
        game::Ani::setGlobalRotation(c.rotation);
        log.clear();
        if (c.command == 502)
            run(c.command, int(c.parameter));
        else
            runFloat(c.command, c.parameter);
        EXPECT_NEAR(camera()->getAngle(), c.heading, 0.001f) << c.command << " " << c.parameter;
        const std::string text = bridge + (c.command == 502 ? "setCameraAngle" : "setCameraAngleFloat") +
                                 " parameter bad.";
        EXPECT_EQ(log.contains(text), c.bad) << c.command << " " << c.parameter;
    }
    game::Ani::setGlobalRotation(0);
    camera()->setAngle(300);
    EXPECT_EQ(run(530), 330) << "270 - 300, plus 360";
    run(503, 45);
    EXPECT_EQ(run(531), 45);
    log.clear();
    // 180 is refused and the angle stays at 45, while the float command 529 below takes -180, the
    // other end.
    run(503, 180);
    EXPECT_TRUE(log.contains(bridge + "setCameraBetaAngle parameter bad."));
    EXPECT_EQ(run(531), 45);
    runFloat(529, -180);
    EXPECT_EQ(run(531), -180);
}

TEST_F(CameraCommands, SelectCopyAndTestTheCameras)
{
    struct Case
    {
        const char *text;
        int number;
        bool blends;
        std::string error;
    };
    // The text is a camera name, a comma and a blend time in seconds. Without the comma the
    // command refuses; 0 and the unreadable x both switch at once.
    const Case cases[] = {
        {"normal", 0, false, bridge + "selectCamera parameter bad."},
        {nullptr, 0, false, bridge + "selectCamera parameter expected."},
        {"normal,0", 0, false, ""},
        {"tactical,2", 1, true, ""},
        {"cinematic2,x", 3, false, ""},
    };
    for (const Case &c : cases)
    {
        // Each case starts from camera 0, which is also the number expected when the command is
        // refused.
        gameUI->selectCamera(0);
        log.clear();
        run(507, 0, c.text);
        EXPECT_EQ(gameUI->getCameraNumber(), c.number) << (c.text ? c.text : "null");
        EXPECT_EQ(camera()->isInterpolating(), c.blends) << (c.text ? c.text : "null");
        if (c.blends)
        {
            EXPECT_FLOAT_EQ(camera()->getInterpolationDuration(), 100) << "2 s in 20 ms steps";
        }
        if (!c.error.empty())
        {
            EXPECT_TRUE(log.contains(c.error)) << c.error;
        }
    }

    gameUI->selectCamera(0);
    // Trailing text after the name does no harm here. Both tactical and overhead give 0; the log
    // message marks overhead as an unknown name rather than a camera that is not selected.
    EXPECT_EQ(run(584, 0, "normal and more"), 1);
    EXPECT_EQ(run(584, 0, "tactical"), 0);
    log.clear();
    EXPECT_EQ(run(584, 0, "overhead"), 0);
    EXPECT_TRUE(log.contains(bridge + "isCameraSelected parameter bad."));

    // 17 is a marker that has to turn up in camera 2, the one named cinematic1; plain cinematic,
    // without its number, is refused.
    camera()->setZoom(17);
    run(513, 0, "cinematic1");
    EXPECT_EQ(gameUI->getCameraNumber(), 0) << "the copy leaves the current camera";
    EXPECT_FLOAT_EQ(gameUI->getCamera(2)->getZoom(), 17);
    log.clear();
    run(513, 0, "cinematic");
    EXPECT_TRUE(log.contains(bridge + "copyCameraTo parameter bad."));
}

TEST_F(CameraCommands, PlacementZoomAndOffsetsReadBack)
{
    // A flying camera stays where it is put.
    camera()->setCameraMode(ui::GameCamera::CAMERA_MODE_FLYING);
    gsd.position = Vector3(12, 5, -7);
    run(520);
    run(500);
    EXPECT_TRUE(same(gsd.position, camera()->getPosition()));
    EXPECT_FLOAT_EQ(camera()->getPosition().x, 12);
    EXPECT_FLOAT_EQ(camera()->getPosition().z, -7);

    // Recorded at (10, 0, 0), played at (0, 0, 100), turned by 90 degrees.
    game::Ani::setGlobalOffsetSource(Vector3(10, 0, 0));
    game::Ani::setGlobalOffsetTarget(Vector3(0, 0, 100));
    game::Ani::setGlobalRotation(90);
    // Relative to the source this is (2, 5, 0); the quarter turn makes it (0, 5, -2), and adding
    // the target gives (0, 5, 98).
    gsd.position = Vector3(12, 5, 0);
    run(520);
    EXPECT_NEAR(camera()->getPosition().x, 0, 1e-4f);
    EXPECT_NEAR(camera()->getPosition().z, 98, 1e-4f);

    run(506, 30);
    EXPECT_FLOAT_EQ(camera()->getZoom(), 30);
    EXPECT_EQ(run(510, 31), 1);
    EXPECT_EQ(run(511, 30), 0);
    run(521, 0, "12.5");
    EXPECT_FLOAT_EQ(camera()->getZoom(), 12.5f);

    // Offsets only in a mission.
    gsd.floatValue = 3;
    run(542);
    EXPECT_TRUE(same(camera()->getPositionOffset(), Vector3()));
    game->setInCombat(true);
    const int offsets[] = {542, 543, 544, 545, 546, 547};
    // Six different values, so a swapped axis or a mix-up of position and target shows: 542 to 544
    // set x, y, z of the position offset to 1, 2, 3, and 545 to 547 those of the target offset to
    // 4, 5, 6.
    for (int i = 0; i < 6; ++i)
    {
        gsd.floatValue = float(i + 1);
        run(offsets[i]);
    }
    EXPECT_TRUE(same(camera()->getPositionOffset(), Vector3(1, 2, 3)));
    EXPECT_TRUE(same(camera()->getTargetOffset(), Vector3(4, 5, 6)));
    // A point one unit above the camera: 549 turns it into the offset (0, 1, 0), which replaces
    // (1, 2, 3) rather than adding to it.
    gsd.position = camera()->getPosition() + Vector3(0, 1, 0);
    run(549);
    EXPECT_TRUE(same(camera()->getPositionOffset(), Vector3(0, 1, 0)));
    run(526, 33);
    EXPECT_FLOAT_EQ(camera()->getLookDistance(), 33);
    run(527);
    EXPECT_FLOAT_EQ(camera()->getLookDistance(), 80);
    run(550);
    EXPECT_FALSE(camera()->isControlsEnabled());
}

TEST_F(CameraCommands, UpVectorsAndMapViewTiles)
{
    const std::string p = "CameraScripting::process - setCameraUpVector parameter ";
    const std::string notNormal = p + "is not a normalized vector (will be normalized).";
    const std::string zero = p + "is a zero length or invalid vector (falling back to default).";
    struct Case
    {
        const char *text;
        Vector3 up;
        int notNormalCount, zeroCount;
    };
    // (0, 2, 0) is shortened to unit length with one warning. (0, 0, 0) has no direction, so it
    // gets both warnings and the default up vector (0, 1, 0).
    const Case cases[] = {
        {"0,2,0", Vector3(0, 1, 0), 1, 0},
        {"0,0,0", Vector3(0, 1, 0), 1, 1},
        {"1,0,0", Vector3(1, 0, 0), 0, 0},
    };
    for (const Case &c : cases)
    {
        // No case expects (0, 0, 1), so a command that did nothing would fail.
        camera()->setUpVector(Vector3(0, 0, 1));
        log.clear();
        run(539, 0, c.text);
        EXPECT_TRUE(same(camera()->getUpVector(), c.up)) << c.text;
        EXPECT_EQ(logCount(notNormal), c.notNormalCount) << c.text;
        EXPECT_EQ(logCount(zero), c.zeroCount) << c.text;
    }
    log.clear();
    run(539, 0, "1,2");
    run(539);
    EXPECT_TRUE(log.contains(p + "invalid (expected vector in format x,y,z)."));
    EXPECT_TRUE(log.contains(p + "missing (expected vector in format x,y,z)."));

    struct Tile
    {
        const char *text;
        int column, row;
    };
    // Tiles count from 1 in the text and from 0 in the camera, so 2x3 is column 1, row 2. One bad
    // half, such as 0 or 34, drops both to -1, yet the map view still comes on.
    const Tile tiles[] = {{"2x3", 1, 2}, {"x", -1, -1}, {"0x3", -1, -1}, {"2x34", -1, -1}};
    for (const Tile &t : tiles)
    {
        run(577, 0, t.text);
        EXPECT_TRUE(camera()->isMapView()) << t.text;
        EXPECT_EQ(camera()->getMapViewColumn(), t.column) << t.text;
        EXPECT_EQ(camera()->getMapViewRow(), t.row) << t.text;
    }
    EXPECT_FALSE(log.contains("GameScripting::runSingleSimpleStringCommand - No command of given name."));
    log.clear();
    run(577);
    EXPECT_FALSE(camera()->isMapView());
    EXPECT_FALSE(log.contains("GameScripting::runSingleSimpleStringCommand - No command of given name."));
    // The map view's sunlight went off with it.
    ASSERT_NE(gameUI->getEnvironmentalEffectManager(), nullptr);
    EXPECT_FALSE(gameUI->getEnvironmentalEffectManager()->isSunlightEnabled());
}

TEST_F(CameraCommands, AreaRecordFillsEqualAreas)
{
    gsd.position = Vector3(5, 0, 5);
    run(554);
    runFloat(558, 60);
    // 565 takes a percentage: 50 ends up as a follow value of 0.5.
    runFloat(565, 50);
    run(573, 0, "yard");
    *process.getLastValue() = 45;
    run(572);
    // 583 empties the area list first; 571 then adds an area with the record's present values, so
    // two calls give two equal areas.
    run(583);
    run(571);
    run(571);
    ui::AreaCameraSystem &areas = gameUI->getCameraSystem()->getAreaSystem();
    ASSERT_EQ(areas.getAreaCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto &a = static_cast<ui::CameraArea *>(areas.getArea(i))->getParameters();
        EXPECT_TRUE(same(a.corner1, Vector3(5, 0, 5)));
        EXPECT_TRUE(same(a.corner2, Vector3(1, 0, 1))) << "untouched fields keep their defaults";
        EXPECT_FLOAT_EQ(a.fov, 60);
        EXPECT_FLOAT_EQ(a.follow.x, 0.5f);
        EXPECT_FLOAT_EQ(a.angle, 45);
        EXPECT_EQ(a.name, "yard");
    }
    run(583);
    EXPECT_EQ(gameUI->getCameraSystem()->getAreaSystem().getAreaCount(), 0);
    EXPECT_EQ(ui::getCameraAreaParameters().name, "yard") << "the record is never reset";
}

TEST_F(CameraCommands, FailureTexts)
{
    struct Case
    {
        int command;
        const char *text;
        int intData;
        std::string message;
    };
    const Case cases[] = {
        {504, nullptr, 0, bridge + "setCameraMovementOff parameter missing."},
        {505, "sideways", 0, bridge + "setCameraMovementOn parameter invalid."},
        {508, "flying2", 0, bridge + "setCameraMode parameter invalid."},
        {508, nullptr, 0, bridge + "setCameraMode parameter missing."},
        {509, nullptr, 0, bridge + "setCameraTimeFactor parameter missing."},
        {521, nullptr, 0, bridge + "setCameraFloatZoom parameter missing."},
        {522, "sinwave1", 0, bridge + "setCameraInterpolationType parameter bad."},
        {523, nullptr, 0, bridge + "setCameraRange parameter out of range (positive range value expected)."},
        {514, nullptr, 0, bridge + "Attempt to rotateCameraTowardUnit for null unit."},
        {584, nullptr, 0, bridge + "isCameraSelected parameter expected."},
    };
    for (const Case &c : cases)
    {
        log.clear();
        run(c.command, c.intData, c.text);
        EXPECT_TRUE(log.contains(c.message)) << c.command;
    }
    run(505, 0, "zoom_in");
    EXPECT_TRUE(camera()->isMovementSet(ui::GameCamera::CAMERA_MOVE_ZOOM_IN));
    run(508, 0, "flying");
    EXPECT_EQ(camera()->getCameraMode(), ui::GameCamera::CAMERA_MODE_FLYING);
    // 40 is above the limit, so the factor stops at 10.
    run(509, 0, "40");
    EXPECT_FLOAT_EQ(gameUI->getCameraTimeFactor(), 10);
    run(522, 0, "linear");
    EXPECT_FALSE(camera()->isSmoothInterpolation());

    // Without an interface: a warning and value 0.
    game->setGameUI(nullptr);
    *process.getLastValue() = 5;
    log.clear();
    // The last value was set to 5 above, so 0 shows that the command wrote a result even though it
    // failed. Later camera commands would find no interface either, so this check comes last.
    EXPECT_EQ(run(530), 0);
    EXPECT_TRUE(log.contains("CameraScripting::process - getCameraAngle: no game camera."));
}
