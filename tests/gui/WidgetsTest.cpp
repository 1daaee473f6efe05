// The facade and its simpler widgets: cursor image states, fonts and the
// missing-font warning, window effects over frames (and a listener that
// deletes its window), button text and images, label wrapping, check boxes.
#include "tests/support/WexelTestSupport.h"

#include "gui/WexelButton.h"
#include "gui/WexelCheckBox.h"
#include "gui/WexelCore.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelSlider.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelVrellDriver.h"
#include "gui/WexelWindow.h"
#include "platform/engine/IVrell3D.h"

#include <cmath>

namespace
{
// The name of the picture drawn for the cursor (32 units wide, drawn last),
// empty when none.
std::string cursorPicture(const std::vector<Vrell3D_DrawCall> &calls)
{
    // empty() is tested first because back() on an empty vector is undefined. Only the last call
    // counts, so a 32 wide picture drawn earlier in the frame is not taken for the cursor.
    if (calls.empty() || calls.back().kind != Vrell3D_DrawCall::Kind::Picture || calls.back().width != 32)
        return "";
    return calls.back().name;
}
} // namespace

// [SECTION] Facade

TEST_F(WexelTest, CursorImageStatesShowOnlyTheCurrentState)
{
    wexel->LoadCursorImage(0, "Data/red.png", 0);
    wexel->LoadCursorImage(0, "Data/green.png", 5);
    // The offset is set for state 5 alone, so the position checked below also shows that offsets
    // are kept per state.
    wexel->SetCursorImageOffset(0, -16, -16, 5);
    frame(300, 200);
    EXPECT_EQ(cursorPicture(engine->calls()), "wexel;Data/red.png") << "state 5 loaded while state 0 shows";
    wexel->SetCursorImageState(0, 5);
    frame(300, 200);
    ASSERT_EQ(cursorPicture(engine->calls()), "wexel;Data/green.png");
    // The cursor is at 300 and the offset is -16, so the picture starts at 300 - 16 = 284.
    EXPECT_EQ(engine->calls().back().x, 284) << "the hot spot of state 5";
    // State 7 gets no image in this test. The cursor then shows nothing and does not fall back to
    // the image of state 0 or 5.
    wexel->SetCursorImageState(0, 7);
    frame(300, 200);
    EXPECT_EQ(cursorPicture(engine->calls()), "") << "a state without an image hides the cursor";
    // The cursor still stands in the empty state 7 here, so the red picture can come back only if
    // the reset changes the state as well as keeping the image.
    wexel->RestoreAfterDeviceReset();
    frame(300, 200);
    EXPECT_EQ(cursorPicture(engine->calls()), "wexel;Data/red.png")
        << "after a reset every cursor shows state 0";

    // The first two rows step just past either end of the cursor range, 0 to 7; the last has a
    // valid cursor and a state that is too high.
    struct Case
    {
        int cursor, state;
        const char *message;
    } cases[] = {
        {8, 0, "Wexel::LoadCursorImage - Cursor number out of bounds."},
        {-1, 0, "Wexel::LoadCursorImage - Cursor number out of bounds."},
        {0, 40, "Wexel::LoadCursorImage - Cursor state number is out of supported range."},
    };
    for (const Case &c : cases)
    {
        // Two rows expect the same message, so the log is cleared for each row; otherwise the
        // first row's line would satisfy the second.
        log.clear();
        wexel->LoadCursorImage(c.cursor, "Data/red.png", c.state);
        EXPECT_TRUE(log.contains(c.message)) << c.cursor << " " << c.state;
    }
    log.clear();
    EXPECT_EQ(wexel->GetCursorController(9), 0);
    wexel->SetCursorImageState(0, -1);
    EXPECT_TRUE(log.contains("Wexel::SetCursorController - Cursor number out of bounds."));
    EXPECT_TRUE(log.contains("Wexel::SetCursorImageState - Cursor state number is out of supported range."));
}

TEST_F(WexelTest, TextWidgetsWithoutDefaultFontWarnAndShowNoText)
{
    EXPECT_NE(wexel->GetDefaultFont(), nullptr) << "the name was asked for in small letters";
    // This facade has a driver but no font, unlike the fixture's own. The text button is still
    // created, with a null font and a text width of 0.
    Wexel bare;
    bare.SetDriver(engine->driver);
    WexelWindow *window = bare.CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    WexelButton *button =
        bare.CreateSimpleTextButton(window, 0, 0, 100, 20, nullptr, nullptr, nullptr, "OK", 0);
    EXPECT_TRUE(log.contains("Wexel::CreateSimpleTextButton - No default font set."));
    EXPECT_EQ(button->GetFont(), nullptr);
    EXPECT_EQ(button->GetCore()->text_width, 0);
    Wexel noDriver;
    noDriver.LoadDefaultFont("Data/Fonts/Test.wxf");
    EXPECT_TRUE(log.contains("Wexel::LoadDefaultFont - No driver set."));
    // The window goes here, while the facade that created it still exists; bare is destroyed when
    // the test returns.
    delete window;
}

TEST_F(WexelTest, SelectListGetsAsManyRowsAsFitItsHeight)
{
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    // Rows are 24 high and the list is 100 high, so four rows take 96 and the remaining 4 units
    // are too few for a fifth.
    WexelButtonStyle row(nullptr, nullptr, nullptr, nullptr, font, 120, 24);
    WexelSelectListStyle style(&row, &row, &row, &row, 120, 100, 16, 16);
    WexelSelectList *list = wexel->CreateSelectList(window, 10, 10, &style, 0, nullptr, nullptr, false, -1);
    EXPECT_EQ(list->GetVisibleRows(), 4);
    // The down button ends level with the list's bottom edge: 10 + 100 - 16 = 94. The up button
    // starts at the right edge, 10 + 120 = 130.
    EXPECT_EQ(list->GetDownButton()->GetY(), 10 + 100 - 16);
    EXPECT_EQ(list->GetUpButton()->GetX(), 130);
    delete list;
    delete window;
}

// [SECTION] Window effects

namespace
{
// Keeps the type of each effect event in order of arrival, so a test can compare the whole
// sequence. With deleteWindow set it deletes the sending window from inside the callback, and the
// test must not use or delete that window afterwards.
struct EffectLog final : IWexelWindowListener
{
    std::vector<int> events;
    bool deleteWindow = false;
    void EffectEvent(WexelWindowEvent *event) override
    {
        // The type is stored before the delete, after which the window that the event points to no
        // longer exists.
        events.push_back(event->type);
        if (deleteWindow)
            delete event->window;
    }
};
} // namespace

TEST_F(WexelTest, WindowEffectsStepFrameByFrame)
{
    WexelWindow *window = wexel->CreateSimpleWindow(300, 100, 200, 200, nullptr, 0);
    EffectLog listener;
    window->SetEffectListener(&listener);

    // Five steps of 100 cover the 500 of the effect, so each step takes away a fifth of the
    // transparency: 80, 60, 40, 20, 0. The single event comes with the step that finishes it.
    window->StartEffect(WEXEL_EFFECT_FADE_IN, 500);
    std::vector<long> transparency;
    for (int i = 0; i < 5; ++i)
    {
        wexel->UpdateEffects(100);
        // Alpha is a float, so the percentage is rounded before the exact comparison; a value just
        // under 80 would otherwise be cut to 79.
        transparency.push_back(std::lround((1 - window->GetCore()->alpha) * 100));
    }
    EXPECT_EQ(transparency, (std::vector<long>{80, 60, 40, 20, 0}));
    EXPECT_EQ(listener.events, (std::vector<int>{WEXEL_EFFECT_FADE_IN}));

    listener.events.clear();
    window->StartEffect(WEXEL_EFFECT_MOVE_IN, 1000);
    window->StartEffect(WEXEL_EFFECT_FADE_IN, 1000);
    wexel->UpdateEffects(100);
    // The move starts 300 above the home position, at y -200, where a window 200 high lies just
    // above the screen. After 100 of 1000, 90 percent of the way is left: 100 - 270 = -170.
    EXPECT_EQ(window->GetPositionY(), 100 - 300 * 90 / 100);
    // The move is restarted while the window stands at y -170. If the current position were taken
    // as home, the window would end there and not at 100.
    window->StartEffect(WEXEL_EFFECT_MOVE_IN, 1000);
    for (int i = 0; i < 10; ++i)
        wexel->UpdateEffects(100);
    EXPECT_EQ(window->GetPositionY(), 100) << "a second move keeps the first move's home";
    // The fade had a step behind it when the move was restarted, so it finishes in the ninth pass
    // of the loop and the move in the tenth. That fixes the order of the two events.
    EXPECT_EQ(listener.events, (std::vector<int>{WEXEL_EFFECT_FADE_IN, WEXEL_EFFECT_MOVE_IN}));

    listener.events.clear();
    window->StartEffect(WEXEL_EFFECT_FADE_OUT, 1000);
    window->StartEffect(WEXEL_EFFECT_MOVE_OUT, 1000);
    wexel->UpdateEffects(500);
    EXPECT_LT(window->GetPositionY(), 0);
    // Both effects are stopped halfway. Ending them must restore the full alpha and the home
    // position, and must not report them as finished.
    window->EndAllEffects();
    // This step would complete both effects if they were still running, so it shows that they are
    // really gone and send no late event.
    wexel->UpdateEffects(500);
    EXPECT_EQ(window->GetCore()->alpha, 1.0f);
    EXPECT_EQ(window->GetPositionY(), 100);
    EXPECT_TRUE(listener.events.empty());
    delete window;
}

TEST_F(WexelTest, TypingAndRowsRevealTheButtonsTexts)
{
    // The lower button is created first, so that creation order and order on the screen differ.
    // The rows check below depends on this.
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    WexelButton *lower =
        wexel->CreateSimpleTextButton(window, 0, 100, 200, 20, nullptr, nullptr, nullptr, "lower", 0);
    WexelButton *upper =
        wexel->CreateSimpleTextButton(window, 0, 10, 200, 20, nullptr, nullptr, nullptr, "upper", 0);
    EffectLog listener;
    window->SetEffectListener(&listener);

    // The shown length is the text length times the elapsed share, rounded down. For five letters
    // over 1000, the steps at 100 to 500 give 0.5, 1, 1.5, 2 and 2.5, hence 0, 1, 1, 2 and 2
    // letters.
    window->StartEffect(WEXEL_EFFECT_TYPING, 1000);
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i)
    {
        wexel->UpdateEffects(100);
        shown.push_back(upper->GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"", "u", "u", "up", "up"}));
    // Three of the five steps change the text: the first clears it, the second shows one letter
    // and the fourth shows two.
    EXPECT_EQ(listener.events, (std::vector<int>(3, WEXEL_EFFECT_TYPING)))
        << "the frames that cleared or added characters report, the others not";
    for (int i = 0; i < 5; ++i)
        wexel->UpdateEffects(100);
    EXPECT_STREQ(upper->GetText(), "upper");

    listener.events.clear();
    // There are two rows in 400, so each takes 200. The upper button appears first although it was
    // created last, which shows that rows go by their y position.
    window->StartEffect(WEXEL_EFFECT_ROWS, 400);
    wexel->UpdateEffects(200);
    EXPECT_STREQ(upper->GetText(), "upper") << "rows are revealed top first";
    EXPECT_STREQ(lower->GetText(), "");
    wexel->UpdateEffects(200);
    EXPECT_STREQ(lower->GetText(), "lower");
    EXPECT_EQ(listener.events, (std::vector<int>{WEXEL_EFFECT_ROWS, WEXEL_EFFECT_ROWS}));
    delete window;
}

TEST_F(WexelTest, ListenerThatDeletesItsWindowEndsTheFrameSafely)
{
    WexelWindow *first = wexel->CreateSimpleWindow(0, 0, 100, 100, nullptr, 1);
    WexelWindow *second = wexel->CreateSimpleWindow(200, 0, 100, 100, nullptr, 2);
    wexel->CreateSimpleTextButton(first, 0, 0, 50, 20, nullptr, nullptr, nullptr, "gone", 0);
    EffectLog deleting, other;
    // The listener deletes the first window on its first event, while that window still has a move
    // to finish and the second window has not had its turn.
    deleting.deleteWindow = true;
    first->SetEffectListener(&deleting);
    second->SetEffectListener(&other);
    first->StartEffect(WEXEL_EFFECT_FADE_OUT, 100);
    first->StartEffect(WEXEL_EFFECT_MOVE_OUT, 100);
    second->StartEffect(WEXEL_EFFECT_FADE_IN, 100);
    // The step of 100 is the full length of all three effects, so they all come due in this one
    // frame. The fade of the first window reports, the window is deleted, and nothing more may be
    // reported until the next frame.
    frame(500, 500, 0, {}, 0, 100);
    EXPECT_EQ(deleting.events, (std::vector<int>{WEXEL_EFFECT_FADE_OUT}))
        << "the move of the deleted window stops";
    EXPECT_TRUE(other.events.empty()) << "the other windows wait for the next frame";
    frame(500, 500, 0, {}, 0, 100);
    EXPECT_EQ(other.events, (std::vector<int>{WEXEL_EFFECT_FADE_IN}));
    // The listener has already deleted the first window, so a delete here would free it twice.
    delete second;
}

// [SECTION] Buttons

namespace
{
// Collects the event types in order of arrival, so a test can compare a whole sequence, including
// events that should be absent.
struct ButtonLog final : IWexelButtonListener
{
    std::vector<int> events;
    void CursorEvent(WexelButtonEvent *event) override { events.push_back(event->type); }
};

// An image that counts its deletions.
struct CountedImage final : IWexelImage
{
    // The counter belongs to the test and must outlive the image, because the destructor writes
    // through the reference.
    explicit CountedImage(int &deleted) : deleted(deleted) {}
    ~CountedImage() override { ++deleted; }
    // There is no engine texture or material behind this image. The tests that use it check
    // ownership and draw no frame.
    IVrell3D_Texture *GetEngineTexture() override { return nullptr; }
    IVrell3D_Material *GetEngineImage() override { return nullptr; }
    int &deleted;
};
} // namespace

TEST_F(WexelTest, ButtonTextKeepsItsFullTextThroughPrefixes)
{
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    WexelButton *button =
        wexel->CreateSimpleTextButton(window, 0, 0, 200, 20, nullptr, nullptr, nullptr, "", 0);
    // The return value tells whether the text changed: true for the new text, false when the same
    // text is set again.
    EXPECT_TRUE(button->SetText("abcdef"));
    EXPECT_FALSE(button->SetText("abcdef"));
    // Six characters of 16 units each give 96.
    EXPECT_EQ(button->GetCore()->text_width, 6 * 16);
    // A text that begins the full text counts as a shortened view of it, so the full text stays.
    // This covers "abc" and also the empty text, which begins any text; "abx" differs at its third
    // letter and becomes the new full text.
    button->SetText("abc");
    EXPECT_EQ(button->GetFullText(), "abcdef");
    button->SetText("");
    EXPECT_EQ(button->GetFullText(), "abcdef");
    EXPECT_STREQ(button->GetText(), "");
    button->SetText("abx");
    EXPECT_EQ(button->GetFullText(), "abx");
    // The horizontal alignment 0 is stored in the core button as 3, while the vertical 2 is stored
    // unchanged.
    button->SetTextHAlign(0);
    EXPECT_EQ(button->GetCore()->text_halign, 3);
    button->SetTextVAlign(2);
    EXPECT_EQ(button->GetCore()->text_valign, 2);
    delete window;
}

TEST_F(WexelTest, ListenerMaskChoosesTheEventsThatArrive)
{
    // The mask is a set of bits: 31 sets the lowest five, and 35 is 32 + 2 + 1. The hold event
    // arrives with 35 but not with 31, so it depends on the bit of value 32.
    struct Case
    {
        int mask;
        std::vector<int> events;
    } cases[] = {
        {WX_EVENT_CLICK, {WX_EVENT_CLICK}},
        {31, {WX_EVENT_OVER, WX_EVENT_PRESS, WX_EVENT_CLICK, WX_EVENT_LEAVE}},
        {35, {WX_EVENT_PRESS, WX_EVENT_HOLD, WX_EVENT_CLICK}},
    };
    for (const Case &c : cases)
    {
        WexelWindow *window = wexel->CreateSimpleWindow(100, 100, 300, 200, nullptr, 0);
        WexelButton *button = wexel->CreateSimpleImageButton(window, 10, 30, 100, 50, "Data/red.png", nullptr,
                                                             nullptr, 0, nullptr);
        ButtonLog listener;
        button->SetListener(&listener);
        button->SetListenerMask(c.mask);
        // The five frames are hover, press, keep pressed, release and move away. On the screen the
        // button spans 110 to 210 by 130 to 180, so 150, 150 is inside and 600, 600 outside. Each
        // mask picks its events from this one sequence.
        frame(150, 150);
        frame(150, 150, 1);
        frame(150, 150, 1);
        frame(150, 150);
        frame(600, 600);
        EXPECT_EQ(listener.events, c.events) << "mask " << c.mask;
        // The window goes before the listener, which is local to this pass of the loop; a button
        // that outlived it would hold a dangling pointer.
        delete window;
    }
    WexelWindow *window = wexel->CreateSimpleWindow(100, 100, 300, 200, nullptr, 0);
    // This button has no listener. Hovering it has to end in a log line and not in a call through
    // a null pointer.
    wexel->CreateSimpleImageButton(window, 10, 30, 100, 50, nullptr, nullptr, nullptr, 0, nullptr);
    frame(150, 150);
    EXPECT_TRUE(log.contains("wexel_button_event_handler - Button has no listener."));
    delete window;
}

TEST_F(WexelTest, ButtonImagesAreDeletedByTheirOwnerOnce)
{
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    WexelButton *button =
        wexel->CreateSimpleImageButton(window, 0, 0, 50, 50, nullptr, nullptr, nullptr, 0, nullptr);
    int deleted = 0;
    auto *owned = new CountedImage(deleted);
    button->SetImage(owned);
    // Ownership is set per image, and the first flag is the normal image. It applies to the image
    // the button holds now, not to ones set later.
    button->SetImagesOwned(true, false, false, false);
    auto *replacement = new CountedImage(deleted);
    // Replacing deletes the owned image and clears its flag, so the replacement belongs to the
    // test, which deletes it at the end.
    button->SetImage(replacement);
    EXPECT_EQ(deleted, 1) << "the owned image goes when replaced";
    // Starts as true, so the false expected below must have been written by the call. Null is
    // passed for the flags that are not wanted.
    bool ownsNormal = true;
    button->GetImagesOwned(&ownsNormal, nullptr, nullptr, nullptr);
    EXPECT_FALSE(ownsNormal);

    button->SetSelectedImages(new CountedImage(deleted), new CountedImage(deleted));
    button->SetSelected(true);
    // Selecting swaps the normal and selected images. If the repeated call swapped again, the
    // replacement would already be showing.
    button->SetSelected(true);
    EXPECT_NE(button->GetImage(), replacement);
    button->SetSelected(false);
    EXPECT_EQ(button->GetImage(), replacement) << "one swap, and one back";
    // The button is deleted while selected, when its images are swapped. It must still delete the
    // two selected images and leave the replacement alone: 1 + 2 = 3 deletions.
    button->SetSelected(true);
    delete button;
    EXPECT_EQ(deleted, 3) << "both selected images, once each; the replacement is not the button's";
    delete replacement;
    delete window;
}

TEST_F(WexelTest, ImagesReplacedWhileSelectedStayWithTheirOwners)
{
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    int deleted = 0;
    // Pass 0 replaces the images through the two setters and pass 1 through a style; both must
    // treat ownership alike.
    for (int way = 0; way < 2; ++way)
    {
        WexelButton *button =
            wexel->CreateSimpleImageButton(window, 0, 0, 50, 50, nullptr, nullptr, nullptr, 0, nullptr);
        auto *owned = new CountedImage(deleted), *ownedHighlighted = new CountedImage(deleted);
        button->SetImage(owned);
        button->SetHighlightedImage(ownedHighlighted);
        // The button owns the normal and the highlighted image. Both are out of sight once it is
        // selected, which is when they get replaced.
        button->SetImagesOwned(true, false, false, true);
        auto *selected = new CountedImage(deleted);
        button->SetSelectedImages(selected, new CountedImage(deleted));
        button->SetSelected(true);
        // Counting starts afresh in each pass. The images on the stack below also count themselves
        // when the first pass ends, and that would spoil the second.
        deleted = 0;

        // These live on the stack, so a button that deleted them would free memory that never came
        // from new.
        CountedImage callers(deleted), callersHighlighted(deleted);
        WexelButtonStyle style(&callers, nullptr, nullptr, &callersHighlighted, nullptr, 50, 50);
        if (way == 0)
        {
            button->SetImage(&callers);
            button->SetHighlightedImage(&callersHighlighted);
        }
        else
            button->ApplyStyle(&style);
        EXPECT_EQ(deleted, 2) << way << ": the owned normal pair goes, the shown selected pair stays";
        EXPECT_EQ(button->GetImage(), selected) << way;
        button->SetSelected(false);
        EXPECT_EQ(button->GetImage(), &callers) << way;
        // Selecting again means the button is deleted with the pairs swapped, the state in which
        // the caller's images are easiest to mistake for its own. The two selected images bring
        // the count from 2 to 4.
        button->SetSelected(true);
        delete button;
        EXPECT_EQ(deleted, 4) << way << ": the selected pair, never the caller's images";
    }
    delete window;
}

TEST_F(WexelTest, WindowDeletedBeforeItsWidgetsLeavesThemHarmless)
{
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    WexelTextLabel *label = wexel->CreateTextLabel(window, 0, 0, 100, 20, "label");
    WexelTextLabel *area = wexel->CreateTextArea(window, 0, 40, 100, 40, "a text area");
    auto *box = new WexelCheckBox(window, wexel.get(), 200, 20, 20, 20, "Data/red.png", "", "",
                                  "Data/green.png", "", "", 7, false, true);
    box->SetText("hints", 1, 64, font, 1);
    auto *slider = new WexelSlider(window, wexel.get(), 10, 100, 200, 20, "Data/blue.png", "", "",
                                   "Data/red.png", "", "", 3, 0);
    WexelButtonStyle row(nullptr, nullptr, nullptr, nullptr, nullptr, 100, 20);
    WexelSelectListStyle listStyle(&row, &row, &row, &row, 100, 60, 20, 20);
    WexelSelectList *list =
        wexel->CreateSelectList(window, 10, 150, &listStyle, 0, nullptr, nullptr, false, -1);
    auto *text = new WexelFormattedText(window, wexel.get(), 0, 200, 300, 60, 0);
    text->SetDefaultFont(font);
    text->SetText("some formatted text");
    // Makes the later check meaningful: the parts must exist before the window goes for their
    // absence afterwards to prove anything.
    ASSERT_FALSE(text->GetParts().empty());

    // The window goes while all six widgets still exist. Each widget has to forget its buttons at
    // this point, or its later calls and its destructor would reach freed memory.
    delete window;
    EXPECT_EQ(label->GetButton(), nullptr);
    EXPECT_EQ(box->GetBox(), nullptr);
    EXPECT_EQ(slider->GetBar(), nullptr);
    EXPECT_TRUE(text->GetParts().empty());
    // These calls have no button left to act on and have to return without harm.
    label->SetText("nothing to show");
    slider->SetValue(0.5f);
    list->AddItem("v", "an item", false);
    // Deleting the window detached the widgets but did not free them, so the test still has to
    // delete each one.
    delete label;
    delete area;
    delete box;
    delete slider;
    delete list;
    delete text;
}

TEST_F(WexelTest, ReplacedDefaultFontLivesWhileLabelsUseIt)
{
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 400, 300, nullptr, 0);
    WexelTextLabel *label = wexel->CreateTextLabel(window, 0, 0, 100, 20, "before");
    WexelButton *button =
        wexel->CreateSimpleTextButton(window, 0, 40, 100, 20, nullptr, nullptr, nullptr, "before", 1);
    // Kept to tell the two fonts apart; the label and the button were both created with this one.
    IWexelFont *old = wexel->GetDefaultFont();
    // Loading gives the facade another font object, but existing widgets are not switched over.
    // The old font must therefore stay alive for as long as they use it.
    wexel->LoadDefaultFont("data/fonts/test.wxf");
    EXPECT_NE(wexel->GetDefaultFont(), old);
    EXPECT_EQ(label->GetButton()->GetFont(), old);
    // Setting a text measures it, and the frame below draws it. Either would read freed memory if
    // the old font had been deleted with the change.
    label->SetText("after, measured with the old font");
    button->SetText("after");
    EXPECT_EQ(button->GetCore()->text_width, 5 * 16);
    frame(500, 500);
    delete label;
    delete window;
}

// [SECTION] Labels and check boxes

TEST_F(WexelTest, TextAreaWrapsWordsToItsWidth)
{
    // Characters are 16 units wide, "i" 8.
    struct Case
    {
        // At 16 units a character "one two" measures 7 * 16 = 112, so it fits a width of 112 and
        // breaks at 100. In "aa bb cc dd" the first five characters take 80 and the next word
        // would make 128, so the line breaks after "bb". A line break already in the text starts a
        // new count.
        int width;
        const char *text, *wrapped;
    } cases[] = {
        {200, "one two", "one two"},
        {100, "one two", "one\ntwo"},
        {112, "one two", "one two"},               // exactly as wide as the label fits
        {60, "short overlong", "short\noverlong"}, // an over-long word keeps a line of its own
        {100, "aa bb cc dd", "aa bb\ncc dd"},
        {100, "aa\nbb cc dd ee", "aa\nbb cc\ndd ee"},
    };
    WexelWindow *window = wexel->CreateSimpleWindow(0, 0, 1000, 700, nullptr, 0);
    for (const Case &c : cases)
    {
        WexelTextLabel *area = wexel->CreateTextArea(window, 0, 0, c.width, 200, c.text);
        EXPECT_STREQ(area->GetButton()->GetText(), c.wrapped) << c.text << " in " << c.width;
        EXPECT_TRUE(area->GetButton()->IsDisabled());
        delete area;
    }
    WexelTextLabel *label = wexel->CreateTextLabel(window, 0, 0, 50, 20, "");
    // The text is 13 * 16 = 208 units wide in a label of 50, so a text area would have wrapped it.
    label->SetText("one two three");
    EXPECT_STREQ(label->GetButton()->GetText(), "one two three") << "without line breaks the text stays";
    delete label;
    delete window;
}

namespace
{
// Stores the state carried by each event, so both the number of events and their order can be
// checked.
struct CheckLog final : IWexelCheckBoxListener
{
    std::vector<bool> states;
    void CheckBoxEvent(WexelCheckBoxEvent *event) override { states.push_back(event->checked); }
};
} // namespace

TEST_F(WexelTest, CheckBoxTogglesOnPressOfBoxOrLabel)
{
    WexelWindow *window = wexel->CreateSimpleWindow(100, 100, 400, 300, nullptr, 0);
    // Widgets go before their window.
    auto owned = std::make_unique<WexelCheckBox>(window, wexel.get(), 200, 20, 20, 20, "Data/red.png", "", "",
                                                 "Data/green.png", "", "", 7, false, true);
    WexelCheckBox &box = *owned;
    CheckLog listener;
    box.SetListener(&listener);
    // A plain pointer into the check box, valid only while the box exists. The lambda reads the
    // images anew at each call, so it follows the swap on toggling.
    wx_button *core = box.GetBox()->GetCore();
    auto names = [core]
    {
        return std::vector<std::string>{core->image->getName(), core->down_image->getName(),
                                        core->highlighted_image->getName()};
    };
    EXPECT_EQ(names(), std::vector<std::string>(3, "wexel;Data/red.png"))
        << "only a normal image: the same for every state";

    // The box spans 300 to 320 by 120 to 140 on the screen, the window's 100 plus its own
    // position, so this click hits the middle.
    click(310, 130);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(names(), std::vector<std::string>(3, "wexel;Data/green.png"));
    box.SetChecked(true);
    EXPECT_EQ(listener.states, (std::vector<bool>{true})) << "no event without a change";

    // With side 0 the label lies left of the box, at 200 - 100 = 100; with side 1 it starts at the
    // box's right edge, 200 + 20 = 220. The text measures 9 * 16 + 8 = 152, since "i" is 8 wide.
    box.SetText("show hints", 0, 100, font, 1);
    WexelButton *label = box.GetLabel();
    EXPECT_EQ(label->GetX(), 100);
    EXPECT_EQ(label->GetSizeY(), 2 * 16) << "two lines: 'show hints' is wider than 100";
    click(220, 130);
    EXPECT_FALSE(box.IsChecked()) << "the label toggles too";

    // Four characters make exactly 64, the label's width, and already count as two lines, whereas
    // a text area still fits a text of its exact width. Three characters make 48 and stay on one
    // line.
    box.SetText("abcd", 1, 64, font, 1);
    EXPECT_EQ(box.GetLabel()->GetSizeY(), 2 * 16) << "a text exactly as wide as the label is too wide";
    EXPECT_EQ(box.GetLabel()->GetX(), 220);
    box.SetText("abc", 1, 64, font, 1);
    EXPECT_EQ(box.GetLabel()->GetSizeY(), 16);

    // A disabled box ignores the click altogether: the state stays and the list of events does not
    // grow.
    box.SetEnabled(false);
    click(310, 130);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(listener.states, (std::vector<bool>{true, false}));
    // The box is destroyed by hand because locals go in reverse order: left alone, it would
    // outlive both the listener and the window.
    owned.reset();
    delete window;
}
