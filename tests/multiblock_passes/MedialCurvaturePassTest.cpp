// The medial pairing pass and the curvature-sized split-vertex pass: which
// faces they treat and the state they leave a treated face in.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "LoadedFaceTestBase.h"
#include "qorCurvedFaceSize.h"
#include "qorMedialCurvaturePasses.h"

using qorhost::ReferenceGeometry;

namespace {

// Runs the medial pairing pass and the curvature-sized split-vertex pass on one loaded face at a
// time and tells from its state afterwards whether the pass treated it. A test first sets the size
// scale to a value other than 1, such as 0.7. A skipped face keeps that value, while a treated one
// comes back with scale 1, no mesh nodes on its edges and its loaded triangle map. The skip
// conditions are set through the meshing mode, host option hooks, the flattening result and a flag
// on a neighbouring face.
class MedialCurvaturePass : public LoadedFaceTestBase {
protected:
    IMeshFace* loaded(ReferenceGeometry g, double h)
    {
        IMeshFace* face = loadedFace(std::move(g));
        if (face == nullptr)
            return nullptr;
        face->setElementSize(h);
        // A flattening value of 0.9 keeps the face eligible; the curvature pass leaves a face with
        // 0.29 alone.
        face->setFlatteningResult(1, 0.9);
        return face;
    }
    static int medial(IMeshFace* face)
    {
        IMeshFace* faces[1] = {face};
        return pairSplitVerticesByMedialAxis(1, faces);
    }
    static int curvature(IMeshFace* face)
    {
        IMeshFace* faces[1] = {face};
        return findCurvatureSizedSplitVertices(1, faces);
    }
    static int ownNodes(IMeshFace* face)
    {
        int n = 0;
        // An edge's own nodes include its soft points, which may outlive the undoing of the mesh,
        // so they are subtracted: an edge with 5 own nodes, 2 of them soft, adds 3.
        for (IMeshEdge* edge : edgesOfFace(face))
            n += edge->queryNumOwnNodes() - edge->queryNumSoftPoints();
        return n;
    }
    // A treated face ends without mesh and with scale 1.
    static void expectUndone(IMeshFace* face)
    {
        EXPECT_EQ(ownNodes(face), 0);
        // Proves a reset only if the caller set another scale before the pass.
        EXPECT_DOUBLE_EQ(face->querySizeScale(), 1.0);
        // Compares pointers: the face must use the loaded map itself again, not an equal copy.
        EXPECT_EQ(face->getTriangleMap(), face->getLoadedTriangleMap());
    }
};

// (meshing mode, map-mesh multiblock option, treated)
class MedialModes : public MedialCurvaturePass, public ::testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(MedialModes, OneLoopFacesByMeshingMode)
{
    const int mode = GetParam()[0], option = GetParam()[1];
    const bool treated = GetParam()[2] != 0;
    IMeshFace* face = loaded(ReferenceGeometry::lShapedPlate(), 0.25);
    ASSERT_NE(face, nullptr);
    setMeshingMode(mode);
    // The hook captures option by value and answers whenever the pass asks the host.
    host.meshOptions.on_queryMapMeshMultiblockOption = [option] { return option; };
    face->setSizeScale(0.7);
    const int result = medial(face);
    // For a treated face the return value is left open and only the end state is checked; a
    // skipped face must also return 0.
    if (treated) {
        expectUndone(face);
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.7) << "untouched";
        EXPECT_EQ(face->queryNumSplitEdges(), 0);
    }
}

// Mode 6 is treated with the option off and mode 3 is not; mode 7 depends on the option, so it
// appears with both values.
INSTANTIATE_TEST_SUITE_P(Modes, MedialModes,
                         ::testing::Values(std::array<int, 3>{3, 0, 0}, std::array<int, 3>{6, 0, 1},
                                           std::array<int, 3>{7, 0, 0}, std::array<int, 3>{7, 1, 1}));

TEST_F(MedialCurvaturePass, CurvedSizeOfFacesWithoutCurves)
{
    IMeshFace* face = loaded(ReferenceGeometry::lShapedPlate(), 0.25);
    // The expected value is about 5.7e9, so the tolerance of 1e3 is a relative error of roughly
    // 2e-7.
    ASSERT_NE(face, nullptr);
    // No curved edge: 2 pi 1e10 / 11, so the pass seeds at three sizes.
    EXPECT_NEAR(estimateCurvedFaceElementSize(face), 2.0 * 3.14159265358979 * 1e10 / 11.0, 1e3);
    face->setSizeScale(0.5);
    curvature(face);
    expectUndone(face);
}

TEST_F(MedialCurvaturePass, FacesLeftAloneByTheCurvaturePass)
{
    IMeshFace* face = loaded(ReferenceGeometry::lShapedPlate(), 0.25);
    ASSERT_NE(face, nullptr);
    face->setSizeScale(0.7);
    host.meshOptions.on_queryMesherOption = [] { return 1; };
    EXPECT_EQ(curvature(face), 0);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.7) << "mesher option 1";
    // The hook is removed before the next case, so that only the poor flattening can explain the
    // second skip. The scale is still 0.7 because the first call left it alone.
    host.meshOptions.on_queryMesherOption = nullptr;
    face->setFlatteningResult(1, 0.29);
    EXPECT_EQ(curvature(face), 0);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.7) << "poor flattening";
    // An empty list succeeds with a null array in both passes.
    EXPECT_EQ(findCurvatureSizedSplitVertices(0, nullptr), 0);
    EXPECT_EQ(pairSplitVerticesByMedialAxis(0, nullptr), 0);
}

TEST_F(MedialCurvaturePass, FaceNextToABeadFaceIsLeftAlone)
{
    IMeshFace* face = loaded(ReferenceGeometry::threeFacesOnOneLine(), 0.25);
    ASSERT_NE(face, nullptr);
    IMeshFace* neighbour = factory().getMeshSurface(model.faces()[1].id, 0, 0);
    ASSERT_NE(neighbour, nullptr);
    face->setSizeScale(0.7);
    neighbour->setBead();
    // Confirms the setup: if the neighbour were not seen as flagged, the checks below would not be
    // testing the adjacency rule.
    ASSERT_TRUE(CUtilMeshFace::isFaceAdjacentToFlaggedFace(face));
    EXPECT_EQ(curvature(face), 0);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.7);
    EXPECT_EQ(face->queryNumSplitEdges(), 0);
}

class CurvatureScales : public MedialCurvaturePass, public ::testing::WithParamInterface<double> {};

TEST_P(CurvatureScales, TreatedFaceIsUndone)
{
    const double h = GetParam();
    // Geometry and element size grow by the same factor, so the size stays a quarter of the
    // model's unit; at 1e-6 it is 2.5e-7.
    IMeshFace* face = loaded(ReferenceGeometry::lShapedPlate().scaled(h), 0.25 * h);
    ASSERT_NE(face, nullptr);
    face->setSizeScale(0.5);
    curvature(face);
    expectUndone(face);
}

INSTANTIATE_TEST_SUITE_P(Scales, CurvatureScales, ::testing::Values(1e-6, 1.0, 1e6));

TEST_F(MedialCurvaturePass, FaceBesideOrdinaryFacesIsTreated)
{
    IMeshFace* face = loaded(ReferenceGeometry::threeFacesOnOneLine(), 0.25);
    ASSERT_NE(face, nullptr);
    face->setSizeScale(0.7);
    // The counterpart of the bead test: same model and scale but no flagged neighbour, so the pass
    // must take the face and reset 0.7 to 1.
    ASSERT_FALSE(CUtilMeshFace::isFaceAdjacentToFlaggedFace(face));
    curvature(face);
    expectUndone(face);
}

}  // namespace
