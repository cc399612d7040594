// Element-type strategies: the shared-instance factory and the inherited
// evaluations, inversions and projections of the plain element families.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "typeElemStrategy.h"
#include "typeLinearQuadStrategy.h"
#include "typeMembraneElementStrategy.h"

namespace {

// These tests take strategies from a factory keyed by element id and check their fields, shape
// functions, clamping, inversion, projection, frames and weights against values that can be worked
// out by hand. The id list drives the checks that hold for several families, while the geometric
// tests pick one id and build small node arrays with xyz triples per node. Instances are shared
// between callers, so releaseAll ends the life of each pointer handed out before it, and a test
// calls it only after its last use of them.
constexpr int kIds[12] = {41, 44, 51, 54, 61, 64, 91, 92, 94, 95, 241, 242};

// A null result is recorded as a non-fatal failure and still returned, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
typeElemStrategy* get(int id)
{
    typeElemStrategy* s = typeElemStrategy::create(id);
    EXPECT_NE(s, nullptr) << id;
    return s;
}

// Natural coordinates of the nodes of the plain families (membrane excluded).
std::vector<std::array<double, 2>> nodeNaturals(int id)
{
    // The order of the points is the node order: entry i must be where shape function i belongs.
    // The six-node lists walk round the triangle, so corners have even indices and side midpoints
    // odd ones. Id 241 falls through to the empty list.
    switch (id) {
    case 41: case 51: case 61: case 91:
        return {{1, 0}, {0, 1}, {0, 0}};
    case 44: case 54: case 64: case 94:
        return {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    case 92: case 242:
        return {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
    case 95:
        return {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    }
    return {};
}

// Decides which natural range a sample is mapped to: true means xi and eta in [0, 1] with xi + eta
// <= 1, false means the square [-1, 1].
bool isTriangle(int id)
{
    return id == 41 || id == 51 || id == 61 || id == 91 || id == 92 || id == 241 || id == 242;
}

}  // namespace

TEST(ElemStrategyFactory, SharesOneInstancePerIdAndRenewsAfterRelease)
{
    typeElemStrategy* a = typeElemStrategy::create(41);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(typeElemStrategy::create(41), a);
    // 42 and 243 lie next to the supported ids 41 and 242, so a factory that accepted ranges of
    // ids would be caught here.
    EXPECT_EQ(typeElemStrategy::create(42), nullptr);
    EXPECT_EQ(typeElemStrategy::create(243), nullptr);
    EXPECT_EQ(typeElemStrategy::create(-1), nullptr);
    EXPECT_EQ(typeElemStrategy::create(0), nullptr);
    // Creates an instance for each listed id first, so that the release below has something to
    // clear in each family.
    for (int id : kIds)
        ASSERT_NE(typeElemStrategy::create(id), nullptr) << id;

    typeElemStrategy::releaseAll();
    EXPECT_EQ(typePSSLTStrategy::s_pInstance, nullptr);
    EXPECT_EQ(typeTMEMBRANEStrategy::s_pInstance, nullptr);
    EXPECT_EQ(typeTNLQStrategy::s_pInstance, nullptr);

    // The new pointer is compared with the static and not with the old one, since an allocator may
    // hand out the same address again.
    typeElemStrategy* b = typeElemStrategy::create(41);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(typePSSLTStrategy::s_pInstance, b);
    EXPECT_EQ(b->typeId, 41);
    EXPECT_EQ(b->nodeCount, 3);
    typeElemStrategy::releaseAll();
    typeElemStrategy::releaseAll();  // a second release finds nothing to free
    EXPECT_EQ(typePSSLTStrategy::s_pInstance, nullptr);
}

TEST(ElemStrategyFactory, FieldsPerElementType)
{
    struct Row {
        int id, nodes;
        double lo, hi, centroid;
    };
    const double third = 1.0 / 3.0;
    // Columns are id, node count, lower and upper natural bound, and the value expected in each
    // entry of the centroid: 1/3 for triangles, 0 for quadrilaterals.
    const Row rows[] = {{41, 3, 0, 1, third},  {44, 4, -1, 1, 0}, {51, 3, 0, 1, third}, {54, 4, -1, 1, 0},
                        {61, 3, 0, 1, third},  {64, 4, -1, 1, 0}, {91, 3, 0, 1, third}, {92, 6, 0, 1, third},
                        {94, 4, -1, 1, 0},     {95, 8, -1, 1, 0}, {241, 15, 0, 1, third}, {242, 6, 0, 1, third}};
    for (const Row& r : rows) {
        typeElemStrategy* s = get(r.id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->typeId, r.id);
        EXPECT_EQ(s->nodeCount, r.nodes) << r.id;
        // Exact comparison is fine here because 0, 1 and -1 have exact double values; the centroid
        // likewise has to be the very double that 1.0 / 3.0 gives.
        EXPECT_EQ(s->xiMin, r.lo) << r.id;
        EXPECT_EQ(s->xiMax, r.hi) << r.id;
        EXPECT_EQ(s->etaMin, r.lo) << r.id;
        EXPECT_EQ(s->etaMax, r.hi) << r.id;
        for (double c : s->naturalCentroid)
            EXPECT_EQ(c, r.centroid) << r.id;
    }
    typeElemStrategy::releaseAll();
}

TEST(ElemStrategyShape, LinearQuadQuarterAtCentre)
{
    typeElemStrategy* s = get(44);
    double w[4];
    const double centre[3] = {0, 0, 0};
    s->shapeFunctions(centre, w);
    for (double x : w)
        EXPECT_DOUBLE_EQ(x, 0.25);
}

TEST(ElemStrategyShape, PartitionOfUnityKroneckerAndNaturalRoundTrip)
{
    const double samples[][2] = {{0.1, 0.2}, {0.3, 0.5}, {0.6, 0.05}, {0.25, 0.25}};
    for (int id : kIds) {
        // nodeNaturals has no points for 241, so the size check below would compare 0 with 15.
        if (id == 241)
            continue;
        typeElemStrategy* s = get(id);
        double w[typeElemStrategy::kMaxNodes];
        // For example, {0.6, 0.05} stays as it is for a triangle and becomes (0.8, -0.625) for a
        // quadrilateral. The third coordinate is passed as 0 even for triangles, so the functions
        // must derive it from the first two, or the sum would fall short of 1.
        for (auto& p : samples) {
            // Quadrilaterals use the same samples spread to [-1, 1].
            const double nat[3] = {isTriangle(id) ? p[0] : 2 * p[0] - 0.4, isTriangle(id) ? p[1] : 1.5 * p[1] - 0.7,
                                   0};
            s->shapeFunctions(nat, w);
            double sum = 0;
            for (int i = 0; i < s->nodeCount; ++i)
                sum += w[i];
            EXPECT_NEAR(sum, 1.0, 1e-14) << id;
            // Seeded with 9, outside both natural ranges, so an output that is never written fails
            // the comparison.
            double back[3] = {9, 9, 9};
            s->naturalFromWeights(back, w);
            EXPECT_NEAR(back[0], nat[0], 1e-14) << id;
            EXPECT_NEAR(back[1], nat[1], 1e-14) << id;
        }
        const auto nodes = nodeNaturals(id);
        ASSERT_EQ(int(nodes.size()), s->nodeCount);
        for (int i = 0; i < s->nodeCount; ++i) {
            // Skips indices 1, 3 and 5, the side midpoints in nodeNaturals; the corners of 242 are
            // still checked.
            if (id == 242 && i % 2 == 1)
                continue;  // Bezier control points off the corners are not interpolated
            const double nat[3] = {nodes[i][0], nodes[i][1], 0};
            s->shapeFunctions(nat, w);
            for (int j = 0; j < s->nodeCount; ++j)
                EXPECT_NEAR(w[j], i == j ? 1.0 : 0.0, 1e-15) << id << " node " << i << " fn " << j;
        }
    }
}

TEST(ElemStrategyShape, DerivativesMatchFiniteDifferences)
{
    const double samples[][2] = {{0.2, 0.3}, {0.55, 0.1}, {0.15, 0.7}};
    // The central difference has a truncation error of order h squared, about 1e-12, and a
    // rounding error of about 1e-16 / 1e-6 = 1e-10, so the 1e-8 tolerance below leaves room for
    // both.
    const double h = 1e-6;
    for (int id : kIds) {
        typeElemStrategy* s = get(id);
        // 15 is the largest node count among the ids, that of 241, which takes part in this test.
        double dXi[15], dEta[15], wp[15], wm[15];
        for (auto& p : samples) {
            const double nat[3] = {isTriangle(id) ? p[0] : 2 * p[0] - 0.5, isTriangle(id) ? p[1] : 2 * p[1] - 0.4,
                                   0};
            s->shapeDerivativesXi(nat, dXi);
            s->shapeDerivativesEta(nat, dEta);
            // Direction 0 shifts xi and direction 1 shifts eta, with the other coordinate held
            // fixed.
            for (int dir = 0; dir < 2; ++dir) {
                double a[3] = {nat[0], nat[1], 0}, b[3] = {nat[0], nat[1], 0};
                a[dir] += h;
                b[dir] -= h;
                s->shapeFunctions(a, wp);
                s->shapeFunctions(b, wm);
                for (int i = 0; i < s->nodeCount; ++i)
                    EXPECT_NEAR((dir == 0 ? dXi : dEta)[i], (wp[i] - wm[i]) / (2 * h), 1e-8)
                        << id << " fn " << i << " dir " << dir;
            }
        }
    }
}

TEST(ElemStrategyClamp, TrianglesAndQuadrilaterals)
{
    struct Case {
        double in[2];
        double out[3];
        int result;
    };
    // The third coordinate is 1 - xi - eta. The expected points match setting a negative
    // coordinate to 0 and taking its excess equally from the other two: (0.7, 0.6) has third -0.3,
    // so 0.15 comes off each, giving (0.55, 0.45, 0). If that drives another one negative, as
    // (1.5, 0.2) does with 1.15 and -0.15, the result is a corner. The return value is 1 when the
    // point was moved.
    const Case cases[] = {{{-0.2, 0.6}, {0, 0.5, 0.5}, 1},
                          {{0.2, 0.3}, {0.2, 0.3, 0.5}, 0},
                          {{-0.2, 1.3}, {0, 1, 0}, 1},
                          {{0.7, 0.6}, {0.55, 0.45, 0}, 1},
                          {{0.5, -0.1}, {0.45, 0, 0.55}, 1},
                          {{1.5, 0.2}, {1, 0, 0}, 1}};
    for (int id : {41, 92, 241, 242}) {
        typeElemStrategy* s = get(id);
        for (const Case& c : cases) {
            // 42 shows that the incoming third coordinate is ignored and overwritten, even for a
            // point already inside.
            double nat[3] = {c.in[0], c.in[1], 42};
            EXPECT_EQ(s->clampToElement(nat), c.result) << id;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(nat[k], c.out[k], 1e-15) << id << " (" << c.in[0] << ", " << c.in[1] << ")";
        }
    }
    // Quadrilaterals clamp xi and eta separately to [-1, 1], return 0 although the point moved,
    // and leave the third entry alone. Callers therefore cannot use the return value to detect
    // clamping here.
    for (int id : {44, 95}) {
        double nat[3] = {1.5, -2, 7};
        EXPECT_EQ(get(id)->clampToElement(nat), 0);
        EXPECT_EQ(nat[0], 1);
        EXPECT_EQ(nat[1], -1);
        EXPECT_EQ(nat[2], 7);
    }
}

TEST(ElemStrategyInvert, LinearTriangleExactAndCollinear)
{
    typeElemStrategy* s = get(41);
    // The nodes sit at their own natural coordinates, so world x and y equal xi and eta, and the
    // target's third coordinate is 1 - 0.25 - 0.25 = 0.5.
    const double nodes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    const double target[3] = {0.25, 0.25, 0};
    double nat[3] = {0, 0, 0};
    // Zero iterations are enough, because the map of a linear triangle is solved directly.
    EXPECT_EQ(s->invertInPlane(0, target, nodes, nat, 1e-9, false), 0);
    EXPECT_NEAR(nat[0], 0.25, 1e-15);
    EXPECT_NEAR(nat[1], 0.25, 1e-15);
    EXPECT_NEAR(nat[2], 0.5, 1e-15);

    // A target outside is clamped onto the element and reported as not found.
    const double outside[3] = {1.0, 1.0, 0};
    // (1, 1) has third coordinate -1; taking 0.5 from each of the others gives (0.5, 0.5, 0).
    EXPECT_EQ(s->invertInPlane(0, outside, nodes, nat, 1e-9, false), 1);
    EXPECT_NEAR(nat[0], 0.5, 1e-15);
    EXPECT_NEAR(nat[1], 0.5, 1e-15);

    // A target high above the element: the element lies below it.
    const double above[3] = {0.25, 0.25, 1.0};
    // The height of 1 exceeds the 1e-3 tolerance and gives -1; with the last argument true the
    // same height is not held against the target.
    EXPECT_EQ(s->invertInPlane(0, above, nodes, nat, 1e-3, false), -1);
    EXPECT_EQ(s->invertInPlane(0, above, nodes, nat, 1e-3, true), 0);

    const double collinear[9] = {0, 0, 0, 1, 1, 0, 2, 2, 0};
    // Collinear nodes span no plane, and this also gives -1, so the code alone does not tell it
    // from the height case above.
    EXPECT_EQ(s->invertInPlane(0, target, collinear, nat, 1e-9, false), -1);
}

TEST(ElemStrategyInvert, IterativeOnCurvedParabolicQuad)
{
    typeElemStrategy* s = get(95);
    // A distorted eight-node quadrilateral in the plane with a curved side.
    const double nodes[24] = {0, 0, 0, 1, -0.1, 0, 2, 0, 0, 2.2, 1, 0, 2, 2, 0, 1, 2.1, 0, 0, 2, 0, 0.1, 1, 0};
    const double want[3] = {0.3, -0.45, 0};
    double w[8], target[3];
    // The target is built by mapping a known natural point forward, so the inversion has an exact
    // answer to recover.
    s->shapeFunctions(want, w);
    s->weightedNodeSum(target, nodes, w);
    double nat[3] = {0, 0, 0};
    EXPECT_EQ(s->invertInPlane(20, target, nodes, nat, 1e-8, true), 0);
    EXPECT_NEAR(nat[0], want[0], 1e-7);
    EXPECT_NEAR(nat[1], want[1], 1e-7);
    // Without iterations only the final test decides.
    double start[3] = {0, 0, 0};
    // The start at the centre is not the solution and no step is allowed to improve it, so the
    // result is 1, not found.
    EXPECT_EQ(s->invertInPlane(0, target, nodes, start, 1e-8, true), 1);
}

TEST(ElemStrategyProject, UnitSquareFromAboveAndBelow)
{
    typeElemStrategy* s = get(44);
    const double nodes[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double above[3] = {0.5, 0.5, 1}, below[3] = {0.5, 0.5, -1};
    // The foot is the same from both sides, and the start in nat is deliberately off the answer
    // (0, 0).
    for (const double* t : {above, below}) {
        double pos[3] = {9, 9, 9}, nat[3] = {0.7, -0.3, 0};
        EXPECT_EQ(s->projectPoint(10, t, pos, nodes, nat, 1e-6, false), 0);
        EXPECT_NEAR(pos[0], 0.5, 1e-12);
        EXPECT_NEAR(pos[1], 0.5, 1e-12);
        EXPECT_NEAR(pos[2], 0.0, 1e-12);
        EXPECT_NEAR(nat[0], 0.0, 1e-12);
        EXPECT_NEAR(nat[1], 0.0, 1e-12);
    }
    // Both arrays are uninitialised, so with the last argument false the call must not depend on
    // what nat holds.
    double pos[3], nat[3];
    EXPECT_EQ(s->projectPoint(0, above, pos, nodes, nat, 1e-6, false), 0);
    // Without iterations the final test also looks at the side. The offset direction (0, 0, -1)
    // differs from the normal (0, 0, 1) by a vector of length 2, which is why a tolerance of 1.9
    // fails and 2.1 passes; from above the difference is 0.
    EXPECT_EQ(s->projectPoint(0, below, pos, nodes, nat, 1e-6, false), 1);
    EXPECT_EQ(s->projectPoint(0, below, pos, nodes, nat, 1.9, false), 1);
    EXPECT_EQ(s->projectPoint(0, below, pos, nodes, nat, 2.1, false), 0);
}

TEST(ElemStrategyProject, OffCentreOnWarpedQuadAndKeepInitial)
{
    typeElemStrategy* s = get(94);
    const double nodes[12] = {0, 0, 0, 2, 0, 0.3, 2, 1, 0, 0, 1, 0.2};
    const double target[3] = {1.3, 0.2, 0.8};
    double pos[3], nat[3] = {0, 0, 0};
    // With the last argument true the search starts from the nat passed in, so it has to be
    // initialised.
    ASSERT_EQ(s->projectPoint(30, target, pos, nodes, nat, 1e-9, true), 0);
    // The foot's offset is normal to the element there.
    double p[3], n[3];
    ASSERT_EQ(s->positionAndNormal(nat, nodes, p, n), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pos[c], p[c], 1e-12);
    double d[3] = {target[0] - p[0], target[1] - p[1], target[2] - p[2]};
    // dn is the signed length of the offset along the unit normal. If d equals dn times n, no
    // tangential part is left, which is the condition for a closest point on a smooth surface.
    const double dn = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(d[c], dn * n[c], 1e-8);
}

TEST(ElemStrategyProject, AlongDirectionOntoTriangle)
{
    typeElemStrategy* s = get(91);
    const double nodes[9] = {2, 0, 0, 0, 2, 0, 0, 0, 0};
    const double point[3] = {0.5, 0.5, 3}, dir[3] = {0.1, 0.2, -1};
    double pos[3], nat[3];
    // The return value 1 means a hit, unlike projectPoint, where 0 is success. The ray drops 3 in
    // z, so it moves 3 * 0.1 in x and 3 * 0.2 in y and lands at (0.8, 1.1), inside since 0.8 + 1.1
    // < 2.
    EXPECT_EQ(s->projectAlongDirection(point, dir, pos, nat, nodes, true, 1e-9), 1);
    EXPECT_NEAR(pos[2], 0, 1e-9);
    EXPECT_NEAR(pos[0], 0.5 + 0.3, 1e-9);
    EXPECT_NEAR(pos[1], 0.5 + 0.6, 1e-9);
    // Through a node: that node's natural point at once.
    const double atNode[3] = {2, 0, 0}, down[3] = {0, 0, -1};
    EXPECT_EQ(s->projectAlongDirection(atNode, down, pos, nat, nodes, true, 1e-9), 1);
    EXPECT_NEAR(pos[0], 2, 1e-12);
    EXPECT_NEAR(nat[0], 1, 1e-12);
}

TEST(ElemStrategyFrame, NormalsAndFrames)
{
    typeElemStrategy* s = get(61);
    const double collinear[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    const double nat[3] = {0.3, 0.3, 0.4};
    double pos[3], n[3] = {5, 5, 5};
    // The edges are parallel, so their cross product vanishes and there is nothing to normalise.
    // The normal is set to zero instead of keeping the seeded 5s.
    EXPECT_EQ(s->positionAndNormal(nat, collinear, pos, n), -1);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[1], 0);
    EXPECT_EQ(n[2], 0);

    const double nodes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    ASSERT_EQ(s->positionAndNormal(nat, nodes, pos, n), 0);
    EXPECT_NEAR(n[2], 1, 1e-15);  // right-hand normal of the node order

    double a[3] = {0, 0, 2}, b[3], nn[3];
    // The wanted first axis is parallel to the normal, so its part in the element plane is zero
    // and no frame can be built from it.
    EXPECT_EQ(s->localFrame(nat, nodes, a, b, nn), -1);

    // The first axis is both input and output: removing the normal part of (1, 1, 0.5) leaves (1,
    // 1, 0), which normalises to sqrt(0.5) in x and y.
    double a2[3] = {1, 1, 0.5}, b2[3], n2[3];
    ASSERT_EQ(s->localFrame(nat, nodes, a2, b2, n2), 0);
    EXPECT_NEAR(a2[0], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(a2[1], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(a2[2], 0, 1e-15);
    // Right-handed orthonormal: a x b = n.
    EXPECT_NEAR(a2[1] * b2[2] - a2[2] * b2[1], n2[0], 1e-15);
    EXPECT_NEAR(a2[2] * b2[0] - a2[0] * b2[2], n2[1], 1e-15);
    EXPECT_NEAR(a2[0] * b2[1] - a2[1] * b2[0], n2[2], 1e-15);

    // A zero first axis is not an error: the call chooses an in-plane axis itself. Which one is
    // left open, so only perpendicularity and handedness are checked.
    double a3[3] = {0, 0, 0}, b3[3], n3[3];
    ASSERT_EQ(s->localFrame(nat, nodes, a3, b3, n3), 0);
    EXPECT_NEAR(a3[0] * n3[0] + a3[1] * n3[1] + a3[2] * n3[2], 0, 1e-15);
    EXPECT_NEAR(a3[1] * b3[2] - a3[2] * b3[1], n3[0], 1e-15);
    EXPECT_NEAR(a3[0] * b3[1] - a3[1] * b3[0], n3[2], 1e-15);
}

TEST(ElemStrategyWeights, InverseDistanceAndSampling)
{
    typeElemStrategy* s = get(54);
    const double nodes[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    double w[4];
    const double nearNode[3] = {1, 1, 1e-4};
    // The threshold applies to the squared distance: the point is 1e-4 from node 3, more than
    // 1e-6, but its square 1e-8 is less. That node then takes the whole weight and the call
    // returns 1.
    EXPECT_EQ(s->inverseDistanceWeights(nearNode, nodes, w, 1e-6), 1);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[2], 1);
    const double p[3] = {0.25, 0.5, 0};
    // The squared distances are 0.3125 to the first and last nodes and 0.8125 to the other two,
    // hence equal weights for the near pair and smaller ones for the rest.
    EXPECT_EQ(s->inverseDistanceWeights(p, nodes, w, 1e-6), 0);
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-15);
    EXPECT_NEAR(w[0], w[3], 1e-15);
    EXPECT_GT(w[0], w[1]);

    // A target on a sample returns that sample's natural point.
    const double from[3] = {-1, -1, 0}, to[3] = {1, 1, 0};
    const double onSample[3] = {0.75, 0.75, 0};  // natural (0.5, 0.5) = sample 3 of 5
    double nat[3] = {9, 9, 9};
    // The segment ends are natural points. Five samples lie at -1, -0.5, 0, 0.5 and 1 on the
    // diagonal, and index 3, counted from 0, maps to the target. Only xi and eta are written, so
    // the third entry keeps its 9.
    EXPECT_EQ(s->sampleAlongSegment(1e-12, 5, from, to, nodes, onSample, nat), 0);
    EXPECT_DOUBLE_EQ(nat[0], 0.5);
    EXPECT_DOUBLE_EQ(nat[1], 0.5);
    EXPECT_EQ(nat[2], 9);
    // Otherwise an inverse-distance blend of the samples, here symmetric
    // about the segment's middle.
    const double off[3] = {0.0, 1.0, 0};
    // (0, 1) is equally far from the samples at s and -s, so their contributions cancel and the
    // blend is 0.
    EXPECT_EQ(s->sampleAlongSegment(1e-12, 5, from, to, nodes, off, nat), 0);
    EXPECT_NEAR(nat[0], 0, 1e-15);
    EXPECT_NEAR(nat[1], 0, 1e-15);
}

TEST(ElemStrategyWeights, ExactNodeHitWithZeroThresholdStaysFinite)
{
    typeElemStrategy* s = get(41);
    const double nodes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    double w[3];
    // The target is the second node itself. Distance and threshold are both 0, so the comparison
    // must accept equality; otherwise the inverse distance would divide by zero.
    EXPECT_EQ(s->inverseDistanceWeights(nodes + 3, nodes, w, 0.0), 1);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 1);
    EXPECT_EQ(w[2], 0);

    // Projection with a zero tolerance from a node.
    double pos[3], nat[3];
    // The offset from the foot to the target has zero length here and so has no direction to
    // normalise; the result must still be finite. The return value is left unchecked.
    s->projectPoint(5, nodes, pos, nodes, nat, 0.0, false);
    for (double x : pos)
        EXPECT_TRUE(std::isfinite(x));
    EXPECT_DOUBLE_EQ(nat[0], 1);

    // A sample exactly on the target with a zero tolerance is taken as is.
    const double from[3] = {1, 0, 0}, to[3] = {0, 1, 0};
    nat[0] = nat[1] = 9;
    // The first sample, at the segment's start, maps exactly onto the first node, which is also
    // the target.
    EXPECT_EQ(s->sampleAlongSegment(0.0, 3, from, to, nodes, nodes, nat), 0);
    EXPECT_EQ(nat[0], 1);
    EXPECT_EQ(nat[1], 0);
}
