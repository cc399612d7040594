// The face tests and lists that read what the library holds of a face: the
// reset-flagged cylindrical neighbour, the loop tests and pairing records
// that nothing marks, the face's kind, its weld and mapped-hole elements,
// the size preparation and the loop point clusters rebuilt for a loop with
// host element counts.
#include <gtest/gtest.h>

#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshFaceKind.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorLoopPointCluster.h"

using qorhost::ReferenceGeometry;

namespace {

class FaceRecordPasses : public MeshGeometryTestBase {
protected:
    std::vector<IMeshFace*> allFaces()
    {
        std::vector<IMeshFace*> faces;
        for (const auto& f : model.faces())
            faces.push_back(factory().getMeshSurface(f.id, 0, 0));
        return faces;
    }

    static std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
    {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(0, face->queryNumLoops())), nullptr);
        loops.resize(static_cast<size_t>(std::max(0, face->getLoops(loops.data()))));
        return loops;
    }
};

TEST_F(FaceRecordPasses, ResetFlaggedCylindricalNeighbourIsFoundAcrossASharedEdge)
{
    // Cylinder: two side patches, then the bottom and the top disc.
    use(ReferenceGeometry::cylinderVolume());
    std::vector<IMeshFace*> faces = allFaces();
    ASSERT_EQ(faces.size(), 4u);
    IMeshFace* side = faces[0];
    IMeshFace* bottom = faces[2];
    IMeshFace* top = faces[3];
    // The side patches as the face loading marks them.
    faces[0]->queryGeomFace()->setCylindrical(1);
    faces[1]->queryGeomFace()->setCylindrical(1);
    ASSERT_EQ(bottom->queryGeomFace()->isCylindrical(), 0);

    IMeshFace* otherSide = faces[1];
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(bottom));
    // A flagged disc is no cylinder: neither its neighbours nor itself see
    // one.
    bottom->setDecompositionMark();
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(bottom));
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(side));
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(top));
    // A flagged side patch: every face across one of its edges sees it, the
    // patch itself does not count.
    otherSide->setDecompositionMark();
    EXPECT_TRUE(CUtilMeshFace::hasAdjacentFrozenFacetFace(bottom));
    EXPECT_TRUE(CUtilMeshFace::hasAdjacentFrozenFacetFace(top));
    EXPECT_TRUE(CUtilMeshFace::hasAdjacentFrozenFacetFace(side));
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(otherSide));
    // Clearing the flag (as the reset of a flagged face does) ends it.
    otherSide->clearDecompositionMark();
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(top));
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFrozenFacetFace(nullptr));
}

TEST_F(FaceRecordPasses, TestsThatNothingMarksAnswerNo)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = allFaces().at(0);
    ASSERT_EQ(face->queryNumLoops(), 2);
    EXPECT_FALSE(CUtilMeshFace::hasQualifyingSlitLoop(face));
    EXPECT_FALSE(CUtilMeshFace::hasEdgeWithLoopCriterion(face));
    EXPECT_FALSE(CUtilMeshFace::hasEdgeWithFaceRecordKind1(face));
    EXPECT_FALSE(CUtilMeshFace::isPatchStripCandidate(face));
    face->markStripFace();
    EXPECT_FALSE(CUtilMeshFace::hasEdgeWithFaceRecordKind1(face));
    EXPECT_FALSE(CUtilMeshFace::hasQualifyingSlitLoop(nullptr));
    EXPECT_FALSE(CUtilMeshFace::hasEdgeWithLoopCriterion(nullptr));
}

TEST_F(FaceRecordPasses, FaceKindIsTheGeometryFacesKind)
{
    use(ReferenceGeometry::cylinderVolume());
    allFaces()[0]->queryGeomFace()->setCylindrical(1);
    for (IMeshFace* face : allFaces()) {
        ASSERT_NE(face->queryGeomFace(), nullptr);
        EXPECT_EQ(queryFaceKind(face), face->queryGeomFace()->queryFaceKind()) << face->queryAppId();
    }
    EXPECT_EQ(queryFaceKind(allFaces()[0]), 1);
    EXPECT_EQ(queryFaceKind(allFaces()[2]), 0);
    EXPECT_EQ(queryFaceKind(nullptr), 0);
}

TEST_F(FaceRecordPasses, WeldElementsAreTheKindOneMarkedOnesAndNoElementIsAMappedHoles)
{
    use(ReferenceGeometry::unitSquare());
    auto* face = dynamic_cast<AMeshSurface*>(allFaces().at(0));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getWeldElements(nullptr), 0);
    INode* n[4] = {face->createNode(0, 0, 0), face->createNode(1, 0, 0), face->createNode(1, 1, 0),
                   face->createNode(0, 1, 0)};
    INode* first[3] = {n[0], n[1], n[2]};
    INode* second[3] = {n[0], n[2], n[3]};
    INode* third[3] = {n[1], n[2], n[3]};
    IElement* a = face->createTriangle(first, false);
    IElement* b = face->createTriangle(second, false);
    IElement* c = face->createTriangle(third, false);
    ASSERT_TRUE(a && b && c);
    b->setFlag1();
    c->setFlag0();
    a->setFlag4();
    ASSERT_TRUE(c->isFlag0());
    ASSERT_FALSE(b->isFlag0());
    std::vector<IElement*> out(4, nullptr);
    EXPECT_EQ(face->getWeldElements(nullptr), 1);
    EXPECT_EQ(face->getWeldElements(out.data()), 1);
    EXPECT_EQ(out[0], c);
    EXPECT_EQ(face->getMappedHoleElements(nullptr), 0);
    EXPECT_EQ(face->getMappedHoleElements(out.data()), 0);
}

TEST_F(FaceRecordPasses, LoopClustersAreRebuiltOnlyForALoopWithHostElementCounts)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = allFaces().at(0);
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 1.0;
        return 0;
    };
    std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    IMeshLoop* hole = loops[0]->isOuterLoop() ? loops[1] : loops[0];
    EXPECT_FALSE(rebuildLoopPointCluster(hole, face, 1.1));
    EXPECT_FALSE(rebuildLoopPointCluster(nullptr, face, 1.1));
    EXPECT_FALSE(rebuildLoopPointCluster(hole, nullptr, 1.1));

    std::vector<IMeshEdge*> holeEdges(static_cast<size_t>(hole->queryNumEdges()), nullptr);
    hole->getEdges(holeEdges.data());
    const int counted = holeEdges.at(0)->queryAppId();
    host.meshEdge.on_queryIntervals = [counted](int id) { return id == counted ? 4 : 0; };
    ASSERT_TRUE(hole->hasEdgeWithHostIntervals());
    EXPECT_TRUE(rebuildLoopPointCluster(hole, face, 1.1));
    // The clusters are left empty for the builders that come later.
    for (IMeshLoop* loop : loops)
        EXPECT_EQ(loop->queryNumClusterPoints(), 0);
    // A factor that gives no usable spacing rebuilds nothing.
    EXPECT_FALSE(rebuildLoopPointCluster(hole, face, 0.0));
    EXPECT_FALSE(rebuildLoopPointCluster(hole, face, -1.0));

    // The size preparation leaves the face's size as the host gave it.
    CUtilMeshFace::prepareFaceSizeData(face);
    CUtilMeshFace::prepareFaceSizeData(nullptr);
    double size = 0.0;
    face->queryElementSize(&size);
    EXPECT_EQ(size, 1.0);
}

}  // namespace
