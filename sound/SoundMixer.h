// The game's one entry point for playing sounds: a cache of samples by
// normalised name, samples played as effects, ambient sounds or speech with
// distance volumes in the horizontal plane, per-type volumes under a master
// volume with mutes, streams and cross-faded music, timed sound events with
// volume dips, and the PCM stream builder of video sound.
// Volumes cross this interface as ints 0..100; positions in game units,
// divided by 10 on the way in. Sound types: 0 effects, 1 speech, 2 ambient;
// stream types: 0 effects, 1 music, 2 ambient.
#pragma once
#include <memory>
#include <string>

class IPCMStreamBuilder;

namespace sfx
{

class SoundLib;
class SoundLibSample;
class SoundStream;
class SoundMixerData;

// A cached sample. Whoever plays it or queues it holds it shared, so a
// cache clean never frees a sample that a channel, looper or event uses.
class SoundSample : public std::enable_shared_from_this<SoundSample>
{
  public:
    SoundSample(std::unique_ptr<SoundLibSample> sample, bool temporary, std::string name);
    ~SoundSample();
    SoundSample(const SoundSample &) = delete;
    SoundSample &operator=(const SoundSample &) = delete;

    // Milliseconds; 0 without a library sample.
    int getLength() const;

    std::unique_ptr<SoundLibSample> sample;
    // Channels now playing it; at most 5.
    int playCount = 0;
    bool temporary = false;
    std::string name;
};

// A sound event, filled by the caller and copied into the queue. Types: 1
// play speech, 2 pause channel, 3 resume channel, 4 stop channel, 5 volume
// dip, 6 volume restore.
struct SoundEvent
{
    // In the clock SoundMixer::update receives.
    int time = 0;
    int type = 0;
    int channel = -1;
    SoundSample *sample = nullptr;
    float position[3] = {0, 0, 0};
    int volume = 100;
    bool loop = false;
};

class SoundMixer
{
  public:
    // Set by every play: 0 no error, 1 the sample already plays 5 times, 2
    // any other failure.
    static int lastPlayError;

    explicit SoundMixer(SoundLib *soundLib);
    ~SoundMixer();
    SoundMixer(const SoundMixer &) = delete;
    SoundMixer &operator=(const SoundMixer &) = delete;

    // [SECTION] Samples and sounds
    // The cached sample, or a new one; null when it cannot load (nothing is
    // cached then, so a later call tries again). The first load's temporary
    // flag stays.
    std::shared_ptr<SoundSample> loadSample(const char *fileName, bool temporary);
    // The channel, or -1. Channels start paused and silent: set the position
    // next, which starts them.
    int playSoundEffect(SoundSample *sample, bool loop, float range, int priority);
    int playAmbientSound(SoundSample *sample, bool loop, float range, int priority);
    int playSpeech(SoundSample *sample, bool loop);
    void setSoundPosition(int channel, float x, float y, float z, float vx, float vy, float vz, int volume,
                          int unused = 0);
    void setSoundVolume(int channel, int volume);
    void stopSound(int channel);
    void setSoundPaused(int channel, bool paused);
    void setSoundFrequency(int channel, int frequency);
    int getSoundFrequency(int channel);
    bool isSoundPlaying(int channel);
    void setListener(float x, float y, float z, float vx, float vy, float vz, float forwardX, float forwardY,
                     float forwardZ, float upX, float upY, float upZ);
    // The point distance volumes are measured from.
    void setListenerPosition(float x, float y, float z);
    void setReverbArea(const char *areaName);
    void setVolume(int master, int effects, int speech, int music, int ambient);
    void setVolume(int master, int effects, int speech, int music);
    // Stores the mutes only: what plays keeps its volume until the volumes
    // are next applied; new plays are refused at once.
    void setMute(bool effectsMuted, bool speechMuted, bool musicMuted);
    // Every channel at factor times its base frequency.
    void setFrequencyFactor(float factor);
    void stopAllSpeeches();
    void cleanSoundCache();
    void cleanTemporarySoundCache();
    // The per-frame step, with the caller's running clock in ms.
    void update(int now);

    // [SECTION] Streams and music
    // A paused stream, or empty.
    std::shared_ptr<SoundStream> loadStream(const char *fileName, int type);
    void playStreamedSound(const char *fileName);
    void stopAllStreamedSounds();
    // Queues a track for the next update; null fades the music out.
    void setMusic(const char *fileName, int fadeMs);
    void setMusicLooping(bool loop);
    bool isMusicIdle() const;

    // [SECTION] Timed events
    void addSoundEvent(const SoundEvent &event);

    // The mixer in its role of video sound stream builder.
    IPCMStreamBuilder *getPCMStreamBuilder();

    // For tests and the debug views.
    int getPlayingSoundCount() const;
    int getCachedSampleCount() const;
    float getTypeVolume(int type) const;
    float getMasterVolume() const;

  private:
    std::unique_ptr<SoundMixerData> data;
};

} // namespace sfx
