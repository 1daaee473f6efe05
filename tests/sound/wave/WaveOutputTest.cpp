// A tone played through the whole sound path (mixer, library, OpenAL Soft)
// into OpenAL Soft's file-writing output: it comes out as long as it went
// in, at the level the mixer's distance volume gives. Its own program, since
// OpenAL Soft reads its settings once per process.
#include "../../core/MemoryPackage.h"
#include "../../core/TestHelpers.h"
#include "platform/sound/SoundBackend.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace
{

TempDir *outputDir = nullptr;
constexpr int rate = 44100;
constexpr int toneFrames = 17640; // 0.4 s
constexpr double toneAmplitude = 0.5;

std::string toneFile()
{
    std::string path = outputDir->file("tone.wav");
    SF_INFO info = {};
    info.channels = 1;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> pcm(toneFrames);
    for (int f = 0; f < toneFrames; ++f)
        pcm[size_t(f)] =
            short(std::lround(toneAmplitude * 32767.0 * std::sin(2.0 * M_PI * 1000.0 * f / rate)));
    sf_writef_short(file, pcm.data(), toneFrames);
    sf_close(file);
    return readWholeFile(path);
}

// Full volume, the listener at the origin looking along z.
void hearFromTheOrigin(sfx::SoundMixer &mixer)
{
    mixer.setVolume(100, 100, 100, 100);
    mixer.setListener(0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0);
    mixer.setListenerPosition(0, 0, 0);
}

// What OpenAL Soft's file output wrote, interleaved; empty if it wrote nothing.
std::vector<double> readOutput(SF_INFO &info)
{
    SNDFILE *file = sf_open(outputDir->file("out.wav").c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<double> out(size_t(info.frames) * size_t(info.channels));
    sf_readf_double(file, out.data(), info.frames);
    sf_close(file);
    return out;
}

TEST(WaveOutput, ToneComesOutAtTheDistanceVolume)
{
    auto package = std::make_shared<MemoryPackage>();
    package->files["wave/tone.wav"] = toneFile();
    norquell::filesystem::FilePackageManager::getInstance().addPackage(package, 7200);

    int expectedVolume;
    {
        sfx::SoundLib lib;
        lib.setMixingParameters(rate, 16);
        ASSERT_TRUE(lib.init(nullptr));
        sfx::SoundMixer mixer(&lib);
        hearFromTheOrigin(mixer);
        auto sample = mixer.loadSample("wave/tone.wav", false);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->getLength(), 400);
        // 40 game units (4 after the division) of a range of 10, at 80 %.
        int channel = mixer.playSoundEffect(sample.get(), false, 10.0f, 100);
        ASSERT_GE(channel, 0);
        mixer.setSoundPosition(channel, 0, 0, 40, 0, 0, 0, 80);
        mixer.update(0);
        expectedVolume = sfx::toLibraryVolume(0.6f * 0.8f);
        for (int t = 10; t < 3000 && mixer.getPlayingSoundCount() > 0; t += 10)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mixer.update(t);
        }
        EXPECT_EQ(mixer.getPlayingSoundCount(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the writer catches up
        lib.close();
    }

    SF_INFO info = {};
    const std::vector<double> out = readOutput(info);
    ASSERT_FALSE(out.empty()) << "no output written";
    ASSERT_EQ(info.channels, 1);
    ASSERT_EQ(info.samplerate, rate);

    const double expectedGain = expectedVolume / 255.0;
    const double threshold = 0.05 * toneAmplitude * expectedGain;
    size_t first = out.size(), last = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > threshold)
        {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, last) << "no tone in the output";
    const double length = double(last - first + 1);
    EXPECT_NEAR(length, toneFrames, rate * 0.005); // within 5 ms

    double sum = 0;
    const size_t edge = rate / 100;
    for (size_t i = first + edge; i + edge <= last; ++i)
        sum += out[i] * out[i];
    const double rms = std::sqrt(sum / double(last - first + 1 - 2 * edge));
    const double expectedRms = toneAmplitude / std::sqrt(2.0) * expectedGain;
    EXPECT_NEAR(20.0 * std::log10(rms / expectedRms), 0.0, 1.0) << rms << " against " << expectedRms;
}

// A streamed sound (the quicksave's chime) played on a channel that a
// sample played on before comes out whole after it: the output holds two
// tones' worth of sound, not one.
TEST(WaveOutput, AStreamAfterASampleOnTheSameChannelIsHeard)
{
    auto package = std::make_shared<MemoryPackage>();
    package->files["wave/sample.wav"] = toneFile();
    package->files["wave/stream.wav"] = toneFile();
    norquell::filesystem::FilePackageManager::getInstance().addPackage(package, 7201);
    {
        sfx::SoundLib lib;
        lib.setMixingParameters(rate, 16);
        ASSERT_TRUE(lib.init(nullptr));
        sfx::SoundMixer mixer(&lib);
        hearFromTheOrigin(mixer);
        auto sample = mixer.loadSample("wave/sample.wav", false);
        ASSERT_NE(sample, nullptr);
        int channel = mixer.playSoundEffect(sample.get(), false, 10.0f, 100);
        ASSERT_GE(channel, 0);
        mixer.setSoundPosition(channel, 0, 0, 0, 0, 0, 0, 100);
        int t = 0;
        for (mixer.update(t); t < 3000 && mixer.getPlayingSoundCount() > 0; t += 10)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mixer.update(t);
        }
        ASSERT_EQ(mixer.getPlayingSoundCount(), 0);
        mixer.playStreamedSound("wave/stream.wav");
        // The stream plays out in about 0.4 s; a second more lets the
        // writer catch up.
        for (int waited = 0; waited < 1400; waited += 10, t += 10)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mixer.update(t);
        }
        lib.close();
    }
    SF_INFO info = {};
    const std::vector<double> out = readOutput(info);
    ASSERT_FALSE(out.empty()) << "no output written";
    size_t loud = 0;
    for (double v : out)
        loud += std::fabs(v) > 0.05 * toneAmplitude ? 1 : 0;
    // Of a sine above a twentieth of its peak: all but about 3 % of it.
    EXPECT_GT(double(loud), 2 * 0.9 * toneFrames) << "the stream was not heard";
    EXPECT_LT(double(loud), 2 * 1.05 * toneFrames);
}

} // namespace

int main(int argc, char **argv)
{
    TempDir dir;
    outputDir = &dir;
    const std::string config = dir.file("alsoft.conf");
    std::ofstream(config) << "[general]\ndrivers=wave\nchannels=mono\nfrequency=44100\nsample-type=int16\n"
                             "dither=false\n[wave]\nfile="
                          << dir.file("out.wav") << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    fsound::setBackend(nullptr);
    return result;
}
