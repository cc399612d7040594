// Edge preparation before face meshing: minimum element counts of closed
// and double edges, free match pairing, bounding-volume soft points and
// the switches of the discontinuity step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "AMeshSurface.h"
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "qor/qor_values.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvSphere;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A half disc: the diameter (0,0,0)-(2,0,0) and the arc over it join the
// same two vertices.  Edge 201 is the line (length 2), 202 the arc (pi).
ReferenceGeometry halfDisc()
{
    // The line runs from a to b and the arc from b back to a, so both enter the loop with sense 1.
    // Turning by pi about +z, the arc passes through (1,1,0), which puts the disc above the
    // diameter.
    ReferenceGeometry g;
    const int a = g.addVertex(0.0, 0.0, 0.0);
    const int b = g.addVertex(2.0, 0.0, 0.0);
    const int line = g.addLine(a, b, 4);
    const int arc = g.addArc(b, a, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, kPi, 8);
    g.addPlanarFace({{{line, 1}, {arc, 1}}});
    return g;
}

// Builds one volume record: the shape holds centre and radius, while the mesh size wanted there
// goes into the record beside it.
qorBoundingVolumeData sphere(const std::array<double, 3>& centre, double radius, double size)
{
    auto* shape = new qorBvSphere();
    std::copy(centre.begin(), centre.end(), shape->m_adCentre);
    shape->m_dRadius = radius;
    return qorBoundingVolumeData(shape, size, false, 0);
}

// Shared base of the tests below. A test replaces host callbacks or attributes, loads a model,
// runs one adaptor step and then reads the edges back by id, so the steps are judged by what they
// leave on the edges.
class EdgePreparation : public LoadedFaceTestBase {
protected:
    void TearDown() override
    {
        // The volume mesher type is set on an instance reached through getInstance(), not on the
        // fixture. Without this reset a type set by one test would carry over into the next.
        qorVolumeMesherOptions::resetOverrides();
        LoadedFaceTestBase::TearDown();
    }

    void setFaceSize(double size)
    {
        // The callback ignores the face id, so every face answers the same size. The size is
        // captured by value because the callback outlives this call.
        host.meshFace.on_queryElementSize = [size](int, double* out) {
            *out = size;
            return 0;
        };
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    static std::vector<ISoftPoint*> softPoints(IMeshEdge* e)
    {
        // The count sizes the buffer and the number actually delivered trims it. Negative answers
        // are clamped to 0 first, since cast to size_t they would ask for an enormous vector.
        std::vector<ISoftPoint*> points(static_cast<size_t>(std::max(e->queryNumSoftPoints(), 0)), nullptr);
        points.resize(static_cast<size_t>(std::max(e->getSoftPoints(points.data()), 0)));
        return points;
    }

    int softPointsOfKind(int kind)
    {
        int n = 0;
        // These four ids are the sides of the square models. An id without an edge is skipped, and
        // the counts of the remaining sides are added up.
        for (int id : {201, 202, 203, 204})
            if (IMeshEdge* e = edge(id))
                for (ISoftPoint* p : softPoints(e))
                    n += p->queryKind() == kind ? 1 : 0;
        return n;
    }
};

// ---- minimum element counts

struct ClosedEdgeCase {
    int elementShape;
    int expected;
};

class ClosedEdgeMinimum : public EdgePreparation, public ::testing::WithParamInterface<ClosedEdgeCase> {};

TEST_P(ClosedEdgeMinimum, HoleCircleGetsTheClosedEdgeMinimum)
{
    const ClosedEdgeCase c = GetParam();
    // Installed before the model is loaded, so the shape is already in force when anything asks
    // for it. The case is captured by copy and does not depend on the local variable.
    host.meshOptions.on_queryElementShape = [c] { return c.elementShape; };
    AMeshSurface* face = loadedFace(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    IMeshEdge* circle = edge(205);
    ASSERT_NE(circle, nullptr);
    // The closed-edge rule applies to an edge that starts and ends at the same vertex. Checking
    // this first separates a wrong model from a wrong minimum.
    ASSERT_EQ(circle->queryStartVertex(), circle->queryEndVertex());

    EXPECT_EQ(qorSurfaceMesherAdaptor::setMinimumEdgeElementCounts(), 0);
    EXPECT_EQ(circle->queryRequestedNodeCount(), c.expected);
    // A closed edge is not a double edge.
    EXPECT_EQ(circle->queryEdgeFlags() & 0x100000, 0);
}

// Of the three shapes tested, 4 asks for four elements on the closed edge, while 3 and 2 both ask
// for six.
INSTANTIATE_TEST_SUITE_P(Shapes, ClosedEdgeMinimum,
                         ::testing::Values(ClosedEdgeCase{3, 6}, ClosedEdgeCase{4, 4}, ClosedEdgeCase{2, 6}));

// Neighbouring sides of the square share one vertex and opposite sides none, so no two sides join
// the same pair of vertices and the double-edge bit 0x100000 has to stay clear. The bit 0x40000 is
// expected on each straight side.
TEST_F(EdgePreparation, StraightSidesAreMarkedAndNotDoubled)
{
    ASSERT_NE(loadedFace(ReferenceGeometry::unitSquare()), nullptr);
    EXPECT_EQ(qorSurfaceMesherAdaptor::setMinimumEdgeElementCounts(), 0);
    for (int id : {201, 202, 203, 204}) {
        EXPECT_NE(edge(id)->queryEdgeFlags() & 0x40000, 0) << id;
        EXPECT_EQ(edge(id)->queryEdgeFlags() & 0x100000, 0) << id;
        // Compared with a bound rather than a value: an edge without a minimum may answer a
        // negative count, and what matters is that the minimum of two was not given.
        EXPECT_LT(edge(id)->queryRequestedNodeCount(), 2) << id;
    }
}

struct DoubleEdgeCase {
    double faceSize;
    int lineMinimum;  // expected requested count of the line (201)
    int arcMinimum;   // of the arc (202)
};

class DoubleEdgeMinimum : public EdgePreparation, public ::testing::WithParamInterface<DoubleEdgeCase> {};

TEST_P(DoubleEdgeMinimum, ShortPairBothGetTwoElseOnlyTheLonger)
{
    const DoubleEdgeCase c = GetParam();
    setFaceSize(c.faceSize);
    ASSERT_NE(loadedFace(halfDisc()), nullptr);
    IMeshEdge* line = edge(201);
    IMeshEdge* arc = edge(202);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(arc, nullptr);

    EXPECT_EQ(qorSurfaceMesherAdaptor::setMinimumEdgeElementCounts(), 0);
    // Clamping at -1 folds every lower answer into the one value the cases use for "no minimum".
    // An answer of 0 would still differ from it.
    EXPECT_EQ(std::max(line->queryRequestedNodeCount(), -1), c.lineMinimum);
    EXPECT_EQ(std::max(arc->queryRequestedNodeCount(), -1), c.arcMinimum);
    // Both edges carry the double-edge bit in either case, even when the line gets no minimum. The
    // mark follows from the shared vertices, the count from the lengths.
    EXPECT_NE(line->queryEdgeFlags() & 0x100000, 0);
    EXPECT_NE(arc->queryEdgeFlags() & 0x100000, 0);
}

// Lengths 2 and pi: with face size 2 (h = 4) both are short; with face
// size 1 (h = 2) the arc is longer than h and only it gets the minimum.
INSTANTIATE_TEST_SUITE_P(FaceSizes, DoubleEdgeMinimum,
                         ::testing::Values(DoubleEdgeCase{2.0, 2, 2}, DoubleEdgeCase{1.0, -1, 2}));

TEST_F(EdgePreparation, MinimumCountsWithoutEdgesDoNothing)
{
    // No model has been loaded here, and having no edges to work on counts as success.
    EXPECT_EQ(qorSurfaceMesherAdaptor::setMinimumEdgeElementCounts(), 0);
}

// ---- free match pairs

TEST_F(EdgePreparation, NoFreeMatchPairAnswersOne)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    IMeshFace* faces[] = {face};
    // The answer 1 means that no pair was found; a completed pairing answers 0, as in the next
    // test.
    EXPECT_EQ(qorSurfaceMesherAdaptor::pairFreeMatchEdges(1, faces), 1);
    EXPECT_EQ(edge(201)->queryEdgeFlags() & 0x20000, 0);
}

TEST_F(EdgePreparation, EdgeWithFewerNodesTakesItsPartnersDistribution)
{
    attributes.edgeMeshControls[201] = {6, 2.0};
    attributes.edgeMeshControls[203] = {6, 5.0};
    // The partners name each other, so the pairing is declared from both sides.
    attributes.pairedEdges[201] = {203, false};
    attributes.pairedEdges[203] = {201, false};
    AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    qorCurveFreeMesher* mesher = qorMeshToolFactory::getInstance()->get1DMesher(0);
    ASSERT_NE(mesher, nullptr);
    // One record serves both edges. It has to be filled again from edge 203 before that edge is
    // meshed, or 203 would get the density of 201.
    qorMeshControlRecord record;
    ASSERT_TRUE(edge(201)->queryMeshControl(&record));
    ASSERT_EQ(mesher->meshWithDensity(edge(201), &record), 0);
    ASSERT_TRUE(edge(203)->queryMeshControl(&record));
    ASSERT_EQ(mesher->meshWithDensity(edge(203), &record), 0);
    const int partnerNodes = edge(203)->queryNumNodes();
    // The pairing must have something to change: if 201 already had as many nodes as 203, the
    // equal counts checked afterwards would show nothing.
    ASSERT_LT(edge(201)->queryNumNodes(), partnerNodes);

    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSurfaceMesherAdaptor::pairFreeMatchEdges(1, faces), 0);
    EXPECT_EQ(edge(201)->queryNumNodes(), partnerNodes);
    EXPECT_NE(edge(201)->queryEdgeFlags() & 0x20000, 0);
    EXPECT_NE(edge(203)->queryEdgeFlags() & 0x20000, 0);
}

// ---- bounding-volume soft points

class BoundingVolumeSeeding : public EdgePreparation {
protected:
    // The unit square, face size 1, one sphere of the size about the
    // corner (0, 0, 0).
    IMeshFace* prepare(double volumeSize = 0.05)
    {
        m_zVolumes.clear();
        m_zVolumes.push_back(sphere({0.0, 0.0, 0.0}, 0.1, volumeSize));
        // Both callbacks read the member vector when they are called, so it has to outlive
        // prepare(). The count answered here is also the number of records the next callback
        // writes, and the caller's array needs room for that many.
        host.meshFace.on_queryNumBoundingVolumes = [this](int) { return static_cast<int>(m_zVolumes.size()); };
        host.meshFace.on_getBoundingVolumes = [this](int, qorBoundingVolumeData* out) {
            std::copy(m_zVolumes.begin(), m_zVolumes.end(), out);
            return static_cast<int>(m_zVolumes.size());
        };
        setFaceSize(1.0);
        return loadedFace(ReferenceGeometry::unitSquare());
    }

    std::vector<qorBoundingVolumeData> m_zVolumes;
};

TEST_F(BoundingVolumeSeeding, EdgesNearAFineVolumeGetGradedSoftPoints)
{
    IMeshFace* face = prepare();
    ASSERT_NE(face, nullptr);
    setMeshingMode(0);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedEdgesForBoundingVolumeSizes(1, faces), 0);

    // Along the bottom edge, away from the volume at its start, the points
    // thin out and their sizes grow; each carries its size and a virtual
    // vertex of that size.
    struct Placed {
        double x;
        double size;
    };
    std::vector<Placed> placed;
    for (ISoftPoint* p : softPoints(edge(201))) {
        ASSERT_EQ(p->queryKind(), 7);
        double xyz[3] = {0.0, 0.0, 0.0};
        // Coordinates are asked through INode, so the soft point is cast across to that interface.
        dynamic_cast<INode*>(p)->queryCoordinates(xyz);
        IMeshVertex* vertex = p->queryMeshVertex();
        ASSERT_NE(vertex, nullptr);
        double vertexSize = 0.0;
        vertex->querySize(&vertexSize);
        EXPECT_DOUBLE_EQ(vertexSize, p->querySize());
        placed.push_back({xyz[0], p->querySize()});
    }
    // Four points give three gaps and so at least two comparisons of neighbouring gaps in the loop
    // below. The points are sorted by x first, because the order in which the edge lists them is
    // not relied on.
    ASSERT_GE(placed.size(), 4u);
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
    // The sphere has radius 0.1 about the start of the edge, so the first point must lie inside
    // it.
    EXPECT_LT(placed.front().x, 0.1);
    for (size_t i = 1; i < placed.size(); ++i) {
        EXPECT_GE(placed[i].size, placed[i - 1].size);
        // A gap needs two points, so gaps can be compared from the third point on. The 1e-9 allows
        // for rounding where neighbouring gaps are equal.
        if (i >= 2)
            EXPECT_GE(placed[i].x - placed[i - 1].x, placed[i - 1].x - placed[i - 2].x - 1e-9);
    }
    EXPECT_GT(placed.front().size, 0.0);
    // Growth ends below the face size of 1.
    EXPECT_LT(placed.back().size, 1.0);
}

// A volume of size 0 gives no size to sample at; the edges keep their own.
TEST_F(BoundingVolumeSeeding, VolumeOfSizeZeroIsIgnored)
{
    IMeshFace* face = prepare(0.0);
    ASSERT_NE(face, nullptr);
    setMeshingMode(0);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedEdgesForBoundingVolumeSizes(1, faces), 0);
    // An edge may have no soft points at all; the rule is that none of those present carries the
    // size 0.
    for (int id : {201, 202, 203, 204})
        for (ISoftPoint* p : softPoints(edge(id)))
            EXPECT_GT(p->querySize(), 0.0) << id;
}

struct SwitchCase {
    int meshingMode;
    int volumeMesherType;
};

class BoundingVolumeSwitches : public BoundingVolumeSeeding, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BoundingVolumeSwitches, StepIsOffOutsideModesZeroAndFourOrForVolumeMesherSix)
{
    const SwitchCase c = GetParam();
    IMeshFace* face = prepare();
    ASSERT_NE(face, nullptr);
    setMeshingMode(c.meshingMode);
    qorVolumeMesherOptions::getInstance()->setVolumeMesherType(c.volumeMesherType);
    IMeshFace* faces[] = {face};
    // A step that is switched off still answers 0, so the missing points of kind 7 are what shows
    // that it did nothing.
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedEdgesForBoundingVolumeSizes(1, faces), 0);
    EXPECT_EQ(softPointsOfKind(7), 0);
}

// Each case changes one switch: mode 3 with volume mesher 0, then the permitted mode 0 with volume
// mesher 6.
INSTANTIATE_TEST_SUITE_P(Off, BoundingVolumeSwitches,
                         ::testing::Values(SwitchCase{3, 0}, SwitchCase{0, 6}));

TEST_F(BoundingVolumeSeeding, FaceWithHostSizeValueIsLeftAlone)
{
    // Face 301 gets its own size value; volume, face size and mode are those of the graded seeding
    // test, so the missing points come from this value.
    attributes.faceSizeValues[301] = 0.5;
    IMeshFace* face = prepare();
    ASSERT_NE(face, nullptr);
    setMeshingMode(0);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedEdgesForBoundingVolumeSizes(1, faces), 0);
    EXPECT_EQ(softPointsOfKind(7), 0);
}

// ---- discontinuity soft points

// A unit square whose bottom edge's tessellation is bent up at its middle
// point: that edge has a kink, so the step has work on it unless it is
// switched off.  The square's corners are no spikes, so the kink gets its
// soft point.
class DiscontinuitySwitches : public EdgePreparation {
protected:
    IMeshFace* prepare()
    {
        AMeshSurface* face =
            loadedFace(ReferenceGeometry::planarPolygon({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}, 4));
        // The current callback is copied into the wrapper, which calls it for the real points and
        // then moves one. Wrapping after the load means that points asked for from here on are the
        // bent ones.
        auto original = host.edge.on_queryFacetPoints;
        host.edge.on_queryFacetPoints = [original](int id, int* ids, double* xyz) {
            const int n = original(id, ids, xyz);
            // The array may be null when just the count is wanted, and below three points there is
            // no interior point to lift. With n = 5 the middle point is number 2 and its y
            // coordinate is xyz[7].
            if (id == 201 && n >= 3 && xyz != nullptr)
                xyz[3 * (n / 2) + 1] = 0.3;
            return n;
        };
        setMeshingMode(0);
        return face;
    }
};

// The control case: with the step on, the kinked edge gets its soft point.
TEST_F(DiscontinuitySwitches, KinkedEdgeIsExamined)
{
    IMeshFace* faces[] = {prepare()};
    ASSERT_NE(faces[0], nullptr);
    EXPECT_NO_THROW(qorSurfaceMesherAdaptor::seedEdgeDiscontinuities(1, faces));
    EXPECT_GT(softPointsOfKind(10), 0);
}

TEST_F(DiscontinuitySwitches, ScaledDownFaceEndsTheStep)
{
    IMeshFace* kinked = prepare();
    ASSERT_NE(kinked, nullptr);
    // The scale is the one difference from the control case above, so the kink is still there but
    // gets no point.
    kinked->setSizeScale(0.5);
    IMeshFace* faces[] = {kinked};
    EXPECT_NO_THROW(qorSurfaceMesherAdaptor::seedEdgeDiscontinuities(1, faces));
    EXPECT_EQ(softPointsOfKind(10), 0);
}

struct OffCase {
    bool option;
    int meshingMode;
};

class DiscontinuityOff : public DiscontinuitySwitches, public ::testing::WithParamInterface<OffCase> {};

TEST_P(DiscontinuityOff, NothingIsExamined)
{
    const OffCase c = GetParam();
    host.meshOptions.on_queryEdgeDiscontinuity = [c] { return c.option; };
    IMeshFace* faces[] = {prepare()};
    ASSERT_NE(faces[0], nullptr);
    // Has to follow prepare(), which sets mode 0 itself and would overwrite the mode of the case.
    setMeshingMode(c.meshingMode);
    EXPECT_NO_THROW(qorSurfaceMesherAdaptor::seedEdgeDiscontinuities(1, faces));
    EXPECT_EQ(softPointsOfKind(10), 0);
}

// The first case turns the option off in a mode where the step works, the second leaves it on and
// changes the mode, so each switch is shown to be enough alone.
INSTANTIATE_TEST_SUITE_P(Switches, DiscontinuityOff, ::testing::Values(OffCase{false, 0}, OffCase{true, 3}));

}  // namespace
