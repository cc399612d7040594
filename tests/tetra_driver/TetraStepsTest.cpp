// The tetra layer's own driver of TetGen's steps against TetGen's driver and
// output record: the same switches must give the very same mesh (points,
// tetrahedra, neighbours, regions), whichever sizes are handed over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "TetraDriverFixtures.h"
#include "qorTetraTetGen.h"

// A run TetGen refuses leaves a few of TetGen's own work arrays unfreed
// inside the packaged library (its failure path); the leak checker is told
// so for this program, which provokes such runs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtet.so\n"; }

namespace {

using tetfix::Skin;

uint64_t digestOf(const void* data, size_t bytes, uint64_t h)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

void expectSameMesh(const qorTetGenOutput& a, const qorTetGenOutput& b, bool regions)
{
    ASSERT_EQ(a.pointCount, b.pointCount);
    ASSERT_EQ(a.tetCount, b.tetCount);
    ASSERT_GT(a.tetCount, 0u);
    EXPECT_EQ(std::memcmp(a.points.get(), b.points.get(), 3 * a.pointCount * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(a.tetrahedra.get(), b.tetrahedra.get(), 4 * a.tetCount * sizeof(int)), 0);
    ASSERT_EQ(a.neighbours != nullptr, regions);
    ASSERT_EQ(b.neighbours != nullptr, regions);
    if (regions) {
        EXPECT_EQ(std::memcmp(a.neighbours.get(), b.neighbours.get(), 4 * a.tetCount * sizeof(int)), 0);
        EXPECT_EQ(std::memcmp(a.regions.get(), b.regions.get(), a.tetCount * sizeof(int)), 0);
    }
    EXPECT_EQ(digestOf(a.tetrahedra.get(), 4 * a.tetCount * sizeof(int), 1469598103934665603ULL),
              digestOf(b.tetrahedra.get(), 4 * b.tetCount * sizeof(int), 1469598103934665603ULL));
}

TEST(TetraSteps, SameMeshAsTetGensOwnDriver)
{
    // A 2 x 3 x 4 box, and the same box with a box-shaped void (two regions
    // once the void is filled: a nested shell the other way round).
    Skin box;
    tetfix::addBox(box, {0, 0, 0}, {2, 3, 4}, 6);
    Skin nested = box;
    tetfix::addBox(nested, {0.5, 0.5, 0.5}, {1.5, 2.5, 3.5}, 4, false);
    std::vector<double> sizes(static_cast<size_t>(box.nodeCount()));
    for (int i = 0; i < box.nodeCount(); ++i)
        sizes[static_cast<size_t>(i)] = 0.15 + 0.1 * box.xyz[3 * static_cast<size_t>(i) + 2];
    struct Case {
        const char* what;
        const Skin* skin;
        bool refine;
        double volumeBound;
        bool pointSizes;
        bool regions;
        double maxDihedral;
    } cases[] = {
        {"boundary only", &box, false, 0.0, false, false, 0.0},
        {"quality only", &box, true, 0.0, false, true, 0.0},
        {"uniform bound", &box, true, 0.004, false, false, 0.0},
        {"uniform bound, regions", &box, true, 0.004, false, true, 0.0},
        {"per-point sizes", &box, true, 0.0, true, true, 0.0},
        {"bound and sizes, sliver target", &box, true, 0.01, true, true, 150.0},
        {"two regions", &nested, true, 0.01, false, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qorTetGenInput in;
        in.pointCount = c.skin->nodeCount();
        in.points = c.skin->xyz.data();
        in.triangleCount = c.skin->triangleCount();
        in.triangles = c.skin->triangles.data();
        in.refine = c.refine;
        in.volumeBound = c.volumeBound;
        in.pointSizes = c.pointSizes ? sizes.data() : nullptr;
        in.regions = c.regions;
        in.maxDihedral = c.maxDihedral;
        qorTetGenOutput ours, theirs;
        ASSERT_EQ(qorTetGenMesh(in, ours), 0);
        ASSERT_EQ(qorTetGenMeshThroughRecord(in, theirs), 0);
        expectSameMesh(ours, theirs, c.regions);
        if (c.refine)
            EXPECT_GT(ours.pointCount, static_cast<size_t>(in.pointCount));
    }
}

TEST(TetraSteps, AFailedRunAnswersItsCodeAndTheNextRunWorks)
{
    // A box with a triangle repeated: TetGen refuses the skin and frees its
    // mesh as it throws; the call answers TetGen's code, holds nothing and
    // frees nothing twice, and the next run meshes.
    Skin repeated;
    tetfix::addBox(repeated, {0, 0, 0}, {1, 1, 1}, 2);
    repeated.triangles.insert(repeated.triangles.end(), repeated.triangles.begin(), repeated.triangles.begin() + 3);
    Skin good;
    tetfix::addBox(good, {0, 0, 0}, {1, 1, 1}, 3);
    for (const Skin* s : {&repeated, &good}) {
        qorTetGenInput in;
        in.pointCount = s->nodeCount();
        in.points = s->xyz.data();
        in.triangleCount = s->triangleCount();
        in.triangles = s->triangles.data();
        in.refine = true;
        qorTetGenOutput out;
        const int code = qorTetGenMesh(in, out);
        SCOPED_TRACE(s == &good ? "good" : "repeated");
        if (s != &good) {
            EXPECT_NE(code, 0);
            EXPECT_EQ(out.tetCount, 0u);
            EXPECT_EQ(out.tetrahedra, nullptr);
            EXPECT_EQ(out.points, nullptr);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_GT(out.tetCount, 0u);
        }
    }
}

TEST(TetraSteps, FlatOrNonFiniteSkinsAreInputErrors)
{
    // TetGen stops the process on a skin without extent along an axis; such
    // skins (and non-finite coordinates) answer TetGen's input error, 10.
    Skin flat;
    flat.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    flat.triangles = {0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3};
    Skin nan;
    tetfix::addBox(nan, {0, 0, 0}, {1, 1, 1}, 2);
    nan.xyz[4] = std::nan("");
    Skin empty;
    for (const Skin* s : {&flat, &nan, &empty}) {
        qorTetGenInput in;
        in.pointCount = s->nodeCount();
        in.points = s->xyz.data();
        in.triangleCount = s->triangleCount();
        in.triangles = s->triangles.data();
        in.refine = true;
        qorTetGenOutput out;
        EXPECT_EQ(qorTetGenMesh(in, out), 10);
        EXPECT_EQ(out.tetCount, 0u);
        EXPECT_EQ(out.points, nullptr);
    }
}

}  // namespace
