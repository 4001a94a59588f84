// Drawing meshes: how each built-in shader combines texture, vertex and material colours and blends; vertex
// colours across a quad; clip rectangles in world space; transparent meshes back to front; opaque meshes by
// depth.
#include "platform/engine/Object.h"
#include "support/GlContext.h"

#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Channel-wise product, alpha included and nothing clamped: factors in 0…1 give a result in 0…1,
// so it can go straight into over().
Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// ---------------------------------------------------------------- shader formulas and blending

using GlBlending = GlTest;

TEST_F(GlBlending, EachShaderCombinesItsInputsAndBlendsAsDescribed) {
    struct Case {
        const char* shader;
        Color background, texture, vertex, tint;
        // The shader's formula (Shader.h), then blending when the shader is transparent.
        Color expected() const {
            // The order of these tests matters. The "Use Vertex Color" names also start with
            // "qz2D/", so the general branch would catch them first and multiply in the texture's
            // rgb; the row with texture {0, 0, 0, 0.5} would then expect black instead of yellow.
            std::string s = shader;
            Color c;
            if (s.find("Use Vertex Color") != std::string::npos)
                c = times({vertex.r, vertex.g, vertex.b, vertex.a * texture.a}, tint);
            else if (s.starts_with("qz2D/"))
                c = times(times(texture, vertex), tint);
            else
                c = times(texture, tint);
            // The opaque shader neither blends nor keeps its alpha. Its row multiplies {0.8, 0.6,
            // 0.4, 0.1} by {1, 0.5, 1, 0.3} and expects {0.8, 0.3, 0.4, 1}, with nothing of the
            // grey showing through.
            if (s == "Unlit/Texture")
                return {c.r, c.g, c.b, 1};
            return over(c, background);
        }
    };
    const Color grey{0.2f, 0.4f, 0.6f, 1};
    // Traced for the first row: white texture times vertex {1, 0, 0, 0.5} is half-transparent red,
    // which over the grey gives {0.6, 0.2, 0.3, 1}. The Unlit rows carry a vertex colour of zeros,
    // so a shader that wrongly multiplied it in would lose its colour. The clipping rows set no
    // clip rectangle and so expect the plain blend.
    const std::vector<Case> cases = {
        {"qz2D/Alpha Blended", grey, {1, 1, 1, 1}, {1, 0, 0, 0.5f}, {1, 1, 1, 1}},
        {"qz2D/Alpha Blended", grey, {0.5f, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 0.25f}},
        {"qz2D/Alpha Blended", {0, 0, 0, 1}, {1, 1, 1, 0.5f}, {0, 1, 0, 1}, {1, 1, 1, 1}},
        {"qz2D/Alpha Blended (Clipping)", grey, {1, 1, 1, 1}, {1, 0, 1, 0.5f}, {1, 1, 1, 1}},
        {"qz2D/Alpha Blended (Use Vertex Color)", grey, {0, 0, 0, 0.5f}, {1, 1, 0, 1}, {1, 1, 1, 1}},
        {"qz2D/Alpha Blended (Use Vertex Color)", grey, {1, 1, 1, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 0.5f}},
        {"qz2D/Alpha Blended (Use Vertex Color) (Clipping)",
         grey,
         {0, 1, 0, 0.6f},
         {1, 0, 0, 1},
         {1, 1, 1, 1}},
        {"Unlit/Transparent", grey, {1, 0, 1, 0.5f}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"Unlit/Transparent", grey, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 0.75f}},
        {"Unlit/Texture", grey, {0.8f, 0.6f, 0.4f, 0.1f}, {0, 0, 0, 0}, {1, 0.5f, 1, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        freshWorld();
        orthoCamera(world(), c.background);
        // The inputs reach the GPU as 8-bit values while expected() works with the exact floats.
        // 0.5 would be 127.5 of 255, so the comparison has to go through near() and its tolerance.
        Color32 v = engine::toColor32(c.vertex);
        auto& mesh = quadMesh(world(), {1, 1}, {v, v, v, v});
        auto& tex = solidTexture(world(), engine::toColor32(c.texture));
        drawn(world(), mesh, material(world(), c.shader, c.tint, &tex), {0, 0, 0});
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.expected()));
        // The quad reaches from −0.5 to 0.5 on both axes, so this point must still hold the
        // camera's clear colour. It would catch a quad drawn too large, which the centre sample
        // cannot.
        EXPECT_TRUE(near(pixelAt({0.8f, 0.8f}), c.background)) << "outside the quad";
    }
}

// With white standing in for the texture, the product is the tint itself, {0.25, 0.5, 1, 1}. A
// texture unit that sampled as black would leave the picture black, the same as the background.
TEST_F(GlBlending, MaterialWithoutTextureSamplesWhite) {
    orthoCamera(world(), Color::black());
    drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture", {0.25f, 0.5f, 1, 1}),
          {0, 0, 0});
    frame();
    EXPECT_TRUE(near(pixelAt({0, 0}), Color{0.25f, 0.5f, 1, 1}));
}

// ---------------------------------------------------------------- vertex colours

using GlVertexColors = GlTest;

TEST_F(GlVertexColors, CornerColoursReachTheCornersAndMixInTheMiddle) {
    // The colours follow the vertices round the quad, from the lower left to the lower right,
    // upper right and upper left. Entries 0 and 2 are therefore opposite corners, which the centre
    // check below relies on.
    const std::array<Color32, 4> corners{Color32{255, 0, 0, 255}, Color32{0, 255, 0, 255},
                                         Color32{0, 0, 255, 255}, Color32{255, 255, 255, 255}};
    orthoCamera(world(), Color::black());
    // The quad covers the screen exactly: corner pixels lie half a pixel inside its corners.
    drawn(world(), quadMesh(world(), {2, 2}, corners), material(world(), "qz2D/Alpha Blended"), {0, 0, 0});
    frame();
    struct Corner {
        int x, y;
        Color32 color;
    };
    const std::vector<Corner> samples = {{0, 0, corners[0]},
                                         {kSize - 1, 0, corners[1]},
                                         {kSize - 1, kSize - 1, corners[2]},
                                         {0, kSize - 1, corners[3]}};
    // Half a pixel of a 64-pixel gradient, twice over (two axes), plus rounding.
    constexpr int kCornerTolerance = 10;
    // Half a pixel of a 0…255 ramp over 64 pixels is about 2 levels for each axis, so a corner may
    // miss its pure colour by about 4 before rounding.
    for (const Corner& c : samples)
        EXPECT_TRUE(near(pixel(c.x, c.y), c.color, kCornerTolerance)) << "corner " << c.x << ", " << c.y;

    // The centre lies on the diagonal 0–2 shared by both triangles: the mean of those two corners.
    Color centre{(toFloat(corners[0]).r + toFloat(corners[2]).r) / 2,
                 (toFloat(corners[0]).g + toFloat(corners[2]).g) / 2,
                 (toFloat(corners[0]).b + toFloat(corners[2]).b) / 2, 1};
    // Red and blue average to {0.5, 0, 0.5}; the green and white corners add nothing on the
    // diagonal. The pixel's centre is half a pixel up and to the right of the middle but still on
    // that diagonal, so it leans to blue by about 2 levels.
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), centre, kCornerTolerance));
}

// ---------------------------------------------------------------- clipping

using GlClipping = GlTest;

TEST_F(GlClipping, DrawsOnlyInsideTheClipRectInWorldSpace) {
    const Color background{0, 0, 0.5f, 1};
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* shader;
        Vec3 position; // of the quad object; the clip rectangle does not move with it
        bool clips;
    };
    // The last row gets the same _ClipRect through a shader that does not clip, and must show red
    // at the outside samples too. That proves the background seen in the other rows comes from the
    // clipping and not from the mesh.
    const std::vector<Case> cases = {
        {"qz2D/Alpha Blended (Clipping)", {0, 0, 0}, true},
        {"qz2D/Alpha Blended (Use Vertex Color) (Clipping)", {0, 0, 0}, true},
        {"qz2D/Alpha Blended (Clipping)", {0.3f, -0.2f, 0}, true},
        {"qz2D/Alpha Blended", {0, 0, 0}, false},
    };
    // Centre (0.25, −0.25), 0.5 wide, 1 high: x in 0…0.5, y in −0.75…0.25.
    const Vec4 clip{0.25f, -0.25f, 0.5f, 1.0f};
    struct Sample {
        Vec2 world;
        bool inside;
    };
    // Each outside sample lies 0.1 beyond a different edge of the rectangle, about 3 pixels on a
    // 64-pixel screen. A wrong sign, or a half size taken for a full one, therefore fails at one
    // of them at least.
    const std::vector<Sample> samples = {
        {{0.25f, -0.25f}, true}, {{0.05f, 0.2f}, true},   {{0.45f, -0.7f}, true},  {{-0.1f, -0.25f}, false},
        {{0.6f, -0.25f}, false}, {{0.25f, 0.35f}, false}, {{0.25f, -0.85f}, false}};
    for (const Case& c : cases) {
        // The first and third rows use the same shader, so the suffix is what tells them apart in
        // a failure message.
        SCOPED_TRACE(std::string(c.shader) + (c.position.x != 0 ? " (moved)" : ""));
        freshWorld();
        orthoCamera(world(), background);
        auto& m = material(world(), c.shader, red);
        m.setVector("_ClipRect", clip);
        // At 4 by 4 the quad still covers the whole screen after the move by (0.3, −0.2). Were the
        // rectangle to move along, it would start at x = 0.3 and the inside sample at (0.05, 0.2)
        // would turn to background.
        drawn(world(), quadMesh(world(), {4, 4}), m, c.position);
        frame();
        for (const Sample& s : samples)
            EXPECT_TRUE(near(pixelAt(s.world), s.inside || !c.clips ? red : background))
                << "at " << s.world.x << ", " << s.world.y;
    }
}

TEST_F(GlClipping, FollowsTheClipRectWhenTheMaterialChangesIt) {
    const Color red{1, 0, 0, 1};
    orthoCamera(world(), Color::black());
    auto& m = material(world(), "qz2D/Alpha Blended (Clipping)", red);
    // Centre −0.5 and width 1 give x from −1 to 0; height 2 covers y from −1 to 1.
    m.setVector("_ClipRect", {-0.5f, 0, 1, 2}); // the left half
    // Two renderers share the material, so its uniforms are cached between them within a frame.
    drawn(world(), quadMesh(world(), {2, 1}), m, {0, 0.5f, 0});
    // The two 2 by 1 quads at y = 0.5 and y = −0.5 tile the screen between them, so black at a
    // sample can only come from the clipping.
    drawn(world(), quadMesh(world(), {2, 1}), m, {0, -0.5f, 0});
    frame();
    EXPECT_TRUE(near(pixelAt({-0.5f, 0.5f}), red));
    EXPECT_TRUE(near(pixelAt({-0.5f, -0.5f}), red));
    EXPECT_TRUE(near(pixelAt({0.5f, 0.5f}), Color::black()));

    // The same material object is changed after it has been drawn. If values cached during the
    // first frame outlived it, the right half would stay black and the left half red.
    m.setVector("_ClipRect", {0.5f, 0, 1, 2}); // the right half
    frame();
    EXPECT_TRUE(near(pixelAt({0.5f, 0.5f}), red));
    EXPECT_TRUE(near(pixelAt({0.5f, -0.5f}), red));
    EXPECT_TRUE(near(pixelAt({-0.5f, -0.5f}), Color::black()));
}

// The vector is never set here. Read as plain zeros it would describe a rectangle of no size and
// hide the quad, so a missing rectangle has to mean no clipping, even at samples close to the
// screen's corners.
TEST_F(GlClipping, AMaterialWithoutAClipRectClipsNothing) {
    orthoCamera(world(), Color::black());
    drawn(world(), quadMesh(world(), {2, 2}), material(world(), "qz2D/Alpha Blended (Clipping)"), {0, 0, 0});
    frame();
    for (Vec2 p : {Vec2{-0.9f, -0.9f}, Vec2{0, 0}, Vec2{0.9f, 0.9f}})
        EXPECT_TRUE(near(pixelAt(p), Color::white()));
}

// ---------------------------------------------------------------- transparent order

using GlTransparentOrder = GlTest;

TEST_F(GlTransparentOrder, DrawsBackToFrontByDistanceThenQueueThenSceneOrder) {
    const Color background{0, 0, 0, 1};
    const Color red{1, 0, 0, 0.5f}, blue{0, 0, 1, 0.5f};
    struct Case {
        const char* what;
        float zRed, zBlue; // distance from the camera grows with z
        int queueRed, queueBlue;
        bool redFirst; // creation order
        bool redOnTop;
    };
    // Each row is built so that the weaker rule would give the other answer. In "queue beats scene
    // order" blue is made first and would lie underneath, but its queue 3100 puts it on top; in
    // "distance beats queue" blue has the higher queue and still ends up under the nearer red.
    // Rows that do not test the queue give both quads the same one.
    const std::vector<Case> cases = {
        {"red nearer, made first", 1, 5, -1, -1, true, true},
        {"red nearer, made last", 1, 5, -1, -1, false, true},
        {"blue nearer, made first", 5, 1, -1, -1, false, false},
        {"blue nearer, made last", 5, 1, -1, -1, true, false},
        {"same distance: the higher queue later", 2, 2, 3100, 3000, true, true},
        {"same distance: queue beats scene order", 2, 2, 3000, 3100, false, false},
        {"same distance and queue: scene order", 2, 2, -1, -1, false, true},
        {"distance beats queue", 1, 5, 3000, 3100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), background);
        // The queue belongs to the material, so each quad needs one of its own; with a shared
        // material the second call would change the first quad's queue as well.
        auto add = [&](Color color, float z, int queue) {
            auto& m = material(world(), "qz2D/Alpha Blended", color);
            m.setRenderQueue(queue);
            drawn(world(), quadMesh(world(), {1, 1}), m, {0, 0, z});
        };
        if (c.redFirst) {
            add(red, c.zRed, c.queueRed);
            add(blue, c.zBlue, c.queueBlue);
        } else {
            add(blue, c.zBlue, c.queueBlue);
            add(red, c.zRed, c.queueRed);
        }
        frame();
        Color top = c.redOnTop ? red : blue, under = c.redOnTop ? blue : red;
        // The order shows in which channel is stronger: red on top gives about {0.5, 0, 0.25},
        // blue on top about {0.25, 0, 0.5}.
        EXPECT_TRUE(near(pixelAt({0, 0}), over(top, over(under, background))));
    }
}

TEST_F(GlTransparentOrder, TrianglesOfOneMeshBlendInIndexOrderWithoutHidingEachOther) {
    // Two full-screen quads in one mesh: the near one (z 0, red) first in the index list, the far one
    // (z 1, blue) after it. Transparent geometry writes no depth, so the far one still blends on top.
    const Color32 red{255, 0, 0, 128}, blue{0, 0, 255, 128};
    orthoCamera(world(), Color::black());
    auto& mesh = world().createAsset<engine::Mesh>();
    const std::vector<Vec3> p{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                              {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    const std::vector<Color32> colors{red, red, red, red, blue, blue, blue, blue};
    // The first six indices form the near red quad, the last six the far blue one. Sorting works
    // on whole objects, so within a mesh this list alone sets the order in which triangles blend.
    const std::vector<std::uint32_t> t{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    mesh.setVertices(p);
    mesh.setColors(colors);
    mesh.setTriangles(t);
    drawn(world(), mesh, material(world(), "qz2D/Alpha Blended"), {0, 0, 0});
    frame();
    // Blue blended last gives about {0.25, 0, 0.5}. Had the red quad written depth, the blue one
    // behind it would fail the depth test and leave {0.5, 0, 0}.
    EXPECT_TRUE(near(pixelAt({0, 0}), over(toFloat(blue), over(toFloat(red), Color::black()))));
}

TEST_F(GlTransparentOrder, DrawsAfterOpaqueGeometryAndIsHiddenBehindIt) {
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 0.5f};
    struct Case {
        const char* what;
        float zTransparent, zOpaque;
        Color expected;
    };
    // In front, half red over green gives {0.5, 0.5, 0}. Behind, the opaque quad's depth must
    // reject the transparent one completely. Together the rows require that transparent geometry
    // is tested against depth and drawn after the opaque pass.
    const std::vector<Case> cases = {
        {"transparent in front", 1, 5, over(red, green)},
        {"transparent behind", 5, 1, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), Color::black());
        // Transparent made first: creation order alone would draw it under the opaque quad.
        drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Transparent", red),
              {0, 0, c.zTransparent});
        drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture", green),
              {0, 0, c.zOpaque});
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.expected));
    }
}

// ---------------------------------------------------------------- opaque depth

using GlDepth = GlTest;

TEST_F(GlDepth, TheNearerOpaqueQuadWinsWhateverTheOrder) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* what;
        bool perspective;
        bool nearFirst;
    };
    const std::vector<Case> cases = {
        {"orthographic, near made first", false, true},
        {"orthographic, near made last", false, false},
        {"perspective, near made first", true, true},
        {"perspective, near made last", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        // orthoCamera() returns the camera, so only its projection is switched here and the rest
        // of its setup stays. Depth is distributed differently under the two projections, yet the
        // comparison has to come out the same.
        orthoCamera(world(), Color::black()).orthographic = !c.perspective;
        auto add = [&](Color color, float z) {
            drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture", color), {0, 0, z});
        };
        // Without a depth test the quad drawn last would win, so one of the two creation orders
        // would show blue.
        if (c.nearFirst) {
            add(red, 1);
            add(blue, 3);
        } else {
            add(blue, 3);
            add(red, 1);
        }
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), red));
    }
}

TEST_F(GlDepth, MirroredMeshesStillDraw) {
    // Negative scale turns the winding around; faces are never culled.
    struct Case {
        Vec3 scale;
    };
    // Mirroring x or y alone reverses the winding on the screen; with back faces culled those two
    // cases would show black. Negating both is a half turn in the plane and keeps the winding, and
    // a flat quad at z 0 does not notice the negated z.
    for (Case c : {Case{{1, 1, 1}}, Case{{-1, 1, 1}}, Case{{1, -1, 1}}, Case{{-1, -1, -1}}}) {
        SCOPED_TRACE(testing::Message() << c.scale.x << ", " << c.scale.y << ", " << c.scale.z);
        freshWorld();
        orthoCamera(world(), Color::black());
        auto& o = drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture"), {0, 0, 0});
        o.transform().setLocalScale(c.scale);
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), Color::white()));
    }
}

} // namespace
} // namespace gltest
