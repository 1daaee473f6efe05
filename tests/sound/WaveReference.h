// The speech loudness walk done value by value, as the reader's fast walk
// must give it, for WAV files of the plain 44-byte header ("fmt " of 16
// bytes at 12, "data" at 36).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

inline bool isPlainWav(const std::string &file)
{
    return file.size() >= 44 && file.compare(0, 4, "RIFF") == 0 && file.compare(8, 8, "WAVEfmt ") == 0 &&
           file[16] == 16 && file[17] == 0 && file[18] == 0 && file[19] == 0 && file[20] == 1 &&
           file[21] == 0 && file.compare(36, 4, "data") == 0;
}

// The slice walk value by value, for a file of the plain 44-byte header.
inline std::vector<uint8_t> referenceSlices(const std::string &file, int sliceMs)
{
    auto u16 = [&file](size_t at)
    { return unsigned(uint8_t(file[at])) | unsigned(uint8_t(file[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const unsigned channels = u16(22), rate = u32(24), bits = u16(34), riffSize = u32(4);
    const unsigned bytesPerSlice = bits * channels * rate / 8 / (1000 / unsigned(sliceMs));
    std::vector<uint8_t> slices(std::min<size_t>(riffSize, file.size() - 8) / bytesPerSlice + 1, 0);
    std::vector<uint8_t> window(bytesPerSlice / 2, 0);
    size_t writePos = 0, at = 44, slice = 0;
    unsigned bytesRead = 0, valueNumber = 0;
    while (bytesRead < riffSize && at + bits / 8 <= file.size())
    {
        ++valueNumber;
        int loudness;
        if (bits == 8)
            loudness = uint8_t(file[at]);
        else
            loudness = (std::abs(int(int16_t(u16(at)))) >> 7) & 0xff;
        at += bits / 8;
        bytesRead += bits / 8;
        if (rate < 44100 || valueNumber % 2 == 0)
        {
            window[writePos] = uint8_t(loudness);
            writePos = (writePos + 1) % window.size();
        }
        if (bytesRead % bytesPerSlice == 0)
        {
            unsigned peak = 0, sum = 0;
            for (uint8_t v : window)
                peak = std::max<unsigned>(peak, v), sum += v;
            slices[slice++] = uint8_t(peak / 2 + sum / unsigned(window.size()) / 2);
        }
    }
    return slices;
}
