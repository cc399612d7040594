// The element-order object: second-order node lists of every element type,
// the element-edge hash, the EPLR test and mid-node creation on single
// elements; then the face pass over the meshed faces of the reference box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../elements/ElementFixture.h"
#include "CHshTbl.h"
#include "CMeshGeomFactory.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qorElementOrder.h"
#include "qorNodeLocation.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

using Triples = std::vector<qorElementEdgeTriple>;

// Corner pairs of every element type, in table order.
struct TypeCase {
    const char* name;
    int neutral;
    int corners;
    std::vector<std::array<int, 2>> edges;
    // The expected list: corner k as k, mid-node of edge e as 100 + e.
    std::vector<int> expected;
};

const std::vector<TypeCase>& typeCases()
{
    static const std::vector<TypeCase> cases = {
        {"beam", 5, 2, {{0, 1}}, {0, 100, 1}},
        {"tria", 1, 3, {{0, 1}, {1, 2}, {2, 0}}, {0, 100, 1, 101, 2, 102}},
        {"quad", 2, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {0, 100, 1, 101, 2, 102, 3, 103}},
        {"tetra",
         3,
         4,
         {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}},
         {0, 100, 1, 101, 2, 102, 103, 104, 105, 3}},
        {"pyramid",
         7,
         5,
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}},
         {0, 100, 1, 101, 2, 102, 3, 103, 104, 105, 106, 107, 4}},
        {"penta",
         6,
         6,
         {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 3}},
         {0, 100, 1, 101, 2, 102, 103, 104, 105, 3, 106, 4, 107, 5, 108}},
        {"hexa",
         4,
         8,
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}},
         {0, 100, 1, 101, 2, 102, 3, 103, 104, 105, 106, 107, 4, 108, 5, 109, 6, 110, 7, 111}},
    };
    return cases;
}

class ElementOrderTest : public ElementTest {
protected:
    // Distinct nodes standing for corners and mid-nodes.
    INode* corner(int k)
    {
        while (static_cast<int>(corners.size()) <= k)
            corners.push_back(node(static_cast<double>(corners.size()), 0.0, 0.0));
        return corners[static_cast<size_t>(k)];
    }
    INode* mid(int e)
    {
        while (static_cast<int>(mids.size()) <= e)
            mids.push_back(node(static_cast<double>(mids.size()), 1.0, 0.0));
        return mids[static_cast<size_t>(e)];
    }
    std::vector<int> decode(int count, INode* const* out)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            auto c = std::find(corners.begin(), corners.end(), out[i]);
            auto m = std::find(mids.begin(), mids.end(), out[i]);
            ids.push_back(c != corners.end() ? static_cast<int>(c - corners.begin())
                                             : m != mids.end() ? 100 + static_cast<int>(m - mids.begin()) : -1);
        }
        return ids;
    }
    std::vector<INode*> corners;
    std::vector<INode*> mids;
};

// The triples of a type met in reverse order, each edge from its second
// corner (or, for odd positions, in table direction): the assembly finds
// them all and writes the table's list.
TEST_F(ElementOrderTest, EveryTypeAssemblesItsSecondOrderListWhateverTheEdgeOrder)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<INode*> cs;
        for (int k = 0; k < c.corners; ++k)
            cs.push_back(corner(k));
        for (int pass = 0; pass < 2; ++pass) {
            Triples triples;
            for (size_t e = 0; e < c.edges.size(); ++e) {
                qorElementEdgeTriple t{corner(c.edges[e][0]), corner(c.edges[e][1]), mid(static_cast<int>(e))};
                if ((e + pass) % 2 == 0)
                    std::swap(t.first, t.second);
                triples.push_back(t);
            }
            if (pass == 1)
                std::reverse(triples.begin(), triples.end());
            qorElementOrder order;
            INode* out[20] = {};
            int count = 0;
            ASSERT_EQ(order.assembleParabolicNodes(c.neutral, triples.data(), static_cast<int>(triples.size()),
                                                   c.corners, cs.data(), count, out),
                      0);
            EXPECT_EQ(decode(count, out), c.expected);
        }
    }
}

TEST_F(ElementOrderTest, AssemblyFailsOnAMissingEdgeOrMidNodeAndOnUnknownTypes)
{
    INode* cs[3] = {corner(0), corner(1), corner(2)};
    Triples full = {{cs[0], cs[1], mid(0)}, {cs[1], cs[2], mid(1)}, {cs[2], cs[0], mid(2)}};
    qorElementOrder order;
    INode* out[20] = {};
    int count = 7;

    Triples noMid = full;
    noMid[1].mid = nullptr;
    EXPECT_EQ(order.assembleParabolicNodes(1, noMid.data(), 3, 3, cs, count, out), -1);
    EXPECT_EQ(count, 0);

    Triples wrong = full;
    wrong[2] = {cs[0], corner(3), mid(2)};
    EXPECT_EQ(order.assembleParabolicNodes(1, wrong.data(), 3, 3, cs, count, out), -1);
    EXPECT_EQ(order.assembleParabolicNodes(1, full.data(), 2, 3, cs, count, out), -1);
    EXPECT_EQ(order.assembleParabolicNodes(9, full.data(), 3, 3, cs, count, out), -1);
    EXPECT_EQ(order.assembleParabolicNodes(3, full.data(), 3, 3, cs, count, out), -1);
    EXPECT_EQ(order.assembleParabolicNodes(1, full.data(), 3, 3, cs, count, out), 0);
    EXPECT_EQ(count, 6);
}

TEST(ElementOrderEplr, HalfLengthRatioAndCosine)
{
    const double a[3] = {0, 0, 0};
    const double b[3] = {4, 0, 0};
    struct Case {
        double x, ratio, cosine;
    } cases[] = {
        {1.0, 1.0 / 3.0, 1.0},   // a quarter along
        {4.0 / 3.0, 0.5, 1.0},   // a third along
        {2.0, 1.0, 1.0},         // the mid-point
        {1e-6, 1e10, 1.0},       // a degenerate half never counts
        {3.0, 1.0 / 3.0, 1.0},   // a quarter from the other end
    };
    for (const Case& c : cases) {
        const double m[3] = {c.x, 0, 0};
        double ratio = 0.0;
        double cosine = 0.0;
        qorElementOrder::computeEplrMeasure(a, b, m, ratio, cosine);
        EXPECT_NEAR(ratio, c.ratio, 1e-12 * std::max(1.0, c.ratio)) << c.x;
        EXPECT_NEAR(cosine, c.cosine, 1e-12) << c.x;
    }
}

TEST_F(ElementOrderTest, TheHashHoldsOneEntryPerElementEdgeWhateverItsDirection)
{
    qorElementOrder order;
    qorElementEdgeTriple t{corner(0), corner(1), nullptr};
    EXPECT_EQ(order.recordElementEdge(t), -1);  // no hash yet
    order.m_pzElementEdgeHash = std::make_unique<CHshTblFix>(16, 2, 24);

    qorElementEdgeTriple backwards{corner(1), corner(0), nullptr};
    EXPECT_EQ(order.recordElementEdge(backwards), 0);
    EXPECT_EQ(backwards.first, corner(0));  // lower id first
    qorElementEdgeTriple forwards{corner(0), corner(1), nullptr};
    EXPECT_EQ(order.recordElementEdge(forwards), -1);  // known, no mid-node offered
    qorElementEdgeTriple withMid{corner(1), corner(0), mid(0)};
    EXPECT_EQ(order.recordElementEdge(withMid), 2);
    qorElementEdgeTriple again{corner(0), corner(1), mid(1)};
    EXPECT_EQ(order.recordElementEdge(again), 1);
    EXPECT_EQ(order.m_pzElementEdgeHash->QryTotal(), 1u);
}

// Mid-node creation on free triangles (no geometry): the shared element
// edge gets one mid-node, each triangle its six-node list; a second-order
// triangle is left alone and a call with order 1 touches nothing.
TEST_F(ElementOrderTest, TrianglesSharingAnEdgeShareItsMidNode)
{
    std::vector<INode*> n = nodes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}});
    INode* first[3] = {n[0], n[1], n[2]};
    INode* second[3] = {n[1], n[3], n[2]};
    IElement* elements[2] = {factory->createTria(first), factory->createTria(second)};
    ASSERT_NE(elements[0], nullptr);
    ASSERT_NE(elements[1], nullptr);

    qorElementOrder order;
    EXPECT_EQ(order.createElementMidNodes(1, nullptr, nullptr, 2, elements, 1), 1);
    EXPECT_EQ(elements[0]->queryNumNodes(), 3);

    ASSERT_EQ(order.createElementMidNodes(1, nullptr, nullptr, 2, elements, 2), 0);
    EXPECT_EQ(order.m_iNumConvertedElements, 2);
    for (IElement* e : elements) {
        ASSERT_EQ(e->queryNumNodes(), 6);
        EXPECT_EQ(e->queryOrder(), 2);
        const auto& list = e->queryNodeVector();
        for (int k = 0; k < 3; ++k) {
            const auto a = list[2 * k]->queryCoordinates();
            const auto m = list[2 * k + 1]->queryCoordinates();
            const auto b = list[(2 * k + 2) % 6]->queryCoordinates();
            for (int x = 0; x < 3; ++x)
                EXPECT_NEAR(m[x], 0.5 * (a[x] + b[x]), 1e-12);
        }
    }
    // The diagonal n1-n2: one mid-node in both lists.
    const auto& l0 = elements[0]->queryNodeVector();
    const auto& l1 = elements[1]->queryNodeVector();
    EXPECT_EQ(l0[3], l1[5]);

    // Already second order: unchanged, in no list.
    const std::vector<INode*> before(l0.begin(), l0.end());
    EXPECT_EQ(order.createElementMidNodes(1, nullptr, nullptr, 1, elements, 2), 0);
    EXPECT_EQ(std::vector<INode*>(l0.begin(), l0.end()), before);
    EXPECT_EQ(order.m_iNumConvertedElements, 2);
    EXPECT_TRUE(order.m_vFailedElements.empty());
}

// With the EPLR test a mid-node a quarter along its edge goes to the
// mid-point (the element is listed); a third along it stays.
TEST_F(ElementOrderTest, EplrMovesAMidNodeAQuarterAlongButNotAThird)
{
    for (const double along : {0.25, 1.0 / 3.0}) {
        SCOPED_TRACE(along);
        std::vector<INode*> n = nodes({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
        INode* c[3] = {n[0], n[1], n[2]};
        IElement* tria = factory->createTria(c);
        ASSERT_NE(tria, nullptr);
        IElementEdge* edges[4] = {};
        tria->queryElementEdges(edges);
        IElementEdge* bottom = nullptr;
        for (IElementEdge* e : edges)
            if (e != nullptr && e->hasNode(n[0]) && e->hasNode(n[1]))
                bottom = e;
        ASSERT_NE(bottom, nullptr);
        bottom->setMidNode(node(3.0 * along, 0, 0));

        qorElementOrder order;
        order.m_bApplyEplrCheck = true;
        IElement* list[1] = {tria};
        ASSERT_EQ(order.createElementMidNodes(1, nullptr, nullptr, 1, list, 2), 0);
        const auto m = bottom->queryMidNode()->queryCoordinates();
        EXPECT_NEAR(m[0], along < 0.3 ? 1.5 : 1.0, 1e-12);
        EXPECT_EQ(order.m_vEplrAdjustedElements.size(), along < 0.3 ? 1u : 0u);
        CFeWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        factory = CFemFactory::getInstance();
    }
}

// ---------------------------------------------------------------------------
// The face pass over the meshed skin of the reference box.

class FacePassTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(qorhost::ReferenceGeometry::boxVolume());
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0;
        options.install(host);
        std::vector<int> ids;
        for (const auto& f : model.faces())
            ids.push_back(f.id);
        ASSERT_EQ(qorSurfaceMesherAdaptor::meshFaces(static_cast<int>(ids.size()), ids.data()), 0);
        for (int id : ids)
            faces.push_back(factory().getMeshSurface(id, 0, 0));
    }
    void raise()
    {
        for (IMeshFace* f : faces)
            f->setElementOrder(2);
    }
    std::vector<IElement*> elementsOf(IMeshFace* face)
    {
        std::vector<IElement*> out;
        face->getElementVector(out);
        return out;
    }
    std::vector<IMeshFace*> faces;
};

TEST_F(FacePassTest, LinearFacesAreLeftAloneAndSayNothing)
{
    const size_t texts = host.debug.progressTexts.size();
    qorElementOrder order;
    EXPECT_EQ(order.modifyElementOrder(static_cast<int>(faces.size()), faces.data()), 0);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, 0);
    EXPECT_EQ(host.debug.progressTexts.size(), texts);
    for (IMeshFace* f : faces)
        for (IElement* e : elementsOf(f))
            EXPECT_EQ(e->queryNumNodes(), 3);
}

// The six faces share their edges: each element edge gets one mid-node,
// used by both its triangles, every element becomes a six-node triangle.
// The count the pass reports is that of the faces' own new nodes: the
// mid-nodes on the box's edges belong to those edges.
TEST_F(FacePassTest, FacesSharingEdgesMakeEachMidNodeOnce)
{
    raise();
    std::set<std::pair<INode*, INode*>> sides;
    int numElements = 0;
    for (IMeshFace* f : faces)
        for (IElement* e : elementsOf(f)) {
            const auto& n = e->queryNodeVector();
            for (int k = 0; k < 3; ++k)
                sides.insert(std::minmax(n[k], n[(k + 1) % 3]));
            ++numElements;
        }
    const size_t texts = host.debug.progressTexts.size();
    qorElementOrder order;
    ASSERT_EQ(order.modifyElementOrder(static_cast<int>(faces.size()), faces.data()), 0);
    EXPECT_EQ(order.m_iNumConvertedElements, numElements);

    std::map<std::pair<INode*, INode*>, std::set<INode*>> mids;
    for (IMeshFace* f : faces)
        for (IElement* e : elementsOf(f)) {
            ASSERT_EQ(e->queryNumNodes(), 6);
            const auto& n = e->queryNodeVector();
            for (int k = 0; k < 3; ++k)
                mids[std::minmax(n[2 * k], n[(2 * k + 2) % 6])].insert(n[2 * k + 1]);
        }
    EXPECT_EQ(mids.size(), sides.size());
    int onEdges = 0;
    for (const auto& [side, set] : mids) {
        ASSERT_EQ(set.size(), 1u);
        IMeshGeometry* owner = (*set.begin())->queryGeometry();
        ASSERT_NE(owner, nullptr);
        onEdges += owner->queryDimension() == 1 ? 1 : 0;
    }
    EXPECT_EQ(onEdges, 4 * (2 + 3 + 4));  // the box's edge segments at size 1
    const int own = static_cast<int>(sides.size()) - onEdges;
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, own);
    ASSERT_GT(host.debug.progressTexts.size(), texts);
    EXPECT_EQ(host.debug.progressTexts.back(),
              "Sucessfully generated Mid Nodes on Skin(Mid Nodes generated=" + std::to_string(own) + ")\n");
}

// Before the remesh iteration limit the faces' tolerance is taken; from
// iteration 2 on the run's tolerance is 0 whatever the faces ask.
TEST_F(FacePassTest, FromRemeshIterationTwoTheToleranceIsZero)
{
    raise();
    for (IMeshFace* f : faces)
        f->setMidNodeControls(0, 0.0, 1, 0.2, 0, 0.3);
    qorRunState::setRemeshIteration(1);
    {
        qorElementOrder order;
        ASSERT_EQ(order.modifyElementOrder(1, faces.data()), 0);
        EXPECT_DOUBLE_EQ(qorRunState::getMidnodeGeometryTolerance(), 0.3);
        EXPECT_TRUE(order.m_bApplyDeviationCheck);
        EXPECT_DOUBLE_EQ(order.m_dDeviationLimit, 0.2);
    }
    qorRunState::setRemeshIteration(2);
    qorElementOrder order;
    ASSERT_EQ(order.modifyElementOrder(1, faces.data() + 1), 0);
    EXPECT_DOUBLE_EQ(qorRunState::getMidnodeGeometryTolerance(), 0.0);
}

}  // namespace

namespace {

// An abort while the faces are raised passes on as code 27; the mesh
// database and the faces' elements stay for the callers that hold them.
TEST_F(FacePassTest, AnAbortPassesOnAndKeepsTheMeshDatabase)
{
    raise();
    int asked = 0;
    host.meshFace.on_queryFrozenReuse = [&asked](int) -> int {
        if (++asked == 3)
            throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
        return 0;
    };
    qorElementOrder order;
    int code = 0;
    try {
        order.modifyElementOrder(static_cast<int>(faces.size()), faces.data());
    } catch (const TYX::CaeQor::Error& error) {
        code = error.queryCode();
    }
    EXPECT_EQ(code, QOR_GENERAL_PROCESS_ABORTED);
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(elementsOf(faces[0]).front()->queryNumNodes(), 6);
    EXPECT_EQ(elementsOf(faces[5]).front()->queryNumNodes(), 3);
}

}  // namespace

namespace {

// A boundary mid-node whose (u, v) crowds its neighbour goes back to the
// mean (u, v) of its corners and to the face point there; one whose (u, v)
// is fine stays.  Nodes reset before the scan ends early are re-projected
// as well.
TEST_F(FacePassTest, BoundaryMidNodeParametersAreRepairedAndProjected)
{
    raise();
    qorElementOrder order;
    ASSERT_EQ(order.modifyElementOrder(static_cast<int>(faces.size()), faces.data()), 0);
    IMeshFace* face = faces[0];
    auto* surface = dynamic_cast<IMeshGeometry*>(face);
    IElement* chosen = nullptr;
    int at = -1;
    for (IElement* e : elementsOf(face)) {
        const auto& n = e->queryNodeVector();
        for (int k = 1; k < 6 && at < 0; k += 2)
            if (n[k]->queryGeometry() != nullptr && n[k]->queryGeometry()->queryDimension() == 1) {
                chosen = e;
                at = k;
            }
        if (chosen != nullptr)
            break;
    }
    ASSERT_NE(chosen, nullptr);
    const auto& n = chosen->queryNodeVector();
    INode* mid = n[at];
    double p[2];
    double q[2];
    ASSERT_TRUE(get2dLocation(n[at - 1], face, p));
    ASSERT_TRUE(get2dLocation(n[(at + 1) % 6], face, q));
    const auto before = mid->queryCoordinates();
    const double crowded[2] = {p[0] + 0.01 * (q[0] - p[0]), p[1] + 0.01 * (q[1] - p[1])};
    mid->setParametricLocation(surface, crowded);
    mid->setCoordinates(0.0, 0.0, 0.0);

    order.repairBoundaryMidNodeParameters(face, {chosen});
    double uv[2];
    ASSERT_TRUE(get2dLocation(mid, face, uv));
    EXPECT_NEAR(uv[0], 0.5 * (p[0] + q[0]), 1e-12);
    EXPECT_NEAR(uv[1], 0.5 * (p[1] + q[1]), 1e-12);
    const auto after = mid->queryCoordinates();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after[k], before[k], 1e-9);  // the face point of the mean
}

}  // namespace

namespace {

// The plate with a circular hole meshed through the surface adaptor with
// six-node triangles: at scales 1e-4, 1 and 1e4, and with the edges
// answering order 1 while the face answers 2, every element edge has one
// mid-node shared by its triangles, the hole's mid-nodes lie on the hole and
// all others at their element edge's mid-point.
class QuadraticPlateTest : public MeshGeometryTestBase {};

TEST_F(QuadraticPlateTest, MidNodesFollowTheHoleAtEveryScaleAndEdgeOrder)
{
    struct Case {
        double scale;
        int edgeOrder;
    } cases[] = {{1.0, 2}, {1e-4, 2}, {1e4, 2}, {1.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " edge order " << c.edgeOrder);
        restart();
        use(qorhost::ReferenceGeometry::plateWithCircularHole().scaled(c.scale));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = c.scale;
        options.faceElementOrder = 2;
        options.install(host);
        const int order = c.edgeOrder;
        host.meshEdge.on_queryElementOrder = [order](int) { return order; };
        int faceId = model.faces().front().id;
        ASSERT_EQ(qorSurfaceMesherAdaptor::meshFaces(1, &faceId), 0);
        IMeshFace* face = factory().getMeshSurface(faceId, 0, 0);
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        ASSERT_FALSE(elements.empty());
        std::map<std::pair<INode*, INode*>, std::set<INode*>> mids;
        for (IElement* e : elements) {
            ASSERT_EQ(e->queryNumNodes(), 6);
            const auto& n = e->queryNodeVector();
            for (int k = 0; k < 3; ++k)
                mids[std::minmax(n[2 * k], n[(2 * k + 2) % 6])].insert(n[2 * k + 1]);
        }
        const double centre[2] = {5.0 * c.scale, 5.0 * c.scale};
        const double radius = 2.0 * c.scale;
        auto offCircle = [&](const std::array<double, 3>& p) {
            return std::abs(std::hypot(p[0] - centre[0], p[1] - centre[1]) - radius);
        };
        int onHole = 0;
        for (const auto& [side, set] : mids) {
            ASSERT_EQ(set.size(), 1u);
            const auto a = side.first->queryCoordinates();
            const auto b = side.second->queryCoordinates();
            const auto m = (*set.begin())->queryCoordinates();
            if (offCircle(a) < 1e-9 * c.scale && offCircle(b) < 1e-9 * c.scale &&
                (*set.begin())->queryGeometry()->queryDimension() == 1) {
                ++onHole;
                EXPECT_LT(offCircle(m), 1e-9 * c.scale);
            } else {
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(m[k], 0.5 * (a[k] + b[k]), 1e-9 * c.scale);
            }
        }
        EXPECT_GT(onHole, 8);
    }
}

}  // namespace
