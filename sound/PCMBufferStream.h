// Video sound: a user stream of the sound library fed with queued blocks of
// raw PCM. The library's stream thread runs the callback; addBlock, clear
// and the callback exclude each other with the stream's lock.
#pragma once
#include "platform/sound/IPCMStream.h"

#include <deque>
#include <mutex>
#include <vector>

struct FSOUND_STREAM;

namespace sfx
{

class PCMBufferStream final : public IPCMStream
{
  public:
    // Frames the library asks for in each callback; the played time counts them.
    static constexpr int framesPerCallback = 2000;

    // Plays at once (silent until blocks arrive and start is called), at the
    // volume factor 0..1.
    PCMBufferStream(bool stereo, int frequency, int bits, float volume);
    ~PCMBufferStream() override;
    PCMBufferStream(const PCMBufferStream &) = delete;
    PCMBufferStream &operator=(const PCMBufferStream &) = delete;

    void start() override;
    void clear() override;
    void addBlock(const char *data, int length, int value1, int value2, int value3, int value4) override;
    // 0 before start; else the time handed to the library less 0.2 s, never
    // below 0.
    int64_t getPlayedTime() override;

    // The library's stream callback: copies queued blocks into its buffer.
    static bool streamCallback(FSOUND_STREAM *stream, void *buffer, int length, void *userData);

    FSOUND_STREAM *getStream() const { return stream; }
    int getChannel() const { return channel; }
    int getBytesPerFrame() const { return bytesPerFrame; }
    bool isStereo() const { return stereo; }
    int getFrequency() const { return frequency; }
    int getBits() const { return bits; }

  private:
    struct Block
    {
        std::vector<char> data;
        int values[4];
    };
    void copyBlocks(char *buffer, int length);

    bool stereo;
    int frequency;
    int bits;
    int bytesPerFrame;
    FSOUND_STREAM *stream = nullptr;
    int channel = -1;
    std::mutex lock;
    std::deque<Block> blocks;
    int readPosition = 0;
    int callbackCount = 0;
    bool started = false;
};

} // namespace sfx
