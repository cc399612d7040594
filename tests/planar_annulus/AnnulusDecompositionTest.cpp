// Annulus decomposition: a ring between an outer loop and one hole with as
// many nodes is cut into two four-sided regions and meshed with
// quadrilaterals into the planar context; every refusal or failure leaves
// the context as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../host/AllocationFailureProbe.h"
#include "AnnulusDecomposition.h"
#include "MeshRequest2D.h"
#include "SM_alloc.h"
#include "SplitRegionArrays.h"

using qorhost::SplitRegionTestBase;

namespace {

// A closed polygon: the last point joins back to the first, which is not repeated at the end.
struct Loop {
    std::vector<double> u, v;
};

// A square of side a centred at (c, c), n points per side, counter-clockwise
// (clockwise when reversed).
Loop square(double c, double a, int perSide, bool reversed)
{
    Loop l;
    const double x0 = c - a / 2, y0 = c - a / 2;
    // The first corner is repeated as a fifth so that side 3 can read corner s + 1 without
    // wrapping.
    const double corners[5][2] = {{x0, y0}, {x0 + a, y0}, {x0 + a, y0 + a}, {x0, y0 + a}, {x0, y0}};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < perSide; ++i) {
            // t stays below 1, so a side leaves out its end corner, which the next side adds as
            // its start. With side 4 and four points per side the first side gives offsets 0, 1,
            // 2, 3, and the loop has 16 points.
            const double t = double(i) / perSide;
            l.u.push_back(corners[s][0] + t * (corners[s + 1][0] - corners[s][0]));
            l.v.push_back(corners[s][1] + t * (corners[s + 1][1] - corners[s][1]));
        }
    if (reversed) {
        // Starting at begin() + 1 keeps the first point in place, so both directions start at the
        // same corner.
        std::reverse(l.u.begin() + 1, l.u.end());
        std::reverse(l.v.begin() + 1, l.v.end());
    }
    return l;
}

Loop circle(double c, double r, int n, bool reversed)
{
    Loop l;
    for (int i = 0; i < n; ++i) {
        // Negating the angle reverses the direction but keeps the start at (c + r, c).
        const double t = (reversed ? -1.0 : 1.0) * 2.0 * M_PI * i / n;
        l.u.push_back(c + r * std::cos(t));
        l.v.push_back(c + r * std::sin(t));
    }
    return l;
}

// Shoelace formula: positive for a counter-clockwise loop, negative for a clockwise one. A square
// of side 4 gives 16.
double signedArea(const Loop& l)
{
    double twice = 0.0;
    const size_t n = l.u.size();
    for (size_t i = 0; i < n; ++i)
        twice += l.u[i] * l.v[(i + 1) % n] - l.u[(i + 1) % n] * l.v[i];
    return 0.5 * twice;
}

// The request keeps the raw pointers after load returns, so they cannot point into its local
// vectors. The allocation result is used unchecked, so this must run before a test arms an
// allocation failure.
template <typename T>
T* smCopy(const std::vector<T>& values)
{
    T* p = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
    std::copy(values.begin(), values.end(), p);
    return p;
}

class AnnulusDecompositionTest : public SplitRegionTestBase {
protected:
    MeshRequest2D* request = nullptr;
    std::vector<int> outerIds, innerIds;

    void TearDown() override
    {
        destroyMeshRequest2D(request);
        SplitRegionTestBase::TearDown();
    }

    // The request and the context of a face with the two loops; node ids
    // 1.. in loop order, sizes `size` everywhere.
    void load(const Loop& outer, const Loop& inner, double size, int shape = 4)
    {
        // The old pointer is overwritten, so a test that loads repeatedly destroys the previous
        // request first.
        request = createMeshRequest2D();
        const int no = static_cast<int>(outer.u.size()), ni = static_cast<int>(inner.u.size());
        std::vector<int> ids;
        std::vector<double> u = outer.u, v = outer.v;
        u.insert(u.end(), inner.u.begin(), inner.u.end());
        v.insert(v.end(), inner.v.begin(), inner.v.end());
        for (int i = 1; i <= no + ni; ++i)
            ids.push_back(i);
        outerIds.assign(ids.begin(), ids.begin() + no);
        innerIds.assign(ids.begin() + no, ids.end());
        std::vector<double> sizes(ids.size(), size);
        request->iFaceId = 7;
        request->iBoundaryNodeCount = no + ni;
        request->iInnerLoopCount = 1;
        request->iElementShape = shape;
        request->dElementSize = size;
        request->iNextNodeIndex = no + ni + 1;
        // The ends are cumulative positions in the joined arrays: two loops of 16 nodes give 16
        // and 32.
        request->piLoopEnds = smCopy(std::vector<int>{no, no + ni});
        request->piNodeIds = smCopy(ids);
        request->pdU = smCopy(u);
        request->pdV = smCopy(v);
        request->pdSizes = smCopy(sizes);

        // The context repeats the request's shape, size, face id and boundary nodes, so that both
        // describe the same face. Tests that need another context setting change it after load.
        ctx.elementShape = shape;
        ctx.requestedShape = shape;
        ctx.setupFace(1, 0.0, 0.0, 0.0, 0);
        ctx.mapMeshFlag = 1;
        ctx.elementSize = size;
        ctx.faceId = 7;
        // The base id is the highest boundary id, 32 for two loops of 16, and the ring test
        // expects the ids of nodes with tag 0 to lie above it.
        ctx.baseNodeId = no + ni;
        ctx.lastNodeId = no + ni;
        ctx.loadBoundaryNodes(no + ni, ids.data(), u.data(), v.data(), sizes.data());
    }

    // A copy by value of the context's mesh and counters. The defaulted comparison covers every
    // member, so a field added here is checked by all the tests that compare snapshots.
    struct Snapshot {
        std::vector<std::tuple<int, int, int64_t, int64_t, int64_t>> nodes;  // coordinates by bits (NaN too)
        std::vector<std::vector<int>> elements;
        std::map<int, int> index;
        int lastNodeId, lastElementId, elementCount, rowRequestMark, shape, mapFlag;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        Snapshot s;
        // Coordinates are compared by their bits because NaN is unequal to itself: as doubles, an
        // untouched context holding a NaN would look changed.
        for (const Mesh2DNode& n : ctx.nodes)
            s.nodes.emplace_back(n.id, n.tag, std::bit_cast<int64_t>(n.u), std::bit_cast<int64_t>(n.v),
                                 std::bit_cast<int64_t>(n.size));
        for (const Mesh2DElement& e : ctx.elements)
            s.elements.emplace_back(e.nodes, e.nodes + e.nodeCount);
        s.index.insert(ctx.nodeIndex.begin(), ctx.nodeIndex.end());
        s.lastNodeId = ctx.lastNodeId;
        s.lastElementId = ctx.lastElementId;
        s.elementCount = ctx.elementCount;
        s.rowRequestMark = ctx.rowRequestMark;
        s.shape = ctx.elementShape;
        s.mapFlag = ctx.mapMeshFlag;
        return s;
    }

    // The mesh fills the ring: quadrilaterals (triangles counted) of
    // positive area, every loop segment in one element, every other edge in
    // two, the areas adding up to the ring's.
    void expectRingMesh(double ringArea, int* triangles = nullptr)
    {
        // The pointers refer to entries of ctx.nodes, so the node container must not change while
        // this map is in use.
        std::map<int, const Mesh2DNode*> nodes;
        for (const Mesh2DNode& n : ctx.nodes)
            nodes.emplace(n.id, &n);
        std::map<std::pair<int, int>, int> use;
        double area = 0.0;
        int tri = 0, bad = 0, missing = 0;
        for (const Mesh2DElement& e : ctx.elements) {
            const int c = e.nodeCount;
            ASSERT_TRUE(c == 3 || c == 4);
            tri += c == 3;
            double twice = 0.0;
            for (int k = 0; k < c; ++k) {
                const int a = e.nodes[k], b = e.nodes[(k + 1) % c];
                // An unknown node id is counted and its edge skipped, since there are no
                // coordinates to read. The area and edge checks may then fail too, but the missing
                // count names the cause.
                if (!nodes.count(a) || !nodes.count(b)) {
                    ++missing;
                    continue;
                }
                twice += nodes[a]->u * nodes[b]->v - nodes[b]->u * nodes[a]->v;
                // Two neighbouring elements of the same orientation walk their shared edge in
                // opposite directions. Putting the smaller id first makes both count towards one
                // key.
                ++use[{std::min(a, b), std::max(a, b)}];
            }
            // Written as a negated comparison so that a NaN area also counts as bad; twice <= 0.0
            // would be false for it.
            bad += !(twice > 0.0);
            area += 0.5 * twice;
        }
        std::set<std::pair<int, int>> boundary;
        for (const std::vector<int>* loop : {&outerIds, &innerIds})
            for (size_t k = 0; k < loop->size(); ++k) {
                // The modulo adds the segment from the last node back to the first.
                const int a = (*loop)[k], b = (*loop)[(k + 1) % loop->size()];
                boundary.insert({std::min(a, b), std::max(a, b)});
            }
        int wrong = 0;
        // A count of 1 off the loops means a gap or a hanging edge, and more than 2 means
        // overlapping elements.
        for (const auto& [edge, count] : use)
            wrong += count != (boundary.count(edge) ? 1 : 2);
        // The loop above sees only edges that some element uses, so loop segments that no element
        // touches are counted here.
        for (const auto& edge : boundary)
            wrong += use.count(edge) == 0;
        EXPECT_GT(ctx.elements.size(), 0u);
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(wrong, 0);
        // The tolerance grows with the area because the cases range in scale from 1e-4 to 1e4. For
        // the unit square case the ring is 16 - 4 = 12 and the tolerance 1.2e-8.
        EXPECT_NEAR(area, ringArea, 1e-9 * ringArea);
        if (triangles != nullptr)
            *triangles = tri;
    }
};

struct RingCase {
    const char* name;
    bool circular;
    double scale;
    int perSide;     // nodes per side (squares) or a quarter of the nodes (circles)
    double holeSide; // hole side (or diameter) relative to the outer one
};

class AnnulusRingTest : public AnnulusDecompositionTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(AnnulusRingTest, RingIsMeshedWithQuadrilaterals)
{
    const RingCase& c = GetParam();
    // The centre is half the side, so the outer square starts at the origin and the whole case
    // scales about that point.
    const double a = 4.0 * c.scale, centre = 2.0 * c.scale;
    // Both loops get the same n, as the decomposition requires. The first case has 4 * 4 = 16
    // nodes on each loop.
    const int n = 4 * c.perSide;
    const Loop outer = c.circular ? circle(centre, a / 2, n, false) : square(centre, a, c.perSide, false);
    const Loop inner = c.circular ? circle(centre, a * c.holeSide / 2, n, false)
                                  : square(centre, a * c.holeSide, c.perSide, false);
    // The element size equals the node spacing along the outer square, 4 / 4 = 1 in the first
    // case.
    load(outer, inner, a / c.perSide);
    const int before = static_cast<int>(ctx.nodes.size());
    ASSERT_EQ(annulusMeshFace(request, &ctx), 0);
    int triangles = -1;
    // The expected area comes from the polygons themselves. For circles the formula with pi would
    // be wrong, because the mesh boundary follows the straight segments between the nodes.
    expectRingMesh(signedArea(outer) - signedArea(inner), &triangles);
    EXPECT_EQ(triangles, 0);
    EXPECT_GE(static_cast<int>(ctx.nodes.size()), before);
    EXPECT_EQ(ctx.rowRequestMark, 0);
    for (const Mesh2DNode& node : ctx.nodes)
        if (node.tag == 0) {
            EXPECT_GT(node.id, ctx.baseNodeId);
        }
}

// The generator uses each case's name as the test suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rings, AnnulusRingTest,
                         ::testing::Values(RingCase{"Square", false, 1.0, 4, 0.5},
                                           RingCase{"SquareWideRing", false, 1.0, 6, 0.25},
                                           RingCase{"SquareSmall", false, 1e-4, 4, 0.5},
                                           RingCase{"SquareLarge", false, 1e4, 4, 0.5},
                                           RingCase{"Circle", true, 1.0, 6, 0.5},
                                           RingCase{"CircleWideRing", true, 1.0, 5, 0.2},
                                           RingCase{"CircleSmall", true, 1e-4, 6, 0.5},
                                           RingCase{"CircleLarge", true, 1e4, 6, 0.5}),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return info.param.name; });

// Faces the decomposition does not take or cannot mesh: a code, and the
// context exactly as before the call.
TEST_F(AnnulusDecompositionTest, RefusedFacesLeaveTheContext)
{
    // A case edits the loops before they are loaded, or edits a probe context whose settings are
    // carried over later.
    struct Case {
        const char* name;
        void (*apply)(Loop& outer, Loop& inner, Mesh2DContext& ctx);
    };
    const Case cases[] = {
        {"HoleWithOneNodeFewer", [](Loop&, Loop& inner, Mesh2DContext&) { inner.u.pop_back(), inner.v.pop_back(); }},
        {"Triangles", [](Loop&, Loop&, Mesh2DContext& c) { c.elementShape = 3; }},
        {"WeldRows", [](Loop&, Loop&, Mesh2DContext& c) { c.weldRowBandCount = 1; }},
        {"NoMappingFlag", [](Loop&, Loop&, Mesh2DContext& c) { c.mapMeshFlag = 0; }},
        {"NaNCoordinate", [](Loop&, Loop& inner, Mesh2DContext&) { inner.u[3] = std::nan(""); }},
        {"InfiniteCoordinate",
         [](Loop& outer, Loop&, Mesh2DContext&) { outer.v[2] = std::numeric_limits<double>::infinity(); }},
        {"HoleTouchingOuterLoop", [](Loop&, Loop& inner, Mesh2DContext&) { inner.u[0] = 0.0, inner.v[0] = 0.0; }},
        {"HoleOutsideOuterLoop",
         [](Loop&, Loop& inner, Mesh2DContext&) {
             for (double& x : inner.u)
                 x += 10.0;
         }},
        {"HoleClockwise",
         [](Loop&, Loop& inner, Mesh2DContext&) {
             std::reverse(inner.u.begin() + 1, inner.u.end());
             std::reverse(inner.v.begin() + 1, inner.v.end());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop outer = square(2.0, 4.0, 4, false), inner = square(2.0, 2.0, 4, false);
        // The cases cannot edit ctx directly, because load would overwrite its shape and mapping
        // flag. The probe holds the change until load is done.
        Mesh2DContext probe;
        c.apply(outer, inner, probe);
        destroyMeshRequest2D(request);
        // The context is emptied, released and initialised again, so that no nodes or settings of
        // the previous case reach this one.
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        initMesh2DContext(&ctx);
        load(outer, inner, 1.0);
        // Only the context is switched to 3; the request still asks for shape 4.
        if (probe.elementShape == 3)
            ctx.elementShape = 3;
        ctx.weldRowBandCount = probe.weldRowBandCount;
        // This setting is chosen by the case's name, not read from the probe, so another case that
        // changes mapMeshFlag must be named here as well.
        if (std::string(c.name) == "NoMappingFlag")
            ctx.mapMeshFlag = 0;
        // A successful call leaves this mark at 0, so a nonzero start shows whether a refused call
        // puts it back.
        ctx.rowRequestMark = 5;
        const Snapshot before = snapshot();
        const int code = annulusMeshFace(request, &ctx);
        EXPECT_NE(code, 0);
        EXPECT_TRUE(snapshot() == before);
    }
}

// Failures at every point of the call, the second region's meshing
// included: an allocation fails at the n-th request; every failing call
// leaves the context (the first region's nodes and elements gone) as it was.
TEST_F(AnnulusDecompositionTest, FailureAnywhereRestoresTheContext)
{
    const Loop outer = square(2.0, 4.0, 4, false), inner = square(2.0, 2.0, 4, false);
    int failures = 0, lastFailing = 0, total = 0;
    // Each round moves the failure one request further. The loop ends once the call completes
    // before the failure is reached; 20000 merely bounds the search.
    for (int budget = 1; budget < 20000 && total == 0; ++budget) {
        destroyMeshRequest2D(request);
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        initMesh2DContext(&ctx);
        load(outer, inner, 1.0);
        ctx.rowRequestMark = 3;
        const Snapshot before = snapshot();
        // Armed after load and the snapshot, so their allocations neither fail nor use up the
        // budget.
        SM_test_fail_allocation_after(budget);
        const int code = annulusMeshFace(request, &ctx);
        // A failure still armed was never reached: the call made fewer requests.
        const bool armed = qorhost::allocationFailureStillArmed(budget);
        if (armed) {
            // If the failure set for request 41 is still waiting, the call made 40 requests and
            // must have succeeded.
            total = budget - 1;
            EXPECT_EQ(code, 0);
            break;
        }
        // A call that answers 0 although a request failed is accepted here, and its context is not
        // compared, since it has rightly gained a mesh.
        if (code != 0) {
            ++failures;
            lastFailing = budget;
            ASSERT_TRUE(snapshot() == before) << "budget " << budget;
        }
    }
    // The total stays 0 if no round got through without reaching its failure, and the comparison
    // with half the total below would then mean nothing.
    ASSERT_GT(total, 0);
    EXPECT_GT(failures, 0);
    // Failures late in the call, inside the second region's meshing.
    EXPECT_GT(lastFailing, total / 2) << "requests " << total;
}

}  // namespace
