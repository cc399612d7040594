// The virtual-face walk's next-edge choice on a face of the reference box,
// whose geometry face the host cannot mark: the walk goes on along the
// face's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "MeshGeometryTestBase.h"
#include "qor_error.h"

namespace {

class BoxFaceWalk : public MeshGeometryTestBase {};

// The other edge of the face's loop at the vertex.
IMeshEdge* otherLoopEdgeAt(const std::vector<IMeshEdge*>& edges, IMeshEdge* edge, IMeshVertex* vertex)
{
    for (IMeshEdge* e : edges)
        if (e != edge && (e->queryStartVertex() == vertex || e->queryEndVertex() == vertex))
            return e;
    return nullptr;
}

}  // namespace

// At each corner of a box face the only real continuation is the face's next
// loop edge there; an excluded continuation leaves none.
TEST_F(BoxFaceWalk, RealEdgeAtEachCornerContinuesTheWalk)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    IMeshFace* face = factory().getMeshSurface(model.volumes()[0].faces[2], 0, 0);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->queryGeomFace(), nullptr);
    ASSERT_FALSE(face->queryGeomFace()->querySurfaceFlag());
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    ASSERT_EQ(edges.size(), 4u);
    for (IMeshEdge* edge : edges) {
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
            ASSERT_NE(vertex, nullptr);
            IMeshEdge* next = otherLoopEdgeAt(edges, edge, vertex);
            ASSERT_NE(next, nullptr);
            IMeshEdge* chosen = nullptr;
            try {
                chosen = CUtilMeshEdge::chooseNextWalkEdge(face, 1.0, edge, vertex, 0, nullptr, 0, nullptr);
            } catch (const TYX::CaeQor::Error& error) {
                FAIL() << "code " << error.queryCode();
            }
            EXPECT_EQ(chosen, next) << edge->queryAppId() << " at " << vertex->queryAppId();
            IMeshEdge* excluded[1] = {next};
            EXPECT_EQ(CUtilMeshEdge::chooseNextWalkEdge(face, 1.0, edge, vertex, 1, excluded, 0, nullptr), nullptr);
        }
    }
}
