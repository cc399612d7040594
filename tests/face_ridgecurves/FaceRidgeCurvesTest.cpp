// Ridge curves of a loaded 10 x 10 planar face (z = 0): the ridge-curve
// edges made from the face's ridge-curve definitions, the element size of a
// fillet face with ridge curves, and the closed node chains (node-loop
// segments) that carry the meshed edges into the planar generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "CMeshRidgeCurve.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceRidgeCurves.h"
#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "qorNodeLocation.h"

namespace {

using Point = std::array<double, 3>;
using Segment = CUtilMeshFace::RidgeNodeLoopSegment;

// One ridge-curve definition: the triangulation point id and position of
// each of its points.
struct Curve {
    // Curves that name the same point id share one vertex there, which is how the tests join edges
    // into junctions and cycles.
    std::vector<int> ids;
    std::vector<Point> points;
};

// Holds one loaded face and the helpers that take it through the steps in their required order:
// makeFace, then define, createRidgeCurveEdges, meshAddedEdges and finally build. The later
// helpers read the face pointer without a check, so makeFace has to succeed first.
class FaceRidgeCurves : public LoadedFaceTestBase {
protected:
    void TearDown() override
    {
        // The node arrays belong to the fixture, so they are released here before the base class
        // takes down the rest.
        freeSegments();
        LoadedFaceTestBase::TearDown();
    }

    // The square face; the host gives it the ridge curves when there are any.
    AMeshSurface* makeFace(const qorhost::HostRidgeCurves* hostCurves = nullptr)
    {
        auto square = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2);
        if (hostCurves != nullptr) {
            // The map is keyed by face id, so the id is read before the model is moved into
            // loadedFace. The curves are installed ahead of loading, so the host can already
            // answer for them while the face is loaded.
            ridges.faceRidgeCurves[square.faces()[0].id] = *hostCurves;
            ridges.install(host);
        }
        face = loadedFace(std::move(square));
        return face;
    }

    // Gives the face its ridge-curve definitions and width pair.
    void define(const std::vector<Curve>& curves, double narrowest, double widest)
    {
        // The definition is passed as flat arrays: one point count per curve, then the ids and
        // coordinates of all curves end to end. Curves of 2, 3 and 2 points give counts {2, 3, 2},
        // 7 ids and 21 coordinates.
        std::vector<int> counts, ids;
        std::vector<double> xyz;
        for (const Curve& curve : curves) {
            counts.push_back(static_cast<int>(curve.points.size()));
            ids.insert(ids.end(), curve.ids.begin(), curve.ids.end());
            for (const Point& p : curve.points)
                xyz.insert(xyz.end(), p.begin(), p.end());
        }
        const double pair[2] = {narrowest, widest};
        face->setRidgeCurveDefinition(static_cast<int>(curves.size()), counts.data(), ids.data(), xyz.data(), pair);
    }

    std::vector<IMeshEdge*> ridgeEdges() const
    {
        // Sized from the face's count first, because getRidgeCurves writes into the caller's
        // array; the second resize trims it to the number it reports.
        std::vector<IMeshEdge*> out(static_cast<size_t>(face->queryNumRidgeCurves()), nullptr);
        out.resize(static_cast<size_t>(face->getRidgeCurves(out.data())));
        return out;
    }

    // Makes and meshes the face's ridge-curve edges at element size 1.
    std::vector<IMeshEdge*> meshedRidgeEdges(const std::vector<Curve>& curves)
    {
        // The element size has to be set before the edges are made, because curves not longer than
        // it get no edge. These checks are EXPECT and not ASSERT, since gtest's fatal assertions
        // only work in functions that return void.
        face->setElementSize(1.0);
        define(curves, 5.0, 10.0);
        EXPECT_EQ(CUtilMeshFace::createRidgeCurveEdges(face), 0);
        EXPECT_EQ(CUtilMeshFace::meshAddedEdges(face), 0);
        return ridgeEdges();
    }

    // The edge's node chain, starting at the vertex's node.
    static std::vector<INode*> walk(IMeshEdge* edge, IMeshVertex* from)
    {
        // The chain comes in the edge's own direction and is reversed when it doesn't begin at the
        // given vertex. That vertex must be one of the edge's two ends: any other one reverses the
        // chain without an error.
        std::vector<INode*> chain(static_cast<size_t>(edge->queryNumChainNodes()), nullptr);
        chain.resize(static_cast<size_t>(edge->getNodeChain(chain.data())));
        if (!chain.empty() && chain.front() != from->queryNode())
            std::reverse(chain.begin(), chain.end());
        return chain;
    }
    // Appends the walk to the path, dropping the node the path ends with.
    static void extend(std::vector<INode*>& path, const std::vector<INode*>& walk)
    {
        // Consecutive walks share the node at their joint, so only the first walk is added whole.
        // Walks {a, b} and {b, c} give a, b, c. Nothing checks that the joint nodes agree, and a
        // walk added to a path that already has nodes must not be empty.
        path.insert(path.end(), walk.begin() + (path.empty() ? 0 : 1), walk.end());
    }
    static std::vector<INode*> reversed(std::vector<INode*> nodes)
    {
        std::reverse(nodes.begin(), nodes.end());
        return nodes;
    }

    // Builds the segments into one entry per ridge-curve edge.
    int build(int* numSegments)
    {
        // Arrays of an earlier build are released before their pointers are overwritten. Each
        // entry starts out value-initialised, because the builder fails on an entry whose node
        // array is already set. One entry per edge is enough, since each network has at least one
        // edge; the minimum of 1 gives a face without edges a real array to pass.
        freeSegments();
        segments.assign(static_cast<size_t>(std::max(face->queryNumRidgeCurves(), 1)), Segment{});
        return CUtilMeshFace::buildRidgeCurveNodeLoopSegments(face, numSegments, segments.data());
    }
    std::vector<INode*> segmentNodes(size_t k) const
    {
        return std::vector<INode*>(segments[k].nodes, segments[k].nodes + segments[k].count);
    }
    void freeSegments()
    {
        // The arrays come from the SM allocator and have to go back through SM_free. Clearing the
        // vector afterwards keeps TearDown from freeing them a second time.
        for (Segment& segment : segments)
            SM_free(segment.nodes);
        segments.clear();
    }

    // Set by makeFace and not freed here; after a restart it has to be made again before use.
    AMeshSurface* face = nullptr;
    std::vector<Segment> segments;
    qorhost::ReferenceRidgeCurves ridges;
};

// ---- ridge-curve edges

TEST_F(FaceRidgeCurves, PolylineLengthSumsTheSegments)
{
    // The first segment is a 3-4-5 triangle's long side, 5, and the second rises by 2, giving 7.
    // With one point or none there is no segment to add.
    const double points[9] = {0, 0, 0, 3, 4, 0, 3, 4, 2};
    EXPECT_DOUBLE_EQ(CUtilMeshFace::polylineLength3D(3, points), 7.0);
    EXPECT_DOUBLE_EQ(CUtilMeshFace::polylineLength3D(1, points), 0.0);
    EXPECT_DOUBLE_EQ(CUtilMeshFace::polylineLength3D(0, points), 0.0);
}

TEST_F(FaceRidgeCurves, CurvesNotLongerThanTheElementSizeGiveNoEdge)
{
    ASSERT_NE(makeFace(), nullptr);
    // Without ridge curves there is nothing to make.
    EXPECT_EQ(CUtilMeshFace::createRidgeCurveEdges(face), 0);
    EXPECT_EQ(face->queryNumRidgeCurves(), 0);

    // Element size 2; curves of length 1, 4 and 6.
    face->setElementSize(2.0);
    // Against size 2, the curve of length 1 is dropped, while those of length 4 and 6 get edges.
    define({{{1, 2}, {{{1, 1, 0}}, {{2, 1, 0}}}},
            {{3, 4, 5}, {{{1, 3, 0}}, {{3, 3, 0}}, {{5, 3, 0}}}},
            {{6, 7}, {{{1, 6, 0}}, {{7, 6, 0}}}}},
           5.0, 10.0);
    ASSERT_EQ(CUtilMeshFace::createRidgeCurveEdges(face), 0);
    const std::vector<IMeshEdge*> edges = ridgeEdges();
    ASSERT_EQ(edges.size(), 2u);
    // The id is the curve's one-based place in the definition, not its place among the edges made,
    // so the dropped first curve leaves a gap.
    EXPECT_EQ(edges[0]->queryId(), 2);
    EXPECT_EQ(edges[1]->queryId(), 3);
    EXPECT_EQ(edges[0]->queryNumTessPoints(), 3);
    for (IMeshEdge* edge : edges) {
        EXPECT_NE(dynamic_cast<CMeshRidgeCurve*>(edge), nullptr);
        // The edges exist but carry no mesh yet; that takes the separate meshAddedEdges call.
        EXPECT_FALSE(edge->isFrozenDataLoaded());
    }

    // The face has its edges now: a second call makes none.
    EXPECT_EQ(CUtilMeshFace::createRidgeCurveEdges(face), 0);
    // The vectors hold pointers, so this checks that the very same edge objects are still there.
    EXPECT_EQ(ridgeEdges(), edges);
}

TEST_F(FaceRidgeCurves, AFilletTooNarrowForTheTargetLengthGetsNoEdgesUnlessKindThree)
{
    struct Case {
        const char* name;
        int kind;
        bool targetOn;
        double widest;
        int expected;
    };
    // The target length is 1.0, so the limit is a widest part of 2.4: exactly 2.4 is refused and
    // 2.5 passes. The last case is narrower still, yet passes because no target length is in
    // force. The curve is 8 long against an element size of 1, so its length doesn't decide any
    // case.
    const Case cases[] = {
        {"widest 2.4 targets", 1, true, 2.4, 1},
        {"kind 3 skips the width test", 3, true, 2.4, 0},
        {"wider than 2.4 targets", 1, true, 2.5, 0},
        {"no target length", 1, false, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh host: the last one relies on the target callbacks of the earlier
        // ones being gone.
        restart();
        if (c.targetOn) {
            host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
            host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 1.0; };
        }
        ASSERT_NE(makeFace(), nullptr);
        face->setElementSize(1.0);
        face->setFilletMeshKind(c.kind);
        define({{{1, 2}, {{{1, 5, 0}}, {{9, 5, 0}}}}}, 1.0, c.widest);
        EXPECT_EQ(CUtilMeshFace::createRidgeCurveEdges(face), c.expected);
        // A refusal returns 1 and leaves the face with no ridge-curve edge at all.
        EXPECT_EQ(face->queryNumRidgeCurves(), c.expected == 0 ? 1 : 0);
    }
}

// ---- fillet element size

TEST_F(FaceRidgeCurves, FilletSizeIsReducedOrHandedBackToTheHost)
{
    struct Case {
        const char* name;
        double target;
        double narrowest;
        double widest;
        int mode;
        double scale;
        bool hardPoint;
        bool curves;
        double expected;  // size value afterwards; 11 = asked from the host again
    };
    // The host's size is 10. In the first case 13 is above 1.2 x 10 = 12, and the reduced size 0.7
    // x 10 = 7 is above 1.2 x 4 = 4.8, so 7 is kept. In the second, 12 is not above 12; in the
    // third, 7 is not above 1.2 x 6 = 7.2; both hand the size back. The other cases each break one
    // precondition and keep 10.
    const Case cases[] = {
        {"30 percent smaller", 4.0, 5.0, 13.0, 3, 1.0, false, true, 7.0},
        {"widest part not above 1.2 sizes", 4.0, 5.0, 12.0, 3, 1.0, false, true, 11.0},
        {"reduced size not above 1.2 targets", 6.0, 7.0, 13.0, 3, 1.0, false, true, 11.0},
        {"no target size", 0.0, 5.0, 13.0, 3, 1.0, false, true, 10.0},
        {"narrowest width equals the target", 4.0, 4.0, 13.0, 3, 1.0, false, true, 10.0},
        {"not surface meshing", 4.0, 5.0, 13.0, 4, 1.0, false, true, 10.0},
        {"size scale below 1", 4.0, 5.0, 13.0, 3, 0.5, false, true, 10.0},
        {"interior hard point", 4.0, 5.0, 13.0, 3, 1.0, true, true, 10.0},
        {"no ridge curves", 4.0, 5.0, 13.0, 3, 1.0, false, false, 10.0},
    };
    // The host callback refers to this variable, so changing it changes the host's answer: 10
    // while the reduction runs, 11 afterwards. Reading 11 therefore shows that the face asked
    // again, and reading 10 that it kept its value.
    double hostSize = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        hostSize = 10.0;
        host.meshFace.on_queryElementSize = [&hostSize](int, double* size) {
            *size = hostSize;
            return 0;
        };
        const double target = c.target;
        host.meshFace.on_queryMinElementSize = [target](int) { return target; };
        if (c.hardPoint) {
            host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
            host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
                ids[0] = 70;
                xyz[0] = 5.0;
                xyz[1] = 5.0;
                xyz[2] = 0.0;
                return 1;
            };
        }
        // The host's ridge curves of the face.
        qorhost::HostRidgeCurves hostCurves;
        // These are filled in for every case, but the case without ridge curves doesn't pass them
        // to makeFace.
        hostCurves.curves.push_back({{1, 2}, {{{1, 5, 0}}, {{9, 5, 0}}}});
        hostCurves.widths[0] = c.narrowest;
        hostCurves.widths[1] = c.widest;
        ASSERT_NE(makeFace(c.curves ? &hostCurves : nullptr), nullptr);
        // Mode and scale have to be in place before the reduction, which leaves the size alone
        // unless the mode is 3 and the scale is not below 1.
        setMeshingMode(c.mode);
        face->setSizeScale(c.scale);

        CUtilMeshFace::reduceFilletElementSize(face);
        // A value of 0 makes the face ask the host again.
        hostSize = 11.0;
        double size = 0.0;
        face->queryElementSize(&size);
        // The queried size includes the scale, so it is divided out: with scale 0.5 a reading of 5
        // stands for the expected 10.
        EXPECT_DOUBLE_EQ(size / face->querySizeScale(), c.expected);
    }
    // A null face must be accepted; there is no result to check beyond returning.
    CUtilMeshFace::reduceFilletElementSize(nullptr);
}

// ---- node-loop segments

TEST_F(FaceRidgeCurves, AFaceWithoutRidgeCurveEdgesHasNoSegments)
{
    ASSERT_NE(makeFace(), nullptr);
    // A value the builder wouldn't produce, so the check below shows that the count is left
    // untouched when there are no edges, although the call succeeds.
    int numSegments = -7;
    EXPECT_EQ(build(&numSegments), 0);
    EXPECT_EQ(numSegments, -7);
}

TEST_F(FaceRidgeCurves, AnOpenEdgeIsWalkedOutAndBack)
{
    ASSERT_NE(makeFace(), nullptr);
    const std::vector<IMeshEdge*> edges = meshedRidgeEdges({{{1, 2}, {{{2, 5, 0}}, {{6, 5, 0}}}}});
    ASSERT_EQ(edges.size(), 1u);
    // The edge is 4 long at element size 1, which makes 4 elements and 5 nodes; the array has room
    // for exactly these.
    INode* n[5] = {};
    ASSERT_EQ(edges[0]->getNodeChain(n), 5);

    int numSegments = 0;
    ASSERT_EQ(build(&numSegments), 0);
    ASSERT_EQ(numSegments, 1);
    // The walk starts at the end vertex of smaller id (the one made second)
    // and runs out and back: numbered from there, 0 1 2 3 4 3 2 1 0.
    ASSERT_LT(edges[0]->queryEndVertex()->queryId(), edges[0]->queryStartVertex()->queryId());
    // The chain n runs from the start vertex to the end vertex, so a walk from the end vertex
    // begins with n[4]. Five nodes out and four back give 9, with the turning node n[0] passed
    // once.
    const std::vector<INode*> expected = {n[4], n[3], n[2], n[1], n[0], n[1], n[2], n[3], n[4]};
    EXPECT_EQ(segmentNodes(0), expected);

    // The loop data drop the repeated first node; the slit has no area, so
    // the order stays.
    std::vector<INode*> loop = segmentNodes(0);
    // The count and the node array are changed in place, so every array is sized for the 9 nodes
    // going in, not the 8 coming out.
    int count = static_cast<int>(loop.size());
    std::vector<double> u(loop.size()), v(loop.size()), sizes(loop.size());
    ASSERT_EQ(CUtilMeshFace::prepareNodeLoop2D(face, &count, loop.data(), u.data(), v.data(), sizes.data()), 0);
    ASSERT_EQ(count, 8);
    loop.resize(8);
    EXPECT_EQ(loop, std::vector<INode*>(expected.begin(), expected.begin() + 8));
    for (int i = 0; i < count; ++i) {
        double ref[2] = {0.0, 0.0};
        ASSERT_TRUE(get2dLocation(loop[static_cast<size_t>(i)], face, ref));
        EXPECT_DOUBLE_EQ(u[static_cast<size_t>(i)], ref[0]);
        EXPECT_DOUBLE_EQ(v[static_cast<size_t>(i)], ref[1]);
        EXPECT_DOUBLE_EQ(sizes[static_cast<size_t>(i)], 1.0);
    }
}

TEST_F(FaceRidgeCurves, AJunctionTakesEachBranchOutAndBackInPartnerOrder)
{
    // Vertices made later get smaller ids, so the order of the curves below decides where the walk
    // starts.
    ASSERT_NE(makeFace(), nullptr);
    // R-Q, S-Q and P-Q meet at Q (point 2); P's vertex is made last and has
    // the smallest id, so the walk starts there.
    const std::vector<IMeshEdge*> edges = meshedRidgeEdges({{{3, 2}, {{{5, 8, 0}}, {{5, 5, 0}}}},
                                                            {{4, 2}, {{{5, 2, 0}}, {{5, 5, 0}}}},
                                                            {{1, 2}, {{{2, 5, 0}}, {{5, 5, 0}}}}});
    ASSERT_EQ(edges.size(), 3u);
    IMeshVertex* r = edges[0]->queryStartVertex();
    IMeshVertex* q = edges[0]->queryEndVertex();
    IMeshVertex* s = edges[1]->queryStartVertex();
    IMeshVertex* p = edges[2]->queryStartVertex();
    ASSERT_EQ(edges[1]->queryEndVertex(), q);
    ASSERT_EQ(edges[2]->queryEndVertex(), q);
    ASSERT_LT(p->queryId(), std::min({q->queryId(), r->queryId(), s->queryId()}));

    int numSegments = 0;
    ASSERT_EQ(build(&numSegments), 0);
    ASSERT_EQ(numSegments, 1);
    // The route is P to Q, out to R and back, out to S and back, then Q to P. At Q the branches
    // follow the order of their definition, and the edge the walk came in by is taken back last.
    std::vector<INode*> expected;
    extend(expected, walk(edges[2], p));
    extend(expected, walk(edges[0], q));
    extend(expected, reversed(walk(edges[0], q)));
    extend(expected, walk(edges[1], q));
    extend(expected, reversed(walk(edges[1], q)));
    extend(expected, reversed(walk(edges[2], p)));
    EXPECT_EQ(segmentNodes(0), expected);
}

TEST_F(FaceRidgeCurves, ACycleOfEdgesIsMeshedAndWalkedWhole)
{
    ASSERT_NE(makeFace(), nullptr);
    // A-B, B-C, C-A: the third edge makes no new vertex of its own.
    const std::vector<IMeshEdge*> edges = meshedRidgeEdges({{{1, 2}, {{{2, 2, 0}}, {{8, 2, 0}}}},
                                                            {{2, 3}, {{{8, 2, 0}}, {{5, 8, 0}}}},
                                                            {{3, 1}, {{{5, 8, 0}}, {{2, 2, 0}}}}});
    ASSERT_EQ(edges.size(), 3u);
    int total = 0;
    for (IMeshEdge* edge : edges) {
        EXPECT_TRUE(edge->isFrozenDataLoaded());
        // More than two nodes means every edge has an interior node, so the count at the end of
        // the test has something to look at.
        EXPECT_GT(edge->queryNumChainNodes(), 2);
        total += edge->queryNumChainNodes();
    }

    int numSegments = 0;
    ASSERT_EQ(build(&numSegments), 0);
    ASSERT_EQ(numSegments, 1);
    const std::vector<INode*> chain = segmentNodes(0);
    // Each edge is walked twice, and each walk shares its first node with the path so far. With 7
    // nodes per edge, for example, six walks add 6 nodes each to the first one: 37, which is 1 + 2
    // x 21 - 6.
    ASSERT_EQ(static_cast<int>(chain.size()), 1 + 2 * total - 2 * 3);
    EXPECT_EQ(chain.front(), chain.back());
    // Every interior node of every edge is passed twice.
    std::map<INode*, int> seen;
    for (INode* node : chain)
        ++seen[node];
    for (IMeshEdge* edge : edges) {
        // A node the chain missed would get a fresh zero entry from the map and fail the
        // comparison with 2.
        std::vector<INode*> nodes;
        edge->queryOwnNodes(nodes);
        for (INode* node : nodes)
            EXPECT_EQ(seen[node], 2);
    }
}

TEST_F(FaceRidgeCurves, SeparateNetworksGiveOneSegmentEach)
{
    ASSERT_NE(makeFace(), nullptr);
    const std::vector<IMeshEdge*> edges =
        meshedRidgeEdges({{{10, 11}, {{{1, 1, 0}}, {{4, 1, 0}}}}, {{20, 21}, {{{1, 8, 0}}, {{4, 8, 0}}}}});
    ASSERT_EQ(edges.size(), 2u);
    int numSegments = 0;
    ASSERT_EQ(build(&numSegments), 0);
    ASSERT_EQ(numSegments, 2);
    // The first starts at the vertex of smallest id (the second edge's end,
    // made last); the second at the start of the remaining edge (a tie).
    IMeshVertex* first = edges[1]->queryEndVertex();
    std::vector<INode*> one;
    extend(one, walk(edges[1], first));
    extend(one, reversed(walk(edges[1], first)));
    EXPECT_EQ(segmentNodes(0), one);
    // This segment starts at the start vertex even though the edge's end vertex was made later and
    // so has the smaller id.
    std::vector<INode*> two;
    extend(two, walk(edges[0], edges[0]->queryStartVertex()));
    extend(two, reversed(walk(edges[0], edges[0]->queryStartVertex())));
    EXPECT_EQ(segmentNodes(1), two);
}

TEST_F(FaceRidgeCurves, OfTwoEdgesBetweenTheSameVerticesOnlyTheFirstIsWalked)
{
    ASSERT_NE(makeFace(), nullptr);
    // The second curve bends through (4, 7) but shares both end points with the first, so both get
    // an edge between the same two vertices.
    const std::vector<IMeshEdge*> edges = meshedRidgeEdges(
        {{{40, 41}, {{{2, 5, 0}}, {{6, 5, 0}}}}, {{40, 42, 41}, {{{2, 5, 0}}, {{4, 7, 0}}, {{6, 5, 0}}}}});
    ASSERT_EQ(edges.size(), 2u);
    ASSERT_EQ(edges[1]->queryStartVertex(), edges[0]->queryStartVertex());
    int numSegments = 0;
    ASSERT_EQ(build(&numSegments), 0);
    // The second edge yields no segment of its own either, so the count is 1 with two edges on the
    // face.
    ASSERT_EQ(numSegments, 1);
    IMeshVertex* start = edges[0]->queryEndVertex();  // made second: the smaller id
    std::vector<INode*> expected;
    extend(expected, walk(edges[0], start));
    extend(expected, reversed(walk(edges[0], start)));
    EXPECT_EQ(segmentNodes(0), expected);
}

TEST_F(FaceRidgeCurves, AnEntryWithANodeArrayAlreadySetFails)
{
    ASSERT_NE(makeFace(), nullptr);
    meshedRidgeEdges({{{1, 2}, {{{2, 5, 0}}, {{6, 5, 0}}}}});
    // Filled by hand instead of through build(), which would reset the entry. The array comes from
    // SM_alloc because TearDown releases it with SM_free.
    segments.assign(1, Segment{});
    segments[0].nodes = static_cast<INode**>(SM_alloc(sizeof(INode*)));
    int numSegments = -7;
    EXPECT_EQ(CUtilMeshFace::buildRidgeCurveNodeLoopSegments(face, &numSegments, segments.data()), 1);
    EXPECT_EQ(numSegments, -7);
}

TEST_F(FaceRidgeCurves, AClockwiseLoopIsTurnedBehindItsFirstNode)
{
    ASSERT_NE(makeFace(), nullptr);
    // Differs from the size 1 used by the other loop test, so the size check below shows that the
    // value comes from the face.
    face->setElementSize(1.5);
    // The face's corner nodes in clockwise order, the first repeated.
    std::vector<INode*> corners = vertexNodes(face);
    ASSERT_EQ(corners.size(), 4u);
    std::vector<std::array<double, 2>> uv(4);
    for (size_t i = 0; i < 4; ++i)
        ASSERT_TRUE(get2dLocation(corners[i], face, uv[i].data()));
    const std::array<double, 2> centre = {(uv[0][0] + uv[1][0] + uv[2][0] + uv[3][0]) / 4,
                                          (uv[0][1] + uv[1][1] + uv[2][1] + uv[3][1]) / 4};
    std::vector<size_t> order = {0, 1, 2, 3};
    auto angle = [&](size_t i) { return std::atan2(uv[i][1] - centre[1], uv[i][0] - centre[0]); };
    // Angles around the centre sorted from large to small give clockwise order, whatever order the
    // corner nodes came in.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return angle(a) > angle(b); });
    std::vector<INode*> loop;
    for (size_t i : order)
        loop.push_back(corners[i]);
    // The loop is closed by repeating its first node, the same form the segment chains have; the
    // call drops the repeat and 5 becomes 4.
    loop.push_back(loop.front());

    int count = 5;
    std::vector<double> u(5), v(5), sizes(5);
    ASSERT_EQ(CUtilMeshFace::prepareNodeLoop2D(face, &count, loop.data(), u.data(), v.data(), sizes.data()), 0);
    ASSERT_EQ(count, 4);
    // The first node keeps its place and the rest are reversed: 0 1 2 3 becomes 0 3 2 1, which
    // runs counter-clockwise.
    EXPECT_EQ(loop[0], corners[order[0]]);
    EXPECT_EQ(loop[1], corners[order[3]]);
    EXPECT_EQ(loop[2], corners[order[2]]);
    EXPECT_EQ(loop[3], corners[order[1]]);
    EXPECT_TRUE(mutIsPolygonCCW(4, u.data(), v.data()));
    double first[2] = {0.0, 0.0};
    // The coordinates must follow the nodes through the turn, so u[1] and v[1] are compared with
    // the node now in second place.
    ASSERT_TRUE(get2dLocation(loop[1], face, first));
    EXPECT_DOUBLE_EQ(u[1], first[0]);
    EXPECT_DOUBLE_EQ(v[1], first[1]);
    EXPECT_DOUBLE_EQ(sizes[3], 1.5);

    // An empty chain is refused and keeps its count.
    int none = 0;
    EXPECT_EQ(CUtilMeshFace::prepareNodeLoop2D(face, &none, loop.data(), u.data(), v.data(), sizes.data()), 1);
    EXPECT_EQ(none, 0);
}

}  // namespace
