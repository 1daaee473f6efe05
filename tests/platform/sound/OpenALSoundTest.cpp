// The sound library stand-in on OpenAL Soft (its null output: no sound
// card) and libsndfile: decoding from memory, channels, streams fed from
// their own thread, and user streams.
#include "../../core/MemoryPackage.h"
#include "../../core/TestHelpers.h"
#include "platform/sound/FSound.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundDecoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// A tone written by libsndfile in the given format, as the file's bytes.
std::string encodedTone(int format, int channels, int rate, int frames)
{
    // libsndfile is given a path to write to here, so the tone takes a detour through a file and
    // is read back whole at the end.
    TempDir dir;
    std::string path = dir.file("tone");
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A format libsndfile cannot open for writing gives an empty string, which then fails in the
    // test that uses it.
    if (file == nullptr)
        return {};
    std::vector<short> pcm(size_t(frames * channels));
    // Samples are interleaved: frame f of channel c sits at f * channels + c, so frame 10 of a
    // stereo tone has its left sample at 20 and its right one at 21. Channels after the first stay
    // silent, which the mono mix check relies on.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(f * channels + c)] = short(c == 0 ? 8000 * std::sin(f * 0.05) : 0);
    sf_writef_short(file, pcm.data(), frames);
    // Closing finishes the header and flushes the data, so it has to come before the file is read
    // back.
    sf_close(file);
    return readWholeFile(path);
}

MemoryPackage &packagedSounds()
{
    // The initialiser runs once per process, so the package is registered once however many tests
    // ask for it. Entries in its file table outlive the test that added them.
    static std::shared_ptr<MemoryPackage> package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 7100);
        return created;
    }();
    return *package;
}

TEST(SoundDecoder, DecodesFilesFromMemoryAndRefusesTheRest)
{
    const std::string wav = encodedTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205);
    struct Case
    {
        const char *what;
        std::string bytes;
        bool decodes;
        size_t frames;
        int rate;
    };
    // The two cuts fail at different depths: 20 bytes end inside the WAV header, while 44 bytes
    // hold a full header with no samples after it. Both must be refused, not returned as an empty
    // sound.
    const Case cases[] = {
        {"wav", wav, true, 2205, 22050},
        {"stereo flac", encodedTone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 4410), true, 4410, 44100},
        {"ogg vorbis", encodedTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 4410), true, 4410, 44100},
        {"empty", "", false, 0, 0},
        {"no sound", "This is a text file, not a sound file at all.", false, 0, 0},
        {"cut in the header", wav.substr(0, 20), false, 0, 0},
        {"only the header", wav.substr(0, 44), false, 0, 0},
    };
    for (const Case &c : cases)
    {
        std::vector<short> pcm;
        int rate = 0;
        bool decoded = fsound::decodeMonoSample(c.bytes.data(), c.bytes.size(), pcm, rate);
        EXPECT_EQ(decoded, c.decodes) << c.what;
        // For refused input only the return value is checked; what is left in pcm and rate is not
        // part of the contract tested here.
        if (c.decodes)
        {
            EXPECT_EQ(pcm.size(), c.frames) << c.what;
            EXPECT_EQ(rate, c.rate) << c.what;
        }
    }
    // The stereo file's silent right channel halves the mono mix.
    std::vector<short> mono;
    int rate = 0;
    std::string stereo = encodedTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 100);
    ASSERT_TRUE(fsound::decodeMonoSample(stereo.data(), stereo.size(), mono, rate));
    // Worked through for frame 10: 8000 * sin(0.5) is 3835.4, stored in the file as 3835; mixed
    // with the right channel's 0 and halved it gives 1917.
    EXPECT_EQ(mono[10], short(short(8000 * std::sin(10 * 0.05)) / 2));
}

// Gives each test a freshly initialised library on its own OpenAL backend, and two packaged
// sounds: a 50 ms mono tone (2205 frames at 44100) that ends quickly, and a four second stereo one
// that is still playing when a test interferes with it.
class OpenALSound : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The backend goes in before FSOUND_Init, so that the initialisation is the new backend's.
        // If the assertion below fails, gtest skips the test body but still runs TearDown.
        fsound::setBackend(fsound::createOpenALBackend());
        ASSERT_TRUE(FSOUND_Init(44100, 16, 0));
        packagedSounds().files["stand-in/tone.wav"] =
            encodedTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 2205);
        packagedSounds().files["stand-in/long.ogg"] =
            encodedTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 4);
    }
    void TearDown() override { fsound::setBackend(nullptr); }

    FSOUND_SAMPLE *loadTone()
    {
        const std::string &bytes = packagedSounds().files["stand-in/tone.wav"];
        // FSOUND_LOADMEMORY makes the second argument the file's bytes and not a name, which is
        // why the length has to be passed too.
        return FSOUND_Sample_Load(FSOUND_UNMANAGED, bytes.data(), FSOUND_MONO | FSOUND_LOADMEMORY, 0,
                                  int(bytes.size()));
    }
    // Waits up to a few seconds for the condition.
    template <typename Condition> bool eventually(Condition condition)
    {
        // 400 tries 10 ms apart make about four seconds at worst; a condition that holds early
        // returns at once, so passing tests stay quick.
        for (int i = 0; i < 400; ++i)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

TEST_F(OpenALSound, SamplesPlayPausedUntilResumedAndEnd)
{
    FSOUND_SAMPLE *sample = loadTone();
    ASSERT_NE(sample, nullptr);
    int frequency = 0;
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr));
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(FSOUND_Sample_GetLength(sample), 2205u);

    // Started paused, so that the checks below do not race against a tone that lasts only 50 ms.
    int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(FSOUND_GetPaused(channel));
    // Twice the tone's length: a channel that was running in spite of the pause would have ended
    // by now.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(FSOUND_IsPlaying(channel)); // paused, never started
    // At 88200 frames a second the 2205 frames last 25 ms.
    FSOUND_SetFrequency(channel, 88200);
    EXPECT_EQ(FSOUND_GetFrequency(channel), 88200);
    EXPECT_TRUE(FSOUND_SetPaused(channel, false));
    EXPECT_TRUE(eventually([&] { return !FSOUND_IsPlaying(channel); })); // 50 ms at double speed
    EXPECT_FALSE(FSOUND_SetVolume(channel, 100));                        // the handle is stale now

    int looping = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, false);
    FSOUND_SetLoopMode(looping, FSOUND_LOOP_NORMAL);
    // Three times the tone's length, so only a loop can still be playing.
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(FSOUND_IsPlaying(looping));
    EXPECT_TRUE(FSOUND_StopSound(looping));
    EXPECT_FALSE(FSOUND_IsPlaying(looping));
    FSOUND_Sample_Free(sample);
}

TEST_F(OpenALSound, ChannelsRunOutAndComeBack)
{
    FSOUND_SAMPLE *sample = loadTone();
    std::vector<int> channels;
    // Paused channels do not end by themselves, so each one stays taken and the pool must run dry.
    // The 200 is only a bound that keeps the loop finite if it does not.
    for (int i = 0; i < 200; ++i)
    {
        int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
        if (channel < 0)
            break;
        channels.push_back(channel);
    }
    EXPECT_GE(channels.size(), 16u);
    EXPECT_LT(channels.size(), 200u);
    FSOUND_StopSound(channels[3]);
    int reused = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
    EXPECT_GE(reused, 0);
    // A freed channel comes back under a new handle. Otherwise code still holding the old one
    // would control a sound that is not its own.
    EXPECT_NE(reused, channels[3]);
    EXPECT_FALSE(FSOUND_SetPaused(channels[3], false)); // the old handle names nothing
    FSOUND_Sample_Free(sample);                         // frees its channels with it
    EXPECT_FALSE(FSOUND_IsPlaying(reused));
}

TEST_F(OpenALSound, StreamsReadThroughThePackagesAndEnd)
{
    EXPECT_EQ(FSOUND_Stream_Open("stand-in/missing.ogg", 0, 0, 0), nullptr);
    packagedSounds().files["stand-in/short.wav"] = packagedSounds().files["stand-in/tone.wav"];
    FSOUND_STREAM *stream = FSOUND_Stream_Open("stand-in/short.wav", 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, true);
    ASSERT_GE(channel, 0);
    // Three times the length of the sound, so a stream that ignored the pause would be over.
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(FSOUND_IsPlaying(channel)); // paused: waits
    FSOUND_SetPaused(channel, false);
    EXPECT_TRUE(eventually([&] { return !FSOUND_IsPlaying(channel); }));
    // Rewound, it plays again.
    FSOUND_Stream_SetTime(stream, 0);
    // Checked without waiting: the rewind itself must put the stream back into the playing state.
    // The channel number is still the one from before the end, unlike a sample's handle, which
    // goes stale when the sample ends.
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    FSOUND_Stream_SetMode(stream, FSOUND_LOOP_NORMAL);
    // Six times the sound's length, enough for several trips round the loop.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(FSOUND_IsPlaying(channel)); // looping: never ends
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
}

TEST_F(OpenALSound, StoppingStreamsMidPlayJoinsTheirThreads)
{
    // Many short rounds, to hit different moments in the life of the stream's thread. The two
    // conditions vary independently: every third round lets the stream run for 2 ms first, every
    // second one pauses and rewinds it before closing, so all four combinations occur.
    for (int i = 0; i < 300; ++i)
    {
        FSOUND_STREAM *stream = FSOUND_Stream_Open("stand-in/long.ogg", 0, 0, 0);
        ASSERT_NE(stream, nullptr);
        int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, false);
        ASSERT_GE(channel, 0);
        if (i % 3 == 0)
            std::this_thread::sleep_for(2ms);
        if (i % 2 == 0)
        {
            FSOUND_SetPaused(channel, true);
            FSOUND_Stream_SetTime(stream, 0);
        }
        ASSERT_TRUE(FSOUND_Stream_Close(stream));
    }
    // One left playing goes with the library.
    FSOUND_STREAM *open = FSOUND_Stream_Open("stand-in/long.ogg", 0, 0, 0);
    FSOUND_Stream_PlayEx(FSOUND_FREE, open, nullptr, false);
    // The library is closed while the stream still plays, and the stream's own close comes after
    // it. That late call must be harmless; its result is not checked.
    FSOUND_Close();
    FSOUND_Stream_Close(open);
}

// What the callback saw, handed from the stream's thread to the test. The counters are atomic
// because the test polls them while the stream is running.
struct UserStream
{
    std::atomic<int> calls{0};
    std::atomic<int> length{0};
    std::thread::id thread;
};

bool userCallback(FSOUND_STREAM *, void *buffer, int length, void *userData)
{
    auto *user = static_cast<UserStream *>(userData);
    std::memset(buffer, 1, size_t(length));
    user->length = length;
    user->thread = std::this_thread::get_id();
    // Counted last, so a test that sees the count rise also finds the length of that call already
    // stored.
    ++user->calls;
    return true;
}

TEST_F(OpenALSound, UserStreamsAskTheirCallbackForWholeBlocks)
{
    // The stream keeps a pointer to this local, so it must be closed before the function returns.
    UserStream user;
    FSOUND_STREAM *stream =
        FSOUND_Stream_Create(&userCallback, 8000, FSOUND_2D | FSOUND_STEREO | FSOUND_16BITS, 22050, &user);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, false);
    ASSERT_GE(channel, 0);
    // A block of 8000 bytes is 2000 frames of 16-bit stereo, about 91 ms at 22050. More than four
    // calls show that blocks are asked for again as they are used up, not just once.
    EXPECT_TRUE(eventually([&] { return user.calls > 4; }));
    EXPECT_EQ(user.length, 8000);
    EXPECT_NE(user.thread, std::this_thread::get_id());
    FSOUND_Stream_Close(stream);
    // Read after the close has returned; a thread still running would raise the count during the
    // sleep.
    int after = user.calls;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(user.calls, after); // no callback once closed
    // A block length of 0 could never be filled with sound, so no stream is created.
    EXPECT_EQ(FSOUND_Stream_Create(&userCallback, 0, FSOUND_MONO, 22050, &user), nullptr);
}

TEST(OpenALSoundNoDevice, ClosedLibraryRefusesQuietly)
{
    // A backend is set but FSOUND_Init is not called, so each call below meets a library that was
    // never opened, and the final close has nothing to end.
    fsound::setBackend(fsound::createOpenALBackend());
    const char data[] = "RIFF";
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_UNMANAGED, data, FSOUND_LOADMEMORY, 0, 4), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open("stand-in/tone.wav", 0, 0, 0), nullptr);
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    EXPECT_FALSE(FSOUND_SetVolume(-1, 10));
    FSOUND_Close();
    fsound::setBackend(nullptr);
}

} // namespace

namespace
{
TEST_F(OpenALSound, AStreamStoppedAfterItsEndStaysSilent)
{
    // Stored again here, so that this test also works when it runs alone or before the others.
    packagedSounds().files["stand-in/short.wav"] = packagedSounds().files["stand-in/tone.wav"];
    FSOUND_STREAM *stream = FSOUND_Stream_Open("stand-in/short.wav", 0, 0, 0);
    int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, false);
    EXPECT_TRUE(eventually([&] { return !FSOUND_IsPlaying(channel); }));
    // Paused and rewound, as a faded-out track is: it waits, it does not play.
    EXPECT_TRUE(FSOUND_SetPaused(channel, true));
    FSOUND_Stream_SetTime(stream, 0);
    std::this_thread::sleep_for(150ms);
    // A paused stream counts as playing, so both answers are true at once.
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    EXPECT_TRUE(FSOUND_GetPaused(channel));
    FSOUND_SetPaused(channel, false);
    EXPECT_TRUE(eventually([&] { return !FSOUND_IsPlaying(channel); })); // and plays out once resumed
    FSOUND_Stream_Close(stream);
}
} // namespace
