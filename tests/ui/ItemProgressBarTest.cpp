// The item progress bar on mask picture layers 8 to 10: the bar's width by
// the percentage, the label by the use's state, the interrupted label kept
// until a refresh, and the layers cleared once the use hides.
#include "tests/ui/UiTestSupport.h"

#include "core/LocaleManager.h"
#include "gui/WexelWindow.h"
#include "items/ItemProgress.h"
#include "ui/ItemProgressBar.h"
#include "ui/UIEffects.h"

#include <climits>
#include <memory>

using ui::ItemProgressBar;

namespace
{
class ItemProgressBarTest : public UiTest
{
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        game::KRLocaleManager::cleanInstance();
        engine->files.put("Data/Locales/locales.txt", "Ids\n{\n0 = en\n}\n");
        engine->files.put("Data/Locales/configuration.txt", "Gui\n{\nData/Locales/bar.txt\n}\n");
        engine->files.put("Data/Locales/bar.txt", "gui_progressbar_bar_position_x = 412\n"
                                                  "gui_progressbar_bar_size_x = 200\n"
                                                  "gui_progressbar_bar_size_y = 16\n"
                                                  "gui_progressbar_border_size_x = 210\n"
                                                  "gui_progressbar_border_size_y = 24\n"
                                                  "gui_progressbar_label_position_x = 400\n"
                                                  "gui_progressbar_label_size_x = 224\n"
                                                  "gui_progressbar_label_default_text = Working\n"
                                                  "gui_progressbar_interruptedlabel_position_x = 300\n"
                                                  "gui_progressbar_interruptedlabel_default_text = Stopped\n"
                                                  "gui_progressbar_donelabel_default_text = Done\n");
        effects = std::make_unique<ui::UIEffects>(wexel.get(), engine->engine);
        progress.setTotalTicks(100);
        progress.start(nullptr, Vector3(), 0);
    }
    void TearDown() override
    {
        effects.reset();
        game::KRLocaleManager::cleanInstance();
        UiTest::TearDown();
    }
    // One tick of the use and its bar, as the item host runs them.
    void tick(bool hold, bool stop = false)
    {
        const bool wasVisible = progress.isVisible();
        bool refresh = progress.takeRefreshLabel();
        progress.update(Vector3(), 0, hold, stop);
        bool interrupted = false;
        if (progress.checkDone())
            refresh = true;
        else if (progress.checkInterrupted())
            refresh = interrupted = true;
        ItemProgressBar(*effects, progress).run(wasVisible, refresh, interrupted);
    }
    const std::string label() const
    {
        const std::string *text = effects->getMaskPictureText(ItemProgressBar::labelLayer);
        return text != nullptr ? *text : "";
    }
    WexelWindow *layer(int n) const { return effects->getMaskPictureWindow(n); }

    std::unique_ptr<ui::UIEffects> effects;
    game::ItemProgress progress;
};
} // namespace

TEST_F(ItemProgressBarTest, BarGrowsWithThePercentageAndTheLabelFollowsTheUse)
{
    for (int i = 0; i < 37; ++i)
        tick(true);
    ASSERT_NE(layer(ItemProgressBar::barLayer), nullptr);
    EXPECT_EQ(layer(ItemProgressBar::barLayer)->GetSizeX(), 74) << "37 % of 200";
    EXPECT_EQ(layer(ItemProgressBar::barLayer)->GetPositionX(), 412);
    ASSERT_NE(layer(ItemProgressBar::borderLayer), nullptr);
    EXPECT_EQ(layer(ItemProgressBar::borderLayer)->GetSizeX(), 210);
    EXPECT_EQ(label(), "Working");
    EXPECT_EQ(layer(ItemProgressBar::labelLayer)->GetPositionX(), 400);
    EXPECT_EQ(effects->getActiveMaskPictureLayer(), 0) << "the active layer is given back";

    // Let go of execute: the interrupted label is laid out in that tick and
    // stays while later ticks choose the normal one without laying it out.
    tick(false);
    EXPECT_EQ(label(), "Stopped");
    EXPECT_EQ(layer(ItemProgressBar::labelLayer)->GetPositionX(), 300);
    tick(false);
    EXPECT_EQ(label(), "Stopped");
    EXPECT_EQ(ItemProgressBar::barWidth(200, 37), 74);
    EXPECT_EQ(ItemProgressBar::barWidth(INT_MAX, 100), INT_MAX);
    EXPECT_EQ(ItemProgressBar::barWidth(INT_MAX, 50), INT_MAX / 2);
    EXPECT_EQ(ItemProgressBar::barWidth(INT_MIN, 100), INT_MIN);

    // The record hides itself after a while; the layers go with it.
    for (int i = 0; i < game::ItemProgress::hideTicks; ++i)
        tick(false);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(layer(ItemProgressBar::barLayer), nullptr);
    EXPECT_EQ(layer(ItemProgressBar::borderLayer), nullptr);
    EXPECT_EQ(layer(ItemProgressBar::labelLayer), nullptr);
}

TEST_F(ItemProgressBarTest, CompletionShowsTheDoneLabel)
{
    for (int i = 0; i <= 100; ++i)
        tick(true);
    EXPECT_TRUE(progress.isComplete());
    EXPECT_EQ(label(), "Done");
    EXPECT_EQ(layer(ItemProgressBar::barLayer)->GetSizeX(), 200);
}
