// The one owner of the sound library: start-up from the "Sounds" options,
// samples loaded out of the file packages, file streams, the environment
// reverb presets, and the one-call channel operations the mixer rests on.
// A channel is the library's int handle; a negative one means none.
#pragma once
#include "core/Vector.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FSOUND_REVERB_PROPERTIES;

namespace sfx
{

// A volume factor as the library takes it: times 255, truncated, 0..255.
int toLibraryVolume(float volume);

// One sample loaded into the library.
class SoundLibSample
{
  public:
    SoundLibSample() = default;
    ~SoundLibSample();
    SoundLibSample(const SoundLibSample &) = delete;
    SoundLibSample &operator=(const SoundLibSample &) = delete;

    FSOUND_SAMPLE *handle = nullptr;
    bool loaded = false;
    int lengthMs = 0;
    // The file packages had no such file, or it was empty.
    bool notFound = false;
    std::string fileName;
    // The sample's own rate, Hz: the base that speed factors multiply.
    int frequency = 0;
};

// One file stream with its channel; created paused. Stream types: 0
// effects, 1 music, 2 ambient. The channel volume is typeVolume times
// ownVolume.
class SoundStream
{
  public:
    SoundStream() = default;
    ~SoundStream();
    SoundStream(const SoundStream &) = delete;
    SoundStream &operator=(const SoundStream &) = delete;

    void setTypeVolume(float volume);
    void setVolume(float volume);
    // 0 left .. 1 right.
    void setPan(float pan);
    void setLooping(bool loop);
    void play();
    // Pauses and rewinds; the stream stays open.
    void stop();
    // True without a stream or channel, or once the channel stops playing.
    bool hasEnded() const;

    FSOUND_STREAM *stream = nullptr;
    int channel = -1;
    std::string fileName;
    float typeVolume = 1.0f;
    float ownVolume = 1.0f;
    int type = 0;
};

class SoundLib
{
  public:
    SoundLib();
    ~SoundLib();
    SoundLib(const SoundLib &) = delete;
    SoundLib &operator=(const SoundLib &) = delete;

    void setMixingParameters(int mixRate, int softwareChannels);
    void setHardwareParameters(bool useHardware, bool useEax, int requiredHardwareChannels,
                               int maxHardwareChannels);
    // Starts the library on the window; false when no output opens.
    bool init(void *window);
    // Closes the library and forgets the reverb presets; once, before deletion.
    void close();

    // A new sample, or null (also before init). A file that failed to load
    // is not tried again until some other sample loads.
    SoundLibSample *loadSample(const char *fileName);
    // A new paused stream with its channel, or null.
    SoundStream *createStream(const char *fileName);
    // Switches the reverb to the area's preset (only with EAX wanted).
    void setReverbArea(const char *areaName);
    void setFrequencyFactor(float factor);
    float getFrequencyFactor() const { return frequencyFactor; }

    // The channel, started paused; -1 for a null sample or no free channel.
    int playSample(SoundLibSample *sample, int priority);
    void setLoopMode(int channel, bool loop);
    void setPaused(int channel, bool paused);
    int setVolume(int channel, float volume);
    // The caller's frequency becomes the channel's base for speed factors.
    void setFrequency(int channel, int frequency);
    int getFrequency(int channel);
    // The channel at the speed factor times its base frequency.
    void applyFrequencyFactor(int channel);
    void setPosition(int channel, const Vector3 &position);
    int stopSound(int channel);
    bool isPlaying(int channel);
    // Unpauses a channel that waits paused, at the speed factor; a running
    // channel is left alone.
    int resumeSound(int channel);
    void setListener(const Vector3 &position, const Vector3 &velocity, const Vector3 &forward,
                     const Vector3 &up);

    // Asked when a sample that failed before is asked for again: the
    // developer's profile gets a louder error. Unset means no developer.
    void setDeveloperProfileCheck(std::function<bool()> check) { developerProfile = std::move(check); }

    bool isInitialized() const { return initialized; }
    int getMaxHardwareChannels() const { return maxHardwareChannels; }
    int getPresetCount() const { return int(reverbPresets.size()); }

  private:
    void loadReverbPresets();
    int baseFrequency(int channel);

    bool initialized = false;
    bool useHardware = false;
    bool useEax = false;
    int mixRate = 44100;
    int softwareChannels = 32;
    int requiredHardwareChannels = 16;
    int maxHardwareChannels = 32;
    int speakerMode = 4;
    float frequencyFactor = 1.0f;
    std::map<std::string, std::unique_ptr<FSOUND_REVERB_PROPERTIES>> reverbPresets;
    std::map<std::string, std::string> reverbAliases;
    std::unordered_map<int, int> baseFrequencies;
    std::function<bool()> developerProfile;
};

} // namespace sfx
