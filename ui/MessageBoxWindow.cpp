// The modal question box.
#include "ui/MessageBoxWindow.h"

#include "core/Logger.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"

namespace ui
{

// Needs a gui that isn't null. The captions and images arrays may be null, but otherwise must hold
// buttonCount entries.
MessageBoxWindow::MessageBoxWindow(Wexel *gui, const char *text, int buttonCount, const char *const *captions,
                                   const MessageBoxButtonImages *images, int width, int height,
                                   int buttonWidth, int buttonHeight, const char *background, int id,
                                   IMessageBoxListener *listener)
    : gui(gui), id(id), listener(listener)
{
    window = gui->CreateSimpleWindow((screenWidth - width) / 2, (screenHeight - height) / 2, width, height,
                                     background, 0);
    window->Raise();
    textArea = gui->CreateTextArea(window, width / 16, height / 16, width * 14 / 16, height * 14 / 16,
                                   text != nullptr ? text : "");
    // Centres the button row: width 400 with two buttons of 100 starts at 100, the second at 200.
    int x = (width - buttonCount * buttonWidth) / 2;
    int y = height - height / 8 - buttonHeight;
    for (int i = 0; i < buttonCount; ++i)
    {
        MessageBoxButtonImages triple = images != nullptr ? images[i] : MessageBoxButtonImages();
        const char *caption = captions != nullptr && captions[i] != nullptr ? captions[i] : "";
        // The loop index becomes the button's id, and so the answer the listener receives.
        WexelButton *button =
            gui->CreateSimpleTextButton(window, x + i * buttonWidth, y, buttonWidth, buttonHeight,
                                        triple.normal, triple.down, triple.highlighted, caption, i);
        button->SetListener(this);
        buttons.push_back(button);
    }
    // Makes the box modal; the destructor must undo this through RestoreAllActive while the window
    // still exists.
    window->SetOnlyActive();
}

MessageBoxWindow::~MessageBoxWindow()
{
    window->RestoreAllActive();
    for (WexelButton *button : buttons)
        delete button;
    buttons.clear();
    delete textArea;
    delete window;
}

// With a time above 0, a click starts a fade and the answer is reported only when it ends.
void MessageBoxWindow::setCloseFadeTime(int milliseconds)
{
    window->SetEffectListener(this);
    fadeTime = milliseconds;
}

// An answer other than -1 means a fade is running, so further clicks can't change it.
void MessageBoxWindow::CursorEvent(WexelButtonEvent *event)
{
    if (answer != -1 || event == nullptr || event->button == nullptr || event->type != 1)
        return;
    int pressed = event->button->GetId();
    if (fadeTime > 0)
    {
        answer = pressed;
        window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeTime);
        return;
    }
    reportOrDeleteSelf(pressed);
}

void MessageBoxWindow::EffectEvent(WexelWindowEvent *event)
{
    if (event == nullptr || event->type != WEXEL_EFFECT_FADE_OUT || answer == -1)
        return;
    reportOrDeleteSelf(answer);
}

// With a listener the box isn't deleted here; without one it deletes itself, so it must have been
// created with new. Callers must not touch the box afterwards.
void MessageBoxWindow::reportOrDeleteSelf(int pressed)
{
    if (listener != nullptr)
    {
        listener->messageBoxClosed(this, id, pressed);
        return;
    }
    Logger::getInstance()->debug("MessageBoxWindow::CursorEvent - No listener, deleting self!");
    delete this;
}

void MessageBoxWindow::raise()
{
    if (window != nullptr)
        window->Raise();
}

} // namespace ui
