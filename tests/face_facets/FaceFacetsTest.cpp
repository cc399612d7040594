// Host facets loaded as a face's frozen mesh, frozen sections as hardline
// nodes, sized interior hard points and the reset of node sizes, on a planar
// faceted square of the reference host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CFeWorkSpace.h"
#include "CMeshVirtualFace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "MeshFaceRecords.h"
#include "ReferenceFacetFaces.h"
#include "ReportCaptureTestBase.h"
#include "qorRunState.h"

namespace {

constexpr double kTwoPowMinus23 = 1.1920928955078125e-7;

class FaceFacetsTest : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    // The faceted square (4 segments a side: 9 interior facet points) with
    // the host additions installed after the model's own answers.
    AMeshSurface* square(bool loaded = false)
    {
        qorhost::ReferenceGeometry g = qorhost::ReferenceFacetFaces::planarSquare(4);
        g.withholdParameters = true;
        use(std::move(g));
        facets.install(host);
        AMeshSurface* face =
            dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
        if (face != nullptr && loaded) {
            face->load();
            EXPECT_NE(face->getLoadedTriangleMap(), nullptr);
        }
        return face;
    }
    int faceId() const { return model.faces()[0].id; }

    int interiorFacetPoints() const
    {
        const auto& f = model.faces()[0];
        int boundary = 0;
        for (int id : f.nodes)
            for (const auto& e : model.edges())
                if (std::find(e.nodes.begin(), e.nodes.end(), id) != e.nodes.end()) {
                    ++boundary;
                    break;
                }
        return static_cast<int>(f.nodes.size()) - boundary;
    }

    static std::vector<IMeshEdge*> edges(IMeshFace* face)
    {
        std::vector<IMeshEdge*> out;
        face->getEdgeVector(out);
        return out;
    }

    std::vector<int> warningCodes() const
    {
        std::vector<int> codes;
        for (const auto& w : host.errorHandler.warnings)
            codes.push_back(w.code);
        return codes;
    }

    qorhost::ReferenceFacetFaces facets;
};

TEST_F(FaceFacetsTest, FacetsBecomeTheFrozenTriangleMesh)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    ASSERT_GT(interiorFacetPoints(), 0);

    EXPECT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(face), 0);
    EXPECT_EQ(face->queryMeshState(), 9);
    EXPECT_TRUE(face->isFrozen());
    EXPECT_TRUE(warningCodes().empty());

    const auto& model_face = model.faces()[0];
    ASSERT_EQ(face->queryNumElements(), static_cast<int>(model_face.facets.size()));
    // Boundary facet points are the edges' nodes: only the interior ones are
    // made on the face, each once.
    EXPECT_EQ(face->queryNumNodes(), interiorFacetPoints());
    for (IMeshEdge* edge : edges(face))
        EXPECT_TRUE(edge->isFrozenDataLoaded());

    // Each triangle names the facet's nodes in the facet's order.
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (size_t i = 0; i < model_face.facets.size(); ++i) {
        IElement* element = face->getElement(static_cast<int>(i));
        ASSERT_NE(element, nullptr);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(element->queryNodeVector()[static_cast<size_t>(k)],
                      db->findNode(model_face.facets[i][static_cast<size_t>(k)]));
    }
    const std::string expected = " ..... Face " + std::to_string(face->queryLabel()) + " loaded frozen facet data \n";
    EXPECT_NE(channel1().find(expected), std::string::npos);

    // A second load is a no-op.
    EXPECT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(face), 0);
    EXPECT_EQ(face->queryNumElements(), static_cast<int>(model_face.facets.size()));
}

TEST_F(FaceFacetsTest, FaceAlreadyInStateNineIsLeftAlone)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    face->setMeshState(9);

    EXPECT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(face), 0);
    EXPECT_EQ(face->queryNumElements(), 0);
    EXPECT_EQ(face->queryNumNodes(), 0);
    for (IMeshEdge* edge : edges(face))
        EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_TRUE(warningCodes().empty());
}

TEST_F(FaceFacetsTest, VirtualFaceAnswersOneWithoutWarning)
{
    AMeshSurface* base = square();
    ASSERT_NE(base, nullptr);
    auto* virtualFace = new CMeshVirtualFace(base->queryNumVirtualFaces() + 1, base, 1);
    IMeshFace* added = virtualFace;
    base->addVirtualFaces(1, &added);

    EXPECT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(virtualFace), 1);
    EXPECT_TRUE(warningCodes().empty());
    EXPECT_NE(base->queryMeshState(), 9);
    EXPECT_EQ(base->queryNumElements(), 0);
}

TEST_F(FaceFacetsTest, FacetPointsWithoutFacetsLoadOnlyTheEdges)
{
    facets.facets[301] = {};
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(faceId(), 301);

    EXPECT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(face), 0);
    EXPECT_EQ(face->queryMeshState(), 9);
    EXPECT_EQ(face->queryNumNodes(), 0);
    EXPECT_EQ(face->queryNumElements(), 0);
    for (IMeshEdge* edge : edges(face))
        EXPECT_TRUE(edge->isFrozenDataLoaded());
    EXPECT_NE(channel1().find("loaded frozen facet data"), std::string::npos);
}

// A facet that gives no triangle, or names an id that is no node, is
// refused with 93: reported as a warning, the state stays.
TEST_F(FaceFacetsTest, FacetWithoutTriangleIsRefused)
{
    struct Case {
        const char* name;
        std::array<int, 3> bad;  // -1: a facet point id of the face
    };
    const Case cases[] = {
        {"one node twice", {-1, -1, -2}},
        {"unknown id", {-1, -2, 987654}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const qorhost::ReferenceGeometry g = qorhost::ReferenceFacetFaces::planarSquare(4);
        std::vector<std::array<int, 3>> list = g.faces()[0].facets;
        const int a = list[0][0], b = list[0][1];
        std::array<int, 3> bad{};
        for (int k = 0; k < 3; ++k)
            bad[static_cast<size_t>(k)] = c.bad[static_cast<size_t>(k)] == -1 ? a
                                          : c.bad[static_cast<size_t>(k)] == -2 ? b
                                                                                : c.bad[static_cast<size_t>(k)];
        list.push_back(bad);
        facets = qorhost::ReferenceFacetFaces();
        facets.facets[g.faces()[0].id] = list;
        AMeshSurface* face = square();
        ASSERT_NE(face, nullptr);

        EXPECT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(face), 93);
        EXPECT_NE(face->queryMeshState(), 9);
        ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
        EXPECT_EQ(host.errorHandler.warnings[0].code, 93);
        EXPECT_EQ(host.errorHandler.warnings[0].entityId, face->queryLabel());
        EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
        // What was made before the bad facet stays on the face.
        EXPECT_EQ(face->queryNumElements(), static_cast<int>(list.size()) - 1);
    }
}

TEST_F(FaceFacetsTest, OnlyHardPointsWithTheirOwnSizeAreCollected)
{
    facets.interiorHardPoints[301] = {{11, {0.5, 0.5, 0.0}}, {12, {1.5, 0.5, 0.0}}, {13, {0.5, 1.5, 0.0}},
                                      {14, {1.5, 1.5, 0.0}}, {15, {1.0, 1.2, 0.0}}};
    facets.entitySizes[11] = {0.25, 0.5};
    facets.entitySizes[12] = {kTwoPowMinus23, 0.5};          // at the zero bound
    facets.entitySizes[13] = {0.0, 0.5};                     // none
    facets.entitySizes[14] = {2.0 * kTwoPowMinus23, 0.0};    // just above
    // 15: the host gives no size.
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);

    std::vector<int> ids{7};
    std::vector<double> points{9, 9, 9}, first{1.0}, second{2.0};
    EXPECT_EQ(CUtilMeshFace::collectSizedHardPoints(face, ids, points, first, second), 3);
    EXPECT_EQ(ids, (std::vector<int>{7, 11, 14}));
    EXPECT_EQ(points, (std::vector<double>{9, 9, 9, 0.5, 0.5, 0.0, 1.5, 1.5, 0.0}));
    EXPECT_EQ(first, (std::vector<double>{1.0, 0.25, 2.0 * kTwoPowMinus23}));
    EXPECT_EQ(second, (std::vector<double>{2.0, 0.5, 0.0}));

    // While orphan patches are remeshed nothing is collected.
    qorRunState::setOrphanPatchRemeshing(1);
    std::vector<int> none;
    std::vector<double> p, f, s;
    EXPECT_EQ(CUtilMeshFace::collectSizedHardPoints(face, none, p, f, s), 0);
    EXPECT_TRUE(none.empty() && p.empty() && f.empty() && s.empty());
}

TEST_F(FaceFacetsTest, ResetClearsBothSizesOfAMeshedFaceOnly)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    auto allNodes = [face] {
        std::vector<INode*> nodes(static_cast<size_t>(face->queryNumAllNodes()), nullptr);
        nodes.resize(static_cast<size_t>(face->getAllNodes(nodes.data())));
        return nodes;
    };

    // Without elements nothing changes, though the edge nodes carry sizes.
    for (IMeshEdge* edge : edges(face))
        ASSERT_EQ(CUtilMeshEdge::createEdgeNodesFromFacets(edge), 0);
    std::vector<INode*> boundary = allNodes();
    ASSERT_FALSE(boundary.empty());
    for (INode* node : boundary)
        node->setSecondSize(0.125);
    CUtilMeshFace::resetFaceNodeSizes(face);
    for (INode* node : boundary) {
        EXPECT_GT(node->queryFirstSize(), 0.0);
        EXPECT_EQ(node->querySecondSize(), 0.125);
    }

    // Meshed: every node of the face, boundary included, loses both.
    const std::vector<INode*> corners = vertexNodes(face);
    ASSERT_GE(corners.size(), 3u);
    const double centre[3] = {1.0, 1.0, 0.0};
    INode* inner = face->createNodeAtPoint(centre);
    INode* triangle[3] = {corners[0], corners[1], inner};
    ASSERT_NE(face->createTriangle(triangle, false), nullptr);
    ASSERT_TRUE(face->isMeshed());
    const std::vector<INode*> nodes = allNodes();
    ASSERT_EQ(nodes.size(), boundary.size() + 1);
    for (INode* node : nodes) {
        node->setFirstSize(0.5);
        node->setSecondSize(0.25);
    }
    CUtilMeshFace::resetFaceNodeSizes(face);
    for (INode* node : nodes) {
        EXPECT_EQ(node->queryFirstSize(), 0.0);
        EXPECT_EQ(node->querySecondSize(), 0.0);
    }
}

// Frozen sections become hardline nodes on the facet map: projected onto
// it, with their (u,v), the section spacing as size and the chain recorded.
TEST_F(FaceFacetsTest, FrozenSectionsBecomeHardlineNodesOnTheFacetMap)
{
    AMeshSurface* face = square(true);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(faceId(), 301);
    // The host gives the sections once the face is loaded.
    facets.sections[301] = {{7, {901, 902, 903}, {{0.5, 1.0, 0.2}, {1.0, 1.0, -0.1}, {1.5, 1.0, 0.0}}},
                            {3, {911}, {{1.2, 0.4, 0.0}}}};

    CUtilMeshFace::loadFrozenSectionNodes(face);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    const double expected[3][3] = {{0.5, 1.0, 0.0}, {1.0, 1.0, 0.0}, {1.5, 1.0, 0.0}};
    for (int k = 0; k < 3; ++k) {
        INode* node = db->findNode(901 + k);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isHardlineNode());
        double xyz[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(xyz);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(xyz[c], expected[k][c], 1e-9);
        double uv[2] = {0.0, 0.0};
        EXPECT_TRUE(uvOf(node, face, uv));
        // Spacings come from the host's points: the mean of the two
        // segments inside, the neighbour's value at the ends.
        EXPECT_NEAR(node->queryFirstSize(), 0.5 * (std::sqrt(0.34) + std::sqrt(0.26)), 1e-9);
    }
    // The one-point section has spacing 0, which any size yields to.
    INode* single = db->findNode(911);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->queryFirstSize(), 0.0);

    // Chains in ascending section id: section 3 first, then 7 forth and back.
    std::vector<int> recordIds;
    face->getFaceLineRecordIds(recordIds);
    ASSERT_EQ(recordIds.size(), 2u);
    const CFacetLineLoop* first = face->findFaceLineRecord(recordIds[0]);
    const CFacetLineLoop* second = face->findFaceLineRecord(recordIds[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->facetLineIds, (std::vector<int>{3}));
    EXPECT_EQ(second->facetLineIds, (std::vector<int>{7}));
    EXPECT_EQ(second->nodeLabels.size(), 4u);
}

TEST_F(FaceFacetsTest, SectionsWithoutFacetMapMakeNoNode)
{
    AMeshSurface* face = square(false);
    ASSERT_NE(face, nullptr);
    facets.sections[301] = {{7, {901, 902}, {{0.5, 1.0, 0.0}, {1.0, 1.0, 0.0}}}};
    face->deleteMeshingAids();
    ASSERT_EQ(face->getLoadedTriangleMap(), nullptr);

    CUtilMeshFace::loadFrozenSectionNodes(face);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(901), nullptr);
    EXPECT_EQ(face->queryNumNodes(), 0);
}

}  // namespace
