// Width analysis of a fillet face: a coarse sample mesh, the medial axis
// over it and the widths along its chains decide whether the free-map mesher
// may mesh the fillet along its length.
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "C2DCMUMeshGen.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMedialObject.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "TriMapFacade.h"
#include "qorFaceSampleMesh.h"
#include "qorMedialWidths.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

constexpr double kZero = 1.1920928955078125e-7;  // 2^-23
constexpr int kSamplerMesher = 4;
constexpr double kSampleSizeFactor = 0.125;

// Thrown inside the analysis when the face is not taken.
struct Rejected {};

bool isEligible(IMeshFace* face)
{
    if (!face->isFillet() || face->queryNumInteriorHardPoints() > 0 || face->hasDecompositionMark() ||
        face->isBead())
        return false;
    IFace* geometry = face->queryGeomFace();
    if (geometry != nullptr && geometry->isCylindrical() == 1)
        return false;
    std::vector<IMeshEdge*> seamMasters;
    if (CUtilMeshFace::getSeamMasterEdges(face, seamMasters) || face->hasMappedHoles() ||
        CUtilMeshFace::hasScarEdges(face) || face->isAnnular() || face->isCircular() ||
        CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
        return false;
    double quality = 0.0;
    face->queryFlatteningResult(&quality);
    return quality >= 0.3 && face->queryFilletMeshKind() < 0;
}

// The interval sums of the sides of the face's narrow region, kept while
// the sample mesh exists.
class SideCounts {
public:
    explicit SideCounts(IMeshFace* face)
    {
        const int n = std::clamp(face->getMapSides(m_zSides.data()), 0, 4);
        for (int i = 0; i < n; ++i)
            if (m_zSides[static_cast<size_t>(i)] != nullptr)
                m_zCounts[static_cast<size_t>(i)] = m_zSides[static_cast<size_t>(i)]->queryIntervalSum();
    }
    void restore()
    {
        for (size_t i = 0; i < m_zSides.size(); ++i)
            if (m_zSides[i] != nullptr)
                m_zSides[i]->setIntervalSum(m_zCounts[i]);
    }

private:
    std::array<ISuperMeshEdge*, 4> m_zSides{};
    std::array<int, 4> m_zCounts{};
};

// The chains kept by the width summary, as the face stores them: point
// counts, ids (the medial points' own, else running numbers) and 3-D points.
struct Rails {
    std::vector<int> counts;
    std::vector<int> ids;
    std::vector<double> points;
};

Rails railsOf(const MedialEdgeList& edges, const std::vector<int>& chains)
{
    Rails rails;
    int running = 0;
    for (int k : chains) {
        const MedialEdgeRecord& edge = edges[static_cast<size_t>(k)];
        const int n = std::max(edge.queryNumPoints(), 0);
        rails.counts.push_back(n);
        for (int i = 0; i < n; ++i) {
            ++running;
            rails.ids.push_back(static_cast<size_t>(i) < edge.m_zPointIds.size() ? edge.m_zPointIds[static_cast<size_t>(i)]
                                                                                 : running);
            for (int c = 0; c < 3; ++c)
                rails.points.push_back(edge.m_pdXYZ != nullptr ? edge.m_pdXYZ[3 * i + c] : 0.0);
        }
    }
    return rails;
}

constexpr int kNoNeighbour = -99;

// The sample mesh's boundary loops as node indices of its map, each in the
// turning sense of its triangles.  Empty when the boundary does not split
// into simple loops (a node with two ways on).
std::vector<std::vector<int>> sampleBoundaryLoops(ITriangleMap* map)
{
    const int numNodes = map->GetNumNodes();
    const int numTriangles = map->GetNumTriangles();
    std::vector<int> next(static_cast<size_t>(std::max(numNodes, 0)), -1);
    int numSides = 0;
    for (int t = 0; t < numTriangles; ++t) {
        int nodes[3] = {-1, -1, -1};
        int neighbours[3] = {0, 0, 0};
        map->GetTriangle(t, nodes);
        map->GetTriangleNeighbours(t, neighbours);
        for (int k = 0; k < 3; ++k) {
            if (neighbours[k] != kNoNeighbour)
                continue;
            const int a = nodes[(k + 1) % 3], b = nodes[(k + 2) % 3];
            if (a < 0 || b < 0 || a >= numNodes || b >= numNodes || next[static_cast<size_t>(a)] >= 0)
                return {};
            next[static_cast<size_t>(a)] = b;
            ++numSides;
        }
    }
    std::vector<std::vector<int>> loops;
    std::vector<char> used(next.size(), 0);
    int walked = 0;
    for (int start = 0; start < numNodes; ++start) {
        if (next[static_cast<size_t>(start)] < 0 || used[static_cast<size_t>(start)])
            continue;
        std::vector<int> loop;
        int node = start;
        while (node >= 0 && !used[static_cast<size_t>(node)]) {
            used[static_cast<size_t>(node)] = 1;
            loop.push_back(node);
            node = next[static_cast<size_t>(node)];
        }
        if (node != start || loop.size() < 3)
            return {};
        walked += static_cast<int>(loop.size());
        loops.push_back(std::move(loop));
    }
    if (walked != numSides)
        return {};
    return loops;
}

// The medial object is built over a triangulation of the boundary alone.
// A sample mesh with interior nodes (the host may choose a refining
// generator for it) is replaced on the face by the constrained
// triangulation of its boundary nodes.  False when that cannot be made;
// the face then keeps the sample's map.
bool useBoundaryTriangulation(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    if (map == nullptr || map->GetNumNodes() == map->GetNumBoundaryNodes())
        return map != nullptr;
    std::vector<std::vector<int>> loops = sampleBoundaryLoops(map);
    if (loops.empty())
        return false;
    // The loop enclosing the largest area is the outer one.
    std::vector<std::vector<double>> u(loops.size()), v(loops.size());
    size_t outer = 0;
    double largest = -1.0;
    for (size_t i = 0; i < loops.size(); ++i) {
        for (int node : loops[i]) {
            double uv[2] = {0.0, 0.0};
            map->GetNodeParam(node, uv);
            u[i].push_back(uv[0]);
            v[i].push_back(uv[1]);
        }
        double area = 0.0;
        const size_t n = loops[i].size();
        for (size_t a = 0, b = n - 1; a < n; b = a++)
            area += u[i][b] * v[i][a] - u[i][a] * v[i][b];
        if (std::fabs(area) > largest) {
            largest = std::fabs(area);
            outer = i;
        }
    }
    std::vector<size_t> order{outer};
    for (size_t i = 0; i < loops.size(); ++i)
        if (i != outer)
            order.push_back(i);

    C2DCMUMeshGen generator;
    generator.setFaceId(face->queryAppId());
    generator.setNumInnerLoops(static_cast<int>(loops.size()) - 1);
    std::vector<int> original;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        const int n = static_cast<int>(loops[i].size());
        if (k == 0)
            generator.setOuterLoop(n, nullptr, u[i].data(), v[i].data(), nullptr);
        else
            generator.addInnerLoop(n, nullptr, u[i].data(), v[i].data(), nullptr);
        original.insert(original.end(), loops[i].begin(), loops[i].end());
    }
    if (generator.Generate() != 0)
        return false;
    int numPoints = 0, numTriangles = 0;
    generator.queryMeshCount(0, &numPoints);
    generator.queryMeshCount(1, &numTriangles);
    if (numPoints != static_cast<int>(original.size()) || numTriangles < 1)
        return false;
    std::vector<int> corners(4 * static_cast<size_t>(numTriangles), -1);
    const int first = 1;
    if (generator.queryElements(&numTriangles, &first, nullptr, nullptr, corners.data()) != 0)
        return false;
    std::vector<int> triangles;
    triangles.reserve(3 * static_cast<size_t>(numTriangles));
    for (int t = 0; t < numTriangles; ++t)
        for (int c = 0; c < 3; ++c) {
            const int index = corners[4 * static_cast<size_t>(t) + static_cast<size_t>(c)] - 1;
            if (index < 0 || index >= numPoints)
                return false;
            triangles.push_back(index);
        }
    std::vector<double> params(2 * original.size()), coords(3 * original.size());
    for (size_t p = 0; p < original.size(); ++p) {
        map->GetNodeParam(original[p], params.data() + 2 * p);
        map->GetNodeCoords(original[p], coords.data() + 3 * p);
    }
    auto* boundaryMap = new TriMapFacade(map->GetFaceId(), numTriangles, numPoints, triangles.data(), params.data(),
                                         coords.data(), nullptr);
    if (boundaryMap->GetNumNodes() != numPoints || boundaryMap->GetNumBoundaryNodes() != numPoints) {
        delete boundaryMap;
        return false;
    }
    face->setTriangleMap(boundaryMap);
    return true;
}

// The largest side of the box around the face's sample nodes; 0 when the
// face has no sample.
double sampleExtent(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    const int numNodes = map != nullptr ? map->GetNumNodes() : 0;
    double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
    bool any = false;
    for (int n = 0; n < numNodes; ++n) {
        double p[3] = {0.0, 0.0, 0.0};
        map->GetNodeCoords(n, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            low[k] = any ? std::min(low[k], p[k]) : p[k];
            high[k] = any ? std::max(high[k], p[k]) : p[k];
        }
        any = true;
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// Steps after the sample mesh on the face's medial object: the widths, the
// decision and, when the fillet is taken, what the face keeps of it.
void analyseWidths(IMeshFace* face, IMedialObject* medial, const qorMedialWidths::FilletLimits& limits)
{
    medial->setPruned(true);
    if (medial->compute2DMedialObject() != 0)
        throw 1;
    MedialEdgeList edges;
    medial->getMedialEdges(edges);
    if (edges.empty())
        throw 1;

    const qorMedialWidths::FilletWidths widths = qorMedialWidths::summariseFilletWidths(edges, limits.elementSize);
    if (widths.count == 0)
        throw Rejected{};
    double smallest = widths.smallest;
    double largest = widths.largest;
    double mean = widths.sum / widths.count;
    // Widths the face already records win over the measured ones; a width
    // below 2^-23 of the face's extent counts as none.
    const double zero = kZero * sampleExtent(face);
    double stored[3] = {0.0, 0.0, 0.0};
    face->getMedialWidths(stored);
    if (stored[0] > zero)
        smallest = stored[0];
    if (stored[1] > zero)
        largest = stored[1];
    if (stored[2] > zero)
        mean = stored[2];
    const bool equalStored = stored[0] > 0.0 && stored[0] == stored[1] && stored[1] == stored[2];
    if (!(stored[1] >= zero) || equalStored) {
        const double record[3] = {smallest, largest, mean};
        face->setFeatureSizes(record);
    }
    if (!qorMedialWidths::acceptsFilletWidths(limits, smallest, largest, mean, widths.longest))
        throw Rejected{};

    Rails rails = railsOf(edges, widths.chains);
    const int numChains = static_cast<int>(rails.counts.size());
    CUtilMeshFace::unifyChainEndIds(numChains, rails.counts.data(), rails.ids.data(), rails.points.data());
    const double record[3] = {smallest, largest, mean};
    face->setRidgeCurveDefinition(numChains, rails.counts.data(), rails.ids.data(), rails.points.data(), record);
    face->setFilletMeshKind(limits.mapAttribute == 4 ? 0 : 1);
}

}  // namespace

int CUtilMeshFace::analyseFaceWithMedialObject(IMeshFace* face)
{
    qorOptionCache::getInterpolationOption();
    qorMedialWidths::FilletLimits limits;
    limits.maxElementSize = qorOptionCache::getMaxElementSize();
    limits.targetMEL = qorOptionCache::getTargetMELForQuadMeshing();
    face->queryElementSize(&limits.elementSize);
    // The sampler is asked for only when the face is to be analysed.
    if (!isEligible(face))
        return 0;
    IqorSurfaceMesher* sampler = nullptr;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        sampler = tools != nullptr ? tools->getSurfaceMesher(kSamplerMesher) : nullptr;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
    if (sampler == nullptr)
        return 1;
    limits.mapAttribute = face->queryMeshType();

    qorFaceSampleMesh sample(face);
    SideCounts sides(face);
    int result = 0;
    try {
        sample.prepare(kSampleSizeFactor, kSampleSizeFactor * limits.elementSize);
        if (!sample.discretizeBoundary())
            throw Rejected{};
        result = sample.mesh(sampler);
        if (result == 0) {
            if (face->getTriangleMap() == nullptr)
                throw Rejected{};
            useBoundaryTriangulation(face);
            IMedialObject* medial = qorMedialWidths::attachNewMedialObject(face);
            try {
                analyseWidths(face, medial, limits);
            } catch (...) {
                // Only a fillet that is taken keeps its medial object.
                face->setMedialObject(nullptr);
                throw;
            }
        }
    } catch (const Rejected&) {
        result = 0;
    } catch (const std::bad_alloc&) {
        result = 28;
    } catch (...) {
        // A failed medial object answers 1; a part of the library that is
        // not there yet answers its own code.
        result = qorCodeOfCurrentException();
    }
    sample.restore(1.0);
    sides.restore();
    return result;
}

void CUtilMeshFace::unifyChainEndIds(int numChains, const int* pointCounts, int* ids, const double* points)
{
    if (numChains <= 1)
        return;
    // Each chain's first and last point, with the place of its id.
    std::vector<int> ends;
    ends.reserve(2 * static_cast<size_t>(numChains));
    int start = 0;
    for (int c = 0; c < numChains; ++c) {
        const int n = pointCounts[c];
        if (n > 0) {
            ends.push_back(start);
            ends.push_back(start + n - 1);
        }
        start += std::max(n, 0);
    }
    // Ends meet within 2^-23 of the extent of the chains' points.
    double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < start; ++i)
        for (int k = 0; k < 3; ++k) {
            const double c = points[3 * static_cast<size_t>(i) + static_cast<size_t>(k)];
            low[k] = i == 0 ? c : std::min(low[k], c);
            high[k] = i == 0 ? c : std::max(high[k], c);
        }
    const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const double meet = kZero * (std::isfinite(extent) ? extent : 0.0);
    for (size_t i = 0; i < ends.size(); ++i) {
        const double* p = points + 3 * static_cast<size_t>(ends[i]);
        for (size_t j = i + 1; j < ends.size(); ++j) {
            const double* q = points + 3 * static_cast<size_t>(ends[j]);
            const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
            if (d < meet || d == 0.0)
                ids[ends[j]] = ids[ends[i]];
        }
    }
}
