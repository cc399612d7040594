// The surface boundary-layer mesher on its own: which registered faces take
// part, the request without a layer module, and the test that puts back a
// node move turning an element over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "qorBLMMLibrary.h"
#include "qorSurfaceBoundaryLayerMesher.h"

namespace {

class TopoVertex : public qorhost::MeshVertexAdapter {
public:
    explicit TopoVertex(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryDisplayId() const override { return m_iId; }

private:
    int m_iId;
};

// An edge between two vertices; it carries a layer for the face whose host
// id is `layerFace` (0: none).
class TopoEdge : public qorhost::MeshEdgeAdapter {
public:
    TopoEdge(int id, IMeshVertex* a, IMeshVertex* b, int layerFace = 0)
        : m_iId(id), m_pzStart(a), m_pzEnd(b), m_iLayerFace(layerFace)
    {
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    IMeshVertex* queryStartVertex() override { return m_pzStart; }
    IMeshVertex* queryEndVertex() override { return m_pzEnd; }
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    bool getEdgeSettingsEx(int face, void* type, void* layers, void* first, void* other) override
    {
        if (face != m_iLayerFace)
            return false;
        *static_cast<int*>(type) = 1;
        *static_cast<int*>(layers) = 3;
        *static_cast<double*>(first) = 0.1;
        *static_cast<double*>(other) = 1.2;
        return true;
    }
    std::vector<IMeshFace*> faces;

private:
    int m_iId;
    IMeshVertex* m_pzStart;
    IMeshVertex* m_pzEnd;
    int m_iLayerFace;
};

// A face of edges; any question about its mesh fails (code 3), so a test
// sees that the mesher left it alone.
class TopoFace : public qorhost::MeshFaceAdapter {
public:
    TopoFace(int id, std::vector<TopoEdge*> edges) : m_iId(id), m_zEdges(std::move(edges))
    {
        for (TopoEdge* edge : m_zEdges)
            edge->faces.push_back(this);
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return 100 + m_iId; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out.assign(m_zEdges.begin(), m_zEdges.end()); }

private:
    int m_iId;
    std::vector<TopoEdge*> m_zEdges;
};

// Four squares: face 1 with a layer on its edge 1 (v0-v1); face 2 shares
// edge 2 (v1-v2), which touches the layer edge's end; face 3 stands apart;
// face 4 shares edge 4 (v3-v0) but is never registered.
struct TopoModel {
    TopoVertex v[8] = {TopoVertex{1}, TopoVertex{2}, TopoVertex{3}, TopoVertex{4},
                       TopoVertex{5}, TopoVertex{6}, TopoVertex{7}, TopoVertex{8}};
    TopoEdge e1{1, &v[0], &v[1], 101};
    TopoEdge e2{2, &v[1], &v[2]};
    TopoEdge e3{3, &v[2], &v[3]};
    TopoEdge e4{4, &v[3], &v[0]};
    TopoEdge e5{5, &v[4], &v[5]};
    TopoEdge e6{6, &v[5], &v[6]};
    TopoEdge e7{7, &v[6], &v[4]};
    TopoEdge e8{8, &v[2], &v[7]};
    TopoEdge e9{9, &v[7], &v[1]};
    TopoEdge e10{10, &v[3], &v[7]};
    TopoFace f1{1, {&e1, &e2, &e3, &e4}};
    TopoFace f2{2, {&e2, &e8, &e9}};
    TopoFace f3{3, {&e5, &e6, &e7}};
    TopoFace f4{4, {&e4, &e10}};
};

class SurfaceLayerMesherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("VUQE_RZA_DIR");
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
    }
    void TearDown() override
    {
        qorSurfaceBoundaryLayerMesher::releaseInstance();
        qorBLMMLibrary::release();
    }
};

TEST_F(SurfaceLayerMesherTest, OnlyRegisteredFacesAtTheLayerEdgeTakePart)
{
    TopoModel model;
    qorSurfaceBoundaryLayerMesher* mesher = qorSurfaceBoundaryLayerMesher::getInstance();
    for (IMeshFace* face : {static_cast<IMeshFace*>(&model.f1), static_cast<IMeshFace*>(&model.f2),
                            static_cast<IMeshFace*>(&model.f3)})
        mesher->AddMeshFace(face);
    EXPECT_EQ(mesher->queryNumFaces(), 3);
    EXPECT_TRUE(mesher->CollectBoundaryLayerFaces());
    // Faces 1 and 2; not face 3 (apart) nor face 4 (not registered).
    EXPECT_EQ(mesher->queryNumParticipatingFaces(), 2);
}

TEST_F(SurfaceLayerMesherTest, NoLayerEdgeNoFaceTakesPartAndNothingLoads)
{
    TopoModel model;
    qorSurfaceBoundaryLayerMesher* mesher = qorSurfaceBoundaryLayerMesher::getInstance();
    mesher->AddMeshFace(&model.f2);
    mesher->AddMeshFace(&model.f3);
    EXPECT_FALSE(mesher->CollectBoundaryLayerFaces());
    EXPECT_EQ(mesher->reportErrorCode(), 0);
    EXPECT_FALSE(qorBLMMLibrary::hasInstance());
}

TEST_F(SurfaceLayerMesherTest, WithoutTheModuleWarning256AndTheFacesUntouched)
{
    TopoModel model;
    qorSurfaceBoundaryLayerMesher* mesher = qorSurfaceBoundaryLayerMesher::getInstance();
    mesher->AddMeshFace(&model.f1);
    mesher->AddMeshFace(&model.f2);
    ASSERT_TRUE(mesher->CollectBoundaryLayerFaces());
    // The faces' meshes are never asked for (that would fail with code 3).
    int code = -1;
    EXPECT_NO_THROW(code = mesher->reportErrorCode());
    EXPECT_EQ(code, qorSurfaceBoundaryLayerMesher::kLibraryMissing);
    EXPECT_EQ(mesher->queryWarningCode(), 256);
    // The warning stays: no second load is tried.
    EXPECT_EQ(mesher->reportErrorCode(), 256);
    // The holder the mesher took goes with it.
    EXPECT_TRUE(qorBLMMLibrary::hasInstance());
    qorSurfaceBoundaryLayerMesher::releaseInstance();
    EXPECT_FALSE(qorBLMMLibrary::hasInstance());
}

struct MoveCase {
    const char* name;
    std::vector<std::array<double, 3>> before;
    std::vector<std::array<double, 3>> after;
    bool reversing;
};

TEST_F(SurfaceLayerMesherTest, OnlyAMoveThatTurnsAnElementOverWithALargeChangeIsPutBack)
{
    const MoveCase cases[] = {
        {"turned over, length doubled", {{0, 0, 1}}, {{0, 0, -2}}, true},
        {"turned over, length 0.4 of before", {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -0.4}}, true},
        {"turned over, small change", {{0, 0, 1}}, {{0, 0, -1.2}}, false},
        {"large change, not turned", {{0, 0, 1}}, {{0, 0, 3}}, false},
        {"tilted past a right angle, same length", {{0, 0, 1}}, {{0.9, 0, -0.1}}, false},
        {"no elements", {}, {}, false},
    };
    for (const MoveCase& c : cases)
        EXPECT_EQ(qorSurfaceBoundaryLayerMesher::isReversingMove(c.before, c.after), c.reversing) << c.name;
}

}  // namespace
