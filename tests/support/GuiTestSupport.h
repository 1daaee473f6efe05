// Shared pieces of the GUI tests: a log capture, the GUI core on the
// scripted input devices, and font and picture files made in memory.
#pragma once
#include "../core/LogRepeats.h"
#include "../core/MemoryFileSource.h"
#include "core/FileSource.h"
#include "core/Logger.h"
#include "gui/BitmapFontFile.h"
#include "gui/WexelCore.h"
#include "platform/input/InputDevices.h"
#include "platform/input/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Each test library has its own capture; the namespace keeps them apart
// where one program links two of them.
namespace guitest
{
class LogCapture final : public ILoggerListener
{
  public:
    LogCapture();
    ~LogCapture() override;
    void logMessage(const char *text, int) override
    {
        if (size_t repeats = repeatsOfLogLine(text); repeats > 0 && !received.empty())
            received.insert(received.end(), repeats, std::string(received.back()));
        else
            received.push_back(text);
    }
    // Every line logged since the capture began (or the last clear).
    const std::vector<std::string> &lines();
    bool contains(const std::string &text);
    void clear();

  private:
    std::vector<std::string> received;
};
} // namespace guitest
using guitest::LogCapture;

// A PNG of one colour.
std::vector<unsigned char> solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                                    unsigned char a = 255);
// A font of 95 printable characters from ' ' on, in a 10 x 10 grid of
// 16 x 16 unit cells, every glyph a full white cell of width 64, except "i"
// (width 32); its texture is textureName.
BitmapFontFile printableFont(const std::string &textureName);

// The GUI core without an engine (1024 x 768 units) on the scripted input
// devices, with cursor 0 on the mouse.
class GuiCoreTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // One frame: the mouse at (x, y) with buttons (bit n: button n + 1) and
    // keys held, read by the input devices, then the GUI update.
    void frame(int x, int y, unsigned buttons = 0, std::vector<int> keys = {});
    // As frame, without the GUI update.
    void inputFrame(int x, int y, unsigned buttons = 0, std::vector<int> keys = {});

    input::ScriptedInput devices;
    LogCapture log;
};

class IVrell3D;
class WexelVrellDriver;
struct Vrell3D_DrawCall;

// The GUI on a real engine instance (renderer "gl" or "null") with its
// driver, reading files from memory, on the scripted input devices.
class EngineGui
{
  public:
    EngineGui(const char *renderer, int width, int height, input::ScriptedInput &devices);
    ~EngineGui();
    bool ok() const { return driver != nullptr; }
    // Draws the GUI and renders the frame.
    void render();
    // The pixel of the last frame, {} when it cannot be read.
    std::vector<int> pixel(int x, int y);
    const std::vector<Vrell3D_DrawCall> &calls() const;

    MemoryFiles files;
    IVrell3D *engine = nullptr;
    WexelVrellDriver *driver = nullptr;

  private:
    std::vector<unsigned char> frame;
    int frameWidth = 0, frameHeight = 0;
    bool frameRead = false;
};
