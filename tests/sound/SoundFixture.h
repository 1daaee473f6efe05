// The sound tests' set-up: the recording backend in place of the sound
// library, sound files in an in-memory package, a hand-driven clock and the
// log captured.
#pragma once
#include "../core/LogCapture.h"
#include "../core/MemoryPackage.h"
#include "../core/TestHelpers.h"
#include "core/GameOptionManager.h"
#include "core/Timer.h"
#include "platform/sound/recording/RecordingSound.h"
#include "platform/win/Clock.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

// A 16-bit PCM WAV of a sine tone.
inline std::string toneWav(int rate, int frames, int channels = 1, double amplitude = 0.5)
{
    std::string bytes;
    // Lowest byte first, as WAV wants it whatever the machine: 44100 is 0xAC44 and goes out as 44
    // AC 00 00.
    auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](uint16_t v)
    {
        bytes += char(v & 0xff);
        bytes += char(v >> 8);
    };
    const uint32_t dataSize = uint32_t(frames * channels * 2);
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, so 36 plus the data.
    // 2205 mono frames are 4410 bytes and give 4446.
    put32(36 + dataSize);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    bytes += "data";
    put32(dataSize);
    // The phase moves 0.0627 per frame, about 100 frames a wave, so the pitch follows the rate:
    // some 220 Hz at 22050 and 440 Hz at 44100. Keep amplitude within 1, or samples no longer fit
    // 16 bits.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            put16(uint16_t(int16_t(std::lround(amplitude * 32767.0 * std::sin(f * 0.0627)))));
    return bytes;
}

// Files every sound test may read, by exact name.
inline MemoryPackage &soundFiles()
{
    // Made and registered once per process, at the first call. Files a test adds stay for later
    // tests in the same run, so a test must write the contents it relies on.
    static std::shared_ptr<MemoryPackage> package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 7000);
        return created;
    }();
    return *package;
}

class SoundFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        recorder = static_cast<fsound::RecordingSound *>(
            fsound::setBackend(std::make_unique<fsound::RecordingSound>()));
        Timer::resetForTests();
        win::setManualTime(0);
        Timer::update();
        // The lengths are checked elsewhere: 2205 frames at 22050 Hz are 100 ms, and 44100 at
        // 44100 Hz are 1000 ms.
        soundFiles().files["sounds/beep.wav"] = toneWav(22050, 2205);
        soundFiles().files["sounds/boop.wav"] = toneWav(44100, 44100);
        soundFiles().files["sounds/broken.wav"] = "RIFF this is no sound at all";
        soundFiles().files["music/one.ogg"] = toneWav(44100, 100);
        soundFiles().files["music/two.ogg"] = toneWav(44100, 100);
        // Static, so an error left by an earlier test would show up in this one.
        sfx::SoundMixer::lastPlayError = 0;
    }
    void TearDown() override
    {
        // The mixer holds a plain pointer to the library, and the library closes through the
        // backend, so they go in this order. The recorder pointer is dead after setBackend.
        mixer.reset();
        if (lib)
            lib->close();
        lib.reset();
        fsound::setBackend(nullptr);
        win::clearManualTime();
    }

    // A started library (and, with withMixer, a mixer at full volumes).
    void start(bool withMixer = true)
    {
        lib = std::make_unique<sfx::SoundLib>();
        // A failed assertion only leaves start(), not the test that called it, and mixer then
        // stays empty.
        ASSERT_TRUE(lib->init(nullptr));
        if (withMixer)
            mixer = std::make_unique<sfx::SoundMixer>(lib.get());
        // Start-up calls are dropped, so tests compare only what they cause themselves.
        recorder->calls.clear();
    }
    void advance(int ms)
    {
        win::advanceManualTime(uint32_t(ms));
        Timer::update();
    }
    // The volume the backend holds for a channel, or -1 when it has no such channel, which keeps a
    // stopped sound apart from a silent one.
    int volumeOf(int channel) const
    {
        const auto *state = recorder->getChannel(channel);
        return state != nullptr ? state->volume : -1;
    }

    // A member, so it already listens when SetUp runs and catches messages logged while the
    // library and mixer are made.
    LogCapture log;
    fsound::RecordingSound *recorder = nullptr;
    std::unique_ptr<sfx::SoundLib> lib;
    std::unique_ptr<sfx::SoundMixer> mixer;
};
