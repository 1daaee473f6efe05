// The launcher's dialogs: pages of controls addressed by id (drop-down
// lists, check boxes, texts, buttons, a picture), laid out in dialog units
// from a template, with their events handed to one procedure per page as
// numbered messages. Two backends: GTK 3 for the real program, and memory
// for tests, which need no display.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dialog
{

// Message numbers handed to a dialog procedure.
constexpr int WM_SIZE = 0x0005;
constexpr int WM_SHOWWINDOW = 0x0018; // wParam 1 shown, 0 hidden
constexpr int WM_INITDIALOG = 0x0110;
constexpr int WM_COMMAND = 0x0111; // wParam: the control id

constexpr int IDCANCEL = 2;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr int CB_ERR = -1;

enum class ControlKind
{
    DefaultButton,
    Button,
    DropDownList, // keeps entries in the order added
    CheckBox,
    Text,
    GroupBox,
    Picture
};

// Position and size in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
struct ControlTemplate
{
    int id;
    ControlKind kind;
    int x, y, width, height;
    std::string text;
    bool visible = true;
    bool enabled = true;
};

struct DialogTemplate
{
    int id;
    int width, height;
    std::vector<ControlTemplate> controls;
};

// Dialog units to pixels for the dialogs' 8-point face (7 by 14 pixel base
// units at 96 dots per inch).
constexpr int dialogUnitsToPixelsX(int units)
{
    return units * 7 / 4;
}
constexpr int dialogUnitsToPixelsY(int units)
{
    return units * 7 / 4;
}

class IDialogWindow;

class IDialogProcedure
{
  public:
    virtual ~IDialogProcedure() = default;
    virtual int dialogProc(IDialogWindow *window, int message, long wParam, long lParam) = 0;
};

// One page. A control id the page lacks is harmless: setting does nothing,
// reading gives nothing (CB_ERR, an empty text, unchecked).
class IDialogWindow
{
  public:
    virtual ~IDialogWindow() = default;

    virtual int getTemplateId() const = 0;
    virtual bool hasControl(int id) const = 0;

    // Drop-down lists. Find and select look for the first entry that begins
    // with the text, letter case ignored.
    virtual void resetCombo(int id) = 0;
    virtual int addComboString(int id, const std::string &text) = 0;
    virtual int findComboString(int id, const std::string &prefix) const = 0;
    virtual int selectComboString(int id, const std::string &prefix) = 0;
    virtual int getComboSelection(int id) const = 0;
    virtual void setComboSelection(int id, int index) = 0;
    virtual int getComboCount(int id) const = 0;
    virtual std::string getComboText(int id, int index) const = 0;

    virtual int getCheckState(int id) const = 0;
    virtual void setCheckState(int id, int state) = 0;

    // The caption of a button, check box or text; limit counts the
    // terminating byte of the original's buffer, so limit - 1 characters.
    virtual std::string getText(int id, int limit = 256) const = 0;
    virtual void setText(int id, const std::string &text) = 0;
    virtual void setFocus(int id) = 0;
    virtual int getFocus() const = 0;

    // Showing or hiding sends WM_SHOWWINDOW to the procedure.
    virtual void show(bool visible) = 0;
    virtual bool isVisible() const = 0;

    // Geometry in pixels, for anchoring the page to its frame.
    virtual void getWindowSize(int &width, int &height) const = 0;
    virtual void getParentClientSize(int &width, int &height) const = 0;
    virtual bool isParentMinimised() const = 0;
    virtual void move(int left, int top, int width, int height) = 0;

    // What a user's click does: the button's WM_COMMAND, a check box's
    // toggle first. Tests drive pages through these.
    virtual void press(int id) = 0;
    virtual void choose(int id, int index) = 0;
};

class IFrameWindow
{
  public:
    virtual ~IFrameWindow() = default;
    // The window's outer size becomes the given client size plus its frame,
    // centred on the desktop.
    virtual void fitClientAndCentre(int width, int height) = 0;
    virtual void getClientSize(int &width, int &height) const = 0;
    virtual const std::string &getTitle() const = 0;
    // What the window manager's close does: ends the message loop.
    virtual void close() = 0;
};

class IDialogSystem
{
  public:
    virtual ~IDialogSystem() = default;
    virtual std::unique_ptr<IFrameWindow> createFrame(const std::string &title, int clientWidth, int clientHeight,
                                                      bool maximised, bool fixedFrame) = 0;
    // Creates the page hidden inside the frame and sends it WM_INITDIALOG.
    virtual std::unique_ptr<IDialogWindow> createDialog(IFrameWindow &parent, const DialogTemplate &dialogTemplate,
                                                        IDialogProcedure *procedure) = 0;
    // Runs until postQuit; returns its code.
    virtual int runMessageLoop() = 0;
    virtual void postQuit(int code) = 0;
    virtual bool isQuitPosted() const = 0;
};

// Null, with a message on standard error, when no display can be opened.
std::unique_ptr<IDialogSystem> createGtkDialogSystem(int *argc, char ***argv);
std::unique_ptr<IDialogSystem> createMemoryDialogSystem();

} // namespace dialog
