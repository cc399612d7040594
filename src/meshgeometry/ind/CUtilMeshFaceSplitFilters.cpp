// Guards of the multiblock decomposition against needless or conflicting
// cuts: new split vertices already listed or whose split lines cross the
// existing ones, and faces whose outline is already one block.
#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

// A node the facet map cannot place sits far outside the outline.
constexpr double kUnlocated = 9999.99;

// The (u, v) of a 3-D point through the map triangle that holds it; false
// when no triangle comes near (no fallback to another triangle).
bool locateOnMap(ITriangleMap* map, const double* xyz, double* uv)
{
    if (map->FindTriangle3d(xyz) < 0)
        return false;
    return map->ProjectPointTo2D(xyz, uv, 0) == 0;
}

// Plane positions of vertices on a facet map, each vertex located once.
class VertexPlanePositions {
public:
    explicit VertexPlanePositions(ITriangleMap* map) : m_pzMap(map) {}

    bool locate(IMeshVertex* vertex, double* uv)
    {
        auto [it, added] = m_zPositions.try_emplace(vertex);
        Position& position = it->second;
        if (added) {
            double xyz[3] = {0.0, 0.0, 0.0};
            vertex->queryCoordinates(xyz);
            position.located = locateOnMap(m_pzMap, xyz, position.uv);
        }
        uv[0] = position.uv[0];
        uv[1] = position.uv[1];
        return position.located;
    }

private:
    struct Position {
        bool located = false;
        double uv[2] = {0.0, 0.0};
    };
    ITriangleMap* m_pzMap;
    std::unordered_map<IMeshVertex*, Position> m_zPositions;
};

// The split partners of each existing vertex on the face, one flat list
// with the start of every vertex's run.
struct PartnerRuns {
    std::vector<IMeshVertex*> partners;
    std::vector<size_t> starts;  // one more than the vertices
};

void collectPartnersOnFace(IMeshFace* face, int n, IMeshVertex* const* vertices, PartnerRuns& runs)
{
    runs.partners.clear();
    runs.starts.assign(1, 0);
    for (int i = 0; i < n; ++i) {
        IMeshVertex* vertex = vertices[i];
        const int m = vertex != nullptr ? vertex->queryNumPartnerVertices() : 0;
        if (m > 0) {
            const size_t at = runs.partners.size();
            runs.partners.resize(at + static_cast<size_t>(m), nullptr);
            const int kept = std::clamp(getSplitPartnersOnFace(vertex, face, runs.partners.data() + at), 0, m);
            runs.partners.resize(at + static_cast<size_t>(kept));
        }
        runs.starts.push_back(runs.partners.size());
    }
}

// True when the split line W-Q crosses the split line E-P: the line of W-Q
// clipped to the box of E-P (both W and Q inside it) meets E-P.
bool splitLinesCross(const double* w, const double* q, const double* e, const double* p)
{
    const double x[2] = {e[0], p[0]};
    const double y[2] = {e[1], p[1]};
    const double segment[4] = {w[0], w[1], q[0], q[1]};
    int count = 0;
    int pairs[4] = {0, 0, 0, 0};
    double crossings[4] = {0.0, 0.0, 0.0, 0.0};
    if (mutIntersectLineWithPolygon2D(2, x, y, 0, segment, 1, &count, pairs, crossings) != 0)
        return false;
    return count > 0;
}

}  // namespace

int CUtilMeshFace::removeCrossingSplitVertices(IMeshFace* face, int numExisting, IMeshVertex* const* existing,
                                               int* numNew, IMeshVertex** newVertices)
{
    if (face == nullptr)
        return 1;
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr)
        return 1;
    if (numNew == nullptr || *numNew <= 0)
        return 0;
    if (newVertices == nullptr)
        return 1;
    if (numExisting < 0 || (numExisting > 0 && existing == nullptr))
        numExisting = 0;
    try {
        // A new vertex that is already listed goes.
        std::vector<int> listedIds;
        listedIds.reserve(static_cast<size_t>(numExisting));
        for (int i = 0; i < numExisting; ++i)
            if (existing[i] != nullptr)
                listedIds.push_back(existing[i]->queryId());
        std::sort(listedIds.begin(), listedIds.end());

        PartnerRuns runs;
        collectPartnersOnFace(face, numExisting, existing, runs);
        VertexPlanePositions positions(map);
        std::vector<IMeshVertex*> partners;

        // Whether one of W's split lines crosses an existing split line.
        auto crosses = [&](IMeshVertex* w) {
            const int m = w->queryNumPartnerVertices();
            if (m <= 0)
                return false;
            partners.assign(static_cast<size_t>(m), nullptr);
            const int numQ = std::clamp(getSplitPartnersOnFace(w, face, partners.data()), 0, m);
            for (int iq = 0; iq < numQ; ++iq) {
                IMeshVertex* q = partners[static_cast<size_t>(iq)];
                for (int ie = 0; ie < numExisting; ++ie) {
                    IMeshVertex* e = existing[ie];
                    if (e == nullptr)
                        continue;
                    const size_t end = runs.starts[static_cast<size_t>(ie) + 1];
                    for (size_t ip = runs.starts[static_cast<size_t>(ie)]; ip < end; ++ip) {
                        double uvW[2], uvQ[2], uvE[2], uvP[2];
                        // An unplaceable vertex ends the look at this existing vertex.
                        if (!positions.locate(w, uvW) || !positions.locate(q, uvQ) || !positions.locate(e, uvE) ||
                            !positions.locate(runs.partners[ip], uvP))
                            break;
                        if (splitLinesCross(uvW, uvQ, uvE, uvP))
                            return true;
                    }
                }
            }
            return false;
        };

        int kept = 0;
        for (int i = 0; i < *numNew; ++i) {
            IMeshVertex* w = newVertices[i];
            if (w == nullptr)
                continue;
            if (std::binary_search(listedIds.begin(), listedIds.end(), w->queryId()) || crosses(w))
                continue;
            newVertices[kept++] = w;
        }
        *numNew = kept;
        return 0;
    } catch (const std::bad_alloc&) {
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

bool CUtilMeshFace::isFourCornerOutline(IMeshFace* face, double weight, double cornerLimit)
{
    if (face == nullptr)
        return false;
    try {
        IMeshFace* base = face->queryBaseFace();
        ITriangleMap* baseMap = base != nullptr ? base->getLoadedTriangleMap() : nullptr;
        if (baseMap == nullptr || face->queryNumLoops() != 1 || face->isRepairFace())
            return false;
        IFace* geometry = (face->isVirtual() ? base : face)->queryGeomFace();
        if (geometry == nullptr || geometry->queryNumFacetNodes() <= 0)
            return false;
        IMeshLoop* loop = nullptr;
        if (face->getLoops(&loop) != 1 || loop == nullptr)
            return false;
        const int numNodes = countLoopNodes(loop, false);
        if (numNodes <= 0)
            return false;

        std::vector<INode*> nodes(static_cast<size_t>(numNodes), nullptr);
        const int n = getLoopNodes(loop, nodes.data());
        if (n <= 0)
            return false;
        std::vector<int> ids(static_cast<size_t>(n), 0);
        std::vector<double> u(static_cast<size_t>(n), 0.0), v(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            INode* node = nodes[static_cast<size_t>(i)];
            if (node == nullptr)
                return false;
            ids[static_cast<size_t>(i)] = node->queryId();
            double& ui = u[static_cast<size_t>(i)];
            double& vi = v[static_cast<size_t>(i)];
            // Nodes of virtual edges are placed through the base face's map.
            IMeshEdge* edge = dynamic_cast<IMeshEdge*>(node->queryGeometry());
            if (edge != nullptr && edge->isVirtual()) {
                double xyz[3] = {0.0, 0.0, 0.0};
                node->queryCoordinates(xyz);
                double uv[2] = {kUnlocated, kUnlocated};
                if (!locateOnMap(baseMap, xyz, uv))
                    uv[0] = uv[1] = kUnlocated;
                ui = uv[0];
                vi = uv[1];
            } else {
                get2dLocationUV(node, face, ui, vi);
            }
        }
        if (!mutIsPolygonCCW(n, u.data(), v.data()) && mutOrientPolygonCCW(n, ids.data(), u.data(), v.data(), nullptr) != 0)
            return false;

        int numCorners = 0, numConvex = 0, numReflex = 0;
        std::vector<int> corners(static_cast<size_t>(n), 0);
        return mutIsFourCornerPolygon2D(n, u.data(), v.data(), weight, cornerLimit, &numCorners, &numConvex,
                                        corners.data(), nullptr, &numReflex);
    } catch (...) {
        qorRethrowIfNotBuilt();
        return false;
    }
}
