// What the curve mesher does with host values no mesh can follow, with
// counts beyond the node limit, with hard points that coincide or lie off
// their edge, and with an edge that fails part way: over straight edges of
// the reference host (an edge of length 10 along x unless a case says
// otherwise), meshed as an outside host would mesh them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceHardPoints.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kBadInput = 111;
constexpr int kNoMemory = 28;
constexpr int kHardPointMoved = 9;

class HostValuesTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshOptions.on_querySizeControlOption = [this] { return option; };
    }

    // A line from the origin along x, of the given length and facets.
    int line(double length, int segments = 5)
    {
        const int a = built.addVertex(0, 0, 0);
        const int b = built.addVertex(length, 0, 0);
        return built.addLine(a, b, segments);
    }
    // The host answers from the model built so far.
    void install()
    {
        use(std::move(built));
        built = qorhost::ReferenceGeometry();
        hardPoints.install(host);
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }
    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    static std::vector<INode*> chain(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryNodeChain(nodes);
        return nodes;
    }
    static std::vector<INode*> own(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryOwnNodes(nodes);
        return nodes;
    }
    static std::array<double, 3> at(const INode* node) { return node->queryCoordinates(); }

    bool hasWarning(int code, int id) const
    {
        for (const auto& r : host.errorHandler.warnings)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }
    int warningsOn(int id) const
    {
        int n = 0;
        for (const auto& r : host.errorHandler.warnings)
            n += r.entityKind == 3 && r.entityId == id ? 1 : 0;
        return n;
    }
    bool hasFatal(int code, int id) const
    {
        for (const auto& r : host.errorHandler.fatalErrors)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }

    int option = 1;
    qorhost::ReferenceGeometry built;
    qorhost::ReferenceHardPoints hardPoints;
};

// ---- host values that lie

// The host's own record of an edge (kind 3 or 6 a count, 5 a size) and the
// length it answers for the edge, each lying in one way: the edge fails with
// 111 and a warning, is left without nodes, and never comes out as one long
// element with success.
TEST_F(HostValuesTest, LyingRecordsAndLengthsFailTheEdgeWithBadInput)
{
    struct Case {
        const char* name;
        qorhost::HostMeshControl control;
        double length;  // what the host answers for the edge's length; 0 keeps the model's
    };
    const std::vector<Case> cases = {
        {"size not a number", {5, kNaN}, 0.0},
        {"negative size", {5, -1.0}, 0.0},
        {"size below 2^-23 of the edge", {5, 1e-7}, 0.0},
        {"infinite size", {5, std::numeric_limits<double>::infinity()}, 0.0},
        {"count not a number", {6, kNaN}, 0.0},
        {"negative count", {6, -4.0}, 0.0},
        {"kind 3 count not a number", {3, kNaN}, 0.0},
        {"length not a number", {5, 1.0}, kNaN},
        {"negative length", {5, 1.0}, -10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const int id = line(10.0);
        attributes.edgeMeshControls[id] = c.control;
        install();
        if (c.length != 0.0) {
            const double lie = c.length;
            host.edge.on_queryLength = [lie](int) { return lie; };
        }
        IMeshEdge* e = edge(id);
        EXPECT_EQ(mesher().meshEdges(1, &e), kBadInput);
        EXPECT_FALSE(e->isFrozenDataLoaded());
        EXPECT_TRUE(own(e).empty());
        EXPECT_TRUE(hasWarning(kBadInput, id));
        EXPECT_TRUE(hasFatal(kBadInput, id));
    }
}

// Honest values at the scales a host models parts at: sizes are taken
// relative to the edge, so a part a ten-thousandth of a unit long meshes as
// one ten thousand units long, and a size of 1e-8 on it is not "no size".
// The size is the edge's own (not a host count record), so that the count
// comes from the sampled size field.
TEST_F(HostValuesTest, SizesAreMeasuredAgainstTheEdgeAtEveryScale)
{
    struct Case {
        double length;
        double size;
        size_t nodes;  // on the chain, vertices included
    };
    for (const Case& c : {Case{1e-4, 1e-5, 11}, Case{1e4, 1e3, 11}, Case{1e-4, 1e-8, 10001}, Case{10.0, 1e-3, 10001}}) {
        SCOPED_TRACE(c.length);
        SCOPED_TRACE(c.size);
        restart();
        const int id = line(c.length);
        install();
        IMeshEdge* e = edge(id);
        e->setElementSize(c.size);
        ASSERT_EQ(mesher().meshEdges(1, &e), 0);
        const std::vector<INode*> nodes = chain(e);
        ASSERT_EQ(nodes.size(), c.nodes);
        const double step = c.length / (c.nodes - 1);
        for (size_t i = 0; i < nodes.size(); ++i)
            ASSERT_NEAR(at(nodes[i])[0], step * i, 1e-6 * step) << i;
    }
}

// ---- one node limit on every path

// Counts and sizes that ask for more nodes than an edge is given, and a
// hard-point list longer than that: the edge fails with 28 before its nodes
// are made, and is reported.
TEST_F(HostValuesTest, MoreNodesThanTheLimitFailTheEdgeWithTwentyEight)
{
    struct Case {
        const char* name;
        qorhost::HostMeshControl control;
        int hardPointCount;
    };
    const std::vector<Case> cases = {
        {"count of two million", {6, 2e6}, 0},
        {"count beyond the int range", {6, 1e300}, 0},
        {"size asking for two million", {5, 5e-6}, 0},
        {"two million hard points", {5, 1.0}, 2000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const int id = line(10.0);
        attributes.edgeMeshControls[id] = c.control;
        install();
        if (c.hardPointCount > 0) {
            // The host answers the count only; asked for the list, it would
            // have to write two million points.
            const int n = c.hardPointCount;
            host.meshEdge.on_queryNumHardPoints = [n](int) { return n; };
            host.meshEdge.on_getHardPoints = [](int, int*, double*) -> int {
                ADD_FAILURE() << "the list was read";
                return 0;
            };
        }
        IMeshEdge* e = edge(id);
        EXPECT_EQ(mesher().meshEdges(1, &e), kNoMemory);
        EXPECT_FALSE(e->isFrozenDataLoaded());
        EXPECT_TRUE(own(e).empty());
        EXPECT_TRUE(hasFatal(kNoMemory, id));
    }
}

// ---- hard points

// Two host hard points at one place are one node; meshing the edge gives the
// chain a single hard point there.
TEST_F(HostValuesTest, CoincidentHardPointsAreOneNode)
{
    const int id = line(10.0);
    attributes.edgeMeshControls[id] = {5, 1.0};
    hardPoints.edgeHardPoints[id] = {{71, {4.0, 0.0, 0.0}}, {72, {4.0, 0.0, 0.0}}, {73, {7.0, 0.0, 0.0}}};
    install();
    IMeshEdge* e = edge(id);
    ASSERT_EQ(mesher().meshEdges(1, &e), 0);
    const std::vector<INode*> nodes = chain(e);
    ASSERT_EQ(nodes.size(), 11u);
    int hard = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(at(nodes[i])[0], static_cast<double>(i), 1e-9) << i;
        if (nodes[i]->isHardPoint())
            ++hard;
        if (i > 0)
            EXPECT_GT(at(nodes[i])[0] - at(nodes[i - 1])[0], 0.5) << i;
    }
    EXPECT_EQ(hard, 2);
}

// A hard point the host puts 3 units off a straight edge becomes a node on
// the edge, at its projection, with one warning; the mesh around it is the
// one an honest point at the projection gives.
TEST_F(HostValuesTest, AHardPointOffItsEdgeIsPutOnTheEdgeWithOneWarning)
{
    const int id = line(10.0);
    attributes.edgeMeshControls[id] = {5, 1.0};
    hardPoints.edgeHardPoints[id] = {{71, {3.0, 3.0, 0.0}}};
    install();
    IMeshEdge* e = edge(id);
    ASSERT_EQ(mesher().meshEdges(1, &e), 0);
    const std::vector<INode*> nodes = chain(e);
    ASSERT_EQ(nodes.size(), 11u);
    int hard = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::array<double, 3> p = at(nodes[i]);
        EXPECT_NEAR(p[0], static_cast<double>(i), 1e-9) << i;
        EXPECT_NEAR(p[1], 0.0, 1e-12) << i;
        if (nodes[i]->isHardPoint()) {
            ++hard;
            EXPECT_EQ(i, 3u);
        }
    }
    EXPECT_EQ(hard, 1);
    EXPECT_EQ(warningsOn(id), 1);
    EXPECT_TRUE(hasWarning(kHardPointMoved, id));
}

// On a full circle of radius 2 (8 facet segments): a hard point on the
// circle keeps its coordinates and warns nothing; one a unit outside it is
// put on the circle, at its angle, with one warning.
TEST_F(HostValuesTest, OnACircleOnlyAHardPointOffTheCurveIsMoved)
{
    struct Case {
        double radius;
        int warnings;
    };
    const double angle = 1.0;
    for (const Case& c : {Case{2.0, 0}, Case{3.0, 1}}) {
        SCOPED_TRACE(c.radius);
        restart();
        const int v = built.addVertex(2, 0, 0);
        const int id = built.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2.0 * M_PI, 8);
        attributes.edgeMeshControls[id] = {5, 0.5};
        hardPoints.edgeHardPoints[id] = {{71, {c.radius * std::cos(angle), c.radius * std::sin(angle), 0.0}}};
        install();
        IMeshEdge* e = edge(id);
        ASSERT_EQ(mesher().meshEdges(1, &e), 0);
        int hard = 0;
        for (INode* node : chain(e)) {
            const std::array<double, 3> p = at(node);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-9);
            if (node->isHardPoint()) {
                ++hard;
                EXPECT_NEAR(p[0], 2.0 * std::cos(angle), 1e-3);
                EXPECT_NEAR(p[1], 2.0 * std::sin(angle), 1e-3);
                if (c.radius == 2.0) {
                    EXPECT_EQ(p[0], 2.0 * std::cos(angle));
                    EXPECT_EQ(p[1], 2.0 * std::sin(angle));
                }
            }
        }
        EXPECT_EQ(hard, 1);
        EXPECT_EQ(warningsOn(id), c.warnings);
        EXPECT_EQ(hasWarning(kHardPointMoved, id), c.warnings > 0);
    }
}

// ---- a failed edge

// The geometry of the edge cannot be evaluated beyond its middle: the
// second of its two segments (a hard point at 3) fails.  The edge is left
// with no nodes, and meshing it again once the geometry answers gives the
// mesh of a first try: no second copy of the first segment's nodes, and
// one hard point.
TEST_F(HostValuesTest, AFailedEdgeKeepsNoNodesAndMeshesAgainFromScratch)
{
    const int id = line(10.0);
    attributes.edgeMeshControls[id] = {5, 1.0};
    hardPoints.edgeHardPoints[id] = {{71, {3.0, 0.0, 0.0}}};
    install();
    auto honest = host.edge.on_queryPointAtParameter;
    bool broken = true;
    host.edge.on_queryPointAtParameter = [&](int edgeId, double t, double* p) {
        if (broken && t > 0.5)
            return -1;
        return honest(edgeId, t, p);
    };
    IMeshEdge* e = edge(id);
    EXPECT_NE(mesher().meshEdges(1, &e), 0);
    EXPECT_FALSE(e->isFrozenDataLoaded());
    EXPECT_TRUE(own(e).empty());

    broken = false;
    ASSERT_EQ(mesher().meshEdges(1, &e), 0);
    const std::vector<INode*> nodes = chain(e);
    ASSERT_EQ(nodes.size(), 11u);
    int hard = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(at(nodes[i])[0], static_cast<double>(i), 1e-9) << i;
        hard += nodes[i]->isHardPoint() ? 1 : 0;
    }
    EXPECT_EQ(hard, 1);
}

}  // namespace
