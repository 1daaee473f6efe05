// FFmpeg's libraries, loaded when the first video opens: start-up and the
// games that never play a video do not pay for resolving them.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace vrell
{

#define VARN_FFMPEG_CALLS(X)                                                                                 \
    X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_find_best_stream) \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_move_ref) X(av_frame_unref) X(av_free) X(av_freep)         \
    X(av_guess_frame_rate) X(av_log_set_level) X(av_malloc) X(av_packet_alloc) X(av_packet_free)             \
    X(av_packet_unref) X(av_read_frame) X(av_rescale) X(av_rescale_q) X(av_seek_frame)                       \
    X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_flush_buffers) X(avcodec_free_context)        \
    X(avcodec_open2) X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)         \
    X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input)     \
    X(avformat_seek_file) X(avio_alloc_context) X(avio_context_free) X(swr_alloc_set_opts2) X(swr_convert)    \
    X(swr_free) X(swr_get_out_samples) X(swr_init) X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

// The calls the video player makes, found in the loaded libraries.
struct FFmpegCalls
{
#define VARN_FFMPEG_FIELD(name) decltype(&::name) name = nullptr;
    VARN_FFMPEG_CALLS(VARN_FFMPEG_FIELD)
#undef VARN_FFMPEG_FIELD
};

// Loads the libraries on the first call; null (each time, with the reason
// in error) when one of them or one of the calls is missing.
const FFmpegCalls *loadFFmpeg(std::string &error);

} // namespace vrell
