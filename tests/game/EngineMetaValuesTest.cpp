/*
 * Exercises the named integer values that EngineMetaValues keeps behind static calls, with no
 * object to create. Values are set and read back by exact name, and an unset name reads as 0. The
 * table is then filled to its limit, so the order of the steps matters: the refusal shows only
 * once 10001 names are in.
 */
#include "game/EngineMetaValues.h"

#include "../core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using game::EngineMetaValues;

TEST(EngineMetaValues, SetGetAndTheNameCap)
{
    EXPECT_FALSE(EngineMetaValues::hasMetaValue("never"));
    EXPECT_EQ(EngineMetaValues::getMetaValueInt("never"), 0);
    EngineMetaValues::setMetaValueInt("minus", -42);
    EXPECT_TRUE(EngineMetaValues::isMetaValueInt("minus"));
    EXPECT_EQ(EngineMetaValues::getMetaValueInt("minus"), -42);
    EXPECT_FALSE(EngineMetaValues::hasMetaValue("Minus")) << "names compare exactly";

    // "minus" is the first name; 10001 names fit, the 10002nd is refused.
    for (int i = 1; i < 10001; ++i)
        EngineMetaValues::setMetaValueInt(("name" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(EngineMetaValues::getMetaValueInt("name10000"), 10000);
    LogCapture log;
    EngineMetaValues::setMetaValueInt("one_too_many", 1);
    EXPECT_FALSE(EngineMetaValues::hasMetaValue("one_too_many"));
    EXPECT_TRUE(
        log.contains("EngineMetaValues::setMetaValueInt - Failsafe meta value amount limit reached.", 1));
    // A full table refuses new names only. An existing one can still be changed, and doing so adds
    // no second failsafe message.
    EngineMetaValues::setMetaValueInt("minus", 7);
    EXPECT_EQ(EngineMetaValues::getMetaValueInt("minus"), 7);
    EXPECT_EQ(log.count("Failsafe"), 1);
}
