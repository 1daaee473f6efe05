// Environmental effects: the groups file, adding and removing effects,
// fades through the emission, following the viewer, and the sunlight.
#include "visual/effects/EnvironmentalEffectManager.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleForce.h"
#include "particles/ParticleSystem.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace game
{

namespace
{
// Keeps a list of particle effects that follow the viewer, chosen by named groups read from a text
// file. A group lists effect names for five detail levels, in the order of this table, plus its
// lightning settings. Adding a group creates the effects for the current option level and passes
// the lightning values to the host. Fades only change how much an effect emits; run advances them,
// moves each effect to the viewer and drops those that have faded out. The manager holds a
// reference on each visual effect until it is removed.
const char *const levelNames[5] = {"VeryLow", "Low", "Medium", "High", "VeryHigh"};

// A whole integer, or none.
std::optional<int> wholeInt(const norquell::editor::ParserGroup &group, const char *key)
{
    const std::string &text = group.getValue(key);
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The number must be followed by the end of the text, so "10s" gives none, as does text that
    // is no number at all.
    if (*end != '\0' || value < -2000000000L || value > 2000000000L)
        return std::nullopt;
    return int(value);
}
} // namespace

EnvironmentalEffectManager::EnvironmentalEffectManager(EnvironmentalEffectHost &host) : host(host)
{
    using namespace norquell::filesystem;
    InputStream stream = FilePackageManager::getInstance().getFile(groupsFileName);
    if (stream.isEof())
        return;
    norquell::editor::Parser parser(false, false);
    parser.readStream(stream, groupsFileName);
    readGroups(parser);
}

EnvironmentalEffectManager::EnvironmentalEffectManager(EnvironmentalEffectHost &host, std::string_view groupsText,
                                                       const std::string &fileName)
    : host(host)
{
    norquell::editor::Parser parser(false, false);
    parser.readText(groupsText, fileName);
    readGroups(parser);
}

EnvironmentalEffectManager::~EnvironmentalEffectManager()
{
    // Gives back the references taken in addParticleEffect and marks the effects destroyed, so
    // none goes on emitting after the manager.
    removeAllEffects();
}

void EnvironmentalEffectManager::readGroups(const norquell::editor::Parser &parser)
{
    const norquell::editor::ParserGroup &root = parser.getRootGroup();
    // A missing or malformed fade time gives ten seconds. This is the length used wherever a
    // caller names none.
    defaultFadeTime = wholeInt(root, "fade_time").value_or(10000);
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const std::string &name = root.getSubGroupName(i);
        if (name.empty())
            continue;
        const norquell::editor::ParserGroup &from = root.getSubGroupByIndex(i);
        // A name met again reuses the same group: its effect names are appended, while the
        // lightning values read later replace the earlier ones.
        Group &group = groups[name];
        // The three lightning values in order; a missing one turns the
        // lightning off, keeping what was read before it.
        bool read = false;
        if (std::optional<int> enabled = wholeInt(from, "lightning_enabled"); enabled && (*enabled == 0 || *enabled == 1))
        {
            group.lightningEnabled = *enabled == 1;
            // With lightning enabled and a variation of 4000 but no minimum, the group keeps the
            // 4000 and ends with its lightning off.
            if (std::optional<int> variation = wholeInt(from, "lightning_variation"))
            {
                group.lightningVariation = *variation;
                if (std::optional<int> least = wholeInt(from, "lightning_min"))
                {
                    group.lightningMin = *least;
                    read = true;
                }
            }
        }
        if (!read)
            group.lightningEnabled = false;
        for (int level = 0; level < 5; ++level)
        {
            const norquell::editor::ParserGroup &list = from.getSubGroup(levelNames[level]);
            for (int line = 0; line < list.getLineCount(); ++line)
                if (!list.getLine(line).empty())
                    group.effectNames[level].push_back(list.getLine(line));
        }
    }
}

int EnvironmentalEffectManager::levelOfOption(int particleEffectsLevel)
{
    // Four steps of 25 plus the top: 0 to 24 gives level 0, 74 gives 2, and only 100 gives 4. The
    // clamp keeps the result a valid index into the five lists.
    return std::clamp(particleEffectsLevel, 0, 100) / 25;
}

// Only notes the fade; the emission changes at the next advanceFade. State 1 fades in, 2 fades out
// and then removes, and 0 is no fade.
void EnvironmentalEffectManager::startFade(Effect &effect, int state, int milliseconds)
{
    effect.fadeState = state;
    effect.fadeElapsed = 0;
    effect.fadeDuration = milliseconds;
}

void EnvironmentalEffectManager::addParticleEffect(const char *name, bool fadeIn)
{
    if (name == nullptr)
    {
        Logger::getInstance()->error("EnvironmentalEffectManager::addParticleEffect - Null particle filename given.");
        return;
    }
    const int id = VisualEffectManager::getVisualEffectIdByName(name);
    if (id == -1)
    {
        Logger::getInstance()->error("EnvironmentalEffectManager::addParticleEffect - Effect with given name not found.");
        return;
    }
    VisualEffect *made = host.createEffect(id);
    // This reference keeps the pointer in the list valid until remove frees it. An effect the host
    // could not make is listed all the same, so later code tests the pointer.
    if (made != nullptr)
        made->addReference();
    Effect effect;
    effect.name = name;
    effect.visualEffect = made;
    effects.push_back(effect);
    if (fadeIn)
    {
        startFade(effects.back(), 1, defaultFadeTime);
        // A step of 0 ms sets the emission to zero now; otherwise the effect would emit unreduced
        // until the next run.
        advanceFade(effects.back(), 0);
    }
}

void EnvironmentalEffectManager::remove(std::list<Effect>::iterator it)
{
    if (it->visualEffect != nullptr)
    {
        // Marked destroyed before the reference is freed, since the object may not outlive that
        // call.
        it->visualEffect->setDestroyed();
        it->visualEffect->freeReference();
    }
    effects.erase(it);
}

void EnvironmentalEffectManager::removeEffect(const char *name, bool fade)
{
    if (name == nullptr)
        return;
    for (auto it = effects.begin(); it != effects.end(); ++it)
        if (it->name == name)
        {
            // A fading effect stays in the list and keeps following the viewer until run finds its
            // fade over.
            if (fade)
                startFade(*it, 2, defaultFadeTime);
            else
                remove(it);
            // Stops at the first match, so of several effects with one name a single one goes. It
            // must not loop on either, as remove has erased the iterator.
            return;
        }
}

void EnvironmentalEffectManager::removeAllEffects()
{
    while (!effects.empty())
        remove(effects.begin());
}

void EnvironmentalEffectManager::fadeOutAllEffects(int milliseconds)
{
    for (Effect &effect : effects)
        startFade(effect, 2, milliseconds < 0 ? defaultFadeTime : milliseconds);
}

void EnvironmentalEffectManager::fadeInAllEffects(int milliseconds)
{
    for (Effect &effect : effects)
    {
        // This also turns back effects that were fading out, which then stay in the list. Their
        // emission restarts from zero.
        startFade(effect, 1, milliseconds < 0 ? defaultFadeTime : milliseconds);
        advanceFade(effect, 0);
    }
}

void EnvironmentalEffectManager::setEffectGroup(const char *name)
{
    removeAllEffects();
    addEffectGroup(name, false);
}

void EnvironmentalEffectManager::fadeToEffectGroup(const char *name)
{
    // Has to come before the new group is added, or the new effects would be faded out with the
    // old. Both sets run side by side during the fade.
    fadeOutAllEffects(defaultFadeTime);
    addEffectGroup(name, true);
}

void EnvironmentalEffectManager::addEffectGroup(const char *name, bool fadeIn)
{
    if (name == nullptr)
        return;
    const Group &group = groups[name];
    // Read when the group is added, so a change of the option takes effect with the next group and
    // leaves running effects alone.
    const int level = levelOfOption(getOptionInt(OPTION_PARTICLE_EFFECTS_LEVEL));
    for (const std::string &effect : group.effectNames[level])
        addParticleEffect(effect.c_str(), fadeIn);
    // The values are global to the host, so the group added last decides the lightning, even when
    // earlier groups are still present.
    if (group.lightningEnabled && getOptionBool(OPTION_WEATHER_EFFECTS))
    {
        host.setGlobalInt("random_lightning_enabled", 1);
        host.setGlobalInt("random_lightning_wait_variation", group.lightningVariation);
        host.setGlobalInt("random_lightning_wait_min", group.lightningMin);
    }
    else
        host.setGlobalInt("random_lightning_enabled", 0);
}

// Advances one fade and sets the emission. It returns false only when a fade-out is complete, and
// the caller must then remove the effect; run does so.
bool EnvironmentalEffectManager::advanceFade(Effect &effect, int milliseconds)
{
    if (effect.fadeState == 0)
        return true;
    effect.fadeElapsed += milliseconds;
    // A fade of no length is over at once.
    float f = effect.fadeDuration > 0 ? float(effect.fadeElapsed) / float(effect.fadeDuration) : 1.0f;
    bool alive = true;
    if (effect.fadeState == 1)
    {
        // A 0 ms fade-in is over too, though f only reaches 1.
        if (f > 1.0f || effect.fadeDuration <= 0)
        {
            f = 1.0f;
            effect.fadeState = 0;
        }
    }
    else
    {
        // At 2500 of 10000 ms a fade-in emits at 0.25 and a fade-out at 0.75.
        f = 1.0f - f;
        if (f <= 0.0f)
        {
            f = 0.0f;
            alive = false;
        }
    }
    // An entry without a visual effect still runs its clock, so a fade-out removes it as well.
    if (effect.visualEffect != nullptr)
        effect.visualEffect->setParticleEmitFactor(f);
    return alive;
}

void EnvironmentalEffectManager::enableSunlight()
{
    sunlightEnabled = true;
    updateSunlight();
}

void EnvironmentalEffectManager::disableSunlight()
{
    sunlightEnabled = false;
    // The host is told directly because updateSunlight does nothing once the flag is off. As
    // there, the direction is passed reversed.
    host.setSunlight(false, sunlightDirection * -1.0f, sunlightColor);
}

void EnvironmentalEffectManager::updateSunlight()
{
    if (sunlightEnabled)
        host.setSunlight(true, sunlightDirection * -1.0f, sunlightColor);
}

void EnvironmentalEffectManager::startRandomLightning()
{
    host.startScript("random_lightning");
}

// One tick of fixed length: the fades advance by 15 ms and the wind clock by 0.015, so both must
// change together. A ten-second fade-out ends on the 667th call.
void EnvironmentalEffectManager::run()
{
    particle::advanceWindClock(0.015f);
    const Vector3 viewer = host.getViewerPosition();
    for (auto it = effects.begin(); it != effects.end();)
    {
        it->position = viewer;
        if (it->visualEffect != nullptr)
            it->visualEffect->setPosition(viewer);
        if (!advanceFade(*it, 15))
        {
            // Steps past the element before it is erased; in a std::list the other iterators stay
            // valid.
            auto gone = it++;
            remove(gone);
            continue;
        }
        ++it;
    }
    // Sent every tick while enabled, so changes to the direction or colour reach the host without
    // a call of their own.
    updateSunlight();
}

} // namespace game
