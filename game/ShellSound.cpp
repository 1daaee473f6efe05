/*
 * Creates the sound library and the mixer that works on it, and takes them down again. The caller
 * owns the pair through the returned struct and hands the same struct to stopSound. Either both
 * pointers are set or both are null, so testing one is enough.
 */
#include "game/ShellSound.h"

#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

namespace shell
{

ShellSound startSound(void *window)
{
    using namespace game;
    ShellSound sound;
    if (!getOptionBool(OPTION_SOUNDS_ENABLED))
        return sound;
    auto *soundLib = new sfx::SoundLib();
    // The mixing and hardware parameters are handed over before init, so that they are in place
    // when it opens the output.
    soundLib->setMixingParameters(getOptionInt(OPTION_SOUND_MIXRATE),
                                  getOptionInt(OPTION_SOUND_SOFTWARE_CHANNELS));
    soundLib->setHardwareParameters(getOptionBool(OPTION_SOUND_USE_HARDWARE),
                                    getOptionBool(OPTION_SOUND_USE_EAX),
                                    getOptionInt(OPTION_SOUND_REQUIRED_HARDWARE_CHANNELS),
                                    getOptionInt(OPTION_SOUND_MAX_HARDWARE_CHANNELS));
    if (!soundLib->init(window))
    {
        Logger::getInstance()->warning("Failed to initialize sound system - sounds disabled: the sound library "
                                       "could not open a sound output device.");
        // The struct has not been given the library yet, so it is released here and the caller
        // gets two null pointers.
        soundLib->close();
        delete soundLib;
        return sound;
    }
    Logger::getInstance()->debug("Sound system initialized succesfully");
    sound.soundLib = soundLib;
    sound.mixer = new sfx::SoundMixer(soundLib);
    sound.mixer->setVolume(getOptionInt(OPTION_MASTER_VOLUME), getOptionInt(OPTION_FX_VOLUME),
                           getOptionInt(OPTION_SPEECH_VOLUME), getOptionInt(OPTION_MUSIC_VOLUME));
    // The options say what is enabled and the mixer asks what is muted, hence the negations.
    sound.mixer->setMute(!getOptionBool(OPTION_FX_ENABLED), !getOptionBool(OPTION_SPEECH_ENABLED),
                         !getOptionBool(OPTION_MUSIC_ENABLED));
    return sound;
}

void stopSound(ShellSound &sound)
{
    // Deleting a null mixer does nothing, so only the library, whose close is called, needs a
    // test. With both pointers cleared, a second stopSound has no effect.
    delete sound.mixer;
    sound.mixer = nullptr;
    if (sound.soundLib != nullptr)
    {
        sound.soundLib->close();
        delete sound.soundLib;
    }
    sound.soundLib = nullptr;
}

} // namespace shell
