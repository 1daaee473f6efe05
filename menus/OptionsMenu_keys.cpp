// The options menu's key rows, key capture, controller type list and
// joystick axis rows.
#include "menus/OptionsMenu.h"

#include "control/GameController.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "core/SimpleParser.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "platform/input/InputDevices.h"
#include "ui/GameUI.h"

#include <set>

namespace menus
{

namespace
{
// Names already written to the missing keycode file in this run.
std::set<std::string> reportedMissingNames;

int guiInt(const std::string &key, int defaultValue)
{
    return getLocaleGuiInt(key.c_str(), defaultValue);
}

// A missing text becomes an empty string, so callers can join the result to other text without
// testing for null.
std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}

// The codes 256 to 259 and, in each block of 20 from 400, the first four. 443 gives (443 - 400) %
// 20 = 3 and counts as movement; 444 gives 4 and can be bound. findHeldKeycode skips these codes,
// since moving the mouse would otherwise end a capture at once.
bool isMouseMovementCode(int code)
{
    if (code >= 256 && code <= 259)
        return true;
    // Each further mouse's four directions, every 20 codes from 400.
    return code >= 400 && code <= 523 && (code - 400) % 20 < 4;
}

// The codes whose hold keeps the capture window after a capture: the system
// mouse's buttons 1 to 3 and joystick 1's first button.
bool isClickHeld(const ui::GameController &controller)
{
    for (int code : {262, 263, 264, 274})
        if (controller.isKeycodeDown(code))
            return true;
    return false;
}
} // namespace

// After this, a name that still has no text is appended to the missing keycode file once more.
void OptionsMenu::forgetMissingKeycodeNames()
{
    reportedMissingNames.clear();
}

// [SECTION] Key list and rows

// One control name a line; comments and empty lines are skipped.
void OptionsMenu::readKeyList()
{
    // Row numbers are indexes into controlIds, boundKeys and valueButtons, so the three must grow
    // together. The arrays are not cleared here: the rows start at 1 only if each array still
    // holds nothing but its entry for index 0.
    keyRowCount = 0;
    for (int id : readKeyListControls())
    {
        ++keyRowCount;
        controlIds.push_back(id);
        boundKeys.push_back(0);
        valueButtons.push_back(nullptr);
    }
    refreshBoundKeys();
}

std::vector<int> OptionsMenu::readKeyListControls()
{
    std::vector<int> ids;
    SimpleParser parser;
    // Without a readable file the list is empty and the menu gets no key rows.
    if (!parser.loadFile(keyListFile))
        return ids;
    while (parser.next())
    {
        const char *line = parser.getLine();
        if (line == nullptr || line[0] == '\0')
            continue;
        const int id = ui::GameController::getControlIdByName(line);
        // A name that is not a control takes no row number, so the rows after it stay consecutive.
        if (id == -1)
        {
            Logger::getInstance()->error(
                "OptionsMenu - Options menu keybinds configuration file contained an unknown control name.");
            Logger::getInstance()->debug(line);
            continue;
        }
        // Row ids 21 and 22 are the joystick axis rows.
        if (int(ids.size()) == MAX_KEY_ROWS)
        {
            Logger::getInstance()->warning(std::string("OptionsMenu - ") + keyListFile + " names more than " +
                                           std::to_string(MAX_KEY_ROWS) + " controls; " + line +
                                           " and the rows after it are left out.");
            break;
        }
        ids.push_back(id);
    }
    return ids;
}

// Needs readKeyList first, for the row count, the controls and the bound keys shown. labelWidth
// and labelHeight are set before the loop because addValueButton takes its size from them.
void OptionsMenu::buildKeyRows()
{
    labelWidth = guiInt("gui_optionsmenu_desc_w", 0);
    labelHeight = guiInt("gui_optionsmenu_desc_h", 0);
    valueOffsetX = guiInt("gui_optionsmenu_keydesc_add_x", 0);
    for (int row = 1; row <= keyRowCount; ++row)
    {
        // The value button goes into the pair before addSelectButton gets the pair as the row
        // button's argument. companionPairs keeps a second pointer to the same pair, so whoever
        // deletes a pair must take it out of that list too.
        auto *pair = new CompanionButtons(nullptr, nullptr);
        pair->first = addValueButton(getRowValueText(row), row, valueOffsetX, 0, fonts.little,
                                     fonts.littleHigh, nullptr);
        addSelectButton(getControlText(row).c_str(), row, fonts.medium, pair);
        companionPairs.push_back(pair);
    }
}

// Creates the text beside a row, offset from the current x and y, and files it under the row's
// index.
WexelButton *OptionsMenu::addValueButton(const std::string &text, int index, int offsetX, int offsetY,
                                         IWexelFont *font, IWexelFont *highFont, IWexelFont *downFont)
{
    WexelButton *button =
        gui->CreateSimpleTextButton(window, x + offsetX, y + offsetY, labelWidth, labelHeight, nullptr,
                                    nullptr, nullptr, text.c_str(), 0, nullptr);
    setButtonFonts(button, font, highFont, downFont, nullptr);
    // The button only shows the key's name; the row's select button is the one to be clicked.
    button->SetDisabled(true);
    button->SetTextHAlign(1);
    button->SetText(text.c_str());
    // The axis rows can lie beyond the key rows. With 12 key rows the array has 13 entries; adding
    // row 21 makes it 22 long and leaves 13 to 20 null, so code that walks the array must test
    // each entry.
    if (valueButtons.size() < size_t(index) + 1)
        valueButtons.resize(size_t(index) + 1, nullptr);
    valueButtons[size_t(index)] = button;
    return button;
}

// Returns null for an index out of range as well as for a row without a value button, so one null
// test covers both.
WexelButton *OptionsMenu::getValueButton(int index) const
{
    return index >= 0 && size_t(index) < valueButtons.size() ? valueButtons[size_t(index)] : nullptr;
}

// Copies the first binding of each row's control into boundKeys, from which the row texts are
// made. Call it after each change of the bindings and before refreshRows, or the rows show the old
// keys. Without a controller all rows get 0.
void OptionsMenu::refreshBoundKeys()
{
    for (size_t row = 1; row < boundKeys.size(); ++row)
        boundKeys[row] = editedController != nullptr ? editedController->getBoundKey(controlIds[row], 0) : 0;
}

void OptionsMenu::refreshRows()
{
    // When the axis rows exist, their buttons are in this array too and are updated along with the
    // key rows.
    for (size_t index = 1; index < valueButtons.size(); ++index)
        if (valueButtons[index] != nullptr)
            valueButtons[index]->SetText(getRowValueText(int(index)).c_str());
    // The controller's own type replaces the remembered one before it decides about the axis rows
    // and the caption below. Without a controller the remembered type stays in force.
    if (editedController != nullptr)
        controllerType = editedController->getControllerType();
    if (controllerType >= 105 && controllerType <= 108)
        createJoystickAxisRows();
    else
        deleteJoystickAxisRows();
    updateControllerTypeText();
}

// Key rows show the name from boundKeys, axis rows the axis read straight from the controller. Any
// other index, or an axis row without a controller, gives the index itself as text.
std::string OptionsMenu::getRowValueText(int index)
{
    if (index >= 1 && index <= keyRowCount)
    {
        const char *name = ui::GameController::getKeycodeName(boundKeys[size_t(index)]);
        return getLocalizedKeycodeName(name != nullptr ? name : "");
    }
    if ((index == ROW_JOYSTICK_X || index == ROW_JOYSTICK_Y) && editedController != nullptr)
    {
        const int axis = index == ROW_JOYSTICK_X ? editedController->getJoystickXAxis()
                                                 : editedController->getJoystickYAxis();
        const char *name = ui::GameController::convertToString(axis);
        return getLocalizedKeycodeName(name != nullptr ? name : "");
    }
    return std::to_string(index);
}

// Looks the name up under its prefixed key and falls back to the name itself. A name F5 without a
// text is shown as F5 and adds the line "keycode_name_F5 = F5" to the missing keycode file.
std::string OptionsMenu::getLocalizedKeycodeName(const std::string &name)
{
    const std::string key = "keycode_name_" + name;
    game::KRLocaleManager *locale = game::KRLocaleManager::getInstance();
    if (locale->hasString(game::KRLocaleManager::BANK_GUI, key.c_str()))
    {
        const char *text = locale->getString(game::KRLocaleManager::BANK_GUI, key.c_str());
        return text != nullptr ? text : name;
    }
    // Once a run for each name, so that the file stays a list for translators.
    if (reportedMissingNames.insert(name).second)
    {
        // The name counts as reported even if the file cannot be opened, so it is not tried again
        // in this run. Appending keeps the lines of earlier runs.
        if (FILE *missing = norquell::filesystem::openRegularFileForWriting(missingKeycodeFile, "ab",
                                                                           "OptionsMenu::getLocalizedKeycodeName"))
        {
            fprintf(missing, "%s = %s\n", key.c_str(), name.c_str());
            fclose(missing);
        }
    }
    return name;
}

// The row is not checked here: it must be a valid index of controlIds.
std::string OptionsMenu::getControlText(int row) const
{
    const char *control = ui::GameController::getControlName(controlIds[size_t(row)]);
    return guiText(std::string("key_") + (control != nullptr ? control : ""));
}

// Changes the bindings of the edited controller in memory; nothing is saved here.
void OptionsMenu::loadDefaultKeybinds()
{
    if (editedController != nullptr)
        editedController->loadConfiguration(game::GameProfiles::defaultKeybinds);
    refreshBoundKeys();
    refreshRows();
}

void OptionsMenu::loadProfileKeybinds(const std::string &profile)
{
    // Must come first: onClose saves the bindings edited so far, and loading the other profile's
    // configuration replaces them in the same controller.
    onClose();
    editedProfile = profile;
    if (editedController != nullptr)
        editedController->loadConfiguration(ui::GameController::getProfileConfigurationFile(profile).c_str());
    refreshBoundKeys();
    refreshRows();
}

// [SECTION] Key capture

void OptionsMenu::startCaptureWindow()
{
    // It takes every click itself while it waits.
    if (captureWindow == nullptr)
        captureWindow = gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
    // A window left from an earlier capture is used again. SetOnlyActive keeps the rest of the
    // menu from reacting until deleteCaptureWindow restores it.
    captureWindow->SetUnmovable();
    captureWindow->Show();
    captureWindow->SetOnlyActive();
}

void OptionsMenu::deleteCaptureWindow()
{
    if (captureWindow == nullptr)
        return;
    // The other windows have to be made active again before this one goes, or the menu would stay
    // blocked.
    captureWindow->RestoreAllActive();
    delete captureWindow;
    captureWindow = nullptr;
}

void OptionsMenu::selectButton(int index)
{
    GameMenuBase::selectButton(index);
    // Other buttons, the axis rows among them, are only highlighted and leave a key capture as it
    // is.
    if (index != -1 && (index < 1 || index > keyRowCount))
        return;
    // With -1 this ends the capture but leaves the capture window open; keyCaptureStep removes it
    // once the click buttons are up.
    keyCaptureRow = index;
    if (index == -1)
        return;
    startCaptureWindow();
    if (WexelButton *value = getValueButton(index))
        value->SetText("");
    // While the capture waits, Escape has to reach it as a held key that cancels it, not as a key
    // of the menu. endKeyCapture allows it again.
    escapeAllowed = false;
}

int OptionsMenu::findHeldKeycode(const std::function<bool(int)> &isDown)
{
    // Searching downwards makes the highest code win when several are held. With 1 and 535 both
    // down the result is 535, so isEscapeKeycode has to know the individual keyboards' codes as
    // well as 1.
    for (int code = ui::GameController::KEYCODE_COUNT - 1; code >= 0; --code)
        if (!isMouseMovementCode(code) && isDown(code))
            return code;
    return -1;
}

bool OptionsMenu::isEscapeKeycode(int keycode)
{
    // Escape of the system keyboard and of the individual keyboards 1 to 5.
    for (int escape : {1, 535, 791, 1047, 1303, 1559})
        if (keycode == escape)
            return true;
    return false;
}

// Does nothing unless a key row is being captured. Escape leaves the bindings alone, and
// refreshRows then puts back the text that selectButton had blanked.
void OptionsMenu::endKeyCapture(int keycode)
{
    if (keyCaptureRow < 1 || keyCaptureRow > keyRowCount)
        return;
    if (!isEscapeKeycode(keycode) && editedController != nullptr)
    {
        const int control = controlIds[size_t(keyCaptureRow)];
        // Both bindings are removed first, so the new key replaces the old ones instead of being
        // added to them.
        editedController->unbindKey(control, 0);
        editedController->unbindKey(control, 1);
        editedController->bindKey(control, keycode, -1, true);
        Logger::getInstance()->debug(std::string("OptionsMenu - ") +
                                     ui::GameController::getControlName(control) + " bound to " +
                                     ui::GameController::getKeycodeName(keycode) + ".");
        refreshBoundKeys();
    }
    refreshRows();
    selectButton(-1);
    escapeAllowed = true;
    keyCaptureRow = -1;
}

// One step of a capture in two phases: while a row waits, look for a held code and bind it; after
// that, keep the window until the click buttons are released. Without a controller neither phase
// runs.
void OptionsMenu::keyCaptureStep()
{
    if (editedController == nullptr)
        return;
    if (keyCaptureRow != -1)
    {
        const int held = findHeldKeycode([this](int code) { return editedController->isKeycodeDown(code); });
        if (held >= 0)
            endKeyCapture(held);
        // Leaves the window open even when a key was just bound; the next step decides whether it
        // can go.
        return;
    }
    if (captureWindow == nullptr)
        return;
    // The bound press is still held: its release must not act on the menu.
    if (isClickHeld(*editedController))
        swallowNextClick = true;
    else
        deleteCaptureWindow();
}

// [SECTION] Controller type

void OptionsMenu::updateControllerTypeText()
{
    if (controllerTypeButton == nullptr)
        return;
    std::string text;
    // For example 103 reads as mouse 3 and 106 as joystick 2. Everything outside the two ranges,
    // such as 100 or the initial -1, is shown as the keyboard.
    if (controllerType >= 101 && controllerType <= 104)
        text = guiText("gui_optionsmenu_controllertype_mouse") + " " + std::to_string(controllerType - 100);
    else if (controllerType >= 105 && controllerType <= 108)
        text =
            guiText("gui_optionsmenu_controllertype_joystick") + " " + std::to_string(controllerType - 104);
    else
        text = guiText("gui_optionsmenu_controllertype_keyboard");
    controllerTypeButton->SetText(text.c_str());
}

void OptionsMenu::openControllerTypeList()
{
    // Retires a list that is still open, so that at most one list and one catcher are in use.
    closeControllerTypeList();
    // An imageless button as large as the menu window, made before the list, receives the clicks
    // that miss the list.
    clickCatcher = gui->CreateSimpleImageButton(
        window, guiInt("gui_optionsmenu_window_x", 0), guiInt("gui_optionsmenu_window_y", 0),
        guiInt("gui_optionsmenu_window_w", 1024), guiInt("gui_optionsmenu_window_h", 768), nullptr, nullptr,
        nullptr, 0, nullptr);
    clickCatcher->SetListener(this);
    // The style is built on the first opening and used again by later lists, so it must outlive
    // each of them. The list is as high as five unselected rows.
    if (controllerTypeListStyle == nullptr)
    {
        WexelButtonStyle *unselected = buttonStyles.load("gui_optionsmenu_controllertype_unselected");
        WexelButtonStyle *selected = buttonStyles.load("gui_optionsmenu_controllertype_selected");
        WexelButtonStyle *up = buttonStyles.load("gui_optionsmenu_controllertype_arrow_up");
        WexelButtonStyle *down = buttonStyles.load("gui_optionsmenu_controllertype_arrow_down");
        controllerTypeListStyle =
            new WexelSelectListStyle(unselected, selected, selected, selected, up, down, unselected->sizeX,
                                     unselected->sizeY * 5, up->sizeX, up->sizeY);
    }
    // The list opens at the position of the type button, which must exist by now.
    controllerTypeList =
        gui->CreateSelectList(window, controllerTypeButton->GetX(), controllerTypeButton->GetY(),
                              controllerTypeListStyle, 0, nullptr, nullptr, false, -1);
    controllerTypeList->SetListener(this);
    for (const auto &[value, text] : controllerTypeRows(input_get_mouse_count(), input_get_joystick_count(),
                                                        guiText("gui_optionsmenu_controllertype_keyboard"),
                                                        guiText("gui_optionsmenu_controllertype_mouse"),
                                                        guiText("gui_optionsmenu_controllertype_joystick")))
        controllerTypeList->AddItem(value.c_str(), text.c_str(), false);
}

std::vector<std::pair<std::string, std::string>>
OptionsMenu::controllerTypeRows(int mouseCount, int joystickCount, const std::string &keyboard,
                                const std::string &mouse, const std::string &joystick)
{
    std::vector<std::pair<std::string, std::string>> rows{{"100", keyboard}};
    // Mouse counts 0 and 1 stay as they are, larger ones lose one: a count of 3 gives the rows 101
    // and 102, a count of 1 only 101. Joystick 1 has the value 105.
    const int mice = mouseCount > 1 ? mouseCount - 1 : mouseCount;
    for (int i = 1; i <= mice; ++i)
        rows.emplace_back(std::to_string(100 + i), mouse + " " + std::to_string(i));
    for (int j = 1; j <= joystickCount; ++j)
        rows.emplace_back(std::to_string(104 + j), joystick + " " + std::to_string(j));
    return rows;
}

void OptionsMenu::closeControllerTypeList()
{
    // Closed from the list's or the catcher's own event: they go next frame.
    if (controllerTypeList != nullptr)
        retire(controllerTypeList);
    if (clickCatcher != nullptr)
        retire(clickCatcher);
    // The pointers are cleared at once although the objects live on, so a second call finds
    // nothing to retire.
    controllerTypeList = nullptr;
    clickCatcher = nullptr;
}

// Without a listener and disabled, the button cannot call back into the menu while it waits for
// deletion. The caller must drop its own pointer, since deleteRetired frees the object.
void OptionsMenu::retire(WexelButton *button)
{
    button->SetListener(nullptr);
    button->SetDisabled(true);
    retiredButtons.push_back(button);
}

void OptionsMenu::retire(WexelSelectList *list)
{
    list->SetListener(nullptr);
    // Disables the row buttons one by one, so a click in the same frame cannot pick another type.
    for (int row = 0; row < list->GetVisibleRows(); ++row)
        if (WexelButton *button = list->GetRow(row))
            button->SetDisabled(true);
    retiredLists.push_back(list);
}

// Must not run inside an event of a retired widget, since that widget would be deleted while its
// own code is still running.
void OptionsMenu::deleteRetired()
{
    for (WexelSelectList *list : retiredLists)
        delete list;
    retiredLists.clear();
    for (WexelButton *button : retiredButtons)
        delete button;
    retiredButtons.clear();
}

void OptionsMenu::setControllerType(int type)
{
    // Values outside 100 to 108 change nothing, neither the shown type nor the bindings.
    if (type < 100 || type > 108)
        return;
    controllerType = type;
    if (editedController != nullptr)
    {
        editedController->setControllerType(type);
        updateControllerTypeText();
        // Every row's key moves to the same key of the new device.
        for (size_t row = 0; row < controlIds.size(); ++row)
        {
            const int control = controlIds[row];
            // The bound key is read before the unbinding below removes it. Only the first binding
            // is converted; a second one is dropped.
            const int converted = ui::GameController::convertKeycodeToControllerType(
                editedController->getBoundKey(control, 0), type);
            editedController->unbindKey(control, 0);
            editedController->unbindKey(control, 1);
            editedController->bindKey(control, converted, 0, true);
        }
    }
    refreshBoundKeys();
    refreshRows();
    if (controllerType >= 105 && controllerType <= 108)
        createJoystickAxisRows();
    else
        deleteJoystickAxisRows();
}

// [SECTION] Joystick axis rows

void OptionsMenu::createJoystickAxisRows()
{
    // refreshRows comes here on each refresh with a joystick type, so rows that already exist must
    // not be created again.
    if (joystickAxisRowsShown)
        return;
    // These layout fields are shared with the key rows and keep the joystick values afterwards.
    // Code that adds further rows has to set its own position and sizes first.
    x = guiInt("gui_optionsmenu_joystick_button_x", 0);
    y = guiInt("gui_optionsmenu_joystick_button_y", 0);
    buttonWidth = guiInt("gui_optionsmenu_joystick_button_w", 0);
    buttonHeight = guiInt("gui_optionsmenu_joystick_button_h", 0);
    buttonStepX = guiInt("gui_optionsmenu_joystick_button_add_x", 0);
    buttonStepY = guiInt("gui_optionsmenu_joystick_button_add_y", 0);
    labelWidth = guiInt("gui_optionsmenu_joystick_desc_w", 0);
    labelHeight = guiInt("gui_optionsmenu_joystick_desc_h", 0);
    const int offsetX = guiInt("gui_optionsmenu_joystick_desc_add_x", 0);
    const char *captions[2] = {"gui_optionsmenu_joystick_x_axis", "gui_optionsmenu_joystick_y_axis"};
    for (int row : {ROW_JOYSTICK_X, ROW_JOYSTICK_Y})
    {
        auto *pair = new CompanionButtons(nullptr, nullptr);
        pair->first =
            addValueButton(getRowValueText(row), row, offsetX, 0, fonts.little, fonts.littleHigh, nullptr);
        // Row 21 takes caption 0 and row 22 caption 1.
        addSelectButton(guiText(captions[row - ROW_JOYSTICK_X]).c_str(), row, fonts.medium, pair);
        companionPairs.push_back(pair);
    }
    const std::string key = "gui_optionsmenu_text_joystickaxis";
    joystickAxisLabel =
        gui->CreateTextLabel(window, guiInt(key + "_x", 0), guiInt(key + "_y", 0), guiInt(key + "_w", 0),
                             guiInt(key + "_h", 0), guiText(key).c_str());
    if (fonts.big != nullptr)
        joystickAxisLabel->SetFont(fonts.big);
    joystickAxisLabel->SetTextHAlign(1);
    joystickAxisRowsShown = true;
}

void OptionsMenu::deleteJoystickAxisRows()
{
    if (!joystickAxisRowsShown)
        return;
    delete joystickAxisLabel;
    joystickAxisLabel = nullptr;
    for (int row : {ROW_JOYSTICK_X, ROW_JOYSTICK_Y})
    {
        if (size_t(row) < valueButtons.size())
        {
            delete valueButtons[size_t(row)];
            // The emptied entry stays in the array, so refreshRows and getValueButton see null
            // instead of a deleted button.
            valueButtons[size_t(row)] = nullptr;
        }
        auto found = selectButtons.find(row);
        if (found == selectButtons.end())
            continue;
        // The pair is reached through the button's argument, so it is fetched before the button is
        // deleted, and it leaves companionPairs before it is freed so that the list keeps no
        // dangling pointer.
        auto *pair = static_cast<CompanionButtons *>(found->second->GetArgument());
        companionPairs.remove(pair);
        delete pair;
        delete found->second;
        selectButtons.erase(found);
        // A selection on the removed row is dropped, because its button no longer exists.
        if (selectedIndex == row)
            selectedIndex = -1;
    }
    joystickAxisRowsShown = false;
}

void OptionsMenu::startAxisCapture(int row)
{
    axisCaptureRow = row;
    GameMenuBase::selectButton(row);
    if (size_t(row) >= valueButtons.size())
        return;
    // The axes are sampled before the capture window opens and the wait begins.
    if (editedController != nullptr)
        editedController->sampleJoystickAxes();
    startCaptureWindow();
    if (WexelButton *value = getValueButton(row))
        value->SetText("");
    escapeAllowed = false;
}

// Stores the axis and shows it by reading it back from the controller. It ends no capture:
// axisCaptureRow and the capture window are left to the caller.
void OptionsMenu::setJoystickAxis(int row, int axis)
{
    if (editedController == nullptr)
        return;
    if (row == ROW_JOYSTICK_X)
        editedController->setJoystickXAxis(axis);
    else if (row == ROW_JOYSTICK_Y)
        editedController->setJoystickYAxis(axis);
    if (WexelButton *value = getValueButton(row))
        value->SetText(getRowValueText(row).c_str());
}

} // namespace menus
