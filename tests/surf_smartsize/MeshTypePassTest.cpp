// The faces' mesh-type pass run by the sampler in quad-dominant meshing,
// and the boundary seeding of a face list.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "SmartSizeTestSupport.h"
#include "qorSurfaceSampler.h"

namespace {

class MeshTypePassTest : public MeshGeometryTestBase {
protected:
    // Both squares made outside quad-dominant meshing (so that their
    // creation gives them no classification), with these host mesh types.
    void load(const std::map<int, int>& typesByFace)
    {
        squares = twoSquares(4);
        use(squares.geometry);
        host.meshFace.on_queryShapeCode = [typesByFace](int id, int* code) {
            auto it = typesByFace.find(id);
            if (it == typesByFace.end())
                return false;
            *code = it->second;
            return true;
        };
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 0.25;
            return 0;
        };
        setMeshingMode(0);
        faces.clear();
        for (int id : {squares.first, squares.second}) {
            IMeshFace* face = factory().getMeshSurface(id, 0, 0);
            ASSERT_NE(face, nullptr);
            ASSERT_EQ(face->load(), 0);
            face->setMeshState(-2);
            faces.push_back(face);
        }
    }

    TwoSquares squares;
    std::vector<IMeshFace*> faces;
};

// In mode 3 a face of host mesh type 14 becomes a dimple and one of type
// 20 a box around a hole; the pass answers 0.  In other modes it changes
// no face and answers the mode.
TEST_F(MeshTypePassTest, HostMeshTypesTakeEffectInQuadDominantMeshing)
{
    struct Case {
        int mode;
        int firstType;
        int answer;
        bool dimple;
        bool box;
    };
    for (const Case& c : {Case{3, 14, 0, true, false}, Case{3, 20, 0, false, true}, Case{3, 8, 0, false, false},
                          Case{0, 14, 0, false, false}, Case{7, 20, 7, false, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.firstType);
        restart();
        load({{twoSquares(4).first, c.firstType}});
        ASSERT_FALSE(faces[0]->isDimple());
        ASSERT_FALSE(faces[0]->isBoxWithHole());
        setMeshingMode(c.mode);
        OwnSampler sampler;
        EXPECT_EQ(sampler.applyFaceMeshType(2, faces.data()), c.answer);
        EXPECT_EQ(faces[0]->isDimple(), c.dimple);
        EXPECT_EQ(faces[0]->isBoxWithHole(), c.box);
        EXPECT_FALSE(faces[1]->isDimple());
        EXPECT_FALSE(faces[1]->isBoxWithHole());
    }
}

// A null entry in the list is passed over; an empty list answers 0.
TEST_F(MeshTypePassTest, NullAndEmptyLists)
{
    load({});
    setMeshingMode(3);
    OwnSampler sampler;
    IMeshFace* list[] = {nullptr, faces[1]};
    EXPECT_EQ(sampler.applyFaceMeshType(2, list), 0);
    EXPECT_EQ(sampler.applyFaceMeshType(0, nullptr), 0);
}

// Seeding a face list discretises the boundaries of its faces: every edge
// of both squares carries a node chain at the face size, every face is
// marked done, and the shared edge is discretised once.
TEST_F(MeshTypePassTest, SeedingDiscretisesTheFaceBoundaries)
{
    load({});
    setMeshingMode(3);
    OwnSampler sampler;
    EXPECT_EQ(sampler.seedFaceEdges(2, faces.data()), 0);
    for (IMeshFace* face : faces) {
        EXPECT_EQ(face->querySamplingMark(), 0);
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        ASSERT_EQ(edges.size(), 4u);
        for (IMeshEdge* edge : edges) {
            EXPECT_EQ(edge->queryNumNodes(), 5);
        }
    }
    EXPECT_EQ(sampler.seedFaceEdges(0, nullptr), 0);
}

}  // namespace
