// Window effect layers, the black edge window, image holders, the cursor
// table, the stick aim step, the default GUI resources and the fold matrices.
#include "tests/ui/UiTestSupport.h"

#include "core/Matrix.h"
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"
#include "ui/CursorImages.h"
#include "ui/DefaultGuiResources.h"
#include "ui/SmallWindows.h"
#include "ui/WindowEffectLayers.h"

#include <cmath>

using ui::StickAimInput;

// Adds nothing to UiTest but a name of its own. Tests that need the GUI or the engine's files use
// it; the tables and the matrix sums below do without.
class SmallPiecesTest : public UiTest
{
};

TEST_F(SmallPiecesTest, EffectLayersSpanAndScroll)
{
    const int position[2] = {0, 0};
    const int full[2] = {1024, 768};
    ui::WindowEffectLayers layers(wexel.get(), "Data/red.png", "Data/green.png", nullptr, position, full);
    ASSERT_NE(layers.getLayer(2), nullptr) << "a layer without image still gets a window";
    EXPECT_FLOAT_EQ(layers.getLayer(0)->GetCore()->u_span, 0.2f);
    // The layer without image scrolls once through its texture in 50000 milliseconds: half way
    // gives 0.5, and the second half wraps to 0 instead of reaching 1.
    layers.advance(25000);
    EXPECT_FLOAT_EQ(layers.getLayer(0)->GetCore()->u_span, 4.0f);
    EXPECT_FLOAT_EQ(layers.getLayer(2)->GetCore()->tex_v, 0.5f);
    layers.advance(25000);
    EXPECT_FLOAT_EQ(layers.getLayer(2)->GetCore()->tex_v, 0.0f);
    const float u = layers.getLayer(0)->GetCore()->tex_u;
    EXPECT_TRUE(u >= 0.2f && u < 1.0f) << u;

    // At this size the spans are fixed from the start, whereas the full-screen layer above went
    // from 0.2 to 4 over time.
    const int small[2] = {64, 64};
    ui::WindowEffectLayers face(wexel.get(), "Data/red.png", "Data/green.png", "Data/blue.png", position,
                                small);
    EXPECT_FLOAT_EQ(face.getLayer(1)->GetCore()->u_span, 2.0f);
    face.advance(10);
    EXPECT_FLOAT_EQ(face.getLayer(0)->GetCore()->u_span, 1.0f) << "small layers keep their span";
}

TEST_F(SmallPiecesTest, ImageHolderWithoutFileHasNoImage)
{
    // The GUI is shared by all holders and has to be set before one loads its image. It is taken
    // back below, as this test's GUI does not live on.
    ui::GUIImageHolder::setGUI(wexel.get());
    ui::GUIImageHolder missing("Data/no_such_face.png");
    EXPECT_EQ(missing.getImage(), nullptr);
    ui::GUIImageHolder none(nullptr);
    EXPECT_EQ(none.getImage(), nullptr);
    ui::GUIImageHolder face("Data/red.png");
    EXPECT_NE(face.getImage(), nullptr);
    ui::GUIImageHolder::setGUI(nullptr);

    ui::BlackEdgeWindow edge(wexel.get());
    ASSERT_NE(edge.getWindow(), nullptr);
    edge.moveTo(0, 640);
    EXPECT_EQ(edge.getWindow()->GetPositionY(), 640);
    EXPECT_EQ(edge.getWindow()->GetSizeX(), 1024);
}

TEST(CursorTable, StatesAndHotSpots)
{
    EXPECT_STREQ(ui::getCursorImageFile(1), "Data/Cursors/cursor_arrow.tga");
    EXPECT_STREQ(ui::getCursorImageFile(17), "Data/Cursors/cursor_forward.tga");
    EXPECT_STREQ(ui::getCursorImageFile(19), "Data/Cursors/cursor_backward.tga");
    EXPECT_STREQ(ui::getCursorImageFile(24), "Data/Cursors/cursor_aim_spread1.tga");
    EXPECT_STREQ(ui::getCursorImageFile(28), "Data/Cursors/cursor_aim_spread5.tga");
    EXPECT_STREQ(ui::getCursorImageFile(32), "Data/Cursors/cursor_aim_player4.tga");
    // Valid states run from 1 to 32; both neighbours of that range give null.
    EXPECT_EQ(ui::getCursorImageFile(0), nullptr);
    EXPECT_EQ(ui::getCursorImageFile(33), nullptr);
    // These have their hot spot away from the middle of the image, so drawing them centred would
    // shift the point that is clicked.
    for (int state : {1, 3, 4, 5})
        EXPECT_FALSE(ui::isCursorImageCentred(state)) << state;
    for (int state : {2, 6, 15, 32})
        EXPECT_TRUE(ui::isCursorImageCentred(state)) << state;
}

TEST(StickAim, TurnsTowardsTheStick)
{
    float dx = 0, dy = 0;
    // Within 5 units of the centre the angle stays.
    StickAimInput still{3, 4, 0};
    EXPECT_FLOAT_EQ(ui::stickAimStep(90, still, 20, dx, dy), 90);
    EXPECT_NEAR(dx, -1, 1e-5f);
    EXPECT_NEAR(dy, 0, 1e-5f);
    // The orbit keys: 5 degrees times k (1 at 20 ms); 359 + 5 wraps to 4.
    StickAimInput orbit{1000, 0, 1};
    EXPECT_NEAR(ui::stickAimStep(359, orbit, 20, dx, dy), 4, 1e-3f);
    // Far off: turns part of the way; on target: takes the stick direction.
    StickAimInput stick{0, -1000, 0};
    // The stick points to angle 0, so one step from 90 must end between the two, without a jump or
    // an overshoot.
    const float turned = ui::stickAimStep(90, stick, 20, dx, dy);
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 90);
    const float target = ui::stickAimStep(0, stick, 20, dx, dy);
    EXPECT_FLOAT_EQ(target, 0);
    EXPECT_NEAR(dx, 0, 1e-5f);
    EXPECT_NEAR(dy, -1, 1e-5f);
    int x = 0, y = 0;
    // The cursor sits 192 units from the given centre along the direction: 400 - 192 is 208.
    ui::stickAimCursorPosition(500, 400, dx, dy, x, y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 208);
    // No frame time gives no NaN.
    EXPECT_TRUE(std::isfinite(ui::stickAimStep(10, stick, 0, dx, dy)));
}

TEST_F(SmallPiecesTest, DefaultResourcesLoadAndFree)
{
    // The test font's data serves as the thin font. No big font is put there, so that the load has
    // to cope with a missing file.
    engine->files.files["data/fonts/default_thin.wxf"] = engine->files.files["data/fonts/test.wxf"];
    engine->files.files["Data/GUI/Buttons/close.tga"] = solidPng(16, 16, 255, 0, 0);
    ui::loadDefaultGuiResources(wexel.get());
    const ui::DefaultGuiResources &r = ui::defaultGuiResources();
    EXPECT_NE(r.thinFont, nullptr);
    EXPECT_EQ(r.ingameBigFont, nullptr) << "a missing font stays none";
    ASSERT_NE(r.closeButtonStyle, nullptr);
    // There is no separate highlighted picture, so the style uses the normal one, and takes its
    // size from the 16 x 16 image.
    EXPECT_EQ(r.closeButtonStyle->highlightedImage, r.closeImage);
    EXPECT_EQ(r.closeButtonStyle->sizeX, 16);
    ui::freeDefaultGuiResources();
    EXPECT_EQ(ui::defaultGuiResources().thinFont, nullptr);
}

TEST(FoldMatrices, MultiplyAndInverse)
{
    // A new Matrix is the identity, so only the cells of the quarter turn and of the translation,
    // 12 to 14, are set.
    Matrix turn;
    turn.m[0] = 0, turn.m[1] = 1, turn.m[4] = -1, turn.m[5] = 0;
    turn.m[12] = 3, turn.m[13] = 4, turn.m[14] = 5;
    Matrix product;
    turn.multiply(&product, Matrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(product.m[i], turn.m[i]);

    Matrix move;
    move.m[12] = 2, move.m[13] = -7, move.m[14] = 0.5f;
    Matrix inverse;
    ASSERT_TRUE(move.getInverse(&inverse));
    EXPECT_FLOAT_EQ(inverse.m[12], -2);
    EXPECT_FLOAT_EQ(inverse.m[13], 7);
    EXPECT_FLOAT_EQ(inverse.m[14], -0.5f);

    // A turn with a translation cannot be inverted by changing signs alone, so the product is
    // compared with the identity.
    ASSERT_TRUE(turn.getInverse(&inverse));
    turn.multiply(&product, inverse);
    const Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identity.m[i], 1e-5f) << i;

    Matrix flat;
    // A zero on the diagonal flattens z and leaves no inverse. The call has to say so and must not
    // leave infinities from a division by zero in the result.
    flat.m[10] = 0;
    EXPECT_FALSE(flat.getInverse(&inverse));
    for (float value : inverse.m)
        EXPECT_TRUE(std::isfinite(value));
}
