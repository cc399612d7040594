/*
 * Represents an edge between two vertices and passes geometric questions to a support object,
 * naming itself by its application id. Length, facet count, facet ids, edge type, facet tolerance
 * and closedness are kept once known, each with its own mark for a value still to be asked. Faces
 * are held as uses in the ATopology base. The support is used without a null test, so it must
 * outlive the edge's queries.
 */
#include "CEdge.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "IFace.h"
#include "IVertex.h"
#include "SM_alloc.h"
#include "geomHostCounts.h"

namespace {
template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// First and last facet points closer than this (squared) close the edge.
constexpr double kClosedSquared = 4.930380657631324e-32;  // 2^-104
}  // namespace

CEdge::CEdge(int id, int appId, TYX::CaeQor::IEdgeSupport* support, IVertex* start, IVertex* end)
    : ATopology(id, appId), m_pzSupport(support), m_pzStartVertex(start), m_pzEndVertex(end)
{
    if (m_pzStartVertex)
        m_pzStartVertex->addEdge(this);
    // An edge that starts and ends at the same vertex registers there once.
    if (m_pzEndVertex && m_pzEndVertex != m_pzStartVertex)
        m_pzEndVertex->addEdge(this);
}

CEdge::~CEdge()
{
    SM_free(m_piFacetIds);
    for (double* a : {m_pdTangents, m_pdSegmentParameters, m_pdFaceSegmentParameters, m_pdLinear,
                      m_pdQuadratic, m_pdCubic, m_pdFaceLinear, m_pdFaceQuadratic, m_pdFaceCubic})
        SM_free(a);
}

int CEdge::queryUserId() { return m_pzSupport->queryUserId(queryAppId()); }

void CEdge::queryVertices(IVertex** vertices)
{
    vertices[0] = m_pzStartVertex;
    vertices[1] = m_pzEndVertex;
}

// Only -1 reverses the edge; every other sense counts as forward.
IVertex* CEdge::queryStartVertexForSense(int sense)
{
    return sense == -1 ? m_pzEndVertex : m_pzStartVertex;
}

IVertex* CEdge::queryEndVertexForSense(int sense)
{
    return sense == -1 ? m_pzStartVertex : m_pzEndVertex;
}

int CEdge::queryPointAtParameter(double t, double* xyz)
{
    return m_pzSupport->queryPointAtParameter(queryAppId(), t, xyz);
}

void CEdge::addFace(IFace* face)
{
    // Uses are stored as ITopology, so a face that is not one is silently left out; adding a face
    // twice keeps one entry.
    if (ITopology* t = dynamic_cast<ITopology*>(face))
        addUse(t);
}

int CEdge::queryNumFaces() { return queryNumUses(); }

// Skips uses that are not faces, so the answer can be below queryNumFaces, which counts all uses.
// An array of that size is large enough.
int CEdge::queryFaces(IFace** faces)
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IFace* f = dynamic_cast<IFace*>(use))
            faces[n++] = f;
    return n;
}

double CEdge::queryLength()
{
    // Zero means not asked yet, so an edge of zero length asks the support each time.
    if (m_dLength == 0.0)
        m_dLength = m_pzSupport->queryLength(queryAppId());
    return m_dLength;
}

int CEdge::queryCurvatureVector(double t, double* vector)
{
    return m_pzSupport->queryCurvatureVector(queryAppId(), t, vector);
}

int CEdge::queryRadiusOfCurvature(double t, double* radius)
{
    return m_pzSupport->queryRadiusOfCurvature(queryAppId(), t, radius);
}

int CEdge::queryNumFacetPoints()
{
    // A negative count means unknown. A count over the bound is not stored, so the next call asks
    // again.
    if (m_iFacetCount < 0) {
        const int count = m_pzSupport->queryNumFacetPoints(queryAppId());
        // A count beyond the bound is bad input: answered as no facets.
        if (count > kMaxHostFacetCount)
            return -1;
        m_iFacetCount = count;
    }
    return m_iFacetCount;
}

int CEdge::queryFacetPoints(int* ids, double* xyz)
{
    return m_pzSupport->queryFacetPoints(queryAppId(), ids, xyz);
}

int CEdge::queryFacetParameters(double* t)
{
    return m_pzSupport->queryFacetParameters(queryAppId(), t);
}

int CEdge::setPrimaryEdge(IEdge* edge)
{
    if (edge) {
        m_pzPrimaryEdge = edge;
        // Links both ways: the primary edge learns of this one as its copy. A null edge leaves
        // existing links alone.
        edge->setCopyEdge(this);
    }
    return 0;
}

int CEdge::setCopyEdge(IEdge* edge)
{
    if (edge)
        m_pzCopyEdge = edge;
    return 0;
}

int CEdge::queryEdgeType()
{
    if (m_iEdgeType == 0 || m_iEdgeType == 1)
        return m_iEdgeType;
    const int type = m_pzSupport->queryEdgeType(queryAppId());
    // Only the answers 0 and 1 are kept; another type is returned but asked for again next time.
    if (type == 0 || type == 1)
        m_iEdgeType = type;
    return type;
}

void CEdge::setFacetPointIds(int count, const int* ids)
{
    // The first list wins: later calls change neither the ids nor the count. The ids are copied,
    // so the caller keeps its array.
    if (count <= 0 || m_piFacetIds)
        return;
    m_piFacetIds = static_cast<int*>(SM_alloc(static_cast<size_t>(count) * sizeof(int)));
    std::copy(ids, ids + count, m_piFacetIds);
    m_iFacetCount = count;
}

int CEdge::queryFacetPointIds(int* ids)
{
    // The stored ids answer without the support. The caller's array needs room for
    // queryNumFacetPoints entries.
    if (m_piFacetIds && m_iFacetCount > 0) {
        std::copy(m_piFacetIds, m_piFacetIds + m_iFacetCount, ids);
        return m_iFacetCount;
    }
    const int n = queryNumFacetPoints();
    // Zero or a negative count goes back as it is, with ids untouched.
    if (n <= 0)
        return n;
    SmVector<int> facetIds(static_cast<size_t>(n), 0);
    SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
    queryFacetPoints(facetIds.data(), points.data());
    std::copy(facetIds.begin(), facetIds.end(), ids);
    // Keeps the ids for the next call; the points fetched along with them are dropped.
    setFacetPointIds(n, facetIds.data());
    return n;
}

bool CEdge::isClosed()
{
    if (m_bClosedAsked)
        return m_bClosed;
    const int n = queryNumFacetPoints();
    bool closed = false;
    // With fewer than three points the edge counts as open, even if its ends coincide.
    if (n >= 3) {
        SmVector<double> points(3 * static_cast<size_t>(n), 0.0);
        queryFacetPoints(nullptr, points.data());
        const double* a = &points[0];
        // Three values per point: with n = 4 the last point starts at index 9.
        const double* b = &points[3 * static_cast<size_t>(n - 1)];
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        // Compares squares to avoid a root; the ends must be closer than 2^-52, so in practice
        // they must coincide.
        closed = dx * dx + dy * dy + dz * dz < kClosedSquared;
    }
    m_bClosed = closed;
    // The answer is final from here on, also when no facets were available.
    m_bClosedAsked = true;
    return m_bClosed;
}

double CEdge::queryFacetTolerance()
{
    // Only a positive tolerance is reused; zero or less is asked for again.
    if (m_dFacetTolerance > 0.0)
        return m_dFacetTolerance;
    m_dFacetTolerance = m_pzSupport->queryFacetTolerance(queryAppId());
    return m_dFacetTolerance;
}

bool CEdge::isMarkedByHost() { return m_pzSupport->queryMark(queryAppId()) > 0; }

int CEdge::queryIndicator() { return m_pzSupport->queryIndicator(queryAppId(), 0); }

bool CEdge::hasIndicator(int value)
{
    // Both 1 and -1 count as having the indicator.
    return std::abs(m_pzSupport->queryIndicator(queryAppId(), value)) == 1;
}
