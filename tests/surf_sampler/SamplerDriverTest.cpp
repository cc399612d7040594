// The surface sampler's driver over a face list, its per-face loop and its
// choice of the sample generator.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "C2DCMUMeshGen.h"
#include "C2DTQMMeshGen.h"
#include "IMeshFace.h"
#include "ReferenceShapeFaces.h"
#include "ReportCaptureTestBase.h"
#include "SamplerTestSupport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceSampler.h"
#include "qor_error.h"

using qorhost::Corners2;
using qorhost::ReferenceGeometry;

namespace {

// A plate with `holes` small square holes in rows of twenty.
ReferenceGeometry plateWithManyHoles(int holes)
{
    const int rows = (holes + 19) / 20;
    const Corners2 outer{{0, 0}, {42, 0}, {42, 2.0 * rows + 2}, {0, 2.0 * rows + 2}};
    std::vector<Corners2> squares;
    for (int k = 0; k < holes; ++k) {
        const double x = 1.0 + 2.0 * (k % 20);
        const double y = 1.0 + 2.0 * (k / 20);
        squares.push_back({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
    }
    return qorhost::plateWithPolygonHoles(outer, squares, 1);
}

}  // namespace

class SamplerDriverTest : public ReportCaptureTestBase {
protected:
    // The faces of the three-face model, as the factory gives them.
    std::vector<IMeshFace*> threeFaces()
    {
        use(ReferenceGeometry::threeFacesOnOneLine());
        std::vector<IMeshFace*> faces;
        for (const auto& face : model.faces())
            faces.push_back(factory().getMeshSurface(face.id, 0, 0));
        return faces;
    }
    IMeshFace* firstFace(ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }
};

TEST_F(SamplerDriverTest, OneInstanceUntilReleased)
{
    qorSurfaceSampler* sampler = qorSurfaceSampler::getInstance();
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(qorSurfaceSampler::getInstance(), sampler);
    EXPECT_EQ(qorMeshToolFactory::getInstance()->getSurfaceMesher(4), sampler);
    qorSurfaceSampler::releaseInstance();
    qorSurfaceSampler* again = qorSurfaceSampler::getInstance();
    ASSERT_NE(again, nullptr);
    qorSurfaceSampler::releaseInstance();
}

// Each boundary step's code goes up as a thrown integer and the steps
// after it do not run; with every step clean each face is sampled once.
TEST_F(SamplerDriverTest, BoundaryStepsRunInOrderAndRaiseTheirCodes)
{
    std::vector<IMeshFace*> faces = threeFaces();
    const std::vector<std::string> order{"seams",     "vertexSizes", "limitEdges", "grading",
                                         "boundaries", "parity",      "hostEdges"};
    {
        TestSampler sampler;
        EXPECT_EQ(sampler.mesh(3, faces.data()), 0);
        EXPECT_EQ(sampler.steps, order);
        EXPECT_EQ(sampler.sampled, faces);
    }
    for (const std::string failing : {"limitEdges", "grading", "boundaries", "parity", "hostEdges"}) {
        TestSampler sampler;
        sampler.codes[failing] = 17;
        try {
            sampler.mesh(3, faces.data());
            ADD_FAILURE() << failing << ": no code raised";
        } catch (int code) {
            EXPECT_EQ(code, 17) << failing;
        }
        EXPECT_EQ(sampler.steps.back(), failing);
        EXPECT_TRUE(sampler.sampled.empty()) << failing;
    }
}

// Context 1 and the skip-post-checks option end after the boundary passes
// with a raised 0: no face is sampled.
TEST_F(SamplerDriverTest, ContextOneAndSkipOptionEndAfterTheBoundaries)
{
    std::vector<IMeshFace*> faces = threeFaces();
    for (int variant = 0; variant < 2; ++variant) {
        host.meshOptions.on_querySkipPostChecksOption = [variant] { return variant == 1; };
        qorOptionCache::resetAll();
        qorRunState::setSurfaceMeshingContext(variant == 0 ? 1 : 0);
        TestSampler sampler;
        try {
            sampler.mesh(3, faces.data());
            ADD_FAILURE() << "variant " << variant << ": nothing raised";
        } catch (int code) {
            EXPECT_EQ(code, 0) << variant;
        }
        EXPECT_EQ(sampler.steps.back(), "hostEdges") << variant;
        EXPECT_TRUE(sampler.sampled.empty()) << variant;
    }
}

// An abort request while the third face is sampled stops the loop after it
// with code 27 and the user-abort line.
TEST_F(SamplerDriverTest, AbortInTheThirdFaceStopsTheLoop)
{
    std::vector<IMeshFace*> faces = threeFaces();
    faces.push_back(faces[0]);
    TestSampler sampler;
    sampler.onGenerate = [&](IMeshFace* face) {
        if (sampler.sampled.size() == 3)
            host.debug.abortRequested = true;
        (void)face;
    };
    try {
        sampler.meshInterior(4, faces.data());
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 27);
    }
    EXPECT_EQ(sampler.sampled.size(), 3u);
    EXPECT_NE(channel1().find("qorSurfaceSampler::meshInterior- User Abort"), std::string::npos);
}

// A face whose sampling fails with anything but the library's error is
// marked failed and reported, and the others are still sampled; the
// library's own error (here: a part not built) passes through.
TEST_F(SamplerDriverTest, OtherFailuresFailOnlyTheirFace)
{
    std::vector<IMeshFace*> faces = threeFaces();
    for (IMeshFace* face : faces)
        face->setMeshState(-2);
    {
        TestSampler sampler;
        sampler.onGenerate = [&](IMeshFace* face) {
            if (face == faces[1])
                throw 7;
        };
        EXPECT_EQ(sampler.meshInterior(3, faces.data()), 0);
        EXPECT_EQ(sampler.sampled, faces);
        EXPECT_EQ(faces[0]->queryMeshState(), -2);
        EXPECT_EQ(faces[1]->queryMeshState(), 1);
        EXPECT_EQ(faces[2]->queryMeshState(), -2);
        ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
        EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 7);
        EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, faces[1]->queryAppId());
        EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
    }
    {
        TestSampler sampler;
        sampler.onGenerate = [&](IMeshFace* face) {
            if (face == faces[0])
                QOR_NOT_YET_BUILT();
        };
        EXPECT_THROW(sampler.meshInterior(3, faces.data()), TYX::CaeQor::Error);
        EXPECT_EQ(sampler.sampled.size(), 1u);
    }
}

// Faces that failed, lack frozen data or are unmeshable get no sample mesh.
TEST_F(SamplerDriverTest, FailedFacesAreSkipped)
{
    IMeshFace* face = firstFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    TestSampler sampler;
    sampler.useBaseGenerateMesh = true;
    for (int status : {1, 93}) {
        face->setMeshState(status);
        EXPECT_EQ(sampler.generateMesh(face), 1) << status;
        EXPECT_EQ(face->queryMeshState(), status);
    }
    face->setMeshState(-2);
    face->setMeshFaceStatus(0x100);
    EXPECT_EQ(sampler.generateMesh(face), 1);
}

// 200 loops keep the face's generator.  A face of 201 loops is handed to the
// triangulator when no loop is flagged (none is: nothing flags a loop) and
// the face has no mapped holes.
TEST_F(SamplerDriverTest, FaceOfManyLoopsWithoutAFlaggedLoopGoesToTheTriangulator)
{
    {
        IMeshFace* face = firstFace(plateWithManyHoles(199));
        ASSERT_EQ(face->queryNumLoops(), 200);
        face->set2DMesherType(0);
        TestSampler sampler;
        EXPECT_FALSE(sampler.chooseSampleGenerator(face));
        EXPECT_EQ(face->query2DMesherType(), 0);
    }
    restart();
    IMeshFace* face = firstFace(plateWithManyHoles(200));
    ASSERT_EQ(face->queryNumLoops(), 201);
    face->set2DMesherType(0);
    face->setMeshState(-2);
    TestSampler sampler;
    ASSERT_FALSE(face->hasMappedHoles());
    EXPECT_TRUE(sampler.chooseSampleGenerator(face));
    EXPECT_EQ(face->query2DMesherType(), 2);
}

// Under the host's option bit the host's answer decides: 0 gives the
// triangulator with its quality switch (5) unless multiblock decomposition
// is asked for (1 or 2), which gives 2; a positive answer gives 2.
TEST_F(SamplerDriverTest, HostOptionBitLetsTheHostDecide)
{
    const struct {
        int answer;
        int multiblock;
        int type;
    } cases[] = {{0, 0, 5}, {0, 1, 2}, {0, 2, 2}, {1, 0, 2}};
    for (const auto& c : cases) {
        restart();
        host.meshOptions.on_queryOptionFlags = [] { return 2; };
        host.meshOptions.on_queryMultiblockOption = [c] { return c.multiblock; };
        host.meshFace.on_getDependencyRecord = [c](int, QOR_TzFaceDependency* record) {
            EXPECT_EQ(record->iMasterFaceId, 3);
            record->iMasterFaceId = c.answer;
            return 0;
        };
        IMeshFace* face = firstFace(ReferenceGeometry::squarePlateWithSquareHole());
        face->set2DMesherType(0);
        TestSampler sampler;
        EXPECT_TRUE(sampler.chooseSampleGenerator(face));
        EXPECT_EQ(face->query2DMesherType(), c.type) << c.answer << " " << c.multiblock;
    }
}

// The sampler reads type 7 (the host's choice) as the TQM generator.
TEST_F(SamplerDriverTest, GeneratorOfTheFaceType)
{
    IMeshFace* face = firstFace(ReferenceGeometry::squarePlateWithSquareHole());
    TestSampler sampler;
    face->set2DMesherType(7);
    EXPECT_NE(dynamic_cast<C2DTQMMeshGen*>(sampler.select2DMesher(face)), nullptr);
    face->set2DMesherType(5);
    EXPECT_NE(dynamic_cast<C2DCMUMeshGen*>(sampler.select2DMesher(face)), nullptr);
    face->set2DMesherType(2);
    EXPECT_NE(dynamic_cast<C2DCMUMeshGen*>(sampler.select2DMesher(face)), nullptr);
    EXPECT_EQ(sampler.select2DMesher(nullptr), nullptr);
}
