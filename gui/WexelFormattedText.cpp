// Formatted text layout: runs cut at tags, line breaks and word wrap, font
// tags on a stack, handlers for other tags, alignment per line and parts
// clipped to the text's clip rectangle.
#include "gui/WexelFormattedText.h"

#include "core/TextUtils.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"
#include "gui/WexelImageTagHandler.h"

#include <algorithm>

namespace
{
bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next of some characters at or after a position, remembered: the
// layout asks again at every run, and searching the whole rest of the text
// each time would make long texts quadratic.
class NextOf
{
  public:
    // Keeps a reference and a pointer, so the text must outlive the object and stay unchanged
    // while it is used.
    NextOf(const std::string &text, const char *characters) : text(text), characters(characters) {}
    // The index, or none when no such character follows.
    int at(int pos, int none)
    {
        auto from = static_cast<size_t>(pos);
        // The remembered result holds for positions from searchedFrom up to found. In "ab<c<d" a
        // search for "<" from 0 finds 2, position 1 reuses it, and position 3 searches again and
        // finds 4. A failed search holds for all later positions.
        if (!known || from < searchedFrom || (found != std::string::npos && from > found))
        {
            found = text.find_first_of(characters, from);
            searchedFrom = from;
            known = true;
        }
        return found == std::string::npos ? none : static_cast<int>(found);
    }

  private:
    const std::string &text;
    const char *characters;
    bool known = false;
    size_t searchedFrom = 0;
    size_t found = std::string::npos;
};
} // namespace

// The searches of one walk through the text, each remembered.
struct WexelFormattedText::Scan
{
    explicit Scan(const std::string &text) : tags(text, "<"), newlines(text, "\r\n"), closes(text, ">") {}
    NextOf tags, newlines, closes;
};

// [SECTION] Life and settings

WexelFormattedText::WexelFormattedText(WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                                       int tag)
    : window(window), wexel(wexel), imageTagHandler(new WexelImageTagHandler), tag(tag)
{
    rect = {x, y, width, height};
    // The clip starts as the full rectangle; both are moved together by MoveTo.
    clip = rect;
    RegisterTagHandler("img", imageTagHandler);
}

WexelFormattedText::~WexelFormattedText()
{
    clearParts();
    delete imageTagHandler;
}

// The first font under a name stays; a later one with that name is ignored and not taken over.
// Registered fonts are deleted by DeleteRegisteredFonts, not by the destructor.
void WexelFormattedText::RegisterFont(const std::string &name, IWexelFont *font)
{
    if (font != nullptr)
        fonts.emplace(name, font);
}

void WexelFormattedText::DeleteRegisteredFonts()
{
    for (auto &entry : fonts)
        delete entry.second;
    fonts.clear();
}

// Keeps the first handler of a name, so the built-in "img" handler cannot be replaced. Handlers
// stay with the caller.
void WexelFormattedText::RegisterTagHandler(const std::string &name, IWexelTagHandler *handler)
{
    if (handler != nullptr)
        tagHandlers.emplace(name, handler);
}

void WexelFormattedText::SetText(const std::string &newText)
{
    if (newText == text)
        return;
    text = replaceString("<br>", "\n", newText);
    // Has to come before layout, which only adds parts. It also empties the font stack, so a font
    // tag left open in the old text does not affect the new one.
    clearParts();
    layout();
}

void WexelFormattedText::SetTextHAlign(int align)
{
    if (align == hAlign)
        return;
    hAlign = align;
    clearParts();
    layout();
}

void WexelFormattedText::SetTextVAlign(int align)
{
    if (align == vAlign)
        return;
    vAlign = align;
    clearParts();
    layout();
}

void WexelFormattedText::MoveTo(int x, int y)
{
    if (x == rect.x && y == rect.y)
        return;
    // The shift needs the old rect, so the clip moves before rect is overwritten.
    clip.x += x - rect.x;
    clip.y += y - rect.y;
    rect.x = x;
    rect.y = y;
    clearParts();
    layout();
}

// Scrolls the existing parts without changing rect or clip, so a later layout starts at the
// unscrolled position again. With a clip from 100 to 150, dropAbove removes a part at 95 even
// though some of it is still inside. Dropped parts do not return when scrolling back.
void WexelFormattedText::Move(int dx, int dy, bool dropAbove, bool dropBelow)
{
    std::vector<WexelButton *> kept, dropped;
    for (WexelButton *part : parts)
    {
        part->MoveBy(dx, dy);
        bool above = dropAbove && part->GetY() < clip.y;
        bool below = dropBelow && part->GetY() + part->GetSizeY() > clip.y + clip.height;
        (above || below ? dropped : kept).push_back(part);
    }
    // Dropped parts leave the list before they are deleted, so ButtonDeleted never changes a list
    // that is being walked.
    parts.swap(kept);
    for (WexelButton *part : dropped)
        delete part;
}

// Reaches only the parts that exist now; the value is not kept for parts of a later layout.
void WexelFormattedText::SetTransparency(int percent)
{
    for (WexelButton *part : parts)
        part->SetTransparency(percent);
}

// Takes ownership: clearParts deletes the part. Watching it lets ButtonDeleted remove the pointer
// if something else deletes the button first.
void WexelFormattedText::AddPart(WexelButton *part)
{
    if (part == nullptr)
        return;
    part->AddWatcher(this);
    parts.push_back(part);
}

void WexelFormattedText::ButtonDeleted(WexelButton *button)
{
    // A window deletes its newest buttons first: look from the end.
    auto found = std::find(parts.rbegin(), parts.rend(), button);
    if (found != parts.rend())
        parts.erase(std::next(found).base());
}

// The image lives until the next clearParts, which means until the next layout.
void WexelFormattedText::AddOwnedImage(IWexelImage *image)
{
    if (image != nullptr)
        ownedImages.push_back(image);
}

void WexelFormattedText::clearParts()
{
    std::vector<WexelButton *> old;
    // The list is emptied first, so ButtonDeleted finds nothing to erase while the old parts are
    // deleted. Images go after the parts that may show them.
    old.swap(parts);
    for (WexelButton *part : old)
        delete part;
    for (IWexelImage *image : ownedImages)
        delete image;
    ownedImages.clear();
    fontStack.clear();
}

// [SECTION] Layout

IWexelFont *WexelFormattedText::innermostFont(const std::vector<std::string> &stack) const
{
    if (stack.empty())
        return defaultFont;
    // The stack holds names, so a font no longer registered falls back to the default.
    auto found = fonts.find(stack.back());
    return found != fonts.end() ? found->second : defaultFont;
}

WexelFormattedText::Break WexelFormattedText::findBreak(int start, int available, IWexelFont *font,
                                                        int stop) const
{
    // The longest run from start ending at a separator (or the text's end)
    // that fits. The search ends at the next tag (stop, when there is one):
    // a tag that is reached with room to spare is a break of its own, so
    // dense tags never measure the rest of the text. Measuring stops at the
    // first end that no longer fits; when not even the first word fits it
    // stands alone and overflows.
    const int length = static_cast<int>(text.size());
    const int limit = stop >= start && stop < length ? stop : length;
    Break best{-1, 0};
    // With 10 units per character and 80 available, "one two three" fits at end 3 (30) and 7 (70)
    // but not at 13 (130), giving {7, 70}. With only 20 available, the first word comes back as
    // {3, 30}.
    for (int end = start; end <= limit; ++end)
    {
        if (end < limit && !isSeparator(text[static_cast<size_t>(end)]))
            continue;
        int width = font->GetTextWidth(
            text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)).c_str());
        if (width > available)
        {
            if (best.end < 0)
                best = {end, width};
            break;
        }
        best = {end, width};
    }
    return best;
}

int WexelFormattedText::measureLine(int start, Scan &scan) const
{
    // The line's visible width, following font tags on a copy of the stack.
    std::vector<std::string> stack = fontStack;
    IWexelFont *font = innermostFont(stack);
    const int length = static_cast<int>(text.size());
    NextOf &tags = scan.tags, &newlines = scan.newlines, &closes = scan.closes;
    int used = 0;
    int pos = start;
    while (pos < length)
    {
        int tagPos = tags.at(pos, -1);
        int newlinePos = newlines.at(pos, length);
        Break found = findBreak(pos, rect.width - used, font, tagPos);
        if (tagPos >= 0 && tagPos <= found.end && tagPos <= newlinePos)
        {
            used += font->GetTextWidth(
                text.substr(static_cast<size_t>(pos), static_cast<size_t>(tagPos - pos)).c_str());
            pos = tagPos + 1;
            int close = closes.at(pos, -1);
            // Without a closing ">" only the "<" is skipped and the rest counts as text, as in
            // layout.
            if (close < 0)
                continue;
            std::string tagText = text.substr(static_cast<size_t>(pos), static_cast<size_t>(close - pos));
            pos = close + 1;
            if (!tagText.empty() && tagText[0] == '/')
            {
                if (!stack.empty())
                    stack.pop_back();
                font = innermostFont(stack);
            }
            else if (auto registered = fonts.find(tagText); registered != fonts.end())
            {
                font = registered->second;
                stack.push_back(tagText);
            }
            continue;
        }
        // A newline ahead of the wrap point ends the line, so the width found by findBreak covers
        // too much and is measured again.
        if (found.end > newlinePos)
            return used +
                   font->GetTextWidth(
                       text.substr(static_cast<size_t>(pos), static_cast<size_t>(newlinePos - pos)).c_str());
        return used + found.width;
    }
    return used;
}

// Alignment 1 is left, 2 is centred and other values are right. With left 10, width 200 and a line
// of 120, the results are 10, 50 and 90. Left alignment and the end of the text skip the
// measuring.
int WexelFormattedText::lineX(const WexelTextLayoutState &state, int start, Scan &scan) const
{
    if (hAlign == 1 || start >= static_cast<int>(text.size()))
        return state.left;
    int width = measureLine(start, scan);
    if (hAlign == 2)
        return state.left + (state.width - width) / 2;
    return state.left + state.width - width;
}

// Each pass handles either the run up to a tag, staying on the line, or the last run of a line.
// Every pass moves pos forward, so the loop ends. Without a default font nothing is laid out.
void WexelFormattedText::layout()
{
    if (defaultFont == nullptr)
        return;
    WexelTextLayoutState state;
    state.font = defaultFont;
    state.x = state.left = rect.x;
    state.y = state.top = rect.y;
    state.width = rect.width;
    state.height = state.wrapLimit = rect.height;
    // Lines are measured ahead of the layout, each walk with its own searches.
    Scan measuring(text), scan(text);
    NextOf &tags = scan.tags, &newlines = scan.newlines, &closes = scan.closes;
    state.x = lineX(state, 0, measuring);
    const int length = static_cast<int>(text.size());
    while (state.pos < length)
    {
        state.tagPos = tags.at(state.pos, -1);
        state.newlinePos = newlines.at(state.pos, length);
        Break found = findBreak(state.pos, state.width - state.lineUsed, state.font, state.tagPos);
        state.breakPos = found.end;
        state.runWidth = found.width;

        // The tag counts only if the text before it fits. In "Hi <b>x", if "Hi " fits, the tag at
        // 3 is handled on this line; if only "Hi" fits, the break is at 2 and the tag opens the
        // next line.
        if (state.tagPos >= 0 && state.tagPos <= state.breakPos && state.tagPos <= state.newlinePos)
        {
            // The run before the tag is a part even when it is empty.
            std::string run =
                text.substr(static_cast<size_t>(state.pos), static_cast<size_t>(state.tagPos - state.pos));
            int width = state.font->GetTextWidth(run.c_str());
            addTextPart(state.x, state.y, width, state.font->GetLineHeight(), state.font, run);
            state.x += width;
            state.lineUsed += width;
            state.pos = state.tagPos + 1;
            int close = closes.at(state.pos, -1);
            if (close < 0)
                continue; // a lone "<" is dropped
            std::string tagText =
                text.substr(static_cast<size_t>(state.pos), static_cast<size_t>(close - state.pos));
            state.pos = close + 1;
            processTag(tagText, state);
            continue;
        }

        // Since a tag at the break is handled above, end is here a separator or the end of the
        // text, and skipping one character below loses nothing visible.
        int end = std::min(state.breakPos < 0 ? state.newlinePos : state.breakPos, state.newlinePos);
        std::string run = text.substr(static_cast<size_t>(state.pos), static_cast<size_t>(end - state.pos));
        int width = state.font->GetTextWidth(run.c_str());
        // An empty line gets no part, yet y still advances below, so blank lines keep their
        // height.
        if (width > 0)
            addTextPart(state.x, state.y, width, state.font->GetLineHeight(), state.font, run);
        state.pos = end + 1; // the separator there is dropped
        state.x = lineX(state, state.pos, measuring);
        // The height comes from the font in effect at the line's end, not from the tallest one.
        // Fractions are cut: 15 at spacing 1.5 gives 22.
        state.y += static_cast<int>(static_cast<float>(state.font->GetLineHeight()) * lineSpacing);
        state.lineUsed = 0;
        // A non-zero savedWidth marks a temporary left edge and width. Once the lines pass
        // wrapLimit the saved values return, and setting savedWidth to 0 makes this happen once.
        if (state.savedWidth != 0 && state.y - state.top > state.wrapLimit)
        {
            state.left = state.savedLeft;
            state.width = state.savedWidth;
            state.wrapLimit = state.height;
            state.savedWidth = 0;
        }
    }
}

// Tries a closing tag, then a font, then a handler; a tag matching none of them vanishes from the
// text. Any closing tag pops the innermost font, whatever name it carries.
void WexelFormattedText::processTag(const std::string &tagText, WexelTextLayoutState &state)
{
    if (!tagText.empty() && tagText[0] == '/')
    {
        if (!fontStack.empty())
            fontStack.pop_back();
        state.font = innermostFont(fontStack);
        return;
    }
    // The whole tag is looked up, so font names may contain spaces, and a font wins over a handler
    // of the same name.
    if (auto registered = fonts.find(tagText); registered != fonts.end())
    {
        state.font = registered->second;
        fontStack.push_back(tagText);
        return;
    }
    // "img a" gives the name "img" and the attributes " a", with the leading space kept.
    size_t space = tagText.find(' ');
    std::string name = tagText.substr(0, space);
    std::string attributes = space == std::string::npos ? "" : tagText.substr(space);
    auto handler = tagHandlers.find(name);
    // The handler gets the live layout state, so it can change where the following text goes.
    if (handler != tagHandlers.end())
        handler->second->Handle(this, attributes, &state);
}

// Creates a part at full size and hides what lies outside the clip by percentages. With y 95,
// height 20 and a clip starting at 100, top is 0.25 and SetClip gets 25. Runs fully outside get no
// part.
void WexelFormattedText::addTextPart(int x, int y, int width, int height, IWexelFont *font,
                                     const std::string &run)
{
    float left = 0, top = 0, right = 1, bottom = 1;
    bool clipped = false;
    int clipBottom = clip.y + clip.height, clipRight = clip.x + clip.width;
    if (y < clip.y)
    {
        // These returns also protect the divisions: a run of zero height or width that starts
        // outside the clip leaves here before its size is used as a divisor.
        if (y + height <= clip.y)
            return;
        top = static_cast<float>(clip.y - y) / static_cast<float>(height);
        clipped = true;
    }
    if (y + height > clipBottom)
    {
        if (y >= clipBottom)
            return;
        bottom = static_cast<float>(clipBottom - y) / static_cast<float>(height);
        clipped = true;
    }
    if (x < clip.x)
    {
        if (x + width <= clip.x)
            return;
        left = static_cast<float>(clip.x - x) / static_cast<float>(width);
        clipped = true;
    }
    if (x + width > clipRight)
    {
        if (x >= clipRight)
            return;
        right = static_cast<float>(clipRight - x) / static_cast<float>(width);
        clipped = true;
    }
    // Not clamped to the window, so that scrolled texts can leave it.
    WexelButton *part = wexel->CreateSimpleTextButton(window, x, y, width, height, nullptr, nullptr, nullptr,
                                                      run.c_str(), 0, nullptr, false);
    if (part == nullptr)
        return;
    part->SetFont(font);
    part->SetTextHAlign(hAlign);
    part->SetDisabled(true);
    part->SetClampToWindow(false);
    if (clipped)
        part->SetClip(left * 100, top * 100, right * 100, bottom * 100);
    AddPart(part);
}
