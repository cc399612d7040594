// Jacobian determinants at node positions and the Jacobian acceptance test.
#include "qorElementJacobians.h"

#include "CaeUtils_ElemMath.h"
#include "qorServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace EM = TYX::CaeUtils::ElemMath;

namespace {

// Nodes of an element kind at its natural positions, scaled by h (hexahedra
// over [0, h]^3, the others over their unit reference shape times h).
std::vector<double> reference(int emKind, int count, double h)
{
    std::vector<double> x;
    // Hexahedron coordinates are shifted and halved on three axes, (n + 1) / 2 times h, so with h
    // = 2 a natural -1 lands on 0 and +1 on 2.
    const bool hex = emKind == EM::HEXA8 || emKind == EM::HEXA20;
    // Quadrilaterals get the same shift in x and y only, because adding 1 to the third coordinate
    // would lift the element off z = 0.
    const bool quad = emKind == EM::QUAD4 || emKind == EM::QUAD8;
    for (int i = 0; i < count; ++i) {
        double n[3];
        EM::NodeNaturalCoordinates(emKind, i, n);
        for (int c = 0; c < 3; ++c)
            x.push_back((hex || quad) ? h * (n[c] + (c < 2 || hex ? 1 : 0)) / 2 : h * n[c]);
        // A pentahedron mixes both rules: its triangle coordinates are just scaled by h, while the
        // last value pushed, z, is replaced by the shifted and halved one.
        if (emKind == EM::PENTA6 || emKind == EM::PENTA15)
            x.back() = h * (n[2] + 1) / 2;
    }
    return x;
}

// The start values are ones the tests do not expect, -7 and a true flag, so an output the
// computation leaves unwritten shows up as a failure.
struct Out {
    double ratio = -7, minimum = -7, lowest = -7, highest = -7, sign = -7;
    bool differ = true;
};

Out run(const std::vector<double>& x, int kind)
{
    // The node count comes from the length of x, so it must hold three values per node. The kind
    // here is the library's own number, not the ElemMath constant given to reference().
    Out o;
    computeElementJacobians(static_cast<int>(x.size() / 3), x.data(), kind, &o.ratio, &o.minimum, &o.lowest,
                            &o.highest, &o.sign, &o.differ);
    return o;
}

}  // namespace

TEST(ElementJacobians, UndistortedElements)
{
    const double h = 2.0;
    // emKind picks the coordinates, kind is what the computation gets, and value is the constant
    // determinant. A hexahedron axis of natural length 2 mapped onto h contributes h / 2, hence h
    // * h * h / 8 = 1 for h = 2; the pentahedron has one such axis and gives 4, the tetrahedron
    // none and gives 8.
    struct Case {
        int emKind, count, kind;
        double value;
    } cases[] = {
        {EM::HEXA8, 8, 4, h * h * h / 8},    {EM::HEXA20, 20, 4, h * h * h / 8},
        {EM::PENTA6, 6, 6, h * h * h / 2},   {EM::PENTA15, 15, 6, h * h * h / 2},
        {EM::TETRA4, 4, 3, h * h * h},       {EM::TETRA10, 10, 3, h * h * h},
        {EM::TRIA3, 3, 1, h * h},            {EM::TRIA6, 6, 1, h * h},
        {EM::QUAD4, 4, 2, h * h / 4},        {EM::QUAD8, 8, 2, h * h / 4},
    };
    for (const auto& c : cases) {
        // These maps are linear, so the determinant is the same at each node: lowest, highest and
        // minimum coincide and the ratio is 1.
        const Out o = run(reference(c.emKind, c.count, h), c.kind);
        EXPECT_NEAR(o.ratio, 1.0, 1e-12) << c.emKind;
        EXPECT_NEAR(o.minimum, c.value, 1e-12) << c.emKind;
        EXPECT_NEAR(o.lowest, c.value, 1e-12) << c.emKind;
        EXPECT_NEAR(o.highest, c.value, 1e-12) << c.emKind;
        EXPECT_EQ(o.sign, 1.0) << c.emKind;
        EXPECT_FALSE(o.differ) << c.emKind;
    }
}

TEST(ElementJacobians, HexahedronSignsAndZeros)
{
    auto x = reference(EM::HEXA8, 8, 1.0);
    Out o;
    // Pushed through: one negative corner, a negative ratio, never acceptable.
    auto dent = x;
    // Drops the z of top corner 6 from 1 to -0.5, below the base plane.
    dent[3 * 6 + 2] = -0.5;
    o = run(dent, 4);
    EXPECT_LT(o.ratio, 0.0);
    EXPECT_TRUE(o.differ);
    // With a limit of 1e30 the ratio cannot be what refuses the element, so the refusal has to
    // come from the negative value.
    EXPECT_FALSE(isElementJacobianAcceptable(4, 8, dent.data(), 1e30, false));

    // Mirrored numbering (top and bottom exchanged): all values negative, a
    // positive ratio of at most 1 and centre sign -1.
    std::vector<double> mirrored(x.begin() + 12, x.end());
    mirrored.insert(mirrored.end(), x.begin(), x.begin() + 12);
    o = run(mirrored, 4);
    EXPECT_NEAR(o.ratio, 1.0, 1e-12);
    EXPECT_LT(o.minimum, 0.0);
    EXPECT_EQ(o.sign, -1.0);
    EXPECT_FALSE(o.differ);
    // An inverted element never passes, whatever its ratio.
    EXPECT_FALSE(isElementJacobianAcceptable(4, 8, mirrored.data(), 10.0, false));
    // The same limit of 10 accepts the unmirrored cube, which shows that orientation alone caused
    // the refusal above.
    EXPECT_TRUE(isElementJacobianAcceptable(4, 8, x.data(), 10.0, false));

    // A corner value of exactly 0: ratio 1e20.
    auto zero = x;
    for (int c = 0; c < 3; ++c)
        zero[3 * 1 + c] = zero[c];  // corner 1 onto corner 0
    // Corners 0 and 1 now coincide, so the edge between them has no length and the determinant at
    // both is exactly 0. The ratio is then a fixed marker, not a quotient, and can be compared
    // exactly.
    o = run(zero, 4);
    EXPECT_EQ(o.ratio, 1e20);
}

TEST(ElementJacobians, NotANumberIsRefused)
{
    auto x = reference(EM::HEXA8, 8, 1.0);
    // One bad coordinate, the z of node 1, is enough. Comparisons with a NaN are false, so a plain
    // "ratio > limit" check would let this element through, even though the limit is huge.
    x[5] = std::numeric_limits<double>::quiet_NaN();
    double ratio = 0, minimum = 0;
    computeElementJacobians(8, x.data(), 4, &ratio, &minimum);
    EXPECT_TRUE(std::isnan(ratio));
    EXPECT_FALSE(isElementJacobianAcceptable(4, 8, x.data(), 1e30, false));
}

TEST(ElementJacobians, QuadrilateralOrientationAndBowTie)
{
    // Clockwise about +z: its own diagonal normal points to -z, values stay positive.
    const double cw[12] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    Out o = run(std::vector<double>(cw, cw + 12), 2);
    EXPECT_NEAR(o.ratio, 1.0, 1e-12);
    EXPECT_GT(o.lowest, 0.0);
    // Bow-tie: edges 1-2 and 3-0 cross.
    const double bow[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1.2, 1.3, 0};
    // The edge cross products along z are 1.3, 1, -1.5 and -1.2 at corners 0 to 3. Mixed signs
    // give a quadrilateral the marker 1e20, whereas the dented hexahedron above reports a negative
    // ratio.
    o = run(std::vector<double>(bow, bow + 12), 2);
    EXPECT_EQ(o.ratio, 1e20);
    EXPECT_TRUE(o.differ);
}

TEST(ElementJacobians, TetrahedronRules)
{
    auto x = reference(EM::TETRA10, 10, 1.0);
    // Flat: the apex in the base plane.
    auto flat = x;
    // Nodes 7 to 9 are the mid-nodes of the edges to the apex; they must come down too, or the
    // element would be curved instead of flat.
    flat[3 * 3 + 2] = 0.0;
    for (int m : {7, 8, 9})
        flat[3 * m + 2] = 0.0;
    double ratio = 0, minimum = 5;
    computeElementJacobians(10, flat.data(), 3, &ratio, &minimum);
    EXPECT_EQ(ratio, 1e20);
    // A mid-node pulled far across gives corner values of both signs.
    auto bent = x;
    // At corner 0 the x derivative becomes 4 * (-0.5) - 1 = -3, at corner 1 it becomes 3 + 2 = 5,
    // so the corner determinants are -3 and 5. For a tetrahedron this mix yields -1e20, not 1e20.
    bent[3 * 4 + 0] = -0.5;  // m01 pulled back past corner 0
    computeElementJacobians(10, bent.data(), 3, &ratio, &minimum);
    EXPECT_EQ(ratio, -1e20);
}

TEST(ElementJacobians, UnhandledKindsLeaveOutputs)
{
    // Room for 13 nodes of three coordinates, the largest count in the table below.
    const double x[39] = {};
    struct Case {
        int kind, count;
    } cases[] = {{7, 5}, {7, 13}, {2, 9}, {5, 2}, {4, 10}};
    for (const auto& c : cases) {
        double ratio = 3.0, minimum = 4.0, lowest = 9, highest = 9, sign = 0;
        bool differ = true;
        // For a kind and count it does not handle, the computation keeps the caller's ratio and
        // minimum but still clears lowest, highest and differ. Callers must therefore initialise
        // the first two.
        computeElementJacobians(c.count, x, c.kind, &ratio, &minimum, &lowest, &highest, &sign, &differ);
        EXPECT_EQ(ratio, 3.0);
        EXPECT_EQ(minimum, 4.0);
        EXPECT_EQ(lowest, 0.0);
        EXPECT_EQ(highest, 0.0);
        EXPECT_FALSE(differ);
    }
    // An unhandled element is accepted, even with its nodes all at the origin.
    EXPECT_TRUE(isElementJacobianAcceptable(7, 5, x, 1.0, false));
}

TEST(ElementJacobians, CurvedSixNodeTriangleUnfolds)
{
    // A straight triangle in space, tilted: six values of twice its area.
    const double x[18] = {0, 0, 0, 2, 0, 2, 0, 2, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0};
    double ratio, minimum, lowest, highest, sign;
    bool differ;
    computeElementJacobians(6, x, 1, &ratio, &minimum, &lowest, &highest, &sign, &differ);
    // The edges (2, 0, 2) and (0, 2, 0) have the cross product (-4, 0, 4), whose length is 2 *
    // sqrt(8), about 5.66.
    const double twiceArea = std::sqrt(8.0) * 2;
    EXPECT_NEAR(ratio, 1.0, 1e-12);
    EXPECT_NEAR(lowest, twiceArea, 1e-12);
    EXPECT_NEAR(highest, twiceArea, 1e-12);
}

namespace {

class RefusingElementSupport : public TYX::CaeQor::IElementSupport {
public:
    int calls = 0;
    bool answer = false;
    bool queryJacobianFailure(int, const double*, bool) override { return ++calls, answer; }
    bool queryElementQuality(const double*, double*, double*, double*, double*, bool) override { return false; }
    bool checkTet(const double*) override { return false; }
    bool queryElementValue(int, int, void*) override { return false; }
    bool queryElementValues(int, int, void*, void*) override { return false; }
    bool queryElementVectors(int, int, void*, void*) override { return false; }
};

}  // namespace

TEST(ElementJacobians, HostSupportDecides)
{
    RefusingElementSupport support;
    TYX::CaeQor::MeshGeomSupportServices services{};
    services.pzElementSupport = &support;
    qorServices::set(&services);
    auto mirrored = reference(EM::HEXA8, 8, 1.0);
    // Exchanging bottom and top inverts the cube, which the built-in test refuses. Acceptance
    // below can thus only come from the host.
    std::swap_ranges(mirrored.begin(), mirrored.begin() + 12, mirrored.begin() + 12);
    EXPECT_TRUE(isElementJacobianAcceptable(4, 8, mirrored.data(), 1.0, true));
    support.answer = true;
    EXPECT_FALSE(isElementJacobianAcceptable(4, 8, mirrored.data(), 1.0, true));
    EXPECT_EQ(support.calls, 2);
    // The services and the support are locals of this test, so they are withdrawn before they go
    // out of scope.
    qorServices::clear();
}

TEST(ElementJacobians, InvertedOrFlatTetrahedraFailTheAcceptanceTest)
{
    struct Case {
        const char* name;
        int count;
        std::vector<double> x;
        bool acceptable;
    };
    auto mirrored = [](std::vector<double> x) {
        for (size_t k = 2; k < x.size(); k += 3)
            x[k] = -x[k];
        return x;
    };
    auto flattened = [](std::vector<double> x) {
        for (size_t k = 2; k < x.size(); k += 3)
            x[k] = 0.0;
        return x;
    };
    // Enough for four nodes only: on a ten-node element the mid-nodes would have to be exchanged
    // as well.
    auto swapped = [](std::vector<double> x) {  // corners 1 and 2 exchanged
        std::swap_ranges(x.begin() + 3, x.begin() + 6, x.begin() + 6);
        return x;
    };
    const auto t4 = reference(EM::TETRA4, 4, 1.0);
    const auto t10 = reference(EM::TETRA10, 10, 1.0);
    // A 10-node tetrahedron with m01 and m12 pulled aside: the corner values
    // stay positive (2.6, 0.2, 2, 1; ratio 13), the values at m01, m12 and
    // m13 are negative.
    auto folded = t10;
    const double m01[3] = {0.9, 0.6, 0.2}, m12[3] = {0.75, 0.3, 0.05};
    std::copy(m01, m01 + 3, folded.begin() + 3 * 4);
    std::copy(m12, m12 + 3, folded.begin() + 3 * 5);
    // The small tetrahedron has a determinant of about 1e-15 and must still pass, so a flatness
    // check cannot use a coarse absolute tolerance.
    const Case cases[] = {
        {"tetra4", 4, t4, true},
        {"tetra4 small", 4, reference(EM::TETRA4, 4, 1e-5), true},
        {"tetra4 inverted", 4, swapped(t4), false},
        {"tetra4 mirrored", 4, mirrored(t4), false},
        {"tetra4 flat", 4, flattened(t4), false},
        {"tetra10", 10, t10, true},
        {"tetra10 mirrored", 10, mirrored(t10), false},
        {"tetra10 flat", 10, flattened(t10), false},
        {"tetra10 folded at a mid-node", 10, folded, false},
    };
    // The limit of 1e30 lies above even the 1e20 marker of a flat element, so each refusal here
    // must come from the validity check, not from the ratio.
    for (const Case& c : cases)
        EXPECT_EQ(isElementJacobianAcceptable(3, c.count, c.x.data(), 1e30, false), c.acceptable) << c.name;
    // The ratio limit still applies to a valid tetrahedron.
    auto bent = t10;
    // Lifting m01 to z = 0.2 leaves 1 at corner 0 but lowers corner 1 to 0.2, so the element is
    // distorted yet still valid.
    bent[3 * 4 + 2] = 0.2;
    double ratio = 0, minimum = 0;
    computeElementJacobians(10, bent.data(), 3, &ratio, &minimum);
    ASSERT_GT(ratio, 1.0);
    EXPECT_FALSE(isElementJacobianAcceptable(3, 10, bent.data(), 1.0, false));
    // The limit is inclusive: a ratio equal to it passes.
    EXPECT_TRUE(isElementJacobianAcceptable(3, 10, bent.data(), ratio, false));
}
