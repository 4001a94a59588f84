// Meshes: the triangle list never holds a bad index, dirty bits and versions for the backend, bounds, asset
// lifetime, and renderer bounds in world space.
#include "platform/engine/Log.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <algorithm>
#include <array>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using engine::testkit::near;

// Four corners with z = 0, so the indices 0 to 3 are valid. The uniform z test also depends on all
// four sharing that z.
std::vector<Vec3> square() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
}

// Copies the mesh's indices into a vector, so they can be compared with the input lists and
// printed on failure.
std::vector<std::uint32_t> indicesOf(const Mesh& m) {
    return {m.triangles().begin(), m.triangles().end()};
}

// Keeps the captured log for the length of one test. The errors are returned as copies, filtered
// by level, so other log lines do not disturb the counts.
class CapturedLog : public ::testing::Test {
protected:
    testkit::LogCapture capture;
    static std::vector<LogLine> errors() {
        std::vector<LogLine> out;
        for (const LogLine& l : log::captured())
            if (l.level == LogLevel::Error)
                out.push_back(l);
        return out;
    }
};

using MeshTriangles = CapturedLog;

TEST_F(MeshTriangles, AcceptsOnlyWholeTrianglesOfExistingVertices) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> indices;
        bool accepted;
        std::string mentioned; // a fragment the error names, when refused
    };
    // The count is tested before the indices: {9, 9} has both problems but must report its count
    // of 2. The blank after the number in those fragments stops "count 1" from also matching a
    // count such as 12. Repeated indices as in {3, 3, 3} are allowed, since only the range
    // matters.
    const std::vector<Case> cases = {
        {"two triangles", {0, 1, 2, 2, 3, 0}, true, ""},
        {"the last vertex", {3, 3, 3}, true, ""},
        {"no triangles", {}, true, ""},
        {"index equal to the vertex count", {0, 1, 4}, false, "index 4"},
        {"far out of range", {0, 1, 2, 0, 2, 4000000000u}, false, "index 4000000000"},
        {"one index", {0}, false, "count 1 "},
        {"two indices", {0, 1}, false, "count 2 "},
        {"four indices", {0, 1, 2, 3}, false, "count 4 "},
        {"short list with a bad index", {9, 9}, false, "count 2 "},
    };
    // Differs from the list in each row, so a refused call that had still stored its input would
    // be noticed.
    const std::vector<std::uint32_t> before = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh("quad");
        auto verts = square();
        mesh.setVertices(verts);
        ASSERT_TRUE(mesh.setTriangles(before));
        // The setup itself raises dirty bits, so they and the log are reset here; what the checks
        // below see then comes from the one call under test.
        mesh.clearDirty();
        log::clearCaptured();
        const auto version = mesh.version();

        EXPECT_EQ(mesh.setTriangles(c.indices), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(indicesOf(mesh), c.indices);
            // This holds for the empty list too: replacing triangles by none is a change the
            // backend must hear about.
            EXPECT_EQ(mesh.dirty(), MeshArrays::Triangles);
            EXPECT_GT(mesh.version(), version);
            EXPECT_TRUE(errors().empty());
        } else {
            EXPECT_EQ(indicesOf(mesh), before) << "a refused list leaves the old triangles";
            EXPECT_EQ(mesh.dirty(), MeshArrays::None);
            // A refused list must not grow the version, or the backend would react to a mesh that
            // is still the same.
            EXPECT_EQ(mesh.version(), version);
            auto lines = errors();
            // Needed before the lines below index the first entry.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].text.find("setTriangles"), std::string::npos) << lines[0].text;
            EXPECT_NE(lines[0].text.find(c.mentioned), std::string::npos) << lines[0].text;
            EXPECT_EQ(lines[0].context, "quad");
        }
    }
}

// With no vertices even index 0 is out of range, so a mesh has to get its vertices before its
// triangles.
TEST_F(MeshTriangles, WithoutVerticesEveryIndexIsRefused) {
    Mesh mesh;
    const std::vector<std::uint32_t> tri = {0, 0, 0};
    EXPECT_FALSE(mesh.setTriangles(tri));
    EXPECT_EQ(mesh.indexCount(), 0u);
    EXPECT_EQ(errors().size(), 1u);
}

// Triangles must not outlive the vertices they point to. The highest index used is 2, so three
// vertices are enough and two are not; in that case the whole list is dropped, not only the
// triangles that went bad.
TEST(Mesh, FewerVerticesThanReferencedClearTheTriangles) {
    struct Case {
        const char* what;
        std::size_t newCount;
        bool kept;
    };
    // Four vertices; the triangles below reference vertices 0…2 only.
    const std::vector<Case> cases = {
        {"more vertices", 6, true},
        {"the same count", 4, true},
        {"exactly the highest index plus one", 3, true},
        {"one too few", 2, false},
        {"none", 0, false},
    };
    const std::vector<std::uint32_t> tris = {0, 1, 2, 2, 1, 0};
    // Larger than the counts used, so the cases can pass a part of it and show that nothing beyond
    // the span is read into the mesh.
    const std::vector<Vec3> pool(8, Vec3(0.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh;
        auto verts = square();
        mesh.setVertices(verts);
        ASSERT_TRUE(mesh.setTriangles(tris));
        mesh.clearDirty();

        mesh.setVertices(std::span(pool).first(c.newCount));
        EXPECT_EQ(mesh.vertexCount(), c.newCount) << "exactly the given count is copied";
        if (c.kept) {
            EXPECT_EQ(indicesOf(mesh), tris);
            EXPECT_EQ(mesh.dirty(), MeshArrays::Positions);
        } else {
            EXPECT_EQ(mesh.indexCount(), 0u);
            // The dropped triangles raise their own bit next to the positions, so that the backend
            // does not go on drawing with old indices.
            EXPECT_EQ(mesh.dirty(), MeshArrays::Positions | MeshArrays::Triangles);
        }
    }
}

TEST_F(MeshTriangles, ChecksAgainstTheCurrentVertexCount) {
    Mesh mesh;
    auto verts = square();
    mesh.setVertices(verts);
    // The shrink happens while there are no triangles, so nothing is dropped here; the test then
    // shows that index 3 is compared with three vertices, not with the four from before.
    mesh.setVertices(std::span(verts).first(3));
    const std::vector<std::uint32_t> tri = {1, 2, 3};
    EXPECT_FALSE(mesh.setTriangles(tri)) << "index 3 was valid only before the shrink";
    EXPECT_EQ(errors().size(), 1u);
}

TEST(Mesh, EachChangeRaisesItsOwnDirtyBitAndGrowsTheVersion) {
    const std::vector<Vec3> verts = square();
    const std::vector<Vec2> uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Color32> colors(4, Color32{255, 0, 0, 255});
    const std::vector<Vec3> normals(4, Vec3(0, 0, -1));
    const std::vector<std::uint32_t> tris = {0, 1, 2};

    struct Case {
        const char* what;
        std::function<void(Mesh&)> change;
        MeshArrays expected;
    };
    // Setting bounds, recalculating them and the dynamic hint raise no array bit, as there is no
    // array to upload, but they still grow the version. Shrinking to one vertex also clears the
    // triangles 0, 1, 2 and so raises two bits.
    const std::vector<Case> cases = {
        {"vertices", [&](Mesh& m) { m.setVertices(verts); }, MeshArrays::Positions},
        {"uvs", [&](Mesh& m) { m.setUVs(uvs); }, MeshArrays::UVs},
        {"colors", [&](Mesh& m) { m.setColors(colors); }, MeshArrays::Colors},
        {"normals", [&](Mesh& m) { m.setNormals(normals); }, MeshArrays::Normals},
        {"triangles", [&](Mesh& m) { m.setTriangles(tris); }, MeshArrays::Triangles},
        {"clearTriangles", [](Mesh& m) { m.clearTriangles(); }, MeshArrays::Triangles},
        {"clear", [](Mesh& m) { m.clear(); }, MeshArrays::All},
        {"shrinking vertices", [&](Mesh& m) { m.setVertices(std::span(verts).first(1)); },
         MeshArrays::Positions | MeshArrays::Triangles},
        {"bounds only",
         [](Mesh& m) {
             m.setBounds({Vec3(1), Vec3(2)});
         },
         MeshArrays::None},
        {"recalculated bounds", [](Mesh& m) { m.recalculateBounds(); }, MeshArrays::None},
        {"dynamic hint", [](Mesh& m) { m.markDynamic(); }, MeshArrays::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh;
        mesh.setVertices(verts);
        mesh.setUVs(uvs);
        mesh.setColors(colors);
        mesh.setNormals(normals);
        // Has to come after setVertices, since the indices are checked against the vertex count at
        // that moment.
        mesh.setTriangles(tris);
        EXPECT_EQ(mesh.dirty(), MeshArrays::All) << "every array was set";
        mesh.clearDirty();
        EXPECT_EQ(mesh.dirty(), MeshArrays::None);
        const auto version = mesh.version();

        c.change(mesh);
        EXPECT_EQ(mesh.dirty(), c.expected);
        EXPECT_GT(mesh.version(), version);
        mesh.clearDirty();
        // Turns the bit set into a yes or no, and must say no once the bits are cleared.
        EXPECT_FALSE(any(mesh.dirty()));
    }
}

TEST(Mesh, SettersCopyTheirInput) {
    std::vector<Vec3> verts = square();
    std::vector<Color32> colors(4, Color32{1, 2, 3, 4});
    Mesh mesh;
    mesh.setVertices(verts);
    mesh.setColors(colors);
    // The sources are overwritten after the calls. A mesh that kept a view into the caller's
    // arrays would show the nines below.
    verts[0] = Vec3(9);
    colors[0] = Color32{9, 9, 9, 9};
    EXPECT_EQ(mesh.vertices()[0], Vec3(0));
    EXPECT_EQ(mesh.colors()[0], (Color32{1, 2, 3, 4}));
}

TEST(Mesh, ClearEmptiesEveryArray) {
    Mesh mesh;
    auto verts = square();
    const std::vector<Vec2> uvs(4, Vec2(0.5f));
    const std::vector<Color32> colors(4);
    const std::vector<std::uint32_t> tris = {0, 1, 2};
    mesh.setVertices(verts);
    mesh.setUVs(uvs);
    mesh.setColors(colors);
    // Any Vec3 list will do here, as only the emptying is tested.
    mesh.setNormals(verts);
    mesh.setTriangles(tris);
    mesh.clear();
    EXPECT_TRUE(mesh.vertices().empty());
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_TRUE(mesh.colors().empty());
    EXPECT_TRUE(mesh.normals().empty());
    EXPECT_TRUE(mesh.triangles().empty());
    // Bounds fitted to the old positions must go as well, leaving a box without size.
    EXPECT_TRUE(near(mesh.bounds().extents, Vec3(0)));
}

TEST(Mesh, BoundsFitThePositions) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        Vec3 min, max;
    };
    // The corners are found axis by axis. In the spread case the lowest x comes from the first
    // point, the lowest y from the second and the lowest z from the third. No points give a box of
    // no size at the origin, and the all negative case catches a fit that starts from zero.
    const std::vector<Case> cases = {
        {"none", {}, Vec3(0), Vec3(0)},
        {"one point", {{3, -2, 7}}, {3, -2, 7}, {3, -2, 7}},
        {"unit square", square(), {0, 0, 0}, {1, 1, 0}},
        {"spread on every axis", {{-1, 2, 0}, {3, -4, 5}, {0, 0, -6}}, {-1, -4, -6}, {3, 2, 5}},
        {"all negative", {{-5, -5, -5}, {-2, -3, -4}}, {-5, -5, -5}, {-2, -3, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh;
        mesh.setVertices(c.points);
        EXPECT_TRUE(near(mesh.bounds().min(), c.min)) << "setVertices keeps the bounds fitted";
        EXPECT_TRUE(near(mesh.bounds().max(), c.max));

        // Puts the bounds far from the points of each case, so the next checks can pass only if
        // they are fitted again.
        mesh.setBounds({Vec3(100), Vec3(1)});
        mesh.recalculateBounds();
        EXPECT_TRUE(near(mesh.bounds().min(), c.min)) << "recalculateBounds replaces an override";
        EXPECT_TRUE(near(mesh.bounds().max(), c.max));
    }
}

// A row of eight points along x (0…7), for the writes below.
std::vector<Vec3> row() {
    std::vector<Vec3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back({float(i), 0, 0});
    return out;
}

TEST(Mesh, WritesRewriteInPlaceAndMarkOnlyTheirSpan) {
    const std::vector<Vec3> moved = {{2.5f, 1, 0}, {3.5f, 1, 0}};
    const std::vector<Vec2> uv = {{0.5f, 0.5f}};
    const std::vector<Color32> red = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    struct Case {
        const char* what;
        std::function<bool(Mesh&)> write;
        MeshArrays array;
        MeshSpan span;
    };
    // Spans are half-open: two points written at index 2 give {2, 4}. An array has a single span,
    // so writes at 6 and at 1 to 2 merge into {1, 7}, which also takes in the untouched points 3
    // to 5.
    const std::vector<Case> cases = {
        {"vertices 2…3", [&](Mesh& m) { return m.writeVertices(2, moved); }, MeshArrays::Positions, {2, 4}},
        {"one uv at the end", [&](Mesh& m) { return m.writeUVs(7, uv); }, MeshArrays::UVs, {7, 8}},
        {"colours 0…2", [&](Mesh& m) { return m.writeColors(0, red); }, MeshArrays::Colors, {0, 3}},
        {"two writes widen one span",
         [&](Mesh& m) { return m.writeVertices(6, std::span(moved).first(1)) && m.writeVertices(1, moved); },
         MeshArrays::Positions,
         {1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh;
        mesh.setVertices(row());
        mesh.setUVs(std::vector<Vec2>(8));
        mesh.setColors(std::vector<Color32>(8));
        EXPECT_EQ(mesh.dirtySpan(MeshArrays::Positions), (MeshSpan{0, 8})) << "a setter marks everything";
        // Drops the full span left by the setters; without this the span of a write could not be
        // seen.
        mesh.clearDirty();
        const auto version = mesh.version();

        ASSERT_TRUE(c.write(mesh));
        EXPECT_EQ(mesh.dirty(), c.array);
        EXPECT_EQ(mesh.dirtySpan(c.array), c.span);
        EXPECT_GT(mesh.version(), version);
        EXPECT_EQ(mesh.vertexCount(), 8u) << "a write never changes a length";
        // The other arrays must keep empty spans, otherwise the backend would upload data that did
        // not change.
        for (MeshArrays other : {MeshArrays::Positions, MeshArrays::UVs, MeshArrays::Colors}) {
            if (other != c.array) {
                EXPECT_TRUE(mesh.dirtySpan(other).empty());
            }
        }
        mesh.clearDirty();
        EXPECT_TRUE(mesh.dirtySpan(c.array).empty());
    }
    Mesh mesh;
    mesh.setVertices(row());
    mesh.writeVertices(2, moved);
    EXPECT_EQ(mesh.vertices()[3], Vec3(3.5f, 1, 0));
    EXPECT_EQ(mesh.vertices()[4], Vec3(4, 0, 0)) << "beyond the run, nothing moves";
    // Leaves a partial span {5, 7} behind, so the setter that follows has to widen it to the whole
    // array.
    mesh.writeVertices(5, moved);
    mesh.setVertices(row());
    EXPECT_EQ(mesh.dirtySpan(MeshArrays::Positions), (MeshSpan{0, 8})) << "a setter after a write";
}

// What a scan of the arrays says; the mesh must agree without scanning.
std::optional<Color32> scannedColor(const Mesh& m) {
    // The slow reference answer: it compares each colour with the first. An empty array has no
    // colour to report and counts as not uniform.
    auto c = m.colors();
    if (c.empty() || !std::all_of(c.begin(), c.end(), [&](const Color32& x) { return x == c.front(); }))
        return std::nullopt;
    return c.front();
}
// The same for z, by exact float comparison; x and y play no part.
std::optional<float> scannedZ(const Mesh& m) {
    auto v = m.vertices();
    if (v.empty() || !std::all_of(v.begin(), v.end(), [&](const Vec3& p) { return p.z == v.front().z; }))
        return std::nullopt;
    return v.front().z;
}

TEST(Mesh, KnowsWhenEveryColourOrEveryZIsOneValue) {
    const Color32 white{255, 255, 255, 255}, red{255, 0, 0, 255};
    struct Step {
        const char* what;
        std::function<void(Mesh&)> apply;
        std::optional<Color32> color; // expected
        std::optional<float> z;       // expected
    };
    // The steps run in order on a single mesh, so each one starts from the state the last one
    // left. For instance, the white pair written at index 1 covers both reds from the two steps
    // before, and uniformity returns only then. Moving or adding a step changes what the later
    // ones expect.
    const std::vector<Step> steps{
        {"empty", [](Mesh&) {}, std::nullopt, std::nullopt},
        {"set",
         [&](Mesh& m) {
             m.setVertices(square());
             m.setColors(std::vector<Color32>(4, white));
         },
         white, 0.0f},
        {"one colour differs", [&](Mesh& m) { m.writeColors(2, std::vector<Color32>{red}); }, std::nullopt,
         0.0f},
        {"a write over it with other values",
         [&](Mesh& m) {
             m.writeColors(1, std::vector<Color32>{red, red});
         },
         std::nullopt, 0.0f},
        {"back to the one colour",
         [&](Mesh& m) {
             m.writeColors(1, std::vector<Color32>{white, white});
         },
         white, 0.0f},
        {"a write of the same value", [&](Mesh& m) { m.writeColors(0, std::vector<Color32>{white}); }, white,
         0.0f},
        {"one z moves",
         [&](Mesh& m) {
             m.writeVertices(3, std::vector<Vec3>{{0, 1, 2}});
         },
         white, std::nullopt},
        {"x and y move, z kept",
         [&](Mesh& m) {
             m.writeVertices(0, std::vector<Vec3>{{5, 6, 0}, {7, 8, 0}});
         },
         white, std::nullopt},
        {"z back",
         [&](Mesh& m) {
             m.writeVertices(3, std::vector<Vec3>{{0, 1, 0}});
         },
         white, 0.0f},
        {"a refused write changes nothing",
         [&](Mesh& m) {
             // Two colours from index 3 would end at 5 in an array of four, so nothing is stored,
             // not even the one that would fit.
             m.writeColors(3, std::vector<Color32>{red, red});
         },
         white, 0.0f},
        {"a whole new array at another value",
         [&](Mesh& m) {
             m.setVertices(std::vector<Vec3>(3, Vec3(1, 2, -4)));
             m.setColors(std::vector<Color32>(3, red));
         },
         red, -4.0f},
        {"colours shorter than the positions", [&](Mesh& m) { m.setColors(std::vector<Color32>{red}); }, red,
         -4.0f},
        {"no colours", [&](Mesh& m) { m.setColors({}); }, std::nullopt, -4.0f},
        {"cleared", [](Mesh& m) { m.clear(); }, std::nullopt, std::nullopt},
    };
    testkit::LogCapture capture; // the refused write logs
    Mesh m;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(m);
        EXPECT_EQ(m.uniformColor(), step.color);
        EXPECT_EQ(m.uniformZ(), step.z);
        // The scan checks the table as well: if an expected value were wrong, it and the scan
        // could not both match the mesh.
        EXPECT_EQ(m.uniformColor(), scannedColor(m));
        EXPECT_EQ(m.uniformZ(), scannedZ(m));
    }
}

TEST(Mesh, UniformityFollowsSeededWritesAsAScanWould) {
    // Random runs of two colours and two z values over a mesh set to one of each.
    const std::array<Color32, 2> colours{Color32{255, 255, 255, 255}, Color32{0, 0, 255, 128}};
    Mesh m;
    m.setVertices(std::vector<Vec3>(64, Vec3(0)));
    m.setColors(std::vector<Color32>(64, colours[0]));
    std::uint32_t seed = 12345;
    // A small generator with a fixed seed, so each run makes the same writes. Unsigned overflow
    // wraps and is well defined. The shift drops the low bits, which repeat after short periods in
    // this kind of generator and would spoil the small remainders taken below.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    int uniformSeen = 0;
    for (int i = 0; i < 2000; ++i) {
        // Phases of 100 writes: mixing in the other values, then only the first ones in longer runs.
        const bool mixing = i % 200 < 100;
        // The start is at most 63, so at least one element remains and the remainder is not taken
        // by zero. The length is also limited by the space left: from start 62 it can be 1 or 2,
        // so no write is refused.
        const std::size_t first = next() % 64,
                          length = 1 + next() % std::min<std::size_t>(mixing ? 8 : 16, 64 - first);
        // About one write in three uses the other value while mixing. Outside that phase no number
        // is drawn here, which shifts the sequence but leaves it repeatable.
        const bool other = mixing && next() % 3 == 0;
        if (next() % 2) {
            m.writeColors(first, std::vector<Color32>(length, colours[other]));
        } else {
            m.writeVertices(first, std::vector<Vec3>(length, Vec3(1, 2, other ? 1.0f : 0.0f)));
        }
        // Only the first whole array's values count as uniform (see Mesh.h); a scan agrees for those.
        const std::optional<Color32> c = scannedColor(m);
        // Should a scan find the whole mesh in the second colour, none is expected from the mesh,
        // so the scan's answer is accepted only when it is the first colour.
        EXPECT_EQ(m.uniformColor(), c && *c == colours[0] ? c : std::nullopt) << "write " << i;
        const std::optional<float> z = scannedZ(m);
        EXPECT_EQ(m.uniformZ(), z && *z == 0.0f ? z : std::nullopt) << "write " << i;
        // Counts the writes after which the colour was uniform, to show that the checks above did
        // not merely compare none with none.
        uniformSeen += m.uniformColor().has_value();
    }
    EXPECT_GT(uniformSeen, 0); // the sequence does come back to one colour
}

TEST_F(CapturedLog, AWriteOutsideTheArrayIsRefused) {
    Mesh mesh;
    mesh.setVertices(row());
    mesh.setColors(std::vector<Color32>(8));
    mesh.clearDirty();
    const std::vector<Vec3> two(2, Vec3(9));
    const std::vector<Color32> one(1, Color32{1, 1, 1, 1});
    // Two points from index 7 would end at 9 in an array of eight.
    EXPECT_FALSE(mesh.writeVertices(7, two)) << "runs past the end";
    // Even an empty write is refused when its start lies beyond the end.
    EXPECT_FALSE(mesh.writeVertices(9, {}));
    // The UVs were not set, and a write does not create or lengthen an array.
    EXPECT_FALSE(mesh.writeUVs(0, std::vector<Vec2>(1))) << "the array is empty";
    // Index 8 is one past the last colour.
    EXPECT_FALSE(mesh.writeColors(8, one));
    EXPECT_EQ(errors().size(), 4u);
    EXPECT_EQ(mesh.dirty(), MeshArrays::None);
    // The first point of the refused pair would have fitted at index 7, but a refusal must leave
    // the array wholly unchanged.
    EXPECT_EQ(mesh.vertices()[7], Vec3(7, 0, 0));
}

TEST(Mesh, WritesKeepTheBoundsFitted) {
    struct Case {
        const char* what;
        std::size_t first;
        std::vector<Vec3> points;
        Vec3 min, max;
    };
    // Growing a box needs only the new points, but shrinking needs the remaining ones: once the
    // point at x = 7 moves to 2, the largest x left is 6. The same goes for the low side when the
    // point at 0 moves onto x = 1.
    const std::vector<Case> cases = {
        {"inside the box", 3, {{4, 0, 0}}, {0, 0, 0}, {7, 0, 0}},
        {"grows it", 3, {{3, 5, -2}}, {0, 0, -2}, {7, 5, 0}},
        {"the last point moves in: the box shrinks", 7, {{2, 0, 0}}, {0, 0, 0}, {6, 0, 0}},
        {"the first point moves out", 0, {{-3, 0, 1}}, {-3, 0, 0}, {7, 0, 1}},
        {"the first point moves onto its neighbour", 0, {{1, 0, 0}}, {1, 0, 0}, {7, 0, 0}},
    };
    // The box is read before the write (the write grows or drops a fitted box) or only after it (the
    // write lands on a box not fitted yet).
    for (const bool readFirst : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (readFirst ? ", box read first" : ", box read after"));
            Mesh mesh;
            mesh.setVertices(row());
            if (readFirst) {
                // Asking for the bounds here is what makes the box fitted before the write; the
                // check on its value is secondary.
                EXPECT_TRUE(near(mesh.bounds().max(), Vec3(7, 0, 0)));
            }
            mesh.writeVertices(c.first, c.points);
            EXPECT_TRUE(near(mesh.bounds().min(), c.min));
            EXPECT_TRUE(near(mesh.bounds().max(), c.max));
        }
}

TEST(Mesh, DestroyedAssetReadsAsNone) {
    World world;
    Mesh& mesh = world.createAsset<Mesh>("temp");
    Ref<Mesh> ref = &mesh;
    Object& o = world.createObject("holder");
    o.transform().setPosition({4, 5, 6});
    auto& filter = o.addComponent<MeshFilter>();
    auto& renderer = o.addComponent<MeshRenderer>();
    // The renderer has no mesh of its own to set; it finds this one through the filter on the same
    // object.
    filter.sharedMesh = &mesh;
    ASSERT_EQ(renderer.mesh(), &mesh);

    // From here on the plain reference must not be used; the checks go through the Ref, the filter
    // and the renderer, which must all answer null.
    world.destroyAsset(mesh);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(filter.sharedMesh.get(), nullptr);
    EXPECT_EQ(renderer.mesh(), nullptr);
    // With the mesh gone the renderer still answers, with a box of no size at the object's
    // position.
    Bounds b = renderer.worldBounds();
    EXPECT_TRUE(near(b.center, {4, 5, 6}));
    EXPECT_TRUE(near(b.extents, Vec3(0)));
}

TEST(MeshRenderer, WorldBoundsFollowTheObject) {
    struct Case {
        const char* what;
        Vec3 parentScale; // of a parent at the origin
        Vec3 position;    // world position of the object
        Vec3 euler;       // local rotation, degrees
        Vec3 scale;       // local scale
        Vec3 center, extents;
    };
    // The mesh spans x 0…2, y -1…1, z -3…3: local centre (1, 0, 0), extents (1, 1, 3).
    const std::vector<Case> cases = {
        {"identity", Vec3(1), Vec3(0), Vec3(0), Vec3(1), {1, 0, 0}, {1, 1, 3}},
        {"moved", Vec3(1), {10, -2, 5}, Vec3(0), Vec3(1), {11, -2, 5}, {1, 1, 3}},
        {"scaled", Vec3(1), Vec3(0), Vec3(0), {2, 3, 0.5f}, {2, 0, 0}, {2, 3, 1.5f}},
        {"scaled and moved", Vec3(1), {0, 5, 0}, Vec3(0), Vec3(2), {2, 5, 0}, {2, 2, 6}},
        {"mirrored", Vec3(1), Vec3(0), Vec3(0), {-1, 1, 1}, {-1, 0, 0}, {1, 1, 3}},
        // 90° about z takes local +x to world +y.
        {"turned", Vec3(1), Vec3(0), {0, 0, 90}, Vec3(1), {0, 1, 0}, {1, 1, 3}},
        {"turned and moved", Vec3(1), {3, 0, 0}, {0, 0, 90}, Vec3(1), {3, 1, 0}, {1, 1, 3}},
        // 45° about y: the x/z footprint grows to (1 + 3)/√2 on both axes.
        {"turned 45",
         Vec3(1),
         Vec3(0),
         {0, 45, 0},
         Vec3(1),
         {0.70711f, 0, -0.70711f},
         {2.82843f, 1, 2.82843f}},
        {"under a scaled parent", {2, 2, 2}, Vec3(0), Vec3(0), Vec3(1), {2, 0, 0}, {2, 2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Mesh& mesh = world.createAsset<Mesh>();
        // The first two points are opposite corners and fix the box; the third sits at its centre
        // and must not change it.
        const std::vector<Vec3> verts = {{0, -1, -3}, {2, 1, 3}, {1, 0, 0}};
        mesh.setVertices(verts);

        Object& parent = world.createObject("parent");
        parent.transform().setLocalScale(c.parentScale);
        Object& o = world.createObject("o", &parent.transform());
        // Sets the world position, whereas rotation and scale below are local, so the expected
        // centres start from this point even under the scaled parent.
        o.transform().setPosition(c.position);
        o.transform().setLocalEulerAngles(c.euler);
        o.transform().setLocalScale(c.scale);
        o.addComponent<MeshFilter>().sharedMesh = &mesh;
        auto& renderer = o.addComponent<MeshRenderer>();

        Bounds b = renderer.worldBounds();
        EXPECT_TRUE(near(b.center, c.center));
        EXPECT_TRUE(near(b.extents, c.extents));
    }
}

TEST(MeshRenderer, WithoutAFilterTheBoundsAreAnEmptyBoxAtTheObject) {
    World world;
    Object& o = world.createObject("bare");
    o.transform().setPosition({1, 2, 3});
    // A scale that would show if the fallback box had any size; the extents must remain zero.
    o.transform().setLocalScale(Vec3(5));
    auto& renderer = o.addComponent<MeshRenderer>();
    Bounds b = renderer.worldBounds();
    EXPECT_TRUE(near(b.center, {1, 2, 3}));
    EXPECT_TRUE(near(b.extents, Vec3(0)));
}

TEST(MeshRenderer, FindsTheFilterAsComponentsComeAndGo) {
    World world;
    Mesh& first = world.createAsset<Mesh>("first");
    Mesh& second = world.createAsset<Mesh>("second");
    Object& o = world.createObject("o");
    // Added before any filter exists, so a renderer that looked for its filter only once, on being
    // added, would miss the one that comes later.
    auto& renderer = o.addComponent<MeshRenderer>();
    EXPECT_EQ(renderer.mesh(), nullptr) << "no filter yet";

    auto& filter = o.addComponent<MeshFilter>();
    filter.sharedMesh = &first;
    EXPECT_EQ(renderer.mesh(), &first) << "a filter added after the renderer";
    filter.sharedMesh = &second;
    EXPECT_EQ(renderer.mesh(), &second) << "the filter's mesh is read live";

    // The object has not been stepped yet when the next line asks, so the renderer must already
    // pass over a filter that is on its way out.
    world.destroy(filter);
    EXPECT_EQ(renderer.mesh(), nullptr) << "a filter being destroyed is gone at once";
    // Runs a frame so that the pending destruction can finish before a new filter takes the old
    // one's place.
    world.step(0.1f);
    auto& again = o.addComponent<MeshFilter>();
    again.sharedMesh = &first;
    EXPECT_EQ(renderer.mesh(), &first) << "a new filter after the old one died";

    // The original's renderer has already found its filter by now. If the copy took over that
    // link, it would read the original's mesh instead of its own.
    Object* copy = world.instantiate(o);
    ASSERT_NE(copy, nullptr);
    copy->getComponent<MeshFilter>()->sharedMesh = &second;
    EXPECT_EQ(copy->getComponent<MeshRenderer>()->mesh(), &second) << "a copy reads its own filter";
    // Changing the copy's filter must not reach back to the original.
    EXPECT_EQ(renderer.mesh(), &first);

    // Destroys without waiting for a step, so the renderer must not hold on to the filter it used
    // a moment ago.
    world.destroyImmediate(again);
    EXPECT_EQ(renderer.mesh(), nullptr);
}

} // namespace
} // namespace engine
