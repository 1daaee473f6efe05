// The Varn's tuning from "Data/varn_settings.txt": the tail and its motion
// ("Varn"), the player interface's control block ("Controls" with "Pad" and
// "Mouse"), the Varn unit's walking ("Unit") and the mass response table
// ("MassResponse") that scales the target's motion by what is held.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace physics
{

// Read directly by the player interface and the Varn unit's actor.
struct VarnControlSettings
{
    float padDeltaPower = 0;
    float padDeltaScale = 0;
    float padDeltaTurboFactor = 0;
    float padTriggerMovementFactor = 0;
    float mouseDeltaScale = 0.025f;
    int32_t mouseDeltaLimit = 5;
    float farPoseRange = 0;
    float nearPoseRange = 0;
    bool drawHelperCursor = false;
};

// How the Varn unit walks under direct control: speeds per second, turning
// in degrees per second; an empty aim bone turns nothing.
struct VarnUnitSettings
{
    float acceleration = 0;
    float maxSpeed = 0;
    float maxSpeedActive = 0;
    float friction = 0;
    float turnSpeed = 0;
    float turnAccuracy = 0;
    std::string aimBone;
};

struct MassResponseEntry
{
    std::string name;
    float mass = 0;
    float minimumSpeedTowardsController = 0;
    float liftSpeed = 0;
    float accelerationDecayLinear = 0;
    float accelerationDecayFactor = 0;
    float accelerationDecayNonlinearFactor = 0;
    float controllerAlignedAccelerationDecayLinear = 0;
    float controllerAlignedAccelerationDecayFactor = 0;
    float controllerAlignedAccelerationDecayNonlinearFactor = 0;
    float inactiveAccelerationDecayLinear = 0;
    float inactiveAccelerationDecayFactor = 0;
    float inactiveAccelerationDecayNonlinearFactor = 0;
    float accelerationIncreaseLinear = 0;
    float accelerationIncreaseFactor = 0;
    float accelerationIncreaseNonlinearFactor = 0;
    float accelerationDisableLinearIncreaseSpeed = 10000;
    float velocityRotationHelperFactor = 0;
    float maxVelocity = 10000;
    float dropForce = 0;
    float releaseExtraSpeedFactor = 0;
    bool centerForce = true;
    bool rotateAway = true;
};

// Times are in 15 ms ticks and angles in radians once read.
struct VarnSettings
{
    float length = 0;
    std::string tailHelper;
    int boxAmount = 0;
    float boxSizeX = 0;
    float boxSizeY = 0;
    float boxDamping = 0;
    float boxMass = 0;
    float varnMass = 0;
    bool centerForce = false;
    bool rotateAway = false;
    float velocityScaleFactor = 0;
    float maxVelocityFactor = 0;
    float maxDistance = 0;
    float heightWithActor = 0;
    float heightWithoutActor = 0;
    float bodyForceFactor = 0;
    float bodyUpForce = 0;
    float maxThrowAngleAdjust = 0;
    float maxAutoaimAngleAdjust = 0;
    float maxTurboAutoaimAngleAdjust = 0;
    float maxAimedThrowAutoaimAngleAdjust = 0;
    float minAimedThrowBetaAngle = 0;
    float maxAimedThrowBetaAngle = 0;
    float aimedThrowBetaAngleForceScale = 0;
    int aimedThrowPrepareTime = 0;
    float aimedThrowPrepareSpeed = 0;
    int aimedThrowTime = 0;
    float aimedThrowSpeed = 0;
    // The least speed a player's throw gives the held object (per tick, as
    // the tail's own), outwards from the unit: a still tail throws too.
    float minThrowSpeed = 0;
    int turboCooldown = 0;
    int turboDuration = 0;
    float turboAccelerationFactor = 0;
    float turboMaxvelocityFactor = 0;
    int restPoseTime = 0;
    int autoGrabTime = 0;
    float autoGrabSpeed = 0;
    float preferObjectsFromVarnDirectionNonlinearSpread = 0;
    float preferObjectsFromVarnDirectionDistanceFactor = 0;
    float preferObjectsWithMassLimit = 0;
    float preferObjectsWithMassFactor = 0;
    // Half the length of one box: length / boxAmount / 2 (0 without boxes).
    float halfBoxLength = 0;

    float restPoseReturnMethod = 0.5f;
    float restPoseScaleFactor = 0;
    float restPoseLinearSpeed = 0;

    VarnControlSettings controls;
    VarnUnitSettings unit;
    float unitMass = 1.0f;
    // Sorted by mass, ascending.
    std::vector<MassResponseEntry> massResponses;
};

// Reads the file's text into the settings; a text without any top-level
// group changes nothing and gives false. fileName only names the file in
// log lines.
bool readVarnSettings(std::string_view text, const std::string &fileName, VarnSettings &settings);
// Reads "Data/varn_settings.txt" through the file packages.
bool loadVarnSettings(VarnSettings &settings);

// The entry for a mass: the band [mass(i), mass(i + 1)) that holds it; below
// the first threshold the first entry, beyond the last the last. Without
// entries a built-in one that changes nothing.
const MassResponseEntry &findMassResponse(const VarnSettings &settings, float mass);

} // namespace physics
