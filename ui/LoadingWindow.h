// The full-screen mission briefing shown while a mission loads and until the
// player closes it: background, header, mission caption, briefing text, a
// "loading" button during loading and a close button after it.
#pragma once
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"

#include <string>

class Wexel;
class WexelTextLabel;
class WexelFormattedText;
class IWexelFont;
class IWexelImage;
class IVrell3D_Video;

namespace game
{
class Game;
}

namespace ui
{

class LoadingWindow final : public IWexelButtonListener, public IWexelWindowListener
{
  public:
    static constexpr int closeButtonId = 1;
    static constexpr int loadingButtonId = 2;
    static constexpr int fadeOutMs = 500;
    static constexpr int settleMs = 3000;
    static constexpr int slowFrameMs = 50;

    LoadingWindow(Wexel *gui, game::Game *game, int client);
    ~LoadingWindow() override;
    LoadingWindow(const LoadingWindow &) = delete;
    LoadingWindow &operator=(const LoadingWindow &) = delete;

    void loadingFinished();
    void update();
    void raise();
    bool isClosing() const { return closing; }
    void close();
    // Everything made again as the constructor does; the progress flags stay.
    void rebuild();
    void CursorEvent(WexelButtonEvent *event) override;
    void EffectEvent(WexelWindowEvent *event) override;

    // [SECTION] For the game interface and tests
    WexelWindow *getWindow() const { return window; }
    WexelButton *getCloseButton() const { return closeButton; }
    WexelButton *getLoadingButton() const { return loadingButton; }
    bool isSettled() const { return settled; }
    bool isVideoStarted() const { return videoStarted; }
    const std::string &getCinematic() const { return cinematic; }
    // The video file the window plays for the mission's video key.
    static std::string chooseVideoFile(const std::string &file, bool highQuality, int screenWidth,
                                       int screenHeight);

  private:
    void build();
    void destroy();
    void createCloseButton(bool enabled);
    void startMusic(const std::string &file);
    // The video background and its video, when there is one.
    void dropVideo();

    Wexel *gui;
    game::Game *game;
    int client;
    bool closing = false;
    bool finished = false;
    int finishedTime = 0;
    WexelWindow *window = nullptr;
    WexelTextLabel *header = nullptr;
    WexelTextLabel *caption = nullptr;
    WexelFormattedText *briefing = nullptr;
    WexelButton *closeButton = nullptr;
    WexelButton *loadingButton = nullptr;
    IWexelFont *headerFont = nullptr;
    IWexelFont *captionFont = nullptr;
    IWexelFont *briefingFonts[4] = {};
    IWexelFont *buttonFont = nullptr;
    IWexelFont *buttonFontDisabled = nullptr;
    IWexelFont *buttonFontHigh = nullptr;
    std::string cinematic;
    bool cinematicStarted = false;
    bool cinematicFollowedUp = false;
    bool settled = false;
    int previousUpdate = 0;
    bool videoStarted = false;
    bool musicStarted = false;
    IWexelImage *videoImage = nullptr;
    IVrell3D_Video *ownedVideo = nullptr;
    std::string missionPrefix;
};

} // namespace ui
