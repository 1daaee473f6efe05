// Test videos made with FFmpeg's own encoders: frames of one colour that
// changes over time (red, then green, then blue thirds) and, when asked, a
// 440 Hz tone. Header-only; its users link libavformat and libavcodec.
#pragma once
// Encodes a short synthetic clip with FFmpeg into a temporary file, reads it back and returns the
// bytes. makeTestVideo opens the encoders that a VideoRecipe names, then goes through the
// pictures: each is filled with the colour from frameColour and handed to drain, followed by
// enough tone to reach the picture's end. drain moves finished packets from an encoder into the
// container. The order is fixed by the container: header, packets, flushing of the encoders,
// trailer.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace videotest
{

// The defaults make one second: 25 frames at 25 per second. Width and height should be even, as
// the colour planes are half as large each way.
struct VideoRecipe
{
    int width = 160;
    int height = 128;
    int fps = 25;
    int frames = 25;
    bool tone = true;
    // Serves both as FFmpeg's short name of the format and as the temporary file's extension.
    const char *container = "asf"; // ".wmv"
    const char *videoCodec = "wmv2";
    const char *audioCodec = "wmav2";
};

namespace detail
{
// Sends one frame, or null to flush the encoder, and writes the packets that are ready. False
// means that the encoder did not take the frame.
inline bool drain(AVFormatContext *out, AVCodecContext *codec, AVStream *stream, AVFrame *frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    // One frame may yield no packet or several; the loop ends when the encoder wants more input or
    // is finished.
    while (avcodec_receive_packet(codec, packet) == 0)
    {
        // The container may use finer ticks than the encoder: time 5 at 1/25 s becomes 200 at
        // 1/1000 s.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves it blank, so the same packet can be filled
        // again.
        av_interleaved_write_frame(out, packet);
    }
    av_packet_free(&packet);
    return true;
}

// The colour of frame i: red, green, blue by thirds.
inline void frameColour(int i, int frames, int &r, int &g, int &b)
{
    // With 25 frames, 0 to 8 are red (8 * 3 / 25 = 0), 9 to 16 green and 17 to 24 blue. A frame
    // count of 0 is replaced by 1 to avoid dividing by zero.
    const int third = (i * 3) / (frames > 0 ? frames : 1);
    r = third == 0 ? 220 : 20;
    g = third == 1 ? 220 : 20;
    b = third >= 2 ? 220 : 20;
}
} // namespace detail

// The file's bytes; empty when an encoder or the container is missing.
inline std::vector<unsigned char> makeTestVideo(const VideoRecipe &recipe)
{
    // With the process id it keeps names apart, both between calls and between test programs
    // running at once.
    static int serial = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("varn_video_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(serial++) + "." + recipe.container);
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, recipe.container, path.c_str()) < 0 || out == nullptr)
        return {};
    const AVCodec *videoCodec = avcodec_find_encoder_by_name(recipe.videoCodec);
    const AVCodec *audioCodec = recipe.tone ? avcodec_find_encoder_by_name(recipe.audioCodec) : nullptr;
    std::vector<unsigned char> bytes;
    if (videoCodec == nullptr || (recipe.tone && audioCodec == nullptr))
    {
        avformat_free_context(out);
        return bytes;
    }
    AVCodecContext *video = avcodec_alloc_context3(videoCodec);
    video->width = recipe.width;
    video->height = recipe.height;
    video->time_base = AVRational{1, recipe.fps};
    video->framerate = AVRational{recipe.fps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->bit_rate = 800000;
    video->gop_size = 12;
    // Such containers store the codec's setup data once in their header; the encoder must know
    // this before it is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream *videoStream = avformat_new_stream(out, nullptr);
    AVCodecContext *audio = nullptr;
    AVStream *audioStream = nullptr;
    // The parameters are copied after opening, because opening fills in the setup data that the
    // container needs.
    bool ok = avcodec_open2(video, videoCodec, nullptr) >= 0 &&
              avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
    videoStream->time_base = video->time_base;
    if (ok && audioCodec != nullptr)
    {
        audio = avcodec_alloc_context3(audioCodec);
        audio->sample_rate = 22050;
        // Takes the first format the encoder lists, or planar float when it lists none.
        audio->sample_fmt = audioCodec->sample_fmts != nullptr ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&audio->ch_layout, 2);
        audio->bit_rate = 64000;
        // One tick per sample, so the sound's pts is simply a sample count.
        audio->time_base = AVRational{1, audio->sample_rate};
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        audioStream = avformat_new_stream(out, nullptr);
        ok = avcodec_open2(audio, audioCodec, nullptr) >= 0 &&
             avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
        audioStream->time_base = audio->time_base;
    }
    // The header is written once both streams exist. A failed step skips the rest, and the result
    // stays empty.
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    if (ok)
    {
        AVFrame *frame = av_frame_alloc();
        frame->format = video->pix_fmt;
        frame->width = video->width;
        frame->height = video->height;
        av_frame_get_buffer(frame, 0);
        AVFrame *sound = nullptr;
        // Samples sent so far, per channel; also the next block's pts. With 1024-sample blocks at
        // 22050 Hz and 25 fps, the first picture needs 882 samples, so one block is sent; the
        // second needs 1764, so another follows.
        int64_t samplesDone = 0;
        if (audio != nullptr)
        {
            sound = av_frame_alloc();
            sound->format = audio->sample_fmt;
            // A frame_size of 0 means that the encoder accepts blocks of any length.
            sound->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            sound->sample_rate = audio->sample_rate;
            av_frame_get_buffer(sound, 0);
        }
        for (int i = 0; i < recipe.frames; ++i)
        {
            // The encoder may still refer to the last picture's buffer; this gives the frame one
            // of its own before it is overwritten.
            av_frame_make_writable(frame);
            int r, g, b;
            detail::frameColour(i, recipe.frames, r, g, b);
            // Integer RGB to limited-range YUV. Red (220, 20, 20) gives y = 69 + 16 = 85, u = -29
            // + 128 = 99 and v = 88 + 128 = 216.
            const int y = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
            const int u = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
            const int v = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
            // The bar is 8 pixels wide and moves 4 to the left per frame, wrapping round: at width
            // 160, frame 1 has it in columns 156 to 159 and 0 to 3. Rows are addressed by
            // linesize, which may exceed the width.
            for (int row = 0; row < recipe.height; ++row)
            {
                // A moving bar keeps the encoder honest about motion.
                for (int col = 0; col < recipe.width; ++col)
                    frame->data[0][row * frame->linesize[0] + col] =
                        static_cast<uint8_t>(((col + i * 4) % recipe.width) < 8 ? 235 : y);
            }
            // In YUV420P one u and one v value cover 2 x 2 pixels.
            for (int row = 0; row < recipe.height / 2; ++row)
                for (int col = 0; col < recipe.width / 2; ++col)
                {
                    frame->data[1][row * frame->linesize[1] + col] = static_cast<uint8_t>(u);
                    frame->data[2][row * frame->linesize[2] + col] = static_cast<uint8_t>(v);
                }
            frame->pts = i;
            detail::drain(out, video, videoStream, frame);
            // The tone up to the end of this frame.
            while (sound != nullptr && samplesDone * recipe.fps < int64_t(i + 1) * audio->sample_rate)
            {
                av_frame_make_writable(sound);
                for (int s = 0; s < sound->nb_samples; ++s)
                {
                    // The phase comes from the running sample count, so the tone continues without
                    // a jump between blocks.
                    const float value =
                        0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(samplesDone + s) / audio->sample_rate);
                    for (int c = 0; c < sound->ch_layout.nb_channels; ++c)
                    {
                        // Planar float has a plane per channel; S16 interleaves the channels in
                        // the first plane.
                        if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP)
                            reinterpret_cast<float *>(sound->data[c])[s] = value;
                        else if (audio->sample_fmt == AV_SAMPLE_FMT_S16)
                            reinterpret_cast<int16_t *>(sound->data[0])[s * sound->ch_layout.nb_channels + c] =
                                static_cast<int16_t>(value * 32767);
                    }
                }
                sound->pts = samplesDone;
                samplesDone += sound->nb_samples;
                detail::drain(out, audio, audioStream, sound);
            }
        }
        // Encoders hold frames back, so both are flushed before the trailer closes the container.
        detail::drain(out, video, videoStream, nullptr);
        if (audio != nullptr)
            detail::drain(out, audio, audioStream, nullptr);
        av_write_trailer(out);
        av_frame_free(&frame);
        av_frame_free(&sound);
        // Closing writes out what is still buffered, so it must come before the file is read.
        avio_closep(&out->pb);
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(out);
    // The file does not exist if an encoder failed to open; with an error code, remove does not
    // throw on a failure.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

} // namespace videotest
