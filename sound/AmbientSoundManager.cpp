/*
 * Turns settings stored under numbers into running looped sounds. The setters write into a map
 * entry, creating it when needed, and start nothing themselves; run() then compares each enabled
 * entry with the listener position, starts it through the definition player and keeps the slot and
 * key it gets back, by which the looper can move, re-level or stop the loop. A stop takes effect
 * at once, without waiting for run(). Both collaborators may be null; a looper that is given must
 * outlive the manager, whose destructor still stops sounds on it.
 */
#include "sound/AmbientSoundManager.h"

#include <cmath>

#include "core/Logger.h"
#include "sound/SoundLooper.h"

namespace sfx
{

bool isInClippedRange(const Vector3 &listener, const Vector3 &position, float range, int clip)
{
    const float dx = listener.x - position.x;
    const float dz = listener.z - position.z;
    // Squares are compared, so no root is needed; height is ignored, and a listener exactly at
    // range is still inside.
    if (dx * dx + dz * dz > range * range)
        return false;
    // With the listener at x 10 and the sound at x 7, dx is 3 and bit 4 decides: a mask of 8 is
    // silent there.
    if (dx > 0.0f)
        return (clip & 4) != 0;
    if (dx < 0.0f)
        return (clip & 8) != 0;
    // At equal x neither side applies, so the sound is heard even with a mask of 0.
    return true;
}

AmbientSoundManager::AmbientSoundManager(ISoundDefinitionPlayer *ui, SoundLooper *looper)
    : ui(ui), looper(looper)
{
}

AmbientSoundManager::~AmbientSoundManager()
{
    clearAllAmbientSounds();
}

void AmbientSoundManager::setListenerPosition(float x, float y, float z)
{
    listener = Vector3(x, y, z);
}

void AmbientSoundManager::run()
{
    for (auto &entry : sounds)
        runSound(entry.second);
}

void AmbientSoundManager::runSound(AmbientSound &sound)
{
    if (!sound.enabled)
        return;
    if (!isInClippedRange(listener, sound.position, sound.range, sound.clip))
    {
        if (sound.playing)
        {
            if (looper != nullptr)
                looper->stopLoopedSound(sound.loopSlot, sound.loopKey, true);
            // Cleared even without a looper, so coming back into range starts the definition anew.
            sound.playing = false;
        }
        return;
    }
    if (!sound.playing && ui != nullptr)
    {
        const Vector3 at = sound.rolloff != 0 ? sound.position : listener;
        // Fills in the slot and key that the later looper calls need. The definition is handed
        // over only at a start, so a changed one is not heard while the old loop still plays.
        const int result = ui->parseSoundFromDefinitionString(sound.definition.c_str(), at.x, at.y, at.z,
                                                              &sound.loopingDefinition, &sound.loopSlot,
                                                              &sound.loopKey, false, sound.range, 5, 0, true);
        // On -1 playing stays false, and the next run() tries again.
        if (result != -1)
            sound.playing = true;
    }
    if (!sound.playing || looper == nullptr)
        return;
    // Started again on the next tick when the looped sound is gone.
    if (!looper->isLoopedSoundPlaying(sound.loopSlot, sound.loopKey))
        sound.playing = false;
    looper->setSoundPosition(sound.loopSlot, sound.loopKey, sound.position.x, sound.position.y,
                             sound.position.z);
    // Sent on every tick, so a new volume also reaches a sound that already plays.
    if (sound.playing)
        looper->setSoundVolume(sound.loopSlot, sound.loopKey, sound.volume);
}

void AmbientSoundManager::setNextFreeAmbientSound()
{
    // A number is taken by its map entry, not by being selected: two calls with no setter in
    // between select the same number.
    for (int i = 0; i < maxFreeNumber; ++i)
        if (sounds.find(i) == sounds.end())
        {
            selected = i;
            return;
        }
    Logger::getInstance()->warning("AmbientSoundManager::setNextFreeAmbientSound - No free ambient sound id "
                                   "number found. (too many ambient sounds?)");
}

int AmbientSoundManager::getAmbientSoundNumberByName(const char *name)
{
    if (name == nullptr)
        return -1;
    int found = -1;
    for (const auto &entry : sounds)
    {
        if (!entry.second.name || *entry.second.name != name)
            continue;
        if (found != -1)
        {
            Logger::getInstance()->warning("AmbientSoundManager::getAmbientSoundNumberByName - Multiple "
                                           "ambient sounds with requested name.");
            Logger::getInstance()->debug(name);
        }
        // The map runs in ascending order, so the highest of several equal names wins: 3 and 7
        // give 7.
        found = entry.first;
    }
    return found;
}

void AmbientSoundManager::setAmbientSoundNumberByName(const char *name)
{
    const int number = getAmbientSoundNumberByName(name);
    if (number == -1)
    {
        Logger::getInstance()->warning(
            "AmbientSoundManager::getAmbientSoundNumberByName - No ambient sound found with given name.");
        Logger::getInstance()->debug(name != nullptr ? name : "(null)");
        return;
    }
    selected = number;
}

void AmbientSoundManager::setAmbientSoundDefinition(int number, const char *definition)
{
    sounds[number].definition = definition != nullptr ? definition : "";
}

void AmbientSoundManager::setAmbientSoundPosition(int number, float x, float y, float z)
{
    sounds[number].position = Vector3(x, y, z);
}

void AmbientSoundManager::setAmbientSoundRange(int number, float range)
{
    // Whole units, also beyond the int range; not a number is no range.
    sounds[number].range = std::isnan(range) ? 0.0f : std::trunc(range);
}

void AmbientSoundManager::setAmbientSoundRolloff(int number, int rolloff)
{
    sounds[number].rolloff = rolloff;
}

void AmbientSoundManager::setAmbientSoundVolume(int number, int volume)
{
    sounds[number].volume = volume;
}

void AmbientSoundManager::setAmbientSoundClip(int number, int clip)
{
    sounds[number].clip = clip;
}

void AmbientSoundManager::setAmbientSoundName(int number, const char *name)
{
    // An empty string is still a name that a lookup can match; a sound with its name reset is
    // skipped there.
    AmbientSound &sound = sounds[number];
    if (name != nullptr)
        sound.name = name;
    else
        sound.name.reset();
}

void AmbientSoundManager::startAmbientSound(int number)
{
    // The sound itself begins in a later run() that finds the listener in range.
    sounds[number].enabled = true;
}

void AmbientSoundManager::stopAmbientSound(int number, bool immediately)
{
    AmbientSound &sound = sounds[number];
    // Left set, this flag would make the next run() start the sound again.
    sound.enabled = false;
    if (sound.playing)
    {
        if (looper != nullptr)
            looper->stopLoopedSound(sound.loopSlot, sound.loopKey, immediately);
        sound.playing = false;
    }
}

void AmbientSoundManager::clearAllAmbientSounds()
{
    // Each number is already in the map, so stopAmbientSound inserts nothing during the loop. The
    // stops must come before clear(), which drops the slots and keys they need.
    for (auto &entry : sounds)
        stopAmbientSound(entry.first, true);
    sounds.clear();
}

const AmbientSound *AmbientSoundManager::findAmbientSound(int number) const
{
    // The pointer stays valid until clearAllAmbientSounds(), as map entries do not move when
    // others are added.
    auto it = sounds.find(number);
    return it != sounds.end() ? &it->second : nullptr;
}

} // namespace sfx
