// The credits: formatted text rising slowly over the credits background,
// under a fixed overlay picture. No buttons; Escape leaves it.
#pragma once
#include "menus/GameMenuBase.h"

class WexelFormattedText;

namespace menus
{

class MenuCollection;

class CreditsMenu final : public GameMenuBase
{
  public:
    static constexpr float speed = 0.03f; // pixels per millisecond
    static constexpr const char *overlayImage = "data/GUI/Menus/credits-hack.tga";

    CreditsMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game);
    ~CreditsMenu() override;

    int getMenuId() override { return MENU_CREDITS; }
    void update() override;
    void openMenu(int menuId) override;
    void closeMenu() override;
    void onClose() override {}

    WexelFormattedText *getText() const { return text; }
    WexelWindow *getOverlay() const { return overlay; }

  private:
    MenuCollection *collection;
    MenuFonts fonts;
    WexelFormattedText *text = nullptr;
    WexelWindow *overlay = nullptr;
    float scroll = 768.0f;
    int previousWhole = 768;
    int lastStep = 0;
};

} // namespace menus
