// The open-duct job as a host runs it, through the flat interface on the
// reference host: each way the job refuses a ring or its sizes answers its
// own code, the host decodes that code to the reason, and the job leaves
// nothing to read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ReferenceFlatRun.h"
#include "ReferenceRings.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferenceRing;

struct OpenDuctFlatCase {
    const char* name;
    ReferenceRing ring;
    double radius, foldBackRadius, foldBackDistance, elementSize;
    int code;
    const char* text;
};

class OpenDuctFlatCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pzRun = std::make_unique<FlatRun>();
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    void TearDown() override
    {
        qorCleanupKWZAmlMushroom();
        qorEnd();
        m_pzRun.reset();
    }

    std::unique_ptr<FlatRun> m_pzRun;
};

ReferenceRing liftedCircle16()
{
    ReferenceRing ring = ReferenceRing::named("Circle16");
    ring.xyz[3 * 2 + 2] = 0.5;
    return ring;
}

TEST_F(OpenDuctFlatCodes, EachRefusalAnswersItsCodeWithItsText)
{
    const ReferenceRing circle = ReferenceRing::named("Circle16");
    const OpenDuctFlatCase cases[] = {
        {"two rings", ReferenceRing::named("TwoRingsOfFour"), 30.0, 120.0, 40.0, 5.0, 274,
         "Open duct failure - The input nodes and edges don't form a ring"},
        {"a node lifted off the plane", liftedCircle16(), 30.0, 120.0, 40.0, 5.0, 275,
         "Open duct failure - The input nodes and edges are not in the same plane"},
        {"fold-back radius above its maximum", circle, 30.0, 226.0, 40.0, 5.0, 277,
         "Open duct failure - The fold back radius is too large"},
        {"radius below the fold radius", circle, 6.8, 50.0, 40.0, 5.0, 278,
         "Open duct failure - The radius is smaller than the fold radius"},
        {"fold-back distance too short", circle, 30.0, 120.0, 20.0, 5.0, 279,
         "Open duct failure - The fold back distance is too short"},
    };
    for (const OpenDuctFlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceRing ring = c.ring;
        int nodes = -1, triangles = -1, quadrilaterals = -1;
        const int code = qorKWZAmlMushroom(ring.numNodes(), ring.xyz.data(), ring.ids.data(), ring.numEdges(),
                                           ring.edges.data(), c.radius, c.foldBackRadius, c.foldBackDistance,
                                           c.elementSize, nullptr, &nodes, &triangles, &quadrilaterals);
        EXPECT_EQ(code, c.code);
        const char* text = qorDecodeError(code);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(nodes, 0);
        EXPECT_EQ(triangles + quadrilaterals, 0);
        EXPECT_EQ(qorQueryKWZAmlMushroomNumNodes(), 0);
    }
}

// Code 276 names no refusal of the job: it stays without a row.
TEST_F(OpenDuctFlatCodes, TheUnusedCodeBetweenThemHasNoText)
{
    EXPECT_STREQ(qorDecodeError(276), "Error Message 276 Not Implemented");
}

}  // namespace
