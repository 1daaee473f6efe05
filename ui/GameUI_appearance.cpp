// The look of every unit each frame: blob shadow, colour-map lighting, fades
// and the flashlight's aim.
#include "ui/GameUI.h"
#include "ui/GameUI_local.h"
#include "ui/UnitAppearance.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/MathUtils.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "items/Flashlight.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/AreaMap.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "ui/GeometryHelpers.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/lights/LightManager.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui
{

namespace
{
// One game tick at the normal time factor, in the clock's milliseconds.
constexpr float tickMs = 14.925373f;
constexpr float degreesToRadians = 0.01745329238474369f;
} // namespace

// Works out the blob for one unit from plain values, with no engine calls, so runUnitAppearance
// can decide afterwards whether to draw it. The early returns hand back the result just as
// constructed.
ShadowResult computeFakeShadow(const ShadowInput &in)
{
    ShadowResult out;
    // Each test is a negated "greater than", so a NaN strength or size also ends here instead of
    // reaching the drawing code.
    if (!(in.strength > 0.05f && in.width > 0.1f && in.depth > 0.1f))
        return out;
    // The gap counts the same above and below the ground, so a unit sunk 0.5 into a slope gets the
    // same shadow as one 0.5 up.
    const float g = std::fabs(in.position.y - in.groundHeight);
    if (!(g < 2.0f))
        return out;
    // t runs from 0 on the ground to just under 1 at a gap of 2. The blob widens and weakens with
    // it: at a gap of 1, t is 0.5, the sides are 1.875 times as long and the strength is halved.
    const float t = g * 0.5f;
    out.width = in.width * (t * 1.75f + 1.0f);
    out.depth = in.depth * (t * 1.75f + 1.0f);
    // The tilt of the ground lifts the blob. Flat ground (normal.y of 1) adds nothing, and a
    // normal.y of 0.8 adds 0.06.
    out.point = Vector3(in.position.x, in.groundHeight + (1.0f - in.normal.y) * 0.3f, in.position.z);
    float a = std::max((1.0f - t) * in.strength * in.normal.y, 0.0f);
    // Static light thins the shadow, down to none at a light amount of 1. The caller clamps that
    // amount to 0..1.
    a *= 1.0f - in.lightAmount;
    // Squared distance spares the root outside the fading band. Up to 1 away the strength is kept,
    // at 1.5 it is halved, and beyond 2 it is zero.
    const float q = (in.reference - out.point).getLengthSquared();
    if (q > 4.0f)
        a = 0;
    else if (q > 1.0f)
        a *= 1.0f - (std::sqrt(q) - 1.0f);
    // Visibility is a threshold here, not a factor: a half-faded unit keeps its whole shadow,
    // which goes at once below 0.01.
    if (in.visibility < 0.01f)
        a = 0;
    // The cap comes after the factors, so a type strength above 1 can still make up for height or
    // light before it is cut to 1.
    a = std::min(a, 1.0f);
    out.strength = a;
    out.draw = a > 0.005f;
    return out;
}

// Offsets for the flashlight over one jump. Progress 0 and 1 both give no nod, full strength and a
// yaw of nothing or one whole turn, so the light leaves and rejoins its normal aim without a jump.
SomersaultAim somersaultAim(float progress, bool forwards)
{
    const float p = std::clamp(progress, 0.0f, 1.0f);
    SomersaultAim aim;
    aim.yaw = (forwards ? 1.0f : -1.0f) * p * 6.2831855f;
    // The sine goes through two whole periods, so the light nods up and down twice. At progress
    // 0.125 it is at its peak of 0.3 radians.
    aim.pitch = 0.3f * std::sin(p * 3.1415927f * 4);
    // Half a sine wave: full strength at both ends and 0.5 at progress 0.5.
    aim.strength = 1 - 0.5f * std::sin(p * 3.1415927f);
    return aim;
}

Vector3 applyLightingFloor(const Vector3 &c)
{
    // Each channel is raised by itself, so a strong colour also loses some saturation: (1, 0, 0)
    // becomes (1, 0.1, 0.1).
    return Vector3(std::max(c.x, 0.1f), std::max(c.y, 0.1f), std::max(c.z, 0.1f));
}

Vector3 applyHeightDarkening(const Vector3 &c, float heightDifference)
{
    // Differences up to 2 leave the colour alone. From there it falls in a straight line: 4.5
    // gives half the colour, 7 and more gives black.
    if (!(heightDifference > 2.0f))
        return c;
    return c * (1.0f - std::min((heightDifference - 2.0f) / 5.0f, 1.0f));
}

float flashlightPitchForCursorDistance(float r)
{
    // The result is in radians and falls as the cursor moves away: about 0.47 at distance 0, 0.27
    // at 100, and the lower stop of -0.2 from about 336 on.
    return std::max(0.47123894f - r * 0.002f, -0.2f);
}

// Gives the share of ground with material 0 round a point, from 0 to 1, by weighing four cells
// against each other. Without an area map the share is 0.
float groundTerrainBlend(const game::GameMap &map, float x, float z)
{
    const game::AreaMap *area = map.getAreaMap();
    if (area == nullptr)
        return 0;
    // The point in cell units (cell c spans c..c + 1), the even line nearest
    // to it, and its place between the cells before and after that line:
    // from one even line to the next the blend goes on without a step.
    const auto cells = [](float at, float firstMiddle, float secondMiddle)
    { return (at - firstMiddle) / (secondMiddle - firstMiddle) + 0.5f; };
    // Two neighbouring cell middles give both origin and scale. If cells 0 and 1 have their
    // middles at 10 and 12, position 11 gives 1, the edge between them.
    const float u = cells(x, map.obstacleToScaledX(0), map.obstacleToScaledX(1));
    const float v = cells(z, map.obstacleToScaledY(0), map.obstacleToScaledY(1));
    // For u = 5.3 the nearest even line is 6, so columns 5 and 7 are read and fx is 0.15. The line
    // changes at odd values: just below 5 the weight is almost wholly on column 5, and at 5 it is
    // wholly there, which keeps the result continuous.
    const int col = 2 * int(std::lround(u * 0.5f)), row = 2 * int(std::lround(v * 0.5f));
    const float fx = std::clamp((u - float(col - 1)) * 0.5f, 0.0f, 1.0f);
    const float fz = std::clamp((v - float(row - 1)) * 0.5f, 0.0f, 1.0f);
    // A cell counts wholly or not at all; the soft edge comes from the weights below alone.
    const auto sand = [&](int c, int r)
    { return game::GameScene::getTerrainMaterialForPaletteSlot(area->getMaskedValue(c, r, 15)) == 0 ? 1.0f : 0.0f; };
    // Blends along x on both rows first, then between the rows. If just the two far cells count,
    // the result is fz itself.
    const float near = sand(col - 1, row - 1) * (1 - fx) + sand(col + 1, row - 1) * fx;
    const float far = sand(col - 1, row + 1) * (1 - fx) + sand(col + 1, row + 1) * fx;
    return near * (1 - fz) + far * fz;
}

float nextTerrainBlend(float previous, float ground, float factor)
{
    // Goes part of the way from the old value to the ground's: from 0.2 towards 1 with factor 0.5
    // gives 0.6. The clamp matters because unitInterpolationFactor can exceed 1, which would
    // overshoot.
    return previous + (ground - previous) * std::clamp(factor, 0.0f, 1.0f);
}

float unitInterpolationFactor(float timeFactor, int now, int lastTickTime)
{
    // At the normal time factor the answer is 1 whatever the clock says. Otherwise it is the share
    // of a tick gone by, without an upper limit: 30 ms after the last tick gives about 2.
    if (timeFactor == 1.0f)
        return 1.0f;
    return float(now - lastTickTime) / tickMs;
}

// Recolours nothing itself. It moves the remembered lighting position far away, so the next
// runUnitAppearance sees the unit as moved and lights it again.
void GameUI::invalidateUnitLighting(bool nearPlayerOnly)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return;
    const Vector3 far(-99999, -99999, -99999);
    Vector3 centre;
    float radius = 100000.0f;
    // Without a first-person unit in slot 0 there is no place to centre on, so the wide radius
    // round the origin stays, even when just the near units were asked for.
    if (nearPlayerOnly && firstPersonUnits[0] != nullptr)
    {
        centre = firstPersonUnits[0]->getPosition();
        radius = 50.0f;
    }
    for (int owner = 0; owner < playerCount; ++owner)
    {
        // Each query hands over an iterator that this loop must free, hence the unique_ptr. A null
        // one counts as no units.
        std::unique_ptr<game::IUnitListIterator> it(
            game->getUnitList()->getNearbyOwnedUnits(owner, centre, radius));
        while (it != nullptr && it->iterateAvailable())
            it->iterateNext()->setLastLightingPosition(far);
    }
}

// The order of the steps matters: the shadow is drawn from the visual's state before
// prepareForRender, turning towards the player comes ahead of that call, and the flashlight is
// settled before the halo reads it.
void GameUI::runUnitAppearance(int elapsed)
{
    (void)elapsed;
    if (game == nullptr || game->getUnitList() == nullptr)
        return;
    const game::GameMap *map = game->getGameMap();
    // Worked out once, so all units in this frame share the same factor for the sand blend and for
    // prepareForRender.
    const float factor = unitInterpolationFactor(Timer::getTimeFactor(), Timer::getTime(), game->getLastTickTime());
    game::Unit *player = firstPersonUnits[0];
    LinkedListIterator it(game->getUnitList()->getAllUnits());
    while (it.hasNext())
    {
        auto *unit = static_cast<game::Unit *>(it.next());
        VisualObject *visual = unit->getVisualObject();
        // A unit without a visual skips everything below, its flashlight and halo included.
        if (visual == nullptr)
            continue;
        const game::UnitType *type = unit->getUnitType();
        // This one flag decides both the shadow and the colour lighting further down.
        const bool mapLighting = unit->isFakeShadowAndMapLighting();
        // 1. Fake shadow. (The map's light animation is the units'
        //    sunlight pass, which the same flag decides.)
        if (mapLighting && type != nullptr && map != nullptr)
        {
            const game::UnitTypeValues &values = type->getValues();
            ShadowInput in;
            in.position = visual->getPosition();
            in.groundHeight = map->getScaledHeightAt(in.position.x, in.position.z);
            in.normal = getTerrainNormal(map, in.position, 0.5f, 0.5f);
            in.width = values.shadowsizex;
            in.depth = values.shadowsizez;
            in.strength = values.shadowstrength;
            // Where the model itself stands (zero without a model): a shadow
            // far from it fades out.
            in.reference = visual->getVisualObjectModel() != nullptr ? visual->getVisualObjectModel()->getPosition()
                                                                     : Vector3();
            if (game::LightAmountModel *light = game::LightAmountModel::getInstance())
                in.lightAmount = std::clamp(light->getStaticLightAmount(in.position, 0.5f), 0.0f, 1.0f);
            // Read before this pass writes the new fade further down, so the shadow's cut-off can
            // trail the unit's fade by a frame.
            in.visibility = visual->getVisibilityFactor();
            const ShadowResult shadow = computeFakeShadow(in);
            IVrell3D_Terrain *engineTerrain = map->getEngineTerrain();
            // The sphere takes half the longer side plus a margin of 0.5, so a 3 by 2 shadow is
            // tested with radius 2. Without a scene the visibility test is left out and the shadow
            // is drawn.
            if (shadow.draw && engineTerrain != nullptr && engineTerrain->getRenderer() != nullptr &&
                (scene == nullptr ||
                 scene->isSphereVisible(shadow.point, std::max(shadow.width, shadow.depth) * 0.5f + 0.5f)))
                engineTerrain->getRenderer()->drawTerrainShadow(shadow.point,
                                                                visual->getRotation().y * 0.017453292f,
                                                                shadow.width, shadow.depth, shadow.strength);
        }
        // 3. The sand round the unit, while the blend is on.
        if (game::Unit::isTerrainBlendEnabled() && map != nullptr &&
            map->isInsideInnerBounds(unit->getPosition().x, unit->getPosition().z))
            unit->setTerrainBlend(nextTerrainBlend(
                unit->getTerrainBlend(), groundTerrainBlend(*map, unit->getPosition().x, unit->getPosition().z),
                factor));
        // 4. Units that face the player turn to player 0's unit.
        if (unit->isFacingPlayer() && player != nullptr && player != unit && !unit->isDestroyed() &&
            unit->getMoveState() != game::UNIT_MOVE_STATE_UNCONSCIOUS)
            unit->setRotation(0, calculateYawBetweenPositions(unit->getPosition(), player->getPosition()), 0);
        // 5.
        visual->prepareForRender(factor);
        // 6. Colour lighting, anew once the unit moved 0.1.
        const Vector3 &at = unit->getPosition();
        // The distance is measured from where the unit was last lit, not from the last frame, so
        // slow steps add up: at 0.04 a frame the third step triggers it. The lighting fade and the
        // light slots are renewed in this block too, so a standing unit keeps them until
        // invalidateUnitLighting forces a new pass.
        if (mapLighting && (at - unit->getLastLightingPosition()).getLengthSquared() > 0.010000001f)
        {
            unit->setLastLightingPosition(at);
            const bool staticPosition = type != nullptr && type->getValues().staticlightingposition;
            const bool refusesLights = type != nullptr && type->getValues().nolightmanagerlighting;
            Vector3 c(1, 1, 1);
            if (map != nullptr && map->getColorMap() != nullptr)
            {
                // A unit that keeps the light of where it was placed looks
                // at its spawn point.
                Vector3 look = at;
                if (staticPosition)
                    look = Vector3(unit->getSpawnCoordinates().x, at.y, unit->getSpawnCoordinates().z);
                // The map is centred on the origin and the colour map is addressed from 0 to 1:
                // with a size of 200, x = 50 gives 0.75.
                c = map->getColorMap()->getColorAt(look.x / map->getScaledSizeX() + 0.5f,
                                                   look.z / map->getScaledSizeY() + 0.5f);
            }
            const bool ownUnit = getFirstPersonClient(unit) >= 0;
            // The floor needs both the setting and a first-person unit. Other units darken with
            // their height above or below player 0's unit; that unit itself has no difference and
            // keeps its colour.
            if (!playerLightingFloor || !ownUnit)
            {
                if (player != nullptr)
                    c = applyHeightDarkening(c, std::fabs(at.y - player->getPosition().y));
            }
            else
                c = applyLightingFloor(c);
            // The light manager's lights inside the map's inner area (none:
            // light id -1, the engine's "no light"); a type that refuses
            // them is left dark.
            game::LightingResult lighting;
            if (map != nullptr && lightManager != nullptr && map->isInsideInnerBounds(at.x, at.z))
            {
                if (refusesLights)
                    c = Vector3(0, 0, 0);
                else
                {
                    // The map colour goes in as the starting colour, and what the light manager
                    // leaves there replaces it.
                    lighting.colour = game::LightColor(c.x, c.y, c.z);
                    const bool indoor =
                        map->isAreaAnySet(map->scaledToObstacleX(at.x), map->scaledToObstacleY(at.z), 16);
                    lightManager->getLighting(at, lighting, 0.0f, indoor, false, visual->getVisualObjectModel());
                    c = Vector3(lighting.colour.r, lighting.colour.g, lighting.colour.b);
                }
            }
            const float fade = unit->getCurrentLightingFade();
            if (fade != visual->getEffectFactor())
                c = c * fade;
            // All five slots are written each time, so a light that no longer reaches the unit is
            // taken off the model.
            if (IVrell3D_Model *model = visual->getVisualObjectModel())
                for (int slot = 0; slot < 5; ++slot)
                    model->setLight(slot, lighting.engineLights[slot]);
            visual->setSelfIllumination(c.x, c.y, c.z);
        }
        // Outside the lighting block on purpose of effect: a unit can fade in or out while it
        // stands still.
        const float visibility = unit->getCurrentVisibilityFade();
        if (visibility != visual->getVisibilityFactor())
            visual->setVisibilityFactor(visibility);
        // 7. Flashlight.
        if (game::Flashlight *flashlight = unit->getFlashlight())
        {
            const float aimOffset = type != nullptr ? type->getValues().aimangleoffset : 0.0f;
            // The three angles are added in degrees and converted once: 30 + 90 + 0 gives about
            // 2.09 radians.
            flashlight->setRotation((unit->getLastBoneAimDirection() + unit->getRotation().y + aimOffset) *
                                    degreesToRadians);
            // Stays level during a cinematic script, in the aim-upward mode, and for a unit whose
            // player has no cursor.
            float pitch = 0;
            if (!game->isCinematicScriptRunning() && !game::getOptionBool(game::OPTION_GAME_MODE_AIM_UPWARD))
            {
                for (int j = 0; j < playerCount; ++j)
                {
                    if (firstPersonUnits[j] != unit || !game::getOptionBool(playerHasCursorOptions[j]))
                        continue;
                    const bool split = game::getOptionBool(game::OPTION_2ND_PLAYER_ENABLED);
                    // With a second player the distance is taken from that player's own screen
                    // point, otherwise from the fixed point 512, 384. A cursor 300 across and 400
                    // up from it is 500 away, which gives the lowest pitch.
                    const float sx = split ? firstPersonScreenX[j] : 512.0f;
                    const float sy = split ? firstPersonScreenY[j] : 384.0f;
                    const float dx = float(getCursorScreenX(j)) - sx, dy = float(getCursorScreenY(j)) - sy;
                    pitch = flashlightPitchForCursorDistance(std::sqrt(dx * dx + dy * dy));
                }
            }
            flashlight->setPitch(pitch);
            // 7.3 A somersault turns the light round once over the jump
            // and nods it, dimmed at the top of the turn.
            if (unit->getJumpCounter() >= 1 && type != nullptr && type->getValues().somersault &&
                unit->getJumpLength() > 0)
            {
                // The counter runs down, so progress is the part already jumped: length 20 with
                // counter 5 gives 0.75. The test for a positive length above keeps this division
                // valid.
                const SomersaultAim turn =
                    somersaultAim(float(unit->getJumpLength() - unit->getJumpCounter()) / float(unit->getJumpLength()),
                                  !unit->getJumpDirection(1) && !unit->getJumpDirection(2));
                flashlight->setRotation((unit->getLastBoneAimDirection() + unit->getRotation().y + aimOffset) *
                                            degreesToRadians +
                                        turn.yaw);
                // The nod is added to the cursor's pitch, so the player's aim still counts during
                // the jump.
                flashlight->setPitch(pitch + turn.pitch);
                flashlight->setBrightness(turn.strength);
            }
            // Where the tick put it: the unit's shoulder, not its feet.
            flashlight->update(flashlight->getPosition());
            flashlight->applyBrightness();
        }
        // 8. The halo: a faint light round the unit, brighter with a muzzle
        //    flash or a lit flashlight, and brighter on dark ground.
        if (game::Spotlight *halo = unit->getHalo())
        {
            float b = 1.0f;
            if (map != nullptr && map->getColorMap() != nullptr)
            {
                const Vector3 ground = map->getColorMap()->getColorAtScaled(at.x, at.z);
                // The ground's mean brightness is turned round: (0.3, 0.6, 0.3) averages 0.4 and
                // gives 0.6. The lower stop keeps very bright ground from producing a negative
                // colour.
                b = std::max(1.0f - (ground.x + ground.y + ground.z) / 3.0f, 0.0f);
            }
            // A type that customises its halo keeps the light its halo type
            // gave it.
            if (type == nullptr || !type->getValues().customhalo)
            {
                const game::Flashlight *flashlight = unit->getFlashlight();
                const bool flash = unit->isMuzzleflashVisible();
                game::LightColor colour(b * 0.15f, b * 0.15f, b * 0.15f);
                float range = 8.0f;
                // A muzzle flash takes precedence over the flashlight and tints the halo by
                // holding blue back. The flashlight changes the range alone: 8 when its energy
                // ratio is 0, 11 at a half, 14 at 1.
                if (flash)
                {
                    colour = game::LightColor(b * 0.2f, b * 0.2f, b * 0.15f);
                    range = 14.0f;
                }
                else if (flashlight != nullptr && flashlight->isFlashlightOn())
                    range = flashlight->getEnergyRatio() * 6.0f + 8.0f;
                halo->setFakelightRangeAndColor(range, colour);
            }
            // Customised halos are moved as well; just their colour and range are left alone. The
            // update comes last so that it works with the new position and colour.
            halo->setPosition(at + Vector3(0, game::Spotlight::carriedHeight, 0));
            halo->updateFakelight();
        }
    }
}

} // namespace ui
