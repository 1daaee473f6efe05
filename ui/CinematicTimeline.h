// The timing rules of cinematic screens that need no window: the text queue
// lines of a text area, the typing of a text letter by letter (with its
// "<wait:ms>" pauses), the video bars of a wide video, and the fades.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui
{

// One timed text of a text area's queue.
struct CinematicQueuedText
{
    std::string text;
    int textArea = 0;
    int time = 0;
    // Typed one visible character every typingDelay ms when above 0.
    int typingDelay = 0;
    bool typing() const { return typingDelay > 0; }
};

// A sound the screen starts at its time (ms after the screen's start).
struct CinematicSound
{
    std::string file;
    int volume = 100;
    int time = 0;
    int handle = -1;
    bool streamed = false;
    bool speech = false;
};

// What the text queue takes from the locale banks.
struct CinematicTextServices
{
    // Key references of a queued text, from the subtitle bank.
    std::function<std::string(const std::string &)> expandSubtitle;
    // The speech language placeholder of a sound file replaced.
    std::function<std::string(const std::string &)> localizeSpeech;
};

// A text area's queue value: one entry per line, "time, text[, name:value]...".
// Fields split at commas outside double quotes, are trimmed of blanks and tabs
// and lose one pair of surrounding quotes. The names are "typingdelay",
// "audiofile", "audiofilestream" and "speechfile" (spaces in their file become
// underscores). Errors are logged with key and line; every line still gives
// its entry. Appends to entries and sounds.
void parseCinematicTextQueue(const std::string &value, int textArea, const std::string &key,
                             const CinematicTextServices &services, std::vector<CinematicQueuedText> &entries,
                             std::vector<CinematicSound> &sounds);

// A text typed out on one text area.
struct CinematicTyping
{
    std::string text;
    std::string sound; // played whenever the text grows; empty for none
    bool active = false;
    int delay = 0;
    int start = 0;
    int shown = 0;

    void begin(const std::string &newText, int newDelay, int now)
    {
        text = newText;
        delay = newDelay;
        start = now;
        shown = 0;
        active = newDelay > 0;
    }
    // The text to show at now when it changes; tags cost no time and a
    // "<wait:ms>" holds the typing for ms. The last part deactivates.
    std::optional<std::string> step(int now);
};

// The two bands that cover a window around a video wider than the window.
struct CinematicVideoBars
{
    bool needed = false;
    float ratio = 1;   // the video's aspect over the window's
    float spanV = 1;   // background texture span (1, spanV)
    float offsetV = 0; // and its offset (0, offsetV)
    int height = 0;    // of each bar
    int lowerY = 0;    // the lower bar's top; the upper one is at 0
};

// A window of no height or width has aspect 1.
CinematicVideoBars computeCinematicVideoBars(int windowWidth, int windowHeight, int scaleX, int scaleY,
                                             float videoAspect);

// 1 - elapsed / duration; 0 (done) for a duration of 0 or less.
float cinematicFadeFactor(int elapsed, int duration);
// The share of a movement done, 0..1; 1 for a duration of 0 or less.
float cinematicMoveShare(int elapsed, int duration);

} // namespace ui
