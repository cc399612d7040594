// The face meshing sequence's own steps on loaded faces of the reference
// host: the first selection of the failed-face remeshing, the sliver scan
// and its seeding gates, the edge pass and the common mesh step's gates; and
// an abort raised while the third face of a request is meshed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadedFaceTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qorSurfaceBoundaryLayerMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

class AdaptorSequence : public LoadedFaceTestBase {
protected:
    // The unit square, loaded, with the given element size: its width (the
    // triangle map's area over its half perimeter) is 0.5.
    AMeshSurface* loadedSquare(double size)
    {
        qorhost::ReferenceMeshOptions sizes;
        sizes.defaultFaceSize = size;
        sizes.install(host);
        return loadedFace(qorhost::ReferenceGeometry::unitSquare());
    }
};

// ---- remeshing of failed faces: what happens before any face is retried

TEST_F(AdaptorSequence, RemeshFailedFacesWithoutCandidates)
{
    AMeshSurface* face = loadedSquare(1.0);
    ASSERT_NE(face, nullptr);
    IMeshFace* faces[] = {face};
    struct Case {
        const char* what;
        int status;
        double scale;
        double threshold;
        int expected;
        double thresholdAfter;
    };
    const Case cases[] = {
        // Below 0.1 nothing is remeshed and the threshold stays.
        {"threshold below 0.1", 1, 1.0, 0.05, 0, 0.05},
        // No face needs remeshing: the caller's threshold grows by 1.5.
        {"meshed face", 0, 1.0, 0.8, 0, 1.2},
        // A failed face whose scale is used up cannot be retried.
        {"failed face at scale 0.1", 1, 0.1, 0.8, 1, 0.8},
        {"unmeshed face at scale 0.05", -2, 0.05, 1.0, 1, 1.0},
    };
    for (const Case& c : cases) {
        face->setMeshState(c.status);
        face->setSizeScale(c.scale);
        double threshold = c.threshold;
        bool abortFlag = true;
        const int code =
            qorSurfaceMesherAdaptor::remeshFailedFaces(nullptr, 1, faces, false, &threshold, &abortFlag);
        EXPECT_EQ(code, c.expected) << c.what;
        EXPECT_DOUBLE_EQ(threshold, c.thresholdAfter) << c.what;
        EXPECT_FALSE(abortFlag) << c.what;
        EXPECT_DOUBLE_EQ(face->querySizeScale(), c.scale) << c.what;
    }
}

TEST_F(AdaptorSequence, RemeshFailedFacesDoesNothingForNoFaces)
{
    double threshold = 0.8;
    EXPECT_EQ(qorSurfaceMesherAdaptor::remeshFailedFaces(nullptr, 0, nullptr, false, &threshold), 0);
    EXPECT_DOUBLE_EQ(threshold, 0.8);
}

// ---- topological slivers

TEST_F(AdaptorSequence, SliverScanFlagsByWidthOverSize)
{
    struct Case {
        double size;
        unsigned int flag;
        bool listed;
    };
    // Width 0.5: below 10 % of 6 and of 60, below 1 % of 60 only.
    const Case cases[] = {{1.0, 0u, false}, {6.0, 0x400u, false}, {60.0, 0x800u, true}};
    for (const Case& c : cases) {
        restart();
        AMeshSurface* face = loadedSquare(c.size);
        ASSERT_NE(face, nullptr);
        const unsigned int before = face->queryAttributeFlags();
        IMeshFace* faces[] = {face};
        const std::vector<IMeshFace*> slivers = qorSurfaceMesherAdaptor::findTopoSliverFaces(1, faces);
        EXPECT_EQ(slivers.size(), c.listed ? 1u : 0u) << "size " << c.size;
        EXPECT_EQ(face->queryAttributeFlags() & 0xC00u & ~before, c.flag) << "size " << c.size;
    }
}

TEST_F(AdaptorSequence, SliverSeedingOnlyInTriangleMeshing)
{
    AMeshSurface* face = loadedSquare(60.0);
    ASSERT_NE(face, nullptr);
    IMeshFace* faces[] = {face};
    ASSERT_EQ(qorSurfaceMesherAdaptor::findTopoSliverFaces(1, faces).size(), 1u);
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedEdgesOnTopoSliverFace(0, faces), 0);
    // Quad meshing seeds nothing, whatever the flags.
    setMeshingMode(3);
    EXPECT_EQ(qorSurfaceMesherAdaptor::seedEdgesOnTopoSliverFace(1, faces), 0);
}

// A 10 x 0.1 strip at element size 20: width 10 / 10.1, a sliver of 1 %.
// Its long sides are 10 / (8 w) = 12.6 widths apart, seeded with 13
// elements; its short sides with 1, or with what they already require.
TEST_F(AdaptorSequence, SliverSeedingCountsLengthOverEightWidths)
{
    qorhost::ReferenceMeshOptions sizes;
    sizes.defaultFaceSize = 20.0;
    sizes.install(host);
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 0.1}, {0, 0.1}}, 4));
    ASSERT_NE(face, nullptr);
    setMeshingMode(0);
    IMeshFace* faces[] = {face};
    ASSERT_EQ(qorSurfaceMesherAdaptor::findTopoSliverFaces(1, faces).size(), 1u);
    std::vector<IMeshEdge*> edges = edgesOfFace(face);
    ASSERT_EQ(edges.size(), 4u);
    IMeshEdge* shortEdge = nullptr;
    for (IMeshEdge* edge : edges)
        if (edge->queryLength() < 1.0)
            shortEdge = edge;
    ASSERT_NE(shortEdge, nullptr);
    int five = 5;
    shortEdge->requestNodeCount(&five);
    const int code = qorSurfaceMesherAdaptor::seedEdgesOnTopoSliverFace(1, faces);
    EXPECT_EQ(code, 0);
    // Segments of each edge's node chain.
    auto segments = [](IMeshEdge* edge) {
        std::vector<INode*> chain(static_cast<size_t>(edge->queryNumChainNodes()) + 1, nullptr);
        return edge->getNodeChain(chain.data()) - 1;
    };
    for (IMeshEdge* edge : edges) {
        if (edge->queryLength() > 1.0)
            EXPECT_EQ(segments(edge), 13);
        else if (edge == shortEdge)
            EXPECT_EQ(segments(edge), 5);
        else
            EXPECT_EQ(segments(edge), 1);
    }
}

// ---- the common mesh step and the boundary-layer registration

TEST_F(AdaptorSequence, MeshOfNoFacesAnswersZero)
{
    EXPECT_EQ(qorSurfaceMesherAdaptor::mesh(0, nullptr, true), 0);
    IMeshFace* none[] = {nullptr};
    EXPECT_EQ(qorSurfaceMesherAdaptor::mesh(-1, none, false), 0);
}

TEST_F(AdaptorSequence, BoundaryLayerMesherRegistersFacesWithoutLayers)
{
    AMeshSurface* face = loadedSquare(1.0);
    ASSERT_NE(face, nullptr);
    qorSurfaceBoundaryLayerMesher* layers = qorSurfaceBoundaryLayerMesher::getInstance();
    layers->AddMeshFace(face);
    layers->AddMeshFace(face);
    EXPECT_EQ(layers->queryNumFaces(), 2);
    // No edge of the host carries boundary-layer settings.
    EXPECT_FALSE(layers->CollectBoundaryLayerFaces());
    EXPECT_EQ(layers->queryNumParticipatingFaces(), 0);
    EXPECT_NO_THROW(layers->GenerateLayersOnFaces());
    qorSurfaceBoundaryLayerMesher::releaseInstance();
    EXPECT_EQ(qorSurfaceBoundaryLayerMesher::getInstance()->queryNumFaces(), 0);
    qorSurfaceBoundaryLayerMesher::releaseInstance();
}

// ---- requests that place no face

// Ids the host does not know fail the request with 19 ("Face not found");
// a request of no id at all is refused with 111 ("Bad input").
TEST_F(AdaptorSequence, RequestWithoutFacesPlacesNone)
{
    use(qorhost::ReferenceGeometry::unitSquare());
    const int missing[] = {9999, 9998};
    const int code = qorSurfaceMesherAdaptor::meshFaces(2, missing);
    EXPECT_EQ(code, 19);
    // The run's meshing mode follows the element shape option (triangles).
    EXPECT_EQ(qorMeshToolFactory::getInstance()->getMeshingMode(), 0);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshFaces(0, missing), 111);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshFaces(-1, missing), 111);
}

// ---- an abort while the third face is meshed

TEST_F(AdaptorSequence, AbortInTheThirdFaceKeepsTheFirstTwoMeshes)
{
    use(qorhost::ReferenceGeometry::separateUnitSquares(3, 2));
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = 0.25;
    options.install(host);
    std::vector<int> ids;
    for (const auto& f : model.faces())
        ids.push_back(f.id);
    ASSERT_EQ(ids.size(), 3u);
    // The host asks for the abort when the final mesh of the second face is
    // reported done: the poll before the third face raises it.
    const std::string second = "Final Meshing Surfaces, Entity::Face Tag =" + std::to_string(ids[1]) + " ";
    host.debug.on_writeProgressText = [this, second](const char* text) {
        if (text != nullptr && std::string(text).find(second) != std::string::npos)
            host.debug.abortRequested = true;
        return 0;
    };
    int code = 0;
    try {
        qorSurfaceMesherAdaptor::meshFaces(3, ids.data());
    } catch (const TYX::CaeQor::Error& error) {
        code = error.queryCode();
    }
    ASSERT_EQ(code, 27);
    EXPECT_TRUE(factory().getMeshSurface(ids[0], 0, 0)->isMeshed());
    EXPECT_TRUE(factory().getMeshSurface(ids[1], 0, 0)->isMeshed());
    EXPECT_FALSE(factory().getMeshSurface(ids[2], 0, 0)->isMeshed());
}

}  // namespace
