// The run-length codec and the record reader and writer.
#include "core/RLE1.h"

#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char magic[4] = {'R', 'L', 'E', '1'};

// Width and 16-bit markers are global state read by both rlePack and rleUnpack, so data must be
// unpacked under the same settings it was packed with.
int unitBits = 8;
uint16_t markers16[3] = {0xA0EA, 0xA0EB, 0xA0EC};
const uint8_t markers8[3] = {0xFA, 0xFB, 0xFC};

// Forces the file format's settings, so that earlier rleSetUnitBits or rleSetMarkers calls cannot
// change how a record is coded. Nothing restores the old settings: a direct codec call made
// afterwards works in 16 bits.
void useFileSettings()
{
    unitBits = 16;
    markers16[0] = 0xA0EA;
    markers16[1] = 0xA0EB;
    markers16[2] = 0xA0EC;
}

// Units over a byte block of either width; a missing high byte reads as 0.
struct Units
{
    const unsigned char *bytes;
    int byteCount;
    bool wide;
    int count() const { return wide ? (byteCount + 1) / 2 : byteCount; }
    // Only the missing high byte is checked for; the caller must keep i below count().
    unsigned get(int i) const
    {
        if (!wide)
            return bytes[i];
        unsigned low = bytes[2 * i];
        unsigned high = 2 * i + 1 < byteCount ? bytes[2 * i + 1] : 0;
        return low | high << 8;
    }
};

// Emits tokens under a hard limit of units. Once put returns false the output is incomplete and
// the whole attempt has to be dropped.
struct Packer
{
    unsigned char *out;
    bool wide;
    int limit;
    int emitted = 0;
    unsigned m1, m2, m3;

    bool put(unsigned unit)
    {
        if (emitted >= limit)
            return false;
        if (wide)
        {
            out[2 * emitted] = uint8_t(unit);
            out[2 * emitted + 1] = uint8_t(unit >> 8);
        }
        else
            out[emitted] = uint8_t(unit);
        ++emitted;
        return true;
    }

    // Writes value v occurring c + 1 times, taking the first form that fits. The order matters:
    // each later form may assume that the cheaper ones before it did not apply.
    bool run(unsigned v, unsigned c)
    {
        // One or two plain copies cost no more than a token. Marker values are kept out, because a
        // bare one would be read back as the start of a token.
        if (c <= 1 && (v < m1 || v > m3))
            return put(v) && (c == 0 || put(v));
        // Tested before the M2 form, which would also accept zero: in 8 bits M2 holds at most 16
        // copies, while M3 reaches 256.
        if (v == 0)
            return put(m3) && put(c);
        // Value and count share one unit: v = 5 with c = 9 gives 5 + 256 * 9 = 0x0905, which
        // unpacks to ten fives. This needs c to stay within 255.
        if (wide && v <= 255)
            return put(m2) && put(v + 256 * c);
        if (!wide && v <= 15 && c <= 15)
            return put(m2) && put(v + 16 * c);
        return put(m1) && put(v) && put(c);
    }
};
} // namespace

int rlePack(int bytes, const void *input, void *output)
{
    if (bytes <= 0 || input == nullptr || output == nullptr)
        return 0;
    bool wide = unitBits == 16;
    Units in{static_cast<const unsigned char *>(input), bytes, wide};
    int n = in.count();
    // With three units or fewer the limit of n - 3 would leave no room for any output.
    if (n <= 3)
        return 0;
    Packer packer{static_cast<unsigned char *>(output), wide, n - 3, 0, 0, 0, 0};
    packer.m1 = wide ? markers16[0] : markers8[0];
    packer.m2 = wide ? markers16[1] : markers8[1];
    packer.m3 = wide ? markers16[2] : markers8[2];
    unsigned current = in.get(0);
    unsigned repeat = 0;
    for (int i = 1; i < n; ++i)
    {
        unsigned value = in.get(i);
        // repeat counts the copies after the first and stops at 255 to fit the count's byte. A run
        // of 300 equal units therefore becomes two tokens, of 256 and 44 copies.
        if (value == current && repeat < 255)
        {
            ++repeat;
            continue;
        }
        // Past n - 3 units the block no longer pays.
        if (!packer.run(current, repeat))
            return 0;
        current = value;
        repeat = 0;
    }
    // The loop emits a run only when a different value or a full count ends it, so the last run is
    // still pending here.
    if (!packer.run(current, repeat))
        return 0;
    return wide ? packer.emitted * 2 : packer.emitted;
}

// Decodes token by token, checking the remaining input before each operand and the remaining room
// before each write. On a 0 return the output may already hold the units decoded before the
// failure.
int rleUnpack(int bytes, const void *input, void *output, int outputBytes)
{
    if (bytes <= 0 || input == nullptr || output == nullptr || outputBytes <= 0)
        return 0;
    bool wide = unitBits == 16;
    // Only whole units of input count.
    Units in{static_cast<const unsigned char *>(input), wide ? bytes & ~1 : bytes, wide};
    int n = in.count();
    unsigned m1 = wide ? markers16[0] : markers8[0];
    unsigned m2 = wide ? markers16[1] : markers8[1];
    unsigned m3 = wide ? markers16[2] : markers8[2];
    unsigned char *out = static_cast<unsigned char *>(output);
    int written = 0;

    // Writes value `times` times; false when it does not fit.
    auto write = [&](unsigned value, long times)
    {
        if (times <= 0)
            return true;
        int unitSize = wide ? 2 : 1;
        int room = outputBytes - written;
        if (times > room / unitSize)
        {
            // An odd 16-bit block ends in a half unit whose high byte is 0.
            if (!(wide && times == room / 2 + 1 && room % 2 == 1 && (value >> 8) == 0))
                return false;
        }
        for (long t = 0; t < times; ++t)
        {
            if (wide && written + 1 == outputBytes)
            {
                out[written++] = uint8_t(value);
                break;
            }
            out[written++] = uint8_t(value);
            if (wide)
                out[written++] = uint8_t(value >> 8);
        }
        return true;
    };

    int i = 0;
    while (i < n)
    {
        unsigned token = in.get(i++);
        bool ok;
        if (token < m1 || token > m3)
            ok = write(token, 1);
        else if (token == m1)
        {
            if (i + 2 > n)
                return 0;
            unsigned value = in.get(i);
            unsigned c = in.get(i + 1);
            i += 2;
            // The 16-bit count is signed: 0xFFFF is -1, so count + 1 is 0 and write succeeds
            // without output. In 8 bits the count is 0 to 255.
            long count = wide ? long(int16_t(uint16_t(c))) : long(c);
            ok = write(value, count + 1);
        }
        else if (token == m2)
        {
            if (i + 1 > n)
                return 0;
            unsigned w = in.get(i++);
            ok = wide ? write(w & 0xFF, long(w >> 8) + 1) : write(w & 0x0F, long(w >> 4) + 1);
        }
        else
        {
            if (i + 1 > n)
                return 0;
            unsigned c = in.get(i++);
            long count = wide ? long(int16_t(uint16_t(c))) : long(c);
            ok = write(0, count + 1);
        }
        if (!ok)
            return 0;
    }
    return written;
}

void rleSetMarkers(int longRun, int shortRun, int zeroRun)
{
    // The markers must be consecutive because the codec recognises them with one range test, below
    // m1 or above m3. A gap would turn ordinary values into markers.
    if (longRun < 0 || zeroRun > 0xFFFF || shortRun != longRun + 1 || zeroRun != shortRun + 1)
        return;
    markers16[0] = uint16_t(longRun);
    markers16[1] = uint16_t(shortRun);
    markers16[2] = uint16_t(zeroRun);
}

void rleSetUnitBits(int bits)
{
    if (bits == 8 || bits == 16)
        unitBits = bits;
}

// A handle works in one direction: reading sets stream, writing sets writer and file. The calls
// test these pointers to refuse the wrong direction. The writer owns file, so it is not closed
// separately.
struct RleFile
{
    NqFile *stream = nullptr;
    std::unique_ptr<AtomicFileWriter> writer;
    FILE *file = nullptr; // the writer's stream
    bool error = false;
    bool packed = false;
};

RleFile *rle_fopen(const char *path, const char *mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    if (strcmp(mode, "rb") == 0)
    {
        NqFile *probe = nq_fopen(path, "rb");
        if (probe == nullptr)
            return nullptr;
        char head[4] = {};
        bool packed = nq_fsize(probe) >= 4 && nq_fread(head, 1, 4, probe) == 4 && memcmp(head, magic, 4) == 0;
        nq_fclose(probe);
        NqFile *stream = nq_fopen(path, "rb");
        if (stream == nullptr)
            return nullptr;
        RleFile *handle = new RleFile();
        handle->stream = stream;
        handle->packed = packed;
        return handle;
    }
    if (strcmp(mode, "wb") == 0)
    {
        if (!norquell::filesystem::checkDataPath(path, "rle_fopen"))
            return nullptr;
        const std::string target = norquell::filesystem::DirectoryCache::getInstance().resolveForWrite(path);
        if (!makeFileDirectories(target))
            return nullptr;
        auto writer = std::make_unique<AtomicFileWriter>(target);
        if (!writer->isOpen())
            return nullptr;
        RleFile *handle = new RleFile();
        handle->file = writer->stream();
        handle->writer = std::move(writer);
        return handle;
    }
    return nullptr;
}

namespace
{
bool readInt(RleFile *file, int32_t &value)
{
    unsigned char bytes[4];
    if (nq_fread(bytes, 1, 4, file->stream) != 4)
        return false;
    // Assembled byte by byte, so the result does not depend on the host's byte order. The casts to
    // unsigned keep the shift by 24 out of the sign bit of int.
    value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                    uint32_t(bytes[3]) << 24);
    return true;
}

bool writeInt(FILE *file, int32_t value)
{
    unsigned char bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    return fwrite(bytes, 1, 4, file) == 4;
}

bool blockBytes(int size, int count, int &bytes)
{
    // Dividing tests for overflow before multiplying: size 2 allows a count up to 0x3fffffff. A
    // size or count of zero is valid and gives an empty block.
    if (size < 0 || count < 0 || (size > 0 && count > 0x7fffffff / size))
        return false;
    bytes = size * count;
    return true;
}

// Sets the sticky error flag, which no later success clears, and returns the 0 that the read and
// write calls hand on.
int fail(RleFile *file)
{
    file->error = true;
    return 0;
}
} // namespace

// A count of 0 also returns 0 on success, so only rle_ferror tells an empty block from a failure.
int rle_fread(void *buffer, int size, int count, RleFile *file)
{
    if (file == nullptr)
        return 0;
    int bytes;
    if (file->stream == nullptr || buffer == nullptr || !blockBytes(size, count, bytes))
        return fail(file);
    if (!file->packed)
    {
        if (bytes == 0)
            return count;
        // Read as a single element of the full block size, so a short read counts as a failure and
        // not as a smaller count.
        return nq_fread(buffer, size_t(bytes), 1, file->stream) == 1 ? count : fail(file);
    }
    char head[5];
    int32_t storedSize, unpackedSize;
    if (nq_fread(head, 1, 5, file->stream) != 5 || memcmp(head, magic, 4) != 0 ||
        (head[4] != 0 && head[4] != 1))
        return fail(file);
    bool packed = head[4] == 1;
    if (!readInt(file, storedSize) || !readInt(file, unpackedSize))
        return fail(file);
    // An empty block is stored as an empty record.
    if (storedSize < 0 || (storedSize == 0 && bytes > 0) || storedSize > bytes || unpackedSize != bytes ||
        (!packed && storedSize != bytes))
        return fail(file);
    if (!packed)
        return bytes == 0 || nq_fread(buffer, size_t(bytes), 1, file->stream) == 1 ? count : fail(file);
    std::vector<unsigned char> data(static_cast<size_t>(storedSize));
    if (nq_fread(data.data(), size_t(storedSize), 1, file->stream) != 1)
        return fail(file);
    useFileSettings();
    // Data that decodes to fewer bytes than the block is an error too, as the rest of the caller's
    // buffer would stay unset.
    if (rleUnpack(storedSize, data.data(), buffer, bytes) != bytes)
        return fail(file);
    return count;
}

int rle_fwrite(const void *buffer, int size, int count, RleFile *file)
{
    if (file == nullptr)
        return 0;
    int bytes;
    if (file->file == nullptr || buffer == nullptr || !blockBytes(size, count, bytes) ||
        bytes > 0x7fffffff - 16)
        return fail(file);
    useFileSettings();
    // The 16 spare bytes cover the extra byte rlePack asks for and keep the buffer non-empty for
    // an empty block. The size check above keeps the sum within int.
    std::vector<unsigned char> packedData(size_t(bytes) + 16);
    int packedSize = rlePack(bytes, buffer, packedData.data());
    // A packed size of 0 means packing did not pay, and the block is then stored unchanged with
    // flag 0.
    bool packed = packedSize > 0;
    const void *data = packed ? static_cast<const void *>(packedData.data()) : buffer;
    int storedSize = packed ? packedSize : bytes;
    unsigned char flag = packed ? 1 : 0;
    if (fwrite(magic, 1, 4, file->file) != 4 || fwrite(&flag, 1, 1, file->file) != 1 ||
        !writeInt(file->file, storedSize) || !writeInt(file->file, bytes) ||
        (storedSize > 0 && fwrite(data, 1, size_t(storedSize), file->file) != size_t(storedSize)))
        return fail(file);
    return count;
}

void rle_fclose(RleFile *file)
{
    if (file == nullptr)
        return;
    if (file->stream != nullptr)
        nq_fclose(file->stream);
    if (file->writer)
    {
        // The failure must be marked before commit, which decides whether the target is replaced.
        if (file->error)
            file->writer->markFailed();
        file->writer->commit();
    }
    delete file;
}

int rle_ferror(RleFile *file)
{
    return file != nullptr && file->error ? 1 : 0;
}
