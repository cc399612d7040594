// Virtual face: its outer loop, hole-loop intervals, interior hard points
// taken over from the base face, the all-node list, virtual-edge removal
// and corner promotion, all on its own loops, edges and corner records.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "CMeshVirtualFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "ITopology.h"
#include "mutPolygonOrientation.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kTiny23 = 1.1920928955078125e-7;  // 2^-23

// Area enclosed by a closed (u, v) polygon, whatever its turning sense.
double polygonArea(std::vector<double>& u, std::vector<double>& v)
{
    const int n = static_cast<int>(u.size());
    if (n < 3)
        return 0.0;
    mutOrientPolygonCCW(n, nullptr, u.data(), v.data(), nullptr);
    return std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u.data(), v.data(), 1));
}

// length / size, truncated, plus one when the rest exceeds one half.
int roundedIntervals(double length, double size)
{
    const double ratio = length / size;
    if (!(ratio < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    int count = static_cast<int>(ratio);
    if (ratio - count > 0.5)
        ++count;
    return count;
}

std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
{
    const int n = face->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
    return edges;
}

std::vector<IMeshEdge*> edgesOf(IMeshLoop* loop)
{
    const int n = loop->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

// The distinct nodes of the node chains of the edges, in ascending id.
std::vector<INode*> chainNodes(const std::vector<IMeshEdge*>& edges)
{
    std::vector<INode*> nodes;
    std::vector<INode*> chain;
    for (IMeshEdge* edge : edges) {
        const int n = edge != nullptr ? edge->queryNumChainNodes() : 0;
        if (n <= 0)
            continue;
        chain.assign(static_cast<size_t>(n), nullptr);
        const int got = std::clamp(edge->getNodeChain(chain.data()), 0, n);
        for (int i = 0; i < got; ++i)
            if (chain[static_cast<size_t>(i)] != nullptr)
                nodes.push_back(chain[static_cast<size_t>(i)]);
    }
    return nodes;
}

void sortByNodeId(std::vector<INode*>& nodes)
{
    std::sort(nodes.begin(), nodes.end(), [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
}

// Whether some node lies within 2^-23 of the point in each coordinate.
bool isAtSomeNode(const double* point, const std::vector<INode*>& nodes)
{
    for (INode* node : nodes) {
        if (node == nullptr)
            continue;
        double p[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(p);
        if (std::fabs(p[0] - point[0]) <= kTiny23 && std::fabs(p[1] - point[1]) <= kTiny23 &&
            std::fabs(p[2] - point[2]) <= kTiny23)
            return true;
    }
    return false;
}

}  // namespace

// The loop of largest parameter-plane area of its nodes becomes the outer
// loop of the family (the face's first family when none is given); a
// single loop is outer at once.  0, or 21 for a missing loop, 28 for a
// family without loops or exhausted memory.
int CMeshVirtualFace::setOuterLoopByArea(IMeshLoopFamily* family)
{
    try {
        if (family == nullptr)
            family = queryFirstLoopFamily(this);
        const int nLoops = family != nullptr ? family->queryNumLoops() : 0;
        if (nLoops <= 0)
            return 28;
        std::vector<IMeshLoop*> loops(static_cast<size_t>(nLoops), nullptr);
        family->getLoops(loops.data());
        for (IMeshLoop* loop : loops)
            if (loop == nullptr)
                return 21;
        if (nLoops == 1) {
            loops.front()->setOuterLoop(1);
            return 0;
        }
        size_t chosen = 0;
        double best = 0.0;
        std::vector<INode*> nodes;
        std::vector<double> u, v;
        for (size_t i = 0; i < loops.size(); ++i) {
            const int count = countLoopNodes(loops[i], false);
            if (count <= 0)
                continue;
            nodes.assign(static_cast<size_t>(count), nullptr);
            const int got = std::clamp(getLoopNodesFiltered(loops[i], nodes.data()), 0, count);
            u.assign(static_cast<size_t>(got), 0.0);
            v.assign(static_cast<size_t>(got), 0.0);
            for (size_t k = 0; k < static_cast<size_t>(got); ++k)
                get2dLocationUV(nodes[k], this, u[k], v[k]);
            const double area = polygonArea(u, v);
            if (area > best) {
                best = area;
                chosen = i;
            }
        }
        loops[chosen]->setOuterLoop(1);
        return 0;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    }
}

// Only on a face with mapped holes: each hole loop with a host interval
// count and a positive host value gets its length over its host size
// intervals.
void CMeshVirtualFace::setLayerLoopIntervals()
{
    if (!hasMappedHoles())
        return;
    const std::vector<IMeshLoop*> loops = collectFamilyLoops(queryFirstLoopFamily(this));
    if (loops.size() <= 1)
        return;
    for (IMeshLoop* loop : loops) {
        if (loop->isOuterLoop() || !loop->hasEdgeWithHostIntervals() || loop->queryHostIntervals() == 0)
            continue;
        if (loop->queryLoopHostValue(nullptr) <= 0.0)
            continue;
        const double size = loop->queryHostSize();
        if (size > 0.0) {
            int total = roundedIntervals(loop->queryLength(), size);
            loop->distributeIntervals(0, 0, &total);
        }
    }
}

// Some hole loop of the first family has an edge with a positive host
// interval count.
bool CMeshVirtualFace::hasMappedHoles()
{
    for (IMeshLoop* loop : collectFamilyLoops(queryFirstLoopFamily(this))) {
        if (loop->isOuterLoop())
            continue;
        for (IMeshEdge* edge : edgesOf(loop))
            if (edge != nullptr && edge->queryHostIntervals() > 0)
                return true;
    }
    return false;
}

// The base face's distinct interior hard points, less those at one of its
// corner nodes; their number is kept as the face's hard-point count.
int CMeshVirtualFace::queryInteriorHardPoints(int* ids, double* xyz, double* sizes)
{
    if (isBoxWithHole())
        return 0;
    IMeshFace* base = queryBaseFace();
    const int nBase = base != nullptr ? base->queryNumInteriorHardPoints() : 0;
    if (nBase <= 0) {
        m_nHardPoints = 0;
        return 0;
    }
    const size_t n = static_cast<size_t>(nBase);
    std::vector<int> baseIds(n, 0);
    std::vector<double> baseXyz(3 * n, 0.0), baseSizes(n, 0.0);
    const int got = std::clamp(base->queryInteriorHardPoints(baseIds.data(), baseXyz.data(), baseSizes.data()), 0, nBase);

    const int nCorners = base->queryNumCornerNodes();
    std::vector<INode*> corners(static_cast<size_t>(nCorners > 0 ? nCorners : 0), nullptr);
    if (nCorners > 0)
        corners.resize(static_cast<size_t>(std::clamp(base->getCornerNodes(corners.data()), 0, nCorners)));

    int kept = 0;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
        const double* point = baseXyz.data() + 3 * i;
        if (isAtSomeNode(point, corners))
            continue;
        const size_t k = static_cast<size_t>(kept++);
        if (ids != nullptr)
            ids[k] = baseIds[i];
        if (xyz != nullptr)
            std::copy_n(point, 3, xyz + 3 * k);
        if (sizes != nullptr)
            sizes[k] = baseSizes[i];
    }
    m_nHardPoints = kept;
    return kept;
}

// Drops the points closer than the distance to an edge of the face; the
// kept points and their ids close up in order.
int CMeshVirtualFace::filterPointsNearEdges(int* count, int* ids, double* xyz, double distance)
{
    const int n = *count;
    if (n <= 0)
        return 0;
    const std::vector<IMeshEdge*> edges = edgesOf(this);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const double* point = xyz + 3 * static_cast<size_t>(i);
        bool near = false;
        for (IMeshEdge* edge : edges) {
            double dDistance = 0.0;
            if (edge != nullptr && edge->projectPointOnEdge(point, nullptr, nullptr, &dDistance, false) > 0 &&
                dDistance < distance) {
                near = true;
                break;
            }
        }
        if (near)
            continue;
        if (kept != i) {
            std::copy_n(point, 3, xyz + 3 * static_cast<size_t>(kept));
            if (ids != nullptr)
                ids[kept] = ids[i];
        }
        ++kept;
    }
    *count = kept;
    return 0;
}

// The distinct nodes of the own edges' chains plus the own nodes; a node
// in both counts twice.
int CMeshVirtualFace::queryNumAllNodes()
{
    std::vector<INode*> nodes = chainNodes(edgesOf(this));
    sortByNodeId(nodes);
    return static_cast<int>(nodes.size()) + queryNumNodes();
}

// Chain nodes of the own edges and own nodes, each once, in ascending id.
int CMeshVirtualFace::getAllNodes(INode** out)
{
    std::vector<INode*> nodes = chainNodes(edgesOf(this));
    const int nOwn = queryNumNodes();
    if (nOwn > 0) {
        const size_t first = nodes.size();
        nodes.resize(first + static_cast<size_t>(nOwn), nullptr);
        const int got = std::clamp(getNodes(nodes.data() + first), 0, nOwn);
        nodes.resize(first + static_cast<size_t>(got));
        nodes.erase(std::remove(nodes.begin() + static_cast<std::ptrdiff_t>(first), nodes.end(), nullptr), nodes.end());
    }
    sortByNodeId(nodes);
    std::copy(nodes.begin(), nodes.end(), out);
    return static_cast<int>(nodes.size());
}

// A virtual edge leaves the face's virtual-edge list and its bounds, and
// the face leaves the edge's uses.  The face's bounding edges are its own
// edge list, whose edges know the face, so the edge also leaves that list
// and forgets the face.
void CMeshVirtualFace::removeVirtualEdge(IMeshEdge* edge)
{
    if (edge == nullptr || !edge->isVirtual())
        return;
    const int n = queryNumVirtualEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(getVirtualEdges(edges.data()), 0, n)));
    edges.erase(std::remove(edges.begin(), edges.end(), edge), edges.end());
    clearVirtualEdges();
    addVirtualEdges(static_cast<int>(edges.size()), edges.data());
    if (ITopology* topology = dynamic_cast<ITopology*>(edge)) {
        removeBound(topology);
        topology->removeUse(this);
    }
    const auto listed = std::find(m_zEdges.begin(), m_zEdges.end(), edge);
    if (listed != m_zEdges.end()) {
        m_zEdges.erase(listed);
        edge->removeFace(this);
    }
}

// The given corner moves to the front of the face's corner records, the
// other corners follow in slot order; the first four box-corner entries
// move with them.  A corner the face does not hold changes nothing (the
// box corners are stored back as they were).
int CMeshVirtualFace::promoteCorner(IMeshVertex* corner, IMeshVertex** out, int /*box*/)
{
    double adFirst[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double adSecond[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int nBox = getBoxCorners(adFirst, adSecond);
    int iFound = -1;
    for (int i = 0; i < 4; ++i)
        if (corner != nullptr && m_apCorners[i] == corner)
            iFound = i;
    if (iFound >= 0) {
        int aiOrder[4] = {iFound, -1, -1, -1};
        int nOrder = 1;
        for (int i = 0; i < 4; ++i)
            if (i != iFound && m_apCorners[i] != nullptr)
                aiOrder[nOrder++] = i;
        IMeshVertex* apOut[4] = {nullptr, nullptr, nullptr, nullptr};
        double adFirstNew[6], adSecondNew[6];
        std::copy_n(adFirst, 6, adFirstNew);
        std::copy_n(adSecond, 6, adSecondNew);
        for (int p = 0; p < nOrder; ++p) {
            apOut[p] = m_apCorners[aiOrder[p]];
            adFirstNew[p] = adFirst[aiOrder[p]];
            adSecondNew[p] = adSecond[aiOrder[p]];
        }
        for (int p = 0; p < 4; ++p) {
            m_apCorners[p] = apOut[p];
            out[p] = apOut[p];
        }
        std::copy_n(adFirstNew, 6, adFirst);
        std::copy_n(adSecondNew, 6, adSecond);
    }
    setBoxCorners(nBox, adFirst, adSecond);
    return nBox;
}
