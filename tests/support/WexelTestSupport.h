// The GUI facade on an engine instance for the widget tests: a bitmap font
// (16 x 16 cells, "i" half as wide), coloured pictures, and frames driven by
// the scripted mouse and keyboard through Wexel::Run.
#pragma once
#include "tests/support/GuiTestSupport.h"

#include "gui/Wexel.h"

#include <memory>

class WexelTest : public ::testing::Test
{
  protected:
    virtual const char *renderer() const { return "null"; }
    void SetUp() override;
    void TearDown() override;
    // One frame: the mouse at (x, y) with buttons held (bit n: button n + 1),
    // keys held and a wheel turn, then Wexel::Run with ms and the engine frame.
    void frame(int x, int y, unsigned buttons = 0, std::vector<int> keys = {}, int wheel = 0, int ms = 16);
    // Clicks at (x, y): hover, press, release.
    void click(int x, int y);

    // Off: frames run the effects and the input step only.
    bool drawFrames = true;
    input::ScriptedInput devices;
    std::unique_ptr<EngineGui> engine;
    std::unique_ptr<Wexel> wexel;
    IWexelFont *font = nullptr; // "data/fonts/test.wxf", owned by the test
    LogCapture log;
};
