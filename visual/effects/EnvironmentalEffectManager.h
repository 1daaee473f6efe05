// Weather and ambience: particle visual effects that follow the viewer,
// faded in and out by their emission, switched by the named groups of
// "Data/Effects/environmental_effect_groups.txt" (a list for each particle
// quality level, and the random lightning's script variables); and the
// level's sunlight. One manager per interface generation, run by the game
// every tick.
#pragma once
#include "core/Vector.h"

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class VisualEffect;
class VisualEffectManager;

namespace norquell::editor
{
class Parser;
}

namespace game
{

// What the manager needs of the running game.
class EnvironmentalEffectHost
{
  public:
    virtual ~EnvironmentalEffectHost() = default;
    // The camera, or the first-person unit while camera 0 follows it and no
    // cinematic runs.
    virtual Vector3 getViewerPosition() = 0;
    // A new effect of the type at the origin, followed by nothing; null when
    // none can be made.
    virtual ::VisualEffect *createEffect(int typeId) = 0;
    virtual void setGlobalInt(const char *name, int value) = 0;
    virtual void startScript(const char *name) = 0;
    // The terrain's sunlight: on or off, the direction light travels, colour.
    virtual void setSunlight(bool enabled, const Vector3 &direction, const Vector3 &colour) = 0;
};

class EnvironmentalEffectManager
{
  public:
    static constexpr const char *groupsFileName = "Data/Effects/environmental_effect_groups.txt";

    struct Effect
    {
        std::string name;
        ::VisualEffect *visualEffect = nullptr; // one reference
        Vector3 position;
        int fadeState = 0; // 0 none, 1 in, 2 out
        int fadeElapsed = 0;
        int fadeDuration = 1;
    };
    struct Group
    {
        std::vector<std::string> effectNames[5]; // VeryLow .. VeryHigh
        bool lightningEnabled = false;
        int lightningVariation = 0;
        int lightningMin = 0;
    };

    // Reads the groups file.
    explicit EnvironmentalEffectManager(EnvironmentalEffectHost &host);
    // The same from a text (tests and fuzzing).
    EnvironmentalEffectManager(EnvironmentalEffectHost &host, std::string_view groupsText, const std::string &fileName);
    ~EnvironmentalEffectManager();
    EnvironmentalEffectManager(const EnvironmentalEffectManager &) = delete;
    EnvironmentalEffectManager &operator=(const EnvironmentalEffectManager &) = delete;

    void addParticleEffect(const char *name, bool fadeIn);
    void removeEffect(const char *name, bool fade);
    void removeAllEffects();
    // A negative time means the default fade time.
    void fadeOutAllEffects(int milliseconds);
    void fadeInAllEffects(int milliseconds);
    void setEffectGroup(const char *name);
    void fadeToEffectGroup(const char *name);
    void setSunlightDirection(const Vector3 &direction) { sunlightDirection = direction; }
    void setSunlightColor(const Vector3 &colour) { sunlightColor = colour; }
    void enableSunlight();
    void disableSunlight();
    void updateSunlight();
    void startRandomLightning();
    // One game tick.
    void run();

    int getDefaultFadeTime() const { return defaultFadeTime; }
    const std::list<Effect> &getEffects() const { return effects; }
    const std::map<std::string, Group> &getGroups() const { return groups; }
    bool isSunlightEnabled() const { return sunlightEnabled; }
    // The quality level's list a group uses: "particle_effects_level"
    // clamped to 0..100, in quarters.
    static int levelOfOption(int particleEffectsLevel);

  private:
    void readGroups(const norquell::editor::Parser &parser);
    void addEffectGroup(const char *name, bool fadeIn);
    void remove(std::list<Effect>::iterator it);
    // False once a fade-out is complete.
    bool advanceFade(Effect &effect, int milliseconds);
    static void startFade(Effect &effect, int state, int milliseconds);

    EnvironmentalEffectHost &host;
    std::list<Effect> effects;
    bool sunlightEnabled = false;
    Vector3 sunlightDirection{0, -1, 0};
    Vector3 sunlightColor;
    int defaultFadeTime = 10000;
    std::map<std::string, Group> groups;
};

} // namespace game
