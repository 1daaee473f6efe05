// The yardstick of the menu's idle and start-up costs: a bare SDL2 + OpenGL
// 3.3 program that draws one full-window textured picture into an offscreen
// framebuffer and blits it to the window, at most 60 frames a second, as the
// game presents its frames. "--first-frame" ends after the first frame
// shown (start-up); given a file descriptor after it, the program writes the
// processor time (all threads, since it began) and the monotonic clock at
// that frame, drawn to the end, to it. Otherwise it runs for the given
// seconds (default 10).
#include "BarePicture.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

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
    bool firstFrame = argc > 1 && std::strcmp(argv[1], "--first-frame") == 0;
    double seconds = argc > 1 && !firstFrame ? std::atof(argv[1]) : 10.0;
    const int report = firstFrame && argc > 2 ? std::atoi(argv[2]) : -1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const int width = 1024, height = 768;
    SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
        return 1;
    SDL_GL_SetSwapInterval(0);
    bare::Picture picture;
    if (!picture.create(width, height))
        return 1;

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const auto frame = std::chrono::microseconds(1000000 / 60);
    bool running = true;
    while (running)
    {
        const auto start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT;
        picture.draw(window);
        if (report >= 0)
        {
            picture.finish();
            const std::string line = std::to_string(secondsOf(CLOCK_PROCESS_CPUTIME_ID)) + " " +
                                     std::to_string(secondsOf(CLOCK_MONOTONIC)) + "\n";
            (void)!write(report, line.data(), line.size());
            close(report);
        }
        if (firstFrame || Clock::now() >= end)
            break;
        std::this_thread::sleep_until(start + frame);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
