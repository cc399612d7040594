// Whether the edge mesh follows the sizes asked for, compared with what was
// asked: curvature sizes of an edge without faces, a strong local size at
// one end under the curvature options, and a local size at the vertex of a
// closed edge.  Edges of the reference host meshed through the adaptor (so
// with local-size seeding), as a host meshes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorCurveMesherAdaptor.h"

namespace {

class SizeFollowingTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshOptions.on_querySizeControlOption = [this] { return option; };
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    // Meshes one edge through the adaptor; its status.
    static int meshOne(IMeshEdge* e) { return qorCurveMesherAdaptor::mesh(1, &e); }

    // The lengths of the edge's elements in chain order.
    static std::vector<double> elementLengths(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryNodeChain(nodes);
        std::vector<double> out;
        for (size_t i = 1; i < nodes.size(); ++i) {
            const auto a = nodes[i - 1]->queryCoordinates();
            const auto b = nodes[i]->queryCoordinates();
            out.push_back(std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                    (a[2] - b[2]) * (a[2] - b[2])));
        }
        return out;
    }
    // The largest ratio of two neighbouring element lengths.
    static double largestNeighbourRatio(const std::vector<double>& lengths)
    {
        double worst = 1.0;
        for (size_t i = 1; i < lengths.size(); ++i)
            worst = std::max(worst, std::max(lengths[i] / lengths[i - 1], lengths[i - 1] / lengths[i]));
        return worst;
    }

    int option = 1;
};

// A full circle of radius 2 that no face uses, at element size 1: the
// curvature options size it by its own curve (a chord angle of 2 pi / 22),
// as the smart option does; the constant option keeps size 1.
TEST_F(SizeFollowingTest, AnEdgeWithoutFacesIsSizedByItsOwnCurvature)
{
    struct Case {
        int option;
        size_t elements;
    };
    for (const Case& c : {Case{1, 13}, Case{2, 22}, Case{3, 22}, Case{4, 22}}) {
        SCOPED_TRACE(c.option);
        restart();
        option = c.option;
        qorhost::ReferenceGeometry g;
        const int v = g.addVertex(7, 5, 0);
        const int circle = g.addArc(v, v, {5, 5, 0}, {0, 0, 1}, 2.0 * M_PI, 24);
        use(std::move(g));
        host.meshOptions.on_queryNumPointsOnCircle = [] { return 22; };
        IMeshEdge* e = edge(circle);
        ASSERT_TRUE(e->hasNoFaces());
        e->setElementSize(1.0);
        ASSERT_EQ(meshOne(e), 0);
        const std::vector<double> lengths = elementLengths(e);
        EXPECT_EQ(lengths.size(), c.elements);
        EXPECT_LT(largestNeighbourRatio(lengths), 1.01);
    }
}

// A local size of 3e-5 at the start of a 10 long edge of size 1 (ten facet
// segments): under every option the edge meshes, its first element is the
// local size within a factor 2, and neighbouring elements grow no faster
// than the size field does.  Under the constant option the field grades
// over the whole edge; under curvature control it climbs from the local
// size to 1 over the first facet segment (the exact equidistribution of
// that field has neighbours 3.86 apart, each element within 0.83 to 1 of
// its size); under transition control the field is smoothed first.
TEST_F(SizeFollowingTest, AStrongLocalSizeAtOneEndIsGradedSmoothly)
{
    struct Case {
        int option;
        double ratio;  // largest neighbour ratio the field allows
    };
    for (const Case& c : {Case{1, 1.2}, Case{2, 4.0}, Case{3, 1.5}}) {
        const int chosen = c.option;
        SCOPED_TRACE(chosen);
        restart();
        option = chosen;
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(10, 0, 0);
        const int line = g.addLine(a, b, 10);
        attributes.vertexSizes[a] = {3e-5, 0.0};
        use(std::move(g));
        IMeshEdge* e = edge(line);
        e->setElementSize(1.0);
        ASSERT_EQ(meshOne(e), 0);
        const std::vector<double> lengths = elementLengths(e);
        ASSERT_GE(lengths.size(), 10u);
        EXPECT_GT(lengths.front(), 0.5 * 3e-5);
        EXPECT_LT(lengths.front(), 2.0 * 3e-5);
        EXPECT_LT(lengths.back(), 2.0);
        EXPECT_LT(largestNeighbourRatio(lengths), c.ratio);
    }
}

// A local size of 0.01 at the one vertex of a unit circle of size 0.5:
// the mesh grades from the vertex both ways up to about the edge's size
// half way round, rather than holding the whole circle at 0.01 (628
// elements).
TEST_F(SizeFollowingTest, ALocalSizeAtTheVertexOfAClosedEdgeGradesBothWays)
{
    qorhost::ReferenceGeometry g;
    const int v = g.addVertex(1, 0, 0);
    const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2.0 * M_PI, 32);
    attributes.vertexSizes[v] = {0.01, 0.0};
    use(std::move(g));
    IMeshEdge* e = edge(circle);
    e->setElementSize(0.5);
    ASSERT_EQ(meshOne(e), 0);
    const std::vector<double> lengths = elementLengths(e);
    ASSERT_GE(lengths.size(), 3u);
    EXPECT_LT(lengths.size(), 200u);
    EXPECT_LT(lengths.front(), 0.02);
    EXPECT_LT(lengths.back(), 0.02);
    const double largest = *std::max_element(lengths.begin(), lengths.end());
    EXPECT_GT(largest, 0.25);
    EXPECT_LT(largest, 1.0);
    EXPECT_LT(largestNeighbourRatio(lengths), 1.6);
}

}  // namespace
