// Shape decisions on edges: straightness, circular arcs, two intervals on
// short curved sides, straight-edge sampling, constant sizing next to faces
// with a host size value, end segment sizes and the geometry edge's
// discretisation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../edgeutil_b/WalkDoubles.h"
#include "CGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ReportCaptureTestBase.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"
#include "qor_error.h"

using qorhost::Point3;
using qorhost::ReferenceGeometry;

namespace {

const double kPi = std::acos(-1.0);

// Tests fill a ReferenceGeometry through the helpers, keep the ids these return, hand the geometry
// over with use() and only then call edge(). The ids have to be taken before the move, since g is
// moved from afterwards.
class EdgeArcsTest : public ReportCaptureTestBase {
protected:
    // A line from (0,0,0) to (length,0,0) in the given facet segments.
    int addLine(ReferenceGeometry& g, double length, int segments)
    {
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(length, 0, 0);
        return g.addLine(a, b, segments);
    }
    // An arc about the origin in the xy plane, from angle 0 by sweep.
    int addArc(ReferenceGeometry& g, double radius, double sweep, int segments)
    {
        const int a = g.addVertex(radius, 0, 0);
        // The end vertex is computed from the same radius and sweep that go to addArc, so vertex
        // and curve agree. Radius 10 with a sweep of pi/2 ends at (0,10,0) up to rounding.
        const int b = g.addVertex(radius * std::cos(sweep), radius * std::sin(sweep), 0);
        return g.addArc(a, b, {0, 0, 0}, {0, 0, 1}, sweep, segments);
    }
    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }
    // What channel 1 received since the last call: the report file is
    // removed after reading, as it outlives restart() within a test.
    std::string newLog()
    {
        const std::string text = channel1();
        // Without a name for the channel there is no file to remove, so the text is returned as
        // read.
        if (const char* name = qorLogFileName(1))
            std::filesystem::remove(name);
        return text;
    }
    // True when at least one bit of the mask is set; the callers here pass single ET_ flags.
    static bool hasFlag(IMeshEdge* e, int bit) { return (e->queryEdgeFlags() & bit) != 0; }
};

// ---- straightness

TEST_F(EdgeArcsTest, StraightnessByPointCountCurvatureAndRadii)
{
    struct Case {
        const char* name;
        bool arc;
        double radius;  // arc radius, or line length
        double sweep;
        int segments;
        bool straight;
    };
    // Each arc row isolates one reason for the answer. The last two rows show that facet points
    // count before geometry: the same quarter circle of radius 10 is curved in eight segments and
    // straight in one.
    const Case cases[] = {
        {"line of five segments", false, 5.0, 0.0, 5, true},
        {"quarter circle of radius 10", true, 10.0, kPi / 2, 8, false},
        // Curvature value 0.0005 is below the threshold, but the interior
        // facet points have finite radii.
        {"flat arc of radius 2000", true, 2000.0, 0.01, 8, false},
        // Two tessellation points are straight whatever the geometry says.
        {"arc in one facet segment", true, 10.0, kPi / 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ReferenceGeometry g;
        const int id = c.arc ? addArc(g, c.radius, c.sweep, c.segments) : addLine(g, c.radius, c.segments);
        use(std::move(g));
        EXPECT_EQ(CUtilMeshEdge::isStraightEdge(edge(id)), c.straight);
    }
    // A null edge is answered with false instead of being dereferenced, so callers may pass one.
    EXPECT_FALSE(CUtilMeshEdge::isStraightEdge(nullptr));
}

// Uses the flat arc of radius 2000 again, whose curvature value alone is under the threshold. With
// the radii withheld as well, nothing proves the edge curved, and the answer must still be "not
// straight".
TEST_F(EdgeArcsTest, UnreadableRadiiDoNotMakeAnEdgeStraight)
{
    ReferenceGeometry g;
    const int id = addArc(g, 2000.0, 0.01, 8);
    use(std::move(g));
    // The host gives no radii and its facet points disagree with its count.
    host.edge.on_queryFacetRadii = [](int, double*) { return 0; };
    // The hook asks the fixture's model, because g no longer holds the geometry after use().
    const ReferenceGeometry* m = &model;
    // The points are written in full but the returned number is one short. That mismatch with the
    // edge's facet point count is what makes the points unusable as a second source for radii.
    host.edge.on_queryFacetPoints = [m](int e, int* ids, double* xyz) { return m->edgeFacetPoints(e, ids, xyz) - 1; };
    EXPECT_FALSE(CUtilMeshEdge::isStraightEdge(edge(id)));
}

TEST_F(EdgeArcsTest, StraightEdgeIsLoggedOnlyWhenArcsAreWanted)
{
    ReferenceGeometry g;
    const int id = addLine(g, 5.0, 5);
    use(std::move(g));
    EXPECT_TRUE(CUtilMeshEdge::isStraightEdge(edge(id)));
    EXPECT_EQ(channel1().find("Straight Edge"), std::string::npos);

    // Asking for elements per quarter circle is what turns the message on; the edge and its answer
    // stay the same. Five segments give the 6 facet points named in the text.
    host.meshOptions.on_queryElementsPerQuarterCircle = [] { return 3; };
    EXPECT_TRUE(CUtilMeshEdge::isStraightEdge(edge(id)));
    EXPECT_NE(channel1().find("\t >>>> Straight Edge Id 201 has 6 facet points \n"), std::string::npos);
}

// ---- circular arcs

TEST_F(EdgeArcsTest, QuarterCircleGetsElementsPerQuarter)
{
    // L = 5 pi, R = 10: g = 5 pi / 10 * 2e / pi = e.
    struct Case {
        // Elements wanted per quarter circle. As the arc is exactly one quarter, this is also the
        // count worked out for it: 3 is requested and marked, 2 is requested without the mark, and
        // 0 leaves the requested count at -1.
        int perQuarter;
        int requested;
        bool marked;
    };
    for (const Case c : {Case{3, 3, true}, Case{2, 2, false}, Case{0, -1, false}}) {
        SCOPED_TRACE(c.perQuarter);
        restart();
        ReferenceGeometry g;
        const int id = addArc(g, 10.0, kPi / 2, 8);
        use(std::move(g));
        IMeshEdge* arc = edge(id);
        // The status is 0 whether or not the arc is marked, so the outcome has to be read from the
        // requested count and the flag.
        EXPECT_EQ(CUtilMeshEdge::markCircularArc(arc, c.perQuarter), 0);
        EXPECT_EQ(arc->queryRequestedNodeCount(), c.requested);
        EXPECT_EQ(hasFlag(arc, CUtilMeshEdge::ET_CIRC_ARC), c.marked);
        // Reading through newLog() matters here: the first case writes ET_CIRC_ARC, and if its
        // report file stayed, the search for that text in the next two cases would find it.
        const std::string log = newLog();
        if (c.marked) {
            // The length is 10 * pi / 2 = 15.708. The number logged as curvature is in length
            // units and equals the arc's radius of 10.
            EXPECT_NE(log.find("  .... Edge Id 201 Marked as ET_CIRC_ARC. Arc length : 15.708 has max. curvature 10 "
                               "median curvature 10. Setting min. num. elements to 3 \n"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("ET_CIRC_ARC"), std::string::npos);
        }
    }
}

// Starts from the quarter circle that is marked when 3 elements per quarter are asked for, and
// changes one property per kind. A refusal can therefore be put down to that property alone.
TEST_F(EdgeArcsTest, ArcsOutOfScopeAreNotMarked)
{
    enum Kind { Tiny, FixedCount, FilletFace, VaryingRadius };
    for (const Kind kind : {Tiny, FixedCount, FilletFace, VaryingRadius}) {
        SCOPED_TRACE(kind);
        restart();
        ReferenceGeometry g;
        const int id = addArc(g, 10.0, kPi / 2, 8);
        // The chord runs from the arc's end back to its start, which closes the loop that the
        // planar face needs.
        const int chordId = g.addLine(g.edge(id)->v[1], g.edge(id)->v[0], 1);
        const int faceId = g.addPlanarFace({{{id, 1}, {chordId, 1}}});
        use(std::move(g));
        if (kind == VaryingRadius) {
            // Radius 5 over the first eighth turn, then radius 12, tangent:
            // (12 - 5) / 5 > 1.
            std::vector<Point3> points;
            // Six points for the first stretch, the last of them at the joint. The second loop
            // starts at 1 so that the joint isn't entered twice, which makes 11 points in all.
            for (int i = 0; i <= 5; ++i) {
                const double a = kPi / 4 * i / 5;
                points.push_back({5 * std::cos(a), 5 * std::sin(a), 0});
            }
            const Point3 joint = points.back();
            const double a0 = kPi / 4;
            // The second centre lies on the line through the origin and the joint, 12 behind the
            // joint, at about (-4.95, -4.95). Both arcs share their radial direction there, so the
            // radius jumps from 5 to 12 without a kink.
            const Point3 centre{joint[0] - 12 * std::cos(a0), joint[1] - 12 * std::sin(a0), 0};
            for (int i = 1; i <= 5; ++i) {
                const double a = a0 + kPi / 8 * i / 5;
                points.push_back({centre[0] + 12 * std::cos(a), centre[1] + 12 * std::sin(a), 0});
            }
            const ReferenceGeometry* m = &model;
            // This count and the number returned by the points hook below must agree, or the
            // points could be refused for the mismatch instead of for their radii. Other edges,
            // such as the chord, still get the model's answer.
            host.edge.on_queryNumFacetPoints = [m, id, n = static_cast<int>(points.size())](int e) {
                return e == id ? n : m->edgeNumFacetPoints(e);
            };
            // The points are captured by copy because the hook is called after this block has
            // ended and the local vector is gone.
            host.edge.on_queryFacetPoints = [m, id, points](int e, int* ids, double* xyz) {
                if (e != id)
                    return m->edgeFacetPoints(e, ids, xyz);
                for (size_t i = 0; i < points.size(); ++i) {
                    if (ids)
                        ids[i] = 900 + static_cast<int>(i);
                    for (size_t k = 0; k < 3; ++k)
                        xyz[3 * i + k] = points[i][k];
                }
                return static_cast<int>(points.size());
            };
        }
        if (kind == FilletFace) {
            // The fillet answer is in place before the mesh face is made, and the mesh face is
            // made before the edge is examined.
            host.face.on_isFillet = [](int) { return true; };
            ASSERT_NE(factory().getMeshSurface(faceId, 0, 0), nullptr);
        }
        IMeshEdge* arc = edge(id);
        if (kind == Tiny)
            arc->setShortEdgeStatus(1);
        if (kind == FixedCount) {
            int four = 4;
            arc->setFixedIntervals(&four);
        }
        EXPECT_EQ(CUtilMeshEdge::markCircularArc(arc, 3), 0);
        // -1 is the value of an edge for which no count has been requested. It also holds for the
        // FixedCount kind: the four fixed intervals are not reported as a requested count.
        EXPECT_EQ(arc->queryRequestedNodeCount(), -1);
        EXPECT_FALSE(hasFlag(arc, CUtilMeshEdge::ET_CIRC_ARC));
    }
}

// ---- two intervals on short curved sides

// A side of master edges whose sizes the test sets; records the intervals
// handed to its members.
struct ArcSide : walks::SuperEdge {
    // A size of 0 stands for "none". The routine under test then turns to getFaceElementSize(), as
    // the case "size from the faces" shows.
    int getElementSize(double* size) override
    {
        *size = ownSize;
        return 0;
    }
    int getFaceElementSize(double* size) override
    {
        *size = faceSize;
        return 0;
    }
    // Only records the total. An empty vector therefore means the routine decided against setting
    // intervals, while {2} means it was called once with two.
    void distributeIntervals(int total) override { distributed.push_back(total); }
    double ownSize = 0.0;
    double faceSize = 0.0;
    std::vector<int> distributed;
};

TEST_F(EdgeArcsTest, ShortCurvedSideGetsTwoIntervals)
{
    struct Case {
        const char* name;
        double length;
        double ownSize;
        double faceSize;
        bool masters;
        std::vector<int> distributed;
    };
    // The rows after the first two vary the side with L = 1.3, which qualifies. In the last one
    // 1.3 / 0.85 = 1.53 rounds to 2, so the element size alone already yields two intervals and
    // nothing is set.
    const std::vector<Case> cases = {
        // L/b rounds to 1; f = 1.3 / 0.8 * 4 / pi = 2.07, k = 2; m = 3 > 2.
        {"L 1.3", 1.3, 1.0, 0.0, true, {2}},
        // m = max(floor(2.4), floor(2.9)) = 2 = k.
        {"L 1.2", 1.2, 1.0, 0.0, true, {}},
        {"size from the faces", 1.3, 0.0, 1.0, true, {2}},
        {"no size", 1.3, 0.0, 0.0, true, {}},
        {"not all masters", 1.3, 1.0, 0.0, false, {}},
        // Two intervals at the size already.
        {"L/b rounds to 2", 1.3, 0.85, 0.0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        walks::Vertex a{1}, b{2};
        walks::Edge member(7, &a, &b);
        // The member's tessellation: an arc of radius 0.8 as long as the side.
        const int n = 9;
        // Arc length over radius: 1.3 / 0.8 = 1.625 radians. Changing the length thus keeps the
        // radius at 0.8 and alters only how far the arc turns.
        const double sweep = c.length / 0.8;
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 puts the ninth point exactly at the full sweep, so the
            // tessellation covers the whole length given to the member.
            const double t = sweep * i / (n - 1);
            member.tess.push_back({0.8 * std::cos(t), 0.8 * std::sin(t), 0.0});
            member.tessIds.push_back(i + 1);
        }
        member.length = c.length;
        ArcSide side;
        // The side holds a pointer to the member, so both live in the same scope; members and
        // senses go together by index.
        side.members = {&member};
        side.senses = {1};
        side.length = c.length;
        side.allMasters = c.masters;
        side.ownSize = c.ownSize;
        side.faceSize = c.faceSize;
        EXPECT_EQ(CUtilMeshEdge::setSuperEdgeArcIntervals(&side), 0);
        EXPECT_EQ(side.distributed, c.distributed);
        const std::string log = newLog();
        if (!c.distributed.empty()) {
            // The text is fixed to length 1.3, radius 0.8 and two intervals. A new case that
            // distributes with other numbers needs its own expected message.
            EXPECT_NE(log.find("  .... Super Mesh Edge  Id 9 arc length : 1.3 has max. curvature 0.8. Setting "
                               "interval count to 2 \n"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("Setting interval count"), std::string::npos);
        }
    }
}

// ---- straight-edge sampling

class StraightSamplingTest : public EdgeArcsTest {
protected:
    // A straight line of length 12 in one facet segment, marked straight,
    // with element size 1.
    IMeshEdge* straightEdge()
    {
        ReferenceGeometry g;
        const int id = addLine(g, 12.0, 1);
        use(std::move(g));
        IMeshEdge* e = edge(id);
        // The flag is set by hand, because the sampling routine goes by ET_STRAIGHT and leaves an
        // unflagged edge alone.
        e->addEdgeFlags(CUtilMeshEdge::ET_STRAIGHT);
        e->setElementSize(1.0);
        // Any test that expects refinement needs an option other than 1: with constant sizing the
        // routine keeps the samples it was given.
        qorOptionCache::overrideSizeControlOption(2);
        return e;
    }
    static double* block(std::vector<double> values)
    {
        // The arrays come from SM_alloc because the routine may replace them through the pointers
        // it is given. Whatever the pointers hold after the call is released by the test with
        // SM_free.
        auto* out = static_cast<double*>(SM_alloc(sizeof(double) * values.size()));
        std::copy(values.begin(), values.end(), out);
        return out;
    }
};

TEST_F(StraightSamplingTest, TwoSamplesBecomeThirteen)
{
    IMeshEdge* e = straightEdge();
    // No size shock is large enough to be corrected.
    qorOptionCache::setBetaShockCorrectionThreshold(10.0);
    int count = 2;
    double* t = block({0.0, 1.0});
    double* s = block({0.5, 0.7});
    EXPECT_EQ(CUtilMeshEdge::refineSamplingOfStraightEdge(e, &count, &t, &s), 0);
    ASSERT_EQ(count, 13);
    // Length 12 at size 1 gives 12 steps and 13 samples, 11 of them new. The parameters are spaced
    // by 1/12, the ends keep their given sizes and the new samples take the edge's element size.
    for (int k = 0; k < 13; ++k) {
        EXPECT_DOUBLE_EQ(t[k], k / 12.0) << k;
        EXPECT_EQ(s[k], k == 0 ? 0.5 : k == 12 ? 0.7 : 1.0) << k;
    }
    const std::string log = channel1();
    EXPECT_NE(log.find("Refine Sampling added  11 for app. edge ID 201 # sample points = 13\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("nEdgesHShockCorrections"), std::string::npos);
    SM_free(t);
    SM_free(s);
}

TEST_F(StraightSamplingTest, ShockCorrectionKeepsTheEndSamples)
{
    IMeshEdge* e = straightEdge();
    int count = 2;
    double* t = block({0.0, 1.0});
    // The step from 0.2 to the interior size of 1.0 is the shock. The threshold is not raised
    // here, so the test relies on the 10.0 of the previous test not carrying over.
    double* s = block({0.2, 1.0});
    EXPECT_EQ(CUtilMeshEdge::refineSamplingOfStraightEdge(e, &count, &t, &s), 0);
    ASSERT_EQ(count, 13);
    // The end samples are fixed; the free neighbour of the small end sample
    // is brought down towards it.
    EXPECT_EQ(s[0], 0.2);
    EXPECT_EQ(s[12], 1.0);
    // Only bounds are checked: the neighbour must drop below 1.0 yet stay above the end sample,
    // whatever amount the correction picks.
    EXPECT_LT(s[1], 1.0);
    EXPECT_GT(s[1], 0.2);
    SM_free(t);
    SM_free(s);
}

TEST_F(StraightSamplingTest, UnmarkedEdgesAndConstantSizingKeepTheirSamples)
{
    // Each pass meets one of the two conditions for refinement and misses the other: first a
    // varying size option without the flag, then the flag with constant sizing.
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        restart();
        ReferenceGeometry g;
        const int id = addLine(g, 12.0, 1);
        use(std::move(g));
        IMeshEdge* e = edge(id);
        if (marked) {
            e->addEdgeFlags(CUtilMeshEdge::ET_STRAIGHT);
            qorOptionCache::overrideSizeControlOption(1);
        } else {
            qorOptionCache::overrideSizeControlOption(2);
        }
        int count = 2;
        double* t = block({0.0, 1.0});
        double* s = block({0.5, 0.7});
        double* const t0 = t;
        EXPECT_EQ(CUtilMeshEdge::refineSamplingOfStraightEdge(e, &count, &t, &s), 0);
        EXPECT_EQ(count, 2);
        // The same address shows that the parameter array was not replaced, which an unchanged
        // count alone would not prove.
        EXPECT_EQ(t, t0);
        SM_free(t);
        SM_free(s);
    }
}

TEST_F(StraightSamplingTest, AGapReachedInsideGoesToTheCaller)
{
    // The stand-in's element size is not built (code 3): that is no failure
    // of the routine to answer 1 for, the code goes to the caller and the
    // sampling is left as it was.
    walks::Vertex a{1}, b{2};
    walks::Edge stand(7, &a, &b);
    int count = 2;
    double* t = block({0.0, 1.0});
    double* s = block({0.5, 0.7});
    // Starting from 0 makes a call that returns normally fail the check for 3 below, just as a
    // wrong code would.
    int code = 0;
    try {
        CUtilMeshEdge::refineSamplingOfStraightEdge(&stand, &count, &t, &s);
    } catch (const TYX::CaeQor::Error& error) {
        code = error.queryCode();
    }
    EXPECT_EQ(code, 3);
    EXPECT_EQ(count, 2);
    // After the exception both blocks still belong to the test, so it frees them as on the normal
    // path.
    SM_free(t);
    SM_free(s);
}

// ---- size-control values and constant sizing

TEST_F(EdgeArcsTest, MeanSizeControlValue)
{
    ReferenceGeometry g;
    const int id = addLine(g, 10.0, 4);
    use(std::move(g));
    IMeshEdge* e = edge(id);
    e->setElementSize(2.0);
    // Under option 1 the size is constant along the edge, so the mean is the element size of 2.0
    // itself.
    qorOptionCache::overrideSizeControlOption(1);
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::getMeanSizeControlValue(e), 2.0);
    EXPECT_EQ(CUtilMeshEdge::getMeanSizeControlValue(nullptr), 0.0);
}

TEST_F(EdgeArcsTest, ConstantSizingNextToAFaceWithAHostSizeValue)
{
    struct Case {
        const char* name;
        bool onFace;
        bool sizeValue;
        bool fillet;
        int option;  // -1: none given, the cached option 3 is used
        bool switched;
        int optionAfter;
        int cachedAfter;
    };
    // A given option takes precedence over the cached one: in "already constant" the given 1 means
    // no switch, and the cached 3 is left alone. In "cached option 3" a null pointer is passed, so
    // the local keeps its -1 and the change shows only in the cache.
    const Case cases[] = {
        {"given option 3", true, true, false, 3, true, 1, 1},
        {"cached option 3", true, true, false, -1, true, -1, 1},
        {"already constant", true, true, false, 1, false, 1, 3},
        {"face without a size value", true, false, false, 3, false, 3, 3},
        {"map-meshed face", true, true, true, 3, false, 3, 3},
        {"edge on no face", false, true, false, 3, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ReferenceGeometry g = ReferenceGeometry::unitSquare();
        const int faceId = g.faces()[0].id;
        const int edgeId = g.faces()[0].loops[0].edges[0];
        // The size value is keyed by the face's id and set before the geometry is handed over.
        if (c.sizeValue)
            attributes.faceSizeValues[faceId] = 0.25;
        use(std::move(g));
        if (c.fillet)
            host.face.on_isFillet = [](int) { return true; };
        if (c.onFace) {
            // Making the mesh face is what puts it next to the edge. The case "edge on no face"
            // skips this step, although its geometry has the same face and size value.
            ASSERT_NE(factory().getMeshSurface(faceId, 0, 0), nullptr);
        }
        // A case that switches leaves 1 in the cache, so the option is set back to 3 before every
        // call.
        qorOptionCache::overrideSizeControlOption(3);
        int option = c.option;
        EXPECT_EQ(CUtilMeshEdge::selectConstantSizeControl(edge(edgeId), c.option < 0 ? nullptr : &option),
                  c.switched);
        EXPECT_EQ(option, c.optionAfter);
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), c.cachedAfter);
    }
}

// ---- end segment size and discretisation

TEST_F(EdgeArcsTest, EndSegmentSizeOfAStraightEdge)
{
    ReferenceGeometry g;
    const int id = addLine(g, 10.0, 3);
    use(std::move(g));
    // Eleven points 1 apart: (1 + 1) / 2 capped by 10 / 11.
    double size = -1.0;
    EXPECT_EQ(CUtilMeshEdge::getEndSegmentSize(edge(id), 1.0, &size), 0);
    // The cap divides the length by the number of points, not of segments, so on an evenly divided
    // straight edge it is the smaller value: 10 / 11 against a segment of 1.
    EXPECT_DOUBLE_EQ(size, 10.0 / 11.0);
    // Spacing 4: three segments of 10/3 in four points, capped by 10 / 4.
    EXPECT_EQ(CUtilMeshEdge::getEndSegmentSize(edge(id), 4.0, &size), 0);
    EXPECT_DOUBLE_EQ(size, 2.5);
}

TEST_F(EdgeArcsTest, EndSegmentSizeFailuresLeaveZero)
{
    ReferenceGeometry g;
    const int id = addLine(g, 10.0, 3);
    use(std::move(g));
    double size = -1.0;
    // A null edge counts as nothing to do and returns 0, while the other failures below return 1.
    // In both situations the size is written as 0, and resetting it to -1 before each call makes
    // that visible.
    EXPECT_EQ(CUtilMeshEdge::getEndSegmentSize(nullptr, 1.0, &size), 0);
    EXPECT_EQ(size, 0.0);
    size = -1.0;
    EXPECT_EQ(CUtilMeshEdge::getEndSegmentSize(edge(id), 0.0, &size), 1);
    EXPECT_EQ(size, 0.0);
    // An edge without geometry edge.
    walks::Vertex a{1}, b{2};
    walks::Edge bare(7, &a, &b);
    size = -1.0;
    EXPECT_EQ(CUtilMeshEdge::getEndSegmentSize(&bare, 1.0, &size), 1);
    EXPECT_EQ(size, 0.0);
    // The host cannot place a point.
    host.edge.on_queryPointAtParameter = [](int, double, double*) { return -1; };
    size = -1.0;
    EXPECT_EQ(CUtilMeshEdge::getEndSegmentSize(edge(id), 1.0, &size), 1);
    EXPECT_EQ(size, 0.0);
}

TEST_F(EdgeArcsTest, DiscretisationOfAParameterSpan)
{
    ReferenceGeometry g;
    const int lineId = addLine(g, 10.0, 3);
    const int arcId = addArc(g, 10.0, kPi / 2, 8);
    use(std::move(g));
    IEdge* line = edge(lineId)->queryGeomEdge();
    IEdge* arc = edge(arcId)->queryGeomEdge();

    struct Case {
        IEdge* geom;
        double t0, t1, spacing;
        int count;
    };
    // The count is the span's length over the spacing, rounded up, plus one. For 10 / 3 that is 4
    // steps and 5 points; for the arc 5 pi / (5 pi / 4) = 4 steps, again 5 points.
    const Case cases[] = {
        {line, 0.0, 1.0, 1.0, 11},   // a whole number of spacings: no extra step
        {line, 0.0, 1.0, 3.0, 5},    // four steps of 2.5
        {line, 0.2, 0.7, 1.0, 6},    // a span of 5
        {line, 0.7, 0.2, 1.0, 6},    // the same span walked backwards
        {line, 0.0, 1.0, 100.0, 2},  // one step
        {arc, 0.0, 1.0, 5.0 * kPi / 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        int count = 0;
        double* points = nullptr;
        double* params = nullptr;
        // Stops the test on failure, since the arrays are read right below and would not be
        // usable.
        ASSERT_EQ(c.geom->discretize(c.t0, c.t1, c.spacing, &count, &points, &params), 0);
        ASSERT_EQ(count, c.count);
        // The ends must be the given parameters bit for bit, while inner ones may be off by
        // rounding. An end reached by adding up steps could miss its vertex.
        EXPECT_EQ(params[0], c.t0);
        EXPECT_EQ(params[count - 1], c.t1);
        // Negative for the span walked backwards: (0.2 - 0.7) / 5 = -0.1, so the same formula
        // covers both directions.
        const double step = (c.t1 - c.t0) / (count - 1);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(params[i], c.t0 + step * i, 1e-12);
            double expected[3];
            // Evaluated at the returned parameter, not at the ideal one, so each point must match
            // its own parameter exactly.
            c.geom->queryPointAtParameter(params[i], expected);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(points[3 * i + k], expected[k]);
        }
        // Both arrays are allocated by discretize() and become the caller's to free.
        SM_free(points);
        SM_free(params);
    }

    // Unusable spans and spacings hand nothing out.
    struct Bad {
        double t0, t1, spacing;
    };
    // The spacing of 1e-12 on a length of 10 would take 1e13 steps, more than an int can count.
    // NAN fails ordinary comparisons, so it needs to be caught as well as the zero span.
    for (const Bad b : {Bad{0.0, 1.0, 0.0}, Bad{0.0, 1.0, -1.0}, Bad{0.5, 0.5, 1.0}, Bad{0.0, 1.0, 1e-12},
                        Bad{0.0, NAN, 1.0}}) {
        int count = 7;
        // Both pointers start at a non-null address that is only a marker, and the count at 7, so
        // the checks below show that discretize() itself cleared them on failure.
        double* points = reinterpret_cast<double*>(&count);
        double* params = reinterpret_cast<double*>(&count);
        EXPECT_NE(line->discretize(b.t0, b.t1, b.spacing, &count, &points, &params), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(points, nullptr);
        EXPECT_EQ(params, nullptr);
    }
}

}  // namespace
