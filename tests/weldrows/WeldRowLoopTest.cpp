// Weld rows over the reference host: the host's rows on a face's edges are
// carried onto the neighbouring edges of the loop as soft points, spaced by
// the row width over its element count and corrected by the corner angle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "CDomainEdgeSoftPointData.h"
#include "CWeldRowMeshEdgeUse.h"
#include "CWeldRowMeshLoopData.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFaceNodeMap.h"
#include "SM_alloc.h"
#include "TriangleMapDoubles.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kFace = 301;

using FaceNodeMap = ReferenceFaceNodeMap;

class WeldRowLoopTest : public MeshGeometryTestBase {
protected:
    // The loop data of the first face's outer loop.
    std::unique_ptr<CWeldRowMeshLoopData> loopData()
    {
        face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(face, nullptr);
        if (face == nullptr)
            return nullptr;
        if (face->getTriangleMap() == nullptr)
            face->setTriangleMap(new FaceNodeMap(model.faces()[0]));
        std::vector<IMeshLoop*> loops = loopsOf(face);
        EXPECT_FALSE(loops.empty());
        return std::make_unique<CWeldRowMeshLoopData>(face, loops.at(0));
    }

    // All five steps, in order.
    static void runSteps(CWeldRowMeshLoopData& data)
    {
        EXPECT_EQ(data.resetMateOwnership(), 0);
        EXPECT_EQ(data.prepareUses(), 0);
        EXPECT_EQ(data.readWeldRowDefinitions(), 0);
        EXPECT_EQ(data.spreadWeldRows(), 0);
        EXPECT_EQ(data.placeSoftPoints(), 0);
    }

    // The use of the edge with this host id.
    static CWeldRowMeshEdgeUse* useOf(const CWeldRowMeshLoopData& data, int hostId)
    {
        for (int i = 0; i < data.queryNumUses(); ++i)
            if (data.queryUse(i)->m_pEdge->queryAppId() == hostId)
                return data.queryUse(i);
        return nullptr;
    }

    // The parameters of the soft points on an edge, ascending.
    static std::vector<double> softPointParameters(IMeshEdge* edge)
    {
        int n = 0;
        double* t = nullptr;
        edge->getSoftPointsOnEdge(&n, nullptr, &t, nullptr);
        std::vector<double> out(t, t + n);
        SM_free(t);
        return out;
    }

    static std::vector<double> activeStartRow(const CWeldRowMeshEdgeUse& use)
    {
        std::vector<double> out;
        const CDomainEdgeSoftPointData* r = use.m_pSoftPointData;
        for (int i = 0; r != nullptr && i < r->m_iNumStart; ++i)
            if (r->m_pStartParameters[i] > 0.0)
                out.push_back(r->m_pStartParameters[i]);
        return out;
    }

    static void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
    {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " " << i;
    }

    IMeshFace* face = nullptr;
};

// A row of 3 elements and width 6 on the square's bottom edge: both
// neighbours get soft points 2, 4 and 6 from the corner they share with it.
TEST_F(WeldRowLoopTest, RowAtRightAnglesSpacesByWidthOverCount)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 4.0);
    use(ReferenceGeometry::weldRowSquare());
    auto data = loopData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->queryNumUses(), 4);
    runSteps(*data);

    CWeldRowMeshEdgeUse* row = useOf(*data, 201);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow, 0);
    EXPECT_EQ(row->m_iRowElements, 3);
    EXPECT_DOUBLE_EQ(row->m_dRowWidth, 6.0);
    EXPECT_DOUBLE_EQ(row->m_dRowReach, 4.0);
    EXPECT_NEAR(row->m_dCornerAngle, kPi / 2, 1e-9);

    // The right side starts at the row's corner, the left side ends there.
    expectNear(softPointParameters(useOf(*data, 202)->m_pEdge), {2.0 / 12, 4.0 / 12, 6.0 / 12}, "right");
    expectNear(softPointParameters(useOf(*data, 204)->m_pEdge), {6.0 / 12, 8.0 / 12, 10.0 / 12}, "left");
    EXPECT_TRUE(softPointParameters(useOf(*data, 201)->m_pEdge).empty());
    EXPECT_TRUE(softPointParameters(useOf(*data, 203)->m_pEdge).empty());
    // Uses with nothing to place are left unmarked.
    EXPECT_NE(useOf(*data, 202)->m_iFlags & CWeldRowMeshEdgeUse::kSoftPointsPlaced, 0);
    EXPECT_NE(useOf(*data, 204)->m_iFlags & CWeldRowMeshEdgeUse::kSoftPointsPlaced, 0);
    EXPECT_EQ(row->m_iFlags & CWeldRowMeshEdgeUse::kSoftPointsPlaced, 0);

    // Each soft point carries the end vertex its row is counted from.
    IMeshEdge* right = useOf(*data, 202)->m_pEdge;
    std::vector<ISoftPoint*> soft(static_cast<size_t>(right->queryNumSoftPoints()), nullptr);
    right->getSoftPoints(soft.data());
    for (ISoftPoint* s : soft) {
        EXPECT_EQ(s->queryKind(), 2);
        EXPECT_EQ(s->queryEdgeId(), right->queryStartVertex()->queryId());
    }
}

// A corner turning by 45 degrees stretches the spacing to 2 / sin 45.
TEST_F(WeldRowLoopTest, SharperCornerStretchesTheSpacing)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::planarPolygon({{0, 0}, {12, 0}, {21, 9}, {0, 9}}, 6));
    auto data = loopData();
    ASSERT_TRUE(data);
    runSteps(*data);
    CWeldRowMeshEdgeUse* row = useOf(*data, 201);
    EXPECT_NEAR(row->m_dCornerAngle, kPi / 4, 1e-9);
    const CDomainEdgeSoftPointData* record = useOf(*data, 202)->m_pSoftPointData;
    ASSERT_EQ(record->m_iNumStart, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(record->m_pStartDistances[k], (k + 1) * 2.0 / std::sin(kPi / 4), 1e-9) << k;
    // The slanted side is 9 sqrt 2 long.
    expectNear(softPointParameters(useOf(*data, 202)->m_pEdge), {2.0 / 9, 4.0 / 9, 6.0 / 9}, "slanted");
}

// Only corners strictly between 30 and 150 degrees take the row.
TEST_F(WeldRowLoopTest, RowSpreadsOnlyAcrossModerateCorners)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::weldRowSquare());
    struct Case {
        double angle;
        int points;
    };
    const std::vector<Case> cases = {
        {kPi / 6, 0}, {5 * kPi / 6, 0}, {kPi / 6 + 1e-9, 3}, {5 * kPi / 6 - 1e-9, 3}, {kPi / 2, 3}, {-kPi / 2, 0},
    };
    for (const Case& c : cases) {
        auto data = loopData();
        ASSERT_TRUE(data);
        data->resetMateOwnership();
        data->prepareUses();
        data->readWeldRowDefinitions();
        CWeldRowMeshEdgeUse* row = useOf(*data, 201);
        CWeldRowMeshEdgeUse* before = useOf(*data, 204);
        row->m_dCornerAngle = c.angle;
        before->m_dCornerAngle = c.angle;
        EXPECT_EQ(row->spreadWeldRow(), 0);
        EXPECT_EQ(useOf(*data, 202)->m_pSoftPointData->countActive(true), c.points) << c.angle;
        EXPECT_EQ(before->m_pSoftPointData->countActive(true), c.points) << c.angle;
    }
}

// A frozen neighbour and a neighbour shorter than the row get nothing; the
// other neighbour still does.
TEST_F(WeldRowLoopTest, FrozenOrShortNeighboursGetNoSoftPoints)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> corners;
        bool freezeRight;
    };
    const std::vector<Case> cases = {
        {"frozen", {{0, 0}, {12, 0}, {12, 12}, {0, 12}}, true},
        {"shorter than the row", {{0, 0}, {12, 0}, {12, 4}, {0, 12}}, false},
    };
    for (const Case& c : cases) {
        restart();
        attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
        if (c.freezeRight)
            attributes.frozenEdges.insert(202);
        use(ReferenceGeometry::planarPolygon(c.corners, 6));
        auto data = loopData();
        ASSERT_TRUE(data);
        runSteps(*data);
        EXPECT_EQ(useOf(*data, 202)->m_pSoftPointData->countActive(true), 0) << c.name;
        EXPECT_EQ(useOf(*data, 202)->m_pEdge->queryNumSoftPoints(), 0) << c.name;
        EXPECT_EQ(useOf(*data, 204)->m_pEdge->queryNumSoftPoints(), 3) << c.name;
    }
}

// Rows on two opposite sides meet each neighbour from both ends: it gets
// both rows, and the point where they meet once.
TEST_F(WeldRowLoopTest, RowsFromBothEndsFillBothSides)
{
    attributes.addWeldRow(201, kFace, 0, 3, 6.0, 0.0);
    attributes.addWeldRow(203, kFace, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::weldRowSquare());
    auto data = loopData();
    ASSERT_TRUE(data);
    runSteps(*data);
    const CDomainEdgeSoftPointData* record = useOf(*data, 202)->m_pSoftPointData;
    EXPECT_EQ(record->m_iNumStart, 3);
    EXPECT_EQ(record->m_iNumEnd, 3);
    const std::vector<double> all = {2.0 / 12, 4.0 / 12, 6.0 / 12, 8.0 / 12, 10.0 / 12};
    expectNear(softPointParameters(useOf(*data, 202)->m_pEdge), all, "right");
    expectNear(softPointParameters(useOf(*data, 204)->m_pEdge), all, "left");
}

// An entry of another face or no definition at all: no row.
TEST_F(WeldRowLoopTest, EntriesOfOtherFacesAreNotRead)
{
    attributes.addWeldRow(201, kFace + 7, 0, 3, 6.0, 0.0);
    use(ReferenceGeometry::weldRowSquare());
    auto data = loopData();
    ASSERT_TRUE(data);
    data->prepareUses();
    EXPECT_EQ(useOf(*data, 201)->readWeldRowDefinition(), -1);
    EXPECT_EQ(useOf(*data, 202)->readWeldRowDefinition(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data->queryUse(i)->m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow, 0) << i;
}

class WeldRowSeamTest : public WeldRowLoopTest {
protected:
    // The two uses of the cylinder side's seam.
    static std::pair<CWeldRowMeshEdgeUse*, CWeldRowMeshEdgeUse*> seamUses(const CWeldRowMeshLoopData& data)
    {
        for (int i = 0; i < data.queryNumUses(); ++i) {
            CWeldRowMeshEdgeUse* use = data.queryUse(i);
            if (use->mate() != nullptr)
                return (use->m_iFlags & CMeshEdgeUse::kReversed) == 0 ? std::pair{use, use->mate()}
                                                                       : std::pair{use->mate(), use};
        }
        return {nullptr, nullptr};
    }
};

// Two uses of one edge that is no seam slave share one record, which goes
// once with the loop data.
TEST_F(WeldRowSeamTest, MatesWithoutOwnRecordsShareOne)
{
    use(ReferenceGeometry::cylinderSide());
    auto data = loopData();
    ASSERT_TRUE(data);
    auto [along, against] = seamUses(*data);
    ASSERT_NE(along, nullptr);
    // Without the owner marks the pair shares its curve and record.
    EXPECT_EQ(data->prepareUses(), 0);
    EXPECT_NE(along->m_pSoftPointData, nullptr);
    EXPECT_EQ(along->m_pSoftPointData, against->m_pSoftPointData);
    EXPECT_EQ(along->m_p2DCurve, against->m_p2DCurve);
    data.reset();
}

// Side 1 is the seam's use along the edge, side 2 the use against it,
// side 0 both.
TEST_F(WeldRowSeamTest, SideSelectsTheUseOfTheSeam)
{
    struct Case {
        int side;
        bool along;
        bool against;
    };
    for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        restart();
        qorhost::ReferenceGeometry geometry = ReferenceGeometry::cylinderSide();
        // The seam is the edge the loop uses twice.
        const auto& loop = geometry.faces()[0].loops[0];
        int seam = 0;
        for (size_t i = 0; i < loop.edges.size(); ++i)
            if (std::count(loop.edges.begin(), loop.edges.end(), loop.edges[i]) == 2)
                seam = loop.edges[i];
        ASSERT_NE(seam, 0);
        attributes.addWeldRow(seam, geometry.faces()[0].id, c.side, 2, 0.5, 0.0);
        use(std::move(geometry));
        auto data = loopData();
        ASSERT_TRUE(data);
        data->resetMateOwnership();
        data->prepareUses();
        data->readWeldRowDefinitions();
        auto [along, against] = seamUses(*data);
        ASSERT_NE(along, nullptr);
        EXPECT_EQ((along->m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow) != 0, c.along) << c.side;
        EXPECT_EQ((against->m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow) != 0, c.against) << c.side;
    }
}

// Mates that keep separate records must agree on their active points, or
// neither side gets any.
TEST_F(WeldRowSeamTest, MatesThatDisagreeGetNoSoftPoints)
{
    struct Case {
        int alongPoints;
        int againstPoints;
        bool placed;
    };
    for (const Case c : {Case{2, 3, false}, Case{2, 2, true}}) {
        restart();
        use(ReferenceGeometry::cylinderSide());
        auto data = loopData();
        ASSERT_TRUE(data);
        auto [along, against] = seamUses(*data);
        ASSERT_NE(along, nullptr);
        // The cylinder's seam is a seam slave: its two sides keep their own
        // curves and records.
        data->resetMateOwnership();
        ASSERT_NE(along->m_iFlags & CMeshEdgeUse::kSeparateTwinCurves, 0);
        ASSERT_NE(against->m_iFlags & CMeshEdgeUse::kSeparateTwinCurves, 0);
        data->prepareUses();
        ASSERT_NE(along->m_pSoftPointData, against->m_pSoftPointData);
        const CMeshEdgeUse2DCurve& a = *along->m_p2DCurve;
        const CMeshEdgeUse2DCurve& b = *against->m_p2DCurve;
        along->m_pSoftPointData->fillSide(a.m_pArcLengths, a.m_iNumPoints, c.alongPoints, 0.5, true);
        against->m_pSoftPointData->fillSide(b.m_pArcLengths, b.m_iNumPoints, c.againstPoints, 0.5, true);
        EXPECT_EQ(data->placeSoftPoints(), 0);
        EXPECT_EQ(along->m_pEdge->queryNumSoftPoints(), c.placed ? c.alongPoints : 0);
        EXPECT_EQ(against->m_pEdge->queryNumSoftPoints(), c.placed ? c.againstPoints : 0);
        if (c.placed) {
            // The soft points of one side are the slaves of the other's, in order.
            std::vector<ISoftPoint*> first(2, nullptr), second(2, nullptr);
            along->m_pEdge->getSoftPoints(first.data());
            against->m_pEdge->getSoftPoints(second.data());
            for (size_t i = 0; i < 2; ++i) {
                INode* a = dynamic_cast<INode*>(first[i]);
                INode* b = dynamic_cast<INode*>(second[i]);
                ASSERT_TRUE(a && b);
                EXPECT_TRUE(a->queryMasterNode() == b || b->queryMasterNode() == a) << i;
            }
        }
        EXPECT_NE(along->m_iFlags & CWeldRowMeshEdgeUse::kSoftPointsPlaced, 0);
        EXPECT_NE(against->m_iFlags & CWeldRowMeshEdgeUse::kSoftPointsPlaced, 0);
    }
}

}  // namespace
