// Fuzz target: any bytes as a video of the game folder, opened by the engine
// as the game opens one (a picture file is a still; anything else goes to
// FFmpeg's demuxers and decoders) with a sound stream, then played for two
// seconds of a hand-driven clock, a frame at a time, looping on odd inputs.
// FFmpeg is the system's build, without coverage counters: libFuzzer steers
// by the engine's own branches only, and each input costs a probe of every
// demuxer FFmpeg has, so this target runs slower than the others.
#include "platform/engine/IVrell3D.h"
#include "platform/sound/IPCMStream.h"
#include "platform/win/Clock.h"

#include "tests/core/MemoryFileSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
struct QuietLogger final : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

// Takes the decoded sound and checks its blocks are whole samples.
struct CheckedStream final : IPCMStream
{
    void start() override {}
    void clear() override {}
    void addBlock(const char *data, int length, int, int, int, int) override
    {
        if (length < 0 || (length > 0 && data == nullptr))
            abort();
        volatile char last = length > 0 ? data[length - 1] : 0;
        (void)last;
    }
    int64_t getPlayedTime() override { return 0; }
};

struct CheckedBuilder final : IPCMStreamBuilder
{
    void update() override {}
    void setStereo(bool) override {}
    void setFrequency(int) override {}
    void setBits(int) override {}
    std::shared_ptr<IPCMStream> createStream() override { return std::make_shared<CheckedStream>(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFiles files;
    static QuietLogger logger;
    static CheckedBuilder builder;
    static IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    files.files["Data/Videos/fuzz.wmv"].assign(data, data + size);
    win::setManualTime(1000);
    IVrell3D_Video *video = engine->loadVideo("Data/Videos/fuzz.wmv", &builder, size % 2);
    if (video == nullptr)
        abort(); // a file that is there always gives a video
    if (video->getImage() == nullptr)
        abort();
    for (uint32_t ms = 1000; ms <= 3000 && !video->hasEnded(); ms += 40)
    {
        win::setManualTime(ms);
        video->update();
    }
    video->release();
    win::clearManualTime();
    return 0;
}
