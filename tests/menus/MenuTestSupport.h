// Loose locale files of the menu tests in a working directory of the test's own.
#pragma once
#include "tests/support/LocaleFiles.h"

#include <string>

namespace
{

const char *const menuLocale = "gui_menu_common_button_w = 200\n"
                               "gui_menu_common_button_h = 24\n"
                               "gui_menu_common_smallbutton_w = 50\n"
                               "gui_menu_common_smallbutton_h = 20\n"
                               "gui_menu_common_smallbutton_startadd_x = 210\n"
                               "gui_menu_common_smallbutton_startadd_y = 2\n"
                               "gui_menu_common_smallbutton_add_x = 60\n"
                               "gui_menu_background_w = 1024\n"
                               "gui_menu_background_h = 768\n";

// The menu tests' locale: the common layout and what a test adds.
class MenuLocale : public LocaleFiles
{
  public:
    explicit MenuLocale(const std::string &extra = "")
        : LocaleFiles("Data/Locales/menu.txt", std::string(menuLocale) + extra)
    {
    }
};

} // namespace
