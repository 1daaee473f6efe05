// The sound library calls the game's sound code makes (the FSOUND_ family):
// output set-up, samples, channels, 3D, reverb and streams. Every call goes to
// one backend (SoundBackend.h): OpenAL Soft with libsndfile, or the recording
// backend of the tests. Callers never see OpenAL or libsndfile.
#pragma once

// [SECTION] Types and constants

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FSOUND_DSPUNIT;

// Fills buffer with length bytes of PCM; false ends the stream. Runs on the
// stream's own feed thread.
using FSOUND_STREAMCALLBACK = bool (*)(FSOUND_STREAM *stream, void *buffer, int length, void *userData);

// Output types. The OpenAL backend reports its own type after FSOUND_Init.
constexpr int FSOUND_OUTPUT_AUTODETECT = -1;
constexpr int FSOUND_OUTPUT_NOSOUND = 0;
constexpr int FSOUND_OUTPUT_DSOUND = 2;
constexpr int FSOUND_OUTPUT_OPENAL = 100;

// Driver capability bits.
constexpr unsigned int FSOUND_CAPS_EAX2 = 0x2;
constexpr unsigned int FSOUND_CAPS_EAX3 = 0x10;

constexpr int FSOUND_SPEAKERMODE_STEREO = 4;

// Channel and sample indices.
constexpr int FSOUND_FREE = -1;
constexpr int FSOUND_UNMANAGED = -2;

// Mode bits of samples and streams.
constexpr unsigned int FSOUND_LOOP_OFF = 0x1;
constexpr unsigned int FSOUND_LOOP_NORMAL = 0x2;
constexpr unsigned int FSOUND_8BITS = 0x8;
constexpr unsigned int FSOUND_16BITS = 0x10;
constexpr unsigned int FSOUND_MONO = 0x20;
constexpr unsigned int FSOUND_STEREO = 0x40;
constexpr unsigned int FSOUND_HW3D = 0x1000;
constexpr unsigned int FSOUND_2D = 0x2000;
constexpr unsigned int FSOUND_LOADMEMORY = 0x8000;

// The environment reverb record, member by member as "Data/Ambient/
// environment.txt" names them. Levels are in millibels (-10000..0), times in
// seconds, Diffusion and Density in percent.
struct FSOUND_REVERB_PROPERTIES
{
    int Environment;
    float EnvSize;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    float ReflectionsPan[3];
    int Reverb;
    float ReverbDelay;
    float ReverbPan[3];
    float EchoTime;
    float EchoDepth;
    float ModulationTime;
    float ModulationDepth;
    float AirAbsorptionHF;
    float HFReference;
    float LFReference;
    float RoomRolloffFactor;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

// Flags bit: high-frequency decay limited by air absorption.
constexpr unsigned int FSOUND_REVERB_FLAGS_DECAYHFLIMIT = 0x20;

// [SECTION] Output

void FSOUND_SetOutput(int output);
int FSOUND_GetOutput();
int FSOUND_GetNumDrivers();
// Null for an index out of range.
const char *FSOUND_GetDriverName(int driver);
bool FSOUND_GetDriverCaps(int driver, unsigned int *caps);
int FSOUND_GetDriver();
void FSOUND_SetHWND(void *window);
void FSOUND_SetMinHardwareChannels(int count);
void FSOUND_SetMaxHardwareChannels(int count);
void FSOUND_SetSpeakerMode(int mode);
// False when no output device opens; everything else then stays silent.
bool FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);
void FSOUND_Close();
void FSOUND_Update();
// 0 switches distance attenuation off: the mixer computes its own.
void FSOUND_3D_SetRolloffFactor(float factor);
// Any of the three may be null.
bool FSOUND_GetNumHWChannels(int *num2d, int *num3d, int *total);
void FSOUND_3D_Listener_SetAttributes(const float *position, const float *velocity, float forwardX,
                                      float forwardY, float forwardZ, float upX, float upY, float upZ);
bool FSOUND_Reverb_SetProperties(const FSOUND_REVERB_PROPERTIES *properties);

// [SECTION] Samples

// With FSOUND_LOADMEMORY, data is length bytes of a sound file in memory
// (WAV, OGG, FLAC); null when it is not one. Loaded as one mono sample.
FSOUND_SAMPLE *FSOUND_Sample_Load(int index, const char *data, unsigned int mode, int offset, int length);
// Also valid after FSOUND_Close.
// Without a backend in place nothing is freed (the one that made it is gone).
void FSOUND_Sample_Free(FSOUND_SAMPLE *sample);
// Any output may be null.
bool FSOUND_Sample_GetDefaults(FSOUND_SAMPLE *sample, int *frequency, int *volume, int *pan, int *priority);
// In sample frames.
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE *sample);

// [SECTION] Channels
// A channel handle names one play; it goes stale when the channel is reused,
// and calls on a stale or negative handle do nothing.

int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE *sample, FSOUND_DSPUNIT *dsp, bool paused);
bool FSOUND_SetPriority(int channel, int priority);
bool FSOUND_SetLoopMode(int channel, unsigned int mode);
bool FSOUND_SetPaused(int channel, bool paused);
bool FSOUND_GetPaused(int channel);
// 0..255.
bool FSOUND_SetVolume(int channel, int volume);
bool FSOUND_SetFrequency(int channel, int frequency);
int FSOUND_GetFrequency(int channel);
// 0 left, 128 centre, 255 right.
bool FSOUND_SetPan(int channel, int pan);
bool FSOUND_3D_SetAttributes(int channel, const float *position, const float *velocity);
bool FSOUND_StopSound(int channel);
// A paused channel counts as playing until it is stopped.
bool FSOUND_IsPlaying(int channel);

// [SECTION] Streams
// Streams decode on a feed thread of their own into a bounded queue of
// buffers; closing a stream joins that thread.

// The file is read through the file packages (also from the archives).
FSOUND_STREAM *FSOUND_Stream_Open(const char *name, unsigned int mode, int offset, int length);
// A stream that asks callback for length bytes at a time, in the format of
// mode (mono or stereo, 8 or 16 bits) at frequency.
FSOUND_STREAM *FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                    int frequency, void *userData);
int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM *stream, FSOUND_DSPUNIT *dsp, bool paused);
// False without a backend in place, as for a free.
bool FSOUND_Stream_Close(FSOUND_STREAM *stream);
bool FSOUND_Stream_SetMode(FSOUND_STREAM *stream, unsigned int mode);
bool FSOUND_Stream_SetTime(FSOUND_STREAM *stream, int milliseconds);
