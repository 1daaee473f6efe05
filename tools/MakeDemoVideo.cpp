// varn_make_video: encodes the demo's menu video, the sun of the menu
// backdrop glowing and fading in a four-second loop, as Ogg Theora through
// FFmpeg's libraries into a data directory, so the demo carries no recorded
// video.
//   varn_make_video DATA_DIR
// The frames are the backdrop's own pixels where the sun stands (the menu
// layout places the video there), so the video lies on the picture.
#include "tools/DemoMenuBackdrop.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// The backdrop's size, and the video's rectangle on it ("gui_menu_video_x",
// "_y", "_w", "_h" of the menu layout): wide enough round the sun that its
// glow has faded out at the edges.
constexpr int backdropWidth = 1024, backdropHeight = 768;
constexpr int videoX = 608, videoY = 352, videoWidth = 256, videoHeight = 192;
constexpr int fps = 15;
constexpr int frames = 60;

uint8_t byteOf(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Frame i as the decoder's default reads it back: BT.601, limited range.
void drawFrame(AVFrame *frame, int i)
{
    // Up and down once a loop, from nothing, so the loop has no seam either.
    const float glow = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / float(frames));
    std::vector<demo_backdrop::Rgb> rgb(size_t(videoWidth) * videoHeight);
    for (int y = 0; y < videoHeight; ++y)
        for (int x = 0; x < videoWidth; ++x)
        {
            demo_backdrop::Rgb p =
                demo_backdrop::pixel(videoX + x, videoY + y, backdropWidth, backdropHeight, glow);
            // As the picture tool stores it: whole bytes.
            rgb[size_t(y) * videoWidth + x] = {std::round(std::clamp(p.r, 0.0f, 1.0f) * 255.0f),
                                               std::round(std::clamp(p.g, 0.0f, 1.0f) * 255.0f),
                                               std::round(std::clamp(p.b, 0.0f, 1.0f) * 255.0f)};
        }
    for (int y = 0; y < videoHeight; ++y)
        for (int x = 0; x < videoWidth; ++x)
        {
            const demo_backdrop::Rgb &p = rgb[size_t(y) * videoWidth + x];
            frame->data[0][y * frame->linesize[0] + x] =
                byteOf(16.0f + 0.257f * p.r + 0.504f * p.g + 0.098f * p.b);
        }
    for (int y = 0; y < videoHeight / 2; ++y)
        for (int x = 0; x < videoWidth / 2; ++x)
        {
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k)
            {
                const demo_backdrop::Rgb &p = rgb[size_t(2 * y + k / 2) * videoWidth + size_t(2 * x + k % 2)];
                r += p.r / 4;
                g += p.g / 4;
                b += p.b / 4;
            }
            frame->data[1][y * frame->linesize[1] + x] =
                byteOf(128.0f - 0.148f * r - 0.291f * g + 0.439f * b);
            frame->data[2][y * frame->linesize[2] + x] =
                byteOf(128.0f + 0.439f * r - 0.368f * g - 0.071f * b);
        }
}

bool send(AVFormatContext *out, AVCodecContext *codec, AVStream *stream, AVFrame *frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    bool ok = packet != nullptr;
    while (ok && avcodec_receive_packet(codec, packet) == 0)
    {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        ok = av_interleaved_write_frame(out, packet) >= 0;
    }
    av_packet_free(&packet);
    return ok;
}

// Writes the video to path; a line on stderr and false when it cannot.
bool encode(const std::string &path)
{
    const AVCodec *theora = avcodec_find_encoder(AV_CODEC_ID_THEORA);
    if (theora == nullptr)
    {
        fprintf(stderr, "varn_make_video: this FFmpeg has no Theora encoder\n");
        return false;
    }
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "ogg", path.c_str()) < 0 || out == nullptr)
    {
        fprintf(stderr, "varn_make_video: this FFmpeg cannot write Ogg\n");
        return false;
    }
    AVCodecContext *codec = avcodec_alloc_context3(theora);
    codec->width = videoWidth;
    codec->height = videoHeight;
    codec->time_base = AVRational{1, fps};
    codec->framerate = AVRational{fps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = fps;
    // Theora's best quality: the glow is a slow, smooth change.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 10;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream *stream = avformat_new_stream(out, nullptr);
    bool ok = stream != nullptr && avcodec_open2(codec, theora, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    if (ok)
        stream->time_base = codec->time_base;
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    const bool opened = ok;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    AVFrame *frame = av_frame_alloc();
    if (ok)
    {
        frame->format = codec->pix_fmt;
        frame->width = videoWidth;
        frame->height = videoHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i)
    {
        ok = av_frame_make_writable(frame) >= 0;
        if (!ok)
            break;
        drawFrame(frame, i);
        frame->pts = i;
        ok = send(out, codec, stream, frame);
    }
    ok = ok && send(out, codec, stream, nullptr) && av_write_trailer(out) >= 0;
    av_frame_free(&frame);
    if (opened)
        avio_closep(&out->pb);
    avcodec_free_context(&codec);
    avformat_free_context(out);
    if (!ok)
        fprintf(stderr, "varn_make_video: cannot encode %s\n", path.c_str());
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path videos = std::filesystem::path(argv[1]) / "Data/Videos";
    std::error_code error;
    std::filesystem::create_directories(videos, error);
    // Written beside and renamed over the old one: a reader never sees half a file.
    const std::filesystem::path target = videos / "menu_dusk.ogv";
    const std::filesystem::path partial = videos / "menu_dusk.ogv.part";
    if (!encode(partial.string()))
    {
        std::filesystem::remove(partial, error);
        return 1;
    }
    std::filesystem::rename(partial, target, error);
    if (error)
    {
        fprintf(stderr, "varn_make_video: cannot write %s\n", target.string().c_str());
        return 1;
    }
    return 0;
}
