// The sampler's medial-axis road on separate unit squares: the element
// sizes from the boundary spacing and the small-face switch, the
// triangulator chosen, the common driver run (its steps recorded here) and
// a medial object left on every face.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMedialObject.h"
#include "LoadedFaceTestBase.h"
#include "qorRunState.h"
#include "qorSurfaceSampler.h"

namespace {

class RoadSampler : public qorSurfaceSampler {
public:
    std::vector<std::string> steps;
    std::map<std::string, int> codes;
    std::vector<IMeshFace*> sampled;
    std::vector<IMeshFace*> pointMeshed;

    int moveSeamFacesFirst(int, IMeshFace**) override { return step("seams"); }
    int assignVertexSizes(int, IMeshFace**) override { return step("vertexSizes"); }
    int limitEdgeSizesByFaces(int, IMeshFace**) override { return step("limitEdges"); }
    int synchronizeGrading(int, IMeshFace**) override { return step("grading"); }
    int discretizeFaceBoundaries(int, IMeshFace**) override { return step("boundaries"); }
    int modifyBoundaryDiscretizationForParity(int, IMeshFace**) override { return step("parity"); }
    int checkHostFlaggedEdges(int, IMeshFace**) override { return step("hostEdges"); }
    // The sample map stands in as the face's loaded map.
    int generateMesh(IMeshFace* face) override
    {
        sampled.push_back(face);
        face->setTriangleMap(face->getLoadedTriangleMap());
        return 0;
    }
    int meshWithLoopPoints(IMeshFace* face) override
    {
        pointMeshed.push_back(face);
        face->setTriangleMap(face->getLoadedTriangleMap());
        return step("loopPoints");
    }

private:
    int step(const std::string& name)
    {
        steps.push_back(name);
        auto it = codes.find(name);
        return it != codes.end() ? it->second : 0;
    }
};

class SamplerMedialRoad : public LoadedFaceTestBase {
protected:
    // Three separate unit squares with two facet segments a side, loaded.
    void SetUp() override
    {
        LoadedFaceTestBase::SetUp();
        host.meshOptions.on_querySmallFeatureFactor = [] { return 0.1; };
        qorhost::ReferenceGeometry squares = qorhost::ReferenceGeometry::separateUnitSquares(3, 2);
        squares.withholdParameters = true;
        use(std::move(squares));
        for (const auto& f : model.faces()) {
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            ASSERT_NE(face, nullptr);
            face->load();
            faces.push_back(face);
        }
    }

    static double sizeOf(IMeshFace* face)
    {
        double size = 0.0;
        face->queryElementSize(&size);
        return size;
    }

    std::vector<IMeshFace*> faces;
    RoadSampler sampler;
};

}  // namespace

TEST_F(SamplerMedialRoad, OneSmallFaceCapsItselfAndEveryLaterFace)
{
    ASSERT_EQ(faces.size(), 3u);
    // Width 0.5 each; the middle face alone is small for its size:
    // 0.5 < 0.1 x 100 x 1.2, not 0.5 < 0.1 x 1 x 1.2.
    faces[0]->setElementSize(1.0);
    faces[1]->setElementSize(100.0);
    faces[2]->setElementSize(1.0);
    const double mean = CUtilMeshFace::meanBoundarySegmentLength(faces[0]);
    ASSERT_GT(mean, 0.25);

    EXPECT_EQ(sampler.generateMedialAxis(3, faces.data()), 0);
    // The first face: its mean segment; from the second on a quarter of the
    // shortest edge (1.0), below the mean segment.
    EXPECT_EQ(sizeOf(faces[0]), mean);
    EXPECT_EQ(sizeOf(faces[1]), 0.25);
    EXPECT_EQ(sizeOf(faces[2]), 0.25);
    for (IMeshFace* face : faces) {
        EXPECT_EQ(face->query2DMesherType(), 2);
        ASSERT_NE(face->queryMedialObject(), nullptr);
        EXPECT_FALSE(face->queryMedialObject()->isPruned());
    }
    EXPECT_EQ(sampler.sampled, faces);
    EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 2);
}

TEST_F(SamplerMedialRoad, WithoutSmallFacesEachFaceTakesItsMeanSegment)
{
    std::vector<double> means;
    for (IMeshFace* face : faces) {
        face->setElementSize(1.0);
        means.push_back(CUtilMeshFace::meanBoundarySegmentLength(face));
    }
    IMeshFace* list[] = {faces[0], nullptr, faces[1], faces[2]};
    EXPECT_EQ(sampler.generateMedialAxis(4, list, true, false), 0);
    for (size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(sizeOf(faces[i]), means[i]);
        ASSERT_NE(faces[i]->queryMedialObject(), nullptr);
        EXPECT_TRUE(faces[i]->queryMedialObject()->isPruned());
    }
}

TEST_F(SamplerMedialRoad, AFailingDriverStopsBeforeAnyMedialObject)
{
    sampler.codes["grading"] = 42;
    EXPECT_EQ(sampler.generateMedialAxis(3, faces.data()), 42);
    for (IMeshFace* face : faces) {
        EXPECT_EQ(face->queryMedialObject(), nullptr);
        EXPECT_EQ(face->query2DMesherType(), 2);
    }
    EXPECT_TRUE(sampler.sampled.empty());
}

TEST_F(SamplerMedialRoad, TheAlternatePathMeshesEachFaceWithLoopPointsAndEnds)
{
    qorRunState::setFreeMapAlternatePath(1);
    EXPECT_EQ(sampler.generateMedialAxis(3, faces.data()), 0);
    // The common driver does not run; each face goes through its loop points.
    EXPECT_TRUE(sampler.sampled.empty());
    EXPECT_EQ(sampler.pointMeshed, faces);
    for (IMeshFace* face : faces)
        EXPECT_NE(face->queryMedialObject(), nullptr);
    EXPECT_FALSE(qorRunState::isFreeMapAlternatePath());
}

TEST_F(SamplerMedialRoad, AFaceWithoutATriangulationKeepsItsFailedObject)
{
    // No sample map: the medial build of every face fails, each face keeps
    // its object, and the last face's code is the result.
    struct NoSample : RoadSampler {
        int generateMesh(IMeshFace* face) override
        {
            sampled.push_back(face);
            face->setTriangleMap(nullptr);
            return 0;
        }
    } bare;
    const int result = bare.generateMedialAxis(3, faces.data());
    EXPECT_NE(result, 0);
    EXPECT_EQ(bare.sampled.size(), 3u);
    for (IMeshFace* face : faces)
        EXPECT_NE(face->queryMedialObject(), nullptr);
}

TEST_F(SamplerMedialRoad, NoFacesNothingToDo)
{
    EXPECT_EQ(sampler.generateMedialAxis(0, faces.data()), 0);
    EXPECT_EQ(sampler.generateMedialAxis(3, nullptr), 0);
    EXPECT_TRUE(sampler.steps.empty());
}
