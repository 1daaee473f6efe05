/*
 * Keeps the latest log lines on screen as text labels in one window, with a prompt and an input
 * line below them. Text arrives in logLine, which splits it at line breaks, may pop the window up,
 * and hands each piece to addLine. That stores the piece in a ring of label slots and places the
 * labels by age. Closing takes two stages: close() starts the effects, and EffectEvent hides the
 * window. When no window could be made, log lines are dropped but the input text is still
 * recorded.
 */
#include "ui/GameConsoleWindow.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "ui/DefaultGuiResources.h"

#include <string>

namespace ui
{

namespace
{
// A line logged while a line is being added is dropped.
bool addingLine = false;

// A left-aligned text label in the given font (the GUI's default when that
// did not load); without any font it shows nothing, quietly.
WexelTextLabel *createLabel(Wexel *gui, WexelWindow *window, int x, int y, int width, int height,
                            const char *text, IWexelFont *font)
{
    if (font == nullptr)
        font = gui->GetDefaultFont();
    WexelButton *button = window->CreateButton(x, y, width, height, nullptr, nullptr, nullptr, nullptr, true,
                                               text, 0, nullptr, font, true);
    if (button == nullptr)
        return nullptr;
    button->SetDisabled(true);
    gui->AddButton(button);
    auto *label = new WexelTextLabel(button);
    label->SetTextHAlign(1);
    return label;
}
} // namespace

GameConsoleWindow::GameConsoleWindow(Wexel *gui) : gui(gui)
{
    if (gui == nullptr)
        return;
    window = gui->CreateSimpleWindow(8, 8, 1008, 272, presentGuiFile("Data/GUI/Windows/errorwindow.dds"), 0);
    if (window == nullptr)
        return;
    // Stays hidden until open() is called or logLine gets a line whose level is within the raise
    // option.
    window->Hide();
    window->SetEffectListener(this);
    closeButton = gui->CreateSimpleImageButton(window, 984, 8, 16, 16, nullptr, nullptr, nullptr, 0, nullptr);
    if (closeButton != nullptr)
    {
        if (defaultGuiResources().closeButtonStyle != nullptr)
            closeButton->ApplyStyle(defaultGuiResources().closeButtonStyle);
        closeButton->SetListener(this);
    }
    promptLabel = createLabel(gui, window, 0, 264, 16, 16, "", defaultGuiResources().ingameSmallFont);
    inputLabel = createLabel(gui, window, 8, 264, 1000, 16, "", defaultGuiResources().thinFont);
}

GameConsoleWindow::~GameConsoleWindow()
{
    // The labels and the button go before the window they were created in.
    for (WexelTextLabel *&line : lines)
    {
        delete line;
        line = nullptr;
    }
    delete inputLabel;
    delete promptLabel;
    delete closeButton;
    delete window;
}

void GameConsoleWindow::logLine(const char *text, int level)
{
    // The flag is shared by the whole file, so a message logged while a label is being built is
    // dropped here instead of recursing.
    if (addingLine || text == nullptr)
        return;
    addingLine = true;
    const std::string whole = text;
    if (whole.find('\n') != std::string::npos)
    {
        size_t start = 0;
        size_t lineEnd;
        while ((lineEnd = whole.find('\n', start)) != std::string::npos)
        {
            std::string piece = whole.substr(start, lineEnd - start);
            // Handles "\r\n" endings. Pieces that are empty after this are skipped, so blank lines
            // take no slot.
            if (!piece.empty() && piece.back() == '\r')
                piece.pop_back();
            if (!piece.empty())
            {
                // The nested call would be turned away by its own guard, so the flag is lowered
                // around it and raised again for the rest of the loop.
                addingLine = false;
                logLine(piece.c_str(), level);
                addingLine = true;
            }
            start = lineEnd + 1;
        }
        // Text after the last line break, or all that is left when the message does not end in
        // one.
        const std::string rest = whole.substr(start);
        if (!rest.empty())
        {
            addingLine = false;
            logLine(rest.c_str(), level);
        }
        addingLine = false;
        return;
    }
    // Lower numbers are more urgent here: with the option at 2, levels 0 to 2 raise the window and
    // 3 does not.
    if (window != nullptr && game::getOptionInt(game::OPTION_RAISE_CONSOLE_LOGLEVEL) >= level)
    {
        window->Raise();
        window->Show();
    }
    addLine(text);
    addingLine = false;
}

void GameConsoleWindow::addLine(const char *text)
{
    if (window == nullptr)
        return;
    // With lineCount at 20 the text goes to slot 4, the count becomes 21, and slot 5, the oldest,
    // is emptied. So at most 15 lines show at a time.
    const int slot = lineCount % lineSlots;
    delete lines[slot];
    lines[slot] = createLabel(gui, window, 0, slot * 16 + 8, 1008, 16, text, defaultGuiResources().thinFont);
    ++lineCount;
    const int oldest = lineCount % lineSlots;
    delete lines[oldest];
    lines[oldest] = nullptr;
    for (int i = 0; i < lineSlots; ++i)
    {
        if (lines[i] == nullptr)
            continue;
        // Age counts back from the next slot to be written. With lineCount 21, slot 4 has age 1
        // and sits at y 232, while slot 6 has age 15 and sits at y 8.
        const int age = ((lineCount - i) % lineSlots + lineSlots) % lineSlots;
        lines[i]->Move(0, 248 - age * 16);
    }
}

void GameConsoleWindow::clearLines()
{
    // lineCount is left alone: positions depend only on age, so the next line still appears at the
    // bottom.
    for (WexelTextLabel *&line : lines)
    {
        delete line;
        line = nullptr;
    }
}

void GameConsoleWindow::setMiniQuery(bool on)
{
    miniQuery = on;
    if (window == nullptr)
        return;
    const int y = on ? 8 : 264;
    window->Resize(1008, on ? 32 : 272);
    if (promptLabel != nullptr)
        promptLabel->Move(0, y);
    if (inputLabel != nullptr)
        inputLabel->Move(8, y);
}

void GameConsoleWindow::close()
{
    if (window == nullptr)
        return;
    window->StartEffect(4, 200);
    window->StartEffect(1, 200);
    // isOpen() reports false from now on, although the window stays visible until the effects end.
    closing = true;
}

void GameConsoleWindow::open()
{
    closing = false;
    if (window == nullptr)
        return;
    // Stops a close still under way, so that it does not carry on against the reopened window.
    window->EndAllEffects();
    window->Show();
}

bool GameConsoleWindow::isOpen()
{
    return window != nullptr && window->IsVisible() && !closing;
}

void GameConsoleWindow::raise()
{
    if (window != nullptr)
        window->Raise();
}

void GameConsoleWindow::setInputLine(const char *input, const char *afterCursor)
{
    if (input == nullptr)
    {
        shownPrompt.clear();
        shownInput.clear();
    }
    else
    {
        shownPrompt.assign(1, '>');
        shownInput = input;
        const size_t inputLength = shownInput.size();
        const size_t restLength = afterCursor != nullptr ? std::char_traits<char>::length(afterCursor) : 0;
        // The cursor bar and the text after it must fit the 256 limit. With 200 characters before
        // the cursor and 60 after, the bar is shown and the whole tail is left out.
        if (inputLength < 256)
            shownInput += "|";
        if (afterCursor != nullptr && inputLength + restLength < 256)
            shownInput += afterCursor;
    }
    if (promptLabel != nullptr)
        promptLabel->SetText(shownPrompt.c_str());
    if (inputLabel != nullptr)
        inputLabel->SetText(shownInput.c_str());
}

void GameConsoleWindow::CursorEvent(WexelButtonEvent *event)
{
    // The last test keeps an event with a null button from matching a close button that was never
    // made.
    if (event != nullptr && event->type == 1 && event->button == closeButton && closeButton != nullptr)
        close();
}

void GameConsoleWindow::EffectEvent(WexelWindowEvent *)
{
    if (window == nullptr)
        return;
    // close() starts two effects; the first event to arrive ends whatever still runs and then
    // hides the window.
    window->EndAllEffects();
    closing = false;
    window->Hide();
}

} // namespace ui
