// The game as its own program starts it, ended after the first frame of
// its main loop (the main menu, shown): it writes the processor time (all
// threads, since the program began) and the monotonic clock at that frame
// to the file descriptor given as its first word, then quits in order.
// Linked as the game is, so that it loads the same libraries.
#include "game/Shell.h"
#include "platform/win/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
double secondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const int report = std::atoi(argv[1]);
    win::installTerminationHandler();
    std::vector<std::string> words(argv + 2, argv + argc);
    shell::frameHook = [report](game::Game &, ui::GameUI &)
    {
        // The frame drawn to the end, as a player sees it.
        auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        if (finish != nullptr && SDL_GL_GetCurrentContext() != nullptr)
            finish();
        const std::string line = std::to_string(secondsOf(CLOCK_PROCESS_CPUTIME_ID)) + " " +
                                 std::to_string(secondsOf(CLOCK_MONOTONIC)) + "\n";
        (void)!write(report, line.data(), line.size());
        close(report);
        return false;
    };
    return shell::runGame(words);
}
