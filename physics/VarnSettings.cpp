// Reading "Data/varn_settings.txt" and the mass response lookup.
#include "physics/VarnSettings.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace physics
{

using norquell::editor::Parser;
using norquell::editor::ParserGroup;

namespace
{

// Turns the settings text into a VarnSettings and picks the mass response entry for a given mass.
// Both entry points parse with a local Parser and hand its root group to readRoot, which passes
// four sub-groups to four section readers. Those use the small typed readers, so a key's default
// stands beside its name, and milliseconds and degrees are converted on the way in. Some fields
// are derived from others read earlier, so the order of statements counts. findMassResponse
// depends on the ascending order that readMassResponses leaves in the table.
constexpr float degreesToRadians = 0.01745329238474369f;

// No range check happens here: a key that needs a bound goes through readLength or readFinite, or
// is limited by its caller.
float readFloat(const ParserGroup &group, const char *key, float defaultValue)
{
    return stringToFloatOrDefault(group.getValue(key), defaultValue);
}

int readInt(const ParserGroup &group, const char *key, int defaultValue)
{
    return stringToIntOrDefault(group.getValue(key), defaultValue);
}

bool readBool(const ParserGroup &group, const char *key, bool defaultValue)
{
    return stringToBoolOrDefault(group.getValue(key), defaultValue);
}

// Milliseconds become 15 ms ticks, truncating towards zero.
int readTicks(const ParserGroup &group, const char *key, int defaultMs)
{
    // The default is in milliseconds too and takes the same division: 500 gives 33 ticks, 1000
    // gives 66, and anything from 0 to 14 gives 0.
    return readInt(group, key, defaultMs) / 15;
}

// File and default are both in degrees and both converted: 45 becomes about 0.785 and -5 about
// -0.087.
float readAngle(const ParserGroup &group, const char *key, float defaultDegrees)
{
    return readFloat(group, key, defaultDegrees) * degreesToRadians;
}

// Each box is a physics body simulated every tick: a few hundred already
// make the game crawl.
constexpr int maxBoxAmount = 64;

// text is what the file says and used is what replaces it, so the log line shows both.
void warnSetting(const std::string &fileName, const char *key, const std::string &text, const std::string &used)
{
    Logger::getInstance()->warning("VarnSettings - " + fileName + ": \"" + key + "\" value \"" + text +
                                   "\" is out of range, " + used + " is used.");
}

// A height may be 0 or below, but must be a number.
float readFinite(const ParserGroup &g, const std::string &fileName, const char *key, float defaultValue)
{
    const float value = readFloat(g, key, defaultValue);
    // Rejects NaN and both infinities; 0 and negative heights pass.
    if (std::isfinite(value))
        return value;
    // The raw text is fetched again for the log, because the converted number no longer shows what
    // was written.
    warnSetting(fileName, key, g.getValue(key), std::to_string(defaultValue));
    return defaultValue;
}

// A length or size: a finite number above 0, else the default with a line
// that says why (a "nan" tail would silently vanish).
float readLength(const ParserGroup &g, const std::string &fileName, const char *key, float defaultValue)
{
    const float value = readFloat(g, key, defaultValue);
    // NaN already fails the comparison with 0; isfinite is needed to turn away positive infinity.
    if (std::isfinite(value) && value > 0.0f)
        return value;
    warnSetting(fileName, key, g.getValue(key), std::to_string(defaultValue));
    return defaultValue;
}

// Unlike a bad length, a bad amount is moved to the nearest bound and not to the default: 100
// becomes 64 and -3 becomes 0, each with a warning. A plain 0 is accepted silently.
int readBoxAmount(const ParserGroup &g, const std::string &fileName)
{
    const int value = readInt(g, "box_amount", 16);
    const int bounded = std::clamp(value, 0, maxBoxAmount);
    if (bounded != value)
        warnSetting(fileName, "box_amount", g.getValue("box_amount"), std::to_string(bounded));
    return bounded;
}

// Overwrites the fields of the "Varn" section, whatever they held before. length and boxAmount
// must be read before the values computed from them.
void readVarnGroup(const ParserGroup &g, const std::string &fileName, VarnSettings &s)
{
    s.length = readLength(g, fileName, "length", 8.0f);
    s.tailHelper = g.getValueWithDefault("tail_helper", "HELPER_BONE_Tail");
    // Together with the length this sets halfBoxLength at the end: the defaults give 8 / 16 / 2 =
    // 0.25.
    s.boxAmount = readBoxAmount(g, fileName);
    // Boxes are square in section: one key gives both half sizes.
    s.boxSizeX = readLength(g, fileName, "box_size_x", 0.1f);
    s.boxSizeY = s.boxSizeX;
    s.boxDamping = readFloat(g, "box_damping", 3.0f);
    s.boxMass = readFloat(g, "box_mass", 0.3f);
    s.varnMass = readFloat(g, "varn_mass", 10.0f);
    s.centerForce = readBool(g, "center_force", true);
    s.rotateAway = readBool(g, "rotate_away", true);
    s.velocityScaleFactor = readFloat(g, "velocity_scale_factor", 1.0f);
    s.maxVelocityFactor = readFloat(g, "max_velocity_factor", 10.0f);
    // The default follows the length read above, one unit beyond it: 9 for a length of 8, 13 for a
    // length of 12. Read earlier, it would build on the old length.
    s.maxDistance = readLength(g, fileName, "max_distance", s.length + 1.0f);
    s.heightWithActor = readFinite(g, fileName, "height_with_actor", 1.75f);
    s.heightWithoutActor = readFinite(g, fileName, "height_without_actor", 1.0f);
    s.bodyForceFactor = readFloat(g, "body_force_factor", 1.0f);
    s.bodyUpForce = readFloat(g, "body_up_force", 0.3f);
    s.maxThrowAngleAdjust = readAngle(g, "max_throw_angle_adjust", 45);
    s.maxAutoaimAngleAdjust = readAngle(g, "max_autoaim_angle_adjust", 20);
    s.maxTurboAutoaimAngleAdjust = readAngle(g, "max_turbo_autoaim_angle_adjust", 20);
    s.maxAimedThrowAutoaimAngleAdjust = readAngle(g, "max_aimed_throw_autoaim_angle_adjust", 15);
    s.minAimedThrowBetaAngle = readAngle(g, "min_aimed_throw_beta_angle", -5);
    s.maxAimedThrowBetaAngle = readAngle(g, "max_aimed_throw_beta_angle", 20);
    s.aimedThrowBetaAngleForceScale = readFloat(g, "aimed_throw_beta_angle_force_scale", 1.0f);
    // Kept as a count of ticks, so the default of 500 ms is stored as 33.
    s.aimedThrowPrepareTime = readTicks(g, "aimed_throw_prepare_time", 500);
    s.aimedThrowPrepareSpeed = readFloat(g, "aimed_throw_prepare_speed", 0.4f);
    s.aimedThrowTime = readTicks(g, "aimed_throw_time", 0);
    s.aimedThrowSpeed = readFloat(g, "aimed_throw_speed", 0.6f);
    // A negative speed is raised to 0 without a log line.
    s.minThrowSpeed = std::max(readFloat(g, "min_throw_speed", 0.0f), 0.0f);
    s.turboCooldown = readTicks(g, "turbo_cooldown", 1000);
    s.turboDuration = readTicks(g, "turbo_duration", 1000);
    s.turboAccelerationFactor = readFloat(g, "turbo_acceleration_factor", 4.0f);
    s.turboMaxvelocityFactor = readFloat(g, "turbo_maxvelocity_factor", 2.0f);
    s.restPoseTime = readTicks(g, "rest_pose_time", 2000);
    s.autoGrabTime = readTicks(g, "auto_grab_time", 1000);
    s.autoGrabSpeed = readFloat(g, "auto_grab_speed", 0.3f);
    // The key stands in the "Varn" group although its field belongs to the controls block, so
    // readControls does not set it.
    s.controls.drawHelperCursor = readBool(g, "draw_helper_cursor", false);
    s.preferObjectsFromVarnDirectionNonlinearSpread =
        readFloat(g, "prefer_objects_from_varn_direction_nonlinear_spread", 1.0f);
    s.preferObjectsFromVarnDirectionDistanceFactor =
        readFloat(g, "prefer_objects_from_varn_direction_distance_factor", 10.0f);
    s.preferObjectsWithMassLimit = readFloat(g, "prefer_objects_with_mass_limit", 50.0f);
    s.preferObjectsWithMassFactor = readFloat(g, "prefer_objects_with_mass_factor", 0.5f);
    // No boxes, no tail: the tail builder logs it; here only no division by 0.
    s.halfBoxLength = s.boxAmount >= 1 ? s.length / float(s.boxAmount) / 2.0f : 0.0f;
}

// The rest pose values go to the settings themselves and the others to settings.controls; "Pad"
// and "Mouse" are nested groups that each have a "delta_scale" of their own.
void readControls(const ParserGroup &g, VarnSettings &s)
{
    s.restPoseReturnMethod = readFloat(g, "rest_pose_return_method", 0.5f);
    s.restPoseScaleFactor = readFloat(g, "rest_pose_scale_factor", 0.005f);
    s.restPoseLinearSpeed = readFloat(g, "rest_pose_linear_speed", 0.015f);
    s.controls.farPoseRange = readFloat(g, "animation_switch_far_pose_range", 5.5f);
    s.controls.nearPoseRange = readFloat(g, "animation_switch_near_pose_range", 5.0f);
    const ParserGroup &pad = g.getSubGroup("Pad");
    s.controls.padDeltaScale = readFloat(pad, "delta_scale", 0.015f);
    s.controls.padDeltaPower = readFloat(pad, "delta_power", 1.82f);
    s.controls.padDeltaTurboFactor = readFloat(pad, "delta_turbo_factor", 1.5f);
    s.controls.padTriggerMovementFactor = readFloat(pad, "trigger_movement_factor", 1.5f);
    const ParserGroup &mouse = g.getSubGroup("Mouse");
    s.controls.mouseDeltaScale = readFloat(mouse, "delta_scale", 0.025f);
    s.controls.mouseDeltaLimit = readInt(mouse, "delta_limit", 5);
}

void readUnit(const ParserGroup &g, VarnSettings &s)
{
    s.unit.acceleration = readFloat(g, "acceleration", 40.0f);
    s.unit.maxSpeed = readFloat(g, "max_speed", 5.0f);
    s.unit.maxSpeedActive = readFloat(g, "max_speed_active", 2.5f);
    s.unit.friction = readFloat(g, "friction", 0.02f);
    // Stays in degrees, unlike the throw and aim angles, which pass through readAngle.
    s.unit.turnSpeed = readFloat(g, "turn_speed", 360.0f);
    s.unit.turnAccuracy = readFloat(g, "turn_accuracy", 2.0f);
    s.unit.aimBone = g.getValueWithDefault("aim_bone", "");
}

// Name and mass come from the caller because they stand in the parent group, as the value and key
// that point to this sub-group. With keys left out, decay and increase are 0 and the two speed
// limits are 10000.
MassResponseEntry readEntry(const ParserGroup &g, const std::string &name, float mass)
{
    MassResponseEntry e;
    e.name = name;
    e.mass = mass;
    e.minimumSpeedTowardsController = readFloat(g, "minimum_speed_towards_controller", 0);
    e.liftSpeed = readFloat(g, "lift_speed", 0.07f);
    e.accelerationDecayLinear = readFloat(g, "acceleration_decay_linear", 0);
    e.accelerationDecayFactor = readFloat(g, "acceleration_decay_factor", 0);
    e.accelerationDecayNonlinearFactor = readFloat(g, "acceleration_decay_nonlinear_factor", 0);
    e.controllerAlignedAccelerationDecayLinear =
        readFloat(g, "controller_aligned_acceleration_decay_linear", 0);
    e.controllerAlignedAccelerationDecayFactor =
        readFloat(g, "controller_aligned_acceleration_decay_factor", 0);
    e.controllerAlignedAccelerationDecayNonlinearFactor =
        readFloat(g, "controller_aligned_acceleration_decay_nonlinear_factor", 0);
    e.inactiveAccelerationDecayLinear = readFloat(g, "inactive_acceleration_decay_linear", 0);
    e.inactiveAccelerationDecayFactor = readFloat(g, "inactive_acceleration_decay_factor", 0);
    e.inactiveAccelerationDecayNonlinearFactor =
        readFloat(g, "inactive_acceleration_decay_nonlinear_factor", 0);
    e.accelerationIncreaseLinear = readFloat(g, "acceleration_increase_linear", 0);
    e.accelerationIncreaseFactor = readFloat(g, "acceleration_increase_factor", 0);
    e.accelerationIncreaseNonlinearFactor = readFloat(g, "acceleration_increase_nonlinear_factor", 0);
    e.accelerationDisableLinearIncreaseSpeed =
        readFloat(g, "acceleration_disable_linear_increase_speed", 10000);
    e.velocityRotationHelperFactor = readFloat(g, "velocity_rotation_helper_factor", 0);
    e.maxVelocity = readFloat(g, "max_velocity", 10000);
    // An entry read from the file defaults to 1 here, while a default-constructed entry has 0.
    e.dropForce = readFloat(g, "drop_force", 1);
    e.releaseExtraSpeedFactor = readFloat(g, "release_extra_speed_factor", 0);
    e.centerForce = readBool(g, "center_force", true);
    e.rotateAway = readBool(g, "rotate_away", true);
    return e;
}

// Every key whose text is a whole number of at least 0 is a mass threshold
// naming its sub-group; other keys ("unit_mass") are no entries.
void readMassResponses(const ParserGroup &g, VarnSettings &s)
{
    s.unitMass = readFloat(g, "unit_mass", 80.0f);
    // Without this a second read into the same settings would append to the old table.
    s.massResponses.clear();
    for (int i = 0; i < g.getValueCount(); ++i)
    {
        const std::string &key = g.getValueKey(i);
        if (key.empty())
            continue;
        // The fallback -1 marks a key that is no number, so "unit_mass" and a negative key leave
        // by the same test, while "0" stays a valid threshold.
        const int mass = stringToIntOrDefault(key, -1);
        if (mass < 0)
            continue;
        const std::string &name = g.getValue(key);
        // The value serves twice, as the sub-group to read and as the entry's name: a key 50 with
        // the value "Heavy" reads the sub-group "Heavy".
        s.massResponses.push_back(readEntry(g.getSubGroup(name), name, float(mass)));
    }
    // The file may list thresholds in any order, but the lookup needs them ascending. Equal masses
    // keep their reading order, and the later one then wins in findMassResponse, since the band
    // between two equal thresholds is empty.
    std::stable_sort(s.massResponses.begin(), s.massResponses.end(),
                     [](const MassResponseEntry &a, const MassResponseEntry &b) { return a.mass < b.mass; });
}

bool readRoot(const ParserGroup &root, const std::string &fileName, VarnSettings &settings)
{
    // Tested before anything is written, so the caller's settings stay as they were on false. With
    // one group of whatever name present, all four sections are read.
    if (root.getSubGroupCount() == 0)
        return false;
    readVarnGroup(root.getSubGroup("Varn"), fileName, settings);
    readControls(root.getSubGroup("Controls"), settings);
    readUnit(root.getSubGroup("Unit"), settings);
    readMassResponses(root.getSubGroup("MassResponse"), settings);
    return true;
}

} // namespace

bool readVarnSettings(std::string_view text, const std::string &fileName, VarnSettings &settings)
{
    // The same flags as in loadVarnSettings, so that text from memory and text from the packages
    // are parsed alike; change both together.
    Parser parser(true, false);
    parser.readText(text, fileName);
    return readRoot(parser.getRootGroup(), fileName, settings);
}

bool loadVarnSettings(VarnSettings &settings)
{
    const std::string fileName = "Data/varn_settings.txt";
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    Parser parser(true, false);
    parser.readStream(stream, fileName);
    return readRoot(parser.getRootGroup(), fileName, settings);
}

// The reference points into settings.massResponses or to a static entry, so reading the settings
// again invalidates one from the table.
const MassResponseEntry &findMassResponse(const VarnSettings &settings, float mass)
{
    // Built once, on the first call. Its lift, decay, increase and drop force are all 0, and its
    // speed limits are 10000.
    static const MassResponseEntry builtIn = []
    {
        MassResponseEntry e;
        e.liftSpeed = 0;
        e.dropForce = 0;
        return e;
    }();
    const std::vector<MassResponseEntry> &entries = settings.massResponses;
    // Must come first: front() and back() below need at least one entry.
    if (entries.empty())
        return builtIn;
    // Thresholds 10, 50 and 200 put 49.9 in the first band and 50 in the second. Writing i + 1 on
    // the left avoids subtracting from an unsigned size; a single entry skips the loop.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].mass <= mass && mass < entries[i + 1].mass)
            return entries[i];
    // Reached for masses outside the bands: with 10, 50 and 200, a mass of 5 gets the first entry
    // and 200 or more the last.
    return mass < entries.front().mass ? entries.front() : entries.back();
}

} // namespace physics
