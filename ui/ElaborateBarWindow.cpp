/*
 * Shows one value as a HUD bar that can fade out while the value rests and return when it changes.
 * configure builds the widgets from the HUD keys that start with the bar's name and has to run
 * before anything is visible. update is the regular step: it pulls the value from the source,
 * setValue moves the bar and notes the time, and the age of that change decides between fadeAway
 * and fadeBack. A second window with its own picture may stand in while the main one is faded.
 */
#include "ui/ElaborateBarWindow.h"

#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelSlider.h"
#include "ui/HudSupport.h"
#include "ui/CombatWindow.h"
#include "ui/ElaborateHintMessageWindow.h"
#include "ui/GameUI.h"

#include <algorithm>

namespace ui
{

// Maps a value of 0..1 onto the part of the picture that holds the filling. Start 10 and end 90 of
// length 100 give offset 0.1 and scale 0.8, so value 0.25 is drawn at 0.3. A length of zero or
// less leaves values unchanged and avoids the division.
void barMapping(int start, int end, int length, float &offset, float &scale)
{
    if (length <= 0)
    {
        offset = 0;
        scale = 1;
        return;
    }
    offset = static_cast<float>(start) / static_cast<float>(length);
    scale = static_cast<float>(end - start) / static_cast<float>(length);
}

ElaborateBarWindow::ElaborateBarWindow(Wexel *gui, game::Game *game, int clientNumber)
    : gui(gui), game(game), clientNumber(clientNumber)
{
}

// This object owns its widgets, the decoration fonts and the value source, but not gui or game.
// Children go before the window they were made in, and fonts after the buttons that use them.
ElaborateBarWindow::~ElaborateBarWindow()
{
    for (WexelButton *decoration : decorations)
        delete decoration;
    decorations.clear();
    delete bar;
    delete window;
    delete hiddenWindow;
    for (IWexelFont *font : decorationFonts)
        delete font;
    delete valueSource;
}

void ElaborateBarWindow::configure(const std::string &name)
{
    // Builds once: with a window in place, a second call returns and nothing is created twice.
    if (gui == nullptr || window != nullptr)
        return;
    const std::string n = name + "_";
    auto has = [&](const char *element) { return hasHudKey(n + element); };
    // 1.
    const int x = hudInt(n + "x"), y = hudInt(n + "y"), w = hudInt(n + "w"), h = hudInt(n + "h");
    window = gui->CreateSimpleWindow(x, y, w, h, nullptr, 0);
    if (window == nullptr)
        return;
    window->SetUnmovable();
    window->SetEffectListener(this);
    // 2.
    if (has("img_hidden"))
    {
        hiddenWindow = gui->CreateSimpleWindow(x, y, w, h, hudOptionalString(n + "img_hidden").c_str(), 0);
        if (hiddenWindow != nullptr)
        {
            hiddenWindow->SetUnmovable();
            hiddenWindow->Hide();
            hiddenWindow->SetEffectListener(this);
        }
    }
    // 3.
    const std::string background = hudOptionalString(n + "background");
    const std::string foreground = hudOptionalString(n + "foreground");
    // These point into the two strings above, which must outlive the slider calls.
    const char *bg = background.c_str();
    const char *fg = foreground.c_str();
    bar = new WexelSlider(WexelSlider::DisplayOnly{}, window, gui, x, y, w, h, bg, bg, bg, fg, fg, fg, 0, 1.0f);
    bar->SetImagesByName(bg, fg);
    bar->SetDisabled(true);
    // 4-5.
    const bool vertical = hudInt(n + "is_vertical") == 1;
    if (vertical)
        bar->SetVertical(true);
    // The mapping runs along the bar's direction, so height counts for a vertical one. Being
    // fractions, offset and scale stay valid when window_w resizes the bar below.
    const int length = vertical ? h : w;
    barMapping(hudInt(n + "foreground_start"), hudInt(n + "foreground_end", length), length, barOffset, barScale);
    // 6.
    fading = hudInt(n + "fading") != 0;
    showStyle = has("message_on_show_style") ? hudOptionalString(n + "message_on_show_style") : "";
    hideStyle = has("message_on_hide_style") ? hudOptionalString(n + "message_on_hide_style") : "";
    // Keeps the hint text's distance from the bar's configured corner, so showHint can place it
    // beside the bar after a move. Text x 300 and bar x 200 give 100; with the bar moved to 50,
    // the text lands at 150.
    auto styleOffset = [&](const std::string &style, int &ox, int &oy)
    {
        if (style.empty())
            return;
        ox = hudInt("gui_elaborate_hint_" + style + "_formatted_text_x") - x;
        oy = hudInt("gui_elaborate_hint_" + style + "_formatted_text_y") - y;
    };
    styleOffset(showStyle, showTextOffsetX, showTextOffsetY);
    styleOffset(hideStyle, hideTextOffsetX, hideTextOffsetY);
    hideMessage = has("message_on_hide") ? hudOptionalString(n + "message_on_hide") : "";
    // 7.
    if (has("message_on_show"))
    {
        showMessage = hudOptionalString(n + "message_on_show");
        // Needs the offsets worked out above. It shows only if the hint window already exists.
        if (!showStyle.empty())
            showHint(showStyle, showMessage, showTextOffsetX, showTextOffsetY);
    }
    // 8.
    fadeAfter = hudInt(n + "fade_after", fadeAfter);
    fadeOutTime = hudInt(n + "fade_out_time", fadeOutTime);
    fadeInTime = hudInt(n + "fade_in_time", fadeInTime);
    // 9.
    if (has("window_w"))
        resize(hudInt(n + "window_w"), hudInt(n + "window_h"));
    if (has("bar_x"))
        bar->Move(hudInt(n + "bar_x"), hudInt(n + "bar_y"));
    // 10.
    const int amount = hudInt(n + "decoration_amount");
    for (int i = 0; i < amount; ++i)
    {
        const std::string p = n + "decoration_" + std::to_string(i) + "_";
        const std::string fontName = hudOptionalString(p + "font");
        IWexelFont *font = fontName.empty() ? nullptr : gui->LoadFont(fontName.c_str());
        // Stored before the button is made, so the destructor frees the font even when the button
        // fails.
        if (font != nullptr)
            decorationFonts.push_back(font);
        const std::string text = hudOptionalString(p + "text");
        const int dx = hudInt(p + "x"), dy = hudInt(p + "y"), dw = hudInt(p + "w"), dh = hudInt(p + "h");
        WexelButton *button = nullptr;
        if (!text.empty())
        {
            button = gui->CreateSimpleTextButton(window, dx, dy, dw, dh, nullptr, nullptr, nullptr, "", 0);
            if (button != nullptr)
                button->SetTextHAlign(1);
        }
        else
            button = gui->CreateSimpleImageButton(window, dx, dy, dw, dh, nullptr, nullptr, nullptr,
                                                  hudOptionalString(p + "img").c_str(), 0, nullptr, true);
        if (button == nullptr)
            continue;
        button->SetDisabled(true);
        if (font != nullptr)
            button->SetFont(font);
        button->SetText(text.c_str());
        decorations.push_back(button);
    }
}

// Takes ownership: the old source is deleted here, so the new one must be a separate heap object.
// Null stops the polling and leaves the last value standing.
void ElaborateBarWindow::setValueSource(IBarValueSource *source)
{
    delete valueSource;
    valueSource = source;
    update();
}

void ElaborateBarWindow::setValue(float v)
{
    // Clamped before comparing, so 1.5 after 1.0 is no change. Only a real change renews
    // lastChangeTime, which is what lets a resting bar fade. Without a bar nothing is stored, so a
    // later update can still deliver the value.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value || bar == nullptr)
        return;
    value = v;
    lastChangeTime = Timer::getTime();
    bar->SetValue(v * barScale + barOffset);
}

void ElaborateBarWindow::moveTo(int x, int y)
{
    if (window != nullptr)
        window->MoveTo(x, y);
    if (hiddenWindow != nullptr)
        hiddenWindow->MoveTo(x, y);
}

void ElaborateBarWindow::resize(int w, int h)
{
    if (window != nullptr)
        window->Resize(w, h);
    if (bar != nullptr)
        bar->Resize(w, h);
    if (hiddenWindow != nullptr)
        hiddenWindow->Resize(w, h);
}

void ElaborateBarWindow::getRect(int &x, int &y, int &w, int &h) const
{
    x = window != nullptr ? window->GetPositionX() : 0;
    y = window != nullptr ? window->GetPositionY() : 0;
    w = window != nullptr ? window->GetSizeX() : 0;
    h = window != nullptr ? window->GetSizeY() : 0;
}

void ElaborateBarWindow::fadeAway(int ms)
{
    if (window == nullptr)
        return;
    // With a time, the two windows cross-fade and EffectEvent hides the main one. With zero,
    // running effects are ended first and the window is hidden at once.
    if (ms != 0)
    {
        window->StartEffect(WEXEL_EFFECT_FADE_OUT, ms);
        if (hiddenWindow != nullptr)
            hiddenWindow->StartEffect(WEXEL_EFFECT_FADE_IN, ms);
    }
    else
    {
        window->EndAllEffects();
        if (hiddenWindow != nullptr)
            hiddenWindow->EndAllEffects();
        window->Hide();
    }
    if (hiddenWindow != nullptr)
        hiddenWindow->Show();
    // Set when the fade starts, not when it ends, so the next update does not start it again.
    faded = true;
}

void ElaborateBarWindow::fadeBack(int ms)
{
    // While the HUD keeps the bar hidden, a changed value must not bring it back. show clears the
    // flag before it calls here.
    if (hiddenByHud || window == nullptr)
        return;
    if (ms != 0)
    {
        window->StartEffect(WEXEL_EFFECT_FADE_IN, ms);
        if (hiddenWindow != nullptr)
            hiddenWindow->StartEffect(WEXEL_EFFECT_FADE_OUT, ms);
    }
    else
    {
        window->EndAllEffects();
        if (hiddenWindow != nullptr)
        {
            hiddenWindow->EndAllEffects();
            hiddenWindow->Hide();
        }
    }
    window->Show();
    faded = false;
}

void ElaborateBarWindow::hide(int fadeMs)
{
    hiddenByHud = true;
    fadeAway(fadeMs);
    // fadeAway has just shown the replacement picture, so this has to come after it.
    if (hiddenWindow != nullptr)
        hiddenWindow->Hide();
}

void ElaborateBarWindow::show(int fadeMs)
{
    hiddenByHud = false;
    fadeBack(fadeMs);
}

void ElaborateBarWindow::EffectEvent(WexelWindowEvent *event)
{
    // Both windows report here, so event->window may be either of them.
    if (event == nullptr || event->type != WEXEL_EFFECT_FADE_OUT || event->window == nullptr)
        return;
    event->window->Hide();
    faded = true;
}

void ElaborateBarWindow::showHint(const std::string &style, const std::string &message, int offsetX, int offsetY)
{
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    CombatWindow *combat = ui != nullptr ? ui->getCombatWindow(clientNumber) : nullptr;
    auto *hints = combat != nullptr
                      ? dynamic_cast<ElaborateHintMessageWindow *>(combat->getSubWindow("ElaborateHintMessageWindow"))
                      : nullptr;
    // Any missing link on the way from the game to the hint window ends here, and the message is
    // dropped.
    if (hints == nullptr)
        return;
    hints->showMessage(style, message);
    if (WexelFormattedText *text = hints->getStyleText(style))
    {
        int x = 0, y = 0, w = 0, h = 0;
        getRect(x, y, w, h);
        text->MoveTo(x + offsetX, y + offsetY);
    }
}

void ElaborateBarWindow::update()
{
    // 1.
    if (valueSource != nullptr)
        setValue(valueSource->getValue());
    // 2-3.
    if (!fading)
        return;
    // Taken after the value was pulled, so a change in this same call already counts as fresh.
    // With fadeAfter 3000, an age of 3000 still keeps the bar and 3001 starts the fade.
    const int elapsed = Timer::getTime() - lastChangeTime;
    // 4-5.
    if (elapsed > fadeAfter && !faded)
    {
        fadeAway(fadeOutTime);
        if (!hideStyle.empty())
            showHint(hideStyle, hideMessage, hideTextOffsetX, hideTextOffsetY);
    }
    else if (elapsed <= fadeAfter && faded)
    {
        fadeBack(fadeInTime);
        if (!showStyle.empty())
            showHint(showStyle, showMessage, showTextOffsetX, showTextOffsetY);
    }
}

} // namespace ui
