// Control state of a dialog page, shared by the backends.
#include "platform/dialog/DialogState.h"

#include <cctype>

namespace dialog
{

namespace
{
// Keeps the controls of a page in a map by id and applies what code and user do to them. A setter
// looks up the control, changes the stored state and then calls a virtual hook, through which a
// backend can copy the change to the screen. Setters for lists, checks, texts and focus send the
// procedure nothing; press and choose stand for the user, so they change the state first and then
// send WM_COMMAND. An unknown id, or one of the wrong kind for the call, ends in a neutral result.
bool beginsWithIgnoringCase(const std::string &text, const std::string &prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
} // namespace

// Fills the state directly without calling hooks, since a virtual call from here would not reach
// the derived backend. If two controls share an id, the later one replaces the earlier in the map.
DialogState::DialogState(const DialogTemplate &dialogTemplate, IDialogProcedure *procedure)
    : templateId(dialogTemplate.id), procedure(procedure)
{
    for (const ControlTemplate &layout : dialogTemplate.controls)
    {
        Control control;
        control.layout = layout;
        control.text = layout.text;
        controls[layout.id] = control;
    }
}

DialogState::Control *DialogState::find(int id, ControlKind kind)
{
    auto it = controls.find(id);
    // The kind must match as well, so a hook called after this lookup can rely on the type of its
    // control.
    return it != controls.end() && it->second.layout.kind == kind ? &it->second : nullptr;
}

const DialogState::Control *DialogState::find(int id, ControlKind kind) const
{
    auto it = controls.find(id);
    return it != controls.end() && it->second.layout.kind == kind ? &it->second : nullptr;
}

void DialogState::resetCombo(int id)
{
    if (Control *control = find(id, ControlKind::DropDownList))
    {
        control->items.clear();
        // The old index would point into a list that is now empty.
        control->selection = CB_ERR;
        comboChanged(id);
    }
}

int DialogState::addComboString(int id, const std::string &text)
{
    Control *control = find(id, ControlKind::DropDownList);
    if (control == nullptr)
        return CB_ERR;
    control->items.push_back(text);
    comboChanged(id);
    // The index of the new entry: the third one added gives 2.
    return int(control->items.size()) - 1;
}

int DialogState::findComboString(int id, const std::string &prefix) const
{
    const Control *control = find(id, ControlKind::DropDownList);
    if (control == nullptr)
        return CB_ERR;
    // First match in list order; an empty prefix matches the first entry.
    for (size_t i = 0; i < control->items.size(); ++i)
        if (beginsWithIgnoringCase(control->items[i], prefix))
            return int(i);
    return CB_ERR;
}

int DialogState::selectComboString(int id, const std::string &prefix)
{
    int index = findComboString(id, prefix);
    // Without a match the present selection stays.
    if (index != CB_ERR)
        setComboSelection(id, index);
    return index;
}

int DialogState::getComboSelection(int id) const
{
    const Control *control = find(id, ControlKind::DropDownList);
    return control ? control->selection : CB_ERR;
}

void DialogState::setComboSelection(int id, int index)
{
    Control *control = find(id, ControlKind::DropDownList);
    if (control == nullptr)
        return;
    // An index outside the list clears the selection: with three entries, 3 and -1 both store
    // CB_ERR.
    control->selection = index >= 0 && size_t(index) < control->items.size() ? index : CB_ERR;
    selectionChanged(id);
}

int DialogState::getComboCount(int id) const
{
    const Control *control = find(id, ControlKind::DropDownList);
    return control ? int(control->items.size()) : CB_ERR;
}

std::string DialogState::getComboText(int id, int index) const
{
    const Control *control = find(id, ControlKind::DropDownList);
    if (control == nullptr || index < 0 || size_t(index) >= control->items.size())
        return std::string();
    return control->items[size_t(index)];
}

int DialogState::getCheckState(int id) const
{
    const Control *control = find(id, ControlKind::CheckBox);
    return control ? control->checkState : BST_UNCHECKED;
}

void DialogState::setCheckState(int id, int state)
{
    if (Control *control = find(id, ControlKind::CheckBox))
    {
        control->checkState = state;
        checkChanged(id);
    }
}

std::string DialogState::getText(int id, int limit) const
{
    auto it = controls.find(id);
    // A limit of 0 or less must stop here, or limit - 1 would become a huge size_t. A limit of 1
    // gives an empty text and 256 up to 255 bytes.
    if (it == controls.end() || limit <= 0)
        return std::string();
    return it->second.text.substr(0, size_t(limit - 1));
}

void DialogState::setText(int id, const std::string &text)
{
    auto it = controls.find(id);
    if (it == controls.end())
        return;
    it->second.text = text;
    textChanged(id);
}

void DialogState::setFocus(int id)
{
    if (!hasControl(id))
        return;
    focus = id;
    focusChanged(id);
}

void DialogState::show(bool shown)
{
    // State and widgets change before the message, so a procedure that asks isVisible() gets the
    // new answer.
    visible = shown;
    visibilityChanged();
    send(WM_SHOWWINDOW, shown ? 1 : 0);
}

void DialogState::press(int id)
{
    auto it = controls.find(id);
    if (it == controls.end() || !it->second.layout.enabled)
        return;
    // The toggle precedes WM_COMMAND so that the procedure reads the new state. An indeterminate
    // box becomes checked.
    if (it->second.layout.kind == ControlKind::CheckBox)
        setCheckState(id, it->second.checkState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    send(WM_COMMAND, id);
}

void DialogState::choose(int id, int index)
{
    if (find(id, ControlKind::DropDownList) == nullptr)
        return;
    // Stored first, as the procedure will usually ask for the selection; WM_COMMAND follows even
    // if the index is unchanged.
    setComboSelection(id, index);
    send(WM_COMMAND, id);
}

int DialogState::send(int message, long wParam, long lParam)
{
    // A page may have no procedure; its messages then give 0.
    return procedure ? procedure->dialogProc(this, message, wParam, lParam) : 0;
}

} // namespace dialog
