#include "game/ShellOptions.h"

// The option table is not built yet: the shell runs on the table's defaults.
ShellOptions loadShellOptions()
{
    return ShellOptions();
}
