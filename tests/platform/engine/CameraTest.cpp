// The engine camera: field of view with its factor, orthographic bounds, the
// projection of world points, the side vector and the render target size.
#include "platform/engine/IVrell3D.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
// Checks the engine camera's geometry in two ways: through the engine interface on the null
// renderer, and straight through vrell::cameraViewProjection and vrell::projectToScreen without an
// engine. The fixture creates an engine before a test body runs and borrows the camera of its
// scene, so camera settings do not carry over between tests. Tests whose results depend on the
// picture's shape first open a 160 x 80 window. Expected values are worked out by hand or compared
// with a second route through the engine, such as matrix against point projection or side planes
// against point projection.
class EngineCamera : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Must be in the environment before the engine is created; the last argument overwrites a
        // value that is already set.
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
        // Borrowed from the scene. TearDown releases the engine alone, so the pointer must not be
        // used after that.
        camera = engine->getScene()->getCamera();
    }
    void TearDown() override
    {
        engine->release();
        // Without this the choice of renderer would carry over to tests run later in the same
        // process.
        unsetenv("VARN_RENDERER");
    }
    IVrell3D *engine = nullptr;
    IVrell3D_Camera *camera = nullptr;
};
} // namespace

TEST_F(EngineCamera, PerspectiveProjectsByTheFieldOfViewAndTheFactor)
{
    // 160 x 80 window: aspect 2.
    ASSERT_TRUE(engine->createWindowedRenderer(160, 80, false));
    camera->setPosition(0, 0, -10);
    camera->setTarget(0, 0, 0);
    camera->setUpVector(0, 1, 0);
    // The factor comes first, the angle second; their product, 0.5 * 1.0, is the vertical angle.
    camera->setFieldOfView(0.5f, 1.0f); // vertical 0.5 rad
    EXPECT_EQ(camera->getFieldOfView(), 1.0f);
    EXPECT_EQ(camera->getFieldOfViewFactor(), 0.5f);

    // Half the vertical angle at distance 10: 10 * tan(0.25) is about 2.553, the height that lands
    // exactly on the upper edge of the picture.
    const float top = 10 * std::tan(0.25f);
    const struct
    {
        // sx and sy are fractions of the picture, from 0, 0 at the upper left to 1, 1 at the lower
        // right. With aspect 2 the half width is 2 * top, so x = -top lies halfway to the left
        // edge: (1 - 0.5) / 2 = 0.25.
        float x, y, z;
        bool projectable;
        float sx, sy;
    } cases[] = {
        {0, 0, 0, true, 0.5f, 0.5f},     {0, top, 0, true, 0.5f, 0},
        {0, -top, 0, true, 0.5f, 1},     {2 * top, 0, 0, true, 1, 0.5f}, // aspect 2: twice as wide
        {-top, 0, 0, true, 0.25f, 0.5f}, {0, 0, -20, false, 0, 0},       // behind
    };
    for (const auto &c : cases)
    {
        float sx = -1, sy = -1;
        EXPECT_EQ(camera->projectPoint(c.x, c.y, c.z, sx, sy), c.projectable)
            << c.x << " " << c.y << " " << c.z;
        // A point behind the eye has no place in the picture, so its outputs are not looked at.
        if (c.projectable)
        {
            EXPECT_NEAR(sx, c.sx, 0.0001f) << c.x << " " << c.y;
            EXPECT_NEAR(sy, c.sy, 0.0001f) << c.x << " " << c.y;
        }
    }
    float x, y, z;
    // Looking along +z with y up, the side vector is +x, the same way in which sx grows in the
    // cases above.
    camera->getSideVector(x, y, z);
    EXPECT_NEAR(x, 1, 0.0001f);
    EXPECT_NEAR(z, 0, 0.0001f);
}

TEST_F(EngineCamera, OrthographicShowsTheGroundRectangleFromAbove)
{
    camera->setPosition(0, 500, 0);
    camera->setTarget(0, 0, 0);
    // The view goes straight down, so up cannot be the y axis, which would be parallel to it; +x
    // takes its place.
    camera->setUpVector(1, 0, 0);
    EXPECT_FALSE(camera->isOrthographic());
    // The order is lowest x, highest x, lowest z, highest z. So sy = (30 - x) / 40 and sx = (20 -
    // z) / 20; the point 20, 10 gives sy 0.25 and sx 0.5.
    camera->setOrthographic(-10, 30, 0, 20);
    ASSERT_TRUE(camera->isOrthographic());
    float b[4];
    camera->getOrthographicBounds(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(b[1], 30);
    EXPECT_EQ(b[2], 0);

    // Up the picture is +x; to the right is -z.
    const struct
    {
        float x, z, sx, sy;
    } cases[] = {{10, 10, 0.5f, 0.5f}, {30, 20, 0, 0}, {-10, 0, 1, 1}, {30, 0, 1, 0}, {20, 10, 0.5f, 0.25f}};
    for (const auto &c : cases)
    {
        float sx = -1, sy = -1;
        // The height of 3 has no effect on the result, since the parallel projection looks
        // straight down.
        ASSERT_TRUE(camera->projectPoint(c.x, 3, c.z, sx, sy));
        EXPECT_NEAR(sx, c.sx, 0.0001f) << c.x << " " << c.z;
        EXPECT_NEAR(sy, c.sy, 0.0001f) << c.x << " " << c.z;
    }
    camera->setOrthographicOff();
    EXPECT_FALSE(camera->isOrthographic());
}

TEST_F(EngineCamera, RenderTargetSizeOnceTheTargetExistsElseTheScreen)
{
    int width = -1, height = -1;
    // False means that the size given is the screen's. The outputs start at -1 to prove that they
    // are written even then.
    EXPECT_FALSE(engine->getScene()->getRenderTargetSize(width, height));
    EXPECT_EQ(width, 0); // no window yet
    // Asking for the texture is what brings the target into being; from here on its own size is
    // reported.
    ASSERT_NE(engine->getRenderTargetTexture(0), nullptr);
    EXPECT_TRUE(engine->getScene()->getRenderTargetSize(width, height));
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
}

// The renderer draws through the same projection that points are projected
// with.
TEST(EngineCameraMatrix, RendererMatrixAgreesWithThePointProjection)
{
    vrell::CameraData perspective;
    perspective.position[0] = 3, perspective.position[1] = 8, perspective.position[2] = -12;
    perspective.target[0] = 1, perspective.target[1] = 0, perspective.target[2] = 2;
    perspective.fieldOfView = 1.2f;
    perspective.fieldOfViewFactor = 0.7f;
    vrell::CameraData orthographic;
    orthographic.position[1] = 500;
    orthographic.target[0] = orthographic.target[1] = orthographic.target[2] = 0;
    orthographic.up[0] = 1, orthographic.up[1] = 0;
    orthographic.orthographic = true;
    orthographic.orthographicBounds[0] = -40, orthographic.orthographicBounds[1] = 60;
    orthographic.orthographicBounds[2] = -10, orthographic.orthographicBounds[3] = 30;

    const float points[][3] = {{0, 0, 0}, {5, 2, 7}, {-3, 1, 4}, {20, -2, 15}, {-40, 0, 30}};
    for (const vrell::CameraData *camera : {&perspective, &orthographic})
        for (const auto &p : points)
        {
            const Matrix matrix = vrell::cameraViewProjection(*camera, 1.5f);
            const float *m = matrix.m;
            // The point is a row vector with w = 1, so the translation sits in m[12] to m[15]. The
            // depth column is left out because the screen position does not need it.
            const float x = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
            const float y = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
            const float w = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
            float sx = 0, sy = 0;
            // The points all lie ahead of the perspective eye, so a refusal here is an error and
            // not a case to skip.
            ASSERT_TRUE(vrell::projectToScreen(*camera, 1.5f, p, sx, sy));
            // Maps -1..1 to 0..1, so x / w = -0.5 becomes 0.25. The next line turns y round
            // because sy grows downwards.
            EXPECT_NEAR(sx, (x / w + 1) / 2, 0.0005f) << p[0] << " " << p[1] << " " << p[2];
            EXPECT_NEAR(sy, (1 - y / w) / 2, 0.0005f) << p[0] << " " << p[1] << " " << p[2];
        }
}

TEST_F(EngineCamera, SidePlanesAgreeWithTheProjection)
{
    ASSERT_TRUE(engine->createWindowedRenderer(160, 80, false));
    camera->setPosition(0, 5, -10);
    camera->setTarget(0, 0, 0);
    camera->setFieldOfView(1.0f, 1.0f);
    Vector3 normals[4];
    float distances[4];
    camera->getSidePlanes(normals, distances);
    // Inside the planes exactly where the picture shows the point.
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 2}, {-8, 0, 0}, {0, 9, -9}, {0, 5, -20}, {6, -2, 1}};
    for (const Vector3 &p : points)
    {
        bool inside = true;
        // The normals point into the view, so a point is inside when it lies on the positive side
        // of all four planes.
        for (int i = 0; i < 4; ++i)
            inside &= normals[i].getDotWith(p) - distances[i] > 0;
        float sx = 0, sy = 0;
        // A point behind the eye counts as not shown. {0, 9, -9} is one: it is 4 above and 1
        // beyond the eye, but the view runs along (0, -5, 10), and 4 * -5 + 1 * 10 = -10.
        const bool shown = camera->projectPoint(p.x, p.y, p.z, sx, sy) && sx > 0 && sx < 1 && sy > 0 && sy < 1;
        EXPECT_EQ(inside, shown) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(EngineCamera, SpotsTurnForwardOntoTheirDirectionAndGoWithTheLastHolder)
{
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    engine->getScene()->addTerrain(terrain);
    float x = 0, z = 0, d = 0;
    // The ground is flat at height 0, so d is the height above it, 3. From below the ground, as in
    // the second call, there is none to find.
    EXPECT_TRUE(engine->getScene()->getGroundUnder(Vector3(1, 3, 2), x, z, d));
    EXPECT_FLOAT_EQ(d, 3);
    EXPECT_FALSE(engine->getScene()->getGroundUnder(Vector3(1, -3, 2), x, z, d));

    std::shared_ptr<IVrell3D_Spot> spot = terrain->getRenderer()->createSpot();
    const Vector3 direction = Vector3(1, -2, 0.5f).getNormalized();
    spot->setDirection(direction);
    // A spot's own forward axis is +z; turned by the orientation it must give the direction that
    // was set.
    const Vector3 turned = spot->getOrientation().getRotated(Vector3(0, 0, 1));
    EXPECT_NEAR(turned.x, direction.x, 1e-5f);
    EXPECT_NEAR(turned.y, direction.y, 1e-5f);
    EXPECT_NEAR(turned.z, direction.z, 1e-5f);
    EXPECT_EQ(terrain->getRenderer()->getSpotCount(), 1);
    // A spot held past its terrain is let go safely.
    terrain->release();
    spot.reset();
}

// Depth 0 lies on the near clip plane; one at or behind the eye gives way
// to the default.
TEST_F(EngineCamera, NearClipPlaneSetsWhereDepthStarts)
{
    EXPECT_FLOAT_EQ(camera->getNearClipPlane(), 0.1f);
    camera->setNearClipPlane(2);
    EXPECT_FLOAT_EQ(camera->getNearClipPlane(), 2);
    camera->setNearClipPlaneDefault();
    EXPECT_FLOAT_EQ(camera->getNearClipPlane(), 0.1f);

    const struct
    {
        float nearClip, depthZeroAt;
    } cases[] = {{2, 2}, {0.1f, 0.1f}, {-1, 0.1f}, {5000, 0.1f}};
    for (const auto &c : cases)
    {
        vrell::CameraData data;
        // With the eye at z = 0 looking along +z, a world z equals the distance ahead of the eye.
        data.position[2] = 0, data.target[2] = 10;
        data.nearClip = c.nearClip;
        const Matrix matrix = vrell::cameraViewProjection(data, 1);
        const float *m = matrix.m;
        const float z = c.depthZeroAt;
        // The depth of the point 0, 0, z after the division by w; the x and y terms drop out. A
        // near distance of 5000 falls back to 0.1 just as -1 does.
        EXPECT_NEAR((z * m[10] + m[14]) / (z * m[11] + m[15]), 0, 1e-4f) << c.nearClip;
    }
}

// Spheres meet the view as spheres: a segment's sphere whose centre has
// passed behind the eye still shows while it reaches into the view.
TEST_F(EngineCamera, SpheresBehindTheEyeShowWhileTheyReachIntoTheView)
{
    ASSERT_TRUE(engine->createWindowedRenderer(160, 80, false));
    camera->setPosition(0, 0, 0);
    camera->setTarget(0, 0, 10);
    camera->setUpVector(0, 1, 0);
    camera->setFieldOfView(1.0f, 1.0f);
    // Bounds the far cases: a sphere at 104 with radius 5 begins at 99 and is seen, one at 110
    // begins at 105 and is not.
    camera->setRange(100);
    IVrell3D_Scene *scene = engine->getScene();
    const struct
    {
        Vector3 centre;
        float radius;
        bool seen;
    } cases[] = {
        {{0, 0, 10}, 1, true},    // ahead
        {{0, 0, -3}, 5, true},    // centre behind, reaching 2 ahead
        {{0, 0, -3}, 2, false},   // wholly behind
        {{0, 0, -0.5f}, 1, true}, // round the eye
        {{0, 0, 104}, 5, true},   // reaching back within the range
        {{0, 0, 110}, 5, false},  // past it
        {{40, 0, 10}, 1, false},  // off to the side
        {{40, 0, -30}, 20, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scene->isSphereVisible(c.centre, c.radius), c.seen)
            << c.centre.x << " " << c.centre.z << " r " << c.radius;
}
