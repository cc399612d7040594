// The shell-thickening job as a host runs it, through the flat interface on
// the reference host: a thickness it cannot thicken by answers the job's
// failure code, which the host decodes to a reason, and nothing is left to
// read back.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "ReferenceFlatRun.h"
#include "ReferenceShells.h"
#include "qor/qor.h"

namespace {

class ThickenFlatCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pzRun = std::make_unique<qorhost::FlatRun>();
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    void TearDown() override
    {
        qorCleanupKWZThicken();
        qorEnd();
        m_pzRun.reset();
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(ThickenFlatCodes, AThicknessThatCannotBeUsedAnswers314WithItsText)
{
    for (const double thickness : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(thickness);
        qorhost::ReferenceShell shell = qorhost::ReferenceShell::named("Plate4x2Quads");
        int nodes = -1, triangles = -1, quadrilaterals = -1;
        const int code = qorKWZThicken(shell.numNodes(), shell.xyzData(), shell.idData(), shell.numTriangles(),
                                       shell.triangleData(), shell.numQuadrilaterals(), shell.quadrilateralData(),
                                       thickness, &nodes, &triangles, &quadrilaterals);
        EXPECT_EQ(code, 314);
        const char* text = qorDecodeError(code);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), "Shell thickening failure - Invalid input or internal error");
        EXPECT_EQ(nodes + triangles + quadrilaterals, 0);
        EXPECT_EQ(qorQueryKWZThickenNumIntsNodes(), 0);
    }
    // The code of the unsupported configurations has its own text.
    EXPECT_STREQ(qorDecodeError(313), "Shell thickening failure - Unsupported configuration (logic error)");
}

}  // namespace
