/*
 * Drives the face animations of head models from named settings and from the loudness of speech.
 * The constructor reads the settings, loads the animations and sorts the mouth shapes by
 * threshold; update() then turns the time into a slice, the slice's loudness into a mouth
 * animation, and blends that in. Replaced mouth shapes and expressions go into one shared list of
 * delayed fade-outs, which update() works off. Tracks and fade-outs hold bare model pointers, so a
 * model must live until both are done with it.
 */
#include "sound/LipsyncAnimator.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"
#include "platform/engine/IVrell3D.h"
#include "sound/WaveFileReader.h"

#include <algorithm>

namespace sfx
{
namespace
{
using norquell::editor::Parser;
using norquell::editor::ParserGroup;

void readEntries(const ParserGroup &group, std::map<std::string, std::string> &out)
{
    for (int i = 0; i < group.getValueCount(); ++i)
    {
        const std::string &key = group.getValueKey(i);
        out[key] = group.getValue(key);
    }
}
} // namespace

void LipsyncProperties::load(const ParserGroup &root, const std::string &fileName)
{
    idleFadeTime = stringToIntOrDefault(root.getValue("idle_fade_time"), 0);
    expressionFadeTime = stringToIntOrDefault(root.getValue("expression_fade_time"), 0);
    sampleRate = stringToIntOrDefault(root.getValue("sample_rate"), 0);
    readEntries(root.getSubGroup("IdleAnimations"), idleAnimations);
    readEntries(root.getSubGroup("Expressions"), expressions);
    const ParserGroup &group = root.getSubGroup("Phonemes");
    for (int i = 0; i < group.getValueCount(); ++i)
    {
        const std::string &key = group.getValueKey(i);
        // The key itself is data here, the loudness threshold. The list keeps the order of the
        // group; the constructor sorts its own copy.
        phonemes.push_back({stringToIntOrDefault(key, 0), group.getValue(key)});
    }
    // A slice of 0 ms, or over a second, would make no slices at all.
    if (sampleRate < 1 || sampleRate > 1000)
    {
        // 0 becomes 1 and 5000 becomes 1000. update() divides by this value, so it must never be
        // 0.
        const int clamped = std::clamp(sampleRate, 1, 1000);
        Logger::getInstance()->warning(fileName + ": sample_rate " + std::to_string(sampleRate) +
                                       " is outside 1..1000 ms; " + std::to_string(clamped) + " is used.");
        sampleRate = clamped;
    }
}

LipsyncAnimator::LipsyncAnimator(IVrell3D *engine) : engine(engine)
{
    Parser parser(false, false);
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    parser.readStream(stream, fileName);
    properties.load(parser.getRootGroup(), fileName);

    // Without an engine each name maps to null: names are still found, but nothing is blended.
    auto load = [engine](const std::string &file) -> IVrell3D_Animation *
    { return engine != nullptr ? engine->loadBoneAnimation(file.c_str()) : nullptr; };
    for (const auto &entry : properties.idleAnimations)
        idleAnimations[entry.first] = load(entry.second);
    for (const auto &entry : properties.expressions)
        expressions[entry.first] = load(entry.second);
    // Only the low byte is kept, since it is compared with a loudness byte: 300 becomes 44.
    for (const LipsyncProperties::Phoneme &phoneme : properties.phonemes)
        phonemes.push_back({static_cast<unsigned char>(phoneme.threshold & 0xff), load(phoneme.file)});
    // update() takes the first threshold that is high enough, so the order must be ascending.
    // Equal thresholds keep their listed order, and the first of them is the one used.
    std::stable_sort(phonemes.begin(), phonemes.end(),
                     [](const PhonemeAnimation &a, const PhonemeAnimation &b)
                     { return a.threshold < b.threshold; });
    idleFadeTime = properties.idleFadeTime;
    expressionFadeTime = properties.expressionFadeTime;
    sliceTime = properties.sampleRate;
}

LipsyncAnimator::~LipsyncAnimator() = default;

// The blend-out starts once update() has counted delay ms, and then takes blendTime ms itself.
void LipsyncAnimator::scheduleFadeOut(IVrell3D_Model *model, IVrell3D_Animation *animation, int blendTime,
                                      int delay)
{
    fadeOuts.push_back({model, animation, blendTime, delay, 0});
}

void LipsyncAnimator::setTrackAnimation(LipsyncTrack &track, IVrell3D_Animation *animation, int blendTime)
{
    // While the loudness stays within one band, the running animation goes on without a new blend.
    if (animation == track.current)
        return;
    // The old shape is held for two blend times, so that a new one can come in fully first: with
    // 40 ms slices it starts to fade after 80 ms.
    if (track.current != nullptr)
        scheduleFadeOut(track.model, track.current, blendTime, 2 * blendTime);
    // Above every threshold: the mouth fades, yet the track keeps its
    // current animation.
    if (animation == nullptr)
        return;
    // The weight runs from 0.95 at a normaliser of 0 to the cap of 1 at 77.5; a normaliser of 31
    // gives 0.97.
    const float weight = std::min(1.0f, float(track.amplitudes->getNormaliser()) / 1550.0f + 0.95f);
    track.model->blendInAnimation(nullptr, animation, blendTime, false, weight);
    track.current = animation;
}

void LipsyncAnimator::update(int dt, int now)
{
    // Done before the tracks, so a fade-out scheduled further down does not have this dt counted
    // towards its delay.
    for (auto it = fadeOuts.begin(); it != fadeOuts.end();)
    {
        it->elapsed += dt;
        if (it->elapsed >= it->delay)
        {
            it->model->blendOutAnimation(it->animation, it->blendTime);
            it = fadeOuts.erase(it);
        }
        else
            ++it;
    }
    for (auto it = tracks.begin(); it != tracks.end();)
    {
        LipsyncTrack &track = *it;
        // With a start at 1000, slices of 40 ms and now at 1130, 130 / 40 gives slice 3. Late
        // updates skip slices; a now before the start gives nothing above 0 and leaves the index
        // alone.
        const int reached = (now - track.startTime) / sliceTime;
        if (reached > track.index)
            track.index = reached;
        const unsigned char loudness = track.amplitudes->getValue(track.index);
        IVrell3D_Animation *chosen = nullptr;
        // Thresholds are upper bounds: with 50, 120 and 255, a loudness of 60 takes the animation
        // of 120.
        for (const PhonemeAnimation &phoneme : phonemes)
            if (phoneme.threshold >= loudness)
            {
                chosen = phoneme.animation;
                break;
            }
        setTrackAnimation(track, chosen, sliceTime);
        // Reaching the last slice already ends the track: with 10 slices, index 9 still chooses
        // its mouth shape and then falls through to the removal.
        if (track.index < track.amplitudes->getSize() - 1)
        {
            ++it;
            continue;
        }
        // The last shape leaves more slowly than one between slices: at 40 ms it waits 240 ms and
        // fades over 120 ms. The fade-out has its own copy of the pointers, so the track can go
        // now.
        if (track.current != nullptr)
            scheduleFadeOut(track.model, track.current, 3 * sliceTime, 6 * sliceTime);
        it = tracks.erase(it);
    }
}

std::shared_ptr<AmplitudeArray> LipsyncAnimator::loadAmplitudeArray(const std::string &file) const
{
    auto amplitudes = std::make_shared<AmplitudeArray>();
    WaveFileReader reader(file);
    // Cut with the same slice length by which update() computes its index; another length would
    // put the mouth out of step with the speech.
    reader.readAmplitudeArray(sliceTime, *amplitudes);
    amplitudes->analyse();
    return amplitudes;
}

void LipsyncAnimator::playLipsync(IVrell3D_Model *model, std::shared_ptr<AmplitudeArray> amplitudes,
                                  int startTime)
{
    if (model == nullptr || !amplitudes)
        return;
    LipsyncTrack track;
    track.model = model;
    // The track shares ownership, so the caller may drop its own pointer while the speech plays.
    track.amplitudes = std::move(amplitudes);
    track.startTime = startTime;
    tracks.push_back(std::move(track));
}

void LipsyncAnimator::setIdleAnimation(IVrell3D_Model *model, const std::string &name, int blendTime)
{
    auto found = idleAnimations.find(name);
    if (found == idleAnimations.end() || model == nullptr)
        return;
    // Not just -1 but any negative time takes the configured one.
    if (blendTime < 0)
        blendTime = idleFadeTime;
    ModelState &state = modelStates[model];
    // A null animation, or the one already set, leaves the present idle running, so repeated calls
    // do not restart it.
    if (found->second != nullptr && found->second != state.currentIdle)
    {
        // No fade-out is scheduled for the old idle, unlike for expressions.
        model->blendToAnimation(nullptr, found->second, blendTime, true);
        state.currentIdle = found->second;
    }
}

void LipsyncAnimator::setExpressionAnimation(IVrell3D_Model *model, const std::string &name, int blendTime)
{
    auto found = expressions.find(name);
    if (found == expressions.end() || model == nullptr)
        return;
    if (blendTime < 0)
        blendTime = expressionFadeTime;
    ModelState &state = modelStates[model];
    if (found->second == state.currentExpression)
        return;
    // As with mouth shapes, the old expression is held for two blend times while the new one comes
    // in.
    if (state.currentExpression != nullptr)
        scheduleFadeOut(model, state.currentExpression, blendTime, 2 * blendTime);
    if (found->second != nullptr)
    {
        model->blendInAnimation(nullptr, found->second, blendTime, false, 1.0f);
        state.currentExpression = found->second;
    }
}

} // namespace sfx
