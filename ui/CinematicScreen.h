// A cinematic screen: a full window of timed content opened by name, all of
// it described by "cinematic_screen_<name>..." keys of the GUI locale bank:
// a background picture or video, cross-fading images, window effects, text
// areas whose texts appear or type out, moving picture rectangles and sounds.
// The interface steps it once a frame and deletes it once it is finished.
#pragma once
#include "ui/CinematicTimeline.h"

#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelWindow;
class WexelButton;
class WexelFormattedText;
class IVrell3D;
class IPCMStreamBuilder;

namespace game
{
class Game;
}

namespace ui
{

class CinematicScreen
{
  public:
    // Builds everything from the keys; the screen's clock starts at the end.
    // The stream builder is the sound mixer's (null without sound).
    CinematicScreen(Wexel *gui, game::Game *game, const char *name, IPCMStreamBuilder *streamBuilder,
                    IVrell3D *engine);
    // Stops the sounds it started (while the interface still exists).
    ~CinematicScreen();
    CinematicScreen(const CinematicScreen &) = delete;
    CinematicScreen &operator=(const CinematicScreen &) = delete;

    // One frame: at most one text insert, window effect and image change.
    void run();
    // Moves every text area up by the lowest text bottom in duration ms,
    // and on at that speed.
    void startScroll(int duration);
    bool hasVideo() const;
    // No close asked for yet.
    bool isRunning() const;
    // A close was asked for and the game tick after it has come.
    bool isFinished() const;
    void requestClose();

    // [SECTION] For the interface and tests
    const std::string &getName() const;
    WexelWindow *getWindow() const;
    int getTimeToDie() const;
    int getTextAreaCount() const;
    WexelFormattedText *getTextArea(int index) const;
    const std::vector<CinematicQueuedText> &getTextQueue() const;
    const std::vector<CinematicSound> &getSounds() const;
    WexelButton *getOverlay() const;
    WexelButton *getUpperBar() const;
    WexelButton *getLowerBar() const;
    // Null before the fader first shows and after it ended.
    WexelButton *getFaderButton(int index) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ui
