// Camera areas, the area and close-up camera systems and their mixer.
#include "control/CameraSystem.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui
{

namespace
{
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

Vector3 times(const Vector3 &v, float s)
{
    return Vector3(v.x * s, v.y * s, v.z * s);
}

// (d, 0, 0) turned by the rotation made from the angles (0, angle, pitch)
// in degrees.
Vector3 turnedDistance(float angle, float pitch, float d)
{
    Quaternion rotation(0.0f, angle * DEGREES_TO_RADIANS, pitch * DEGREES_TO_RADIANS);
    Vector3 v(d, 0, 0);
    rotation.rotateVector(v);
    return v;
}

// (0, 1, 0) turned about the axis by the angle in radians.
Vector3 upTurnedAbout(const Vector3 &axis, float radians)
{
    Quaternion rotation;
    rotation.makeFromAxisRotation(axis, radians);
    Vector3 v(0, 1, 0);
    rotation.rotateVector(v);
    return v;
}

// Within 180 degrees of the reference.
float nearAngle(float angle, float reference)
{
    // Adds or takes off whole turns until the difference is at most 180: 350 with reference 10
    // becomes -10, which is the same heading.
    while (angle - reference > 180)
        angle -= 360;
    while (angle - reference < -180)
        angle += 360;
    return angle;
}

std::string number(float value)
{
    // 64 characters hold the longest finite float that "%f" writes: a sign, 39 digits, the point
    // and six decimals.
    char text[64];
    snprintf(text, sizeof(text), "%f", double(value));
    return text;
}
} // namespace

// The same object on each call, so values written through the reference are still there for the
// next caller.
CameraAreaParameters &getCameraAreaParameters()
{
    static CameraAreaParameters parameters;
    return parameters;
}

// [SECTION] Areas

CameraArea::CameraArea(const CameraAreaParameters &parameters)
    : parameters(parameters), fov(parameters.fov), bank(parameters.bank), offset(parameters.offset)
{
    // The area's own axes: forward runs from the middle of edge 1-2 to the middle of edge 3-4, and
    // side is level and at right angles to it. update() measures the followed point along these.
    middle12 = times(parameters.corner1 + parameters.corner2, 0.5f);
    middle34 = times(parameters.corner3 + parameters.corner4, 0.5f);
    forward = (middle34 - middle12).getNormalized();
    side = forward.getCrossWith(Vector3(0, 1, 0)).getNormalized();
}

// Works out the weights first, then the view from the followed point. A point ends with an inside
// weight or an edge weight, never both; AreaCameraSystem::update() relies on fresh values of each.
// The angle and the time passed in are not used.
void CameraArea::update(float x, float y, float z, float, float)
{
    const Vector3 p(x, y, z);
    const Vector3 corners[4] = {parameters.corner1, parameters.corner2, parameters.corner3,
                                parameters.corner4};

    // 1. Inside: on the inner side of all four edges.
    insideWeight = 1;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 e = corners[(i + 1) % 4] - corners[i];
        // Only x and z enter the y component, so height does not count, and a point right on an
        // edge is inside. The corners must run in the order that makes this positive: (0,0,0),
        // (0,0,10), (10,0,10), (10,0,0) hold (5,0,5), where the first edge gives 50.
        if (e.getCrossWith(p - corners[i]).y < 0)
        {
            insideWeight = 0;
            break;
        }
    }

    // 2. Edge weight: a fade across each end edge, and beyond the sides.
    const auto tiltedNormal = [](const Vector3 &d)
    { return Vector3(d.z - d.y, d.x - d.z, d.y - d.x).getNormalized(); };
    float u = 0;
    const int ends[2][2] = {{0, 1}, {2, 3}};
    const int sides[2][2] = {{1, 2}, {3, 0}};
    for (const auto &end : ends)
    {
        const Vector3 d = corners[end[1]] - corners[end[0]];
        const Vector3 r = p - corners[end[0]];
        const float dd = d.getDotWith(d);
        const float t = dd > 0 ? r.getDotWith(d) / dd : 0.0f;
        const Vector3 v = r + times(d, t);
        // The tilted normal is (1,1,1) crossed with the edge, so at right angles to it. m rises
        // from 0 where the dot product is -5.5 to 1 where it is 1.5.
        float m = (tiltedNormal(d).getDotWith(v) - 1.5f) / 7 + 1;
        bool outsideSide = false;
        for (const auto &edge : sides)
        {
            const Vector3 e = corners[edge[1]] - corners[edge[0]];
            const Vector3 q = p - corners[edge[0]];
            if (q.x * e.z - q.z * e.x >= 0)
                continue;
            outsideSide = true;
            // Beyond a side the ramp is folded back past its top, so 1.2 counts as 0.8, and the
            // result is scaled by the fade across that side.
            if (m > 1)
                m = 2 - m;
            if (m < 0)
                m = 0;
            const float ee = e.getDotWith(e);
            const float ts = ee > 0 ? q.getDotWith(e) / ee : 0.0f;
            const Vector3 vs = q + times(e, ts);
            const float sideWeight = std::max(tiltedNormal(e).getDotWith(vs) / 3 + 1, 0.0f);
            u += sideWeight * m;
        }
        // Between the two sides nothing is folded: an m outside 0 to 1 means the point is not in
        // this end's fade.
        if (!outsideSide)
            u += m < 0 || m > 1 ? 0.0f : m;
    }
    u = std::min(u, 1.0f);
    edgeWeight = u;
    // Inside the fade the edge weight takes over, even for a point within all four edges.
    if (u > 0)
        insideWeight = 0;

    // 3. The camera point: the followed point in area coordinates, moved
    //    from the target by the follow factors, then backed off.
    const auto local = [&](const Vector3 &q)
    {
        const float dx = q.x - middle12.x, dz = q.z - middle12.z;
        return Vector3(side.x * dx + side.z * dz, q.y, forward.x * dx + forward.z * dz);
    };
    const Vector3 l0 = local(parameters.target), l1 = local(p);
    // A follow factor of 0 keeps the camera's base at the target on that axis and 1 moves it fully
    // with the point. Target 2, point 10 and factor 0.25 give 4.
    const Vector3 k(l0.x + (l1.x - l0.x) * parameters.follow.x, l0.y + (l1.y - l0.y) * parameters.follow.y,
                    l0.z + (l1.z - l0.z) * parameters.follow.z);
    const Vector3 c =
        Vector3(middle12.x + side.x * k.x + forward.x * k.z, k.y,
                middle12.z + side.z * k.x + forward.z * k.z) +
        offset +
        turnedDistance(parameters.angle + angleAdjustment, -parameters.betaAngle, parameters.distance);

    // 4. The view from there back at the point.
    const Vector3 w = (p + offset) - c;
    // With the camera exactly on the point there is no direction to measure, so betaAngle keeps
    // its last value.
    if (w.getLengthSquared() > 0)
    {
        // getAngleTo() has no sign, so the sign of w.z picks the half turn: (0,0,-1) gives -90,
        // and (0,0,1) gives 450, which is 90. Results may lie outside 0 to 360; nearAngle() evens
        // that out when areas are blended.
        angle = w.getAngleTo(Vector3(-1, 0, 0)) * -180.0f / 3.1415f;
        if (w.z > 0)
            angle = 360 - angle;
        // Measured from straight up, less 90: a level view gives 0 and a view straight down 90,
        // before the adjustment.
        betaAngle = w.getAngleTo(Vector3(0, 1, 0)) * 180.0f / 3.1415f - 90 + betaAdjustment;
    }
    angle += angleAdjustment;
    distance = w.getLength() + distanceAdjustment;
}

// [SECTION] Area system

AreaCameraSystem::AreaCameraSystem()
{
    for (CameraSpring &spring : springs)
    {
        // The mass of 1.5 only raises the damping, since the spring's step divides by 1. Stiffness
        // 4 gives a damping of 4.9 where 4 would be critical, so the view settles without swinging
        // past its target.
        spring.setStiffness(response);
        spring.setMass(1.5f);
    }
}

void AreaCameraSystem::addArea(std::unique_ptr<ICameraArea> area)
{
    if (!area)
        return;
    // The system owns its areas; one over the limit is destroyed when this returns.
    if (areas.size() >= size_t(MAX_AREAS))
    {
        Logger::getInstance()->warning("AreaCameraSystem::addArea - Too many camera areas, area ignored.");
        return;
    }
    areas.push_back(std::move(area));
}

void AreaCameraSystem::moveAngle(float value)
{
    // Areas without weight get the change too, not just the one in view. The other move methods
    // work the same way.
    for (auto &area : areas)
        area->addAngle(value);
}
void AreaCameraSystem::moveBetaAngle(float value)
{
    for (auto &area : areas)
        area->addBetaAngle(value);
}
void AreaCameraSystem::moveBank(float value)
{
    for (auto &area : areas)
        area->addBank(value);
}
void AreaCameraSystem::moveFOV(float value)
{
    for (auto &area : areas)
        area->addFOV(value);
}
void AreaCameraSystem::moveDistance(float value)
{
    for (auto &area : areas)
        area->addDistance(value);
}

void AreaCameraSystem::setResponse(float value)
{
    response = value;
    // Three springs here; update() gives all four the response again before it steps them.
    for (int i = 0; i < 3; ++i)
        springs[i].setStiffness(value);
}

void AreaCameraSystem::update(float x, float y, float z, float dt)
{
    const Vector3 point(x, y, z);
    const Vector3 move = point - lastPoint;
    lastPoint = point;
    const float scroll = float(game::getOptionInt(game::OPTION_CAMERA_SCROLLY_AMOUNT)) * 0.01f;

    // Comes before the weights and angles are read below, as this call refreshes them. The angle
    // handed in is still the blend of the last update.
    for (auto &area : areas)
        area->update(x, y, z, angle, dt);

    float insideSum = 0, edgeSum = 0;
    std::string debugText;
    for (size_t i = 0; i < areas.size(); ++i)
    {
        ICameraArea &area = *areas[i];
        const float wi = area.getInsideWeight(), we = area.getEdgeWeight();
        if (wi == 0 && we == 0)
        {
            area.reset();
            continue;
        }
        insideSum += wi;
        edgeSum += we;
        debugText += std::to_string(i) + ": " + number(wi) + ", " + number(we) + ", " +
                     number(area.getAngle()) + "    ";
    }

    // Taken before clearBlend() sets angle to 0, and fixed for the whole blend even when
    // currentArea changes in the loop.
    const float reference = currentArea >= 0 ? areas[size_t(currentArea)]->getAngle() : angle;
    const auto clearBlend = [&]
    {
        angle = betaAngle = bank = distance = fov = 0;
        offset = Vector3();
    };
    const auto addBlend = [&](const ICameraArea &area, float weight)
    {
        // All headings are brought to the same side of the reference before they are averaged.
        // Equal weights of 350 and 10 with reference 10 give 0; the plain mean would be 180, the
        // opposite way.
        angle += nearAngle(area.getAngle(), reference) * weight;
        betaAngle += area.getBetaAngle() * weight;
        bank += area.getBank() * weight;
        distance += area.getDistance() * weight;
        fov += area.getFOV() * weight;
        offset += times(area.getOffset(), weight);
    };
    if (insideSum > 0)
    {
        clearBlend();
        for (size_t i = 0; i < areas.size(); ++i)
            if (areas[i]->getInsideWeight() > 0)
            {
                addBlend(*areas[i], areas[i]->getInsideWeight() / insideSum);
                // When areas overlap, the last one in the list becomes current. It supplies the
                // view once the point is inside none.
                currentArea = int(i);
            }
    }
    else if (currentArea >= 0)
    {
        const ICameraArea &area = *areas[size_t(currentArea)];
        angle = area.getAngle();
        betaAngle = area.getBetaAngle();
        bank = area.getBank();
        distance = area.getDistance();
        fov = area.getFOV();
        offset = area.getOffset();
    }
    if (edgeSum > 0)
    {
        float divisor = 1;
        // Up to a sum of 1, edge areas take their share from the view found so far: 0.3 and 0.2
        // leave it 0.5. Above 1 that view is dropped and the weights are scaled: 0.9 and 0.6
        // become 0.6 and 0.4.
        if (edgeSum > 1)
        {
            clearBlend();
            divisor = edgeSum;
        }
        else
        {
            angle *= 1 - edgeSum, betaAngle *= 1 - edgeSum, bank *= 1 - edgeSum;
            distance *= 1 - edgeSum, fov *= 1 - edgeSum;
            offset = times(offset, 1 - edgeSum);
        }
        for (auto &area : areas)
            if (area->getEdgeWeight() > 0)
                addBlend(*area, area->getEdgeWeight() / divisor);
    }

    // Shifts the view along the point's last movement, more for a softer response: at response 100
    // a move of 0.1 adds 0.3. A response of 0 would divide by zero.
    if (response != 0)
        offset += times(move, 300 / response);
    // scroll is the option's percentage as a fraction: 25 looks a quarter of the way from the
    // point to the target.
    lookTarget = times(point, 1 - scroll) + times(target, scroll) + offset;
    position = lookTarget + turnedDistance(angle, -betaAngle, distance);
    up = upTurnedAbout((lookTarget - position).getNormalized(), bank * DEGREES_TO_RADIANS);

    if (game::getOptionBool(game::OPTION_CAMERA_SYSTEM_DEBUG))
        Logger::getInstance()->error(debugText + number(angle));

    // The field of view is a single number, so it travels in the x of the fourth spring.
    const Vector3 rests[4] = {position, lookTarget, up, Vector3(fov, 0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        springs[i].setStiffness(response);
        springs[i].setTarget(rests[i]);
        // The step takes whole milliseconds: the fraction of dt is lost, and a dt below 1 moves
        // nothing.
        springs[i].step(int(dt));
    }
}

// [SECTION] Close-up system

void CloseUpCameraSystem::update(float x, float y, float z, float)
{
    position = Vector3(x, y + 1.395f, z);
    // The height comes from the followed point and the sine of the parameter, not from target.y;
    // parameter 0 looks level. The camera is then pushed back from this spot, so it must be set
    // first.
    lookTarget = Vector3(target.x, std::sin(parameter) + y + 1.395f, target.z);
    position += times((position - lookTarget).getNormalized(), 1.687f);
    // A fixed tilt of about 7.7 degrees. This view has no springs and takes effect at once.
    up = upTurnedAbout((lookTarget - position).getNormalized(), -0.13439035f);
    fov = 70;
}

// [SECTION] Mixer

CameraSystemMixer::CameraSystemMixer()
{
    systems[0] = std::make_unique<AreaCameraSystem>();
    systems[1] = std::make_unique<CloseUpCameraSystem>();
}

void CameraSystemMixer::clearAreas()
{
    // A new system rather than an emptied one, so the springs, the current area and the response
    // start over as well.
    systems[0] = std::make_unique<AreaCameraSystem>();
}

void CameraSystemMixer::addArea(std::unique_ptr<ICameraArea> area)
{
    systems[0]->addArea(std::move(area));
}

void CameraSystemMixer::setMode(int index)
{
    // Asking for the current mode again changes nothing, so feedCameraSystem() can call this every
    // time without restarting the fade.
    if (index == current || index < 0 || index >= 2)
        return;
    weights[0] = weights[1] = 0;
    weights[index] = 1;
    previous = current;
    current = index;
    elapsed = 0;
    // In milliseconds: a slow return to the areas, a quick move to the close-up.
    duration = index == 0 ? 4000 : 600;
}

void CameraSystemMixer::setTarget(float x, float y, float z)
{
    target = Vector3(x, y, z);
    // Only the current system is told; the other keeps the target it had.
    systems[current]->setTarget(x, y, z);
}

void CameraSystemMixer::setFloatParameter(float value)
{
    systems[current]->setFloatParameter(value);
}

void CameraSystemMixer::moveAngle(float value)
{
    for (auto &system : systems)
        system->moveAngle(value);
}
void CameraSystemMixer::moveBetaAngle(float value)
{
    for (auto &system : systems)
        system->moveBetaAngle(value);
}
void CameraSystemMixer::moveBank(float value)
{
    for (auto &system : systems)
        system->moveBank(value);
}
void CameraSystemMixer::moveFOV(float value)
{
    for (auto &system : systems)
        system->moveFOV(value);
}
void CameraSystemMixer::moveDistance(float value)
{
    for (auto &system : systems)
        system->moveDistance(value);
}

void CameraSystemMixer::setResponse(float value)
{
    response = value;
    for (auto &system : systems)
        system->setResponse(value);
}

void CameraSystemMixer::update(float x, float y, float z, float dt)
{
    if (elapsed < duration)
    {
        elapsed += int(dt);
        if (duration != 0 && elapsed <= duration)
        {
            // A cosine ease from 1 to 0: 150 of 600 ms leaves the previous system 0.854 and gives
            // the current one 0.146.
            const float l = std::cos(float(elapsed) / float(duration) * 3.1415927f) * 0.5f + 0.5f;
            weights[previous] = l;
            weights[current] = 1 - l;
        }
        else
        {
            weights[previous] = 0;
            weights[current] = 1;
        }
    }

    position = lookTarget = up = Vector3();
    fov = 0;
    for (int i = 0; i < 2; ++i)
    {
        // A system without weight is not updated, so its springs and last point stand still until
        // it is mixed in again.
        if (weights[i] <= 0)
            continue;
        systems[i]->update(x, y, z, dt);
        position += times(systems[i]->getPosition(), weights[i]);
        lookTarget += times(systems[i]->getTarget(), weights[i]);
        // The two weights add up to 1, so the sums need no scaling, but a mix of two unit up
        // vectors can come out shorter than 1.
        up += times(systems[i]->getUp(), weights[i]);
        fov += systems[i]->getFOV() * weights[i];
    }
}

void feedCameraSystem(CameraSystemMixer &mixer, const Vector3 &focus, const CameraSystemArmState &arm)
{
    // The close-up follows the arm while it aims or throws.
    if (arm.present)
        mixer.setTarget(arm.predictedPosition.x, arm.predictedPosition.y, arm.predictedPosition.z);
    if (arm.present && arm.active)
    {
        mixer.setMode(1);
        // Must follow setMode(1), because the mixer passes the value to the current system only.
        mixer.setFloatParameter(arm.state);
    }
    else
        mixer.setMode(0);
    mixer.setResponse(game::getOptionFloat(game::OPTION_CAMERA_SYSTEM_RESPONSE));
    // A fixed 15 ms for each call, whatever time has really passed: the 600 ms fade takes 40 calls
    // and the 4000 ms one 267.
    mixer.update(focus.x, focus.y, focus.z, 15);
}

} // namespace ui
