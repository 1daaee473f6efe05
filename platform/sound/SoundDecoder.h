// Sound files held in memory (WAV, OGG, FLAC and whatever else libsndfile
// reads), decoded through libsndfile's virtual I/O, so that every file comes
// through the file packages, archives included.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace fsound
{

using SoundBytes = std::shared_ptr<const std::vector<unsigned char>>;

// Longest sample decoded whole: ten minutes at 48 kHz. The length a file
// states never sizes a buffer; the decoded data does, up to this.
constexpr long maxSampleFrames = 48000L * 60 * 10;

class SoundDecoder
{
  public:
    // Null when the bytes are no sound file, or one of no channels, more
    // than 8 channels or a rate outside 1..384000 Hz.
    static std::unique_ptr<SoundDecoder> open(SoundBytes bytes);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder &) = delete;
    SoundDecoder &operator=(const SoundDecoder &) = delete;

    int getChannels() const;
    int getSampleRate() const;
    // Up to frames frames of interleaved 16-bit samples; fewer only at the end.
    int read(short *out, int frames);
    // Reads up to frames frames and mixes them down to at most two channels
    // (getOutputChannels of them).
    int readMixed(short *out, int frames);
    int getOutputChannels() const { return getChannels() >= 2 ? 2 : 1; }
    bool seek(long frame);

  private:
    SoundDecoder();
    struct Data;
    std::unique_ptr<Data> data;
};

// The whole file as one mono 16-bit sample. False for no sound file, one that
// holds no frames, or one longer than maxSampleFrames.
bool decodeMonoSample(const void *bytes, size_t size, std::vector<short> &pcm, int &sampleRate);

} // namespace fsound
