// varn_make_video: encodes the demo's videos through FFmpeg's libraries into
// a data directory, so the demo carries no recorded video:
// - the menu video, the sun of the menu backdrop glowing and fading in a
//   four-second loop, as Ogg Theora; its frames are the backdrop's own pixels
//   where the sun stands (the menu layout places the video there), so the
//   video lies on the picture;
// - the two logo videos the game plays as it starts, as Windows Media (WMV 2
//   pictures, WMA 2 sound in ASF) under the names it asks for: the dusk with
//   a gold rule drawn out beneath the sun over four seconds and a chime, then
//   two seconds of the studio's green mark and a lower chime.
//   varn_make_video DATA_DIR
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

// An RGB picture (0..255 a channel) into a YUV 4:2:0 frame as the decoder's
// default reads it back: BT.601, limited range.
void toYuv(AVFrame *frame, const std::vector<demo_backdrop::Rgb> &rgb, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const demo_backdrop::Rgb &p = rgb[size_t(y) * width + x];
            frame->data[0][y * frame->linesize[0] + x] =
                byteOf(16.0f + 0.257f * p.r + 0.504f * p.g + 0.098f * p.b);
        }
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
        {
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k)
            {
                const demo_backdrop::Rgb &p = rgb[size_t(2 * y + k / 2) * width + size_t(2 * x + k % 2)];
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

// Frame i of the menu video.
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
    toYuv(frame, rgb, videoWidth, videoHeight);
}

// [SECTION] The logo videos

constexpr int logoWidth = 320, logoHeight = 240;
// The gold rule of the first logo video: drawn out from its left end to its
// right over the video, a row of pixels a player's eye (and a test) can read
// the video's progress from.
constexpr int ruleX = 32, ruleY = 200, ruleWidth = 256, ruleHeight = 8;

struct Logo
{
    const char *file;
    int frames;
    float chimeHz;
    // The picture at progress t (0 at the first frame, 1 at the last).
    demo_backdrop::Rgb (*pixel)(int x, int y, float t);
};

// The backdrop's dusk fading in, the sun's glow rising, the rule drawn out.
demo_backdrop::Rgb duskPixel(int x, int y, float t)
{
    const float fade = std::min(1.0f, t * 4.0f);
    demo_backdrop::Rgb p = demo_backdrop::pixel(x, y, logoWidth, logoHeight, t);
    if (y >= ruleY && y < ruleY + ruleHeight && x >= ruleX && x < ruleX + int(std::lround(ruleWidth * t)))
        p = {0.95f, 0.78f, 0.35f};
    return {p.r * fade * 255.0f, p.g * fade * 255.0f, p.b * fade * 255.0f};
}

// The studio's mark: a pale ring on deep green, fading in and out.
demo_backdrop::Rgb markPixel(int x, int y, float t)
{
    const float fade = std::min(1.0f, std::min(t, 1.0f - t) * 5.0f);
    const float dx = x - logoWidth / 2.0f, dy = y - logoHeight / 2.0f;
    const float d = std::sqrt(dx * dx + dy * dy);
    demo_backdrop::Rgb p{0.10f, 0.32f, 0.20f};
    if (d > 40 && d < 52)
        p = {0.85f, 0.92f, 0.80f};
    return {p.r * fade * 255.0f, p.g * fade * 255.0f, p.b * fade * 255.0f};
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

// Sound frame n of a logo: a chime struck a fifth of a second in, its
// overtone an octave up, dying away over a second.
void fillChime(AVFrame *frame, const Logo &logo, int64_t firstSample, int rate)
{
    float *samples = reinterpret_cast<float *>(frame->data[0]);
    for (int k = 0; k < frame->nb_samples; ++k)
    {
        const float t = float(firstSample + k) / float(rate) - 0.2f;
        float value = 0;
        if (t >= 0)
            value = 0.35f * std::exp(-3.0f * t) *
                    (std::sin(2.0f * float(M_PI) * logo.chimeHz * t) +
                     0.4f * std::sin(4.0f * float(M_PI) * logo.chimeHz * t));
        samples[k] = value;
    }
}

bool openEncoder(AVFormatContext *out, const AVCodec *encoder, AVCodecContext *codec, AVStream *&stream)
{
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    stream = avformat_new_stream(out, nullptr);
    if (stream == nullptr || avcodec_open2(codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, codec) < 0)
        return false;
    stream->time_base = codec->time_base;
    return true;
}

// Writes one logo video to path; a line on stderr and false when it cannot.
bool encodeLogo(const std::string &path, const Logo &logo)
{
    const AVCodec *wmv = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    const AVCodec *wma = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (wmv == nullptr || wma == nullptr)
    {
        fprintf(stderr, "varn_make_video: this FFmpeg has no WMV 2 or WMA 2 encoder\n");
        return false;
    }
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "asf", path.c_str()) < 0 || out == nullptr)
    {
        fprintf(stderr, "varn_make_video: this FFmpeg cannot write ASF\n");
        return false;
    }
    AVCodecContext *picture = avcodec_alloc_context3(wmv);
    picture->width = logoWidth;
    picture->height = logoHeight;
    picture->time_base = AVRational{1, fps};
    picture->framerate = AVRational{fps, 1};
    picture->pix_fmt = AV_PIX_FMT_YUV420P;
    picture->gop_size = fps;
    picture->flags |= AV_CODEC_FLAG_QSCALE;
    picture->global_quality = FF_QP2LAMBDA * 2;
    AVCodecContext *sound = avcodec_alloc_context3(wma);
    constexpr int rate = 22050;
    sound->sample_rate = rate;
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->bit_rate = 48000;
    sound->time_base = AVRational{1, rate};
    av_channel_layout_default(&sound->ch_layout, 1);
    AVStream *pictureStream = nullptr, *soundStream = nullptr;
    bool ok = openEncoder(out, wmv, picture, pictureStream) && openEncoder(out, wma, sound, soundStream);
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    const bool opened = ok;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    AVFrame *frame = av_frame_alloc(), *samples = av_frame_alloc();
    if (ok)
    {
        frame->format = picture->pix_fmt;
        frame->width = logoWidth;
        frame->height = logoHeight;
        samples->format = sound->sample_fmt;
        samples->sample_rate = rate;
        samples->nb_samples = sound->frame_size > 0 ? sound->frame_size : 1024;
        ok = av_frame_get_buffer(frame, 0) >= 0 && av_channel_layout_copy(&samples->ch_layout, &sound->ch_layout) >= 0 &&
             av_frame_get_buffer(samples, 0) >= 0;
    }
    int64_t soundAt = 0;
    const int64_t soundEnd = int64_t(logo.frames) * rate / fps;
    std::vector<demo_backdrop::Rgb> rgb(size_t(logoWidth) * logoHeight);
    for (int i = 0; ok && i < logo.frames; ++i)
    {
        const float t = logo.frames > 1 ? float(i) / float(logo.frames - 1) : 1.0f;
        for (int y = 0; y < logoHeight; ++y)
            for (int x = 0; x < logoWidth; ++x)
            {
                demo_backdrop::Rgb p = logo.pixel(x, y, t);
                rgb[size_t(y) * logoWidth + x] = {std::round(std::clamp(p.r, 0.0f, 255.0f)),
                                                  std::round(std::clamp(p.g, 0.0f, 255.0f)),
                                                  std::round(std::clamp(p.b, 0.0f, 255.0f))};
            }
        ok = av_frame_make_writable(frame) >= 0;
        if (!ok)
            break;
        toYuv(frame, rgb, logoWidth, logoHeight);
        frame->pts = i;
        ok = send(out, picture, pictureStream, frame);
        // The sound up to the next picture, so the two interleave.
        const int64_t until = std::min(soundEnd, int64_t(i + 1) * rate / fps);
        while (ok && soundAt < until)
        {
            ok = av_frame_make_writable(samples) >= 0;
            if (!ok)
                break;
            fillChime(samples, logo, soundAt, rate);
            samples->pts = soundAt;
            ok = send(out, sound, soundStream, samples);
            soundAt += samples->nb_samples;
        }
    }
    ok = ok && send(out, picture, pictureStream, nullptr) && send(out, sound, soundStream, nullptr) &&
         av_write_trailer(out) >= 0;
    av_frame_free(&frame);
    av_frame_free(&samples);
    if (opened)
        avio_closep(&out->pb);
    avcodec_free_context(&picture);
    avcodec_free_context(&sound);
    avformat_free_context(out);
    if (!ok)
        fprintf(stderr, "varn_make_video: cannot encode %s\n", path.c_str());
    return ok;
}

// Written beside and renamed over the old one: a reader never sees half a file.
template <typename Encode> bool writeVideo(const std::filesystem::path &target, Encode encodeTo)
{
    const std::filesystem::path partial = target.string() + ".part";
    std::error_code error;
    if (!encodeTo(partial.string()))
    {
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, target, error);
    if (error)
    {
        fprintf(stderr, "varn_make_video: cannot write %s\n", target.string().c_str());
        return false;
    }
    return true;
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
    bool ok = writeVideo(videos / "menu_dusk.ogv", encode);
    for (const Logo &logo : {Logo{"logo.wmv", 4 * fps, 660.0f, duskPixel}, Logo{"logo_pub.wmv", 2 * fps, 440.0f, markPixel}})
        ok = writeVideo(videos / logo.file, [&](const std::string &path) { return encodeLogo(path, logo); }) && ok;
    return ok ? 0 : 1;
}
