// The loading window: its build from the locale GUI bank, the steps after
// loading (settling, cinematic, video and music) and closing with a fade.
#include "ui/LoadingWindow.h"

#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "ui/GameUI.h"
#include "terrain/Terrain.h"
#include "platform/engine/IVrell3D.h"
#include "sound/SoundMixer.h"
#include "gui/Wexel.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelTextLabel.h"

namespace ui
{

namespace
{
// Shows a mission's briefing during loading and leads from there into play. build makes the window
// from bank keys, many of them carrying the mission id, and loadingFinished enables the close
// button and lets update begin its work. update then waits for the frame rate to settle, runs the
// cinematic if there is one, and starts the mission's video and music after it. close starts the
// fade-out and unpauses the game; when the fade ends, EffectEvent has the interface delete the
// window. Flags keep these steps in order and stop them from repeating.
std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}

int guiInt(const std::string &key)
{
    return getLocaleGuiInt(key.c_str(), 0);
}

// Tells a key that is missing from one whose text is empty; guiText gives "" for both.
bool hasGuiKey(const std::string &key)
{
    return game::KRLocaleManager::getInstance()->hasString(game::KRLocaleManager::BANK_GUI, key.c_str());
}

// The result points into the argument. Around a temporary, as in the calls below, it is valid
// until the end of that full expression and must not be stored.
const char *orNull(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}

// Options that do not exist count as off.
bool optionOn(const char *name)
{
    game::GameOption *option = game::GameOptionManager::getInstance()->getOptionByName(name);
    return option != nullptr && option->getBooleanValue();
}

// The ground is not drawn under the finished loading window, and again
// once the window goes.
void setGroundDrawn(game::Game *game, bool drawn)
{
    GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    game::Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (IVrell3D_Terrain *engineTerrain = terrain != nullptr ? terrain->getEngineTerrain() : nullptr)
        engineTerrain->setRenderOption(0, drawn);
}
} // namespace

// Swaps one particular file for its larger version, and any other name comes back unchanged. The
// option and both screen limits must hold: 1280 by 720 qualifies, 1024 by 768 does not.
std::string LoadingWindow::chooseVideoFile(const std::string &file, bool highQuality, int screenWidth,
                                           int screenHeight)
{
    if (highQuality && screenWidth >= 1280 && screenHeight >= 720 &&
        file == "Data/Videos/chain-anim_640x360.wmv")
        return "Data/Videos/chain-anim_720p.wmv";
    return file;
}

LoadingWindow::LoadingWindow(Wexel *gui, game::Game *game, int client) : gui(gui), game(game), client(client)
{
    build();
}

LoadingWindow::~LoadingWindow()
{
    destroy();
}

void LoadingWindow::build()
{
    std::string m = game != nullptr && game->getMissionId() != nullptr ? game->getMissionId() : "";
    // Kept for update, which builds the video and music keys from it long after build has
    // returned. Without a game or a mission id the prefix is empty and the keys begin with the
    // underscore.
    missionPrefix = m;
    window = gui->CreateSimpleWindow(0, 0, 1024, 768,
                                     orNull(guiText("gui_loadingwindow_" + m + "_background")), 0);
    // Needed for closing: the end of the fade-out arrives through EffectEvent, which has the
    // window deleted.
    window->SetEffectListener(this);

    // Gives null when the bank names no font file, so the users of a font test it first. Loaded
    // fonts belong to this window and are deleted in destroy.
    auto loadFont = [this](const std::string &key) -> IWexelFont *
    {
        std::string file = guiText(key);
        return file.empty() ? nullptr : gui->LoadFont(file.c_str());
    };
    // rect is a key prefix: "_x", "_y", "_w" and "_h" are added to it for the label's place, and a
    // missing key counts as 0.
    auto label = [&](const std::string &rect, const std::string &text, IWexelFont *font)
    {
        WexelTextLabel *made = gui->CreateTextLabel(window, guiInt(rect + "_x"), guiInt(rect + "_y"),
                                                    guiInt(rect + "_w"), guiInt(rect + "_h"), text.c_str());
        made->SetTextHAlign(1);
        if (font != nullptr)
            made->SetFont(font);
        return made;
    };
    headerFont = loadFont("gui_loadingwindow_header_font");
    header = label("gui_loadingwindow_headertext", guiText(m + "_header_text"), headerFont);
    captionFont = loadFont("gui_loadingwindow_mission_font");
    caption =
        label("gui_loadingwindow_missiontext", guiText("gui_loadingwindow_missiontext_text"), captionFont);

    const char *fontKeys[4] = {"gui_loadingwindow_font", "gui_loadingwindow_font_bold",
                               "gui_loadingwindow_font_italic", "gui_loadingwindow_font_underline"};
    for (int i = 0; i < 4; ++i)
        briefingFonts[i] = loadFont(fontKeys[i]);
    const std::string area = "gui_loadingwindow_briefing_area";
    briefing = new WexelFormattedText(window, gui, guiInt(area + "_x"), guiInt(area + "_y"),
                                      guiInt(area + "_w"), guiInt(area + "_h"), 0);
    // The regular font decides whether the briefing gets its text at all. Without it the area
    // stays empty and the font's file name is logged.
    if (briefingFonts[0] != nullptr)
    {
        briefing->SetDefaultFont(briefingFonts[0]);
        briefing->RegisterFont("b", briefingFonts[1]);
        briefing->RegisterFont("i", briefingFonts[2]);
        briefing->RegisterFont("u", briefingFonts[3]);
        briefing->SetText(guiText(m + "_brief"));
    }
    else
        Logger::getInstance()->error("LoadingWindow::LoadingWindow could not load font: " +
                                     guiText("gui_loadingwindow_font"));

    buttonFont = loadFont("gui_loadingwindow_button_font");
    buttonFontHigh = loadFont("gui_loadingwindow_button_font_highlighted");
    // May stay null. An inactive button then has its text blanked, in createCloseButton and
    // loadingFinished, instead of drawn in a disabled font.
    if (!guiText("gui_loadingwindow_button_font_disabled").empty())
        buttonFontDisabled = loadFont("gui_loadingwindow_button_font_disabled");

    // Comes after the button fonts, which it uses. The button is there from the start but stays
    // disabled until loadingFinished.
    createCloseButton(false);
    const std::string loading = "gui_loadingwindow_loadingbutton";
    loadingButton = gui->CreateSimpleTextButton(
        window, guiInt(loading + "_x"), guiInt(loading + "_y"), guiInt(loading + "_w"),
        guiInt(loading + "_h"), orNull(guiText(loading + "_normal")), orNull(guiText(loading + "_down")),
        orNull(guiText(loading + "_high")), guiText(loading + "_text").c_str(), loadingButtonId);
    loadingButton->SetEventMask(0);
    loadingButton->SetListener(this);
    if (buttonFont != nullptr)
        loadingButton->SetFont(buttonFont);
    if (buttonFontDisabled != nullptr)
        loadingButton->SetDisabledFont(buttonFontDisabled);

    // Without this key cinematic stays empty, and update goes on to the video as soon as the
    // frames have settled.
    if (hasGuiKey(m + "_cinematic"))
    {
        cinematic = guiText(m + "_cinematic");
        cinematicStarted = false;
        cinematicFollowedUp = false;
    }
}

// Called by build for a disabled button, and by update for an enabled one if none exists once the
// cinematic has ended.
void LoadingWindow::createCloseButton(bool enabled)
{
    const std::string close = "gui_loadingwindow_closebutton";
    closeButton = gui->CreateSimpleTextButton(
        window, guiInt(close + "_x"), guiInt(close + "_y"), guiInt(close + "_w"), guiInt(close + "_h"),
        orNull(guiText(close + "_normal")), orNull(guiText(close + "_down")),
        orNull(guiText(close + "_high")), guiText(close + "_text").c_str(), closeButtonId);
    closeButton->SetListener(this);
    closeButton->SetDisabled(!enabled);
    if (buttonFont != nullptr)
        closeButton->SetFont(buttonFont);
    if (buttonFontDisabled != nullptr)
        closeButton->SetDisabledFont(buttonFontDisabled);
    if (buttonFontHigh != nullptr)
        closeButton->SetHighlightedFont(buttonFontHigh);
    // With no disabled font to show the state, the text is left out; loadingFinished puts it back.
    if (!enabled && buttonFontDisabled == nullptr)
        closeButton->SetText("");
}

void LoadingWindow::destroy()
{
    // The order matters: the video is first taken off the window's background while the window
    // exists, then the child controls go, then the window, and last the fonts they drew with.
    // Pointers are set to null so that the destructor may follow an earlier destroy.
    dropVideo();
    delete briefing;
    briefing = nullptr;
    delete header;
    header = nullptr;
    delete caption;
    caption = nullptr;
    delete closeButton;
    closeButton = nullptr;
    delete loadingButton;
    loadingButton = nullptr;
    delete window;
    window = nullptr;
    // Goes over the addresses of the members, so that the members themselves become null and not
    // copies of them.
    for (IWexelFont **font : {&headerFont, &captionFont, &buttonFont, &buttonFontDisabled, &buttonFontHigh,
                              &briefingFonts[0], &briefingFonts[1], &briefingFonts[2], &briefingFonts[3]})
    {
        delete *font;
        *font = nullptr;
    }
}

void LoadingWindow::rebuild()
{
    // build overwrites the pointers without freeing what they held, so the old parts must go
    // first.
    destroy();
    build();
}

void LoadingWindow::loadingFinished()
{
    finished = true;
    finishedTime = Timer::getTime();
    setGroundDrawn(game, false);
    loadingButton->SetDisabled(true);
    closeButton->SetDisabled(false);
    // Moves the visible text from one button to the other, as the blank text stands for the
    // disabled state here.
    if (buttonFontDisabled == nullptr)
    {
        loadingButton->SetText("");
        closeButton->SetText(guiText("gui_loadingwindow_closebutton_text").c_str());
    }
    // A ready text, where the data gives one, tells that loading is over
    // beside the lit close button.
    const std::string ready = "gui_loadingwindow_loadingbutton_ready_text";
    // Comes after the blanking above, so that the ready text stays visible.
    if (hasGuiKey(ready))
        loadingButton->SetText(guiText(ready).c_str());
    loadingButton->MoveCursorHere(0);
}

void LoadingWindow::update()
{
    if (!finished)
        return;
    int now = Timer::getTime();
    int frame = now - previousUpdate;
    previousUpdate = now;
    if (!settled)
    {
        // Waiting goes on while both hold: the settling time is not over and the last frame was
        // slow. One quick frame ends it early, and the elapsed time ends it on a machine where all
        // frames are slow.
        if (now - finishedTime < settleMs && frame > slowFrameMs)
            return;
        settled = true;
    }
    GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    if (!cinematic.empty())
    {
        if (!cinematicStarted)
        {
            // Set before the screen is opened, so an opening that fails is not tried again in the
            // next update.
            cinematicStarted = true;
            if (gameUI != nullptr)
                gameUI->openCinematicScreen(cinematic.c_str());
        }
        else if (!cinematicFollowedUp && !(gameUI != nullptr && gameUI->isCinematicScreenRunning()))
        {
            // 3. The screen has ended: the "_music" key's music (this key
            //    alone) and a close button when none exists.
            cinematicFollowedUp = true;
            if (hasGuiKey("_music"))
                startMusic(guiText("_music"));
            if (closeButton == nullptr)
                createCloseButton(true);
        }
    }
    // Waits until there is no cinematic, or it was started and is no longer running. If the screen
    // did not open, the video follows in the same update, so a failed cinematic does not block it.
    if (!videoStarted && (cinematic.empty() || cinematicStarted) &&
        !(gameUI != nullptr && gameUI->isCinematicScreenRunning()))
    {
        videoStarted = true;
        // 4. The mission's video as the background, and its music.
        const std::string m = missionPrefix;
        if (hasGuiKey(m + "_video"))
        {
            const std::string file = chooseVideoFile(guiText(m + "_video"), optionOn("high_quality_video"),
                                                     gui->GetScreenWidth(), gui->GetScreenHeight());
            IVrell3D *engine = gameUI != nullptr ? gameUI->getEngine() : nullptr;
            // With video switched off or no engine, the background picture stays; the music below
            // does not depend on this.
            if (optionOn("video_enabled") && engine != nullptr)
            {
                sfx::SoundMixer *mixer = gameUI->getSoundMixer();
                const bool loop = getLocaleGuiInt((m + "_video_loop_enabled").c_str(), 0) != 0;
                delete videoImage;
                videoImage = nullptr;
                if (IVrell3D_Video *video = engine->loadVideo(
                        file.c_str(), mixer != nullptr ? mixer->getPCMStreamBuilder() : nullptr, loop ? 1 : 0))
                {
                    videoImage = gui->ConvertVideoObjectToImage(video, nullptr);
                    // A video that gives no image is released at once. Otherwise it is kept beside
                    // the image, and dropVideo releases it later.
                    if (videoImage == nullptr)
                        video->release();
                    else
                    {
                        ownedVideo = video;
                        window->SetBackgroundImage(videoImage);
                    }
                }
            }
        }
        // Outside the video branch, so the music also starts when the video is off or fails to
        // load. It is set after the "_music" key's music if both fall in one update.
        if (hasGuiKey(m + "_music"))
            startMusic(guiText(m + "_music"));
    }
}

void LoadingWindow::startMusic(const std::string &file)
{
    GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    // Leaves musicStarted as it was when there is no mixer, so close does not stop music this
    // window did not start.
    if (gameUI == nullptr || gameUI->getSoundMixer() == nullptr)
        return;
    gameUI->getSoundMixer()->setMusic(file.c_str(), 1000);
    musicStarted = true;
}

void LoadingWindow::dropVideo()
{
    // The window must not keep a pointer to an image about to be deleted. A background that is not
    // the video image is left alone. The image goes before the video it was made from, and the
    // null pointers make a second call, from destroy after close, do nothing.
    if (videoImage != nullptr && window != nullptr && window->GetBackgroundImage() == videoImage)
        window->SetBackgroundImage(nullptr);
    delete videoImage;
    videoImage = nullptr;
    if (ownedVideo != nullptr)
        ownedVideo->release();
    ownedVideo = nullptr;
}

void LoadingWindow::raise()
{
    if (window != nullptr)
        window->Raise();
}

void LoadingWindow::close()
{
    // The window still exists during the fade, so a further call must not start the effect again.
    if (closing)
        return;
    // 1. The music fades out and a video background goes.
    if (musicStarted)
    {
        GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
        if (gameUI != nullptr && gameUI->getSoundMixer() != nullptr)
            gameUI->getSoundMixer()->setMusic(nullptr, 1000);
        musicStarted = false;
    }
    dropVideo();
    // Starts the fade and returns: the window and its controls live on until EffectEvent, while
    // the game already runs behind them.
    window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeOutMs);
    closing = true;
    if (game != nullptr)
        game->setPaused(false);
    // 2. The player's controls, off while the window showed.
    if (game != nullptr && game->getGameUI() != nullptr)
        game->getGameUI()->setControlsEnabled(game->getLocalPlayer(), true);
    //    The renderer reset when "reset_renderer_when_loaded" is on: our
    //    renderer keeps no state a reset would clear.
    setGroundDrawn(game, true);
}

void LoadingWindow::CursorEvent(WexelButtonEvent *event)
{
    if (closing || event == nullptr || event->button == nullptr || event->type != 1)
        return;
    // The loading button reports to the same listener, so the id tells the two apart.
    if (event->button->GetId() == closeButtonId)
        close();
}

void LoadingWindow::EffectEvent(WexelWindowEvent *event)
{
    // Effects other than the fade-out are passed over. The interface is asked to close its loading
    // window if that is still this one, so a different window in its place is not deleted by
    // mistake.
    if (event == nullptr || event->type != WEXEL_EFFECT_FADE_OUT)
        return;
    // The interface deletes this window: nothing of it may be used after.
    if (game != nullptr && game->getGameUI() != nullptr && game->getGameUI()->getLoadingWindow() == this)
        game->getGameUI()->closeLoadingWindow();
}

} // namespace ui
