// The face meshing object's life: what a new face answers without a host,
// and what it deletes when it goes.
#include <gtest/gtest.h>

#include <vector>

#include "CMeshSurface.h"
#include "TriangleMapDoubles.h"

namespace {

// Reaches the fields the constructor sets.
struct PeekFace : CMeshSurface {
    // The id is 5 and the other three arguments are null: no host face, no host patch and no
    // geometry face, so whatever the test reads afterwards was set by the face itself.
    PeekFace() : CMeshSurface(5, nullptr, nullptr, nullptr) {}
    using AMeshSurface::m_bEdgesChanged;
    using AMeshSurface::m_bNeedsReflatten;
    using AMeshSurface::m_dConditionNumber;
    using AMeshSurface::m_dSizeScale;
    using AMeshSurface::m_dWorstSkew;
    using AMeshSurface::m_iFacetQuality;
    using AMeshSurface::m_iMeshState;
    using AMeshSurface::m_iMeshType;
    using AMeshSurface::m_iMeshingMethod;
    using AMeshSurface::m_iSamplingMark;
    using AMeshSurface::m_pzLoadedTriMap;
    using AMeshSurface::m_pzSizeControl;
    using AMeshSurface::m_pzTriMap;
    using AMeshSurface::m_zLoopFamilies;
    using AMeshSurface::m_zVirtualFaces;
};

TEST(MeshFaceLifecycle, AFaceWithoutHostAnswersItsInitialValues)
{
    PeekFace zFace;
    IMeshFace& face = zFace;
    EXPECT_EQ(face.queryId(), 5);
    EXPECT_EQ(face.queryAppId(), -1);
    EXPECT_EQ(face.queryGeomFace(), nullptr);
    // Two accessors lead to the geometry face; this ties them to the same answer, null here.
    EXPECT_EQ(zFace.queryGeomFaceAgain(), face.queryGeomFace());
    // A face with no base of its own answers itself rather than null, so callers can use the
    // result without a check.
    EXPECT_EQ(face.queryBaseFace(), &face);
    EXPECT_FALSE(face.isRepairFace());
    EXPECT_FALSE(face.isVirtual());
    EXPECT_FALSE(face.usesBaseFaceSize());
    EXPECT_DOUBLE_EQ(face.querySizeFactor(), 1.0);
    IMeshVertex* apzCorners[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(face.getCornersA(apzCorners), 0);
    EXPECT_EQ(face.getCornersB(apzCorners), 0);
    EXPECT_EQ(face.getCornersC(apzCorners), 0);
    EXPECT_EQ(apzCorners[0], nullptr);
    EXPECT_FALSE(face.isBoxWithHoleBoolean());
    EXPECT_FALSE(face.hasShaperFlag());
    EXPECT_FALSE(face.isCircleShapedB());
    EXPECT_FALSE(face.isBoxAroundTouchPointBoolean());
    EXPECT_EQ(zFace.queryDimension(), 2);

    // The size control exists even without a host, while the triangle map stays null until one is
    // stored.
    EXPECT_NE(zFace.m_pzSizeControl, nullptr);
    EXPECT_EQ(zFace.m_pzTriMap, nullptr);
    EXPECT_EQ(zFace.m_iMeshType, -1);
    EXPECT_EQ(zFace.m_iMeshState, -1);
    EXPECT_EQ(zFace.m_iMeshingMethod, 2);
    EXPECT_EQ(zFace.m_iFacetQuality, 123);
    EXPECT_EQ(zFace.m_iSamplingMark, -99);
    EXPECT_DOUBLE_EQ(zFace.m_dSizeScale, 1.0);
    EXPECT_EQ(zFace.m_bEdgesChanged, 1);
    EXPECT_EQ(zFace.m_bNeedsReflatten, 1);
    EXPECT_DOUBLE_EQ(zFace.m_dConditionNumber, -1.0);
    EXPECT_DOUBLE_EQ(zFace.m_dWorstSkew, -1.0);
    // Capacity is compared, not size: room for two entries is expected up front, and a vector may
    // reserve more than it was asked for.
    EXPECT_GE(zFace.m_zLoopFamilies.capacity(), 2u);
    EXPECT_GE(zFace.m_zVirtualFaces.capacity(), 2u);
}

TEST(MeshFaceLifecycle, DestructionDeletesEachTriangleMapOnce)
{
    // One map held in both fields must be deleted once, not twice; two separate maps make two
    // deletions.
    const struct {
        bool bSameMap;
        int iDeleted;
    } azCases[] = {{true, 1}, {false, 2}};
    for (const auto& c : azCases) {
        // Declared outside the inner block because the face dies at that block's closing brace and
        // the count is read after it.
        int iDeleted = 0;
        {
            PeekFace zFace;
            // The maps are stored straight into the fields, so no setter takes part and the count
            // comes from destruction alone.
            zFace.m_pzLoadedTriMap = new CountedTriangleMap(iDeleted);
            zFace.m_pzTriMap = c.bSameMap ? zFace.m_pzLoadedTriMap : new CountedTriangleMap(iDeleted);
        }
        EXPECT_EQ(iDeleted, c.iDeleted) << c.bSameMap;
    }
}

}  // namespace
