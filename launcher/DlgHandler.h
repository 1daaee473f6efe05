// What the launcher's dialog pages share: the handler interface and its
// common part, which moves setting choices between the launcher settings
// and the page's drop-down lists and check boxes, and localises captions.
#pragma once

#include "platform/dialog/Dialog.h"

#include <map>
#include <span>
#include <string>
#include <vector>

namespace norquell::launcher
{

using dialog::IDialogWindow;
class LauncherSettings;

// A drop-down list or check box and the setting it shows.
struct ControlSetting
{
    int id;
    const char *setting;
};

class IDlgHandler
{
  public:
    virtual int handleMessage(IDialogWindow *window, int message, long wParam, long lParam) = 0;
    virtual ~IDlgHandler() = default;
};

class DlgHandlerImpl : public IDlgHandler
{
  public:
    // Combo texts are at most this long, as the original's buffer held.
    static constexpr int maxComboText = 255;

    // The choice behind the selected entry: the table's choice for its text,
    // else the text itself; empty without a selection.
    virtual std::string getComboChoice(IDialogWindow *window, int comboId);
    // Adds each choice's localised text unless an entry already begins with
    // it, then selects the entry of the current choice (when not empty).
    virtual void fillCombo(IDialogWindow *window, int comboId, const std::vector<std::string> &choices,
                           const std::string &currentChoice);
    // Checked exactly when the value is "true".
    virtual void setCheckBox(IDialogWindow *window, int controlId, const std::string &value);
    // "true", "false", or the empty text for any other state.
    virtual std::string getCheckBox(IDialogWindow *window, int controlId);
    // Takes the caption as a GUI key and shows its text where the bank has it.
    virtual void localizeControlText(IDialogWindow *window, int controlId);

  protected:
    // The lists from their settings' choices, the check boxes from their
    // current choice, in the order given.
    void fillSettingControls(IDialogWindow *window, const LauncherSettings &settings,
                             std::span<const ControlSetting> combos, std::span<const ControlSetting> checks);
    // The choice of each list, then of each check box, applied in the order
    // given: a later setting wins where two set one option.
    void applySettingControls(IDialogWindow *window, const LauncherSettings &settings,
                              std::span<const ControlSetting> combos, std::span<const ControlSetting> checks);
    void localizeControlTexts(IDialogWindow *window, std::span<const int> controlIds);

  private:
    std::map<std::string, std::string> textToChoice;
};

} // namespace norquell::launcher
