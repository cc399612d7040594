// The tetrahedral mesher's shell-to-solid request and its converter over the
// reference host: failing skins and their failed nodes and triangles, the
// boundary-only run, the pyramid route, and the library's errors passed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshVolume.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceBoxShells.h"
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
        const std::list<TYX::CaeQor::qorBoundingVolumeData> zBoundingVolumes;
        try {
            return qorINRIATetMesher::getInstance()->shellToSolid(
                nullptr, m_zParameters, shell.quadratic, quadraticOutput, shell.nodeCount(), shell.xyz.data(),
                nullptr, shell.triangleCount(), aiTriangles.data(), static_cast<int>(diagonals.size() / 2),
                diagonals.empty() ? nullptr : diagonals.data(), 0, nullptr, nullptr, nullptr, zRequiredEdges,
                zBoundingVolumes, &results[0], &results[1], &results[2], &results[3], &results[4]);
        } catch (const TYX::CaeQor::Error& zError) {
            return zError.queryCode();
        }
    }

    qorTetraParameters m_zParameters;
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
    EXPECT_EQ(pzMesher->queryNumShellToSolidTetElements(), 0);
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
// id 1 and handed to the pyramid layers, which this build does not have.
TEST_F(ShellToSolidMesher, DiagonalsReachThePyramidLayers)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    // The first face's split: corners 0 and 2 of its first triangle.
    const std::vector<int> aiDiagonal = {zShell.triangles[0], zShell.triangles[2]};
    EXPECT_EQ(3, convert(zShell, aiDiagonal));
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(1);
    ASSERT_NE(pzVolume, nullptr);
    EXPECT_GT(pzVolume->queryNumElements(), 0);
    EXPECT_GE(pzVolume->queryNumNodes(), zShell.nodeCount());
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

TEST_F(ShellToSolidMesher, HybridRouteIsNotBuilt)
{
    host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
    ASSERT_TRUE(qorHybridHexMesher::getInstance()->isHybridOn());
    EXPECT_EQ(3, convert(qorhost::boxShell(2.0, 3.0, 4.0, 1)));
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
