/*
 * Steps timed sounds through a waiting state and up to three sounding phases. playLoopedSound only
 * books a slot with absolute end times; run compares those with the clock through nextState, stops
 * the old phase's channel and starts the next sample through the mixer. Continuing a sound, or
 * stopping it gently, just shifts the end times. The mixer is not owned and must outlive this
 * object, since the destructor still stops channels through it.
 */
#include "sound/SoundLooper.h"

#include "core/Logger.h"
#include "core/Timer.h"
#include "sound/SoundMixer.h"

#include <algorithm>
#include <string>

namespace sfx
{
namespace
{
// Phase index of a state 2..4, -1 otherwise.
int phaseOf(int state)
{
    return state >= 2 && state <= 4 ? state - 2 : -1;
}

// Shares ownership, so a sample dropped from the mixer's cache survives until its slot is freed.
// shared_from_this needs a sample that a shared_ptr already owns, as those from
// SoundMixer::loadSample are.
std::shared_ptr<SoundSample> hold(SoundSample *sample)
{
    return sample != nullptr ? sample->shared_from_this() : nullptr;
}
} // namespace

SoundLooper::SoundLooper(SoundMixer *mixer) : mixer(mixer) {}

SoundLooper::~SoundLooper()
{
    stopAll();
}

int SoundLooper::playLoopedSound(SoundSample *startSample, SoundSample *loopSample, SoundSample *endSample,
                                 int startMs, int loopMs, int endMs, float x, float y, float z, int &key, int,
                                 float range, int priority, bool ambient)
{
    // The search starts after the slot given out last and wraps around. Back at its start all
    // slots are busy, and key is left as the caller had it.
    int index = nextSlot;
    while (slots[index].state != 0)
    {
        index = (index + 1) % slotCount;
        if (index == nextSlot)
        {
            Logger::getInstance()->debug("SoundLooper::playLoopedSound - Too many sounds playing.");
            return -1;
        }
    }
    const int now = Timer::getTime();
    Slot &slot = slots[index];
    slot.samples[0] = hold(startSample);
    slot.samples[1] = hold(loopSample);
    slot.samples[2] = hold(endSample);
    std::fill(slot.channels, slot.channels + 3, -1);
    // Each end builds on the one before: started at 5000 with 200, 1000 and 300 ms, the phases end
    // at 5200, 6200 and 6500.
    slot.ends[0] = now + startMs;
    slot.ends[1] = slot.ends[0] + loopMs;
    slot.ends[2] = slot.ends[1] + endMs;
    slot.volume = 100;
    slot.range = range;
    slot.priority = priority;
    slot.ambient = ambient;
    slot.position[0] = x;
    slot.position[1] = y;
    slot.position[2] = z;
    slot.state = 1;
    slot.key = nextKey;
    key = nextKey;
    ++nextKey;
    nextSlot = (index + 1) % slotCount;
    return index;
}

SoundLooper::Slot *SoundLooper::slotFor(int slot, int key, const char *operation, bool warning)
{
    // An unused slot has key -1 and freeSlot keeps the old key, so a match does not prove that a
    // sound is active; the state must be checked as well.
    if (slot < 0 || slot >= slotCount || slots[slot].key != key)
    {
        std::string text = std::string("SoundLooper::") + operation + " - Sound key mismatch.";
        if (warning)
            Logger::getInstance()->warning(text);
        else
            Logger::getInstance()->debug(text);
        return nullptr;
    }
    return &slots[slot];
}

bool SoundLooper::continueLoopedSound(int slot, int key, int ms)
{
    Slot *found = slotFor(slot, key, "continueLoopedSound", false);
    if (found == nullptr || found->state == 0 || found->state == 4)
        return false;
    // Only lengthens: with the loop ending at 6200, a call at 6000 for 500 ms gives 300 extra.
    // Both ends move, so the end phase keeps its length.
    int extra = Timer::getTime() + ms - found->ends[1];
    if (extra > 0)
    {
        found->ends[1] += extra;
        found->ends[2] += extra;
    }
    return true;
}

void SoundLooper::stopLoopedSound(int slot, int key, bool immediately)
{
    Slot *found = slotFor(slot, key, "stopLoopedSound", true);
    if (found == nullptr || found->state == 0)
        return;
    if (found->state == 1)
    {
        freeSlot(*found);
        return;
    }
    if (immediately)
    {
        if (mixer != nullptr)
            mixer->stopSound(found->channels[phaseOf(found->state)]);
        freeSlot(*found);
        return;
    }
    if (found->state == 2)
    {
        // The start phase plays out but the loop shrinks to nothing: ends of 5200, 6200 and 6500
        // become 5200, 5200 and 5500, and nextState goes from start to end.
        int d = found->ends[1] - found->ends[0];
        if (d > 0)
        {
            found->ends[1] -= d;
            found->ends[2] -= d;
        }
    }
    else if (found->state == 3)
    {
        const int now = Timer::getTime();
        // Ending the loop at now lets a later run move on. At 5700, ends of 6200 and 6500 become
        // 5700 and 6000, so the end phase keeps its 300 ms.
        int d = found->ends[1] - now;
        if (d > 0)
        {
            found->ends[1] = now;
            found->ends[2] -= d;
        }
    }
}

void SoundLooper::setSoundVolume(int slot, int key, int volume)
{
    Slot *found = slotFor(slot, key, "setSoundVolume", true);
    if (found == nullptr)
        return;
    found->volume = std::clamp(volume, 0, 100);
    int phase = phaseOf(found->state);
    if (phase >= 0 && mixer != nullptr)
        mixer->setSoundVolume(found->channels[phase], found->volume);
}

void SoundLooper::setSoundPosition(int slot, int key, float x, float y, float z)
{
    Slot *found = slotFor(slot, key, "setSoundPosition", true);
    if (found == nullptr)
        return;
    int phase = phaseOf(found->state);
    if (phase >= 0 && mixer != nullptr)
        mixer->setSoundPosition(found->channels[phase], x, y, z, 0, 0, 0, found->volume);
}

bool SoundLooper::isLoopedSoundPlaying(int slot, int key) const
{
    return slot >= 0 && slot < slotCount && slots[slot].state != 0 && slots[slot].key == key;
}

// The first of the phases from phase on that has a sample and time left.
int SoundLooper::nextState(const Slot &slot, int now) const
{
    // Falling through tries the later phases in turn, so a missing sample or a late frame skips
    // phases. A phase is kept while now equals its end but entered only before it; 0 makes run
    // free the slot.
    switch (slot.state)
    {
    case 1:
        if (slot.samples[0] && now < slot.ends[0])
            return 2;
        [[fallthrough]];
    case 2:
        if (slot.state == 2 && now <= slot.ends[0])
            return 2;
        if (slot.samples[1] && now < slot.ends[1])
            return 3;
        [[fallthrough]];
    case 3:
        if (slot.state == 3 && now <= slot.ends[1])
            return 3;
        if (slot.samples[2] && now < slot.ends[2])
            return 4;
        return 0;
    case 4:
        return now <= slot.ends[2] ? 4 : 0;
    default:
        return 0;
    }
}

void SoundLooper::run()
{
    const int now = Timer::getTime();
    for (Slot &slot : slots)
    {
        if (slot.state == 0)
            continue;
        int state = nextState(slot, now);
        if (state == slot.state)
            continue;
        // The old sample was started looping and would not end by itself, so it is stopped before
        // the slot forgets its channel.
        int oldPhase = phaseOf(slot.state);
        if (oldPhase >= 0)
        {
            if (mixer != nullptr)
                mixer->stopSound(slot.channels[oldPhase]);
            slot.channels[oldPhase] = -1;
        }
        slot.state = state;
        int phase = phaseOf(state);
        if (phase < 0)
        {
            freeSlot(slot);
            continue;
        }
        SoundSample *sample = slot.samples[phase].get();
        if (mixer == nullptr)
            continue; // without sound the phases still pass by time
        int channel = slot.ambient ? mixer->playAmbientSound(sample, true, slot.range, slot.priority)
                                   : mixer->playSoundEffect(sample, true, slot.range, slot.priority);
        slot.channels[phase] = channel;
        // The mixer hands out channels paused and silent; setSoundPosition gives them their volume
        // and starts them. With -1 the phase passes unheard, as the state has already advanced.
        if (channel != -1)
            mixer->setSoundPosition(channel, slot.position[0], slot.position[1], slot.position[2], 0, 0, 0,
                                    slot.volume);
    }
}

void SoundLooper::setPaused(bool paused, bool all)
{
    for (Slot &slot : slots)
    {
        int phase = phaseOf(slot.state);
        if (phase >= 0 && (all || !slot.ambient) && mixer != nullptr)
            mixer->setSoundPaused(slot.channels[phase], paused);
    }
}

void SoundLooper::stopAll()
{
    for (Slot &slot : slots)
    {
        int phase = phaseOf(slot.state);
        if (phase >= 0 && mixer != nullptr)
            mixer->stopSound(slot.channels[phase]);
        freeSlot(slot);
    }
}

void SoundLooper::freeSlot(Slot &slot)
{
    // Resetting the slot releases its samples. The key stays, so an owner whose sound ended by
    // itself gets no mismatch warning until the slot is given out again.
    int key = slot.key;
    slot = Slot();
    slot.key = key;
}

int SoundLooper::getState(int slot) const
{
    return slot >= 0 && slot < slotCount ? slots[slot].state : 0;
}

int SoundLooper::getChannel(int slot) const
{
    if (slot < 0 || slot >= slotCount)
        return -1;
    int phase = phaseOf(slots[slot].state);
    return phase >= 0 ? slots[slot].channels[phase] : -1;
}

} // namespace sfx
