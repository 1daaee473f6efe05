// Editing ani scripts: smoothing with the triangle weights, the lines
// deleted and added, unwrapped aims, deleting ticks and saving.
#include "ani/AniTool.h"

#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using game::AniTool;
using game::formatAniToolNumber;

namespace
{

// Builds small ani scripts from lists of positions and aims, edits them with AniTool and reads the
// changed text back. makeRecord turns positions into the relative move lines of a record, and
// readX sums such lines up again, so smoothing can be checked on positions. In the tool, setText
// or loadFile comes first, then the start and end ticks are selected, and the edit works on that
// selection. The remaining tests cover deleting ticks, loading and saving, and the number format.
struct Point
{
    float x = 0, y = 0, z = 0;
};

// A record whose entry i is the unit after block i; the last tick is empty.
std::string makeRecord(const std::vector<Point> &p, const std::vector<float> &aims = {})
{
    // p needs at least one entry, as entry 0 supplies the absolute start. Every entry gives one
    // aniTick, the last one being the empty tick added at the end, so n points make n ticks.
    // aims[0] is never written.
    std::string text = "#!krs -nopp\r\nscript ani_t\r\n\r\nsub play_ani\r\n\r\naniStart\r\naniWarp s," +
                       formatAniToolNumber(p[0].x) + "," + formatAniToolNumber(p[0].z) + "\r\naniHeight " +
                       formatAniToolNumber(p[0].y) + "\r\naniRots 0,0,0\r\n";
    for (size_t i = 1; i < p.size(); ++i)
    {
        const float d[3] = {p[i].x - p[i - 1].x, p[i].y - p[i - 1].y, p[i].z - p[i - 1].z};
        const char *names[3] = {"aniMoveX ", "aniMoveY ", "aniMoveZ "};
        for (int k = 0; k < 3; ++k)
            if (d[k] != 0)
                text += names[k] + formatAniToolNumber(d[k]) + "\r\n";
        if (i < aims.size())
            text += "aniAim " + formatAniToolNumber(aims[i]) + "\r\n";
        text += "aniTick\r\n";
    }
    return text + "aniTick\r\naniWaitUntilAnisEnded\r\naniEnd\r\n\r\nendSub\r\n\r\nendScript\r\n\r\n";
}

// The x of every entry, summed back from the moves.
std::vector<float> readX(const std::string &text, size_t entries)
{
    std::vector<float> x(entries, 0.0f);
    // The 10 skips "aniWarp s,", and the 8 below skips "aniMoveX".
    x[0] = std::strtof(text.c_str() + text.find("aniWarp s,") + 10, nullptr);
    size_t l = text.find("aniStart");
    for (size_t i = 1; i < entries; ++i)
    {
        size_t m = text.find("aniTick", l + 1);
        size_t move = text.find("aniMoveX", l + 1);
        // A move counts for this block only if it stands before the block's aniTick. Where there
        // is none left, find returns npos, which is larger than any position, and the x stays the
        // same.
        x[i] = x[i - 1] + (move < m ? std::strtof(text.c_str() + move + 8, nullptr) : 0.0f);
        l = m;
    }
    return x;
}

void selectAll(AniTool &tool)
{
    tool.setStartTick(0);
    tool.setEndTick(tool.getTickCount());
}

class AniToolTest : public ::testing::Test
{
  protected:
    LogCapture log;
    AniTool tool;
};

TEST_F(AniToolTest, HalfWidthOneChangesNothing)
{
    std::string record = makeRecord({{0, 1, 0}, {1, 1, 0}, {3, 1.5f, 0}, {6, 1, 0.25f}, {10, 1, 0.25f}});
    tool.setText(record);
    selectAll(tool);
    // At half width 1 an entry is weighed with itself alone, so the text must come back byte for
    // byte.
    tool.smoothPosition(1);
    EXPECT_EQ(tool.getText(), record);
}

TEST_F(AniToolTest, HalfWidthTwoWeighsNeighbours)
{
    std::vector<Point> p;
    for (float x : {0.0f, 1.0f, 3.0f, 6.0f, 10.0f, 15.0f, 21.0f, 28.0f})
        p.push_back({x, 0, 0});
    tool.setText(makeRecord(p));
    selectAll(tool);
    tool.smoothPosition(2);
    std::vector<float> x = readX(tool.getText(), p.size());
    // Block 1 (the opening lines, before tick 0) stays as recorded.
    EXPECT_EQ(x[1], p[1].x);
    // The weights are 1, 2, 1. For entry 2 that gives (1 + 2 * 3 + 6) / 4 = 3.25.
    for (size_t i = 2; i + 2 < p.size(); ++i)
        EXPECT_NEAR(x[i], (p[i - 1].x + 2 * p[i].x + p[i + 1].x) / 4, 1e-4) << i;
    // Next to the end the last entry is left out: (p[i-1] + 2 p[i]) / 3.
    size_t i = p.size() - 2;
    // For entry 6 this is (15 + 2 * 21) / 3 = 19.
    EXPECT_NEAR(x[i], (p[i - 1].x + 2 * p[i].x) / 3, 1e-4);
}

TEST_F(AniToolTest, SmallDifferencesLoseTheirLinesAndNewOnesAreAdded)
{
    tool.setText(makeRecord({{}, {}, {}, {1.2f, 0.0002f, 0}, {1.2f, 0, 0}, {1.2f, 0, 0}, {1.2f, 0, 0}}));
    selectAll(tool);
    tool.smoothPosition(2);
    const std::string &text = tool.getText();
    // The height of 0.0002 is spread out as 0.00005, 0.0001 and 0.00005. The steps between them
    // are too small for a line, so the old aniMoveY lines go as well.
    EXPECT_EQ(text.find("aniMoveY"), std::string::npos) << text;
    // Block 2 had no move; it gains one of 0.3 just before its aniTick.
    EXPECT_NE(text.find("aniRots 0,0,0\r\naniTick\r\naniMoveX 0.3\r\naniTick\r\n"), std::string::npos) << text;
}

TEST_F(AniToolTest, AimsAreUnwrappedBeforeSmoothing)
{
    tool.setText(makeRecord({{}, {}, {}, {}}, {0, 170, -175, -175}));
    selectAll(tool);
    // At half width 1 only the unwrapping shows. From 170 to -175 the short way is 15 degrees up,
    // so the aim becomes 185, and the next -175 follows it.
    tool.smoothAim(1);
    const std::string &text = tool.getText();
    EXPECT_NE(text.find("aniAim 170\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("aniAim 185\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("aniAim -175"), std::string::npos) << text;
    // Aims far past a float's whole degrees end within half a turn at once.
    tool.setText(makeRecord({{}, {}, {}}, {0, 1e10f, -1e10f}));
    selectAll(tool);
    // Floats near 1e10 lie 1024 apart, so adding or taking off 360 would leave the value
    // unchanged, and a loop of single turns would never end.
    tool.smoothAim(0);
    EXPECT_EQ(tool.getTickCount(), 3);
}

TEST_F(AniToolTest, DeletingTicksAndCommentedTicks)
{
    std::vector<Point> p(30);
    std::string record = makeRecord(p);
    // A commented aniTick is no tick.
    record.insert(record.find("aniStart"), "// aniTick aniStart\r\n");
    tool.setText(record);
    EXPECT_EQ(tool.getTickCount(), 30);
    tool.setStartTick(10);
    tool.setEndTick(20);
    // The end tick is not part of the selection: 10 to 20 removes ten ticks and leaves 20, with
    // the selection closed up to one point.
    tool.deleteSelection();
    EXPECT_EQ(tool.getTickCount(), 20);
    EXPECT_EQ(tool.getSelectionStart(), tool.getSelectionEnd());

    tool.setText("no record here");
    tool.setStartTick(0);
    EXPECT_TRUE(log.contains("AniToolImpl::getTickPosition - Failed to find aniStart."));
    EXPECT_EQ(tool.getSelectionStart(), 0);
    tool.setEndTick(5);
    // Without an aniStart, ticks cannot be turned into text positions, so the start falls back to
    // 0 and the end to the length of the text.
    EXPECT_EQ(tool.getSelectionEnd(), int(tool.getText().size()));
}

TEST_F(AniToolTest, LoadAndSave)
{
    TempDir dir;
    std::string path = dir.file("ani_t.krs");
    EXPECT_FALSE(tool.loadFile(path.c_str()));
    // A failed load leaves no file name behind, so saveFile has nowhere to write.
    EXPECT_FALSE(tool.saveFile());
    EXPECT_TRUE(log.contains("AniTool::saveFile() - Cannot save, no filename given (no file loaded)."));
    std::string record = makeRecord({{0, 2.5f, 0}, {1, 2.5f, 0}, {2, 2.5f, 0}});
    writeWholeFile(path, record);
    ASSERT_TRUE(tool.loadFile(path.c_str()));
    EXPECT_EQ(tool.getTickCount(), 3);
    EXPECT_TRUE(tool.saveFile());
    EXPECT_EQ(readWholeFile(path), record);
    tool.close();
    EXPECT_FALSE(tool.saveFileAs(path.c_str()));
    EXPECT_TRUE(log.contains("AniTool::saveFileAs - Error while writing data to file."));
    // After close there is no text left: saveFileAs returns false, and the file that held the
    // record is now empty.
    EXPECT_EQ(readWholeFile(path), "");

    // An endless device is refused before it is read.
    std::filesystem::create_symlink("/dev/zero", dir.file("ani_zero.krs"));
    EXPECT_FALSE(tool.loadFile(dir.file("ani_zero.krs").c_str()));
    EXPECT_TRUE(log.contains("AniTool::loadFile - " + dir.file("ani_zero.krs") + " is not a regular file, not read."));
}

TEST(AniToolNumbers, SevenSignificantDigits)
{
    struct Case
    {
        float value;
        const char *text;
    } cases[] = {{0.5f, "0.5"}, {12.25f, "12.25"}, {0.00012f, "0.00012"}, {1.0f / 3, "0.3333333"}, {-2, "-2"}};
    // Trailing zeros and a bare decimal point are dropped, and small values such as 0.00012 are
    // written without an exponent. makeRecord depends on this form for its byte comparisons.
    for (const Case &c : cases)
        EXPECT_EQ(formatAniToolNumber(c.value), c.text);
}

} // namespace
