// varn_make_sounds: synthesises the demo's sounds (menu clicks, the knocks
// of its sound materials, the wind and the river of its outdoor ambience,
// the ford's two tunes and the pilot's
// spoken lines, a buzz through moving formants) as 16-bit
// mono WAV files into a data directory, so the demo carries no recorded
// sound.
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
// A knock: a short noise burst through a resonance at hz, dying fast.
std::vector<float> knock(float hz, float seconds, float volume, uint32_t seed)
{
    std::vector<float> samples(size_t(seconds * sampleRate));
    float low = 0.0f, band = 0.0f;
    const float f = 2.0f * std::sin(float(M_PI) * hz / sampleRate);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(int32_t(seed) >> 8) / float(1 << 23);
        const float t = float(i) / float(samples.size());
        const float excitation = i < 60 ? noise : 0.0f;
        low += f * band;
        band += f * (excitation - low - 0.08f * band);
        samples[i] = volume * std::exp(-6.0f * t) * band * 2.5f;
    }
    return samples;
}

// A loop of count samples from raw, which runs a quarter longer: the tail
// past the end fades into the start, so the loop has no seam.
std::vector<float> looped(const std::vector<float> &raw, size_t count, float volume)
{
    std::vector<float> samples(count);
    const size_t blend = count / 4;
    for (size_t i = 0; i < count; ++i)
    {
        float v = raw[i];
        if (i < blend)
        {
            const float w = float(i) / float(blend);
            v = raw[i] * w + raw[count + i] * (1.0f - w);
        }
        samples[i] = volume * v;
    }
    return samples;
}

// Wind: low-passed noise whose strength swells and falls, its two ends
// blended so that it loops without a click.
std::vector<float> wind(float seconds, float volume)
{
    const size_t count = size_t(seconds * sampleRate);
    std::vector<float> raw(count + count / 4);
    uint32_t seed = 20261227u;
    float smooth = 0.0f, smoother = 0.0f;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(int32_t(seed) >> 8) / float(1 << 23);
        smooth += 0.05f * (noise - smooth);
        smoother += 0.2f * (smooth - smoother);
        const float swell = 0.6f + 0.4f * float(std::sin(2.0 * M_PI * double(i) / double(count) * 2.0));
        raw[i] = smoother * swell * 6.0f;
    }
    return looped(raw, count, volume);
}
// Running water: brighter noise than the wind, with a fast ripple in its
// strength, its ends blended as the wind's are.
std::vector<float> river(float seconds, float volume)
{
    const size_t count = size_t(seconds * sampleRate);
    std::vector<float> raw(count + count / 4);
    uint32_t seed = 20261230u;
    float smooth = 0.0f, low = 0.0f;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(int32_t(seed) >> 8) / float(1 << 23);
        smooth += 0.35f * (noise - smooth);
        low += 0.02f * (smooth - low);
        const double t = double(i) / sampleRate;
        const float ripple = 0.7f + 0.2f * float(std::sin(2.0 * M_PI * 3.1 * t)) + 0.1f * float(std::sin(2.0 * M_PI * 7.3 * t));
        raw[i] = (smooth - low) * ripple * 1.4f;
    }
    return looped(raw, count, volume);
}

// A splash: a burst of bright noise that dies over half a second.
std::vector<float> splash(float seconds, float volume, uint32_t seed)
{
    std::vector<float> samples(size_t(seconds * sampleRate));
    float smooth = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(int32_t(seed) >> 8) / float(1 << 23);
        smooth += 0.5f * (noise - smooth);
        const float t = float(i) / float(samples.size());
        samples[i] = volume * std::exp(-5.0f * t) * std::fmin(1.0f, float(i) / 200.0f) * smooth;
    }
    return samples;
}

// A tune: the notes (semitones above the root, -1 a rest) played in turn,
// each a plucked tone over a soft drone of the root.
std::vector<float> tune(const std::vector<int> &notes, float rootHz, float noteSeconds, float volume)
{
    const size_t noteLength = size_t(noteSeconds * sampleRate);
    std::vector<float> samples(noteLength * notes.size());
    for (size_t n = 0; n < notes.size(); ++n)
        for (size_t i = 0; i < noteLength; ++i)
        {
            const double t = double(i) / sampleRate, all = double(n * noteLength + i) / sampleRate;
            float v = 0.25f * float(std::sin(2.0 * M_PI * rootHz * 0.5 * all));
            if (notes[n] >= 0)
            {
                const double hz = rootHz * std::pow(2.0, notes[n] / 12.0);
                v += float(std::exp(-3.0 * t) * (std::sin(2.0 * M_PI * hz * t) + 0.3 * std::sin(4.0 * M_PI * hz * t)));
            }
            samples[n * noteLength + i] = volume * v * std::fmin(1.0f, float(i) / 60.0f);
        }
    return samples;
}

// Speech of a kind: a voice's buzz (a pulse train at a pitch that drifts
// down over the line) through three resonances set to the vowel of each
// syllable, each syllable opened by a puff of noise (its consonant) and
// swelling and dying away, so that the loudness rises and falls as a
// speaker's does. The text names the syllables' vowels, one letter each
// (a, e, i, o, u); a space is a short pause between words, a full stop a
// longer one.
std::vector<float> speech(const std::string &syllables, float pitchHz, uint32_t seed)
{
    struct Vowel
    {
        char name;
        float f1, f2, f3;
    };
    const Vowel vowels[] = {{'a', 730, 1090, 2440}, {'e', 530, 1840, 2480}, {'i', 270, 2290, 3010},
                            {'o', 570, 840, 2410},  {'u', 300, 870, 2240}};
    constexpr float syllableSeconds = 0.19f, wordPause = 0.09f, stopPause = 0.3f;
    float total = 0.1f;
    for (char c : syllables)
        total += c == ' ' ? wordPause : c == '.' ? stopPause : syllableSeconds;
    std::vector<float> samples(size_t(total * sampleRate), 0.0f);
    // Three resonators (state-variable filters), retuned at each syllable.
    float low[3] = {}, band[3] = {};
    double phase = 0.0;
    size_t at = size_t(0.05f * sampleRate);
    size_t syllable = 0;
    for (char c : syllables)
    {
        if (c == ' ' || c == '.')
        {
            at += size_t((c == ' ' ? wordPause : stopPause) * sampleRate);
            continue;
        }
        const Vowel *vowel = &vowels[0];
        for (const Vowel &v : vowels)
            if (v.name == c)
                vowel = &v;
        const float formants[3] = {vowel->f1, vowel->f2, vowel->f3}, gains[3] = {1.0f, 0.5f, 0.25f};
        const size_t length = size_t(syllableSeconds * sampleRate);
        for (size_t i = 0; i < length && at + i < samples.size(); ++i)
        {
            const float t = float(i) / float(length);
            const float line = float(at + i) / float(samples.size());
            // Each syllable a little higher or lower, the line falling.
            const float pitch = pitchHz * (1.1f - 0.2f * line) * (syllable % 3 == 1 ? 1.06f : 1.0f);
            phase += pitch / sampleRate;
            phase -= std::floor(phase);
            const float buzz = phase < 0.08 ? 1.0f : -0.087f;
            seed = seed * 1664525u + 1013904223u;
            const float noise = float(int32_t(seed) >> 8) / float(1 << 23);
            const float consonant = t < 0.15f ? noise * (1.0f - t / 0.15f) * 0.5f : 0.0f;
            const float voiced = t < 0.12f ? t / 0.12f : std::pow(1.0f - (t - 0.12f) / 0.88f, 0.7f);
            float out = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                const float f = 2.0f * std::sin(float(M_PI) * formants[k] / sampleRate);
                low[k] += f * band[k];
                band[k] += f * (buzz * voiced - low[k] - 0.12f * band[k]);
                out += gains[k] * band[k];
            }
            samples[at + i] = 0.22f * out + consonant;
        }
        at += length;
        ++syllable;
    }
    // To a steady level: the loudest sample at 0.8.
    float peak = 0.0f;
    for (float v : samples)
        peak = std::fmax(peak, std::fabs(v));
    if (peak > 0.0f)
        for (float &v : samples)
            v *= 0.8f / peak;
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
    const std::filesystem::path sounds = std::filesystem::path(argv[1]) / "Data/Sounds";
    std::error_code error;
    for (const char *sub : {"GUI", "Materials", "Ambient", "Demo", "Defaultfx/Radar", "Speech", "Music"})
        std::filesystem::create_directories(sounds / sub, error);
    int failures = 0;
    auto save = [&](const char *name, const std::vector<float> &samples)
    {
        std::string path = (sounds / name).string();
        if (!writeFileAtomically(path, wav(samples)))
        {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    };
    save("GUI/click.wav", blip(1200.0f, 700.0f, 0.08f, 0.5f));
    save("GUI/mouseover.wav", blip(900.0f, 1000.0f, 0.04f, 0.25f));
    save("GUI/disabled.wav", blip(300.0f, 200.0f, 0.12f, 0.4f));
    save("Materials/crate_knock1.wav", knock(420.0f, 0.25f, 0.8f, 7u));
    save("Materials/crate_knock2.wav", knock(480.0f, 0.22f, 0.8f, 11u));
    save("Materials/ground_thud.wav", knock(110.0f, 0.3f, 0.9f, 5u));
    save("Ambient/wind.wav", wind(6.0f, 0.35f));
    // The river's rush, where the walker wades, and the splash as it steps in.
    save("Ambient/river.wav", river(4.0f, 0.4f));
    save("Ambient/splash.wav", splash(0.5f, 0.8f, 31u));
    // The scatter gun: its shot, a pellet off the ground, a pellet in a unit.
    save("Demo/scatter_shot.wav", knock(160.0f, 0.35f, 1.0f, 3u));
    save("Demo/ricochet.wav", blip(2600.0f, 900.0f, 0.15f, 0.35f));
    save("Demo/hit.wav", knock(300.0f, 0.15f, 0.8f, 13u));
    // The radar's sweep, each time it passes round.
    save("Defaultfx/Radar/radar_sweep.wav", blip(700.0f, 1400.0f, 0.2f, 0.15f));
    // A fresh clip going in.
    save("Demo/reload.wav", knock(650.0f, 0.12f, 0.7f, 17u));
    // The walker's lamp switched on or off: a short click.
    save("Defaultfx/flashlight_switch.wav", knock(900.0f, 0.06f, 0.6f, 19u));
    // The quicksave written: two rising notes.
    std::vector<float> saved = blip(880.0f, 900.0f, 0.09f, 0.4f);
    const std::vector<float> second = blip(1320.0f, 1350.0f, 0.14f, 0.4f);
    saved.insert(saved.end(), second.begin(), second.end());
    save("GUI/saved.wav", saved);
    // The ford's pilot: "Pilot here. The river runs fast, but the ford is
    // shallow." and "Raiders on the east bank. I'm going over."
    save("Speech/ford_pilot_1.wav", speech("ai e. e i e u a. u e o i a o.", 118.0f, 23u));
    save("Speech/ford_pilot_2.wav", speech("ei e o e i ea. ai o i o e.", 124.0f, 29u));
    // The ford's music: two short tunes that its playlist plays in turn.
    save("Music/ford_1.wav", tune({0, 4, 7, 4, 9, 7, 4, -1, 2, 5, 9, 5, 7, -1, 0, -1}, 220.0f, 0.5f, 0.3f));
    save("Music/ford_2.wav", tune({7, 5, 3, -1, 3, 5, 7, 10, 8, 7, 5, -1, 3, 2, 0, -1}, 196.0f, 0.45f, 0.3f));
    return failures == 0 ? 0 : 1;
}
