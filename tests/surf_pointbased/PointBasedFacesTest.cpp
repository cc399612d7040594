// Medial objects of the reference host's faces through the point-based
// mesher: the face's previous map kept alive and put back, a virtual face
// keeping its Delaunay map, the spacing computed from the face.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "FacadeFromFacets.h"
#include "IMedialObject.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "PointBasedDoubles.h"
#include "ReportCaptureTestBase.h"
#include "qorFaceLoopPointClusters.h"
#include "qorOptionCache.h"

namespace {

class PointBasedFaces : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    // A virtual face over copies of all loops of the base face.
    IMeshFace* virtualCopyOf(IMeshFace* base)
    {
        // The new loops refer to the same edges in the same order and senses as the base loops, so
        // the virtual face has the same boundary without any copied edges.
        std::vector<IMeshLoop*> loops;
        for (IMeshLoop* loop : loopsOf(base)) {
            // The count has to be asked first, because getEdgesAndSenses writes into arrays that
            // the caller has already sized.
            const int n = loop->queryNumEdges();
            std::vector<IMeshEdge*> edges(static_cast<size_t>(n));
            std::vector<int> senses(static_cast<size_t>(n));
            loop->getEdgesAndSenses(edges.data(), senses.data());
            loops.push_back(factory().createMeshLoop(n, edges.data(), senses.data()));
        }
        return factory().createMeshVirtualFace(base, static_cast<int>(loops.size()), loops.data(), 0);
    }

    static double elementSizeOf(IMeshFace* face)
    {
        // Starts at 0 so that the result is defined even if the query leaves it alone.
        double size = 0.0;
        face->queryElementSize(&size);
        return size;
    }

    // The shortest positive mesh edge length of the database.
    static double shortestEdge()
    {
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(workspace->queryMeshEdgeCount()));
        // Cut to the number actually delivered, so that no null entries from the first sizing are
        // dereferenced below.
        edges.resize(static_cast<size_t>(workspace->queryAllMeshEdges(edges.data())));
        // Stays infinite if no edge has a positive length. Edges of length zero are skipped, as
        // one of them would force the result to 0.
        double shortest = std::numeric_limits<double>::infinity();
        for (IMeshEdge* edge : edges)
            if (edge->queryLength() > 0.0)
                shortest = std::min(shortest, edge->queryLength());
        return shortest;
    }

    qorSurfacePointBasedMesher mesher;
};

}  // namespace

TEST_F(PointBasedFaces, ARealFaceGetsItsPreviousMapBackAlive)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    // A working map of its own, which a plain replacement would release.
    ITriangleMap* previous = qorhost::facadeFromFacets(model.faces()[0], face->queryAppId());
    // The face now carries a map different from its loaded one, which the next line makes sure of.
    // The mesher has to swap this map out for its own Delaunay map and bring it back.
    face->setTriangleMap(previous);
    ASSERT_NE(previous, face->getLoadedTriangleMap());
    // Taken before the run, to compare with the same map afterwards.
    const int triangles = previous->GetNumTriangles();

    // Starts at -1 so that the 0 expected below must have been written by the call.
    int code = -1;
    std::unique_ptr<IMedialObject> medial(mesher.buildMedialObject(face, pointbased::medialRequest(0.5), &code, true));
    EXPECT_EQ(code, 0);
    ASSERT_NE(medial, nullptr);
    EXPECT_GT(medial->queryNumMedialEdges(), 0);
    // The same map, still whole; the Delaunay map went with the swap back.
    EXPECT_EQ(face->getTriangleMap(), previous);
    EXPECT_EQ(previous->GetNumTriangles(), triangles);
    // On a real face the mesher may not keep a pointer to its Delaunay map, which is gone once the
    // previous map is back.
    EXPECT_EQ(mesher.queryTriangleMap(), nullptr);
    // The medial object is the caller's, the clusters are cleared.
    EXPECT_EQ(face->queryMedialObject(), nullptr);
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
}

TEST_F(PointBasedFaces, AFaceWithOnlyItsLoadedMapKeepsIt)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    // Working map and loaded map are the same object here, so releasing the working map during the
    // swap would destroy the loaded one too.
    face->setTriangleMap(face->getLoadedTriangleMap());
    int code = -1;
    std::unique_ptr<IMedialObject> medial(mesher.buildMedialObject(face, pointbased::medialRequest(0.25), &code, true));
    EXPECT_EQ(code, 0);
    ASSERT_NE(medial, nullptr);
    EXPECT_EQ(face->getTriangleMap(), face->getLoadedTriangleMap());
    // Reading the triangles goes through the map itself, so the check covers its content and not
    // just the pointer.
    EXPECT_GT(face->getLoadedTriangleMap()->GetNumTriangles(), 0);
}

TEST_F(PointBasedFaces, MedialObjectsOfAListStayOnTheirFaces)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    // The null entry is skipped without an error, though the reported number of faces still
    // includes it.
    IMeshFace* faces[] = {face, nullptr};
    EXPECT_EQ(mesher.buildMedialObjects(2, faces, pointbased::medialRequest(0.25)), 0);
    // Unlike buildMedialObject, which hands the object to the caller, the list version leaves it
    // on the face.
    ASSERT_NE(face->queryMedialObject(), nullptr);
    EXPECT_GT(face->queryMedialObject()->queryNumMedialEdges(), 0);
    EXPECT_NE(channel1().find("Number of faces = 2\n"), std::string::npos);
}

TEST_F(PointBasedFaces, AnEmptyListDoesNothing)
{
    // A null array is fine as long as the count is 0. The second call passes a real array to show
    // that the count alone decides.
    EXPECT_EQ(mesher.buildMedialObjects(0, nullptr, pointbased::medialRequest()), 0);
    IMeshFace* none[] = {nullptr};
    EXPECT_EQ(mesher.buildMedialObjects(0, none, pointbased::medialRequest()), 0);
    EXPECT_EQ(channel1().find("MEDIAL"), std::string::npos);
}

TEST_F(PointBasedFaces, AVirtualFaceKeepsTheDelaunayMapAndItsClusters)
{
    AMeshSurface* base = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(base, nullptr);
    IMeshFace* block = virtualCopyOf(base);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->isVirtual());
    // The virtual face gets a size of its own, matching the spacing requested below.
    block->setElementSize(0.25);

    int code = -1;
    MedialAxisGenerationParameters request = pointbased::medialRequest(0.25);
    request.bPruned = 1;
    std::unique_ptr<IMedialObject> medial(mesher.buildMedialObject(block, request, &code, true));
    EXPECT_EQ(code, 0);
    ASSERT_NE(medial, nullptr);
    EXPECT_TRUE(medial->isPruned());
    // A virtual face has no previous map to return to, so the Delaunay map stays in use and the
    // mesher still knows it. Compare the null expected for a real face.
    ITriangleMap* delaunay = mesher.queryTriangleMap();
    ASSERT_NE(delaunay, nullptr);
    EXPECT_EQ(block->getTriangleMap(), delaunay);
    EXPECT_NE(delaunay, base->getLoadedTriangleMap());
    // The triangulation's nodes are the loop clusters' points.
    EXPECT_GT(countFaceLoopPointClusterNodes(block), 0);
    // Equal numbers mean that the triangulation added no interior nodes and that no cluster point
    // was lost.
    EXPECT_EQ(delaunay->GetNumNodes(), countFaceLoopPointClusterNodes(block));
    EXPECT_EQ(base->getTriangleMap() == delaunay, false);
}

TEST_F(PointBasedFaces, WithoutASpacingTheFaceGivesOne)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    // Read before computeElementSize, which stores its result on the face. The mean depends on the
    // size set there, so reading it afterwards could give another value.
    const double mean = CUtilMeshFace::meanBoundarySegmentLength(face);
    double width = 0.0;
    face->queryHydraulicDiameter(&width);
    // Not a narrow face: the mean boundary segment is the size.
    ASSERT_GE(width, 1.2 * qorOptionCache::getSmallFeatureFactor() * elementSizeOf(face));
    // Exact equality is intended: the mean is to be passed on as it is, and the same value must be
    // stored on the face.
    EXPECT_EQ(mesher.computeElementSize(face), mean);
    EXPECT_EQ(elementSizeOf(face), mean);

    // A spacing of NaN asks for one the same way (from the size set now).
    const double next = CUtilMeshFace::meanBoundarySegmentLength(face);
    int code = -1;
    MedialAxisGenerationParameters request = pointbased::medialRequest(std::numeric_limits<double>::quiet_NaN());
    std::unique_ptr<IMedialObject> medial(mesher.buildMedialObject(face, request, &code, true));
    EXPECT_EQ(code, 0);
    EXPECT_NE(medial, nullptr);
    // The size on the face must be the mean taken just before this call, which shows that NaN led
    // to a newly computed spacing and was not stored itself.
    EXPECT_EQ(elementSizeOf(face), next);
}

TEST_F(PointBasedFaces, ANarrowFaceIsCappedByAQuarterOfTheShortestEdge)
{
    // Fixes the factor for this test, so that the limit for a narrow face is known: 1.2 x 0.1 x
    // 1000 = 120, far above the width of 0.75.
    host.meshOptions.on_querySmallFeatureFactor = [] { return 0.1; };
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    // So large a size makes the face narrow: width 0.75 against 1.2 x 0.1 x 1000.
    face->setElementSize(1000.0);
    // Taken after the size of 1000 is set, because the mean follows the current size of the face.
    const double mean = CUtilMeshFace::meanBoundarySegmentLength(face);
    const double quarter = 0.25 * shortestEdge();
    // Makes sure that an edge of positive length was found; otherwise the cap would be infinite
    // and the test would say nothing about it.
    ASSERT_LT(quarter, std::numeric_limits<double>::infinity());
    const double expected = std::min(mean, quarter);
    EXPECT_EQ(mesher.computeElementSize(face), expected);
    EXPECT_EQ(elementSizeOf(face), expected);
}

TEST_F(PointBasedFaces, AMedialObjectThatCannotBeMadeLeavesTheFaceAsItWas)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    ITriangleMap* previous = qorhost::facadeFromFacets(model.faces()[0], face->queryAppId());
    face->setTriangleMap(previous);
    // An element size below the point tolerance: the construction refuses.
    face->setElementSize(1e-9);
    // Starts at 0, the success value, so that the 238 must come from the call.
    int code = 0;
    IMedialObject* medial = mesher.buildMedialObject(face, pointbased::medialRequest(0.25), &code, true);
    EXPECT_EQ(medial, nullptr);
    EXPECT_EQ(code, 238);
    // The failure comes after the swap of maps may have begun, so the previous map, the empty
    // medial object and the cleared clusters are all checked.
    EXPECT_EQ(face->getTriangleMap(), previous);
    EXPECT_EQ(face->queryMedialObject(), nullptr);
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);

    // Without a point tolerance the same face gets its object.
    MedialAxisGenerationParameters exact = pointbased::medialRequest(0.25);
    // The size of 1e-9 is still set on the face. Only the exact tolerance differs from the refused
    // request, so it alone accounts for the success.
    exact.bExactTolerance = 1;
    std::unique_ptr<IMedialObject> made(mesher.buildMedialObject(face, exact, &code, true));
    EXPECT_EQ(code, 0);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(face->getTriangleMap(), previous);
}

TEST_F(PointBasedFaces, NoFaceNoObject)
{
    // A missing face gives a null object together with code 0. Callers therefore have to test the
    // pointer, since the code alone does not promise an object.
    int code = -1;
    EXPECT_EQ(mesher.buildMedialObject(nullptr, pointbased::medialRequest(), &code, true), nullptr);
    EXPECT_EQ(code, 0);
}
