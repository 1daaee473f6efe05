// The recorder panel.
#include "ani/AniRecorderWindow.h"

#include "ani/AniRecorder.h"
#include "control/GameCamera.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelDriver.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "ui/GameConsole.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "visual/models/AnimationSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game
{

namespace
{
constexpr const char *buttonDirectory = "Data/GUI/Buttons/Anirecorder/";
// The lower rows sit under the time line, so they only exist at full height. The upper row ends at
// 32 + 32 = 64 and stays visible when the window is cut to 100.
constexpr int upperRow = 32, lowerRow1 = 216, lowerRow2 = 256;
// The last animation index, not a bound to stop before: the loop in createLowerPanel() runs from 1
// up to and including it.
constexpr int animationCount = 223;
// Ties ticks to shown time in both the clock text and the record countdown, so the two agree on
// how long a second is.
constexpr int ticksPerSecond = 67;

// The part decides when a button is created and how many pictures it has. Upper and TimeLine
// buttons live as long as the window, while Lower ones are deleted on minimizing and made again on
// restoring.
enum class PanelPart
{
    Upper,
    TimeLine,
    Lower
};

// One row of the button table. makeButton() builds the widget from it and pictures() derives the
// file names from it, so both must apply the same naming rules.
struct ButtonPlace
{
    // Used as the index into the buttons array and as the case label in hint() and clicked(), so
    // it must be unique within the table.
    int id;
    // File name without directory or ending. The state suffixes are added to it: "camdump" gives
    // camdump.tga, camdump_down.tga and camdump_disabled.tga.
    const char *base;
    int x, y, w, h;
    // When false, no disabled picture is listed and makeButton() passes null for it, except for
    // time line buttons, which use their one picture for each state.
    bool hasDisabled;
    // Sum of the event types CursorEvent() tests for. 25 is 1 + 8 + 16, which covers clicks, hints
    // and clearing the hint; the slider's 31 adds 2 and 4, which start and end a drag. A value of
    // 1 leaves the button's own mask untouched.
    int events;
    // 0 means no hotkey is set.
    int hotkey;
    PanelPart part;
};

// y -1: the time line's row.
const ButtonPlace buttonPlaces[] = {
    {1, "close", 6, 6, 16, 16, false, 25, 0, PanelPart::Upper},
    {17, "scroll_up", 490, 6, 16, 16, false, 25, 0, PanelPart::Upper},
    {2, "cammode", 8, upperRow, 32, 32, false, 25, 0, PanelPart::Upper},
    {3, "camdump", 48, upperRow, 32, 32, true, 25, 79, PanelPart::Upper},
    {4, "camtest", 88, upperRow, 32, 32, true, 25, 80, PanelPart::Upper},
    {5, "caminterp", 128, upperRow, 32, 32, true, 25, 81, PanelPart::Upper},
    {6, "camdel", 168, upperRow, 32, 32, true, 25, 75, PanelPart::Upper},
    {7, "addunit", 256, upperRow, 32, 32, true, 25, 0, PanelPart::Upper},
    {8, "removeunit", 296, upperRow, 32, 32, true, 25, 0, PanelPart::Upper},
    {9, "rec", 352, upperRow, 32, 32, true, 25, 76, PanelPart::Upper},
    {10, "play", 392, upperRow, 32, 32, true, 25, 77, PanelPart::Upper},
    {11, "pause", 432, upperRow, 32, 32, true, 25, 71, PanelPart::Upper},
    {12, "rewind", 472, upperRow, 32, 32, true, 25, 72, PanelPart::Upper},
    {13, "position", 12, -1, 16, 16, false, 1, 0, PanelPart::TimeLine},
    {27, "position_end", 12, -1, 16, 16, false, 1, 0, PanelPart::TimeLine},
    {14, "slider", 12, -1, 400, 16, false, 31, 0, PanelPart::TimeLine},
    {15, "recpath", 8, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {16, "reload", 48, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {19, "fewticks", 152, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {22, "smoothposition", 190, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {23, "smoothrotation", 228, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {24, "smoothaim", 266, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {18, "addanim", 472, lowerRow1, 32, 32, true, 25, 0, PanelPart::Lower},
    {25, "undo", 8, lowerRow2, 32, 32, true, 25, 0, PanelPart::Lower},
    {26, "redo", 48, lowerRow2, 32, 32, true, 25, 0, PanelPart::Lower},
    {28, "deleteposition", 96, lowerRow2, 32, 32, true, 25, 0, PanelPart::Lower},
    {21, "commands", 136, lowerRow2, 32, 32, true, 25, 0, PanelPart::Lower},
    {29, "droponground", 176, lowerRow2, 32, 32, true, 25, 0, PanelPart::Lower},
};

// Has to name each Lower row of the table. The constructor skips those rows, so an id left out
// here would never get a button, and setMinimized() uses the same list to delete them.
const int lowerIds[] = {15, 16, 19, 22, 23, 24, 18, 25, 26, 28, 21, 29};

constexpr const char *windowPicture = "Data/GUI/Windows/anirecorder.tga";
// The select list's entries and its scroll buttons, in the order of its styles.
constexpr const char *listPictures[] = {"select",      "select_selected",     "select_down",
                                        "scroll_up",   "scroll_up_pressed",   "scroll_up_disabled",
                                        "scroll_down", "scroll_down_pressed", "scroll_down_disabled"};
// The yes and no buttons of the question box, each normal, down and lit.
constexpr const char *questionPictures[] = {
    "Data/GUI/Buttons/quit_yes.tga", "Data/GUI/Buttons/quit_yes_down.tga", "Data/GUI/Buttons/quit_yes_highlight.tga",
    "Data/GUI/Buttons/quit_no.tga",  "Data/GUI/Buttons/quit_no_down.tga",  "Data/GUI/Buttons/quit_no_highlight.tga"};
constexpr const char *questionWindowPicture = "Data/GUI/Windows/quit_confirm.tga";

// Turns a bare picture name into its path, so "rec_down" becomes
// "Data/GUI/Buttons/Anirecorder/rec_down.tga".
std::string file(const std::string &name)
{
    return buttonDirectory + name + ".tga";
}

// The units of a list the recorder made, in order; the list is freed.
std::vector<Unit *> takeUnits(LinkedList *list)
{
    std::vector<Unit *> units;
    // A missing list counts as an empty one, so callers can loop over the result without a check.
    if (list == nullptr)
        return units;
    LinkedListIterator it(list);
    while (it.hasNext())
        units.push_back(static_cast<Unit *>(it.next()));
    // Only the list object is freed. The units belong to the game and the returned pointers still
    // refer to them.
    delete list;
    return units;
}

// Gives null both without a game and when the game has no interface, so callers need a single
// test.
ui::GameUI *interfaceOf(Game *game)
{
    return game != nullptr ? game->getGameUI() : nullptr;
}

std::string decimal(long long value)
{
    return std::to_string(value);
}
} // namespace

// Formats a tick as minutes, seconds and hundredths, cutting off rather than rounding. Tick 100 is
// 100000 / 67 = 1492 ms, so s is 1 and the rest is 492 / 10 = 49, which reads "00:01.49".
std::string aniRecorderTimeText(int tick)
{
    const int ms = tick * 1000 / ticksPerSecond;
    const int s = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d.%.2d", s / 60, s % 60, (ms - s * 1000) / 10);
    return text;
}

// Scales a tick to pixels along the line. Tick 50 of 200 lands at a quarter of lineWidth. An empty
// recording gives 0 instead of dividing by zero, and a tick beyond the length gives a value beyond
// lineWidth, which callers must expect.
int aniRecorderMarkerX(int tick, int length)
{
    if (length <= 0)
        return 0;
    // The product is taken in 64 bits, since a large tick times the line width might not fit an
    // int.
    return int((long long)tick * AniRecorderWindow::lineWidth / length);
}

// Lists the panel's pictures with their sizes, following the suffix rules of makeButton(). A
// change of naming in one has to be made in the other as well.
std::vector<AniRecorderWindow::Picture> AniRecorderWindow::pictures()
{
    std::vector<Picture> all = {{windowPicture, 512, 312}};
    for (const ButtonPlace &place : buttonPlaces)
    {
        const std::string base = place.base;
        all.push_back({file(base), place.w, place.h});
        // Time line buttons have one picture for each of their states, so there are no suffixed
        // files to add.
        if (place.part == PanelPart::TimeLine)
            continue;
        // The scroll_up picture of button 17 is shared with the lists, whose pressed state is
        // named "_pressed" instead of "_down".
        all.push_back({file(base + (place.id == 17 ? "_pressed" : "_down")), place.w, place.h});
        if (place.hasDisabled)
            all.push_back({file(base + "_disabled"), place.w, place.h});
    }
    for (const char *name : listPictures)
        all.push_back({file(name), std::string(name).rfind("select", 0) == 0 ? 128 : 16, 16});
    for (const char *name : questionPictures)
        all.push_back({name, 96, 27});
    all.push_back({questionWindowPicture, 256, 92});
    return all;
}

// The order of the steps matters. Fonts and list styles must exist before createLowerPanel(),
// which uses them, and the recorder must exist before setTitle(), refreshLists() and
// updateButtons(), which ask it for its state. The removal listener is added last, when the window
// is complete.
AniRecorderWindow::AniRecorderWindow(Wexel *gui, Game *game) : gui(gui), game(game)
{
    // The window, the fonts, the upper buttons, the time line.
    window = gui->CreateSimpleWindow(0, 0, 512, 312, windowPicture, 0);
    normalFont = gui->LoadFont("Data/Fonts/anirecorder.wxf");
    smallFont = gui->LoadFont("Data/Fonts/anirecorder_small.wxf");
    for (const ButtonPlace &place : buttonPlaces)
        if (place.part != PanelPart::Lower)
            buttons[place.id] = makeButton(place.id);
    // Nothing is selected yet, so the buttons that work on a camera dump start disabled, as does
    // the marker for the end of a range.
    for (int id : {3, 4, 5, 6, 27})
        enable(id, false);
    time = gui->CreateTextArea(window, 424, rowY, 96, 16, "00:00.00");
    timeText = "00:00.00";
    if (time != nullptr && normalFont != nullptr)
        time->SetFont(normalFont);
    // The list images and styles.
    for (const char *name : listPictures)
        listImages.push_back(gui->LoadWexelImage(file(name).c_str()));
    // The plain pointer stays valid because nothing is added to listImages after this point. The
    // indexes used below follow the order of listPictures: 0 to 2 are entries, 3 to 5 scroll up, 6
    // to 8 scroll down.
    IWexelImage **img = listImages.data();
    auto buttonStyle = [&](IWexelImage *normal, IWexelImage *down, IWexelImage *disabled, IWexelImage *high,
                           IWexelFont *font, int w, int h)
    {
        // The styles are held by unique_ptr, so the raw pointers handed out stay good when the
        // vector grows. The window owns them and frees them in its destructor.
        buttonStyles.push_back(std::make_unique<WexelButtonStyle>(normal, down, disabled, high, font, w, h));
        return buttonStyles.back().get();
    };
    WexelButtonStyle *up = buttonStyle(img[3], img[4], img[5], img[3], gui->GetDefaultFont(), 16, 16);
    WexelButtonStyle *down = buttonStyle(img[6], img[7], img[8], img[6], gui->GetDefaultFont(), 16, 16);
    // Builds the pair of entry styles, plain and marked, and combines them with the shared scroll
    // buttons. The total width is the entry width plus 16 for the scroll buttons, as in 204 + 16 =
    // 220, and a height of 96 shows six entries of 16.
    auto listStyle = [&](IWexelFont *font, int entryWidth, int width, int height)
    {
        WexelButtonStyle *entry = buttonStyle(img[0], img[2], nullptr, img[2], font, entryWidth, 16);
        WexelButtonStyle *marked = buttonStyle(img[1], img[2], nullptr, img[1], font, entryWidth, 16);
        listStyles.push_back(std::make_unique<WexelSelectListStyle>(entry, marked, up, down, width, height, 16, 16));
        return listStyles.back().get();
    };
    wideStyle = listStyle(normalFont, 204, 220, 96);
    animationStyle = listStyle(smallFont, 142, 158, 64);
    tickStyle = listStyle(normalFont, 38, 54, 32);
    createLowerPanel();
    recorder = std::make_unique<AniRecorder>(game);
    title = gui->CreateTextArea(window, 32, 4, 448, 16, "");
    if (title != nullptr && normalFont != nullptr)
        title->SetFont(normalFont);
    setTitle();
    refreshLists();
    updateButtons();
    // The list is remembered so that the destructor unregisters from the very list that was
    // registered with, without asking the game again.
    watchedUnits = game != nullptr ? game->getUnitList() : nullptr;
    if (watchedUnits != nullptr)
        watchedUnits->addRemovalListener(this);
}

// Takes things down from user to used: first the listener, so no removal notice reaches a
// half-destroyed window, then the recorder, then the widgets, then the window they sit in. Styles,
// images and fonts go last because the widgets were built with them. Members that are null, such
// as the lower panel's when minimized, are harmless to delete.
AniRecorderWindow::~AniRecorderWindow()
{
    if (watchedUnits != nullptr)
        watchedUnits->removeRemovalListener(this);
    delete questionBox;
    recorder.reset();
    for (WexelSelectList *list : {cameraList, unitList, animationList, tickList})
        delete list;
    for (WexelTextLabel *label : {title, time, status})
        delete label;
    for (WexelButton *&button : buttons)
    {
        delete button;
        button = nullptr;
    }
    delete window;
    listStyles.clear();
    buttonStyles.clear();
    for (IWexelImage *image : listImages)
        delete image;
    delete normalFont;
    delete smallFont;
}

// Looks up the id in the table and creates its widget with this window as listener. Returns null
// for an unknown id, a missing window or a failed creation, so the buttons array may hold nulls
// and getButton() results are tested before use.
WexelButton *AniRecorderWindow::makeButton(int id)
{
    const ButtonPlace *place = nullptr;
    for (const ButtonPlace &s : buttonPlaces)
        if (s.id == id)
            place = &s;
    if (place == nullptr || window == nullptr)
        return nullptr;
    const std::string base = place->base;
    const bool single = place->part == PanelPart::TimeLine;
    const std::string normal = file(base);
    // A time line button repeats its normal picture for each state, so it looks the same when
    // pressed or disabled.
    const std::string down = single ? normal : file(base + (id == 17 ? "_pressed" : "_down"));
    const std::string disabled = single ? normal : place->hasDisabled ? file(base + "_disabled") : "";
    // Time line buttons carry -1 in the table because their row moves: rowY is 176 at full height
    // and 76 when minimized.
    const int y = place->y < 0 ? rowY : place->y;
    WexelButton *button =
        gui->CreateSimpleImageButton(window, place->x, y, place->w, place->h, normal.c_str(), down.c_str(),
                                     normal.c_str(), disabled.empty() ? nullptr : disabled.c_str(), id, nullptr, true);
    if (button == nullptr)
        return nullptr;
    button->SetListener(this);
    if (place->events != 1)
        button->SetListenerMask(place->events);
    if (place->hotkey != 0)
        button->SetHotkey(place->hotkey, 0, 0);
    return button;
}

WexelSelectList *AniRecorderWindow::makeList(int x, int y, int, int, WexelSelectListStyle *style)
{
    WexelSelectList *list = gui->CreateSelectList(window, x, y, style, 0, nullptr, nullptr, false, -1);
    if (list != nullptr)
        list->SetListener(this);
    return list;
}

// Creates all that disappears on minimizing. It runs from the constructor and again from
// setMinimized(), so it must not touch the recorder, which does not exist yet on the first run.
// The camera and unit lists are left empty here and callers fill them with refreshLists().
void AniRecorderWindow::createLowerPanel()
{
    // 1.
    cameraList = makeList(8, 72, 220, 96, wideStyle);
    unitList = makeList(256, 72, 220, 96, wideStyle);
    animationList = makeList(312, 216, 158, 64, animationStyle);
    tickList = makeList(96, 216, 54, 32, tickStyle);
    // 2. Animations 1..223 in byte order, scrolled to "special1".
    std::vector<std::string> names;
    for (int i = 1; i <= animationCount; ++i)
        if (const char *name = getAnimName(i))
            names.push_back(name);
    // Byte order puts a name ending in 10 before the same name ending in 2, and capitals before
    // small letters.
    std::sort(names.begin(), names.end());
    // Stays 0 when "special1" is not among the names, in which case the list simply starts at its
    // top.
    int special = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (animationList != nullptr)
            animationList->AddItem(names[i].c_str(), names[i].c_str(), false);
        if (special == 0 && names[i] == "special1")
            special = int(i);
    }
    if (animationList != nullptr)
        animationList->ScrollTo(special);
    // 3.
    for (int n = 5; n <= 70; n += 5)
        if (tickList != nullptr)
            tickList->AddItem(decimal(n).c_str(), (decimal(n) + "t").c_str(), false);
    // 4.
    for (int id : lowerIds)
        buttons[id] = makeButton(id);
    status = gui->CreateTextArea(window, 8, 290, 496, 16, "Anirecorder opened");
    statusText = "Anirecorder opened";
    if (status != nullptr && smallFont != nullptr)
        status->SetFont(smallFont);
}

// Without a status label, as when minimized, the text is dropped and statusText keeps its last
// value.
void AniRecorderWindow::setStatus(const std::string &text)
{
    if (status == nullptr)
        return;
    statusText = text;
    status->SetText(text.c_str());
}

void AniRecorderWindow::setTitle()
{
    titleText = "Ani recorder - " + (recorder ? recorder->getIdString() : std::string());
    if (title != nullptr)
        title->SetText(titleText.c_str());
}

// Takes the positive sense and turns it into the widget's disabled flag. Ids without a button are
// skipped, which lets updateButtons() name lower buttons even while they are deleted.
void AniRecorderWindow::enable(int id, bool on)
{
    if (WexelButton *button = getButton(id))
        button->SetDisabled(!on);
}

// Drops the selection at once, so no later step uses a unit that has left the game. The lists are
// only marked as outdated here and update() rebuilds them on its next call.
void AniRecorderWindow::onUnitRemoved(Unit &unit)
{
    if (selectedUnit == &unit)
        selectedUnit = nullptr;
    listsChanged = true;
}

// Runs once per tick: the countdown below treats 67 calls as one second. It advances the recorder,
// applies a drag, places the markers and then works the countdown.
void AniRecorderWindow::update()
{
    if (listsChanged)
    {
        listsChanged = false;
        refreshLists();
        updateButtons();
    }
    // 1.
    if (recordCountdown == 0)
        recorder->run();
    // 2.
    const int c = recorder->getCurrentTick(), e = recorder->getEndTick(), length = recorder->getLength();
    int markerX = aniRecorderMarkerX(c, length);
    const int endX = aniRecorderMarkerX(e, length);
    // 3.
    if (dragging && window != nullptr)
    {
        // Distance of the cursor from the left end of the slider, which starts 12 pixels into the
        // window. It can be negative or past the end when the cursor leaves the line, hence the
        // clamp to 0..length.
        const long long offset = gui->GetCursorScreenX(0) - window->GetPositionX() - 12;
        long long t = (long long)length * offset / lineWidth;
        t = std::clamp<long long>(t, 0, length);
        // A difference of a single tick is ignored, so the position does not flicker between
        // neighbouring ticks while the mouse is held still.
        if (draggingEnd && std::llabs(t - e) > 1)
        {
            recorder->setEndTick(int(t));
            showTickPositionText();
        }
        else if (!draggingEnd && std::llabs(t - c) > 1)
        {
            recorder->setCurrentTick(int(t));
            showTickPositionText();
        }
    }
    // 4.
    markerX = std::min(markerX, lineWidth);
    if (WexelButton *position = getButton(13))
        position->Move(markerX + 4, rowY);
    if (WexelButton *end = getButton(27))
    {
        end->Move(endX + 4, rowY);
        // The end marker is usable only when the end lies after the current tick, meaning that a
        // range and not a single position is selected.
        end->SetDisabled(!(e > c));
    }
    // 5.
    const bool nowBusy = recorder->isPlaying() || recorder->isRecording();
    if (busy != nowBusy)
    {
        busy = nowBusy;
        updateButtons();
    }
    // 6.
    timeText = aniRecorderTimeText(recorder->getCurrentTick());
    if (time != nullptr)
        time->SetText(timeText.c_str());
    // 7.
    if (window != nullptr)
        window->Raise();
    // 8.
    if (recordCountdown > 0)
    {
        ui::GameUI *ui = interfaceOf(game);
        // Shows a new number on whole seconds only: with 134 left it shows 2, with 67 left it
        // shows 1. The old message in the slot is cleared first so the numbers replace each other.
        if (recordCountdown % ticksPerSecond == 0 && ui != nullptr)
        {
            ui->clearMessage(3);
            ui->showMessage(decimal(recordCountdown / ticksPerSecond).c_str(), nullptr, 1, 1000, 3);
        }
        // True only in the first update of the countdown, so recording is set up exactly once,
        // with the unit selected at that moment.
        if (recordCountdown == countdownTicks)
        {
            recorder->record(selectedUnit);
            updateButtons();
        }
        // The game was paused when the countdown was started in clicked(). Here it goes on again,
        // together with the recorder, so both start from the same moment.
        if (--recordCountdown == 0)
        {
            if (game != nullptr)
                game->setPaused(false);
            if (ui != nullptr)
                ui->clearMessage(3);
            updateButtons();
        }
    }
}

// The undo, redo and pause texts depend on the recorder's current state, so they are built anew
// for each call. An id without a hint gives an empty text, which clears the status line.
std::string AniRecorderWindow::hint(int id) const
{
    switch (id)
    {
    case 1:
        return "Close anirecorder";
    case 17:
        return "Toggle minimized anirecorder";
    case 2:
        return "Change camera mode";
    case 3:
        return "Save current camera position";
    case 4:
        return "Apply selected camera";
    case 5:
        return "Interpolate from selected camera to current position";
    case 6:
        return "Delete selected camera";
    case 25:
        return "Undo " + recorder->getUndoName();
    case 26:
        return "Redo " + recorder->getRedoName();
    case 7:
        return "Add unit to ani batch";
    case 8:
        return "Remove selected unit from ani batch";
    case 22:
        return "Smooth movement at currently selected tick range";
    case 23:
        return "Smooth rotations at currently selected tick range";
    case 24:
        return "Smooth aiming at currently selected tick range";
    case 19:
        return "Add ticks to currently selected tick position";
    case 28:
        return "Delete currently selected tick range";
    case 29:
        return "Drop unit on ground at currently selected range";
    case 21:
        return "Add custom script commands to currently selected position";
    case 15:
        return "Change anirecorder path";
    case 16:
        return "Reload data (loses undo history)";
    case 18:
        return "Add animation to currently selected tick position";
    case 9:
        return "Record currently selected unit starting from current tick position";
    case 10:
        return "Play ani batch";
    case 11:
        return recorder->isRecording() ? "Pause recording" : "Pause playing";
    case 12:
        return "Rewind ani batch to beginning";
    default:
        return "";
    }
}

// Entry point for all button events. Types 8 and 16 show and clear the hint, type 1 runs the
// command, and the slider's extra types 2 and 4 start and end a drag that update() then carries
// out.
void AniRecorderWindow::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->button == nullptr)
        return;
    const int id = event->button->GetId();
    // 1-2.
    if (event->type == 16)
        setStatus("");
    else if (event->type == 8)
    {
        if (id == 14)
            showTickPositionText();
        else
            setStatus(hint(id));
    }
    else if (event->type == 1)
    {
        if (id == 1)
        {
            // The interface deletes the window once this event is over.
            if (ui::GameUI *ui = interfaceOf(game))
                ui->closeAniRecorderWindow();
            return;
        }
        clicked(id);
    }
    // 4.
    if (event->type == 1 || event->type == 4)
    {
        dragging = draggingEnd = false;
        if (id == 14)
            showTickPositionText();
    }
    // 5.
    if (event->type == 2 && id == 14)
    {
        dragging = true;
        // Bit 2 in either the present or the previous button state means that the end of the range
        // is dragged; otherwise it is the current tick. Looking at both states catches the button
        // whether it is still held or has just changed.
        draggingEnd = ((event->buttons | event->prevButtons) & 2) != 0;
    }
    // 6.
    updateButtons();
}

// Runs the command of a button. Most cases check their own preconditions again instead of relying
// on the button being disabled.
void AniRecorderWindow::clicked(int id)
{
    ui::GameUI *ui = interfaceOf(game);
    Logger *log = Logger::getInstance();
    switch (id)
    {
    case 2:
        if (ui != nullptr && ui->getGameCamera() != nullptr)
        {
            ui::GameCamera *camera = ui->getGameCamera();
            // Switches between modes 2 and 3; from another mode it goes to 2 first.
            camera->setCameraMode(camera->getCameraMode() == 2 ? 3 : 2);
        }
        break;
    case 3:
        // The new dump becomes the selected one, and the refresh that follows marks it in the
        // list.
        selectedCameraDump = recorder->dumpCameraPosition();
        refreshLists();
        break;
    case 4:
        if (selectedCameraDump != -1)
            recorder->setCameraToDump(selectedCameraDump);
        break;
    case 5:
        if (selectedCameraDump != -1)
            recorder->interpolateCameraToDump(selectedCameraDump);
        break;
    case 6:
    {
        // At most one question is open, so a second click replaces the first box. The deletion
        // itself is done in messageBoxClosed() once an answer comes.
        delete questionBox;
        const char *captions[2] = {"", ""};
        ui::MessageBoxButtonImages images[2];
        images[0] = {questionPictures[0], questionPictures[1], questionPictures[2]};
        images[1] = {questionPictures[3], questionPictures[4], questionPictures[5]};
        questionBox = new ui::MessageBoxWindow(gui, "Delete selected camera?", 2, captions, images, 256, 92, 96, 27,
                                               questionWindowPicture, questionId, this);
        questionBox->setCloseFadeTime(200);
        break;
    }
    case 7:
        if (game != nullptr && game->getUnitList() != nullptr)
        {
            // Taken once before the loop to keep out units that already have a record. Units added
            // inside the loop need no check, provided that each unit appears once in the game's
            // list.
            const std::vector<Unit *> recorded = takeUnits(recorder->getUnits());
            LinkedListIterator it(game->getUnitList()->getAllUnits());
            while (it.hasNext())
            {
                Unit *unit = static_cast<Unit *>(it.next());
                if (unit->isActive() && unit->isSelected() &&
                    std::find(recorded.begin(), recorded.end(), unit) == recorded.end())
                    recorder->addAniRecord(unit);
            }
        }
        refreshLists();
        break;
    case 8:
        if (selectedUnit != nullptr)
        {
            recorder->removeAniRecord(selectedUnit);
            // The unit has no record any more, so it must not stay the target of the editing
            // buttons.
            selectedUnit = nullptr;
        }
        refreshLists();
        break;
    case 10:
        recorder->play();
        break;
    case 9:
        if (selectedUnit != nullptr)
        {
            // Recording does not start here. update() counts down from this value with the game
            // paused and calls record() on its first pass.
            recordCountdown = countdownTicks;
            if (game != nullptr)
                game->setPaused(true);
        }
        break;
    case 11:
        recorder->stop();
        break;
    case 12:
        recorder->rewind();
        break;
    case 16:
        recorder->reloadRecords();
        break;
    case 19:
        if (selectedUnit == nullptr)
            log->warning("AniRecorderWindow::CursorEvent - Cannot \"add few ticks\" as no unit selected.");
        else if (tickCount > 0)
        {
            // Only the first line goes through the call that takes an undo name; the ticks follow
            // through the plain one. With tickCount 5 the script gets the comment "// added 75
            // msec ticks" and then five aniTick lines.
            recorder->addScriptCommandWithUndo(selectedUnit,
                                               "// added " + decimal(tickCount * 15) + " msec ticks\r\n",
                                               "add " + decimal(tickCount) + " ticks (" +
                                                   recorder->getTickRangeText() + ")");
            for (int i = 0; i < tickCount; ++i)
                recorder->addScriptCommand(selectedUnit, "aniTick\r\n");
        }
        break;
    case 18:
        if (selectedUnit == nullptr)
            log->warning("AniRecorderWindow::CursorEvent - Cannot \"add anim\" as no unit selected.");
        else if (!selectedAnimation.empty())
        {
            // Same pattern as for ticks: a comment line carries the undo name and the command
            // itself follows.
            recorder->addScriptCommandWithUndo(selectedUnit, "// added animation\r\n",
                                               "add animation " + selectedAnimation);
            recorder->addScriptCommand(selectedUnit, "aniAnim " + selectedAnimation + "\r\n");
        }
        break;
    case 21:
    case 15:
        if (ui != nullptr)
        {
            // The text still to be typed is left to the console: the line is filled with the
            // command and the user completes it.
            ui->showConsole();
            if (ui::GameConsole *console = ui->getConsole())
            {
                console->startMiniQuery();
                console->setInputLine(id == 21 ? "addAniScriptCommands " : "setAniRecordPath Data/Missions/");
            }
        }
        break;
    case 22:
    case 23:
    case 24:
        if (selectedUnit != nullptr && tickCount > 0)
        {
            if (id == 22)
                recorder->smoothPosition(selectedUnit, tickCount);
            else if (id == 23)
                recorder->smoothRotation(selectedUnit, tickCount);
            else
                recorder->smoothAim(selectedUnit, tickCount);
        }
        break;
    case 28:
        if (selectedUnit != nullptr)
            recorder->deletePosition(selectedUnit);
        else
            log->warning("AniRecorderWindow::CursorEvent - Cannot \"delete position\" as no unit selected.");
        break;
    case 29:
        if (selectedUnit != nullptr)
            recorder->dropOnGround(selectedUnit);
        else
            log->warning("AniRecorderWindow::CursorEvent - Cannot \"drop unit on ground\" as no unit selected.");
        break;
    case 25:
        if (recorder->canUndo())
        {
            recorder->undo();
            refreshLists();
        }
        // The cursor is still on the button, so the hint is replaced with the name of the next
        // step, or cleared when there is none left.
        setStatus(recorder->canUndo() ? "Undo " + recorder->getUndoName() : "");
        break;
    case 26:
        if (recorder->canRedo())
        {
            recorder->redo();
            refreshLists();
        }
        setStatus(recorder->canRedo() ? "Redo " + recorder->getRedoName() : "");
        break;
    case 17:
        setMinimized(!minimized);
        // Restoring creates empty camera and unit lists, which are filled here. After minimizing
        // the call returns at once.
        refreshLists();
        break;
    default:
        break;
    }
}

// Keeps the four selections in step with the lists: dump number, unit, animation and tick count.
// Entry values are the strings given to AddItem(), so numbers are read back with atoi.
void AniRecorderWindow::SelectListEvent(WexelSelectListEvent *event)
{
    if (event == nullptr || event->list == nullptr)
        return;
    WexelSelectList *list = event->list;
    // 1.
    if (event->kind == WEXEL_LIST_SCROLLED)
    {
        // Scrolling the animation or tick list drops its selection, both the marks and the stored
        // value. The camera and unit lists keep theirs.
        if (list == animationList || list == tickList)
        {
            for (int i = 0; i < list->GetItemCount(); ++i)
                list->SetSelected(i, false);
            if (list == animationList)
                selectedAnimation.clear();
            else
                tickCount = 0;
        }
    }
    // 2.
    else if (event->kind == WEXEL_LIST_RESELECTED)
    {
        if (list == cameraList)
            selectedCameraDump = -1;
        else if (list == unitList)
            selectedUnit = nullptr;
        if (list == cameraList || list == unitList)
            list->SetSelected(event->itemIndex, false);
    }
    // 3.
    else if (event->kind == WEXEL_LIST_SELECTED && event->itemValue != nullptr)
    {
        if (list == animationList)
            selectedAnimation = event->itemValue;
        else if (list == tickList)
            tickCount = std::atoi(event->itemValue);
        else if (list == cameraList)
            selectedCameraDump = std::atoi(event->itemValue);
        else if (list == unitList)
            chooseUnit(event->itemValue);
    }
    // 4.
    updateButtons();
}

// Makes a list entry the selected unit in the game as well, switching the local player if another
// one owns it. The final choice is made by syncSelectedUnit() from the game's own selection, so
// selectedUnit is only provisional until then.
void AniRecorderWindow::chooseUnit(const char *value)
{
    ui::GameUI *ui = interfaceOf(game);
    UnitList *units = game != nullptr ? game->getUnitList() : nullptr;
    const int client = game != nullptr ? game->getLocalPlayer() : 0;
    // 1.
    Unit *previous = selectedUnit;
    if (previous != nullptr)
    {
        // The old unit loses its target and, if the local player owns it, its selection. Otherwise
        // syncSelectedUnit() could find it first and choose it again.
        previous->getTargeting().clearTarget();
        if (previous->getOwner() == client && game->getUnitSelection(client) != nullptr)
            game->getUnitSelection(client)->selectUnit(previous, false);
    }
    // 2.
    Unit *chosen = nullptr;
    if (units != nullptr)
    {
        // refreshLists() stores either an id string or a decimal number. "1234" is read as the
        // number 1234 and looked up as a handle, while "tank" reads as 0 and is looked up by its
        // id string.
        const long long number = std::atoll(value);
        chosen = number != 0 ? units->getUnitById(UnifiedHandle(number)) : units->getUnitByIdString(value);
    }
    // 3.
    if (chosen == nullptr)
        selectedUnit = nullptr;
    else
    {
        int current = client;
        if (chosen->getOwner() != current && ui != nullptr)
        {
            // The old player's selection and combat window are closed before the local player
            // changes, and the new owner's window is opened after it. From here on current means
            // the owner of the chosen unit.
            if (UnitSelection *selection = game->getUnitSelection(current))
                selection->selectAllUnits(false);
            ui->closeCombatWindow(current);
            current = chosen->getOwner();
            game->setLocalPlayer(current);
            ui->openCombatWindow(current, false);
        }
        // If the view was attached to the unit just left, it moves on to the new one.
        if (ui != nullptr && previous != nullptr && ui->getFirstPersonUnit(0) == previous)
            ui->setFirstPersonUnit(current, chosen);
        selectedUnit = chosen;
        if (chosen->getOwner() == current && game->getUnitSelection(current) != nullptr)
            game->getUnitSelection(current)->selectUnit(chosen, true);
    }
    // 4.
    syncSelectedUnit();
}

// Derives selectedUnit from the game: the first selected unit in the unit list, provided it has a
// record. A selected unit without one gives null, since the editing commands work on recorded
// units.
void AniRecorderWindow::syncSelectedUnit()
{
    selectedUnit = nullptr;
    if (game != nullptr && game->getUnitList() != nullptr)
    {
        LinkedListIterator it(game->getUnitList()->getAllUnits());
        while (it.hasNext() && selectedUnit == nullptr)
        {
            Unit *unit = static_cast<Unit *>(it.next());
            if (unit->isSelected())
                selectedUnit = unit;
        }
    }
    if (selectedUnit != nullptr)
    {
        const std::vector<Unit *> recorded = takeUnits(recorder->getUnits());
        for (size_t i = 0; i < recorded.size(); ++i)
            if (unitList != nullptr)
                unitList->SetSelected(int(i), recorded[i] == selectedUnit);
        if (std::find(recorded.begin(), recorded.end(), selectedUnit) == recorded.end())
            selectedUnit = nullptr;
    }
    updateButtons();
}

// Removes from the end, so the index is the last valid one each time and no remaining entry has to
// move up.
void AniRecorderWindow::clearLists()
{
    for (WexelSelectList *list : {cameraList, unitList})
        if (list != nullptr)
            while (!list->IsEmpty())
                list->RemoveItem(list->GetItemCount() - 1);
}

// Rebuilds the unit and camera lists from the recorder and marks the present selections again. It
// does not touch the buttons, so callers outside CursorEvent() call updateButtons() themselves.
void AniRecorderWindow::refreshLists()
{
    // The lists do not exist while minimized. They are filled when the window is restored.
    if (minimized)
        return;
    // 1.
    clearLists();
    // 2.
    UnitList *units = game != nullptr ? game->getUnitList() : nullptr;
    for (Unit *unit : takeUnits(recorder->getUnits()))
    {
        std::string text, value;
        if (const char *id = unit->getIdString())
        {
            value = id;
            // Only the shown text is replaced for ids longer than 63 characters. The value keeps
            // the full id, so chooseUnit() can still find the unit.
            text = value.size() > 63 ? "(id too long)" : value;
        }
        else
        {
            // Units without an id string are listed by number, which chooseUnit() turns back into
            // a handle.
            const long long n = units != nullptr ? units->getIdForUnit(unit) : 0;
            text = "Unit ID num " + decimal(n);
            value = decimal(n);
        }
        if (unitList != nullptr)
            unitList->AddItem(value.c_str(), text.c_str(), unit == selectedUnit);
    }
    // 3.
    LinkedList *dumps = recorder->getCameraDumpList();
    if (dumps != nullptr)
    {
        LinkedListIterator it(dumps);
        while (it.hasNext())
        {
            // The caller owns the list and the character arrays in it. Each number is read before
            // its array is freed, and the list itself is freed after the loop.
            char *number = static_cast<char *>(it.next());
            const int n = std::atoi(number);
            if (cameraList != nullptr)
                cameraList->AddItem(decimal(n).c_str(), ("Camera dump " + decimal(n)).c_str(),
                                    n == selectedCameraDump);
            delete[] number;
        }
        delete dumps;
    }
}

// Sets the command buttons from the recorder, the countdown and the selections, so it can be
// called after whichever change. Pause and rewind are not among the ids here and therefore stay
// usable while playing or recording.
void AniRecorderWindow::updateButtons()
{
    const bool running = recorder->isPlaying() || recorder->isRecording();
    const bool countdown = recordCountdown > 0;
    // 1-2.
    if (running)
    {
        for (int id : {19, 18, 21, 22, 23, 24, 25, 26, 28, 29, 15, 16, 8, 7})
            enable(id, false);
    }
    else
    {
        enable(15, true);
        enable(16, true);
        enable(25, recorder->canUndo());
        enable(26, recorder->canRedo());
        // Editing needs a recorded unit, no countdown and the full window. Commands that use an
        // animation or a tick count add their own condition below.
        const bool unitEdits = selectedUnit != nullptr && !countdown && !minimized;
        for (int id : {8, 21, 28, 29})
            enable(id, unitEdits);
        enable(18, unitEdits && !selectedAnimation.empty());
        for (int id : {22, 23, 24, 19})
            enable(id, unitEdits && tickCount > 0);
        UnitSelection *selection = game != nullptr ? game->getUnitSelection(game->getLocalPlayer()) : nullptr;
        // Depends on the local player's selection in the game, not on selectedUnit, because the
        // units to add have no record yet.
        enable(7, selection != nullptr && selection->getSelectionCount() > 0 && !countdown && !minimized);
    }
    // 3.
    enable(3, true);
    // A selected dump can be applied or interpolated to even when minimized; deleting it needs the
    // full window.
    enable(4, selectedCameraDump != -1);
    enable(5, selectedCameraDump != -1);
    enable(6, selectedCameraDump != -1 && !minimized);
    // 4.
    if (running || countdown)
    {
        enable(9, false);
        enable(10, false);
    }
    else
    {
        enable(10, true);
        enable(9, selectedUnit != nullptr);
    }
}

// Switches between the full height of 312 and 100. Asking for the present state again creates and
// deletes nothing and only puts the time line back in its row.
void AniRecorderWindow::setMinimized(bool minimize)
{
    if (minimize && !minimized)
    {
        minimized = true;
        if (window != nullptr)
            window->Resize(512, 100);
        for (WexelSelectList **list : {&unitList, &cameraList, &animationList, &tickList})
        {
            // Setting the pointers to null after deletion is what lets the other methods skip the
            // missing widgets and keeps the destructor from deleting them twice.
            delete *list;
            *list = nullptr;
        }
        for (int id : lowerIds)
        {
            delete buttons[id];
            buttons[id] = nullptr;
        }
        delete status;
        status = nullptr;
        // The time line moves up by the 100 pixels the lists took. At 76 and 16 high it ends at
        // 92, inside the smaller window.
        rowY = 76;
    }
    else if (!minimize && minimized)
    {
        minimized = false;
        if (window != nullptr)
            window->Resize(512, 312);
        rowY = 176;
        createLowerPanel();
    }
    for (int id : {13, 27, 14})
        if (WexelButton *button = getButton(id))
            button->Move(12, rowY);
    enable(27, false);
    if (time != nullptr)
        time->Move(424, rowY);
}

// Deletes the box for each answer, so nobody else may do so afterwards.
void AniRecorderWindow::messageBoxClosed(ui::MessageBoxWindow *box, int id, int answer)
{
    if (id == questionId)
    {
        if (box == questionBox)
            questionBox = nullptr;
        // Answer 0 is the first button, which was given the yes pictures. The dump removed is the
        // one selected now, and the selection is reset because its number no longer names a dump.
        if (answer == 0)
        {
            recorder->removeCameraDump(selectedCameraDump);
            selectedCameraDump = -1;
            refreshLists();
            updateButtons();
        }
    }
    delete box;
}

void AniRecorderWindow::showTickPositionText()
{
    const std::string range = recorder->getTickRangeText();
    // The end lying after the current tick is the same test that enables the end marker, so text
    // and marker agree on what counts as a range.
    setStatus(recorder->getEndTick() > recorder->getCurrentTick() ? "Selected tick range: " + range
                                                                   : "Selected tick position: " + range);
}

// Adds the text as one undoable step and supplies the line ending itself. Does nothing without a
// selected unit or text.
void AniRecorderWindow::addCustomScriptCommands(const char *text)
{
    if (selectedUnit == nullptr || text == nullptr)
        return;
    recorder->addScriptCommandWithUndo(selectedUnit, std::string(text) + "\r\n",
                                       "custom script commands (" + recorder->getTickRangeText() + ")");
}

// Reloads first, since the lists, buttons and title are all derived from the recorder's new state.
void AniRecorderWindow::recordPathChanged()
{
    recorder->reloadRecords();
    refreshLists();
    updateButtons();
    setTitle();
}

} // namespace game
