// The state of a page's controls, kept by both backends: the memory backend
// is this alone, the GTK backend mirrors each change into its widgets.
#pragma once

#include "platform/dialog/Dialog.h"

#include <map>

namespace dialog
{

class DialogState : public IDialogWindow
{
  public:
    DialogState(const DialogTemplate &dialogTemplate, IDialogProcedure *procedure);

    int getTemplateId() const override { return templateId; }
    bool hasControl(int id) const override { return controls.count(id) != 0; }

    void resetCombo(int id) override;
    int addComboString(int id, const std::string &text) override;
    int findComboString(int id, const std::string &prefix) const override;
    int selectComboString(int id, const std::string &prefix) override;
    int getComboSelection(int id) const override;
    void setComboSelection(int id, int index) override;
    int getComboCount(int id) const override;
    std::string getComboText(int id, int index) const override;

    int getCheckState(int id) const override;
    void setCheckState(int id, int state) override;

    std::string getText(int id, int limit = 256) const override;
    void setText(int id, const std::string &text) override;
    void setFocus(int id) override;
    int getFocus() const override { return focus; }

    void show(bool visible) override;
    bool isVisible() const override { return visible; }

    void press(int id) override;
    void choose(int id, int index) override;

    // Sends a message to the page's procedure.
    int send(int message, long wParam = 0, long lParam = 0);

  protected:
    struct Control
    {
        ControlTemplate layout;
        std::string text;
        std::vector<std::string> items;
        int selection = CB_ERR;
        int checkState = BST_UNCHECKED;
    };

    Control *find(int id, ControlKind kind);
    const Control *find(int id, ControlKind kind) const;

    // Backend hooks after each change of the state.
    virtual void comboChanged(int) {}
    virtual void selectionChanged(int) {}
    virtual void checkChanged(int) {}
    virtual void textChanged(int) {}
    virtual void focusChanged(int) {}
    virtual void visibilityChanged() {}

    int templateId;
    IDialogProcedure *procedure;
    std::map<int, Control> controls;
    bool visible = false;
    int focus = 0;
};

} // namespace dialog
