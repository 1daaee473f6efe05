// A backend that plays nothing and writes down every call with its
// arguments and result, keeping just enough state (channels, pauses,
// volumes, streams) to answer as a sound library would. Samples decode for
// real, so a file that is no sound is refused as the OpenAL backend would.
// Tests end sounds and pump user streams by hand.
#pragma once
#include "platform/sound/SoundBackend.h"

#include <string>
#include <vector>

namespace fsound
{

class RecordingSound final : public SoundBackend
{
  public:
    struct Driver
    {
        std::string name;
        unsigned int caps = 0;
    };
    struct Channel
    {
        bool inUse = false;
        int generation = 0;
        bool paused = false;
        int volume = 255;
        int frequency = 0;
        int priority = 128;
        unsigned int loopMode = FSOUND_LOOP_OFF;
        int pan = 128;
        float position[3] = {0, 0, 0};
        FSOUND_SAMPLE *sample = nullptr;
        FSOUND_STREAM *stream = nullptr;
    };

    // Set-up, before FSOUND_Init.
    std::vector<Driver> drivers = {{"Recorded output", FSOUND_CAPS_EAX2}};
    bool initSucceeds = true;
    // Hardware 3D channels the device has; FSOUND_GetNumHWChannels reports
    // at most the maximum the game asked for.
    int hardware3DChannels = 0;

    // Every call as "Name(arguments)" with " = result" where there is one.
    std::vector<std::string> calls;
    // The calls whose text starts with prefix (all for ""), and forgets all.
    std::vector<std::string> takeCalls(const std::string &prefix = "");
    // The calls since the last take, in one text, one per line, leaving out
    // the queries (IsPlaying, GetPaused, GetFrequency) unless asked for.
    std::string callText(bool withQueries = false) const;

    // The sound on the channel comes to its end.
    void finish(int channel);
    // Asks a user stream's callback for one block; false when the stream is
    // no user stream or has no channel. The block's bytes go to block.
    bool pumpStream(FSOUND_STREAM *stream, std::vector<unsigned char> *block = nullptr);
    // The channel's state; null for a stale or unknown handle.
    const Channel *getChannel(int channel) const;
    int getChannelCount() const { return int(channels.size()); }
    int getPlayingCount() const;
    // The channel a stream plays on, -1 before FSOUND_Stream_PlayEx.
    int getStreamChannel(FSOUND_STREAM *stream) const;
    bool isInitialized() const { return initialized; }
    const FSOUND_REVERB_PROPERTIES *getReverb() const { return reverbSet ? &reverb : nullptr; }
    float getListener(int index) const { return listener[index]; }

    void setOutput(int output) override;
    int getOutput() override;
    int getNumDrivers() override;
    const char *getDriverName(int driver) override;
    bool getDriverCaps(int driver, unsigned int *caps) override;
    int getDriver() override;
    void setHWND(void *window) override;
    void setMinHardwareChannels(int count) override;
    void setMaxHardwareChannels(int count) override;
    void setSpeakerMode(int mode) override;
    bool init(int mixRate, int maxSoftwareChannels, unsigned int flags) override;
    void close() override;
    void update() override;
    void setRolloffFactor(float factor) override;
    bool getNumHWChannels(int *num2d, int *num3d, int *total) override;
    void setListener(const float *position, const float *velocity, const float *forward,
                     const float *up) override;
    bool setReverb(const FSOUND_REVERB_PROPERTIES &properties) override;
    FSOUND_SAMPLE *sampleLoad(int index, const char *data, unsigned int mode, int offset,
                              int length) override;
    void sampleFree(FSOUND_SAMPLE *sample) override;
    bool sampleGetDefaults(FSOUND_SAMPLE *sample, int *frequency, int *volume, int *pan,
                           int *priority) override;
    unsigned int sampleGetLength(FSOUND_SAMPLE *sample) override;
    int playSound(int channel, FSOUND_SAMPLE *sample, bool paused) override;
    bool setPriority(int channel, int priority) override;
    bool setLoopMode(int channel, unsigned int mode) override;
    bool setPaused(int channel, bool paused) override;
    bool getPaused(int channel) override;
    bool setVolume(int channel, int volume) override;
    bool setFrequency(int channel, int frequency) override;
    int getFrequency(int channel) override;
    bool setPan(int channel, int pan) override;
    bool set3DAttributes(int channel, const float *position, const float *velocity) override;
    bool stopSound(int channel) override;
    bool isPlaying(int channel) override;
    FSOUND_STREAM *streamOpen(const char *name, unsigned int mode, int offset, int length) override;
    FSOUND_STREAM *streamCreate(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode, int frequency,
                                void *userData) override;
    int streamPlay(int channel, FSOUND_STREAM *stream, bool paused) override;
    bool streamClose(FSOUND_STREAM *stream) override;
    bool streamSetMode(FSOUND_STREAM *stream, unsigned int mode) override;
    bool streamSetTime(FSOUND_STREAM *stream, int milliseconds) override;

  private:
    void record(std::string text);
    Channel *find(int channel);
    int allocate();

    bool initialized = false;
    int output = FSOUND_OUTPUT_AUTODETECT;
    int maxHardware = 0;
    int nextId = 1;
    std::vector<Channel> channels;
    FSOUND_REVERB_PROPERTIES reverb = {};
    bool reverbSet = false;
    float listener[12] = {};
};

} // namespace fsound
