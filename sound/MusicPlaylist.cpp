/*
 * Steps through lists of music files and hands the mixer one file at a time. play() sends the
 * current track of the current playlist, nextTrack() and previousTrack() move the index and then
 * call play(), and run() calls nextTrack() once the mixer's music is idle. The playing flag ties
 * them together: run() and stop() act only while it is set, playFile() only while it is clear.
 */
#include "sound/MusicPlaylist.h"

#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "sound/SoundMixer.h"

namespace sfx
{
namespace
{
// Shared by every playlist of the process.
int lastPlayLogTime = -4000;
// Starting at -4000 lets the first message through at any time above 0.
int lastAutomaticChangeTime = -4000;
bool warned = false;
constexpr int logLimitMs = 4000;
} // namespace

void MusicPlaylist::resetSharedTimesForTests()
{
    lastPlayLogTime = -4000;
    lastAutomaticChangeTime = -4000;
    warned = false;
}

MusicPlaylist::MusicPlaylist(SoundMixer *mixer) : mixer(mixer)
{
    if (mixer != nullptr)
    {
        mixer->setMusicLooping(false);
        mixer->setMusicLooping(true);
        Logger::getInstance()->debug("MusicPlaylist - Initialized with mixer.");
    }
    else
    {
        Logger::getInstance()->debug("MusicPlaylist - Initialized without mixer (no sounds).");
    }
}

MusicPlaylist::~MusicPlaylist() = default;

void MusicPlaylist::loadPlaylist(int playlist, const char *fileName)
{
    Logger *log = Logger::getInstance();
    log->debug("MusicPlaylist::loadPlaylist - Loading playlist...");
    log->debug(fileName != nullptr ? fileName : "");
    if (!validPlaylist(playlist))
        return;
    // Emptied before the file is opened, so a failed load leaves no old tracks. The track index is
    // not reset.
    tracks[playlist].clear();
    SimpleParser parser;
    if (fileName == nullptr || !parser.loadFile(fileName))
    {
        log->warning(std::string("MusicPlaylist::loadPlaylist - Failed to open playlist file: ") +
                     (fileName != nullptr ? fileName : "(null)"));
        return;
    }
    while (parser.next(false))
    {
        const char *line = parser.getLine();
        if (line != nullptr)
            tracks[playlist].push_back(trimString(line));
    }
}

// Only selects. The music goes on until the next play() or track change, and each playlist keeps
// its own index to return to.
void MusicPlaylist::setPlaylist(int playlist)
{
    if (validPlaylist(playlist))
        currentPlaylist = playlist;
}

void MusicPlaylist::setShuffle(bool value)
{
    shuffle = value;
}

void MusicPlaylist::setFadeTime(int ms)
{
    fadeTimeMs = ms;
}

void MusicPlaylist::play()
{
    const int now = Timer::getTime();
    if (now > lastPlayLogTime + logLimitMs)
    {
        Logger::getInstance()->debug("MusicPlaylist::play - Playing track.");
        lastPlayLogTime = now;
    }
    if (mixer == nullptr)
        return;
    const std::vector<std::string> &list = tracks[currentPlaylist];
    if (list.empty())
    {
        Logger::getInstance()->debug("MusicPlaylist::play - No tracks in current playlist, so stopping.");
        mixer->setMusic(nullptr, 1000);
        playing = false;
        return;
    }
    // The index outlives a reload and may lie past the end of a shorter list, hence the range
    // check.
    const int index = trackIndex[currentPlaylist];
    if (index >= 0 && index < int(list.size()))
        mixer->setMusic(list[size_t(index)].c_str(), fadeTimeMs);
    playing = true;
}

void MusicPlaylist::playFile(const char *fileName)
{
    Logger::getInstance()->debug("MusicPlaylist::playFile - Playing file.");
    if (mixer != nullptr && !playing && fileName != nullptr)
    {
        mixer->setMusic(fileName, fadeTimeMs);
        // From here the file counts as the playlist's own music: when it ends, run() moves on to
        // the next track of the current playlist.
        playing = true;
    }
}

void MusicPlaylist::stop()
{
    Logger::getInstance()->debug("MusicPlaylist::stop - Music stopping.");
    if (mixer != nullptr && playing)
    {
        mixer->setMusic(nullptr, fadeTimeMs);
        playing = false;
    }
}

void MusicPlaylist::nextTrack()
{
    const int count = int(tracks[currentPlaylist].size());
    int &index = trackIndex[currentPlaylist];
    // With three tracks in order, index 2 wraps to 0. An empty list gives 0 in both branches, and
    // shuffle thereby avoids a modulo by zero.
    if (shuffle)
        index = count > 0 ? Randomizer::getInstance()->nextInt() % count : 0;
    else
        index = index + 1 >= count ? 0 : index + 1;
    play();
}

void MusicPlaylist::previousTrack()
{
    // No history is kept, so going back under shuffle is another random pick.
    if (shuffle)
    {
        nextTrack();
        return;
    }
    const int count = int(tracks[currentPlaylist].size());
    int &index = trackIndex[currentPlaylist];
    index -= 1;
    // With three tracks, 0 becomes -1 and then 2. With none, count - 1 is -1 again, and the next
    // check brings it to 0.
    if (index < 0)
        index = count - 1;
    if (index < 0)
        index = 0;
    play();
}

void MusicPlaylist::run()
{
    if (!playing || mixer == nullptr || !mixer->isMusicIdle())
        return;
    const int now = Timer::getTime();
    // Changes at 5000, 6000 and 7000 log a message, then the warning, then nothing; from 9001 a
    // change is logged normally again. The track changes in every case.
    if (now > lastAutomaticChangeTime + logLimitMs)
    {
        Logger::getInstance()->debug("MusicPlaylist::run - Track changing.");
        lastAutomaticChangeTime = now;
        warned = false;
    }
    else if (!warned)
    {
        Logger::getInstance()->warning("MusicPlaylist::run - Multiple track changes within time limit, "
                                       "possibly due to missing music track file.");
        warned = true;
    }
    nextTrack();
}

int MusicPlaylist::getTrackIndex(int playlist) const
{
    return validPlaylist(playlist) ? trackIndex[playlist] : 0;
}

int MusicPlaylist::getTrackCount(int playlist) const
{
    return validPlaylist(playlist) ? int(tracks[playlist].size()) : 0;
}

} // namespace sfx
