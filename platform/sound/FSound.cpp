// The FSOUND_ calls, each handed to the process's backend.
#include "platform/sound/FSound.h"

#include "platform/sound/SoundBackend.h"
#include "platform/sound/recording/RecordingSound.h"

#include <cstdlib>
#include <cstring>

namespace fsound
{
namespace
{
// Null until setBackend installs a backend or the first call through backend() makes one.
// FSOUND_Close leaves it in place, so a later FSOUND_Init reaches the same object.
std::unique_ptr<SoundBackend> current;

// Only the exact, case-sensitive text "recording" selects the recording backend; an unset variable
// or any other value gives OpenAL.
std::unique_ptr<SoundBackend> createFromEnvironment()
{
    const char *name = std::getenv("VARN_SOUND");
    // getenv returns null for an unset variable, and strcmp must not be given null, so the null
    // test comes first.
    if (name != nullptr && std::strcmp(name, "recording") == 0)
        return std::make_unique<RecordingSound>();
    return createOpenALBackend();
}
} // namespace

// Takes ownership, and the returned pointer is good only until the next replacement. Passing null
// empties the slot and returns null; the next call through backend() then reads the environment
// again.
SoundBackend *setBackend(std::unique_ptr<SoundBackend> backend)
{
    // The old backend is closed while it is still whole, because the move below destroys it. The
    // new one was already constructed by the caller at this point, so for a moment both exist.
    if (current)
        current->close();
    current = std::move(backend);
    return current.get();
}

// The environment is read only while no backend is in place, so changing the variable later has no
// effect on one already made.
SoundBackend &backend()
{
    if (!current)
        current = createFromEnvironment();
    return *current;
}

// The backend in place, or null: what is freed belongs to one that made it,
// never to one made for the free.
SoundBackend *existingBackend()
{
    return current.get();
}

} // namespace fsound

using fsound::backend;

// Like most calls here, this creates the backend if it is the first one made, so a setting given
// before FSOUND_Init lands on the object that init later runs on.
void FSOUND_SetOutput(int output)
{
    backend().setOutput(output);
}
int FSOUND_GetOutput()
{
    return backend().getOutput();
}
int FSOUND_GetNumDrivers()
{
    return backend().getNumDrivers();
}
const char *FSOUND_GetDriverName(int driver)
{
    return backend().getDriverName(driver);
}
bool FSOUND_GetDriverCaps(int driver, unsigned int *caps)
{
    return backend().getDriverCaps(driver, caps);
}
int FSOUND_GetDriver()
{
    return backend().getDriver();
}
void FSOUND_SetHWND(void *window)
{
    backend().setHWND(window);
}
void FSOUND_SetMinHardwareChannels(int count)
{
    backend().setMinHardwareChannels(count);
}
void FSOUND_SetMaxHardwareChannels(int count)
{
    backend().setMaxHardwareChannels(count);
}
void FSOUND_SetSpeakerMode(int mode)
{
    backend().setSpeakerMode(mode);
}
bool FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags)
{
    return backend().init(mixRate, maxSoftwareChannels, flags);
}
// Closes the backend without deleting it, which is why existingBackend() still finds it when a
// sample is freed afterwards.
void FSOUND_Close()
{
    backend().close();
}
void FSOUND_Update()
{
    backend().update();
}
void FSOUND_3D_SetRolloffFactor(float factor)
{
    backend().setRolloffFactor(factor);
}
bool FSOUND_GetNumHWChannels(int *num2d, int *num3d, int *total)
{
    return backend().getNumHWChannels(num2d, num3d, total);
}
void FSOUND_3D_Listener_SetAttributes(const float *position, const float *velocity, float forwardX,
                                      float forwardY, float forwardZ, float upX, float upY, float upZ)
{
    // The backend takes each direction as a pointer to three floats. These arrays live only for
    // this call, so a backend has to copy what it wants to keep.
    const float forward[3] = {forwardX, forwardY, forwardZ};
    const float up[3] = {upX, upY, upZ};
    backend().setListener(position, velocity, forward, up);
}
bool FSOUND_Reverb_SetProperties(const FSOUND_REVERB_PROPERTIES *properties)
{
    // A null record returns false before backend() is evaluated, so it doesn't create a backend
    // either.
    return properties != nullptr && backend().setReverb(*properties);
}

FSOUND_SAMPLE *FSOUND_Sample_Load(int index, const char *data, unsigned int mode, int offset, int length)
{
    return backend().sampleLoad(index, data, mode, offset, length);
}
void FSOUND_Sample_Free(FSOUND_SAMPLE *sample)
{
    // Goes through existingBackend() rather than backend(), so a free before first use or after
    // setBackend(nullptr) does nothing.
    if (sample != nullptr && fsound::existingBackend() != nullptr)
        fsound::existingBackend()->sampleFree(sample);
}
bool FSOUND_Sample_GetDefaults(FSOUND_SAMPLE *sample, int *frequency, int *volume, int *pan, int *priority)
{
    // For a null sample the four outputs are left untouched.
    return sample != nullptr && backend().sampleGetDefaults(sample, frequency, volume, pan, priority);
}
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE *sample)
{
    return sample == nullptr ? 0 : backend().sampleGetLength(sample);
}

// The DSP unit is ignored. A null sample gives -1, a negative handle, so the result of a failed
// load can be passed on without a check.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE *sample, FSOUND_DSPUNIT *, bool paused)
{
    return sample == nullptr ? -1 : backend().playSound(channel, sample, paused);
}
// Channel handles are passed on unchecked, here and in the calls below; telling a stale or
// negative handle from a live one is the backend's work.
bool FSOUND_SetPriority(int channel, int priority)
{
    return backend().setPriority(channel, priority);
}
bool FSOUND_SetLoopMode(int channel, unsigned int mode)
{
    return backend().setLoopMode(channel, mode);
}
bool FSOUND_SetPaused(int channel, bool paused)
{
    return backend().setPaused(channel, paused);
}
bool FSOUND_GetPaused(int channel)
{
    return backend().getPaused(channel);
}
bool FSOUND_SetVolume(int channel, int volume)
{
    return backend().setVolume(channel, volume);
}
bool FSOUND_SetFrequency(int channel, int frequency)
{
    return backend().setFrequency(channel, frequency);
}
int FSOUND_GetFrequency(int channel)
{
    return backend().getFrequency(channel);
}
bool FSOUND_SetPan(int channel, int pan)
{
    return backend().setPan(channel, pan);
}
bool FSOUND_3D_SetAttributes(int channel, const float *position, const float *velocity)
{
    return backend().set3DAttributes(channel, position, velocity);
}
bool FSOUND_StopSound(int channel)
{
    return backend().stopSound(channel);
}
bool FSOUND_IsPlaying(int channel)
{
    return backend().isPlaying(channel);
}

FSOUND_STREAM *FSOUND_Stream_Open(const char *name, unsigned int mode, int offset, int length)
{
    return name == nullptr ? nullptr : backend().streamOpen(name, mode, offset, length);
}
FSOUND_STREAM *FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                    int frequency, void *userData)
{
    // Backends may count on a callback and on positive length and frequency; a length of 0, for
    // example, returns null here. The mode bits are not checked.
    if (callback == nullptr || length <= 0 || frequency <= 0)
        return nullptr;
    return backend().streamCreate(callback, length, mode, frequency, userData);
}
int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM *stream, FSOUND_DSPUNIT *, bool paused)
{
    return stream == nullptr ? -1 : backend().streamPlay(channel, stream, paused);
}
bool FSOUND_Stream_Close(FSOUND_STREAM *stream)
{
    // The order matters: the backend pointer is tested before it is used, and the backend's own
    // result is returned only when both tests pass.
    return stream != nullptr && fsound::existingBackend() != nullptr &&
           fsound::existingBackend()->streamClose(stream);
}
bool FSOUND_Stream_SetMode(FSOUND_STREAM *stream, unsigned int mode)
{
    return stream != nullptr && backend().streamSetMode(stream, mode);
}
bool FSOUND_Stream_SetTime(FSOUND_STREAM *stream, int milliseconds)
{
    return stream != nullptr && backend().streamSetTime(stream, milliseconds);
}
