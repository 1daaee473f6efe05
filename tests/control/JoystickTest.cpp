// A gamepad end to end: SDL's virtual joystick, read by the SDL device layer,
// reaches a game controller's controls and movement.
#include "control/GameController.h"

#include "platform/input/InputBackend.h"
#include "platform/input/InputDevices.h"
#include "platform/win/Window.h"
#include "platform/win/sdl/WindowSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using ui::GameController;

namespace
{
class VirtualJoystick : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Removed before input_init runs, so a value set in the calling shell cannot influence
        // this test.
        unsetenv("VARN_INPUT");
        input_use_backend(nullptr);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 16;
        desc.name = "virtual pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        // The devices read only while the game's window has the focus.
        window = win::CreateGameWindow("JoystickTest", "joystick", 320, 240, 0);
        ASSERT_NE(window, nullptr) << win::getLastError();
        SDL_RaiseWindow(win::sdlWindowOf(window));
        SDL_SetWindowInputFocus(win::sdlWindowOf(window));
        // The window system grants focus asynchronously. The pause and the drained message queue
        // give the change time to reach SDL before SDL_GetKeyboardFocus is asked.
        SDL_Delay(100);
        win::MSG message;
        while (win::PeekMessage(&message, window))
            win::GetMessage(&message, window);
        // The offscreen driver gives no window the focus; the test runs
        // under Xvfb as well (see tests/CMakeLists.txt).
        if (SDL_GetKeyboardFocus() != win::sdlWindowOf(window))
            GTEST_SKIP() << "no window has the input focus";
        ASSERT_EQ(input_init(window, INPUT_INIT_JOYSTICK_1), 1);
        input_set_acquired(true);
        // The SDL_JoystickSetVirtual calls need an open handle. SDL counts opens per device, so
        // this one is the test's own and TearDown closes it once.
        pad = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(pad, nullptr);
    }
    // GoogleTest runs this even when SetUp failed or skipped half way, which is why window and pad
    // start as null and are tested here. The input layer shuts down first, while the device and
    // window it was given still exist.
    void TearDown() override
    {
        input_shutdown();
        if (pad != nullptr)
            SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(deviceIndex);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (window != nullptr)
            win::DestroyWindow(window);
    }
    win::HWND window = nullptr;
    int deviceIndex = -1;
    SDL_Joystick *pad = nullptr;
};
} // namespace

TEST_F(VirtualJoystick, ButtonAndStickReachTheControls)
{
    GameController controller(nullptr);
    const int attack = 29, turnRight = 6;
    controller.bindKey(attack, GameController::getKeycodeByName("joy-but-1"), 0, false);
    controller.bindKey(turnRight, GameController::getKeycodeByName("joy-right"), 0, false);
    // Reads the pad once at rest, so that the press below is a change from up to down.
    input_update();
    EXPECT_FALSE(controller.isDown(attack));

    // SDL holds virtual values back until its next joystick update, so nothing shows before
    // input_update. SDL counts buttons from 0 and the binding names from 1: button 0 is
    // "joy-but-1".
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, 0, SDL_JOYSTICK_AXIS_MAX);
    input_update();
    EXPECT_TRUE(controller.isDown(attack));
    EXPECT_TRUE(controller.wasPressed(attack));
    EXPECT_TRUE(controller.isDown(turnRight));

    int x = 0, y = 0;
    // The deflection that counted as the "joy-right" key is now read as an amount: SDL's maximum
    // must arrive as INPUT_AXIS_MAX.
    controller.setJoystickXAxis(GameController::AXIS_X);
    controller.getSelectedJoystickAxes(0, &x, &y);
    EXPECT_EQ(x, INPUT_AXIS_MAX);

    SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
    input_update();
    EXPECT_FALSE(controller.isDown(attack));
}
