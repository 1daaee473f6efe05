// The light commands, level half: light amounts at the position register,
// the ambient light, lightmap and colour-map brightness, glow factors, the
// lighting spot ranges and the two blinking lights.
#include "scripting/LightScripting.h"

#include "platform/engine/IVrell3D.h"
#include "scripting/LightScriptingFrame.h"
#include "visual/effects/Decoration.h"
#include "visual/lights/LightEffect.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "units/Unit.h"
#include "visual/lights/LightColorModifierSet.h"
#include "visual/lights/LightManager.h"
#include "visual/models/TextureCache.h"

#include <algorithm>
#include <cstring>

namespace game
{

// Offers one light command to the two halves in turn. The frame only bundles the caller's pointers
// for the length of the call. processLevelLighting runs first and processLights is tried only when
// it returns false, so a command accepted by the first half never reaches the second. True means
// that the id was recognised, not that something changed: a bad parameter or a command given
// outside combat still counts as handled. An id outside 1100 to 1285, or one that both halves
// refuse, ends in the unknown command error.
void LightScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                             CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    const lights::LightFrame frame{process, command, intData, stringData, lastValue, gsd, game};
    if (command < 1100 || command > 1285 ||
        (!lights::processLevelLighting(frame) && !lights::processLights(frame)))
        process->error("LightScripting::process - Unknown command.");
}

namespace lights
{

namespace
{
Terrain *terrainOf(const LightFrame &f)
{
    return f.ui() != nullptr ? f.ui()->getTerrain() : nullptr;
}

IVrell3D_Terrain *engineTerrainOf(const LightFrame &f)
{
    Terrain *terrain = terrainOf(f);
    return terrain != nullptr ? terrain->getEngineTerrain() : nullptr;
}

ColorMap *colorMapOf(const LightFrame &f)
{
    GameMap *map = f.game != nullptr ? f.game->getGameMap() : nullptr;
    return map != nullptr ? map->getColorMap() : nullptr;
}

// The message of a pair (the int form and its ToValue twin) or of a single
// command: "<name> or <name>ToValue parameter value out of range.".
std::string rangeMessage(const LightFrame &f, bool pair)
{
    // Both forms of a command yield the same text, because the suffix is cut off before the
    // message is built: fooToValue becomes foo, and a pair then reads "foo or fooToValue". The
    // size test has to come first, as it keeps the start position given to compare from wrapping
    // below zero.
    std::string base = f.name();
    const std::string suffix = "ToValue";
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.erase(base.size() - suffix.size());
    return "LightScripting::process - " + base + (pair ? " or " + base + suffix : std::string()) +
           " parameter value out of range.";
}

// The number of the command: the int parameter, or the value register for
// the ToValue form (its id is the int form's + 1 where the pair is
// adjacent).
int numberOf(const LightFrame &f, bool toValue)
{
    return toValue ? f.valueRegister() : f.intData;
}

// [SECTION] Light amounts

void lightAmount(const LightFrame &f)
{
    LightAmountModel *model = LightAmountModel::getInstance();
    const Vector3 &p = f.gsd->position;
    // f.game needs no null test here: processLevelLighting calls this only when inCombat() holds,
    // and that includes the test.
    const GameMap *map = f.game->getGameMap();
    const bool inside = map != nullptr && map->isInsideInnerBounds(p.x, p.z);
    Unit *owner = nullptr;
    switch (f.command)
    {
    // Amounts are scaled to percent and cut, not rounded: 0.756 gives 75.
    case 1100: // getPositionLightAmount
        *f.value = int(100 * model->getLightAmount(p, 1.5f));
        break;
    case 1101: // getPositionDynamicLightAmount
        *f.value = int(100 * model->getDynamicLightAmount(p, owner, 1.5f));
        break;
    case 1102: // getPositionStaticLightAmount
        *f.value = inside ? int(100 * model->getStaticLightAmount(p, 1.5f)) : 0;
        break;
    case 1103: // getPositionDynamicLightOriginUnit
    {
        const float amount = model->getDynamicLightAmount(p, owner, 1.5f);
        // Both a source unit and an amount above zero are needed. Otherwise the value register
        // gets 0 and the unit register keeps what it held, so a script has to look at the value
        // before it uses the unit.
        if (owner != nullptr && amount > 0)
        {
            *f.value = 1;
            f.gsd->unit = owner;
        }
        else
            *f.value = 0;
        break;
    }
    case 1104: // getPositionMaxStaticLightAmount
    {
        int best = 0;
        if (inside)
        {
            // The centre and four points half a unit away along x and z; the brightest wins. best
            // starts at 0, so a position outside the inner bounds yields 0 without asking the
            // model.
            const Vector3 points[5] = {p, p + Vector3(0.5f, 0, 0), p - Vector3(0.5f, 0, 0), p + Vector3(0, 0, 0.5f),
                                       p - Vector3(0, 0, 0.5f)};
            for (const Vector3 &point : points)
                best = std::max(best, int(100 * model->getStaticLightAmount(point, 1.5f)));
        }
        *f.value = best;
        break;
    }
    default:
        break;
    }
}

// [SECTION] Ambient light

void ambientLight(const LightFrame &f)
{
    if (f.command == 1105) // swapTextureToStringValue
    {
        // Both texts are tested before the swap, each with its own error. Without a UI or a
        // texture switcher the command does nothing and reports nothing.
        if (f.stringData == nullptr)
            f.error("LightScripting::process - swapTextureToStringValue parameter missing.");
        else if (f.gsd->getStringValue() == nullptr)
            f.error("LightScripting::process - swapTextureToStringValue attempt to swap for null string value.");
        else if (f.ui() != nullptr && f.ui()->getTextureSwitcher() != nullptr)
            f.ui()->getTextureSwitcher()->swap(f.stringData, f.gsd->getStringValue());
        return;
    }
    // 1106..1113 in (int, ToValue) pairs: all, red, green, blue; 1201, 1202
    // the forced ambient light.
    const bool forced = f.command >= 1201;
    // The int forms lie at even distances from 1106 and the ToValue forms at odd ones. 1109 is 3
    // away: 3 % 2 = 1 selects the value register, and 3 / 2 = 1 further down selects red.
    const bool toValue = forced ? f.command == 1202 : (f.command - 1106) % 2 == 1;
    const int number = numberOf(f, toValue);
    // Checked before the terrain is looked up, so a script hears of a bad number even when there
    // is no terrain to change.
    if (number < 0 || number > 255)
    {
        if (forced)
            f.error("LightScripting::process - setForceAmbientLight or setForceAmbientLightToValue parameter value "
                    "out of range.");
        else
            f.error(rangeMessage(f, true));
        return;
    }
    const float v = float(number) / 255;
    if (forced)
    {
        if (IVrell3D_Terrain *engineTerrain = engineTerrainOf(f))
            engineTerrain->setLightingParameter(2, v);
        return;
    }
    Terrain *terrain = terrainOf(f);
    if (terrain == nullptr)
        return;
    const int channel = (f.command - 1106) / 2; // 0 all, 1 red, 2 green, 3 blue
    // A single channel starts from the terrain's current ambient colour so that the other two keep
    // their values. Command 1110 with 51 gives v = 0.2 and replaces only y.
    Vector3 colour = channel == 0 ? Vector3(v, v, v) : terrain->getAmbientColor();
    if (channel == 1)
        colour.x = v;
    else if (channel == 2)
        colour.y = v;
    else if (channel == 3)
        colour.z = v;
    terrain->setAmbientColor(colour);
}

// [SECTION] Lightmap, colour map and glow

void lightmapBrightness(const LightFrame &f, int channel, float b)
{
    // Channel 0 sets all three channels through one lighting parameter; 1 to 3 change red, green
    // or blue alone through the colour of slot 0. Either way the resulting full colour is then
    // handed to the terrain and to the light manager, which keeps the three in step.
    IVrell3D_Terrain *engineTerrain = engineTerrainOf(f);
    Vector3 colour(b, b, b);
    if (channel == 0)
    {
        if (engineTerrain != nullptr)
            engineTerrain->setLightingParameter(0, b);
    }
    else
    {
        // The slot is read first because it is written back whole: the two untouched channels must
        // come from it. White stands in when there is no engine terrain.
        const Vrell3D_Color slot =
            engineTerrain != nullptr ? engineTerrain->getLightingSlotColor(0) : Vrell3D_Color{1, 1, 1};
        colour = Vector3(slot.r, slot.g, slot.b);
        (channel == 1 ? colour.x : channel == 2 ? colour.y : colour.z) = b;
        if (engineTerrain != nullptr)
            engineTerrain->setLightingSlotColor(0, {colour.x, colour.y, colour.z});
    }
    if (Terrain *terrain = terrainOf(f))
        terrain->setLightmapBrightness(colour);
    if (LightManager *manager = f.lightManager())
        manager->getLightColorModifiers().apply(LightColor(colour.x, colour.y, colour.z));
}

// Same channel numbers as lightmapBrightness, but the current colour comes from multiplier 0 of
// the colour map. The multiplier is set before the decorations are given the map and before the
// unit lighting is invalidated, so that both follow the new brightness.
void colormapBrightness(const LightFrame &f, int channel, float b)
{
    ColorMap *colorMap = colorMapOf(f);
    Vector3 colour(b, b, b);
    if (colorMap != nullptr)
    {
        if (channel != 0)
        {
            colour = colorMap->getMultiplier(0);
            (channel == 1 ? colour.x : channel == 2 ? colour.y : colour.z) = b;
        }
        colorMap->setMultiplier(0, colour);
    }
    if (LightManager *manager = f.lightManager())
        manager->setColormapBrightness(LightColor(colour.x, colour.y, colour.z));
    if (f.game != nullptr && f.game->getDecorationManager() != nullptr)
        f.game->getDecorationManager()->applyColorMap(colorMap);
    if (f.ui() != nullptr)
        f.ui()->invalidateUnitLighting(false);
}

void outdoorLightmapBrightness(const LightFrame &f, float b)
{
    if (IVrell3D_Terrain *engineTerrain = engineTerrainOf(f))
        engineTerrain->setLightingParameter(1, b);
    // The whole map (centre 0, radius 100000) or the circle of 1236: the
    // terrain's outdoor lightmap takes one colour.
    if (Terrain *terrain = terrainOf(f))
        terrain->setOutdoorLightmapBrightness(Vector3(b, b, b));
    // This is the same multiplier that colormapBrightness writes, so whichever of the two commands
    // runs last decides it.
    if (ColorMap *colorMap = colorMapOf(f))
        colorMap->setMultiplier(0, Vector3(b, b, b));
}

// Maps each id to a helper and a channel, and returns false for an id it doesn't know so that the
// lights half gets its turn. Apart from 1237 to 1239, these commands also work outside combat.
bool levelBrightness(const LightFrame &f)
{
    const int c = f.command;
    // Percent to factor: 150 gives 1.5. Both sources are read before the id is examined, so the
    // frame needs a value register even for the int forms and for ids that are refused below.
    const float intB = float(f.intData) / 100, valueB = float(f.valueRegister()) / 100;
    if (c == 1123 || c == 1133)
        lightmapBrightness(f, 0, c == 1123 ? intB : valueB);
    else if (c >= 1130 && c <= 1132)
        lightmapBrightness(f, c - 1129, intB);
    else if (c >= 1138 && c <= 1140)
        lightmapBrightness(f, c - 1137, valueB);
    else if (c == 1124 || c == 1134)
        colormapBrightness(f, 0, c == 1124 ? intB : valueB);
    else if (c >= 1127 && c <= 1129)
        colormapBrightness(f, c - 1126, intB);
    else if (c >= 1135 && c <= 1137)
        colormapBrightness(f, c - 1134, valueB);
    else if (c == 1198 || c == 1199)
        outdoorLightmapBrightness(f, c == 1198 ? intB : valueB);
    else if (c == 1236)
        outdoorLightmapBrightness(f, valueB);
    else if (c >= 1237 && c <= 1239)
    {
        // Ids 1237 to 1239 address lighting parameters 3 to 5. Their number is a float carried in
        // the bits of the int parameter, not a percentage.
        IVrell3D_Terrain *engineTerrain = engineTerrainOf(f);
        if (f.inCombat() && engineTerrain != nullptr)
            engineTerrain->setLightingParameter(c - 1234, f.floatData());
    }
    else if (c == 1141)
        LightManager::setLightingSpotCullRange(float(f.intData));
    else if (c == 1142)
        LightManager::setLightingSpotFadeoutRange(float(f.intData));
    else if (c == 1257)
    {
        // Every terrain object lit anew (a radius past any map).
        if (Terrain *terrain = terrainOf(f))
            terrain->updateLighting(Vector3(0, 0, 0), 99999.0f);
    }
    else
        return false;
    return true;
}

// [SECTION] Blinking lights

// offset: the command's place in the indoor block 1166..1197 (the outdoor
// block 1203..1234 keeps the same order).
void blinkingLight(const LightFrame &f, int offset)
{
    // The value-register pause commands have no case.
    if (offset == 25 || offset == 27)
    {
        f.error("LightScripting::process - Unknown command.");
        return;
    }
    // Switching the effect on or off (22 and 23) is allowed at all times; the other settings are
    // silently skipped outside combat.
    if (offset != 22 && offset != 23 && !f.inCombat())
        return;
    // Up to offset 21 the forms alternate, int then value register. From 22 on only offset 31
    // reads the register, so a new command there needs its own entry in this test.
    const bool toValue = offset < 22 ? offset % 2 == 1 : offset == 31;
    const int number = numberOf(f, toValue);
    // All checks come before the effect is fetched, and each kind of number has its own range:
    // percentages run from 0 to 100, the frequency starts at 15 without an upper limit, and times
    // only have to be non-negative.
    if (offset < 18 || offset == 20 || offset == 21 || offset >= 30)
    {
        if (number < 0 || number > 100)
        {
            f.error(rangeMessage(f, true));
            return;
        }
    }
    else if ((offset == 18 || offset == 19) && number < 15)
    {
        f.error(rangeMessage(f, true));
        return;
    }
    else if ((offset == 24 || offset == 26 || offset == 28) && number < 0)
    {
        f.error(rangeMessage(f, false));
        return;
    }
    else if (offset == 29)
    {
        if (f.stringData == nullptr)
        {
            f.error(std::string("LightScripting::process - ") + f.name() + " parameter missing.");
            return;
        }
        if (std::strcmp(f.stringData, "sinwave") != 0 && std::strcmp(f.stringData, "bias_color_2") != 0)
        {
            f.error(std::string("LightScripting::process - ") + f.name() + " parameter invalid.");
            return;
        }
    }
    // The id alone selects the effect: false for the indoor block, true for the outdoor one. A
    // missing effect ends the command without an error.
    LightEffect *effect = f.game != nullptr ? f.game->getLightEffect(f.command >= 1203) : nullptr;
    if (effect == nullptr)
        return;
    // Only the percentage settings use b; frequency and times take number unscaled.
    const float b = float(number) / 100.0f;
    if (offset < 16)
    {
        // Light 1 then light 2, each: all three channels, red, green, blue.
        const int channel = (offset % 8) / 2 - 1;
        if (offset < 8)
            effect->setColour1(channel, b);
        else
            effect->setColour2(channel, b);
        return;
    }
    switch (offset)
    {
    case 16:
    case 17:
        effect->setStrength(b);
        break;
    case 18:
    case 19:
        effect->setFrequency(number);
        break;
    case 20:
    case 21:
        effect->setRandom(b);
        break;
    case 22:
        effect->setEnabled(true);
        break;
    case 23:
        effect->setEnabled(false);
        break;
    case 24:
        effect->setPauseTime(number);
        break;
    case 26:
        effect->setPauseVariation(number);
        break;
    case 28:
        effect->setRandomTime(number);
        break;
    case 29:
        // The text was checked above, so anything other than sinwave can only be bias_color_2
        // here.
        effect->setType(std::strcmp(f.stringData, "sinwave") == 0 ? LightEffect::SineWave : LightEffect::BiasColour2);
        break;
    // Only offsets 30 and 31 arrive here, since 25 and 27 were turned away at the top.
    default:
        effect->setDefaultColour(Vector3(b, b, b));
        break;
    }
}

} // namespace

// Sorts the ids into groups by range. Whatever fits none of them goes to levelBrightness, whose
// answer decides whether processLights is asked.
bool processLevelLighting(const LightFrame &f)
{
    const int c = f.command;
    if (c >= 1100 && c <= 1104)
    {
        // Outside combat the command is dropped, yet true is returned; false would send the id on
        // and end in an unknown command error.
        if (f.inCombat())
            lightAmount(f);
        return true;
    }
    if ((c >= 1105 && c <= 1113) || c == 1201 || c == 1202)
    {
        if (f.inCombat())
            ambientLight(f);
        return true;
    }
    if (c >= 1166 && c <= 1197)
    {
        blinkingLight(f, c - 1166);
        return true;
    }
    if (c >= 1203 && c <= 1234)
    {
        blinkingLight(f, c - 1203);
        return true;
    }
    return levelBrightness(f);
}

} // namespace lights
} // namespace game
