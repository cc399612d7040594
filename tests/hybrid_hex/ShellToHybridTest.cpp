// Shell-to-solid with hybrid meshing on: the box shell becomes hexahedra,
// pyramids and tetrahedra whose volumes sum to the box's; quadratic output
// numbers the pyramids' mid-nodes (none on the base edges of linear
// hexahedra); two shells are two components; without the module the request
// fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <vector>

#include "CaeUtils_ElemMath.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceBoxShells.h"
#include "qorHybridHexMesher.h"
#include "qorINRIATetMesher.h"
#include "qorTetraDriver.h"
#include "qor_error.h"

namespace {

using qorhost::ShellArrays;

// Drives the shell conversion directly through the tetrahedron mesher's singleton. convert()
// leaves its result there for the queries, so a test must read it before the next convert() or
// TearDown.
class ShellToHybrid : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("QOR_REPORT");
        setenv("VUQE_RZA_DIR", QOR_TEST_HHMM_DIR, 1);
        MeshGeometryTestBase::SetUp();
        host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
        host.hybridMesher.on_queryResolution = [] { return 0.5; };
        host.hybridMesher.on_queryDistance = [] { return 1; };
    }
    void TearDown() override
    {
        // The conversion's result lives in a singleton and would otherwise still be there for the
        // next test.
        qorINRIATetMesher::getInstance()->cleanupShellToSolid();
        qorHybridHexMesher::deleteInstance();
        MeshGeometryTestBase::TearDown();
    }
    // Runs one conversion and returns its status, or the code of a raised library error. The
    // shell's triangles are copied because the mesher takes a non-const array, and no required
    // entities or size controls are passed.
    int convert(const ShellArrays& shell, bool quadraticOutput = false, bool allComponents = false)
    {
        m_zParameters.maxSize = 0.5;
        m_zParameters.allComponents = allComponents;
        std::vector<int> triangles(shell.triangles);
        std::list<std::vector<int>> required;
        try {
            return qorINRIATetMesher::getInstance()->shellToSolid(
                nullptr, m_zParameters, shell.quadratic, quadraticOutput, shell.nodeCount(), shell.xyz.data(),
                nullptr, shell.triangleCount(), triangles.data(), 0, nullptr, 0, nullptr, nullptr, nullptr, required,
                m_zControls, &results[0], &results[1], &results[2], &results[3], &results[4]);
        } catch (const TYX::CaeQor::Error& error) {
            return error.queryCode();
        }
    }
    // Coordinates of every label: input nodes, then the created ones.
    std::vector<double> allCoordinates(const ShellArrays& shell)
    {
        qorINRIATetMesher* mesher = qorINRIATetMesher::getInstance();
        std::vector<double> xyz(shell.xyz);
        const int n = mesher->queryNumShellToSolidInteriorNodes();
        // The count can be negative when there is no result, as the tetrahedron count of -1 after
        // a failed run shows, so it is raised to 0 before it sizes the arrays.
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)));
        std::vector<double> more(3 * ids.size());
        mesher->queryShellToSolidInteriorNodes(ids.data(), more.data());
        for (int i = 0; i < n; ++i) {
            const size_t at = static_cast<size_t>(ids[static_cast<size_t>(i)]);
            // A label is an index into the coordinate list, three doubles each, and the ids are
            // not assumed to be in order. Label 100 needs 303 doubles; labels skipped on the way
            // hold zeros until their own turn comes.
            if (xyz.size() < 3 * (at + 1))
                xyz.resize(3 * (at + 1), 0.0);
            std::copy_n(&more[3 * static_cast<size_t>(i)], 3, &xyz[3 * at]);
        }
        return xyz;
    }
    // Gathers the corner coordinates by label, at most 8 corners for the 24 doubles. smallest is
    // carried from call to call, so the caller starts it at a huge value and ends with the least
    // volume of all elements.
    double volumeOf(const std::vector<double>& xyz, const int* labels, int corners, int kind, double& smallest)
    {
        double c[24];
        for (int k = 0; k < corners; ++k)
            std::copy_n(&xyz[3 * static_cast<size_t>(labels[k])], 3, &c[3 * k]);
        const double v = TYX::CaeUtils::ElemMath::ComputeVolume(kind, 0, c, nullptr, false);
        smallest = std::min(smallest, v);
        return v;
    }

    qorTetraParameters m_zParameters;
    std::list<TYX::CaeQor::qorBoundingVolumeData> m_zControls;
    int results[5] = {-7, -7, -7, -7, -7};
};

TEST_F(ShellToHybrid, TheBoxShellBecomesHexahedraPyramidsAndTetrahedra)
{
    const ShellArrays shell = qorhost::boxShell(2.0, 3.0, 4.0, 4);
    ASSERT_EQ(convert(shell), 0);
    qorINRIATetMesher* mesher = qorINRIATetMesher::getInstance();
    const int nTet = mesher->queryNumShellToSolidTetElements();
    const int nPyr = mesher->queryNumShellToSolidPyraElements();
    const int nHex = mesher->queryNumShellToSolidHexaElements();
    EXPECT_EQ(nHex, 48);
    EXPECT_EQ(nPyr, 88);
    EXPECT_GT(nTet, 0);
    EXPECT_EQ(results[2], nHex);
    const std::vector<double> xyz = allCoordinates(shell);
    std::vector<int> tets(4 * static_cast<size_t>(nTet)), pyrs(5 * static_cast<size_t>(nPyr)),
        hexs(8 * static_cast<size_t>(nHex));
    mesher->queryShellToSolidTetElements(tets.data());
    mesher->queryShellToSolidPyraElements(pyrs.data());
    mesher->queryShellToSolidHexaElements(hexs.data());
    double sum = 0.0, smallest = 1e300;
    for (int t = 0; t < nTet; ++t)
        sum += volumeOf(xyz, &tets[4 * static_cast<size_t>(t)], 4, TYX::CaeUtils::ElemMath::TETRA4, smallest);
    for (int p = 0; p < nPyr; ++p)
        sum += volumeOf(xyz, &pyrs[5 * static_cast<size_t>(p)], 5, TYX::CaeUtils::ElemMath::PYRAMID5, smallest);
    for (int h = 0; h < nHex; ++h)
        sum += volumeOf(xyz, &hexs[8 * static_cast<size_t>(h)], 8, TYX::CaeUtils::ElemMath::HEXA8, smallest);
    // The two checks work together: a flat or inverted element shows in the smallest volume, and a
    // gap in the filling shows in the sum, which must be 2 x 3 x 4 = 24.
    EXPECT_GT(smallest, 0.0);
    EXPECT_NEAR(sum, 24.0, 1e-9);
    // One component: nothing copied.
    EXPECT_EQ(mesher->queryShellToSolidPyraComponents(nullptr), 1);
}

TEST_F(ShellToHybrid, QuadraticOutputNumbersPyramidMidNodes)
{
    const ShellArrays shell = qorhost::boxShell(2.0, 3.0, 4.0, 4);
    ASSERT_EQ(convert(shell, true), 0);
    qorINRIATetMesher* mesher = qorINRIATetMesher::getInstance();
    const int nPyr = mesher->queryNumShellToSolidPyraElements();
    const int nHex = mesher->queryNumShellToSolidHexaElements();
    ASSERT_GT(nPyr, 0);
    // A quadratic pyramid row has 13 labels: 5 corners, then base mid-nodes at 5 to 8, then
    // mid-nodes of the edges to the apex at 9 to 12.
    std::vector<int> pyrs(13 * static_cast<size_t>(nPyr), -7);
    // The one extra entry is a guard: rows longer than 8 labels would run over it and replace the
    // -7.
    std::vector<int> hexs(8 * static_cast<size_t>(nHex) + 1, -7);
    mesher->queryShellToSolidPyraElements(pyrs.data());
    mesher->queryShellToSolidHexaElements(hexs.data());
    // Linear hexahedra (the host's hexa order 1): rows of 8, pyramid base
    // edges without mid-nodes.
    EXPECT_EQ(hexs.back(), -7);
    const int total = 3 * 0 + mesher->queryNumShellToSolidInteriorNodes() + shell.nodeCount();
    for (int p = 0; p < nPyr; ++p) {
        const int* row = &pyrs[13 * static_cast<size_t>(p)];
        // A base edge borders a linear hexahedron and has no mid-node, which the row shows as -1
        // instead of leaving the place out.
        for (int k = 5; k <= 8; ++k)
            EXPECT_EQ(row[k], -1);
        for (int k = 9; k <= 12; ++k) {
            // Input nodes take labels from 0 to nodeCount() - 1 and created nodes follow, so a new
            // mid-node must lie from nodeCount() up to, but not including, the total.
            EXPECT_GE(row[k], shell.nodeCount());
            EXPECT_LT(row[k], total);
        }
    }
}

TEST_F(ShellToHybrid, TwoShellsAreTwoComponents)
{
    const ShellArrays shell = qorhost::twoDisjointBoxShells(4);
    host.hybridMesher.on_queryResolution = [] { return 0.25; };
    ASSERT_EQ(convert(shell, false, true), 0);
    qorINRIATetMesher* mesher = qorINRIATetMesher::getInstance();
    EXPECT_EQ(results[3], 2);
    const int nHex = mesher->queryNumShellToSolidHexaElements();
    ASSERT_GT(nHex, 0);
    // Component tags start at 1, so the 0 fill shows an entry that was not written. The first and
    // last hexahedra must belong to different components.
    std::vector<int> tags(static_cast<size_t>(nHex), 0);
    EXPECT_EQ(mesher->queryShellToSolidHexaComponents(tags.data()), 2);
    EXPECT_EQ(tags.front(), 1);
    EXPECT_EQ(tags.back(), 2);
}

// There is no cleanup between the runs. Equal counts show that the second result replaces the
// first instead of being added to it.
TEST_F(ShellToHybrid, TwoRunsKeepApart)
{
    const ShellArrays shell = qorhost::boxShell(2.0, 3.0, 4.0, 4);
    ASSERT_EQ(convert(shell), 0);
    const int first = qorINRIATetMesher::getInstance()->queryNumShellToSolidInteriorNodes();
    ASSERT_EQ(convert(shell), 0);
    EXPECT_EQ(qorINRIATetMesher::getInstance()->queryNumShellToSolidInteriorNodes(), first);
    EXPECT_EQ(qorINRIATetMesher::getInstance()->queryNumShellToSolidHexaElements(), 48);
}

TEST_F(ShellToHybrid, WithoutTheModuleTheRequestFails)
{
    // Replaces the folder set in SetUp before the first conversion, when the module is not loaded
    // yet. The request does not fall back to tetrahedra alone: it ends with 158 and leaves -1 as
    // the count, meaning no result.
    setenv("VUQE_RZA_DIR", "/nonexistent-qor-folder", 1);
    EXPECT_EQ(convert(qorhost::boxShell(2.0, 3.0, 4.0, 2)), 158);
    EXPECT_EQ(qorINRIATetMesher::getInstance()->queryNumShellToSolidTetElements(), -1);
}

// The abort asked for while the module's options are sent is seen at the
// first envelope: the run ends with 27 (never 158), and before any run too.
TEST_F(ShellToHybrid, AbortIsPassedOnAs27)
{
    // Raises the abort flag from inside a host callback, so the request has already begun when the
    // abort appears. The second conversion below starts with the flag already up.
    host.hybridMesher.on_queryDistance = [this] {
        host.debug.abortRequested = true;
        return 1;
    };
    EXPECT_EQ(convert(qorhost::boxShell(2.0, 3.0, 4.0, 2)), 27);
    EXPECT_EQ(qorINRIATetMesher::getInstance()->queryNumShellToSolidTetElements(), -1);
    host.debug.abortRequested = true;
    EXPECT_EQ(convert(qorhost::boxShell(2.0, 3.0, 4.0, 2)), 27);
}

}  // namespace
