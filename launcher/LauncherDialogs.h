// The launcher's two pages as templates: the launch page (102) and the
// advanced graphics page (107), their controls by id, captions as GUI
// locale keys.
#pragma once

#include "platform/dialog/Dialog.h"

namespace norquell::launcher
{

constexpr int launchDialogId = 102;
constexpr int advancedDialogId = 107;

const dialog::DialogTemplate &getLaunchDialogTemplate();
const dialog::DialogTemplate &getAdvancedDialogTemplate();

} // namespace norquell::launcher
