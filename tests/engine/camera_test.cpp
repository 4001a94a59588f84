// Cameras: world ↔ screen conversions, rays through screen points, the projection, the registry and depth
// order.
//
// Every expected value below is worked out by hand from the camera's size, field of view and the default
// 320 × 480 screen (aspect 2/3): an orthographic size of 240 gives one world unit per pixel, and a 60° view
// spans d·tan 30° above and below the axis at distance d.
#include "platform/engine/Camera.h"
#include "platform/engine/World.h"

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

const float kTan30 = std::tan(30.0f * 3.14159265358979f / 180.0f);
// Width over height. Horizontal half extents are the vertical ones times this, so at distance 10
// the right edge is at 10 · 0.5774 · 0.6667 ≈ 3.849.
constexpr float kAspect = 320.0f / 480.0f;

::testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    // Compares component by component with an absolute tolerance. The test is strictly less than
    // eps, so an eps of 0 matches nothing, and a NaN component fails because its comparison is
    // false.
    if (glm::all(glm::epsilonEqual(a, b, eps)))
        return ::testing::AssertionSuccess();
    // Both vectors go into the message because EXPECT_TRUE by itself would show only that the
    // expression was false.
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// The defaults describe a 60° perspective camera at the origin that fills the screen. The tables
// build these with designated initializers, which C++ accepts only in declaration order, so moving
// a field here breaks tables that name it out of turn.
struct CameraSetup {
    bool orthographic = false;
    // Half the visible height in world units: 120 puts the top of the default screen 120 units
    // above the centre, half a unit per pixel.
    float size = 240;       // orthographic
    float fieldOfView = 60; // perspective
    Vec3 position{0};
    Vec3 euler{0};
    // Fractions of the screen as x, y, width, height, with y counted from the bottom: {0.5, 0.5,
    // 0.5, 0.5} is the top right quarter.
    Rect viewport{0, 0, 1, 1};
};

// A screen point and the world point it shows (screen z and the camera's forward distance agree).
struct PointCase {
    const char* what;
    CameraSetup camera;
    Vec3 screen;
    Vec3 world;
};

// GoogleTest builds a new fixture, and so a new World, for each test. Within a test, cameras made
// in a loop pile up in that world, which does no harm where a case asks only its own camera.
class Cameras : public ::testing::Test {
protected:
    World world;
    // Builds an object with a camera from a setup. The clip planes, depth and culling mask are not
    // touched, so tests either set them on the returned camera or rely on the component's
    // defaults. Callers keep the reference while making further cameras.
    Camera& make(const CameraSetup& s) {
        Object& o = world.createObject("camera");
        o.transform().setPosition(s.position);
        o.transform().setEulerAngles(s.euler);
        Camera& c = o.addComponent<Camera>();
        c.orthographic = s.orthographic;
        c.orthographicSize = s.size;
        c.fieldOfView = s.fieldOfView;
        c.rect = s.viewport;
        return c;
    }
};

const CameraSetup kOrtho{.orthographic = true};
const CameraSetup kPerspectiveBack10{.position = {0, 0, -10}};

// An orthographic point is the camera position plus the pixel offset from the centre times units
// per pixel. For "ortho inner point" that is 80 − 160 = −80 and 360 − 240 = 120. For "persp
// quarter up", y = 360 is halfway from centre to top, so half of 30 · tan 30°, and z is −10 + 30 =
// 20.
std::vector<PointCase> pointCases() {
    // "viewport wide" is 320 × 240 pixels: the half height stays 240 units and the half width
    // becomes 240 · 4/3 = 320, so its top right corner shows (320, 240). In "ortho turned around",
    // pixel (60, 290) is 100 left of and 50 above the centre; right is −x, so left gives x = +100,
    // and z is 10 − 10 = 0.
    return {
        // orthographic, size 240 at the origin: one unit per pixel, centred
        {"ortho centre", kOrtho, {160, 240, 5}, {0, 0, 5}},
        {"ortho bottom left", kOrtho, {0, 0, 0}, {-160, -240, 0}},
        {"ortho top right", kOrtho, {320, 480, 0}, {160, 240, 0}},
        {"ortho inner point", kOrtho, {80, 360, 1}, {-80, 120, 1}},
        {"ortho moved", {.orthographic = true, .position = {10, 20, 30}}, {160, 240, 2}, {10, 20, 32}},
        {"ortho half size", {.orthographic = true, .size = 120}, {320, 480, 0}, {80, 120, 0}},
        // perspective 60°, 10 behind the origin
        {"persp centre", kPerspectiveBack10, {160, 240, 10}, {0, 0, 0}},
        {"persp top edge", kPerspectiveBack10, {160, 480, 10}, {0, 10 * kTan30, 0}},
        {"persp right edge", kPerspectiveBack10, {320, 240, 10}, {10 * kTan30 * kAspect, 0, 0}},
        {"persp bottom edge far", kPerspectiveBack10, {160, 0, 20}, {0, -20 * kTan30, 10}},
        {"persp quarter up", kPerspectiveBack10, {160, 360, 30}, {0, 15 * kTan30, 20}},
        {"persp 90 degrees", {.fieldOfView = 90, .position = {0, 0, -10}}, {160, 480, 4}, {0, 4, -6}},
        // viewport in the top right quarter: pixels (160, 240)…(320, 480), same aspect
        {"viewport centre",
         {.orthographic = true, .viewport = {0.5f, 0.5f, 0.5f, 0.5f}},
         {240, 360, 0},
         {0, 0, 0}},
        {"viewport corner",
         {.orthographic = true, .viewport = {0.5f, 0.5f, 0.5f, 0.5f}},
         {160, 240, 0},
         {-160, -240, 0}},
        {"viewport wide", {.orthographic = true, .viewport = {0, 0, 1, 0.5f}}, {320, 240, 0}, {320, 240, 0}},
        // turned cameras: 90° about y looks along +x with right = −z; 90° about x looks down with up = +z;
        // 180° about y looks along −z with right = −x
        {"turned y centre", {.euler = {0, 90, 0}}, {160, 240, 10}, {10, 0, 0}},
        {"turned y right", {.euler = {0, 90, 0}}, {320, 240, 10}, {10, 0, -10 * kTan30 * kAspect}},
        {"turned y top", {.euler = {0, 90, 0}}, {160, 480, 10}, {10, 10 * kTan30, 0}},
        {"looking down centre", {.position = {0, 10, 0}, .euler = {90, 0, 0}}, {160, 240, 10}, {0, 0, 0}},
        {"looking down top",
         {.position = {0, 10, 0}, .euler = {90, 0, 0}},
         {160, 480, 10},
         {0, 0, 10 * kTan30}},
        {"ortho turned around",
         {.orthographic = true, .position = {0, 0, 10}, .euler = {0, 180, 0}},
         {60, 290, 10},
         {100, 50, 0}},
    };
}

TEST_F(Cameras, ScreenToWorldAndBack) {
    for (const PointCase& c : pointCases()) {
        SCOPED_TRACE(c.what);
        Camera& cam = make(c.camera);
        EXPECT_TRUE(near(cam.screenToWorldPoint(c.screen), c.world));
        // Here the tolerance is in pixels, not world units. At distance 10 a pixel covers about
        // 0.024 units, so the two directions are not equally strict.
        EXPECT_TRUE(near(cam.worldToScreenPoint(c.world), c.screen));
        // Feeds the computed world point back instead of the table's, which checks that the two
        // conversions undo each other independently of the expected values.
        EXPECT_TRUE(near(cam.worldToScreenPoint(cam.screenToWorldPoint(c.screen)), c.screen));
    }
}

TEST_F(Cameras, OrthographicCentreIsExact) {
    Camera& cam = make(kOrtho);
    // Compares with EXPECT_EQ, not near: these whole numbers are exact in float, so even a stray
    // 1e-6 from the matrix or trigonometry work would fail.
    EXPECT_EQ(cam.screenToWorldPoint({160, 240, 0}), Vec3(0, 0, 0));
    EXPECT_EQ(cam.screenToWorldPoint({0, 0, 0}), Vec3(-160, -240, 0));
    EXPECT_EQ(cam.worldToScreenPoint({160, 240, 0}), Vec3(320, 480, 0));
}

TEST_F(Cameras, ViewportPointsSpanTheCameraRect) {
    struct Case {
        Rect viewport;
        Vec3 viewportPoint;
        Vec3 screen;
    };
    // Viewport points run from (0, 0) to (1, 1) over the camera's own rect, not the whole screen,
    // and z passes through unchanged. In the last case the rect covers pixels 80 to 240 across and
    // 0 to 240 up, so (1, 1, 7) becomes (240, 240, 7).
    const Case cases[] = {
        {{0, 0, 1, 1}, {0.5f, 0.5f, 3}, {160, 240, 3}},
        {{0, 0, 1, 1}, {1, 1, 0}, {320, 480, 0}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0}, {160, 240, 0}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0}, {240, 360, 0}},
        {{0.25f, 0, 0.5f, 0.5f}, {1, 1, 7}, {240, 240, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "," << c.viewport.y);
        Camera& cam = make({.orthographic = true, .viewport = c.viewport});
        EXPECT_TRUE(near(cam.viewportToScreenPoint(c.viewportPoint), c.screen));
        EXPECT_TRUE(near(cam.screenToViewportPoint(c.screen), c.viewportPoint));
        // A viewport point names the same world point as its screen point.
        EXPECT_TRUE(near(cam.viewportToWorldPoint(c.viewportPoint), cam.screenToWorldPoint(c.screen)));
        EXPECT_TRUE(near(cam.worldToViewportPoint(cam.screenToWorldPoint(c.screen)), c.viewportPoint));
    }
}

TEST_F(Cameras, PixelRectAndAspect) {
    struct Case {
        Vec2 screen;
        Rect viewport;
        Rect pixels;
        float aspect;
    };
    // The cut case asks for x from 0.5 to 1.5 and y from −0.5 to 0.5; only 0.5 to 1 and 0 to 0.5
    // lie on the screen, which leaves 160 × 240 pixels. The empty rect must report aspect 1, since
    // 0/0 would be NaN and spread into the projection.
    const Case cases[] = {
        {{320, 480}, {0, 0, 1, 1}, {0, 0, 320, 480}, 320.0f / 480},
        {{320, 480}, {0.5f, 0.5f, 0.5f, 0.5f}, {160, 240, 160, 240}, 160.0f / 240},
        {{640, 480}, {0, 0, 1, 1}, {0, 0, 640, 480}, 640.0f / 480},
        {{640, 480}, {0, 0, 0.25f, 1}, {0, 0, 160, 480}, 160.0f / 480},
        // cut at the screen's edges
        {{320, 480}, {0.5f, -0.5f, 1, 1}, {160, 0, 160, 240}, 160.0f / 240},
        {{320, 480}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
    };
    Camera& cam = make(kOrtho);
    for (const Case& c : cases) {
        // One camera serves the whole table, so the pixel rect and aspect must follow later
        // changes of the screen size and of the rect.
        world.setScreenSize(int(c.screen.x), int(c.screen.y));
        cam.rect = c.viewport;
        // Exact comparison works because the fractions used are sums of powers of two, so the
        // products with the screen size are whole numbers.
        EXPECT_EQ(cam.pixelRect(), c.pixels);
        EXPECT_FLOAT_EQ(cam.aspect(), c.aspect);
    }
}

TEST_F(Cameras, WiderScreensShowMoreAcross) {
    world.setScreenSize(960, 480); // aspect 2
    Camera& cam = make(kOrtho);
    // The vertical extent is fixed by the size, so the half height stays 240 and the half width
    // grows to 240 · 2 = 480 units.
    EXPECT_TRUE(near(cam.screenToWorldPoint({960, 480, 0}), {480, 240, 0}));
    cam.orthographic = false;
    cam.transform().setPosition({0, 0, -10});
    // At distance 10 the half height is 10 · tan 30°, and aspect 2 doubles it across, so x = 20 ·
    // tan 30° lands on the right edge, pixel 960.
    EXPECT_TRUE(near(cam.worldToScreenPoint({20 * kTan30, 0, 0}), {960, 240, 10}));
}

TEST_F(Cameras, ScaleDoesNotDistortTheView) {
    Camera& cam = make(kPerspectiveBack10);
    // The view must come from position and rotation alone. Were the scale inverted too, y scale
    // 0.5 would double heights on screen, and z scale 2 would turn the distance of 10 checked
    // below into 5.
    cam.transform().setLocalScale({3, 0.5f, 2});
    EXPECT_TRUE(near(cam.worldToScreenPoint({0, 10 * kTan30, 0}), {160, 480, 10}));
    Mat4 view = cam.worldToCameraMatrix();
    EXPECT_TRUE(near(Vec3(view * Vec4(0, 0, 0, 1)), {0, 0, 10}));
}

TEST_F(Cameras, WorldToCameraMatrix) {
    // At (1, 2, 3) turned 90° about y: forward is +x, up +y, right −z.
    Camera& cam = make({.position = {1, 2, 3}, .euler = {0, 90, 0}});
    struct Case {
        Vec3 world;
        Vec3 camera;
    };
    // Camera space here has +z pointing forward. The last point is offset from the camera by (−2,
    // 0, 4): along right, which is −z, that gives −4, and along forward, which is +x, it gives −2,
    // so it lies behind the camera.
    const Case cases[] = {
        {{1, 2, 3}, {0, 0, 0}}, {{6, 2, 3}, {0, 0, 5}},    {{1, 3, 3}, {0, 1, 0}},
        {{1, 2, 2}, {1, 0, 0}}, {{-1, 2, 7}, {-4, 0, -2}},
    };
    Mat4 view = cam.worldToCameraMatrix();
    Mat4 back = cam.cameraToWorldMatrix();
    for (const Case& c : cases) {
        // w = 1 marks a point, so the matrix's translation applies; with 0 only the rotation would
        // be tested.
        EXPECT_TRUE(near(Vec3(view * Vec4(c.world, 1)), c.camera));
        EXPECT_TRUE(near(Vec3(back * Vec4(c.camera, 1)), c.world));
    }
}

// Applies the projection and then the perspective divide. The point must not lie in the plane
// through a perspective camera, z = 0, where w is 0.
Vec3 toNdc(const Mat4& projection, Vec3 camera) {
    Vec4 clip = projection * Vec4(camera, 1);
    return Vec3(clip) / clip.w;
}

TEST_F(Cameras, PerspectiveProjection) {
    Camera& cam = make({});
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 100;
    Mat4 p = cam.projectionMatrix();
    struct Case {
        Vec3 camera;
        Vec3 ndc;
    };
    // Depth runs from −1 at the near plane to 1 at the far one and is not linear between them.
    // With n = 0.5 and f = 100, distance 10 gives 1.01005 − 0.10050 ≈ 0.9095, already close to the
    // far end.
    const Case cases[] = {
        {{0, 0, 0.5f}, {0, 0, -1}},
        {{0, 0, 100}, {0, 0, 1}},
        // ndc z = (f + n)/(f − n) − 2fn/((f − n)·z)
        {{0, 10 * kTan30, 10}, {0, 1, 100.5f / 99.5f - 100.0f / (99.5f * 10)}},
        {{10 * kTan30 * kAspect, 0, 10}, {1, 0, 100.5f / 99.5f - 100.0f / (99.5f * 10)}},
        {{-50 * kTan30 * kAspect, -50 * kTan30, 50}, {-1, -1, 100.5f / 99.5f - 2.0f / 99.5f}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(toNdc(p, c.camera), c.ndc, 1e-4f));
}

TEST_F(Cameras, OrthographicProjection) {
    Camera& cam = make(kOrtho);
    cam.nearClipPlane = 1;
    cam.farClipPlane = 11;
    Mat4 p = cam.projectionMatrix();
    struct Case {
        Vec3 camera;
        Vec3 ndc;
    };
    // Orthographic depth is linear: 6 lies midway between the planes at 1 and 11, so it maps to 0.
    // Across and up, 80/160 gives 0.5 and −60/240 gives −0.25.
    const Case cases[] = {
        {{160, 240, 1}, {1, 1, -1}},
        {{-160, -240, 11}, {-1, -1, 1}},
        {{80, -60, 6}, {0.5f, -0.25f, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(toNdc(p, c.camera), c.ndc, 1e-5f));
}

TEST_F(Cameras, ProjectionAgreesWithScreenPoints) {
    // What the renderer draws at a pixel is what worldToScreenPoint says is there.
    const CameraSetup setups[] = {
        kOrtho,
        kPerspectiveBack10,
        {.position = {3, -2, 1}, .euler = {20, -35, 10}},
        {.orthographic = true, .size = 50, .euler = {0, 30, 0}, .viewport = {0.25f, 0.5f, 0.5f, 0.5f}},
    };
    const Vec3 points[] = {{0, 0, 5}, {1, 2, 8}, {-3, 1, 20}};
    for (const CameraSetup& s : setups) {
        Camera& cam = make(s);
        // Matrices act on column vectors, so the right-hand factor applies first: world to camera,
        // then camera to clip space.
        Mat4 clipFromWorld = cam.projectionMatrix() * cam.worldToCameraMatrix();
        Rect px = cam.pixelRect();
        for (Vec3 w : points) {
            Vec4 clip = clipFromWorld * Vec4(w, 1);
            Vec3 ndc = Vec3(clip) / clip.w;
            Vec3 screen = cam.worldToScreenPoint(w);
            // Maps −1…1 onto the camera's pixel rect. In the last setup that rect starts at x = 80
            // and is 160 wide, so ndc 0 gives pixel 160. Depth is not compared, because screen z
            // is a distance and ndc z is not.
            EXPECT_NEAR(px.x + (ndc.x + 1) * 0.5f * px.width, screen.x, 1e-2f);
            EXPECT_NEAR(px.y + (ndc.y + 1) * 0.5f * px.height, screen.y, 1e-2f);
        }
    }
}

TEST_F(Cameras, RaysThroughScreenPoints) {
    struct Case {
        const char* what;
        CameraSetup camera;
        Vec2 screen;
        Vec3 origin;
        Vec3 direction;
    };
    // make() leaves the near plane alone, so this number has to match the component's default or
    // the origins below no longer fit.
    const float n = 0.3f; // the default near plane
    // Rays start on the near plane, not at the camera's position. For "persp top" the origin is
    // 0.3 · tan 30° ≈ 0.173 above the axis and 0.3 ahead, and the direction leans up by 30°: (0,
    // sin 30°, cos 30°).
    const Case cases[] = {
        {"ortho centre", kOrtho, {160, 240}, {0, 0, n}, kForward},
        {"ortho corner", kOrtho, {0, 0}, {-160, -240, n}, kForward},
        {"ortho top right", kOrtho, {320, 480}, {160, 240, n}, kForward},
        {"ortho turned", {.orthographic = true, .euler = {0, 90, 0}}, {160, 290}, {n, 50, 0}, kRight},
        {"persp centre", kPerspectiveBack10, {160, 240}, {0, 0, -10 + n}, kForward},
        {"persp top",
         kPerspectiveBack10,
         {160, 480},
         {0, n * kTan30, -10 + n},
         {0, 0.5f, std::sqrt(3.0f) / 2}},
        {"persp right",
         kPerspectiveBack10,
         {320, 240},
         {n * kTan30 * kAspect, 0, -10 + n},
         glm::normalize(Vec3(kTan30 * kAspect, 0, 1))},
        {"persp looking down",
         {.position = {0, 10, 0}, .euler = {90, 0, 0}},
         {160, 240},
         {0, 10 - n, 0},
         {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& cam = make(c.camera);
        Ray r = cam.screenPointToRay(c.screen);
        EXPECT_TRUE(near(r.origin, c.origin, 1e-4f));
        EXPECT_TRUE(near(r.direction, c.direction, 1e-4f));
        // The length has its own, tighter check, since the comparison above would let a slightly
        // unnormalized direction pass.
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    }
}

TEST_F(Cameras, RaysPassThroughTheWorldPointsUnderThePixel) {
    const CameraSetup setups[] = {
        kOrtho, kPerspectiveBack10, {.position = {5, 1, -2}, .euler = {-15, 40, 5}}};
    const Vec2 pixels[] = {{160, 240}, {0, 0}, {300, 17}, {45, 470}};
    for (const CameraSetup& s : setups) {
        Camera& cam = make(s);
        for (Vec2 px : pixels) {
            Ray r = cam.screenPointToRay(px);
            Vec3 deep = cam.screenToWorldPoint({px, 50});
            // Direction from the ray's start to a point 50 deep under the same pixel. It must
            // match the ray for both projections, although orthographic rays are parallel and
            // perspective ones spread out.
            Vec3 along = glm::normalize(deep - r.origin);
            EXPECT_TRUE(near(along, r.direction, 1e-4f));
            EXPECT_TRUE(near(r.origin, cam.screenToWorldPoint({px, cam.nearClipPlane}), 1e-4f));
        }
    }
}

TEST_F(Cameras, RegisterWhileEnabledAndActive) {
    Camera& a = make(kOrtho);
    Camera& b = make(kOrtho);
    // Copies the registry at the moment of the call, so that order and identity can be compared
    // after each change.
    auto listed = [&] { return std::vector<Camera*>(world.cameras().begin(), world.cameras().end()); };
    EXPECT_EQ(listed(), (std::vector<Camera*>{&a, &b}));
    a.setEnabled(false);
    EXPECT_EQ(listed(), (std::vector<Camera*>{&b}));
    a.setEnabled(true);
    // Enabling again appends the camera at the end; it does not get its old place back.
    EXPECT_EQ(listed(), (std::vector<Camera*>{&b, &a}));
    b.object().setActive(false);
    EXPECT_EQ(listed(), (std::vector<Camera*>{&a}));
    b.object().setActive(true);
    // From here on the reference a is dangling, so only b may be used.
    world.destroyImmediate(a.object());
    EXPECT_EQ(listed(), (std::vector<Camera*>{&b}));
}

TEST_F(Cameras, SortedByDepthIsStable) {
    // Enough cameras that a sort which is not stable would reorder equal depths.
    const float depths[] = {2, -1, 0};
    std::vector<Camera*> byDepth[3]; // the expected order: per depth, in enabling order
    for (int i = 0; i < 40; ++i) {
        Camera& c = make(kOrtho);
        // 7 leaves remainder 1 when divided by 3, so this cycles 0, 1, 2 and the depths come as 2,
        // −1, 0, 2, −1, 0 and so on. Cameras of equal depth are never made next to each other.
        int which = (i * 7) % 3;
        c.depth = depths[which];
        byDepth[which].push_back(&c);
    }
    Camera& off = make(kOrtho);
    // The lowest depth of all: if disabled cameras were listed, this one would come first and
    // shift the whole result.
    off.depth = -5;
    off.setEnabled(false);
    // Ascending depth: index 1 holds −1, index 2 holds 0 and index 0 holds 2.
    std::vector<Camera*> expected = byDepth[1];
    expected.insert(expected.end(), byDepth[2].begin(), byDepth[2].end());
    expected.insert(expected.end(), byDepth[0].begin(), byDepth[0].end());
    EXPECT_EQ(Camera::sortedByDepth(world), expected);
}

TEST_F(Cameras, CullingMaskSelectsLayers) {
    Camera& cam = make(kOrtho);
    EXPECT_TRUE(cam.seesLayer(0));
    EXPECT_TRUE(cam.seesLayer(31));
    // Bit n stands for layer n. Only bits 5 and 8 are set, so layer 9, right beside a seen one,
    // must stay unseen.
    cam.cullingMask = (1u << 5) | (1u << 8);
    const std::pair<int, bool> cases[] = {{0, false}, {5, true}, {8, true}, {9, false}, {31, false}};
    for (auto [layer, seen] : cases)
        EXPECT_EQ(cam.seesLayer(layer), seen) << layer;
}

} // namespace
} // namespace engine
