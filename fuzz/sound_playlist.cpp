// Fuzz target: any bytes as a music playlist file, loaded into every
// playlist as the game loads them, then stepped and played through without a
// mixer (as when sound is off).
#include "core/FilePackageManager.h"
#include "sound/MusicPlaylist.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["Data/Music/Playlists/fuzz.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    sfx::MusicPlaylist playlist(nullptr);
    int tracks = -1;
    for (int list = 0; list < sfx::MusicPlaylist::playlistCount; ++list)
    {
        playlist.loadPlaylist(list, "Data/Music/Playlists/fuzz.txt");
        if (tracks != -1 && playlist.getTrackCount(list) != tracks)
            abort(); // the same file reads the same
        tracks = playlist.getTrackCount(list);
    }
    playlist.loadPlaylist(sfx::MusicPlaylist::playlistCount, "Data/Music/Playlists/fuzz.txt");
    for (bool shuffle : {false, true})
    {
        playlist.setShuffle(shuffle);
        playlist.setPlaylist(size > 0 ? data[0] % 8 : 0);
        playlist.play();
        for (int step = 0; step < 4; ++step)
        {
            playlist.nextTrack();
            playlist.run();
        }
        playlist.previousTrack();
        playlist.stop();
    }
    for (int list = 0; list < sfx::MusicPlaylist::playlistCount; ++list)
    {
        int index = playlist.getTrackIndex(list);
        if (index < 0 || (playlist.getTrackCount(list) > 0 && index >= playlist.getTrackCount(list)))
            abort();
    }
    return 0;
}
