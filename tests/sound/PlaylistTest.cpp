// The music playlist over the mixer.
#include "SoundFixture.h"
#include "sound/MusicPlaylist.h"

namespace
{

// Runs the playlist over a real mixer and the recording backend. Choosing a track only hands the
// mixer a request; the file is opened in the next mixer->update, so tests call update before they
// look at opened(). The playlist's run() moves on when the mixer has fallen idle, which the tests
// bring about with tracks that do not exist. The times of the last changes are shared by all
// playlists and are reset before each test.
class PlaylistTest : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // Must come before a playlist is used: the shared times outlive a playlist, and those of
        // an earlier test would alter which changes count as too close together.
        sfx::MusicPlaylist::resetSharedTimesForTests();
        start();
        // The comment line and the blank line are not tracks, which leaves three: index 0 is a
        // file that does not exist, 1 is one.ogg and 2 is two.ogg.
        soundFiles().files["playlists/three.txt"] =
            "// calm tracks\nmusic/gone.ogg\nmusic/one.ogg\n\n  music/two.ogg  \n";
        soundFiles().files["playlists/one.txt"] = "music/one.ogg\n";
        playlist = std::make_unique<sfx::MusicPlaylist>(mixer.get());
    }
    // Names of the music files opened since the last call. The calls are taken out of the record,
    // so calling it also empties the list for the next check.
    std::vector<std::string> opened()
    {
        std::vector<std::string> names;
        // "FSOUND_Stream_Open(" is 19 characters long, and the name runs from there to the first
        // comma. A name with a comma in it would be cut short.
        for (const std::string &call : recorder->takeCalls("FSOUND_Stream_Open"))
            names.push_back(call.substr(19, call.find(',') - 19));
        return names;
    }
    std::unique_ptr<sfx::MusicPlaylist> playlist;
};

TEST_F(PlaylistTest, StepsThroughTheTracksAndMovesOnFromMissingOnes)
{
    EXPECT_TRUE(log.contains("MusicPlaylist - Initialized with mixer.", 4));
    playlist->loadPlaylist(1, "playlists/three.txt");
    EXPECT_EQ(playlist->getTrackCount(1), 3);
    playlist->setPlaylist(1);
    playlist->play(); // the first track is missing: the mixer stays idle
    mixer->update(0);
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(mixer->isMusicIdle());
    // The idle mixer makes run() step from index 0 to 1, even though it warns.
    playlist->run(); // at time 0: within the limit of the start times
    EXPECT_TRUE(log.contains("MusicPlaylist::run - Multiple track changes within time limit", 2));
    mixer->update(10);
    EXPECT_EQ(opened(), std::vector<std::string>{"music/one.ogg"});
    playlist->run(); // music plays: nothing to do
    EXPECT_EQ(playlist->getTrackIndex(1), 1);
    playlist->nextTrack();
    EXPECT_EQ(playlist->getTrackIndex(1), 2);
    // Steps past either end wrap: forward from 2 to 0 here, and back from 0 to 2 below.
    playlist->nextTrack();
    EXPECT_EQ(playlist->getTrackIndex(1), 0);
    playlist->previousTrack();
    EXPECT_EQ(playlist->getTrackIndex(1), 2);
    // Three track changes were asked for since the last update, and only the last one is opened.
    mixer->update(20);
    EXPECT_EQ(opened(), std::vector<std::string>{"music/two.ogg"}); // the trimmed name
}

TEST_F(PlaylistTest, TheFirstAutomaticChangeAtTimeZeroIsWithinTheLimitOfTheStartTimes)
{
    // Both shared times start at -4000: a change at time 0 is not later
    // than -4000 + 4000, so it warns instead of logging the change, and
    // still steps on.
    soundFiles().files["playlists/lost_tracks.txt"] = "music/gone1.ogg\nmusic/gone2.ogg\nmusic/gone3.ogg\n";
    playlist->loadPlaylist(2, "playlists/lost_tracks.txt");
    playlist->setPlaylist(2);
    playlist->play();
    mixer->update(0);
    ASSERT_TRUE(mixer->isMusicIdle());
    log.clear();
    playlist->run();
    EXPECT_EQ(log.count("MusicPlaylist::run - Track changing."), 0);
    EXPECT_EQ(log.count("MusicPlaylist::run - Multiple track changes within time limit", 2), 1);
    EXPECT_EQ(playlist->getTrackIndex(2), 1);
    // The track at index 1 is missing as well, so the mixer is idle again and the next run() has a
    // reason to step.
    mixer->update(1);
    playlist->run(); // warned once until a change outside the limit
    EXPECT_EQ(log.count("Multiple track changes", 2), 1);
    EXPECT_EQ(playlist->getTrackIndex(2), 2);
    // Past the limit the change is logged and the warning armed again.
    mixer->update(2);
    // One past the limit: 4001 is later than 0 + 4000, while 4000 would still be within it.
    advance(4001);
    log.clear();
    playlist->run();
    EXPECT_EQ(log.count("MusicPlaylist::run - Track changing.", 4), 1);
    EXPECT_EQ(log.count("Multiple track changes"), 0);
    // This argument is the mixer's own time. The clock that run() goes by still stands at 4001, so
    // the next change is again within the limit and warns.
    mixer->update(4003);
    playlist->run();
    EXPECT_EQ(log.count("Multiple track changes", 2), 1);
}

TEST_F(PlaylistTest, PlayFileOnlyWhileThePlaylistIsIdle)
{
    playlist->loadPlaylist(0, "playlists/one.txt");
    playlist->play();
    // Ignored, because the playlist is playing: the update opens one.ogg only. After stop() the
    // same call gets through.
    playlist->playFile("music/two.ogg");
    mixer->update(0);
    EXPECT_EQ(opened(), std::vector<std::string>{"music/one.ogg"});
    playlist->stop();
    EXPECT_FALSE(playlist->isPlaying());
    playlist->playFile("music/two.ogg");
    mixer->update(10);
    EXPECT_EQ(opened(), std::vector<std::string>{"music/two.ogg"});
}

// "Failed to open playlist file: NAME" names the file: our own ending.
TEST_F(PlaylistTest, AnEmptyPlaylistStopsTheMusicOverOneSecond)
{
    // Set far below the 1000 ms expected, so that a fade taking the playlist's own time would be
    // over long before the check at 900.
    playlist->setFadeTime(100);
    playlist->playFile("music/one.ogg");
    mixer->update(0);
    playlist->loadPlaylist(0, "playlists/missing.txt");
    EXPECT_TRUE(log.contains("MusicPlaylist::loadPlaylist - Failed to open playlist file: playlists/missing.txt", 2));
    playlist->play();
    EXPECT_FALSE(playlist->isPlaying());
    EXPECT_TRUE(log.contains("MusicPlaylist::play - No tracks in current playlist, so stopping.", 4));
    for (int t = 100; t <= 900; t += 100)
        mixer->update(t);
    EXPECT_FALSE(mixer->isMusicIdle()); // a 1000 ms fade, not the playlist's 100
    mixer->update(1000);
    // Looks only at 1100, so the result holds whether the fade counts from 0 or from the first
    // update at 100.
    mixer->update(1100);
    EXPECT_TRUE(mixer->isMusicIdle());
}

TEST_F(PlaylistTest, ReloadedShorterPlaylistCountsAsPlayingThenWraps)
{
    playlist->loadPlaylist(0, "playlists/three.txt");
    playlist->nextTrack();
    playlist->nextTrack();
    mixer->update(0);
    // Throws away the opening of two.ogg, so that the check after the reload sees new openings
    // only.
    opened();
    // The index stays at 2 although the list now has one track. There is nothing to open there,
    // yet play() still counts as playing, and the next step brings the index back to 0.
    playlist->loadPlaylist(0, "playlists/one.txt");
    playlist->play();
    mixer->update(10);
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(playlist->isPlaying());
    playlist->nextTrack();
    EXPECT_EQ(playlist->getTrackIndex(0), 0);
}

// The pick must be allowed to repeat the current track, since a list of one has no other. Each of
// the three steps has to open the file anew.
TEST_F(PlaylistTest, ShuffleOfOneTrackPlaysItAgain)
{
    playlist->loadPlaylist(0, "playlists/one.txt");
    playlist->setShuffle(true);
    for (int i = 0; i < 3; ++i)
    {
        playlist->nextTrack();
        mixer->update(i * 10);
        EXPECT_EQ(playlist->getTrackIndex(0), 0);
    }
    EXPECT_EQ(opened().size(), 3u);
}

TEST_F(PlaylistTest, WithoutMixerOnlyLogs)
{
    // Without a mixer every call must still be accepted; play() then leaves the playlist not
    // playing.
    sfx::MusicPlaylist silent(nullptr);
    EXPECT_TRUE(log.contains("MusicPlaylist - Initialized without mixer (no sounds).", 4));
    silent.loadPlaylist(0, "playlists/one.txt");
    silent.play();
    silent.run();
    EXPECT_FALSE(silent.isPlaying());
}

} // namespace
