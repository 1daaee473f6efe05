// A check box: a box button with one set of images while unchecked and
// another while checked, and an optional label beside it; pressing either
// toggles it and tells one listener.
#pragma once
#include "gui/WexelButton.h"

class Wexel;
class WexelWindow;
class WexelCheckBox;

// Made for one listener call and deleted after it.
struct WexelCheckBoxEvent
{
    WexelCheckBox *checkBox = nullptr;
    bool checked = false;
};

class IWexelCheckBoxListener
{
  public:
    virtual ~IWexelCheckBoxListener() = default;
    virtual void CheckBoxEvent(WexelCheckBoxEvent *event) = 0;
};

class WexelCheckBox : public IWexelButtonListener, public IWexelButtonWatcher
{
  public:
    // An empty down image name takes the normal one, an empty highlighted
    // name the down one (of the same state). tag is kept for the program.
    WexelCheckBox(WexelWindow *window, Wexel *wexel, int x, int y, int width, int height,
                  const char *unchecked, const char *uncheckedDown, const char *uncheckedHighlighted,
                  const char *checked, const char *checkedDown, const char *checkedHighlighted, int tag,
                  bool isChecked, bool enabled);
    ~WexelCheckBox() override;
    WexelCheckBox(const WexelCheckBox &) = delete;
    WexelCheckBox &operator=(const WexelCheckBox &) = delete;

    // Side 0: the label ends at the box's left edge; 1: it starts at its
    // right edge. Wrapped to width when a font is given.
    void SetText(const char *text, int side, int width, IWexelFont *font, int verticalAlign);
    // Tells the listener only when the state changes.
    void SetChecked(bool state);
    bool IsChecked() const { return checked; }
    // The height of the text given with SetText (0 without one).
    int GetLabelHeight() const { return labelHeight; }
    void SetEnabled(bool state) { enabled = state; }
    void SetListener(IWexelCheckBoxListener *listener) { this->listener = listener; }
    int GetTag() const { return tag; }
    WexelButton *GetBox() const { return box; }
    WexelButton *GetLabel() const { return label; }

    void CursorEvent(WexelButtonEvent *event) override;
    void ButtonDeleted(WexelButton *button) override;

  private:
    void applyImages();

    Wexel *wexel;
    WexelWindow *window;
    int labelId = -1;
    IWexelCheckBoxListener *listener = nullptr;
    WexelButton *label = nullptr;
    int labelWidth = 0, labelHeight = 0, labelSide = 0;
    bool checked;
    bool enabled;
    WexelButton *box;
    int x, y, width;
    int tag;
    IWexelImage *images[6] = {}; // unchecked normal, down, highlighted; checked the same
};
