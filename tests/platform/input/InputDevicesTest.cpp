// The input devices module on the scripted device layer: the code table,
// its previous state, focus, cursor confinement and device failures.
#include "platform/input/InputDevices.h"

#include "platform/input/KeyCodes.h"
#include "platform/input/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

using input::Device;
using input::ScriptedInput;

namespace
{

class InputDevicesTest : public ::testing::Test
{
  protected:
    void SetUp() override { input_use_backend(&devices); }
    void TearDown() override
    {
        input_shutdown();
        input_use_backend(nullptr);
    }

    ScriptedInput devices;
};

TEST_F(InputDevicesTest, KeyHeldOverTwoUpdatesIsPressedOnlyOnce)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE), 1);
    ScriptedInput::Frame frame;
    frame.keys = {DIK_A};
    devices.setFrame(frame);
    input_update();
    EXPECT_TRUE(input_is_key_down(DIK_A));
    EXPECT_TRUE(input_was_key_pressed(DIK_A));
    input_update();
    EXPECT_TRUE(input_is_key_down(DIK_A));
    EXPECT_FALSE(input_was_key_pressed(DIK_A));
    devices.setFrame({});
    input_update();
    EXPECT_FALSE(input_is_key_down(DIK_A));
}

} // namespace
