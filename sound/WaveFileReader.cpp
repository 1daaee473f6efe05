#include "sound/WaveFileReader.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace sfx
{

// [SECTION] Amplitude arrays

void AmplitudeArray::analyse()
{
    if (values.empty())
        return;
    peak = std::max<uint8_t>(*std::max_element(values.begin(), values.end()), 10);
    normaliser = peak;
}

uint8_t AmplitudeArray::getValue(int index)
{
    const int n = getSize();
    if (index < 0 || index >= n)
        return 0;
    if (index >= 10 && index + 10 < n)
    {
        const auto from = values.begin() + (index - 10);
        const int localMax = std::max<int>(*std::max_element(from, from + 20), 10);
        normaliser = uint8_t((peak * 3) / 4 + localMax / 4);
    }
    // A normaliser of 0 only before analysis: the slice reads as silence.
    if (normaliser == 0)
        return 0;
    return uint8_t((values[size_t(index)] * 255) / normaliser);
}

// [SECTION] The reader

namespace
{
uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

struct Chunk
{
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t formType = 0;
    uint64_t dataOffset = 0;
};

static_assert(std::endian::native == std::endian::little, "samples are read as they lie in memory");

// The loudness of every stride-th value into out: 8-bit values as they
// are, 16-bit ones as |s| >> 7 kept to 8 bits (so -32768 gives 0). The
// walk over a minute of speech is memory bound: SSE2 keeps it so.
// limit: the values readable from values on; whole registers are loaded
// only inside it.
template <int Stride> void enterBytes(const uint8_t *values, uint64_t entries, uint64_t limit, uint8_t *out)
{
    uint64_t e = 0;
#if defined(__SSE2__)
    if constexpr (Stride == 2)
    {
        const __m128i low = _mm_set1_epi16(0x00ff);
        for (; e + 16 <= entries && 2 * (e + 16) <= limit; e += 16)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(values + 2 * e));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(values + 2 * e + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + e),
                             _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
        }
    }
#endif
    for (; e < entries; ++e)
        out[e] = values[e * Stride];
}

#if defined(__SSE2__)
// Eight signed 16-bit values to their loudness in the low bytes of lanes.
inline __m128i loudness16(__m128i samples)
{
    const __m128i absolute = _mm_max_epi16(samples, _mm_sub_epi16(_mm_setzero_si128(), samples));
    return _mm_and_si128(_mm_srli_epi16(absolute, 7), _mm_set1_epi16(0x00ff));
}

// The even 16-bit lanes of a and b, in order.
inline __m128i evenLanes(__m128i a, __m128i b)
{
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}
#endif

template <int Stride> void enterSamples(const uint8_t *values, uint64_t entries, uint64_t limit, uint8_t *out)
{
    uint64_t e = 0;
#if defined(__SSE2__)
    auto load = [values](uint64_t value)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(values + 2 * value)); };
    for (; e + 16 <= entries && Stride * (e + 16) <= limit; e += 16)
    {
        // A few cache lines ahead: the loads, not the arithmetic, bound the
        // walk.
        _mm_prefetch(reinterpret_cast<const char *>(values + 2 * Stride * e + 2048), _MM_HINT_T0);
        __m128i first, second;
        if constexpr (Stride == 1)
        {
            first = load(e);
            second = load(e + 8);
        }
        else
        {
            first = evenLanes(load(2 * e), load(2 * e + 8));
            second = evenLanes(load(2 * e + 16), load(2 * e + 24));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + e),
                         _mm_packus_epi16(loudness16(first), loudness16(second)));
    }
#endif
    for (; e < entries; ++e)
    {
        int16_t sample;
        std::memcpy(&sample, values + 2 * e * Stride, 2);
        const int wide = sample;
        out[e] = uint8_t((wide < 0 ? -wide : wide) >> 7);
    }
}

// The largest byte of the window and the sum of all.
void windowPeakAndSum(const uint8_t *window, size_t length, uint8_t &peak, uint64_t &sum)
{
    size_t i = 0;
    peak = 0;
    sum = 0;
#if defined(__SSE2__)
    __m128i most = _mm_setzero_si128();
    __m128i total = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(window + i));
        most = _mm_max_epu8(most, v);
        total = _mm_add_epi64(total, _mm_sad_epu8(v, _mm_setzero_si128()));
    }
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), most);
    for (uint8_t lane : lanes)
        peak = std::max(peak, lane);
    alignas(16) uint64_t sums[2];
    _mm_store_si128(reinterpret_cast<__m128i *>(sums), total);
    sum = sums[0] + sums[1];
#endif
    for (; i < length; ++i)
    {
        peak = std::max(peak, window[i]);
        sum += window[i];
    }
}

// [SECTION] Slices that are whole windows

// When every slice holds the same number of values and the window is one or
// two whole slices (16-bit samples and an even slice size, as speech files
// have), a slice's loudness needs only its own peak and sum, and the values
// never go through the window: they are summed as they are read.
struct PeakAndSum
{
    uint8_t peak = 0;
    uint64_t sum = 0;
};

inline uint8_t loudnessOf(const uint8_t *value)
{
    int16_t sample;
    std::memcpy(&sample, value, 2);
    const int wide = sample;
    return uint8_t((wide < 0 ? -wide : wide) >> 7);
}

// The peak and sum of the loudness of the slice's entries: every value, or
// (Stride 2) the second of every pair.
template <int Stride> void addTail(const uint8_t *slice, uint64_t from, uint64_t entries, PeakAndSum &out)
{
    for (uint64_t e = from; e < entries; ++e)
    {
        const uint8_t loudness = loudnessOf(slice + 2 * (Stride * e + Stride - 1));
        out.peak = std::max(out.peak, loudness);
        out.sum += loudness;
    }
}

#if defined(__SSE2__)
// Once a slice: the lanes are folded in the registers.
inline PeakAndSum foldLanes(__m128i most, __m128i total)
{
    most = _mm_max_epu8(most, _mm_srli_si128(most, 8));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 4));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 2));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 1));
    total = _mm_add_epi64(total, _mm_unpackhi_epi64(total, total));
    PeakAndSum out;
    out.peak = uint8_t(_mm_cvtsi128_si32(most));
    out.sum = uint64_t(_mm_cvtsi128_si64(total));
    return out;
}

// 16 entries from 16 (Stride 1) or 32 (Stride 2) values at p, in some order:
// only their peak and sum are wanted.
template <int Stride> inline __m128i sixteenEntries(const uint8_t *p)
{
    auto load = [p](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)); };
    if constexpr (Stride == 1)
        return _mm_packus_epi16(loudness16(load(0)), loudness16(load(16)));
    else
    {
        // The second value of each pair is the high half of a 32-bit lane.
        const __m128i first = _mm_packs_epi32(_mm_srai_epi32(load(0), 16), _mm_srai_epi32(load(16), 16));
        const __m128i second = _mm_packs_epi32(_mm_srai_epi32(load(32), 16), _mm_srai_epi32(load(48), 16));
        return _mm_packus_epi16(loudness16(first), loudness16(second));
    }
}

template <int Stride> PeakAndSum slicePeakAndSumSse2(const uint8_t *slice, uint64_t entries)
{
    __m128i most = _mm_setzero_si128();
    __m128i total = _mm_setzero_si128();
    uint64_t e = 0;
    for (; e + 16 <= entries; e += 16)
    {
        _mm_prefetch(reinterpret_cast<const char *>(slice + 2 * Stride * e + 4096), _MM_HINT_T0);
        const __m128i v = sixteenEntries<Stride>(slice + 2 * Stride * e);
        most = _mm_max_epu8(most, v);
        total = _mm_add_epi64(total, _mm_sad_epu8(v, _mm_setzero_si128()));
    }
    PeakAndSum out = foldLanes(most, total);
    addTail<Stride>(slice, e, entries, out);
    return out;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define VARN_WAVE_AVX2 1
// The same in 32-byte registers where the processor has them: the walk is
// bound by how fast the loads go.
[[gnu::target("avx2")]] inline __m256i load256(const uint8_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

[[gnu::target("avx2")]] inline __m256i loudness256(__m256i samples)
{
    return _mm256_and_si256(_mm256_srli_epi16(_mm256_abs_epi16(samples), 7), _mm256_set1_epi16(0x00ff));
}

template <int Stride>
[[gnu::target("avx2")]] PeakAndSum slicePeakAndSumAvx2(const uint8_t *slice, uint64_t entries)
{
    __m256i most = _mm256_setzero_si256();
    __m256i total = _mm256_setzero_si256();
    uint64_t e = 0;
    for (; e + 32 <= entries; e += 32)
    {
        const uint8_t *p = slice + 2 * Stride * e;
        // Well ahead (prefetches never fault past the end): without them
        // the loads wait on memory half the time.
        _mm_prefetch(reinterpret_cast<const char *>(p + 4096), _MM_HINT_T0);
        if constexpr (Stride == 2)
            _mm_prefetch(reinterpret_cast<const char *>(p + 4096 + 64), _MM_HINT_T0);
        __m256i v;
        if constexpr (Stride == 1)
            v = _mm256_packus_epi16(loudness256(load256(p)), loudness256(load256(p + 32)));
        else
        {
            const __m256i first =
                _mm256_packs_epi32(_mm256_srai_epi32(load256(p), 16), _mm256_srai_epi32(load256(p + 32), 16));
            const __m256i second =
                _mm256_packs_epi32(_mm256_srai_epi32(load256(p + 64), 16), _mm256_srai_epi32(load256(p + 96), 16));
            v = _mm256_packus_epi16(loudness256(first), loudness256(second));
        }
        most = _mm256_max_epu8(most, v);
        total = _mm256_add_epi64(total, _mm256_sad_epu8(v, _mm256_setzero_si256()));
    }
    const __m128i most128 = _mm_max_epu8(_mm256_castsi256_si128(most), _mm256_extracti128_si256(most, 1));
    const __m128i total128 = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    PeakAndSum out = foldLanes(most128, total128);
    addTail<Stride>(slice, e, entries, out);
    return out;
}
#endif

template <int Stride> PeakAndSum slicePeakAndSum(const uint8_t *slice, uint64_t entries)
{
#if defined(VARN_WAVE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return slicePeakAndSumAvx2<Stride>(slice, entries);
#endif
#if defined(__SSE2__)
    return slicePeakAndSumSse2<Stride>(slice, entries);
#else
    PeakAndSum out;
    addTail<Stride>(slice, 0, entries, out);
    return out;
#endif
}

// Every whole slice of sliceBytes from data: a window of windowSlices (1 or
// 2) slices of entriesPerSlice each; slices before the first count as
// silence, as the empty window does.
template <int Stride>
int wholeWindowSlices(const uint8_t *data, uint64_t slices, uint64_t sliceBytes, uint64_t entriesPerSlice,
                      int windowSlices, AmplitudeArray &array)
{
    const uint64_t windowLength = entriesPerSlice * uint64_t(windowSlices);
    PeakAndSum previous;
    int index = 0;
    for (uint64_t k = 0; k < slices; ++k)
    {
        const PeakAndSum slice = slicePeakAndSum<Stride>(data + k * sliceBytes, entriesPerSlice);
        uint8_t peak = slice.peak;
        uint64_t sum = slice.sum;
        if (windowSlices == 2)
        {
            peak = std::max(peak, previous.peak);
            sum += previous.sum;
        }
        previous = slice;
        array.set(index++, uint8_t(peak / 2 + unsigned(sum / windowLength) / 2));
    }
    return index;
}

constexpr uint32_t fourCC(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}
} // namespace

class WaveFileReader::Impl
{
  public:
    std::string fileName;
    std::vector<uint8_t> format;
    std::shared_ptr<const std::vector<uint8_t>> fileData;
    size_t size() const { return fileData ? fileData->size() : 0; }
    const uint8_t *bytes() const { return fileData->data(); }
    bool open = false;
    uint64_t position = 0;
    Chunk riffChunk;

    bool read(void *out, uint64_t bytes)
    {
        if (position + bytes > size())
            return false;
        std::memcpy(out, this->bytes() + position, size_t(bytes));
        position += bytes;
        return true;
    }
    // The chunk of that id among the chunks from the read position to the
    // parent's end; the read position is then at its data.
    bool findChunk(uint32_t id, const Chunk &parent, Chunk &found)
    {
        const uint64_t parentEnd = parent.dataOffset + parent.size;
        while (position + 8 <= parentEnd)
        {
            uint8_t header[8];
            if (!read(header, 8))
                return false;
            found.id = get32(header);
            found.size = get32(header + 4);
            found.dataOffset = position;
            if (found.id == id)
                return true;
            position += uint64_t(found.size) + (found.size & 1);
        }
        return false;
    }
    bool findPosition();
    void close()
    {
        open = false;
        fileData.reset();
    }
};

bool WaveFileReader::Impl::findPosition()
{
    uint8_t header[12];
    position = 0;
    if (!read(header, 12) || get32(header) != fourCC("RIFF") || get32(header + 8) != fourCC("WAVE"))
        return false;
    riffChunk.id = get32(header);
    riffChunk.size = get32(header + 4);
    riffChunk.formType = get32(header + 8);
    riffChunk.dataOffset = 8;
    Chunk fmt;
    if (!findChunk(fourCC("fmt "), riffChunk, fmt) || fmt.size < 16)
        return false;
    format.assign(18, 0);
    if (!read(format.data(), 16))
        return false;
    if (get16(format.data()) != 1)
    {
        if (!read(format.data() + 16, 2))
            return false;
        format.resize(18 + get16(format.data() + 16));
        if (!read(format.data() + 18, format.size() - 18))
            return false;
    }
    // Leaving the chunk: to its padded end, which must lie in the file.
    const uint64_t end = fmt.dataOffset + fmt.size + (fmt.size & 1);
    if (end > size())
        return false;
    position = end;
    return true;
}

WaveFileReader::WaveFileReader(const std::string &fileName) : impl(std::make_unique<Impl>())
{
    impl->fileName = fileName;
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    std::vector<uint8_t> bytes;
    if (!stream.isEof() && stream.getSize() > 0)
    {
        bytes.resize(size_t(stream.getSize()));
        stream.read(reinterpret_cast<char *>(bytes.data()), int(bytes.size()));
    }
    WaveFileReader other(fileName, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
    impl.swap(other.impl);
}

WaveFileReader::WaveFileReader(const std::string &fileName, std::shared_ptr<const std::vector<uint8_t>> bytes)
    : impl(std::make_unique<Impl>())
{
    impl->fileName = fileName;
    impl->fileData = std::move(bytes);
    if (impl->size() == 0)
    {
        Logger::getInstance()->warning("Cannot open wave file: " + fileName);
        return;
    }
    impl->open = true;
    if (!impl->findPosition())
    {
        impl->close();
        return;
    }
    // The samples: the "data" chunk's data. Without one nothing is left to
    // read.
    impl->position = impl->riffChunk.dataOffset + 4;
    Chunk data;
    if (!impl->findChunk(fourCC("data"), impl->riffChunk, data))
        impl->position = impl->size();
}

WaveFileReader::~WaveFileReader() = default;

bool WaveFileReader::isOpen() const
{
    return impl->open;
}

void WaveFileReader::readAmplitudeArray(int sliceMs, AmplitudeArray &array)
{
    Impl &f = *impl;
    if (!f.open)
        return;
    const int channels = get16(f.format.data() + 2);
    const uint32_t samplesPerSecond = get32(f.format.data() + 4);
    const int bits = get16(f.format.data() + 14);
    if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2))
    {
        f.close();
        return;
    }
    sliceMs = std::clamp(sliceMs, 1, 1000);
    const uint64_t bytesPerSecond = uint64_t(bits) * uint64_t(channels) * samplesPerSecond / 8;
    const uint64_t slicesPerSecond = uint64_t(1000 / sliceMs);
    const uint64_t bytesPerSlice = bytesPerSecond / slicesPerSecond;
    // A window of no bytes has no mean: such a file reads as nothing.
    if (bytesPerSlice < 2)
        return;
    // The bytes the RIFF size claims, as far as the file has them.
    const uint64_t riffSize = f.riffChunk.size;
    const uint64_t fileSize = f.size();
    const uint64_t present = std::min<uint64_t>(riffSize, fileSize - std::min<uint64_t>(8, fileSize));
    array.resize(int(std::min<uint64_t>(present / bytesPerSlice + 1, uint64_t(INT32_MAX))));

    // Values are read whole while bytesRead is below the RIFF size, so the
    // last one may end a byte past it.
    const uint64_t valueBytes = uint64_t(bits / 8);
    const uint64_t available = fileSize - f.position;
    const uint64_t usable =
        valueBytes * std::min((riffSize + valueBytes - 1) / valueBytes, available / valueBytes);
    // A slice ends where bytesRead is a multiple of bytesPerSlice; 2-byte
    // values only reach the even multiples of an odd slice.
    const uint64_t step = valueBytes == 2 && (bytesPerSlice & 1) != 0 ? 2 * bytesPerSlice : bytesPerSlice;
    if (usable < step)
    {
        // No slice completes.
        f.close();
        return;
    }
    const uint8_t *data = f.bytes() + f.position;
    const bool everySecond = samplesPerSecond >= 44100;
    // 16-bit values and an even slice size: every slice starts on the same
    // value parity and holds the same entries, and the window is that one
    // slice, or (every second value) the last two.
    const uint64_t valuesPerSlice = bytesPerSlice / 2;
    if (valueBytes == 2 && (bytesPerSlice & 1) == 0 && (!everySecond || (valuesPerSlice & 1) == 0))
    {
        const uint64_t slices = usable / bytesPerSlice;
        if (everySecond)
            wholeWindowSlices<2>(data, slices, bytesPerSlice, valuesPerSlice / 2, 2, array);
        else
            wholeWindowSlices<1>(data, slices, bytesPerSlice, valuesPerSlice, 1, array);
        f.position += usable;
        if (usable < riffSize)
            f.close();
        return;
    }
    const size_t windowLength = size_t(bytesPerSlice / 2);
    std::vector<uint8_t> window(windowLength, 0);
    size_t writePos = 0;
    uint64_t next = step;
    uint64_t bytesRead = 0;
    uint64_t valuesRead = 0;
    int sliceIndex = 0;
    while (bytesRead < usable)
    {
        // The values up to the next slice end enter the window in runs
        // that do not wrap.
        const uint64_t chunkEnd = std::min(next, usable);
        const uint64_t count = (chunkEnd - bytesRead) / valueBytes;
        const uint8_t *values = data + bytesRead;
        // Value numbers count from 1: at 44100 Hz and above only the even
        // ones (odd offsets from the data's start) enter.
        uint64_t k = everySecond ? ((valuesRead & 1) == 0 ? 1 : 0) : 0;
        const uint64_t stride = everySecond ? 2 : 1;
        while (k < count)
        {
            const uint64_t room = windowLength - writePos;
            const uint64_t entries = std::min<uint64_t>((count - k + stride - 1) / stride, room);
            uint8_t *out = window.data() + writePos;
            const uint64_t limit = count - k;
            if (valueBytes == 1)
                everySecond ? enterBytes<2>(values + k, entries, limit, out)
                            : enterBytes<1>(values + k, entries, limit, out);
            else
                everySecond ? enterSamples<2>(values + 2 * k, entries, limit, out)
                            : enterSamples<1>(values + 2 * k, entries, limit, out);
            k += entries * stride;
            writePos += size_t(entries);
            if (writePos == windowLength)
                writePos = 0;
        }
        valuesRead += count;
        bytesRead = chunkEnd;
        if (bytesRead == next)
        {
            next += step;
            uint8_t peak;
            uint64_t sum;
            windowPeakAndSum(window.data(), windowLength, peak, sum);
            array.set(sliceIndex++, uint8_t(peak / 2 + unsigned(sum / windowLength) / 2));
        }
    }
    f.position += bytesRead;
    // The file ended before the RIFF size: the slices not reached stay 0.
    if (bytesRead < riffSize)
        f.close();
}

} // namespace sfx
