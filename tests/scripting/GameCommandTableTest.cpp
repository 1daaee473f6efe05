#include "scripting/GameCommandTable.h"
#include <gtest/gtest.h>
TEST(GameCommandTable, Placeholder) { EXPECT_EQ(game::gameCommandTable[0].id, 500); }
