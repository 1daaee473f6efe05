// The sound side of video playback: the video player asks a builder for a
// stream of raw PCM and queues decoded blocks into it while the sound
// library plays them.
#pragma once
#include <cstdint>
#include <memory>

class IPCMStream
{
  public:
    virtual ~IPCMStream() = default;
    // Starts copying queued blocks and counting the played time from 0.
    virtual void start() = 0;
    // Stops copying and drops every queued block.
    virtual void clear() = 0;
    // Queues a copy of length bytes; the four values travel with the block.
    virtual void addBlock(const char *data, int length, int value1, int value2, int value3, int value4) = 0;
    // The time of the sound handed to the library, in 100 ns units.
    virtual int64_t getPlayedTime() = 0;
};

class IPCMStreamBuilder
{
  public:
    virtual ~IPCMStreamBuilder() = default;
    virtual void update() = 0;
    // The format of the streams created from now on.
    virtual void setStereo(bool stereo) = 0;
    virtual void setFrequency(int frequency) = 0;
    virtual void setBits(int bits) = 0;
    virtual std::shared_ptr<IPCMStream> createStream() = 0;
};
