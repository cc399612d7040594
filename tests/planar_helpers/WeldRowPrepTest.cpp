// Weld-row preparation of a set of faces' loops before meshing.
#include <algorithm>
#include <utility>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "PlanarWeldRowPrep.h"
#include "SM_alloc.h"
#include "TriangleMapDoubles.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr int kFace = 301;

// The parameter-plane positions of a reference face's facet nodes by id.
struct FaceNodeMap : EmptyTriangleMap {
    explicit FaceNodeMap(const ReferenceGeometry::Face& face) : m_zFace(face) {}
    int GetNumNodes() override { return static_cast<int>(m_zFace.nodes.size()); }
    void SetTargetSize(double) override {}
    int FindNodes3d(int nodeId, const double*, int* matches) override
    {
        int k = 0;
        for (size_t i = 0; i < m_zFace.nodes.size() && k < 20; ++i)
            if (m_zFace.nodes[i] == nodeId)
                matches[k++] = static_cast<int>(i);
        return k;
    }
    void GetNodeIds(int, std::vector<int>& out) override { out = m_zFace.nodes; }
    void GetNodeParam(int node, double* out) override
    {
        out[0] = m_zFace.uv[static_cast<size_t>(node)][0];
        out[1] = m_zFace.uv[static_cast<size_t>(node)][1];
    }
    const ReferenceGeometry::Face m_zFace;
};

class WeldRowPrepTest : public MeshGeometryTestBase {
protected:
    IMeshFace* loadFace()
    {
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face != nullptr && face->getTriangleMap() == nullptr)
            face->setTriangleMap(new FaceNodeMap(model.faces()[0]));
        return face;
    }

    // Soft-point counts of the face's edges by host id.
    static std::vector<std::pair<int, int>> softPointCounts(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
        edges.resize(static_cast<size_t>(face->getEdges(edges.data())));
        std::vector<std::pair<int, int>> out;
        for (IMeshEdge* e : edges)
            out.emplace_back(e->queryAppId(), e->queryNumSoftPoints());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

// A row of 3 elements on the square's bottom edge reaches both neighbours
// through every step of the loop's weld-row data.
TEST_F(WeldRowPrepTest, RowsOfAFaceBecomeSoftPointsOnItsLoop)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::weldRowSquare());
    IMeshFace* face = loadFace();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->hasWeldRows());
    IMeshFace* faces[] = {nullptr, face};
    EXPECT_EQ(buildWeldRowLoopData(2, faces), 0);
    EXPECT_EQ(softPointCounts(face), (std::vector<std::pair<int, int>>{{201, 0}, {202, 3}, {203, 0}, {204, 3}}));
}

TEST_F(WeldRowPrepTest, FacesWithoutRowsAreLeftAlone)
{
    use(ReferenceGeometry::weldRowSquare());
    IMeshFace* face = loadFace();
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(face->hasWeldRows());
    EXPECT_EQ(buildWeldRowLoopData(1, &face), 0);
    EXPECT_EQ(softPointCounts(face), (std::vector<std::pair<int, int>>{{201, 0}, {202, 0}, {203, 0}, {204, 0}}));
    EXPECT_EQ(buildWeldRowLoopData(0, nullptr), 0);
}

TEST_F(WeldRowPrepTest, ExhaustedMemoryForTheLoopListRaises28)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::weldRowSquare());
    IMeshFace* face = loadFace();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->hasWeldRows());
    SM_test_fail_allocation_after(1);
    int code = 0;
    try {
        buildWeldRowLoopData(1, &face);
    } catch (qor_TeGeneralErrorType e) {
        code = static_cast<int>(e);
    }
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(code, 28);
}
