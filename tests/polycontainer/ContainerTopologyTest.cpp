// Topology of the Eigen poly container: boundary and genus verdicts, seam
// chains cut open with numbered copies, and the loop checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ContainerFixtures.h"

using namespace containertest;
using qorhost::ReferenceGeometry;

namespace {

struct VerdictCase {
    std::string name;
    FacetSet facets;
    int verdict, boundaries, genus;
};

FacetSet boxSurface()
{
    const ReferenceGeometry g = ReferenceGeometry::boxVolume();
    FacetSet all;
    for (const auto& face : g.faces()) {
        const FacetSet s = facetSetOf(face);
        for (size_t i = 0; i < s.ids.size(); ++i) {
            if (std::find(all.ids.begin(), all.ids.end(), s.ids[i]) != all.ids.end())
                continue;
            all.ids.push_back(s.ids[i]);
            all.xyz.insert(all.xyz.end(), s.xyz.begin() + 3 * i, s.xyz.begin() + 3 * i + 3);
        }
        all.facets.insert(all.facets.end(), s.facets.begin(), s.facets.end());
    }
    return all;
}

FacetSet torusLessOneFacet()
{
    FacetSet s = torus(8, 6);
    s.facets.resize(s.facets.size() - 3);
    return s;
}

FacetSet twoTriangles()
{
    FacetSet s;
    s.add(0, 0, 0);
    s.add(1, 0, 0);
    s.add(0, 1, 0);
    s.add(5, 0, 0);
    s.add(6, 0, 0);
    s.add(5, 1, 0);
    s.facet(1, 2, 3);
    s.facet(4, 5, 6);
    return s;
}

TEST(ContainerTopology, VerdictFromBoundariesAndGenus)
{
    const std::vector<VerdictCase> cases = {
        {"square", facetSetOf(ReferenceGeometry::unitSquare().faces()[0]), 0, 1, 0},
        {"plate with square hole", facetSetOf(ReferenceGeometry::squarePlateWithSquareHole().faces()[0]), 0, 2, 0},
        {"tube", glued(facetSetOf(ReferenceGeometry::cylinderSide().faces()[0])), 0, 2, 0},
        {"closed box", boxSurface(), 1, 0, 0},
        {"torus less one facet", torusLessOneFacet(), 2, 1, 1},
        {"two pieces", twoTriangles(), 2, 2, -1},
    };
    EigenPolyContainerAccess access;
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerPtr container = makeContainer(access, c.facets);
        ASSERT_EQ(container->queryError(), 0);
        EXPECT_EQ(container->buildTopology(), 0);
        int b = -1, g = -1;
        EXPECT_EQ(container->checkTopology(access.getFaceHandle(container.get(), kFaceId, 0), &b, &g), c.verdict);
        EXPECT_EQ(b, c.boundaries);
        EXPECT_EQ(g, c.genus);
    }
}

TEST(ContainerTopology, ClosedRegionIsNotFlattened)
{
    EigenPolyContainerAccess access;
    const FacetSet s = boxSurface();
    ContainerPtr c = makeContainer(access, s);
    const Flattened f = flattenAndRead(*c, access.getFaceHandle(c.get(), kFaceId, 0), s, Call::WithMethodPlain);
    EXPECT_LT(f.result, 0);
}

// The reference cylinder side glued into a tube, with its seam chain.
struct Tube {
    ReferenceGeometry model = ReferenceGeometry::cylinderSide();
    const ReferenceGeometry::Face& face = model.faces()[0];
    FacetSet facets = glued(facetSetOf(face));
    int bottom = face.loops[0].edges[0], seam = face.loops[0].edges[1], top = face.loops[0].edges[2];
    const std::vector<int>& seamNodes() const { return model.edge(seam)->nodes; }
    const std::vector<int>& nodes(int edge) const { return model.edge(edge)->nodes; }
    int maxId() const { return *std::max_element(facets.ids.begin(), facets.ids.end()); }
};

TEST(ContainerTopology, SeamChainCutOpenWithCopiesNumberedOn)
{
    Tube t;
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, t.facets);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    const std::vector<int>& seam = t.seamNodes();
    ASSERT_EQ(c->addSeamChain(-1, t.seam, static_cast<int>(seam.size()), seam.data()), 0);
    ASSERT_EQ(c->buildTopology(), 0);

    int b = -1, g = -1;
    EXPECT_EQ(c->checkTopology(handle, &b, &g), 0);
    EXPECT_EQ(b, 1);  // the tube cut open is a disc
    EXPECT_EQ(g, 0);
    int first = -1;
    EXPECT_EQ(c->queryAddedNodes(handle, &first), static_cast<int>(seam.size()));
    EXPECT_EQ(first, t.maxId() + 1);
    int count = 0;
    c->queryNodeCount(handle, &count);
    EXPECT_EQ(count, t.facets.nodeCount() + static_cast<int>(seam.size()));
    int split = -1;
    EXPECT_EQ(c->queryEdgeSplit(handle, t.seam, &split), 0);
    EXPECT_EQ(split, 1);
    EXPECT_EQ(c->queryEdgeSplit(handle, t.bottom, &split), -1);
    EXPECT_EQ(split, 0);

    // Each copy sits where its seam point sits; the copies follow the chain.
    for (size_t k = 0; k < seam.size(); ++k) {
        double original[3], copy[3];
        ASSERT_EQ(c->getNodeCoordinates(seam[k], original, 1), 0);
        ASSERT_EQ(c->getNodeCoordinates(first + static_cast<int>(k), copy, 1), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(copy[i], original[i]);
    }
    // Facets on one side of the seam take the copies; none holds both a
    // seam point and its copy, and the facets on the seam split evenly.
    std::vector<int> tris(t.facets.facets.size());
    ASSERT_EQ(c->getTriangles(handle, tris.data()), 0);
    const std::set<int> seamSet(seam.begin(), seam.end());
    int withCopies = 0, withOriginals = 0;
    for (size_t f = 0; f < tris.size(); f += 3) {
        bool copy = false, original = false;
        for (size_t k = 0; k < 3; ++k) {
            copy |= tris[f + k] >= first;
            original |= seamSet.count(tris[f + k]) > 0;
        }
        EXPECT_FALSE(copy && original);
        withCopies += copy;
        withOriginals += original;
    }
    EXPECT_EQ(withCopies, withOriginals);
    EXPECT_GT(withCopies, 0);
}

// The host's own facets of the cylinder side are open along the seam, the
// chain's ids on the side right of the chain: the container closes the seam
// and cuts it like any other, so that the chain's ids end on the side left of
// it (the facets that run the chain in its direction) and the far side takes
// numbered copies, as for a host that hands the tube closed.
TEST(ContainerTopology, SeamTheHostCutOpenIsCutLikeAClosedOne)
{
    Tube t;
    const FacetSet open = facetSetOf(t.face);
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, open);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    const std::vector<int>& seam = t.seamNodes();
    ASSERT_EQ(c->addSeamChain(-1, t.seam, static_cast<int>(seam.size()), seam.data()), 0);
    EXPECT_EQ(c->buildTopology(), 0);
    const int hostMax = *std::max_element(open.ids.begin(), open.ids.end());
    int first = 0, split = -1, b = -1, g = -1;
    EXPECT_EQ(c->queryAddedNodes(handle, &first), static_cast<int>(seam.size()));
    EXPECT_EQ(first, hostMax + 1);
    EXPECT_EQ(c->queryEdgeSplit(handle, t.seam, &split), 0);
    EXPECT_EQ(split, 1);
    EXPECT_EQ(c->checkTopology(handle, &b, &g), 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(g, 0);

    std::vector<int> tris(open.facets.size());
    ASSERT_EQ(c->getTriangles(handle, tris.data()), 0);
    // Every chain segment is run in the chain's direction by a facet.
    for (size_t k = 0; k + 1 < seam.size(); ++k) {
        bool forward = false;
        for (size_t f = 0; f < tris.size(); f += 3)
            for (size_t j = 0; j < 3; ++j)
                forward |= tris[f + j] == seam[k] && tris[f + (j + 1) % 3] == seam[k + 1];
        EXPECT_TRUE(forward) << "segment " << k;
    }
    // The host's own far-side points are no longer used: the copies stand there.
    const std::set<int> used(tris.begin(), tris.end());
    const std::set<int> closedIds(t.facets.ids.begin(), t.facets.ids.end());
    for (int id : used)
        EXPECT_TRUE(closedIds.count(id) > 0 || id >= first) << id;
}

TEST(ContainerTopology, ChainPointsThatShareNoFacetAreReported)
{
    Tube t;
    EigenPolyContainerAccess access;
    ContainerPtr c = makeContainer(access, t.facets);
    // A chain that jumps from the bottom straight to the top, and one with an unknown id.
    const int jump[2] = {t.seamNodes().front(), t.seamNodes().back()};
    const int unknown[2] = {t.seamNodes().front(), 9999};
    c->addSeamChain(-1, 1, 2, jump);
    c->addSeamChain(-1, 2, 2, unknown);
    EXPECT_EQ(c->buildTopology(), -1);
    int first = 0;
    EXPECT_EQ(c->queryAddedNodes(access.getFaceHandle(c.get(), kFaceId, 0), &first), 0);
    EXPECT_EQ(c->addSeamChain(-1, 3, 1, jump), -1);  // a chain needs two points
}

struct LoopCase {
    std::string name;
    std::vector<std::pair<int, int>> uses;  // edge id, sense
    int expected;                           // 0 or the sign of the answer
};

TEST(ContainerTopology, PrepareLoopsOnTheCutTube)
{
    Tube t;
    const int interiorRing = 9000;  // a chain through the tube's interior
    std::vector<int> ring;
    {
        // The nodes of the tube's second ring: facet nodes at that height.
        const double z = t.model.node(t.seamNodes()[1])->at(2);
        for (size_t i = 0; i < t.facets.ids.size(); ++i)
            if (std::fabs(t.facets.xyz[3 * i + 2] - z) < 1e-12)
                ring.push_back(t.facets.ids[i]);
        ring.push_back(ring.front());
    }
    const std::vector<LoopCase> cases = {
        {"bottom, seam up, top back, seam down", {{t.bottom, 1}, {t.seam, 1}, {t.top, -1}, {t.seam, -1}}, 0},
        {"starting with the seam", {{t.seam, 1}, {t.top, -1}, {t.seam, -1}, {t.bottom, 1}}, 0},
        {"seam used once: no closed loop", {{t.bottom, 1}, {t.seam, 1}, {t.top, -1}}, -1},
        {"seam down first: the uses do not meet", {{t.bottom, 1}, {t.seam, -1}, {t.top, -1}, {t.seam, 1}}, -1},
        {"interior ring", {{interiorRing, 1}}, -1},
        {"edge without chain", {{t.bottom, 1}, {t.seam, 1}, {4242, -1}, {t.seam, -1}}, -1},
    };
    EigenPolyContainerAccess access;
    for (const LoopCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        ContainerPtr c = makeContainer(access, t.facets);
        void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
        const std::vector<int>& seam = t.seamNodes();
        c->addSeamChain(-1, t.seam, static_cast<int>(seam.size()), seam.data());
        ASSERT_EQ(c->buildTopology(), 0);
        std::vector<int> edges, senses, masters;
        for (const auto& use : lc.uses) {
            edges.push_back(use.first);
            senses.push_back(use.second);
            masters.push_back(use.first == t.seam ? 1 : 0);
        }
        const int uses = static_cast<int>(edges.size());
        ASSERT_EQ(c->setLoopStructure(handle, 1, &uses, edges.data(), senses.data(), masters.data()), 0);
        for (int e : {t.bottom, t.seam, t.top})
            c->addEdgeChain(e, e, static_cast<int>(t.nodes(e).size()), t.nodes(e).data());
        c->addEdgeChain(interiorRing, interiorRing, static_cast<int>(ring.size()), ring.data());
        const int answer = c->prepareLoops(handle);
        if (lc.expected == 0)
            EXPECT_EQ(answer, 0);
        else
            EXPECT_LT(answer, 0);
    }
}

TEST(ContainerTopology, PrepareLoopsOnTheHostsOwnLoops)
{
    // The loops as the host gives them, over the facets it gives, pass;
    // also walked backwards.
    const std::vector<std::pair<std::string, ReferenceGeometry>> models = {
        {"plate with square hole", ReferenceGeometry::squarePlateWithSquareHole()},
        {"tilted grid plate", ReferenceGeometry::planarGridPlate()},
        {"S-curved sheet", ReferenceGeometry::sCurveSheet()},
    };
    EigenPolyContainerAccess access;
    for (const auto& [name, g] : models) {
        const ReferenceGeometry::Face& face = g.faces()[0];
        const FacetSet s = facetSetOf(face);
        for (bool flipSenses : {false, true}) {
            SCOPED_TRACE(name + (flipSenses ? ", loops walked backwards" : ", host loops"));
            ContainerPtr c = makeContainer(access, s);
            void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
            std::vector<int> uses, edges, senses;
            for (const auto& loop : face.loops) {
                uses.push_back(static_cast<int>(loop.edges.size()));
                for (size_t k = 0; k < loop.edges.size(); ++k) {
                    const size_t at = flipSenses ? loop.edges.size() - 1 - k : k;
                    edges.push_back(loop.edges[at]);
                    senses.push_back(flipSenses ? -loop.senses[at] : loop.senses[at]);
                }
            }
            // No loop structure: nothing to check.
            EXPECT_EQ(c->prepareLoops(handle), 0);
            ASSERT_EQ(c->setLoopStructure(handle, static_cast<int>(uses.size()), uses.data(), edges.data(),
                                          senses.data(), nullptr),
                      0);
            for (const auto& e : g.edges())
                c->addEdgeChain(e.id, e.id, static_cast<int>(e.nodes.size()), e.nodes.data());
            EXPECT_EQ(c->prepareLoops(handle), 0);
        }
    }
}

}  // namespace
