// GPU copies of engine assets: meshes upload what changed, textures follow apply(), arrays of the wrong
// length fall back to their defaults, destroyed assets free their GL objects.
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "support/GlContext.h"

#include <epoxy/gl.h>
#include <functional>
#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;

using GlResources = GlTest;

TEST_F(GlResources, AMeshChangedAfterItsFirstDrawShowsTheChange) {
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    struct Case {
        const char* what;
        std::function<void(engine::Mesh&)> change;
        Vec2 sample;
        Color expected;
    };
    // Each change stresses another path: colours alone, positions with the same count, more
    // vertices and indices than were first uploaded, and an index list that becomes empty. The
    // samples are points where the old picture would give a different colour; x = −0.3, for
    // example, lay inside the red quad and is left bare once it starts at 0.2.
    const std::vector<Case> cases = {
        {"colours only",
         [&](engine::Mesh& m) {
             const std::vector<Color32> colors(4, green);
             m.setColors(colors);
         },
         {0, 0},
         toFloat(green)},
        {"positions moved right",
         [](engine::Mesh& m) {
             const std::vector<Vec3> p{{0.2f, -0.5f, 0}, {0.9f, -0.5f, 0}, {0.9f, 0.5f, 0}, {0.2f, 0.5f, 0}};
             m.setVertices(p);
         },
         {-0.3f, 0},
         Color::black()},
        {"grown to two quads",
         [&](engine::Mesh& m) {
             // The second quad covers 0.6 to 0.9 on both axes and uses vertices 4 to 7, so the
             // sample at 0.75 shows green only if both the vertex and the index data grew. The uvs
             // still number four, which does not matter without a texture.
             const std::vector<Vec3> p{{-0.9f, -0.9f, 0}, {-0.6f, -0.9f, 0}, {-0.6f, -0.6f, 0},
                                       {-0.9f, -0.6f, 0}, {0.6f, 0.6f, 0},   {0.9f, 0.6f, 0},
                                       {0.9f, 0.9f, 0},   {0.6f, 0.9f, 0}};
             const std::vector<Color32> colors(8, green);
             const std::vector<std::uint32_t> t{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
             m.setVertices(p);
             m.setColors(colors);
             m.setTriangles(t);
         },
         {0.75f, 0.75f},
         toFloat(green)},
        {"triangles cleared", [](engine::Mesh& m) { m.clearTriangles(); }, {0, 0}, Color::black()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), Color::black());
        auto& mesh = quadMesh(world(), {1, 1}, {red, red, red, red});
        drawn(world(), mesh, material(world(), "qz2D/Alpha Blended"), {0, 0, 0});
        frame();
        // The first frame must have uploaded and drawn the mesh, otherwise the change below would
        // be tested as a first upload. ASSERT leaves the test at once, so the remaining cases are
        // skipped too.
        ASSERT_TRUE(near(pixelAt({0, 0}), toFloat(red)));
        // The mesh records which arrays changed and the renderer resets that record after
        // uploading. The change below therefore starts from a clean state, and only the marks it
        // sets itself can bring the new data to the GPU.
        EXPECT_EQ(mesh.dirty(), engine::MeshArrays::None) << "the renderer clears what it uploaded";

        c.change(mesh);
        frame();
        EXPECT_TRUE(near(pixelAt(c.sample), c.expected));
    }
}

TEST_F(GlResources, ArraysOfAnotherLengthUseTheirDefaults) {
    const Color32 red{255, 0, 0, 255};
    struct Case {
        const char* what;
        std::size_t colorCount;
        Color expected;
    };
    const std::vector<Case> cases = {
        {"four colours", 4, toFloat(red)},
        {"three colours: white", 3, Color::white()},
        {"no colours: white", 0, Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), Color::black());
        auto& mesh = quadMesh(world(), {1, 1});
        // A short array is dropped as a whole, not padded. The centre lies on the diagonal between
        // vertices 0 and 2, so using the three reds that exist would show red there; the expected
        // white means none of them was used.
        const std::vector<Color32> colors(c.colorCount, red);
        mesh.setColors(colors);
        drawn(world(), mesh, material(world(), "qz2D/Alpha Blended"), {0, 0, 0});
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.expected));
    }
}

TEST_F(GlResources, ColoursSetWhileTheLengthWasWrongShowOnceItMatches) {
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    orthoCamera(world(), Color::black());
    // Starting with a valid red array makes a stale upload visible: if the renderer kept the old
    // colours when five arrive for four vertices, the next frame would be red instead of white.
    auto& mesh = quadMesh(world(), {1, 1}, {red, red, red, red});
    drawn(world(), mesh, material(world(), "qz2D/Alpha Blended"), {0, 0, 0});
    frame();
    const std::vector<Color32> five(5, blue);
    mesh.setColors(five); // one too many: unused, yet it is the mesh's current array
    frame();
    EXPECT_TRUE(near(pixelAt({0, 0}), Color::white()));
    const std::vector<Vec3> p{
        {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 0}};
    // The fifth vertex is used by no triangle, so the shape stays the same and only the count
    // changes. The colours are not set again, and a frame has passed since they were; the new
    // vertex count alone has to bring them back into use.
    mesh.setVertices(p); // now the five colours match
    frame();
    EXPECT_TRUE(near(pixelAt({0, 0}), toFloat(blue)));
}

TEST_F(GlResources, OneColourForTheWholeMeshDrawsLikeColoursPerVertex) {
    // Two quads, left and right; their colours pass from one value for all to mixed and back, by partial
    // writes and whole arrays, in both vertex-colour shaders.
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 128};
    auto four = [](Color32 c) { return std::vector<Color32>(4, c); };
    struct Step {
        const char* what;
        std::function<void(engine::Mesh&)> change;
        Color32 left, right;
        bool perVertex; // colours go to GL per vertex (otherwise nothing of them is uploaded)
    };
    // The steps build on each other, as the mesh is made once for each shader and keeps its state
    // between them; reordering them changes the expected values. The partial write at 6, for
    // example, finds eight reds and turns only vertices 6 and 7 blue, and the expected {127, 0,
    // 128} is the mean of vertices 4 and 6, the ends of the diagonal through the quad's centre.
    const std::vector<Step> steps = {
        {"right quad rewritten", [&](engine::Mesh& m) { m.writeColors(4, four(blue)); }, red, blue, true},
        {"right quad back", [&](engine::Mesh& m) { m.writeColors(4, four(red)); }, red, red, false},
        {"left quad rewritten", [&](engine::Mesh& m) { m.writeColors(0, four(blue)); }, blue, red, true},
        {"one vertex at a time, after a frame of one colour",
         [&](engine::Mesh& m) { m.writeColors(0, four(red)); }, red, red, false},
        {"then mixed again by a partial write",
         [&](engine::Mesh& m) { m.writeColors(6, std::vector<Color32>(2, blue)); }, red,
         Color32{127, 0, 128, 255}, true},
        {"whole array of another colour",
         [&](engine::Mesh& m) { m.setColors(std::vector<Color32>(8, green)); }, green, green, false},
    };
    // With neither a texture nor a tint given, both formulas reduce to the vertex colour, so one
    // table of expected values serves both shaders.
    for (const char* shader : {"qz2D/Alpha Blended", "qz2D/Alpha Blended (Use Vertex Color)"}) {
        SCOPED_TRACE(shader);
        freshWorld();
        orthoCamera(world(), Color::black());
        auto& mesh = world().createAsset<engine::Mesh>("two quads");
        mesh.setVertices(std::vector<Vec3>{{-0.9f, -0.5f, 0},
                                           {-0.1f, -0.5f, 0},
                                           {-0.1f, 0.5f, 0},
                                           {-0.9f, 0.5f, 0},
                                           {0.1f, -0.5f, 0},
                                           {0.9f, -0.5f, 0},
                                           {0.9f, 0.5f, 0},
                                           {0.1f, 0.5f, 0}});
        mesh.setUVs(std::vector<Vec2>(8, Vec2(0.5f)));
        // Eight equal colours put the mesh in the one-colour state before the first step, so that
        // step tests the change to colours per vertex.
        mesh.setColors(std::vector<Color32>(8, red));
        mesh.setTriangles(std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4});
        drawn(world(), mesh, material(world(), shader), {0, 0, 0});
        frame();
        ASSERT_TRUE(near(pixelAt({-0.5f, 0}), toFloat(red)));
        ASSERT_TRUE(near(pixelAt({0.5f, 0}), toFloat(red)));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(mesh);
            frame();
            // Blending over black leaves the opaque steps as they are and matters for the last
            // one, where green with alpha 128 shows as about {0, 0.5, 0}.
            EXPECT_TRUE(near(pixelAt({-0.5f, 0}), over(toFloat(step.left), Color::black())));
            // Sampled at the quad's centre, between its two blue and two red corners in the mixed step.
            EXPECT_TRUE(near(pixelAt({0.5f, 0}), over(toFloat(step.right), Color::black())));
            // Comparing the two booleans checks both directions: mixed colours must be uploaded,
            // and a mesh of one colour must upload nothing. Positions, uvs and triangles do not
            // change during the steps, so they add no bytes that would blur the result.
            EXPECT_EQ(renderer->lastFrame().uploadedBytes > 0, step.perVertex);
        }
    }
}

TEST_F(GlResources, OneZForTheWholeMeshDrawsLikeZPerVertex) {
    // The same quad seen in perspective, drawn once with a z shared by every position and once with an
    // extra vertex (used by no triangle) at another z; both pictures must be the same and not empty.
    struct Case {
        const char* what;
        float z;
        Vec3 scale;
        float yawDegrees;
    };
    // The cases grow harder: z at zero, z away from zero, z multiplied by a scale, and a turn
    // about the y axis, under which z also shifts points sideways on the screen.
    const std::vector<Case> cases = {
        {"z 0", 0, Vec3(1), 0},
        {"z 6", 6, Vec3(1), 0},
        {"z 3 under a scale", 3, Vec3(1.5f, 1, 2), 0},
        {"z 4 under a scale and a turn", 4, Vec3(1, 1, 1.5f), 35},
    };
    // Builds a new world, draws the quad in it and returns the pixels by value, so the first
    // picture survives the world being replaced for the second.
    auto picture = [&](const Case& c, bool sharedZ) {
        freshWorld();
        // In perspective z changes the quad's size on the screen. Seen orthographically, an
        // unturned quad would look the same at another z and a wrong shared value would go
        // unnoticed.
        orthoCamera(world(), Color::black()).orthographic = false;
        std::vector<Vec3> p{{-1, -1, c.z}, {1, -1, c.z}, {1, 1, c.z}, {-1, 1, c.z}};
        // One position at z + 1 is enough to stop the mesh from having a single z. As no triangle
        // uses it, the visible shape is the same as in the other picture.
        if (!sharedZ)
            p.push_back({0, 0, c.z + 1});
        auto& mesh = world().createAsset<engine::Mesh>("quad");
        mesh.setVertices(p);
        mesh.setColors(std::vector<Color32>(p.size(), Color32{255, 255, 255, 255}));
        mesh.setTriangles(std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0});
        // Makes sure the two pictures really take the two different forms; otherwise the
        // comparison would match a picture with itself. EXPECT works in a lambda that returns a
        // value, whereas ASSERT needs one returning void.
        EXPECT_EQ(mesh.uniformZ().has_value(), sharedZ);
        engine::Object& o = drawn(world(), mesh, material(world(), "qz2D/Alpha Blended"), {0.2f, 0, 1});
        o.transform().setLocalScale(c.scale);
        o.transform().setRotation(engine::math::angleAxis(c.yawDegrees, Vec3(0, 1, 0)));
        frame();
        return renderer->readPixels(0, 0, kSize, kSize);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Color32> shared = picture(c, true), perVertex = picture(c, false);
        ASSERT_EQ(shared.size(), perVertex.size());
        std::size_t lit = 0, differ = 0;
        for (std::size_t i = 0; i < shared.size(); ++i) {
            // White quad pixels count as lit and black background does not. The count must lie
            // strictly between zero and the whole picture, because two blank or two completely
            // filled pictures would agree without proving where the quad was drawn.
            lit += perVertex[i].r > 128;
            differ += !(shared[i] == perVertex[i]);
        }
        EXPECT_GT(lit, 0u);
        EXPECT_LT(lit, shared.size());
        // The match is exact to the byte, without the tolerance of near(), so edge pixels must
        // fall the same way in both forms.
        EXPECT_EQ(differ, 0u);
    }
}

TEST_F(GlResources, TexturesUploadAgainAfterApply) {
    struct Case {
        const char* what;
        std::function<void(engine::Texture2D&)> change;
        Color expected;
    };
    const std::vector<Case> cases = {
        {"fill and apply",
         [](engine::Texture2D& t) {
             t.fill({0, 0, 255, 255});
             t.apply();
         },
         {0, 0, 1, 1}},
        {"resize, fill and apply",
         [](engine::Texture2D& t) {
             // The new size differs from a square, so the upload after apply() has to replace the
             // texture's storage as well as its texels.
             t.resize(8, 4);
             t.fill({0, 255, 0, 255});
             t.apply();
         },
         {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), Color::black());
        auto& tex = solidTexture(world(), {255, 0, 0, 255});
        drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture", Color::white(), &tex),
              {0, 0, 0});
        frame();
        ASSERT_TRUE(near(pixelAt({0, 0}), Color{1, 0, 0, 1}));
        c.change(tex);
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.expected));
    }
}

TEST_F(GlResources, WrapModeFollowsTheTextureWithoutApply) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    orthoCamera(world(), Color::black());
    auto& tex = world().createAsset<engine::Texture2D>(2, 1);
    tex.filterMode = engine::FilterMode::Point;
    tex.setPixel(0, 0, {255, 0, 0, 255});
    tex.setPixel(1, 0, {0, 0, 255, 255});
    tex.apply();
    auto& mesh = quadMesh(world(), {2, 2});
    // The quad spans x from −1 to 1, hence u = x + 1: the samples at −0.75 and 0.25 read u = 0.25
    // and u = 1.25.
    const std::vector<Vec2> uv{{0, 0}, {2, 0}, {2, 1}, {0, 1}}; // u runs 0…2 across the screen
    mesh.setUVs(uv);
    drawn(world(), mesh, material(world(), "Unlit/Texture", Color::white(), &tex), {0, 0, 0});
    struct Case {
        engine::TextureWrap wrap;
        Color atU125; // world x = 0.25
    };
    // At u = 1.25, repeating wraps to 0.25, the red texel, while clamping stops at the right edge,
    // the blue one. Repeat comes a second time to show that the mode can be switched back on a
    // texture already uploaded.
    for (Case c : {Case{engine::TextureWrap::Repeat, red}, Case{engine::TextureWrap::Clamp, blue},
                   Case{engine::TextureWrap::Repeat, red}}) {
        SCOPED_TRACE(c.wrap == engine::TextureWrap::Repeat ? "repeat" : "clamp");
        tex.wrap = c.wrap;
        frame();
        EXPECT_TRUE(near(pixelAt({-0.75f, 0}), red)) << "u = 0.25";
        EXPECT_TRUE(near(pixelAt({0.25f, 0}), c.atU125)) << "u = 1.25";
    }
}

TEST_F(GlResources, TextureRowsRunFromTheBottomUp) {
    orthoCamera(world(), Color::black());
    auto& tex = world().createAsset<engine::Texture2D>(1, 2);
    tex.filterMode = engine::FilterMode::Point;
    // Row 0 must come out in the lower half of the screen. A vertical flip anywhere between
    // setPixel() and the picture would swap the two colours checked below.
    tex.setPixel(0, 0, {255, 0, 0, 255}); // bottom row
    tex.setPixel(0, 1, {0, 0, 255, 255}); // top row
    tex.apply();
    drawn(world(), quadMesh(world(), {2, 2}), material(world(), "Unlit/Texture", Color::white(), &tex),
          {0, 0, 0});
    frame();
    EXPECT_TRUE(near(pixelAt({0, -0.5f}), Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(pixelAt({0, 0.5f}), Color{0, 0, 1, 1}));
}

TEST_F(GlResources, DestroyedAssetsFreeTheirGlObjects) {
    const Color background{0, 0, 0.5f, 1};
    orthoCamera(world(), background);
    auto& tex = solidTexture(world(), {255, 0, 0, 255});
    auto& texturedMesh = quadMesh(world(), {0.5f, 0.5f});
    auto& plainMesh = quadMesh(world(), {0.5f, 0.5f});
    drawn(world(), texturedMesh, material(world(), "Unlit/Texture", Color::white(), &tex), {-0.5f, 0, 0});
    // This material has no texture, so the renderer must report just one cached texture below; the
    // white used in its place does not count.
    drawn(world(), plainMesh, material(world(), "Unlit/Texture", {0, 1, 0, 1}), {0.5f, 0, 0});
    frame();
    // Ids and GL names are taken while the assets exist. After destroyAsset() the references tex
    // and plainMesh must not be used, so the later checks go through these copies.
    const engine::InstanceId texId = tex.instanceId(), meshId = plainMesh.instanceId();
    const GLuint texName = renderer->textureName(texId);
    const GLuint vao = renderer->meshVertexArray(meshId);
    ASSERT_NE(texName, 0u);
    ASSERT_NE(vao, 0u);
    // glIsTexture() and glIsVertexArray() are true only for names that have been bound at least
    // once, which is why a frame has to come first.
    EXPECT_TRUE(glIsTexture(texName));
    EXPECT_TRUE(glIsVertexArray(vao));
    EXPECT_EQ(renderer->cachedMeshCount(), 2u);
    EXPECT_EQ(renderer->cachedTextureCount(), 1u);

    // The material still names the texture and an object still names the mesh when they go. The
    // next frame must cope with both, and the checks for freed GL objects come only after it.
    world().destroyAsset(tex);
    world().destroyAsset(plainMesh);
    frame();
    EXPECT_EQ(renderer->textureName(texId), 0u);
    EXPECT_EQ(renderer->meshVertexArray(meshId), 0u);
    EXPECT_FALSE(glIsTexture(texName));
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_EQ(renderer->cachedMeshCount(), 1u);
    EXPECT_EQ(renderer->cachedTextureCount(), 0u);
    EXPECT_TRUE(near(pixelAt({-0.5f, 0}), Color::white())) << "a destroyed texture draws as white";
    EXPECT_TRUE(near(pixelAt({0.5f, 0}), background)) << "a destroyed mesh draws nothing";
    // Binding a deleted vertex array is a GL error, so a clean state here also shows that the
    // frame after the destruction did not use the freed name.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlResources, ReplacingTheWorldFreesEverythingItHeld) {
    orthoCamera(world(), Color::black());
    drawn(world(), quadMesh(world(), {1, 1}),
          material(world(), "Unlit/Texture", Color::white(), &solidTexture(world(), {9, 9, 9, 255})),
          {0, 0, 0});
    frame();
    ASSERT_EQ(renderer->cachedMeshCount(), 1u);
    freshWorld();
    orthoCamera(world(), Color::black());
    // The new world holds only a camera, so after this frame a count above zero could only be left
    // over from the old world.
    frame();
    EXPECT_EQ(renderer->cachedMeshCount(), 0u);
    EXPECT_EQ(renderer->cachedTextureCount(), 0u);
}

using GlRenderer = GlTest;

TEST_F(GlRenderer, DrawingBeforeInitLogsOnceAndDrawsNothing) {
    orthoCamera(world(), {1, 0, 0, 1});
    gfx::Renderer fresh;
    fresh.render(world(), {kSize, kSize});
    fresh.render(world(), {kSize, kSize});
    fresh.renderGui(gui, {kSize, kSize});
    // Three calls, two to render() and one to renderGui(), share a single report: an uninitialised
    // renderer must not fill the log with one error for each frame.
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 1u);
    kit().clearLogs();
}

TEST_F(GlRenderer, ReadPixelsGivesRowsFromTheBottomUp) {
    // The last argument is the part of the screen the camera fills: this one clears the lower half
    // to red, the next the upper half to blue. With no meshes, the clear colours alone mark the
    // rows.
    orthoCamera(world(), {1, 0, 0, 1}, {0, 0, 1, 0.5f});
    orthoCamera(world(), {0, 0, 1, 1}, {0, 0.5f, 1, 0.5f});
    frame();
    std::vector<Color32> column = renderer->readPixels(10, 0, 1, kSize);
    ASSERT_EQ(column.size(), std::size_t(kSize));
    EXPECT_TRUE(near(column.front(), Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(column.back(), Color{0, 0, 1, 1}));
    // A width of zero is accepted and gives an empty result.
    EXPECT_TRUE(renderer->readPixels(0, 0, 0, 4).empty());
}

} // namespace
} // namespace gltest
