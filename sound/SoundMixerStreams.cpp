// The mixer's streams and music: streamed sound effects kept until they
// end, and one music track with cross-fades, looping and fade-outs.
#include "core/Logger.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "sound/SoundMixerData.h"

#include <algorithm>

namespace sfx
{

// Dividing by the duration less one lets a fade reach 1 a millisecond before its time is up: at
// 1000 ms, 999 / 999 = 1. The early return keeps a duration of 1 from dividing by zero.
float fadeProgress(int elapsedMs, int durationMs)
{
    if (durationMs <= 1)
        return elapsedMs > 0 ? 1.0f : 0.0f;
    float p = float(elapsedMs) / float(durationMs - 1);
    return std::clamp(p, 0.0f, 1.0f);
}

void SoundMixerData::dropEndedStreams()
{
    // streamList holds only weak references, so playedStreams is what keeps a streamed sound alive
    // until it ends.
    playedStreams.erase(std::remove_if(playedStreams.begin(), playedStreams.end(),
                                       [](const std::shared_ptr<SoundStream> &stream)
                                       { return stream->hasEnded(); }),
                        playedStreams.end());
}

// A track fading in fades out from the level it reached, over the time it
// has spent.
void SoundMixerData::moveFadeInToFadeOut()
{
    if (!musicFadeIn.stream)
        return;
    // Mirrors the progress: 300 ms into a 1000 ms fade-in, elapsed becomes 700, so the fade-out
    // goes on from about 0.3 and has 300 ms left.
    musicFadeIn.elapsedMs = musicFadeIn.durationMs - musicFadeIn.elapsedMs;
    fadingOut.push_back(musicFadeIn);
    musicFadeIn = MusicFade();
}

// Existing fades advance before a queued track starts, so a new fade begins at 0 and gets its
// first delta in the next update. At most one of currentMusic and musicFadeIn holds a stream;
// older tracks are in fadingOut.
void SoundMixerData::updateMusic(int delta)
{
    for (auto it = fadingOut.begin(); it != fadingOut.end();)
    {
        it->elapsedMs += delta;
        // The comparison is strict, so a 0 ms fade ends at the first update with a positive delta.
        if (it->elapsedMs > it->durationMs)
        {
            it->stream->stop();
            it = fadingOut.erase(it);
            continue;
        }
        it->stream->setVolume(1.0f - fadeProgress(it->elapsedMs, it->durationMs));
        ++it;
    }
    if (musicFadeIn.stream)
    {
        musicFadeIn.elapsedMs += delta;
        if (musicFadeIn.elapsedMs > musicFadeIn.durationMs)
        {
            currentMusic = musicFadeIn.stream;
            currentMusic->setVolume(1.0f);
            musicFadeIn = MusicFade();
        }
        else
        {
            musicFadeIn.stream->setVolume(fadeProgress(musicFadeIn.elapsedMs, musicFadeIn.durationMs));
        }
    }
    if (currentMusic && currentMusic->hasEnded())
    {
        // Looping queues the same name again, and it is loaded and started further down in this
        // same update. A track already waiting takes precedence over the repeat.
        if (musicLooping && nextMusicName.empty())
        {
            nextMusicName = currentMusicName;
            nextMusicFadeMs = 0;
        }
        currentMusic.reset();
    }
    if (nextMusicName.empty())
        return;
    std::shared_ptr<SoundStream> stream = loadStream(nextMusicName.c_str(), 1);
    if (stream)
    {
        stream->setVolume(1.0f);
        // With no track to fade from, the new one starts at full volume and its fade time goes
        // unused, even while older tracks are still fading out.
        if (!currentMusic && !musicFadeIn.stream)
        {
            currentMusic = stream;
            currentMusicName = nextMusicName;
        }
        else
        {
            // A track still fading in leaves over the time it has spent, while a fully faded-in
            // one takes the new track's fade time.
            moveFadeInToFadeOut();
            if (currentMusic)
            {
                fadingOut.push_back({currentMusic, 0, nextMusicFadeMs});
                currentMusic.reset();
            }
            musicFadeIn = {stream, 0, nextMusicFadeMs};
            stream->setVolume(0.0f);
            currentMusicName = nextMusicName;
        }
        stream->play();
    }
    // Cleared even when loading failed, so a bad name isn't tried again every frame and the
    // present music plays on.
    nextMusicName.clear();
    nextMusicFadeMs = 0;
}

std::shared_ptr<SoundStream> SoundMixerData::loadStream(const char *fileName, int type)
{
    if (soundLib == nullptr)
        return nullptr;
    if (fileName == nullptr)
    {
        Logger::getInstance()->error("SoundMixer::loadStream - Null filename parameter given.");
        return nullptr;
    }
    std::shared_ptr<SoundStream> stream(soundLib->createStream(fileName));
    if (!stream)
        return nullptr;
    stream->type = type;
    // Mutes apply at the next volume change.
    stream->setTypeVolume(type == 1 ? musicVolume : type == 2 ? ambientVolume : effectsVolume);
    // Only a weak reference is kept here, so the caller must hold the returned stream for as long
    // as it is needed.
    streamList.push_back(stream);
    return stream;
}

std::shared_ptr<SoundStream> SoundMixer::loadStream(const char *fileName, int type)
{
    return data->loadStream(fileName, type);
}

void SoundMixer::playStreamedSound(const char *fileName)
{
    if (data->effectsMuted)
        return;
    if (fileName == nullptr)
    {
        Logger::getInstance()->error("SoundMixer::playStreamedSound - Null filename parameter given.");
        return;
    }
    std::shared_ptr<SoundStream> stream = loadStream(fileName, 0);
    if (!stream)
        return;
    // The effects volume counts twice: as type volume and as own volume.
    stream->setVolume(data->effectsVolume);
    stream->setLooping(false);
    stream->play();
    data->playedStreams.push_back(stream);
}

void SoundMixer::stopAllStreamedSounds()
{
    for (auto &stream : data->playedStreams)
        stream->stop();
    data->playedStreams.clear();
}

// A named track only replaces the queued name and fade time, so of several calls between two
// updates the last wins. A null name starts the fade-out at once. While music is muted, both are
// ignored.
void SoundMixer::setMusic(const char *fileName, int fadeMs)
{
    if (data->soundLib == nullptr || data->musicMuted)
        return;
    if (fileName != nullptr)
    {
        data->nextMusicName = fileName;
        data->nextMusicFadeMs = fadeMs;
        return;
    }
    data->moveFadeInToFadeOut();
    if (data->currentMusic)
    {
        data->fadingOut.push_back({data->currentMusic, 0, fadeMs});
        data->currentMusic.reset();
    }
}

void SoundMixer::setMusicLooping(bool loop)
{
    data->musicLooping = loop;
}

bool SoundMixer::isMusicIdle() const
{
    // Fade-outs and a queued name count as activity, and an ended track does too until updateMusic
    // releases it.
    return !data->musicFadeIn.stream && data->fadingOut.empty() && !data->currentMusic &&
           data->nextMusicName.empty();
}

} // namespace sfx
