// A small modal question box: a centred window with the question and a row
// of buttons; only it takes input while it exists. The pressed button's
// index goes to the listener, which deletes the box.
#pragma once
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"

#include <vector>

class Wexel;
class WexelTextLabel;

namespace ui
{

class MessageBoxWindow;

class IMessageBoxListener
{
  public:
    virtual ~IMessageBoxListener() = default;
    // answer: the pressed button's index. The listener may delete the box.
    virtual void messageBoxClosed(MessageBoxWindow *messageBox, int id, int answer) = 0;
};

// One triple of button image files, each optional.
struct MessageBoxButtonImages
{
    const char *normal = nullptr;
    const char *down = nullptr;
    const char *highlighted = nullptr;
};

class MessageBoxWindow final : public IWexelButtonListener, public IWexelWindowListener
{
  public:
    static constexpr int screenWidth = 1024;
    static constexpr int screenHeight = 768;

    // captions and images hold buttonCount entries each (images may be null).
    MessageBoxWindow(Wexel *gui, const char *text, int buttonCount, const char *const *captions,
                     const MessageBoxButtonImages *images, int width, int height, int buttonWidth,
                     int buttonHeight, const char *background, int id, IMessageBoxListener *listener);
    // Gives the other windows their input back.
    ~MessageBoxWindow() override;
    MessageBoxWindow(const MessageBoxWindow &) = delete;
    MessageBoxWindow &operator=(const MessageBoxWindow &) = delete;

    // Answers are then reported when the window has faded out over that time.
    void setCloseFadeTime(int milliseconds);
    // Above every other window.
    void raise();
    void CursorEvent(WexelButtonEvent *event) override;
    void EffectEvent(WexelWindowEvent *event) override;

    WexelWindow *getWindow() const { return window; }
    WexelTextLabel *getTextArea() const { return textArea; }
    const std::vector<WexelButton *> &getButtons() const { return buttons; }

  private:
    void reportOrDeleteSelf(int answer);

    Wexel *gui;
    int id;
    WexelWindow *window = nullptr;
    WexelTextLabel *textArea = nullptr;
    std::vector<WexelButton *> buttons;
    IMessageBoxListener *listener;
    int answer = -1;
    int fadeTime = 0;
};

} // namespace ui
