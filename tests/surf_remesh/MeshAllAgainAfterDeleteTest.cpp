// Every face of a plate meshed, every face mesh deleted, and every face
// meshed again in one process: the second run meets none of the first run's
// working maps and gives the same element counts, on each road a host takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

// Each case is one row of settings that the test body copies into the host options before it
// starts a run. The geometry is held as a function pointer, so it is built inside the test and not
// when the cases are registered.
struct RemeshAllCase {
    const char* name;
    qorhost::ReferenceGeometry (*model)();
    double size;
    int shape;
    int mesherOption;
    int optionFlags;
};

// The name becomes the last part of the test's full name, so googletest needs it unique within the
// suite and made of letters, digits or underscores.
std::string remeshAllCaseName(const ::testing::TestParamInfo<RemeshAllCase>& info) { return info.param.name; }

class MeshAllAgainAfterDelete : public ::testing::TestWithParam<RemeshAllCase> {
protected:
    void TearDown() override { qorEnd(); }

    // Counts come back in the order of the ids given, so comparing two results compares them face
    // by face, not just their totals.
    static std::vector<int> elementCounts(const std::vector<int>& faces)
    {
        std::vector<int> counts;
        for (int id : faces)
            counts.push_back(qorQueryNumFaceElements(id));
        return counts;
    }
};

TEST_P(MeshAllAgainAfterDelete, SameElementCountsTheSecondTime)
{
    const RemeshAllCase& c = GetParam();
    qorhost::ReferenceMeshOptions options;
    // One shape value feeds both options, so the host never asks for one shape overall and another
    // per face.
    options.elementShape = c.shape;
    options.faceElementType = c.shape;
    options.mesherOption = c.mesherOption;
    options.optionFlags = c.optionFlags;
    options.defaultFaceSize = c.size;
    qorhost::FlatRun run(c.model(), options);
    ASSERT_EQ(run.init(), 0);
    std::vector<int>& faces = run.faceIds();
    const int n = static_cast<int>(faces.size());

    ASSERT_EQ(qorMeshFaces(n, faces.data()), 0);
    const std::vector<int> first = elementCounts(faces);
    // Without this check, a first run that made no elements would match an equally empty second
    // run.
    for (int count : first)
        ASSERT_GT(count, 0);

    // All meshes are deleted before any face is meshed again, so the second request starts with no
    // face of the plate still meshed.
    for (int id : faces) {
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->deleteMesh(true), 0);
        EXPECT_EQ(qorQueryNumFaceElements(id), 0);
    }

    ASSERT_EQ(qorMeshFaces(n, faces.data()), 0);
    EXPECT_EQ(elementCounts(faces), first);
}

using qorhost::ReferenceGeometry;

// Values follow the struct's order: CircularHoleDelaunay, for example, runs at size 1.0 with shape
// 3, mesher option 5 and flags 0x2. The last case wraps its geometry in a lambda because that
// function takes a count, while the model pointer takes no arguments; having no captures, the
// lambda converts to that pointer.
INSTANTIATE_TEST_SUITE_P(
    FourPlates, MeshAllAgainAfterDelete,
    ::testing::Values(
        RemeshAllCase{"SquareHoleTriangles", &ReferenceGeometry::squarePlateWithSquareHole, 1.0, 3, 0, 0},
        RemeshAllCase{"CircularHoleTriangles", &ReferenceGeometry::plateWithCircularHole, 1.0, 3, 0, 0},
        RemeshAllCase{"LPlateTriangles", &ReferenceGeometry::lShapedPlate, 0.25, 3, 0, 0},
        RemeshAllCase{"QuarterAnnulusTriangles", &ReferenceGeometry::quarterAnnulus, 0.2, 3, 0, 0},
        RemeshAllCase{"CircularHoleDelaunay", &ReferenceGeometry::plateWithCircularHole, 1.0, 3, 5, 0x2},
        RemeshAllCase{"SquareHoleQuads", &ReferenceGeometry::squarePlateWithSquareHole, 1.0, 4, 0, 0},
        RemeshAllCase{"CircularHoleQuads", &ReferenceGeometry::plateWithCircularHole, 1.0, 4, 0, 0},
        RemeshAllCase{"LPlateQuads", &ReferenceGeometry::lShapedPlate, 0.25, 4, 0, 0},
        RemeshAllCase{"QuarterAnnulusQuads", &ReferenceGeometry::quarterAnnulus, 0.2, 4, 0, 0},
        RemeshAllCase{"CircularHolePavedQuads", &ReferenceGeometry::plateWithCircularHole, 1.0, 4, 1, 0},
        RemeshAllCase{"QuarterAnnulusConvertedQuads", &ReferenceGeometry::quarterAnnulus, 0.2, 4, 6, 0},
        RemeshAllCase{"SeveralPlatesInOneRequest",
                      [] { return ReferenceGeometry::squarePlatesWithSquareHoles(3); }, 1.0, 4, 0, 0}),
    remeshAllCaseName);

}  // namespace
