// Fuzzes the speech WAV reader: the input's bytes as a WAV file, read into
// loudness slices of a few lengths, analysed and read back. Files of the
// plain 44-byte header are also walked value by value, which the reader's
// fast walk must match slice for slice.
#include "core/Logger.h"
#include "sound/WaveFileReader.h"

#include "tests/sound/WaveReference.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = []
    {
        Logger::getInstance()->setLogLevel(0);
        return true;
    }();
    (void)quiet;
    // The first byte picks the slice length, the rest is the file.
    const int sliceMs = size > 0 ? 1 + data[0] * 4 : 40;
    const std::string file(reinterpret_cast<const char *>(data) + (size > 0 ? 1 : 0),
                           size - (size > 0 ? 1 : 0));
    auto bytes = std::make_shared<const std::vector<uint8_t>>(file.begin(), file.end());
    sfx::WaveFileReader reader("fuzz.wav", bytes);
    const bool opened = reader.isOpen();
    sfx::AmplitudeArray array;
    reader.readAmplitudeArray(sliceMs, array);

    // Both chunks inside the RIFF size, so that the reader finds them.
    if (opened && isPlainWav(file))
    {
        auto u16 = [&file](size_t at)
        { return unsigned(uint8_t(file[at])) | unsigned(uint8_t(file[at + 1])) << 8; };
        const unsigned channels = u16(22), rate = u16(24) | u16(26) << 16, bits = u16(34);
        const unsigned riffSize = u16(4) | u16(6) << 16;
        const int clamped = std::min(sliceMs, 1000);
        const unsigned bytesPerSlice =
            rate <= 200000 ? bits * channels * rate / 8 / unsigned(1000 / clamped) : 0;
        if ((bits == 8 || bits == 16) && (channels == 1 || channels == 2) && rate <= 200000 &&
            bytesPerSlice >= 2 && riffSize >= 36)
        {
            const std::vector<uint8_t> expected = referenceSlices(file, clamped);
            if (array.getSize() != int(expected.size()))
                __builtin_trap();
            for (int i = 0; i < array.getSize(); ++i)
                if (array.getRawValue(i) != expected[size_t(i)])
                    __builtin_trap();
        }
    }
    array.analyse();
    for (int i = 0; i < array.getSize() + 2; ++i)
        array.getValue(i);
    return 0;
}
