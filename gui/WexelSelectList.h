// A scrolling list of text items: a column of row buttons over a window of
// consecutive items, two scroll buttons beside it, single or multiple
// selection, marks, and one listener told what happened.
#pragma once
#include "gui/WexelButton.h"

#include <string>
#include <vector>

class WexelWindow;
class WexelSelectList;

// Shared by lists; the styles belong to whoever made it.
class WexelSelectListStyle
{
  public:
    WexelSelectListStyle(WexelButtonStyle *rowStyle, WexelButtonStyle *selectedRowStyle,
                         WexelButtonStyle *upButtonStyle, WexelButtonStyle *downButtonStyle, int width,
                         int height, int scrollButtonWidth, int scrollButtonHeight)
        : WexelSelectListStyle(rowStyle, selectedRowStyle, nullptr, nullptr, upButtonStyle, downButtonStyle,
                               width, height, scrollButtonWidth, scrollButtonHeight)
    {
    }
    WexelSelectListStyle(WexelButtonStyle *rowStyle, WexelButtonStyle *selectedRowStyle,
                         WexelButtonStyle *markedSelectedRowStyle, WexelButtonStyle *markedRowStyle,
                         WexelButtonStyle *upButtonStyle, WexelButtonStyle *downButtonStyle, int width,
                         int height, int scrollButtonWidth, int scrollButtonHeight)
        : rowStyle(rowStyle), selectedRowStyle(selectedRowStyle), markedRowStyle(markedRowStyle),
          markedSelectedRowStyle(markedSelectedRowStyle), upButtonStyle(upButtonStyle),
          downButtonStyle(downButtonStyle), width(width), height(height),
          scrollButtonWidth(scrollButtonWidth), scrollButtonHeight(scrollButtonHeight)
    {
    }

    WexelButtonStyle *rowStyle;
    WexelButtonStyle *selectedRowStyle;
    WexelButtonStyle *markedRowStyle;
    WexelButtonStyle *markedSelectedRowStyle;
    WexelButtonStyle *upButtonStyle;
    WexelButtonStyle *downButtonStyle;
    int width, height;
    int scrollButtonWidth, scrollButtonHeight;
};

// Kinds of WexelSelectListEvent.
constexpr int WEXEL_LIST_SELECTED = 1;
constexpr int WEXEL_LIST_RESELECTED = 2;
constexpr int WEXEL_LIST_DESELECTED = 4;
constexpr int WEXEL_LIST_SCROLLED = 8;
constexpr int WEXEL_LIST_OVER = 16;
constexpr int WEXEL_LIST_LEAVE = 32;

// Made for one listener call and deleted after it.
struct WexelSelectListEvent
{
    int kind = 0;
    int cursor = 0, cursorX = 0, cursorY = 0, buttons = 0, prevButtons = 0;
    int itemIndex = -1;
    const char *itemValue = nullptr; // the list's own strings
    const char *itemText = nullptr;
    int scrollOffset = 0;
    WexelSelectList *list = nullptr;
    WexelWindow *window = nullptr;
    int reserved = 0;
};

class IWexelSelectListListener
{
  public:
    virtual ~IWexelSelectListListener() = default;
    virtual void SelectListEvent(WexelSelectListEvent *event) = 0;
};

class WexelSelectList : public IWexelButtonListener, public IWexelButtonWatcher
{
  public:
    // Made by Wexel::CreateSelectList over the rows and scroll buttons it
    // created; owns them. values may be null; so may each value.
    WexelSelectList(WexelWindow *window, const std::vector<WexelButton *> &rows, WexelButton *upButton,
                    WexelButton *downButton, WexelSelectListStyle *style, int itemCount,
                    const char *const *values, const char *const *texts, bool multiSelect, int selectedIndex,
                    int extra1 = 0, int extra2 = 0);
    ~WexelSelectList() override;
    WexelSelectList(const WexelSelectList &) = delete;
    WexelSelectList &operator=(const WexelSelectList &) = delete;

    void SetListener(IWexelSelectListListener *listener) { this->listener = listener; }
    // A position below 0 or past the end appends.
    void AddItem(const char *value, const char *text, bool selected, int position = -1);
    // A position outside the items removes the last one.
    void RemoveItem(int position);
    bool IsEmpty() const { return itemCount == 0; }
    int GetItemCount() const { return itemCount; }
    // Other items keep their flags, also in single-select mode.
    void SetSelected(int index, bool selected);
    bool IsSelected(int index) const;
    void SetMarked(int index, bool marked);
    bool IsMarked(int index) const;
    void ScrollDown();
    void ScrollTo(int index);
    int GetScrollOffset() const { return scrollOffset; }
    int GetVisibleRows() const { return visibleRows; }
    const char *GetItemText(int index) const;
    const char *GetItemValue(int index) const;
    WexelButton *GetRow(int row) const { return row >= 0 && row < visibleRows ? rowButtons[row] : nullptr; }
    WexelButton *GetUpButton() const { return upButton; }
    WexelButton *GetDownButton() const { return downButton; }
    int GetCapacity() const { return static_cast<int>(texts.size()); }

    void CursorEvent(WexelButtonEvent *event) override;
    void ButtonDeleted(WexelButton *button) override;

  private:
    struct Slot
    {
        bool hasValue = false;
        std::string value;
    };
    void refresh();
    bool scroll(bool up);
    void report(int kind, const WexelButtonEvent *from, int itemIndex);
    void grow();

    WexelSelectListStyle *style;
    std::vector<WexelButton *> rowButtons;
    WexelButton *upButton, *downButton;
    int visibleRows;
    IWexelSelectListListener *listener = nullptr;
    int itemCount = 0;
    bool multiSelect;
    std::vector<bool> selected, marked;
    int scrollOffset = 0;
    std::vector<Slot> values;
    std::vector<std::string> texts;
};
