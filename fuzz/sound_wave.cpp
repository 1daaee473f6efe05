// Fuzzes the speech WAV reader: the input's bytes as a WAV file, read into
// loudness slices of a few lengths, analysed and read back.
#include "core/Logger.h"
#include "sound/WaveFileReader.h"

#include <cstdint>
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
    std::vector<uint8_t> bytes(data + (size > 0 ? 1 : 0), data + size);
    sfx::WaveFileReader reader("fuzz.wav", std::move(bytes));
    sfx::AmplitudeArray array;
    reader.readAmplitudeArray(sliceMs, array);
    array.analyse();
    for (int i = 0; i < array.getSize() + 2; ++i)
        array.getValue(i);
    return 0;
}
