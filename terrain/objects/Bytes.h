// Little-endian reading and writing of the terrain's binary files. A reader
// never reads past its bytes: a short read gives zeros and marks the reader
// short, so a bad file is noticed once and read no further.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace game
{

class ByteReader
{
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    size_t left() const { return bytes.size() - at; }
    bool isShort() const { return shortRead; }
    // True when count items of itemSize bytes fit in what is left; marks the
    // reader short otherwise, so no caller allocates for a count the file
    // cannot hold.
    bool fits(long long count, size_t itemSize)
    {
        if (count >= 0 && (itemSize == 0 || uint64_t(count) <= left() / itemSize))
            return true;
        shortRead = true;
        return false;
    }

    uint8_t u8()
    {
        uint8_t v = 0;
        raw(&v, 1);
        return v;
    }
    bool boolean() { return u8() != 0; }
    uint16_t u16()
    {
        uint8_t b[2] = {};
        raw(b, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }
    int32_t i32()
    {
        uint8_t b[4] = {};
        raw(b, 4);
        return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
    }
    float f32()
    {
        const uint32_t u = uint32_t(i32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    // A 16-bit length, then that many bytes.
    std::string str()
    {
        const uint16_t length = u16();
        std::string s(length <= left() ? length : 0, '\0');
        if (length > left())
        {
            shortRead = true;
            at = bytes.size();
            return s;
        }
        raw(s.data(), length);
        return s;
    }
    void raw(void *out, size_t count)
    {
        if (count == 0)
            return;
        if (count > left())
        {
            std::memset(out, 0, count);
            shortRead = true;
            at = bytes.size();
            return;
        }
        std::memcpy(out, bytes.data() + at, count);
        at += count;
    }
    void skip(size_t count)
    {
        if (count > left())
        {
            shortRead = true;
            at = bytes.size();
            return;
        }
        at += count;
    }

  private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
    bool shortRead = false;
};

class ByteWriter
{
  public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void i32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; ++k)
            u8(uint8_t(u >> (8 * k)));
    }
    void f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        i32(int32_t(u));
    }
    // Longer texts are cut at 65535 bytes, the most a length can say.
    void str(const std::string &s)
    {
        const size_t length = std::min<size_t>(s.size(), 0xffff);
        u16(uint16_t(length));
        bytes.insert(bytes.end(), s.begin(), s.begin() + std::ptrdiff_t(length));
    }
    void raw(const void *data, size_t count)
    {
        if (count == 0)
            return;
        const uint8_t *p = static_cast<const uint8_t *>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
};

} // namespace game
