// Speech loudness: WAVs written by libsndfile walked slice by slice.
#include "SoundFixture.h"
#include "WaveReference.h"
#include "sound/WaveFileReader.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using sfx::AmplitudeArray;
using sfx::WaveFileReader;

// The bytes libsndfile writes for these frames (format: SF_FORMAT_PCM_16 or
// SF_FORMAT_PCM_U8).
std::string sndfileWav(int rate, int channels, int format, const std::vector<short> &samples)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("varn_wave_" + std::to_string(::getpid()) + ".wav"))
            .string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return {};
    sf_writef_short(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

std::shared_ptr<const std::vector<uint8_t>> bytesOf(const std::string &text)
{
    return std::make_shared<const std::vector<uint8_t>>(text.begin(), text.end());
}

AmplitudeArray read(const std::string &bytes, int sliceMs)
{
    AmplitudeArray array;
    WaveFileReader reader("test.wav", bytesOf(bytes));
    reader.readAmplitudeArray(sliceMs, array);
    array.analyse();
    return array;
}

void put32(std::string &bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

class WaveReader : public SoundFixture
{
};

} // namespace

TEST_F(WaveReader, SlicesOfLibsndfileFiles)
{
    // 22050 Hz 16-bit mono at 40 ms: 1764 bytes a slice over a window of
    // 882 values. A ramp of loud values in the second slice only.
    std::vector<short> samples(882 * 3, 0);
    for (int i = 0; i < 882; ++i)
        samples[size_t(882 + i)] = short(i < 441 ? -128 * 100 : 128 * 50);
    const std::string wav = sndfileWav(22050, 1, SF_FORMAT_PCM_16, samples);
    AmplitudeArray a = read(wav, 40);
    // RIFF size 36 + 5292: three full slices and the one that stays 0.
    ASSERT_EQ(a.getSize(), int((wav.size() - 8) / 1764 + 1));
    EXPECT_EQ(a.getRawValue(0), 0);
    // The window holds the 441 values of 100 and 441 of 50:
    // 100 / 2 + 75 / 2 = 87.
    EXPECT_EQ(a.getRawValue(1), 87);
    EXPECT_EQ(a.getRawValue(2), 0);
    EXPECT_EQ(a.getPeak(), 87);
    EXPECT_EQ(a.getValue(1), 255);

    // 8-bit silence reads as 128 a slice: 64 + 64.
    const std::string silence = sndfileWav(8000, 1, SF_FORMAT_PCM_U8, std::vector<short>(8000, 0));
    a = read(silence, 100);
    ASSERT_GE(a.getSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.getRawValue(i), 128) << i;
    EXPECT_EQ(a.getPeak(), 128);

    // All zero 16-bit: peak raised to 10.
    a = read(sndfileWav(22050, 2, SF_FORMAT_PCM_16, std::vector<short>(4410, 0)), 40);
    EXPECT_GT(a.getSize(), 0);
    EXPECT_EQ(a.getPeak(), 10);
    EXPECT_EQ(a.getNormaliser(), 10);

    // At 44100 Hz only every second value enters: of alternating values
    // 0 (-32768 reads as 0) and 100, only the 100s, 220 of them in the first
    // slice's window of 441: 100 / 2 + (22000 / 441) / 2.
    std::vector<short> alternate(4410);
    for (size_t i = 0; i < alternate.size(); ++i)
        alternate[i] = i % 2 == 0 ? short(-32768) : short(12800);
    a = read(sndfileWav(44100, 1, SF_FORMAT_PCM_16, alternate), 10);
    EXPECT_EQ(a.getRawValue(0), 50 + 49 / 2);
    alternate.assign(alternate.size(), short(-32768));
    a = read(sndfileWav(22050, 1, SF_FORMAT_PCM_16, alternate), 10);
    EXPECT_EQ(a.getRawValue(0), 0);
}

TEST_F(WaveReader, SlicesMatchTheValueByValueWalk)
{
    struct Case
    {
        int rate, channels, format, frames, sliceMs;
    } cases[] = {
        {22050, 1, SF_FORMAT_PCM_16, 9000, 40},  {44100, 1, SF_FORMAT_PCM_16, 9000, 40},
        {44100, 2, SF_FORMAT_PCM_16, 9000, 30},  {22050, 1, SF_FORMAT_PCM_16, 9000, 7}, // odd slice bytes
        {11025, 2, SF_FORMAT_PCM_U8, 9000, 40},  {48000, 1, SF_FORMAT_PCM_U8, 9001, 13},
        {8000, 1, SF_FORMAT_PCM_16, 5000, 1000}, {44100, 2, SF_FORMAT_PCM_16, 9000, 40}, // speech files
        {48000, 2, SF_FORMAT_PCM_16, 9000, 40},  {44100, 1, SF_FORMAT_PCM_16, 9000, 10}, // odd values a slice
    };
    for (const Case &c : cases)
    {
        std::vector<short> samples(size_t(c.frames * c.channels));
        uint32_t seed = 12345;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            seed = seed * 1103515245u + 12345u;
            const double envelope = 0.5 + 0.5 * std::sin(double(i) / 300.0);
            samples[i] = short(envelope * double(int(seed >> 16) - 32768));
        }
        std::string wav = sndfileWav(c.rate, c.channels, c.format, samples);
        ASSERT_TRUE(isPlainWav(wav));
        // Whole, then with an odd RIFF size ending inside the samples.
        for (int pass = 0; pass < 2; ++pass)
        {
            if (pass == 1)
                put32(wav, 4, uint32_t(wav.size() / 2 | 1));
            AmplitudeArray a;
            WaveFileReader("walk.wav", bytesOf(wav)).readAmplitudeArray(c.sliceMs, a);
            const std::vector<uint8_t> expected = referenceSlices(wav, c.sliceMs);
            ASSERT_EQ(a.getSize(), int(expected.size())) << c.rate << " Hz, " << c.sliceMs << " ms";
            for (int i = 0; i < a.getSize(); ++i)
                ASSERT_EQ(a.getRawValue(i), expected[size_t(i)])
                    << c.rate << " Hz, slice " << i << " pass " << pass;
        }
    }
}

TEST_F(WaveReader, BadFilesTable)
{
    const std::string good = sndfileWav(22050, 1, SF_FORMAT_PCM_16, std::vector<short>(2205, 3000));
    std::string lyingLarge = good;
    put32(lyingLarge, 4, 0x7ffffff0u);
    std::string notWave = good;
    notWave.replace(8, 4, "AVI ");
    std::string shortFormat = good;
    put32(shortFormat, 16, 12);
    std::string threeChannels = good;
    threeChannels[22] = 3;
    std::string noData = good.substr(0, 36);
    put32(noData, 4, 28);
    struct Case
    {
        const char *what;
        std::string bytes;
        bool open;
        int size; // -1: at least one slice
    } cases[] = {
        {"not RIFF", "RIFX" + good.substr(4), false, 0},
        {"not WAVE", notWave, false, 0},
        {"short fmt", shortFormat, false, 0},
        {"truncated header", good.substr(0, 30), false, 0},
        {"three channels", threeChannels, true, 0},
        // The slice count comes from the bytes present.
        {"lying RIFF size", lyingLarge, true, int((good.size() - 8) / 1764 + 1)},
        {"no data chunk", noData, true, 1},
        {"good", good, true, int((good.size() - 8) / 1764 + 1)},
    };
    for (const Case &c : cases)
    {
        WaveFileReader reader("test.wav", bytesOf(c.bytes));
        EXPECT_EQ(reader.isOpen(), c.open) << c.what;
        AmplitudeArray a;
        reader.readAmplitudeArray(40, a);
        EXPECT_EQ(a.getSize(), c.size) << c.what;
    }
    // Slice lengths out of 1..1000 are clamped; fewer than 2 bytes a slice
    // read nothing.
    std::string tiny = good;
    put32(tiny, 24, 1);
    AmplitudeArray a;
    WaveFileReader(std::string("tiny.wav"), bytesOf(tiny)).readAmplitudeArray(40, a);
    EXPECT_EQ(a.getSize(), 0);
    WaveFileReader(std::string("zero.wav"), bytesOf(good)).readAmplitudeArray(0, a);
    EXPECT_EQ(a.getSize(), int((good.size() - 8) / 44 + 1));
}

TEST_F(WaveReader, MissingFileWarnsAndNormaliserFollowsSpeech)
{
    WaveFileReader missing("speech/none.wav");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(log.contains("Cannot open wave file: speech/none.wav", 2));
    soundFiles().files["speech/line.wav"] = toneWav(22050, 2205);
    EXPECT_TRUE(WaveFileReader("speech/line.wav").isOpen());

    // 40 values: 20 quiet, then 20 loud. Near the ends the last normaliser
    // stays; in between it follows the 20 values around.
    AmplitudeArray a;
    a.resize(40);
    for (int i = 0; i < 40; ++i)
        a.set(i, i < 20 ? 20 : 200);
    a.analyse();
    EXPECT_EQ(a.getNormaliser(), 200);
    EXPECT_EQ(a.getValue(5), 20 * 255 / 200);
    // Index 10: values 0..19 all 20: 150 + 5.
    EXPECT_EQ(a.getValue(10), 20 * 255 / 155);
    EXPECT_EQ(a.getNormaliser(), 155);
    EXPECT_EQ(a.getValue(35), uint8_t(200 * 255 / 155));
    EXPECT_EQ(a.getValue(40), 0);
}
