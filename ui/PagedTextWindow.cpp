// The paged text window of the terminals.
#include "ui/PagedTextWindow.h"

#include "core/LocaleManager.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "gui/Wexel.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "ui/GameUI.h"
#include "game/Game.h"

#include <string>

namespace ui
{

namespace
{
int guiInt(const std::string &key, int fallback = 0)
{
    return getLocaleGuiInt(key.c_str(), fallback);
}

const char *guiText(const std::string &key)
{
    return getLocaleGuiString(key.c_str());
}

// Shared by every window, from the first step ever.
bool timeBaseSet = false;
int timeBase = 0;
} // namespace

// Each part's keys are the style prefix plus the part's name: style "a" reads its window width
// from "gui_screen_style_a_background_w". A null style counts as an empty name.
PagedTextWindow::PagedTextWindow(Wexel *gui, game::Game *game, const char *style)
    : game(game), gui(gui), styleKey(std::string("gui_screen_style_") + (style != nullptr ? style : ""))
{
    const std::string s = styleKey;
    // 2.
    const std::string background = s + "_background";
    // Comes first, because all the other parts are created inside this window.
    window = gui->CreateSimpleWindow(guiInt(background + "_x"), guiInt(background + "_y"),
                                     guiInt(background + "_w"), guiInt(background + "_h"),
                                     guiText(background + "_norm"), 0);
    // 3.
    const std::string area = s + "_textarea";
    text = new WexelFormattedText(window, gui, guiInt(area + "_x"), guiInt(area + "_y"), guiInt(area + "_w"),
                                  guiInt(area + "_h"), 0);
    IWexelFont *defaultFont = font(area + "_font_default");
    IWexelFont *bold = font(area + "_font_bold");
    IWexelFont *italic = font(area + "_font_italic");
    IWexelFont *underline = font(area + "_font_underline");
    IWexelFont *h1 = font(area + "_font_h1");
    IWexelFont *pageFont = font(area + "_font_page");
    text->SetDefaultFont(defaultFont);
    text->RegisterFont("b", bold);
    text->RegisterFont("i", italic);
    text->RegisterFont("u", underline);
    text->RegisterFont("h1", h1);
    // 4.
    const std::string number = s + "_page_num";
    pageNumber = gui->CreateSimpleTextButton(window, guiInt(number + "_x"), guiInt(number + "_y"),
                                             guiInt(number + "_w"), guiInt(number + "_h"), nullptr, nullptr,
                                             nullptr, "", 0);
    // The counter's font is named by a text area key, while its place and size have keys of their
    // own.
    if (pageFont != nullptr)
        pageNumber->SetFont(pageFont);
    // 5.
    nextButton = imageButton(s + "_next");
    previousButton = imageButton(s + "_prev");
    closeButton = imageButton(s + "_close");
    // 6.
    const std::string caption = s + "_close_text";
    closeCaption = gui->CreateTextLabel(window, guiInt(caption + "_x"), guiInt(caption + "_y"),
                                        guiInt(caption + "_w"), guiInt(caption + "_h"), guiText(caption));
    if (IWexelFont *captionFont = font(caption + "_font"))
        closeCaption->SetFont(captionFont);
    closeCaption->SetTextHAlign(2);
    // 7.
    const std::string bars = s + "_vsync";
    const char *barImage = guiText(bars + "_image");
    barX = guiInt(bars + "_x");
    y1 = float(guiInt(bars + "_y1"));
    y2 = float(guiInt(bars + "_y2"));
    rangeBegin = guiInt(bars + "_begin");
    rangeEnd = guiInt(bars + "_end");
    speed1 = float(guiInt(bars + "_speed1", 10));
    speed2 = float(guiInt(bars + "_speed2", 10));
    const int barWidth = guiInt(bars + "_w"), barHeight = guiInt(bars + "_h");
    scanBar1 = gui->CreateSimpleImageButton(window, barX, int(y1), barWidth, barHeight, barImage, barImage, barImage,
                                            barImage, 0, nullptr, true);
    scanBar2 = gui->CreateSimpleImageButton(window, barX, int(y2), barWidth, barHeight, barImage, barImage, barImage,
                                            barImage, 0, nullptr, true);
    // The bars are moving pictures only: they get no listener and take no clicks.
    scanBar1->SetDisabled(true);
    scanBar2->SetDisabled(true);
}

PagedTextWindow::~PagedTextWindow()
{
    // The caption and the text were created in the window, so they are deleted while it still
    // exists.
    delete closeCaption;
    delete text;
    // The buttons go with their window, before the fonts they draw with.
    delete window;
    for (IWexelFont *loaded : fonts)
        delete loaded;
}

WexelButton *PagedTextWindow::imageButton(const std::string &key)
{
    WexelButton *button = gui->CreateSimpleImageButton(
        window, guiInt(key + "_x"), guiInt(key + "_y"), guiInt(key + "_w"), guiInt(key + "_h"),
        guiText(key + "_norm"), guiText(key + "_down"), guiText(key + "_high"), guiText(key + "_disp"), 0, nullptr,
        true);
    // All three image buttons report to this object; CursorEvent tells them apart by pointer.
    button->SetListener(this);
    return button;
}

IWexelFont *PagedTextWindow::font(const std::string &key)
{
    IWexelFont *loaded = gui->LoadFont(guiText(key));
    // The list owns the font and the destructor deletes it, so callers must not. Null is returned
    // but not listed, which is why some callers check it.
    if (loaded != nullptr)
        fonts.push_back(loaded);
    return loaded;
}

std::vector<std::string> PagedTextWindow::splitPages(const std::string &text)
{
    std::vector<std::string> pages = splitString(text, pageBreak);
    for (std::string &page : pages)
    {
        // Trimming comes first, since spaces before a line feed would hide it from the test below.
        // "one<nextpage> \ntwo" gives "one" and " two". Only the first character is replaced, so a
        // page starting with "\r\n" keeps its line feed.
        page = trimString(page);
        if (!page.empty() && (page[0] == '\n' || page[0] == '\r'))
            page[0] = ' ';
    }
    return pages;
}

void PagedTextWindow::setText(const std::string &newText)
{
    pages = splitPages(newText);
    pageCount = int(pages.size());
    showPage(0);
}

void PagedTextWindow::showPage(int page)
{
    // Compared before clamping: asking for page 5 of 3 while the last page shows goes on and sets
    // that page again.
    if (page == currentPage)
        return;
    if (page < 0)
        page = 0;
    // The upper clamp comes last, so with no pages the result is -1: both buttons are disabled, no
    // page is read and the counter shows "0 / 0".
    if (page >= pageCount)
        page = pageCount - 1;
    currentPage = page;
    previousButton->SetDisabled(currentPage <= 0);
    nextButton->SetDisabled(currentPage >= pageCount - 1);
    if (currentPage >= 0 && currentPage < pageCount)
        text->SetText(pages[size_t(currentPage)]);
    // Pages count from 0 inside and from 1 on the screen: index 0 of three pages shows "1 / 3".
    pageNumber->SetText((std::to_string(currentPage + 1) + " / " + std::to_string(pageCount)).c_str());
}

void PagedTextWindow::animate()
{
    const int now = Timer::getTime();
    // The first step only sets the base, so dt is 0 and the bars do not jump by all the time that
    // passed before.
    if (!timeBaseSet)
    {
        timeBase = now;
        timeBaseSet = true;
    }
    const float dt = float(now - timeBase);
    timeBase = now;
    // Milliseconds become seconds: at speed 10, a step of 16 ms moves a bar 0.16 pixels. The
    // position is kept as a float because such small steps would be lost in whole pixels.
    y1 += dt / 1000.0f * speed1;
    y2 += dt / 1000.0f * speed2;
    // Adding 0.5 before the cut rounds to the nearest pixel: 41.6 is drawn at 42.
    scanBar1->Move(barX, int(y1 + 0.5f));
    scanBar2->Move(barX, int(y2 + 0.5f));
    // Checked after the move, so a bar is drawn once at or past the end and reappears near the
    // beginning on the next step. The overshoot is dropped, and each bar wraps on its own.
    if (y1 >= float(rangeEnd))
        y1 = float(rangeBegin);
    if (y2 >= float(rangeEnd))
        y2 = float(rangeBegin);
}

void PagedTextWindow::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->type != 1)
        return;
    // Spans the whole dispatch, because closing the terminal can ask for this window's deletion
    // while its handler is still running. The flag is written again at the end, so the object has
    // to live until then.
    handlingEvent = true;
    if (event->button == nextButton)
        showPage(currentPage + 1);
    else if (event->button == previousButton)
        showPage(currentPage - 1);
    else if (event->button == closeButton && game != nullptr && game->getGameUI() != nullptr)
        game->getGameUI()->closeTerminalWindow();
    handlingEvent = false;
}

} // namespace ui
