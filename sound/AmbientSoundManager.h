// Numbered ambient sounds placed in the world (a waterfall, a machine hum):
// each plays as a looped sound while it is started and the listener is in
// its range, and stops when the listener leaves. Scripts work on a selected
// number; every operation on a number that does not exist creates it idle
// with the defaults.
#pragma once
#include "core/Vector.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sfx
{

class SoundLooper;

// Who starts sounds from their definition texts (the game interface).
class ISoundDefinitionPlayer
{
  public:
    // A mixer handle, a looper slot, or -1 when nothing started.
    virtual int parseSoundFromDefinitionString(const char *definition, float x, float y, float z,
                                               bool *isLooping, int *slot, int *key, bool continueExisting,
                                               float range, int priority, int unused, bool ambient) = 0;

  protected:
    virtual ~ISoundDefinitionPlayer() = default;
};

struct AmbientSound
{
    int loopKey = 0;
    int loopSlot = 0;
    bool loopingDefinition = false;
    bool enabled = false;
    Vector3 position;
    bool playing = false;
    float range = 0.0f;
    // 0: started at the listener; other: at the sound's own position.
    int rolloff = 1;
    int volume = 100;
    // Sides on which the sound is heard (see isInClippedRange).
    int clip = 15;
    std::string definition;
    std::optional<std::string> name;
};

// In the ground-plane circle of range around position; off the sound's x,
// only on the sides the clip mask allows: 4 a listener at greater x, 8 at
// smaller x. The values 1 and 2 are not looked at.
bool isInClippedRange(const Vector3 &listener, const Vector3 &position, float range, int clip);

class AmbientSoundManager
{
  public:
    static constexpr int maxFreeNumber = 256;

    AmbientSoundManager(ISoundDefinitionPlayer *ui, SoundLooper *looper);
    ~AmbientSoundManager();
    AmbientSoundManager(const AmbientSoundManager &) = delete;
    AmbientSoundManager &operator=(const AmbientSoundManager &) = delete;

    void setListenerPosition(float x, float y, float z);
    // The per-tick step of every sound, in ascending number order.
    void run();

    void setAmbientSoundNumber(int number) { selected = number; }
    int getSelectedAmbientSound() const { return selected; }
    // The lowest number 0..255 no sound has; kept (warned) when none.
    void setNextFreeAmbientSound();
    // The last sound of that exact name, -1 when none (duplicates warned).
    int getAmbientSoundNumberByName(const char *name);
    void setAmbientSoundNumberByName(const char *name);

    void setAmbientSoundDefinition(int number, const char *definition);
    void setAmbientSoundPosition(int number, float x, float y, float z);
    // Truncated toward zero.
    void setAmbientSoundRange(int number, float range);
    void setAmbientSoundRolloff(int number, int rolloff);
    void setAmbientSoundVolume(int number, int volume);
    void setAmbientSoundClip(int number, int clip);
    // Null clears the name.
    void setAmbientSoundName(int number, const char *name);
    void startAmbientSound(int number);
    // Without immediately the looped sound plays its ending.
    void stopAmbientSound(int number, bool immediately);
    void clearAllAmbientSounds();

    // Null when the number has no sound (creates nothing).
    const AmbientSound *findAmbientSound(int number) const;

  private:
    void runSound(AmbientSound &sound);

    std::map<int, AmbientSound> sounds;
    ISoundDefinitionPlayer *ui;
    SoundLooper *looper;
    // Scripts select before they use it; 0 until then.
    int selected = 0;
    Vector3 listener;
};

} // namespace sfx
