// The free mesher's store-back of a planar result: a real Delaunay run on
// the plate with a square hole becomes face elements over the loop nodes it
// was given, and fixed results show the failures (no element, unknown
// node, bad coverage) and the orientation warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "A2DMeshGeneration.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "PlanarFaceHarness.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceFreeMesher.h"

namespace {

// A generator that answers a fixed result: nodes (u,v), triangles by
// 1-based node numbers, and how many of the nodes were given with loops.
class FixedResultGenerator : public A2DMeshGeneration {
public:
    std::vector<double> uv;
    std::vector<int> triangles;
    int given = 0;
    GeneratorNodeMap map;

    int Generate() override { return 0; }
    int queryMeshCount(int which, int* count) override
    {
        *count = which == 0 ? static_cast<int>(uv.size() / 2)
                            : which == 1 ? static_cast<int>(triangles.size() / 3) : given;
        return 0;
    }
    int queryNodes(const int* n, const int* first, double* out) override
    {
        std::copy(uv.begin() + 2 * (*first - 1), uv.begin() + 2 * (*first - 1 + *n), out);
        return 0;
    }
    int queryElements(const int* n, const int* first, int* counts, int* marks, int* nodes) override
    {
        for (int e = 0; e < *n; ++e) {
            const int t = *first - 1 + e;
            counts[e] = 3;
            marks[e] = 0;
            for (int k = 0; k < 3; ++k)
                nodes[4 * e + k] = triangles[static_cast<size_t>(3 * t + k)];
            nodes[4 * e + 3] = -1;
        }
        return 0;
    }
    GeneratorNodeMap* queryNodeMap() override { return &map; }
};

// Twice the signed (u,v) area of each element of the face, summed, and the
// smallest of them.
void elementAreas(IMeshFace* face, double& sum, double& smallest, std::set<INode*>& nodes)
{
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    sum = 0.0;
    smallest = 1e300;
    for (IElement* element : elements) {
        INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(element->queryNodes(corners), 3);
        double uv[6];
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(corners[k]->queryParametricLocation(geometry, uv[2 * k], uv[2 * k + 1]));
            nodes.insert(corners[k]);
        }
        const double w = (uv[2] - uv[0]) * (uv[5] - uv[1]) - (uv[3] - uv[1]) * (uv[4] - uv[0]);
        sum += 0.5 * w;
        smallest = std::min(smallest, 0.5 * w);
    }
}

// The free mesher itself (its singleton is made elsewhere).
struct FreeMesher : qorSurfaceFreeMesher {
};

class StoreBackTest : public LoadedFaceTestBase {
protected:
    qorSurfaceFreeMesher& mesher() { return m_zMesher; }
    FreeMesher m_zMesher;
    int warnings(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.warnings)
            n += report.code == code ? 1 : 0;
        return n;
    }
    int fatals(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            n += report.code == code ? 1 : 0;
        return n;
    }
};

TEST_F(StoreBackTest, DelaunayResultOnThePlateWithASquareHoleBecomesFaceElementsOverTheLoopNodes)
{
    use(qorhost::referencePlate(qorhost::ReferencePlate::SquareHole));
    const int faceId = model.faces().front().id;
    qorhost::setFaceEdgeSize(attributes, model, faceId, 1.0);
    ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
    qorhost::PlanarFace planar;
    ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, 1.0, planar));
    IMeshFace* face = factory().getMeshSurface(faceId, 0, 0);
    ASSERT_NE(face, nullptr);
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    for (const qorhost::PlanarLoop& loop : planar.loops)
        for (int k = 0; k < loop.size(); ++k)
            loop.nodes[static_cast<size_t>(k)]->setParametricLocation(geometry, loop.u[static_cast<size_t>(k)],
                                                                      loop.v[static_cast<size_t>(k)]);
    setMeshingMode(0);

    I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(5);
    ASSERT_NE(generator, nullptr);
    generator->setQualityMode(3);
    ASSERT_EQ(qorhost::handInPlanarFace(*generator, planar, 1.0), 0);
    ASSERT_EQ(generator->Generate(), 0);
    int given = 0;
    int nodes = 0;
    int triangles = 0;
    generator->queryMeshCount(2, &given);
    generator->queryMeshCount(0, &nodes);
    generator->queryMeshCount(1, &triangles);
    // Every loop node handed in counts as given: none is created again.
    EXPECT_EQ(given, planar.nodeCount());
    ASSERT_GT(nodes, given);

    ASSERT_EQ(mesher().store2DMesh(face, generator, nullptr), 0);
    EXPECT_EQ(face->queryNumElements(), triangles);
    double sum = 0.0;
    double smallest = 0.0;
    std::set<INode*> used;
    elementAreas(face, sum, smallest, used);
    EXPECT_NEAR(sum, 84.0, 84.0 * 1e-9);
    EXPECT_GT(smallest, 0.0);
    EXPECT_EQ(static_cast<int>(used.size()), nodes);
    for (const qorhost::PlanarLoop& loop : planar.loops)
        for (INode* node : loop.nodes)
            EXPECT_EQ(used.count(node), 1u);
    EXPECT_EQ(warnings(171), 0);
}

TEST_F(StoreBackTest, ResultWithoutElementsFailsBeforeAnyNodeIsMade)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    FixedResultGenerator generator;
    generator.uv = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0};
    EXPECT_EQ(mesher().store2DMesh(face, &generator, nullptr), 1);
    EXPECT_TRUE(generator.map.empty());
    EXPECT_EQ(face->queryNumElements(), 0);
}

TEST_F(StoreBackTest, UnknownCornerNodeFailsWithFifteenAndLeavesNoElement)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    setMeshingMode(3);
    FixedResultGenerator generator;
    generator.uv = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    // The first node is said to be given but the map does not hold it.
    generator.given = 1;
    generator.triangles = {2, 4, 3, 1, 2, 3};
    EXPECT_EQ(mesher().store2DMesh(face, &generator, nullptr), 15);
    EXPECT_EQ(face->queryNumElements(), 0);
}

TEST_F(StoreBackTest, ClockwiseElementIsStoredWithADistortionWarning)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    setMeshingMode(3);
    FixedResultGenerator generator;
    generator.uv = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    generator.triangles = {1, 2, 3, 2, 3, 4};  // the second is clockwise
    EXPECT_EQ(mesher().store2DMesh(face, &generator, nullptr), 0);
    EXPECT_EQ(face->queryNumElements(), 2);
    EXPECT_EQ(warnings(171), 1);
}

TEST_F(StoreBackTest, OneElementOffTheParameterAreaByOverEightyPercentFails178)
{
    struct Case {
        double share;  // the element's area over the face's parameter area
        int result;
    };
    for (const Case& c : {Case{0.19, 178}, Case{0.21, 0}, Case{1.0, 0}, Case{1.79, 0}, Case{1.81, 178}}) {
        restart();
        host.errorHandler.fatalErrors.clear();
        IMeshFace* face = loadedFace(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        setMeshingMode(3);
        double area = 0.0;
        ASSERT_EQ(face->getLoadedTriangleMap()->Compute2DArea(&area), 0);
        ASSERT_GT(area, 1.0);
        const double leg = std::sqrt(2.0 * c.share * area);
        FixedResultGenerator generator;
        generator.uv = {0.0, 0.0, leg, 0.0, 0.0, leg};
        generator.triangles = {1, 2, 3};
        EXPECT_EQ(mesher().store2DMesh(face, &generator, nullptr), c.result) << c.share;
        EXPECT_EQ(fatals(178), c.result == 178 ? 1 : 0) << c.share;
    }
}

TEST_F(StoreBackTest, NullFaceGeneratorOrNodeMapStoresNothing)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    struct NoMapGenerator : FixedResultGenerator {
        GeneratorNodeMap* queryNodeMap() override { return nullptr; }
    } noMap;
    FixedResultGenerator generator;
    EXPECT_EQ(mesher().store2DMesh(nullptr, &generator, nullptr), 0);
    EXPECT_EQ(mesher().store2DMesh(face, nullptr, nullptr), 0);
    EXPECT_EQ(mesher().store2DMesh(face, &noMap, nullptr), 0);
}

}  // namespace
