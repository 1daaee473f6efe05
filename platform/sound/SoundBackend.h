// What stands behind the FSOUND_ calls: one backend for the process, chosen
// by the environment variable VARN_SOUND ("openal", the default, or
// "recording"), or installed by a test before the first call.
#pragma once
#include "platform/sound/FSound.h"

#include <memory>

// Backends derive their own sample and stream records from these.
struct FSOUND_SAMPLE
{
    virtual ~FSOUND_SAMPLE() = default;
};
struct FSOUND_STREAM
{
    virtual ~FSOUND_STREAM() = default;
};

namespace fsound
{

class SoundBackend
{
  public:
    virtual ~SoundBackend() = default;

    virtual void setOutput(int output) = 0;
    virtual int getOutput() = 0;
    virtual int getNumDrivers() = 0;
    virtual const char *getDriverName(int driver) = 0;
    virtual bool getDriverCaps(int driver, unsigned int *caps) = 0;
    virtual int getDriver() = 0;
    virtual void setHWND(void *window) = 0;
    virtual void setMinHardwareChannels(int count) = 0;
    virtual void setMaxHardwareChannels(int count) = 0;
    virtual void setSpeakerMode(int mode) = 0;
    virtual bool init(int mixRate, int maxSoftwareChannels, unsigned int flags) = 0;
    virtual void close() = 0;
    virtual void update() = 0;
    virtual void setRolloffFactor(float factor) = 0;
    virtual bool getNumHWChannels(int *num2d, int *num3d, int *total) = 0;
    virtual void setListener(const float *position, const float *velocity, const float *forward,
                             const float *up) = 0;
    virtual bool setReverb(const FSOUND_REVERB_PROPERTIES &properties) = 0;

    virtual FSOUND_SAMPLE *sampleLoad(int index, const char *data, unsigned int mode, int offset,
                                      int length) = 0;
    virtual void sampleFree(FSOUND_SAMPLE *sample) = 0;
    virtual bool sampleGetDefaults(FSOUND_SAMPLE *sample, int *frequency, int *volume, int *pan,
                                   int *priority) = 0;
    virtual unsigned int sampleGetLength(FSOUND_SAMPLE *sample) = 0;

    virtual int playSound(int channel, FSOUND_SAMPLE *sample, bool paused) = 0;
    virtual bool setPriority(int channel, int priority) = 0;
    virtual bool setLoopMode(int channel, unsigned int mode) = 0;
    virtual bool setPaused(int channel, bool paused) = 0;
    virtual bool getPaused(int channel) = 0;
    virtual bool setVolume(int channel, int volume) = 0;
    virtual bool setFrequency(int channel, int frequency) = 0;
    virtual int getFrequency(int channel) = 0;
    virtual bool setPan(int channel, int pan) = 0;
    virtual bool set3DAttributes(int channel, const float *position, const float *velocity) = 0;
    virtual bool stopSound(int channel) = 0;
    virtual bool isPlaying(int channel) = 0;

    virtual FSOUND_STREAM *streamOpen(const char *name, unsigned int mode, int offset, int length) = 0;
    virtual FSOUND_STREAM *streamCreate(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                        int frequency, void *userData) = 0;
    virtual int streamPlay(int channel, FSOUND_STREAM *stream, bool paused) = 0;
    virtual bool streamClose(FSOUND_STREAM *stream) = 0;
    virtual bool streamSetMode(FSOUND_STREAM *stream, unsigned int mode) = 0;
    virtual bool streamSetTime(FSOUND_STREAM *stream, int milliseconds) = 0;
};

// Replaces the process's backend (the old one is closed and deleted) and
// returns an observer of the new one.
SoundBackend *setBackend(std::unique_ptr<SoundBackend> backend);
// The process's backend, made from VARN_SOUND at first use.
SoundBackend &backend();

std::unique_ptr<SoundBackend> createOpenALBackend();

} // namespace fsound
