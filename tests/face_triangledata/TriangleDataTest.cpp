// The seam side split of a face mesh (element and triangle form), the
// triangle data of a frozen face with the triangle map built over it, and
// the element table of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "MeshGeometryTestBase.h"
#include "TriMapFacade.h"
#include "qorRunState.h"

using qorhost::ReferenceGeometry;

namespace {

using Pairs = CUtilMeshFace::SeamNodePairs;

std::set<int> labelsOf(const std::vector<INode*>& nodes)
{
    std::set<int> out;
    for (INode* n : nodes)
        out.insert(n->queryLabel());
    return out;
}

// A mesh face over the unit square whose nodes and elements the tests make
// themselves; (u,v) of a node is its (x, y) unless given.
class FaceMesh : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshFace.on_isFaceFrozen = [this](int) { return frozen; };
        host.meshFace.on_queryElementOrder = [](int) { return 1; };
        use(ReferenceGeometry::unitSquare());
        IFace* geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(geomFace, nullptr);
        surface = std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch, geomFace);
        face = surface.get();
    }
    void releaseAfterDatabase() override { surface.reset(); }

    INode* node(double x, double y, double z = 0.0) { return node(x, y, z, x, y); }
    INode* node(double x, double y, double z, double u, double v)
    {
        INode* n = face->createNode(x, y, z);
        n->setParametricLocation(static_cast<IMeshGeometry*>(surface.get()), u, v);
        return n;
    }
    IElement* tria(INode* a, INode* b, INode* c)
    {
        INode* corners[3] = {a, b, c};
        IElement* e = face->addTria(corners, true);
        EXPECT_NE(e, nullptr);
        return e;
    }
    IElement* quad(INode* a, INode* b, INode* c, INode* d)
    {
        INode* corners[4] = {a, b, c, d};
        IElement* e = face->addQuad(corners, true);
        EXPECT_NE(e, nullptr);
        return e;
    }

    bool frozen = true;
    std::unique_ptr<CMeshSurface> surface;
    AMeshSurface* face = nullptr;
};

// A map over one triangle, to stand for the face's previous map.
ITriangleMap* oneTriangleMap(int faceId)
{
    const int ids[3] = {1, 2, 3};
    const double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double uv[6] = {0, 0, 1, 0, 0, 1};
    const int tri[3] = {1, 2, 3};
    return new TriMapFacade(faceId, 3, ids, xyz, uv, 1, tri);
}

// ---- seam side split

// A strip of two columns of cells on either side of a seam line x = 1 that
// runs from m0 = (1,0) over m1 = (1,1) to m2 = (1,2); each cell is split into
// two triangles, the left column first.
struct Strip {
    INode* a[3];  // x = 0
    INode* m[3];  // x = 1, the seam
    INode* b[3];  // x = 2
    std::vector<IElement*> left;
    std::vector<IElement*> right;
};

class SeamSplit : public FaceMesh {
protected:
    Strip strip()
    {
        Strip s{};
        for (int j = 0; j < 3; ++j) {
            s.a[j] = node(0, j);
            s.m[j] = node(1, j);
            s.b[j] = node(2, j);
        }
        for (int j = 0; j < 2; ++j) {
            s.left.push_back(tria(s.a[j], s.m[j], s.m[j + 1]));      // seam element
            s.left.push_back(tria(s.a[j], s.m[j + 1], s.a[j + 1]));  // touching
        }
        for (int j = 0; j < 2; ++j) {
            s.right.push_back(tria(s.m[j], s.b[j], s.b[j + 1]));     // touching
            s.right.push_back(tria(s.m[j], s.b[j + 1], s.m[j + 1]));  // seam element
        }
        return s;
    }
    static std::vector<IElement*> byId(std::vector<IElement*> v)
    {
        std::sort(v.begin(), v.end(), [](IElement* x, IElement* y) { return x->queryId() < y->queryId(); });
        return v;
    }
};

TEST_F(SeamSplit, AFaceWithoutSeamCutHasNoSeamElements)
{
    strip();
    ASSERT_FALSE(face->isTessellationChanged());
    EXPECT_TRUE(CUtilMeshFace::collectSeamElementData(face).empty());
}

// The first element met on a seam element edge takes its side from whether
// the pairs run the element edge as it is stored; every touching element
// follows its marked neighbour.  Elements away from the seam are on neither
// side.
TEST_F(SeamSplit, ElementsFollowTheSideOfTheFirstSeamElementMet)
{
    for (bool pairsAlongStoredEdges : {true, false}) {
        SCOPED_TRACE(pairsAlongStoredEdges ? "pairs along the stored element edges" : "pairs against them");
        restart();
        Strip s = strip();
        // An element away from the seam.
        INode* far = node(-1, 0);
        tria(far, s.a[0], s.a[1]);
        // The left seam elements are made first: they store the seam element
        // edges in their own order, m[j] to m[j+1].
        IElementEdge* stored = getElementEdgeBetweenNodes(s.m[0], s.m[1]);
        ASSERT_NE(stored, nullptr);
        INode* ends[2] = {};
        stored->getEndNodes(ends);
        ASSERT_EQ(ends[0], s.m[0]);
        const Pairs pairs = pairsAlongStoredEdges ? Pairs{{s.m[0], s.m[1]}, {s.m[1], s.m[2]}}
                                                  : Pairs{{s.m[2], s.m[1]}, {s.m[1], s.m[0]}};
        const std::vector<IElement*> slaveSide = CUtilMeshFace::getSlaveSideSeamElements(face, pairs);
        EXPECT_EQ(slaveSide, byId(pairsAlongStoredEdges ? s.right : s.left));
    }
}

// A touching element reached only through another touching element waits
// for a pass; it then takes that element's side.
TEST_F(SeamSplit, ATouchingElementBehindAnotherIsMarkedInALaterPass)
{
    INode* m0 = node(1, 0);
    INode* m1 = node(1, 1);
    INode* c = node(2, 0.5);
    INode* d = node(2, 1.5);
    INode* e = node(1.5, 2.5);
    // Made in this order, the last touching element is reached first.
    IElement* behind = tria(m1, d, e);
    IElement* touching = tria(m1, c, d);
    IElement* seam = tria(m0, c, m1);
    // Pairs against the stored seam element edge put the seam element, the
    // only one on that edge, on the slave side; both others follow it.
    IElementEdge* edge = getElementEdgeBetweenNodes(m0, m1);
    ASSERT_NE(edge, nullptr);
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    const Pairs pairs{{ends[1], ends[0]}};
    EXPECT_EQ(CUtilMeshFace::getSlaveSideSeamElements(face, pairs), byId({behind, touching, seam}));
}

// Triangle form: the slaves of the master nodes are written in ascending
// master id, the slave-side triangles take them, the master side keeps the
// master nodes and triangles away from the seam are left as they are.
TEST_F(SeamSplit, TheTriangleFormPutsSlaveNodesIntoSlaveSideTriangles)
{
    INode* a[3];
    INode* m[3];
    INode* b[3];
    INode* slave[3];
    for (int j = 0; j < 3; ++j) {
        a[j] = node(0, j);
        m[j] = node(1, j);
        b[j] = node(2, j);
    }
    // The slaves lie where the masters lie, a period away in (u,v); made in
    // reverse so that their ids do not follow the masters'.
    for (int j = 2; j >= 0; --j) {
        slave[j] = node(1, j, 0, 1 + 10, j);
        slave[j]->setMasterScarNode(m[j]);
    }
    INode* far = node(-1, 0);
    std::vector<INode*> tris = {
        a[0], m[0], m[1],  // 0 seam, runs m0 -> m1: master side
        m[1], a[1], a[0],  // 1 touching, left
        b[0], b[1], m[0],  // 2 touching, right
        m[1], m[0], b[1],  // 3 seam, runs m1 -> m0: slave side
        far, a[0], a[1],   // 4 away from the seam
        m[1], b[1], b[2],  // 5 touching, right
        m[2], m[1], b[2],  // 6 seam, slave side
        a[1], m[1], m[2],  // 7 seam, master side
    };
    const Pairs pairs{{m[0], m[1]}, {m[1], m[2]}};
    std::vector<int> ids(3, -7);
    std::vector<double> uv(6, -7.0);
    std::vector<double> xyz(9, -7.0);
    int* idCursor = ids.data();
    double* uvCursor = uv.data();
    double* xyzCursor = xyz.data();
    CUtilMeshFace::cutTrianglesAlongSeam(face, 8, tris.data(), pairs, idCursor, uvCursor, xyzCursor);
    EXPECT_EQ(idCursor, ids.data() + 3);
    EXPECT_EQ(uvCursor, uv.data() + 6);
    EXPECT_EQ(xyzCursor, xyz.data() + 9);
    EXPECT_EQ(ids, (std::vector<int>{slave[0]->queryLabel(), slave[1]->queryLabel(), slave[2]->queryLabel()}));
    EXPECT_EQ(uv, (std::vector<double>{11, 0, 11, 1, 11, 2}));
    EXPECT_EQ(xyz, (std::vector<double>{1, 0, 0, 1, 1, 0, 1, 2, 0}));

    const std::set<INode*> masters(m, m + 3);
    const std::set<INode*> slaves(slave, slave + 3);
    const std::set<int> slaveSide = {2, 3, 5, 6};
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(::testing::Message() << "triangle " << t);
        for (int k = 0; k < 3; ++k) {
            INode* n = tris[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            if (slaveSide.count(t))
                EXPECT_EQ(masters.count(n), 0u);
            else
                EXPECT_EQ(slaves.count(n), 0u);
        }
        if (slaveSide.count(t)) {
            int named = 0;
            for (int k = 0; k < 3; ++k)
                named += static_cast<int>(slaves.count(tris[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]));
            EXPECT_GE(named, 1);
        }
    }
    // Seam triangles are turned so that their seam side comes first.
    EXPECT_EQ(tris[9], slave[1]);
    EXPECT_EQ(tris[10], slave[0]);
    EXPECT_EQ(tris[11], b[1]);
}

// ---- triangle data and the triangle map

class TriangleData : public FaceMesh {
protected:
    // Two quadrilaterals and three triangles over a 3 x 2 grid of nodes.
    void mixedMesh()
    {
        grid.clear();  // nodes of an earlier mesh went with its workspace
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                grid.push_back(node(i, j));
        auto at = [this](int i, int j) { return grid[static_cast<size_t>(4 * j + i)]; };
        quad(at(0, 0), at(1, 0), at(1, 1), at(0, 1));
        tria(at(1, 0), at(2, 0), at(2, 1));
        tria(at(1, 0), at(2, 1), at(1, 1));
        quad(at(2, 0), at(3, 0), at(3, 1), at(2, 1));
        tria(at(2, 1), at(3, 1), node(2.5, 2));
    }
    std::vector<INode*> grid;
};

TEST_F(TriangleData, AFaceThatIsNotFrozenKeepsItsMap)
{
    frozen = false;
    mixedMesh();
    ITriangleMap* previous = oneTriangleMap(face->queryAppId());
    face->setTriangleMap(previous);
    std::vector<int> ids{42};
    std::vector<double> xyz{4.2};
    std::vector<double> uv{4.2};
    std::vector<int> tris{42};
    int count = 42;
    EXPECT_EQ(CUtilMeshFace::getTriangulatedMesh(face, ids, xyz, uv, count, tris), 1);
    EXPECT_EQ(ids, std::vector<int>{42});
    EXPECT_EQ(xyz, std::vector<double>{4.2});
    EXPECT_EQ(uv, std::vector<double>{4.2});
    EXPECT_EQ(tris, std::vector<int>{42});
    EXPECT_EQ(count, 42);
    EXPECT_EQ(CUtilMeshFace::buildTriangleMapFromMesh(face), 0);
    EXPECT_EQ(face->getTriangleMap(), previous);
}

// Every quadrilateral gives two triangles on one of its diagonals, every
// triangle one; the nodes come in ascending id with their points and (u,v).
TEST_F(TriangleData, AMixedMeshGivesItsTrianglesAndTwoPerQuadrilateral)
{
    mixedMesh();
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<double> uv;
    std::vector<int> tris;
    int count = -1;
    ASSERT_EQ(CUtilMeshFace::getTriangulatedMesh(face, ids, xyz, uv, count, tris), 5);
    EXPECT_EQ(count, 3 + 2 * 2);
    ASSERT_EQ(tris.size(), 3u * 7u);
    ASSERT_EQ(ids.size(), 9u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    ASSERT_EQ(xyz.size(), 27u);
    ASSERT_EQ(uv.size(), 18u);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(xyz[3 * i], uv[2 * i]);
        EXPECT_EQ(xyz[3 * i + 1], uv[2 * i + 1]);
    }
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    // Triangles of a quadrilateral cover its corners and share a diagonal.
    size_t t = 0;
    for (IElement* e : elements) {
        const std::vector<INode*> corners = e->queryKeyNodeVector();
        const std::set<int> labels = labelsOf(corners);
        if (corners.size() == 3) {
            EXPECT_EQ((std::set<int>{tris[3 * t], tris[3 * t + 1], tris[3 * t + 2]}), labels);
            ++t;
            continue;
        }
        const std::set<int> first{tris[3 * t], tris[3 * t + 1], tris[3 * t + 2]};
        const std::set<int> second{tris[3 * t + 3], tris[3 * t + 4], tris[3 * t + 5]};
        std::set<int> both = first;
        both.insert(second.begin(), second.end());
        EXPECT_EQ(both, labels);
        std::vector<int> shared;
        std::set_intersection(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(shared));
        ASSERT_EQ(shared.size(), 2u);
        // The shared pair is a diagonal: its nodes are opposite corners.
        const auto pos = [&](int label) {
            for (size_t k = 0; k < 4; ++k)
                if (corners[k]->queryLabel() == label)
                    return static_cast<int>(k);
            return -1;
        };
        EXPECT_EQ(std::abs(pos(shared[0]) - pos(shared[1])), 2);
        t += 2;
    }
}

// Slave copies are left out of the node arrays; without seam master edges
// the face gets no slave nodes at the end and its triangles keep their nodes.
TEST_F(TriangleData, SlaveNodesWithoutSeamMasterEdgesAddNothing)
{
    mixedMesh();
    INode* copy = node(1, 1, 0, 11, 1);
    copy->setMasterScarNode(grid[5]);
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<double> uv;
    std::vector<int> tris;
    int count = 0;
    ASSERT_EQ(CUtilMeshFace::getTriangulatedMesh(face, ids, xyz, uv, count, tris), 5);
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), copy->queryLabel()), 0);
    EXPECT_EQ(std::count(tris.begin(), tris.end(), copy->queryLabel()), 0);
    EXPECT_EQ(count, 7);
}

// The map over the mesh replaces the face's map; vertices take their
// nodes' second size, raised to a positive face target size.
TEST_F(TriangleData, TheMapOverTheMeshTakesNodeSizesRaisedToTheTargetSize)
{
    struct Case {
        double target;
        double expected;
    };
    for (const Case& c : {Case{0.0, 0.25}, Case{0.75, 0.75}, Case{0.1, 0.25}}) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target);
        restart();
        mixedMesh();
        std::vector<INode*> nodes(static_cast<size_t>(face->queryNumAllNodes()), nullptr);
        nodes.resize(static_cast<size_t>(face->getAllNodes(nodes.data())));
        for (INode* n : nodes)
            n->setSecondSize(0.25);
        ITriangleMap* previous = oneTriangleMap(face->queryAppId());
        face->setTriangleMap(previous);
        qorRunState::setFaceTargetSize(c.target);
        EXPECT_EQ(CUtilMeshFace::buildTriangleMapFromMesh(face), 0);
        ITriangleMap* map = face->getTriangleMap();
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map, previous);
        ASSERT_EQ(map->GetNumNodes(), 9);
        EXPECT_EQ(map->GetNumTriangles(), 7);
        for (int i = 0; i < 9; ++i) {
            double value = 0.0;
            map->GetNodeValues(i, 2, &value);
            EXPECT_DOUBLE_EQ(value, c.expected) << "vertex " << i;
        }
        qorRunState::setFaceTargetSize(0.0);
    }
}

TEST_F(TriangleData, TheElementTableListsIdsKindsAndCornerLabels)
{
    mixedMesh();
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    std::vector<int> ids(elements.size(), -1);
    std::vector<int> kinds(elements.size(), -1);
    std::vector<int> corners(4 * elements.size(), -1);
    ASSERT_EQ(CUtilMeshFace::getElementTable(face, ids.data(), kinds.data(), corners.data()), 5);
    for (size_t k = 0; k < elements.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "element " << k);
        EXPECT_EQ(ids[k], elements[k]->queryId());
        const std::vector<INode*> nodes = elements[k]->queryKeyNodeVector();
        EXPECT_EQ(kinds[k], nodes.size() == 3 ? 1 : 2);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(corners[4 * k + j], j < nodes.size() ? nodes[j]->queryLabel() : -1);
    }
}

}  // namespace

// ---- a seam-cut face: the cylinder side cut open along its seam

using SeamCutTriangleData = LoadedFaceTestBase;

// Three master nodes inside the seam master edge with their slaves on the
// slave edge, and two columns of triangles on either side of the seam.
TEST_F(SeamCutTriangleData, TheNodeArraysEndWithTheSlaveNodesThatSlaveSideTrianglesName)
{
    // The face as flattening leaves it cut open along its seam.
    AMeshSurface* face = faceOf(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    face->notifyTessellationChanged();
    if (!face->isFrozen())
        face->treatAsFrozen();
    ASSERT_TRUE(face->isFrozen());
    std::vector<IMeshEdge*> masters(static_cast<size_t>(face->queryNumEdges()), nullptr);
    masters.resize(static_cast<size_t>(CUtilMeshFace::getMasterEdges(face, masters.data())));
    ASSERT_EQ(masters.size(), 1u);
    IMeshEdge* slaveEdge = masters[0]->querySlaveEdge();
    ASSERT_NE(slaveEdge, nullptr);
    // A seam slave: its nodes are copies of the master's.
    ASSERT_TRUE(slaveEdge->isNodeCopySlave());

    std::vector<INode*> m;
    std::vector<INode*> s;
    for (double t : {0.25, 0.5, 0.75}) {
        m.push_back(edgeNode(masters[0], t));
        double p[3];
        m.back()->queryCoordinates(p);
        INode* copy = slaveEdge->createNodeOnEdge(p);
        ASSERT_NE(copy, nullptr);
        copy->setMasterScarNode(m.back());
        s.push_back(copy);
    }
    // Face nodes a little way round the cylinder on either side of the seam.
    std::vector<INode*> left;
    std::vector<INode*> right;
    for (INode* n : m) {
        const std::array<double, 3> p = n->queryCoordinates();
        const double r = std::hypot(p[0], p[1]);
        const double angle = std::atan2(p[1], p[0]);
        left.push_back(face->createNode(r * std::cos(angle + 0.4), r * std::sin(angle + 0.4), p[2]));
        right.push_back(face->createNode(r * std::cos(angle - 0.4), r * std::sin(angle - 0.4), p[2]));
    }
    std::vector<IElement*> leftSide;
    std::vector<IElement*> rightSide;
    auto tria = [face](INode* a, INode* b, INode* c) {
        INode* corners[3] = {a, b, c};
        IElement* e = face->addTria(corners, true);
        EXPECT_NE(e, nullptr);
        return e;
    };
    for (size_t j = 0; j < 2; ++j) {
        leftSide.push_back(tria(left[j], m[j + 1], m[j]));
        leftSide.push_back(tria(left[j], left[j + 1], m[j + 1]));
        rightSide.push_back(tria(m[j], m[j + 1], right[j]));
        rightSide.push_back(tria(m[j + 1], right[j + 1], right[j]));
    }

    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<double> uv;
    std::vector<int> tris;
    int count = 0;
    ASSERT_EQ(CUtilMeshFace::getTriangulatedMesh(face, ids, xyz, uv, count, tris), 8);
    ASSERT_EQ(count, 8);
    ASSERT_EQ(tris.size(), 24u);
    // Masters and face nodes first, then the slaves in ascending master id.
    ASSERT_EQ(ids.size(), 12u);
    EXPECT_EQ(xyz.size(), 36u);
    EXPECT_EQ(uv.size(), 24u);
    EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()),
              (std::vector<int>{s[0]->queryLabel(), s[1]->queryLabel(), s[2]->queryLabel()}));
    for (size_t k = 0; k < 3; ++k)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(xyz[3 * (9 + k) + c], m[k]->queryCoordinates()[c]);
    const std::set<int> first(ids.begin(), ids.end() - 3);
    EXPECT_EQ(first.count(s[0]->queryLabel()), 0u);
    EXPECT_EQ(first.count(m[0]->queryLabel()), 1u);

    // One whole side names the slaves, the other the masters.
    const std::set<int> masterLabels = labelsOf(m);
    const std::set<int> slaveLabels = labelsOf(s);
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    auto sideNames = [&](const std::vector<IElement*>& side, const std::set<int>& labels) {
        int named = 0;
        for (size_t t = 0; t < elements.size(); ++t) {
            if (std::find(side.begin(), side.end(), elements[t]) == side.end())
                continue;
            for (size_t k = 0; k < 3; ++k)
                named += static_cast<int>(labels.count(tris[3 * t + k]));
        }
        return named;
    };
    const bool leftIsSlaveSide = sideNames(leftSide, slaveLabels) > 0;
    const std::vector<IElement*>& slaveSide = leftIsSlaveSide ? leftSide : rightSide;
    const std::vector<IElement*>& masterSide = leftIsSlaveSide ? rightSide : leftSide;
    EXPECT_EQ(sideNames(slaveSide, slaveLabels), 6);
    EXPECT_EQ(sideNames(slaveSide, masterLabels), 0);
    EXPECT_EQ(sideNames(masterSide, masterLabels), 6);
    EXPECT_EQ(sideNames(masterSide, slaveLabels), 0);
}
