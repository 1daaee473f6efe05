// Clipped circle areas, and copying a packaged file to disk.
#include "core/ClippedArea.h"
#include "core/FileCopy.h"

#include "LogCapture.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ClippedArea, HalvesOfACircleByTheClipBits)
{
    const struct
    {
        Vector3 point;
        float range;
        int clip;
        bool inside;
    } cases[] = {
        {{5, 0, 0}, 10, 4, true},      // the kept half
        {{-5, 0, 0}, 10, 4, false},    // the cut half
        {{0, 0, 9}, 10, 4, true},      // on the dividing line
        {{0, 0, 11}, 10, 4, false},    // beyond the range
        {{8, 100, 6}, 10, 4, true},    // exactly at the range, height ignored
        {{-5, 0, 0}, 10, 8, true},
        {{-5, 0, 0}, 10, 12, true},    // the whole circle
        {{5, 0, 0}, 10, 12, true},
        {{5, 0, 0}, 10, 3, false},     // bits 1 and 2 keep no half
        {{0, 0, 5}, 10, 3, true},
        {{0, 0, 0}, 0, 0, true},       // range 0: the centre alone
        {{0.001f, 0, 0}, 0, 15, false},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(isInsideClippedArea(c.point, Vector3(), c.range, c.clip), c.inside)
            << c.point.x << "," << c.point.z << " clip " << c.clip;
        ClippedArea area;
        area.set(Vector3(), c.range, c.clip);
        EXPECT_EQ(area.isInside(c.point), c.inside);
    }
    ClippedArea area;
    area.set(Vector3(1, 2, 3), 4, 12);
    area.clear();
    EXPECT_FLOAT_EQ(area.range, 0);
    EXPECT_EQ(area.clip, 0);
    EXPECT_FLOAT_EQ(area.center.z, 0);
}

TEST(FileCopy, CopiesBytesWholeAndReportsFailure)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    const std::string binary("a\r\nb\0c\x1a\xff", 8);
    writeWholeFile("Data/source.bin", binary);
    EXPECT_TRUE(copyFile("Data/source.bin", "copy.bin"));
    EXPECT_EQ(readWholeFile("copy.bin"), binary);
    // No such source: an empty file.
    writeWholeFile("empty.bin", "old");
    EXPECT_TRUE(copyFile("Data/none.bin", "empty.bin"));
    EXPECT_TRUE(std::filesystem::exists("empty.bin"));
    EXPECT_EQ(readWholeFile("empty.bin"), "");
    // A destination that cannot be written.
    LogCapture log;
    EXPECT_FALSE(copyFile("Data/source.bin", "no/such/dir/copy.bin"));
    EXPECT_TRUE(log.contains("copyFile - Could not write the destination file: no/such/dir/copy.bin", 1));
}
