// The GUI driver: one instance, images of every kind, videos, and the
// rebuild of images for a new engine generation.
#include "tests/support/GuiTestSupport.h"

#include "gui/WexelVrellDriver.h"
#include "platform/engine/IVrell3D.h"

#include <memory>

namespace
{
// Builds a whole engine and GUI for each test, with pictures served from an in-memory file table,
// so a test can add or replace a file by assigning to its path.
class Driver : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gui = std::make_unique<EngineGui>("null", 320, 240, devices);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // driver without checking it.
        ASSERT_TRUE(gui->ok());
        gui->files.files["Data/red.png"] = solidPng(4, 4, 255, 0, 0);
        gui->files.files["Videos/logo.png"] = solidPng(2, 2, 0, 0, 255);
        // Messages logged during start-up are dropped here, because tests compare the complete
        // list of lines.
        log.clear();
    }
    // Frees the GUI while the log and the devices still exist. Left to member destruction, the
    // log, declared last, would go first.
    void TearDown() override { gui.reset(); }
    WexelVrellDriver &driver() { return *gui->driver; }
    // Handed to the GUI on construction, so it is declared before gui and destroyed after it.
    input::ScriptedInput devices;
    std::unique_ptr<EngineGui> gui;
    LogCapture log;
};
} // namespace

TEST_F(Driver, ASecondDriverIsRefused)
{
    try
    {
        // The fixture's driver is already alive, so this constructor has to throw; reaching the
        // next line is the failure.
        WexelVrellDriver second(gui->engine, gui->engine->getScene());
        ADD_FAILURE() << "no exception";
    }
    catch (WexelException *exception)
    {
        // The exception is thrown as a pointer, so the handler catches a pointer and deletes it.
        EXPECT_STREQ(exception->GetMessage(), "WexelVrellDriver - Multiple instances not allowed.");
        delete exception;
    }
    EXPECT_TRUE(wx_is_initialised()) << "the first driver's core runs on";
}

TEST_F(Driver, ImagesOfEveryKind)
{
    std::unique_ptr<IWexelImage> first(driver().LoadWexelImage("Data/red.png"));
    std::unique_ptr<IWexelImage> second(driver().LoadWexelImage("Data/red.png"));
    ASSERT_NE(first, nullptr);
    // Loading one file twice gives two engine images that share a name but can be changed
    // separately, while the picture itself is held once.
    EXPECT_NE(first->GetEngineImage(), second->GetEngineImage()) << "two materials";
    EXPECT_STREQ(first->GetEngineImage()->getName(), "wexel;Data/red.png");
    EXPECT_STREQ(second->GetEngineImage()->getName(), "wexel;Data/red.png");
    EXPECT_EQ(first->GetEngineTexture(), second->GetEngineTexture()) << "over one cached texture";
    EXPECT_EQ(first->GetEngineTexture()->getFlags(), 4);
    EXPECT_EQ(first->GetEngineImage()->getBlendMode(), 2);

    std::unique_ptr<IWexelImage> created(driver().CreateImage(16, 8));
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetEngineImage()->getName(), "user_defined");
    EXPECT_EQ(created->GetEngineTexture()->getWidth(), 16);
    std::unique_ptr<IWexelImage> target(driver().GetWexelRenderTarget(2));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->GetEngineTexture()->isRenderTarget());
    // Render targets get blend mode 0, unlike the 2 of the image loaded from a file above.
    EXPECT_EQ(target->GetEngineImage()->getBlendMode(), 0);

    EXPECT_EQ(driver().LoadWexelImage(""), nullptr);
    EXPECT_EQ(driver().LoadWexelImage(nullptr), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "no name is no message";
    EXPECT_EQ(driver().LoadWexelImage("Data/none.png"), nullptr);
    EXPECT_EQ(driver().CreateImage(0, 8), nullptr);
    EXPECT_EQ(driver().GetWexelRenderTarget(99), nullptr);
    // Three failing calls leave four lines, since a missing file is reported by the texture cache
    // and again by the driver. The cache gives the path in lower case, the driver as it was
    // passed.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "TextureCache::loadTexture - Can't find texture: data/none.png",
                               "WexelVrellDriver::LoadWexelImage - Could not load image. (Data/none.png)",
                               "WexelVrellDriver::LoadWexelImage - Could not create image.",
                               "WexelVrellDriver::GetWexelRenderTarget - Could not get render target.",
                           }));
}

TEST_F(Driver, VideosShowTheirOwnImageAndMissingOnesEndInEmptyParentheses)
{
    EXPECT_EQ(driver().ConvertVideoToImage("Videos/none.wmv", nullptr), nullptr);
    // The cast picks the overload that takes a video; a bare nullptr would fit the file name
    // overload as well.
    EXPECT_EQ(driver().ConvertVideoToImage(static_cast<IVrell3D_Video *>(nullptr), nullptr), nullptr);
    // The round parentheses select the vector constructor that repeats one string, here twice,
    // once for each failed call.
    EXPECT_EQ(log.lines(), (std::vector<std::string>(
                               2, "WexelVrellDriver::ConvertVideoToImage - Could not load video. ()")));
    std::unique_ptr<IWexelImage> video(driver().ConvertVideoToImage("Videos/logo.png", nullptr));
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->GetEngineImage(), nullptr);
    // A video image has an engine image to draw with but no texture, so callers must expect null
    // here.
    EXPECT_EQ(video->GetEngineTexture(), nullptr);
    driver().UpdateVideos();

    IVrell3D_Video *engineVideo = gui->engine->loadVideo("Videos/logo.png", nullptr, 1);
    // This overload wraps a video that the caller loaded and still owns; the image shows the
    // video's own engine image.
    std::unique_ptr<IWexelImage> borrowed(driver().ConvertVideoToImage(engineVideo, nullptr));
    EXPECT_EQ(borrowed->GetEngineImage(), engineVideo->getImage());
    // The wrapper goes first. If it freed the video, the release on the next line would act on a
    // dead object.
    borrowed.reset();
    engineVideo->release(); // not the image's to free
}

TEST_F(Driver, NewGenerationGivesImagesNewEngineObjects)
{
    std::unique_ptr<IWexelImage> file(driver().LoadWexelImage("Data/red.png"));
    std::unique_ptr<IWexelImage> target(driver().GetWexelRenderTarget(1));
    std::unique_ptr<IWexelImage> video(driver().ConvertVideoToImage("Videos/logo.png", nullptr));
    std::unique_ptr<IWexelImage> created(driver().CreateImage(4, 4));
    ASSERT_EQ(file->GetEngineTexture()->getWidth(), 4);
    // Kept as a plain pointer to compare identity after the rebuild.
    IVrell3D_Texture *createdTexture = created->GetEngineTexture();

    // The order matters: images let go of their engine objects, then the cache is emptied, and
    // only then does the new generation rebuild the images in place. The IWexelImage pointers held
    // by callers stay the same throughout.
    driver().ReleaseImages();
    EXPECT_EQ(video->GetEngineImage(), nullptr) << "the video was freed";
    driver().ReleaseTextureCache();
    // The picture changes between the generations: a texture kept from the
    // old cache would still be 4 wide (or freed), one of the new cache is 8.
    gui->files.files["Data/red.png"] = solidPng(8, 8, 255, 0, 0);
    driver().nextVrellGeneration(gui->engine->getScene());

    // Fatal on null, because the next check dereferences the texture.
    ASSERT_NE(file->GetEngineTexture(), nullptr) << "from the new cache";
    EXPECT_EQ(file->GetEngineTexture()->getWidth(), 8) << "from the new cache";
    // A fresh load goes through the cache, so getting the same pointer proves that the rebuilt
    // image uses the cached texture and not a private copy.
    std::unique_ptr<IWexelImage> again(driver().LoadWexelImage("Data/red.png"));
    EXPECT_EQ(file->GetEngineTexture(), again->GetEngineTexture()) << "the texture the new cache holds";
    EXPECT_STREQ(file->GetEngineImage()->getName(), "wexel;Data/red.png");
    EXPECT_EQ(file->GetEngineImage()->getBaseTexture(), file->GetEngineTexture());
    // A render target is fetched again from the engine by its index, 1.
    EXPECT_EQ(target->GetEngineTexture(), gui->engine->getRenderTargetTexture(1));
    EXPECT_STREQ(target->GetEngineImage()->getName(), "wexel: null filename");
    EXPECT_EQ(target->GetEngineImage()->getBlendMode(), 0);
    ASSERT_NE(video->GetEngineImage(), nullptr) << "loaded again from its file";
    // A rebuilt image with no file behind it gets this name, also when it was called
    // "user_defined" on creation.
    EXPECT_STREQ(created->GetEngineImage()->getName(), "wexel: null filename");
    // A created image owns its texture (nothing else would free it), so it
    // keeps it across the generation.
    EXPECT_EQ(created->GetEngineTexture(), createdTexture);
    EXPECT_EQ(created->GetEngineImage()->getBaseTexture(), createdTexture);
}

// Uses no fixture, because the test destroys the driver halfway and controls the order of every
// later deletion itself.
TEST(DriverLife, ImagesAndFontsOutliveTheDriver)
{
    input::ScriptedInput devices;
    auto gui = std::make_unique<EngineGui>("null", 320, 240, devices);
    ASSERT_TRUE(gui->ok());
    gui->files.files["Data/red.png"] = solidPng(4, 4, 255, 0, 0);
    gui->files.put("Data/Fonts/menu.nqf", "name = DejaVu Sans\nheight = 16\n");
    // Raw pointers, since both objects are deleted by hand after the driver is gone.
    IWexelImage *image = gui->driver->LoadWexelImage("Data/red.png");
    IWexelFont *font = gui->driver->LoadFont("Data/Fonts/menu.nqf");
    delete gui->driver;
    // Cleared so that gui no longer points at the deleted driver when it is reset at the end.
    gui->driver = nullptr;
    // Deleting the driver also shuts down the GUI core.
    EXPECT_FALSE(wx_is_initialised());
    delete image; // detached: the driver is not touched
    delete font;
    // The engine goes last, after the image and font that were made from it.
    gui.reset();
}
