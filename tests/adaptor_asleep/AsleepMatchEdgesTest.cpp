// Asleep match edges and target-dependent faces of the surface-meshing
// adaptor: source choice of a match pair, moving dependent edge nodes
// through a coordinate system, and the locking pass over the request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CaeUtils_TransformDependentLocations.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshGeometryAdapter.h"

namespace {

using TYX::CaeUtils::CsysType;
using TYX::CaeUtils::TransformDependentLocations;

// A geometry of the given dimension that only answers its dimension.
class DimensionGeometry : public qorhost::MeshGeometryAdapter {
public:
    explicit DimensionGeometry(int dimension) : m_iDimension(dimension) {}
    int queryDimension() const override { return m_iDimension; }
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }

private:
    int m_iDimension;
};

// A mesh edge that answers only what the source choice of a pair asks.
class PairEdge : public qorhost::MeshEdgeAdapter {
public:
    PairEdge(int appId, bool frozen, int hardPoints, int faces)
        : m_iAppId(appId), m_bFrozen(frozen), m_iHardPoints(hardPoints), m_iFaces(faces)
    {
    }
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }
    bool isFrozen() override { return m_bFrozen; }
    void queryVertices(IMeshVertex** pair) override { pair[0] = pair[1] = nullptr; }
    int queryNumHostHardPoints() override { return m_iHardPoints; }
    void queryHardPoints(HardPointList& out) override { out.assign(static_cast<size_t>(m_iHardPoints), nullptr); }
    int queryNumFaces() override { return m_iFaces; }

private:
    int m_iAppId;
    bool m_bFrozen;
    int m_iHardPoints;
    int m_iFaces;
};

// A face of the request seen by the locking pass: its element order, its
// dependency answer and the record the host gives.  Any other question
// (the element list of a lock included) fails.
class RequestFace : public qorhost::MeshFaceAdapter {
public:
    RequestFace(int order, bool dependent, int entries, bool duplicate, bool mapping, int csysKind)
        : m_iOrder(order), m_bDependent(dependent), m_iEntries(entries), m_bDuplicate(duplicate),
          m_bMapping(mapping), m_iCsysKind(csysKind)
    {
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryElementOrder() override { return m_iOrder; }
    bool queryDependencySource(int* n) override
    {
        *n = m_bDependent ? m_iEntries : 0;
        return m_bDependent;
    }
    int getDependencyRecord(QOR_TzFaceDependency* record) override
    {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(record);
        bytes[49] = m_bDuplicate ? 1 : 0;
        bytes[50] = m_bMapping ? 1 : 0;
        std::memcpy(bytes + 60, &m_iCsysKind, sizeof(int));
        return m_iEntries;
    }

private:
    int m_iOrder;
    bool m_bDependent;
    int m_iEntries;
    bool m_bDuplicate;
    bool m_bMapping;
    int m_iCsysKind;
};


// A meshed edge whose host match edge is `match`; frozen as given.
class MatchedEdge : public qorhost::MeshEdgeAdapter {
public:
    MatchedEdge(int appId, bool frozen) : m_iAppId(appId), m_bFrozen(frozen) {}
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }
    bool isFrozen() override { return m_bFrozen; }
    bool isFrozenDataLoaded() override { return true; }
    bool queryMatchEdge(IMeshEdge** out, bool* sameSense, int* record) override
    {
        *out = match;
        *sameSense = true;
        record[1] = 3;
        return match != nullptr;
    }
    IMeshEdge* match = nullptr;

private:
    int m_iAppId;
    bool m_bFrozen;
};

// A target-dependent face with no edge pairs; any question beyond its
// dependency answer fails.
class BareDependentFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 2; }
    int queryAppId() const override { return 2; }
    bool queryDependencySource(int* n) override
    {
        *n = 0;
        return true;
    }
    int getDependencyRecord(QOR_TzFaceDependency*) override { return 0; }
};

class AsleepMatchEdgesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        factory = CFemFactory::getInstance();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        CFemFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }

    INode* node(double x, double y, double z, bool onVertex)
    {
        const double p[3] = {x, y, z};
        INode* made = factory->createNodeAtPoint(p);
        if (onVertex)
            made->setGeometryDirect(&m_zVertex);
        return made;
    }

    static void expectAt(INode* n, double x, double y, double z)
    {
        double p[3];
        n->queryCoordinates(p);
        EXPECT_NEAR(p[0], x, 1e-12);
        EXPECT_NEAR(p[1], y, 1e-12);
        EXPECT_NEAR(p[2], z, 1e-12);
    }

    static qorEdgeDependencyRecord record(int kind)
    {
        qorEdgeDependencyRecord out;
        out.iCsysKind = kind;
        const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            out.zCsys.adAxes[i] = axes[i];
        return out;
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    CFemFactory* factory = nullptr;
    DimensionGeometry m_zVertex{0};
};

TEST(TransformDependentLocationsTest, TranslatesOrRotatesAboutTheThirdAxis)
{
    CSYS_s csys{};
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        csys.adAxes[i] = axes[i];
    struct Case {
        CsysType kind;
        double from[3], to[3], point[3], expected[3];
    };
    const Case cases[] = {
        {TYX::CaeUtils::CSYS_RECTANGULAR, {0, 0, 0}, {1, 2, 3}, {5, 5, 5}, {6, 7, 8}},
        // A quarter turn about z: the anchor's radius stays, z is kept.
        {TYX::CaeUtils::CSYS_CYLINDRICAL, {1, 0, 0}, {0, 1, 0}, {2, 0, 5}, {0, 2, 5}},
        {TYX::CaeUtils::CSYS_CYLINDRICAL, {0, 1, 0}, {-1, 0, 0}, {3, 3, 1}, {-3, 3, 1}},
    };
    for (const Case& c : cases) {
        TransformDependentLocations transform(csys, c.kind, c.from, c.to);
        double out[3];
        transform.GetTransformedLoc(c.point, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-12) << "kind " << c.kind << " coordinate " << i;
    }
    const double p[3] = {0, 0, 0};
    EXPECT_THROW(TransformDependentLocations(csys, TYX::CaeUtils::CSYS_SPHERICAL, p, p), std::invalid_argument);
    CSYS_s degenerate{};
    EXPECT_THROW(TransformDependentLocations(degenerate, TYX::CaeUtils::CSYS_CYLINDRICAL, p, p),
                 std::invalid_argument);
}

// The spherical kind turns about the system's origin: the source anchor's
// direction becomes the target anchor's, every distance from the origin is
// kept.
TEST(TransformDependentLocationsTest, SphericalTurnsAboutTheOrigin)
{
    CSYS_s csys{};
    const double origin[3] = {1, -2, 3};
    for (int i = 0; i < 3; ++i)
        csys.adOrigin[i] = origin[i];
    struct Case {
        double from[3], to[3], point[3], expected[3];
    };
    // Offsets from the origin.
    const Case cases[] = {
        // A quarter turn x -> z about -y: the anchor lands on the target.
        {{2, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 0, 2}},
        {{2, 0, 0}, {0, 0, 2}, {0, 0, 5}, {-5, 0, 0}},
        {{2, 0, 0}, {0, 0, 2}, {0, 3, 0}, {0, 3, 0}},
        // The target anchor farther out: only its direction counts.
        {{1, 1, 0}, {0, 0, 7}, {1, 1, 0}, {0, 0, 1.4142135623730951}},
        // Same direction: no motion; opposite: a half turn.
        {{0, 1, 0}, {0, 4, 0}, {3, 2, 1}, {3, 2, 1}},
        {{0, 1, 0}, {0, -1, 0}, {0, 2, 0}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        double from[3], to[3], point[3], out[3];
        for (int i = 0; i < 3; ++i) {
            from[i] = origin[i] + c.from[i];
            to[i] = origin[i] + c.to[i];
            point[i] = origin[i] + c.point[i];
        }
        TransformDependentLocations transform(csys, TYX::CaeUtils::CSYS_SPHERICAL, from, to);
        transform.GetTransformedLoc(point, out);
        double radius = 0.0, expectedRadius = 0.0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i], origin[i] + c.expected[i], 1e-12) << "coordinate " << i;
            radius += (out[i] - origin[i]) * (out[i] - origin[i]);
            expectedRadius += c.point[i] * c.point[i];
        }
        EXPECT_NEAR(radius, expectedRadius, 1e-12);
    }
    const double nan[3] = {std::nan(""), 0, 0};
    EXPECT_THROW(TransformDependentLocations(csys, TYX::CaeUtils::CSYS_SPHERICAL, nan, origin),
                 std::invalid_argument);
    EXPECT_THROW(TransformDependentLocations(csys, TYX::CaeUtils::CSYS_NONE, nan, nan), std::invalid_argument);
}

TEST_F(AsleepMatchEdgesTest, KindThreeLeavesTargetNodesWhereTheMappingPutThem)
{
    INode* source = node(0, 0, 0, true);
    INode* target = node(0, 0, 1, true);
    NodeToNodeMap map{{source, target}};
    EXPECT_EQ(qorSurfaceMesherAdaptor::transformDependentEdgeNodes(map, record(3)), 0);
    expectAt(target, 0, 0, 1);
}

TEST_F(AsleepMatchEdgesTest, TranslationMovesEveryTargetFromItsSource)
{
    // The first vertex entry maps a node onto itself and is passed over; the
    // anchor is the next vertex pair.
    INode* shared = node(9, 9, 9, true);
    INode* a = node(0, 0, 0, true);
    INode* ta = node(0, 0, 2, true);
    INode* b = node(1, 0, 0, false);
    INode* tb = node(7, 7, 7, false);
    NodeToNodeMap map{{shared, shared}, {a, ta}, {b, tb}};
    EXPECT_EQ(qorSurfaceMesherAdaptor::transformDependentEdgeNodes(map, record(0)), 0);
    expectAt(tb, 1, 0, 2);
    expectAt(ta, 0, 0, 2);
    expectAt(shared, 9, 9, 11);
}

TEST_F(AsleepMatchEdgesTest, NoAnchorOrNoTransformationIsAFailure)
{
    INode* a = node(0, 0, 0, false);
    INode* ta = node(0, 0, 2, false);
    NodeToNodeMap withoutVertex{{a, ta}};
    EXPECT_EQ(qorSurfaceMesherAdaptor::transformDependentEdgeNodes(withoutVertex, record(0)), 1);
    expectAt(ta, 0, 0, 2);

    INode* v = node(0, 0, 0, true);
    INode* tv = node(0, 0, 2, true);
    INode* b = node(1, 0, 0, false);
    INode* tb = node(5, 5, 5, false);
    NodeToNodeMap unsupported{{v, tv}, {b, tb}};
    EXPECT_EQ(qorSurfaceMesherAdaptor::transformDependentEdgeNodes(unsupported, record(2)), 1);
    expectAt(tb, 5, 5, 5);
}

TEST_F(AsleepMatchEdgesTest, SourceEdgeOfAPair)
{
    struct Case {
        const char* what;
        PairEdge edge, match;
        int expected;
    };
    Case cases[] = {
        {"edge frozen", PairEdge(5, true, 0, 1), PairEdge(3, true, 0, 1), 0},
        {"match frozen", PairEdge(5, false, 3, 1), PairEdge(3, true, 0, 1), 1},
        {"more hard points on edge", PairEdge(5, false, 2, 0), PairEdge(3, false, 1, 0), 0},
        {"equal hard points", PairEdge(5, false, 1, 1), PairEdge(3, false, 1, 1), 1},
        {"hard points on match only", PairEdge(5, false, 0, 1), PairEdge(3, false, 1, 1), 1},
        {"smaller id with a face", PairEdge(5, false, 0, 1), PairEdge(7, false, 0, 1), 0},
        {"smaller id is the match", PairEdge(9, false, 0, 1), PairEdge(7, false, 0, 1), 1},
        {"smaller id without a face", PairEdge(9, false, 0, 1), PairEdge(7, false, 0, 0), 0},
        {"no face at all", PairEdge(9, false, 0, 0), PairEdge(7, false, 0, 0), 0},
    };
    for (Case& c : cases)
        EXPECT_EQ(qorSurfaceMesherAdaptor::findSourceEdge(&c.edge, &c.match), c.expected) << c.what;
}

TEST_F(AsleepMatchEdgesTest, EmptyListsAnswerZeroAndLockOnlyWhatMustBeLocked)
{
    // None of these faces is locked: locking one would ask for its elements,
    // which these faces refuse.
    RequestFace linear(1, true, 4, true, false, 3);
    RequestFace plain(2, false, 0, true, false, 3);
    RequestFace noEntries(2, true, 0, true, false, 3);
    RequestFace mappedWithoutCsys(2, true, 4, false, true, 3);
    RequestFace neither(2, true, 4, false, false, 0);
    IMeshFace* faces[] = {&linear, &plain, &noEntries, &mappedWithoutCsys, &neither};
    std::vector<IMeshFace*> dependent;
    std::vector<IMeshEdge*> asleep;
    EXPECT_EQ(qorSurfaceMesherAdaptor::processAsleepMatchEdges(5, faces, dependent, asleep), 0);
}

TEST_F(AsleepMatchEdgesTest, AQuadraticDuplicatedFaceIsLocked)
{
    // The lock asks for the face's elements, a service this face does not
    // give: the request reaching it shows the face was locked.
    RequestFace duplicated(2, true, 4, true, false, 3);
    RequestFace mapped(2, true, 4, false, true, 1);
    for (RequestFace* face : {&duplicated, &mapped}) {
        IMeshFace* faces[] = {face};
        std::vector<IMeshFace*> dependent;
        std::vector<IMeshEdge*> asleep;
        EXPECT_THROW(qorSurfaceMesherAdaptor::processAsleepMatchEdges(1, faces, dependent, asleep),
                     TYX::CaeQor::Error);
    }
}

TEST_F(AsleepMatchEdgesTest, PairOfFrozenMeshedEdgesIsLeftAlone)
{
    // Any node pairing would ask the edges for nodes they do not give.
    MatchedEdge edge(11, true);
    MatchedEdge match(12, true);
    edge.match = &match;
    MatchedEdge lonely(13, false);
    std::vector<IMeshFace*> dependent;
    std::vector<IMeshEdge*> asleep{&edge, nullptr, &lonely};
    EXPECT_EQ(qorSurfaceMesherAdaptor::processAsleepMatchEdges(0, nullptr, dependent, asleep), 0);
}

TEST_F(AsleepMatchEdgesTest, DependentFacesWaitInSweepAndMapModes)
{
    BareDependentFace face;
    std::vector<IMeshEdge*> asleep;
    for (int mode : {5, 6, 7}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(mode);
        std::vector<IMeshFace*> dependent{&face};
        EXPECT_EQ(qorSurfaceMesherAdaptor::processAsleepMatchEdges(0, nullptr, dependent, asleep), 0) << mode;
    }
    // Outside those modes the face is taken up: its element order is asked,
    // which this face does not answer, and that failure is passed on.
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    std::vector<IMeshFace*> dependent{&face};
    EXPECT_THROW(qorSurfaceMesherAdaptor::processAsleepMatchEdges(0, nullptr, dependent, asleep), TYX::CaeQor::Error);
}

}  // namespace
