// Full-screen videos the game waits for: the logo videos at start-up and the
// script command playVideo. They play in the engine, through an external
// player program, or not at all ("video_enabled" off).
#pragma once
#include <string>
#include <vector>

class IVrell3D;
class IPCMStreamBuilder;

namespace ui
{

class GameVideoPlayer
{
  public:
    // The stand-in for the original's "Data\Executables\videoplayer.exe".
    static constexpr const char *defaultPlayers[] = {"mpv", "ffplay", "vlc"};

    // Returns when the video has ended (or at once when videos are off). The
    // file name may be null; the builder is the sound mixer's, or null.
    static void playVideo(IVrell3D *engine, const char *fileName, IPCMStreamBuilder *streamBuilder);
    // The external player: the option "external_video_player_program" when
    // set, else the first of defaultPlayers found on PATH; empty for none.
    static std::string findExternalPlayer();
    // The program and the file as its one argument.
    static std::vector<std::string> playerArguments(const std::string &program, const char *fileName);
};

} // namespace ui
