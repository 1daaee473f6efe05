// Select lists: rows showing a window of the items, scroll buttons with a
// held-button repeat, selection and marks, and the events they report.
#include "gui/WexelSelectList.h"

#include "core/Timer.h"
#include "gui/WexelCore.h"

#include <algorithm>

namespace
{
// One repeat for the whole process: only one scroll button is held at a time.
int nextRepeatTime = 0;
// Counts the repeats since the last press on a scroll button, so that CursorEvent can shorten the
// wait as the hold goes on. A press or a click sets it back to 0.
int repeatCount = 0;
} // namespace

// The list keeps the style pointer and reads it on later refreshes without deleting it, so the
// style must outlive the list. The rows, in the order given, fix visibleRows for good.
WexelSelectList::WexelSelectList(WexelWindow *, const std::vector<WexelButton *> &rows, WexelButton *upButton,
                                 WexelButton *downButton, WexelSelectListStyle *style, int count,
                                 const char *const *itemValues, const char *const *itemTexts,
                                 bool multiSelect, int selectedIndex, int, int)
    : style(style), rowButtons(rows), upButton(upButton), downButton(downButton),
      visibleRows(static_cast<int>(rows.size())), multiSelect(multiSelect)
{
    itemCount = std::max(0, count);
    // The four item arrays share one size, at least 1 even for an empty list. Slots from itemCount
    // up to that size are spare.
    size_t capacity = static_cast<size_t>(std::max(1, itemCount));
    selected.assign(capacity, false);
    marked.assign(capacity, false);
    values.assign(capacity, Slot{});
    texts.assign(capacity, std::string());
    for (int i = 0; i < itemCount; ++i)
    {
        // The whole array or a single entry may be null. A missing value stays a Slot without
        // hasValue, which GetItemValue reports as null, while a missing text becomes an empty
        // string.
        if (itemValues != nullptr && itemValues[i] != nullptr)
            values[static_cast<size_t>(i)] = {true, itemValues[i]};
        if (itemTexts != nullptr && itemTexts[i] != nullptr)
            texts[static_cast<size_t>(i)] = itemTexts[i];
    }
    // An index outside the items, such as -1, leaves nothing selected. The list still starts at
    // scroll offset 0, so a selected item further down is not brought into view.
    if (selectedIndex >= 0 && selectedIndex < itemCount)
        selected[static_cast<size_t>(selectedIndex)] = true;
    for (WexelButton *row : rowButtons)
    {
        row->SetListener(this);
        row->AddWatcher(this);
    }
    // The watcher registration is what brings ButtonDeleted calls here, so that no pointer to a
    // deleted button is kept.
    for (WexelButton *scroll : {upButton, downButton})
        if (scroll != nullptr)
            scroll->AddWatcher(this);
    if (upButton != nullptr)
    {
        upButton->SetListener(this);
        upButton->ApplyStyle(style->upButtonStyle);
    }
    if (downButton != nullptr)
    {
        downButton->SetListener(this);
        downButton->ApplyStyle(style->downButtonStyle);
    }
    // Rows get their style, text and enabled state here, so this has to follow the filling of the
    // item arrays.
    refresh();
}

WexelSelectList::~WexelSelectList()
{
    // Entries that ButtonDeleted has cleared are null, and deleting null does nothing, so buttons
    // that went earlier are not deleted twice.
    for (WexelButton *row : rowButtons)
        delete row;
    delete upButton;
    delete downButton;
}

// Sets the slot to null instead of erasing it, because refresh pairs a row's index with its item
// and visibleRows must stay equal to the size of rowButtons.
void WexelSelectList::ButtonDeleted(WexelButton *button)
{
    for (WexelButton *&row : rowButtons)
        if (row == button)
            row = nullptr;
    if (button == upButton)
        upButton = nullptr;
    if (button == downButton)
        downButton = nullptr;
}

// [SECTION] Items

void WexelSelectList::grow()
{
    // Makes room for one more item and resizes all four arrays together, so one index fits them
    // all. Slots freed by RemoveItem are reused first: with 3 items in arrays of 5, nothing is
    // resized.
    size_t capacity = static_cast<size_t>(itemCount) + 1;
    if (texts.size() >= capacity)
        return;
    selected.resize(capacity, false);
    marked.resize(capacity, false);
    values.resize(capacity);
    texts.resize(capacity);
}

void WexelSelectList::AddItem(const char *value, const char *text, bool isSelected, int position)
{
    if (position < 0 || position > itemCount)
        position = itemCount;
    grow();
    auto at = static_cast<size_t>(position);
    // Runs from the end down so that no item is overwritten before it is copied. Inserting at 1
    // among 3 items moves 2 to 3, then 1 to 2, and leaves slot 1 for the new item.
    for (size_t i = static_cast<size_t>(itemCount); i > at; --i)
    {
        selected[i] = selected[i - 1];
        marked[i] = marked[i - 1];
        values[i] = values[i - 1];
        texts[i] = texts[i - 1];
    }
    values[at] = value != nullptr ? Slot{true, value} : Slot{};
    texts[at] = text != nullptr ? text : "";
    selected[at] = isSelected;
    // The slot still holds the mark of the item that was shifted away, so it is cleared; a new
    // item starts unmarked.
    marked[at] = false;
    ++itemCount;
    refresh();
}

void WexelSelectList::RemoveItem(int position)
{
    if (itemCount == 0)
        return;
    if (position < 0 || position >= itemCount)
        position = itemCount - 1;
    // Closes the gap from the front, so flags, value and text move together. Removing 1 of 4 items
    // copies 2 to 1 and 3 to 2, and the old slot 3 is then emptied as a spare.
    for (auto i = static_cast<size_t>(position); i + 1 < static_cast<size_t>(itemCount); ++i)
    {
        selected[i] = selected[i + 1];
        marked[i] = marked[i + 1];
        values[i] = values[i + 1];
        texts[i] = texts[i + 1];
    }
    --itemCount;
    auto last = static_cast<size_t>(itemCount);
    selected[last] = marked[last] = false;
    values[last] = Slot{};
    texts[last].clear();
    refresh();
}

void WexelSelectList::SetSelected(int index, bool state)
{
    if (index < 0 || index >= itemCount)
        return;
    selected[static_cast<size_t>(index)] = state;
    refresh();
}

bool WexelSelectList::IsSelected(int index) const
{
    return index >= 0 && index < itemCount && selected[static_cast<size_t>(index)];
}

void WexelSelectList::SetMarked(int index, bool state)
{
    // An unchanged mark returns early and saves a refresh of all rows.
    if (index < 0 || index >= itemCount || marked[static_cast<size_t>(index)] == state)
        return;
    marked[static_cast<size_t>(index)] = state;
    refresh();
}

bool WexelSelectList::IsMarked(int index) const
{
    return index >= 0 && index < itemCount && marked[static_cast<size_t>(index)];
}

const char *WexelSelectList::GetItemText(int index) const
{
    // The pointer leads into the list's own string, so it holds only until that item is changed,
    // shifted or removed.
    return index >= 0 && index < itemCount ? texts[static_cast<size_t>(index)].c_str() : nullptr;
}

const char *WexelSelectList::GetItemValue(int index) const
{
    // Null stands both for an index outside the items and for an item without a value; an item
    // given an empty value returns an empty string instead.
    if (index < 0 || index >= itemCount || !values[static_cast<size_t>(index)].hasValue)
        return nullptr;
    return values[static_cast<size_t>(index)].value.c_str();
}

// [SECTION] Scrolling and showing

void WexelSelectList::ScrollDown()
{
    if (scrollOffset < itemCount - visibleRows)
    {
        ++scrollOffset;
        refresh();
    }
}

void WexelSelectList::ScrollTo(int index)
{
    // The outer max matters when there are fewer items than rows and the upper limit is negative.
    // With 10 items and 4 rows, 8 becomes 6; with 2 items and 4 rows, any index becomes 0.
    scrollOffset = std::max(0, std::min(index, itemCount - visibleRows));
    refresh();
}

// Moves the window by one item and returns false, without a refresh, when it is already at that
// end.
bool WexelSelectList::scroll(bool up)
{
    if (up && scrollOffset > 0)
        --scrollOffset;
    else if (!up && scrollOffset < itemCount - visibleRows)
        ++scrollOffset;
    else
        return false;
    refresh();
    return true;
}

void WexelSelectList::refresh()
{
    // Each scroll button is disabled at its own end. With fewer items than rows the right side of
    // the second test is negative, so both are disabled at offset 0.
    if (upButton != nullptr)
        upButton->SetDisabled(scrollOffset <= 0);
    if (downButton != nullptr)
        downButton->SetDisabled(scrollOffset >= itemCount - visibleRows);
    for (int i = 0; i < visibleRows; ++i)
    {
        WexelButton *row = rowButtons[static_cast<size_t>(i)];
        if (row == nullptr)
            continue; // its window deleted it
        int item = scrollOffset + i;
        if (item < itemCount)
        {
            auto at = static_cast<size_t>(item);
            WexelButtonStyle *rowStyle = selected[at] ? style->selectedRowStyle : style->rowStyle;
            // Mark styles count only when the style has both of them; otherwise a marked item
            // looks like an unmarked one.
            if (style->markedRowStyle != nullptr && style->markedSelectedRowStyle != nullptr && marked[at])
                rowStyle = selected[at] ? style->markedSelectedRowStyle : style->markedRowStyle;
            row->ApplyStyle(rowStyle);
            row->SetText(texts[at].c_str());
            row->SetDisabled(false);
        }
        else
        {
            // Rows past the last item get the plain style, no text and are disabled, which also
            // wipes what an earlier item left there.
            row->ApplyStyle(style->rowStyle);
            row->SetText(nullptr);
            row->SetDisabled(true);
        }
    }
}

// [SECTION] Events

void WexelSelectList::report(int kind, const WexelButtonEvent *from, int itemIndex)
{
    if (listener == nullptr)
        return;
    // For scroll events the index is -1, so value and text come out null. Both pointers otherwise
    // refer to the list's strings, and a listener that wants to keep them must copy them.
    auto *event = new WexelSelectListEvent;
    event->kind = kind;
    event->cursor = from->cursor;
    event->cursorX = from->x;
    event->cursorY = from->y;
    event->buttons = from->buttons;
    event->prevButtons = from->prevButtons;
    event->itemIndex = itemIndex;
    event->itemValue = GetItemValue(itemIndex);
    event->itemText = GetItemText(itemIndex);
    event->scrollOffset = scrollOffset;
    event->list = this;
    event->window = from->window;
    listener->SelectListEvent(event);
    delete event;
}

void WexelSelectList::CursorEvent(WexelButtonEvent *event)
{
    if (event->type == WX_EVENT_CLICK && (event->prevButtons & (WX_CURSOR_WHEEL_UP | WX_CURSOR_WHEEL_DOWN)))
    {
        // One step per wheel click; turns both ways within one update
        // (both bits) count as up, the direction checked first.
        if (event->prevButtons & WX_CURSOR_WHEEL_UP)
            scroll(true);
        else
            scroll(false);
        report(WEXEL_LIST_SCROLLED, event, -1);
        return;
    }
    if (event->button == upButton || event->button == downButton)
    {
        bool up = event->button == upButton;
        int now = Timer::getTime();
        if (event->type == WX_EVENT_PRESS)
        {
            // A press does not scroll by itself; it only sets the first repeat 500 time units
            // ahead. A short press therefore moves one step, on its click.
            nextRepeatTime = now + 500;
            repeatCount = 0;
            return;
        }
        if (event->type == WX_EVENT_CLICK)
        {
            nextRepeatTime = 0;
            repeatCount = 0;
        }
        else if (event->type != WX_EVENT_HOLD || now < nextRepeatTime)
            return;
        else
        {
            // The wait shrinks by 2 with each repeat: 100, 98, 96 and so on, down to 50 from the
            // 26th repeat onwards.
            nextRepeatTime = now + std::max(50, 100 - 2 * repeatCount);
            ++repeatCount;
        }
        scroll(up);
        // Reported for each click or repeat, even when scroll found the list at its end and moved
        // nothing. The event carries the resulting offset.
        report(WEXEL_LIST_SCROLLED, event, -1);
        return;
    }
    // A row's id is taken as its place in the window: id 2 at offset 5 means item 7. Rows without
    // an item are dropped by the range check.
    int item = event->button->GetId() + scrollOffset;
    if (item < 0 || item >= itemCount)
        return;
    auto at = static_cast<size_t>(item);
    switch (event->type)
    {
    case WX_EVENT_CLICK:
        if (multiSelect)
        {
            selected[at] = !selected[at];
            // The rows are refreshed before the report, so the listener finds the list already
            // showing the new selection.
            refresh();
            report(selected[at] ? WEXEL_LIST_SELECTED : WEXEL_LIST_DESELECTED, event, item);
        }
        else if (selected[at])
        {
            refresh();
            report(WEXEL_LIST_RESELECTED, event, item);
        }
        else
        {
            // Clears every flag, not just one, because SetSelected and AddItem can leave several
            // items selected in single-select mode too.
            std::fill(selected.begin(), selected.end(), false);
            selected[at] = true;
            refresh();
            report(WEXEL_LIST_SELECTED, event, item);
        }
        break;
    case WX_EVENT_OVER:
        report(WEXEL_LIST_OVER, event, item);
        break;
    case WX_EVENT_LEAVE:
        report(WEXEL_LIST_LEAVE, event, item);
        break;
    default:
        break;
    }
}
