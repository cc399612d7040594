// Split vertices of the multiblock decomposition: the end points of cut
// polylines turned into boundary vertices and linked in pairs, the primary
// split-vertex test, the undoing of a face's pairings and the block-side
// test of two edges.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "qorEdgePointVertex.h"
#include "qorGeometryOnFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kZero = 1.1920928955078125e-07;       // 2^-23
constexpr double kCoincident = 1.4210854715202004e-14;  // 2^-46, a squared distance
// A cut may not start this close (in edge parameter) to an edge's start.
constexpr double kEndParameter = 0.001;
constexpr double kFar = 1e10;

// What the cut end points of one face need, read once per call, with the
// scratch lists of the loop edge search.
struct CutPointSearch {
    ITriangleMap* map = nullptr;
    int interpolation = 0;
    int kind = 4;
    double size = 0.0;
    double minEndDistance = 0.0;
    double minPieceLength = 0.0;
    double tolerance = 0.0;
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshVertex*> vertices;
    std::vector<double> points, parameters, distances;
    std::vector<IMeshEdge*> edges;
};

void prepareSearch(IMeshFace* face, double tolerance, CutPointSearch& search)
{
    search.interpolation = qorOptionCache::getInterpolationOption();
    search.kind = qorRunState::isMultiblockRunning() ? 5 : 4;
    face->queryElementSize(&search.size);
    const double target = face->queryMinElementSize();
    search.minEndDistance = target > kZero ? target : search.size / 10.0;
    search.minPieceLength = target > kZero ? target : 0.3 * search.size;
    search.tolerance = std::max(search.size / 10.0, tolerance);

    const int numLoops = face->queryNumLoops();
    search.loops.assign(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
    if (numLoops > 0)
        search.loops.resize(static_cast<size_t>(std::clamp(face->getLoops(search.loops.data()), 0, numLoops)));
    size_t room = 1;
    for (IMeshLoop* loop : search.loops)
        if (loop != nullptr)
            room = std::max(room, static_cast<size_t>(std::max(loop->queryNumEdges(), 0)));
    search.points.assign(3 * room, 0.0);
    search.parameters.assign(room, 0.0);
    search.distances.assign(room, 0.0);
    search.edges.assign(room, nullptr);

    const int numVertices = queryVerticesOfFace(face, nullptr);
    search.vertices.assign(static_cast<size_t>(std::max(numVertices, 0)), nullptr);
    if (numVertices > 0)
        search.vertices.resize(
            static_cast<size_t>(std::clamp(queryVerticesOfFace(face, search.vertices.data()), 0, numVertices)));
}

// The face vertex nearest the point among those that coincide with it.
IMeshVertex* coincidentFaceVertex(const CutPointSearch& search, const double* xyz)
{
    IMeshVertex* nearest = nullptr;
    double best = kCoincident;
    for (IMeshVertex* vertex : search.vertices) {
        if (vertex == nullptr)
            continue;
        double p[3] = {0.0, 0.0, 0.0};
        vertex->queryCoordinates(p);
        const double d = (p[0] - xyz[0]) * (p[0] - xyz[0]) + (p[1] - xyz[1]) * (p[1] - xyz[1]) +
                         (p[2] - xyz[2]) * (p[2] - xyz[2]);
        if (d < best) {
            best = d;
            nearest = vertex;
        }
    }
    return nearest;
}

// The boundary vertex for one (u, v) point of a cut, or null.
IMeshVertex* vertexForCutPoint(CutPointSearch& search, const double* uv)
{
    // Outside every triangle the map still places the point on the nearest
    // one (answering -1); unplaced, the point stays NaN.
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    double xyz[3] = {kUnset, kUnset, kUnset};
    const int location = search.map->Interpolate2d(uv[0], uv[1], 1, xyz, search.interpolation);
    if (!(location == 0 || (location == -1 && !std::isnan(xyz[0]))))
        return nullptr;

    // The closest loop edge point over all loops; the first one found wins
    // a tie.
    double best = kFar;
    IMeshEdge* edge = nullptr;
    double parameter = 0.0;
    double at[3] = {0.0, 0.0, 0.0};
    for (IMeshLoop* loop : search.loops) {
        if (loop == nullptr)
            continue;
        const int found = loop->findEdgesNearPoint(1, xyz, search.tolerance, search.points.data(),
                                                   search.parameters.data(), search.distances.data(),
                                                   search.edges.data());
        const int n = std::clamp(found, 0, static_cast<int>(search.edges.size()));
        for (int k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            if (search.edges[i] == nullptr || !(search.distances[i] < best))
                continue;
            best = search.distances[i];
            edge = search.edges[i];
            parameter = search.parameters[i];
            std::copy_n(search.points.data() + 3 * i, 3, at);
        }
    }
    if (edge == nullptr)
        return coincidentFaceVertex(search, xyz);

    // No cut at an edge's very start, on a master or frozen edge, or
    // leaving a piece shorter than the face's minimum.
    const double shifted = parameter - kEndParameter;
    if (!(shifted > 0.0 && shifted < 1.0) || edge->hasSlaveEdge() || edge->isFrozen())
        return nullptr;
    const double piece = edge->queryLength() * (parameter <= 0.5 ? parameter : 1.0 - parameter);
    if (!(piece > search.minPieceLength))
        return nullptr;
    return createVertexAtEdgePoint(edge, nullptr, parameter, at, search.kind, search.minEndDistance, search.size);
}

// The first listed vertex with the id of the given one is that vertex.
bool isFirstOfItsId(const std::vector<IMeshVertex*>& listed, IMeshVertex* vertex)
{
    if (vertex == nullptr)
        return false;
    const int id = vertex->queryId();
    for (IMeshVertex* entry : listed)
        if (entry != nullptr && entry->queryId() == id)
            return entry == vertex;
    return false;
}

}  // namespace

int CUtilMeshFace::splitEdgesForDecomposition(IMeshFace* face, double tolerance, int numPolylines,
                                              const int* pointCounts, const double* points)
{
    if (face == nullptr)
        return 1;
    try {
        CutPointSearch search;
        search.map = face->getLoadedTriangleMap();
        if (search.map == nullptr)
            return 1;
        if (numPolylines < 0 || (numPolylines > 0 && pointCounts == nullptr))
            return 1;
        long long numPoints = 0;
        for (int i = 0; i < numPolylines; ++i) {
            if (pointCounts[i] < 0)
                return 1;
            numPoints += pointCounts[i];
        }
        if (numPoints > 0 && points == nullptr)
            return 1;
        prepareSearch(face, tolerance, search);

        // One entry per point of the walk; a three-point polyline P1 P2 P3
        // walks P1 P2 P2 P3, so that both its cuts end at P2's vertex.
        std::vector<IMeshVertex*> entries;
        entries.reserve(static_cast<size_t>(numPoints) + static_cast<size_t>(numPolylines));
        const double* at = points;
        for (int i = 0; i < numPolylines; ++i) {
            const int n = pointCounts[i];
            for (int k = 0; k < n; ++k) {
                entries.push_back(vertexForCutPoint(search, at + 2 * k));
                if (n == 3 && k == 1)
                    entries.push_back(entries.back());
            }
            at += 2 * static_cast<size_t>(n);
        }

        // Entries 0 and 1, 2 and 3, ... are the cuts; an odd last one is
        // left over.  A cut needs two different vertices.
        std::vector<IMeshVertex*> starts;
        starts.reserve(entries.size() / 2);
        for (size_t k = 0; k + 1 < entries.size(); k += 2) {
            IMeshVertex* a = entries[k];
            IMeshVertex* b = entries[k + 1];
            if (a == nullptr || b == nullptr || a == b)
                continue;
            a->addPartnerVertex(b);
            b->addPartnerVertex(a);
            starts.push_back(a);
        }
        if (!starts.empty())
            face->addSplitEdges(static_cast<int>(starts.size()), starts.data());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

bool CUtilMeshFace::hasEitherVertexInPrimarySplitList(IMeshFace* face, IMeshVertex* first, IMeshVertex* second)
{
    if (face == nullptr || (first == nullptr && second == nullptr))
        return false;
    try {
        const int n = face->queryNumLatestSplitEdges();
        if (n <= 0)
            return false;
        std::vector<IMeshVertex*> listed(static_cast<size_t>(n), nullptr);
        listed.resize(static_cast<size_t>(std::clamp(face->getLatestSplitEdges(listed.data()), 0, n)));
        return isFirstOfItsId(listed, first) || isFirstOfItsId(listed, second);
    } catch (const std::bad_alloc&) {
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

int CUtilMeshFace::removeSplitPartnersOnFace(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        const int n = face->queryNumSplitEdges();
        if (n <= 0)
            return 0;
        std::vector<IMeshVertex*> listed(static_cast<size_t>(n), nullptr);
        listed.resize(static_cast<size_t>(std::clamp(face->getSplitEdges(listed.data()), 0, n)));
        std::vector<IMeshVertex*> partners;
        for (IMeshVertex* vertex : listed) {
            if (vertex == nullptr)
                continue;
            const int m = vertex->queryNumPartnerVertices();
            if (m <= 0)
                continue;
            partners.assign(static_cast<size_t>(m), nullptr);
            const int got = std::clamp(vertex->getPartnerVertices(partners.data()), 0, m);
            for (int k = 0; k < got; ++k) {
                IMeshVertex* partner = partners[static_cast<size_t>(k)];
                if (partner != nullptr && isGeometryOnFace(partner, face, nullptr))
                    vertex->removePartnerVertex(partner);
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

bool CUtilMeshFace::hasNoBlockSideEdge(IMeshFace* face, IMeshEdge* first, IMeshEdge* second)
{
    if (face == nullptr || (first == nullptr && second == nullptr))
        return true;
    try {
        IMeshFace* base = face->queryBaseFace();
        if (base == nullptr)
            return true;
        const int n = base->queryNumVirtualEdges();
        if (n <= 0)
            return true;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(base->getVirtualEdges(edges.data()), 0, n)));
        // The virtual edges go by id: of two with one id, the first counts.
        auto isBlockSide = [&edges](IMeshEdge* given) {
            if (given == nullptr)
                return false;
            const int id = given->queryId();
            for (IMeshEdge* edge : edges)
                if (edge != nullptr && edge->queryId() == id)
                    return edge->isBoxSide();
            return false;
        };
        return !isBlockSide(first) && !isBlockSide(second);
    } catch (const std::bad_alloc&) {
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}
