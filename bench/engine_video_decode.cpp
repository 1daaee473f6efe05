// Decoding a 10 s 640 x 360 clip (25 frames a second, MPEG-4 made by FFmpeg's
// own encoder) through the engine's IVrell3D_Video, one update per frame on a
// hand-driven clock, against the same demux, decode and RGBA scaling with
// libavformat, libavcodec and libswscale alone. Goal: at most 1.15x.
#include "platform/engine/IVrell3D.h"
#include "platform/win/Clock.h"
#include "tests/core/MemoryFileSource.h"
#include "tests/support/VideoMaker.h"

#include <benchmark/benchmark.h>

// Both benchmarks play one in-memory clip from open to close in each timed round and report a
// count beside the time. The engine side serves the bytes through MemoryFiles, then loads, updates
// until the end and releases. The library side runs decodeAlone, where Reader feeds libavformat
// and each decoded frame is scaled into one reused RGBA buffer. The "updates" and "frames"
// counters show whether the two did comparable work.
extern "C"
{
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
const std::vector<unsigned char> &clip()
{
    // Encoded once, on the first call; both benchmarks call this before their timed loops, so the
    // encoding is in neither figure.
    static const std::vector<unsigned char> bytes = []
    {
        videotest::VideoRecipe recipe;
        recipe.width = 640;
        recipe.height = 360;
        recipe.frames = 250;
        recipe.tone = false;
        recipe.container = "avi";
        recipe.videoCodec = "mpeg4";
        return videotest::makeTestVideo(recipe);
    }();
    return bytes;
}

struct NullLogger : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

struct Reader
{
    // Borrowed, so the vector must outlive the AVIOContext that reads through it.
    const std::vector<unsigned char> *bytes;
    int64_t position = 0;
    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *r = static_cast<Reader *>(opaque);
        const int64_t left = static_cast<int64_t>(r->bytes->size()) - r->position;
        // The end must be reported as AVERROR_EOF, not 0. With 10 bytes left and a size of 32768,
        // one call returns 10 and the next ends here; a position beyond the end lands here too.
        if (left <= 0)
            return AVERROR_EOF;
        const int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buffer, r->bytes->data() + r->position, static_cast<size_t>(n));
        r->position += n;
        return n;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *r = static_cast<Reader *>(opaque);
        // AVSEEK_SIZE asks for the length only, so the position stays put. AVSEEK_FORCE may be
        // or-ed in and is masked off before comparing.
        if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE)
            return static_cast<int64_t>(r->bytes->size());
        whence &= ~AVSEEK_FORCE;
        // Whatever is neither SEEK_SET nor SEEK_CUR counts from the end: 1000 bytes and offset -8
        // give 992.
        r->position = whence == SEEK_SET ? offset
                      : whence == SEEK_CUR ? r->position + offset
                                           : static_cast<int64_t>(r->bytes->size()) + offset;
        return r->position;
    }
};

// Every frame of the clip decoded and scaled to RGBA; the frame count.
int decodeAlone(const std::vector<unsigned char> &bytes, std::vector<uint8_t> &rgba)
{
    std::vector<unsigned char> copy = bytes; // the engine reads its own copy too
    Reader reader{&copy};
    // Must come from av_malloc, because libavformat may free or replace this buffer.
    auto *buffer = static_cast<unsigned char *>(av_malloc(1 << 15));
    AVIOContext *io = avio_alloc_context(buffer, 1 << 15, 0, &reader, &Reader::read, nullptr, &Reader::seek);
    AVFormatContext *format = avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    int frames = 0;
    if (avformat_open_input(&format, "clip.avi", nullptr, nullptr) == 0 &&
        avformat_find_stream_info(format, nullptr) >= 0)
    {
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec *decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext *codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
        avcodec_open2(codec, decoder, nullptr);
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        SwsContext *scaler = nullptr;
        // One packet may yield no frame or several, so this receives until the decoder has none
        // ready.
        auto drain = [&]
        {
            while (avcodec_receive_frame(codec, frame) == 0)
            {
                // Reused while size and format stay the same. Source and target sizes match, so
                // only the pixel format changes.
                scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                              static_cast<AVPixelFormat>(frame->format), frame->width,
                                              frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                              nullptr);
                // 640 x 360 x 4 is 921,600 bytes; later frames of that size allocate nothing.
                rgba.resize(static_cast<size_t>(frame->width) * frame->height * 4);
                uint8_t *planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
                int strides[4] = {frame->width * 4, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == index)
            {
                avcodec_send_packet(codec, packet);
                drain();
            }
            // Needed for skipped streams' packets too, or their data would leak.
            av_packet_unref(packet);
        }
        // A null packet starts flushing, which releases the frames the decoder still holds back.
        avcodec_send_packet(codec, nullptr);
        drain();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
    avformat_close_input(&format);
    // With custom I/O, closing the format leaves io to the caller. The buffer is freed through io,
    // since it may no longer be the one allocated above, and before the context that points to it.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return frames;
}
} // namespace

static void BM_ClipThroughEngineVideo(benchmark::State &state)
{
    setenv("VARN_RENDERER", "null", 1);
    MemoryFiles files;
    files.files["Data/Videos/clip.avi"] = clip();
    NullLogger logger;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    int updates = 0;
    for (auto _ : state)
    {
        // Each round restarts at the same time, set before loading.
        uint32_t now = 100000;
        win::setManualTime(now);
        IVrell3D_Video *video = engine->loadVideo("Data/Videos/clip.avi", nullptr, 0);
        if (video == nullptr)
        {
            state.SkipWithError("the engine did not open the clip");
            // Leaves only the loop, so the clock and engine are still released below.
            break;
        }
        updates = 0;
        // The cap stops a video that never reports its end; 250 frames need about a quarter of it.
        while (!video->hasEnded() && updates < 1000)
        {
            video->update();
            ++updates;
            // 1000 ms / 25 frames = 40 ms, so the 250th update sees 109960.
            now += 40;
            win::setManualTime(now);
        }
        video->release();
    }
    state.counters["updates"] = updates;
    win::clearManualTime();
    engine->release();
}
BENCHMARK(BM_ClipThroughEngineVideo)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ClipWithLibavcodecAndLibswscale(benchmark::State &state)
{
    // Kept across rounds, so only the first one pays for its allocation.
    std::vector<uint8_t> rgba;
    int frames = 0;
    const std::vector<unsigned char> &bytes = clip();
    for (auto _ : state)
    {
        frames = decodeAlone(bytes, rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ClipWithLibavcodecAndLibswscale)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
