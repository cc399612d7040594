// Face meshing object: boundary nodes placed in the parameter plane.
//
// A vertex node goes to the loaded triangle map's boundary point at the
// vertex; an interior edge node is interpolated along the edge's
// tessellation polyline as the map flattened it.  Seam points appear twice
// in the map: a vertex node and its clone node take the two copies, and an
// edge end takes the copy its neighbours choose.
#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IEdge.h"
#include "IElementEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "IVertex.h"
#include "SM_alloc.h"
#include "TimerFactory.h"
#include "geomEdgeHelpers.h"
#include "geomEdgePolyline.h"
#include "qorCurveFreeMesher.h"
#include "qorDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorProgressMonitor.h"
#include "qorVertexHelpers.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

constexpr char kProjectTag[] = "AMeshSurface::projectBoundaryNodes";
// The most boundary points one look-up of the map records; one more entry
// stays 0 so that the list also reads as a list ended by 0.
constexpr int kMaxCandidates = 20;
constexpr double kZeroStep = 2.220446049250313e-16;  // 2^-52
constexpr double kShortLength = 1.1920928955078125e-7;  // 2^-23
constexpr double kReprojectScore = 0.8;
constexpr int kMaxReprojectPoints = 50000;
// How far outside [0, 1] an edge parameter may lie and still count as one.
constexpr double kParameterSlack = 1e-6;

qorTimerRecord* g_pzProjectTimer = nullptr;

// The face's parameters and the two lowered sizes of a node at a map point:
// the 3-D size s and s scaled into the parameter plane by the point's
// length-scale factor.
void placeAtPoint(ITriangleMap* map, IMeshGeometry* face, INode* node, int point, double s)
{
    double uv[2] = {0.0, 0.0};
    map->GetNodeParam(point, uv);
    node->setParametricLocation(face, uv[0], uv[1]);
    if (s > 0.0) {
        node->setSecondSize(s * map->GetLengthScaleFactor(point));
        node->setFirstSize(s);
    }
}

// 0 when the vertex is the edge's start vertex, 1 its end vertex, else -1.
int endOfVertex(IMeshEdge* edge, IMeshVertex* vertex)
{
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    if (ends[0] == vertex)
        return 0;
    if (ends[1] == vertex)
        return 1;
    return -1;
}

// Whether a node holds a parameter along its edge: nodes of an edge meshed
// in an earlier run lose it when the nodes' scratch values are released
// between runs (it then reads as the largest double).
bool hasEdgeParameter(INode* node)
{
    const double t = node->queryThirdSize();
    return std::isfinite(t) && t >= -kParameterSlack && t <= 1.0 + kParameterSlack;
}

// Squared distance from p to the segment ab and the fraction of the way
// from a to b at which the nearest point lies.
double squaredDistanceToSegment(const double* p, const double* a, const double* b, double& fraction)
{
    double ab[3], ap[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ap[k] = p[k] - a[k];
    }
    const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    fraction = length2 > 0.0 ? std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length2, 0.0, 1.0) : 0.0;
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = ap[k] - fraction * ab[k];
        d2 += d * d;
    }
    return d2;
}

double segmentSquaredLength(const double* a, const double* b)
{
    return (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]);
}

// Where the node lies along the tessellation: the index of its nearest
// segment plus the fraction along it.
double positionOnTessellation(INode* node, int T, const double* points)
{
    double p[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(p);
    double best = -1.0, position = 0.0;
    for (int k = 0; k + 1 < T; ++k) {
        double at = 0.0;
        const double d2 = squaredDistanceToSegment(p, &points[3 * k], &points[3 * (k + 1)], at);
        if (best < 0.0 || d2 < best) {
            best = d2;
            position = k + at;
        }
    }
    return position;
}

// Gives the nodes that lost their edge parameter a parameter again, from
// their position on the edge's tessellation (T points with parameters par;
// `reversed` when the nodes' parameters run against the tessellation, as
// the projection below reads them).  The nodes are in the edge's order, so
// one walk along the tessellation serves them all: each node takes the
// nearest segment at or after the previous node's.
void recoverEdgeParameters(const std::vector<INode*>& nodes, int T, const double* points, const double* par,
                           bool reversed)
{
    if (T < 2 || std::all_of(nodes.begin(), nodes.end(), [](INode* n) { return n == nullptr || hasEdgeParameter(n); }))
        return;
    // The walk goes from the end of the list that lies earlier on the
    // tessellation (closed edges too: their ends meet at its first point).
    const size_t count = nodes.size();
    bool backwards = false;
    if (count > 1 && nodes.front() != nullptr && nodes.back() != nullptr)
        backwards = positionOnTessellation(nodes.back(), T, points) < positionOnTessellation(nodes.front(), T, points);
    int segment = 0;
    for (size_t i = 0; i < count; ++i) {
        INode* node = nodes[backwards ? count - 1 - i : i];
        if (node == nullptr)
            continue;
        if (hasEdgeParameter(node)) {
            // A node that kept its parameter moves the walk on to it.
            const double t = reversed ? 1.0 - node->queryThirdSize() : node->queryThirdSize();
            while (segment + 2 < T && !(t < par[segment + 1]))
                ++segment;
            continue;
        }
        double p[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(p);
        double fraction = 0.0;
        double best = squaredDistanceToSegment(p, &points[3 * segment], &points[3 * (segment + 1)], fraction);
        while (segment + 2 < T) {
            double next = 0.0;
            const double d2 = squaredDistanceToSegment(p, &points[3 * (segment + 1)], &points[3 * (segment + 2)], next);
            if (d2 > best)
                break;
            ++segment;
            best = d2;
            fraction = next;
        }
        // A node farther from the segment the walk stopped at than half its
        // length is out of the edge's order: the whole tessellation is
        // searched for it.
        if (best > 0.25 * segmentSquaredLength(&points[3 * segment], &points[3 * (segment + 1)])) {
            for (int k = 0; k + 1 < T; ++k) {
                double at = 0.0;
                const double d2 = squaredDistanceToSegment(p, &points[3 * k], &points[3 * (k + 1)], at);
                if (d2 < best) {
                    best = d2;
                    segment = k;
                    fraction = at;
                }
            }
        }
        const double t = par[segment] + fraction * (par[segment + 1] - par[segment]);
        node->setThirdSize(reversed ? 1.0 - t : t);
    }
}

void placeVertexNodes(AMeshSurface& face, ITriangleMap* map, const std::vector<IMeshEdge*>& edges, bool seam);

// A node on a curved edge lies off the tessellation chord between the map's
// boundary points A and B (by the chord's sag).  Interpolated along the
// chord alone (at the fraction H between A and B), its (u,v) would sit
// inside the curve while the node itself stays on it, and the elements
// along the edge would be flattened once the mesh is mapped back.  The part
// of the node's offset from the chord that lies in the plane of the map
// triangle on the chord is carried into (u,v) by that triangle's own linear
// map; the part along the triangle's normal is dropped.  (u,v) stays on the
// chord for a node on it (a straight edge: no part across the chord), when
// no such triangle is found, when the offset is not small beside the chord,
// when it points out of the map, or when it is small beside the element
// size (the node's 3-D size).
void addInPlaneOffset(ITriangleMap* map, int A, int B, double H, double size, const double* xyz, double* uv)
{
    if (!(size > 0.0))
        return;
    // The part across the chord is at most the node's distance from the
    // chord's line: a node too near the line (every node of a straight
    // edge, most of a finely faceted curve) needs no triangle search.
    {
        double pa[3], pb[3];
        map->GetNodeCoords(A, pa);
        map->GetNodeCoords(B, pb);
        double chord[3], rel[3];
        for (int i = 0; i < 3; ++i) {
            chord[i] = pb[i] - pa[i];
            rel[i] = xyz[i] - ((1.0 - H) * pa[i] + H * pb[i]);
        }
        const double cc = chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2];
        const double rc = (rel[0] * chord[0] + rel[1] * chord[1] + rel[2] * chord[2]) / (cc > 0.0 ? cc : 1.0);
        double off = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double c = rel[i] - rc * chord[i];
            off += c * c;
        }
        off = std::sqrt(off);
        if (!(cc > 0.0) || !(off > 0.05 * size) || !(off > 1e-9 * std::sqrt(cc)))
            return;
    }
    int t = map->LocateTriangle(uv[0], uv[1], false);
    int corner[3] = {-1, -1, -1};
    if (t >= 0)
        map->GetTriangle(t, corner);
    int C = -1;
    int found = 0;
    for (int k : corner) {
        if (k == A || k == B)
            ++found;
        else
            C = k;
    }
    if (found != 2 || C < 0)
        return;
    double xa[3], xb[3], xc[3], ua[2], ub[2], uc[2];
    map->GetNodeCoords(A, xa);
    map->GetNodeCoords(B, xb);
    map->GetNodeCoords(C, xc);
    map->GetNodeParam(A, ua);
    map->GetNodeParam(B, ub);
    map->GetNodeParam(C, uc);
    auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    double e1[3], e2[3], d[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = xb[i] - xa[i];
        e2[i] = xc[i] - xa[i];
        d[i] = xyz[i] - ((1.0 - H) * xa[i] + H * xb[i]);
    }
    const double g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2);
    const double det = g11 * g22 - g12 * g12;
    if (!(det > 1e-12 * g11 * g22))
        return;
    const double r1 = dot(e1, d), r2 = dot(e2, d);
    const double a = (g22 * r1 - g12 * r2) / det;
    const double b = (g11 * r2 - g12 * r1) / det;
    // The in-plane offset's part across the chord, as a length beside the
    // chord's: b e2 less its own part along the chord.
    const double alongE2 = g12 / g11;
    double across[3];
    for (int i = 0; i < 3; ++i)
        across[i] = b * (e2[i] - alongE2 * e1[i]);
    double offset[3];
    for (int i = 0; i < 3; ++i)
        offset[i] = a * e1[i] + b * e2[i];
    const double share = std::sqrt(dot(across, across) / g11);
    const double whole = std::sqrt(dot(offset, offset) / g11);
    // A sag beyond a quarter of the chord (or an offset beyond half of it) is
    // no curve the chord follows; one below 1e-9 of it is a straight edge's
    // rounding.
    if (!std::isfinite(share) || !std::isfinite(whole) || !(share > 1e-9) || !(share <= 0.25) || !(whole <= 0.5))
        return;
    // Only an offset into the triangle: a curve bulging out of the map (a
    // convex outer boundary) keeps the chord, which stretches the elements
    // along it a little but flattens none, and leaves no node beyond the
    // map's triangles.
    if (!(b > 0.0))
        return;
    // A sag below a twentieth of the element size does not distort the
    // elements along the edge: the chord stands there.
    if (!(std::sqrt(dot(across, across)) > 0.05 * size))
        return;
    uv[0] += a * (ub[0] - ua[0]) + b * (uc[0] - ua[0]);
    uv[1] += a * (ub[1] - ua[1]) + b * (uc[1] - ua[1]);
}

void placeEdgeNodes(AMeshSurface& face, ITriangleMap* map, const std::vector<IMeshEdge*>& edges);

// An edge node placed at uv on its curve's facet polyline in the plane,
// while its point in space lies on the true curve: its offset from the
// facet point at uv is carried into (u, v) through the map triangle there,
// as the boundary placement does.  Without it the first rows of a grid
// closer to a curved side than the facets' sag are mapped back beyond the
// curve.  Any offset counts, whatever the edge's element size: the grid's
// rows may lie far closer to the side than its nodes lie to each other.
// Only an offset into the map; a sag beyond a quarter of the triangle is no
// curve the facets follow, one below 1e-9 of it is rounding.
void keepOffsetFromFacets(ITriangleMap* map, const double* xyz, double* uv)
{
    if (map == nullptr)
        return;
    const int t = map->LocateTriangle(uv[0], uv[1], false);
    if (t < 0)
        return;
    double on[3] = {0.0, 0.0, 0.0};
    if (map->Interpolate2d(uv[0], uv[1], 1, on, 0) != 0)
        return;
    auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = xyz[i] - on[i];
    const double dd = dot(d, d);
    if (!std::isfinite(dd) || !(dd > 0.0))
        return;
    int corner[3] = {-1, -1, -1};
    map->GetTriangle(t, corner);
    if (corner[0] < 0 || corner[1] < 0 || corner[2] < 0)
        return;
    double xa[3], xb[3], xc[3], ua[2], ub[2], uc[2];
    map->GetNodeCoords(corner[0], xa);
    map->GetNodeCoords(corner[1], xb);
    map->GetNodeCoords(corner[2], xc);
    map->GetNodeParam(corner[0], ua);
    map->GetNodeParam(corner[1], ub);
    map->GetNodeParam(corner[2], uc);
    double e1[3], e2[3], e3[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = xb[i] - xa[i];
        e2[i] = xc[i] - xa[i];
        e3[i] = xc[i] - xb[i];
    }
    const double g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2);
    const double det = g11 * g22 - g12 * g12;
    if (!(det > 1e-12 * g11 * g22))
        return;
    const double longest = std::max({g11, g22, dot(e3, e3)});
    if (!(dd <= 0.0625 * longest) || !(dd > 1e-18 * longest))
        return;
    const double r1 = dot(e1, d), r2 = dot(e2, d);
    const double a = (g22 * r1 - g12 * r2) / det;
    const double b = (g11 * r2 - g12 * r1) / det;
    const double moved[2] = {uv[0] + a * (ub[0] - ua[0]) + b * (uc[0] - ua[0]),
                             uv[1] + a * (ub[1] - ua[1]) + b * (uc[1] - ua[1])};
    if (!std::isfinite(moved[0]) || !std::isfinite(moved[1]) || map->LocateTriangle(moved[0], moved[1], false) < 0)
        return;
    uv[0] = moved[0];
    uv[1] = moved[1];
}

// The placement itself: failures are thrown integer codes.
int placeBoundaryNodes(AMeshSurface& face)
{
    const bool bSeam = (face.queryStateBits() & 0x200u) != 0;
    std::vector<IMeshEdge*> edges;
    face.getEdgeVector(edges);

    ITriangleMap* map = face.getLoadedTriangleMap();
    if (map == nullptr || (face.queryMeshState() == 14 && face.queryMeshingMethod() != 5))
        return 1;

    IMeshGeometry* self = static_cast<IMeshGeometry*>(&face);

    // Node-loop faces: the space strategy gives the loops' nodes their (u,v).
    if (face.queryMeshingMethod() == 5) {
        IMeshLoopFamily* family = queryFirstLoopFamily(&face);
        if (family == nullptr)
            throw 21;
        const std::vector<IMeshLoop*> loops = collectFamilyLoops(family);
        ISpaceStrategy* strategy = face.getSpaceStrategy();
        for (IMeshLoop* loop : loops) {
            const int n = countLoopNodes(loop, false);
            SmVector<INode*> nodes(static_cast<size_t>(std::max(n, 0)), nullptr);
            const int got = n > 0 ? getLoopNodesFiltered(loop, nodes.data()) : 0;
            if (got <= 0)
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            if (strategy == nullptr)
                continue;
            for (int i = 0; i < got; ++i) {
                INode* node = nodes[static_cast<size_t>(i)];
                double xyz[3] = {0.0, 0.0, 0.0};
                node->queryCoordinates(xyz);
                double u = 0.0, v = 0.0;
                strategy->mapToPlane(xyz[0], xyz[1], xyz[2], &u, &v);
                node->setParametricLocation(self, u, v);
            }
        }
        return 0;
    }

    IFace* geom = face.queryGeomFace();
    if (geom != nullptr && geom->querySurfaceType() == 5) {
        // A face whose nodes carry their plane position as (x, y).
        for (IMeshEdge* edge : edges) {
            const int n = edge->queryNumChainNodes();
            if (n <= 0)
                continue;
            std::vector<INode*> chain(static_cast<size_t>(n), nullptr);
            chain.resize(static_cast<size_t>(std::clamp(edge->getNodeChain(chain.data()), 0, n)));
            for (INode* node : chain) {
                if (node == nullptr)
                    continue;
                double xyz[3] = {0.0, 0.0, 0.0};
                node->queryCoordinates(xyz);
                const double s = node->queryFirstSize();
                node->setParametricLocation(self, xyz[0], xyz[1]);
                if (s > 0.0) {
                    node->setSecondSize(s);
                    node->setFirstSize(s);
                }
            }
        }
    } else {
        placeVertexNodes(face, map, edges, bSeam);
        placeEdgeNodes(face, map, edges);
    }

    // The edges' curves are read on the face's current map by their facet
    // points; only when that is the map placed on here does it hold them.  A
    // map made of the face's own mesh (a quadratic face keeps one for its
    // mid-nodes) knows mesh nodes, not facet points: the placement stands.
    double score = 0.0;
    face.queryFlatteningResult(&score);
    if (score > kReprojectScore && map->GetNumBoundaryNodes() < kMaxReprojectPoints && face.getTriangleMap() == map)
        return face.projectEdgeNodesOnCurves();
    return 0;
}

void placeVertexNodes(AMeshSurface& face, ITriangleMap* map, const std::vector<IMeshEdge*>& edges, bool seam)
{
    IMeshGeometry* self = static_cast<IMeshGeometry*>(&face);

    // An adaptive remesh first copies the meshes of the seam slaves that do
    // not hold theirs yet from their masters.
    if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance(); tools && tools->getMeshingMode() == 10) {
        for (IMeshEdge* edge : edges)
            if (edge->isNodeCopySlave() && !edge->isFrozenDataLoaded())
                if (qorCurveFreeMesher* mesher = tools->get1DMesher(0))
                    mesher->copyMasterMesh(edge, false);
    }

    const int n = std::max(queryVerticesOfFace(&face, nullptr), 0);
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(n), nullptr);
    vertices.resize(static_cast<size_t>(std::clamp(queryVerticesOfFace(&face, vertices.data()), 0, n)));
    const int nVertices = static_cast<int>(vertices.size());
    const int nEdges = static_cast<int>(edges.size());
    std::vector<int> table(vertices.size(), 0);
    bool bTableBuilt = false;
    auto buildTable = [&]() {
        if (!bTableBuilt && nVertices > 0 && nEdges > 0)
            face.matchVerticesToEdges(nVertices, nEdges, vertices.data(), edges.data(), table.data());
        bTableBuilt = true;
    };
    IFace* geom = face.queryGeomFace();
    if ((geom != nullptr && geom->isCylindrical() == 1) || seam)
        buildTable();

    // The vertices by id, each id once, with their place in the list.
    std::vector<int> order;
    std::set<int> ids;
    for (int j = 0; j < nVertices; ++j)
        if (vertices[static_cast<size_t>(j)] != nullptr && ids.insert(vertices[static_cast<size_t>(j)]->queryId()).second)
            order.push_back(j);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return vertices[static_cast<size_t>(a)]->queryId() < vertices[static_cast<size_t>(b)]->queryId();
    });
    auto inSet = [&](const IMeshVertex* vertex) {
        return std::any_of(order.begin(), order.end(),
                           [&](int k) { return vertices[static_cast<size_t>(k)] == vertex; });
    };

    // The edge of vertex j and the vertex's end on it; false without one.
    auto edgeEnd = [&](int j, IMeshEdge*& edge, int& end) {
        if (table.empty() || nEdges == 0)
            return false;
        const int e = table[static_cast<size_t>(j)];
        if (e < 0 || e >= nEdges)
            return false;
        edge = edges[static_cast<size_t>(e)];
        end = endOfVertex(edge, vertices[static_cast<size_t>(j)]);
        return true;
    };

    for (int j : order) {
        IMeshVertex* vertex = vertices[static_cast<size_t>(j)];
        // A clone of one of the face's vertices: its twin places the node.
        if (vertex->isClone() &&
            std::any_of(vertices.begin(), vertices.end(), [&](IMeshVertex* other) { return vertex->isCloneOf(other); }))
            continue;
        const int hint = getVertexTessellationPointId(vertex);
        INode* node = vertex->queryNode();
        if (node == nullptr)
            continue;
        if (IMeshVertex* owner = dynamic_cast<IMeshVertex*>(node->queryGeometry());
            owner != nullptr && owner != vertex && inSet(owner))
            continue;

        INode* clone = node->querySlaveScarNode();
        double p[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(p);
        const double s = node->queryFirstSize();
        if (vertex->isFrozen() && vertex->hasClone())
            if (IVertex* geomVertex = vertex->queryGeomVertex())
                geomVertex->queryCoordinates(p);

        int candidates[kMaxCandidates + 1];
        std::fill(std::begin(candidates), std::end(candidates), -1);
        const int m = map->FindNodes3d(hint, p, candidates);
        int point = -1;
        if (m == 1) {
            point = candidates[0];
        } else if (m == 0) {
            buildTable();
            IMeshEdge* edge = nullptr;
            int end = -1;
            if (edgeEnd(j, edge, end))
                point = face.queryEdgeEndIndex(end, edge, nullptr);
        } else if (m >= 2 && seam) {
            IMeshEdge* edge = nullptr;
            int end = -1;
            if (edgeEnd(j, edge, end)) {
                point = face.selectBoundaryCopy(end, edge, candidates);
                if (point == -1) {
                    point = candidates[0];
                } else if (point == candidates[1]) {
                    // candidates[1] keeps the copy not taken.
                    candidates[1] = candidates[0];
                }
            }
        }
        if (point < 0)
            throw -1;
        placeAtPoint(map, self, node, point, s);

        if (clone == nullptr)
            continue;
        int clonePoint = -1;
        if (m == 1) {
            clonePoint = point;
        } else if (m >= 2) {
            clonePoint = candidates[1];
        } else {
            // The other copy of the node's point, else the clone's own point.
            double q[3] = {0.0, 0.0, 0.0};
            map->GetNodeCoords(point, q);
            int again[kMaxCandidates + 1] = {0};
            if (map->FindNodes3d(-1, q, again) == 2) {
                if (again[0] == point)
                    clonePoint = again[1];
                else if (again[1] == point)
                    clonePoint = again[0];
                else
                    throw -1;
            } else {
                double c[3] = {0.0, 0.0, 0.0};
                clone->queryCoordinates(c);
                if (map->FindNodes3d(-1, c, again) == 1)
                    clonePoint = again[0];
                else
                    continue;  // the clone keeps its old position
            }
        }
        if (clonePoint < 0)
            throw -1;
        placeAtPoint(map, self, clone, clonePoint, s);
    }
}

void placeEdgeNodes(AMeshSurface& face, ITriangleMap* map, const std::vector<IMeshEdge*>& edges)
{
    IMeshGeometry* self = static_cast<IMeshGeometry*>(&face);
    for (IMeshEdge* edge : edges) {
        const bool bReversed = CUtilMeshEdge::isReversedToMaster(edge);
        std::vector<INode*> nodes;
        const int nOwn = edge->queryNumOwnNodes();
        if (nOwn > 0) {
            nodes.assign(static_cast<size_t>(nOwn), nullptr);
            nodes.resize(static_cast<size_t>(std::clamp(edge->getOwnNodes(nodes.data()), 0, nOwn)));
        } else if (CUtilMeshEdge::isFrozenMatchedEdge(edge) && edge->queryNumChainNodes() > 0) {
            nodes.assign(static_cast<size_t>(edge->queryNumChainNodes()), nullptr);
            nodes.resize(static_cast<size_t>(std::max(CUtilMeshEdge::getInteriorNodes(edge, nodes.data()), 0)));
        }
        if (nodes.empty())
            continue;

        const int T = edge->queryNumTessPoints();
        if (T < 1)
            throw -1;
        SmVector<int> labels(static_cast<size_t>(T), -1);
        SmVector<double> points(3 * static_cast<size_t>(T), 0.0);
        SmVector<double> par(static_cast<size_t>(T), 0.0);
        edge->getTessPoints(labels.data(), points.data());
        edge->getTessParameters(par.data());
        recoverEdgeParameters(nodes, T, points.data(), par.data(), bReversed);

        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            const double s = node->queryFirstSize();
            double t = node->queryThirdSize();
            if (bReversed)
                t = 1.0 - t;

            // The segment [l - 1, l] holds t; a value on a tessellation
            // parameter starts the next segment.
            int l = 1;
            while (l < T && !(t < par[static_cast<size_t>(l)]))
                ++l;
            if (l >= T) {
                REPORT_FATAL_ERROR(kProjectTag, 129, face.queryAppId(), 1);
                throw -1;
            }
            const double w = par[static_cast<size_t>(l - 1)];
            const double u = par[static_cast<size_t>(l)];
            const double H = std::fabs(u - w) < kZeroStep ? 0.0 : (t - w) / (u - w);

            int a[kMaxCandidates + 1];
            std::fill(std::begin(a), std::end(a), -1);
            int b[kMaxCandidates + 1];
            std::fill(std::begin(b), std::end(b), -1);
            const int na = map->FindNodes3d(labels[static_cast<size_t>(l - 1)], &points[3 * static_cast<size_t>(l - 1)], a);
            const int nb = map->FindNodes3d(labels[static_cast<size_t>(l)], &points[3 * static_cast<size_t>(l)], b);
            if (na <= 0 || nb <= 0) {
                // The edge's tessellation is not the map's boundary: the
                // node has no place on the face.
                REPORT_FATAL_ERROR(kProjectTag, 129, face.queryAppId(), 1);
                throw -1;
            }
            int A = face.selectSeamSide(l - 1 == 0 ? 0 : -1, edge, std::min(na, kMaxCandidates), a);
            if (A < 0)
                A = a[0];
            int B = face.selectSeamSide(l == T - 1 ? 1 : -1, edge, std::min(nb, kMaxCandidates), b);
            if (B < 0)
                B = b[0];

            double uvA[2] = {0.0, 0.0};
            double uvB[2] = {0.0, 0.0};
            map->GetNodeParam(A, uvA);
            map->GetNodeParam(B, uvB);
            const double scale = (1.0 - H) * map->GetLengthScaleFactor(A) + H * map->GetLengthScaleFactor(B);
            double uv[2] = {(1.0 - H) * uvA[0] + H * uvB[0], (1.0 - H) * uvA[1] + H * uvB[1]};
            double xyz[3] = {0.0, 0.0, 0.0};
            node->queryCoordinates(xyz);
            addInPlaneOffset(map, A, B, H, s, xyz, uv);
            node->setParametricLocation(self, uv[0], uv[1]);

            double P = scale * s;
            double Q = s;
            if (nodes.size() == 1 && edge->queryRequestedNodeCount() == 2) {
                qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
                if (options != nullptr && options->isTwoElementsThroughThickness()) {
                    double q = 0.0;
                    edge->queryFallbackSize(&q);
                    if (q > 0.0) {
                        Q = q;
                        P = q * scale;
                    }
                }
            }
            if (P > 0.0)
                node->setSecondSize(P);
            if (Q > 0.0)
                node->setFirstSize(Q);
        }
    }
}

}  // namespace

int AMeshSurface::projectBoundaryNodes(bool force)
{
    if (!force && isMeshed())
        return 0;

    int result = 0;
    {
        const qorDebugTimerScope timer(&g_pzProjectTimer, kProjectTag);
        try {
            result = placeBoundaryNodes(*this);
        } catch (...) {
            // Thrown codes become the result; so does any other failure
            // (never 0), except that a part of the library not built yet
            // and a host's abort request stay visible to the caller.
            int code = 0;
            if (!qorIntegerCodeOfCurrentException(code)) {
                code = qorCodeOfCurrentException();
                if (code == QOR_GENERAL_NOT_IMPLEMENTED || code == QOR_GENERAL_PROCESS_ABORTED)
                    throw;
            }
            result = code;
        }
    }

    if (result == 0 && qorDebugShowResults()) {
        qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
        if ((monitor != nullptr && monitor->getCurrentTask() != 5) || qorDisplaySwitchOn()) {
            qorDebugUpdateDisplay();
            qorDebugShowFaceNodes2D(this);
            qorDebugUpdateDisplay();
        }
    }
    return result;
}

// The edges' own nodes re-placed on the edges' curves on this face: 0, or 1
// when a failure escapes.  A node the curve cannot place keeps the (u,v) the
// boundary placement gave it, so that the placement stands as a whole.
int AMeshSurface::projectEdgeNodesOnCurves()
{
    try {
        std::vector<IMeshEdge*> edges;
        getEdgeVector(edges);
        IMeshGeometry* self = static_cast<IMeshGeometry*>(this);
        for (IMeshEdge* edge : edges) {
            if (CUtilMeshEdge::isShort(edge))
                continue;
            IEdge* geom = edge->queryGeomEdge();
            if (geom == nullptr || !(geom->queryLength() >= kShortLength))
                continue;
            const bool bSlave = edge->hasSlaveEdge();
            const bool bMaster = edge->hasMasterEdge();
            if (bSlave || bMaster) {
                const double g = geomSeamGapSquared(geom, this);
                if (g > 0.0 && g < kShortLength)
                    continue;
            }
            // The edge's curve on this face, then each own node on it.
            const int n = geom->queryNumFacetPoints();
            if (n <= 0)
                continue;
            SmVector<double> curve(3 * static_cast<size_t>(n), 0.0);
            // A curve the face's map cannot hold places no node.
            if (geom->queryFacetPointsOnFace(this, curve.data(), bSlave, bMaster, nullptr) != n)
                continue;
            std::vector<INode*> nodes;
            const int nOwn = edge->queryNumOwnNodes();
            if (nOwn <= 0)
                continue;
            nodes.assign(static_cast<size_t>(nOwn), nullptr);
            nodes.resize(static_cast<size_t>(std::clamp(edge->getOwnNodes(nodes.data()), 0, nOwn)));
            // Seam copies are placed on their own side of the seam: no
            // offset through the map there.  Only a face to be map meshed
            // (free-map status 4 or 5) needs it: its grid rows follow the
            // boundary's (u,v) however close they come to it.
            const int mapStatus = queryMeshType();
            ITriangleMap* map =
                bSlave || bMaster || (mapStatus != 4 && mapStatus != 5) ? nullptr : getTriangleMap();
            for (INode* node : nodes) {
                if (node == nullptr)
                    continue;
                // The point on the edge's curve on this face, on the side of
                // a seam this edge runs along (a master on the first copy, a
                // slave on the second).  A node the curve cannot place keeps
                // the (u,v) the boundary placement gave it.
                double uv[2] = {0.0, 0.0};
                if (geomUvPolylinePointAtFraction(n, curve.data(), node->queryThirdSize(), uv)) {
                    double xyz[3] = {0.0, 0.0, 0.0};
                    node->queryCoordinates(xyz);
                    keepOffsetFromFacets(map, xyz, uv);
                    node->setParametricLocation(self, uv[0], uv[1]);
                }
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

int AMeshSurface::remapNodesToParameterPlane()
{
    int result = 0;
    ITriangleMap* map = getLoadedTriangleMap();
    if (queryNumNodes() > 0 && map != nullptr) {
        std::vector<INode*> corners;
        getCornerNodeVector(corners);
        const size_t n = corners.size();
        SmVector<double> xyz(3 * n, 0.0);
        SmVector<double> projected(3 * n, 0.0);
        for (size_t i = 0; i < n; ++i)
            corners[i]->queryCoordinates(&xyz[3 * i]);
        if (n > 0)
            map->ProjectPointsClosest(static_cast<int>(n), xyz.data(), projected.data(), nullptr, nullptr);
        IMeshGeometry* self = static_cast<IMeshGeometry*>(this);
        for (size_t i = 0; i < n; ++i) {
            double uv[2] = {0.0, 0.0};
            const double* p = &projected[3 * i];
            result = map->Interpolate3d(p[0], p[1], p[2], 0, uv);
            if (result == 0)
                corners[i]->setParametricLocation(self, uv[0], uv[1]);
            else
                corners[i]->setParametricLocation(self, 0.0, 0.0);
        }
    }
    IFace* geom = queryGeomFace();
    if ((geom != nullptr && geom->isCylindrical() == 1) || (queryStateBits() & 0x200u) != 0) {
        std::vector<INode*> seamNodes;
        std::vector<double> seamUv;
        std::map<INode*, int> index;
        int start = collectSeamVertices(seamNodes, seamUv, index);
        collectSeamEdgeNodes(&start, seamNodes, seamUv, index);
        setSeamEdgeMidPoints(seamUv, index);
    }
    return result;
}

int AMeshSurface::setSeamEdgeMidPoints(std::vector<double>& uv, std::map<INode*, int>& index)
{
    std::vector<IElement*> elements;
    getElementVector(elements);
    // The mid-point of the element edge from the seam node's copy on the
    // side of the other end node.
    auto place = [&](IElementEdge* edge, INode* seamNode, INode* other) {
        const auto found = index.find(seamNode);
        if (found == index.end())
            return;
        const size_t at = 4 * static_cast<size_t>(found->second);
        if (at + 4 > uv.size())
            return;
        double o[2] = {0.0, 0.0};
        get2dLocation(other, this, o);
        const double* first = &uv[at];
        const double* second = &uv[at + 2];
        const double d1 = (first[0] - o[0]) * (first[0] - o[0]) + (first[1] - o[1]) * (first[1] - o[1]);
        const double d2 = (second[0] - o[0]) * (second[0] - o[0]) + (second[1] - o[1]) * (second[1] - o[1]);
        const double* chosen = d2 > d1 ? first : second;
        const double mid[2] = {0.5 * (o[0] + chosen[0]), 0.5 * (o[1] + chosen[1])};
        edge->setMidNodeUV(mid);
    };
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        IElementEdge* edges[8] = {nullptr};
        const int n = std::min(element->queryNumEdges(), 8);
        if (n <= 0)
            continue;
        std::vector<IElementEdge*> all(static_cast<size_t>(element->queryNumEdges()), nullptr);
        element->queryElementEdges(all.data());
        std::copy_n(all.begin(), n, edges);
        for (int k = 0; k < n; ++k) {
            IElementEdge* edge = edges[k];
            if (edge == nullptr)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            if (ends[0] == nullptr || ends[1] == nullptr || ends[0]->queryGeometry() == ends[1]->queryGeometry())
                continue;
            place(edge, ends[0], ends[1]);
            place(edge, ends[1], ends[0]);
        }
    }
    return 0;
}
