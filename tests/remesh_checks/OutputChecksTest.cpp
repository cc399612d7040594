// The four checks of a remesher output: quality, folds, self-intersections
// and the toolkit's own intersections, with their logs, failed faces,
// failure locations and per-face reports.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CErrorContainer.h"
#include "RemeshChecksFixture.h"
#include "mutElementMeasures.h"

namespace {

// A fold: triangle A = (0, 1, 2) and triangle B = (0, 2, 3) whose corner 3
// is turned back over A (in A's plane when lift is 0).
qorhost::PxbMeshData& foldedPair(qorhost::PxbMeshData& data, unsigned base, double scale, double lift,
                                 bool folded = true, unsigned faceBase = 0)
{
    data.vertex(base + 0, 0.0, 0.0, 0.0)
        .vertex(base + 1, scale, 0.0, 0.0)
        .vertex(base + 2, 0.0, scale, 0.0)
        .vertex(base + 3, folded ? 0.6 * scale : -0.5 * scale, folded ? 0.2 * scale : 0.5 * scale, lift * scale);
    // Pairs side by side along x.
    for (unsigned v = base; v < base + 4; ++v)
        data.vertices[v].xyz[0] += 3.0 * scale * (base / 4);
    data.face(faceBase, base + 0, base + 1, base + 2, 1);
    data.face(faceBase + 1, base + 0, base + 2, base + 3, 1);
    return data;
}

}  // namespace

// A flat, consistently oriented grid of good triangles passes every check at
// any scale and writes the headers, the counts and the timings only.
TEST_F(RemeshChecksTest, FlatGoodMeshPassesEveryCheck)
{
    for (const double scale : {1e-4, 1.0, 1e4}) {
        flatGrid(6, scale);
        std::set<unsigned> failed;
        std::vector<double> coordinates;
        EXPECT_TRUE(driver->CheckElementQuality(mesh(), true, failed, coordinates)) << scale;
        EXPECT_TRUE(driver->CheckSelfIntersections(mesh(), {}, 0.1 * scale, true, failed, coordinates)) << scale;
        EXPECT_TRUE(driver->checkOverlaps(mesh(), {}, false, failed, coordinates)) << scale;
        driver->ExtractIntersectionsFromRemesher(mesh(), true, failed, coordinates);
        EXPECT_TRUE(failed.empty()) << scale;
        EXPECT_TRUE(coordinates.empty()) << scale;
    }
    const std::string log = channel1();
    for (const char* title : {"    Checking elements quality\n", "    Evaluating overlaps\n",
                              "    Evaluating self-intersections\n", "    Extracting intersections\n"})
        EXPECT_EQ(3, occurrences(log, title)) << title;
    EXPECT_EQ(3, occurrences(log, " --- Found 0 intersections ---"));
    EXPECT_EQ(3, occurrences(log, "Number of intersections found: 0\n"));
    EXPECT_EQ(3, occurrences(log, "### Time spent in overlaps check = "));
    EXPECT_EQ(3, occurrences(log, "### Time spent in collision detection = "));
    EXPECT_EQ(3, occurrences(log, "### Time spent in PXB finding intersections = "));
    EXPECT_FALSE(contains(log, "Invalid triangle"));
    EXPECT_FALSE(contains(log, "Overlap found"));
    EXPECT_FALSE(contains(log, "REPORT_FATAL_ERROR"));
    // Neighbours touch: the manager's pairs are all filtered as connected.
    EXPECT_TRUE(contains(log, "    yes - Intersect    : 0\n"));
    EXPECT_TRUE(contains(log, "  Total yes            : 0\n"));
}

// A triangle just below the quality limit fails with its nine coordinates;
// one just above passes.
TEST_F(RemeshChecksTest, QualityJustBelowLimitFailsWithNineCoordinates)
{
    struct Case {
        double quality;
        bool passes;
    };
    for (const Case c : {Case{0.00099, false}, Case{0.00101, true}}) {
        // Base 1, apex at height h: quality is about sqrt(3) h.
        const double h = c.quality / std::sqrt(3.0);
        const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0.5, h, 0};
        const double q = mutTriangleRadiusQuality3D(p0, p1, p2, nullptr);
        ASSERT_EQ(c.passes, q >= 0.001) << q;
        qorhost::PxbMeshData& data = newMesh();
        data.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 0.5, h, 0).vertex(3, 0.5, -0.8, 0);
        data.face(0, 0, 3, 1, 1).face(1, 0, 1, 2, 1);
        std::set<unsigned> failed;
        std::vector<double> coordinates;
        EXPECT_EQ(c.passes, driver->CheckElementQuality(mesh(), false, failed, coordinates));
        if (c.passes) {
            EXPECT_TRUE(failed.empty());
            EXPECT_TRUE(coordinates.empty());
        } else {
            EXPECT_EQ((std::set<unsigned>{1}), failed);
            EXPECT_EQ((std::vector<double>{0, 0, 0, 1, 0, 0, 0.5, h, 0}), coordinates);
        }
    }
    const std::string log = channel1();
    EXPECT_EQ(1, occurrences(log, "Invalid triangle (S="));
    EXPECT_TRUE(contains(log, "  0.000000 0.000000 0.000000  -  1.000000 0.000000 0.000000  -  0.500000"));
}

// Per-face reports: a failed triangle whose tag leads to a host face gives
// that face one fatal error 296 listing face id + 1; tag 0 and a tag beyond
// the topology list report nothing.
TEST_F(RemeshChecksTest, QualityFailureReportsItsHostFace)
{
    unsigned faceTag = 0;
    IMeshFace* face = handOverUnitSquare(faceTag);
    ASSERT_NE(nullptr, face);
    ASSERT_GT(faceTag, 0u);
    const unsigned beyond = static_cast<unsigned>(driver->topologyIds().size()) + 5;
    qorhost::PxbMeshData& data = newMesh();
    // Three slivers (ids 4, 6, 7) tagged with the face, 0 and beyond.
    data.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 0.5, 1e-6, 0);
    data.face(4, 0, 1, 2, faceTag).face(6, 0, 1, 2, 0).face(7, 0, 1, 2, beyond);
    std::set<unsigned> failed;
    std::vector<double> coordinates;
    EXPECT_FALSE(driver->CheckElementQuality(mesh(), true, failed, coordinates));
    EXPECT_EQ((std::set<unsigned>{4, 6, 7}), failed);
    EXPECT_EQ(27u, coordinates.size());

    ASSERT_EQ(1u, host.errorHandler.fatalErrors.size());
    EXPECT_EQ(296, host.errorHandler.fatalErrors[0].code);
    EXPECT_EQ(1, host.errorHandler.fatalErrors[0].entityKind);
    EXPECT_EQ(face->queryAppId(), host.errorHandler.fatalErrors[0].entityId);
    std::vector<int> elements;
    CErrorContainer::getInstance()->queryFaceStore()->queryFailedElements(face->queryAppId(), elements);
    EXPECT_EQ((std::vector<int>{5}), elements);
    EXPECT_TRUE(contains(channel1(), "REPORT_FATAL_ERROR - qorVorbRemesherDriver::CheckElementQuality"));
}

// A fold in the plane of the covered triangle is an overlap at the shared
// vertex; lifted out of the plane or unfolded it is none.  Both faces join
// the failed faces and the vertex is the location.
TEST_F(RemeshChecksTest, FoldIsAnOverlapAtItsVertex)
{
    struct Case {
        const char* name;
        double lift;
        bool folded;
        bool overlaps;
    };
    const Case cases[] = {{"in plane", 0.0, true, true}, {"lifted", 0.05, true, false}, {"unfolded", 0.0, false, false}};
    for (const double scale : {1e-4, 1.0, 1e4}) {
        for (const Case& c : cases) {
            foldedPair(newMesh(), 0, scale, c.lift, c.folded);
            std::set<unsigned> failed;
            std::vector<double> coordinates;
            const bool passed = driver->checkOverlaps(mesh(), {}, false, failed, coordinates);
            EXPECT_EQ(!c.overlaps, passed) << c.name << " at " << scale;
            if (c.overlaps) {
                EXPECT_EQ((std::set<unsigned>{0, 1}), failed) << c.name;
                ASSERT_GE(coordinates.size(), 3u);
                EXPECT_EQ(0.0, coordinates[0]);
                EXPECT_EQ(0.0, coordinates[1]);
                EXPECT_EQ(0.0, coordinates[2]);
            } else {
                EXPECT_TRUE(failed.empty()) << c.name;
            }
        }
    }
    EXPECT_TRUE(contains(channel1(), "Overlap found around node 0, location 0.000000 0.000000 0.000000, sin: "));
}

// Faces that already failed, and small faces, are left out of the overlap
// and collision searches; the warning counts the small faces only.
TEST_F(RemeshChecksTest, FailedAndSmallFacesAreExcluded)
{
    qorhost::PxbMeshData& data = foldedPair(newMesh(), 0, 1.0, 0.0);
    // A third triangle crossing A, sharing no vertex with it.
    data.vertex(4, 0.2, 0.2, -0.5).vertex(5, 0.3, 0.2, 0.5).vertex(6, 0.2, 0.3, 0.5).face(2, 4, 5, 6, 1);
    struct Case {
        std::set<unsigned> failed;
        std::set<unsigned> small;
        bool overlapsPass;
        bool collisionsPass;
    };
    const Case cases[] = {
        {{}, {}, false, false},
        {{0, 1}, {}, true, true},   // both folded faces failed already
        {{}, {1, 2}, true, true},   // B and the crossing triangle are small
    };
    for (const Case& c : cases) {
        std::set<unsigned> failed = c.failed;
        std::vector<double> coordinates;
        EXPECT_EQ(c.overlapsPass, driver->checkOverlaps(mesh(), c.small, false, failed, coordinates));
        failed = c.failed;
        EXPECT_EQ(c.collisionsPass,
                  driver->CheckSelfIntersections(mesh(), c.small, 1.0, false, failed, coordinates));
    }
    const std::string log = channel1();
    EXPECT_EQ(1, occurrences(log, "\nWARNING: Excluding 2 small triangles from overlap check\n\n"));
    EXPECT_EQ(1, occurrences(log, "\nWARNING: Excluding 2 small triangles from self-intersection check\n\n"));
    EXPECT_FALSE(contains(log, "WARNING: Excluding 1 "));
}

// Collision findings: triangles sharing a vertex never collide, even when
// they cross; disjoint triangles within the clearance are "Too close" with
// the location midway, beyond it "Too far"; crossing ones "Intersect" at the
// mean of their corners.  The collision queries return only pairs within
// the clearance, so a pair beyond it is no candidate at all.
TEST_F(RemeshChecksTest, CollisionsClassifyPairs)
{
    struct Case {
        const char* name;
        double gap;            // height of the second triangle above the first
        bool shareVertex;
        bool crossing;
        const char* line;
        unsigned found;
    };
    // Clearance = 1e-5 x minimum size 1.
    const Case cases[] = {
        {"connected crossing", 0.0, true, true, "    no - Connected     : 1\n", 0},
        {"too close", 5e-6, false, false, "    yes - Too close    : 1\n", 1},
        {"too far", 2e-5, false, false, nullptr, 0},
        {"crossing", 0.0, false, true, "    yes - Intersect    : 1\n", 1},
    };
    for (const double scale : {1e-4, 1.0, 1e4}) {
        for (const Case& c : cases) {
            qorhost::PxbMeshData& data = newMesh();
            data.vertex(0, 0, 0, 0).vertex(1, scale, 0, 0).vertex(2, 0, scale, 0);
            if (c.crossing) {
                // Through A's interior; with a shared vertex it hangs from vertex 0.
                data.vertex(3, 0.3 * scale, 0.3 * scale, -0.5 * scale)
                    .vertex(4, 0.3 * scale, 0.3 * scale, 0.5 * scale);
                data.vertex(5, 0.1 * scale, 0.4 * scale, 0.5 * scale);
                if (c.shareVertex)
                    data.face(1, 0, 3, 4, 2);
                else
                    data.face(1, 3, 4, 5, 2);
            } else {
                const double z = c.gap * scale;
                data.vertex(3, 0, 0, z).vertex(4, scale, 0, z).vertex(5, 0, scale, z).face(1, 3, 4, 5, 2);
            }
            data.face(0, 0, 1, 2, 1);
            std::vector<double> locations;
            std::vector<unsigned> tags;
            std::set<unsigned> colliding;
            const unsigned found = driver->findCollisions(mesh(), {}, 1e-5 * scale, locations, tags, colliding);
            EXPECT_EQ(c.found, found) << c.name << " at " << scale;
            if (found == 1) {
                EXPECT_EQ((std::set<unsigned>{0, 1}), colliding);
                EXPECT_EQ((std::vector<unsigned>{2}), tags);
                ASSERT_EQ(3u, locations.size());
                if (!c.crossing) {
                    EXPECT_NEAR(0.5 * c.gap * scale, locations[2], 1e-9 * scale) << c.name;
                } else {
                    EXPECT_NEAR((0.3 + 0.3 + 0.1) / 6.0 * scale + 1.0 / 6.0 * scale, locations[0], 1e-12 * scale);
                }
            }
        }
    }
    const std::string log = channel1();
    for (const Case& c : cases)
        if (c.line != nullptr) {
            EXPECT_EQ(3, occurrences(log, c.line)) << c.name;
        }
    // The pair beyond the clearance: its block is never written.
    EXPECT_EQ(9, occurrences(log, "  Manager total        : 1\n"));
}

// The self-intersection check adds the colliding faces to the failed faces,
// one location per finding, and reports the host face with code 288.
TEST_F(RemeshChecksTest, SelfIntersectionReportsItsHostFace)
{
    unsigned faceTag = 0;
    IMeshFace* face = handOverUnitSquare(faceTag);
    qorhost::PxbMeshData& data = newMesh();
    data.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 0, 1, 0);
    data.vertex(3, 0, 0, 1e-3).vertex(4, 1, 0, 1e-3).vertex(5, 0, 1, 1e-3);
    data.face(0, 0, 1, 2, faceTag).face(1, 3, 4, 5, faceTag);
    std::set<unsigned> failed = {9};
    std::vector<double> coordinates;
    // Minimum size 200: clearance 2e-3.
    EXPECT_FALSE(driver->CheckSelfIntersections(mesh(), {}, 200.0, true, failed, coordinates));
    EXPECT_EQ((std::set<unsigned>{0, 1, 9}), failed);
    ASSERT_EQ(3u, coordinates.size());
    EXPECT_NEAR(0.5e-3, coordinates[2], 1e-12);
    ASSERT_EQ(1u, host.errorHandler.fatalErrors.size());
    EXPECT_EQ(288, host.errorHandler.fatalErrors[0].code);
    EXPECT_EQ(face->queryAppId(), host.errorHandler.fatalErrors[0].entityId);
    std::vector<int> elements;
    CErrorContainer::getInstance()->queryFaceStore()->queryFailedElements(face->queryAppId(), elements);
    EXPECT_EQ((std::vector<int>{1, 2}), elements);
    EXPECT_TRUE(contains(channel1(), "Current min element size: 2.000000e+02, clearance: 2.000000e-03\n"));
}

// The searches stop at 100 findings and say how much they skipped.
TEST_F(RemeshChecksTest, SearchesStopAtTheReportLimit)
{
    // 150 folded pairs side by side: two overlaps each.
    qorhost::PxbMeshData& folds = newMesh();
    for (unsigned k = 0; k < 150; ++k)
        foldedPair(folds, 4 * k, 1.0, 0.0, true, 2 * k);
    std::vector<double> locations;
    std::vector<unsigned> tags;
    std::set<unsigned> faces;
    EXPECT_EQ(100u, driver->findOverlaps(mesh(), {}, locations, tags, faces));
    EXPECT_EQ(300u, locations.size());
    EXPECT_EQ(100u, tags.size());

    // 150 pairs of parallel triangles 1e-6 apart.
    qorhost::PxbMeshData& stacks = newMesh();
    for (unsigned k = 0; k < 150; ++k) {
        const double x = 3.0 * k;
        stacks.vertex(6 * k, x, 0, 0).vertex(6 * k + 1, x + 1, 0, 0).vertex(6 * k + 2, x, 1, 0);
        stacks.vertex(6 * k + 3, x, 0, 1e-6).vertex(6 * k + 4, x + 1, 0, 1e-6).vertex(6 * k + 5, x, 1, 1e-6);
        stacks.face(2 * k, 6 * k, 6 * k + 1, 6 * k + 2, 1).face(2 * k + 1, 6 * k + 3, 6 * k + 4, 6 * k + 5, 1);
    }
    locations.clear();
    tags.clear();
    faces.clear();
    EXPECT_EQ(100u, driver->findCollisions(mesh(), {}, 1e-5, locations, tags, faces));
    EXPECT_EQ(200u, faces.size());
    const std::string log = channel1();
    EXPECT_TRUE(contains(log, "Too high number of overlaps detected (100), skipping the remaining "));
    EXPECT_TRUE(contains(log, "Too high number of collisions detected (100), skipping 50 candidates\n"));
    EXPECT_TRUE(contains(log, "  Skipped:             : 50\n"));
}

// The toolkit's own intersections are read up to 100; each names a failed
// face, and its location is kept when that face exists; per-face code 297.
TEST_F(RemeshChecksTest, ToolkitIntersectionsReadUpTo100)
{
    unsigned faceTag = 0;
    IMeshFace* face = handOverUnitSquare(faceTag);
    qorhost::PxbMeshData& data = flatGrid(2, 1.0, faceTag);  // faces 0 .. 7
    for (unsigned i = 0; i < 150; ++i)
        data.intersections.push_back({{0.1 * i, 0.0, 0.0}, i, i % 10});  // faces 8, 9 do not exist
    std::set<unsigned> failed;
    std::vector<double> coordinates;
    driver->ExtractIntersectionsFromRemesher(mesh(), true, failed, coordinates);
    EXPECT_EQ((std::set<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), failed);
    EXPECT_EQ(3u * 80u, coordinates.size());
    const std::string log = channel1();
    EXPECT_TRUE(contains(log, "Number of intersections found: 150\n"));
    EXPECT_TRUE(contains(log, "Intersection location 99, between edge 99 and face 9: "));
    EXPECT_FALSE(contains(log, "Intersection location 100,"));
    ASSERT_EQ(1u, host.errorHandler.fatalErrors.size());
    EXPECT_EQ(297, host.errorHandler.fatalErrors[0].code);
    EXPECT_EQ(face->queryAppId(), host.errorHandler.fatalErrors[0].entityId);
}

// Meshes the checks must survive: no vertex at all, faces naming vertices
// that do not exist, corners that are not finite.
TEST_F(RemeshChecksTest, HostileOutputsNeverIndexOutOfRange)
{
    {
        newMesh();
        std::set<unsigned> failed;
        std::vector<double> coordinates;
        EXPECT_TRUE(driver->CheckElementQuality(mesh(), false, failed, coordinates));
        EXPECT_TRUE(driver->checkOverlaps(mesh(), {}, false, failed, coordinates));
        EXPECT_TRUE(driver->CheckSelfIntersections(mesh(), {}, 1.0, false, failed, coordinates));
    }
    {
        qorhost::PxbMeshData& data = flatGrid(2, 1.0);
        data.face(8, 0, 1, 4000000000u, 1);  // a corner far beyond the vertices
        data.vertex(9, std::nan(""), 0.0, 0.0);
        data.face(9, 0, 9, 1, 1);
        std::set<unsigned> failed;
        std::vector<double> coordinates;
        EXPECT_FALSE(driver->CheckElementQuality(mesh(), false, failed, coordinates));
        EXPECT_EQ((std::set<unsigned>{8, 9}), failed);
        failed.clear();
        EXPECT_TRUE(driver->checkOverlaps(mesh(), {}, false, failed, coordinates));
        EXPECT_TRUE(driver->CheckSelfIntersections(mesh(), {}, 1.0, false, failed, coordinates));
    }
}
