// Shared pieces of the GUI tests.
#include "tests/support/GuiTestSupport.h"

#include "platform/engine/World.h"

#include <algorithm>

namespace guitest
{
LogCapture::LogCapture()
{
    // Both the logger's own level and the listener's are raised to 4; the list is cleared last, so
    // lines delivered while attaching do not count as captured.
    Logger *logger = Logger::getInstance();
    logger->setLogLevel(4);
    logger->setListenerLogLevel(4);
    logger->setListener(nullptr);
    logger->setListener(this);
    received.clear();
}

LogCapture::~LogCapture()
{
    Logger::getInstance()->setListener(nullptr);
}

// Syncs before handing out the live vector, so contains and clear work on up-to-date lines. The
// reference follows later logging and is emptied by clear.
const std::vector<std::string> &LogCapture::lines()
{
    Logger::getInstance()->syncListener();
    return received;
}

// Matches whole lines, not parts: "abc" is not found in "abc def".
bool LogCapture::contains(const std::string &text)
{
    const auto &all = lines();
    return std::find(all.begin(), all.end(), text) != all.end();
}

void LogCapture::clear()
{
    // Called for its sync, so that lines still on their way are dropped too and do not turn up
    // after the clear.
    lines();
    received.clear();
}
} // namespace guitest

std::vector<unsigned char> solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                                    unsigned char a)
{
    vrell::Image image;
    image.width = width;
    image.height = height;
    // Four bytes per pixel, row after row: 2 x 2 pixels give 16 bytes.
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {r, g, b, a});
    std::vector<unsigned char> png;
    vrell::encodePng(image, png);
    return png;
}

BitmapFontFile printableFont(const std::string &textureName)
{
    BitmapFontFile font;
    font.columns = 10;
    font.rows = 10;
    font.charWidth = 16;
    font.charHeight = 16;
    font.red = font.green = font.blue = 1.0f;
    // Codes 32 to 126 give 95 characters, which leaves the last five of the 100 cells unused. The
    // two vectors grow together, so an index means the same character in both.
    for (int c = 32; c < 127; ++c)
    {
        font.characters.push_back(static_cast<char>(c));
        font.widths.push_back(c == 'i' ? 32 : 64);
    }
    font.count = static_cast<int>(font.characters.size());
    font.textureName = textureName;
    return font;
}

void GuiCoreTest::SetUp()
{
    // A window larger than the virtual screen, so the cursor confinement
    // never cuts what the tests move.
    devices.setWindowRect({0, 0, 2048, 2048});
    devices.setScreenSize(2048, 2048);
    devices.setControllerCount(1);
    // The backend is chosen before input_init, which starts on it.
    input_use_backend(&devices);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE | INPUT_INIT_JOYSTICK_1), 1);
    wx_set_engine(nullptr);
    wx_set_renderer(nullptr);
    wx_set_scale(1024, 1024);
    wx_set_mouse_sensitivity(1, 1);
    wx_init();
    ASSERT_TRUE(wx_is_initialised());
    wx_set_cursor_controller(0, WX_CONTROL_MOUSE);
    // Last, so that a test sees only lines logged after the setup.
    log.clear();
}

void GuiCoreTest::TearDown()
{
    wx_shutdown();
    // Asks for the top window anew each round, because the one just seen is gone after the
    // deletion.
    while (wx_get_window_top() != nullptr)
        wx_delete_window(wx_get_window_top());
    // These switches are global, so a test that changed them would otherwise affect the next.
    wx_set_hotkeys_enabled(true);
    wx_set_joystick_navigation(false);
    input_shutdown();
    // devices is a member of the fixture and dies with it, so the input code must not keep its
    // address.
    input_use_backend(nullptr);
}

void GuiCoreTest::inputFrame(int x, int y, unsigned buttons, std::vector<int> keys)
{
    // Built anew on each call: buttons or keys that are not passed again are missing from the next
    // frame.
    input::ScriptedInput::Frame next;
    next.mouseButtons = buttons;
    next.keys = std::move(keys);
    devices.setFrame(next);
    devices.moveCursor(x, y);
    input_update();
}

void GuiCoreTest::frame(int x, int y, unsigned buttons, std::vector<int> keys)
{
    // Input comes first, so that wx_update works on this frame's mouse and keys and not on the
    // last one's.
    inputFrame(x, y, buttons, std::move(keys));
    wx_update();
}

#include "gui/WexelVrellDriver.h"
#include "platform/engine/IVrell3D.h"

#include <stb_image.h>

#include <filesystem>
#include <unistd.h>

EngineGui::EngineGui(const char *renderer, int width, int height, input::ScriptedInput &devices)
{
    // Set just around the creation and removed on both outcomes, so the choice does not reach
    // engines made later.
    setenv("VARN_RENDERER", renderer, 1);
    engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
    engine->setWindowClassName("VarnGuiTest");
    engine->setWindowTitle(renderer);
    bool created = engine->createWindowedRenderer(width, height, false);
    unsetenv("VARN_RENDERER");
    if (!created)
    {
        // The driver stays null here, which is what ok() reports; the engine is still released by
        // the destructor.
        ADD_FAILURE() << engine->getErrorString();
        return;
    }
    devices.setWindowRect({0, 0, width, height});
    devices.setScreenSize(width, height);
    input_use_backend(&devices);
    input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE);
    // Height is scaled by 4/3, multiplying first because 1024 / 768 alone is 1 in integers: 640 x
    // 480 gives 640, 640.
    wx_set_scale(width, height * 1024 / 768);
    driver = new WexelVrellDriver(engine, engine->getScene(), &files);
    wx_set_mouse_sensitivity(1, 1);
    wx_set_cursor_controller(0, WX_CONTROL_MOUSE);
}

EngineGui::~EngineGui()
{
    // Collected before deleting, since walking on from a deleted window would read its next
    // pointer after its end. The error window is left out.
    std::vector<wx_window *> windows;
    for (wx_window *window = wx_get_window_top(); window != nullptr; window = window->next)
        if (window != wx_get_error_window())
            windows.push_back(window);
    for (wx_window *window : windows)
        wx_delete_window(window);
    // The driver was built on the engine, its scene and files, so it goes before the engine is
    // released.
    delete driver;
    input_shutdown();
    input_use_backend(nullptr);
    engine->release();
}

void EngineGui::render()
{
    wx_render();
    engine->getScene()->render(true);
    // Makes the next pixel call take a new screenshot.
    frameRead = false;
}

// The first call after a render saves a screenshot, decodes it and keeps it; further calls read
// the kept copy until the next render.
std::vector<int> EngineGui::pixel(int x, int y)
{
    if (!frameRead)
    {
        // Set before the attempt, so a failed screenshot is not retried: frame stays empty and
        // each call returns {} until the next render.
        frameRead = true;
        frame.clear();
        std::string path =
            (std::filesystem::temp_directory_path() / ("varn_gui_" + std::to_string(getpid()) + ".png"))
                .string();
        if (!engine->saveScreenshot(path.c_str()))
            return {};
        int channels = 0;
        // The final 3 forces RGB whatever the file holds, which the index below relies on.
        unsigned char *shot = stbi_load(path.c_str(), &frameWidth, &frameHeight, &channels, 3);
        std::filesystem::remove(path);
        if (shot == nullptr)
            return {};
        frame.assign(shot, shot + frameWidth * frameHeight * 3);
        stbi_image_free(shot);
    }
    if (frame.empty() || x < 0 || y < 0 || x >= frameWidth || y >= frameHeight)
        return {};
    // Three bytes per pixel: in a frame 640 wide, (5, 2) starts at byte (2 * 640 + 5) * 3 = 3855.
    const unsigned char *p = &frame[(y * frameWidth + x) * 3];
    return {p[0], p[1], p[2]};
}

const std::vector<Vrell3D_DrawCall> &EngineGui::calls() const
{
    return engine->getScene()->getLastFrameDrawCalls();
}
