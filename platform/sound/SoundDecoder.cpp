/*
 * Decodes a sound file held in memory to 16-bit PCM with libsndfile, which reaches the bytes
 * through a table of callbacks. SoundDecoder::open binds a decoder to the bytes, after which read,
 * readMixed and seek share one position, so each read goes on where the last one stopped.
 * decodeMonoSample runs a temporary decoder to its end and folds all channels into one.
 */
#include "platform/sound/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace fsound
{
namespace
{

// The position is in bytes and stays within 0 to size: memorySeek refuses anything outside and
// memoryRead clamps.
struct MemoryFile
{
    SoundBytes bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void *user)
{
    return sf_count_t(static_cast<MemoryFile *>(user)->bytes->size());
}

// A refused seek leaves the position alone. With 100 bytes and position 40, SEEK_CUR by 10 gives
// 50; SEEK_END by 0 gives 100, which is allowed.
sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    MemoryFile &file = *static_cast<MemoryFile *>(user);
    sf_count_t size = sf_count_t(file.bytes->size());
    sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? size : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    file.position = target;
    return target;
}

sf_count_t memoryRead(void *buffer, sf_count_t count, void *user)
{
    MemoryFile &file = *static_cast<MemoryFile *>(user);
    sf_count_t size = sf_count_t(file.bytes->size());
    // With 100 bytes, position 90 and count 20 this yields 10, and the next read yields 0, meaning
    // the end.
    sf_count_t got = std::clamp<sf_count_t>(size - file.position, 0, std::max<sf_count_t>(count, 0));
    if (got > 0)
        std::memcpy(buffer, file.bytes->data() + file.position, size_t(got));
    file.position += got;
    return got;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t memoryTell(void *user)
{
    return static_cast<MemoryFile *>(user)->position;
}

// The entries are positional and must keep the order of SF_VIRTUAL_IO's members.
SF_VIRTUAL_IO memoryIo = {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};

} // namespace

// libsndfile holds the address of file while the handle is open, so this record lives on the heap
// and must not move.
struct SoundDecoder::Data
{
    MemoryFile file;
    SF_INFO info = {};
    SNDFILE *handle = nullptr;
    std::vector<short> scratch;
};

SoundDecoder::SoundDecoder() : data(std::make_unique<Data>()) {}

SoundDecoder::~SoundDecoder()
{
    // The handle is null after a failed open. Closing happens here, while the MemoryFile behind it
    // still exists.
    if (data->handle != nullptr)
        sf_close(data->handle);
}

std::unique_ptr<SoundDecoder> SoundDecoder::open(SoundBytes bytes)
{
    if (!bytes || bytes->empty())
        return nullptr;
    std::unique_ptr<SoundDecoder> decoder(new SoundDecoder());
    Data &d = *decoder->data;
    // The bytes must be in place first, since opening already reads the header through the
    // callbacks.
    d.file.bytes = std::move(bytes);
    d.handle = sf_open_virtual(&memoryIo, SFM_READ, &d.info, &d.file);
    if (d.handle == nullptr)
        return nullptr;
    // Returning here also closes the handle, through the decoder's destructor.
    if (d.info.channels < 1 || d.info.channels > 8 || d.info.samplerate < 1 || d.info.samplerate > 384000)
        return nullptr;
    return decoder;
}

int SoundDecoder::getChannels() const
{
    return data->info.channels;
}

int SoundDecoder::getSampleRate() const
{
    return data->info.samplerate;
}

// Counts are in frames, so out needs room for frames times channels. The end and an error both
// return 0.
int SoundDecoder::read(short *out, int frames)
{
    if (frames <= 0)
        return 0;
    sf_count_t got = sf_readf_short(data->handle, out, frames);
    return got > 0 ? int(got) : 0;
}

// Mono stays one value per frame; anything wider writes two, so out must be sized accordingly.
int SoundDecoder::readMixed(short *out, int frames)
{
    int channels = getChannels();
    if (channels <= 2)
        return read(out, frames);
    data->scratch.resize(size_t(frames) * size_t(channels));
    int got = read(data->scratch.data(), frames);
    // Odd channels to the left, even ones to the right.
    for (int f = 0; f < got; ++f)
    {
        // Six channels 10, 20, 30, 40, 50, 60 give 30 left and 40 right. At least three channels
        // reach this point, so neither count is 0.
        int sums[2] = {0, 0}, counts[2] = {0, 0};
        for (int c = 0; c < channels; ++c)
        {
            sums[c & 1] += data->scratch[size_t(f) * size_t(channels) + size_t(c)];
            ++counts[c & 1];
        }
        out[2 * f] = short(sums[0] / counts[0]);
        out[2 * f + 1] = short(sums[1] / counts[1]);
    }
    return got;
}

bool SoundDecoder::seek(long frame)
{
    return sf_seek(data->handle, frame, SEEK_SET) >= 0;
}

// On false, pcm is empty.
bool decodeMonoSample(const void *bytes, size_t size, std::vector<short> &pcm, int &sampleRate)
{
    pcm.clear();
    if (bytes == nullptr || size == 0)
        return false;
    auto copy = std::make_shared<std::vector<unsigned char>>(
        static_cast<const unsigned char *>(bytes), static_cast<const unsigned char *>(bytes) + size);
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(copy);
    if (!decoder)
        return false;
    const int channels = decoder->getChannels();
    constexpr int chunkFrames = 4096;
    std::vector<short> chunk(size_t(chunkFrames) * size_t(channels));
    while (true)
    {
        int got = decoder->read(chunk.data(), chunkFrames);
        if (got <= 0)
            break;
        // Tested before appending, so pcm never grows past the limit; a longer sound is rejected
        // whole, not cut.
        if (long(pcm.size()) + got > maxSampleFrames)
        {
            pcm.clear();
            return false;
        }
        for (int f = 0; f < got; ++f)
        {
            // Summed as int because 30000 + 20000 would overflow a short; their average, 25000,
            // fits again.
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += chunk[size_t(f) * size_t(channels) + size_t(c)];
            pcm.push_back(short(sum / channels));
        }
    }
    sampleRate = decoder->getSampleRate();
    return !pcm.empty();
}

} // namespace fsound
