// Hole boxes against the face's outer loop: corners outside the loop moved
// onto it as corner records naming the boundary edge, or the box refused.
#include <cmath>
#include <memory>
#include <vector>

#include "BoxHoleFixture.h"
#include "CBoxCorner.h"

namespace {

using Polygon2 = std::vector<std::array<double, 2>>;

const Polygon2 kClipSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The square with its top-right corner cut off by the line x + y = 18.
const Polygon2 kClipChamfered = {{0, 0}, {10, 0}, {10, 8}, {8, 10}, {0, 10}};
// A square with its bottom-left and top-right corners cut off, from (-2, 0)
// to (8, 10).  (The face's (u, v) runs from the outline's first point along
// its first side: every outline starts at the origin along +x.)
const Polygon2 kClipTwoChamfers = {{0, 0}, {8, 0}, {8, 8}, {6, 10}, {-2, 10}, {-2, 2}};

// One corner record as the test keeps it.
struct ClipCorner {
    int edge = 0, vertex = 0;
    double u = 0.0, v = 0.0;
};

struct ClipRun {
    int result = -1;
    int code = -1;
    int counts[4] = {0, 0, 0, 0};
    int flags[4] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<ClipCorner>> corners;  // one per box corner, null where none
};

}  // namespace

class ClipBoxTest : public BoxHoleTest {
protected:
    // A plate of the outline (scaled) with a small hole, its clusters built.
    IMeshFace* clipFace(const Polygon2& outline, double scale = 1.0)
    {
        BoxHoleSpec spec;
        spec.outer = outline;
        spec.radius = 0.5;
        spec.holeSegments = 24;
        spec.elements = 8;
        spec.scale = scale;
        IMeshFace* face = holeFace(spec);
        if (face != nullptr)
            buildFaceLoopPointClusters(face, 0.1 * scale);
        return face;
    }

    // Runs the clipping of the box (four corners interleaved, scaled) with the
    // clearance; the records made are read and deleted.
    ClipRun clip(IMeshFace* face, const std::vector<double>& box, double clearance, double scale = 1.0)
    {
        std::vector<double> ou, ov;
        clusterUV(outerOf(face), ou, ov);
        double cu[4], cv[4];
        for (int k = 0; k < 4; ++k) {
            cu[k] = box[2 * k] * scale;
            cv[k] = box[2 * k + 1] * scale;
        }
        ClipRun run;
        double points[16], xyz[12];
        int ids[8];
        CBoxCorner* records[4] = {nullptr, nullptr, nullptr, nullptr};
        run.result = shaper.clipBoxToOuterLoop(face, holeOf(face), outerOf(face), cu, cv, static_cast<int>(ou.size()),
                                               ou.data(), ov.data(), clearance * scale, run.counts, run.flags,
                                               points, xyz, ids, records, &run.code);
        for (CBoxCorner* record : records) {
            std::unique_ptr<ClipCorner> corner;
            if (record != nullptr) {
                corner = std::make_unique<ClipCorner>();
                corner->edge = record->m_nEdgeId;
                corner->vertex = record->m_nVertexId;
                corner->u = record->m_dU / scale;
                corner->v = record->m_dV / scale;
            }
            run.corners.push_back(std::move(corner));
            delete record;
        }
        return run;
    }

    // Host id of the outline's k-th edge.
    int outlineEdge(size_t k) const { return model.faces()[0].loops[0].edges[k]; }
};

// Boxes that need no clipping, and boxes that cannot be placed.
TEST_F(ClipBoxTest, BoxesInsideOrUnplaceable)
{
    struct Case {
        const char* name;
        Polygon2 outline;
        std::vector<double> box;
        int result, code;
    };
    const Case cases[] = {
        {"wholly inside", kClipSquare, {3, 3, 7, 3, 7, 7, 3, 7}, 0, 0},
        {"two opposite corners outside", kClipTwoChamfers, {-1.5, 0.5, 7.5, 0.5, 7.5, 9.5, -1.5, 9.5}, 1, 1},
        {"four corners outside", kClipSquare, {-1, -1, 11, -1, 11, 9, -1, 9}, 1, 1},
        // A side of no length cannot be extended.
        {"degenerate side", kClipSquare, {6, 2, 10.5, 2, 10.5, 2, 6, 2}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = clipFace(c.outline);
        ASSERT_NE(face, nullptr);
        const ClipRun run = clip(face, c.box, 0.25);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.code, c.code);
        for (const auto& corner : run.corners)
            EXPECT_EQ(corner, nullptr);
    }
}

// Outside corners moved onto the outer loop: one outside corner moves with
// one neighbour, two adjacent ones move along their sides; each record names
// the boundary edge it lies on.  Alike at scales 1e-4 and 1e4.
TEST_F(ClipBoxTest, OutsideCornersMoveOntoOuterLoop)
{
    struct Case {
        const char* name;
        Polygon2 outline;
        std::vector<double> box;
        // Expected records per corner: -1 none, else the outline edge index.
        int edge[4];
        double u[4], v[4];
    };
    const Case cases[] = {
        {"one corner outside the chamfer", kClipChamfered, {5, 5, 9.5, 5, 9.5, 9.5, 5, 9.5},
         {-1, -1, 2, 3}, {0, 0, 8.5, 5}, {0, 0, 9.5, 10}},
        {"two adjacent corners outside", kClipSquare, {6, 2, 10.5, 2, 10.5, 8, 6, 8},
         {-1, 1, 1, -1}, {0, 10, 10, 0}, {0, 2, 8, 0}},
    };
    for (const double scale : {1.0, 1e-4, 1e4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            restart();
            IMeshFace* face = clipFace(c.outline, scale);
            ASSERT_NE(face, nullptr);
            const ClipRun run = clip(face, c.box, 0.25, scale);
            EXPECT_EQ(run.result, 2);
            EXPECT_EQ(run.code, 0);
            ASSERT_EQ(run.corners.size(), 4u);
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(k);
                const auto& corner = run.corners[static_cast<size_t>(k)];
                if (c.edge[k] < 0) {
                    EXPECT_EQ(corner, nullptr);
                    continue;
                }
                ASSERT_NE(corner, nullptr);
                EXPECT_EQ(corner->edge, outlineEdge(static_cast<size_t>(c.edge[k])));
                EXPECT_EQ(corner->vertex, 0);
                EXPECT_NEAR(corner->u, c.u[k], 1e-6);
                EXPECT_NEAR(corner->v, c.v[k], 1e-6);
            }
        }
    }
}

// Corners on the loop, or within the tolerance of it, count as outside in
// mode 0; mode 1 flags every corner not outside.
TEST_F(ClipBoxTest, CornersOnTheLoopCountAsOutside)
{
    IMeshFace* face = clipFace(kClipSquare);
    ASSERT_NE(face, nullptr);
    std::vector<double> ou, ov;
    clusterUV(outerOf(face), ou, ov);
    const double cu[4] = {5, 10, 10, 5};
    const double cv[4] = {5, 5, 9, 9};
    int counts[4], flags[4], pairs[16];
    double points[16];
    const int n = static_cast<int>(ou.size());
    ASSERT_EQ(shaper.intersectBoxSidesWithLoop(face, holeOf(face), cu, cv, 0, n, ou.data(), ov.data(), 1e-9, counts,
                                               flags, points, pairs),
              0);
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{0, 1, 1, 0}));
    ASSERT_EQ(shaper.intersectBoxSidesWithLoop(face, holeOf(face), cu, cv, 1, n, ou.data(), ov.data(), 1e-9, counts,
                                               flags, points, pairs),
              0);
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{1, 1, 1, 1}));

    // Well inside: nothing flagged, counts not computed.
    const double iu[4] = {3, 7, 7, 3};
    const double iv[4] = {3, 3, 7, 7};
    ASSERT_EQ(shaper.intersectBoxSidesWithLoop(face, holeOf(face), iu, iv, 0, n, ou.data(), ov.data(), 0.25, counts,
                                               flags, points, pairs),
              0);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{-1, -1, -1, -1}));
}

// Without face or hole loop the box cannot be placed (1, code 1).
TEST_F(ClipBoxTest, MissingFaceOrHoleCannotBePlaced)
{
    IMeshFace* face = clipFace(kClipSquare);
    ASSERT_NE(face, nullptr);
    const double cu[4] = {3, 7, 7, 3};
    const double cv[4] = {3, 3, 7, 7};
    int counts[4], flags[4], ids[8], code = -1;
    double points[16], xyz[12];
    CBoxCorner* records[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(shaper.clipBoxToOuterLoop(nullptr, holeOf(face), outerOf(face), cu, cv, 0, nullptr, nullptr, 0.25,
                                        counts, flags, points, xyz, ids, records, &code),
              1);
    EXPECT_EQ(code, 1);
    code = -1;
    EXPECT_EQ(shaper.clipBoxToOuterLoop(face, nullptr, outerOf(face), cu, cv, 0, nullptr, nullptr, 0.25, counts,
                                        flags, points, xyz, ids, records, &code),
              1);
    EXPECT_EQ(code, 1);
}

// Corner records of a box that lies inside the outer loop again are
// dropped; those of a box still crossing it stay.
TEST_F(ClipBoxTest, RecordsOfBoxesBackInsideAreDropped)
{
    struct Case {
        const char* name;
        std::vector<double> box;
        bool kept;
    };
    const Case cases[] = {
        {"inside", {3, 3, 7, 3, 7, 7, 3, 7}, false},
        {"crossing", {6, 2, 10.5, 2, 10.5, 8, 6, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = clipFace(kClipSquare);
        ASSERT_NE(face, nullptr);
        clearFaceLoopPointClusters(face);
        IMeshLoop* hole = holeOf(face);
        hole->setHoleBox(c.box.data(), 2, 1);
        auto* record = new CBoxCorner();
        record->m_nEdgeId = outlineEdge(1);
        CBoxCorner* links[4] = {nullptr, record, nullptr, nullptr};
        hole->setHoleBoxLinks(links);
        EXPECT_EQ(shaper.dropInsideBoxCorners(face), 0);
        CBoxCorner* held[4] = {nullptr, nullptr, nullptr, nullptr};
        hole->getHoleBoxLinks(held);
        EXPECT_EQ(held[1] != nullptr, c.kept);
        // The clusters the call built are gone again.
        EXPECT_EQ(outerOf(face)->queryNumClusterPoints(), 0);
    }
}
