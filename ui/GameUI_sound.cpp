// The interface's sound helpers: effects in the world refused beyond 100
// units of the camera, sounds at the camera, looping sound definitions on
// the looper, preloading, pausing, and speech with its radio effects.
#include "control/GameCamera.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"
#include "sound/SoundLooper.h"
#include "sound/SoundMixer.h"
#include "ui/GameUI.h"
#include "ui/LoopingSoundDefinition.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ui
{

// Result of the latest playSoundEffect: 0 once the mixer was asked to play, 1 too far from the
// camera, 2 no mixer, 3 no sample. It is static, so each call overwrites the last value.
int GameUI::lastSoundError = 0;
int GameUI::speechStartTime = 0;

namespace
{
// Beyond 100 units of the camera a sound is not started.
constexpr float audibleSquaredDistance = 10000.0f;
} // namespace

Vector3 GameUI::getCameraActualPosition() const
{
    // Without a camera this is a default Vector3, and the distance tests then measure from that
    // point.
    return currentCamera != nullptr ? currentCamera->getActualPosition() : Vector3();
}

bool GameUI::isNearCamera(float x, float y, float z) const
{
    const Vector3 d = Vector3(x, y, z) - getCameraActualPosition();
    // Compares squares, which saves the root. An offset of (60, 0, 80) gives 3600 + 6400 = 10000,
    // so a sound at exactly 100 units is still started.
    return d.x * d.x + d.y * d.y + d.z * d.z <= audibleSquaredDistance;
}

// [SECTION] Effects

int GameUI::playSoundEffect(const char *file, float x, float y, float z, bool loop, int volume, float range,
                            int priority, bool ambient)
{
    if (soundMixer == nullptr)
    {
        lastSoundError = 2;
        return -1;
    }
    // A sound left unnamed loads nothing (and is not logged as missing).
    std::shared_ptr<sfx::SoundSample> sample =
        file != nullptr && *file != '\0' ? soundMixer->loadSample(file, false) : nullptr;
    // The sample is tested before the distance, so a missing file reports 3 even when the place is
    // also too far away.
    if (!sample)
    {
        lastSoundError = 3;
        return -1;
    }
    if (!isNearCamera(x, y, z))
    {
        lastSoundError = 1;
        return -1;
    }
    const int handle = ambient ? soundMixer->playAmbientSound(sample.get(), loop, range, priority)
                               : soundMixer->playSoundEffect(sample.get(), loop, range, priority);
    if (handle != -1)
        soundMixer->setSoundPosition(handle, x, y, z, 0, 0, 0, volume);
    // Looping handles are remembered so that setPaused can hold and resume them. Sounds that play
    // once are not in the list.
    if (loop)
        loopingSoundHandles.push_back(handle);
    lastSoundError = 0;
    return handle;
}

int GameUI::playGUISound(const char *file, int volume)
{
    // Playing at the camera makes the distance zero, so the range test in playSoundEffect passes.
    // The volume is clamped first: 140 becomes 100 and -5 becomes 0.
    const Vector3 at = getCameraActualPosition();
    return playSoundEffect(file, at.x, at.y, at.z, false, std::clamp(volume, 0, 100), 999.0f, 20, false);
}

// Takes either a plain file name or, with a leading '!', a looping definition. The result is a
// mixer handle in the first case and a looper slot in the second, and isLooping tells the caller
// which it got; the two must not be mixed. Without a mixer or a definition isLooping is not
// written.
int GameUI::parseSoundFromDefinitionString(const char *definition, float x, float y, float z, bool *isLooping,
                                           int *slot, int *key, bool continueExisting, float range,
                                           int priority, int unused, bool ambient)
{
    if (soundMixer == nullptr || definition == nullptr)
        return -1;
    if (definition[0] != '!')
    {
        *isLooping = false;
        return playSoundEffect(definition, x, y, z, false, 100, range, priority, ambient);
    }
    *isLooping = true;
    LoopingSoundDefinition parsed;
    if (!parseLoopingSoundDefinition(definition, parsed))
    {
        Logger::getInstance()->warning(
            "GameUI::parseSoundFromDefinitionString - Invalid looping sound definition.");
        return -1;
    }
    using Phase = LoopingSoundDefinition;
    // Continuing loads nothing and skips the camera test: the loop found by slot and key is given
    // the loop time again and moved to the new position. A result of -1 means the looper did not
    // continue it, and the caller has to start it anew.
    if (continueExisting)
    {
        if (!soundLooper->continueLoopedSound(*slot, *key, parsed.times[Phase::Loop]))
            return -1;
        soundLooper->setSoundPosition(*slot, *key, x, y, z);
        return *slot;
    }
    std::shared_ptr<sfx::SoundSample> samples[3];
    // Phases with no file keep a null sample. Only the loop phase is required; start and end may
    // be missing.
    for (int phase = 0; phase < 3; ++phase)
        if (!parsed.files[phase].empty())
            samples[phase] = soundMixer->loadSample(parsed.files[phase].c_str(), false);
    if (!samples[Phase::Loop])
        return -1;
    // The distance counts only when a loop starts. One already running may move beyond the limit
    // and still be continued.
    if (!isNearCamera(x, y, z))
        return -1;
    *slot = soundLooper->playLoopedSound(samples[Phase::Start].get(), samples[Phase::Loop].get(),
                                         samples[Phase::End].get(), parsed.times[Phase::Start],
                                         parsed.times[Phase::Loop], parsed.times[Phase::End], x, y, z, *key,
                                         unused, range, priority, ambient);
    return *slot;
}

// The shared pointer keeps the sample alive for as long as the caller holds it, whatever happens
// to the cache.
std::shared_ptr<sfx::SoundSample> GameUI::preloadSound(const char *file, bool temporary)
{
    if (soundMixer == nullptr)
        return nullptr;
    Logger::getInstance()->debug(temporary ? "GameUI::preloadSound - Preloading temporary sound."
                                           : "GameUI::preloadSound - Preloading sound.");
    Logger::getInstance()->debug(file != nullptr ? file : "(null)");
    return soundMixer->loadSample(file, temporary);
}

void GameUI::cleanSoundCache(bool temporaryOnly)
{
    if (soundMixer == nullptr)
        return;
    if (temporaryOnly)
        soundMixer->cleanTemporarySoundCache();
    else
        soundMixer->cleanSoundCache();
}

void GameUI::stopSound(int handle)
{
    if (soundMixer != nullptr)
        soundMixer->stopSound(handle);
}

void GameUI::playStreamedSound(const char *file)
{
    if (soundMixer != nullptr)
        soundMixer->playStreamedSound(file);
}

void GameUI::stopAllStreamedSounds()
{
    if (soundMixer != nullptr)
        soundMixer->stopAllStreamedSounds();
}

void GameUI::setPaused(bool paused)
{
    // The pause reaches sound by two ways: handles started directly on the mixer are held one by
    // one here, and the definitions with phases are held by the looper below. The scene follows
    // the same flag.
    if (soundMixer != nullptr)
        for (int handle : loopingSoundHandles)
            soundMixer->setSoundPaused(handle, paused);
    soundLooper->setPaused(paused, true);
    if (scene != nullptr)
        scene->setPaused(paused);
}

// [SECTION] Speech

std::string speechBaseName(const char *file)
{
    // A null name becomes an empty string, because building a std::string from null is undefined.
    std::string name = file != nullptr ? file : "";
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // The folder has to be gone before the dot is looked for, or a dot in a folder name could cut
    // the wrong part. "a.b/c.d.wav" becomes "c.d.wav" and then "c.d": only the last extension
    // goes.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

int GameUI::playSpeech(const char *file, float x, float y, float z, bool loop, int volume, bool)
{
    // The lookup has two stages. A file "speech/intro.wav" asks for "radiospeecheffect_intro"; if
    // that text is "field", the parts are then read from keys such as
    // "radiospeecheffect_field_noise_sound".
    const std::string key = "radiospeecheffect_" + speechBaseName(file);
    const char *effect = nullptr;
    if (!game::KRLocaleManager::getInstance()->tryGetString(game::KRLocaleManager::BANK_GUI, key.c_str(),
                                                            &effect))
        effect = nullptr;
    if (soundMixer == nullptr)
        return -1;
    std::shared_ptr<sfx::SoundSample> sample = soundMixer->loadSample(file, false);
    Timer::update();
    // Set 200 before the current time, so at 5000 it holds 4800. This happens before the sample is
    // tested, so a speech that fails to load moves the stamp too.
    speechStartTime = Timer::getTime() - 200;
    if (!sample)
        return -1;
    const int handle = soundMixer->playSpeech(sample.get(), loop);
    if (handle == -1)
        return -1;
    soundMixer->setSoundPosition(handle, x, y, z, 0, 0, 0, volume);
    // Without an effect the speech is already playing at its place, and there is nothing to
    // schedule.
    if (effect == nullptr)
        return handle;

    const std::string prefix = std::string("radiospeecheffect_") + effect;
    auto soundOf = [&prefix](const char *part)
    { return std::string(getLocaleGuiString((prefix + part).c_str())); };
    // The 0 is the fallback handed to the lookup.
    auto timeOf = [&prefix](const char *part) { return getLocaleGuiInt((prefix + part).c_str(), 0); };
    const std::string startClickFile = soundOf("_startclick_sound");
    const std::string endClickFile = soundOf("_endclick_sound");
    const std::string noiseFile = soundOf("_noise_sound");
    const int startClickStart = timeOf("_startclick_starttime");
    const int endClickStart = timeOf("_endclick_starttime");
    const int noiseStart = timeOf("_noise_starttime");
    const int noiseEnd = timeOf("_noise_endtime");
    const int speechStart = timeOf("_speech_starttime");
    const int length = sample->getLength();
    std::shared_ptr<sfx::SoundSample> startClick = soundMixer->loadSample(startClickFile.c_str(), false);
    std::shared_ptr<sfx::SoundSample> endClick = soundMixer->loadSample(endClickFile.c_str(), false);
    std::shared_ptr<sfx::SoundSample> noise = soundMixer->loadSample(noiseFile.c_str(), false);
    const int now = previousNow;
    // End times count from the end of the speech, not from now. With now 1000, a speech start of
    // 300 and a length of 2000 the speech ends at 3300; an end click time of -100 then plays that
    // click at 3200, over the last words.
    const int speechEnd = now + speechStart + length;

    // Puts one step on the mixer's schedule, at the speech's own position and volume. Type 1
    // carries a sample and channel -1; types 3 and 4 carry no sample and name a channel that
    // already exists.
    auto event = [&](int at, int type, int channel, sfx::SoundSample *played)
    {
        sfx::SoundEvent e;
        e.time = at;
        e.type = type;
        e.channel = channel;
        e.sample = played;
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        e.volume = volume;
        e.loop = false;
        soundMixer->addSoundEvent(e);
    };
    // The speech waits paused for its own start.
    event(now + speechStart, 3, handle, nullptr);
    soundMixer->setSoundPaused(handle, true);
    event(now + startClickStart, 1, -1, startClick.get());
    event(speechEnd + endClickStart, 1, -1, endClick.get());
    // The noise is looped because its length need not match the speech, so it needs an end event
    // as well as a start. If it cannot be loaded or played, the speech and the clicks go on
    // without it.
    const int noiseHandle = noise ? soundMixer->playSpeech(noise.get(), true) : -1;
    if (noiseHandle != -1)
    {
        soundMixer->setSoundPosition(noiseHandle, x, y, z, 0, 0, 0, volume);
        soundMixer->setSoundPaused(noiseHandle, true);
        event(now + noiseStart, 3, noiseHandle, nullptr);
        event(speechEnd + noiseEnd, 4, noiseHandle, nullptr);
    }
    // The caller gets the handle of the speech itself; the noise handle stays internal.
    return handle;
}

int GameUI::playGUISpeech(const char *file, int volume)
{
    const Vector3 at = getCameraActualPosition();
    return playSpeech(file, at.x, at.y, at.z, false, std::clamp(volume, 0, 100), true);
}

} // namespace ui
