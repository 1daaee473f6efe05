/*
 * Answers sound calls from a table of channel slots and logs them as text, mixing no audio.
 * Playing a sample or stream takes a free slot and returns a handle made of slot index and
 * generation; later channel calls resolve that handle through find(), so one whose slot was freed
 * or reused finds nothing. init() builds the slot table and close() empties it, so handles resolve
 * only between the two. Samples and streams live on the heap until sampleFree() or streamClose()
 * deletes them, and both take their ids from one counter.
 */
#include "platform/sound/recording/RecordingSound.h"

#include "core/FilePackageManager.h"
#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace fsound
{
namespace
{

// What sampleLoad() keeps of a decoded sound: the rate and the frame count. The decoded audio
// itself is dropped.
struct RecordedSample final : FSOUND_SAMPLE
{
    int id = 0;
    int rate = 0;
    unsigned int frames = 0;
};

// State behind a stream handle. The callback stays null for streams from streamOpen(), which is
// how pumpStream() tells them from user streams.
struct RecordedStream final : FSOUND_STREAM
{
    int id = 0;
    FSOUND_STREAMCALLBACK callback = nullptr;
    void *userData = nullptr;
    int length = 0;
    int frequency = 44100;
    // Handle of the slot taken by streamPlay(). It is not reset when the sound ends, so it can be
    // stale and has to go through find().
    int channel = -1;
};

// Builds a log entry in a fixed buffer; vsnprintf cuts longer text to 511 characters and still
// terminates it.
std::string format(const char *pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    vsnprintf(text, sizeof(text), pattern, args);
    va_end(args);
    return text;
}

// The cast relies on sample pointers coming from sampleLoad(), which creates only RecordedSample
// objects.
std::string nameOf(FSOUND_SAMPLE *sample)
{
    return sample == nullptr ? "null" : format("sample#%d", static_cast<RecordedSample *>(sample)->id);
}

std::string nameOf(FSOUND_STREAM *stream)
{
    return stream == nullptr ? "null" : format("stream#%d", static_cast<RecordedStream *>(stream)->id);
}

// The low 12 bits of a handle hold the slot index and the bits above hold the generation. Slot 3
// in its first use gives 3 | (1 << 12) = 4099.
constexpr int indexBits = 12;
// Upper bound on the log, so a long run cannot grow it without end.
constexpr size_t maxCalls = 200000;

} // namespace

void RecordingSound::record(std::string text)
{
    // At 200000 entries the oldest 100000 go in one erase. Dropping half at a time keeps the
    // costly shift of the vector rare.
    if (calls.size() >= maxCalls)
        calls.erase(calls.begin(), calls.begin() + maxCalls / 2);
    calls.push_back(std::move(text));
}

// Matching entries are moved out in call order; the clear afterwards also discards those that did
// not match.
std::vector<std::string> RecordingSound::takeCalls(const std::string &prefix)
{
    std::vector<std::string> taken;
    for (std::string &call : calls)
        if (call.rfind(prefix, 0) == 0)
            taken.push_back(std::move(call));
    calls.clear();
    return taken;
}

std::string RecordingSound::callText(bool withQueries) const
{
    std::string text;
    for (const std::string &call : calls)
    {
        // Queries are recognised by how the entry starts, so the names here must match the texts
        // that isPlaying(), getPaused() and getFrequency() record.
        if (!withQueries &&
            (call.rfind("FSOUND_IsPlaying", 0) == 0 || call.rfind("FSOUND_GetPaused", 0) == 0 ||
             call.rfind("FSOUND_GetFrequency", 0) == 0))
            continue;
        text += call;
        text += '\n';
    }
    return text;
}

// Turns a handle into its slot, or null. For 4099 the index is 4099 & 4095 = 3 and the generation
// 4099 >> 12 = 1; once slot 3 is reused its generation is 2 and 4099 no longer matches. The
// pointer holds until init() or close() changes the table.
RecordingSound::Channel *RecordingSound::find(int channel)
{
    // Needed before the masking: -1 & 4095 would give slot 4095.
    if (channel < 0)
        return nullptr;
    size_t index = size_t(channel & ((1 << indexBits) - 1));
    if (index >= channels.size())
        return nullptr;
    Channel &found = channels[index];
    if (!found.inUse || found.generation != (channel >> indexBits))
        return nullptr;
    return &found;
}

const RecordingSound::Channel *RecordingSound::getChannel(int channel) const
{
    return const_cast<RecordingSound *>(this)->find(channel);
}

// Counts occupied slots, so paused sounds and stopped streams are included.
int RecordingSound::getPlayingCount() const
{
    int count = 0;
    for (const Channel &channel : channels)
        count += channel.inUse;
    return count;
}

int RecordingSound::getStreamChannel(FSOUND_STREAM *stream) const
{
    return stream == nullptr ? -1 : static_cast<RecordedStream *>(stream)->channel;
}

// Takes the lowest free slot and returns its new handle, or -1 when all are in use or the table is
// empty.
int RecordingSound::allocate()
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (!channels[i].inUse)
        {
            Channel &channel = channels[i];
            // Saved before the reset below, which would set the generation back to 0. The increase
            // is what makes handles from the slot's earlier use stale.
            int generation = channel.generation + 1;
            channel = Channel();
            channel.generation = generation;
            channel.inUse = true;
            return int(i) | (generation << indexBits);
        }
    }
    return -1;
}

// Frees the slot but keeps its generation for the next allocate(). A stale handle changes nothing.
void RecordingSound::finish(int channel)
{
    if (Channel *found = find(channel))
        found->inUse = false;
}

bool RecordingSound::pumpStream(FSOUND_STREAM *stream, std::vector<unsigned char> *block)
{
    auto *recorded = static_cast<RecordedStream *>(stream);
    // A stream whose channel was finished still holds the old handle, so the handle must resolve,
    // not merely be set.
    if (recorded == nullptr || recorded->callback == nullptr || find(recorded->channel) == nullptr)
        return false;
    // Starts as zeros, so whatever the callback leaves unwritten is silence in signed PCM.
    std::vector<unsigned char> bytes(size_t(recorded->length), 0);
    bool more = recorded->callback(stream, bytes.data(), recorded->length, recorded->userData);
    // The block is handed over even when the callback returns false, so a last block is not lost.
    if (block != nullptr)
        *block = std::move(bytes);
    return more;
}

void RecordingSound::setOutput(int value)
{
    record(format("FSOUND_SetOutput(%d)", value));
    output = value;
}

int RecordingSound::getOutput()
{
    record(format("FSOUND_GetOutput() = %d", output));
    return output;
}

int RecordingSound::getNumDrivers()
{
    record(format("FSOUND_GetNumDrivers() = %d", int(drivers.size())));
    return int(drivers.size());
}

// The returned text belongs to the drivers list and stays valid only while that list is left
// unchanged.
const char *RecordingSound::getDriverName(int driver)
{
    bool valid = driver >= 0 && driver < int(drivers.size());
    record(format("FSOUND_GetDriverName(%d) = %s", driver,
                  valid ? drivers[size_t(driver)].name.c_str() : "null"));
    return valid ? drivers[size_t(driver)].name.c_str() : nullptr;
}

bool RecordingSound::getDriverCaps(int driver, unsigned int *caps)
{
    bool valid = driver >= 0 && driver < int(drivers.size());
    // An invalid driver yields caps of 0, written to the caller as well as logged.
    unsigned int value = valid ? drivers[size_t(driver)].caps : 0;
    if (caps != nullptr)
        *caps = value;
    record(format("FSOUND_GetDriverCaps(%d) = 0x%x", driver, value));
    return valid;
}

int RecordingSound::getDriver()
{
    record("FSOUND_GetDriver() = 0");
    return 0;
}

void RecordingSound::setHWND(void *window)
{
    record(window == nullptr ? "FSOUND_SetHWND(null)" : "FSOUND_SetHWND(window)");
}

void RecordingSound::setMinHardwareChannels(int count)
{
    record(format("FSOUND_SetMinHardwareChannels(%d)", count));
}

void RecordingSound::setMaxHardwareChannels(int count)
{
    record(format("FSOUND_SetMaxHardwareChannels(%d)", count));
    maxHardware = count;
}

void RecordingSound::setSpeakerMode(int mode)
{
    record(format("FSOUND_SetSpeakerMode(%d)", mode));
}

// The attempt is logged with its outcome even when it is set to fail; a failed one leaves the
// existing state as it was.
bool RecordingSound::init(int mixRate, int maxSoftwareChannels, unsigned int flags)
{
    record(format("FSOUND_Init(%d, %d, %u) = %d", mixRate, maxSoftwareChannels, flags, int(initSucceeds)));
    if (!initSucceeds)
        return false;
    initialized = true;
    // Hardware channels count only up to the maximum requested, which starts at 0, so
    // setMaxHardwareChannels() has to come before this call to have an effect here.
    int hardware = std::min(std::max(hardware3DChannels, 0), std::max(maxHardware, 0));
    // With 32 software channels, 16 on the device and a maximum of 8, the table gets 32 + 8 = 40
    // slots. The cap of 4096 is the number of indexes 12 bits can express. Assigning fresh slots
    // ends all sounds of an earlier init.
    channels.assign(size_t(std::clamp(maxSoftwareChannels + hardware, 0, 1 << indexBits)), Channel());
    return true;
}

// Does nothing, and logs nothing, unless initialized. Samples and streams are not deleted here;
// their holders still release them.
void RecordingSound::close()
{
    if (!initialized)
        return;
    record("FSOUND_Close()");
    initialized = false;
    channels.clear();
}

void RecordingSound::update()
{
    record("FSOUND_Update()");
}

void RecordingSound::setRolloffFactor(float factor)
{
    record(format("FSOUND_3D_SetRolloffFactor(%g)", factor));
}

// The same limit as in init(), given for all three counts; 0 until initialized.
bool RecordingSound::getNumHWChannels(int *num2d, int *num3d, int *total)
{
    int hardware = initialized ? std::min(std::max(hardware3DChannels, 0), std::max(maxHardware, 0)) : 0;
    if (num2d != nullptr)
        *num2d = hardware;
    if (num3d != nullptr)
        *num3d = hardware;
    if (total != nullptr)
        *total = hardware;
    record(format("FSOUND_GetNumHWChannels() = %d", hardware));
    return true;
}

// Position and velocity may be null and then count as zero; forward and up are read directly and
// must each point to three floats.
void RecordingSound::setListener(const float *position, const float *velocity, const float *forward,
                                 const float *up)
{
    const float zero[3] = {0, 0, 0};
    const float *parts[4] = {position ? position : zero, velocity ? velocity : zero, forward, up};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i)
            listener[p * 3 + i] = parts[p][i];
    record(format("FSOUND_3D_Listener_SetAttributes(%g %g %g, %g %g %g, %g %g %g, %g %g %g)", listener[0],
                  listener[1], listener[2], listener[3], listener[4], listener[5], listener[6], listener[7],
                  listener[8], listener[9], listener[10], listener[11]));
}

// The properties are kept even before init(); only the return value tells whether the backend was
// ready.
bool RecordingSound::setReverb(const FSOUND_REVERB_PROPERTIES &properties)
{
    record(format("FSOUND_Reverb_SetProperties(environment %d, room %d, decay %g)", properties.Environment,
                  properties.Room, properties.DecayTime));
    reverb = properties;
    reverbSet = true;
    return initialized;
}

FSOUND_SAMPLE *RecordingSound::sampleLoad(int index, const char *data, unsigned int mode, int offset,
                                          int length)
{
    std::vector<short> pcm;
    int rate = 0;
    RecordedSample *sample = nullptr;
    // The cheap checks come first, so decoding runs only on in-memory data with a positive length
    // and an offset that is not negative. Any refusal leaves the sample null and is logged as
    // such.
    if (initialized && (mode & FSOUND_LOADMEMORY) != 0 && data != nullptr && length > 0 && offset >= 0 &&
        decodeMonoSample(data + offset, size_t(length), pcm, rate))
    {
        sample = new RecordedSample();
        sample->id = nextId++;
        sample->rate = rate;
        // One short per frame, since the decoded sound is mono.
        sample->frames = unsigned(pcm.size());
    }
    record(format("FSOUND_Sample_Load(%d, data, 0x%x, %d, %d) = %s", index, mode, offset, length,
                  nameOf(sample).c_str()));
    return sample;
}

// The name is logged first because it is read from the object. Slots playing the sample are freed
// before the delete, so none in use keeps a pointer to it.
void RecordingSound::sampleFree(FSOUND_SAMPLE *sample)
{
    record(format("FSOUND_Sample_Free(%s)", nameOf(sample).c_str()));
    for (Channel &channel : channels)
        if (channel.inUse && channel.sample == sample)
            channel.inUse = false;
    delete sample;
}

// Each output may be null, but the sample may not. Volume, pan and priority are the same values a
// fresh Channel starts with.
bool RecordingSound::sampleGetDefaults(FSOUND_SAMPLE *sample, int *frequency, int *volume, int *pan,
                                       int *priority)
{
    auto *recorded = static_cast<RecordedSample *>(sample);
    if (frequency != nullptr)
        *frequency = recorded->rate;
    if (volume != nullptr)
        *volume = 255;
    if (pan != nullptr)
        *pan = 128;
    if (priority != nullptr)
        *priority = 128;
    record(format("FSOUND_Sample_GetDefaults(%s) = %d", nameOf(sample).c_str(), recorded->rate));
    return true;
}

unsigned int RecordingSound::sampleGetLength(FSOUND_SAMPLE *sample)
{
    unsigned int frames = static_cast<RecordedSample *>(sample)->frames;
    record(format("FSOUND_Sample_GetLength(%s) = %u", nameOf(sample).c_str(), frames));
    return frames;
}

// Only FSOUND_FREE is given a slot; a specific channel number yields -1, as does a full table. The
// log entry comes last because it includes the resulting handle.
int RecordingSound::playSound(int channel, FSOUND_SAMPLE *sample, bool paused)
{
    int handle = -1;
    if (initialized && channel == FSOUND_FREE)
        handle = allocate();
    if (Channel *found = find(handle))
    {
        found->sample = sample;
        found->paused = paused;
        // The channel starts at the sample's own rate, which getFrequency() reports until
        // setFrequency() changes it.
        found->frequency = static_cast<RecordedSample *>(sample)->rate;
    }
    record(format("FSOUND_PlaySoundEx(%d, %s, null, %d) = %d", channel, nameOf(sample).c_str(), int(paused),
                  handle));
    return handle;
}

// Like the other channel setters, this logs before looking the handle up, so calls on stale
// handles show in the log too and return false.
bool RecordingSound::setPriority(int channel, int priority)
{
    record(format("FSOUND_SetPriority(%d, %d)", channel, priority));
    Channel *found = find(channel);
    if (found != nullptr)
        found->priority = priority;
    return found != nullptr;
}

bool RecordingSound::setLoopMode(int channel, unsigned int mode)
{
    record(format("FSOUND_SetLoopMode(%d, %u)", channel, mode));
    Channel *found = find(channel);
    if (found != nullptr)
        found->loopMode = mode;
    return found != nullptr;
}

bool RecordingSound::setPaused(int channel, bool paused)
{
    record(format("FSOUND_SetPaused(%d, %d)", channel, int(paused)));
    Channel *found = find(channel);
    if (found != nullptr)
        found->paused = paused;
    return found != nullptr;
}

bool RecordingSound::getPaused(int channel)
{
    Channel *found = find(channel);
    bool paused = found != nullptr && found->paused;
    record(format("FSOUND_GetPaused(%d) = %d", channel, int(paused)));
    return paused;
}

bool RecordingSound::setVolume(int channel, int volume)
{
    record(format("FSOUND_SetVolume(%d, %d)", channel, volume));
    Channel *found = find(channel);
    if (found != nullptr)
        found->volume = volume;
    return found != nullptr;
}

bool RecordingSound::setFrequency(int channel, int frequency)
{
    record(format("FSOUND_SetFrequency(%d, %d)", channel, frequency));
    Channel *found = find(channel);
    if (found != nullptr)
        found->frequency = frequency;
    return found != nullptr;
}

int RecordingSound::getFrequency(int channel)
{
    Channel *found = find(channel);
    int frequency = found != nullptr ? found->frequency : 0;
    record(format("FSOUND_GetFrequency(%d) = %d", channel, frequency));
    return frequency;
}

bool RecordingSound::setPan(int channel, int pan)
{
    record(format("FSOUND_SetPan(%d, %d)", channel, pan));
    Channel *found = find(channel);
    if (found != nullptr)
        found->pan = pan;
    return found != nullptr;
}

// Null vectors count as zero. The velocity appears only in the log; the position is also stored on
// the channel.
bool RecordingSound::set3DAttributes(int channel, const float *position, const float *velocity)
{
    const float zero[3] = {0, 0, 0};
    const float *p = position ? position : zero;
    const float *v = velocity ? velocity : zero;
    record(format("FSOUND_3D_SetAttributes(%d, %g %g %g, %g %g %g)", channel, p[0], p[1], p[2], v[0], v[1],
                  v[2]));
    Channel *found = find(channel);
    if (found != nullptr)
        for (int i = 0; i < 3; ++i)
            found->position[i] = p[i];
    return found != nullptr;
}

// A sample's slot is freed at once and its handle goes stale, whereas a stream's is only paused
// and can be resumed with setPaused().
bool RecordingSound::stopSound(int channel)
{
    record(format("FSOUND_StopSound(%d)", channel));
    Channel *found = find(channel);
    if (found == nullptr)
        return false;
    if (found->stream != nullptr)
    {
        // A stream's channel stays its own until the stream closes.
        found->paused = true;
        return true;
    }
    found->inUse = false;
    return true;
}

// True for as long as the handle resolves, paused or not; time does not end a sound here.
bool RecordingSound::isPlaying(int channel)
{
    bool playing = find(channel) != nullptr;
    record(format("FSOUND_IsPlaying(%d) = %d", channel, int(playing)));
    return playing;
}

FSOUND_STREAM *RecordingSound::streamOpen(const char *name, unsigned int mode, int offset, int length)
{
    RecordedStream *stream = nullptr;
    // A file already at its end when fetched gives no stream.
    if (initialized && !norquell::filesystem::FilePackageManager::getInstance().getFile(name).isEof())
    {
        stream = new RecordedStream();
        stream->id = nextId++;
    }
    record(format("FSOUND_Stream_Open(%s, %u, %d, %d) = %s", name, mode, offset, length,
                  nameOf(stream).c_str()));
    return stream;
}

// The callback and userData are kept as given for pumpStream(); userData is passed back untouched
// and not freed here.
FSOUND_STREAM *RecordingSound::streamCreate(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                            int frequency, void *userData)
{
    RecordedStream *stream = nullptr;
    if (initialized)
    {
        stream = new RecordedStream();
        stream->id = nextId++;
        stream->callback = callback;
        stream->userData = userData;
        stream->length = length;
        stream->frequency = frequency;
    }
    record(format("FSOUND_Stream_Create(callback, %d, 0x%x, %d) = %s", length, mode, frequency,
                  nameOf(stream).c_str()));
    return stream;
}

int RecordingSound::streamPlay(int channel, FSOUND_STREAM *stream, bool paused)
{
    auto *recorded = static_cast<RecordedStream *>(stream);
    int handle = -1;
    // A stream gets a channel once: its handle is never set back to -1, so playing it again
    // returns -1 even after finish().
    if (initialized && channel == FSOUND_FREE && recorded->channel < 0)
        handle = allocate();
    if (Channel *found = find(handle))
    {
        found->stream = stream;
        found->paused = paused;
        found->frequency = recorded->frequency;
        recorded->channel = handle;
    }
    record(format("FSOUND_Stream_PlayEx(%d, %s, null, %d) = %d", channel, nameOf(stream).c_str(), int(paused),
                  handle));
    return handle;
}

bool RecordingSound::streamClose(FSOUND_STREAM *stream)
{
    record(format("FSOUND_Stream_Close(%s)", nameOf(stream).c_str()));
    // find() guards against a handle whose slot has since gone to another sound, which must not be
    // stopped.
    if (Channel *found = find(static_cast<RecordedStream *>(stream)->channel))
        found->inUse = false;
    delete stream;
    return true;
}

// Only logged; nothing about the stream changes, and the same holds for streamSetTime().
bool RecordingSound::streamSetMode(FSOUND_STREAM *stream, unsigned int mode)
{
    record(format("FSOUND_Stream_SetMode(%s, %u)", nameOf(stream).c_str(), mode));
    return true;
}

bool RecordingSound::streamSetTime(FSOUND_STREAM *stream, int milliseconds)
{
    record(format("FSOUND_Stream_SetTime(%s, %d)", nameOf(stream).c_str(), milliseconds));
    return true;
}

} // namespace fsound
