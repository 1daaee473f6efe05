// Cinematic screens: building from the GUI bank's keys, the per-frame step of
// their timelines and closing.
//
// [SECTION] Keys
// [SECTION] Building
// [SECTION] Frame step
// [SECTION] Closing
#include "ui/CinematicScreen.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/Version.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"
#include "ui/GameUI.h"
#include "ui/HudSupport.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

namespace ui
{

namespace
{

// [SECTION] Keys

struct Keys
{
    // Goes in front of each suffix: for a screen named "intro", "_window_x" reads
    // "cinematic_screen_intro_window_x".
    std::string prefix;
    std::string key(const std::string &suffix) const { return prefix + suffix; }
    int integer(const std::string &suffix, int fallback = 0) const
    {
        return getLocaleGuiInt(key(suffix).c_str(), fallback);
    }
    // With the bank's missing-key fallback.
    std::string text(const std::string &suffix) const
    {
        const char *value = getLocaleGuiString(key(suffix).c_str());
        return value != nullptr ? value : "";
    }
    bool has(const std::string &suffix) const
    {
        return game::KRLocaleManager::getInstance()->hasString(game::KRLocaleManager::BANK_GUI,
                                                                key(suffix).c_str());
    }
    // Returns false and leaves out untouched when the key is missing, a case text() can't report
    // to its caller.
    bool tryText(const std::string &suffix, std::string &out) const
    {
        const char *value = nullptr;
        if (!game::KRLocaleManager::getInstance()->tryGetString(game::KRLocaleManager::BANK_GUI,
                                                                 key(suffix).c_str(), &value) ||
            value == nullptr)
            return false;
        out = value;
        return true;
    }
};

std::string expandGui(const std::string &text)
{
    const char *expanded = expandLocaleGuiString(text.c_str());
    return expanded != nullptr ? expanded : text;
}

std::string indexed(const char *part, int i)
{
    return std::string(part) + std::to_string(i);
}

struct TextInsert
{
    int textArea = 0;
    std::string text;
};

struct WindowEffect
{
    int id = 0;
    int duration = 0;
};

struct ImageChange
{
    int length = 0;
    std::string image;
};

// One picture rectangle on its way from the start to the end values. start and end are absolute
// clock times that bound its life; duration is the length of the move and is independent of them.
struct TextFader
{
    int start = 0, end = 0, duration = 0;
    int startX = 0, startY = 0, startW = 0, startH = 0, startTransparency = 0;
    int endX = 0, endY = 0, endW = 0, endH = 0, endTransparency = 0;
    bool background = false;
    int windowX = 0, windowY = 0, windowW = 0, windowH = 0;
    WexelButton *button = nullptr;
    std::string image;
};

// offset keeps the fraction of a pixel between frames, lastWhole is the part the text areas have
// already moved, and speed is in pixels per millisecond.
struct Scroll
{
    float offset = 0;
    int lastWhole = 0;
    int lastTime = 0;
    float speed = 0;
};

// factor is the weight of the old picture, from 1 down to 0. The image is only borrowed here;
// Impl::images owns it.
struct CrossFade
{
    int duration = 0;
    float factor = 1;
    int start = 0;
    IWexelImage *image = nullptr;
};

} // namespace

struct CinematicScreen::Impl
{
    int startTime = 0;
    // Above 0, the milliseconds after which the screen closes itself; -1 ties the close to the end
    // of the video. With any other value only requestClose() ends the screen.
    int timeToDie = -1;
    Wexel *gui = nullptr;
    game::Game *game = nullptr;
    WexelWindow *window = nullptr;
    // 0 means no close was asked for; otherwise the game tick from which the screen counts as
    // finished.
    int closeTick = 0;
    IWexelImage *videoImage = nullptr;
    std::unique_ptr<Scroll> scroll;
    std::unique_ptr<CrossFade> crossFade;
    IVrell3D_Video *video = nullptr;
    WexelButton *overlay = nullptr;
    WexelButton *upperBar = nullptr;
    WexelButton *lowerBar = nullptr;
    std::string name;
    std::vector<IWexelImage *> images;
    std::vector<IWexelFont *> fonts;
    std::vector<std::unique_ptr<WexelFormattedText>> textAreas;
    // The three maps are ordered by time in milliseconds, so begin() is the next entry due. A time
    // holds one entry, and emplace keeps the one already there.
    std::map<int, TextInsert> textInserts;
    std::map<int, WindowEffect> windowEffects;
    std::map<int, ImageChange> imageChanges;
    std::vector<CinematicQueuedText> textQueue;
    // This cursor and nextSound only move forward, so both lists must be sorted by time before the
    // first run() and keep their order afterwards.
    size_t nextQueued = 0;
    // One state per text area, under the same index as in textAreas.
    std::vector<CinematicTyping> typing;
    std::vector<TextFader> faders;
    std::vector<CinematicSound> sounds;
    size_t nextSound = 0;

    int tickCount() const { return game != nullptr ? game->getTickCount() : 0; }
    GameUI *gameUI() const { return game != nullptr ? game->getGameUI() : nullptr; }
    // Registers the picture for deletion in the destructor, so callers must not delete it. A
    // failed load returns null and registers nothing.
    IWexelImage *loadImage(const std::string &file)
    {
        IWexelImage *image = gui->LoadWexelImage(file.c_str());
        if (image != nullptr)
            images.push_back(image);
        return image;
    }
    IWexelFont *loadFont(const std::string &file)
    {
        IWexelFont *font = gui->LoadFont(file.c_str());
        if (font != nullptr)
            fonts.push_back(font);
        return font;
    }
    void build(IPCMStreamBuilder *streamBuilder, IVrell3D *engine);
    void buildVideo(const Keys &k, IPCMStreamBuilder *streamBuilder, IVrell3D *engine, int w, int h);
    void buildTextArea(const Keys &k, int i);
    void runTyping(int now);
    void runSounds(int t);
    void runFaders(int now);
};

// [SECTION] Building

CinematicScreen::CinematicScreen(Wexel *gui, game::Game *game, const char *name, IPCMStreamBuilder *streamBuilder,
                                 IVrell3D *engine)
    : impl(std::make_unique<Impl>())
{
    impl->name = name != nullptr ? name : "";
    impl->gui = gui;
    impl->game = game;
    impl->build(streamBuilder, engine);
}

// The order matters: the window comes first because the other parts are created on it, the text
// areas add to textQueue and sounds before those are sorted, and the clock is read last so that
// loading takes no time off the timeline.
void CinematicScreen::Impl::build(IPCMStreamBuilder *streamBuilder, IVrell3D *engine)
{
    const Keys k{"cinematic_screen_" + name};
    timeToDie = k.integer("_time_to_die", -1);

    const int x = k.integer("_window_x"), y = k.integer("_window_y");
    const int w = k.integer("_window_w"), h = k.integer("_window_h");
    window = gui->CreateSimpleWindow(x, y, w, h, nullptr, 0);
    IWexelImage *background = loadImage(k.text("_window_img"));
    overlay = gui->CreateSimpleImageButton(window, x, y, w, h, nullptr, nullptr, nullptr, 0, nullptr);
    // The overlay stays disabled for good, which is why image changes hand it their pictures
    // through SetDisabledImage().
    if (overlay != nullptr)
        overlay->SetDisabled(true);
    // Set before the video is tried, so the picture remains as the background when the video is
    // switched off or can't be loaded.
    window->SetBackgroundImage(background);

    if (game::getOptionBool(game::OPTION_VIDEO_ENABLED))
        buildVideo(k, streamBuilder, engine, w, h);

    window->SetUnmovable();
    window->Raise();
    window->Show();

    const int images = hudAmount(k.key("_image_amount"));
    for (int i = 0; i < images; ++i)
    {
        const std::string image = indexed("_image_", i);
        imageChanges.emplace(k.integer(image + "_time"), ImageChange{k.integer(image + "_length"),
                                                                       k.text(image + "_img")});
    }
    const int effects = hudAmount(k.key("_effects_amount"));
    for (int i = 0; i < effects; ++i)
    {
        const std::string effect = indexed("_effect_", i);
        const int time = k.integer(effect + "_time");
        WindowEffect entry{k.integer(effect + "_id"), k.integer(effect + "_duration")};
        // An effect due at 0 or earlier starts during building; the others wait in the map for
        // run().
        if (time <= 0)
            window->StartEffect(entry.id, entry.duration);
        else
            windowEffects.emplace(time, entry);
    }

    const int areas = hudAmount(k.key("_textarea_amount"));
    // Must come before the loop, since buildTextArea() writes the typing sound into the element of
    // its own index.
    typing.resize(static_cast<size_t>(areas));
    for (int i = 0; i < areas; ++i)
        buildTextArea(k, i);

    if (k.has("_textfader_amount"))
    {
        faders.resize(static_cast<size_t>(hudAmount(k.key("_textfader_amount"))));
        const int now = Timer::getTime();
        for (size_t i = 0; i < faders.size(); ++i)
        {
            const std::string f = indexed("_textfader_", static_cast<int>(i));
            TextFader &fader = faders[i];
            // Fader times become absolute here, unlike the text, sound and effect times, which
            // stay relative to startTime.
            fader.start = now + k.integer(f + "_time_start");
            fader.end = now + k.integer(f + "_time_end");
            fader.duration = k.integer(f + "_fade_duration");
            fader.startX = k.integer(f + "_start_x");
            fader.startY = k.integer(f + "_start_y");
            fader.startW = k.integer(f + "_start_w");
            fader.startH = k.integer(f + "_start_h");
            // The keys give opacity and the buttons take transparency, both in percent: an alpha
            // of 30 becomes 70.
            fader.startTransparency = 100 - k.integer(f + "_start_alpha");
            fader.endX = k.integer(f + "_end_x");
            fader.endY = k.integer(f + "_end_y");
            fader.endW = k.integer(f + "_end_w");
            fader.endH = k.integer(f + "_end_h");
            fader.endTransparency = 100 - k.integer(f + "_end_alpha");
            const std::string image = k.text(f + "_image");
            // The word "background" stands for a moving cut-out of the window's own picture
            // instead of an image file. The window rectangle is stored because runFaders()
            // expresses the cut-out in percent of it.
            if (image == "background")
            {
                fader.background = true;
                fader.windowX = window->GetPositionX();
                fader.windowY = window->GetPositionY();
                fader.windowW = window->GetSizeX();
                fader.windowH = window->GetSizeY();
            }
            else
                fader.image = image;
        }
    }

    // Stable, so texts due at the same time keep the order in which they were parsed and the later
    // one is applied last.
    std::stable_sort(textQueue.begin(), textQueue.end(),
                     [](const CinematicQueuedText &a, const CinematicQueuedText &b) { return a.time < b.time; });

    if (k.has("_soundeffect_amount"))
    {
        const int count = hudAmount(k.key("_soundeffect_amount"));
        for (int i = 0; i < count; ++i)
        {
            const std::string s = indexed("_soundeffect_", i);
            CinematicSound sound;
            sound.time = k.integer(s + "_time");
            sound.volume = k.integer(s + "_volume", 100);
            const char *file = localizeSpeechString(k.text(s + "_file").c_str());
            sound.file = file != nullptr ? file : "";
            std::string stream;
            // Only a value that starts with "1" selects streaming; a missing or empty key means an
            // ordinary sound.
            sound.streamed = k.tryText(s + "_stream", stream) && !stream.empty() && stream[0] == '1';
            sounds.push_back(sound);
        }
    }
    // By now the list mixes sounds of text entries, of text queues and of the effect keys, each
    // added in its own order, while runSounds() stops at the first one not yet due.
    std::stable_sort(sounds.begin(), sounds.end(),
                     [](const CinematicSound &a, const CinematicSound &b) { return a.time < b.time; });

    startTime = Timer::getTime();
}

// Each early return leaves a usable screen: without a video image the background picture stays,
// and without an aspect key the video fills the window with no bars.
void CinematicScreen::Impl::buildVideo(const Keys &k, IPCMStreamBuilder *streamBuilder, IVrell3D *engine, int w,
                                       int h)
{
    if (engine == nullptr)
        return;
    // Not looping: the screen may close when the video ends.
    video = engine->loadVideo(k.text("_window_video").c_str(), streamBuilder, 0);
    if (video == nullptr)
        return;
    videoImage = gui->ConvertVideoObjectToImage(video, streamBuilder);
    if (videoImage == nullptr)
        return;
    // videoImage is not registered in images; the destructor deletes it separately, before it
    // releases the video.
    window->SetBackgroundImage(videoImage);
    std::string aspect;
    if (!k.tryText("_window_video_aspect", aspect))
        return;
    const CinematicVideoBars bars = computeCinematicVideoBars(w, h, gui->GetScaleX(), gui->GetScaleY(),
                                                              static_cast<float>(std::atof(aspect.c_str())));
    if (!bars.needed)
        return;
    // Horizontally the video keeps its full width; vertically the span and offset computed for the
    // aspect place it between the bars.
    window->SetBackgroundRepeat(1, bars.spanV);
    window->SetBackgroundScroll(0, bars.offsetV);
    const std::string barImage = k.text("_window_img");
    // The loop runs over the addresses of the two members, so each new bar is stored directly in
    // its field. The upper one sits at y 0 and the lower one at bars.lowerY.
    for (WexelButton **bar : {&upperBar, &lowerBar})
    {
        *bar = gui->CreateSimpleImageButton(window, 0, bar == &upperBar ? 0 : bars.lowerY, w, bars.height,
                                            nullptr, nullptr, nullptr, barImage.c_str(), 0, nullptr, true);
        if (*bar != nullptr)
            (*bar)->SetDisabled(true);
    }
}

void CinematicScreen::Impl::buildTextArea(const Keys &k, int i)
{
    const std::string area = indexed("_textarea_", i);
    auto text = std::make_unique<WexelFormattedText>(window, gui, k.integer(area + "_x"), k.integer(area + "_y"),
                                                     k.integer(area + "_w"), k.integer(area + "_h"), 0);
    text->SetDefaultFont(loadFont(k.text(area + "_font")));
    // The tag fonts are optional: one that fails to load is not registered.
    for (const char *tag : {"b", "i", "u", "h1"})
        if (IWexelFont *font = loadFont(k.text(area + "_font_" + tag)))
            text->RegisterFont(tag, font);
    const std::string align = k.text(area + "_align");
    // Any other value leaves the alignment the text object was created with.
    if (align == "center")
        text->SetTextHAlign(2);
    else if (align == "left")
        text->SetTextHAlign(1);
    else if (align == "right")
        text->SetTextHAlign(3);
    if (k.has(area + "_typingsound"))
        typing[static_cast<size_t>(i)].sound = k.text(area + "_typingsound");

    const int texts = hudAmount(k.key(area + "_text_amount"));
    for (int j = 0; j < texts; ++j)
    {
        const std::string entry = area + indexed("_text_", j);
        const int time = k.integer(entry + "_insert_time");
        const std::string fullKey = k.key(entry);
        // The credits text comes from the program itself; this one key is matched in full, so
        // other screens and entries read the bank.
        const std::string value = fullKey == "cinematic_screen_credits_textarea_0_text_0"
                                      ? game::getCreditsText()
                                      : expandGui(k.text(entry));
        std::string file;
        bool found = false, streamed = false, speech = false;
        // The last kind present supplies the file, while the flags add up. With both "_audiofile"
        // and "_speechfile" the speech file is used and played as speech; with a stream and a
        // speech key the speech file goes out as a stream, because runSounds() tests streamed
        // first.
        for (const char *kind : {"_audiofile", "_audiofilestream", "_speechfile"})
        {
            std::string candidate;
            if (!k.tryText(entry + kind, candidate))
                continue;
            found = true;
            file = candidate;
            streamed = streamed || std::string(kind) == "_audiofilestream";
            speech = speech || std::string(kind) == "_speechfile";
        }
        if (found)
        {
            const char *localized = localizeSpeechString(file.c_str());
            // The -1 marks a sound without a playing handle, which the destructor checks before
            // stopping it.
            sounds.push_back({localized != nullptr ? localized : file, 100, time, -1, streamed, speech});
        }
        // Texts due at 0 or earlier show at once, and a later entry of that kind replaces an
        // earlier one. Their sounds still wait for the first run().
        if (time <= 0)
            text->SetText(value);
        else
            textInserts.emplace(time, TextInsert{i, value});
    }
    textAreas.push_back(std::move(text));

    if (k.has(area + "_textqueue"))
    {
        // The parser gets the locale lookups as functions that return their own strings; each
        // falls back to the given text when the lookup yields null.
        const CinematicTextServices services{
            [](const std::string &t)
            {
                const char *expanded = expandLocaleSubtitleString(t.c_str());
                return std::string(expanded != nullptr ? expanded : t.c_str());
            },
            [](const std::string &t)
            {
                const char *localized = localizeSpeechString(t.c_str());
                return std::string(localized != nullptr ? localized : t.c_str());
            }};
        parseCinematicTextQueue(k.text(area + "_textqueue"), i, k.key(area + "_textqueue"), services, textQueue,
                                sounds);
    }
}

// [SECTION] Frame step

void CinematicScreen::run()
{
    Impl &s = *impl;
    const int now = Timer::getTime();
    const int t = now - s.startTime;

    // Inserts, effects and image changes wait until their time has passed, while queued texts and
    // sounds fire on it: at 500 ms the insert first runs at t = 501, the queued text at t = 500.
    if (!s.textInserts.empty() && s.textInserts.begin()->first + s.startTime < now)
    {
        const TextInsert &insert = s.textInserts.begin()->second;
        // The text is used through a reference into the map, so the entry may be erased only after
        // SetText().
        if (insert.textArea >= 0 && insert.textArea < static_cast<int>(s.textAreas.size()))
            s.textAreas[static_cast<size_t>(insert.textArea)]->SetText(insert.text);
        s.textInserts.erase(s.textInserts.begin());
    }

    // Catches up on all entries due, so after a slow frame the last text for an area wins.
    while (s.nextQueued < s.textQueue.size() && t >= s.textQueue[s.nextQueued].time)
    {
        const CinematicQueuedText &entry = s.textQueue[s.nextQueued++];
        // A negative index turns into a huge unsigned one, so the single comparison below rejects
        // it too. The check also covers typing, which has one element per area.
        const size_t area = static_cast<size_t>(entry.textArea);
        if (area >= s.textAreas.size())
            continue;
        if (entry.typing())
            s.typing[area].begin(entry.text, entry.typingDelay, now);
        else
        {
            // A delay of 0 or less has no rate: the whole text at once.
            s.textAreas[area]->SetText(entry.text);
            // Stops an earlier text still typing in this area, which would otherwise overwrite the
            // new one at its next step.
            s.typing[area].active = false;
        }
    }

    // Runs after the queue so that a text begun in this frame can already take its first step.
    s.runTyping(now);
    s.runSounds(t);

    if (!s.windowEffects.empty() && s.windowEffects.begin()->first + s.startTime < now)
    {
        // Copied before the erase, which destroys the map's entry. An id of -1 is no window effect
        // but the request to scroll the text areas.
        const WindowEffect effect = s.windowEffects.begin()->second;
        s.windowEffects.erase(s.windowEffects.begin());
        if (effect.id != -1)
            s.window->StartEffect(effect.id, effect.duration);
        else
            startScroll(effect.duration);
    }

    if (!s.imageChanges.empty() && s.imageChanges.begin()->first + s.startTime < now)
    {
        const ImageChange change = s.imageChanges.begin()->second;
        s.imageChanges.erase(s.imageChanges.begin());
        // A change that arrives during a fade drops the unfinished one: its picture never becomes
        // the background, and the new fade starts from the background still in place.
        s.crossFade.reset();
        IWexelImage *image = s.loadImage(change.image);
        if (s.overlay != nullptr)
        {
            // Fully transparent before the new picture goes in, so that it doesn't flash up at
            // full strength.
            s.overlay->SetTransparency(100);
            s.overlay->SetDisabledImage(image);
        }
        s.crossFade = std::make_unique<CrossFade>(CrossFade{change.length, 1, now, image});
    }

    // The closeTick test keeps the first request; without it each later frame would push the
    // closing tick further ahead.
    if (s.closeTick == 0 && ((s.timeToDie == -1 && s.video != nullptr && s.video->hasEnded()) ||
                             (s.timeToDie > 0 && s.startTime + s.timeToDie < now)))
        s.closeTick = s.tickCount() + 1;

    if (s.crossFade)
    {
        // The factor times 100 is the overlay's transparency: at 0.25 it is 25, so the new picture
        // covers three quarters. At 0 the picture moves to the background and the overlay is
        // emptied for the next change.
        s.crossFade->factor = cinematicFadeFactor(now - s.crossFade->start, s.crossFade->duration);
        if (s.crossFade->factor <= 0)
        {
            s.window->SetBackgroundImage(s.crossFade->image);
            if (s.overlay != nullptr)
                s.overlay->SetDisabledImage(nullptr);
            s.crossFade.reset();
        }
        else if (s.overlay != nullptr)
            s.overlay->SetTransparency(static_cast<int>(s.crossFade->factor * 100));
    }

    if (s.scroll)
    {
        s.scroll->offset -= static_cast<float>(now - s.scroll->lastTime) * s.scroll->speed;
        s.scroll->lastTime = now;
        // Areas move by whole pixels only, and the fraction carries over. At 0.03 pixels per ms
        // and 20 ms a frame, offset goes to -0.6 and then -1.2, so whole is 0 and then -1, and the
        // first move of one pixel comes in the second frame.
        const int whole = static_cast<int>(s.scroll->offset);
        for (auto &area : s.textAreas)
            area->Move(0, whole - s.scroll->lastWhole, false, false);
        s.scroll->lastWhole = whole;
    }

    s.runFaders(now);
}

void CinematicScreen::Impl::runTyping(int now)
{
    for (size_t i = 0; i < typing.size() && i < textAreas.size(); ++i)
    {
        CinematicTyping &state = typing[i];
        if (!state.active)
            continue;
        // An empty result means the visible text didn't change, so neither the text nor the typing
        // sound is touched in this frame.
        std::optional<std::string> shown = state.step(now);
        if (!shown)
            continue;
        textAreas[i]->SetText(*shown);
        if (!state.sound.empty())
            if (GameUI *ui = gameUI())
                ui->playGUISound(state.sound.c_str(), 100);
    }
}

void CinematicScreen::Impl::runSounds(int t)
{
    while (nextSound < sounds.size() && t >= sounds[nextSound].time)
    {
        // The cursor advances even without an interface, so sounds that come due then are skipped
        // and not played late.
        CinematicSound &sound = sounds[nextSound++];
        GameUI *ui = gameUI();
        if (ui == nullptr)
            continue;
        // Speech is placed at the listener's own position. Streams return no handle here, so they
        // can't be stopped one by one later.
        const Vector3 &listener = ui->getListenerPosition();
        if (sound.streamed)
            ui->playStreamedSound(sound.file.c_str());
        else if (sound.speech)
            sound.handle =
                ui->playSpeech(sound.file.c_str(), listener.x, listener.y, listener.z, false, 100, false);
        else
            sound.handle = ui->playGUISound(sound.file.c_str(), sound.volume);
    }
}

void CinematicScreen::Impl::runFaders(int now)
{
    for (TextFader &fader : faders)
    {
        if (now < fader.start)
            continue;
        // Retires the fader for good: with start at INT_MAX the first test holds on later frames.
        // One whose whole life falls between two frames ends here without ever getting a button.
        if (now > fader.end)
        {
            delete fader.button;
            fader.button = nullptr;
            fader.start = INT_MAX;
            continue;
        }
        const float p = cinematicMoveShare(now - fader.start, fader.duration);
        const float q = 1 - p;
        // Weighted mean cut to a whole number: with p = 0.25, from 100 to 200 gives 200 * 0.25 +
        // 100 * 0.75 = 125.
        auto mix = [p, q](int from, int to) { return static_cast<int>(to * p + from * q); };
        int x = mix(fader.startX, fader.endX), y = mix(fader.startY, fader.endY);
        int w = mix(fader.startW, fader.endW), h = mix(fader.startH, fader.endH);
        const int transparency = mix(fader.startTransparency, fader.endTransparency);
        float clip[4] = {0, 0, 100, 100};
        if (fader.background)
        {
            // Left, top, right and bottom edges in percent of the window. In a window 800 wide at
            // x 0, a rectangle at 200 with width 400 clips from 25 to 75.
            auto share = [](int part, int whole) { return whole != 0 ? part * 100.0f / whole : 0.0f; };
            clip[0] = share(x - fader.windowX, fader.windowW);
            clip[1] = share(y - fader.windowY, fader.windowH);
            clip[2] = share(x - fader.windowX + w, fader.windowW);
            clip[3] = share(y - fader.windowY + h, fader.windowH);
            // The button covers the whole window and only its clip moves, so the piece shown stays
            // aligned with the background picture.
            x = fader.windowX, y = fader.windowY, w = fader.windowW, h = fader.windowH;
        }
        // Created on the first frame in which it is due; if creation fails, the next frame tries
        // again.
        if (fader.button == nullptr)
        {
            fader.button = gui->CreateSimpleImageButton(window, x, y, w, h, nullptr, nullptr, nullptr,
                                                        fader.image.c_str(), 0, nullptr, true);
            if (fader.button == nullptr)
                continue;
            fader.button->SetDisabled(true);
            // The background is taken once, at creation; a later image change doesn't alter the
            // fader's picture.
            if (fader.background)
                fader.button->SetDisabledImage(window->GetBackgroundImage());
        }
        fader.button->Move(x, y);
        fader.button->Resize(w, h);
        fader.button->SetClip(clip[0], clip[1], clip[2], clip[3]);
        fader.button->SetTransparency(transparency);
    }
}

void CinematicScreen::startScroll(int duration)
{
    Impl &s = *impl;
    s.scroll = std::make_unique<Scroll>();
    s.scroll->lastTime = Timer::getTime();
    // Uses the positions and heights of this moment, so texts set later don't change the speed. A
    // bottom edge at 600 and a duration of 20000 ms give 0.03 pixels per ms; a duration of 0 or
    // less gives a standstill.
    int lowest = 0;
    for (auto &area : s.textAreas)
        lowest = std::max(lowest, area->GetY() + area->GetHeight());
    s.scroll->speed = duration > 0 ? static_cast<float>(lowest) / static_cast<float>(duration) : 0;
}

// [SECTION] Closing

bool CinematicScreen::hasVideo() const
{
    return impl->videoImage != nullptr;
}

bool CinematicScreen::isRunning() const
{
    return impl->closeTick == 0;
}

bool CinematicScreen::isFinished() const
{
    return impl->closeTick != 0 && impl->tickCount() >= impl->closeTick;
}

void CinematicScreen::requestClose()
{
    // Repeated calls keep the first closing tick. The added 1 delays the end to the next game tick
    // and keeps the value apart from 0 even at tick 0.
    if (impl->closeTick == 0)
        impl->closeTick = impl->tickCount() + 1;
}

CinematicScreen::~CinematicScreen()
{
    Impl &s = *impl;
    // Nothing on the window may show a picture while the pictures go.
    for (TextFader &fader : s.faders)
    {
        delete fader.button;
        fader.button = nullptr;
    }
    s.window->SetBackgroundImage(nullptr);
    // The image made from the video goes before the video it draws from.
    delete s.videoImage;
    if (s.video != nullptr)
        s.video->release();
    s.crossFade.reset();
    // The overlay may still show a picture from the images list, so it is deleted ahead of them.
    delete s.overlay;
    for (IWexelImage *image : s.images)
        delete image;
    // The text areas hold pointers to the loaded fonts and go first.
    s.textAreas.clear();
    for (IWexelFont *font : s.fonts)
        delete font;
    // Only sounds before nextSound have been started. One streamed sound among them stops all
    // streams of the interface, as there is no handle to single it out.
    if (GameUI *ui = s.gameUI())
        for (size_t i = 0; i < s.nextSound; ++i)
        {
            if (s.sounds[i].handle != -1)
                ui->stopSound(s.sounds[i].handle);
            else if (s.sounds[i].streamed)
                ui->stopAllStreamedSounds();
        }
    delete s.upperBar;
    delete s.lowerBar;
    // Last, after the bars, the overlay and the text areas that were created on it.
    delete s.window;
}

// [SECTION] For the interface and tests

const std::string &CinematicScreen::getName() const
{
    return impl->name;
}
WexelWindow *CinematicScreen::getWindow() const
{
    return impl->window;
}
int CinematicScreen::getTimeToDie() const
{
    return impl->timeToDie;
}
int CinematicScreen::getTextAreaCount() const
{
    return static_cast<int>(impl->textAreas.size());
}
WexelFormattedText *CinematicScreen::getTextArea(int index) const
{
    // An index outside the list gives null.
    return index >= 0 && index < getTextAreaCount() ? impl->textAreas[static_cast<size_t>(index)].get() : nullptr;
}
const std::vector<CinematicQueuedText> &CinematicScreen::getTextQueue() const
{
    return impl->textQueue;
}
const std::vector<CinematicSound> &CinematicScreen::getSounds() const
{
    return impl->sounds;
}
WexelButton *CinematicScreen::getOverlay() const
{
    return impl->overlay;
}
WexelButton *CinematicScreen::getUpperBar() const
{
    return impl->upperBar;
}
WexelButton *CinematicScreen::getLowerBar() const
{
    return impl->lowerBar;
}
WexelButton *CinematicScreen::getFaderButton(int index) const
{
    return index >= 0 && index < static_cast<int>(impl->faders.size())
               ? impl->faders[static_cast<size_t>(index)].button
               : nullptr;
}

} // namespace ui
