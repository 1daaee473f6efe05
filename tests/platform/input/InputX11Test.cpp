// The SDL device layer on a real X server (Xvfb started by the test, driven
// by xdotool): an absolute pointer moves the cursor point while the cursor
// is confined, movement is read while the cursor is put back every update,
// and a key or button tap between two updates is seen once.
// Skipped where Xvfb or xdotool is missing, or where another test of the
// same process started SDL's video already.
#include "platform/input/InputDevices.h"

#include "platform/input/InputBackend.h"
#include "platform/input/KeyCodes.h"
#include "platform/win/Window.h"
#include "platform/win/sdl/WindowSDL.h"

#include "tests/support/XServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

void pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
}

class InputX11Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!XServer::available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        if (SDL_WasInit(SDL_INIT_VIDEO))
            GTEST_SKIP() << "SDL video already runs in this process";
        server = std::make_unique<XServer>();
        ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        window = win::CreateGameWindow("InputX11Test", "input", 320, 240, 0);
        ASSERT_NE(window, nullptr) << win::getLastError();
        sdlWindow = win::sdlWindowOf(window);
        // Asked again until the server has mapped the window and gives it the focus.
        for (int i = 0; i < 300 && SDL_GetKeyboardFocus() != sdlWindow; ++i)
        {
            if (i % 10 == 0)
            {
                SDL_RaiseWindow(sdlWindow);
                SDL_SetWindowInputFocus(sdlWindow);
            }
            pump(1);
        }
        ASSERT_EQ(SDL_GetKeyboardFocus(), sdlWindow) << "the window needs the focus";
        unsetenv("VARN_INPUT");
        input_use_backend(nullptr);
        ASSERT_EQ(input_init(window, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE), 1);
        input_set_acquired(true);
        input_set_mouse_limits(320, 240, -2);
        input_set_mouse_position(160, 120, -2);
        update(5);
    }
    void TearDown() override
    {
        input_shutdown();
        if (window != nullptr)
            win::DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        server.reset();
    }
    static void update(int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            SDL_Delay(10);
            input_update();
        }
    }
    // The screen point of a point of the window's client area.
    std::string screenPoint(int x, int y) const
    {
        int left = 0, top = 0;
        SDL_GetWindowPosition(sdlWindow, &left, &top);
        return std::to_string(left + x) + " " + std::to_string(top + y);
    }

    std::unique_ptr<XServer> server;
    win::HWND window = nullptr;
    SDL_Window *sdlWindow = nullptr;
};

TEST_F(InputX11Test, AbsolutePointerMovesTheConfinedCursor)
{
    ASSERT_TRUE(server->xdotool("mousemove " + screenPoint(100, 50)));
    // The motion may take a while to arrive on a busy machine.
    int x = 0, y = 0;
    for (int i = 0; i < 300 && (x != 100 || y != 50); ++i)
    {
        update(1);
        input_get_mouse_state(&x, &y, nullptr, nullptr, -2);
    }
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
}

// The game puts the cursor back every frame (held mice, a cursor pinned to
// the Varn's arm): the confined pointer goes back, and a pointer that moves
// by one motion a frame still moves.
TEST_F(InputX11Test, MovementIsReadWhileTheCursorIsPutBackEveryUpdate)
{
    ASSERT_TRUE(server->xdotool("mousemove " + screenPoint(160, 120)));
    int x = 0, y = 0;
    for (int i = 0; i < 300 && (x != 160 || y != 120); ++i)
    {
        update(1);
        input_get_mouse_state(&x, &y, nullptr, nullptr, -2);
    }
    int sumX = 0, sumY = 0;
    for (int step = 0; step < 4; ++step)
    {
        ASSERT_TRUE(server->xdotool("mousemove_relative -- 6 -4"));
        for (int i = 0; i < 20; ++i)
        {
            update(1);
            int dx = 0, dy = 0;
            input_get_mouse_state(nullptr, nullptr, &dx, &dy, -2);
            sumX += dx;
            sumY += dy;
            input_set_mouse_position(160, 120, -2);
        }
    }
    EXPECT_EQ(sumX, 24);
    EXPECT_EQ(sumY, -16);
    // The pointer itself went back each time, the cursor being confined.
    int left = 0, top = 0, globalX = 0, globalY = 0;
    SDL_GetWindowPosition(sdlWindow, &left, &top);
    SDL_GetGlobalMouseState(&globalX, &globalY);
    EXPECT_EQ(globalX - left, 160);
    EXPECT_EQ(globalY - top, 120);
}

TEST_F(InputX11Test, TapsShorterThanAnUpdateAreSeenOnce)
{
    // Press and release both land before the next update reads the devices.
    ASSERT_TRUE(server->xdotool("mousemove " + screenPoint(100, 50)));
    update(5);
    ASSERT_TRUE(server->xdotool("key space"));
    ASSERT_TRUE(server->xdotool("click 1"));
    // The events may take a few updates to arrive on a busy machine.
    int keyUpdates = 0, buttonUpdates = 0;
    for (int i = 0; i < 50; ++i)
    {
        SDL_Delay(10);
        input_update();
        keyUpdates += input_is_key_down(DIK_SPACE) ? 1 : 0;
        buttonUpdates += input_is_key_down(INPUT_MOUSE_BUTTON_1) ? 1 : 0;
    }
    EXPECT_EQ(keyUpdates, 1) << "the tap is down for one update";
    EXPECT_EQ(buttonUpdates, 1);
}

} // namespace
