// FenmarrowLauncher: the settings launcher shipped beside the game.
#include "launcher/LauncherApplication.h"
#include "launcher/ProgramStarter.h"

int main(int argc, char **argv)
{
    std::unique_ptr<dialog::IDialogSystem> system = dialog::createGtkDialogSystem(&argc, &argv);
    if (!system)
        return 1;
    return norquell::launcher::runLauncher(*system, norquell::launcher::getSystemProgramStarter());
}
