// The selection rectangle's drag, outline and inside test, and the offscreen
// unit list.
#include "ui/CombatSelectionRectangle.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

using ui::CombatSelectionRectangle;

TEST(SelectionRectangle, DragLengthOutlineAndInside)
{
    // GUI scales of a 1024 x 768 screen at 1:1.
    CombatSelectionRectangle rect(nullptr, nullptr, nullptr, 0, 1024, 1024);
    EXPECT_FALSE(rect.isDragging());
    rect.startDrag(100, 100);
    rect.setEnd(115, 115);
    EXPECT_FALSE(rect.isDragging());
    EXPECT_TRUE(rect.getOutline().empty());
    rect.setEnd(116, 100);
    EXPECT_TRUE(rect.isDragging());
    // Edges inclusive: 17 pixels wide, one high; top, left, bottom, right.
    auto edges = rect.getOutline();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].x, 100);
    EXPECT_EQ(edges[0].w, 17);
    EXPECT_EQ(edges[0].h, 1);
    EXPECT_EQ(edges[1].h, 1);
    EXPECT_EQ(edges[3].x, 116);
    // Right to left and bottom to top give the same rectangle.
    CombatSelectionRectangle back(nullptr, nullptr, nullptr, 0, 1024, 1024);
    back.startDrag(116, 140);
    back.setEnd(100, 100);
    rect.setEnd(116, 140);
    const auto a = rect.getOutline(), b = back.getOutline();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].w, b[i].w);
        EXPECT_EQ(a[i].h, b[i].h);
    }
    // A 1-pixel-wide drag (16 tall): top and bottom 1 pixel wide.
    CombatSelectionRectangle thin(nullptr, nullptr, nullptr, 0, 1024, 1024);
    thin.startDrag(50, 50);
    thin.setEnd(50, 66);
    edges = thin.getOutline();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].w, 1);
    EXPECT_EQ(edges[2].w, 1);
    EXPECT_EQ(edges[1].h, 17);
    // Inside: edges included, depth below 200.
    EXPECT_TRUE(back.containsProjection(100 / 1024.0f, 100 / 768.0f, 10));
    EXPECT_TRUE(back.containsProjection(116 / 1024.0f, 140 / 768.0f, 199.9f));
    EXPECT_FALSE(back.containsProjection(110 / 1024.0f, 120 / 768.0f, 200));
    EXPECT_FALSE(back.containsProjection(117 / 1024.0f, 120 / 768.0f, 10));
    // A short drag ends without selecting anything.
    thin.endDrag(51, 51);
    EXPECT_FALSE(thin.isDragOn());
}

TEST(SelectionRectangle, ScaledPixelsCutTowardZero)
{
    // A 1280-pixel-wide screen: GUI x 100 is pixel 125, 101 is 126 (126.25).
    CombatSelectionRectangle rect(nullptr, nullptr, nullptr, 0, 1280, 1280);
    rect.startDrag(101, 0);
    rect.setEnd(140, 10);
    const auto edges = rect.getOutline();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].x, 126);
    EXPECT_EQ(edges[3].x, 175);
}

TEST(OffscreenUnitPointers, EachUnitOnce)
{
    ui::OffscreenUnitPointers list;
    game::Unit a, b, c;
    list.addUnit(&a);
    list.addUnit(&a);
    list.addUnit(&b);
    EXPECT_EQ(list.getUnits().size(), 2u);
    list.removeUnit(&c);
    list.removeUnit(&a);
    ASSERT_EQ(list.getUnits().size(), 1u);
    EXPECT_EQ(list.getUnits()[0], &b);
}
