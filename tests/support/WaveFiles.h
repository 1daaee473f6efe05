// Small WAV files made in memory, for the tests that play sounds.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// An 8-bit mono PCM WAV at 22050 Hz whose sample n is sample(n).
inline std::string byteWav(int frames, const std::function<uint8_t(int)> &sample)
{
    std::string wav = "RIFF";
    auto put32 = [&wav](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            wav += char((v >> (8 * i)) & 0xff);
    };
    put32(36 + uint32_t(frames));
    wav += "WAVEfmt ";
    put32(16);
    put32(1 | (1u << 16));
    put32(22050);
    put32(22050);
    put32(1 | (8u << 16));
    wav += "data";
    put32(uint32_t(frames));
    for (int n = 0; n < frames; ++n)
        wav += char(sample(n));
    return wav;
}

// Silence of that many frames (2205: 100 ms).
inline std::string silentWav(int frames = 2205)
{
    return byteWav(frames, [](int) { return uint8_t(128); });
}
