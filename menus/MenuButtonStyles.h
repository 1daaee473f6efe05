// Button styles read from the locale GUI bank: a prefix P names the images
// P_norm, P_high, P_down and P_disa, the fonts P_font, P_font_down,
// P_font_disa and P_font_high, and the size P_w, P_h. The set owns every
// style it made, with their images and fonts.
#pragma once
#include <string>
#include <vector>

class Wexel;
class WexelButtonStyle;
class IWexelImage;
class IWexelFont;

namespace menus
{

class MenuButtonStyles
{
  public:
    explicit MenuButtonStyles(Wexel *gui) : gui(gui) {}
    ~MenuButtonStyles();
    MenuButtonStyles(const MenuButtonStyles &) = delete;
    MenuButtonStyles &operator=(const MenuButtonStyles &) = delete;

    // Keys that are missing leave that image or font none and the size 0.
    WexelButtonStyle *load(const std::string &prefix);

  private:
    IWexelImage *image(const std::string &key);
    IWexelFont *font(const std::string &key);

    Wexel *gui;
    std::vector<WexelButtonStyle *> styles;
    std::vector<IWexelImage *> images;
    std::vector<IWexelFont *> fonts;
};

} // namespace menus
