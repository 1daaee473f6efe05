// The mixer's timed sound events and the volume dips under speech.
#include "core/Timer.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "sound/SoundMixerData.h"

#include <algorithm>

namespace sfx
{
namespace
{
// The heap keeps the earliest event on top.
bool later(const QueuedSoundEvent &a, const QueuedSoundEvent &b)
{
    // The std heap functions put the greatest element on top, so the comparison is reversed.
    // Events with equal times come out in no fixed order.
    return a.event.time > b.event.time;
}
} // namespace

// A sample given here must already be owned by a shared_ptr, or shared_from_this throws.
void SoundMixer::addSoundEvent(const SoundEvent &event)
{
    QueuedSoundEvent queued;
    queued.event = event;
    // Held until the event has run, whatever the cache does meanwhile.
    if (event.sample != nullptr)
        queued.sample = event.sample->shared_from_this();
    data->events.push_back(std::move(queued));
    std::push_heap(data->events.begin(), data->events.end(), later);
}

// Runs all events due by now in time order, so a long frame catches up on several at once.
void SoundMixerData::runEvents(int now)
{
    while (!events.empty() && events.front().event.time <= now)
    {
        std::pop_heap(events.begin(), events.end(), later);
        QueuedSoundEvent queued = std::move(events.back());
        events.pop_back();
        const SoundEvent &event = queued.event;
        switch (event.type)
        {
        case 1:
        {
            int channel = facade->playSpeech(queued.sample.get(), event.loop);
            // A refused speech is dropped with its event, not tried again.
            if (channel != -1)
                facade->setSoundPosition(channel, event.position[0], event.position[1], event.position[2], 0,
                                         0, 0, event.volume);
            break;
        }
        case 2:
        case 3:
            if (event.channel >= 0 && soundLib != nullptr)
                soundLib->setPaused(event.channel, event.type == 2);
            break;
        case 4:
            if (event.channel >= 0 && soundLib != nullptr)
                soundLib->stopSound(event.channel);
            break;
        case 5:
        case 6:
        {
            // The fade starts from the present levels, so one that interrupts another continues
            // without a jump. Its targets come from baseVolumes, so dips don't compound: with a
            // base of 0.8, a second dip still aims at 0.4, not 0.2.
            auto fade = std::make_unique<VolumeFade>();
            const float current[4] = {effectsVolume, speechVolume, musicVolume, ambientVolume};
            std::copy(current, current + 4, fade->from);
            std::copy(baseVolumes, baseVolumes + 4, fade->to);
            if (event.type == 5)
            {
                // Everything but speech at half its level.
                fade->to[0] *= 0.5f;
                fade->to[2] *= 0.5f;
                fade->to[3] *= 0.5f;
            }
            // Taken from Timer, not from now, because runVolumeFade measures elapsed time on that
            // clock.
            fade->startTime = Timer::getTime();
            fade->durationMs = 1000;
            volumeFade = std::move(fade);
            break;
        }
        default:
            break;
        }
    }
}

void SoundMixerData::runVolumeFade()
{
    if (!volumeFade)
        return;
    VolumeFade &fade = *volumeFade;
    // Music dipping from 0.8 to 0.4 has t = 0.25 after 250 ms and plays at 0.8 * 0.75 + 0.4 * 0.25
    // = 0.7. As lastT starts at -1, the first step is applied even at t = 0.
    float t = std::clamp(float(Timer::getTime() - fade.startTime) / float(fade.durationMs), 0.0f, 1.0f);
    if (t != fade.lastT)
    {
        fade.lastT = t;
        float *volumes[4] = {&effectsVolume, &speechVolume, &musicVolume, &ambientVolume};
        for (int i = 0; i < 4; ++i)
            *volumes[i] = fade.from[i] * (1.0f - t) + fade.to[i] * t;
        applyVolumes();
    }
    if (t >= 1.0f)
        volumeFade.reset();
}

} // namespace sfx
