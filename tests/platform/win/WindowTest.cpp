// The window's message pump under SDL's offscreen driver, and on an X
// server of the test's own.
#include "platform/win/Window.h"
#include "platform/win/Clock.h"
#include "platform/win/sdl/WindowSDL.h"

#include "tests/support/XServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<win::MSG> dispatched;

// The instance lock is seen by every process in the working directory, and
// the tests run in parallel: each process has a title of its own.
const std::string &ownTitle()
{
    static const std::string title = "WindowTest" + std::to_string(getpid());
    return title;
}

win::LRESULT recordingProc(win::HWND window, unsigned int message, win::WPARAM wParam, win::LPARAM lParam)
{
    dispatched.push_back({window, message, wParam, lParam});
    return 0;
}

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dispatched.clear();
        window = win::CreateGameWindow("WindowTest", ownTitle().c_str(), 32, 32, win::WindowHidden);
        ASSERT_NE(window, nullptr) << win::getLastError();
        win::SetWindowProc(window, recordingProc);
    }
    void TearDown() override { win::DestroyWindow(window); }

    // Pumps as the shell does; false once the window is closing.
    bool pump()
    {
        win::MSG message;
        while (win::PeekMessage(&message, window))
        {
            if (win::GetMessage(&message, window) <= 0)
                return false;
            win::TranslateMessage(&message);
            win::DispatchMessage(&message);
        }
        return true;
    }

    void pushKey(SDL_Keycode key, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(win::sdlWindowOf(window));
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }

    win::HWND window = nullptr;
};
} // namespace

TEST_F(WindowTest, KeysBecomeKeyDownsAndControlKeysAlsoCharacters)
{
    pushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(win::sdlWindowOf(window));
    strcpy(text.text.text, "\xc3\xa4"); // a-umlaut
    SDL_PushEvent(&text);
    ASSERT_TRUE(pump());

    std::vector<std::pair<unsigned int, win::WPARAM>> seen;
    for (const win::MSG &m : dispatched)
        seen.push_back({m.message, m.wParam});
    std::vector<std::pair<unsigned int, win::WPARAM>> expected = {
        {win::WM_KEYDOWN, win::VK_LEFT},
        {win::WM_KEYDOWN, win::VK_ESCAPE},
        {win::WM_CHAR, 27},
        {win::WM_CHAR, 0xE4},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowTest, FocusAndMinimiseBecomeActivate)
{
    win::PostMessage(window, win::WM_ACTIVATE, win::WA_INACTIVE | 0x10000, 0);
    ASSERT_TRUE(pump());
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].message, win::WM_ACTIVATE);
    EXPECT_EQ(win::hiWord(dispatched[0].wParam), 1);
}

TEST_F(WindowTest, ClosingEndsThePump)
{
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(win::sdlWindowOf(window));
    SDL_PushEvent(&close);
    EXPECT_FALSE(pump());
}

TEST_F(WindowTest, WindowIsFoundByClassAndTitleUntilDestroyed)
{
    EXPECT_TRUE(win::FindWindow("WindowTest", ownTitle().c_str()));
    EXPECT_FALSE(win::FindWindow("WindowTest", "Other"));
    win::DestroyWindow(window);
    EXPECT_FALSE(win::FindWindow("WindowTest", ownTitle().c_str()));
    window = win::CreateGameWindow("WindowTest", ownTitle().c_str(), 32, 32, win::WindowHidden);
}

// The single-instance lock taken by the check itself: held until released,
// found like a window, refused to a second claim from elsewhere.
TEST(InstanceLock, ClaimHoldsUntilReleased)
{
    std::string title = ownTitle() + "-claim";
    ASSERT_FALSE(win::FindWindow("ClaimTest", title.c_str()));
    ASSERT_TRUE(win::ClaimInstance("ClaimTest", title.c_str()));
    EXPECT_TRUE(win::FindWindow("ClaimTest", title.c_str()));
    EXPECT_TRUE(win::ClaimInstance("ClaimTest", title.c_str())) << "held already";
    pid_t child = fork();
    if (child == 0)
    {
        // The child's copy of the lock is not the parent's hold on it.
        win::ReleaseInstance();
        _exit(win::ClaimInstance("ClaimTest", title.c_str()) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process cannot claim it";
    win::ReleaseInstance();
    EXPECT_FALSE(win::FindWindow("ClaimTest", title.c_str()));
}

TEST(Clock, ManualClockAndSleep)
{
    win::setManualTime(5000);
    EXPECT_EQ(win::timeGetTime(), 5000u);
    win::Sleep(15);
    EXPECT_EQ(win::timeGetTime(), 5015u);
    win::clearManualTime();
    uint32_t before = win::timeGetTime();
    win::Sleep(2);
    EXPECT_GE(win::timeGetTime() - before, 2u);
}

// A window destroyed from outside (a window manager, a tool) on a real X
// server closes like one closed by its own button, instead of Xlib ending
// the process. Skipped without Xvfb and xdotool, or when SDL's video already
// runs in this process.
TEST(WindowX11, DestroyedFromOutsideClosesInOrder)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "SDL video already runs in this process";
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    win::HWND window = win::CreateGameWindow("WindowX11", "WindowX11Test", 64, 64, 0);
    ASSERT_NE(window, nullptr) << win::getLastError();
    win::MSG message;
    for (int i = 0; i < 20; ++i)
    {
        win::PeekMessage(&message, window);
        SDL_Delay(5);
    }
    ASSERT_TRUE(server.xdotool("search --name WindowX11Test windowclose"));
    bool closed = false;
    for (int i = 0; i < 200 && !closed; ++i)
    {
        SDL_SetWindowTitle(win::sdlWindowOf(window), "WindowX11Test"); // touches the lost window
        while (!closed && win::PeekMessage(&message, window))
            closed = win::GetMessage(&message, window) == 0;
        SDL_Delay(5);
    }
    EXPECT_TRUE(closed) << "the pump ends as for a close";
    win::DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}
