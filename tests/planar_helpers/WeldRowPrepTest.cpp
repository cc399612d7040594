// Weld-row preparation of a set of faces' loops before meshing.
#include <algorithm>
#include <utility>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "PlanarWeldRowPrep.h"
#include "ReferenceFaceNodeMap.h"
#include "SM_alloc.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr int kFace = 301;

class WeldRowPrepTest : public MeshGeometryTestBase {
protected:
    IMeshFace* loadFace()
    {
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face != nullptr && face->getTriangleMap() == nullptr)
            face->setTriangleMap(new ReferenceFaceNodeMap(model.faces()[0]));
        return face;
    }

    // Soft-point counts of the face's edges by host id.
    static std::vector<std::pair<int, int>> softPointCounts(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
        // getEdges answers how many pointers it wrote; cutting the list to that count keeps
        // unfilled null slots out of the loop below, which dereferences every entry.
        edges.resize(static_cast<size_t>(face->getEdges(edges.data())));
        std::vector<std::pair<int, int>> out;
        for (IMeshEdge* e : edges)
            out.emplace_back(e->queryAppId(), e->queryNumSoftPoints());
        // Sorted by id, so the expected lists do not depend on the order in which the face hands
        // out its edges.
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
    // The null entry ahead of the face must be passed over: the call still answers 0 and the face
    // still gets its points.
    IMeshFace* faces[] = {nullptr, face};
    EXPECT_EQ(buildWeldRowLoopData(2, faces), 0);
    // The 3 elements along edge 201 show up as 3 soft points on each of its neighbours, 202 and
    // 204; the row's own edge and 203 opposite stay at 0.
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
    // With a count of 0 the null array must not be read.
    EXPECT_EQ(buildWeldRowLoopData(0, nullptr), 0);
}

TEST_F(WeldRowPrepTest, ExhaustedMemoryForTheLoopListRaises28)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::weldRowSquare());
    IMeshFace* face = loadFace();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->hasWeldRows());
    // Armed only once the face is loaded, so the failure falls inside buildWeldRowLoopData. The
    // code below starts at 0, so a call that returns without throwing fails the final check.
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
