// The developer's panel over the animation recorder: the units and camera
// dumps of the record set, a time line with the current tick and the end of
// the edit range, and buttons to record, play, pause and rewind the set, to
// add and remove units, to edit a unit's record over the range, to undo and
// redo, to store and replay camera views, to change the record path and to
// reload. It owns its recorder. Minimized, only the upper row stays.
#pragma once
#include "gui/WexelButton.h"
#include "gui/WexelSelectList.h"
#include "ui/MessageBoxWindow.h"
#include "units/IUnitRemovalListener.h"

#include <memory>
#include <string>
#include <vector>

class Wexel;
class WexelWindow;
class WexelTextLabel;
class IWexelFont;
class IWexelImage;

namespace game
{

class AniRecorder;
class Game;
class Unit;
class UnitList;

// The time line's text of a tick: minutes, seconds and hundredths, 67 ticks
// a second ("00:02.00" for tick 134).
std::string aniRecorderTimeText(int tick);
// The marker's x on the 400-pixel line; 0 for a set of no length.
int aniRecorderMarkerX(int tick, int length);

class AniRecorderWindow final : public IWexelButtonListener,
                                public IWexelSelectListListener,
                                public ui::IMessageBoxListener,
                                public IUnitRemovalListener
{
  public:
    static constexpr int countdownTicks = 268;
    static constexpr int questionId = 50001;
    static constexpr int lineWidth = 400;
    static constexpr int buttonIdCount = 30;

    // A picture the window shows, at the size it is drawn.
    struct Picture
    {
        std::string file;
        int width, height;
    };
    // Every picture the window and its question box load.
    static std::vector<Picture> pictures();

    AniRecorderWindow(Wexel *gui, Game *game);
    ~AniRecorderWindow() override;
    AniRecorderWindow(const AniRecorderWindow &) = delete;
    AniRecorderWindow &operator=(const AniRecorderWindow &) = delete;

    // Once per game tick of a combat, also while paused.
    void update();
    void CursorEvent(WexelButtonEvent *event) override;
    void SelectListEvent(WexelSelectListEvent *event) override;
    void messageBoxClosed(ui::MessageBoxWindow *box, int id, int answer) override;
    // A unit leaving the game is no longer the selected one, and the lists
    // lose it at the next update.
    void onUnitRemoved(Unit &unit) override;

    void syncSelectedUnit();
    void recordPathChanged();
    void addCustomScriptCommands(const char *text);

    // [SECTION] For the interface and tests
    AniRecorder *getRecorder() const { return recorder.get(); }
    WexelWindow *getWindow() const { return window; }
    WexelButton *getButton(int id) const { return id >= 0 && id < buttonIdCount ? buttons[id] : nullptr; }
    WexelSelectList *getUnitList() const { return unitList; }
    WexelSelectList *getCameraList() const { return cameraList; }
    WexelSelectList *getAnimationList() const { return animationList; }
    WexelSelectList *getTickList() const { return tickList; }
    const std::string &getTitleText() const { return titleText; }
    const std::string &getTimeText() const { return timeText; }
    const std::string &getStatusText() const { return statusText; }
    Unit *getSelectedUnit() const { return selectedUnit; }
    int getSelectedCameraDump() const { return selectedCameraDump; }
    int getRecordCountdown() const { return recordCountdown; }
    int getTickCount() const { return tickCount; }
    const std::string &getSelectedAnimation() const { return selectedAnimation; }
    bool isMinimized() const { return minimized; }
    int getRowY() const { return rowY; }
    ui::MessageBoxWindow *getQuestionBox() const { return questionBox; }

  private:
    void createLowerPanel();
    void setMinimized(bool minimize);
    void refreshLists();
    void clearLists();
    void updateButtons();
    void showTickPositionText();
    void setStatus(const std::string &text);
    void setTitle();
    void clicked(int id);
    void chooseUnit(const char *value);
    WexelButton *makeButton(int id);
    WexelSelectList *makeList(int x, int y, int width, int height, WexelSelectListStyle *style);
    void enable(int id, bool on);
    std::string hint(int id) const;

    Wexel *gui;
    Game *game;
    WexelWindow *window = nullptr;
    IWexelFont *normalFont = nullptr, *smallFont = nullptr;
    WexelTextLabel *title = nullptr, *time = nullptr, *status = nullptr;
    WexelButton *buttons[buttonIdCount] = {};
    WexelSelectList *cameraList = nullptr, *unitList = nullptr, *animationList = nullptr, *tickList = nullptr;
    std::vector<IWexelImage *> listImages;
    std::vector<std::unique_ptr<WexelButtonStyle>> buttonStyles;
    std::vector<std::unique_ptr<WexelSelectListStyle>> listStyles;
    WexelSelectListStyle *wideStyle = nullptr, *animationStyle = nullptr, *tickStyle = nullptr;
    std::unique_ptr<AniRecorder> recorder;
    UnitList *watchedUnits = nullptr;
    Unit *selectedUnit = nullptr;
    bool listsChanged = false;
    int selectedCameraDump = -1;
    bool dragging = false, draggingEnd = false;
    bool busy = false;
    bool minimized = false;
    int rowY = 176;
    int recordCountdown = 0;
    std::string selectedAnimation;
    int tickCount = 0;
    ui::MessageBoxWindow *questionBox = nullptr;
    std::string titleText, timeText, statusText;
};

} // namespace game
