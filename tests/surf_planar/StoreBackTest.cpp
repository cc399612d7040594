// The free mesher's store-back of a planar result: a real Delaunay run on
// the plate with a square hole becomes face elements over the loop nodes it
// was given, and fixed results show the failures (no element, unknown
// node, bad coverage) and the orientation warning.  Quad results with the
// target minimum element length on are improved on the light planar mesh
// first: short interior sides collapse, three quads on a fillet become one
// quad and two triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "A2DMeshGeneration.h"
#include "AMeshSurface.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "PlanarFaceHarness.h"
#include "qorMesh.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMesher.h"
#include "qor_error.h"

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

// A generator that answers a fixed mixed result: nodes (u,v), elements as
// lists of three or four 1-based node numbers with their kind codes.
class MixedResultGenerator : public A2DMeshGeneration {
public:
    std::vector<double> uv;
    std::vector<std::vector<int>> elements;
    std::vector<int> kinds;  // per element; missing ones are 0
    int given = 0;
    GeneratorNodeMap map;

    int Generate() override { return 0; }
    int queryMeshCount(int which, int* count) override
    {
        *count = which == 0 ? static_cast<int>(uv.size() / 2) : which == 1 ? static_cast<int>(elements.size()) : given;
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
            const size_t t = static_cast<size_t>(*first - 1 + e);
            counts[e] = static_cast<int>(elements[t].size());
            marks[e] = t < kinds.size() ? kinds[t] : 0;
            for (int k = 0; k < 4; ++k)
                nodes[4 * e + k] = k < counts[e] ? elements[t][static_cast<size_t>(k)] : -1;
        }
        return 0;
    }
    GeneratorNodeMap* queryNodeMap() override { return &map; }
};

// The 2 x 2 square split into four quads whose middle node sits at
// (1, 0.1): its side down to (1, 0) is much shorter than the others.
MixedResultGenerator quadsWithAShortInteriorSide()
{
    MixedResultGenerator g;
    g.uv = {0, 0, 1, 0, 2, 0, 0, 1, 1, 0.1, 2, 1, 0, 2, 1, 2, 2, 2};
    g.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
    g.kinds = {0, 0, 3, 0};  // the upper left quad carries kind 3
    return g;
}

// What a face holds after a store: element counts by type, the (u,v) area
// (sum and smallest), the nodes used and the elements with flag bit 0x10.
struct StoredMesh {
    int tris = 0;
    int quads = 0;
    double area = 0.0;
    double smallest = 1e300;
    int kind3 = 0;
    std::set<INode*> nodes;
};

StoredMesh storedMesh(IMeshFace* face)
{
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    StoredMesh out;
    for (IElement* element : elements) {
        INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        const int n = element->queryNodes(corners);
        double uv[8];
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(corners[k]->queryParametricLocation(geometry, uv[2 * k], uv[2 * k + 1]));
            out.nodes.insert(corners[k]);
        }
        double twice = 0.0;
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            twice += uv[2 * k] * uv[2 * j + 1] - uv[2 * j] * uv[2 * k + 1];
        }
        out.area += 0.5 * twice;
        out.smallest = std::min(out.smallest, 0.5 * twice);
        (n == 4 ? out.quads : out.tris) += 1;
        out.kind3 += element->isFlag4() ? 1 : 0;
    }
    return out;
}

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

// The free mesher itself (its singleton is made elsewhere); it counts the
// light-mesh improvements it is asked for.
struct FreeMesher : qorSurfaceFreeMesher {
    int improveCalls = 0;
    int improveQuadMesh(IMeshFace* face, qorMesh* mesh) override
    {
        ++improveCalls;
        return qorSurfaceFreeMesher::improveQuadMesh(face, mesh);
    }
};

class StoreBackTest : public LoadedFaceTestBase {
protected:
    qorSurfaceFreeMesher& mesher() { return m_zMesher; }
    FreeMesher m_zMesher;
    // Quad meshing to a target minimum element length.
    void targetMEL(double length)
    {
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [length] { return length; };
    }
    // The model's first face with the host's own (u,v), loaded: it has its
    // triangle map.
    IMeshFace* hostParameterFace(qorhost::ReferenceGeometry geometry, bool fillet)
    {
        use(std::move(geometry));
        if (fillet)
            host.face.on_isFillet = [](int) { return true; };
        AMeshSurface* face = dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
        if (face != nullptr)
            face->load();
        EXPECT_NE(face ? face->getTriangleMap() : nullptr, nullptr);
        return face;
    }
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

// A face on a surface of class 4 is shown in model space once its stored
// mesh is projected to 3-D: one reset, then one drawing of kind 1 under the
// base face's host id that holds every node of the face's elements at its
// model coordinates.  At debug level 0 nothing reaches the host.
TEST_F(StoreBackTest, StoredMeshOnAClassFourSurfaceIsShownInModelSpace)
{
    for (int level : {1, 0}) {
        SCOPED_TRACE(level);
        restart();
        host.debug.debugLevel = level;
        std::vector<std::string> order;
        host.debug.on_refreshDisplay3D = [&order] {
            order.push_back("reset");
            return 0;
        };
        AMeshSurface* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        // The model answers its own surface types; this face's is 4.
        host.face.on_querySurfaceType = [](int) { return 4; };
        face->load();
        ASSERT_NE(face->getLoadedTriangleMap(), nullptr);
        ASSERT_EQ(face->queryGeomFace()->querySurfaceType(), 4);
        setMeshingMode(3);
        FixedResultGenerator generator;
        generator.uv = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0};
        generator.triangles = {1, 2, 3, 2, 4, 3};
        ASSERT_EQ(mesher().store2DMesh(face, &generator, nullptr), 0);
        ASSERT_EQ(face->queryNumElements(), 2);
        ASSERT_TRUE(host.debug.drawings.empty());
        ASSERT_EQ(mesher().projectMeshTo3D(face), 0);
        std::vector<const qorhost::HostDrawing*> shown;
        for (const qorhost::HostDrawing& d : host.debug.drawings)
            if (d.operation == "displayMesh3D")
                shown.push_back(&d);
        if (level == 0) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(order.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(order.size(), 1u);
        const qorhost::HostDrawing& d = *shown[0];
        EXPECT_EQ(d.kind, 1);
        EXPECT_EQ(d.entityId, face->queryBaseFace()->queryAppId());
        EXPECT_EQ(d.elementCount, 2);
        std::vector<IElement*> elements(2, nullptr);
        ASSERT_EQ(face->getElements(elements.data()), 2);
        for (IElement* element : elements) {
            INode* nodes[3] = {nullptr, nullptr, nullptr};
            ASSERT_EQ(element->queryNodes(nodes), 3);
            for (INode* node : nodes) {
                const auto at = std::find(d.ids.begin(), d.ids.end(), node->queryId());
                ASSERT_NE(at, d.ids.end()) << node->queryId();
                const size_t i = static_cast<size_t>(at - d.ids.begin());
                double xyz[3];
                node->queryCoordinates(xyz);
                for (size_t k = 0; k < 3; ++k)
                    EXPECT_EQ(d.points[3 * i + k], xyz[k]) << node->queryId();
            }
        }
    }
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

TEST_F(StoreBackTest, QuadResultIsImprovedOnTheLightMeshBeforeItIsStored)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    setMeshingMode(3);
    targetMEL(0.5);
    MixedResultGenerator generator = quadsWithAShortInteriorSide();
    ASSERT_EQ(mesher().store2DMesh(face, &generator, nullptr), 0);
    EXPECT_EQ(m_zMesher.improveCalls, 1);

    // The middle node merged into (1, 0): eight of the nine nodes are made,
    // under their generator indices; the two quads on the short side became
    // two triangles, the area is the generator's.
    EXPECT_EQ(face->queryNumNodes(), 8);
    EXPECT_EQ(generator.map.size(), 8u);
    EXPECT_EQ(generator.map.count(4), 0u);
    const StoredMesh stored = storedMesh(face);
    EXPECT_EQ(stored.quads, 2);
    EXPECT_EQ(stored.tris, 2);
    EXPECT_EQ(static_cast<int>(stored.nodes.size()), 8);
    EXPECT_NEAR(stored.area, 4.0, 1e-12);
    EXPECT_GT(stored.smallest, 0.0);
    // The kind-3 quad keeps its flag, on its new corner.
    EXPECT_EQ(stored.kind3, 1);
    EXPECT_EQ(warnings(171), 0);
    INode* merged = generator.map.at(1);
    double uv[2];
    ASSERT_TRUE(merged->queryParametricLocation(geometryOf(face), uv[0], uv[1]));
    EXPECT_EQ(uv[0], 1.0);
    EXPECT_EQ(uv[1], 0.0);
}

TEST_F(StoreBackTest, GivenNodesComeFromTheNodeMapOnTheImprovementPath)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    IMeshGeometry* geometry = geometryOf(face);
    setMeshingMode(3);
    targetMEL(0.5);
    MixedResultGenerator generator = quadsWithAShortInteriorSide();
    // The bottom row and the left middle node came with the loops.
    generator.given = 4;
    std::vector<INode*> given;
    for (int i = 0; i < generator.given; ++i) {
        INode* node = face->createNode(0.0, 0.0, 0.0);
        node->setParametricLocation(geometry, generator.uv[2 * static_cast<size_t>(i)],
                                    generator.uv[2 * static_cast<size_t>(i) + 1]);
        generator.map[i] = node;
        given.push_back(node);
    }
    ASSERT_EQ(mesher().store2DMesh(face, &generator, nullptr), 0);
    // Four given nodes and the four generated ones still in use (not the
    // middle one, merged into the given node (1, 0)).
    EXPECT_EQ(face->queryNumNodes(), 8);
    for (int i = 0; i < generator.given; ++i)
        EXPECT_EQ(generator.map.at(i), given[static_cast<size_t>(i)]);
    EXPECT_EQ(generator.map.count(4), 0u);
    const StoredMesh stored = storedMesh(face);
    EXPECT_EQ(static_cast<int>(stored.nodes.size()), 8);
    for (INode* node : given)
        EXPECT_EQ(stored.nodes.count(node), 1u);
    EXPECT_EQ(stored.quads, 2);
    EXPECT_EQ(stored.tris, 2);
    EXPECT_NEAR(stored.area, 4.0, 1e-12);
}

TEST_F(StoreBackTest, ClosedImprovementStoresTheGeneratorsQuadsUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&, IMeshFace*)> close;
        bool lightMeshBuilt;  // false: the improvement is not even asked for
    };
    const std::vector<Case> cases = {
        {"quad-only option", [](qorhost::ReferenceHost& h, IMeshFace*) { h.meshOptions.on_queryQuadOnlyOption = [] { return 1; }; }, false},
        {"quad-only downgraded", [](qorhost::ReferenceHost&, IMeshFace*) { qorRunState::setQuadOnlyDowngraded(1); }, false},
        {"anchor-point remeshing", [](qorhost::ReferenceHost&, IMeshFace*) { qorRunState::setAnchorPointRemeshing(1); }, false},
        {"target MEL off", [](qorhost::ReferenceHost& h, IMeshFace*) { h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; }; }, true},
        {"meshing mode 0", [](qorhost::ReferenceHost&, IMeshFace*) { setMeshingMode(0); }, true},
        {"frozen face", [](qorhost::ReferenceHost&, IMeshFace* face) { face->treatAsFrozen(); }, true},
        {"fillet without three quads", [](qorhost::ReferenceHost& h, IMeshFace*) { h.face.on_isFillet = [](int) { return true; }; }, true},
        {"slaved edge", [](qorhost::ReferenceHost&, IMeshFace* face) {
             std::vector<IMeshEdge*> edges;
             face->getEdgeVector(edges);
             ASSERT_GE(edges.size(), 2u);
             edges[0]->setMasterEdge(edges[1]);
         }, true},
    };
    for (const Case& c : cases) {
        restart();
        m_zMesher.improveCalls = 0;
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        setMeshingMode(3);
        targetMEL(0.5);
        c.close(host, face);
        MixedResultGenerator generator = quadsWithAShortInteriorSide();
        ASSERT_EQ(mesher().store2DMesh(face, &generator, nullptr), 0) << c.name;
        if (!c.lightMeshBuilt) {
            EXPECT_EQ(m_zMesher.improveCalls, 0) << c.name;
        }
        EXPECT_EQ(face->queryNumNodes(), 9) << c.name;
        EXPECT_EQ(generator.map.count(4), 1u) << c.name;
        const StoredMesh stored = storedMesh(face);
        EXPECT_EQ(stored.quads, 4) << c.name;
        EXPECT_EQ(stored.tris, 0) << c.name;
        EXPECT_NEAR(stored.area, 4.0, 1e-12) << c.name;
        EXPECT_EQ(stored.kind3, 1) << c.name;
    }
}

TEST_F(StoreBackTest, ThreeQuadsOnAFilletBecomeOneQuadAndTwoTrianglesWithoutSmoothing)
{
    // A regular hexagon of side 1 (its first corner at the origin, its first
    // side on the x axis: the host's (u,v) are x and y); the interior node
    // sits 0.3 from the first corner, on the way to the centre.
    const double s = std::sqrt(3.0) / 2.0;
    const std::vector<std::array<double, 2>> hexagon = {{0, 0}, {1, 0}, {1.5, s}, {1, 2 * s}, {0, 2 * s}, {-0.5, s}};
    const double interior[2] = {0.15, 0.3 * s};
    const double hexagonArea = 6.0 * s * 0.5;
    const double pentagonArea = hexagonArea - 0.5 * s;  // without the corner triangle 4-5-0
    struct Case {
        const char* name;
        bool fillet;
        bool threeQuads;  // else two quads and a triangle
        double mel;
        int nodes;  // nodes made
        int quads;
        int tris;
        double area;
    };
    const Case cases[] = {
        // Sides of 1 and diagonals of sqrt 3 pass a MEL of 0.9: the best of
        // the three splits replaces the quads; the interior node goes.
        {"fillet, three quads", true, true, 0.9, 6, 1, 2, hexagonArea},
        {"plain, three quads", false, true, 0.9, 6, 1, 2, hexagonArea},
        // Sides of 1 fail a MEL of 1.2: no split replaces them.  On the
        // fillet the short spoke stays; elsewhere it collapses.
        {"fillet, three quads, long MEL", true, true, 1.2, 7, 3, 0, hexagonArea},
        {"plain, three quads, long MEL", false, true, 1.2, 6, 1, 2, hexagonArea},
        // Two quads and a triangle on a fillet are left alone; elsewhere
        // the short spoke collapses.
        {"fillet, two quads and a triangle", true, false, 0.9, 6, 2, 1, pentagonArea},
        {"plain, two quads and a triangle", false, false, 0.9, 5, 1, 1, pentagonArea},
    };
    for (const Case& c : cases) {
        restart();
        host.errorHandler.warnings.clear();
        IMeshFace* face = hostParameterFace(qorhost::ReferenceGeometry::planarPolygon(hexagon, 2), c.fillet);
        ASSERT_NE(face, nullptr);
        double xyz[3];
        ASSERT_EQ(face->getTriangleMap()->Interpolate2d(interior[0], interior[1], 1, xyz, 0), 0);
        ASSERT_NEAR(xyz[0], interior[0], 1e-9);
        ASSERT_NEAR(xyz[1], interior[1], 1e-9);
        setMeshingMode(3);
        targetMEL(c.mel);

        // The hexagon's corners (without the last one for two quads and a
        // triangle) and then the interior node.
        MixedResultGenerator generator;
        const size_t corners = c.threeQuads ? 6 : 5;
        for (size_t k = 0; k < corners; ++k)
            generator.uv.insert(generator.uv.end(), hexagon[k].begin(), hexagon[k].end());
        generator.uv.insert(generator.uv.end(), interior, interior + 2);
        if (c.threeQuads)
            generator.elements = {{7, 1, 2, 3}, {7, 3, 4, 5}, {7, 5, 6, 1}};
        else
            generator.elements = {{6, 1, 2, 3}, {6, 3, 4, 5}, {6, 5, 1}};
        ASSERT_EQ(mesher().store2DMesh(face, &generator, nullptr), 0) << c.name;
        const StoredMesh stored = storedMesh(face);
        EXPECT_EQ(face->queryNumNodes(), c.nodes) << c.name;
        EXPECT_EQ(static_cast<int>(stored.nodes.size()), c.nodes) << c.name;
        // The interior node is made only while an element still uses it.
        const bool interiorKept = c.nodes == static_cast<int>(corners) + 1;
        EXPECT_EQ(generator.map.count(static_cast<int>(corners)), interiorKept ? 1u : 0u) << c.name;
        EXPECT_EQ(stored.quads, c.quads) << c.name;
        EXPECT_EQ(stored.tris, c.tris) << c.name;
        EXPECT_NEAR(stored.area, c.area, 1e-12) << c.name;
        EXPECT_GT(stored.smallest, 0.0) << c.name;
        EXPECT_EQ(warnings(171), 0) << c.name;
    }
}

TEST_F(StoreBackTest, CornerOutsideTheGeneratorsNodesFailsWithFifteenOnTheImprovementPath)
{
    for (const int corner : {0, -4, 10, 1000}) {
        restart();
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        setMeshingMode(3);
        targetMEL(0.5);
        MixedResultGenerator generator = quadsWithAShortInteriorSide();
        generator.elements[2][1] = corner;
        EXPECT_EQ(mesher().store2DMesh(face, &generator, nullptr), 15) << corner;
        EXPECT_EQ(face->queryNumElements(), 0) << corner;
        EXPECT_EQ(face->queryNumNodes(), 0) << corner;
    }
}

// A face whose every answer the gates of the light-mesh improvements read
// is set by the test; its geometry face is a real one.
class GateFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 1; }
    int queryAppId() const override { return 301; }
    bool isFrozen() override { return frozen; }
    bool hasBlockMarkA() override { return blockA; }
    bool hasBlockMarkB() override { return blockB; }
    IFace* queryGeomFace() override { return geometry; }
    int queryNumLoops() override { return loops; }
    int queryMesherUsed() override { return mesherCode; }
    int queryNumElements() override { return elements; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }
    ITriangleMap* getTriangleMap() override { return nullptr; }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }

    bool frozen = false;
    bool blockA = false;
    bool blockB = false;
    IFace* geometry = nullptr;
    int loops = 1;
    int mesherCode = 0;
    int elements = 0;
    double elementSize = 1.0;
    std::vector<IMeshEdge*> edges;
};

class GateEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit GateEdge(bool slaved) : m_bSlaved(slaved) {}
    int queryId() const override { return 1; }
    int queryAppId() const override { return 201; }
    bool hasMasterEdge() override { return m_bSlaved; }

private:
    bool m_bSlaved;
};

// The 2 x 2 quads of quadsWithAShortInteriorSide as a light mesh.
std::unique_ptr<qorMesh> lightQuads()
{
    const MixedResultGenerator g = quadsWithAShortInteriorSide();
    auto mesh = std::make_unique<qorMesh>(9, 0, 4);
    for (size_t i = 0; i < g.uv.size(); i += 2)
        mesh->addNode(g.uv[i], g.uv[i + 1]);
    for (const std::vector<int>& element : g.elements) {
        int nodes[4];
        for (int k = 0; k < 4; ++k)
            nodes[k] = element[static_cast<size_t>(k)] - 1;
        mesh->addElement(1, nodes);
    }
    return mesh;
}

// Five quads around an interior node of valence three (node 0) and one of
// valence four (node 1): the patch the valence-three remesh replaces by two
// quads and two triangles on its eight boundary nodes.
std::unique_ptr<qorMesh> valenceThreePatch()
{
    const double uv[10][2] = {{0, 0}, {0, 1}, {0, -1.2}, {1, -0.3}, {1, 1}, {1, 2}, {0, 2}, {-1, 2}, {-1, 1}, {-1, -0.3}};
    const int quads[5][4] = {{0, 9, 2, 3}, {0, 3, 4, 1}, {0, 1, 8, 9}, {1, 4, 5, 6}, {1, 6, 7, 8}};
    auto mesh = std::make_unique<qorMesh>(10, 0, 5);
    for (const auto& p : uv)
        mesh->addNode(p[0], p[1]);
    for (const auto& q : quads)
        mesh->addElement(1, q);
    return mesh;
}

int validNodes(qorMesh& mesh)
{
    int n = 0;
    for (int i = 0; i < mesh.numNodes(); ++i)
        n += mesh.node(i).isValid() ? 1 : 0;
    return n;
}

TEST_F(StoreBackTest, QuadImprovementRunsOnlyThroughItsGates)
{
    GateEdge slaved(true);
    GateEdge free(false);
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&, GateFace&)> set;
        int result;
    };
    const std::vector<Case> cases = {
        {"open", [](qorhost::ReferenceHost&, GateFace&) {}, 1},
        {"frozen", [](qorhost::ReferenceHost&, GateFace& f) { f.frozen = true; }, 0},
        {"target MEL off", [](qorhost::ReferenceHost& h, GateFace&) { h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; }; }, 0},
        {"meshing mode 4", [](qorhost::ReferenceHost&, GateFace&) { setMeshingMode(4); }, 0},
        {"quad-only", [](qorhost::ReferenceHost& h, GateFace&) { h.meshOptions.on_queryQuadOnlyOption = [] { return 2; }; }, 0},
        {"meshed by code 5", [](qorhost::ReferenceHost&, GateFace& f) { f.elements = 4; f.mesherCode = 5; }, 0},
        {"meshed by code 7", [](qorhost::ReferenceHost&, GateFace& f) { f.elements = 4; f.mesherCode = 7; }, 1},
        {"code 9 without elements", [](qorhost::ReferenceHost&, GateFace& f) { f.mesherCode = 9; }, 1},
        {"slaved edge", [&slaved](qorhost::ReferenceHost&, GateFace& f) { f.edges.push_back(&slaved); }, 0},
        {"free edge", [&free](qorhost::ReferenceHost&, GateFace& f) { f.edges.push_back(&free); }, 1},
        {"fillet, four quads", [](qorhost::ReferenceHost& h, GateFace&) { h.face.on_isFillet = [](int) { return true; }; }, 0},
    };
    for (const Case& c : cases) {
        restart();
        targetMEL(0.5);
        setMeshingMode(3);
        use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        GateFace face;
        c.set(host, face);
        face.geometry = factory().getMeshSurface(model.faces()[0].id, 0, 0)->queryGeomFace();
        ASSERT_NE(face.geometry, nullptr);
        std::unique_ptr<qorMesh> mesh = lightQuads();
        EXPECT_EQ(mesher().improveQuadMesh(&face, mesh.get()), c.result) << c.name;
        // Run, the short side collapses; else nothing changes.
        EXPECT_EQ(validNodes(*mesh), c.result == 1 ? 8 : 9) << c.name;
    }
    std::unique_ptr<qorMesh> mesh = lightQuads();
    GateFace face;
    EXPECT_EQ(mesher().improveQuadMesh(nullptr, mesh.get()), 0);
    EXPECT_EQ(mesher().improveQuadMesh(&face, nullptr), 0);
}

TEST_F(StoreBackTest, PatchQuadImprovementRunsOnlyThroughItsGates)
{
    GateEdge slaved(true);
    struct Case {
        const char* name;
        std::function<void(qorhost::ReferenceHost&, GateFace&)> set;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"open", [](qorhost::ReferenceHost&, GateFace&) {}, true},
        {"no host patch mode", [](qorhost::ReferenceHost&, GateFace&) { qorRunState::setHostPatchMode(0); }, false},
        {"quad-only", [](qorhost::ReferenceHost& h, GateFace&) { h.meshOptions.on_queryQuadOnlyOption = [] { return 1; }; }, false},
        {"frozen", [](qorhost::ReferenceHost&, GateFace& f) { f.frozen = true; }, false},
        {"target MEL off", [](qorhost::ReferenceHost& h, GateFace&) { h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; }; }, false},
        {"maximum size off", [](qorhost::ReferenceHost& h, GateFace&) { h.meshOptions.on_queryUseMaxElementSize = [] { return 0; }; }, false},
        {"both block marks", [](qorhost::ReferenceHost&, GateFace& f) { f.blockA = f.blockB = true; }, false},
        {"one block mark", [](qorhost::ReferenceHost&, GateFace& f) { f.blockB = true; }, true},
        {"fillet, one loop, code 7", [](qorhost::ReferenceHost& h, GateFace& f) { h.face.on_isFillet = [](int) { return true; }; f.mesherCode = 7; }, false},
        {"fillet, two loops, code 7", [](qorhost::ReferenceHost& h, GateFace& f) { h.face.on_isFillet = [](int) { return true; }; f.mesherCode = 7; f.loops = 2; }, true},
        {"fillet, one loop, code 8", [](qorhost::ReferenceHost& h, GateFace& f) { h.face.on_isFillet = [](int) { return true; }; f.mesherCode = 8; }, true},
        {"meshing mode 0", [](qorhost::ReferenceHost&, GateFace&) { setMeshingMode(0); }, false},
        {"slaved edge", [&slaved](qorhost::ReferenceHost&, GateFace& f) { f.edges.push_back(&slaved); }, false},
    };
    for (const Case& c : cases) {
        restart();
        qorRunState::setHostPatchMode(1);
        targetMEL(0.5);
        host.meshOptions.on_queryUseMaxElementSize = [] { return 1; };
        host.meshOptions.on_queryMaxElementSize = [] { return 2.0; };
        setMeshingMode(3);
        use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        GateFace face;
        c.set(host, face);
        face.geometry = factory().getMeshSurface(model.faces()[0].id, 0, 0)->queryGeomFace();
        ASSERT_NE(face.geometry, nullptr);
        std::unique_ptr<qorMesh> mesh = valenceThreePatch();
        // Run, the patch becomes two quads and two triangles; else nothing changes.
        EXPECT_EQ(mesher().improvePatchQuadMesh(&face, mesh.get()), c.runs) << c.name;
        EXPECT_EQ(validNodes(*mesh), c.runs ? 8 : 10) << c.name;
        EXPECT_EQ(mesh->numElements(), c.runs ? 9 : 5) << c.name;
    }
    std::unique_ptr<qorMesh> mesh = lightQuads();
    GateFace face;
    EXPECT_FALSE(mesher().improvePatchQuadMesh(nullptr, mesh.get()));
    EXPECT_FALSE(mesher().improvePatchQuadMesh(&face, nullptr));
}

}  // namespace
