// Shell-to-solid through the flat interface with hybrid meshing on, as a C
// host asks it: the box shell comes back as hexahedra, pyramids and
// tetrahedra, read through the flat queries; the switch off gives
// tetrahedra only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ReferenceBoxShells.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "qor/qor.h"

namespace {

// Each runFlat() opens the library with qorInit and leaves it open for the queries, so a qorEnd
// must follow before the next run; TearDown closes the last one.
class ShellToHybridFlat : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("QOR_REPORT");
        setenv("VUQE_RZA_DIR", QOR_TEST_HHMM_DIR, 1);
    }
    void TearDown() override { qorEnd(); }

    int runFlat(bool hybrid)
    {
        host.hybridMesher.on_isHybridMeshingOn = [hybrid] { return hybrid; };
        host.hybridMesher.on_queryResolution = [] { return 0.5; };
        host.hybridMesher.on_queryDistance = [] { return 1; };
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        // The host callbacks are set before this call. The value -100 tells a failed start apart
        // from a code returned by the conversion.
        if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                    &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                    &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0)
            return -100;
        const qorhost::ShellArrays shell = qorhost::boxShell(2.0, 3.0, 4.0, 4);
        // The flat interface takes its scalars by address, so each one needs a named variable,
        // even the zero counts.
        const double scale = 1.0, gradation = 1.05, maxSize = 0.5;
        const int quadIn = 0, quadOut = 0;
        const unsigned char all = 1;
        const int nNodes = shell.nodeCount(), nTriangles = shell.triangleCount(), none = 0;
        // The conversion takes a non-const triangle array, so it gets a copy of the constant
        // shell's list.
        std::vector<int> triangles(shell.triangles);
        return qorShellToSolid(&scale, &gradation, &maxSize, &quadIn, &quadOut, &all, &nNodes, &nTriangles,
                               shell.xyz.data(), triangles.data(), &none, nullptr, nullptr, &none, nullptr, nullptr,
                               nullptr, &results[0], &results[1], &results[2], &results[3], &results[4]);
    }

    qorhost::ReferenceHost host;
    int results[5] = {-7, -7, -7, -7, -7};
};

TEST_F(ShellToHybridFlat, TheSwitchChangesTheResult)
{
    ASSERT_EQ(runFlat(true), 0);
    // A 2 x 3 x 4 box less 0.5 on each side leaves 1 x 2 x 3, which is 2 x 4 x 6 = 48 cubes of
    // 0.5. That block has 88 outer squares, equal to the pyramid count.
    EXPECT_EQ(qorQueryNumShellToSolidHexaElements(), 48);
    EXPECT_EQ(qorQueryNumShellToSolidPyraElements(), 88);
    EXPECT_GT(qorQueryNumShellToSolidTetElements(), 0);
    // Five labels per linear pyramid. The -7 fill makes any entry the query did not write fail the
    // check below.
    std::vector<int> pyramids(5 * 88, -7);
    EXPECT_EQ(qorQueryShellToSolidPyraElements(pyramids.data()), 88);
    for (int label : pyramids)
        EXPECT_GE(label, 0);
    qorEnd();

    ASSERT_EQ(runFlat(false), 0);
    EXPECT_EQ(qorQueryNumShellToSolidHexaElements(), 0);
    EXPECT_EQ(qorQueryNumShellToSolidPyraElements(), 0);
    EXPECT_GT(qorQueryNumShellToSolidTetElements(), 0);
}

}  // namespace
