// Seam queries and seam refinement on the cylinder side served as facets:
// the facets become the face mesh, the seam nodes of the cut side become the
// slave copies of the seam nodes, and every triangle uses the master nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "FacadeFromFacets.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceFacetCylinder.h"
#include "qorEdgeSizeRatio.h"
#include "qorNodeLocation.h"

using qorhost::ReferenceFacetCylinder;

namespace {

using NodePairs = std::vector<std::pair<INode*, INode*>>;

class SeamRefine : public LoadedFaceTestBase {
protected:
    // Loads the side and rebuilds its facets as the face mesh; every node
    // gets `size` as its first and second size.
    void build(const ReferenceFacetCylinder& cylinder, double size)
    {
        cyl = cylinder;
        face = faceOf(cyl.model);
        ASSERT_NE(face, nullptr);
        // What a load that cut the side open along its seam leaves: the
        // facet map with the host's (u,v), the seam-cut flag and a slave
        // that copies the master's nodes.
        ITriangleMap* map = qorhost::facadeFromFacets(cyl.side(), cyl.side().id);
        map->AllowMultipleMatches(true);
        face->setTriangleMap(map);
        face->setLoadedTriangleMap(map);
        face->setStateBits(0x200u);
        IMeshEdge* masters[8] = {};
        ASSERT_EQ(CUtilMeshFace::getMasterEdges(face, masters), 1);
        master = masters[0];
        slave = master->querySlaveEdge();
        ASSERT_NE(slave, nullptr);
        slave->setSlaveKind(1);

        IMeshEdge* arcs[2] = {nullptr, nullptr};  // bottom, top
        for (IMeshEdge* edge : edgesOfFace(face)) {
            if (edge == master || edge == slave)
                continue;
            double p[3] = {0, 0, 0};
            edge->queryStartVertex()->queryCoordinates(p);
            arcs[p[2] > 0.5 * cyl.height ? 1 : 0] = edge;
        }
        ASSERT_TRUE(arcs[0] && arcs[1]);
        // Ring 0 or up: the vertex node and its clone for the cut side.
        std::map<int, std::pair<INode*, INode*>> vertexNodes;
        for (IMeshVertex* vertex : verticesOf(face)) {
            double p[3] = {0, 0, 0};
            vertex->queryCoordinates(p);
            INode* node = vertex->createNode(nullptr);
            vertexNodes[p[2] > 0.5 * cyl.height ? cyl.up : 0] = {node, vertex->createCloneNode()};
        }
        ASSERT_EQ(vertexNodes.size(), 2u);

        const qorhost::ReferenceGeometry::Face& side = cyl.side();
        nodes.assign(side.nodes.size(), nullptr);
        for (size_t k = 0; k < side.nodes.size(); ++k) {
            const auto [ring, column] = cyl.places[k];
            const double* p = side.xyz[k].data();
            const bool onRing = ring == 0 || ring == cyl.up;
            INode* node = nullptr;
            if (onRing && (column == 0 || column == cyl.around)) {
                node = column == 0 ? vertexNodes.at(ring).first : vertexNodes.at(ring).second;
            } else if (onRing) {
                node = arcs[ring == 0 ? 0 : 1]->createNodeOnEdge(p);
                node->setThirdSize(static_cast<double>(column) / cyl.around);
            } else if (column == 0 || column == cyl.around) {
                node = (column == 0 ? master : slave)->createNodeOnEdge(p);
                node->setThirdSize(static_cast<double>(ring) / cyl.up);
                if (column == cyl.around)
                    node->setMasterScarNode(nodes[static_cast<size_t>(cyl.indexAt(ring, 0))]);
            } else {
                node = face->createNode(p[0], p[1], p[2]);
            }
            ASSERT_NE(node, nullptr);
            node->setParametricLocation(geometryOf(face), side.uv[k].data());
            node->setFirstSize(size);
            node->setSecondSize(size);
            nodes[k] = node;
        }
        master->sortNodes();
        slave->sortNodes();
        // Triangles use the master nodes.
        std::map<int, size_t> indexOfId;
        for (size_t k = 0; k < side.nodes.size(); ++k)
            indexOfId[side.nodes[k]] = k;
        for (const auto& facet : side.facets) {
            INode* tria[3];
            for (int c = 0; c < 3; ++c) {
                INode* node = nodes[indexOfId.at(facet[static_cast<size_t>(c)])];
                tria[c] = node->queryMasterScarNode() ? node->queryMasterScarNode() : node;
            }
            ASSERT_NE(face->addTria(tria, true), nullptr);
        }
    }

    INode* at(int ring, int column) const { return nodes[static_cast<size_t>(cyl.indexAt(ring, column))]; }

    static std::array<double, 3> xyzOf(INode* node) { return node->queryCoordinates(); }

    ReferenceFacetCylinder cyl;
    AMeshSurface* face = nullptr;
    IMeshEdge* master = nullptr;
    IMeshEdge* slave = nullptr;
    std::vector<INode*> nodes;  // per facet node of the side
};

// The side's seam is used by the side alone: it is no seam master edge of
// the face, yet its node pairs run along it in the face's loop direction.
TEST_F(SeamRefine, ASeamUsedByOneFaceGivesNodePairsButNoSeamMasterEdge)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 16, 4), 0.5);
    ASSERT_TRUE(face->isTessellationChanged());
    ASSERT_TRUE(slave->isNodeCopySlave());
    EXPECT_EQ(master->queryNumFaces(), 1);
    std::vector<IMeshEdge*> seams;
    EXPECT_FALSE(CUtilMeshFace::getSeamMasterEdges(face, seams));
    EXPECT_TRUE(seams.empty());

    NodePairs pairs;
    CUtilMeshFace::getSeamMasterNodePairs(face, pairs);
    ASSERT_EQ(pairs.size(), static_cast<size_t>(cyl.up));
    const int sense = face->queryEdgeSense(master);
    for (int j = 0; j < cyl.up; ++j) {
        SCOPED_TRACE(j);
        const std::pair<INode*, INode*> expected =
            sense == 1 ? std::make_pair(at(j, 0), at(j + 1, 0)) : std::make_pair(at(cyl.up - j, 0), at(cyl.up - j - 1, 0));
        EXPECT_EQ(pairs[static_cast<size_t>(j)], expected);
    }

    ElementEdgeIdSet edges;
    EXPECT_EQ(CUtilMeshFace::getSeamElementEdges(face, edges), 0);
    ASSERT_EQ(edges.size(), static_cast<size_t>(cyl.up));
    int previous = -1;
    for (IElementEdge* edge : edges) {
        EXPECT_GT(edge->queryId(), previous);
        previous = edge->queryId();
        IMeshEdge* along = nullptr;
        EXPECT_TRUE(CUtilElementEdge::findMasterSeamEdge(edge, &along));
        EXPECT_EQ(along, master);
    }
}

// A missing element edge between seam nodes answers 1 with the element
// edges found before it; a face without seam cut has none at all.
TEST_F(SeamRefine, SeamElementEdgesStopAtAMissingElementEdgeAndNeedASeamCut)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 8, 3), 0.5);
    const std::array<double, 3> a = xyzOf(at(0, 0)), b = xyzOf(at(1, 0));
    const double half[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    INode* lone = master->createNodeOnEdge(half);
    lone->setThirdSize(0.5 / cyl.up);  // between rings 0 and 1, in no element
    NodePairs pairs;
    CUtilMeshFace::getSeamMasterNodePairs(face, pairs);
    ASSERT_EQ(pairs.size(), static_cast<size_t>(cyl.up + 1));
    ElementEdgeIdSet edges;
    EXPECT_EQ(CUtilMeshFace::getSeamElementEdges(face, edges), 1);
    const bool upward = pairs.front().first == at(0, 0);
    // Running upward the first pair already misses; downward all but the last two are found.
    EXPECT_EQ(edges.size(), upward ? 0u : static_cast<size_t>(cyl.up - 1));
    EXPECT_EQ(CUtilMeshFace::refineSeamElementEdges(face), upward ? 0 : 1);

    face->clearStateBits(0x200u);
    ASSERT_FALSE(face->isTessellationChanged());
    ElementEdgeIdSet none;
    EXPECT_EQ(CUtilMeshFace::getSeamElementEdges(face, none), 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(CUtilMeshFace::refineSeamElementEdges(face), 0);
}

// Length over the mean second size; 1 when that mean is not positive.
TEST_F(SeamRefine, EdgeLengthToSizeRatio)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 8, 1), 1.0);
    IElementEdge* edge = getElementEdgeBetweenNodes(at(0, 0), at(1, 0));
    ASSERT_NE(edge, nullptr);
    const struct Case {
        const char* name;
        double a, b;
        double ratio;
    } cases[] = {
        {"equal sizes", 0.5, 0.5, 4.0},
        {"mean of two sizes", 1.0, 3.0, 1.0},
        {"no sizes", 0.0, 0.0, 1.0},
        {"negative mean", -3.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A size of 0 or below overwrites; a positive one only shrinks.
        at(0, 0)->setSecondSize(0.0);
        at(1, 0)->setSecondSize(0.0);
        at(0, 0)->setSecondSize(c.a);
        at(1, 0)->setSecondSize(c.b);
        EXPECT_DOUBLE_EQ(edgeLengthToSizeRatio(edge), c.ratio);
    }
}

// A seam element edge of ratio exactly 1.4142 stays; a little above, it is
// split and the new master node gets its slave copy.
TEST_F(SeamRefine, OnlyASeamEdgeAboveTheRatioIsSplit)
{
    const struct Case {
        const char* name;
        double size;
        int result;
        size_t masterNodes;
    } cases[] = {
        {"ratio exactly 1.4142", 1.0, 0, 2},
        {"ratio above 1.4142", 0.9999, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        // One facet segment along a seam of length 1.4142.
        build(ReferenceFacetCylinder::make(1.0, 1.4142, 8, 1), c.size);
        IElementEdge* edge = getElementEdgeBetweenNodes(at(0, 0), at(1, 0));
        ASSERT_NE(edge, nullptr);
        if (c.result == 0)
            ASSERT_EQ(edgeLengthToSizeRatio(edge), 1.4142);
        const int elements = face->queryNumElements();
        EXPECT_EQ(CUtilMeshFace::refineSeamElementEdges(face), c.result);
        NodePairs pairs;
        CUtilMeshFace::getSeamMasterNodePairs(face, pairs);
        EXPECT_EQ(pairs.size() + 1, c.masterNodes);
        EXPECT_EQ(face->queryNumElements(), elements + 2 * c.result);
    }
}

// Every new master node has a slave copy at its 3-D point, with the mean
// (u,v) of the cut-side ends, the mean sizes and its edge parameter; the
// pairs stay paired at the next level too.
TEST_F(SeamRefine, NewMasterNodesHaveSlaveNodesAtTheSamePoint)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 16, 4), 0.1);
    NodePairs before;
    CUtilMeshFace::getSeamMasterNodePairs(face, before);
    const std::set<INode*> old(nodes.begin(), nodes.end());

    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        const int elements = face->queryNumElements();
        ASSERT_EQ(CUtilMeshFace::refineSeamElementEdges(face), 1);
        const size_t seamEdges = before.size() << level;
        EXPECT_EQ(face->queryNumElements(), elements + 2 * static_cast<int>(seamEdges));
        NodePairs pairs;
        CUtilMeshFace::getSeamMasterNodePairs(face, pairs);
        ASSERT_EQ(pairs.size(), 2 * seamEdges);
        for (size_t k = 0; k + 1 < pairs.size(); ++k)
            EXPECT_EQ(pairs[k].second, pairs[k + 1].first);
        for (const auto& [a, b] : pairs) {
            EXPECT_NE(getElementEdgeBetweenNodes(a, b), nullptr);
            for (INode* m : {a, b}) {
                if (old.count(m))
                    continue;
                INode* copy = m->querySlaveScarNode();
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->queryMasterScarNode(), m);
                EXPECT_EQ(dynamic_cast<IMeshEdge*>(copy->queryGeometry()), slave);
                EXPECT_EQ(copy->queryThirdSize(), m->queryThirdSize());
                const std::array<double, 3> p = xyzOf(m), q = xyzOf(copy);
                for (int i = 0; i < 3; ++i)
                    EXPECT_DOUBLE_EQ(p[static_cast<size_t>(i)], q[static_cast<size_t>(i)]);
                EXPECT_DOUBLE_EQ(m->querySecondSize(), 0.1);
                EXPECT_DOUBLE_EQ(m->queryFirstSize(), 0.1);
            }
        }
    }
    for (const auto& [a, b] : before)
        EXPECT_EQ(getElementEdgeBetweenNodes(a, b), nullptr);
    // Every copy lies on the cut side, u = 2 pi r (those next to the seam's
    // vertex nodes included), at v = its height.
    double uv[2] = {0, 0};
    std::vector<INode*> slaves;
    slave->queryOwnNodes(slaves);
    EXPECT_EQ(slaves.size(), static_cast<size_t>(4 * cyl.up - 1));
    for (INode* copy : slaves) {
        ASSERT_TRUE(uvOf(copy, face, uv));
        EXPECT_NEAR(uv[0], 2.0 * 3.14159265358979323846, 1e-9);
        EXPECT_NEAR(uv[1], xyzOf(copy)[2], 1e-9);
    }
}

// Without seam master edges (the seam's slave is a scar) nothing is split.
TEST_F(SeamRefine, AFaceWithSeamCutButNoSeamMasterIsLeftAlone)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 8, 2), 0.1);
    slave->setSlaveKind(0);
    const int elements = face->queryNumElements();
    NodePairs pairs;
    CUtilMeshFace::getSeamMasterNodePairs(face, pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(CUtilMeshFace::refineSeamElementEdges(face), 0);
    EXPECT_EQ(face->queryNumElements(), elements);
}

// Which (u,v) a linked node stands for on a face.
TEST_F(SeamRefine, ScarNodesOnTheFace)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 8, 2), 0.5);
    INode* interior = at(1, 3);
    INode* seamNode = at(1, 0);
    INode* copy = at(1, cyl.around);
    INode* bottom = at(0, 0);
    INode* top = at(cyl.up, 0);
    INode* clone = at(0, cyl.around);
    ASSERT_EQ(clone->queryMasterScarNode(), bottom);
    const struct Case {
        const char* name;
        INode* node;
        bool onFace;
    } cases[] = {
        {"unlinked inner node", interior, true},
        {"node of the master edge", seamNode, true},
        {"its copy on the slave edge", copy, false},
        // Master and clone on one vertex: the face uses the seam master there.
        {"vertex node", bottom, true},
        {"its clone", clone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CUtilMeshFace::isScarNodeOnFace(face, c.node), c.onFace);
    }
    // A vertex node linked to a node on another vertex: the faces around
    // its vertex; a linked node inside the face: no face.
    INode* topClone = at(cyl.up, cyl.around);
    topClone->setMasterScarNode(nullptr);
    topClone->setMasterScarNode(bottom);
    EXPECT_TRUE(CUtilMeshFace::isScarNodeOnFace(face, topClone));
    interior->setMasterScarNode(top);
    EXPECT_FALSE(CUtilMeshFace::isScarNodeOnFace(face, interior));
}

// Mid-points of the face's own element edges from an edge or vertex node
// are recomputed; those between two inner nodes are left alone.
TEST_F(SeamRefine, BoundaryMidNodeUVs)
{
    build(ReferenceFacetCylinder::make(1.0, 2.0, 8, 3), 0.5);
    auto* fromArc = dynamic_cast<CElementEdge*>(getElementEdgeBetweenNodes(at(0, 2), at(1, 2)));
    auto* inner = dynamic_cast<CElementEdge*>(getElementEdgeBetweenNodes(at(1, 2), at(2, 2)));
    ASSERT_TRUE(fromArc && inner);
    const double stale[2] = {7.0, 7.0};
    fromArc->setMidNodeUV(stale);
    inner->setMidNodeUV(stale);
    EXPECT_EQ(CUtilMeshFace::updateBoundaryMidNodeUV(face), 0);
    const double* mid = fromArc->queryMidNodeUV();
    ASSERT_NE(mid, nullptr);
    const auto& uv = cyl.side().uv;
    EXPECT_NEAR(mid[0], 0.5 * (uv[cyl.indexAt(0, 2)][0] + uv[cyl.indexAt(1, 2)][0]), 1e-12);
    EXPECT_NEAR(mid[1], 0.5 * (uv[cyl.indexAt(0, 2)][1] + uv[cyl.indexAt(1, 2)][1]), 1e-12);
    ASSERT_NE(inner->queryMidNodeUV(), nullptr);
    EXPECT_EQ(inner->queryMidNodeUV()[0], 7.0);
}

}  // namespace
