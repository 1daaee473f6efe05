// Engine videos on FFmpeg: the file is demuxed from memory, each update
// shows the last frame due by the video's own clock in the material's
// texture, and the sound goes, resampled to 16 bits, into a PCM stream made
// by the game's stream builder. A file that is a picture, or that FFmpeg
// cannot read, is a still that has ended at once.
#include "platform/engine/VideoLocal.h"

#include "platform/sound/IPCMStream.h"
#include "platform/win/Clock.h"

#include "platform/engine/VideoLibraries.h"

#include <algorithm>
#include <string>
#include <cstring>

namespace vrell
{
namespace
{

// Set before the first player is made, and for good.
const FFmpegCalls *ff = nullptr;
// The widest and tallest picture a video may have.
constexpr int maxPictureSide = 4096;

// The file's bytes as FFmpeg's input, seekable for looping.
struct MemoryInput
{
    // Position stays between 0 and bytes.size(), since read advances by no more than what is left
    // and seek refuses anything outside that range.
    std::vector<unsigned char> bytes;
    int64_t position = 0;

    // Copies the smaller of the request and what remains. With 100 bytes and position 96, a
    // request for 32768 returns 4, and the next call reports the end as AVERROR_EOF rather than as
    // 0.
    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *input = static_cast<MemoryInput *>(opaque);
        const int64_t left = static_cast<int64_t>(input->bytes.size()) - input->position;
        if (left <= 0)
            return AVERROR_EOF;
        const int count = static_cast<int>(std::min<int64_t>(size, left));
        std::memcpy(buffer, input->bytes.data() + input->position, static_cast<size_t>(count));
        input->position += count;
        return count;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *input = static_cast<MemoryInput *>(opaque);
        const int64_t size = static_cast<int64_t>(input->bytes.size());
        // FFmpeg may OR this flag into whence, and the comparisons below need the plain value.
        whence &= ~AVSEEK_FORCE;
        // A size query: it answers without moving the position.
        if (whence == AVSEEK_SIZE)
            return size;
        int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? input->position + offset
                                                                          : size + offset;
        // A target equal to the size is allowed; the next read then reports the end of the file.
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        input->position = target;
        return target;
    }
};

// One playing video. It is used in the order open, attach, update. FFmpeg holds the address of the
// input member from open onwards, so the object must stay where it was allocated until it is
// destroyed.
class FFmpegVideo final : public IVrell3D_Video
{
  public:
    explicit FFmpegVideo(std::shared_ptr<TextureData> data) : data(std::move(data)) {}
    // The video draws into the material's texture and frees both.
    void attach(MaterialImpl *newMaterial, TextureImpl *newTexture)
    {
        material = newMaterial;
        texture = newTexture;
    }
    // Also cleans up after an open that stopped halfway: members not reached are still null, which
    // these FFmpeg free functions accept. The format is closed before the I/O context it reads
    // through.
    ~FFmpegVideo() override
    {
        if (pcm)
            pcm->clear();
        ff->sws_freeContext(scaler);
        ff->swr_free(&resampler);
        ff->av_frame_free(&decoded);
        ff->av_frame_free(&shown);
        ff->av_frame_free(&sound);
        ff->av_packet_free(&packet);
        ff->avcodec_free_context(&videoCodec);
        ff->avcodec_free_context(&audioCodec);
        ff->avformat_close_input(&format);
        // avio_context_free does not free the buffer. It is taken from io because FFmpeg may have
        // replaced the one that open allocated.
        if (io != nullptr)
            ff->av_freep(&io->buffer);
        ff->avio_context_free(&io);
        if (material != nullptr)
            material->release();
        if (texture != nullptr)
            texture->release();
    }

    bool open(std::vector<unsigned char> bytes, const char *name, IPCMStreamBuilder *builder, bool loop,
              bool lowQuality, std::string &error);

    IVrell3D_Material *getImage() override { return material; }
    void update() override;
    bool hasEnded() const override { return ended; }
    // The object must come from new and must not be touched after this call.
    void release() override { delete this; }

  private:
    bool openCodec(int index, AVCodecContext *&codec);
    void openSound(IPCMStreamBuilder *builder);
    // The next decoded picture into `decoded` (its time in pendingMs); false
    // once the file is used up.
    bool fetchFrame();
    void decodeSound(const AVPacket *from);
    void queueSound(const AVFrame *from);
    int64_t frameMs(const AVFrame *frame);
    void show(const AVFrame *frame);
    bool rewind();

    // Shared with the texture; open and show write the pixels straight into it.
    std::shared_ptr<TextureData> data;
    MaterialImpl *material = nullptr;
    TextureImpl *texture = nullptr;
    MemoryInput input;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *videoCodec = nullptr;
    AVCodecContext *audioCodec = nullptr;
    int videoIndex = -1, audioIndex = -1;
    SwsContext *scaler = nullptr;
    SwrContext *resampler = nullptr;
    AVFrame *decoded = nullptr, *shown = nullptr, *sound = nullptr;
    AVPacket *packet = nullptr;
    std::shared_ptr<IPCMStream> pcm;
    int outputChannels = 2;
    std::vector<uint8_t> soundBuffer;
    int width = 0, height = 0;
    bool looping = false;
    bool started = false;
    // Clock value at the first update, not at open, so loading time does not count as playing
    // time.
    uint32_t startTime = 0;
    int64_t loopBase = 0;   // ms of the loops already played
    int64_t frameStep = 40; // ms between frames
    // Time of the last picture shown, counted from the start of the current pass; -1 while this
    // pass has shown none.
    int64_t lastMs = -1;
    int64_t pendingMs = 0;
    // True while decoded holds a picture that is not yet due.
    bool pending = false;
    bool demuxed = false; // every packet read and the decoders flushed
    bool drained = false; // and every picture taken
    bool ended = false;
};

// Leaves codec either open or null. It refers to the member itself, so the reset done by
// avcodec_free_context on failure is what the destructor and rewind later see.
bool FFmpegVideo::openCodec(int index, AVCodecContext *&codec)
{
    const AVCodecParameters *parameters = format->streams[index]->codecpar;
    const AVCodec *decoder = ff->avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr)
        return false;
    codec = ff->avcodec_alloc_context3(decoder);
    if (codec == nullptr || ff->avcodec_parameters_to_context(codec, parameters) < 0 ||
        ff->avcodec_open2(codec, decoder, nullptr) < 0)
    {
        ff->avcodec_free_context(&codec);
        return false;
    }
    return true;
}

// Every failure returns before the texture data is touched, and whatever was allocated by then is
// left to the destructor. Missing or undecodable sound is not a failure; the video then plays
// silent.
bool FFmpegVideo::open(std::vector<unsigned char> bytes, const char *name, IPCMStreamBuilder *builder, bool loop,
                       bool lowQuality, std::string &error)
{
    looping = loop;
    input.bytes = std::move(bytes);
    constexpr int bufferSize = 1 << 15;
    auto *buffer = static_cast<unsigned char *>(ff->av_malloc(bufferSize));
    io = ff->avio_alloc_context(buffer, bufferSize, 0, &input, &MemoryInput::read, nullptr, &MemoryInput::seek);
    format = ff->avformat_alloc_context();
    if (io == nullptr || format == nullptr)
    {
        // Without an I/O context nothing else owns the buffer; with one, the destructor frees it
        // through io.
        if (io == nullptr)
            ff->av_free(buffer);
        error = "out of memory";
        return false;
    }
    format->pb = io;
    // Tells FFmpeg that the caller owns pb, so closing the format does not close io as well.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure FFmpeg frees the format context and sets the pointer to null, so the destructor
    // has nothing left to close.
    if (ff->avformat_open_input(&format, name, nullptr, nullptr) < 0)
    {
        error = "not a video FFmpeg reads";
        return false;
    }
    if (ff->avformat_find_stream_info(format, nullptr) < 0)
    {
        error = "no stream information";
        return false;
    }
    videoIndex = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || !openCodec(videoIndex, videoCodec) || videoCodec->width <= 0 || videoCodec->height <= 0)
    {
        error = "no picture it can decode";
        return false;
    }
    // The picture is held as RGBA: a header claiming more than a 4K picture
    // would have the game allocate up to gigabytes for it.
    if (videoCodec->width > maxPictureSide || videoCodec->height > maxPictureSide)
    {
        error = "picture larger than " + std::to_string(maxPictureSide) + " x " + std::to_string(maxPictureSide);
        return false;
    }
    // The step is the frame duration rounded to whole milliseconds: 30000/1001 frames per second
    // gives 33. Very high rates would round to 0, hence the minimum of 1. With no known rate the
    // default of 40 stays.
    const AVRational rate = ff->av_guess_frame_rate(format, format->streams[videoIndex], nullptr);
    if (rate.num > 0 && rate.den > 0)
        frameStep = std::max<int64_t>(1, ff->av_rescale(1000, rate.den, rate.num));
    // Low quality halves each side, rounding down: 853 becomes 426, and 1 stays 1. The decoder
    // still works at full size; show scales the result.
    width = lowQuality ? std::max(1, videoCodec->width / 2) : videoCodec->width;
    height = lowQuality ? std::max(1, videoCodec->height / 2) : videoCodec->height;
    decoded = ff->av_frame_alloc();
    shown = ff->av_frame_alloc();
    sound = ff->av_frame_alloc();
    packet = ff->av_packet_alloc();
    if (decoded == nullptr || shown == nullptr || sound == nullptr || packet == nullptr)
    {
        error = "out of memory";
        return false;
    }
    if (builder != nullptr)
    {
        audioIndex = ff->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
        if (audioIndex >= 0 && openCodec(audioIndex, audioCodec))
            openSound(builder);
        else
            audioIndex = -1;
    }
    // Black until the first picture is due.
    data->encoded.clear();
    data->image.width = width;
    data->image.height = height;
    // One opaque black pixel, copied over the picture in doubling runs.
    std::vector<unsigned char> &rgba = data->image.rgba;
    // Both sides are at least 1 here, so there is room for the first pixel copied below.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    const unsigned char black[4] = {0, 0, 0, 255};
    memcpy(rgba.data(), black, sizeof(black));
    // Each copy takes at most the bytes already filled, so source and target never overlap. For 12
    // bytes the filled part grows from 4 to 8, and the last copy is cut to 4.
    for (size_t done = sizeof(black); done < rgba.size(); done *= 2)
        memcpy(rgba.data() + done, rgba.data(), std::min(done, rgba.size() - done));
    ++data->revision;
    return true;
}

// The builder's format is set to the file's rate with 16-bit samples, mono or
// stereo; the resampler turns every decoded sound into it.
void FFmpegVideo::openSound(IPCMStreamBuilder *builder)
{
    // The same rate is used on both sides, so the resampler changes the sample format and channel
    // count but not the speed. Six channels at 48000 come out as stereo at 48000.
    const int rate = audioCodec->sample_rate > 0 ? audioCodec->sample_rate : 22050;
    outputChannels = audioCodec->ch_layout.nb_channels >= 2 ? 2 : 1;
    AVChannelLayout out{};
    ff->av_channel_layout_default(&out, outputChannels);
    AVChannelLayout in{};
    // The resampler needs a real channel layout; when the file gives just a count, the default
    // layout for that count stands in.
    if (audioCodec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audioCodec->ch_layout.nb_channels <= 0)
        ff->av_channel_layout_default(&in, std::max(1, audioCodec->ch_layout.nb_channels));
    else
        ff->av_channel_layout_copy(&in, &audioCodec->ch_layout);
    const bool made = ff->swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, rate, &in, audioCodec->sample_fmt,
                                          rate, 0, nullptr) >= 0 &&
                      ff->swr_init(resampler) >= 0;
    // The resampler keeps its own copies of the layouts, so both can be released whether or not it
    // was made.
    ff->av_channel_layout_uninit(&in);
    ff->av_channel_layout_uninit(&out);
    if (!made)
    {
        ff->swr_free(&resampler);
        // With no audio index, fetchFrame skips the sound packets. The opened audio codec stays
        // until the destructor.
        audioIndex = -1;
        return;
    }
    builder->setStereo(outputChannels == 2);
    builder->setFrequency(rate);
    builder->setBits(16);
    pcm = builder->createStream();
}

// Times count from the stream's own start. With a time base of 1/90000, a start of 3600 and a
// timestamp of 93600, the result is 1000 ms.
int64_t FFmpegVideo::frameMs(const AVFrame *frame)
{
    const AVStream *stream = format->streams[videoIndex];
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return lastMs < 0 ? 0 : lastMs + frameStep;
    if (stream->start_time != AV_NOPTS_VALUE)
        pts -= stream->start_time;
    return ff->av_rescale_q(pts, stream->time_base, AVRational{1, 1000});
}

bool FFmpegVideo::fetchFrame()
{
    while (true)
    {
        // Asking for a picture before feeding a packet keeps the decoder emptied, so it has room
        // for the next packet. Must not be called while a picture is pending, because receiving
        // overwrites decoded.
        const int received = ff->avcodec_receive_frame(videoCodec, decoded);
        if (received == 0)
        {
            pendingMs = frameMs(decoded);
            return true;
        }
        if (received != AVERROR(EAGAIN))
            return false;
        if (demuxed)
            return false;
        // A read error is treated like the end of the file.
        if (ff->av_read_frame(format, packet) < 0)
        {
            // Flush both decoders: the last pictures and sound come out.
            demuxed = true;
            ff->avcodec_send_packet(videoCodec, nullptr);
            if (audioIndex >= 0)
                decodeSound(nullptr);
            continue;
        }
        if (packet->stream_index == videoIndex)
            ff->avcodec_send_packet(videoCodec, packet);
        else if (packet->stream_index == audioIndex)
            decodeSound(packet);
        // Every packet read holds a reference, including those of streams that are not played.
        ff->av_packet_unref(packet);
    }
}

void FFmpegVideo::decodeSound(const AVPacket *from)
{
    // A refused packet is dropped, but a flush (null) goes on to collect what the decoder still
    // holds.
    if (ff->avcodec_send_packet(audioCodec, from) < 0 && from != nullptr)
        return;
    while (ff->avcodec_receive_frame(audioCodec, sound) == 0)
    {
        queueSound(sound);
        ff->av_frame_unref(sound);
    }
}

void FFmpegVideo::queueSound(const AVFrame *from)
{
    if (!pcm || resampler == nullptr)
        return;
    // An upper bound that includes samples the resampler has buffered; the count really converted
    // may be smaller.
    const int capacity = ff->swr_get_out_samples(resampler, from->nb_samples);
    if (capacity <= 0)
        return;
    // Two bytes per sample and channel: a capacity of 1024 in stereo needs 4096 bytes. The samples
    // are interleaved, so one output plane is enough.
    soundBuffer.resize(static_cast<size_t>(capacity) * outputChannels * 2);
    uint8_t *out[1] = {soundBuffer.data()};
    const int converted =
        ff->swr_convert(resampler, out, capacity, const_cast<const uint8_t **>(from->extended_data), from->nb_samples);
    if (converted > 0)
        pcm->addBlock(reinterpret_cast<const char *>(soundBuffer.data()), converted * outputChannels * 2, 0, 0, 0,
                      0);
}

void FFmpegVideo::show(const AVFrame *frame)
{
    // Reuses the scaler while size and format stay the same and replaces it when the stream
    // changes them. The output size is fixed by open, so the texture keeps its dimensions.
    scaler = ff->sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler == nullptr)
        return;
    data->image.rgba.resize(static_cast<size_t>(width) * height * 4);
    uint8_t *planes[4] = {data->image.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    ff->sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    data->image.width = width;
    data->image.height = height;
    ++data->revision;
}

// Starts the next pass. On failure the clock fields are untouched and update treats the file as
// used up.
bool FFmpegVideo::rewind()
{
    if (ff->av_seek_frame(format, videoIndex, format->streams[videoIndex]->start_time == AV_NOPTS_VALUE
                                              ? 0
                                              : format->streams[videoIndex]->start_time,
                      AVSEEK_FLAG_BACKWARD) < 0 &&
        ff->avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    // Flushed decoders are at their end and take no packets until they are reset.
    ff->avcodec_flush_buffers(videoCodec);
    if (audioCodec != nullptr)
        ff->avcodec_flush_buffers(audioCodec);
    // The finished pass lasts until its last picture has had its full step: a last picture at 9960
    // with a step of 40 adds 10000.
    loopBase += lastMs + frameStep;
    lastMs = -1;
    demuxed = false;
    return true;
}

void FFmpegVideo::update()
{
    if (ended)
        return;
    const uint32_t now = win::timeGetTime();
    if (!started)
    {
        started = true;
        startTime = now;
        if (pcm)
            pcm->start();
    }
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms. Just after a rewind the result can be negative, which keeps the last picture up
    // until its step is over.
    const int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(now - startTime)) - loopBase;
    bool haveFrame = false;
    int64_t shownMs = 0;
    // Takes pictures until one lies in the future. With pictures at 0, 40, 80 and 120 and 100 ms
    // elapsed, 80 is shown and 120 stays pending for a later update.
    while (true)
    {
        if (!pending)
        {
            if (!fetchFrame())
            {
                // One rewind at most per update, so that an empty loop ends.
                if (looping && lastMs >= 0 && !haveFrame && rewind())
                    break;
                drained = true;
                break;
            }
            pending = true;
        }
        if (pendingMs > elapsed)
            break;
        // Only the last picture due is converted.
        ff->av_frame_unref(shown);
        // Moving overwrites the target without freeing it, so the previous picture has to be
        // released first.
        ff->av_frame_move_ref(shown, decoded);
        shownMs = pendingMs;
        pending = false;
        haveFrame = true;
    }
    if (haveFrame)
    {
        show(shown);
        lastMs = shownMs;
    }
    // The last picture keeps its full step: shown at 9960 with a step of 40, the video ends at
    // 10000.
    if (drained && !pending && !looping && elapsed >= lastMs + frameStep)
        ended = true;
}

} // namespace

IVrell3D_Video *openFFmpegVideo(std::vector<unsigned char> bytes, const char *name, IPCMStreamBuilder *builder,
                                bool loop, bool lowQuality, MaterialImpl *material, TextureImpl *texture,
                                std::string &error)
{
    ff = loadFFmpeg(error);
    if (ff == nullptr)
        return nullptr;
    // Runs once, on the first call that gets past the null check, because it needs ff.
    static const bool quiet = []
    {
        ff->av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    auto *video = new FFmpegVideo(texture->data);
    if (!video->open(std::move(bytes), name, builder, loop, lowQuality, error))
    {
        delete video;
        return nullptr;
    }
    // From here on the video releases the material and texture; on the failures above they remain
    // the caller's.
    video->attach(material, texture);
    return video;
}

} // namespace vrell
