// Chooses the music: seven playlists of music file names with a current
// track each, played through the mixer's music with a fade, stepped in
// order or at random, and moved on whenever the mixer's music goes idle.
// Playlists: 0 "menus", 1 "calm", 2 "action", 3 "failure", 4 "success",
// 5 "intro", 6 "credits".
#pragma once
#include <string>
#include <vector>

namespace sfx
{

class SoundMixer;

class MusicPlaylist
{
  public:
    static constexpr int playlistCount = 7;

    // Without a mixer every call only logs.
    explicit MusicPlaylist(SoundMixer *mixer);
    ~MusicPlaylist();

    // Every non-empty, non-comment line of the file is one track. A missing
    // file leaves the playlist empty.
    void loadPlaylist(int playlist, const char *fileName);
    void setPlaylist(int playlist);
    void setShuffle(bool shuffle);
    void setFadeTime(int ms);
    void play();
    // Only while the playlist is not in charge of the music.
    void playFile(const char *fileName);
    void stop();
    void nextTrack();
    void previousTrack();
    // The per-frame step.
    void run();

    bool isPlaying() const { return playing; }
    int getTrackIndex(int playlist) const;
    int getTrackCount(int playlist) const;

    // The log-limit times the playlists share, back to their start (tests).
    static void resetSharedTimesForTests();

  private:
    bool validPlaylist(int playlist) const { return playlist >= 0 && playlist < playlistCount; }

    SoundMixer *mixer;
    int currentPlaylist = 0;
    int trackIndex[playlistCount] = {};
    std::vector<std::string> tracks[playlistCount];
    bool playing = false;
    bool shuffle = false;
    int fadeTimeMs = 3000;
};

} // namespace sfx
