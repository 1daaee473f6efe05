// The combat window: its subwindow factory, the message channels of the
// GameUI that feed it, its display modes and the cursor states.
#include "tests/ui/CombatTestSupport.h"

#include "core/GameOptionIds.h"
#include "gui/WexelCore.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "ui/CombatMessageWindow.h"
#include "ui/CombatSubWindow.h"
#include "ui/CombatWindow.h"
#include "items/Weapon.h"
#include "platform/engine/ModelFile.h"
#include "units/Unit.h"
#include "visual/models/HighlightMarkers.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <fstream>
#include <iterator>

using ui::CombatWindow;
using ui::ICombatSubWindow;

namespace
{
// Subwindows that tell what was called on them.
std::vector<std::string> calls;
// Writes its calls into the shared list as "name what", so a test can compare their order, their
// arguments and the moment of deletion. The list belongs to the whole file, so tests clear it just
// before the step they look at.
struct Recorder : ICombatSubWindow
{
    std::string name;
    explicit Recorder(std::string name) : name(std::move(name)) {}
    // Makes it visible that the window deletes a subwindow when it closes it.
    ~Recorder() override { calls.push_back(name + " deleted"); }
    void hide(int ms) override { calls.push_back(name + " hide " + std::to_string(ms)); }
    void show(int ms) override { calls.push_back(name + " show " + std::to_string(ms)); }
    void update() override { calls.push_back(name + " update"); }
    void updateAnimation() override { calls.push_back(name + " animation"); }
};
// Registers itself under its name on construction. The factory is given the object's address, so a
// creator has to live as long as the factory may be asked for it; the ones below are globals.
struct RecorderCreator : ui::ICombatSubWindowCreator
{
    std::string name;
    bool makes = true;
    RecorderCreator(const char *name, bool makes = true) : name(name), makes(makes)
    {
        ui::CombatSubWindowFactory::getInstance()->registerSubWindow(name, this);
    }
    ICombatSubWindow *create(Wexel *, game::Game *, int number) override
    {
        // The number given to openSubWindow becomes part of the name, as in "Order_a#3", so the
        // log tells which opening was kept. Null stands for a creator that cannot deliver.
        return makes ? new Recorder(name + "#" + std::to_string(number)) : nullptr;
    }
};
// In byte order capitals come before small letters: B, Z, a. An order that ignores case would give
// a, B, Z, so these names tell the two apart.
RecorderCreator orderB("Order_B"), orderA("Order_a"), orderZ("Order_Z"), nothing("MakesNothing", false);
// A second creator of a taken name is ignored.
RecorderCreator secondHealth("HealthWindow");
} // namespace

// Adds an empty call list and a short way to open the window of client 0. It is opened through the
// GameUI because the messages, timers and cursor queries under test pass through there.
class CombatWindowTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // Deletions logged while an earlier test was torn down would otherwise still be in the
        // list.
        calls.clear();
    }
    CombatWindow *open(bool hideAtOnce = false)
    {
        gameUI->openCombatWindow(0, hideAtOnce);
        // The pointer is borrowed from the GameUI and ends with closeCombatWindow or TearDown.
        return gameUI->getCombatWindow(0);
    }
};

TEST_F(CombatWindowTest, FactoryHoldsTheBuiltInTypesAndFirstRegistrationWins)
{
    auto *factory = ui::CombatSubWindowFactory::getInstance();
    for (const char *name : {"AmmoWindow", "AmmoWindowCoop", "ElaborateHintMessageWindow", "FlashlightWindow",
                             "HealthWindow", "HealthWindowCoop"})
        EXPECT_NE(factory->getCreator(name), nullptr) << name;
    // secondHealth was registered under the same name, so a creator that is not null would not yet
    // tell which of the two is held.
    EXPECT_NE(factory->getCreator("HealthWindow"), &secondHealth);
    // The radar is not a registered type; the window deals with its name itself, as the radar test
    // shows.
    EXPECT_EQ(factory->getCreator("CombatRadar"), nullptr);
}

// Reads the built game as plain bytes and looks for the names that the registrations carry.
TEST(CombatSubWindowFactory, TheGameBinaryCarriesTheRegistrations)
{
    // Registration that only tests reach would leave the game's factory empty.
    std::ifstream binary(VARN_GAME_BINARY, std::ios::binary);
    ASSERT_TRUE(binary.good());
    // Binary mode and a string with its own length keep zero bytes from ending or changing the
    // content.
    const std::string content((std::istreambuf_iterator<char>(binary)), std::istreambuf_iterator<char>());
    // The short names are left out of the list: a search for AmmoWindow would also be met by
    // AmmoWindowCoop and so tell nothing.
    for (const char *name : {"AmmoWindowCoop", "HealthWindowCoop", "FlashlightWindow", "ElaborateHintMessageWindow"})
        EXPECT_NE(content.find(name), std::string::npos) << name;
}

TEST_F(CombatWindowTest, SubwindowsByNameKeepTheFirstAndUpdateInByteOrder)
{
    CombatWindow *window = open();
    window->openSubWindow("Order_a", 3);
    window->openSubWindow("Order_Z", 0);
    window->openSubWindow("Order_B", 0);
    // Opening a name that is already held changes nothing: number 3 stays, as the update log below
    // shows.
    window->openSubWindow("Order_a", 1);
    // Null from a creator and a name unknown to the factory both leave no entry, so three
    // subwindows remain.
    window->openSubWindow("MakesNothing", 0);
    window->openSubWindow("NoSuchWindow", 0);
    EXPECT_EQ(window->getSubWindows().size(), 3u);
    EXPECT_EQ(window->getSubWindow("MakesNothing"), nullptr);
    calls.clear();
    window->updateSubWindows();
    EXPECT_EQ(calls, (std::vector<std::string>{"Order_B#0 update", "Order_Z#0 update", "Order_a#3 update"}));
    calls.clear();
    window->closeSubWindow("Order_Z");
    // The second close finds nothing and must not delete again.
    window->closeSubWindow("Order_Z");
    EXPECT_EQ(calls, (std::vector<std::string>{"Order_Z#0 deleted"}));
}

TEST_F(CombatWindowTest, ClosingTheHealthWindowStopsItsHook)
{
    CombatWindow *window = open();
    window->openSubWindow("HealthWindow", 0);
    ASSERT_NE(window->getHealthWindow(), nullptr);
    // One object reached in two ways. Closing it by name has to clear the direct pointer too, or
    // the animation call below would go to a deleted window.
    EXPECT_EQ(window->getHealthWindow(), window->getSubWindow("HealthWindow"));
    window->closeSubWindow("HealthWindow");
    EXPECT_EQ(window->getHealthWindow(), nullptr);
    // Called without a health window, this has to do nothing.
    window->updateHealthWindowAnimation();
    window->openSubWindow("Order_B", 0);
    calls.clear();
    // Order_B would log "animation" if the call went to the other subwindows as well.
    window->updateHealthWindowAnimation();
    EXPECT_TRUE(calls.empty()) << "only the health window has the animation hook";
}

TEST_F(CombatWindowTest, RadarByNameAndByMode)
{
    CombatWindow *window = open();
    EXPECT_EQ(window->getRadarMode(), 2);
    EXPECT_TRUE(window->hasRadar());
    // The mode goes round in three: two toggles lead from 2 to 1, and one more, further down,
    // leads back to 2. Mode 1 has no radar.
    window->toggleRadarMode();
    window->toggleRadarMode();
    EXPECT_EQ(window->getRadarMode(), 1);
    EXPECT_FALSE(window->hasRadar());
    // Opening the radar by name ignores the mode.
    window->openSubWindow("CombatRadar", 0);
    EXPECT_TRUE(window->hasRadar());
    // The radar is kept apart from the subwindows and does not appear in their list.
    EXPECT_TRUE(window->getSubWindows().empty());
    // Closing it unopened disables it until it is opened again.
    window->closeSubWindow("CombatRadar");
    EXPECT_TRUE(window->isRadarDisabled());
    // Mode and disabling are separate. The mode moves on to 2, which has a radar, yet none appears
    // until the radar is opened by name again.
    window->toggleRadarMode();
    EXPECT_EQ(window->getRadarMode(), 2);
    EXPECT_FALSE(window->hasRadar());
    window->openSubWindow("CombatRadar", 0);
    EXPECT_TRUE(window->hasRadar());

    // The second face takes the radar's corner; clearing brings it back even
    // after a mode change.
    window->showConverseMessage("hello", nullptr, true);
    EXPECT_FALSE(window->hasRadar());
    window->toggleRadarMode();
    window->clearConverseMessages();
    EXPECT_TRUE(window->hasRadar());
}

TEST_F(CombatWindowTest, DisplayModesHideAndShowTheSubwindows)
{
    // Set before open(), because the window takes its units position from this option.
    options()->setIntOptionValue(game::OPTION_GUI_UNITS_POSITION, 1);
    CombatWindow *window = open();
    EXPECT_EQ(window->getUnitsPosition(), 1);
    // Opened while shown, so shown until the next toggle.
    window->openSubWindow("Order_B", 0);
    EXPECT_EQ(calls, std::vector<std::string>{});
    window->toggleUnitsPosition();
    // The toggle shows the subwindows with a length of 0, while hide(300) below passes its own
    // length on.
    EXPECT_EQ(calls.back(), "Order_B#0 show 0");
    window->hide(300);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(calls.back(), "Order_B#0 hide 300");
    EXPECT_FALSE(window->hasRadar());
    calls.clear();
    window->openSubWindow("Order_Z", 0);
    // The length is 0 and not the 300 of the earlier hide: a newcomer has to match the hidden
    // window at once.
    EXPECT_EQ(calls, std::vector<std::string>{"Order_Z#0 hide 0"}) << "added while hidden";
    window->show(200);
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->hasRadar());
    window->setVisible(false);
    // setVisible reaches further than the main window; the hint window goes and has its own flag
    // to check.
    EXPECT_FALSE(window->getWindow()->IsVisible());
    EXPECT_FALSE(window->getHintWindow()->getWindow()->IsVisible());
    window->setVisible(true);
    EXPECT_TRUE(window->getWindow()->IsVisible());
}

// The combat start hides the window at once; the mission's "showGUI" then
// brings it back, the conversation boxes too, so that its messages show.
TEST_F(CombatWindowTest, ShownAgainAfterTheStartsHideTheConversationBoxesShow)
{
    options()->setIntOptionValue(game::OPTION_GUI_UNITS_POSITION, 2);
    CombatWindow *window = open();
    window->hide(0);
    EXPECT_FALSE(window->getFace1Window()->getWindow()->IsVisible());
    // No show() comes in between: setVisible(true) has to end the hidden state by itself, not just
    // switch the main window on.
    window->setVisible(true);
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->getFace1Window()->getWindow()->IsVisible());
    EXPECT_TRUE(window->getFace2Window()->getWindow()->IsVisible());
}

TEST_F(CombatWindowTest, OpeningAgainReactivatesTheSameWindow)
{
    CombatWindow *first = open(true);
    EXPECT_TRUE(first->isActivated());
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(open(), first);
    // The window was opened hidden; the second call, with hideAtOnce false, brings it into view.
    EXPECT_TRUE(first->getWindow()->IsVisible());
    // The edge strips and the full-screen button.
    const int strips[][5] = {{2, 8, 0, 1008, 8}, {3, 8, 760, 1008, 8}, {4, 0, 8, 8, 752}, {5, 1016, 8, 8, 752},
                             {10, 0, 0, 8, 8},   {11, 1016, 0, 8, 8}, {12, 0, 760, 8, 8}, {13, 1016, 760, 8, 8}};
    // The columns are button number, x, y, width and height. Buttons 2 to 5 are the sides and 10
    // to 13 the corners of a border 8 wide round a screen of 1024 by 768: 8 + 1008 + 8 = 1024 and
    // 8 + 752 + 8 = 768.
    for (const auto &s : strips)
    {
        WexelButton *strip = first->getEventButton(s[0]);
        ASSERT_NE(strip, nullptr) << s[0];
        EXPECT_EQ(strip->GetX(), s[1]);
        EXPECT_EQ(strip->GetY(), s[2]);
        EXPECT_EQ(strip->GetSizeX(), s[3]);
        EXPECT_EQ(strip->GetSizeY(), s[4]);
        EXPECT_TRUE(strip->IsDisabled());
    }
    // The numbers have gaps, and asking for one without a button gives null.
    EXPECT_EQ(first->getEventButton(6), nullptr);
    EXPECT_EQ(first->getEventButton(1)->GetSizeX(), 1024);
    first->setTacticalModeLabel(true);
    ASSERT_NE(first->getTacticalModeLabel(), nullptr);
    EXPECT_STREQ(first->getTacticalModeLabel()->GetText(), "TACTICAL MODE");
    EXPECT_EQ(first->getTacticalModeLabel()->GetX(), 4);
    EXPECT_EQ(first->getTacticalModeLabel()->GetY(), 658);
    first->setTacticalModeLabel(false);
    // Switching the mode off takes the label away, so a pointer to it must not be kept across the
    // switch.
    EXPECT_EQ(first->getTacticalModeLabel(), nullptr);
    gameUI->closeCombatWindow(0);
    EXPECT_EQ(gameUI->getCombatWindow(0), nullptr);
}

// [SECTION] Message channels

namespace
{
// Null means the window has no label, "" that it has one without text. The tests need the
// difference: a message that ended has no label, while a face emptied by the other one has an
// empty label.
const char *labelText(ui::CombatMessageWindow *window)
{
    return window->getLabel() != nullptr ? window->getLabel()->GetButton()->GetText() : nullptr;
}
} // namespace

TEST_F(CombatWindowTest, ExecuteTipsByTipLevelAndPriority)
{
    // The rows follow one rule: level 0 shows no tip, level 1 shows those of priority 2, and level
    // 2 shows both priorities.
    struct Case
    {
        int level, priority;
        bool shown;
    } cases[] = {{0, 1, false}, {0, 2, false}, {1, 1, false}, {1, 2, true}, {2, 1, true}, {2, 2, true}};
    CombatWindow *window = open();
    for (const Case &c : cases)
    {
        options()->setIntOptionValue(game::OPTION_GUI_TIP_MESSAGE_LEVEL, c.level);
        // Clears text and channel time of the case before, so that each row stands on its own. A
        // 700 left over from a shown tip would pass for a newly started timer.
        window->clearExecuteTipMessage();
        gameUI->expireMessage(5);
        gameUI->runMessageTimers(1);
        gameUI->showMessage("tip", nullptr, c.priority, 700, 5);
        EXPECT_EQ(labelText(window->getExecuteTipWindow()) != nullptr, c.shown)
            << "level " << c.level << " priority " << c.priority;
        // A tip that is held back must not start the timer either.
        EXPECT_EQ(gameUI->getMessageChannelTime(5), c.shown ? 700 : 0);
    }
}

TEST_F(CombatWindowTest, ChannelTimersEndTheirTexts)
{
    // Sent before the window exists: the timer runs, nothing shows later.
    gameUI->showMessage("early", nullptr, 0, 500, 3);
    EXPECT_EQ(gameUI->getMessageChannelTime(3), 500);
    CombatWindow *window = open();
    EXPECT_EQ(window->getCenterWindow()->getLabel(), nullptr);

    gameUI->showMessage("first", nullptr, 0, 1000, 1);
    gameUI->showMessage("second", nullptr, 0, 400, 2);
    // The two faces share slot 0, so the later message's 400 replaces the 1000 of the first
    // although it is shorter.
    EXPECT_EQ(gameUI->getMessageChannelTime(0), 400);
    EXPECT_STREQ(labelText(window->getFace1Window()), "") << "the first face's text is emptied";
    EXPECT_STREQ(labelText(window->getFace2Window()), "second");
    // Slots 1 and 2 are never started.
    gameUI->expireMessage(1);
    gameUI->expireMessage(2);
    // Expiring a slot that is not running must not give it a time.
    EXPECT_EQ(gameUI->getMessageChannelTime(1), 0);
    // 399 of the 400 ms leave 1, so the text is still there. The next step of 1 ends both faces,
    // the emptied one included.
    gameUI->runMessageTimers(399);
    EXPECT_NE(window->getFace2Window()->getLabel(), nullptr);
    gameUI->runMessageTimers(1);
    EXPECT_EQ(window->getFace1Window()->getLabel(), nullptr);
    EXPECT_EQ(window->getFace2Window()->getLabel(), nullptr);

    // A cleared centre text waits for the next timer step.
    gameUI->showMessage("centre", nullptr, 0, 5000, 3);
    gameUI->clearMessage(3);
    EXPECT_STREQ(labelText(window->getCenterWindow()), "centre");
    // Clearing cuts the 5000 down to 1 and leaves the removal to the timer, so the 16 ms step
    // below ends the text.
    EXPECT_EQ(gameUI->getMessageChannelTime(3), 1);
    gameUI->runMessageTimers(16);
    EXPECT_EQ(window->getCenterWindow()->getLabel(), nullptr);

    // Conversations clear at once.
    gameUI->showMessage("talk", nullptr, 0, 5000, 0);
    gameUI->clearMessage(0);
    EXPECT_EQ(window->getFace1Window()->getLabel(), nullptr);
    EXPECT_EQ(gameUI->getMessageChannelTime(0), 0);

    // Script numbers out of range are a log line.
    gameUI->showMessage("x", nullptr, 0, 100, 6);
    gameUI->clearMessage(-1);
    gameUI->openCombatWindow(4, false);
    EXPECT_EQ(logCount("GameUI::showMessage - Channel number out of range: 6"), 1);
    EXPECT_EQ(logCount("GameUI::clearMessage - Slot number out of range: -1"), 1);
    EXPECT_EQ(logCount("GameUI::openCombatWindow - Client number out of range: 4"), 1);
}

TEST_F(CombatWindowTest, TimersRunInTheFrameAlsoWhilePaused)
{
    open();
    game->setInCombat(true);
    game->setPaused(true);
    // runUI takes a point in time, not a length. This call sets the start, so the one at 300
    // counts 200 ms and leaves 100 of the hint's 300, and the one at 400 uses up the rest.
    gameUI->runUI(100);
    gameUI->showMessage("hint", nullptr, 0, 300, 4);
    gameUI->runUI(300);
    EXPECT_EQ(gameUI->getMessageChannelTime(4), 100);
    gameUI->runUI(400);
    EXPECT_EQ(gameUI->getMessageChannelTime(4), 0);
}

TEST_F(CombatWindowTest, UpdateRequestsOnlyForTheLocalClient)
{
    // Client 0 is the local one here; requests for 1, 2 and 3 must leave the flags down.
    gameUI->requestSelectionUpdate(1);
    gameUI->requestCombatWindowUpdate(2);
    gameUI->requestUnitHealthUpdate(3);
    EXPECT_FALSE(gameUI->isSelectionUpdateRequested());
    EXPECT_FALSE(gameUI->isCombatWindowUpdateRequested());
    EXPECT_FALSE(gameUI->isUnitHealthUpdateRequested());
    gameUI->requestSelectionUpdate(0);
    EXPECT_TRUE(gameUI->isSelectionUpdateRequested());
}

TEST_F(CombatWindowTest, StateStackKeepsTheCombatWindowVisibility)
{
    CombatWindow *window = open();
    // The hidden window is the state to be saved. It is shown after the push so that popUIState
    // has something to undo.
    gameUI->setPlayScreenVisible(0, false);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(gameUI->pushUIState());
    gameUI->setPlayScreenVisible(0, true);
    ASSERT_TRUE(gameUI->popUIState());
    EXPECT_FALSE(window->isVisible());
}

// The window's rotating markers: made for its client from the two pointer
// models and turned by the frame's highlight step.
TEST_F(CombatWindowTest, HighlightMarkersTurnWithTheFrame)
{
    // A very small model, one material and one ring, whose bytes serve under both file names,
    // since the markers are made from two models.
    vrell::ModelFile ring;
    ring.materials.push_back({});
    ring.objects.push_back(vrell::makeCylinderObject("ring", 0.5f, 0.05f, 8, 0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeModelFile(ring, bytes));
    for (const char *file : {"Data/Models/Pointers/highlight.v3d", "Data/Models/Pointers/highlight_terrain.v3d"})
        engine->files.files[file].assign(bytes.begin(), bytes.end());
    // A setting shared by the whole class of models, needed before open() because the window makes
    // its markers there. It is taken back at the end, after the window is closed, since the engine
    // goes with the fixture.
    VisualObjectModel::setEngine(engine->engine, engine->engine->getScene());
    CombatWindow *window = open();
    HighlightMarkers *markers = window->getHighlightMarkers();
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->getPlayer(), 0);
    ASSERT_NE(markers->getUnitMarker(0), nullptr);
    ASSERT_NE(markers->getTerrainMarker(1), nullptr);
    markers->setHighlightedUnit(true, Vector3(3, 1, 4));
    markers->setTerrainMarker(true, Vector3(-2, 0, 5));
    // Two steps give an angle of 0.8, so one step turns the markers by 0.4.
    window->updateHighlights();
    window->updateHighlights();
    EXPECT_NEAR(markers->getAngle(), 0.8f, 1e-4f);
    // The given height is 1; this marker is placed 0.05 above it.
    EXPECT_NEAR(markers->getUnitMarker(1)->getPosition().y, 1.05f, 1e-5f);
    EXPECT_EQ(markers->getTerrainMarker(0)->getPosition().x, -2.0f);
    gameUI->closeCombatWindow(0);
    VisualObjectModel::setEngine(nullptr, nullptr);
}

// [SECTION] Cursors

TEST(CombatWindowCursor, AimStateBySpread)
{
    // The rows put the rounded spread, 1 to 5, on the states 24 to 28: 1.49 is still 24, 1.5 is
    // 25, 4.49 is 27, and 9.0 stays at 28. Reloading has a state of its own, 29.
    struct Case
    {
        bool reloading;
        float spread;
        int state;
    } cases[] = {{false, 1.0f, 24}, {false, 1.49f, 24}, {false, 1.5f, 25}, {false, 2.5f, 26},
                 {false, 3.5f, 27}, {false, 4.49f, 27}, {false, 4.5f, 28}, {false, 9.0f, 28},
                 {true, 1.0f, 29}};
    for (const Case &c : cases)
        EXPECT_EQ(CombatWindow::aimCursorState(c.reloading, c.spread), c.state) << c.spread;
}

TEST_F(CombatWindowTest, InGameCursorQueries)
{
    // A local that the GameUI will point to, so it is taken out again before the test ends.
    game::Unit unit;
    EXPECT_TRUE(gameUI->hasInGameCursor(0));
    gameUI->setFirstPersonUnit(0, &unit);
    EXPECT_TRUE(gameUI->isTopdownView(0));
    EXPECT_TRUE(gameUI->hasInGameCursor(0)) << "the top-down shooter view keeps the cursor";
    // Without the top-down shooter mode the mouse aims.
    options()->setBooleanOptionValue(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER, false);
    EXPECT_FALSE(gameUI->hasInGameCursor(0));
    EXPECT_TRUE(gameUI->hasInGameCursor(1)) << "other clients keep theirs";
    // Pausing the interface brings the cursor back although the first-person unit is still set.
    game->setUIPaused(true);
    EXPECT_TRUE(gameUI->hasInGameCursor(0));
    game->setUIPaused(false);
    CombatWindow *window = open();
    gameUI->setFirstPersonUnit(0, nullptr);
    window->setVisible(false);
    EXPECT_FALSE(gameUI->hasInGameCursor(1)) << "a hidden play screen takes every cursor";
    gameUI->setDeveloperAim(true);
    // Developer aim outweighs the hidden play screen, but for a client without a first-person unit
    // it turns on neither the top-down view nor the aiming mode.
    EXPECT_TRUE(gameUI->hasInGameCursor(1));
    EXPECT_FALSE(gameUI->isTopdownView(1));
    EXPECT_FALSE(gameUI->isAimCursorMode(1));

    // Some state other than 0, so that the reset can be seen.
    wexel->SetCursorImageState(2, 5);
    gameUI->setDeveloperAim(false);
    window->updateCursorStates();
    EXPECT_EQ(wx_get_cursor_image_state(2), 0) << "without an in-game cursor all four show state 0";
}

// [SECTION] Controls

namespace
{
// A weaponry of 16 slots holding parts; usable lists the parts the unit can
// take.
ui::WeaponCycleView weaponry(std::vector<int> parts, std::vector<int> usable)
{
    // Fills up to 16 slots with -1, the mark of an empty slot: {7, -1, 9} has parts in slots 0 and
    // 2 and nothing from 3 on.
    parts.resize(16, -1);
    ui::WeaponCycleView view;
    // The functions hold copies of the lists, because the view is used after the arguments are
    // gone.
    view.slotOfPart = [parts](int part)
    {
        // Without the test for -1, a search for "no part" would return the first empty slot.
        for (int s = 0; s < 16; ++s)
            if (part != -1 && parts[s] == part)
                return s;
        return -1;
    };
    // Takes slots 0 to 15, the size set above.
    view.partAtSlot = [parts](int slot) { return parts[slot]; };
    view.usable = [usable](int part) { return std::find(usable.begin(), usable.end(), part) != usable.end(); };
    return view;
}
} // namespace

TEST(CombatControls, WeaponCycling)
{
    // A result of -1 can mean two things, and failed tells them apart. With {7}, {7} the one
    // usable weapon is already in hand, so nothing changes. With {7}, {} and current part 5 there
    // is neither a slot to start from nor a usable part, so the search gives up.
    struct Case
    {
        std::vector<int> parts, usable;
        int current, direction, result;
        bool failed;
    } cases[] = {
        {{7}, {7}, 7, 1, -1, false},                // one usable weapon stays
        {{7, -1, 9}, {7, 9}, 7, 1, 9, false},       // an empty slot is passed
        {{7, 8, 9}, {7, 9}, 7, 1, 9, false},        // so is one the unit cannot take
        {{7, 8, 9}, {7, 8, 9}, 7, -1, 9, false},    // backwards wraps round
        {{7, 8, 9}, {7, 8, 9}, 9, 1, 7, false},     // forwards too
        {{7}, {}, 5, 1, -1, true},                  // a part outside the weaponry gives up
        {{7, 8}, {8}, 5, 1, 8, false},
    };
    for (const Case &c : cases)
    {
        bool failed = false;
        EXPECT_EQ(ui::cycleWeapon(weaponry(c.parts, c.usable), c.current, c.direction, failed), c.result)
            << c.current << " " << c.direction;
        EXPECT_EQ(failed, c.failed);
    }
    // Weapon keys in slot order: the last pressed wins, an unusable one
    // clears the candidate.
    bool keys[16] = {};
    keys[0] = keys[2] = true;
    // Slot 0 makes 7 the candidate, then slot 2 makes it 9. The 3 passed in is the earlier
    // candidate.
    EXPECT_EQ(ui::weaponKeyChoice(weaponry({7, 8, 9}, {7, 9}), 3, keys), 9);
    keys[2] = false;
    keys[1] = true;
    // Slot 0 gives 7, but slot 1 holds 8, which the unit cannot take, so the result falls to -1
    // and does not stay at 7.
    EXPECT_EQ(ui::weaponKeyChoice(weaponry({7, 8, 9}, {7, 9}), 3, keys), -1);
    bool none[16] = {};
    // With no key down, the earlier candidate comes back as it was.
    EXPECT_EQ(ui::weaponKeyChoice(weaponry({7}, {7}), 3, none), 3);
}

TEST(CombatControls, DragsAndMoveModes)
{
    // Each axis is measured alone: 15 on both is no drag, although the straight distance is about
    // 21, while 16 on one axis is enough.
    EXPECT_FALSE(CombatWindow::isDrag(100, 100, 115, 85));
    EXPECT_TRUE(CombatWindow::isDrag(100, 100, 116, 100));
    EXPECT_TRUE(CombatWindow::isDrag(100, 100, 100, 84));
    struct Case
    {
        // The special order gives mode 2. Mode 1 needs the option, a since below 400 and a
        // distance below 9: 399 with 8.9 passes, while 400 or a distance of 9 gives 0.
        bool special, option;
        int since;
        float distance;
        int mode;
    } cases[] = {{true, true, 100, 1, 2},   {false, true, 399, 8.9f, 1}, {false, true, 400, 1, 0},
                 {false, true, 100, 9, 0},  {false, false, 100, 1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(CombatWindow::moveOrderMode(c.special, c.option, c.since, c.distance), c.mode) << c.since;
}

TEST(CombatControls, SwitchNowOrLater)
{
    struct Case
    {
        // Here -1 stands for no weapon, both as candidate and as pending. A queued weapon survives
        // a step without a candidate, as in the last row, and is cleared once a switch goes
        // through, as in the third.
        int candidate, current;
        bool canSwitchNow;
        int pending;
        bool selectNow;
        int pendingAfter;
    } cases[] = {
        {9, 7, true, -1, true, -1},  {9, 7, false, -1, false, 9}, // busy: queued
        {9, 7, true, 9, true, -1},   {7, 7, true, 4, false, 4},   // the current one changes nothing
        {-1, 7, false, 9, false, 9},
    };
    for (const Case &c : cases)
    {
        const ui::WeaponSwitch change = ui::decideWeaponSwitch(c.candidate, c.current, c.canSwitchNow, c.pending);
        EXPECT_EQ(change.selectNow, c.selectNow) << c.candidate << " " << c.canSwitchNow;
        EXPECT_EQ(change.pending, c.pendingAfter) << c.candidate << " " << c.canSwitchNow;
    }

    game::Weapon weapon;
    game::Unit unit;
    EXPECT_TRUE(ui::canSwitchWeaponNow(&unit)) << "no weapon selected";
    unit.setWeaponType(0, &weapon);
    unit.setSelectedWeapon(0);
    EXPECT_TRUE(ui::canSwitchWeaponNow(&unit));
    unit.setWeaponWaitDelay(0, 3);
    EXPECT_FALSE(ui::canSwitchWeaponNow(&unit)) << "firing";
    // Each hindrance is removed before the next one is set, so that a refusal has a single cause.
    unit.setWeaponWaitDelay(0, 0);
    unit.setJumpCounter(2);
    EXPECT_FALSE(ui::canSwitchWeaponNow(&unit)) << "jumping";
    unit.setJumpCounter(0);
    unit.setActionCounter(1);
    EXPECT_FALSE(ui::canSwitchWeaponNow(&unit)) << "in an action";
    // The action counter is still 1 and the delay is set again below, so the weapon's own flag has
    // to outweigh both.
    weapon.setData("instantswitch", "1");
    unit.setWeaponWaitDelay(0, 3);
    EXPECT_TRUE(ui::canSwitchWeaponNow(&unit)) << "a weapon left at any time";
    unit.setWeaponType(0, nullptr);
}

TEST_F(CombatWindowTest, MouseEventsOfTheGameView)
{
    // Switched off because the top-down shooter view would keep the cursor when the first-person
    // unit is set further down.
    options()->setBooleanOptionValue(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER, false);
    CombatWindow *window = open();
    WexelButtonEvent event;
    event.button = window->getEventButton(1);
    event.type = 2;
    event.x = 300;
    event.y = 200;
    event.buttons = 1;
    window->CursorEvent(&event);
    // An event of type 2 on the full-screen button leaves its position as the press point.
    EXPECT_EQ(window->getPressX(), 300);
    EXPECT_EQ(window->getPressY(), 200);
    // Some other state first, so that the change to 1 can be seen.
    wexel->SetCursorImageState(0, 7);
    event.type = 16;
    window->CursorEvent(&event);
    EXPECT_EQ(wx_get_cursor_image_state(0), 1) << "leaving the game view";

    // While the mouse aims the first-person unit, the view takes no events.
    game::Unit unit;
    gameUI->setFirstPersonUnit(0, &unit);
    gameUI->setDeveloperAim(true);
    event.type = 2;
    // A new x, so that an event let through would show as 10 and not as the 300 of the first
    // press.
    event.x = 10;
    window->CursorEvent(&event);
    EXPECT_EQ(window->getPressX(), 300);
    // The unit is a local while the GameUI lives on until TearDown, so its pointer is taken back
    // here.
    gameUI->setFirstPersonUnit(0, nullptr);
}
