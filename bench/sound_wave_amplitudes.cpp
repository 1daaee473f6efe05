// The loudness slices of a minute of 44.1 kHz stereo speech, read from the
// WAV's bytes in memory, beside libsndfile decoding the same bytes to
// shorts with sf_readf_short. The slice walk should cost no more than the
// decode alone (a ratio of at most 1.0).
#include "sound/WaveFileReader.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A WAV image is built in memory once and both benchmarks read it, so no disk access enters the
// timings. Amplitudes hands the bytes to WaveFileReader and reduces them to loudness slices.
// SndfileReadShort gives libsndfile the same bytes through callbacks that work on a MemoryFile
// cursor, and decodes them block by block. Both report throughput over the same byte count, so
// their rates compare directly.
constexpr int rate = 44100;
constexpr int channels = 2;
constexpr int seconds = 60;

const std::vector<uint8_t> &wavBytes()
{
    static const std::vector<uint8_t> bytes = []
    {
        const uint32_t frames = rate * seconds;
        const uint32_t dataSize = frames * channels * 2;
        std::vector<uint8_t> out;
        out.reserve(44 + dataSize);
        // Appends the low n bytes of v, lowest first, as WAV stores numbers: put(44100, 4) writes
        // 44 AC 00 00 in hex.
        auto put = [&out](uint32_t v, int n)
        {
            for (int i = 0; i < n; ++i)
                out.push_back(uint8_t(v >> (8 * i)));
        };
        auto text = [&out](const char *tag)
        {
            for (const char *c = tag; *c != 0; ++c)
                out.push_back(uint8_t(*c));
        };
        text("RIFF");
        // The RIFF size leaves out its own eight-byte tag and size field: 44 header bytes less 8
        // is 36, plus the samples.
        put(36 + dataSize, 4);
        text("WAVEfmt ");
        put(16, 4);
        put(1, 2);
        put(channels, 2);
        put(rate, 4);
        put(rate * channels * 2, 4);
        put(channels * 2, 2);
        put(16, 2);
        text("data");
        put(dataSize, 4);
        // Speech-like: a tone whose loudness rises and falls four times a
        // second.
        for (uint32_t f = 0; f < frames; ++f)
        {
            // Swings between 0 and 1, one cycle every 11,025 frames.
            const double envelope = 0.5 + 0.5 * std::sin(f * 2.0 * M_PI * 4.0 / rate);
            const int16_t s = int16_t(envelope * 20000.0 * std::sin(f * 2.0 * M_PI * 220.0 / rate));
            put(uint16_t(s), 2);
            // The second channel is the first one inverted. Samples stay within 20000 either way,
            // so the negation fits 16 bits.
            put(uint16_t(-s), 2);
        }
        return out;
    }();
    return bytes;
}

// The cursor libsndfile gets back as the user pointer in each callback; it borrows the bytes and
// doesn't own them.
struct MemoryFile
{
    const std::vector<uint8_t> *bytes;
    sf_count_t position = 0;
};

sf_count_t length(void *user)
{
    return sf_count_t(static_cast<MemoryFile *>(user)->bytes->size());
}
sf_count_t seek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t size = sf_count_t(file->bytes->size());
    sf_count_t to = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? file->position + offset
                                         : size + offset;
    // Clamping to the range 0 to size keeps the remaining count in read from going negative, which
    // memcpy would take as a huge length.
    file->position = std::max<sf_count_t>(0, std::min(to, size));
    return file->position;
}
sf_count_t read(void *out, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    // Near the end this returns fewer bytes than asked, and 0 at the end: with 10 left, a request
    // for 16 gets 10.
    const sf_count_t n = std::min(count, sf_count_t(file->bytes->size()) - file->position);
    std::memcpy(out, file->bytes->data() + file->position, size_t(n));
    file->position += n;
    return n;
}
sf_count_t write(const void *, sf_count_t, void *)
{
    return 0;
}
sf_count_t tell(void *user)
{
    return static_cast<MemoryFile *>(user)->position;
}

void Amplitudes(benchmark::State &state)
{
    const std::vector<uint8_t> &bytes = wavBytes();
    // The reader shares the bytes, as it shares what it read from a package.
    auto shared = std::shared_ptr<const std::vector<uint8_t>>(&bytes, [](const std::vector<uint8_t> *) {});
    for (auto _ : state)
    {
        sfx::WaveFileReader reader("speech.wav", shared);
        sfx::AmplitudeArray array;
        reader.readAmplitudeArray(40, array);
        array.analyse();
        benchmark::DoNotOptimize(array.getPeak());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void SndfileReadShort(benchmark::State &state)
{
    const std::vector<uint8_t> &bytes = wavBytes();
    // Filled by position, so the callbacks must stay in the order length, seek, read, write, tell.
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    // sf_readf_short counts frames, so 4096 of them need 8192 shorts in stereo.
    std::vector<short> block(4096 * channels);
    for (auto _ : state)
    {
        // A new cursor each round starts the decode at byte 0; it must live until sf_close, since
        // the handle keeps its address.
        MemoryFile file{&bytes, 0};
        SF_INFO info{};
        SNDFILE *sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        if (sound == nullptr)
        {
            state.SkipWithError("libsndfile refused the WAV");
            break;
        }
        int64_t sum = 0;
        // Ends when a read returns 0 frames. The 2,646,000 frames take 645 full blocks and one of
        // 4080; adding one sample from each keeps the result in use.
        while (sf_count_t got = sf_readf_short(sound, block.data(), 4096))
            sum += block[size_t(got - 1)];
        sf_close(sound);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
} // namespace

BENCHMARK(Amplitudes)->Unit(benchmark::kMillisecond);
BENCHMARK(SndfileReadShort)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
