// Measures of long thin faces: the longest loop, the smallest rectangle
// around the outer loop, and the half-width statistics along the medial
// axis (qualification, restoration of the face after the measurement, and
// the statistics over the medial edges).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "NullMedialObject.h"
#include "CUtilMeshFace.h"
#include "IMedialObject.h"
#include "LoadedFaceTestBase.h"
#include "qorMedialWidths.h"
#include "qor_error.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

struct LengthLoop : qorhost::MeshLoopAdapter {
    explicit LengthLoop(double l) : length(l) {}
    double queryLength() override { return length; }
    double length;
};

// Holds plain pointers without owning them, so the loops must outlive the face. getLoops expects
// the caller to have room for queryNumLoops entries.
struct LoopsFace : qorhost::MeshFaceAdapter {
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        std::copy(loops.begin(), loops.end(), out);
        return static_cast<int>(loops.size());
    }
    std::vector<IMeshLoop*> loops;
};

}  // namespace

TEST(LongestLoop, KeepsTheFirstOfTheLongestPositiveLoops)
{
    struct Case {
        std::vector<double> lengths;
        // The position in lengths of the loop that must be answered. For 3, 5, 5, 2 it is 1: the
        // second 5 is equal but not longer, so it does not replace the first. Lengths 0 and -2
        // give none, as a loop must be longer than zero to be picked.
        int expected;  // index, -1 for none
    };
    const Case cases[] = {
        {{3.0, 5.0, 5.0, 2.0}, 1},
        {{1.0}, 0},
        {{0.0, -2.0}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        // Owns the loops while the face keeps bare pointers to them. Each loop lives on the heap,
        // so growth of this vector leaves those pointers valid.
        std::vector<std::unique_ptr<LengthLoop>> owned;
        LoopsFace face;
        for (double l : c.lengths) {
            owned.push_back(std::make_unique<LengthLoop>(l));
            face.loops.push_back(owned.back().get());
        }
        IMeshLoop* expected = c.expected < 0 ? nullptr : face.loops[static_cast<size_t>(c.expected)];
        // Compares addresses rather than lengths, which is what tells the two loops of length 5
        // apart.
        EXPECT_EQ(CUtilMeshFace::findLoopWithLargestMeasure(&face), expected);
    }
}

// ---- radius statistics over the medial edges

namespace {

// With ids left empty, all the values count; when ids are given, their number limits how many
// values are read.
MedialEdgeRecord medialEdge(int id, int type, std::vector<double> values, std::vector<int32_t> ids = {})
{
    MedialEdgeRecord edge;
    edge.m_nId = id;
    edge.m_nType = type;
    edge.m_zPointValues = std::move(values);
    edge.m_zPointIds = std::move(ids);
    return edge;
}

MedialVertexRecord flaggedVertex(std::vector<int32_t> edgeIds)
{
    MedialVertexRecord vertex;
    vertex.m_zEdgeIds = std::move(edgeIds);
    vertex.m_bIsObtuseCorner = 1;
    return vertex;
}

// Answers smallest, largest and mean radius, in that order. An int thrown by the computation
// passes through, so the failure test calls the computation directly instead.
std::array<double, 3> statisticsOf(const MedialEdgeList& edges, const MedialVertexList& vertices)
{
    std::array<double, 3> s{0.0, 0.0, 0.0};
    qorMedialWidths::computeRadiusStatistics(edges, vertices, s.data());
    return s;
}

}  // namespace

TEST(MedialRadii, CornerBranchesCountOnlyWhenTheyTouchAFlaggedVertex)
{
    // A strip: one central normal-to-normal edge of radius 1 with corner
    // branches (type 1) at both ends.
    const MedialEdgeList edges = {medialEdge(1, 3, {1.0, 1.0, 1.0}), medialEdge(2, 1, {1.0, 0.5, 0.2}),
                                  medialEdge(3, 1, {1.0, 0.4, 0.0})};
    EXPECT_EQ(statisticsOf(edges, {}), (std::array<double, 3>{1.0, 1.0, 1.0}));

    // A flagged vertex on branch 2 brings its radii in; an unflagged vertex
    // on branch 3 does not.
    MedialVertexRecord plain;
    plain.m_zEdgeIds = {3};
    const std::array<double, 3> s = statisticsOf(edges, {flaggedVertex({2}), plain});
    // Edges 1 and 2 give 1, 1, 1, 1, 0.5 and 0.2: the smallest is 0.2 and the mean 4.7 / 6. Had
    // branch 3 been counted too, its 0.0 would have become the smallest.
    EXPECT_DOUBLE_EQ(s[0], 0.2);
    EXPECT_DOUBLE_EQ(s[1], 1.0);
    EXPECT_DOUBLE_EQ(s[2], 4.7 / 6.0);
}

TEST(MedialRadii, OnlyCornerBranchesGiveTheLargestRadiusThreeTimes)
{
    // Without a flagged vertex neither branch counts in the normal way, so the fallback takes the
    // largest value over both, 0.9, for all three results. With no edges at all the results stay
    // at -1.
    const MedialEdgeList edges = {medialEdge(1, 1, {0.3, 0.9}), medialEdge(2, 1, {0.7})};
    EXPECT_EQ(statisticsOf(edges, {}), (std::array<double, 3>{0.9, 0.9, 0.9}));
    EXPECT_EQ(statisticsOf({}, {}), (std::array<double, 3>{-1.0, -1.0, -1.0}));
}

TEST(MedialRadii, AnEdgeGivesAsManyValuesAsItHasPoints)
{
    // Two point ids: only the first two of the three values count.
    const MedialEdgeList edges = {medialEdge(1, 0, {2.0, 4.0, 100.0}, {7, 8})};
    // The mean is (2 + 4) / 2 = 3. Counting the third value would have made the largest 100.
    EXPECT_EQ(statisticsOf(edges, {}), (std::array<double, 3>{2.0, 4.0, 3.0}));
}

TEST(MedialRadii, NoValueOrAZeroSumFails)
{
    const MedialEdgeList empty = {medialEdge(1, 3, {})};
    const MedialEdgeList zero = {medialEdge(1, 2, {0.0, 0.0})};
    for (const MedialEdgeList* edges : {&empty, &zero}) {
        // Starts at 5 so that the check after the catch shows the failure came before the first
        // result was written.
        double s[3] = {5.0, 5.0, 5.0};
        try {
            qorMedialWidths::computeRadiusStatistics(*edges, {}, s);
            ADD_FAILURE() << "no failure";
        } catch (int code) {
            // The failure is a thrown plain int, not an error return, so callers have to catch it.
            EXPECT_EQ(code, 1);
        }
        EXPECT_EQ(s[0], 5.0);
    }
}

// ---- on faces of the reference host

namespace {

class ThinFaceTest : public LoadedFaceTestBase {};

}  // namespace

TEST_F(ThinFaceTest, RectangleAroundTheOuterLoop)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::planarPolygon({{0, 0}, {20, 0}, {20, 2}, {0, 2}}, 4));
    ASSERT_NE(face, nullptr);
    double extents[4] = {0.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(CUtilMeshFace::computeOuterLoopMinAreaRectangle2D(face, extents), 0);
    // The extents come as low and high pairs for two directions. Sorting the two lengths keeps the
    // test independent of which direction the rectangle lists first.
    std::array<double, 2> sides{extents[1] - extents[0], extents[3] - extents[2]};
    std::sort(sides.begin(), sides.end());
    EXPECT_NEAR(sides[0], 2.0, 1e-6);
    EXPECT_NEAR(sides[1], 20.0, 1e-6);
    // The clusters are emptied again.
    for (IMeshLoop* loop : loopsOf(face))
        EXPECT_EQ(loop->queryNumClusterPoints(), 0);
}

TEST_F(ThinFaceTest, NoRectangleForATriangleOfThreeClusterPoints)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {0, 3}}, 1));
    ASSERT_NE(face, nullptr);
    double extents[4] = {-7.0, -7.0, -7.0, -7.0};
    // Failure is answered by the return value 1, and the extents keep what the caller put in them.
    EXPECT_EQ(CUtilMeshFace::computeOuterLoopMinAreaRectangle2D(face, extents), 1);
    EXPECT_EQ(extents[0], -7.0);
}

namespace {

// A flange face answering its loops, area and sizes, that records what the
// measurement does to it.
struct FlangeFace : qorhost::MeshFaceAdapter {
    int queryId() const override { return 3; }
    int queryAppId() const override { return 3; }
    bool isFlange() override { return flange; }
    IFace* queryGeomFace() override { return nullptr; }
    bool isCircular() override { return false; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge**) override { return 0; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out.clear(); }
    int queryElementSize(double* size) override
    {
        *size = elementSize * scale;
        return 0;
    }
    double querySizeScale() override { return scale; }
    int setSizeScale(double value) override
    {
        scale = value;
        // Counts every call, even one that sets the old value again. That separates a face never
        // touched from one changed and then restored.
        ++scaleChanges;
        return 0;
    }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        for (size_t i = 0; i < loops.size(); ++i)
            out[i] = &loops[i];
        return static_cast<int>(loops.size());
    }
    double queryArea() override { return area; }
    int deleteMesh(bool deleteBoundary) override
    {
        // Keeps the argument of the last call, so true means the mesh was deleted together with
        // its boundary.
        meshDeleted = deleteBoundary;
        return 0;
    }
    void resetTriangleMap() override { mapReset = true; }
    void set2DMesherType(int type) override { mesherType = type; }
    void setMesherUsed(int code) override { mesherUsed = code; }
    void setMeshState(int code) override { meshState = code; }

    bool flange = true;
    double elementSize = 1.0;
    // Differs from 1, so putting back a fixed scale of 1 instead of the saved one would be
    // noticed.
    double scale = 0.5;
    int scaleChanges = 0;
    std::vector<LengthLoop> loops;
    double area = 0.0;
    bool meshDeleted = false;
    bool mapReset = false;
    int mesherType = 0;
    int mesherUsed = 0;
    int meshState = 0;
};

}  // namespace

TEST(ThinFaceThickness, OnlyElongatedFlangeFacesAreMeasured)
{
    // Perimeter squared over area: a disc has 4 pi, below the limit 14.
    struct Case {
        const char* name;
        bool flange;
        double perimeter, area;
        double elementSize;
    };
    // Each row breaks one condition. Perimeter 42 and area 20 give 1764 / 20 = 88.2, well over 14,
    // so those rows are refused for the flag or the size alone. The disc gives about 12.57.
    const Case cases[] = {
        {"not a flange face", false, 42.0, 20.0, 1.0},
        {"a disc", true, 2.0 * M_PI, M_PI, 1.0},
        {"no area", true, 4.0, 0.0, 1.0},
        {"no element size", true, 42.0, 20.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlangeFace face;
        face.flange = c.flange;
        face.elementSize = c.elementSize;
        face.loops.emplace_back(c.perimeter);
        face.area = c.area;
        double statistics[3] = {-5.0, -5.0, -5.0};
        // A refusal returns 1 and must come before any change to the face, which the checks below
        // confirm through the scale count, the mesh and the spacing lock.
        EXPECT_EQ(CUtilMeshFace::computeMedialThicknessStatistics(&face, 0.1, statistics), 1);
        EXPECT_EQ(statistics[0], -5.0);
        EXPECT_EQ(face.scaleChanges, 0);
        EXPECT_FALSE(face.meshDeleted);
        EXPECT_FALSE(qorRunState::getEdgeSpacingLock());
    }
    qorRunState::resetAll();
}

TEST(ThinFaceThickness, AFailedMeasurementRestoresTheFace)
{
    // A square (16 over the limit) is measured; the boundary discretisation
    // of its sample mesh is not in this build and fails the measurement with
    // its code, after the face is restored.
    FlangeFace face;
    face.loops.emplace_back(4.0);
    face.area = 1.0;
    double statistics[3] = {-5.0, -5.0, -5.0};
    // Stays 0 if nothing is thrown, so a measurement that unexpectedly succeeds fails the check
    // for 3.
    int code = 0;
    try {
        CUtilMeshFace::computeMedialThicknessStatistics(&face, 0.1, statistics);
    } catch (...) {
        // Must run inside the handler, because it works on the exception being handled at that
        // moment.
        code = qorCodeOfCurrentException();
    }
    EXPECT_EQ(code, 3);
    EXPECT_EQ(statistics[0], -5.0);
    // Read together with the next check: the scale was really changed during the measurement, and
    // then put back to its starting 0.5.
    EXPECT_GT(face.scaleChanges, 0);
    EXPECT_DOUBLE_EQ(face.scale, 0.5);
    EXPECT_TRUE(face.meshDeleted);
    EXPECT_TRUE(face.mapReset);
    EXPECT_EQ(face.mesherType, 7);
    EXPECT_EQ(face.mesherUsed, -1);
    EXPECT_EQ(face.meshState, -1);
    EXPECT_FALSE(qorRunState::getEdgeSpacingLock());
    qorRunState::resetAll();
}

// ---- the face owns the medial object it is given

namespace {

// Adds one to the caller's counter when destroyed. The counter is only pointed to, so it must
// outlive the object.
struct CountedMedialObject : NullMedialObject {
    explicit CountedMedialObject(int* deleted) : deletions(deleted) {}
    ~CountedMedialObject() override { ++*deletions; }
    int* deletions;
};

}  // namespace

TEST_F(ThinFaceTest, TheFaceDeletesAReplacedMedialObjectAndItsOwnOnce)
{
    // Declared outside the inner block because the face's destructor still counts into it when
    // that block ends.
    int deleted = 0;
    {
        auto face = std::make_unique<AMeshSurface>(41, nullptr, nullptr, nullptr);
        auto* first = new CountedMedialObject(&deleted);
        face->setMedialObject(first);
        // Deleting the held object before comparing would leave the face with a dangling pointer
        // here; the count of 0 shows that it does not.
        face->setMedialObject(first);  // the same object again: kept
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(face->queryMedialObject(), first);

        auto* second = new CountedMedialObject(&deleted);
        face->setMedialObject(second);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(face->queryMedialObject(), second);

        face->setMedialObject(nullptr);
        EXPECT_EQ(deleted, 2);
        // Left in place when the block ends, so the third deletion can only come from the face's
        // own destruction. A total of 3 also rules out a second deletion of the earlier two.
        face->setMedialObject(new CountedMedialObject(&deleted));
    }
    EXPECT_EQ(deleted, 3);
}
