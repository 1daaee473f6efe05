// The credits menu.
#include "menus/CreditsMenu.h"

#include "core/LocaleManager.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/Version.h"
#include "gui/Wexel.h"
#include "gui/WexelFormattedText.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"

#include <string>

namespace menus
{

CreditsMenu::CreditsMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game)
    : GameMenuBase(nullptr, gui), collection(collection), fonts(fonts)
{
    this->game = game;
    window = gui->CreateSimpleWindow(getLocaleGuiInt("gui_creditsmenu_window_x", 0),
                                     getLocaleGuiInt("gui_creditsmenu_window_y", 0),
                                     getLocaleGuiInt("gui_creditsmenu_window_w", 1024),
                                     getLocaleGuiInt("gui_creditsmenu_window_h", 768), nullptr, 0);
    window->Hide();
    window->SetReactMask(0);
    collection->setBackgroundImage(getLocaleGuiString("gui_credits_background_image"));
    text = new WexelFormattedText(window, gui, 0, 400, 1024, 3548, 0);
    text->SetTextHAlign(2);
    text->SetDefaultFont(fonts.little);
    text->RegisterFont("b", fonts.medium);
    text->RegisterFont("h1", fonts.little);
    text->SetLineSpacing(1.5f);
    text->SetText(game::getCreditsText());
    overlay = gui->CreateSimpleWindow(0, 0, 1024, 768, overlayImage, 0);
    overlay->SetReactMask(0);
    lastStep = Timer::getTime();
    update();
    readsKeysItself = game == nullptr || !game->isInCombat();
    if (readsKeysItself)
        registerKeyreader(nullptr);
}

CreditsMenu::~CreditsMenu()
{
    releaseKeyreader(nullptr);
    delete text;
    for (WexelButton *button : buttons)
        delete button;
    delete window;
    delete overlay;
}

void CreditsMenu::update()
{
    if (scroll < -10000.0f)
    {
        scroll = 2000.0f;
        previousWhole = 2000;
    }
    int now = Timer::getTime();
    scroll -= float(now - lastStep) * speed;
    lastStep = now;
    int whole = int(scroll);
    text->Move(0, whole - previousWhole, false, false);
    previousWhole = whole;
}

void CreditsMenu::openMenu(int menuId)
{
    collection->openMenu(menuId);
}

void CreditsMenu::closeMenu()
{
    collection->closeMenu();
}

} // namespace menus
