// Speech loudness for lip-sync: a WAV file read whole out of the packages
// and walked as RIFF chunks, one loudness byte per time slice.
//
//   offset  size  field
//   0       4     "RIFF"
//   4       4     u32 RIFF size: the bytes after this field
//   8       4     "WAVE"
//   12      ...   chunks: 4-byte id, u32 size, data padded to an even size
//   "fmt "        u16 format tag (1 PCM), u16 channels, u32 samples per
//                 second, u32 average bytes per second, u16 block align,
//                 u16 bits per sample; other tags: u16 extra size, extra
//   "data"        the samples; the walk reads on past its end, as sample
//                 values, to the RIFF size or the end of the file
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sfx
{

// One loudness byte per slice, with a normaliser that follows the speech.
class AmplitudeArray
{
  public:
    void resize(int count) { values.assign(size_t(count > 0 ? count : 0), 0); }
    // Out of range is ignored.
    void set(int index, uint8_t value)
    {
        if (index >= 0 && index < getSize())
            values[size_t(index)] = value;
    }
    int getSize() const { return int(values.size()); }
    // Peak and normaliser: the largest value, at least 10.
    void analyse();
    // The slice's loudness scaled to 0..255 by the normaliser; away from
    // both ends the normaliser first follows the 20 values around index.
    uint8_t getValue(int index);
    uint8_t getNormaliser() const { return normaliser; }
    uint8_t getPeak() const { return peak; }
    uint8_t getRawValue(int index) const { return values[size_t(index)]; }

  private:
    std::vector<uint8_t> values;
    uint8_t normaliser = 0;
    uint8_t peak = 0;
};

class WaveFileReader
{
  public:
    // Never fails loudly: a file that cannot be opened is warned of, one
    // that is no usable WAV leaves the reader without a file.
    explicit WaveFileReader(const std::string &fileName);
    // The same over a file's bytes already in memory.
    WaveFileReader(const std::string &fileName, std::shared_ptr<const std::vector<uint8_t>> bytes);
    ~WaveFileReader();
    WaveFileReader(const WaveFileReader &) = delete;
    WaveFileReader &operator=(const WaveFileReader &) = delete;

    // Fills the array with one value per slice of sliceMs (1..1000);
    // nothing when no file is open.
    void readAmplitudeArray(int sliceMs, AmplitudeArray &array);
    bool isOpen() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace sfx
