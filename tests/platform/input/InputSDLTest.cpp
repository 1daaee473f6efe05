// The SDL device layer on the offscreen video driver: it starts, reads and
// stops on a real window, and without one runs with no keyboard or mouse;
// taps between reads are latched.
#include "platform/input/InputDevices.h"

#include "platform/input/InputBackend.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/sdl/PointerMotionSDL.h"
#include "platform/input/sdl/PressLatchSDL.h"
#include "platform/win/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class InputSDLTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        unsetenv("VARN_INPUT");
        input_use_backend(nullptr);
    }
    void TearDown() override { input_shutdown(); }

    static bool anyCodeDown()
    {
        for (int code = 0; code < INPUT_CODE_COUNT; ++code)
        {
            if (input_is_key_down(code))
                return true;
        }
        return false;
    }
};

TEST_F(InputSDLTest, RunsOnAHiddenWindow)
{
    win::HWND window = win::CreateGameWindow("InputSDLTest", "input", 320, 240, win::WindowHidden);
    ASSERT_NE(window, nullptr) << win::getLastError();
    ASSERT_EQ(input_init(window, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE | INPUT_INIT_JOYSTICKS), 1);
    input_set_acquired(true);
    input_set_mouse_limits(320, 240, -2);
    input_set_mouse_position(160, 120, -2);
    for (int frame = 0; frame < 3; ++frame)
        input_update();
    EXPECT_FALSE(anyCodeDown());
    int dx = 1, dy = 1;
    input_get_mouse_state(nullptr, nullptr, &dx, &dy, -2);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    input_shutdown();
    // Starts again after a shutdown, as a restart of the devices does.
    EXPECT_EQ(input_init(window, INPUT_INIT_MOUSE), 1);
    input_update();
    input_shutdown();
    win::DestroyWindow(window);
}

TEST_F(InputSDLTest, WithoutAWindowKeyboardAndMouseStayClosed)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE), 1);
    EXPECT_EQ(input_update(), INPUT_OK);
    EXPECT_FALSE(anyCodeDown());
}

TEST(PressLatchSDL, TapsBetweenReadsCountOnce)
{
    input::PressLatchSDL latch;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_Event released = key;
    released.type = SDL_KEYUP;

    latch.note(key, true, true);
    latch.note(released, true, true);
    latch.note(button, true, true);
    uint8_t keys[256] = {}, buttons[8] = {};
    latch.applyKeys(keys);
    latch.applyButtons(buttons);
    EXPECT_EQ(keys[DIK_SPACE], 0x80) << "pressed and released before the read";
    EXPECT_EQ(buttons[1], 0x80) << "the right button is the game's second";
    uint8_t later[256] = {}, laterButtons[8] = {};
    latch.applyKeys(later);
    latch.applyButtons(laterButtons);
    EXPECT_EQ(later[DIK_SPACE], 0) << "one read only";
    EXPECT_EQ(laterButtons[1], 0);

    latch.note(key, false, false);
    latch.note(button, false, false);
    latch.applyKeys(later);
    latch.applyButtons(laterButtons);
    EXPECT_EQ(later[DIK_SPACE], 0) << "devices not acquired latch nothing";
    EXPECT_EQ(laterButtons[1], 0);
}

// What the reads give when presses and releases come between them: "d" a
// press, "u" a release (the button's real state follows them), "|" a read.
TEST(PressLatchSDL, EveryPressReadsDownWithAnUpReadBetweenTwo)
{
    struct Case
    {
        const char *events;
        const char *reads;
    } cases[] = {
        {"du|", "1"},                  // a tap
        {"du|u|", "10"},               // read once only
        {"dudu|||", "101"},            // a double click inside one frame
        {"d|ud||u|", "1010"},          // held, let go and pressed again in one frame
        {"du|du||", "101"},            // a tap each read: the second waits for an up read
        {"d|||u|", "1110"},            // held across reads
        {"dudududududu||||||||||", "1010101000"}, // a burst is played back, a few clicks
        {"d|d|dd|u|", "1110"},         // pressed again with no release: still one press
    };
    for (const Case &c : cases)
    {
        input::PressLatchSDL latch;
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        SDL_Event release = press;
        release.type = SDL_MOUSEBUTTONUP;
        bool held = false;
        std::string reads;
        for (const char *e = c.events; *e != 0; ++e)
        {
            if (*e == 'd')
            {
                held = true;
                latch.note(press, true, true);
            }
            else if (*e == 'u')
            {
                held = false;
                latch.note(release, true, true);
            }
            else
            {
                uint8_t buttons[8] = {};
                buttons[0] = held ? 0x80 : 0;
                latch.applyButtons(buttons);
                reads += buttons[0] != 0 ? '1' : '0';
            }
        }
        EXPECT_EQ(reads, c.reads) << c.events;
    }

    // A held key's repeats are no new presses.
    input::PressLatchSDL latch;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    uint8_t keys[256] = {};
    latch.note(key, true, true);
    keys[DIK_SPACE] = 0x80;
    latch.applyKeys(keys);
    key.key.repeat = 1;
    latch.note(key, true, true);
    latch.applyKeys(keys);
    EXPECT_EQ(keys[DIK_SPACE], 0x80) << "a repeat read as a release";
}

} // namespace

// The mouse's movement is summed from the pointer positions of the motion
// events; the game's own warps are not movement, whether the server answers
// them with a motion or not.
TEST(PointerMotionSDL, MovementBetweenReadsWithWarps)
{
    struct Step
    {
        char kind; // 'm' motion, 'w' warp, 't' take
        int x, y;
    };
    struct Case
    {
        const char *what;
        std::vector<Step> steps;
        int dx, dy;
    };
    const Case cases[] = {
        {"the first position is no movement", {{'m', 100, 100}, {'t', 0, 0}}, 0, 0},
        {"motions sum", {{'m', 100, 100}, {'m', 110, 95}, {'m', 130, 90}, {'t', 0, 0}}, 30, -10},
        {"one motion after a warp onto the pointer's own spot",
         {{'m', 100, 100}, {'w', 100, 100}, {'m', 100, 85}, {'t', 0, 0}}, 0, -15},
        {"a warp's own motion is no movement",
         {{'m', 100, 100}, {'w', 300, 200}, {'m', 300, 200}, {'m', 310, 200}, {'t', 0, 0}}, 10, 0},
        {"a warp the server never moved to",
         {{'m', 100, 100}, {'w', 300, 200}, {'m', 90, 100}, {'t', 0, 0}}, -10, 0},
        {"warps every read, a motion between each",
         {{'m', 50, 50}, {'w', 50, 50}, {'m', 50, 40}, {'w', 50, 40}, {'m', 50, 30}, {'t', 0, 0}}, 0, -20},
    };
    for (const Case &c : cases)
    {
        input::PointerMotionSDL motion;
        int dx = 99, dy = 99;
        for (const Step &step : c.steps)
        {
            if (step.kind == 'm')
                motion.moved(step.x, step.y);
            else if (step.kind == 'w')
                motion.warped(step.x, step.y);
            else
                motion.take(dx, dy);
        }
        EXPECT_EQ(dx, c.dx) << c.what;
        EXPECT_EQ(dy, c.dy) << c.what;
        motion.take(dx, dy);
        EXPECT_EQ(dx, 0) << c.what << ": taken once";
        EXPECT_EQ(dy, 0) << c.what;
    }
}
