// The level's blinking ambient light: a default colour mixed with two blink
// colours along a sine curve, with pauses and a random strength jitter.
// The game keeps an indoor and an outdoor one; whatever the mixed colour
// reaches (lightmaps, the colour map, the units' lighting) is the host's.
#pragma once
#include "core/Vector.h"

#include <memory>

namespace game
{

class LightEffectHost
{
  public:
    virtual ~LightEffectHost() = default;
    virtual int getGameTick() const = 0;
    // The game's random numbers, 0 and up.
    virtual int nextRandom() = 0;
    // The colour changed: into the lights of the indoor or outdoor world.
    virtual void applyColour(const Vector3 &colour, bool outdoor) = 0;
};

struct LightEffectData;

class LightEffect
{
  public:
    enum Type
    {
        SineWave = 1,
        BiasColour2 = 2
    };

    LightEffect(LightEffectHost &host, bool outdoor);
    ~LightEffect();
    LightEffect(const LightEffect &) = delete;
    LightEffect &operator=(const LightEffect &) = delete;

    // One game tick.
    void run();

    void setEnabled(bool enabled);
    void setPauseTime(int milliseconds);
    void setPauseVariation(int milliseconds);
    void setFrequency(int milliseconds);
    void setRandom(float amount);
    void setStrength(float strength);
    void setRandomTime(int milliseconds);
    void setDefaultColour(const Vector3 &colour);
    // Channel -1 sets all three, 0..2 one of them.
    void setColour1(int channel, float value);
    void setColour2(int channel, float value);
    void setType(int type);

    bool isEnabled() const;
    bool isOutdoor() const;
    const Vector3 &getLastColour() const;
    Vector3 getColour1() const;
    Vector3 getColour2() const;
    Vector3 getDefaultColour() const;

  private:
    std::unique_ptr<LightEffectData> data;
};

} // namespace game
