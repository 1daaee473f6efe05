// The camera commands: the interface's current camera placed, turned,
// zoomed, shaken and switched, its offsets, clipping and up vector, the
// overhead map view, and the camera areas built field by field in the
// process-wide area record. Most changes step the camera once (time factor
// 1) so that they show at once.
#include "scripting/CameraScripting.h"
#include "visual/effects/EnvironmentalEffectManager.h"

#include "ani/Ani.h"
#include "control/CameraNameLookup.h"
#include "control/CameraSystem.h"
#include "control/GameCamera.h"
#include "core/Conversion.h"
#include "core/MathUtils.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "platform/engine/IVrell3D.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/PositionTexts.h"
#include "ui/GameUI.h"
#include "units/Unit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace game
{

namespace
{
// The ids form one unbroken run, and process() checks a command only against the first and last of
// them. An id added after the last one is rejected as unknown until that bound moves with it.
enum CameraCommand
{
    CameraPosition = 500,
    SetCameraPositionNear = 501,
    SetCameraAngle = 502,
    SetCameraBetaAngle = 503,
    SetCameraMovementOff = 504,
    SetCameraMovementOn = 505,
    SetCameraZoom = 506,
    SelectCamera = 507,
    SetCameraMode = 508,
    SetCameraTimeFactor = 509,
    IsCameraZoomLessThan = 510,
    IsCameraZoomGreaterThan = 511,
    SetCameraFOV = 512,
    CopyCameraTo = 513,
    RotateCameraTowardUnit = 514,
    SetCameraHeight = 515,
    SetCameraAngleToValue = 516,
    ShakeCameraNearPositionShort = 517,
    ShakeCameraNearPositionMedium = 518,
    ShakeCameraNearPositionLong = 519,
    SetCameraPosition = 520,
    SetCameraFloatZoom = 521,
    SetCameraInterpolationType = 522,
    SetCameraRange = 523,
    RestoreCameraRange = 524,
    ListenerPosition = 525,
    SetCameraTargetDistance = 526,
    RestoreCameraTargetDistance = 527,
    SetCameraAngleFloat = 528,
    SetCameraBetaAngleFloat = 529,
    GetCameraAngle = 530,
    GetCameraBetaAngle = 531,
    GetCameraRange = 532,
    RotateCameraAroundPosition = 533,
    SetCameraAutozoomIndoor = 534,
    SetCameraAutozoomOutdoor = 535,
    SaveCameraAutozoom = 536,
    LoadCameraAutozoom = 537,
    SetCameraFOVFloat = 538,
    SetCameraUpVector = 539,
    SetCameraNearClipValue = 540,
    SetCameraNearClipDefault = 541,
    SetCameraPositionOffsetX = 542,
    SetCameraPositionOffsetY = 543,
    SetCameraPositionOffsetZ = 544,
    SetCameraTargetOffsetX = 545,
    SetCameraTargetOffsetY = 546,
    SetCameraTargetOffsetZ = 547,
    SetCameraTargetOffsetAtPosition = 548,
    SetCameraPositionOffsetAtPosition = 549,
    DisableDirectCameraControls = 550,
    EnableDirectCameraControls = 551,
    UpdateCamera = 552,
    SetCameraAreaType = 553,
    SetCameraAreaCorner1 = 554,
    SetCameraAreaCorner2 = 555,
    SetCameraAreaCorner3 = 556,
    SetCameraAreaCorner4 = 557,
    SetCameraAreaFOV = 558,
    SetCameraAreaAngle = 559,
    SetCameraAreaBetaAngle = 560,
    SetCameraAreaBank = 561,
    SetCameraAreaOffsetX = 562,
    SetCameraAreaOffsetY = 563,
    SetCameraAreaOffsetZ = 564,
    SetCameraAreaFollowX = 565,
    SetCameraAreaFollowY = 566,
    SetCameraAreaFollowZ = 567,
    SetCameraAreaTarget = 568,
    SetCameraAreaAnimation = 569,
    SetCameraAreaGroup = 570,
    AddCameraArea = 571,
    SetCameraAreaAngleToValue = 572,
    SetCameraAreaName = 573,
    SetCameraAreaCollision = 574,
    SetCameraAreaDistance = 575,
    ActualCameraPosition = 576,
    SetMapView = 577,
    MoveCameraAngle = 578,
    MoveCameraBetaAngle = 579,
    MoveCameraBank = 580,
    MoveCameraDistance = 581,
    MoveCameraFOV = 582,
    ClearCameraAreas = 583,
    IsCameraSelected = 584,
};

// Pi divided by 180, for the sine and cosine in fromRecordedPlace().
constexpr float degreesToRadians = 0.017453292f;

// The interface's four cameras by the names scripts use.
struct CameraName
{
    const char *name;
    int number;
};
// No name here is the start of another, so the prefix comparisons below can match at most one row
// and the order of rows doesn't matter. A name added later has to keep that true.
constexpr CameraName cameraNames[] = {{"cinematic1", 2}, {"cinematic2", 3}, {"normal", 0}, {"tactical", 1}};

// The arguments of one command, bundled so that the helpers share one parameter. process() fills
// it by position, so the order of the fields must match that initializer. Nothing here is owned.
// When camera is not null, game and ui are not null either, because the camera is reached through
// them; the helpers called after the camera check use ui without testing it.
struct Frame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *stringData;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;
    ui::GameUI *ui;
    // The camera that was current when the command began. Selecting another camera doesn't change
    // this pointer, so code that switches has to ask ui for the new one.
    ui::GameCamera *camera;

    const char *name() const { return GameScripting::getCommandName(command); }
    // Reinterprets the bits of intData as a float instead of converting the number: an intData of
    // 1065353216 reads as 1.0, not as 1065353216.0. Commands that take a whole number use
    // float(intData) instead, and mixing the two up gives wildly wrong values.
    float floatData() const { return std::bit_cast<float>(intData); }
    bool inMission() const { return game != nullptr && game->isInCombat(); }
    void error(const std::string &text) const { process->error(text.c_str()); }
    void warning(const std::string &text) const { process->warning(text.c_str()); }
    // The texts of the camera rows name the bridge, as scripts know them.
    void bad(const char *what) const { error(std::string("GameScripting::process - ") + name() + " parameter " + what); }
    // Steps the camera held in this frame, so after a camera switch it would move the old one.
    // selectCamera() and copyCameraTo() therefore call doMovement() on the camera they fetch
    // afterwards.
    void update() const { camera->doMovement(1); }
};

// Once below 0 and once above 360, as the angle commands fold the heading.
float foldHeading(float h)
{
    // Each correction is applied at most once, so the input has to lie within one turn of the
    // range: 359 + 30 = 389 becomes 29 and -40 becomes 320, but 800 only comes down to 440.
    // Exactly 360 stays 360.
    if (h < 0)
        h += 360;
    if (h > 360)
        h -= 360;
    return h;
}

float decimal(const char *text)
{
    // Text that doesn't start with a number gives 0 and raises no error, so callers see 0 as if it
    // had been written.
    return std::strtof(text, nullptr);
}

// The position register moved from where an animation was recorded to where
// it plays, turned by the global rotation.
Vector3 fromRecordedPlace(const Vector3 &position)
{
    // The offset from the recorded origin is taken first, so that the rotation turns about that
    // origin and not about the world's. The target origin is added only after turning.
    Vector3 p = position - Ani::getGlobalOffsetSource();
    const float r = Ani::getGlobalRotation() * degreesToRadians;
    // Both new coordinates are computed from the unturned p before either is stored; writing p.x
    // early would spoil z. With a rotation of 90, an offset of (1, 0, 0) becomes (0, 0, -1). The
    // height y is not turned.
    const float x = p.x * std::cos(r) + p.z * std::sin(r);
    const float z = p.z * std::cos(r) - p.x * std::sin(r);
    p.x = x, p.z = z;
    return p + Ani::getGlobalOffsetTarget();
}

// Expects the camera name, a comma and a number of seconds, such as "normal,3". The name is
// checked before anything is switched, so bad text leaves the current camera selected.
void selectCamera(const Frame &f)
{
    if (f.stringData == nullptr)
    {
        f.bad("expected.");
        return;
    }
    const CameraName *match = nullptr;
    for (const CameraName &c : cameraNames)
    {
        const size_t length = std::strlen(c.name);
        // The index is within the text because the comparison has already matched that many
        // characters; at worst it reads the terminator, which isn't a comma. A name without a
        // comma is therefore refused.
        if (std::strncmp(f.stringData, c.name, length) == 0 && f.stringData[length] == ',')
        {
            match = &c;
            break;
        }
    }
    if (match == nullptr)
    {
        f.bad("bad.");
        return;
    }
    // Kept before the switch because the blend starts from the camera that was current until now.
    ui::GameCamera *previous = f.camera;
    f.ui->selectCamera(match->number);
    ui::GameCamera *camera = f.ui->getGameCamera();
    // Skips the name and its comma: for "normal,3" the name has 6 characters, so the number is
    // read from index 7.
    const int seconds = stringToInt(f.stringData + std::strlen(match->name) + 1);
    // A nonzero time blends from the previous camera. With 0 the new camera is given itself as the
    // source and no time, so the previous camera plays no part in the switch.
    if (seconds != 0)
        camera->interpolateFrom(previous, float(seconds));
    else
        camera->interpolateFrom(camera, 0);
    camera->doMovement(1);
}

// Reaches the named camera by selecting it for a moment, copies the state of the current camera
// into it, then selects the original number again. The selection is thus the same before and
// after, and only the named camera's state changes.
void copyCameraTo(const Frame &f)
{
    const int number = f.ui->getCameraNumber();
    ui::GameCamera *source = f.camera;
    bool matched = false;
    if (f.stringData != nullptr)
        for (const CameraName &c : cameraNames)
            if (std::strcmp(f.stringData, c.name) == 0)
            {
                f.ui->selectCamera(c.number);
                matched = true;
                break;
            }
    ui::GameCamera *target = f.ui->getGameCamera();
    // Naming the current camera, or giving no usable name, leaves target equal to source, and the
    // copy onto itself is skipped.
    if (target != source)
        target->copyStateFrom(*source);
    if (number >= 0)
        f.ui->selectCamera(number);
    // Runs after the original camera is selected again, so it steps that one and not the copy. The
    // error texts come last, which means a bad name still gets this step.
    f.ui->getGameCamera()->doMovement(1);
    if (f.stringData == nullptr)
        f.bad("expected.");
    else if (!matched)
        f.bad("bad.");
}

void setUpVector(const Frame &f)
{
    const std::string p = "CameraScripting::process - setCameraUpVector parameter ";
    Vector3 up;
    if (f.stringData == nullptr)
    {
        f.error(p + "missing (expected vector in format x,y,z).");
        return;
    }
    if (!parseVector3(f.stringData, &up))
    {
        f.error(p + "invalid (expected vector in format x,y,z).");
        return;
    }
    // The squared length saves a root. The bounds are about 0.99 and 1.01 squared, so a length
    // within one percent of 1 passes without a warning. The vector 0,2,0 has a squared length of
    // 4: it draws the warning and is then normalized to 0,1,0.
    const float squared = up.getLengthSquared();
    if (!(squared > 0.98010004f && squared < 1.0201f))
        f.warning(p + "is not a normalized vector (will be normalized).");
    // Written as a negated comparison so that a NaN length, which fails every comparison, also
    // takes the fallback. The limit corresponds to a length of about 0.001. This has to come
    // before normalize(), which would otherwise divide by a length at or near zero. A zero vector
    // draws both warnings.
    if (!(squared > 0.0000010000001f))
    {
        f.warning(p + "is a zero length or invalid vector (falling back to default).");
        up = Vector3(0, 1, 0);
    }
    up.normalize();
    f.camera->setUpVector(up);
}

// "cxr": a digit 1 to 9, "x" and a digit 1 to 9 pick one tile of a 1024 by
// 1024 grid; any other text shows the whole map.
void setMapView(const Frame &f)
{
    // A text turns the map view on and a null text turns it off. The two branches must stay mirror
    // images: whatever the first hides or lights, the second has to show or switch off again, or
    // it would remain after the map view ends.
    GameScripting *scripting = f.game != nullptr ? f.game->getGameScripting() : nullptr;
    auto runCommand = [&](const char *command)
    {
        if (scripting != nullptr)
            scripting->runSingleSimpleStringCommand(command, "", nullptr, nullptr);
    };
    if (f.stringData != nullptr)
    {
        runCommand("hideGUI");
        runCommand("hideAllUnits");
        // The map view's sunlight, direction (1, -1, 1) and colour (1, 1, 1).
        if (game::EnvironmentalEffectManager *effects = f.ui->getEnvironmentalEffectManager())
        {
            effects->setSunlightDirection(Vector3(1, -1, 1).getNormalized());
            effects->setSunlightColor(Vector3(1, 1, 1));
            effects->enableSunlight();
        }
        int width = 0, height = 0;
        if (f.ui->getEngine() != nullptr)
            f.ui->getEngine()->getRenderSize(width, height);
        // Width and height stay 0 without an engine, so the test on height avoids a division by
        // zero and falls back to 4:3.
        const float aspect = height > 0 ? float(width) / float(height) : 1.3333334f;
        const char *t = f.stringData;
        auto tileDigit = [](char c) { return c >= '1' && c <= '9'; };
        // The value -1 for both means that no tile was picked. Digits count from 1 in the text and
        // from 0 here: "3x7" gives column 2 and row 6, while "10x2" is too long and keeps -1 for
        // both.
        int column = -1, row = -1;
        if (std::strlen(t) == 3 && tileDigit(t[0]) && t[1] == 'x' && tileDigit(t[2]))
            column = t[0] - '1', row = t[2] - '1';
        f.camera->setMapView(true, column, row, 1024, 1024, aspect);
    }
    else
    {
        runCommand("showAllUnits");
        runCommand("showGUI");
        // The sunlight off again.
        if (game::EnvironmentalEffectManager *effects = f.ui->getEnvironmentalEffectManager())
            effects->disableSunlight();
        f.camera->setMapView(false, 0, 0, 0, 0, 1.3333334f);
    }
}

// Stores 0 before looking at the text, so a script that tests the value after an error reads "not
// selected" and not a leftover from an earlier command. Only the leading characters have to match
// a name; whatever follows it is ignored.
void isCameraSelected(const Frame &f)
{
    *f.value = 0;
    if (f.stringData == nullptr)
    {
        f.bad("expected.");
        return;
    }
    for (const CameraName &c : cameraNames)
        if (std::strncmp(f.stringData, c.name, std::strlen(c.name)) == 0)
        {
            *f.value = f.ui->getCameraNumber() == c.number ? 1 : 0;
            return;
        }
    f.bad("bad.");
}

// Walks from the game to its scene, the engine's scene and that scene's camera, and gives null as
// soon as one link is absent. Callers then skip the command without a message.
IVrell3D_Camera *engineCamera(const Frame &f)
{
    GameScene *scene = f.game != nullptr ? f.game->getGameScene() : nullptr;
    IVrell3D_Scene *engineScene = scene != nullptr ? scene->getEngineScene() : nullptr;
    return engineScene != nullptr ? engineScene->getCamera() : nullptr;
}

// The area record's commands; true when the command was one of them.
bool areaRecord(const Frame &f)
{
    // The record is shared by the whole process and keeps its values between commands. Scripts
    // fill it one field at a time, and AddCameraArea later builds an area from whatever it holds,
    // so the field commands have to run first. Nothing in this function resets it, so a field that
    // isn't set again carries over to the next area.
    ui::CameraAreaParameters &a = ui::getCameraAreaParameters();
    // Bound for every command, including those that aren't area commands, so gsd must not be null
    // for any id that passes the range check.
    const Vector3 &position = f.gsd->position;
    // Meaningful only for commands whose data is a float. The group and collision commands read
    // intData itself.
    const float x = f.floatData();
    switch (f.command)
    {
    case SetCameraAreaType: // areas take no type
        break;
    case SetCameraAreaCorner1:
        a.corner1 = position;
        break;
    case SetCameraAreaCorner2:
        a.corner2 = position;
        break;
    case SetCameraAreaCorner3:
        a.corner3 = position;
        break;
    case SetCameraAreaCorner4:
        a.corner4 = position;
        break;
    case SetCameraAreaFOV:
        a.fov = x;
        break;
    case SetCameraAreaAngle:
        a.angle = x;
        break;
    case SetCameraAreaBetaAngle:
        a.betaAngle = x;
        break;
    case SetCameraAreaBank:
        a.bank = x;
        break;
    case SetCameraAreaOffsetX:
        a.offset.x = x;
        break;
    case SetCameraAreaOffsetY:
        a.offset.y = x;
        break;
    case SetCameraAreaOffsetZ:
        a.offset.z = x;
        break;
    case SetCameraAreaFollowX:
        // Scripts give the follow amounts as percentages: 50 is stored as 0.5. The same scaling
        // applies to all three axes.
        a.follow.x = x * 0.01f;
        break;
    case SetCameraAreaFollowY:
        a.follow.y = x * 0.01f;
        break;
    case SetCameraAreaFollowZ:
        a.follow.z = x * 0.01f;
        break;
    case SetCameraAreaTarget:
        a.target = position;
        break;
    case SetCameraAreaAnimation:
        a.animation = f.stringData != nullptr ? f.stringData : "";
        break;
    case SetCameraAreaGroup:
        a.group = f.intData;
        break;
    case SetCameraAreaAngleToValue:
        // Takes the angle from the script's value register, a whole number, where
        // SetCameraAreaAngle takes it from the command's own float data.
        a.angle = float(f.value->getStoredValue());
        break;
    case SetCameraAreaName:
        a.name = f.stringData != nullptr ? f.stringData : "";
        break;
    case SetCameraAreaCollision:
        a.collision = f.intData;
        break;
    case SetCameraAreaDistance:
        a.distance = x;
        break;
    default:
        // Tells process() that the command belongs elsewhere, so that it goes on to the camera
        // check.
        return false;
    }
    return true;
}

// The commands over the interface's camera system (the camera areas).
void cameraSystem(const Frame &f)
{
    ui::CameraSystemMixer *system = f.ui->getCameraSystem();
    if (system == nullptr)
    {
        f.warning(std::string("CameraScripting::process - ") + f.name() + ": the interface has no camera system.");
        return;
    }
    const float x = f.floatData();
    switch (f.command)
    {
    case AddCameraArea:
        // Constructs a new area from the shared record and hands its ownership to the mixer.
        system->addArea(std::make_unique<ui::CameraArea>(ui::getCameraAreaParameters()));
        break;
    case MoveCameraAngle:
        system->moveAngle(x);
        break;
    case MoveCameraBetaAngle:
        system->moveBetaAngle(x);
        break;
    case MoveCameraBank:
        system->moveBank(x);
        break;
    case MoveCameraDistance:
        system->moveDistance(x);
        break;
    case MoveCameraFOV:
        system->moveFOV(x);
        break;
    case ClearCameraAreas:
        system->clearAreas();
        break;
    default:
        break;
    }
}

// The commands that change or read the current camera only in a mission.
void missionCamera(const Frame &f)
{
    // Outside a mission these commands do nothing and report nothing. None of them calls update(),
    // so the offset and distance changes made here are not stepped at once.
    if (!f.inMission())
        return;
    ui::GameCamera &camera = *f.camera;
    // Copied from the float register, which an earlier command must have filled; the offset
    // commands take their number from here and not from their own data. The trailing underscore
    // avoids a reserved word.
    const float register_ = f.gsd->floatValue;
    Vector3 offset;
    switch (f.command)
    {
    case SetCameraTargetDistance:
        camera.setLookDistance(float(f.intData));
        break;
    case RestoreCameraTargetDistance:
        camera.resetLookDistance();
        break;
    case SetCameraAutozoomIndoor:
        ui::setCameraAutozoomValue(1, f.floatData());
        break;
    case SetCameraAutozoomOutdoor:
        ui::setCameraAutozoomValue(2, f.floatData());
        break;
    case SaveCameraAutozoom:
        ui::saveCameraAutozoom();
        break;
    case LoadCameraAutozoom:
        ui::restoreCameraAutozoom();
        break;
    case SetCameraPositionOffsetX:
    case SetCameraPositionOffsetY:
    case SetCameraPositionOffsetZ:
        // Reads the whole offset, replaces the one component the command names and writes all
        // three back, so the other two survive. With an offset of (1, 2, 3) and 5 in the register,
        // the Y command stores (1, 5, 3). The conditional expression can be assigned to because
        // its three operands are variables of the same type.
        offset = camera.getPositionOffset();
        (f.command == SetCameraPositionOffsetX   ? offset.x
         : f.command == SetCameraPositionOffsetY ? offset.y
                                                 : offset.z) = register_;
        camera.setPositionOffset(offset);
        break;
    case SetCameraTargetOffsetX:
    case SetCameraTargetOffsetY:
    case SetCameraTargetOffsetZ:
        offset = camera.getTargetOffset();
        (f.command == SetCameraTargetOffsetX   ? offset.x
         : f.command == SetCameraTargetOffsetY ? offset.y
                                               : offset.z) = register_;
        camera.setTargetOffset(offset);
        break;
    case SetCameraTargetOffsetAtPosition:
        // The offset is the way from the camera's target to the position register: register (5, 0,
        // 0) and target (2, 0, 0) give (3, 0, 0). The position variant below does the same from
        // the camera's position.
        camera.setTargetOffset(f.gsd->position - camera.getTarget());
        break;
    case SetCameraPositionOffsetAtPosition:
        camera.setPositionOffset(f.gsd->position - camera.getPosition());
        break;
    case DisableDirectCameraControls:
        camera.setControlsEnabled(false);
        break;
    case EnableDirectCameraControls:
        camera.setControlsEnabled(true);
        break;
    default:
        break;
    }
}

// Handles the commands that work in or out of a mission and passes the rest on: the area and move
// commands to cameraSystem(), the remaining ones to missionCamera(). Cases that declare
// initialized variables have their own braces, since a jump to a later label may not cross such a
// declaration.
void cameraCommand(const Frame &f)
{
    ui::GameCamera &camera = *f.camera;
    GameScriptData &gsd = *f.gsd;
    const float x = f.floatData();
    switch (f.command)
    {
    case CameraPosition:
        gsd.position = camera.getPosition();
        break;
    case SetCameraPositionNear:
        camera.setPositionNear(gsd.position.x, gsd.position.z);
        break;
    case SetCameraAngle:
        // Tests the script's number before the global rotation is added, so the sum may leave the
        // range: 350 with a rotation of 30 is 380 and folds to 20. After an error the angle is
        // unchanged, but the camera is still stepped.
        if (f.intData < 0 || f.intData > 359)
            f.bad("bad.");
        else
            camera.setAngle(foldHeading(float(f.intData) + Ani::getGlobalRotation()));
        f.update();
        break;
    case SetCameraBetaAngle:
        if (f.intData < -180 || f.intData > 179)
            f.bad("bad.");
        else
            camera.setBetaAngle(float(f.intData));
        f.update();
        break;
    case SetCameraMovementOff:
    case SetCameraMovementOn:
    {
        if (f.stringData == nullptr)
        {
            f.bad("missing.");
            break;
        }
        const int movement = ui::getCameraMovementByName(f.stringData);
        // Off and On share this case; the last argument alone tells them apart.
        if (movement == ui::GameCamera::CAMERA_MOVE_INVALID)
            f.bad("invalid.");
        else
            camera.setMovement(movement, f.command == SetCameraMovementOn);
        break;
    }
    case SetCameraZoom:
        camera.setZoom(float(f.intData));
        f.update();
        break;
    case SelectCamera:
        selectCamera(f);
        break;
    case SetCameraMode:
    {
        if (f.stringData == nullptr)
        {
            f.bad("missing.");
            break;
        }
        const int mode = ui::getCameraModeByName(f.stringData);
        // An unknown mode name leaves before the camera is touched or stepped.
        if (mode == ui::GameCamera::CAMERA_MODE_INVALID)
        {
            f.bad("invalid.");
            break;
        }
        camera.setCameraMode(mode);
        f.update();
        break;
    }
    case SetCameraTimeFactor:
        if (f.stringData == nullptr)
            f.bad("missing.");
        else
            f.ui->setCameraTimeFactor(std::clamp(decimal(f.stringData), 0.1f, 10.0f));
        // Limits the factor to 0.1 through 10: "25" becomes 10, and text that isn't a number reads
        // as 0 and becomes 0.1, so time can't be stopped this way.
        break;
    // Both zoom tests are strict, so a zoom equal to the given number answers 0 to either.
    case IsCameraZoomLessThan:
        *f.value = camera.getZoom() < float(f.intData) ? 1 : 0;
        break;
    case IsCameraZoomGreaterThan:
        *f.value = camera.getZoom() > float(f.intData) ? 1 : 0;
        break;
    case SetCameraFOV:
        camera.setFOV(float(f.intData));
        break;
    case CopyCameraTo:
        copyCameraTo(f);
        break;
    case RotateCameraTowardUnit:
    {
        if (gsd.unit == nullptr)
        {
            f.warning("GameScripting::process - Attempt to rotateCameraTowardUnit for null unit.");
            break;
        }
        Vector3 midpoint, angles;
        float length = 0;
        calculateMidpointRotationAndLength(camera.getPosition(), gsd.unit->getPosition(), midpoint, angles, length);
        // Turns the angle of the line from camera to unit into the camera's heading: 100 gives
        // 170, while 300 gives -30 and then 330. GetCameraAngle applies the same formula in the
        // other direction.
        float heading = 270 - angles.y;
        if (heading < 0)
            heading += 360;
        // A line downward has a pitch just below 360: the camera looks down by
        // the difference.
        const float pitch = angles.x > 180 ? angles.x - 360 : angles.x;
        camera.setAngle(heading);
        // The sign is reversed because the camera counts looking down as positive: a line pitch of
        // 350 becomes -10 and the camera gets 10.
        camera.setBetaAngle(-pitch);
        f.update();
        break;
    }
    case SetCameraHeight:
        camera.setHeight(float(f.intData));
        f.update();
        break;
    case SetCameraAngleToValue:
        camera.setAngle(90.0f - float(f.value->getStoredValue()));
        f.update();
        break;
    // The three shake commands differ only in the second argument; the strength comes from intData
    // and the centre from the position register.
    case ShakeCameraNearPositionShort:
        camera.shakeNearPosition(f.intData, 500, gsd.position);
        break;
    case ShakeCameraNearPositionMedium:
        camera.shakeNearPosition(f.intData, 2500, gsd.position);
        break;
    case ShakeCameraNearPositionLong:
        camera.shakeNearPosition(f.intData, 8000, gsd.position);
        break;
    case SetCameraPosition:
        // The register is taken as a place in a recorded animation and mapped to where it plays.
        // CameraPosition stores the camera's position without the reverse mapping, so reading and
        // then setting returns to the same place only when the global offsets and rotation cancel
        // out.
        camera.setPosition(fromRecordedPlace(gsd.position));
        f.update();
        break;
    case SetCameraFloatZoom:
        if (f.stringData == nullptr)
        {
            f.bad("missing.");
            break;
        }
        camera.setZoom(decimal(f.stringData));
        f.update();
        break;
    case SetCameraInterpolationType:
        // No text leaves the interpolation as it is and reports nothing; an unknown word is an
        // error.
        if (f.stringData == nullptr)
            break;
        if (std::strcmp(f.stringData, "sinwave") == 0)
            camera.setSmoothInterpolation(true);
        else if (std::strcmp(f.stringData, "linear") == 0)
            camera.setSmoothInterpolation(false);
        else
            f.bad("bad.");
        break;
    case SetCameraRange:
        // The range belongs to the interface and not to one camera, and 0 or less is refused
        // without changing it.
        if (f.intData < 1)
            f.bad("out of range (positive range value expected).");
        else
            f.ui->setCameraRange(float(f.intData));
        break;
    case RestoreCameraRange:
        f.ui->resetCameraRange();
        break;
    case ListenerPosition:
        gsd.position = f.ui->getListenerPosition();
        break;
    case SetCameraAngleFloat:
        // The negated test also refuses NaN, which the raw bits of intData can encode and which
        // would slip past a plain "below 0 or at least 360". The beta angle command below is
        // guarded in the same way.
        if (!(x >= 0 && x < 360))
            f.bad("bad.");
        else
            camera.setAngle(foldHeading(x - Ani::getGlobalRotation()));
        f.update();
        break;
    case SetCameraBetaAngleFloat:
        if (!(x >= -180 && x < 180))
            f.bad("bad.");
        else
            camera.setBetaAngle(x);
        f.update();
        break;
    case GetCameraAngle:
    {
        // The fraction is dropped before the subtraction, so a camera angle of 300.7 counts as
        // 300, gives -30 and answers 330. Camera angles from 0 to 360 answer 0 to 359.
        int angle = 270 - int(camera.getAngle());
        if (angle < 0)
            angle += 360;
        *f.value = angle;
        break;
    }
    case GetCameraBetaAngle:
        *f.value = int(camera.getBetaAngle());
        break;
    case GetCameraRange:
        *f.value = int(f.ui->getCameraRange());
        break;
    case RotateCameraAroundPosition:
        camera.rotateAroundPoint(gsd.position, float(f.value->getStoredValue()));
        f.update();
        break;
    case SetCameraFOVFloat:
        camera.setFOV(x);
        break;
    case SetCameraUpVector:
        setUpVector(f);
        break;
    case SetCameraNearClipValue:
        // The near clip plane is set on the engine's camera directly, so these two commands bypass
        // the game camera.
        if (IVrell3D_Camera *engine = engineCamera(f))
            engine->setNearClipPlane(x);
        break;
    case SetCameraNearClipDefault:
        if (IVrell3D_Camera *engine = engineCamera(f))
            engine->setNearClipPlaneDefault();
        break;
    case UpdateCamera:
        // Steps with a time factor of 0, where the other commands that step the camera use 1.
        camera.doMovement(0);
        break;
    case ActualCameraPosition:
        gsd.position = camera.getActualPosition();
        break;
    case SetMapView:
        setMapView(f);
        break;
    case IsCameraSelected:
        isCameraSelected(f);
        break;
    case AddCameraArea:
    case MoveCameraAngle:
    case MoveCameraBetaAngle:
    case MoveCameraBank:
    case MoveCameraDistance:
    case MoveCameraFOV:
    case ClearCameraAreas:
        cameraSystem(f);
        break;
    default:
        missionCamera(f);
        break;
    }
}
} // namespace

void CameraScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                              CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // Has to come first, since everything after it assumes an id from the enum.
    if (command < CameraPosition || command > IsCameraSelected)
    {
        process->error("CameraScripting::process - Unknown command.");
        return;
    }
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    Frame f{process, command,  intData, stringData, lastValue, gsd,
            game,    gameUI, gameUI != nullptr ? gameUI->getGameCamera() : nullptr};
    // Runs before the camera check because the area record needs no interface, so its fields can
    // be filled even when there is no camera.
    if (areaRecord(f))
        return;
    if (f.camera == nullptr)
    {
        // No interface (a dedicated process or a test without one): the value
        // commands answer 0.
        if (command == IsCameraZoomLessThan || command == IsCameraZoomGreaterThan || command == GetCameraAngle ||
            command == GetCameraBetaAngle || command == GetCameraRange || command == IsCameraSelected)
            *lastValue = 0;
        f.warning(std::string("CameraScripting::process - ") + f.name() + ": no game camera.");
        return;
    }
    cameraCommand(f);
}

} // namespace game
