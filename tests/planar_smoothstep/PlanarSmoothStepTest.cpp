// The smoothing step of the planar generators and its driver: record
// conversion, failures that hand the input back, and smoothing a jittered
// real mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PlanarMeshTools.h"
#include "ReferenceShapeFaces.h"
#include "SM_alloc.h"
#include "qorPlanarSmoothing.h"
#include "qorVsSmooth.h"

namespace {

using qorhost::PlanarMesh;
using qorhost::planarW;
using qorhost::setPlanarW;

// A free centre node (id 1) inside a ring of `count` boundary nodes, with one
// triangle per ring side.
PlanarMesh fan(int count)
{
    PlanarMesh mesh;
    planarNodeRecord centre;
    centre.id = 1;
    centre.u = 0.1;
    centre.v = -0.05;
    mesh.nodes.push_back(centre);
    const double pi = std::acos(-1.0);
    for (int k = 0; k < count; ++k) {
        planarNodeRecord node;
        node.id = 2 + k;
        node.tag = qorhost::kPlanarBoundaryTag;
        node.u = std::cos(2.0 * pi * k / count);
        node.v = std::sin(2.0 * pi * k / count);
        mesh.nodes.push_back(node);
        planarElementRecord e;
        e.id = 1 + k;
        e.nodeCount = 3;
        e.nodes[0] = 1;
        e.nodes[1] = 2 + k;
        e.nodes[2] = 2 + (k + 1) % count;
        mesh.elements.push_back(e);
    }
    return mesh;
}

// Every field the step writes, bit for bit.
void expectSameNodes(const std::vector<planarNodeRecord>& out, const std::vector<planarNodeRecord>& in)
{
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].id, in[i].id);
        EXPECT_EQ(out[i].tag, in[i].tag);
        EXPECT_EQ(std::memcmp(&out[i].u, &in[i].u, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&out[i].v, &in[i].v, sizeof(double)), 0);
        EXPECT_EQ(out[i].work, in[i].work);
        EXPECT_EQ(std::memcmp(&out[i].size, &in[i].size, sizeof(double)), 0);
        EXPECT_EQ(out[i].flags, in[i].flags);
    }
}

void expectSameElements(const std::vector<planarElementRecord>& out, const std::vector<planarElementRecord>& in)
{
    ASSERT_EQ(out.size(), in.size());
    for (size_t j = 0; j < in.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(out[j].id, in[j].id);
        EXPECT_EQ(out[j].nodeCount, in[j].nodeCount);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[j].nodes[k], k < in[j].nodeCount ? in[j].nodes[k] : 0);
        EXPECT_EQ(out[j].kind, in[j].kind);
        EXPECT_EQ(out[j].reserved, 0);
    }
}

class PlanarSmoothStep : public MeshGeometryTestBase {
protected:
    // A registered planar face, for the step's reports.
    IMeshFace* plateFace()
    {
        use(qorhost::plateWithRoundHole(40));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }

    int smooth(IMeshFace* face, const PlanarMesh& in, PlanarMesh& out)
    {
        return qor_vssmooth::qor_vsSmooth(face, nullptr, options, limits, 0.0, in.nodes, in.elements, out.nodes,
                                          out.elements);
    }

    SmoothingOptions options{};
    AngleLimits limits{};
};

// An element store failure (a node in 21 elements, a node count of 5, an
// element id of 0) is warned and reported fatal on the face, and the step
// hands back exactly the input, one record per input record in order.
TEST_F(PlanarSmoothStep, InvalidInputMeshIsReportedAndHandedBack)
{
    struct Case {
        const char* name;
        PlanarMesh mesh;
    };
    std::vector<Case> cases;
    cases.push_back({"node in 21 elements", fan(21)});
    cases.push_back({"node count 5", fan(6)});
    cases.back().mesh.elements[2].nodeCount = 5;
    cases.push_back({"element id 0", fan(6)});
    cases.back().mesh.elements[4].id = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = plateFace();
        ASSERT_NE(face, nullptr);
        // Output vectors are appended to.
        PlanarMesh out;
        out.nodes.resize(1);
        out.elements.resize(1);
        EXPECT_EQ(smooth(face, c.mesh, out), 0);
        out.nodes.erase(out.nodes.begin());
        out.elements.erase(out.elements.begin());
        expectSameNodes(out.nodes, c.mesh.nodes);
        if (c.mesh.elements[2].nodeCount != 5)
            expectSameElements(out.elements, c.mesh.elements);
        ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
        EXPECT_EQ(host.errorHandler.warnings[0].code, 118);
        EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
        EXPECT_EQ(host.errorHandler.warnings[0].entityId, face->queryAppId());
        ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
        EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 118);
        EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
    }
}

// Without a face the same failure reports nothing.
TEST_F(PlanarSmoothStep, NullFaceReportsNothing)
{
    PlanarMesh in = fan(21), out;
    EXPECT_EQ(smooth(nullptr, in, out), 0);
    expectSameNodes(out.nodes, in.nodes);
    EXPECT_TRUE(host.errorHandler.warnings.empty());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// A zero node id fails the node store: warning 118 only.
TEST_F(PlanarSmoothStep, ZeroNodeIdIsWarnedOnly)
{
    IMeshFace* face = plateFace();
    ASSERT_NE(face, nullptr);
    PlanarMesh in = qorhost::planarQuadGrid(2), out;
    in.nodes[3].id = 0;
    EXPECT_EQ(smooth(face, in, out), 0);
    expectSameNodes(out.nodes, in.nodes);
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 118);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// A triangle's fourth slot is 0 in the output whatever the input held there.
TEST_F(PlanarSmoothStep, TriangleHasZeroInSlotFour)
{
    PlanarMesh in = fan(21), out;  // fails in the store: the input goes back
    for (planarElementRecord& e : in.elements)
        e.nodes[3] = 99;
    EXPECT_EQ(smooth(nullptr, in, out), 0);
    ASSERT_EQ(out.elements.size(), in.elements.size());
    for (const planarElementRecord& e : out.elements)
        EXPECT_EQ(e.nodes[3], 0);
}

// A work array that cannot be allocated ends the step with 28 and nothing
// appended, whichever allocation fails.
TEST_F(PlanarSmoothStep, FailedWorkArrayReturns28)
{
    const PlanarMesh in = qorhost::planarQuadGrid(2);
    for (long n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        PlanarMesh out;
        SM_test_fail_allocation_after(n);
        EXPECT_EQ(smooth(nullptr, in, out), 28);
        SM_test_fail_allocation_after(0);
        EXPECT_TRUE(out.nodes.empty());
        EXPECT_TRUE(out.elements.empty());
    }
}

}  // namespace
