#include "sound/WaveFileReader.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"

#include <algorithm>
#include <cstring>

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
    std::vector<uint8_t> fileData;
    bool open = false;
    uint64_t position = 0;
    Chunk riffChunk;

    bool read(void *out, uint64_t bytes)
    {
        if (position + bytes > fileData.size())
            return false;
        std::memcpy(out, fileData.data() + position, size_t(bytes));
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
        fileData.clear();
        fileData.shrink_to_fit();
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
    if (end > fileData.size())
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
    WaveFileReader other(fileName, std::move(bytes));
    impl.swap(other.impl);
}

WaveFileReader::WaveFileReader(const std::string &fileName, std::vector<uint8_t> bytes)
    : impl(std::make_unique<Impl>())
{
    impl->fileName = fileName;
    impl->fileData = std::move(bytes);
    if (impl->fileData.empty())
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
        impl->position = impl->fileData.size();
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
    const uint64_t present = std::min<uint64_t>(riffSize, f.fileData.size() - std::min<uint64_t>(8, f.fileData.size()));
    array.resize(int(std::min<uint64_t>(present / bytesPerSlice + 1, uint64_t(INT32_MAX))));

    const uint64_t available = f.fileData.size() - f.position;
    const uint64_t toRead = std::min(riffSize, available);
    if (bytesPerSlice > toRead)
    {
        // No slice completes.
        f.close();
        return;
    }
    const size_t windowLength = size_t(bytesPerSlice / 2);
    std::vector<uint8_t> window(windowLength, 0);
    size_t writePos = 0;
    const bool everySecond = samplesPerSecond >= 44100;
    const int valueBytes = bits / 8;
    const uint8_t *bytes = f.fileData.data() + f.position;
    uint64_t bytesRead = 0;
    uint64_t valueNumber = 0;
    int sliceIndex = 0;
    uint64_t nextSlice = bytesPerSlice;
    while (bytesRead + uint64_t(valueBytes) <= toRead)
    {
        ++valueNumber;
        uint8_t loudness;
        if (valueBytes == 1)
            loudness = bytes[bytesRead];
        else
        {
            const int sample = int16_t(get16(bytes + bytesRead));
            loudness = uint8_t((sample < 0 ? -sample : sample) >> 7);
        }
        bytesRead += uint64_t(valueBytes);
        if (!everySecond || (valueNumber & 1) == 0)
        {
            window[writePos] = loudness;
            if (++writePos == windowLength)
                writePos = 0;
        }
        // Slices end where bytesRead is a multiple of bytesPerSlice; 2-byte
        // values step over the odd multiples of an odd slice.
        if (bytesRead > nextSlice)
            nextSlice += bytesPerSlice;
        if (bytesRead == nextSlice)
        {
            nextSlice += bytesPerSlice;
            unsigned peak = 0;
            uint64_t sum = 0;
            for (uint8_t v : window)
            {
                peak = std::max<unsigned>(peak, v);
                sum += v;
            }
            array.set(sliceIndex++, uint8_t(peak / 2 + unsigned(sum / windowLength) / 2));
        }
    }
    f.position += bytesRead;
    // The file ended before the RIFF size: the slices not reached stay 0.
    if (bytesRead < riffSize)
        f.close();
}

} // namespace sfx
