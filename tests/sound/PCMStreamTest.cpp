// The video sound stream: blocks copied into the library's buffers, played
// time, and its lock against the stream thread.
#include "SoundFixture.h"
#include "sound/PCMBufferStream.h"

#include <thread>

namespace
{

// Checks a video sound stream mostly without a thread: the recording backend's pumpStream plays
// the library's callback, so each test decides when a buffer is filled and can read the bytes.
// SetUp starts the library and mixer and takes the builder from the mixer, and TearDown drops the
// stream while the backend is still there. The last test swaps in the OpenAL backend, whose own
// thread does the pulling.
class PCMStreamTest : public SoundFixture
{
  protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        start();
        // Only the 75 differs, so the 191 expected on the channel can come from nowhere else: 0.75
        // * 255 = 191.25, cut to 191.
        mixer->setVolume(100, 75, 100, 100);
        builder = mixer->getPCMStreamBuilder();
    }
    void TearDown() override
    {
        stream.reset(); // before the backend goes
        SoundFixture::TearDown();
    }
    // Valid only once stream holds a created stream, as the cast is unchecked and the pointer is
    // dereferenced.
    sfx::PCMBufferStream &pcm() { return static_cast<sfx::PCMBufferStream &>(*stream); }
    IPCMStreamBuilder *builder = nullptr;
    std::shared_ptr<IPCMStream> stream;
};

TEST_F(PCMStreamTest, CreatedPlayingAtTheEffectsVolume)
{
    stream = builder->createStream();
    const std::string ch = std::to_string(pcm().getChannel());
    EXPECT_EQ(recorder->callText(), "FSOUND_Stream_Create(callback, 8000, 0x2050, 22050) = stream#1\n"
                                    "FSOUND_Stream_PlayEx(-1, stream#1, null, 1) = " +
                                        ch + "\nFSOUND_SetVolume(" + ch + ", 191)\nFSOUND_SetPaused(" + ch +
                                        ", 0)\nFSOUND_Update()\n");
    builder->setStereo(false);
    builder->setBits(8);
    builder->setFrequency(11025);
    // Drops the first stream's calls, so that front() is the creation made with the changed
    // settings. The buffer is 2000 frames in both cases: 2000 * 4 bytes for 16-bit stereo, 2000 *
    // 1 for 8-bit mono, whatever the frequency.
    recorder->calls.clear();
    auto mono = builder->createStream();
    EXPECT_EQ(recorder->calls.front(), "FSOUND_Stream_Create(callback, 2000, 0x2028, 11025) = stream#2");
}

TEST_F(PCMStreamTest, BlocksSplitAcrossCallbacks)
{
    stream = builder->createStream();
    std::string first(10000, 'a'), second(5000, 'b');
    stream->addBlock(first.data(), int(first.size()), 1, 2, 3, 4);
    stream->addBlock(second.data(), int(second.size()), 0, 0, 0, 0);
    std::vector<unsigned char> block;
    ASSERT_TRUE(recorder->pumpStream(pcm().getStream(), &block)); // before start: nothing taken
    EXPECT_EQ(block, std::vector<unsigned char>(8000, 0));
    EXPECT_EQ(stream->getPlayedTime(), 0);
    stream->start();
    recorder->pumpStream(pcm().getStream(), &block);
    EXPECT_EQ(std::string(block.begin(), block.end()), std::string(8000, 'a'));
    // 15000 bytes were queued and 8000 are gone. The 2000 left of the first block and the 5000 of
    // the second make 7000, and the last 1000 bytes must be zeroed.
    recorder->pumpStream(pcm().getStream(), &block);
    EXPECT_EQ(std::string(block.begin(), block.end()),
              std::string(2000, 'a') + std::string(5000, 'b') + std::string(1000, '\0'));
    stream->clear();
    stream->addBlock(first.data(), 100, 0, 0, 0, 0);
    recorder->pumpStream(pcm().getStream(), &block);
    EXPECT_EQ(block, std::vector<unsigned char>(8000, 0)); // cleared: copies nothing until started again
}

TEST_F(PCMStreamTest, PlayedTimeLagsTwoTenthsOfASecond)
{
    stream = builder->createStream();
    stream->start();
    // In units of 100 ns. One buffer is 2000 frames at 22050 Hz, about 907029.5 units, and 2000000
    // are taken off. Two buffers give 1814058, still below the lag, so 0; three give 2721088 -
    // 2000000 = 721088. Rounding each buffer down before adding would end in 721087.
    const int64_t expected[] = {0, 0, 721088, 1628117};
    for (int64_t time : expected)
    {
        recorder->pumpStream(pcm().getStream());
        EXPECT_EQ(stream->getPlayedTime(), time);
    }
    stream->clear();
    EXPECT_EQ(stream->getPlayedTime(), 0);
    stream->start(); // a new count from 0
    recorder->pumpStream(pcm().getStream());
    EXPECT_EQ(stream->getPlayedTime(), 0);
}

TEST_F(PCMStreamTest, FeedThreadAndMainThreadShareTheQueue)
{
    // The real library's own stream thread against blocks and clears here.
    mixer.reset();
    // The old library closes on the backend it was started with, before that one is replaced. From
    // here on recorder must not be used.
    lib->close();
    fsound::setBackend(fsound::createOpenALBackend());
    lib = std::make_unique<sfx::SoundLib>();
    ASSERT_TRUE(lib->init(nullptr));
    mixer = std::make_unique<sfx::SoundMixer>(lib.get());
    builder = mixer->getPCMStreamBuilder();
    std::vector<char> data(4000, 7);
    for (int round = 0; round < 20; ++round)
    {
        stream = builder->createStream();
        stream->start();
        for (int i = 0; i < 50; ++i)
        {
            stream->addBlock(data.data(), int(data.size()), 0, 0, 0, 0);
            // Clears fall on i = 9, 19 and so on, starts on 0, 10 and so on. So a block is queued
            // between each clear and the next start, and each round ends on a clear.
            if (i % 10 == 9)
                stream->clear();
            if (i % 10 == 0)
                stream->start();
            std::this_thread::yield();
        }
        EXPECT_GE(stream->getPlayedTime(), 0);
        stream.reset(); // joins the feed thread
    }
    // Leaves mixer and lib empty, so the fixture's TearDown skips its own close.
    mixer.reset();
    lib->close();
    lib.reset();
}

} // namespace
