// The faces of conversations: per head model a looping idle animation, an
// expression blended over it, and while speech plays a mouth animation
// chosen every slice from the speech's loudness. Settings come from
// "Data/Animations/lipsync.txt":
//
//   idle_fade_time = <ms>          blend of idle animations (0)
//   expression_fade_time = <ms>    blend of expressions (0)
//   sample_rate = <ms>             one loudness slice, 1..1000 (clamped)
//   IdleAnimations { <name> = <animation file> ... }
//   Expressions    { <name> = <animation file> ... }
//   Phonemes       { <loudness threshold> = <animation file> ... }
#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IVrell3D;
class IVrell3D_Animation;
class IVrell3D_Model;

namespace norquell::editor
{
class ParserGroup;
}

namespace sfx
{

class AmplitudeArray;

struct LipsyncProperties
{
    struct Phoneme
    {
        int threshold = 0;
        std::string file;
    };

    std::map<std::string, std::string> idleAnimations;
    std::map<std::string, std::string> expressions;
    // In the order of the group's keys.
    std::vector<Phoneme> phonemes;
    int idleFadeTime = 0;
    int expressionFadeTime = 0;
    int sampleRate = 0;

    // From the file's root group; fileName names it in log lines.
    void load(const norquell::editor::ParserGroup &root, const std::string &fileName);
};

// One speech playing on a model.
struct LipsyncTrack
{
    IVrell3D_Model *model = nullptr;
    std::shared_ptr<AmplitudeArray> amplitudes;
    IVrell3D_Animation *current = nullptr;
    // The slice reached so far; never goes back.
    int index = 0;
    int startTime = 0;
};

class LipsyncAnimator
{
  public:
    static constexpr const char *fileName = "Data/Animations/lipsync.txt";

    // Reads the settings and loads every animation they name.
    explicit LipsyncAnimator(IVrell3D *engine);
    ~LipsyncAnimator();
    LipsyncAnimator(const LipsyncAnimator &) = delete;
    LipsyncAnimator &operator=(const LipsyncAnimator &) = delete;

    // dt since the last step; now on the clock the tracks started on.
    void update(int dt, int now);
    // The speech file's loudness by slice, analysed.
    std::shared_ptr<AmplitudeArray> loadAmplitudeArray(const std::string &file) const;
    void playLipsync(IVrell3D_Model *model, std::shared_ptr<AmplitudeArray> amplitudes, int startTime);
    // blendTime -1 takes the configured fade time.
    void setIdleAnimation(IVrell3D_Model *model, const std::string &name, int blendTime);
    void setExpressionAnimation(IVrell3D_Model *model, const std::string &name, int blendTime);

    int getSliceTime() const { return sliceTime; }
    const LipsyncProperties &getProperties() const { return properties; }
    const std::list<LipsyncTrack> &getTracks() const { return tracks; }
    int getPendingFadeOutCount() const { return int(fadeOuts.size()); }

  private:
    struct FadeOut
    {
        IVrell3D_Model *model;
        IVrell3D_Animation *animation;
        int blendTime;
        int delay;
        int elapsed;
    };
    struct ModelState
    {
        IVrell3D_Animation *currentIdle = nullptr;
        IVrell3D_Animation *currentExpression = nullptr;
    };
    struct PhonemeAnimation
    {
        unsigned char threshold;
        IVrell3D_Animation *animation;
    };

    void scheduleFadeOut(IVrell3D_Model *model, IVrell3D_Animation *animation, int blendTime, int delay);
    void setTrackAnimation(LipsyncTrack &track, IVrell3D_Animation *animation, int blendTime);

    // The engine keeps the animations it loads for as long as it lives.
    IVrell3D *engine;
    std::map<std::string, IVrell3D_Animation *> idleAnimations;
    std::map<std::string, IVrell3D_Animation *> expressions;
    std::map<IVrell3D_Model *, ModelState> modelStates;
    int idleFadeTime = 0;
    int expressionFadeTime = 0;
    int sliceTime = 1;
    LipsyncProperties properties;
    std::list<FadeOut> fadeOuts;
    std::list<LipsyncTrack> tracks;
    std::vector<PhonemeAnimation> phonemes;
};

} // namespace sfx
