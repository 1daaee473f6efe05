// A terminal screen: a long formatted text shown a page at a time, with
// next and previous buttons, a page counter, a close button and two scan
// bars running down the screen. Its look is a style: the locale GUI keys
// "gui_screen_style_" + name + "_..." place and dress every part.
#pragma once
#include "gui/WexelButton.h"

#include <string>
#include <vector>

class IWexelFont;
class Wexel;
class WexelFormattedText;
class WexelTextLabel;
class WexelWindow;

namespace game
{
class Game;
}

namespace ui
{

class PagedTextWindow final : public IWexelButtonListener
{
  public:
    static constexpr const char *pageBreak = "<nextpage>";

    PagedTextWindow(Wexel *gui, game::Game *game, const char *style);
    ~PagedTextWindow() override;
    PagedTextWindow(const PagedTextWindow &) = delete;
    PagedTextWindow &operator=(const PagedTextWindow &) = delete;

    // The pages of a text: split at every page break, each trimmed of spaces
    // and tabs, a leading line feed or carriage return made a blank.
    static std::vector<std::string> splitPages(const std::string &text);
    void setText(const std::string &text);
    // Clamped into the pages; the current page again changes nothing.
    void showPage(int page);
    // One step of the scan bars; every window runs on one time base.
    void animate();
    bool isOpen() const { return open; }
    // True while a click of its own buttons is handled: whoever deletes the
    // window then must wait until the handler has returned.
    bool isHandlingEvent() const { return handlingEvent; }
    void CursorEvent(WexelButtonEvent *event) override;

    int getCurrentPage() const { return currentPage; }
    int getPageCount() const { return pageCount; }
    WexelWindow *getWindow() const { return window; }
    WexelButton *getNextButton() const { return nextButton; }
    WexelButton *getPreviousButton() const { return previousButton; }
    WexelButton *getCloseButton() const { return closeButton; }
    WexelButton *getPageNumberButton() const { return pageNumber; }
    WexelButton *getScanBar(int index) const { return index == 0 ? scanBar1 : scanBar2; }

  private:
    WexelButton *imageButton(const std::string &key);
    IWexelFont *font(const std::string &key);

    game::Game *game;
    Wexel *gui;
    std::string styleKey;
    WexelWindow *window = nullptr;
    WexelFormattedText *text = nullptr;
    WexelButton *nextButton = nullptr, *previousButton = nullptr, *closeButton = nullptr;
    WexelButton *pageNumber = nullptr;
    WexelButton *scanBar1 = nullptr, *scanBar2 = nullptr;
    float y1 = 0.0f, y2 = 0.0f, speed1 = 10.0f, speed2 = 10.0f;
    int barX = 0, rangeBegin = 0, rangeEnd = 0;
    int currentPage = -1;
    int pageCount = 0;
    bool open = true;
    bool handlingEvent = false;
    std::vector<IWexelFont *> fonts;
    WexelTextLabel *closeCaption = nullptr;
    std::vector<std::string> pages;
};

} // namespace ui
