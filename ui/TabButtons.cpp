// The tab strip of the map, upgrade and log screens.
#include "ui/TabButtons.h"

#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelDriver.h"
#include "gui/WexelWindow.h"
#include "ui/GameUI.h"
#include "ui/ScreenLayout.h"

#include <string>
#include <vector>

namespace ui
{

using namespace layout;

namespace
{
bool isTab(int index)
{
    return index >= 0 && index <= 2;
}
} // namespace

struct TabButtons::Impl final : public IWexelButtonListener
{
    Impl(Wexel *gui, game::Game *game) : game(game), gui(gui) {}
    ~Impl() override
    {
        deleteRetired();
        for (WexelButton *&button : buttons)
        {
            delete button;
            button = nullptr;
        }
        delete window;
        delete font;
    }

    void build()
    {
        // 1.
        window = gui->CreateSimpleWindow(guiInt("gui_tabs_window_x"), guiInt("gui_tabs_window_y"),
                                         guiInt("gui_tabs_window_w"), guiInt("gui_tabs_window_h"), nullptr, 0);
        if (window == nullptr)
            return;
        // It keeps its reaction to the cursors: the toolkit finds buttons
        // only in a window that reacts, and a strip that took no cursor would
        // let every click on a tab fall through to the screen under it. Held
        // where it stands: a press between two tabs drags nothing.
        window->SetUnmovable();
        // 2.
        font = gui->LoadFont(orNull(guiFile("gui_tabs_font")));
        // 3. Log, upgrade, map.
        for (int tab = 2; tab >= 0; --tab)
            buttons[tab] = makeButton(normalPrefix[tab], tab);
    }

    WexelButton *makeButton(const char *prefix, int id)
    {
        const std::string p = prefix;
        const std::string normal = guiFile(p + "_norm"), high = guiFile(p + "_high"), down = guiFile(p + "_down");
        WexelButton *button = gui->CreateSimpleTextButton(window, guiInt(p + "_x"), guiInt(p + "_y"),
                                                          guiInt(p + "_w"), guiInt(p + "_h"), orNull(normal),
                                                          orNull(down), orNull(high), guiText(p + "_text").c_str(), id);
        if (button == nullptr)
            return nullptr;
        if (font != nullptr)
            button->SetFont(font);
        button->SetListener(this);
        button->SetDisabled(!shown);
        return button;
    }

    // A button being clicked is not deleted under its own event: it hides
    // until the next frame.
    void replace(int tab, const char *prefix, int id)
    {
        if (buttons[tab] == nullptr)
            return;
        if (handlingEvent)
        {
            buttons[tab]->SetDisabled(true);
            buttons[tab]->SetText("");
            buttons[tab]->Move(-10000, -10000);
            retired.push_back(buttons[tab]);
        }
        else
            delete buttons[tab];
        buttons[tab] = makeButton(prefix, id);
    }

    void deleteRetired()
    {
        for (WexelButton *button : retired)
            delete button;
        retired.clear();
    }

    void CursorEvent(WexelButtonEvent *event) override
    {
        if (event == nullptr || event->type != 1 || event->button == nullptr)
            return;
        const int id = event->button->GetId();
        GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
        if (!isTab(id) || ui == nullptr)
            return;
        handlingEvent = true;
        // 1. The selected tab's screen closes first; the strip stays on
        //    screen, so the interface fades it in again once the next opens.
        if (isTab(selected))
        {
            shown = false;
            ui->closeGameScreen(selected, false, 0);
        }
        // 2.
        ui->openGameScreen(id, 0);
        handlingEvent = false;
    }

    game::Game *game;
    Wexel *gui;
    WexelWindow *window = nullptr;
    IWexelFont *font = nullptr;
    int selected = -1;
    bool shown = true;
    bool handlingEvent = false;
    WexelButton *buttons[3] = {};
    std::vector<WexelButton *> retired;
    const char *normalPrefix[3] = {"gui_tabs_map_normal", "gui_tabs_upgrade_normal", "gui_tabs_log_normal"};
    const char *downPrefix[3] = {"gui_tabs_map_down", "gui_tabs_upgrade_down", "gui_tabs_log_down"};
};

TabButtons::TabButtons(Wexel *gui, game::Game *game) : impl(std::make_unique<Impl>(gui, game))
{
    if (gui != nullptr)
        impl->build();
}

TabButtons::~TabButtons() = default;

void TabButtons::select(int tab)
{
    Impl &d = *impl;
    if (d.window == nullptr)
        return;
    // 1.
    if (isTab(d.selected))
        d.replace(d.selected, d.normalPrefix[d.selected], d.selected);
    // 2.
    if (!isTab(tab))
        return;
    d.replace(tab, d.downPrefix[tab], -1);
    d.selected = tab;
}

void TabButtons::show()
{
    Impl &d = *impl;
    if (d.shown || d.window == nullptr)
        return;
    d.window->StartEffect(WEXEL_EFFECT_FADE_IN, fadeMs);
    d.window->Show();
    d.shown = true;
    for (WexelButton *button : d.buttons)
        if (button != nullptr)
            button->SetDisabled(false);
}

void TabButtons::hide()
{
    Impl &d = *impl;
    if (!d.shown || d.window == nullptr)
        return;
    d.window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeMs);
    d.shown = false;
    for (WexelButton *button : d.buttons)
        if (button != nullptr)
            button->SetDisabled(true);
}

bool TabButtons::isShown() const
{
    return impl->shown;
}

void TabButtons::raise()
{
    if (!impl->handlingEvent)
        impl->deleteRetired();
    if (impl->window != nullptr)
        impl->window->Raise();
}

int TabButtons::getSelected() const
{
    return impl->selected;
}

WexelButton *TabButtons::getButton(int tab) const
{
    return isTab(tab) ? impl->buttons[tab] : nullptr;
}

WexelWindow *TabButtons::getWindow() const
{
    return impl->window;
}

} // namespace ui
