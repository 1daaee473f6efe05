/*
 * Gives the HUD windows their common tools: reading layout values from the GUI text bank, loading
 * pictures, making picture-only buttons, and showing or hiding windows with an optional fade. A
 * window usually builds its key prefix first and reads its values through it. Null windows,
 * missing pictures and missing texts are absorbed here, so callers need few checks of their own.
 */
#include "ui/HudSupport.h"

#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"
#include "ui/DefaultGuiResources.h"

#include <algorithm>
#include <climits>
#include <string>

namespace ui
{

IWexelImage *loadHudImage(Wexel *gui, const char *fileName)
{
    // An empty name means no picture is configured, so nothing is looked up or loaded.
    if (gui == nullptr || fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    return gui->LoadWexelImage(presentGuiFile(fileName));
}

IWexelImage *loadHudImage(Wexel *gui, const std::string &fileName)
{
    return loadHudImage(gui, fileName.c_str());
}

WexelButton *hudImageButton(Wexel *gui, WexelWindow *window, int x, int y, int width, int height,
                            IWexelImage *image)
{
    if (gui == nullptr || window == nullptr)
        return nullptr;
    WexelButton *button =
        gui->CreateSimpleImageButton(window, x, y, width, height, nullptr, nullptr, nullptr, 0, nullptr);
    if (button == nullptr)
        return nullptr;
    // The button serves as a plain picture. Being disabled, it shows its disabled image, so a
    // caller that wants another picture later must replace that one.
    button->SetDisabled(true);
    button->SetDisabledImage(image);
    return button;
}

int hudInt(const std::string &key, int defaultValue)
{
    return getLocaleGuiInt(key.c_str(), defaultValue);
}

std::string hudString(const std::string &key)
{
    const char *value = getLocaleGuiString(key.c_str());
    // Building a std::string from a null pointer is undefined, so a missing text becomes an empty
    // one.
    return value != nullptr ? value : "";
}

std::string hudOptionalString(const std::string &key)
{
    const char *value = nullptr;
    // An absent key and a null text both come back empty; hasHudKey() tells whether the key
    // exists.
    if (!game::KRLocaleManager::getInstance()->tryGetString(game::KRLocaleManager::BANK_GUI, key.c_str(), &value) ||
        value == nullptr)
        return "";
    return value;
}

bool hasHudKey(const std::string &key)
{
    const char *value = nullptr;
    return game::KRLocaleManager::getInstance()->tryGetString(game::KRLocaleManager::BANK_GUI, key.c_str(), &value);
}

// The result is not negative. With most = 10, 12 gives 10 and a warning, while -3 gives 0 without
// one.
int cappedAmount(const std::string &key, int value, int most)
{
    if (value <= most)
        return std::max(0, value);
    Logger::getInstance()->warning("GUI key " + key + " asks for " + std::to_string(value) + " entries; " +
                                   std::to_string(most) + " are used.");
    return std::max(0, most);
}

int hudAmount(const std::string &key, int defaultValue)
{
    const size_t texts =
        game::KRLocaleManager::getInstance()->getStringCount(game::KRLocaleManager::BANK_GUI);
    // The number of texts in the bank is the upper limit, so a mistyped count cannot send a caller
    // through a huge loop. It is cut to INT_MAX before the cast, which could otherwise turn it
    // negative.
    return cappedAmount(key, hudInt(key, defaultValue), int(std::min<size_t>(texts, INT_MAX)));
}

void hideHudWindow(WexelWindow *window, int fadeMs)
{
    if (window == nullptr)
        return;
    // A fade only starts here. The window's effect listener has to call hideAfterFadeOut() to hide
    // it in the end.
    if (fadeMs != 0)
        window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeMs);
    else
        window->Hide();
}

void showHudWindow(WexelWindow *window, int fadeMs)
{
    if (window == nullptr)
        return;
    if (fadeMs != 0)
        window->StartEffect(WEXEL_EFFECT_FADE_IN, fadeMs);
    window->Show();
}

void hideAfterFadeOut(WexelWindowEvent *event)
{
    // Fade-in events pass through here too and must not hide the window.
    if (event != nullptr && event->type == WEXEL_EFFECT_FADE_OUT && event->window != nullptr)
        event->window->Hide();
}

// "health" gives "gui_health_", or "gui_health_coop1_" for player 1 in cooperative play; otherwise
// the player number is ignored.
std::string hudPrefix(const char *name, int player, bool coop)
{
    std::string prefix = std::string("gui_") + name + "_";
    if (coop)
        prefix += "coop" + std::to_string(player) + "_";
    return prefix;
}

} // namespace ui
