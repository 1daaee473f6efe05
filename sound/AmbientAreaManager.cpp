/*
 * Plays the looping background sound of the current area and, now and then, one of its random
 * sounds. Loading fills an outdoor and an indoor group with named area definitions; the setters
 * choose the type in use and the current area of each type, and applyCurrentArea turns that choice
 * into fades and new streams. Regular calls of update move the fades on, drop finished streams and
 * then give the random sounds their turn. No stream starts before playAreaSounds, and without a
 * mixer the choices are kept but nothing plays.
 */
#include "sound/AmbientAreaManager.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "platform/win/Window.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

#include <algorithm>

namespace sfx
{
namespace
{
using norquell::editor::Parser;
using norquell::editor::ParserGroup;

constexpr int ambientStreamType = 2;
constexpr int maxUpdateMs = 100;

int intValue(const ParserGroup &group, const char *key, int fallback)
{
    return stringToIntOrDefault(group.getValue(key), fallback);
}

// Fades and delays past an hour are surely typing slips; within it the
// sums of elapsed milliseconds and the random delay's span stay in an int.
constexpr int maxAmbientTimeMs = 3600000;

// Used for times passed in at run time by fadeOut and fadeTo as well as for those read from a
// file.
int clampedTime(int ms)
{
    return std::clamp(ms, 0, maxAmbientTimeMs);
}

int timeValue(const ParserGroup &group, const char *key, int fallback, const std::string &fileName,
              const std::string &areaName)
{
    const int value = intValue(group, key, fallback);
    // A value that clamping leaves alone is in range. A fade_time of -5 is reported and becomes 0,
    // and 4000000 becomes 3600000.
    if (value == clampedTime(value))
        return value;
    Logger::getInstance()->warning(fileName + ": ambient area \"" + areaName + "\": \"" + key + "\" " +
                                   std::to_string(value) + " is outside 0.." + std::to_string(maxAmbientTimeMs) +
                                   " ms, clamped");
    return clampedTime(value);
}

bool validType(int type)
{
    return type == AmbientAreaTypeIndoor || type == AmbientAreaTypeOutdoor;
}
} // namespace

// [SECTION] Area definitions

// Missing random files of one ambient file named each on a line of their own;
// the rest are counted in one line, so a file naming thousands of missing
// sounds cannot flood the log.
constexpr int missingFilesNamed = 20;

// Random files are appended without clearing the list, so this expects a fresh definition;
// AmbientAreaGroup::load sees to that by clearing its areas first.
void AmbientAreaDefinition::load(const ParserGroup &group, const std::string &fileName,
                                 const std::string &areaName, int *missingFiles)
{
    const ParserGroup &ambient = group.getSubGroup("Ambient");
    file = ambient.getValue("file");
    fadeTime = timeValue(ambient, "fade_time", 100, fileName, areaName);
    // The file gives a percentage, so 80 becomes the factor 0.8. The random volume below stays a
    // percentage until a sound is started.
    volume = float(intValue(ambient, "volume", 100)) / 100.0f;

    const ParserGroup &random = group.getSubGroup("Random");
    minTime = timeValue(random, "min_time", 10000, fileName, areaName);
    maxTime = timeValue(random, "max_time", 60000, fileName, areaName);
    randomVolume = intValue(random, "volume", 100);
    volumeVariation = intValue(random, "volume_var", 20);
    randomPanning = intValue(random, "random_panning", 20);
    for (int i = 0; i < random.getLineCount(); ++i)
    {
        const std::string &name = random.getLine(i);
        // Probed where the stream will open it: in the packages.
        if (norquell::filesystem::FilePackageManager::getInstance().getFile(name).isEof())
        {
            // The caller's counter runs across all areas of a group. With a null counter the
            // number stays 0, so each missing file is named.
            const int missing = missingFiles != nullptr ? (*missingFiles)++ : 0;
            if (missing < missingFilesNamed)
                Logger::getInstance()->error("Random ambient file not found: " + name + " (in " + fileName + ")");
            continue;
        }
        randomFiles.push_back(name);
    }
    // The first random sound waits for min_time; later delays are drawn by runRandomSounds.
    nextDelay = minTime;
    type = group.getValueWithDefault("type", "Default");
}

void AmbientAreaGroup::load(const ParserGroup &group, const std::string &fileName)
{
    // Loading replaces the group completely and goes back to the "Default" area. Streams already
    // playing are not touched here; they go on until the next applyCurrentArea or fade-out.
    areas.clear();
    currentArea = "Default";
    int missingFiles = 0;
    const int count = group.getSubGroupCount();
    for (int i = 0; i < count; ++i)
    {
        // Each area probes its files in the packages: a file of thousands
        // takes seconds, and a request to end the program is answered.
        if (win::terminationRequested())
        {
            Logger::getInstance()->info("Ambient areas loaded up to " + std::to_string(i) + " of " +
                                        std::to_string(count) + ": termination requested: " + fileName);
            break;
        }
        getArea(group.getSubGroupName(i))
            .load(group.getSubGroupByIndex(i), fileName, group.getSubGroupName(i), &missingFiles);
    }
    // With 25 missing files, 20 have been named by now and this line reports 5 more. The counter
    // is local, so the outdoor and indoor groups each have their own limit.
    if (missingFiles > missingFilesNamed)
        Logger::getInstance()->error(std::to_string(missingFiles - missingFilesNamed) +
                                     " more random ambient files not found: " + fileName);
    // Added after the loop, so it exists even when loading was cut short and replaces an area of
    // the same name from the file. It sets no sound file, so choosing it only fades out what is
    // playing, over 333 ms.
    AmbientAreaDefinition silent;
    silent.fadeTime = 333;
    areas[silentAreaName] = silent;
    if (areas.find("Default") == areas.end())
        Logger::getInstance()->warning("Unable to find default ambient group");
}

// [SECTION] Streams

AmbientAreaStream::AmbientAreaStream(const std::string &name, std::shared_ptr<SoundStream> stream,
                                     int fadeTime, float volume)
    : name(name), stream(std::move(stream)), fadeState(FadingIn), fadeElapsed(0), fadeTime(fadeTime),
      rampElapsed(fadeTime), rampTime(fadeTime), rampStart(volume), rampTarget(volume)
{
    // The parameter of the same name has been moved from, so the member must be reached through
    // this. The loop starts at volume 0 and the fade-in raises it; the ramp starts out complete,
    // at the target volume.
    if (this->stream)
    {
        this->stream->setVolume(0.0f);
        this->stream->setLooping(true);
        this->stream->play();
    }
}

// Builds a random sound: it plays once at full level with no fade, so the fade and the ramp are
// set up as already finished. As it does not loop, it ends by itself and
// AmbientAreaManager::update then removes it.
AmbientAreaStream::AmbientAreaStream(std::shared_ptr<SoundStream> stream, float volume, float pan)
    : stream(std::move(stream)), fadeState(Playing), fadeElapsed(0), fadeTime(1), rampElapsed(1), rampTime(1),
      rampStart(volume), rampTarget(volume)
{
    if (this->stream)
    {
        this->stream->setVolume(volume);
        this->stream->setLooping(false);
        this->stream->setPan(pan);
        this->stream->play();
    }
}

// A fade or ramp of 0 ms is complete at once.
float AmbientAreaStream::fadeProgress() const
{
    if (fadeState == Playing || fadeTime <= 0)
        return 1.0f;
    return std::min(1.0f, float(fadeElapsed) / float(fadeTime));
}

float AmbientAreaStream::rampVolume() const
{
    // Halfway through a ramp from 0.4 to 0.8 the result is 0.6.
    const float progress = rampTime <= 0 ? 1.0f : std::min(1.0f, float(rampElapsed) / float(rampTime));
    return std::clamp(rampStart + (rampTarget - rampStart) * progress, 0.0f, 1.0f);
}

// Multiplies two independent movements: the ramp between area volumes and the fade in or out. With
// a ramp volume of 0.8 and a quarter of the fade done, a fade-in gives 0.2 and a fade-out 0.6.
float AmbientAreaStream::getVolume() const
{
    const float progress = fadeProgress();
    return rampVolume() * (fadeState == FadingOut ? 1.0f - progress : progress);
}

void AmbientAreaStream::update(int ms)
{
    if (!stream)
        return;
    if (rampElapsed < rampTime)
        rampElapsed += ms;
    // Read before fadeElapsed advances, so the fade part of the volume set below is that of the
    // previous step; full level comes with the update after the fade-in ends.
    float volume = getVolume();
    if (fadeState != Playing)
    {
        fadeElapsed += ms;
        if (fadeElapsed >= fadeTime)
        {
            if (fadeState == FadingIn)
                fadeState = Playing;
            else
            {
                stream->stop();
                // Dropping the stream marks this object as finished: getStream gives null and the
                // manager erases it after the same update.
                stream.reset();
                volume = 0.0f;
            }
        }
    }
    if (stream)
        stream->setVolume(volume);
}

void AmbientAreaStream::fadeOut(int ms)
{
    // The fade fields are rewritten so that the level does not jump, whatever the state. A quarter
    // into a fade-in the level is 0.25; for 1000 ms the elapsed time becomes 750, which as a
    // fade-out is again 0.25.
    ms = clampedTime(ms);
    const float progress = fadeProgress();
    if (fadeState == Playing)
    {
        fadeElapsed = 0;
        fadeTime = ms;
    }
    else if (fadeState == FadingIn)
    {
        // The audible level carries on from where the fade-in had got.
        fadeElapsed = int((1.0f - progress) * float(ms));
        fadeTime = ms;
    }
    else if (ms < fadeTime)
    {
        // A fade-out already running can only be shortened. Its progress is carried over to the
        // new length, and a longer request changes nothing.
        fadeElapsed = int(progress * float(ms));
        fadeTime = ms;
    }
    fadeState = FadingOut;
}

// Moves to a new volume and, if the stream was fading out, brings it back. This is how an area
// sound survives a change to another area with the same file.
void AmbientAreaStream::fadeTo(int ms, float volume)
{
    ms = clampedTime(ms);
    const float progress = fadeProgress();
    if (fadeState == FadingIn && ms < fadeTime)
    {
        fadeElapsed = int(progress * float(ms));
        fadeTime = ms;
    }
    else if (fadeState == FadingOut)
    {
        // Turns the fade round at the same level: 250 of 1000 ms into a fade-out the level is
        // 0.75, and the new fade-in starts at 750 of 1000 ms.
        fadeElapsed = int((1.0f - progress) * float(ms));
        fadeTime = ms;
        fadeState = FadingIn;
    }
    // Must come before the other ramp fields change, because rampVolume works from them; the new
    // ramp then starts where the old one had got to.
    rampStart = rampVolume();
    rampTime = ms;
    rampTarget = volume;
    rampElapsed = 0;
}

// [SECTION] The manager

class AmbientAreaManager::Data
{
  public:
    explicit Data(SoundMixer *mixer) : mixer(mixer) {}

    // The reference is to the stored definition, as runRandomSounds keeps its timer, next delay
    // and file index there. Each area thus resumes its own count when it becomes current again.
    AmbientAreaDefinition &currentDefinition()
    {
        AmbientAreaGroup &group = groups[currentType];
        return group.getArea(group.currentArea);
    }
    void applyCurrentArea();
    void runRandomSounds(int ms);
    void loadGroups(const ParserGroup &root, const std::string &fileName)
    {
        groups[AmbientAreaTypeOutdoor].load(root.getSubGroup("Outdoor"), fileName);
        groups[AmbientAreaTypeIndoor].load(root.getSubGroup("Indoor"), fileName);
    }

    SoundMixer *mixer;
    // Indexed by area type, like the saved and reverb names below. The setters therefore turn away
    // types that fail validType before they use one as an index.
    AmbientAreaGroup groups[2];
    std::string savedAreas[2];
    std::string reverbAreas[2];
    int currentType = AmbientAreaTypeOutdoor;
    // May hold several loops at once, as old ones stay here while they fade out beside the new
    // one.
    std::vector<std::shared_ptr<AmbientAreaStream>> areaStreams;
    // Holds one stream at most, since runRandomSounds adds one only when this is empty.
    std::vector<std::shared_ptr<AmbientAreaStream>> randomStreams;
    bool playing = false;
    bool enabled = true;
};

void AmbientAreaManager::Data::applyCurrentArea()
{
    if (mixer == nullptr || !playing || !enabled)
        return;
    const AmbientAreaDefinition &area = currentDefinition();
    std::shared_ptr<AmbientAreaStream> kept;
    for (const std::shared_ptr<AmbientAreaStream> &stream : areaStreams)
    {
        // Keeps the first live stream that already plays the wanted file, even one fading out, so
        // the sound does not restart from its beginning. The others are faded here and erased
        // later by update.
        if (!kept && stream->getStream() && !area.file.empty() && stream->getName() == area.file)
            kept = stream;
        else
            stream->fadeOut(area.fadeTime);
    }
    // Comes after the loop so that an area without a sound still fades out the old ones.
    if (area.file.empty())
        return;
    // What the player hears change as the areas do.
    Logger::getInstance()->debug("AmbientAreaManager - Area sound: " + area.file);
    if (kept)
    {
        kept->fadeTo(area.fadeTime, area.volume);
        return;
    }
    std::shared_ptr<SoundStream> stream = mixer->loadStream(area.file.c_str(), ambientStreamType);
    if (!stream)
    {
        Logger::getInstance()->warning("Unable to load ambient stream: " + area.file);
        return;
    }
    areaStreams.push_back(std::make_shared<AmbientAreaStream>(area.file, stream, area.fadeTime, area.volume));
}

// Counts the pause since the last random sound and, once it is over, starts the next file of the
// current area. The timer is reset even if the area has no files or the file fails to load, so a
// bad file is tried again only when its turn comes round.
void AmbientAreaManager::Data::runRandomSounds(int ms)
{
    AmbientAreaDefinition &area = currentDefinition();
    // Each delay counts from the end of the previous random sound.
    if (!randomStreams.empty() || !playing || mixer == nullptr)
        return;
    area.randomElapsed += ms;
    if (area.randomElapsed <= area.nextDelay)
        return;
    Randomizer *random = Randomizer::getInstance();
    // Files play in turn; their draw keeps the order of the draws.
    random->nextInt();
    std::string file;
    if (!area.randomFiles.empty())
    {
        if (area.nextRandomIndex >= int(area.randomFiles.size()) || area.nextRandomIndex < 0)
            area.nextRandomIndex = 0;
        file = area.randomFiles[size_t(area.nextRandomIndex)];
        ++area.nextRandomIndex;
    }
    // With a volume of 80 and a variation of 20, a draw of 7 gives 7 - 10 = -3 percent, so 0.77.
    const int volumeDraw = random->nextInt();
    float volume = float(area.randomVolume) * 0.01f;
    if (area.volumeVariation > 0)
        volume = std::clamp(
            volume + float(volumeDraw % area.volumeVariation - area.volumeVariation / 2) * 0.01f, 0.0f, 1.0f);
    // Drawn even when panning is off, like the volume and delay draws, so each sound takes four
    // numbers from the shared generator whatever the area's settings. A draw of 6 picks entry 2, a
    // pan of 1.0.
    const int panDraw = random->nextInt();
    static const float pans[4] = {0.25f, 0.0f, 1.0f, 0.5f};
    const float pan = area.randomPanning == 0 ? 0.5f : pans[panDraw % 4];
    if (!file.empty())
    {
        std::shared_ptr<SoundStream> stream = mixer->loadStream(file.c_str(), ambientStreamType);
        if (!stream)
        {
            Logger::getInstance()->warning("Unable to load random ambient stream: " + file);
        }
        else
            randomStreams.push_back(std::make_shared<AmbientAreaStream>(stream, volume, pan));
    }
    area.randomElapsed = 0;
    const int delayDraw = random->nextInt();
    // For 10000 to 60000 the delay lies below the maximum: a draw of 123456 gives 23456 + 10000 =
    // 33456 ms. When the maximum is not above the minimum, the modulo is skipped and the delay
    // stays at min_time.
    if (area.maxTime - area.minTime > 0)
        area.nextDelay = delayDraw % (area.maxTime - area.minTime) + area.minTime;
}

AmbientAreaManager::AmbientAreaManager(SoundMixer *mixer) : data(std::make_unique<Data>(mixer)) {}

AmbientAreaManager::~AmbientAreaManager() = default;

void AmbientAreaManager::loadAreaFile(const std::string &fileName)
{
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    // Each load starts again outdoors. Whether sounds are playing or enabled is left as it was,
    // and the new areas are not applied until a setter or playAreaSounds does so.
    data->currentType = AmbientAreaTypeOutdoor;
    Parser parser(true, true);
    parser.readStream(stream, fileName);
    data->loadGroups(parser.getRootGroup(), fileName);
}

void AmbientAreaManager::loadAreaText(const std::string &text, const std::string &fileName)
{
    data->currentType = AmbientAreaTypeOutdoor;
    Parser parser(true, true);
    parser.readText(text, fileName);
    data->loadGroups(parser.getRootGroup(), fileName);
}

void AmbientAreaManager::update(int ms)
{
    // A long frame counts as 100 ms at most, so after a stall of 2 seconds the fades and random
    // delays go on from where they were and do not jump ahead.
    ms = std::clamp(ms, 0, maxUpdateMs);
    auto step = [ms](std::vector<std::shared_ptr<AmbientAreaStream>> &streams)
    {
        for (const std::shared_ptr<AmbientAreaStream> &stream : streams)
            stream->update(ms);
        // The test for a null stream has to stay first, because hasEnded is called through that
        // pointer.
        std::erase_if(streams,
                      [](const std::shared_ptr<AmbientAreaStream> &stream)
                      {
                          return !stream->getStream() ||
                                 (stream->getFadeState() == AmbientAreaStream::FadingOut &&
                                  stream->getFadeElapsed() >= stream->getFadeTime()) ||
                                 stream->getStream()->hasEnded();
                      });
    };
    step(data->areaStreams);
    step(data->randomStreams);
    // Runs after the finished streams are erased, so the pause after a random sound starts in the
    // same update that removes it.
    data->runRandomSounds(ms);
}

void AmbientAreaManager::setAreaType(int type)
{
    if (type == data->currentType || !validType(type))
        return;
    data->currentType = type;
    data->applyCurrentArea();
    // Reverb names are stored for each type, so a change of type has to send the new type's name
    // to the mixer.
    if (data->mixer != nullptr)
        data->mixer->setReverbArea(data->reverbAreas[type].c_str());
}

void AmbientAreaManager::setArea(int type, const std::string &name)
{
    if (!validType(type))
        return;
    AmbientAreaGroup &group = data->groups[type];
    if (group.currentArea == name)
        return;
    if (group.areas.find(name) == group.areas.end())
        Logger::getInstance()->error("Ambient area not defined: " + name);
    // An undefined name is logged but still becomes current. For the type not in use the name is
    // only stored, and it takes effect when setAreaType switches to it.
    group.currentArea = name;
    if (type == data->currentType)
        data->applyCurrentArea();
}

void AmbientAreaManager::setEaxArea(int type, const std::string &name)
{
    if (!validType(type) || data->reverbAreas[type] == name)
        return;
    data->reverbAreas[type] = name;
    // For the other type the name waits in reverbAreas until setAreaType sends it.
    if (type == data->currentType && data->mixer != nullptr)
        data->mixer->setReverbArea(name.c_str());
}

void AmbientAreaManager::playAreaSounds()
{
    data->playing = true;
    // If called while the area's loop is still fading out, this revives that loop instead of
    // loading the file again.
    data->applyCurrentArea();
}

void AmbientAreaManager::fadeOutAreaSounds(int ms)
{
    for (const std::shared_ptr<AmbientAreaStream> &stream : data->areaStreams)
        stream->fadeOut(ms);
    for (const std::shared_ptr<AmbientAreaStream> &stream : data->randomStreams)
        stream->fadeOut(ms);
    // Stops new area and random sounds until playAreaSounds. The fades started above still need
    // calls of update to reach their end.
    data->playing = false;
}

void AmbientAreaManager::disableAreaSounds()
{
    // A second call would save the silent area over the names to be restored, so it does nothing.
    if (!data->enabled)
        return;
    data->enabled = false;
    data->savedAreas[0] = data->groups[0].currentArea;
    data->savedAreas[1] = data->groups[1].currentArea;
    setArea(AmbientAreaTypeOutdoor, AmbientAreaGroup::silentAreaName);
    setArea(AmbientAreaTypeIndoor, AmbientAreaGroup::silentAreaName);
}

void AmbientAreaManager::enableAreaSounds()
{
    if (data->enabled)
        return;
    setArea(AmbientAreaTypeOutdoor, data->savedAreas[1]);
    setArea(AmbientAreaTypeIndoor, data->savedAreas[0]);
    data->enabled = true;
}

AmbientAreaGroup &AmbientAreaManager::getGroup(int type)
{
    // An invalid type gives the outdoor group, so the caller gets a usable reference in any case.
    return data->groups[validType(type) ? type : AmbientAreaTypeOutdoor];
}

int AmbientAreaManager::getAreaType() const
{
    return data->currentType;
}

bool AmbientAreaManager::isPlaying() const
{
    return data->playing;
}

bool AmbientAreaManager::isEnabled() const
{
    return data->enabled;
}

const std::vector<std::shared_ptr<AmbientAreaStream>> &AmbientAreaManager::getAreaStreams() const
{
    return data->areaStreams;
}

const std::vector<std::shared_ptr<AmbientAreaStream>> &AmbientAreaManager::getRandomStreams() const
{
    return data->randomStreams;
}

} // namespace sfx
