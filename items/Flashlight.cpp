// The flashlight and its light cone.
#include "items/Flashlight.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Quaternion.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GameMap.h"
#include "visual/lights/Spotlight.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace game
{

namespace
{

// Energy sums run in 64 bits and are held within int: the option table lets
// every energy value be as large as int allows.
int boundedEnergy(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int intOption(int id)
{
    return GameOptionManager::getInstance()->getIntOptionValue(id);
}

// Flat heading plus a fixed downward tilt; angle 0 gives about (0, -0.29, -0.96). Its x and z have
// the opposite sign to those of lightDirection.
Vector3 aimDirection(float angle)
{
    return Vector3(-std::sin(angle), -0.3f, -std::cos(angle)).getNormalized();
}

} // namespace

// [SECTION] The cone

FlashlightCone::FlashlightCone(float fullAngle, float range, Unit *owner)
    : halfAngle(fullAngle * 0.5f), range(range), rangeSquared(range * range), owner(owner)
{
    // The sector arrays have no initial values of their own, so this call must fill them before
    // the first query.
    setPositionAndDirection(Vector3(), Vector3(0.0f, 0.0f, 1.0f));
}

void FlashlightCone::setPositionAndDirection(const Vector3 &newPosition, const Vector3 &newDirection)
{
    position = newPosition;
    direction = newDirection;
    // Rays found from the old place no longer hold; each sector is measured again when a query
    // next falls into it.
    for (int k = 0; k < 8; k++)
    {
        sectorDistance[k] = range;
        sectorKnown[k] = false;
    }
}

// The range test uses the full 3D distance, but the angle test and the sectors work only in the
// x/z plane, so a point's height affects nothing but its distance.
float FlashlightCone::getLightAmount(const Vector3 &q, const RayTest &ray, float height)
{
    const float d2 = (q - position).getLengthSquared();
    if (d2 > rangeSquared)
        return 0.0f;
    const float alpha = Vector2(q.x - position.x, q.z - position.z).calculateAngle();
    const float beta = Vector2(direction.x, direction.z).calculateAngle();
    // The difference of two angles can leave the half circle: 3.0 - (-3.0) = 6.0 is really -0.283,
    // a point close to the axis.
    float delta = alpha - beta;
    if (delta < -3.1415f)
        delta += 6.283f;
    else if (delta > 3.1415f)
        delta -= 6.283f;
    if (std::fabs(delta) / 3.1415f * 180.0f > halfAngle)
        return 0.0f;
    const float c = halfAngle * 0.017453292f;
    // Maps the angle from +c down to -c onto sectors 0 to 7: the axis falls into sector 4, and the
    // edge at -c would give 8, hence the clamp.
    const int k = std::clamp(int((c - delta) * 8.0f / (2.0f * c)), 0, 7);
    if (!sectorKnown[k])
    {
        // The eight rays run from -c to +c with both edges included, so with a half angle of 20
        // degrees they stand about 5.7 degrees apart.
        const float phi = (2.0f * c / 7.0f) * float(k) - c;
        const Vector3 turned = Vector3(direction.x * std::cos(phi) + direction.z * std::sin(phi), 0.0f,
                                       direction.z * std::cos(phi) - direction.x * std::sin(phi))
                                   .getNormalized();
        const Vector3 origin = Vector3(position.x, position.y + height, position.z) + turned * 0.5f;
        // Without a ray test, or without a hit, the sector reaches the full range. The result is
        // kept until the next placement, so the height of the first query in a sector holds for
        // later ones.
        const float hit = ray ? ray(origin, turned, range) : -1.0f;
        sectorDistance[k] = hit >= 0.0f ? hit : range;
        sectorKnown[k] = true;
    }
    const float distance = std::sqrt(d2);
    if (distance > sectorDistance[k])
        return 0.0f;
    return 1.0f - distance / range;
}

float FlashlightCone::getLightAmount(const Vector3 &q, IVrell3D_Terrain *terrain, float height)
{
    // An empty test means nothing blocks the light.
    if (terrain == nullptr)
        return getLightAmount(q, RayTest(), height);
    return getLightAmount(
        q,
        [terrain](const Vector3 &origin, const Vector3 &dir, float reach)
        {
            Vrell3D_RayHit hit;
            return terrain->rayTest(origin, dir, reach, hit) ? hit.distance : -1.0f;
        },
        height);
}

float flashlightLightLevelAt(const GameMap &map, float x, float z)
{
    map.clampToInnerBounds(x, z);
    const ColorMap *colors = map.getColorMap();
    if (colors == nullptr)
        return 0.0f;
    const Vector3 lit = colors->getColorAtScaled(x, z);
    const Vector3 raw = colors->getRawColorAtScaled(x, z);
    const BrightnessMap *brightness = map.getBrightnessMap();
    const int b =
        brightness != nullptr ? brightness->getBrightness(brightness->scaledToMapX(x), brightness->scaledToMapY(z)) : 0;
    // The light's brightness must beat the mean raw colour by more than 10 steps of 255: at a mean
    // of 0.5 (127.5), 138 wins and gives 0.54, while 137 falls through to the lit colour.
    if (float(b - 10) > (raw.x + raw.y + raw.z) / 3.0f * 255.0f)
        return float(b) / 255.0f;
    return std::min({lit.x, lit.y, lit.z});
}

// [SECTION] The flashlight

Flashlight::Flashlight(Unit *unit, FlashlightLightLevel lightLevel, std::function<int()> tick,
                       std::function<int()> randomInt)
    : unit(unit), lightLevel(std::move(lightLevel)), tick(std::move(tick)), randomInt(std::move(randomInt)),
      energy(energyMax())
{
}

// Defined here because the header only declares Spotlight, and destroying the owned one needs the
// complete type.
Flashlight::~Flashlight()
{
    switchOff();
}

// The maximum and the low mark count as at least 1: both divide.
int Flashlight::energyMax() const
{
    return std::max(intOption(OPTION_GAME_FLASHLIGHT_ENERGY_MAX), 1);
}

int Flashlight::energyLow() const
{
    return std::max(intOption(OPTION_GAME_FLASHLIGHT_ENERGY_LOW), 1);
}

void Flashlight::setUnit(Unit *newUnit)
{
    // Cone and spot are made for one unit, so a shining light is switched off and on again to
    // build them for the new one.
    const bool wasOn = shining;
    switchOff();
    unit = newUnit;
    if (wasOn)
        setOn(true);
}

// Energy, depletion and the colour multiplier survive switching off.
void Flashlight::switchOff()
{
    swayPhase = shakePhase = 0;
    impactAmount = impactDirection = 0.0f;
    cone.reset();
    spotlight.reset();
    shining = false;
}

void Flashlight::setOn(bool on)
{
    if (!on)
    {
        if (shining)
            switchOff();
        return;
    }
    if (shining)
        return;
    swayPhase = shakePhase = 0;
    impactAmount = impactDirection = 0.0f;
    // A depleted light stays off until update has recharged it to the low mark.
    if (depleted || !operable)
        return;
    spotlight = spotMaker ? spotMaker(unit) : nullptr;
    // The order matters: setRotation only stores the angle unless shining is set, and it turns the
    // spot made just above. The closing update places cone and spot, but also spends one tick of
    // energy, so the light may be off again on return.
    shining = true;
    setRotation(aimAngle);
    cone = std::make_shared<FlashlightCone>(40.0f, 20.0f, unit);
    if (LightAmountModel *model = LightAmountModel::getInstance())
        model->addLightSource(cone);
    update(position);
}

void Flashlight::setOperable(bool value)
{
    operable = value;
    if (!value)
        setOn(false);
}

int Flashlight::getFlashlightEnergy() const
{
    // The product is taken in 64 bits, since energy x 100 can exceed int.
    return boundedEnergy(int64_t(energy) * 100 / energyMax());
}

void Flashlight::setEnergy(int percent)
{
    // More than 100 percent is allowed: with a maximum of 5000, 150 gives 7500. Update lets such a
    // surplus drain and does not cut it to the maximum.
    percent = std::clamp(percent, 0, 2000);
    energy = boundedEnergy(int64_t(percent) * energyMax() / 100);
    if (shining)
    {
        // Full energy shows the full colour again.
        colorMultiplier = Vector3(1.0f, 1.0f, 1.0f);
        showColor();
        // Below the low mark this dims the colour again at once; it also spends a tick of energy.
        update(position);
    }
}

float Flashlight::getEnergyRatio() const
{
    const int low = energyLow();
    // Falls in a straight line below the low mark: 250 of a low mark of 1000 gives 0.25.
    return energy > low ? 1.0f : float(energy) / float(low);
}

void Flashlight::setRotation(float angle)
{
    aimAngle = angle;
    if (!shining)
        return;
    float yaw = angle;
    float pitchTerm = std::fabs(pitch) > 0.001f ? pitch : 0.0f;
    if (shakeAmount != 0.0f)
    {
        const float s = std::sin(float(shakePhase) / float(shakePeriod));
        pitchTerm += s * shakeAmount;
        yaw += s * shakeAmount;
    }
    if (swayAmount != 0.0f)
    {
        // The period divides the phase and is not a full cycle: at 100, with 15 added per update,
        // the pitch swings once in about 42 updates. Yaw runs at half that speed, so the beam
        // draws a figure eight.
        const float f = float(swayPhase) / float(swayPeriod);
        pitchTerm += swayAmount * std::sin(f) * 0.5f;
        yaw += std::sin(f * 0.5f) * swayAmount;
    }
    if (std::fabs(pitch) > 0.001f)
    {
        Quaternion q;
        Quaternion(-pitchTerm, 0.0f, 0.0f).multiply(Quaternion(0.0f, yaw, 0.0f), q);
        Vector3 dir = q.getRotated(Vector3(0.0f, -0.3f, -1.0f)).getNormalized();
        // Turning x and z round matches the level branch: with no yaw and hardly any pitch both
        // give (0, -0.3, 1) before scaling.
        lightDirection = Vector3(-dir.x, dir.y, -dir.z);
    }
    else
    {
        // Impact jolts move the beam only while it has no pitch.
        if (impactAmount != 0.0f)
        {
            yaw += std::cos(impactDirection) * impactAmount;
            pitchTerm += std::sin(impactDirection) * impactAmount;
        }
        lightDirection = Vector3(std::sin(yaw), pitchTerm - 0.3f, std::cos(yaw)).getNormalized();
    }
    // The spot shines along its direction, whose x and z count the other
    // way round from the flashlight's: it lights what the unit aims at.
    if (spotlight)
        spotlight->setDirection(Vector3(-lightDirection.x, lightDirection.y, -lightDirection.z));
}

void Flashlight::showColor()
{
    if (spotlight)
        spotlight->setColorMultiplier(LightColor(colorMultiplier.x, colorMultiplier.y, colorMultiplier.z));
}

void Flashlight::applyBrightness()
{
    if (requestedBrightness != appliedBrightness)
    {
        if (spotlight)
            spotlight->setColorMultiplier(LightColor(requestedBrightness, requestedBrightness, requestedBrightness));
        appliedBrightness = requestedBrightness;
        // A single request of 0.5 shows for one frame: the request returns to 1, which differs
        // from the applied 0.5, so the next call restores full brightness.
        requestedBrightness = 1.0f;
    }
    if (shining && spotlight)
        spotlight->updateFakelight();
}

// Sway rises by 0.001 a call but falls by 0.0001, and only on even ticks: called once a tick, 0 to
// 0.05 takes about 50 ticks and the way back about 1000. Close to the target it snaps.
void Flashlight::setSwayFactor(float target)
{
    if (target - 0.001f >= swayAmount)
        swayAmount += 0.001f;
    else if (swayAmount < target + 0.0001f)
        swayAmount = target;
    else if ((tick() & 1) == 0)
        swayAmount -= 0.0001f;
}

void Flashlight::setSwayTime(int period)
{
    if (period == swayPeriod)
        return;
    // Scaling the phase keeps phase / period, so the beam does not jump: 50 of 100 becomes 100 of
    // 200.
    swayPhase = int(float(swayPhase) / float(swayPeriod) * float(period));
    swayPeriod = std::max(period, 1);
}

void Flashlight::addImpact(float amount)
{
    // A new jolt replaces the old one; update takes 0.01 off per call, so 0.2 lasts about 20
    // updates.
    impactAmount = amount;
    impactDirection = float(randomInt() % 360) / 180.0f * 3.1415925f;
}

void Flashlight::update(const Vector3 &p)
{
    position = p;
    swayPhase += 15;
    shakePhase += 15;
    if (impactAmount > 0.0f)
        impactAmount = std::max(impactAmount - 0.01f, 0.0f);
    const int low = energyLow();
    if (shining)
    {
        lightPosition = p;
        if (lightOffset != 0.0f)
        {
            Vector3 offset = aimDirection(aimAngle);
            if (std::fabs(pitch) > 0.001f)
                offset = Quaternion(0.0f, 0.0f, -pitch).getRotated(offset);
            lightPosition += offset * lightOffset;
        }
        if (spotlight)
            spotlight->setPosition(lightPosition);
        // Placing the cone also clears its sectors, which limits it to eight rays per update.
        if (cone)
            cone->setPositionAndDirection(p, aimDirection(aimAngle));
        // A negative usage recharges, up to the maximum.
        energy = boundedEnergy(std::min<int64_t>(int64_t(energy) - intOption(OPTION_GAME_FLASHLIGHT_ENERGY_USAGE),
                                                 std::max<int64_t>(energy, energyMax())));
        if (energy < low)
        {
            const float t = float(energy) / float(low);
            // Above 1000 the dimmed colour is steady. Below, it shows only on some ticks of every
            // 11: energy 200 gives 200 / 50 = 4, so 4 ticks are dimmed and 7 nearly dark. From 550
            // up no tick is dark.
            if (energy > 1000 || tick() % 11 < energy / 50)
                colorMultiplier = Vector3(0.2f + 0.8f * t, 0.15f + 0.85f * t, 0.1f + 0.9f * t);
            else
                colorMultiplier = Vector3(0.15f, 0.15f, 0.05f);
            showColor();
        }
        // Exactly 0 still shines; the light goes out when usage takes the energy below it.
        if (energy < 0)
        {
            energy = 0;
            depleted = true;
            switchOff();
        }
        rechargeRate = 0;
        return;
    }
    // The caller's light level source clamps into the map (the game's is
    // flashlightLightLevelAt).
    const float level = lightLevel ? lightLevel(p.x, p.z) : 0.0f;
    int recharge = 0;
    if (level >= float(intOption(OPTION_GAME_FLASHLIGHT_RECHARGE_MIN_ILLUMINATION)) / 100.0f)
    {
        const double dynamic = std::clamp(double(level) * intOption(OPTION_GAME_FLASHLIGHT_RECHARGE_DYNAMIC),
                                          double(INT_MIN), double(INT_MAX));
        // With level 0.5, dynamic 10 and static 2 the recharge is 7. In the dark the other branch
        // works only below the low mark, so darkness restores little more than that mark.
        recharge = boundedEnergy(int64_t(intOption(OPTION_GAME_FLASHLIGHT_RECHARGE_STATIC)) + int64_t(dynamic));
    }
    else if (energy < low)
        recharge = intOption(OPTION_GAME_FLASHLIGHT_RECHARGE_STATIC_DARK);
    const int max = energyMax();
    // A surplus above the maximum is left as it is.
    if (energy < max)
        energy = boundedEnergy(std::min<int64_t>(int64_t(energy) + recharge, max));
    // Waiting for the low mark, not just for some energy, keeps an emptied light from being
    // switched on for a moment only.
    if (energy >= low)
        depleted = false;
    rechargeRate = recharge;
}

} // namespace game
