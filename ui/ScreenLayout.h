// Layout keys of the full-screen windows, read from the GUI locale bank.
#pragma once
#include "core/LocaleManager.h"

#include <string>

namespace ui::layout
{

inline int guiInt(const std::string &key, int fallback = 0)
{
    return getLocaleGuiInt(key.c_str(), fallback);
}

// The bank's text, its missing-key text for an absent key.
inline std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}

// A file name: empty for an absent key, so nothing tries to load the
// missing-key text.
inline std::string guiFile(const std::string &key)
{
    if (!game::KRLocaleManager::getInstance()->hasString(game::KRLocaleManager::BANK_GUI, key.c_str()))
        return "";
    return guiText(key);
}

inline const char *orNull(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace ui::layout
