// The crossing played with the Varn's tail: a player's script that logs
// each second where the walker, its tail end and the crate by the road are,
// and the pointer moves that steer the tail end by those values.
#pragma once
#include "DemoWindowSupport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace
{
// A player's script that logs, every second, where the walker stands (in
// millimetres), how much ammunition its scatter gun has left, what the Varn
// holds and where its tail end is, the first raider's hit points and place,
// how many raiders the mission's check counts, and where the crate by the
// road lies (its base's height over the ground in centimetres): each value
// behind a label line of its own, so that no two log lines in a row are
// alike.
const char *const walkerWatch = R"(
script walker_watch
global int,raiders_left
sub main
local int,crate
setPosition "s,7.5,-19.8"
findClosestTerrainObjectWithFilenamePart "crate"
unifiedHandleToValue
setVariable crate
loop
setPlayer 0
setUnitByIdString walker
unitPosition
setString "watch x"
printStringValue
getAccuratePositionX
printValue
setString "watch z"
printStringValue
getAccuratePositionZ
printValue
setString "watch ammo"
printStringValue
getAmmoForUnitWeapon W_Scatter
printValue
setString "watch varn"
printStringValue
varnHasObject
printValue
getVarnPosition
setString "watch arm x"
printStringValue
getAccuratePositionX
printValue
setString "watch arm z"
printStringValue
getAccuratePositionZ
printValue
setPlayer 1
setUnitByIdString raider1
setString "watch raider hp"
printStringValue
getUnitHP
printValue
unitPosition
setString "watch raider x"
printStringValue
getAccuratePositionX
printValue
setString "watch raider z"
printStringValue
getAccuratePositionZ
printValue
setString "watch raiders left"
printStringValue
getVariable raiders_left
printValue
getVariable crate
valueToUnifiedHandle
getUnifiedHandleObjectPosition
setString "watch crate x"
printStringValue
getAccuratePositionX
printValue
setString "watch crate z"
printStringValue
getAccuratePositionZ
printValue
setPositionHeightOnGround
movePositionHeight -500
getUnifiedHandleObjectDistanceToPositionFloat
multiplyFloatValue 100
setValue -500
addFloatValueToValue
setString "watch crate lift"
printStringValue
printValue
wait 1
endLoop
endSub
endScript
)";

// The value logged under the label the last time, or nothing.
std::optional<int> lastWatched(const std::string &log, const std::string &label)
{
    return lastLoggedValue(log, "watch " + label);
}

// Waits for the next second's values: the label logged once more.
bool waitForNextWatch(const TempDir &dir, int seconds)
{
    const size_t seen = countOf(readWholeFile(dir.file("log.txt")), "INFO: watch crate lift");
    return waitForLog(dir, "INFO: watch crate lift", seen + 1, seconds);
}

// A millimetre value of the last round in metres.
double metres(const std::string &log, const std::string &label)
{
    return double(lastWatched(log, label).value_or(0)) / 1000.0;
}

// Pointer moves of 10 pixels that push the Varn's tail end that way on the
// ground: screen up is +x, screen right is -z.
void nudgeArm(const XServer &server, double towardsX, double towardsZ, int moves)
{
    for (int i = 0; i < moves; ++i)
    {
        server.xdotool("mousemove_relative -- " + std::to_string(std::lround(-towardsZ * 10)) + " " +
                       std::to_string(std::lround(-towardsX * 10)));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

// Swings the tail end about the walker onto the bearing of a ground point
// turned by the offset (degrees towards +z), as a player steers it: each
// second's values decide the next moves.
bool pointArmAt(const XServer &server, const TempDir &dir, double x, double z, double offsetDegrees)
{
    constexpr double degree = 3.14159265358979 / 180.0;
    // A loaded machine's frames take fewer of the moves: as many rounds as
    // it needs.
    for (PlayedRounds patience(dir, "INFO: watch crate lift", 150); patience;)
    {
        if (!waitForNextWatch(dir, roundPatience))
            return false;
        const std::string log = readWholeFile(dir.file("log.txt"));
        const double wx = metres(log, "x"), wz = metres(log, "z");
        const double arm = std::atan2(metres(log, "arm z") - wz, metres(log, "arm x") - wx);
        const double error = std::remainder(std::atan2(z - wz, x - wx) + offsetDegrees * degree - arm,
                                            2 * 3.14159265358979);
        if (std::abs(error) < 3 * degree)
            return true;
        const double side = error > 0 ? 1 : -1;
        const int moves = std::clamp(int(std::abs(error) / degree / 2), 1, 20);
        nudgeArm(server, -std::sin(arm) * side, std::cos(arm) * side, moves);
    }
    return false;
}

// Brings the tail end within the distance of a ground point.
bool bringArmTo(const XServer &server, const TempDir &dir, double x, double z, double within)
{
    for (PlayedRounds patience(dir, "INFO: watch crate lift", 150); patience;)
    {
        if (!waitForNextWatch(dir, roundPatience))
            return false;
        const std::string log = readWholeFile(dir.file("log.txt"));
        const double dx = x - metres(log, "arm x"), dz = z - metres(log, "arm z");
        const double distance = std::hypot(dx, dz);
        if (distance < within)
            return true;
        nudgeArm(server, dx / distance * 0.8, dz / distance * 0.8, std::clamp(int(distance * 3), 1, 15));
    }
    return false;
}
} // namespace
