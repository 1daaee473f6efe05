// Fuzzes the sound file loading path: the input as a sample file loaded by
// the sound library through the packages (decoded for real behind the
// recording backend), and streamed block by block with a rewind.
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/recording/RecordingSound.h"
#include "sound/SoundLib.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace norquell::filesystem;

// libsndfile leaks the Vorbis header record of an OGG file cut inside its
// headers (libsndfile 1.2.0); not ours to mend.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}
// Without the list of suppressions used after every leak check.
extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

// libsndfile's MPEG decoder (libmpg123) writes a line to stderr for every
// damaged frame, which it offers no way to stop: the target's stderr goes to
// /dev/null, libFuzzer and the sanitizers keep a copy of it for their own.
extern "C" const char *varnFuzzFlags()
{
    return "-close_fd_mask=2";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static sfx::SoundLib *lib = []
    {
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
        fsound::setBackend(std::make_unique<fsound::RecordingSound>());
        auto *created = new sfx::SoundLib();
        created->init(nullptr);
        return created;
    }();
    auto *recorder = static_cast<fsound::RecordingSound *>(&fsound::backend());
    recorder->calls.clear();

    FuzzFile input("sound", data, size);
    if (!input.ok)
        return 0;
    // A refused file is remembered; a good one in between clears that.
    delete lib->loadSample(input.path.c_str());
    delete lib->loadSample(input.path.c_str());

    auto bytes = std::make_shared<std::vector<unsigned char>>(data, data + size);
    if (auto decoder = fsound::SoundDecoder::open(bytes))
    {
        std::vector<short> block(2 * 4096);
        for (int i = 0; i < 64 && decoder->readMixed(block.data(), 4096) > 0; ++i)
        {
        }
        decoder->seek(0);
        decoder->readMixed(block.data(), 4096);
    }
    return 0;
}
