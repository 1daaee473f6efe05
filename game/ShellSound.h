// Sound's place in the game program: the sound library and mixer made at
// start-up when "sounds_enabled" is on, and deleted at shut-down, the mixer
// first. Both stay null when sound is off or no output opens.
#pragma once

namespace sfx
{
class SoundLib;
class SoundMixer;
} // namespace sfx

namespace shell
{

struct ShellSound
{
    sfx::SoundLib *soundLib = nullptr;
    sfx::SoundMixer *mixer = nullptr;
};

// The library from the "Sounds" options, started on the window, and the
// mixer with the volumes and mutes of the options.
ShellSound startSound(void *window);
void stopSound(ShellSound &sound);

} // namespace shell
