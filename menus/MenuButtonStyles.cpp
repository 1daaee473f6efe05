// Button styles of the locale GUI bank.
#include "menus/MenuButtonStyles.h"

#include "core/LocaleManager.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"

namespace menus
{

namespace
{
// Turns a key prefix into a complete button style. load() fetches the images and fonts through two
// helpers that record what they loaded, so the destructor can free it together with the styles. An
// empty name skips the loading.
std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}
} // namespace

// Styles go first, as they point to the images and fonts.
MenuButtonStyles::~MenuButtonStyles()
{
    for (WexelButtonStyle *style : styles)
        delete style;
    for (IWexelImage *loaded : images)
        delete loaded;
    for (IWexelFont *loaded : fonts)
        delete loaded;
}

IWexelImage *MenuButtonStyles::image(const std::string &key)
{
    const std::string name = guiText(key);
    IWexelImage *loaded = name.empty() ? nullptr : gui->LoadWexelImage(name.c_str());
    // Only real images are recorded; none is passed on to the style.
    if (loaded != nullptr)
        images.push_back(loaded);
    return loaded;
}

IWexelFont *MenuButtonStyles::font(const std::string &key)
{
    const std::string name = guiText(key);
    IWexelFont *loaded = name.empty() ? nullptr : gui->LoadFont(name.c_str());
    if (loaded != nullptr)
        fonts.push_back(loaded);
    return loaded;
}

// The result stays owned by this set, so callers must not delete it or use it after the set is
// gone.
WexelButtonStyle *MenuButtonStyles::load(const std::string &prefix)
{
    IWexelImage *normal = image(prefix + "_norm");
    IWexelImage *high = image(prefix + "_high");
    IWexelImage *down = image(prefix + "_down");
    IWexelImage *disabled = image(prefix + "_disa");
    // The constructor takes down, disabled, high, unlike the loading order above.
    auto *style = new WexelButtonStyle(normal, down, disabled, high, font(prefix + "_font"),
                                       getLocaleGuiInt((prefix + "_w").c_str(), 0),
                                       getLocaleGuiInt((prefix + "_h").c_str(), 0));
    style->downFont = font(prefix + "_font_down");
    style->disabledFont = font(prefix + "_font_disa");
    style->highlightedFont = font(prefix + "_font_high");
    styles.push_back(style);
    return style;
}

} // namespace menus
