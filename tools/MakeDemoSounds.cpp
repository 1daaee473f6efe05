// varn_make_sounds: synthesises the demo's interface sounds (menu clicks) as
// 16-bit mono WAV files into a data directory, so the demo carries no
// recorded sound.
//   varn_make_sounds DATA_DIR
#include "core/AtomicFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 22050;

void put16(std::string &out, uint16_t v)
{
    out.push_back(char(v & 255));
    out.push_back(char(v >> 8));
}

void put32(std::string &out, uint32_t v)
{
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

std::string wav(const std::vector<float> &samples)
{
    std::string out = "RIFF";
    put32(out, uint32_t(36 + samples.size() * 2));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, sampleRate);
    put32(out, sampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(samples.size() * 2));
    for (float s : samples)
        put16(out, uint16_t(int16_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f))));
    return out;
}

// A tone that falls from one pitch to another and dies away.
std::vector<float> blip(float fromHz, float toHz, float seconds, float volume)
{
    std::vector<float> samples(size_t(seconds * sampleRate));
    double phase = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        float t = float(i) / float(samples.size());
        float hz = fromHz + (toHz - fromHz) * t;
        phase += 2.0 * M_PI * hz / sampleRate;
        float envelope = std::exp(-5.0f * t) * std::fmin(1.0f, float(i) / 40.0f);
        samples[i] = volume * envelope * float(std::sin(phase));
    }
    return samples;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "Data/Sounds/GUI";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    int failures = 0;
    auto save = [&](const char *name, const std::vector<float> &samples)
    {
        std::string path = (dir / name).string();
        if (!writeFileAtomically(path, wav(samples)))
        {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    };
    save("click.wav", blip(1200.0f, 700.0f, 0.08f, 0.5f));
    save("mouseover.wav", blip(900.0f, 1000.0f, 0.04f, 0.25f));
    save("disabled.wav", blip(300.0f, 200.0f, 0.12f, 0.4f));
    return failures == 0 ? 0 : 1;
}
