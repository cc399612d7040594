// Boxes around mapped holes: the box around one hole (offset, refusals) and
// the fitting of the boxes of a face (template counts, skipped holes, boxes
// clipped by the outer loop).
#include <cmath>
#include <vector>

#include "BoxHoleFixture.h"
#include "CBoxCorner.h"
#include "qorRunState.h"

namespace {

// The box expected around the hole's cluster extent at offset h.
std::vector<double> squareAround(const std::array<double, 4>& e, double h)
{
    return {e[0] - h, e[2] - h, e[1] + h, e[2] - h, e[1] + h, e[3] + h, e[0] - h, e[3] + h};
}

void expectCorners(const double* corners, const std::vector<double>& expected, double tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(corners[i], expected[i], tolerance) << "coordinate " << i;
}

}  // namespace

class HoleBoxTest : public BoxHoleTest {
protected:
    // The box of computeHoleBox (clusters built around the call); the result.
    int holeBox(IMeshFace* face, double* corners, const int* counts = nullptr, bool withControl = false)
    {
        IMeshLoop* hole = holeOf(face);
        MappedHoleControl control{};
        if (withControl)
            hole->getMappedHoleControl(&control);
        const int type = 1;
        return shaper.computeHoleBox(face, hole, counts ? &type : nullptr, counts, counts ? counts + 1 : nullptr,
                                     corners, withControl ? &control : nullptr);
    }

    static int boxOf(IMeshLoop* hole, double* corners) { return hole->getHoleBoxCorners(corners); }
    static std::pair<int, int> pairOf(IMeshLoop* hole)
    {
        int a = -99, b = -99;
        hole->getHoleBoxPair(&a, &b);
        return {a, b};
    }
};

// The box lies at offset H from the hole: the element-count factor times
// the washer per layer (here 0.25 of face size 2), plus the washer 0.5; an
// explicit host offset replaces the factor, and the width switch drops the
// washer.
TEST_F(HoleBoxTest, OffsetFollowsElementCountAndDefinition)
{
    struct Case {
        const char* name;
        int elements;
        int kind;
        int useWidth;
        double boxOffset, secondDistance;
        bool withControl;
        double offset;
    };
    const Case cases[] = {
        {"16 elements", 16, 0, 1, 0, 0, false, 1.25 * 0.25 + 0.5},
        {"18 elements", 18, 0, 1, 0, 0, false, 1.1 * 0.25 + 0.5},
        {"20 elements", 20, 0, 1, 0, 0, false, 1.05 * 0.25 + 0.5},
        {"24 elements", 24, 0, 1, 0, 0, false, 1.05 * 0.25 + 0.5},
        {"explicit offsets", 16, 3, 1, 0.8, 0.4, true, 0.5 + 0.8},
        {"explicit offsets, no washer", 16, 3, 0, 0.8, 0.4, true, 0.8},
        // Without washer the per-layer width is 0: the factor takes size / 4.
        {"one offset only, no washer", 16, 3, 0, 0.8, 0.0, true, 1.25 * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        BoxHoleSpec spec;
        spec.elements = c.elements;
        spec.kind = c.kind;
        spec.useWidth = c.useWidth;
        spec.boxOffset = c.boxOffset;
        spec.secondDistance = c.secondDistance;
        spec.faceSize = 2.0;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(buildFaceLoopPointClusters(face, 0.2), 0);
        double corners[8];
        ASSERT_EQ(holeBox(face, corners, nullptr, c.withControl), 0);
        expectCorners(corners, squareAround(clusterExtent(holeOf(face)), c.offset), 1e-9);
    }
}

// Boxes refused: a hole without cluster points; side element sizes too far
// from the face size (limit 25, or 2.5 in host patch mode); for a hole
// without host box definition, a washer too wide for the largest element.
TEST_F(HoleBoxTest, UnacceptableBoxesAreRefused)
{
    struct Case {
        const char* name;
        bool clusters;
        bool patch;
        std::vector<int> counts;  // empty: no template arguments
        bool definition;          // pass the host record (kind 0)
        double maxElementSize;
        int result;
    };
    const Case cases[] = {
        {"no cluster points", false, false, {}, false, 0.0, 1},
        {"counts of no template", true, true, {-1, -1}, false, 0.0, 0},
        {"20 intervals a side", true, false, {20, 20}, false, 0.0, 0},
        {"20 intervals a side, patch", true, true, {20, 20}, false, 0.0, 1},
        {"200 intervals a side", true, false, {200, 8}, false, 0.0, 1},
        {"washer fits", true, false, {}, true, 0.0, 0},
        {"washer too wide", true, false, {}, true, 0.05, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        qorRunState::setHostPatchMode(c.patch ? 1 : 0);
        if (c.maxElementSize > 0.0)
            host.meshOptions.on_queryMaxElementSize = [c]() { return c.maxElementSize; };
        BoxHoleSpec spec;
        spec.faceSize = 2.0;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        if (c.clusters)
            ASSERT_EQ(buildFaceLoopPointClusters(face, 0.2), 0);
        double corners[8];
        EXPECT_EQ(holeBox(face, corners, c.counts.empty() ? nullptr : c.counts.data(), c.definition), c.result);
    }
}

// The boxes of a face's holes: template counts recorded on the hole, holes
// the face cannot box skipped without a record.
TEST_F(HoleBoxTest, FitsBoxesWithTemplateCounts)
{
    struct Case {
        const char* name;
        int elements;
        bool patch;
        bool definition;
        int kind;
        bool boxed;
        int first, second;
    };
    const Case cases[] = {
        {"8 elements", 8, false, true, 0, true, 4, 4},
        {"20 elements", 20, false, true, 0, true, 7, 7},
        {"18 elements, patch", 18, true, true, 0, true, 7, 6},
        // Host patch mode boxes no hole of more than 18 elements.
        {"20 elements, patch", 20, true, true, 0, false, 0, 0},
        {"odd, no host box", 9, false, true, 0, false, 0, 0},
        {"odd, no host box (21)", 21, false, true, 0, false, 0, 0},
        {"no definition record", 8, false, false, 0, false, 0, 0},
        {"transfinite, 7 elements", 7, false, true, 4, false, 0, 0},
        {"transfinite, 9 elements", 9, false, true, 4, true, 1, 1},
        {"26 elements: no template", 26, false, true, 0, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        qorRunState::setHostPatchMode(c.patch ? 1 : 0);
        BoxHoleSpec spec;
        spec.elements = c.elements;
        spec.hasDefinition = c.definition;
        spec.kind = c.kind;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(shaper.fitHoleBoxes(face), 0);
        IMeshLoop* hole = holeOf(face);
        double corners[8];
        EXPECT_EQ(boxOf(hole, corners) == 0, c.boxed);
        if (c.boxed && c.first > 0)
            EXPECT_EQ(pairOf(hole), std::make_pair(c.first, c.second));
        // The clusters are gone again.
        EXPECT_EQ(hole->queryNumClusterPoints(), 0);
        EXPECT_EQ(outerOf(face)->queryNumClusterPoints(), 0);
    }
}

// A host point inside or on the box keeps the hole unboxed; one outside
// does not, nor does one that is not a number.
TEST_F(HoleBoxTest, HostPointsInsideTheBoxPreventIt)
{
    struct Case {
        const char* name;
        std::vector<double> points;
        bool boxed;
    };
    const Case cases[] = {
        {"point in the ring", {7.4, 5.0, 0.0}, false},
        {"point far away", {9.5, 9.5, 0.0}, true},
        {"point not a number", {std::nan(""), 1.0, 0.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        BoxHoleSpec spec;
        spec.elements = 8;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        const std::vector<double> points = c.points;
        const int n = static_cast<int>(points.size() / 3);
        host.meshFace.on_queryNumInteriorHardPoints = [n](int) { return n; };
        host.meshFace.on_getInteriorHardPoints = [points, n](int, int* ids, double* xyz) {
            for (int i = 0; i < n; ++i)
                ids[i] = 900 + i;
            std::copy(points.begin(), points.end(), xyz);
            return n;
        };
        EXPECT_EQ(shaper.fitHoleBoxes(face), 0);
        double corners[8];
        EXPECT_EQ(boxOf(holeOf(face), corners) == 0, c.boxed);
    }
}

// A box that crosses the outer loop near a corner of the face: its outside
// corner and one neighbour are moved onto the loop and handed to the hole's
// box record; a transfinite hole keeps such a box only with the host's
// mapped-hole flag, then without corner records and listed as conflict.
TEST_F(HoleBoxTest, BoxesCrossingTheOuterLoop)
{
    struct Case {
        const char* name;
        int kind;
        bool hostFlag;
        bool boxed;
        int records;
        int conflicts;
    };
    const Case cases[] = {
        {"mapped template", 0, false, true, 2, 0},
        {"transfinite without flag", 4, false, false, 0, 0},
        {"transfinite with flag", 4, true, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        BoxHoleSpec spec;
        spec.outer = {{0, 0}, {10, 0}, {10, 8}, {8, 10}, {0, 10}};
        spec.cx = spec.cy = 7.2;
        spec.radius = 1.2;
        spec.elements = 8;
        spec.kind = c.kind;
        spec.hostFlag = c.hostFlag;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(shaper.fitHoleBoxes(face), 0);
        IMeshLoop* hole = holeOf(face);
        double corners[8];
        ASSERT_EQ(boxOf(hole, corners) == 0, c.boxed);
        CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
        hole->getHoleBoxLinks(links);
        int records = 0;
        for (CBoxCorner* link : links)
            if (link != nullptr) {
                ++records;
                EXPECT_GT(link->m_nEdgeId, 0);
            }
        EXPECT_EQ(records, c.records);
        std::vector<int> conflicts;
        EXPECT_EQ(hole->getHoleBoxIds(conflicts), c.conflicts);
    }
}

// A transfinite hole whose control asks for it is left unboxed on a face
// classified as a box with a circular (9) or polygonal (11) hole; without
// the option the kind does not matter.
TEST_F(HoleBoxTest, TransfiniteOptionSkipsBoxWithHoleFaces)
{
    struct Case {
        unsigned char option;
        int faceKind;
        bool boxed;
    };
    const Case cases[] = {{1, 0, true}, {1, 9, false}, {1, 11, false}, {0, 9, true}, {0, 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << int(c.option) << ", face kind " << c.faceKind);
        restart();
        BoxHoleSpec spec;
        spec.elements = 12;
        spec.kind = 4;
        spec.transfiniteOption = c.option;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        face->setBoxWithHoleKind(c.faceKind);
        EXPECT_EQ(0, shaper.fitHoleBoxes(face));
        double corners[8];
        EXPECT_EQ(boxOf(holeOf(face), corners) == 0, c.boxed);
        EXPECT_EQ(holeOf(face)->queryNumClusterPoints(), 0);
    }
}
