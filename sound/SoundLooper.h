// Sounds that last while their owner keeps them alive: a start, a loop and
// an end phase, each a looping sample played for a time. 128 slots, each
// named by its index and guarded by a key unique to every start, so that a
// stale owner cannot touch a slot given to another sound. Phase times are
// Timer times (ms).
#pragma once
#include <memory>

namespace sfx
{

class SoundMixer;
class SoundSample;

class SoundLooper
{
  public:
    static constexpr int slotCount = 128;

    explicit SoundLooper(SoundMixer *mixer);
    ~SoundLooper();
    SoundLooper(const SoundLooper &) = delete;
    SoundLooper &operator=(const SoundLooper &) = delete;

    // The slot, or -1 when all are busy; the key goes to key. Nothing sounds
    // until the next run. Any of the samples may be null.
    int playLoopedSound(SoundSample *startSample, SoundSample *loopSample, SoundSample *endSample,
                        int startMs, int loopMs, int endMs, float x, float y, float z, int &key, int unused,
                        float range, int priority, bool ambient);
    // Keeps the loop phase going at least ms longer; false for a wrong key or
    // a sound that is free or in its end phase.
    bool continueLoopedSound(int slot, int key, int ms);
    // Without immediately the end phase still plays.
    void stopLoopedSound(int slot, int key, bool immediately);
    void setSoundVolume(int slot, int key, int volume);
    void setSoundPosition(int slot, int key, float x, float y, float z);
    bool isLoopedSoundPlaying(int slot, int key) const;
    // The per-frame step: phases start and end by time.
    void run();
    // Effect loops only, or all with all.
    void setPaused(bool paused, bool all);
    void stopAll();

    // State 0 free, 1 waiting, 2 start, 3 loop, 4 end; 0 for a bad slot.
    int getState(int slot) const;
    // The channel of the slot's current phase, -1 without.
    int getChannel(int slot) const;

  private:
    struct Slot
    {
        std::shared_ptr<SoundSample> samples[3];
        int channels[3] = {-1, -1, -1};
        int ends[3] = {0, 0, 0};
        int state = 0;
        float position[3] = {0, 0, 0};
        int key = -1;
        int volume = 100;
        int priority = 0;
        float range = 0.0f;
        bool ambient = false;
    };
    Slot *slotFor(int slot, int key, const char *operation, bool warning);
    void freeSlot(Slot &slot);
    int nextState(const Slot &slot, int now) const;

    SoundMixer *mixer;
    int nextSlot = 0;
    int nextKey = 0;
    Slot slots[slotCount];
};

} // namespace sfx
