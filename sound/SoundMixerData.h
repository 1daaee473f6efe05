// The mixer's state behind its facade, shared by SoundMixer.cpp (samples,
// sounds, volumes), SoundMixerStreams.cpp (streams, music) and
// SoundMixerEvents.cpp (timed events, volume dips).
#pragma once
#include "core/Vector.h"
#include "platform/sound/IPCMStream.h"
#include "sound/SoundMixer.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sfx
{

struct PlayingSound
{
    std::shared_ptr<SoundSample> sample;
    float typeVolume = 1.0f;
    float ownVolume = 1.0f;
    Vector3 position;
    float range = 0.0f;
    int priority = 0;
    bool loop = false;
    int type = 0;
};

struct MusicFade
{
    std::shared_ptr<SoundStream> stream;
    int elapsedMs = 0;
    int durationMs = 0;
};

struct VolumeFade
{
    // Effects, speech, music, ambient.
    float from[4] = {};
    float to[4] = {};
    int startTime = 0;
    int durationMs = 1000;
    float lastT = -1.0f;
};

// The queued form of a sound event: it holds its sample.
struct QueuedSoundEvent
{
    SoundEvent event;
    std::shared_ptr<SoundSample> sample;
};

// Progress of a fade: elapsed / (duration - 1), clamped to 0..1. Fades of
// 0 or 1 ms are done as soon as any time has passed.
float fadeProgress(int elapsedMs, int durationMs);

class SoundMixerData final : public IPCMStreamBuilder
{
  public:
    explicit SoundMixerData(SoundLib *soundLib);
    ~SoundMixerData() override;

    int play(SoundSample *sample, bool loop, float range, int priority);
    void stopAllSounds();
    void freeAllSamples();
    void applyVolumes();
    void updateSounds();
    // What the sound plays at now: speech at its own volume, the others
    // fading out with their distance from the hearing position.
    float volumeOf(const PlayingSound &sound) const;
    std::shared_ptr<SoundStream> loadStream(const char *fileName, int type);
    void dropEndedStreams();
    void updateMusic(int delta);
    void runEvents(int now);
    void runVolumeFade();
    void moveFadeInToFadeOut();

    // IPCMStreamBuilder
    void update() override;
    void setStereo(bool stereo) override { pcmStereo = stereo; }
    void setFrequency(int frequency) override { pcmFrequency = frequency; }
    void setBits(int bits) override { pcmBits = bits; }
    std::shared_ptr<IPCMStream> createStream() override;

    SoundLib *soundLib;
    // The facade over this data; events play through it.
    SoundMixer *facade = nullptr;
    float masterVolume = 1.0f;
    float effectsVolume = 1.0f, speechVolume = 1.0f, musicVolume = 1.0f, ambientVolume = 1.0f;
    bool effectsMuted = false, speechMuted = false, musicMuted = false;
    float baseVolumes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::unordered_map<std::string, std::shared_ptr<SoundSample>> sampleCache;
    std::unordered_map<int, PlayingSound> playingSounds;
    Vector3 listenerPosition;
    Vector3 hearingPosition;
    bool updatedBefore = false;
    int previousNow = 0;

    // Timed events, a heap with the earliest on top, and the volume dip.
    std::vector<QueuedSoundEvent> events;
    std::unique_ptr<VolumeFade> volumeFade;

    // Streams and music.
    std::vector<std::weak_ptr<SoundStream>> streamList;
    std::vector<std::shared_ptr<SoundStream>> playedStreams;
    MusicFade musicFadeIn;
    std::shared_ptr<SoundStream> currentMusic;
    std::string currentMusicName;
    std::vector<MusicFade> fadingOut;
    std::string nextMusicName;
    int nextMusicFadeMs = 0;
    bool musicLooping = false;

    // Video sound streams.
    bool pcmStereo = true;
    int pcmFrequency = 22050;
    int pcmBits = 16;
};

} // namespace sfx
