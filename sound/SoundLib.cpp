/*
 * Wraps the FSOUND library: settings are stored first, init() applies them, and samples, streams
 * and reverb work from then on. playSample() returns a channel number that the other channel
 * methods take; a negative number means no sound, and they pass it over. Samples and streams start
 * paused, so volume, position and frequency can be set before they are heard. The base frequency
 * of each channel is remembered apart from the frequency factor, so the factor can be applied
 * repeatedly from the same start. Objects returned by loadSample() and createStream() belong to
 * the caller.
 */
#include "sound/SoundLib.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"
#include "platform/sound/FSound.h"

#include <cmath>
#include <vector>

namespace sfx
{
namespace
{
// The last sample the library refused, for the whole process.
std::string lastFailedSample;

constexpr const char *presetFile = "Data/Ambient/environment.txt";
constexpr const char *aliasFile = "Data/Ambient/environment_aliases.txt";
} // namespace

// Maps 0..1 to the library's 0..255, cutting off the fraction: 0.5 gives 127.5 and so 127. Values
// from 1 up, infinity included, give 255, so the conversion to int cannot overflow.
int toLibraryVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0; // also NaN
    float scaled = volume * 255.0f;
    return scaled >= 255.0f ? 255 : int(scaled);
}

// [SECTION] Samples and streams

SoundLibSample::~SoundLibSample()
{
    if (handle != nullptr)
        FSOUND_Sample_Free(handle);
}

SoundStream::~SoundStream()
{
    if (stream != nullptr)
        FSOUND_Stream_Close(stream);
}

// The channel's volume is the product of two factors, and each setter stores its own and
// multiplies by the other. With both at 0.5, the library gets 63.
void SoundStream::setTypeVolume(float volume)
{
    typeVolume = volume;
    if (channel >= 0)
        FSOUND_SetVolume(channel, toLibraryVolume(ownVolume * volume));
}

void SoundStream::setVolume(float volume)
{
    ownVolume = volume;
    if (channel >= 0)
        FSOUND_SetVolume(channel, toLibraryVolume(typeVolume * volume));
}

void SoundStream::setPan(float pan)
{
    // Pan uses the same scale as volume: 0 is left, 1 is right, and 0.5 gives 127.
    if (channel >= 0)
        FSOUND_SetPan(channel, toLibraryVolume(pan));
}

void SoundStream::setLooping(bool loop)
{
    if (stream != nullptr)
        FSOUND_Stream_SetMode(stream, loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

// createStream() already started the stream paused, so playing only lifts the pause.
void SoundStream::play()
{
    if (channel >= 0)
        FSOUND_SetPaused(channel, false);
}

void SoundStream::stop()
{
    if (channel >= 0)
    {
        FSOUND_SetPaused(channel, true);
        // Rewinds as well as pausing, so the next play() begins at the start. The channel stays
        // with the stream.
        FSOUND_Stream_SetTime(stream, 0);
    }
}

bool SoundStream::hasEnded() const
{
    // A stream with no handle or channel counts as ended, so nobody waits for it.
    if (stream == nullptr || channel < 0)
        return true;
    return !FSOUND_IsPlaying(channel);
}

// [SECTION] Start-up and shut-down

SoundLib::SoundLib() = default;

SoundLib::~SoundLib() = default;

// Only stored; init() reads these, so they have to be set before it.
void SoundLib::setMixingParameters(int newMixRate, int newSoftwareChannels)
{
    mixRate = newMixRate;
    softwareChannels = newSoftwareChannels;
}

// The hardware flag is also read by loadSample() and the EAX flag by setReverbArea(), so both
// matter after init() too.
void SoundLib::setHardwareParameters(bool newUseHardware, bool newUseEax, int newRequiredHardwareChannels,
                                     int newMaxHardwareChannels)
{
    useHardware = newUseHardware;
    useEax = newUseEax;
    requiredHardwareChannels = newRequiredHardwareChannels;
    maxHardwareChannels = newMaxHardwareChannels;
}

// Output, window, channel limits and speaker mode are set before FSOUND_Init because the library
// takes them up when it starts. If that fails, initialized is not set, and loadSample() and
// createStream() return null.
bool SoundLib::init(void *window)
{
    Logger *log = Logger::getInstance();
    // The drivers listed are those of the DirectSound-like output.
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    int drivers = FSOUND_GetNumDrivers();
    for (int i = 0; i < drivers; ++i)
    {
        unsigned int caps = 0;
        FSOUND_GetDriverCaps(i, &caps);
        bool eax = (caps & (FSOUND_CAPS_EAX2 | FSOUND_CAPS_EAX3)) != 0;
        const char *name = FSOUND_GetDriverName(i);
        log->debug(std::string("Driver ") + std::to_string(i) + "(" + (name != nullptr ? name : "Null") +
                   ")" + " -- " + (eax ? "supports EAX" : "does NOT support EAX"));
    }
    // The DirectSound choice above served only the listing; the library now picks the output
    // itself.
    FSOUND_SetOutput(FSOUND_OUTPUT_AUTODETECT);
    // A maximum of 0 keeps the library from using hardware channels.
    if (!useHardware)
        maxHardwareChannels = 0;
    FSOUND_SetHWND(window);
    FSOUND_SetMinHardwareChannels(requiredHardwareChannels);
    FSOUND_SetMaxHardwareChannels(maxHardwareChannels);
    FSOUND_SetSpeakerMode(speakerMode);
    if (!FSOUND_Init(mixRate, softwareChannels, 0))
        return false;
    initialized = true;
    // Distance volumes are the mixer's own.
    FSOUND_3D_SetRolloffFactor(0);
    int hardware = 0;
    FSOUND_GetNumHWChannels(nullptr, &hardware, nullptr);
    log->debug(std::string("Hardware sound channels initialized: ") + std::to_string(hardware));
    // Presets are loaded only when there are hardware channels. With EAX wanted but none present,
    // setReverbArea() finds no preset and logs a warning.
    if (hardware != 0 && useEax)
    {
        if (FSOUND_GetOutput() != FSOUND_OUTPUT_DSOUND)
            log->debug("Does not use DSOUND!");
        log->debug(std::string("Selected sound driver ") + std::to_string(FSOUND_GetDriver()));
        loadReverbPresets();
    }
    return true;
}

void SoundLib::close()
{
    if (initialized)
        FSOUND_Close();
    reverbAliases.clear();
    reverbPresets.clear();
    baseFrequencies.clear();
}

// [SECTION] Reverb

void SoundLib::loadReverbPresets()
{
    using norquell::filesystem::FilePackageManager;
    using norquell::filesystem::InputStream;
    {
        norquell::editor::Parser parser(true, true);
        InputStream stream = FilePackageManager::getInstance().getFile(presetFile);
        parser.readStream(stream, presetFile);
        const auto &root = parser.getRootGroup();
        for (int i = 0; i < root.getSubGroupCount(); ++i)
        {
            const std::string &name = root.getSubGroupName(i);
            const auto &group = root.getSubGroupByIndex(i);
            // A key that is absent reads as an empty text and takes the fallback, so a group may
            // list only what differs: one with just decay_time = 2.9 keeps room at -1000.
            auto intValue = [&](const char *key, int fallback)
            { return stringToIntOrDefault(group.getValueWithDefault(key, ""), fallback); };
            auto floatValue = [&](const char *key, float fallback)
            { return stringToFloatOrDefault(group.getValueWithDefault(key, ""), fallback); };
            auto preset = std::make_unique<FSOUND_REVERB_PROPERTIES>();
            FSOUND_REVERB_PROPERTIES &p = *preset;
            p.Environment = intValue("environment", 0);
            p.EnvSize = floatValue("env_size", 7.5f);
            p.EnvDiffusion = floatValue("env_diffusion", 1.0f);
            p.Room = intValue("room", -1000);
            p.RoomHF = intValue("room_hf", -100);
            p.RoomLF = intValue("room_lf", 0);
            p.DecayTime = floatValue("decay_time", 1.49f);
            p.DecayHFRatio = floatValue("decay_hf_ratio", 0.83f);
            p.DecayLFRatio = floatValue("decay_lf_ratio", 1.0f);
            p.Reflections = intValue("reflections", -2602);
            p.ReflectionsDelay = floatValue("reflections_delay", 0.007f);
            p.ReflectionsPan[0] = p.ReflectionsPan[1] = p.ReflectionsPan[2] = 0.0f;
            p.Reverb = intValue("reverb", 200);
            p.ReverbDelay = floatValue("reverb_delay", 0.011f);
            p.ReverbPan[0] = p.ReverbPan[1] = p.ReverbPan[2] = 0.0f;
            p.EchoTime = floatValue("echo_time", 0.25f);
            p.EchoDepth = floatValue("echo_depth", 0.0f);
            p.ModulationTime = floatValue("modulation_time", 0.25f);
            p.ModulationDepth = floatValue("modulation_depth", 0.0f);
            p.AirAbsorptionHF = floatValue("air_absorption_hf", -5.0f);
            p.HFReference = floatValue("hf_reference", 5000.0f);
            p.LFReference = floatValue("lf_reference", 250.0f);
            p.RoomRolloffFactor = floatValue("room_rolloff_factor", 0.0f);
            p.Diffusion = floatValue("diffusion", 100.0f);
            p.Density = floatValue("density", 100.0f);
            p.Flags = 0x33F;
            // Of two groups with the same name, the later one replaces the earlier.
            reverbPresets[name] = std::move(preset);
            // An area may name a preset directly.
            reverbAliases[name] = name;
        }
    }
    // The aliases are read after the presets, so an alias named like a preset replaces the entry
    // that pointed to the preset itself.
    norquell::editor::Parser parser(true, true);
    InputStream stream = FilePackageManager::getInstance().getFile(aliasFile);
    parser.readStream(stream, aliasFile);
    const auto &root = parser.getRootGroup();
    for (int i = 0; i < root.getValueCount(); ++i)
    {
        const std::string &key = root.getValueKey(i);
        reverbAliases[key] = root.getValue(key);
    }
}

void SoundLib::setReverbArea(const char *areaName)
{
    if (!useEax)
        return;
    std::string name = areaName != nullptr ? areaName : "";
    // One step only: the alias must name a preset, since an alias of an alias is not followed. An
    // unknown area adds an empty alias entry and ends in the warning, leaving the reverb as it
    // was.
    const std::string &preset = reverbAliases[name];
    auto found = reverbPresets.find(preset);
    if (found != reverbPresets.end())
        FSOUND_Reverb_SetProperties(found->second.get());
    else
        Logger::getInstance()->warning("Sound reverb area not found: " + name);
}

// Only stored. A channel takes the new factor through applyFrequencyFactor() or when resumeSound()
// lifts its pause.
void SoundLib::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

// [SECTION] Samples

SoundLibSample *SoundLib::loadSample(const char *fileName)
{
    if (!initialized)
        return nullptr;
    Logger *log = Logger::getInstance();
    if (fileName == nullptr)
    {
        log->warning("SoundLib::loadSample - Null filename parameter.");
        return nullptr;
    }
    std::string name = fileName;
    // Only the latest failure is remembered. The same name is refused without reading the file
    // again, until another sample loads well or fails in its place.
    if (!lastFailedSample.empty() && lastFailedSample == name)
    {
        log->error("SoundLib::loadSample - Failsafe, this sample needs to be fixed: " + name);
        if (developerProfile && developerProfile())
            log->error("SoundLib::loadSample - DON'T IGNORE THIS - FIX IT!!! " + name);
        return nullptr;
    }
    const unsigned int mode = (useHardware ? FSOUND_HW3D : 0) | FSOUND_MONO | FSOUND_LOOP_OFF;

    auto sample = std::make_unique<SoundLibSample>();
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(name);
    const int size = stream.getSize();
    // An empty file counts as missing too, so it is not remembered as a failure and will be tried
    // again.
    if (stream.isEof() || size <= 0)
    {
        sample->notFound = true;
    }
    else
    {
        std::vector<char> buffer(size_t(size), 0);
        int got = stream.readSome(buffer.data(), size);
        // FSOUND_UNMANAGED leaves freeing to the sample's destructor. The library makes its own
        // copy of the data, so the buffer may go at the end of this block.
        sample->handle =
            FSOUND_Sample_Load(FSOUND_UNMANAGED, buffer.data(), mode | FSOUND_LOADMEMORY, 0, got);
        if (sample->handle != nullptr)
        {
            sample->loaded = true;
            int frequency = 0;
            FSOUND_Sample_GetDefaults(sample->handle, &frequency, nullptr, nullptr, nullptr);
            unsigned int frames = FSOUND_Sample_GetLength(sample->handle);
            // 64 bits: samples past 97 s at 44.1 kHz would overflow 32.
            sample->lengthMs = frequency > 0 ? int(uint64_t(frames) * 1000u / unsigned(frequency)) : 0;
            sample->frequency = frequency;
            sample->fileName = name;
        }
    }
    if (sample->handle != nullptr)
    {
        lastFailedSample.clear();
        return sample.release();
    }
    if (sample->notFound)
    {
        // A missing file is reported only when the option asks for it, while a file that exists
        // but will not load always brings a warning.
        if (game::getOptionBool(game::OPTION_SOUND_MISSING_WARNING))
            log->warning("SoundLib::loadSample - Sound sample not found: " + name);
    }
    else
    {
        lastFailedSample = name;
        log->warning("SoundLib::loadSample - Sound sample loading failure: " + name);
    }
    return nullptr;
}

SoundStream *SoundLib::createStream(const char *fileName)
{
    if (!initialized || fileName == nullptr)
        return nullptr;
    auto stream = std::make_unique<SoundStream>();
    stream->fileName = fileName;
    // A file that is missing or empty never reaches the library.
    if (!norquell::filesystem::FilePackageManager::getInstance().getFile(fileName).isEof())
    {
        // The stream reads through the file packages too, archives included.
        stream->stream = FSOUND_Stream_Open(fileName, 0, 0, 0);
        // The channel is taken at creation and held, paused, until play().
        if (stream->stream != nullptr)
            stream->channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream->stream, nullptr, true);
    }
    // If the stream opened but got no channel, the destructor of the local object closes it again.
    if (stream->stream == nullptr || stream->channel < 0)
        return nullptr;
    return stream.release();
}

// [SECTION] Channels

int SoundLib::playSample(SoundLibSample *sample, int priority)
{
    if (sample == nullptr)
        return -1;
    // The sound is silent until setPaused(channel, false) or resumeSound(); only the second also
    // applies the frequency factor.
    int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample->handle, nullptr, true);
    if (channel >= 0)
    {
        FSOUND_SetPriority(channel, priority);
        // Overwrites whatever an earlier sound left under this channel number.
        baseFrequencies[channel] = sample->frequency;
    }
    return channel;
}

void SoundLib::setLoopMode(int channel, bool loop)
{
    if (channel >= 0)
        FSOUND_SetLoopMode(channel, loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

void SoundLib::setPaused(int channel, bool paused)
{
    if (channel >= 0)
        FSOUND_SetPaused(channel, paused);
}

int SoundLib::setVolume(int channel, float volume)
{
    if (channel < 0)
        return 0;
    return FSOUND_SetVolume(channel, toLibraryVolume(volume));
}

// The given frequency becomes the channel's new base and is set without the factor.
void SoundLib::setFrequency(int channel, int frequency)
{
    if (channel < 0)
        return;
    FSOUND_SetFrequency(channel, frequency);
    baseFrequencies[channel] = frequency;
}

// The rate as it is now, with any factor already applied.
int SoundLib::getFrequency(int channel)
{
    return channel < 0 ? 0 : FSOUND_GetFrequency(channel);
}

// Falls back to the channel's present rate when no positive base is recorded.
int SoundLib::baseFrequency(int channel)
{
    auto found = baseFrequencies.find(channel);
    if (found != baseFrequencies.end() && found->second > 0)
        return found->second;
    return FSOUND_GetFrequency(channel);
}

void SoundLib::applyFrequencyFactor(int channel)
{
    if (channel < 0)
        return;
    // Adding 0.5 rounds to the nearest: base 22050 with factor 0.25 gives 5512.5 and so 5513. A
    // second call gives 5513 again, because the recorded base is unchanged.
    FSOUND_SetFrequency(channel, int(frequencyFactor * float(baseFrequency(channel)) + 0.5f));
}

void SoundLib::setPosition(int channel, const Vector3 &position)
{
    if (channel < 0)
        return;
    const float at[3] = {position.x, position.y, position.z};
    // A velocity of zero means the library adds no Doppler shift.
    const float still[3] = {0, 0, 0};
    FSOUND_3D_SetAttributes(channel, at, still);
}

int SoundLib::stopSound(int channel)
{
    // Negative numbers must not reach the library, where some have a meaning of their own, such as
    // FSOUND_ALL.
    if (channel < 0)
        return channel;
    // Forgotten here, so a later sound on the same channel number does not inherit this rate.
    baseFrequencies.erase(channel);
    return FSOUND_StopSound(channel);
}

bool SoundLib::isPlaying(int channel)
{
    return channel >= 0 && FSOUND_IsPlaying(channel);
}

int SoundLib::resumeSound(int channel)
{
    if (channel < 0)
        return 0;
    // A channel that is already running is left alone, so a changed factor does not reach it here.
    if (FSOUND_GetPaused(channel))
    {
        // From the base frequency, so that pausing and resuming never
        // compounds the factor.
        FSOUND_SetFrequency(channel, int(frequencyFactor * float(baseFrequency(channel)) + 0.5f));
        FSOUND_SetPaused(channel, false);
    }
    return 0;
}

// The second vector is ignored; the listener is reported as standing still, like the sounds in
// setPosition().
void SoundLib::setListener(const Vector3 &position, const Vector3 &, const Vector3 &forward,
                           const Vector3 &up)
{
    const float at[3] = {position.x, position.y, position.z};
    const float still[3] = {0, 0, 0};
    FSOUND_3D_Listener_SetAttributes(at, still, forward.x, forward.y, forward.z, up.x, up.y, up.z);
}

} // namespace sfx
