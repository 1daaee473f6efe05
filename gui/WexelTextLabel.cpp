// Text labels and the word wrapping they share with check box labels.
#include "gui/WexelTextLabel.h"

#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"

std::string wexelWrapText(const std::string &text, IWexelFont *font, int limit, bool breakAtTabs,
                          bool limitInclusive, int *lineBreaks)
{
    // Walks every separator (and the end of the text) measuring the line so
    // far; an overflow turns the last space that still fitted into a line
    // feed, or, without one, the separator itself. A line feed in the text
    // ends the line and forgets the remembered space, so a later overflow
    // never reaches back into an earlier line.
    std::string result = text;
    size_t lineStart = 0;
    long lastSpace = -1;
    int breaks = 0;
    for (size_t i = 0; i <= result.size(); ++i)
    {
        char c = i < result.size() ? result[i] : 0;
        bool separator = c == ' ' || c == '\n' || c == 0 || (breakAtTabs && c == '\t');
        if (!separator)
            continue;
        int width = font->GetTextWidth(result.substr(lineStart, i - lineStart).c_str());
        bool overflow = limitInclusive ? width > limit : width >= limit;
        if (overflow)
        {
            ++breaks;
            if (lastSpace >= 0)
            {
                result[static_cast<size_t>(lastSpace)] = '\n';
                lineStart = static_cast<size_t>(lastSpace) + 1;
                lastSpace = c == ' ' ? static_cast<long>(i) : -1;
            }
            else
            {
                if (c == ' ')
                    result[i] = '\n';
                lastSpace = -1;
                lineStart = i + 1;
            }
            if (c == '\n')
            {
                lineStart = i + 1;
                lastSpace = -1;
            }
        }
        else if (c == ' ')
            lastSpace = static_cast<long>(i);
        else if (c == '\n')
        {
            ++breaks;
            lineStart = i + 1;
            lastSpace = -1;
        }
    }
    if (lineBreaks != nullptr)
        *lineBreaks = breaks;
    return result;
}

WexelTextLabel::WexelTextLabel(WexelButton *button) : button(button)
{
    if (button != nullptr)
        button->AddWatcher(this);
}

WexelTextLabel::~WexelTextLabel()
{
    delete button;
}

void WexelTextLabel::ButtonDeleted(WexelButton *deleted)
{
    if (deleted == button)
        button = nullptr;
}

void WexelTextLabel::SetText(const char *text)
{
    if (button == nullptr)
        return;
    IWexelFont *font = button->GetFont();
    if (!button->HasLineBreaks() || font == nullptr || text == nullptr)
    {
        button->SetText(text);
        return;
    }
    // System fonts measure through their code page inside GetTextWidth, so
    // the bytes are wrapped as they are and never pass a lossy conversion.
    button->SetText(wexelWrapText(text, font, button->GetSizeX(), false, true).c_str());
}

void WexelTextLabel::Move(int x, int y)
{
    if (button != nullptr)
        button->Move(x, y);
}

void WexelTextLabel::SetTextHAlign(int align)
{
    if (button != nullptr)
        button->SetTextHAlign(align);
}

void WexelTextLabel::SetTextVAlign(int align)
{
    if (button != nullptr)
        button->SetTextVAlign(align);
}

void WexelTextLabel::SetFont(IWexelFont *font)
{
    if (button != nullptr)
        button->SetFont(font);
}

void WexelTextLabel::SetLineBreaks(bool lineBreaks)
{
    if (button != nullptr)
        button->SetLineBreaks(lineBreaks);
}

void WexelTextLabel::SetTransparency(int percent)
{
    if (button != nullptr)
        button->SetTransparency(percent);
}
