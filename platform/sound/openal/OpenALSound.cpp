// The sound library on OpenAL Soft: one source per channel, samples as
// mono buffers, streams fed from a thread of their own through a bounded
// queue of buffers, and the environment reverb as an EFX effect slot that
// every sample channel sends to. FMOD's coordinates are left-handed, so z
// changes sign on the way to OpenAL.
#include "core/FilePackageManager.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundDecoder.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace fsound
{
namespace
{

// [SECTION] Samples and streams

constexpr int indexBits = 12;
// Buffers a stream keeps queued: a block playing and two ready.
constexpr int streamBuffers = 3;
// Frames a file stream decodes per block.
constexpr int fileBlockFrames = 8192;
constexpr auto feedInterval = std::chrono::milliseconds(10);

struct ALSample final : FSOUND_SAMPLE
{
    ALuint buffer = 0;
    int rate = 0;
    unsigned int frames = 0;
};

struct ALStream final : FSOUND_STREAM
{
    ~ALStream() override;

    // The file's decoder, or the user's callback.
    std::unique_ptr<SoundDecoder> decoder;
    FSOUND_STREAMCALLBACK callback = nullptr;
    void *userData = nullptr;

    ALenum format = AL_FORMAT_STEREO16;
    int rate = 44100;
    int blockBytes = 0;
    int frameBytes = 4;
    bool eightBit = false;
    std::vector<unsigned char> block;

    ALuint buffers[streamBuffers] = {};
    std::vector<ALuint> idle;
    ALuint source = 0;
    int channel = -1;

    // Guards everything below and every call on the source's queue.
    std::mutex lock;
    std::condition_variable wake;
    std::thread feeder;
    bool stopFeeder = false;
    bool wantPlaying = false;
    bool exhausted = false;
    bool looping = false;
    std::atomic<bool> finished{false};

    bool fill(ALuint buffer);
    void service();
    void rewind(long frame);
    void stopFeed();
    void run();
};

ALStream::~ALStream()
{
    stopFeed();
    if (buffers[0] != 0 && alcGetCurrentContext() != nullptr)
        alDeleteBuffers(streamBuffers, buffers);
}

// One block into the buffer; false when the stream has nothing more.
bool ALStream::fill(ALuint buffer)
{
    if (callback != nullptr)
    {
        std::memset(block.data(), eightBit ? 0x80 : 0, block.size());
        if (!callback(this, block.data(), blockBytes, userData))
            exhausted = true;
        alBufferData(buffer, format, block.data(), blockBytes, rate);
        return true;
    }
    const int frames = blockBytes / frameBytes;
    auto *out = reinterpret_cast<short *>(block.data());
    const int channels = frameBytes / 2;
    int got = decoder->readMixed(out, frames);
    if (got < frames && looping && decoder->seek(0))
        got += decoder->readMixed(out + got * channels, frames - got);
    if (got <= 0)
        return false;
    alBufferData(buffer, format, block.data(), got * frameBytes, rate);
    return true;
}

// Under the lock: takes back played buffers, refills them, and keeps the
// source going while it should play.
void ALStream::service()
{
    if (source == 0)
        return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        idle.push_back(buffer);
    }
    while (!idle.empty() && !exhausted)
    {
        if (!fill(idle.back()))
        {
            exhausted = true;
            break;
        }
        alSourceQueueBuffers(source, 1, &idle.back());
        idle.pop_back();
    }
    ALint queued = 0, state = AL_STOPPED;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (queued == 0 && exhausted)
        finished = true;
    else if (wantPlaying && state != AL_PLAYING && queued > 0)
        alSourcePlay(source); // started, resumed, or starved for a moment
}

// Under the lock: drops what is queued and starts again at frame.
void ALStream::rewind(long frame)
{
    if (source != 0)
    {
        // Back to initial: buffers queued to a stopped source count as played.
        alSourceRewind(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    idle.assign(buffers, buffers + streamBuffers);
    if (decoder)
        decoder->seek(std::max(frame, 0L));
    exhausted = false;
    finished = false;
    service();
}

void ALStream::run()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!stopFeeder)
    {
        service();
        wake.wait_for(guard, feedInterval);
    }
}

void ALStream::stopFeed()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopFeeder = true;
    }
    wake.notify_all();
    if (feeder.joinable())
        feeder.join();
}

// [SECTION] The backend

struct Channel
{
    ALuint source = 0;
    int generation = 0;
    bool inUse = false;
    bool paused = false;
    bool started = false;
    int frequency = 0;
    int baseRate = 0;
    ALSample *sample = nullptr;
    ALStream *stream = nullptr;
};

float gainOf(int volume)
{
    return float(std::clamp(volume, 0, 255)) / 255.0f;
}

class OpenALSound final : public SoundBackend
{
  public:
    ~OpenALSound() override { close(); }

    void setOutput(int value) override { output = value; }
    int getOutput() override { return context != nullptr ? FSOUND_OUTPUT_OPENAL : output; }
    int getNumDrivers() override
    {
        listDrivers();
        return int(drivers.size());
    }
    const char *getDriverName(int driver) override
    {
        return driver >= 0 && driver < int(drivers.size()) ? drivers[size_t(driver)].c_str() : nullptr;
    }
    bool getDriverCaps(int driver, unsigned int *caps) override
    {
        bool valid = driver >= 0 && driver < int(drivers.size());
        bool reverb = false;
        // EFX is a device's extension: asked of the device itself.
        ALCdevice *probe =
            valid && context == nullptr ? alcOpenDevice(drivers[size_t(driver)].c_str()) : nullptr;
        if (probe != nullptr)
        {
            reverb = alcIsExtensionPresent(probe, "ALC_EXT_EFX");
            alcCloseDevice(probe);
        }
        if (caps != nullptr)
            *caps = reverb ? FSOUND_CAPS_EAX2 | FSOUND_CAPS_EAX3 : 0;
        return valid;
    }
    int getDriver() override { return 0; }
    void setHWND(void *) override {}
    void setMinHardwareChannels(int) override {}
    void setMaxHardwareChannels(int count) override { maxHardware = std::max(count, 0); }
    void setSpeakerMode(int) override {}
    bool init(int mixRate, int maxSoftwareChannels, unsigned int flags) override;
    void close() override;
    void update() override {}
    void setRolloffFactor(float factor) override;
    bool getNumHWChannels(int *num2d, int *num3d, int *total) override
    {
        if (num2d != nullptr)
            *num2d = hardware;
        if (num3d != nullptr)
            *num3d = hardware;
        if (total != nullptr)
            *total = hardware;
        return context != nullptr;
    }
    void setListener(const float *position, const float *velocity, const float *forward,
                     const float *up) override;
    bool setReverb(const FSOUND_REVERB_PROPERTIES &properties) override;

    FSOUND_SAMPLE *sampleLoad(int index, const char *data, unsigned int mode, int offset,
                              int length) override;
    void sampleFree(FSOUND_SAMPLE *sample) override;
    bool sampleGetDefaults(FSOUND_SAMPLE *sample, int *frequency, int *volume, int *pan,
                           int *priority) override
    {
        if (frequency != nullptr)
            *frequency = static_cast<ALSample *>(sample)->rate;
        if (volume != nullptr)
            *volume = 255;
        if (pan != nullptr)
            *pan = 128;
        if (priority != nullptr)
            *priority = 128;
        return true;
    }
    unsigned int sampleGetLength(FSOUND_SAMPLE *sample) override
    {
        return static_cast<ALSample *>(sample)->frames;
    }

    int playSound(int channel, FSOUND_SAMPLE *sample, bool paused) override;
    bool setPriority(int channel, int) override { return find(channel) != nullptr; }
    bool setLoopMode(int channel, unsigned int mode) override;
    bool setPaused(int channel, bool paused) override;
    bool getPaused(int channel) override
    {
        Channel *found = find(channel);
        return found != nullptr && found->paused;
    }
    bool setVolume(int channel, int volume) override;
    bool setFrequency(int channel, int frequency) override;
    int getFrequency(int channel) override
    {
        Channel *found = find(channel);
        return found != nullptr ? found->frequency : 0;
    }
    bool setPan(int channel, int pan) override;
    bool set3DAttributes(int channel, const float *position, const float *velocity) override;
    bool stopSound(int channel) override;
    // A stream's channel stays its own until the stream closes; it plays
    // until the stream has run out.
    bool isPlaying(int channel) override
    {
        Channel *found = find(channel);
        return found != nullptr && (found->stream == nullptr || !found->stream->finished);
    }

    FSOUND_STREAM *streamOpen(const char *name, unsigned int mode, int offset, int length) override;
    FSOUND_STREAM *streamCreate(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode, int frequency,
                                void *userData) override;
    int streamPlay(int channel, FSOUND_STREAM *stream, bool paused) override;
    bool streamClose(FSOUND_STREAM *stream) override;
    bool streamSetMode(FSOUND_STREAM *stream, unsigned int mode) override;
    bool streamSetTime(FSOUND_STREAM *stream, int milliseconds) override;

  private:
    void listDrivers();
    Channel *find(int channel);
    int allocate();
    void release(Channel &channel);
    bool prepareStream(ALStream &stream);

    ALCdevice *device = nullptr;
    ALCcontext *context = nullptr;
    bool efx = false;
    ALuint effectSlot = 0;
    ALuint effect = 0;
    int output = FSOUND_OUTPUT_AUTODETECT;
    int maxHardware = 0;
    int hardware = 0;
    float rolloff = 1.0f;
    std::vector<std::string> drivers;
    std::vector<Channel> channels;
    std::unordered_set<ALSample *> samples;
    std::unordered_set<ALStream *> streams;
};

void OpenALSound::listDrivers()
{
    drivers.clear();
    bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const char *list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    while (list != nullptr && *list != '\0')
    {
        drivers.emplace_back(list);
        list += std::strlen(list) + 1;
    }
}

bool OpenALSound::init(int mixRate, int maxSoftwareChannels, unsigned int)
{
    if (context != nullptr)
        return true;
    device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return false;
    efx = alcIsExtensionPresent(device, "ALC_EXT_EFX");
    const int wanted = std::clamp(maxSoftwareChannels, 1, 1000) + std::clamp(maxHardware, 0, 1000);
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, wanted, ALC_STEREO_SOURCES, 16};
    if (mixRate > 0)
        attributes.insert(attributes.end(), {ALC_FREQUENCY, mixRate});
    if (efx)
        attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 1});
    attributes.push_back(0);
    context = alcCreateContext(device, attributes.data());
    if (context == nullptr || !alcMakeContextCurrent(context))
    {
        if (context != nullptr)
            alcDestroyContext(context);
        context = nullptr;
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGetError();
    channels.clear();
    for (int i = 0; i < wanted; ++i)
    {
        Channel channel;
        alGenSources(1, &channel.source);
        if (alGetError() != AL_NO_ERROR)
            break;
        channels.push_back(channel);
    }
    hardware = efx ? std::min(maxHardware, int(channels.size())) : 0;
    return true;
}

void OpenALSound::close()
{
    if (context == nullptr)
        return;
    for (ALStream *stream : streams)
    {
        stream->stopFeed();
        stream->source = 0;
        stream->channel = -1;
    }
    for (Channel &channel : channels)
    {
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
    }
    channels.clear();
    for (ALStream *stream : streams)
    {
        alDeleteBuffers(streamBuffers, stream->buffers);
        std::fill(stream->buffers, stream->buffers + streamBuffers, 0);
    }
    for (ALSample *sample : samples)
    {
        alDeleteBuffers(1, &sample->buffer);
        sample->buffer = 0;
    }
    if (effectSlot != 0)
        alDeleteAuxiliaryEffectSlots(1, &effectSlot);
    if (effect != 0)
        alDeleteEffects(1, &effect);
    effectSlot = effect = 0;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    hardware = 0;
}

void OpenALSound::setRolloffFactor(float factor)
{
    rolloff = std::max(factor, 0.0f);
    for (Channel &channel : channels)
        if (channel.sample != nullptr)
            alSourcef(channel.source, AL_ROLLOFF_FACTOR, rolloff);
}

void OpenALSound::setListener(const float *position, const float *velocity, const float *forward,
                              const float *up)
{
    if (context == nullptr)
        return;
    if (position != nullptr)
        alListener3f(AL_POSITION, position[0], position[1], -position[2]);
    if (velocity != nullptr)
        alListener3f(AL_VELOCITY, velocity[0], velocity[1], -velocity[2]);
    const float orientation[6] = {forward[0], forward[1], -forward[2], up[0], up[1], -up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Millibels to a linear gain, clamped to what EFX takes.
float gainFromMillibels(int millibels, float high)
{
    return std::clamp(std::pow(10.0f, float(millibels) / 2000.0f), 0.0f, high);
}

bool OpenALSound::setReverb(const FSOUND_REVERB_PROPERTIES &p)
{
    if (context == nullptr || !efx)
        return false;
    if (effectSlot == 0)
    {
        alGetError();
        alGenAuxiliaryEffectSlots(1, &effectSlot);
        alGenEffects(1, &effect);
        if (alGetError() != AL_NO_ERROR)
            return false;
        alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        if (alGetError() != AL_NO_ERROR)
            alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    }
    ALint type = 0;
    alGetEffecti(effect, AL_EFFECT_TYPE, &type);
    // The record's percentages and millibels as EFX's fractions and gains.
    const float density = std::clamp(p.Density / 100.0f, 0.0f, 1.0f);
    const float diffusion = std::clamp(p.EnvDiffusion, 0.0f, 1.0f);
    const float gain = gainFromMillibels(p.Room, 1.0f);
    const float gainHF = gainFromMillibels(p.RoomHF, 1.0f);
    const float decay = std::clamp(p.DecayTime, 0.1f, 20.0f);
    const float decayHF = std::clamp(p.DecayHFRatio, 0.1f, 2.0f);
    const float reflections = gainFromMillibels(p.Reflections, 3.16f);
    const float reflectionsDelay = std::clamp(p.ReflectionsDelay, 0.0f, 0.3f);
    const float late = gainFromMillibels(p.Reverb, 10.0f);
    const float lateDelay = std::clamp(p.ReverbDelay, 0.0f, 0.1f);
    const float air = std::clamp(std::pow(10.0f, p.AirAbsorptionHF / 2000.0f), 0.892f, 1.0f);
    const float roomRolloff = std::clamp(p.RoomRolloffFactor, 0.0f, 10.0f);
    const int hfLimit = (p.Flags & FSOUND_REVERB_FLAGS_DECAYHFLIMIT) != 0;
    if (type == AL_EFFECT_EAXREVERB)
    {
        alEffectf(effect, AL_EAXREVERB_DENSITY, density);
        alEffectf(effect, AL_EAXREVERB_DIFFUSION, diffusion);
        alEffectf(effect, AL_EAXREVERB_GAIN, gain);
        alEffectf(effect, AL_EAXREVERB_GAINHF, gainHF);
        alEffectf(effect, AL_EAXREVERB_GAINLF, gainFromMillibels(p.RoomLF, 1.0f));
        alEffectf(effect, AL_EAXREVERB_DECAY_TIME, decay);
        alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, decayHF);
        alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, std::clamp(p.DecayLFRatio, 0.1f, 2.0f));
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, reflections);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, reflectionsDelay);
        alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p.ReflectionsPan);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, late);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, lateDelay);
        alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p.ReverbPan);
        alEffectf(effect, AL_EAXREVERB_ECHO_TIME, std::clamp(p.EchoTime, 0.075f, 0.25f));
        alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, std::clamp(p.EchoDepth, 0.0f, 1.0f));
        alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, std::clamp(p.ModulationTime, 0.04f, 4.0f));
        alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, std::clamp(p.ModulationDepth, 0.0f, 1.0f));
        alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, air);
        alEffectf(effect, AL_EAXREVERB_HFREFERENCE, std::clamp(p.HFReference, 1000.0f, 20000.0f));
        alEffectf(effect, AL_EAXREVERB_LFREFERENCE, std::clamp(p.LFReference, 20.0f, 1000.0f));
        alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, roomRolloff);
        alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, hfLimit);
    }
    else
    {
        alEffectf(effect, AL_REVERB_DENSITY, density);
        alEffectf(effect, AL_REVERB_DIFFUSION, diffusion);
        alEffectf(effect, AL_REVERB_GAIN, gain);
        alEffectf(effect, AL_REVERB_GAINHF, gainHF);
        alEffectf(effect, AL_REVERB_DECAY_TIME, decay);
        alEffectf(effect, AL_REVERB_DECAY_HFRATIO, decayHF);
        alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, reflections);
        alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, reflectionsDelay);
        alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, late);
        alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, lateDelay);
        alEffectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, air);
        alEffectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, roomRolloff);
        alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, hfLimit);
    }
    alAuxiliaryEffectSloti(effectSlot, AL_EFFECTSLOT_EFFECT, ALint(effect));
    for (Channel &channel : channels)
        if (channel.sample != nullptr)
            alSource3i(channel.source, AL_AUXILIARY_SEND_FILTER, ALint(effectSlot), 0, AL_FILTER_NULL);
    return alGetError() == AL_NO_ERROR;
}

// [SECTION] Channels

Channel *OpenALSound::find(int channel)
{
    if (channel < 0)
        return nullptr;
    size_t index = size_t(channel & ((1 << indexBits) - 1));
    if (index >= channels.size())
        return nullptr;
    Channel &found = channels[index];
    if (!found.inUse || found.generation != (channel >> indexBits))
        return nullptr;
    if (found.sample != nullptr && found.started && !found.paused)
    {
        ALint state = AL_STOPPED;
        alGetSourcei(found.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL)
        {
            release(found);
            return nullptr;
        }
    }
    return &found;
}

void OpenALSound::release(Channel &channel)
{
    alSourceStop(channel.source);
    alSourcei(channel.source, AL_BUFFER, 0);
    channel.inUse = false;
    channel.sample = nullptr;
    channel.stream = nullptr;
}

int OpenALSound::allocate()
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        Channel &channel = channels[i];
        int handle = int(i) | (channel.generation << indexBits);
        if (channel.inUse && channel.sample != nullptr)
            find(handle); // frees it when its sound has ended
        if (channel.inUse)
            continue;
        channel.generation = (channel.generation + 1) & 0x7ffff;
        channel.inUse = true;
        channel.paused = false;
        channel.started = false;
        return int(i) | (channel.generation << indexBits);
    }
    return -1;
}

int OpenALSound::playSound(int channel, FSOUND_SAMPLE *sample, bool paused)
{
    auto *played = static_cast<ALSample *>(sample);
    if (context == nullptr || channel != FSOUND_FREE || played->buffer == 0)
        return -1;
    int handle = allocate();
    if (handle < 0)
        return -1;
    Channel &slot = channels[size_t(handle & ((1 << indexBits) - 1))];
    slot.sample = played;
    slot.frequency = slot.baseRate = played->rate;
    ALuint source = slot.source;
    alSourcei(source, AL_BUFFER, ALint(played->buffer));
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, rolloff);
    alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, effectSlot != 0 ? ALint(effectSlot) : AL_EFFECTSLOT_NULL, 0,
               AL_FILTER_NULL);
    slot.paused = paused;
    if (!paused)
    {
        alSourcePlay(source);
        slot.started = true;
    }
    return handle;
}

bool OpenALSound::setLoopMode(int channel, unsigned int mode)
{
    Channel *found = find(channel);
    if (found == nullptr || found->sample == nullptr)
        return false;
    alSourcei(found->source, AL_LOOPING, (mode & FSOUND_LOOP_NORMAL) != 0 ? AL_TRUE : AL_FALSE);
    return true;
}

bool OpenALSound::setPaused(int channel, bool paused)
{
    Channel *found = find(channel);
    if (found == nullptr)
        return false;
    found->paused = paused;
    if (found->stream != nullptr)
    {
        ALStream &stream = *found->stream;
        std::lock_guard<std::mutex> guard(stream.lock);
        stream.wantPlaying = !paused;
        if (paused)
            alSourcePause(found->source);
        else
            stream.service();
        return true;
    }
    if (paused)
    {
        alSourcePause(found->source);
    }
    else
    {
        alSourcePlay(found->source);
        found->started = true;
    }
    return true;
}

bool OpenALSound::setVolume(int channel, int volume)
{
    Channel *found = find(channel);
    if (found == nullptr)
        return false;
    alSourcef(found->source, AL_GAIN, gainOf(volume));
    return true;
}

bool OpenALSound::setFrequency(int channel, int frequency)
{
    Channel *found = find(channel);
    if (found == nullptr || found->baseRate <= 0)
        return false;
    found->frequency = frequency;
    float pitch = std::clamp(float(frequency) / float(found->baseRate), 0.01f, 10.0f);
    alSourcef(found->source, AL_PITCH, pitch);
    return true;
}

bool OpenALSound::setPan(int channel, int pan)
{
    Channel *found = find(channel);
    if (found == nullptr)
        return false;
    if (found->stream != nullptr)
    {
        // Streams play beside the listener: pan turns them from left to right.
        float angle = float(std::clamp(pan, 0, 255) - 128) / 127.0f * 1.5707964f;
        alSource3f(found->source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
    }
    return true;
}

bool OpenALSound::set3DAttributes(int channel, const float *position, const float *velocity)
{
    Channel *found = find(channel);
    if (found == nullptr || found->sample == nullptr)
        return false;
    if (position != nullptr)
        alSource3f(found->source, AL_POSITION, position[0], position[1], -position[2]);
    if (velocity != nullptr)
        alSource3f(found->source, AL_VELOCITY, velocity[0], velocity[1], -velocity[2]);
    return true;
}

bool OpenALSound::stopSound(int channel)
{
    Channel *found = find(channel);
    if (found == nullptr)
        return false;
    if (found->stream != nullptr)
        return setPaused(channel, true);
    release(*found);
    return true;
}

// [SECTION] Samples

FSOUND_SAMPLE *OpenALSound::sampleLoad(int, const char *data, unsigned int mode, int offset, int length)
{
    if (context == nullptr || (mode & FSOUND_LOADMEMORY) == 0 || data == nullptr || length <= 0 || offset < 0)
        return nullptr;
    std::vector<short> pcm;
    int rate = 0;
    if (!decodeMonoSample(data + offset, size_t(length), pcm, rate))
        return nullptr;
    auto *sample = new ALSample();
    alGetError();
    alGenBuffers(1, &sample->buffer);
    alBufferData(sample->buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(short)), rate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &sample->buffer);
        delete sample;
        return nullptr;
    }
    sample->rate = rate;
    sample->frames = unsigned(pcm.size());
    samples.insert(sample);
    return sample;
}

void OpenALSound::sampleFree(FSOUND_SAMPLE *sample)
{
    auto *freed = static_cast<ALSample *>(sample);
    for (Channel &channel : channels)
        if (channel.sample == freed)
            release(channel);
    if (freed->buffer != 0 && context != nullptr)
        alDeleteBuffers(1, &freed->buffer);
    samples.erase(freed);
    delete freed;
}

// [SECTION] Streams

bool OpenALSound::prepareStream(ALStream &stream)
{
    alGetError();
    alGenBuffers(streamBuffers, stream.buffers);
    if (alGetError() != AL_NO_ERROR)
        return false;
    stream.block.assign(size_t(stream.blockBytes), 0);
    stream.idle.assign(stream.buffers, stream.buffers + streamBuffers);
    streams.insert(&stream);
    return true;
}

FSOUND_STREAM *OpenALSound::streamOpen(const char *name, unsigned int mode, int, int)
{
    if (context == nullptr)
        return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    if (!norquell::filesystem::FilePackageManager::getInstance().readFile(name, *bytes))
        return nullptr;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(bytes);
    if (!decoder)
        return nullptr;
    auto stream = std::make_unique<ALStream>();
    const int channels = decoder->getOutputChannels();
    stream->format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    stream->frameBytes = 2 * channels;
    stream->rate = decoder->getSampleRate();
    stream->blockBytes = fileBlockFrames * stream->frameBytes;
    stream->looping = (mode & FSOUND_LOOP_NORMAL) != 0;
    stream->decoder = std::move(decoder);
    if (!prepareStream(*stream))
        return nullptr;
    return stream.release();
}

FSOUND_STREAM *OpenALSound::streamCreate(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                         int frequency, void *userData)
{
    if (context == nullptr)
        return nullptr;
    auto stream = std::make_unique<ALStream>();
    const bool stereo = (mode & FSOUND_STEREO) != 0;
    stream->eightBit = (mode & FSOUND_8BITS) != 0 && (mode & FSOUND_16BITS) == 0;
    stream->format = stereo ? (stream->eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16)
                            : (stream->eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16);
    stream->frameBytes = (stereo ? 2 : 1) * (stream->eightBit ? 1 : 2);
    // Whole frames only: OpenAL refuses a buffer that ends inside one.
    stream->blockBytes = std::max(length - length % stream->frameBytes, stream->frameBytes);
    stream->rate = frequency;
    stream->callback = callback;
    stream->userData = userData;
    if (!prepareStream(*stream))
        return nullptr;
    return stream.release();
}

int OpenALSound::streamPlay(int channel, FSOUND_STREAM *played, bool paused)
{
    auto &stream = *static_cast<ALStream *>(played);
    if (context == nullptr || channel != FSOUND_FREE || stream.channel >= 0 || stream.buffers[0] == 0)
        return -1;
    int handle = allocate();
    if (handle < 0)
        return -1;
    Channel &slot = channels[size_t(handle & ((1 << indexBits) - 1))];
    slot.stream = &stream;
    slot.paused = paused;
    slot.frequency = slot.baseRate = stream.rate;
    ALuint source = slot.source;
    // A source that played a sample before is stopped, and buffers queued to
    // a stopped source count as played: the feed would take the stream's
    // first blocks back unheard and end it before it starts. Back to initial.
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    {
        std::lock_guard<std::mutex> guard(stream.lock);
        stream.source = source;
        stream.channel = handle;
        stream.wantPlaying = !paused;
        stream.stopFeeder = false;
        stream.service();
    }
    stream.feeder = std::thread(&ALStream::run, &stream);
    return handle;
}

bool OpenALSound::streamClose(FSOUND_STREAM *closed)
{
    auto *stream = static_cast<ALStream *>(closed);
    stream->stopFeed();
    if (Channel *found = find(stream->channel))
        release(*found);
    streams.erase(stream);
    delete stream;
    return true;
}

bool OpenALSound::streamSetMode(FSOUND_STREAM *changed, unsigned int mode)
{
    auto &stream = *static_cast<ALStream *>(changed);
    std::lock_guard<std::mutex> guard(stream.lock);
    stream.looping = (mode & FSOUND_LOOP_NORMAL) != 0;
    // A stream that ran dry but still plays out goes round again.
    if (stream.looping && !stream.finished && stream.decoder)
        stream.exhausted = false;
    return true;
}

bool OpenALSound::streamSetTime(FSOUND_STREAM *changed, int milliseconds)
{
    auto &stream = *static_cast<ALStream *>(changed);
    std::lock_guard<std::mutex> guard(stream.lock);
    stream.rewind(long(int64_t(std::max(milliseconds, 0)) * stream.rate / 1000));
    return true;
}

// ALSA's error handler (alsa/error.h), set through dlsym so that the game
// needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Without a sound device OpenAL Soft and ALSA would fill the terminal with
// their own errors; the game says in its log that sound is off and why.
// Set before the first OpenAL call; a user's ALSOFT_LOGLEVEL wins.
void quietSoundLibraries()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Left loaded: OpenAL's ALSA backend opens the same library later.
    if (void *alsa = dlopen("libasound.so.2", RTLD_LAZY))
        if (auto set = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignoreAlsaError);
}

} // namespace

std::unique_ptr<SoundBackend> createOpenALBackend()
{
    quietSoundLibraries();
    return std::make_unique<OpenALSound>();
}

} // namespace fsound
