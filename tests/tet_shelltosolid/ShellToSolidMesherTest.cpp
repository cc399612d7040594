// The tetrahedral mesher's shell-to-solid request and its converter over the
// reference host: failing skins and their failed nodes and triangles, the
// boundary-only run, the pyramid route, and the library's errors passed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <vector>

#include "CAppWorkSpace.h"
#include "CaeUtils_Tesselation.h"
#include "IMeshVolume.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceBoxShells.h"
#include "ReferenceVolumeControls.h"
#include "qorHybridHexMesher.h"
#include "qorINRIAErrorTypes.h"
#include "qorINRIATetMesher.h"
#include "qorShellToSolid.h"
#include "qorTetraDriver.h"
#include "qor_error.h"

namespace {

using qorhost::ShellArrays;

class ShellToSolidMesher : public MeshGeometryTestBase {
protected:
    void TearDown() override
    {
        qorINRIATetMesher::getInstance()->cleanupShellToSolid();
        qorHybridHexMesher::deleteInstance();
        MeshGeometryTestBase::TearDown();
    }

    // The request as the driver makes it; an error of the library is
    // answered by its code.
    int convert(const ShellArrays& shell, std::vector<int> diagonals = {}, bool quadraticOutput = false)
    {
        m_zParameters.maxSize = 1.0;
        std::vector<int> aiTriangles(shell.triangles);
        std::list<std::vector<int>> zRequiredEdges;
        try {
            return qorINRIATetMesher::getInstance()->shellToSolid(
                nullptr, m_zParameters, shell.quadratic, quadraticOutput, shell.nodeCount(), shell.xyz.data(),
                nullptr, shell.triangleCount(), aiTriangles.data(), static_cast<int>(diagonals.size() / 2),
                diagonals.empty() ? nullptr : diagonals.data(), 0, nullptr, nullptr, nullptr, zRequiredEdges,
                m_zControls, &results[0], &results[1], &results[2], &results[3], &results[4]);
        } catch (const TYX::CaeQor::Error& zError) {
            return zError.queryCode();
        }
    }

    qorTetraParameters m_zParameters;
    std::list<TYX::CaeQor::qorBoundingVolumeData> m_zControls;  // bounding-volume controls of the request
    int results[5] = {-7, -7, -7, -7, -7};
};

// An open skin fails: its free-edge nodes are the failed nodes, the
// triangles around them the failed elements, the same when asked again.
TEST_F(ShellToSolidMesher, OpenSkinReportsFailedNodesAndTriangles)
{
    ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    zShell.triangles.resize(zShell.triangles.size() - 3);
    qorINRIATetMesher* pzMesher = qorINRIATetMesher::getInstance();
    EXPECT_EQ(convert(zShell), QOR_INRIA_FAILED_TO_TET_MESH);
    // A failed request answers no result, only its failures.
    EXPECT_EQ(pzMesher->queryNumShellToSolidTetElements(), -1);
    EXPECT_EQ(pzMesher->queryNumShellToSolidInteriorNodes(), -1);
    const int nFailed = pzMesher->queryNumShellToSolidFailedNodes();
    ASSERT_EQ(nFailed, 3);
    std::vector<int> aiNodes(3, -1);
    EXPECT_EQ(pzMesher->queryShellToSolidFailedNodes(aiNodes.data()), 3);
    EXPECT_TRUE(std::is_sorted(aiNodes.begin(), aiNodes.end()));
    // Every triangle with a failed corner, in triangle order.
    std::vector<int> aiExpected;
    for (int t = 0; t < zShell.triangleCount(); ++t) {
        const int* p = &zShell.triangles[3 * static_cast<size_t>(t)];
        for (int c = 0; c < 3; ++c)
            if (std::find(aiNodes.begin(), aiNodes.end(), p[c]) != aiNodes.end()) {
                aiExpected.push_back(t);
                break;
            }
    }
    for (int iPass = 0; iPass < 2; ++iPass) {
        EXPECT_EQ(pzMesher->queryNumShellToSolidFailedElements(), static_cast<int>(aiExpected.size()));
        std::vector<int> aiElements(aiExpected.size(), -1);
        EXPECT_EQ(pzMesher->queryShellToSolidFailedElements(aiElements.data()), static_cast<int>(aiExpected.size()));
        EXPECT_EQ(aiElements, aiExpected);
    }
}

TEST_F(ShellToSolidMesher, ConverterBeforeItsRunHasNoFailures)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    const std::list<TYX::CaeQor::qorBoundingVolumeData> zNone;
    // The flat entry of the same name hides the class: name it as a class.
    class qorShellToSolid zConverter(0, false, false, &m_zParameters, zShell.nodeCount(), zShell.triangleCount(),
                               zShell.triangles.data(), zShell.xyz.data(), {}, 0, nullptr, nullptr, nullptr, {},
                               zNone);
    EXPECT_EQ(zConverter.queryNumFailedNodes(), 0);
    EXPECT_EQ(zConverter.copyFailedNodes(nullptr), 0);
    EXPECT_EQ(zConverter.queryNumFailedElements(), 0);
    EXPECT_EQ(zConverter.queryNumTetElements(), 0);
    EXPECT_EQ(zConverter.queryNumInteriorNodes(), 0);
    int iUntouched = -5;
    EXPECT_EQ(zConverter.copyTetComponents(&iUntouched), 1);
    EXPECT_EQ(iUntouched, -5);
    // A linear shell: neither the linear form nor the mid-nodes do anything.
    EXPECT_EQ(zConverter.lineariseInput(), 0);
    EXPECT_EQ(zConverter.generateMidNodes(), 0);
    // Nothing seeded without bounding volumes.
    EXPECT_EQ(zConverter.generateHardPointsFromBvData(), 0);
    EXPECT_EQ(zConverter.queryHardPointCount(), 0);
}

TEST_F(ShellToSolidMesher, EachConverterTakesTheNextVirtualVolumeId)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    const int iBefore = qorShellToVolume::queryVirtualVolumeCounter();
    ASSERT_EQ(convert(zShell), 0);
    ASSERT_EQ(convert(zShell), 0);
    EXPECT_EQ(qorShellToVolume::queryVirtualVolumeCounter(), iBefore + 2);
}

// A box control inside the box seeds points inside it and the skin, away
// from the skin; the run keeps each one as a vertex of the tetrahedra.
TEST_F(ShellToSolidMesher, BoxControlSeedsInteriorNodesThatAreTetrahedronVertices)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    const double adLo[3] = {0.5, 0.5, 1.0}, adHi[3] = {1.5, 2.5, 3.0};
    m_zControls.push_back(qorhost::boxControl(adLo, adHi, 0.5));
    ASSERT_EQ(convert(zShell), 0);
    qorINRIATetMesher* pzMesher = qorINRIATetMesher::getInstance();
    const int nNodes = zShell.nodeCount();
    const int nInterior = pzMesher->queryNumShellToSolidInteriorNodes();
    ASSERT_GT(nInterior, 0);
    std::vector<int> aiIds(static_cast<size_t>(nInterior), -1);
    std::vector<double> adXyz(3 * static_cast<size_t>(nInterior), 0.0);
    ASSERT_EQ(pzMesher->queryShellToSolidInteriorNodes(aiIds.data(), adXyz.data()), nInterior);
    const int nTets = pzMesher->queryNumShellToSolidTetElements();
    ASSERT_GT(nTets, 0);
    std::vector<int> aiTets(4 * static_cast<size_t>(nTets), -1);
    ASSERT_EQ(pzMesher->queryShellToSolidTetElements(aiTets.data()), nTets);
    auto at = [&](int iLabel) -> const double* {
        if (iLabel >= 0 && iLabel < nNodes)
            return zShell.node(iLabel);
        const int k = iLabel - nNodes;
        return k >= 0 && k < nInterior ? &adXyz[3 * static_cast<size_t>(k)] : nullptr;
    };
    std::vector<char> abVertex(static_cast<size_t>(nInterior), 0);
    double dSum = 0.0;
    for (int t = 0; t < nTets; ++t) {
        const int* c = &aiTets[4 * static_cast<size_t>(t)];
        const double* p[4];
        for (int k = 0; k < 4; ++k) {
            p[k] = at(c[k]);
            ASSERT_NE(p[k], nullptr) << "tetrahedron " << t;
            if (c[k] >= nNodes)
                abVertex[static_cast<size_t>(c[k] - nNodes)] = 1;
        }
        double e[3][3];
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d)
                e[k][d] = p[k + 1][d] - p[0][d];
        const double dVolume = (e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                                e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                                e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0])) /
                               6.0;
        EXPECT_GT(dVolume, 0.0) << "tetrahedron " << t;
        dSum += dVolume;
    }
    EXPECT_NEAR(dSum, 24.0, 24.0 * 1e-9);

    // The seeds the control makes in this skin come first among the interior
    // nodes, in their order.
    const TYX::CaeUtils::Tesselation zSkin(zShell.xyz, zShell.triangles);
    std::vector<double> adSeeds, adSizes;
    const int nSeeds =
        qorINRIATetMesher::createHardPointsFromBoundingVolumes(m_zControls, &zSkin, true, adSeeds, adSizes);
    ASSERT_GT(nSeeds, 0);
    ASSERT_LE(nSeeds, nInterior);
    for (int k = 0; k < nSeeds; ++k) {
        const double* p = &adSeeds[3 * static_cast<size_t>(k)];
        const double* q = &adXyz[3 * static_cast<size_t>(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(aiIds[static_cast<size_t>(k)], nNodes + k);
        EXPECT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) << q[0] << " " << q[1] << " " << q[2];
        for (int d = 0; d < 3; ++d) {
            EXPECT_GE(q[d], adLo[d] - 1e-9);
            EXPECT_LE(q[d], adHi[d] + 1e-9);
        }
        const double dSkin = std::min({q[0], 2.0 - q[0], q[1], 3.0 - q[1], q[2], 4.0 - q[2]});
        EXPECT_GT(dSkin, 0.4);
        EXPECT_TRUE(abVertex[static_cast<size_t>(k)]);
    }
}

TEST_F(ShellToSolidMesher, BoundaryChecksOnlyMakeNoTetrahedra)
{
    setenv("QOR_ENABLE_GHS3D_INTERSECTION_CHECKS_ONLY", "1", 1);
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    const int iCode = convert(zShell);
    unsetenv("QOR_ENABLE_GHS3D_INTERSECTION_CHECKS_ONLY");
    EXPECT_EQ(iCode, 0);
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[4], 0);
    qorINRIATetMesher* pzMesher = qorINRIATetMesher::getInstance();
    EXPECT_EQ(pzMesher->queryNumShellToSolidTetElements(), 0);
    EXPECT_EQ(pzMesher->queryNumShellToSolidInteriorNodes(), 0);
}

// With diagonals the run's tetrahedra are built in the mesh volume with host
// id 1 and handed to the pyramid layers: the split quadrilateral comes back
// as the base of one pyramid among the tetrahedra.
TEST_F(ShellToSolidMesher, DiagonalsReachThePyramidLayers)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    // The first face's split: corners 0 and 2 of its first triangle.
    const std::vector<int> aiDiagonal = {zShell.triangles[0], zShell.triangles[2]};
    EXPECT_EQ(0, convert(zShell, aiDiagonal));
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(1);
    ASSERT_NE(pzVolume, nullptr);
    EXPECT_GE(pzVolume->queryNumNodes(), zShell.nodeCount());
    qorINRIATetMesher* pzMesher = qorINRIATetMesher::getInstance();
    ASSERT_EQ(pzMesher->queryNumShellToSolidPyraElements(), 1);
    EXPECT_GT(pzMesher->queryNumShellToSolidTetElements(), 0);
    std::vector<int> aiPyramid(13, -1);
    pzMesher->queryShellToSolidPyraElements(aiPyramid.data());
    // The base is the quadrilateral of the two triangles on the diagonal.
    std::vector<int> aiQuad;
    for (int t = 0; t < zShell.triangleCount(); ++t) {
        const int* p = &zShell.triangles[3 * static_cast<size_t>(t)];
        const bool bOnDiagonal = std::count(p, p + 3, aiDiagonal[0]) == 1 && std::count(p, p + 3, aiDiagonal[1]) == 1;
        if (bOnDiagonal)
            aiQuad.insert(aiQuad.end(), p, p + 3);
    }
    std::sort(aiQuad.begin(), aiQuad.end());
    aiQuad.erase(std::unique(aiQuad.begin(), aiQuad.end()), aiQuad.end());
    std::vector<int> aiBase(aiPyramid.begin(), aiPyramid.begin() + 4);
    std::sort(aiBase.begin(), aiBase.end());
    EXPECT_EQ(aiBase, aiQuad);
    // The diagonal's ends sit opposite each other in the base.
    EXPECT_TRUE((aiPyramid[0] == aiDiagonal[0] && aiPyramid[2] == aiDiagonal[1]) ||
                (aiPyramid[0] == aiDiagonal[1] && aiPyramid[2] == aiDiagonal[0]) ||
                (aiPyramid[1] == aiDiagonal[0] && aiPyramid[3] == aiDiagonal[1]) ||
                (aiPyramid[1] == aiDiagonal[1] && aiPyramid[3] == aiDiagonal[0]));
}

// A diagonal that is no edge of the tetrahedra fails the request.
TEST_F(ShellToSolidMesher, DiagonalAcrossTheSolidFails)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    // Two opposite corners of the box are never joined by a tetrahedron edge
    // of this skin (every box corner lies on three faces and no interior
    // edge runs through the box's full diagonal with maxSize 1).
    int iFar = 0;
    double dBest = -1.0;
    for (int i = 0; i < zShell.nodeCount(); ++i) {
        const double* p = zShell.node(i);
        const double d = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        if (d > dBest) {
            dBest = d;
            iFar = i;
        }
    }
    int iOrigin = 0;
    for (int i = 0; i < zShell.nodeCount(); ++i)
        if (zShell.node(i)[0] == 0.0 && zShell.node(i)[1] == 0.0 && zShell.node(i)[2] == 0.0)
            iOrigin = i;
    EXPECT_EQ(convert(zShell, {iOrigin, iFar}), 1);
}

// The hybrid route without the hybrid-hex module in the folder the search
// names: the loader's failure ends the run with 158.
TEST_F(ShellToSolidMesher, HybridRouteWithoutItsModuleFails)
{
    host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
    setenv("VUQE_RZA_DIR", "/nonexistent-qor-folder", 1);
    ASSERT_TRUE(qorHybridHexMesher::getInstance()->isHybridOn());
    EXPECT_EQ(158, convert(qorhost::boxShell(2.0, 3.0, 4.0, 1)));
    EXPECT_EQ(qorINRIATetMesher::getInstance()->queryNumShellToSolidTetElements(), -1);
}

TEST_F(ShellToSolidMesher, AbortIsPassedOn)
{
    host.debug.abortRequested = true;
    EXPECT_EQ(27, convert(qorhost::boxShell(2.0, 3.0, 4.0, 1)));
}

TEST_F(ShellToSolidMesher, ShellFromTrianglesRecord)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    qorTriangleShell zRecord;
    zRecord.pointCount = zShell.nodeCount();
    zRecord.coordinates = zShell.xyz;
    zRecord.triangleCount = zShell.triangleCount();
    zRecord.triangles = zShell.triangles;
    qorINRIATetMesher* pzMesher = qorINRIATetMesher::getInstance();
    EXPECT_EQ(pzMesher->shellToSolidFromTriangles(m_zParameters, zRecord), 0);
    EXPECT_GT(pzMesher->queryNumShellToSolidTetElements(), 0);
    // A count the vectors do not hold fails; no count answers 0 at once.
    zRecord.triangleCount += 1;
    EXPECT_EQ(pzMesher->shellToSolidFromTriangles(m_zParameters, zRecord), 1);
    zRecord.triangleCount = 0;
    EXPECT_EQ(pzMesher->shellToSolidFromTriangles(m_zParameters, zRecord), 0);
}

}  // namespace
