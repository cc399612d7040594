// Flattening by the Eigen poly container: which method serves which face,
// facet edge lengths and facet orientation kept, the score, and the facet
// checks.
#include <gtest/gtest.h>

#include <string>

#include "ContainerFixtures.h"

using namespace containertest;
using qorhost::ReferenceGeometry;
using TYX::PolyContainer::EigenPolyContainer;

namespace {

constexpr int kProjection = EigenPolyContainer::kMethodProjection;
constexpr int kUnroll = EigenPolyContainer::kMethodAxisUnroll;
constexpr int kConformal = EigenPolyContainer::kMethodConformal;

struct Seam {
    int edge = 0;
    std::vector<int> nodes;
};

// The reference cylinder side glued into a tube and its seam chain.
FacetSet tube(Seam* seam)
{
    const ReferenceGeometry g = ReferenceGeometry::cylinderSide();
    const auto& face = g.faces()[0];
    if (seam) {
        seam->edge = face.loops[0].edges[1];
        seam->nodes = g.edge(seam->edge)->nodes;
    }
    return glued(facetSetOf(face));
}

FacetSet firstFace(const ReferenceGeometry& g) { return facetSetOf(g.faces()[0]); }

struct FlattenCase {
    std::string name;
    FacetSet facets;
    Call call;
    int method;
    int added;
    bool withSeam = false;
};

TEST(ContainerFlatten, MethodsKeepFacetEdgesAndOrientation)
{
    Seam seam;
    const FacetSet cut = tube(&seam);
    const FacetSet plate = firstFace(ReferenceGeometry::squarePlateWithSquareHole());
    const FacetSet grid = firstFace(ReferenceGeometry::planarGridPlate());
    const FacetSet sheet = firstFace(ReferenceGeometry::sCurveSheet());
    const FacetSet openSide = firstFace(ReferenceGeometry::cylinderSide());
    const int seamPoints = static_cast<int>(seam.nodes.size());
    const std::vector<FlattenCase> cases = {
        {"plate with square hole", plate, Call::WithMethodPlain, kProjection, 0},
        {"plate with square hole, to size", plate, Call::ToSize, kProjection, 0},
        {"plate wound the other way", reversed(plate), Call::WithMethodPlain, kProjection, 0},
        {"tilted grid plate", grid, Call::WithMethodPlain, kProjection, 0},
        {"tilted grid plate as a cylinder", grid, Call::CylinderToSize, kProjection, 0},
        {"S-curved sheet", sheet, Call::WithMethodPlain, kConformal, 0},
        {"S-curved sheet as a cylinder", sheet, Call::WithMethodCylinder, kConformal, 0},
        {"S-curved sheet wound the other way", reversed(sheet), Call::ToSize, kConformal, 0},
        {"tube cut at its seam", cut, Call::CylinderToSize, kUnroll, seamPoints, true},
        {"tube cut at its seam, with method", cut, Call::WithMethodCylinder, kUnroll, seamPoints, true},
        {"tube cut at its seam, wound the other way", reversed(cut), Call::CylinderToSize, kUnroll, seamPoints, true},
        {"tube cut at its seam, conformal", cut, Call::ToSize, kConformal, seamPoints, true},
        {"cylinder side open as the host gives it", openSide, Call::CylinderToSize, kUnroll, 0},
    };
    EigenPolyContainerAccess access;
    for (const FlattenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerPtr container = makeContainer(access, c.facets);
        void* handle = access.getFaceHandle(container.get(), kFaceId, 0);
        if (c.withSeam)
            container->addSeamChain(-1, seam.edge, static_cast<int>(seam.nodes.size()), seam.nodes.data());
        container->setReference(nullptr);
        ASSERT_EQ(container->buildTopology(), 0);
        EXPECT_EQ(container->setOption(16, 0, 0), 0);
        int b = -1, g = -1;
        ASSERT_EQ(container->checkTopology(handle, &b, &g), 0);

        const Flattened f = flattenAndRead(*container, handle, c.facets, c.call);
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(f.method, c.method);
        EXPECT_EQ(f.added, c.added);
        EXPECT_EQ(f.nodeCount, c.facets.nodeCount() + c.added);
        EXPECT_LT(worstLengthChange(f), 1e-9);
        EXPECT_EQ(clockwiseFacets(f), 0);
        EXPECT_NEAR(f.score, 1.0, 1e-9);
        EXPECT_EQ(container->checkFacets(handle), 0);
    }
}

TEST(ContainerFlatten, SeamCopiesLieOnTheFarSideOfTheUnrolledTube)
{
    Seam seam;
    const FacetSet s = tube(&seam);
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, s);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    c->addSeamChain(-1, seam.edge, static_cast<int>(seam.nodes.size()), seam.nodes.data());
    c->buildTopology();
    const Flattened f = flattenAndRead(*c, handle, s, Call::CylinderToSize);
    ASSERT_EQ(f.result, 0);
    // Radius 1, 16 facet segments around: the unrolled width is the sum of the chords.
    const double width = 16 * 2 * std::sin(kPi / 16);
    for (size_t k = 0; k < seam.nodes.size(); ++k) {
        const auto& original = f.uv.at(seam.nodes[k]);
        const auto& copy = f.uv.at(f.firstAdded + static_cast<int>(k));
        EXPECT_NEAR(std::fabs(copy[0] - original[0]), width, 1e-9);
        EXPECT_NEAR(copy[1], original[1], 1e-9);
    }
    // v runs along the axis: the seam's points are 0.5 apart.
    EXPECT_NEAR(std::fabs(f.uv.at(seam.nodes[1])[1] - f.uv.at(seam.nodes[0])[1]), 0.5, 1e-12);
}

TEST(ContainerFlatten, TubeNotCutOpenIsNotPassedOffAsUnrolled)
{
    // Without a seam chain the tube cannot be unrolled without folding:
    // the conformal map takes over, and whatever folds is reported.
    const FacetSet s = tube(nullptr);
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, s);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    const Flattened f = flattenAndRead(*c, handle, s, Call::CylinderToSize);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.method, kConformal);
    EXPECT_EQ(f.added, 0);
    // This tube squeezes facets flat: a poor score and the defect named.
    const int defect = c->checkFacets(handle);
    EXPECT_LT(f.score, 0.001);
    EXPECT_TRUE(defect == -6 || defect == -7) << defect;
}

TEST(ContainerFlatten, ScoreBelowOneForAStretchedMap)
{
    // A spherical cap does not unfold: the conformal map stretches it.
    const FacetSet cap = sphereCap(4, 16);
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, cap);
    const Flattened f = flattenAndRead(*c, access.getFaceHandle(c.get(), kFaceId, 0), cap, Call::WithMethodPlain);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.method, kConformal);
    EXPECT_GT(f.score, 0.5);
    EXPECT_LT(f.score, 0.999);
    EXPECT_EQ(clockwiseFacets(f), 0);
}

TEST(ContainerFlatten, GivenToleranceDecidesPlanarity)
{
    // The sheet's nodes lie within 1.5 of a plane: with that tolerance it is
    // projected (and its facets no longer keep their lengths).
    const FacetSet sheet = firstFace(ReferenceGeometry::sCurveSheet());
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, sheet);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    int method = -1, n = sheet.nodeCount();
    double score = -10.0;
    ASSERT_EQ(c->flattenWithMethod(handle, &method, 5, 1.5, &score, &n, 2), 0);
    EXPECT_EQ(method, kProjection);
    EXPECT_LT(score, 0.99);
    ASSERT_EQ(c->flattenWithMethod(handle, &method, 5, 1e-3, &score, &n, 2), 0);
    EXPECT_EQ(method, kConformal);
    EXPECT_NEAR(score, 1.0, 1e-9);
}

// ---- facet checks

// Four facets about the centre of a 2 x 2 square; `flipLast` winds the
// last one the other way.
FacetSet fan(bool flipLast)
{
    FacetSet s;
    const int c0 = s.add(0, 0, 0), c1 = s.add(2, 0, 0), c2 = s.add(2, 2, 0), c3 = s.add(0, 2, 0);
    const int m = s.add(1, 1, 0);
    s.facet(c0, c1, m);
    s.facet(c1, c2, m);
    s.facet(c2, c3, m);
    if (flipLast)
        s.facet(c0, c3, m);
    else
        s.facet(c3, c0, m);
    return s;
}

// Two facets over a unit square with one facet collapsed onto a line (no
// short edge) or holding a tiny edge.
FacetSet withCollapsedFacet()
{
    FacetSet s;
    const int a = s.add(0, 0, 0), b = s.add(2, 0, 0), c = s.add(1, 1, 0), d = s.add(1, 0, 0);
    s.facet(a, b, c);
    s.facet(b, a, d);
    return s;
}

FacetSet withTinyEdge()
{
    FacetSet s;
    const int a = s.add(0, 0, 0), b = s.add(1, 0, 0), c = s.add(1, 1, 0), d = s.add(1 - 1e-9, 1, 0);
    s.facet(a, b, c);
    s.facet(a, c, d);
    return s;
}

struct CheckCase {
    std::string name;
    FacetSet facets;
    int before;  // checkFacets before flattening
    int after;   // and after
    bool nonPositiveScore;
};

TEST(ContainerFlatten, CheckFacetsNamesTheDefect)
{
    const std::vector<CheckCase> cases = {
        {"sound fan", fan(false), 0, 0, false},
        {"tiny edge", withTinyEdge(), -5, -5, true},
        {"collapsed facet", withCollapsedFacet(), -7, -7, true},
        {"flipped facet", fan(true), 0, -6, true},
        {"self-crossing boundary", overlappingStrip(), 0, -8, false},
    };
    EigenPolyContainerAccess access;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerPtr container = makeContainer(access, c.facets);
        ASSERT_EQ(container->queryError(), 0);
        void* handle = access.getFaceHandle(container.get(), kFaceId, 0);
        EXPECT_EQ(container->checkFacets(handle), c.before);
        const Flattened f = flattenAndRead(*container, handle, c.facets, Call::WithMethodPlain);
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(container->checkFacets(handle), c.after);
        if (c.nonPositiveScore)
            EXPECT_LE(f.score, 0.0);
        else
            EXPECT_GT(f.score, 0.0);
    }
}

TEST(ContainerFlatten, FlippedFacetScoresBelowZero)
{
    const FacetSet s = fan(true);
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, s);
    const Flattened f = flattenAndRead(*c, access.getFaceHandle(c.get(), kFaceId, 0), s, Call::ToSize);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(clockwiseFacets(f), 1);
    EXPECT_NEAR(f.score, -1.0, 1e-12);  // turned over, otherwise kept
}

}  // namespace
