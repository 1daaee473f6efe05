// The blinking ambient light's cycle: blink, pause, jitter, and the push of
// a changed colour.
#include "visual/lights/LightEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game
{

// The settings and the running state of one effect. Times set from outside are milliseconds, while
// elapsed and lastTick count game ticks, with 15 ms to a tick.
struct LightEffectData
{
    LightEffectData(LightEffectHost &h, bool isOutdoor) : host(h), outdoor(isOutdoor) {}
    LightEffectHost &host;
    int elapsed = 0;
    int lastTick = 0;
    bool enabled = false;
    int pauseTime = 0, pauseVariation = 0, extraPause = 0;
    int frequency = 15;
    float random = 0, strength = 0;
    int randomTime = 0;
    float jitter = 0;
    int jitterCountdown = 0;
    Vector3 defaultColour{1, 1, 1}, colour1{1, 1, 1}, colour2{1, 1, 1}, lastColour{1, 1, 1};
    bool outdoor;
    int type = LightEffect::SineWave;
};

namespace
{
// A negative channel sets all three components; one above 2 changes nothing.
void setChannel(Vector3 &colour, int channel, float value)
{
    if (channel < 0)
        colour = Vector3(value, value, value);
    else if (channel == 0)
        colour.x = value;
    else if (channel == 1)
        colour.y = value;
    else if (channel == 2)
        colour.z = value;
}
} // namespace

LightEffect::LightEffect(LightEffectHost &host, bool outdoor)
    : data(std::make_unique<LightEffectData>(host, outdoor))
{
}

LightEffect::~LightEffect() = default;

void LightEffect::run()
{
    LightEffectData &d = *data;
    Vector3 c = d.defaultColour;
    const int tick = d.host.getGameTick();
    d.elapsed += tick - d.lastTick;
    // Counted wide: scripts may give any times up to the int range.
    const int cycle = int((int64_t(d.frequency) + d.extraPause + d.pauseTime) / 15);
    if (d.elapsed >= cycle)
    {
        // Each new cycle draws its own extra pause, from 0 to 100 percent of the variation: a
        // variation of 1000 and a draw of 50 add 500 ms.
        d.elapsed = 0;
        d.extraPause = int((d.host.nextRandom() % 101) * (long long)d.pauseVariation / 100);
    }
    // The clock also runs while the effect is disabled. The colour is then the default one, so the
    // first run after disabling pushes that to the host.
    d.lastTick = tick;
    if (d.enabled)
    {
        float s = d.strength;
        if (d.random > 0)
        {
            d.jitterCountdown -= 15;
            if (d.jitterCountdown <= 0)
            {
                // A jitter value is held for randomTime, counted down 15 ms a run; at 0 or less
                // each run draws anew. With random 0.2, a draw of 150 gives 50 * 0.2 / 100 = 0.1,
                // added to the strength.
                d.jitterCountdown = std::max(d.randomTime, 0);
                d.jitter = float((d.host.nextRandom() % 201) - 100) * d.random / 100.0f;
            }
            s = std::clamp(s + d.jitter, 0.0f, 1.0f);
        }
        const int blinkTicks = d.frequency / 15;
        // Worked out again because extraPause may just have changed. Frequency 1500 and pause 3000
        // make a blink of 100 ticks in a cycle of 300; for the rest of the cycle w is above 1.
        const int cycleTicks = int((int64_t(d.extraPause) + d.pauseTime + d.frequency) / 15);
        // A blink shorter than a tick rests (w beyond 1): the light stays at
        // colour 1.
        float w = 2.0f;
        if (blinkTicks > 0 && cycleTicks > 0)
            w = float(d.elapsed % cycleTicks) / float(blinkTicks);
        // Squeezes the first half of the wave into the first quarter of the blink and stretches
        // the second half over the remainder. Both branches give 0.5 at w = 0.25, and w = 1 stays
        // 1, so there is no jump.
        if (d.type == BiasColour2 && w <= 1.0f)
            w = w < 0.25f ? 2.0f * w : (w - 0.25f) / 1.5f + 0.5f;
        // The quarter turn makes this a cosine: k is 1 at w = 0 (colour 1), -1 at 0.5 (colour 2)
        // and 1 again at 1, which joins the resting value smoothly.
        const float k = w > 1.0f ? 1.0f : std::sin((w + 0.25f) * 3.1415925f * 2.0f);
        // The weights add up to 1 apart from rounding. Strength 0.5 at w = 0.5 gives half default
        // colour, none of colour 1 and half colour 2.
        const float w0 = 1.0f - s, w1 = (0.5f + 0.5f * k) * s, w2 = (0.5f - 0.5f * k) * s;
        const float sum = w0 + w1 + w2;
        c = (d.defaultColour * w0 + d.colour1 * w1 + d.colour2 * w2) * (sum > 0 ? 1.0f / sum : 1.0f);
    }
    // Only a changed colour reaches the host. lastColour starts white, so an effect that begins
    // with a white result pushes nothing.
    if (c.x != d.lastColour.x || c.y != d.lastColour.y || c.z != d.lastColour.z)
        d.host.applyColour(c, d.outdoor);
    d.lastColour = c;
}

void LightEffect::setEnabled(bool enabled)
{
    data->enabled = enabled;
}

void LightEffect::setPauseTime(int milliseconds)
{
    data->pauseTime = milliseconds;
}

void LightEffect::setPauseVariation(int milliseconds)
{
    data->pauseVariation = milliseconds;
}

void LightEffect::setFrequency(int milliseconds)
{
    data->frequency = milliseconds;
}

void LightEffect::setRandom(float amount)
{
    data->random = amount;
}

void LightEffect::setStrength(float strength)
{
    data->strength = strength;
}

void LightEffect::setRandomTime(int milliseconds)
{
    data->randomTime = milliseconds;
}

void LightEffect::setDefaultColour(const Vector3 &colour)
{
    data->defaultColour = colour;
}

void LightEffect::setColour1(int channel, float value)
{
    setChannel(data->colour1, channel, value);
}

void LightEffect::setColour2(int channel, float value)
{
    setChannel(data->colour2, channel, value);
}

void LightEffect::setType(int type)
{
    data->type = type;
}

bool LightEffect::isEnabled() const
{
    return data->enabled;
}

bool LightEffect::isOutdoor() const
{
    return data->outdoor;
}

const Vector3 &LightEffect::getLastColour() const
{
    return data->lastColour;
}

Vector3 LightEffect::getColour1() const
{
    return data->colour1;
}

Vector3 LightEffect::getColour2() const
{
    return data->colour2;
}

Vector3 LightEffect::getDefaultColour() const
{
    return data->defaultColour;
}

} // namespace game
