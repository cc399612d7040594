/*
 * Answers questions about a face from the host's face support, from its topology links and from
 * values kept in the object. The area is summed over the facet mesh through the virtual facet
 * queries, so a derived face with facets of its own is measured by those. addEdge and
 * addLoopFamily also tell the other object about this face, while addVolume records this side
 * alone. The functions that fill a caller's array of pointers do not check its room, so the caller
 * must size it first.
 */
#include "CSurface.h"

#include <algorithm>
#include <functional>
#include <map>

#include "IEdge.h"
#include "ILoopFamily.h"
#include "IVolume.h"
#include "geomHostCounts.h"
#include "mutElementMeasures.h"

namespace {
template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// A facet area sum beyond this is taken as garbage.
constexpr double kLargestArea = 1e30;
}  // namespace

CSurface::CSurface(int id, int appId, TYX::CaeQor::IFaceSupport* support)
    : ATopology(id, appId), m_pzSupport(support)
{
    m_apLoopFamilies.reserve(2);
}

// Families given to addLoopFamily are deleted here, so each must come from new, be added once and
// be deleted nowhere else.
CSurface::~CSurface()
{
    for (ILoopFamily* family : m_apLoopFamilies)
        delete family;
}

int CSurface::queryUserId() { return m_pzSupport->queryUserId(queryAppId()); }

int CSurface::isCylindrical()
{
    // Any value but 0 or 1, such as the initial -1 or a 5 from setCylindrical, is stored and read
    // as 0.
    if (m_iCylindrical != 0 && m_iCylindrical != 1)
        m_iCylindrical = 0;
    return m_iCylindrical;
}

bool CSurface::isPeriodic() { return m_pzSupport->isPeriodic(queryAppId()); }

bool CSurface::isFillet()
{
    // -1 means the host has not been asked yet; afterwards the kept 0 or 1 answers.
    if (m_iFillet == -1)
        m_iFillet = m_pzSupport->isFillet(queryAppId()) ? 1 : 0;
    return m_iFillet >= 1;
}

// Works in two ways: a count of 0 with a null array reads back the stored mark, and a list of two
// or more ids is tested and sets the mark that hasRepeatedEdge reads. A shorter list returns false
// and leaves the mark alone.
bool CSurface::checkRepeatedEdges(int count, const int* edgeIds)
{
    if (count == 0 && edgeIds == nullptr)
        return m_iRepeatedEdge == 1;
    if (count <= 1)
        return false;
    SmVector<int> ids(edgeIds, edgeIds + count);
    // Sorting a copy brings equal ids together and keeps the caller's order: 7, 3, 7 becomes 3, 7,
    // 7, and the neighbouring pair is found.
    std::sort(ids.begin(), ids.end());
    m_iRepeatedEdge = 0;
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        m_iRepeatedEdge = 1;
        return true;
    }
    return false;
}

// Packs the non-null families to the front. The result can be smaller than queryNumLoopFamilies,
// which counts null entries too.
int CSurface::queryLoopFamilies(ILoopFamily** families)
{
    int n = 0;
    for (ILoopFamily* family : m_apLoopFamilies)
        if (family)
            families[n++] = family;
    return n;
}

int CSurface::queryNumLoops()
{
    // Loops are taken from the first family alone; a null first entry means no loops, even when
    // others follow.
    if (m_apLoopFamilies.empty() || !m_apLoopFamilies.front())
        return 0;
    return m_apLoopFamilies.front()->queryNumLoops();
}

int CSurface::queryLoops(ILoop** loops)
{
    if (m_apLoopFamilies.empty() || !m_apLoopFamilies.front())
        return 0;
    return m_apLoopFamilies.front()->queryLoops(loops);
}

int CSurface::queryEdges(IEdge** edges)
{
    // Bounds that are not edges are skipped, so use the returned count and not the number of
    // bounds.
    int n = 0;
    for (ITopology* bound : queryBounds())
        if (IEdge* e = dynamic_cast<IEdge*>(bound))
            edges[n++] = e;
    return n;
}

bool CSurface::addEdge(IEdge* edge)
{
    // A null edge also casts to null, so it is refused before edge->addFace is reached.
    ITopology* t = dynamic_cast<ITopology*>(edge);
    if (!t)
        return false;
    addBound(t);
    edge->addFace(this);
    return true;
}

void CSurface::addLoopFamily(ILoopFamily* family)
{
    // A null family is stored and counted as well; the readers above check for it.
    m_apLoopFamilies.push_back(family);
    if (family)
        family->setFace(this);
}

// Records the volume on this side only. CVolume::addFace calls it after adding the face to the
// volume, so link the two through that method.
void CSurface::addVolume(IVolume* volume)
{
    if (ITopology* t = dynamic_cast<ITopology*>(volume))
        addUse(t);
}

int CSurface::queryVolumes(IVolume** volumes)
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IVolume* v = dynamic_cast<IVolume*>(use))
            volumes[n++] = v;
    return n;
}

int CSurface::querySurfaceType()
{
    // A negative value means not known, so a negative host answer is asked for again on the next
    // call.
    if (m_iSurfaceType < 0)
        m_iSurfaceType = m_pzSupport->querySurfaceType(queryAppId());
    return m_iSurfaceType;
}

int CSurface::queryHostFaceData1(void* a, void* b)
{
    return m_pzSupport->queryHostFaceData1(queryAppId(), a, b);
}

int CSurface::queryHostFaceData2(void* a, void* b)
{
    return m_pzSupport->queryHostFaceData2(queryAppId(), a, b);
}

int CSurface::queryHostFaceData3(void* a, void* b)
{
    return m_pzSupport->queryHostFaceData3(queryAppId(), a, b);
}

void* CSurface::queryHostFaceData4() { return m_pzSupport->queryHostFaceData4(queryAppId()); }

int CSurface::queryHostFaceData5(void* a) { return m_pzSupport->queryHostFaceData5(queryAppId(), a); }

int CSurface::queryHostFaceData6(int a, void* b, void* c)
{
    return m_pzSupport->queryHostFaceData6(queryAppId(), a, b, c);
}

int CSurface::queryHostFaceData7(int a, void* b, void* c)
{
    return m_pzSupport->queryHostFaceData7(queryAppId(), a, b, c);
}

int CSurface::queryHostFaceData8(int a, void* b, void* c, void* d)
{
    return m_pzSupport->queryHostFaceData8(queryAppId(), a, b, c, d);
}

int CSurface::queryHostFaceData9(int a, void* b)
{
    return m_pzSupport->queryHostFaceData9(queryAppId(), a, b);
}

bool CSurface::hasFacetParameters() { return m_pzSupport->queryHasFacetParameters(queryAppId()); }

bool CSurface::hasFacets() { return m_pzSupport->queryHasFacets(queryAppId()); }

// Facet counts beyond the bound are bad input and answered as failures (-1),
// so that no caller sizes a buffer from them.
int CSurface::queryNumFacetNodes()
{
    const int count = m_pzSupport->queryNumFacetNodes(queryAppId());
    return count > kMaxHostFacetCount ? -1 : count;
}

int CSurface::queryFacetNodes(int* ids, double* xyz, double* uv, double* vectors)
{
    return m_pzSupport->queryFacetNodes(queryAppId(), ids, xyz, uv, vectors);
}

int CSurface::queryNumFacets()
{
    const int count = m_pzSupport->queryNumFacets(queryAppId());
    return count > kMaxHostFacetCount ? -1 : count;
}

int CSurface::queryFacets(int* facets) { return m_pzSupport->queryFacets(queryAppId(), facets); }

int CSurface::queryFacetMesh(int* facets, int* cornerNormalLabels, int* normalCount, double* normals,
                             int option)
{
    const int count =
        m_pzSupport->queryFacetMesh(queryAppId(), facets, cornerNormalLabels, normalCount, normals, option);
    // One count over the bound rejects the whole mesh. The host has already been given the arrays
    // by then, so the caller must ignore their contents on -1.
    if (count > kMaxHostFacetCount || (normalCount && *normalCount > kMaxHostFacetCount)) {
        if (normalCount)
            *normalCount = 0;
        return -1;
    }
    return count;
}

int CSurface::queryFacetNodeCurvatures(int* ids, double* valuesA, double* valuesB,
                                       double* curvature1, double* curvature2,
                                       double* direction1, double* direction2)
{
    return m_pzSupport->queryFacetNodeCurvatures(queryAppId(), ids, valuesA, valuesB, curvature1,
                                                 curvature2, direction1, direction2);
}

// Takes the largest facet tolerance of the edges: 0.01 and 0.03 give 0.03. The sentinel is also
// the starting value of the maximum, so a face without edges returns -999999.0 and tries again on
// the next call.
double CSurface::queryAbstractionTolerance()
{
    if (m_dAbstractionTolerance == kToleranceNotComputed) {
        const int n = queryNumEdges();
        if (n > 0) {
            SmVector<IEdge*> edges(static_cast<size_t>(n), nullptr);
            const int m = queryEdges(edges.data());
            for (int i = 0; i < m; ++i)
                m_dAbstractionTolerance =
                    std::max(m_dAbstractionTolerance, edges[static_cast<size_t>(i)]->queryFacetTolerance());
        }
    }
    return m_dAbstractionTolerance;
}

// Sums the facet triangles and keeps the result. Only a positive area counts as known; a stored 0
// makes the next call work it out again.
double CSurface::queryArea()
{
    if (m_dArea > 0.0)
        return m_dArea;
    const int n = queryNumFacetNodes();
    if (n == 0)
        return m_dArea;
    // A failed count of -1 becomes 0 here, so it never sizes an array.
    const size_t nodes = n > 0 ? static_cast<size_t>(n) : 0;
    SmVector<int> ids(nodes, 0);
    SmVector<double> xyz(3 * nodes, 0.0), uv(2 * nodes, 0.0), vectors(3 * nodes, 0.0);
    const int filled = nodes ? queryFacetNodes(ids.data(), xyz.data(), uv.data(), vectors.data()) : 0;

    const int f = queryNumFacets();
    if (f == 0)
        return m_dArea;
    const size_t facetCount = f > 0 ? static_cast<size_t>(f) : 0;
    SmVector<int> facets(3 * facetCount, 0);
    const int g = facetCount ? queryFacets(facets.data()) : 0;

    // Node id -> position; a host answer beyond the arrays is not trusted.
    std::map<int, size_t, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, size_t>>> where;
    const size_t m = static_cast<size_t>(std::clamp(filled, 0, n > 0 ? n : 0));
    // A node id met twice has no single position, so the answer is 0 and nothing is stored.
    for (size_t i = 0; i < m; ++i)
        if (!where.emplace(ids[i], i).second)
            return 0.0;
    if (g < 1) {
        m_dArea = 0.0;
        return 0.0;
    }
    // Reads no more facets than the array was sized for, even if the host reports a larger number.
    const size_t used = std::min(static_cast<size_t>(g), facetCount);
    double area = 0.0;
    for (size_t t = 0; t < used; ++t) {
        const double* corner[3];
        for (size_t k = 0; k < 3; ++k) {
            // Facets hold node ids, not indices, three to a facet: facet 2 has its corners at
            // entries 6, 7 and 8.
            const auto it = where.find(facets[3 * t + k]);
            // A corner with an unknown node ends the sum. The part summed so far is returned but
            // not stored, so the next call starts afresh.
            if (it == where.end())
                return area;
            corner[k] = &xyz[3 * it->second];
        }
        area += mutTriangleArea3D(corner[0], corner[1], corner[2]);
    }
    // A sum this large is no area: keep 0 so that the next call asks again.
    m_dArea = area > kLargestArea ? 0.0 : area;
    return m_dArea;
}
