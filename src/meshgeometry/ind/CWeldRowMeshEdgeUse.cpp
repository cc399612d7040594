// Weld-row edge uses: reading the host's row definition, measuring the
// corner angles the rows meet, adding rows to the neighbours' soft-point
// records and turning the records into soft points on the edges.
#include "CWeldRowMeshEdgeUse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "CDomainEdgeSoftPointData.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "IVertex.h"
#include "SM_alloc.h"

namespace {

// Widths and angles below this count as zero.
constexpr double kTinyValue = 0x1p-126;
// A row spreads onto a neighbour only across a corner strictly between
// 30 and 150 degrees.
constexpr double kMinSpreadAngle = std::numbers::pi / 6.0;
constexpr double kMaxSpreadAngle = 5.0 * std::numbers::pi / 6.0;
// Kind of the soft points a weld row places.
constexpr int kWeldRowSoftPointKind = 2;

// A count without its array, or an array with count zero, is no parameter; one usable side is
// enough.
bool hasAnyParameter(const CDomainEdgeSoftPointData* record)
{
    return record != nullptr && ((record->m_iNumStart > 0 && record->m_pStartParameters != nullptr) ||
                                 (record->m_iNumEnd > 0 && record->m_pEndParameters != nullptr));
}

void vertexPoint(IMeshVertex* vertex, double xyz[3])
{
    // A missing vertex yields the origin. Otherwise the geometric vertex is preferred, and the
    // mesh vertex's own position serves when there is none.
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (vertex == nullptr)
        return;
    if (IVertex* geometry = vertex->queryGeomVertex())
        geometry->queryCoordinates(xyz);
    else
        vertex->queryCoordinates(xyz);
}

}  // namespace

CWeldRowMeshEdgeUse::~CWeldRowMeshEdgeUse()
{
    // A record shared with the mate goes with the mate left last.
    CWeldRowMeshEdgeUse* pair = mate();
    // The record is left alone only if the mate still points back here and holds the same record;
    // deleting it now would leave the mate with a dangling pointer. In all other cases this use is
    // the owner and deletes it.
    if (pair != nullptr && pair->m_pTwin == this && pair->m_pSoftPointData == m_pSoftPointData) {
        m_pSoftPointData = nullptr;
        return;
    }
    delete m_pSoftPointData;
    m_pSoftPointData = nullptr;
}

// The three casts answer null both for a missing neighbour and for one that is not a weld-row use,
// so callers need a single null test.
CWeldRowMeshEdgeUse* CWeldRowMeshEdgeUse::mate() const { return dynamic_cast<CWeldRowMeshEdgeUse*>(m_pTwin); }
CWeldRowMeshEdgeUse* CWeldRowMeshEdgeUse::previous() const { return dynamic_cast<CWeldRowMeshEdgeUse*>(m_pPrev); }
CWeldRowMeshEdgeUse* CWeldRowMeshEdgeUse::next() const { return dynamic_cast<CWeldRowMeshEdgeUse*>(m_pNext); }

// Picks from the edge's face records the one that belongs to this use's face and stores its
// element count and width, plus the host edge size as reach. Answers 0 without a host size,
// leaving kHasWeldRow untouched, and -1 when no record fits.
int CWeldRowMeshEdgeUse::readWeldRowDefinition()
{
    if (m_pEdge == nullptr || !m_pEdge->hasHostElementSize())
        return 0;
    const int n = m_pEdge->queryNumFaceRecords();
    if (n <= 0)
        return -1;
    IMeshFace* face = m_pLoopData != nullptr ? m_pLoopData->queryUseFace() : nullptr;
    if (face == nullptr)
        return -1;
    // The four arrays run in parallel: entry i of each describes the same face record.
    const size_t size = static_cast<size_t>(n);
    std::vector<int> faces(size, 0);
    std::vector<unsigned char> sides(size, 0);
    std::vector<int> counts(size, 0);
    std::vector<double> widths(size, 0.0);
    m_pEdge->getFaceRecordFaces(faces.data());
    m_pEdge->getFaceRecordFlags(sides.data());
    m_pEdge->getFaceRecordInts(counts.data());
    m_pEdge->getFaceRecordValues(widths.data());
    const int faceId = face->queryAppId();
    const bool reversed = (m_iFlags & kReversed) != 0;
    const bool hasMate = m_pTwin != nullptr;
    int taken = -1;
    // The loop does not stop at a match, so the last fitting record wins: for faces 7, 9, 7 and
    // face id 7 without a mate, taken ends at 2.
    for (size_t i = 0; i < size; ++i) {
        if (faces[i] != faceId)
            continue;
        if (!hasMate) {
            taken = static_cast<int>(i);
            continue;
        }
        // A seam's two uses tell their entries apart by the side: 1 is the
        // use along the edge, 2 the use against it, 0 both.
        const int side = sides[i];
        // A record with side 2 is taken by the reversed use and passed over by the forward one;
        // side 0 is taken by both.
        if (side == 0 || (side == 1 && !reversed) || (side == 2 && reversed))
            taken = static_cast<int>(i);
    }
    if (taken < 0)
        return -1;
    m_iRowElements = counts[static_cast<size_t>(taken)];
    m_dRowWidth = widths[static_cast<size_t>(taken)];
    m_dRowReach = m_pEdge->queryHostEdgeSize();
    m_iFlags |= kHasWeldRow;
    return 0;
}

int CWeldRowMeshEdgeUse::computeWeldRowAngle(double minChord)
{
    // The use is followed by its own twin, so no angle is measured. The stored -pi lies outside
    // the range spreadWeldRow accepts, so no row crosses this corner.
    if (isTwinNext()) {
        m_dCornerAngle = -std::numbers::pi;
        return 0;
    }
    // Reads the row flag, width and reach of the next use, so readWeldRowDefinition must have run
    // on both uses first.
    const CWeldRowMeshEdgeUse* after = next();
    const bool afterHasRow = after != nullptr && (after->m_iFlags & kHasWeldRow) != 0;
    double a = 0.0;
    double b = 0.0;
    // The angle is measured at distances suited to the rows. With width 4 here and 6 on the next
    // use, a is 2 and b is 3; if the next use has no row, b is this row's reach instead. Without a
    // row here, the next use supplies both values.
    if ((m_iFlags & kHasWeldRow) != 0) {
        a = m_dRowWidth / 2.0;
        b = afterHasRow ? after->m_dRowWidth / 2.0 : m_dRowReach;
    } else {
        a = after != nullptr ? after->m_dRowReach : 0.0;
        b = after != nullptr ? after->m_dRowWidth / 2.0 : 0.0;
    }
    if (a <= 0.0)
        a = b;
    // minChord is the lower bound for both distances, and b is passed before a.
    m_dCornerAngle = queryAngleToNext(std::max(minChord, b), std::max(minChord, a));
    return 0;
}

int CWeldRowMeshEdgeUse::spreadWeldRow()
{
    // Each use stores the angle at the corner towards its next use. The corner behind this use is
    // thus found in the previous one, and computeWeldRowAngle must have run on both.
    auto spreads = [](double angle) { return angle > kMinSpreadAngle && angle < kMaxSpreadAngle; };
    CWeldRowMeshEdgeUse* before = previous();
    CWeldRowMeshEdgeUse* after = next();
    // The last argument names the end of the neighbour that touches this row: 0 for the end of the
    // previous use, 1 for the start of the next.
    if (before != nullptr && spreads(before->m_dCornerAngle))
        before->addWeldRowSoftPoints(m_iRowElements, m_dRowWidth, before->m_dCornerAngle, 0);
    if (after != nullptr && spreads(m_dCornerAngle))
        after->addWeldRowSoftPoints(m_iRowElements, m_dRowWidth, m_dCornerAngle, 1);
    return 0;
}

int CWeldRowMeshEdgeUse::addWeldRowSoftPoints(int count, double width, double angle, int end)
{
    if (m_pEdge != nullptr && m_pEdge->isFrozen())
        return 0;
    if (width < kTinyValue || count <= 0 || angle < kTinyValue)
        return -1;
    // A missing curve counts as length 0. Any width that got past the test above is larger than
    // that, so the curve is never null where it is used below.
    const double total = m_p2DCurve != nullptr ? m_p2DCurve->queryTotalLength() : 0.0;
    if (width > total)
        return -1;
    if (m_pSoftPointData == nullptr)
        createSoftPointData();
    // Lines parallel to the row cross this edge at a slant, which stretches their distance by
    // 1/sin(angle). Width 6 with 3 elements gives 2 at 90 degrees and about 2.83 at 45. The angle
    // must be kept away from 0 and pi, as spreadWeldRow does.
    const double spacing = width / count / std::sin(angle);
    const bool reversed = (m_iFlags & kReversed) != 0;
    // A reversed use swaps the sides: end 1 fills from the start on a forward use and from the far
    // side on a reversed one.
    const bool fromStart = (!reversed && end == 1) || (reversed && end == 0);
    m_pSoftPointData->fillSide(m_p2DCurve->m_pArcLengths, m_p2DCurve->m_iNumPoints, count, spacing, fromStart);
    return 0;
}

int CWeldRowMeshEdgeUse::createSoftPointData()
{
    if (m_pSoftPointData == nullptr)
        m_pSoftPointData = new CDomainEdgeSoftPointData();
    // The mate gets the same pointer, not a copy, so rows added from either side land in one
    // record; the destructor relies on this. Uses flagged with separate twin curves keep separate
    // records.
    CWeldRowMeshEdgeUse* pair = mate();
    // A mate that holds a record of its own keeps it.
    if (pair != nullptr && (m_iFlags & kSeparateTwinCurves) == 0 && pair->m_pSoftPointData == nullptr)
        pair->m_pSoftPointData = m_pSoftPointData;
    return 0;
}

int CWeldRowMeshEdgeUse::loadExistingSoftPoints()
{
    if (m_pSoftPointData == nullptr || m_pEdge == nullptr)
        return 0;
    // Overlaps within the record are handled first, then the remaining parameters are checked
    // against the soft points already on the edge.
    m_pSoftPointData->dropEndOverlaps();
    int n = 0;
    double* parameters = nullptr;
    m_pEdge->getSoftPointsOnEdge(&n, nullptr, &parameters, nullptr);
    // The parameter array filled by the edge is released here with SM_free, so it has to be freed
    // on the throwing path too.
    try {
        m_pSoftPointData->dropNearFixedPoints(n, parameters);
    } catch (...) {
        SM_free(parameters);
        throw;
    }
    SM_free(parameters);
    return 0;
}

int CWeldRowMeshEdgeUse::placeSoftPoints()
{
    IMeshEdge* edge = m_pEdge;
    // Leaves without setting kSoftPointsPlaced, so a later call can still place points once a
    // record has been filled.
    if ((m_iFlags & kSoftPointsPlaced) != 0 || edge == nullptr || edge->isFrozen() ||
        !hasAnyParameter(m_pSoftPointData))
        return 0;
    // The flag makes this run once per use, and before any point is created below: otherwise the
    // new points would count as existing ones.
    if ((m_iFlags & kExistingSoftPointsLoaded) == 0) {
        loadExistingSoftPoints();
        m_iFlags |= kExistingSoftPointsLoaded;
    }
    CWeldRowMeshEdgeUse* pair = mate();
    if (pair != nullptr && pair->m_pSoftPointData != nullptr && pair->m_pSoftPointData != m_pSoftPointData &&
        (pair->m_iFlags & kExistingSoftPointsLoaded) == 0) {
        // The mate's own record is checked now, before this use adds points, so that both records
        // are compared with the edges as they were.
        pair->loadExistingSoftPoints();
        pair->m_iFlags |= kExistingSoftPointsLoaded;
        // The two sides of a seam must meet at the same points, or at none.
        if (m_pSoftPointData->countActive(true) != pair->m_pSoftPointData->countActive(true)) {
            m_pSoftPointData->countActive(false);
            pair->m_pSoftPointData->countActive(false);
        }
    }

    // Counts the parameters handed to the edge, including those for which it returned no soft
    // point.
    int requested = 0;
    auto placeRow = [&](const double* parameters, int n) {
        if (parameters == nullptr)
            return;
        bool first = true;
        int anchor = 0;
        for (int i = 0; i < n; ++i) {
            const double t = parameters[i];
            // The ends belong to the vertices and get no soft point. Of 0, 0.25 and 1.5 only 0.25
            // is used; written this way the test also rejects NaN.
            if (!(t > 0.0 && t < 1.0))
                continue;
            ++requested;
            double xyz[3] = {0.0, 0.0, 0.0};
            evaluateAt(t, xyz);
            // The vertex nearest the row's first accepted point is used for the whole row, so
            // later points keep that id even if they lie closer to the other end.
            if (first) {
                anchor = findNearestEndVertexId(edge, xyz);
                first = false;
            }
            if (ISoftPoint* soft = edge->createSoftPointOnEdge(-1, kWeldRowSoftPointKind, t, xyz, nullptr, 0.0))
                soft->setEdgeId(anchor);
        }
    };
    placeRow(m_pSoftPointData->m_pStartParameters, m_pSoftPointData->m_iNumStart);
    placeRow(m_pSoftPointData->m_pEndParameters, m_pSoftPointData->m_iNumEnd);

    m_iFlags |= kSoftPointsPlaced;
    if (pair != nullptr) {
        // With a shared record the mate's points are already made, and the flag keeps it from
        // creating them again. With separate records the side that places last does the pairing,
        // as both sets must exist by then.
        if (pair->m_pSoftPointData == m_pSoftPointData)
            pair->m_iFlags |= kSoftPointsPlaced;
        else if ((pair->m_iFlags & kSoftPointsPlaced) != 0)
            pairSoftPointsWithMate(pair);
    }
    return requested;
}

int CWeldRowMeshEdgeUse::pairSoftPointsWithMate(CWeldRowMeshEdgeUse* pair)
{
    if (pair == nullptr || pair->m_pEdge == nullptr || m_pEdge == nullptr)
        return 0;
    // Without kLinkedGeometry on this use, the mate's edge is the master; with it, this use's edge
    // is.
    IMeshEdge* master = (m_iFlags & kLinkedGeometry) == 0 ? pair->m_pEdge : m_pEdge;
    IMeshEdge* slave = master == m_pEdge ? pair->m_pEdge : m_pEdge;
    const int n = master->queryNumSoftPoints();
    // Points are matched by index, so differing counts leave all of them unpaired.
    if (n <= 0 || n != slave->queryNumSoftPoints())
        return 0;
    std::vector<ISoftPoint*> masters(static_cast<size_t>(n), nullptr);
    std::vector<ISoftPoint*> slaves(static_cast<size_t>(n), nullptr);
    master->getSoftPoints(masters.data());
    slave->getSoftPoints(slaves.data());
    for (size_t i = 0; i < masters.size(); ++i) {
        INode* masterNode = dynamic_cast<INode*>(masters[i]);
        INode* slaveNode = dynamic_cast<INode*>(slaves[i]);
        // Both uses on one edge share their soft points: a node is never
        // its own master.
        if (masterNode != nullptr && slaveNode != nullptr && masterNode != slaveNode)
            slaveNode->setMasterNode(masterNode);
    }
    return 0;
}

int CWeldRowMeshEdgeUse::findNearestEndVertexId(IMeshEdge* edge, const double point[3])
{
    if (edge == nullptr)
        return 0;
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    double a[3], b[3];
    vertexPoint(start, a);
    vertexPoint(end, b);
    auto squared = [point](const double* p) {
        return (p[0] - point[0]) * (p[0] - point[0]) + (p[1] - point[1]) * (p[1] - point[1]) +
               (p[2] - point[2]) * (p[2] - point[2]);
    };
    // Squared distances suffice for the comparison. On a tie the end vertex is chosen, and a
    // chosen vertex that is null gives id 0.
    IMeshVertex* nearer = squared(a) < squared(b) ? start : end;
    return nearer != nullptr ? nearer->queryId() : 0;
}

int CWeldRowMeshEdgeUse::computeAngleToNext(double a, double b)
{
    // The angle is stored even when it signals failure. A value of -10 or less is far below any
    // angle in radians used here, and spreadWeldRow's range test rejects it.
    m_dCornerAngle = queryAngleToNextAt(a, b);
    return m_dCornerAngle <= -10.0 ? -1 : 0;
}
