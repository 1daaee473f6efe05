// The facade fixture of the widget tests.
#include "tests/support/WexelTestSupport.h"

#include "gui/WexelVrellDriver.h"
#include "platform/engine/IVrell3D.h"

void WexelTest::SetUp()
{
    engine = std::make_unique<EngineGui>(renderer(), 1024, 768, devices);
    ASSERT_TRUE(engine->ok());
    MemoryFiles &files = engine->files;
    files.files["data/fonts/glyphs.png"] = solidPng(160, 160, 255, 255, 255);
    files.files["data/fonts/test.wxf"] = writeBitmapFontFile(printableFont("data/fonts/glyphs.png"));
    files.files["Data/red.png"] = solidPng(8, 8, 255, 0, 0);
    files.files["Data/green.png"] = solidPng(8, 8, 0, 255, 0);
    files.files["Data/blue.png"] = solidPng(8, 8, 0, 0, 255);
    files.files["Data/yellow.png"] = solidPng(8, 8, 255, 255, 0);
    wexel = std::make_unique<Wexel>();
    wexel->SetDriver(engine->driver);
    wexel->LoadDefaultFont("Data/Fonts/Test.wxf");
    font = wexel->LoadFont("data/fonts/test.wxf");
    ASSERT_NE(font, nullptr);
    log.clear();
}

void WexelTest::TearDown()
{
    wexel.reset();
    delete font;
    engine.reset();
}

void WexelTest::frame(int x, int y, unsigned buttons, std::vector<int> keys, int wheel, int ms)
{
    input::ScriptedInput::Frame next;
    next.mouseButtons = buttons;
    next.keys = std::move(keys);
    next.wheel = wheel;
    devices.setFrame(next);
    devices.moveCursor(x, y);
    input_update();
    if (!drawFrames)
    {
        wexel->UpdateEffects(ms);
        wx_update();
        return;
    }
    wexel->Run(ms);
    engine->engine->getScene()->render(true);
}

void WexelTest::click(int x, int y)
{
    frame(x, y);
    frame(x, y, 1);
    frame(x, y);
}
