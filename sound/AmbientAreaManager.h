// The ambience of the place where the player is: per area type (indoor,
// outdoor) a current named area whose looping stream fades in when it
// becomes current and out when it stops being current, plus short random
// one-shots at random intervals. Areas come from an ambient area file:
//
//   Outdoor | Indoor          top-level groups, type 1 and type 0
//   {
//     <area name>             one sub-group per area
//     {
//       type = <text>         kept, no effect ("Default")
//       Ambient { file = <stream>  fade_time = <ms, 100>  volume = <%, 100> }
//       Random  { min_time = <ms, 10000>  max_time = <ms, 60000>
//                 volume = <%, 100>  volume_var = <% points, 20>
//                 random_panning = <0 off, 20>
//                 <one random sound file per plain line, in play order> }
//     }
//   }
//
// Every sound goes through the mixer as ambient streams (type 2); without a
// mixer names and flags are still kept and nothing ever plays.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norquell::editor
{
class ParserGroup;
}

namespace sfx
{

class SoundMixer;
class SoundStream;

enum AmbientAreaType
{
    AmbientAreaTypeIndoor = 0,
    AmbientAreaTypeOutdoor = 1
};

// One area. The defaults are those of an area made on demand (a name the
// file did not define): silent, fading what played out over 1000 ms.
struct AmbientAreaDefinition
{
    std::string file;
    int fadeTime = 1000;
    float volume = 1.0f;
    int minTime = 0;
    int maxTime = 0;
    int volumeVariation = 0;
    int randomVolume = 100;
    std::vector<std::string> randomFiles;
    int randomPanning = 0;
    std::string type;
    // Run-time state of the random sounds.
    int randomElapsed = 0;
    int nextDelay = 50;
    int nextRandomIndex = 0;

    // The file and area names name the area in the lines about clamped times.
    // missingFiles counts the random files not found over the whole file:
    // only the first few get a line of their own.
    void load(const norquell::editor::ParserGroup &group, const std::string &fileName,
              const std::string &areaName, int *missingFiles = nullptr);
};

struct AmbientAreaGroup
{
    static constexpr const char *silentAreaName = "VerySpecialSilentArea";

    // Case-sensitive names.
    std::map<std::string, AmbientAreaDefinition> areas;
    std::string currentArea = "Default";

    // Replaces every area by those of the group.
    void load(const norquell::editor::ParserGroup &group, const std::string &fileName);
    // Find-or-insert.
    AmbientAreaDefinition &getArea(const std::string &name) { return areas[name]; }
};

// One playing stream: a looping area sound that fades and ramps its
// volume, or a random one-shot.
class AmbientAreaStream
{
  public:
    enum FadeState
    {
        FadingIn = 0,
        Playing = 1,
        FadingOut = 2
    };

    // An area stream starts silent and fades in over fadeTime.
    AmbientAreaStream(const std::string &name, std::shared_ptr<SoundStream> stream, int fadeTime,
                      float volume);
    // A one-shot plays at once at its volume and pan (0 left .. 1 right).
    AmbientAreaStream(std::shared_ptr<SoundStream> stream, float volume, float pan);

    void update(int ms);
    // A running fade-out is shortened, never lengthened.
    void fadeOut(int ms);
    // Fades back in from the present level and ramps to volume.
    void fadeTo(int ms, float volume);
    float getVolume() const;

    const std::string &getName() const { return name; }
    const std::shared_ptr<SoundStream> &getStream() const { return stream; }
    int getFadeState() const { return fadeState; }
    int getFadeElapsed() const { return fadeElapsed; }
    int getFadeTime() const { return fadeTime; }

  private:
    float fadeProgress() const;
    float rampVolume() const;

    std::string name;
    std::shared_ptr<SoundStream> stream;
    int fadeState = FadingIn;
    int fadeElapsed = 0;
    int fadeTime = 0;
    int rampElapsed = 0;
    int rampTime = 0;
    float rampStart = 0.0f;
    float rampTarget = 0.0f;
};

class AmbientAreaManager
{
  public:
    explicit AmbientAreaManager(SoundMixer *mixer);
    ~AmbientAreaManager();
    AmbientAreaManager(const AmbientAreaManager &) = delete;
    AmbientAreaManager &operator=(const AmbientAreaManager &) = delete;

    // Replaces the areas of both types; starts and stops nothing.
    void loadAreaFile(const std::string &fileName);
    // The same from a text in memory (fileName names it in log lines).
    void loadAreaText(const std::string &text, const std::string &fileName);
    // Per frame; counts at most 100 ms.
    void update(int ms);
    void setAreaType(int type);
    void setArea(int type, const std::string &name);
    void setEaxArea(int type, const std::string &name);
    void playAreaSounds();
    void fadeOutAreaSounds(int ms);
    // The looping sounds play on; no new random sounds until enabled.
    void disableAreaSounds();
    void enableAreaSounds();

    // For the tests and the debug views.
    AmbientAreaGroup &getGroup(int type);
    int getAreaType() const;
    bool isPlaying() const;
    bool isEnabled() const;
    const std::vector<std::shared_ptr<AmbientAreaStream>> &getAreaStreams() const;
    const std::vector<std::shared_ptr<AmbientAreaStream>> &getRandomStreams() const;

  private:
    class Data;
    std::unique_ptr<Data> data;
};

} // namespace sfx
