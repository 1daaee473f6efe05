// The id file and the batch file of a record set.
#include "ani/AniRecordSet.h"

#include "tests/core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace game;

namespace
{

// Checks the text functions behind a record set: reading the set's id, and building, adding,
// listing and removing numbered blocks in the batch script and the camera dump script. The block
// tests start from a freshly made file text, change that string in place through the insert and
// remove functions, then search it or read it back. New blocks go in at a marker line, so a batch
// text without one takes no block.
TEST(AniRecordSet, IdStrings)
{
    LogCapture log;
    // An id may have up to 31 characters: id31 is still taken, id32 is one too long. Both strings
    // must outlive cases, which keeps only their c_str pointers.
    const std::string id31(31, 'a'), id32(32, 'a');
    struct Case
    {
        // Null stands for a file that could not be opened, which logs a different error from a
        // file that opened but held no id.
        const char *text;
        std::string expected;
        const char *error;
    } cases[] = {
        {nullptr, "no_id", "Failed to open aniid.txt file."},
        {"", "no_id", "aniid.txt file did not contain any id string."},
        {"// only a comment\n\n", "no_id", "aniid.txt file did not contain any id string."},
        {"  sandbox  \nother\n", "sandbox", nullptr},
        {id31.c_str(), id31, nullptr},
        {id32.c_str(), "no_id", "aniid.txt contained an invalid id string."},
        {"../up", "no_id", "aniid.txt contained an invalid id string."},
        {"a;b", "no_id", "aniid.txt contained an invalid id string."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        log.clear();
        EXPECT_EQ(readAniIdString(c.text, c.text ? int(std::strlen(c.text)) : 0), c.expected);
        // Where no error is expected, the search is for the recorder's message prefix, so a
        // surprise message fails the case too.
        EXPECT_EQ(log.contains(c.error ? c.error : "AniRecorder::"), c.error != nullptr);
    }
}

TEST(AniRecordSet, BatchBlocksRoundTrip)
{
    std::string text = makeAniBatchFile("set");
    EXPECT_EQ(text, "#!krs -nopp\r\n\r\n// automatically generated file, hand edit at your own risk.\r\n\r\n"
                    "script ani_batch_file_set\r\n\r\nsub play_ani_batch\r\n"
                    "// <--- ANIBATCH_ADD_MARKER --->\r\n// (keep your hands off this one)\r\n\r\n"
                    "endSub\r\n\r\nendScript\r\n\r\n");
    // The blocks go in as 10, 1, 2 and are read back below in the order 1, 2, 10. Block 10 has an
    // empty id string, so its unit number 12 is written instead.
    ASSERT_TRUE(insertAniBatchBlock(text, makeAniBatchBlock(10, "", 12, "set")));
    ASSERT_TRUE(insertAniBatchBlock(text, makeAniBatchBlock(1, "guard_1", 0, "set")));
    ASSERT_TRUE(insertAniBatchBlock(text, makeAniBatchBlock(2, "0", 0, "set")));
    EXPECT_NE(text.find("\r\n// <--- START-ANI-ID-10 --->\r\nsetUnitByIdString 12\r\nshowUnit\r\n"
                        "startAniPlay record_10_set\r\nrestoreUnit\r\n// <--- END-ANI-ID-10 --->\r\n\r\n"),
              std::string::npos);
    std::vector<AniBatchUnit> units = readAniBatchUnits(text);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].recordNumber, 1);
    EXPECT_EQ(units[0].unitIdString, "guard_1");
    EXPECT_EQ(units[1].recordNumber, 2);
    // Numbers and id strings share one script command, so the id "0" reads back as unit number 0
    // and as the string "0".
    EXPECT_EQ(units[1].unitNumber, 0);
    EXPECT_EQ(units[1].unitIdString, "0");
    EXPECT_EQ(units[2].recordNumber, 10);
    EXPECT_EQ(units[2].unitNumber, 12);

    // Removing block 1 leaves block 10 alone.
    EXPECT_TRUE(removeAniBatchBlock(text, 1));
    EXPECT_FALSE(hasAniBatchBlock(text, 1));
    EXPECT_TRUE(hasAniBatchBlock(text, 10));
    EXPECT_FALSE(removeAniBatchBlock(text, 1));
    EXPECT_EQ(readAniBatchUnits(text).size(), 2u);
    std::string noMarker = "script x\r\n";
    EXPECT_FALSE(insertAniBatchBlock(noMarker, "block"));
}

TEST(AniRecordSet, CameraDumps)
{
    std::string text = makeAniCameraDumpFile("set");
    EXPECT_EQ(findFreeAniCameraDump(text), 0);
    AniCameraView view;
    view.angle = 45;
    view.betaAngle = -10.5f;
    view.zoom = 30;
    view.position[0] = 1, view.position[1] = 2, view.position[2] = 3;
    view.targetOffset[1] = 0.25f;
    // The free number is looked up in the text itself, so each dump must be inserted before the
    // next look-up; the three get 0, 1 and 2.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(insertAniCameraDumpBlock(text, makeAniCameraDumpBlock(findFreeAniCameraDump(text), view)));
    EXPECT_EQ(listAniCameraDumps(text), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(removeAniCameraDumpBlock(text, 1));
    EXPECT_EQ(findFreeAniCameraDump(text), 1);
    // The position 1, 2, 3 is split up: setPosition takes x and z, and the y of 2 goes into
    // setPositionHeight.
    EXPECT_NE(text.find("\r\n// <--- START-CAMERADUMP-2 --->\r\n\r\nsub dumped_camera_position_2\r\n"
                        "setCameraMode camera_centric\r\nsetCameraAngleFloat 45.000000\r\n"
                        "setCameraBetaAngleFloat -10.500000\r\nsetCameraFloatZoom 30.000000\r\n"
                        "setPosition s,1.000000,3.000000\r\nsetPositionHeight 2.000000\r\nsetCameraPosition\r\n"
                        "setFloatValue 0.000000;setCameraPositionOffsetXToFloatValue\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("setFloatValue 0.250000;setCameraTargetOffsetYToFloatValue\r\nsetFloatValue "
                        "0.000000;setCameraTargetOffsetZToFloatValue\r\nendSub\r\n\r\n"
                        "// <--- END-CAMERADUMP-2 --->\r\n\r\n// <--- CAMDUMP_ADD_MARKER --->"),
              std::string::npos);

    // Dump 1 is not taken for dump 10.
    std::string other = makeAniCameraDumpFile("set");
    insertAniCameraDumpBlock(other, makeAniCameraDumpBlock(2, view));
    insertAniCameraDumpBlock(other, makeAniCameraDumpBlock(10, view));
    EXPECT_EQ(listAniCameraDumps(other), (std::vector<int>{2, 10}));

    // The listing agrees with the look-up of each number on hand-edited
    // texts: leading zeros, numbers past the limit, a sub name cut short.
    const std::string odd = "sub dumped_camera_position_05\r sub dumped_camera_position_7 "
                            "sub dumped_camera_position_sub dumped_camera_position_3\r"
                            "sub dumped_camera_position_0\rsub dumped_camera_position_123\r"
                            "sub dumped_camera_position_98\r sub dumped_camera_position_99\r";
    // In odd, 05 is not taken for 5, 7 fails because a space follows it instead of a carriage
    // return, and 123 is out of range. The cut-short name does not hide the 3 right after it. 98
    // is found but 99 is not, although both are written alike.
    std::vector<int> looked;
    for (int n = 0; n < aniCameraDumpLimit; ++n)
        if (hasAniCameraDump(odd, n))
            looked.push_back(n);
    EXPECT_EQ(looked, (std::vector<int>{0, 3, 98}));
    EXPECT_EQ(listAniCameraDumps(odd), looked);
    EXPECT_EQ(findFreeAniCameraDump(odd), 1);

    std::string full = makeAniCameraDumpFile("set");
    for (int n = 0; n < aniCameraDumpLimit; ++n)
        insertAniCameraDumpBlock(full, makeAniCameraDumpBlock(n, view));
    // With every number below the limit in use, the look-up answers -1, so callers must test for
    // it before building a block.
    EXPECT_EQ(findFreeAniCameraDump(full), -1);
}

} // namespace
