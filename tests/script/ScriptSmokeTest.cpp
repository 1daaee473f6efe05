/*
 * Pins the hash of one short name to a known value.
 */
#include "script/Script.h"
#include <gtest/gtest.h>
TEST(Smoke, NameHash) { EXPECT_EQ(nameHash("abc"), 31127); }
