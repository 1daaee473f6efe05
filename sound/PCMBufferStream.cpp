/*
 * Plays raw PCM blocks through a library stream whose callback pulls the data. The caller queues
 * blocks with addBlock and calls start(); from then on each callback empties the queue into the
 * library's buffer and is counted. getPlayedTime() derives the clock from that count, and clear()
 * drops the queue and stops the clock. The last two methods let the sound mixer create such
 * streams.
 */
#include "sound/PCMBufferStream.h"

#include "platform/sound/FSound.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixerData.h"

#include <algorithm>
#include <cstring>

namespace sfx
{

PCMBufferStream::PCMBufferStream(bool stereo, int frequency, int bits, float volume)
    : stereo(stereo), frequency(frequency), bits(bits)
{
    // Bytes per sample follow the format the library is given: 16 bits, or
    // else 8.
    const bool sixteen = bits == 16;
    // 16-bit stereo gives 4 bytes, so each callback asks for 8000.
    bytesPerFrame = (sixteen ? 2 : 1) * (stereo ? 2 : 1);
    const unsigned int mode =
        FSOUND_2D | (stereo ? FSOUND_STEREO : FSOUND_MONO) | (sixteen ? FSOUND_16BITS : FSOUND_8BITS);
    // The callback may come before the constructor ends; the lock, the queue and the flags it uses
    // are already initialized by then.
    stream = FSOUND_Stream_Create(&PCMBufferStream::streamCallback, bytesPerFrame * framesPerCallback, mode,
                                  frequency, this);
    if (stream != nullptr)
    {
        // Starts paused, so the volume is set before anything is heard.
        channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, true);
        if (channel >= 0)
        {
            FSOUND_SetVolume(channel, toLibraryVolume(volume));
            FSOUND_SetPaused(channel, false);
        }
    }
    FSOUND_Update();
}

// Closing in the body matters: the lock and the queue that the callback uses are destroyed only
// afterwards.
PCMBufferStream::~PCMBufferStream()
{
    // Joins the stream thread: no callback runs after this.
    if (stream != nullptr)
        FSOUND_Stream_Close(stream);
}

void PCMBufferStream::start()
{
    std::lock_guard<std::mutex> guard(lock);
    // A second start() leaves a running clock alone; only clear() allows a restart from zero.
    if (!started)
    {
        callbackCount = 0;
        started = true;
    }
}

void PCMBufferStream::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    started = false;
    blocks.clear();
    readPosition = 0;
}

void PCMBufferStream::addBlock(const char *data, int length, int value1, int value2, int value3, int value4)
{
    if (data == nullptr || length < 0)
        return;
    // The bytes are copied before the lock is taken, so the stream thread waits only for the push.
    Block block{std::vector<char>(data, data + length), {value1, value2, value3, value4}};
    std::lock_guard<std::mutex> guard(lock);
    blocks.push_back(std::move(block));
}

int64_t PCMBufferStream::getPlayedTime()
{
    int count;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!started)
            return 0;
        count = callbackCount;
    }
    if (frequency <= 0)
        return 0;
    // Units of 100 ns: 10 callbacks at 44100 Hz give 4535147, less 2000000 is 2535147, about 0.25
    // s.
    int64_t t = int64_t(count) * framesPerCallback * 10000000 / frequency;
    return t >= 2000000 ? t - 2000000 : 0;
}

// The caller must hold the lock. Callbacks count even when the queue is empty, so the clock runs
// on through gaps.
void PCMBufferStream::copyBlocks(char *buffer, int length)
{
    ++callbackCount;
    int written = 0;
    while (!blocks.empty() && written < length)
    {
        Block &front = blocks.front();
        int count = std::min(int(front.data.size()) - readPosition, length - written);
        if (count > 0)
            std::memcpy(buffer + written, front.data.data() + readPosition, size_t(count));
        readPosition += std::max(count, 0);
        written += std::max(count, 0);
        // With blocks of 3000 and 6000 bytes and a buffer of 8000, the first is dropped and 5000
        // bytes of the second are taken; the next call finds 1000 left. A block that ends exactly
        // with the buffer is dropped by the next call, which copies 0 bytes from it.
        if (written < length)
        {
            // The front block is used up.
            blocks.pop_front();
            readPosition = 0;
        }
    }
}

bool PCMBufferStream::streamCallback(FSOUND_STREAM *, void *buffer, int length, void *userData)
{
    auto *self = static_cast<PCMBufferStream *>(userData);
    std::lock_guard<std::mutex> guard(self->lock);
    if (self->started && buffer != nullptr && length > 0)
        self->copyBlocks(static_cast<char *>(buffer), length);
    return true;
}

// [SECTION] The mixer as stream builder

void SoundMixerData::update()
{
    FSOUND_Update();
}

std::shared_ptr<IPCMStream> SoundMixerData::createStream()
{
    // The stream takes the effects volume as it stands at this moment.
    return std::make_shared<PCMBufferStream>(pcmStereo, pcmFrequency, pcmBits, effectsVolume);
}

} // namespace sfx
