// A piece of text on a window: one disabled text button that wraps its text
// into lines of the button's width when line breaks are on.
#pragma once
#include "gui/WexelButton.h"

#include <string>

class IWexelFont;

class WexelTextLabel : public IWexelButtonWatcher
{
  public:
    // Owns the button; once its window deleted it the label does nothing.
    explicit WexelTextLabel(WexelButton *button);
    ~WexelTextLabel() override;
    WexelTextLabel(const WexelTextLabel &) = delete;
    WexelTextLabel &operator=(const WexelTextLabel &) = delete;

    // Wrapped to the button's width when line breaks are on and it has a font.
    void SetText(const char *text);
    void Move(int x, int y);
    void SetTextHAlign(int align);
    void SetTextVAlign(int align);
    void SetFont(IWexelFont *font);
    void SetLineBreaks(bool lineBreaks);
    void SetTransparency(int percent);
    WexelButton *GetButton() const { return button; }

    void ButtonDeleted(WexelButton *deleted) override;

  private:
    WexelButton *button;
};

// The text with spaces turned into line feeds so that each line measured
// with the font stays within limit; a word wider than the limit keeps a line
// of its own. Inclusive: a line exactly as wide as the limit fits when
// limitInclusive is set (labels), overflows when not (check box labels).
std::string wexelWrapText(const std::string &text, IWexelFont *font, int limit, bool breakAtTabs,
                          bool limitInclusive, int *lineBreaks = nullptr);
