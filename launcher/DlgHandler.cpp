// Moving choices between the settings and the page's controls.
#include "launcher/DlgHandler.h"

#include "core/LocaleManager.h"
#include "launcher/LauncherSettings.h"

namespace norquell::launcher
{

using game::KRLocaleManager;

// Turns the visible, translated text back into the choice name that fillCombo recorded. A text
// that was never recorded is returned as it stands.
std::string DlgHandlerImpl::getComboChoice(IDialogWindow *window, int comboId)
{
    int selection = window->getComboSelection(comboId);
    // Cut to the same length as in fillCombo, otherwise a long entry would not be found in the
    // map.
    std::string text = window->getComboText(comboId, selection).substr(0, maxComboText);
    auto it = textToChoice.find(text);
    return it != textToChoice.end() ? it->second : text;
}

void DlgHandlerImpl::fillCombo(IDialogWindow *window, int comboId, const std::vector<std::string> &choices,
                               const std::string &currentChoice)
{
    KRLocaleManager *locales = KRLocaleManager::getInstance();
    for (const std::string &choice : choices)
    {
        std::string text = std::string(locales->getString(KRLocaleManager::BANK_GUI, choice.c_str()))
                               .substr(0, maxComboText);
        // emplace keeps the first entry, so if two choices share one translated text, reading it
        // back gives the choice added first. The map is shared by all lists of this handler.
        textToChoice.emplace(text, choice);
        // The list is never emptied here, so this test is what stops entries from doubling when
        // the page is filled again.
        if (window->findComboString(comboId, text) == dialog::CB_ERR)
            window->addComboString(comboId, text);
    }
    if (!currentChoice.empty())
    {
        std::string text = locales->getString(KRLocaleManager::BANK_GUI, currentChoice.c_str());
        window->selectComboString(comboId, text.substr(0, maxComboText));
    }
}

void DlgHandlerImpl::setCheckBox(IDialogWindow *window, int controlId, const std::string &value)
{
    // Any text other than "true", the empty one included, clears the box.
    window->setCheckState(controlId, value == "true" ? dialog::BST_CHECKED : dialog::BST_UNCHECKED);
}

std::string DlgHandlerImpl::getCheckBox(IDialogWindow *window, int controlId)
{
    switch (window->getCheckState(controlId))
    {
    case dialog::BST_CHECKED:
        return "true";
    case dialog::BST_UNCHECKED:
        return "false";
    // A state that is neither checked nor unchecked gives an empty choice, which
    // applySettingControls passes on like any other.
    default:
        return std::string();
    }
}

void DlgHandlerImpl::localizeControlText(IDialogWindow *window, int controlId)
{
    if (!window->hasControl(controlId))
        return;
    // The control's present text serves as the lookup key, read up to 255 characters. After a
    // translation the control holds the translated text, so a later call normally finds no such
    // key and leaves it alone.
    std::string key = window->getText(controlId, 255);
    KRLocaleManager *locales = KRLocaleManager::getInstance();
    const char *text = locales->getString(KRLocaleManager::BANK_GUI, key.c_str());
    // Without this test, a text that has no translation would be replaced by whatever getString
    // gives for an unknown key.
    if (locales->hasString(KRLocaleManager::BANK_GUI, key.c_str()))
        window->setText(controlId, text);
}

void DlgHandlerImpl::fillSettingControls(IDialogWindow *window, const LauncherSettings &settings,
                                         std::span<const ControlSetting> combos,
                                         std::span<const ControlSetting> checks)
{
    // Rows are handled in table order, lists before check boxes.
    for (const ControlSetting &combo : combos)
        fillCombo(window, combo.id, settings.getChoiceNames(combo.setting), settings.getCurrentChoice(combo.setting));
    for (const ControlSetting &check : checks)
        setCheckBox(window, check.id, settings.getCurrentChoice(check.setting));
}

void DlgHandlerImpl::applySettingControls(IDialogWindow *window, const LauncherSettings &settings,
                                          std::span<const ControlSetting> combos,
                                          std::span<const ControlSetting> checks)
{
    // Choices are applied one after another in table order, so where two controls touch the same
    // option the later row wins, and a check box wins over a list.
    for (const ControlSetting &combo : combos)
        settings.applyChoice(combo.setting, getComboChoice(window, combo.id));
    for (const ControlSetting &check : checks)
        settings.applyChoice(check.setting, getCheckBox(window, check.id));
}

void DlgHandlerImpl::localizeControlTexts(IDialogWindow *window, std::span<const int> controlIds)
{
    for (int id : controlIds)
        localizeControlText(window, id);
}

} // namespace norquell::launcher
