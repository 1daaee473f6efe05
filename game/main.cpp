// Entry of the game program.
#include "game/Shell.h"
#include "platform/win/Window.h"

int main(int argc, char **argv)
{
    win::installTerminationHandler();
    std::vector<std::string> words(argv + 1, argv + argc);
    return shell::runGame(words);
}
