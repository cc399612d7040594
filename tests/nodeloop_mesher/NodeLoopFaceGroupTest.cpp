// Faces meshed by the node-loop method: each face of the group is meshed on
// its own, a failing face is marked on the face and the others go on.
#include <array>
#include <vector>

#include "FacadeFromFacets.h"
#include "FaceBoundaryNodes.h"
#include "NodeLoopMesherTestBase.h"
#include "ReferenceGeometry.h"

namespace nlmesher {
namespace {

class NodeLoopFaceGroup : public NodeLoopMesherTest {
protected:
    // The model's faces with their facet maps; the faces named get their
    // boundary nodes.
    std::vector<IMeshFace*> facesOf(qorhost::ReferenceGeometry geometry, const std::vector<bool>& withNodes)
    {
        use(std::move(geometry));
        std::vector<IMeshFace*> faces;
        for (size_t i = 0; i < model.faces().size(); ++i) {
            const auto& f = model.faces()[i];
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            if (!face)
                return {};
            face->setElementSize(0.25);
            face->setLoadedTriangleMap(qorhost::facadeFromFacets(f, f.id));
            face->setMeshingMethod(5);
            face->set2DMesherType(0);
            face->setElementType(3);
            (void)face->ensureOuterLoops();
            if (i < withNodes.size() && withNodes[i])
                qorhost::placeBoundaryNodes(face, model);
            faces.push_back(face);
        }
        return faces;
    }
};

TEST_F(NodeLoopFaceGroup, AFailingFaceIsMarkedAndTheNextFaceIsStillMeshed)
{
    std::vector<IMeshFace*> faces = facesOf(qorhost::ReferenceGeometry::separateUnitSquares(2, 4), {false, true});
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(mesher().meshFaces(2, faces.data()), 0);

    EXPECT_EQ(faces[0]->queryNumElements(), 0);
    EXPECT_EQ(faces[0]->queryMeshingMethod(), 5);
    EXPECT_EQ(faces[0]->queryMeshState(), 1);

    EXPECT_GT(faces[1]->queryNumElements(), 0);
    EXPECT_EQ(faces[1]->queryMeshState(), 0);
    // The face keeps the max-area plane it was meshed over.
    EXPECT_NE(faces[1]->getSpaceStrategy(), nullptr);

    // A face that already has elements is left as it is.
    const int elements = faces[1]->queryNumElements();
    EXPECT_EQ(mesher().meshFaces(1, &faces[1]), 0);
    EXPECT_EQ(faces[1]->queryNumElements(), elements);
}

TEST_F(NodeLoopFaceGroup, AFaceWhoseElementTypeMakesNoElementsFails)
{
    std::vector<IMeshFace*> faces = facesOf(qorhost::ReferenceGeometry::separateUnitSquares(1, 4), {true});
    ASSERT_EQ(faces.size(), 1u);
    faces[0]->setElementType(5);
    EXPECT_EQ(mesher().meshFaces(1, faces.data()), 0);
    EXPECT_EQ(faces[0]->queryNumElements(), 0);
    EXPECT_EQ(faces[0]->queryMeshState(), 1);
}

TEST_F(NodeLoopFaceGroup, AnEmptyOrNegativeGroupAnswersZero)
{
    EXPECT_EQ(mesher().meshFaces(-1, nullptr), 0);
    EXPECT_EQ(mesher().meshFaces(0, nullptr), 0);
}

}  // namespace
}  // namespace nlmesher
