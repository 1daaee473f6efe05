// The mixer's samples, sounds, volumes and per-frame step.
#include "sound/SoundMixer.h"

#include "core/Logger.h"
#include "platform/sound/FSound.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixerData.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sfx
{

// Shared by all mixers and reset by each SoundMixerData::play: 0 for success, 1 when the sample
// already plays too often, 2 for other failures. A play call refused by a mute returns before that
// and leaves the older value.
int SoundMixer::lastPlayError = 0;

// [SECTION] Samples

SoundSample::SoundSample(std::unique_ptr<SoundLibSample> sample, bool temporary, std::string name)
    : sample(std::move(sample)), temporary(temporary), name(std::move(name))
{
}

SoundSample::~SoundSample() = default;

int SoundSample::getLength() const
{
    return sample ? sample->lengthMs : 0;
}

// [SECTION] Mixer data

SoundMixerData::SoundMixerData(SoundLib *soundLib) : soundLib(soundLib)
{
    sampleCache.reserve(100);
    playingSounds.reserve(100);
}

// The order matters: stopping the sounds hands back their play counts, so freeAllSamples finds no
// sample in use and the library samples are not released under a running channel. The library
// object must still exist at this point.
SoundMixerData::~SoundMixerData()
{
    volumeFade.reset();
    stopAllSounds();
    freeAllSamples();
    events.clear();
    playedStreams.clear();
    fadingOut.clear();
    musicFadeIn = MusicFade();
    currentMusic.reset();
    streamList.clear();
}

void SoundMixerData::stopAllSounds()
{
    for (auto &[channel, sound] : playingSounds)
    {
        // Each tracked sound holds one count on its sample, taken in play; whoever removes the
        // entry must give it back, or the sample would in time be refused.
        if (sound.sample)
            --sound.sample->playCount;
        if (soundLib != nullptr)
            soundLib->stopSound(channel);
    }
    playingSounds.clear();
}

void SoundMixerData::freeAllSamples()
{
    Logger *log = Logger::getInstance();
    for (auto &[name, sample] : sampleCache)
    {
        if (sample->playCount > 0)
        {
            log->warning("~SoundSample - Sample still playing while destroyed.");
            log->debug(sample->name);
        }
    }
    // Samples that a looper or a queued event still holds live on with it.
    sampleCache.clear();
}

// Starts a sample and records its channel. The channel comes back paused, at volume 0 and without
// a type volume: the public play calls then set the type and its volume, and setSoundPosition
// makes it audible.
int SoundMixerData::play(SoundSample *sample, bool loop, float range, int priority)
{
    SoundMixer::lastPlayError = 0;
    Logger *log = Logger::getInstance();
    if (sample == nullptr)
    {
        log->warning("Tried to play NULL sample.");
        SoundMixer::lastPlayError = 2;
        return -1;
    }
    // Counts 0 to 4 pass, so a sample can sound on at most five channels at once; the sixth
    // request is refused without a log entry.
    if (sample->playCount > 4)
    {
        SoundMixer::lastPlayError = 1;
        return -1;
    }
    int channel = soundLib->playSample(sample->sample.get(), priority);
    if (channel < 0)
    {
        log->warning("play -- Failed to create sound handle " + sample->name);
        SoundMixer::lastPlayError = 2;
        return -1;
    }
    // The lookup creates an empty entry for a new channel. One that already has a sample belongs
    // to a sound not yet removed by updateSounds, and overwriting it would lose that sample's play
    // count.
    PlayingSound &entry = playingSounds[channel];
    if (entry.sample)
    {
        log->warning("play -- Tried to override playing sample.");
        SoundMixer::lastPlayError = 2;
        return -1;
    }
    soundLib->setLoopMode(channel, loop);
    soundLib->setVolume(channel, 0.0f);
    entry.sample = sample->shared_from_this();
    entry.typeVolume = 0.0f;
    entry.range = range;
    entry.priority = priority;
    entry.loop = loop;
    entry.position = listenerPosition;
    ++sample->playCount;
    return channel;
}

// Passes the type volumes, with mutes applied, to open streams and playing sounds. Type numbers
// differ between the two: 1 is music for a stream but speech for a sound. Ambient volume has no
// mute.
void SoundMixerData::applyVolumes()
{
    const float effects = effectsMuted ? 0.0f : effectsVolume;
    const float speech = speechMuted ? 0.0f : speechVolume;
    const float music = musicMuted ? 0.0f : musicVolume;
    for (auto it = streamList.begin(); it != streamList.end();)
    {
        // The list does not own its streams; lock fails once the last owner has let go, and the
        // entry is dropped here.
        std::shared_ptr<SoundStream> stream = it->lock();
        if (!stream)
        {
            it = streamList.erase(it);
            continue;
        }
        stream->setTypeVolume(stream->type == 1 ? music : stream->type == 2 ? ambientVolume : effects);
        ++it;
    }
    for (auto &[channel, sound] : playingSounds)
        sound.typeVolume = sound.type == 0 ? effects : sound.type == 1 ? speech : ambientVolume;
}

void SoundMixerData::updateSounds()
{
    for (auto it = playingSounds.begin(); it != playingSounds.end();)
    {
        const int channel = it->first;
        PlayingSound &sound = it->second;
        // Catches sounds that ran out as well as those ended through stopSound, which leaves the
        // entry and its play count to this step.
        if (!soundLib->isPlaying(channel))
        {
            if (sound.sample)
                --sound.sample->playCount;
            else
                Logger::getInstance()->warning("updateSounds -- Sound has no sample");
            soundLib->stopSound(channel);
            it = playingSounds.erase(it);
            continue;
        }
        // Speech moves with the hearer, so it is placed anew on each update.
        if (sound.type == 1)
        {
            sound.position = hearingPosition;
            soundLib->setPosition(channel, sound.position);
        }
        // Volumes are worked out again on each update, so a changed position, own volume or type
        // volume is heard without a separate call to the library.
        soundLib->setVolume(channel, volumeOf(sound));
        ++it;
    }
    dropEndedStreams();
}

// Fades linearly with horizontal distance; height does not count. With range 40, distance 10, own
// volume 0.8 and type volume 0.5 the result is 0.75 * 0.8 * 0.5 = 0.3. Range 0 gives silence
// without dividing by it. Speech ignores distance.
float SoundMixerData::volumeOf(const PlayingSound &sound) const
{
    if (sound.type == 1)
        return sound.ownVolume * sound.typeVolume;
    const float dx = hearingPosition.x - sound.position.x;
    const float dz = hearingPosition.z - sound.position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    return sound.range > distance ? (1.0f - distance / sound.range) * sound.ownVolume * sound.typeVolume
                                  : 0.0f;
}

// [SECTION] The facade: samples and sounds

SoundMixer::SoundMixer(SoundLib *soundLib) : data(std::make_unique<SoundMixerData>(soundLib))
{
    data->facade = this;
}

SoundMixer::~SoundMixer() = default;

std::shared_ptr<SoundSample> SoundMixer::loadSample(const char *fileName, bool temporary)
{
    if (fileName == nullptr)
    {
        Logger::getInstance()->error("SoundMixer::loadSample - Null filename parameter given.");
        return nullptr;
    }
    // Lower case and forward slashes make one cache key of different spellings: Data\Hit.WAV and
    // data/hit.wav share a sample.
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // A cached sample keeps the temporary flag of its first load, whatever this call asks for.
    auto found = data->sampleCache.find(name);
    if (found != data->sampleCache.end())
        return found->second;
    Logger::getInstance()->debug("SoundMixer::loadSample - Loading sound sample.");
    Logger::getInstance()->debug(name);
    if (data->soundLib == nullptr)
        return nullptr;
    // Failed loads are not put in the cache, so asking again goes back to the library.
    std::unique_ptr<SoundLibSample> loaded(data->soundLib->loadSample(name.c_str()));
    if (!loaded)
        return nullptr;
    auto sample = std::make_shared<SoundSample>(std::move(loaded), temporary, name);
    data->sampleCache[name] = sample;
    return sample;
}

int SoundMixer::playSoundEffect(SoundSample *sample, bool loop, float range, int priority)
{
    if (data->effectsMuted)
        return -1;
    int channel = data->play(sample, loop, range, priority);
    if (channel >= 0)
    {
        data->playingSounds[channel].type = 0;
        data->playingSounds[channel].typeVolume = data->effectsVolume;
    }
    return channel;
}

// Unlike effects and speech, ambient sounds are started even when the mutes are set.
int SoundMixer::playAmbientSound(SoundSample *sample, bool loop, float range, int priority)
{
    int channel = data->play(sample, loop, range, priority);
    if (channel >= 0)
    {
        data->playingSounds[channel].type = 2;
        data->playingSounds[channel].typeVolume = data->ambientVolume;
    }
    return channel;
}

int SoundMixer::playSpeech(SoundSample *sample, bool loop)
{
    if (data->speechMuted)
        return -1;
    // The range of 10000 does not shape the volume, because volumeOf leaves distance out for
    // speech; 255 is passed on as the priority.
    int channel = data->play(sample, loop, 10000.0f, 255);
    if (channel >= 0)
    {
        data->playingSounds[channel].type = 1;
        data->playingSounds[channel].typeVolume = data->speechVolume;
    }
    return channel;
}

// Takes caller units and divides them by 10, so a range of 40 reaches 400 caller units. Volume
// runs from 0 to 100, and the unnamed arguments are ignored.
void SoundMixer::setSoundPosition(int channel, float x, float y, float z, float, float, float, int volume,
                                  int)
{
    if (channel < 0 || data->soundLib == nullptr)
        return;
    // Stored first, since volumeOf below reads the own volume.
    setSoundVolume(channel, volume);
    auto found = data->playingSounds.find(channel);
    if (found != data->playingSounds.end() && found->second.type != 1)
    {
        found->second.position = Vector3(x / 10.0f, y / 10.0f, z / 10.0f);
        data->soundLib->setPosition(channel, found->second.position);
    }
    // Heard from its first sample: a short sound would end before the next
    // update gave it its volume.
    if (found != data->playingSounds.end())
        data->soundLib->setVolume(channel, data->volumeOf(found->second));
    // Must come after the volume is set, as play left it at 0. A running channel is not disturbed,
    // so this can be called repeatedly, but a paused one starts again.
    data->soundLib->resumeSound(channel);
}

// Only records the volume; the library gets it from the next updateSounds or setSoundPosition.
void SoundMixer::setSoundVolume(int channel, int volume)
{
    volume = std::clamp(volume, 0, 100);
    auto found = data->playingSounds.find(channel);
    if (found != data->playingSounds.end())
        found->second.ownVolume = float(volume) / 100.0f;
}

void SoundMixer::stopSound(int channel)
{
    if (channel >= 0 && data->soundLib != nullptr)
        data->soundLib->stopSound(channel);
}

void SoundMixer::setSoundPaused(int channel, bool paused)
{
    if (data->soundLib != nullptr)
        data->soundLib->setPaused(channel, paused);
}

void SoundMixer::setSoundFrequency(int channel, int frequency)
{
    if (data->soundLib != nullptr)
        data->soundLib->setFrequency(channel, frequency);
}

int SoundMixer::getSoundFrequency(int channel)
{
    return data->soundLib != nullptr ? data->soundLib->getFrequency(channel) : 0;
}

bool SoundMixer::isSoundPlaying(int channel)
{
    return data->soundLib != nullptr && data->soundLib->isPlaying(channel);
}

// Places the library's listener. The volume falloff is measured from hearingPosition instead,
// which only setListenerPosition moves, so the two points may differ. Velocity is passed on
// without the division by 10.
void SoundMixer::setListener(float x, float y, float z, float vx, float vy, float vz, float forwardX,
                             float forwardY, float forwardZ, float upX, float upY, float upZ)
{
    if (data->soundLib == nullptr)
        return;
    data->listenerPosition = Vector3(x / 10.0f, y / 10.0f, z / 10.0f);
    data->soundLib->setListener(data->listenerPosition, Vector3(vx, vy, vz),
                                Vector3(forwardX, forwardY, forwardZ), Vector3(upX, upY, upZ));
}

void SoundMixer::setListenerPosition(float x, float y, float z)
{
    data->hearingPosition = Vector3(x / 10.0f, y / 10.0f, z / 10.0f);
}

void SoundMixer::setReverbArea(const char *areaName)
{
    if (data->soundLib != nullptr)
        data->soundLib->setReverbArea(areaName);
}

void SoundMixer::setVolume(int master, int effects, int speech, int music, int ambient)
{
    auto fraction = [](int value) { return float(std::clamp(value, 0, 100)) / 100.0f; };
    // The master fraction comes first because the others are multiplied by it: master 50 and
    // effects 80 give 0.4.
    data->masterVolume = fraction(master);
    data->effectsVolume = fraction(effects) * data->masterVolume;
    data->speechVolume = fraction(speech) * data->masterVolume;
    data->musicVolume = fraction(music) * data->masterVolume;
    data->ambientVolume = fraction(ambient) * data->masterVolume;
    data->baseVolumes[0] = data->effectsVolume;
    data->baseVolumes[1] = data->speechVolume;
    data->baseVolumes[2] = data->musicVolume;
    data->baseVolumes[3] = data->ambientVolume;
    data->applyVolumes();
}

void SoundMixer::setVolume(int master, int effects, int speech, int music)
{
    setVolume(master, effects, speech, music, effects);
}

// New effects and speech are refused from now on; sounds already playing take up the flags when
// applyVolumes next runs.
void SoundMixer::setMute(bool effectsMuted, bool speechMuted, bool musicMuted)
{
    data->effectsMuted = effectsMuted;
    data->speechMuted = speechMuted;
    data->musicMuted = musicMuted;
}

void SoundMixer::setFrequencyFactor(float factor)
{
    if (data->soundLib == nullptr)
        return;
    data->soundLib->setFrequencyFactor(factor);
    // From each channel's base frequency: factors never compound.
    for (auto &[channel, sound] : data->playingSounds)
        data->soundLib->applyFrequencyFactor(channel);
}

// Removes the entries at once instead of waiting for updateSounds, so the play counts are handed
// back here.
void SoundMixer::stopAllSpeeches()
{
    for (auto it = data->playingSounds.begin(); it != data->playingSounds.end();)
    {
        if (it->second.type != 1)
        {
            ++it;
            continue;
        }
        if (it->second.sample)
            --it->second.sample->playCount;
        if (data->soundLib != nullptr)
            data->soundLib->stopSound(it->first);
        it = data->playingSounds.erase(it);
    }
}

void SoundMixer::cleanSoundCache()
{
    data->stopAllSounds();
    data->freeAllSamples();
}

void SoundMixer::cleanTemporarySoundCache()
{
    for (auto it = data->sampleCache.begin(); it != data->sampleCache.end();)
    {
        // A sample that still plays stays cached. One held only by a looper slot leaves the cache
        // but lives on with its holder, and the next request loads a second copy.
        if (it->second->temporary && it->second->playCount == 0)
            it = data->sampleCache.erase(it);
        else
            ++it;
    }
}

void SoundMixer::update(int now)
{
    if (data->soundLib == nullptr)
        return;
    // The first call has no earlier time to compare with and gives 0. Later steps are capped at
    // 100: from 1000 to 1250 the music advances by 100, not 250.
    int delta = data->updatedBefore ? now - data->previousNow : 0;
    delta = std::min(delta, 100);
    data->previousNow = now;
    data->updatedBefore = true;
    // Events and the fade run before updateSounds, so volumes changed by them reach the library in
    // the same update.
    data->runEvents(now);
    data->runVolumeFade();
    data->updateSounds();
    data->updateMusic(delta);
    FSOUND_Update();
}

// The builder is the mixer's own data object: it dies with the mixer and must not be deleted by
// the caller.
IPCMStreamBuilder *SoundMixer::getPCMStreamBuilder()
{
    return data.get();
}

// Includes sounds that have ended since the last update, as their entries are still there.
int SoundMixer::getPlayingSoundCount() const
{
    return int(data->playingSounds.size());
}

int SoundMixer::getCachedSampleCount() const
{
    return int(data->sampleCache.size());
}

// The numbering is that of baseVolumes, not of playing sounds: 2 is music here, and ambient is any
// value outside 0 to 2. Master volume is already multiplied in, while mutes are not considered.
float SoundMixer::getTypeVolume(int type) const
{
    switch (type)
    {
    case 0:
        return data->effectsVolume;
    case 1:
        return data->speechVolume;
    case 2:
        return data->musicVolume;
    default:
        return data->ambientVolume;
    }
}

float SoundMixer::getMasterVolume() const
{
    return data->masterVolume;
}

} // namespace sfx
