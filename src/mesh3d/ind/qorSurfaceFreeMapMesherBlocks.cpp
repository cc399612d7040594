// The free-map assignment of a face cut into blocks: each block of one loop
// gets four corners (those the decomposition left on it, else the ones its
// loop's angles give) and four sides over its loop, so that the clans can
// give opposite block sides one count across the split edges.
#include "qorSurfaceFreeMapMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IMeshGeometry.h"
#include "ITriangleMap.h"
#include "ISuperMeshEdge.h"
#include "qorCurveFreeMesher.h"
#include "qorFaceEntityLists.h"
#include "qorLoopCornerSelection.h"
#include "qorSurfaceFreeMesherFaceValues.h"
#include "qorRunState.h"
#include "qorReportChannels.h"
#include "qor_error.h"
#include "qor/qor_records.h"

namespace {

// A side turning by more than this (radians) along its length is curved.
constexpr double kCurvedSideTurn = 0.3490658503988659;
// Below this mean radius createSides does not divide a side's length by it. The side is then given
// a turn above kCurvedSideTurn, so it is marked curved.
constexpr double kSmallRadius = 1.1920928955078125e-7;

// The face's own block count sizes the buffer, and the number getVirtualFaces answers is clamped
// to that size, so a negative or larger answer cannot shrink or grow the list wrongly. Null
// entries are dropped, so callers use each block without a test. A null face or one without blocks
// gives an empty list.
std::vector<IMeshFace*> blocksOfFace(IMeshFace* face)
{
    const int n = face != nullptr ? face->queryNumVirtualFaces() : 0;
    if (n <= 0)
        return {};
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    blocks.erase(std::remove(blocks.begin(), blocks.end(), nullptr), blocks.end());
    return blocks;
}

// The uses of a loop: edges, senses and the vertex each use starts at.
struct LoopUses {
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    std::vector<IMeshVertex*> starts;
};

// Gives 0, or 18 when the loop has no edge, answers another count than it announced, or holds a
// null edge. After 0 every edge is non-null, but a start vertex may still be null, so callers that
// use the starts test them. After 18 the lists may be partly filled.
int readLoopUses(IMeshLoop* loop, LoopUses& uses)
{
    const int n = loop->queryNumEdges();
    if (n < 1)
        return 18;
    uses.edges.assign(static_cast<size_t>(n), nullptr);
    uses.senses.assign(static_cast<size_t>(n), 1);
    if (loop->getEdgesAndSenses(uses.edges.data(), uses.senses.data()) != n)
        return 18;
    uses.starts.assign(static_cast<size_t>(n), nullptr);
    for (size_t i = 0; i < uses.edges.size(); ++i) {
        if (uses.edges[i] == nullptr)
            return 18;
        uses.starts[i] = uses.edges[i]->queryFirstVertex(uses.senses[i]);
    }
    return 0;
}

// The node's coordinates take precedence over the vertex's own, so a vertex that carries a node is
// measured where the mesh has it. False for a null vertex or a coordinate that is not finite; xyz
// may have been written even then.
bool vertexPoint(IMeshVertex* vertex, double xyz[3])
{
    INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
    if (node != nullptr) {
        node->queryCoordinates(xyz);
    } else if (vertex != nullptr) {
        vertex->queryCoordinates(xyz);
    } else {
        return false;
    }
    return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

// Left squared, so callers compare it with a squared tolerance.
double squaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Samples taken along each edge use of a block's loop for its corner
// search.
constexpr int kSamplesPerUse = 16;

// Points sampled along the edge uses of a loop (the first of each at the
// use's start vertex), x, y, z triples in loop order, and the same laid
// into the plane of the loop (Newell's normal), turning counter-clockwise
// in (u, v).  False when a use gives no point or the loop spans no plane.
bool layLoopIntoItsPlane(IMeshLoop* loop, std::vector<double>& points, std::vector<double>& u, std::vector<double>& v)
{
    LoopUses uses;
    if (readLoopUses(loop, uses) != 0)
        return false;
    // Each use adds its start vertex and 15 inner samples but not its end, which is the start of
    // the next use. A loop of four uses gives 64 points, and the vertex that starts use i has
    // index 16 * i.
    points.clear();
    for (size_t i = 0; i < uses.edges.size(); ++i) {
        double xyz[3];
        if (!vertexPoint(uses.starts[i], xyz))
            return false;
        points.insert(points.end(), xyz, xyz + 3);
        for (int k = 1; k < kSamplesPerUse; ++k) {
            const double t = static_cast<double>(k) / kSamplesPerUse;
            // The edge's parameter runs with the edge, not with the loop. On a use of sense -1 it
            // is mirrored, so the first sample (k = 1) is read at 15/16 and the points still
            // follow the loop.
            if (uses.edges[i]->queryPointAtParameter(uses.senses[i] == -1 ? 1.0 - t : t, xyz) != 0)
                return false;
            points.insert(points.end(), xyz, xyz + 3);
        }
    }
    const int m = static_cast<int>(points.size() / 3);
    if (m < 4)
        return false;
    for (double c : points)
        if (!std::isfinite(c))
            return false;
    // Newell's sum runs over all segments, the closing one included, so it also gives a usable
    // mean normal for a loop that is not quite flat. For the unit square (0,0), (1,0), (1,1),
    // (0,1) in the xy plane only the third segment adds to normal[2], (1 - 0) * (1 + 1) = 2: the
    // normal points to +z and its length is twice the area. The centre is just the origin of the
    // (u, v) plane.
    double normal[3] = {0.0, 0.0, 0.0}, centre[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < m; ++i) {
        const double* a = points.data() + 3 * i;
        const double* b = points.data() + 3 * ((i + 1) % m);
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int d = 0; d < 3; ++d)
            centre[d] += a[d] / m;
    }
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A loop that encloses no net area, such as one running back along itself, has no normal to
    // divide by. Written as a negated comparison, the test also turns away a NaN.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (double& c : normal)
        c /= length;
    // Two directions across the normal: the loop turns counter-clockwise
    // in (u, v) about it.
    const int away = std::fabs(normal[0]) < 0.6 ? 0 : (std::fabs(normal[1]) < 0.6 ? 1 : 2);
    // The axis chosen has a component below 0.6 along the unit normal: if the first two are both
    // 0.6 or more, the third is at most sqrt(1 - 0.72), about 0.53. The cross product below is
    // therefore at least 0.8 long, and dividing by l1 needs no test for zero.
    double axis[3] = {0.0, 0.0, 0.0};
    axis[away] = 1.0;
    double e1[3] = {normal[1] * axis[2] - normal[2] * axis[1], normal[2] * axis[0] - normal[0] * axis[2],
                    normal[0] * axis[1] - normal[1] * axis[0]};
    const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& c : e1)
        c /= l1;
    // With e2 = normal x e1 the three directions e1, e2 and normal are right-handed. This is what
    // makes the loop counter-clockwise in (u, v), and solveLoopMappingSystem depends on it to tell
    // an inner angle from an outer one.
    const double e2[3] = {normal[1] * e1[2] - normal[2] * e1[1], normal[2] * e1[0] - normal[0] * e1[2],
                          normal[0] * e1[1] - normal[1] * e1[0]};
    u.assign(static_cast<size_t>(m), 0.0);
    v.assign(static_cast<size_t>(m), 0.0);
    for (int i = 0; i < m; ++i) {
        const double* p = points.data() + 3 * i;
        const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        u[static_cast<size_t>(i)] = d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2];
        v[static_cast<size_t>(i)] = d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2];
    }
    return true;
}

// The angle (radians) a side turns through along its edges, sampled on
// each edge (turns between its edges aside); -1 when an edge gives no
// point.
double sideTurn(ISuperMeshEdge* side)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, static_cast<int>(edges.size()))));
    double turn = 0.0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            return -1.0;
        std::array<double, 3> before{}, at{};
        double chord[3] = {0.0, 0.0, 0.0};
        // Starts afresh for each edge, which is what keeps the corner between two edges of the
        // side out of the sum.
        bool haveChord = false;
        for (int k = 0; k <= kSamplesPerUse; ++k) {
            std::array<double, 3> p{};
            if (edge->queryPointAtParameter(static_cast<double>(k) / kSamplesPerUse, p.data()) != 0 ||
                !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                return -1.0;
            if (k == 0) {
                at = p;
                continue;
            }
            before = at;
            at = p;
            const double next[3] = {at[0] - before[0], at[1] - before[1], at[2] - before[2]};
            const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
            // Two equal samples give a chord without direction. It is passed over and the last
            // real chord is kept, so the turn across the repeated point is still counted.
            if (!(length > 0.0))
                continue;
            if (haveChord) {
                const double cross[3] = {chord[1] * next[2] - chord[2] * next[1], chord[2] * next[0] - chord[0] * next[2],
                                         chord[0] * next[1] - chord[1] * next[0]};
                const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
                const double cosine = chord[0] * next[0] + chord[1] * next[1] + chord[2] * next[2];
                // atan2 takes the cross product's length and the dot product, both scaled by the
                // same two chord lengths, so the chords need not be normalised.
                turn += std::atan2(sine, cosine);
            }
            std::copy_n(next, 3, chord);
            haveChord = true;
        }
    }
    return turn;
}

// A fillet by its geometry face: a block answers no fillet of its own, its
// geometry face is its base face's.
bool isFilletByGeometry(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return face->isFillet() || (geometry != nullptr && geometry->isFillet());
}

// The surface parameters of a corner vertex of a block: its node's on the
// block or its base face, else its point projected through the base face's
// triangle map.  False when neither gives finite values.
bool cornerParameters(IMeshFace* block, IMeshVertex* vertex, double uv[2])
{
    IMeshFace* base = block->queryBaseFace() != nullptr ? block->queryBaseFace() : block;
    INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
    const auto finite = [&]() { return std::isfinite(uv[0]) && std::isfinite(uv[1]); };
    if (node != nullptr) {
        // The block is asked before its base face. Each answer must also be finite to count, since
        // finite() reads uv as the call has just left it; otherwise the next owner or the
        // projection is tried.
        for (IMeshFace* owner : {block, base}) {
            IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(owner);
            if (geometry != nullptr && node->queryParametricLocation(geometry, uv) && finite())
                return true;
        }
    }
    double xyz[3];
    ITriangleMap* map = base->getTriangleMap();
    return map != nullptr && vertexPoint(vertex, xyz) && map->ProjectPointTo2D(xyz, uv, 0) == 0 && finite();
}

// The corner list of a block whose corner vertices were found, with their
// surface parameters; a corner without parameters leaves the list empty.
void storeCornerParameters(IMeshFace* block, int count, IMeshVertex* const* corners)
{
    // Values beyond count stay 0, so a three-cornered block hands over three used entries. Nothing
    // is set on the block until all corners have parameters, or one fails and the list is emptied.
    double u[4] = {0.0, 0.0, 0.0, 0.0}, v[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < count && k < 4; ++k) {
        double uv[2] = {0.0, 0.0};
        if (!cornerParameters(block, corners[k], uv)) {
            block->setCornerParameters(0, nullptr, nullptr);
            return;
        }
        u[k] = uv[0];
        v[k] = uv[1];
    }
    block->setCornerParameters(std::min(count, 4), u, v);
}

}  // namespace

// Gives the position of each vertex and its surface parameters on the triangle map of the base
// face, or of the face itself when it has no base. All failures give 96. The arrays are filled in
// order, so entries before the failing vertex are already written.
int qorSurfaceFreeMapMesher::queryVertexPoints(IMeshFace* face, int count, IMeshVertex* const* vertices, double* x,
                                               double* y, double* z, double* u, double* v)
{
    if (face == nullptr || count < 0 || (count > 0 && (vertices == nullptr || x == nullptr || y == nullptr ||
                                                       z == nullptr || u == nullptr || v == nullptr)))
        return 96;
    IMeshFace* base = face->queryBaseFace() != nullptr ? face->queryBaseFace() : face;
    ITriangleMap* map = base->getTriangleMap();
    if (map == nullptr)
        return 96;
    for (int i = 0; i < count; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0}, uv[2] = {0.0, 0.0};
        if (!vertexPoint(vertices[i], xyz) || map->ProjectPointTo2D(xyz, uv, 0) != 0 || !std::isfinite(uv[0]) ||
            !std::isfinite(uv[1]))
            return 96;
        x[i] = xyz[0];
        y[i] = xyz[1];
        z[i] = xyz[2];
        u[i] = uv[0];
        v[i] = uv[1];
    }
    return 0;
}

// Finds up to four corners of a swept wall face where its single loop changes between
// sweep-direction edges and others. Gives 1 when the face does not qualify (null, no wall state,
// or a cylinder), 17 when its loop does not have exactly vertexCount uses, else the code of
// queryVertexPoints. Fewer than four corners still gives 0; the null entries left in records tell
// how many were found. Each output array may be null.
int qorSurfaceFreeMapMesher::findCornerEdgePoints(IMeshFace* face, int vertexCount, IMeshVertex** records,
                                                  double* points, double* u, double* v)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    if (face == nullptr || face->queryWallState() == 0 || (geometry != nullptr && geometry->isCylindrical() != 0))
        return 1;
    for (int k = 0; k < 4; ++k) {
        if (records != nullptr)
            records[k] = nullptr;
        if (u != nullptr)
            u[k] = 0.0;
        if (v != nullptr)
            v[k] = 0.0;
    }
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    LoopUses uses;
    if (loops.size() != 1 || loops.front() == nullptr || readLoopUses(loops.front(), uses) != 0)
        return 17;
    const int n = static_cast<int>(uses.edges.size());
    if (n < 1 || n != vertexCount)
        return 17;
    for (int i = 0; i < n; ++i)
        if (uses.edges[static_cast<size_t>(i)] == nullptr || uses.starts[static_cast<size_t>(i)] == nullptr)
            return 17;
    // Use i starts where use i - 1 ends: a corner where exactly one of the
    // two runs along the sweep.
    std::vector<char> corner(static_cast<size_t>(n), 0);
    int found = 0;
    // The changes are counted round the closed loop, use 0 being compared with the last one. With
    // uses cross, cross, sweep, cross, sweep, the starts of uses 0, 2, 3 and 4 are corners, while
    // use 1 follows another cross edge and is none. The search stops at the fourth.
    for (int i = 0; i < n && found < 4; ++i) {
        const bool before = uses.edges[static_cast<size_t>((i + n - 1) % n)]->isSweepDirectionEdge();
        const bool after = uses.edges[static_cast<size_t>(i)]->isSweepDirectionEdge();
        if (before != after) {
            corner[static_cast<size_t>(i)] = 1;
            ++found;
        }
    }
    std::vector<double> x(static_cast<size_t>(n)), y(x), z(x), pu(x), pv(x);
    const int code = queryVertexPoints(face, n, uses.starts.data(), x.data(), y.data(), z.data(), pu.data(), pv.data());
    if (code != 0)
        return code;
    int k = 0;
    for (int i = 0; i < n && k < 4; ++i) {
        if (corner[static_cast<size_t>(i)] == 0)
            continue;
        const size_t at = static_cast<size_t>(i);
        if (points != nullptr) {
            points[3 * k] = x[at];
            points[3 * k + 1] = y[at];
            points[3 * k + 2] = z[at];
        }
        if (u != nullptr)
            u[k] = pu[at];
        if (v != nullptr)
            v[k] = pv[at];
        if (records != nullptr)
            records[k] = uses.starts[at];
        ++k;
    }
    return 0;
}

// Finds for each point a loop vertex of the face lying on it, and gives 17 as soon as one point
// has none. The entries of vertices before that point are then already filled, so the array is
// usable only after 0.
int qorSurfaceFreeMapMesher::matchPointsToVertices(IMeshFace* face, int vertexCount, IMeshVertex** vertices,
                                                   int pointCount, const double* xs, const double* ys, const double* zs)
{
    if (face == nullptr || pointCount < 0 || pointCount > vertexCount ||
        (pointCount > 0 && (vertices == nullptr || xs == nullptr || ys == nullptr || zs == nullptr)))
        return 17;
    std::vector<IMeshVertex*> candidates;
    std::vector<std::array<double, 3>> at;
    for (IMeshLoop* loop : qorFaceLists::loops(face)) {
        LoopUses uses;
        if (loop == nullptr || readLoopUses(loop, uses) != 0)
            continue;
        // A vertex may start uses in more than one loop or more than once in one. It is kept once,
        // so that it cannot be handed to two points as two candidates.
        for (IMeshVertex* vertex : uses.starts) {
            std::array<double, 3> xyz{};
            if (vertex != nullptr && vertexPoint(vertex, xyz.data()) &&
                std::find(candidates.begin(), candidates.end(), vertex) == candidates.end()) {
                candidates.push_back(vertex);
                at.push_back(xyz);
            }
        }
    }
    // The match distance is relative to the face's extent.
    double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
    for (size_t c = 0; c < at.size(); ++c)
        for (int d = 0; d < 3; ++d) {
            low[d] = c == 0 ? at[c][static_cast<size_t>(d)] : std::min(low[d], at[c][static_cast<size_t>(d)]);
            high[d] = c == 0 ? at[c][static_cast<size_t>(d)] : std::max(high[d], at[c][static_cast<size_t>(d)]);
        }
    const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2], 0.0});
    // On a face 50 long the distance is 5e-5. When all candidates coincide the extent is 0, and 1
    // stands in so that the tolerance does not vanish.
    const double tolerance = 1e-6 * (extent > 0.0 ? extent : 1.0);
    std::vector<char> taken(candidates.size(), 0);
    for (int i = 0; i < pointCount; ++i) {
        const double p[3] = {xs[i], ys[i], zs[i]};
        vertices[i] = nullptr;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return 17;
        // The first free vertex within the tolerance is taken, not the nearest, and then no later
        // point can have it. Two equal points thus need two vertices at that place.
        for (size_t c = 0; c < candidates.size(); ++c)
            if (taken[c] == 0 && squaredDistance(p, at[c].data()) <= tolerance * tolerance) {
                taken[c] = 1;
                vertices[i] = candidates[c];
                break;
            }
        if (vertices[i] == nullptr)
            return 17;
    }
    return 0;
}

// Run by countBlocksOfFace once the block has its counts. Frozen edges keep the spacing they have.
void qorSurfaceFreeMapMesher::markMappedFaceEdges(IMeshFace* face)
{
    for (IMeshEdge* edge : qorFaceLists::edges(face))
        if (edge != nullptr && !edge->isFrozen())
            edge->setUniformSpacing(1);
}

// Lets assignBlockSides use the corners of getCornersC: the block must be virtual and its base
// face decomposed into two blocks or more.
bool qorSurfaceFreeMapMesher::passesBlockCountTest(IMeshFace* block)
{
    if (block == nullptr || !block->isVirtual())
        return false;
    IMeshFace* base = block->queryBaseFace();
    return base != nullptr && base->isBlockDecomposed() && base->queryNumVirtualFaces() >= 2;
}

// Picks the points whose inner angle, in degrees, lies strictly between the two limits, as indices
// in loop order. The loop must turn counter-clockwise in (u, v), as layLoopIntoItsPlane gives it.
// The answer is 3 or 4, the number of corners, or 0 when there are fewer, a fifth one, a value
// that is not finite or no extent. After 0 the corners array may be partly written.
int qorSurfaceFreeMapMesher::solveLoopMappingSystem(int n, const double* u, const double* v, const double limits[2],
                                                    int corners[4])
{
    if (n < 3 || u == nullptr || v == nullptr || corners == nullptr || !(limits[0] < limits[1]))
        return 0;
    // The loop's extent: points closer than a millionth of it are one.
    double low[2] = {u[0], v[0]}, high[2] = {u[0], v[0]};
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(u[i]) || !std::isfinite(v[i]))
            return 0;
        low[0] = std::min(low[0], u[i]);
        low[1] = std::min(low[1], v[i]);
        high[0] = std::max(high[0], u[i]);
        high[1] = std::max(high[1], v[i]);
    }
    const double apart = 1e-6 * std::max(high[0] - low[0], high[1] - low[1]);
    if (!(apart > 0.0))
        return 0;
    // Walks from a point forwards or backwards to the first one that lies apart from it, so that
    // repeated points do not yield a zero direction. The double remainder keeps the index in range
    // when stepping back: from 0 with step -1 and n = 64, -1 becomes 63. Gives -1 when all points
    // coincide with the first.
    const auto distinct = [&](int from, int step) {
        for (int k = 1; k < n; ++k) {
            const int j = ((from + step * k) % n + n) % n;
            if (std::hypot(u[j] - u[from], v[j] - v[from]) > apart)
                return j;
        }
        return -1;
    };
    int found = 0;
    for (int i = 0; i < n; ++i) {
        // Of a run of coinciding points only the first is judged; otherwise one corner would be
        // counted several times.
        if (std::hypot(u[i] - u[(i + n - 1) % n], v[i] - v[(i + n - 1) % n]) <= apart)
            continue;
        const int before = distinct(i, -1), after = distinct(i, 1);
        if (before < 0 || after < 0)
            return 0;
        const double ax = u[i] - u[before], ay = v[i] - v[before];
        const double bx = u[after] - u[i], by = v[after] - v[i];
        // The turn from the incoming to the outgoing direction is taken off 180. At a corner of a
        // square, (1, 0) then (0, 1) turns by 90 and gives 90; a straight run gives 180, and a
        // re-entrant right angle turns by -90 and gives 270. With limits 35 and 145 only the first
        // is a corner.
        const double angle = 180.0 - std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / M_PI;
        if (angle > limits[0] && angle < limits[1]) {
            if (found == 4)
                return 0;
            corners[found++] = i;
        }
    }
    return found == 3 || found == 4 ? found : 0;
}

// Tests whether four points (twelve doubles) each find a vertex of the face. The vertices are
// thrown away and the answer is 4 or 0, so assignBlockSides matches the points again to get them.
int qorSurfaceFreeMapMesher::checkFourCorners(IMeshFace* face, const double* points)
{
    IMeshVertex* vertices[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face == nullptr || points == nullptr)
        return 0;
    if (matchCornerVertices(4, points, face, nullptr, vertices) != 0)
        return 0;
    return 4;
}

// Puts the corners into the direction of the loop, keeping corner 0 in place. Gives 0 when they
// already run that way, 1 when they were reversed and -1 when they cannot be placed; a null fourth
// corner means three sides. It chooses between two directions and does not sort: corners that
// cross over are caught in createSides by the count of uses taken.
int qorSurfaceFreeMapMesher::orderCorners(int useCount, IMeshVertex* const* starts, IMeshVertex* corners[4])
{
    if (useCount <= 1)
        return 0;
    if (starts == nullptr || corners == nullptr || corners[0] == nullptr || corners[1] == nullptr ||
        corners[2] == nullptr)
        return -1;
    const int sideCount = corners[3] == nullptr ? 3 : 4;
    int first = -1;
    for (int i = 0; i < useCount && first < 0; ++i)
        if (starts[i] == corners[0])
            first = i;
    if (first < 0)
        return -1;
    // Walking on from corner 0: corner 1 must come before the last corner.
    for (int k = 1; k < useCount; ++k) {
        IMeshVertex* v = starts[(first + k) % useCount];
        if (v == corners[1])
            return 0;
        if (v == corners[sideCount - 1] || (sideCount == 4 && v == corners[2])) {
            // For corners A, B, C, D on a loop running A, D, C, B the walk from A meets D first,
            // and reversing all but A gives A, D, C, B.
            std::reverse(corners + 1, corners + sideCount);
            return 1;
        }
    }
    return -1;
}

// Builds the side from a to b out of the uses between them in loop order. The corners must already
// follow the loop, as orderCorners leaves them; with a and b exchanged it would gather the rest of
// the loop instead. A null result means that no side was made.
ISuperMeshEdge* qorSurfaceFreeMapMesher::createSide(IMeshFace* face, IMeshLoop* loop, IMeshVertex* a, IMeshVertex* b,
                                                    int useCount, IMeshEdge* const* uses, IMeshVertex* const* starts)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (face == nullptr || loop == nullptr || a == nullptr || b == nullptr || useCount < 1 || uses == nullptr ||
        starts == nullptr || factory == nullptr)
        return nullptr;
    int from = -1, to = -1;
    for (int i = 0; i < useCount; ++i) {
        if (from < 0 && starts[i] == a)
            from = i;
        if (to < 0 && starts[i] == b)
            to = i;
    }
    // The use ending at b is the one before the use starting at b.
    if (from < 0 || to < 0 || from == to)
        return nullptr;
    std::vector<IMeshEdge*> run;
    // The run may pass the end of the list: with six uses, from = 4 and to = 1 it takes uses 4, 5
    // and 0. If from equalled to, it would be empty, which is why that case is turned away above.
    for (int i = from; i != to; i = (i + 1) % useCount)
        run.push_back(uses[i]);
    for (IMeshEdge* edge : run)
        if (edge == nullptr)
            return nullptr;
    ISuperMeshEdge* side = factory->createSuperMeshEdge(static_cast<int>(run.size()), run.data(), face);
    if (side == nullptr)
        return nullptr;
    IMeshVertex* ends[2] = {a, b};
    side->setEndVertices(ends);
    return side;
}

// Reads the points, angles and vertices of the block's single loop into lists that are emptied
// first. Counts are set only on success, so after a nonzero code pointCount and vertexCount are
// not to be used.
int qorSurfaceFreeMapMesher::collectLoopPoints(IMeshFace* face, LoopPointLists& points)
{
    points = LoopPointLists();
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr)
        return 1;
    IMeshLoop* loop = loops.front();
    IMeshFace* owner = face->queryBaseFace() != nullptr ? face->queryBaseFace() : face;
    IFace* geometry = owner->queryGeomFace();
    const int facetNodes = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
    if (facetNodes < 1)
        return 1;
    // The lists have room for twice the larger of the facet nodes and the uses plus one, and 8
    // more: 100 facet nodes and 4 uses give 208. The facet count is that of the base face's
    // geometry, which is at hand for a block too.
    const size_t room = 2 * static_cast<size_t>(std::max(facetNodes, loop->queryNumEdges() + 1)) + 8;
    points.records.assign(room, 0);
    for (std::vector<double>* list : {&points.u, &points.v, &points.x, &points.y, &points.z, &points.angles})
        list->assign(room, 0.0);
    points.vertices.assign(room, nullptr);
    // n goes in as the room in the lists and comes back as the number of points, so it is checked
    // against the room before it is kept.
    int n = static_cast<int>(room), numVertices = 0;
    const int code = CUtilMeshFace::getLoopCornerAnglesForLoop(
        face, loop, &n, points.records.data(), points.u.data(), points.v.data(), points.x.data(), points.y.data(),
        points.z.data(), points.angles.data(), &numVertices, points.vertices.data(), points.vertexIndices);
    if (code != 0)
        return code;
    if (n < 0 || n > static_cast<int>(room))
        return 1;
    points.pointCount = n;
    points.vertexCount = numVertices;
    return 0;
}

// Cuts the loop into three or four sides between the corners and hands them to the loop. A
// sideCount of 3 or a null fourth corner makes three sides. Gives 21 when the face does not have a
// single loop, 18 when its uses cannot be read, -1 when the corners do not lie along it, 1 for
// missing, equal or crossed corners and 29 when a side cannot be made. The caller's corners are
// copied, so the reordering does not reach them.
int qorSurfaceFreeMapMesher::createSides(IMeshFace* face, IMeshVertex* const cornersIn[4], int sideCount)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr)
        return 21;
    IMeshLoop* loop = loops.front();
    LoopUses uses;
    if (readLoopUses(loop, uses) != 0)
        return 18;
    if (cornersIn == nullptr)
        return 1;
    IMeshVertex* corners[4] = {cornersIn[0], cornersIn[1], cornersIn[2], sideCount == 3 ? nullptr : cornersIn[3]};
    const int sides = corners[3] == nullptr ? 3 : 4;
    const int useCount = static_cast<int>(uses.edges.size());
    if (orderCorners(useCount, uses.starts.data(), corners) < 0)
        return -1;
    if (CMeshGeomFactory::getInstance() == nullptr)
        return 29;
    ISuperMeshEdge* made[4] = {nullptr, nullptr, nullptr, nullptr};
    int taken = 0;
    for (int k = 0; k < sides; ++k) {
        IMeshVertex* a = corners[k];
        IMeshVertex* b = corners[(k + 1) % sides];
        if (a == nullptr || b == nullptr || a == b)
            return 1;
        made[k] = createSide(face, loop, a, b, useCount, uses.edges.data(), uses.starts.data());
        if (made[k] == nullptr)
            return 29;
        taken += made[k]->queryNumEdges();
        // Sides that follow each other once round take exactly useCount uses; more means that the
        // corners cross. For corners A, B, C, D on a loop A, C, B, D, orderCorners gives A, D, C,
        // B: the side A to D takes 3 uses and D to C takes 2, and 5 is more than 4.
        if (taken > useCount)
            return 1;
    }
    // Set only after all sides are made, so a failure above does not put a partial set on the
    // loop. With three sides the last entry stays null.
    loop->setSides(made);
    for (int k = 0; k < sides; ++k) {
        // The turn along an arc is its length over its radius: measured
        // along the side's edges it does not depend on the model's unit.
        double turn = sideTurn(made[k]);
        if (turn < 0.0) {
            const double radius = made[k]->queryMeanCurveRadius();
            // Used when an edge gave no point. A side of length 10 and mean radius 20 turns by 0.5
            // and is curved; with radius 40 it turns by 0.25 and is not. Without a usable radius
            // it is taken as curved.
            turn = radius > kSmallRadius ? made[k]->queryLength() / radius : kCurvedSideTurn + 1.0;
        }
        if (turn > kCurvedSideTurn)
            made[k]->markCurved();
    }
    return 0;
}

// Gives each point a loop vertex of its own: one lying on the point, or on fillets and flagged
// surfaces the nearest one within reach. A point left without a vertex ends the search with 17,
// and out then holds only part of the answer. Points are served in order, so an earlier point may
// take a vertex that a later one would also have matched.
int qorSurfaceFreeMapMesher::matchCornerVertices(int count, const double* points, IMeshFace* face,
                                                 IMeshVertex* const* preset, IMeshVertex** out)
{
    if (count < 1 || points == nullptr || face == nullptr || out == nullptr)
        return 17;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    std::vector<IMeshVertex*> candidates;
    std::vector<std::array<double, 3>> at;
    double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
    for (IMeshLoop* loop : loops) {
        LoopUses uses;
        if (loop == nullptr || readLoopUses(loop, uses) != 0)
            continue;
        for (IMeshVertex* v : uses.starts) {
            std::array<double, 3> p{};
            if (v == nullptr || std::find(candidates.begin(), candidates.end(), v) != candidates.end() ||
                !vertexPoint(v, p.data()))
                continue;
            // The first candidate starts the box, recognised by the list still being empty, so
            // this has to come before the push_back.
            for (int d = 0; d < 3; ++d) {
                low[d] = candidates.empty() ? p[static_cast<size_t>(d)] : std::min(low[d], p[static_cast<size_t>(d)]);
                high[d] = candidates.empty() ? p[static_cast<size_t>(d)] : std::max(high[d], p[static_cast<size_t>(d)]);
            }
            candidates.push_back(v);
            at.push_back(p);
        }
    }
    if (candidates.empty())
        return 17;
    // Exact matches within a millionth of the face's extent (squared).
    const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // Squared to compare with squaredDistance. For an extent of 100 the distance is about 1.19e-4.
    const double exact = std::pow(1.1920928955078125e-6 * (extent > 0.0 ? extent : 1.0), 2);
    // Nearest candidates closer than the closest two consecutive points.
    double c = std::numeric_limits<double>::infinity();
    // Bounding the nearest search by the shortest gap between successive points keeps a point from
    // reaching for a vertex as far off as its neighbour. A single point is its own neighbour, so
    // its bound is 0 and just an exact match can serve it.
    for (int i = 0; i < count; ++i)
        c = std::min(c, squaredDistance(points + 3 * i, points + 3 * ((i + 1) % count)));
    // A fillet, and a block on a cylinder, take the nearest vertex when
    // none lies at the point.
    const bool loose = isFilletByGeometry(face) || CUtilMeshFace::isVirtualFaceOnFlaggedSurface(face);
    std::vector<bool> free(candidates.size(), true);
    bool frozenCorner = false;
    for (int i = 0; i < count; ++i) {
        out[i] = nullptr;
        size_t nearest = candidates.size();
        double best = c;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (!free[k])
                continue;
            const double d = squaredDistance(points + 3 * i, at[k].data());
            // An exact match ends the search at once, even if a nearer candidate was to come. It
            // is accepted whether or not the face is loose.
            if (d <= exact) {
                out[i] = candidates[k];
                free[k] = false;
                nearest = candidates.size();
                break;
            }
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        if (out[i] == nullptr && nearest < candidates.size() && loose) {
            out[i] = candidates[nearest];
            free[nearest] = false;
        }
        if (out[i] == nullptr)
            return 17;
        frozenCorner = frozenCorner || out[i]->isFrozen();
    }
    // One frozen corner replaces the whole set by the preset corners, not that corner alone, so
    // that the four still belong together. checkFourCorners and assignBlockSides pass no preset
    // and keep the vertices found.
    if (frozenCorner && preset != nullptr)
        for (int i = 0; i < count; ++i)
            out[i] = preset[i];
    return 0;
}

// Gives the blocks of a face their sides, block by block. A block that does not suit is passed
// over and the others go on, so 0 does not mean that all have sides; hasMapSides tells that later.
// A geometry without facet nodes ends the whole run with 1, leaving blocks already done as they
// are.
int qorSurfaceFreeMapMesher::assignBlockSides(IMeshFace* face)
{
    qorFreeMapParameterBlock parameters;
    qorRunState::getFreeMapParameterBlock(parameters);
    const bool blockIntervals = parameters.zEntry6.i1 == 1;
    for (IMeshFace* block : blocksOfFace(face)) {
        // Box-shaped blocks and rings are meshed as they are.
        if (block->isBoxWithHole() || block->queryNumLoops() != 1)
            continue;
        if (block->isFrozen() || block->isMeshed())
            continue;
        IMeshFace* owner = block->queryBaseFace() != nullptr ? block->queryBaseFace() : block;
        IFace* geometry = owner->queryGeomFace();
        const int facetNodes = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
        if (facetNodes < 1)
            return 1;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(block);
        if (loops.size() != 1 || loops.front() == nullptr)
            continue;
        IMeshLoop* loop = loops.front();
        LoopPointLists loopPoints;
        try {
            // The points gathered here serve to decide whether the block has enough points and
            // vertices. The corner search below works on its own denser samples.
            if (collectLoopPoints(block, loopPoints) != 0)
                continue;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (...) {
            // The mesher's own Error is passed on above. Any other exception costs this block its
            // sides, unless this call throws again.
            qorRethrowIfNotBuiltOrAborted();
            continue;
        }
        const int n = loopPoints.pointCount, numVertices = loopPoints.vertexCount;
        if (n < 3 || numVertices < 3)
            continue;
        // Clears sides from an earlier run before new ones are sought, so that a block passed over
        // from here on does not keep old ones.
        block->resetMapSides();

        // Corners the decomposition left on the block.
        bool solved = false;
        IMeshVertex* preset[4] = {nullptr, nullptr, nullptr, nullptr};
        // The three sources are asked in turn and the first that yields four corners decides. If
        // its sides cannot be made, the block is given up; neither the next source nor the angles
        // are tried.
        if (block->hasBlockMarkA() && numVertices > 3 && block->getCornersA(preset) == 4) {
            if (createSides(block, preset, 4) != 0)
                continue;
            solved = true;
        } else if (qorFreeMesherFaceValues::queryOuterLoopFlag(block) != 0 && numVertices > 3 && block->getCornersB(preset) == 4) {
            if (createSides(block, preset, 4) != 0)
                continue;
            solved = true;
        } else if (passesBlockCountTest(block) && numVertices > 3 && block->getCornersC(preset) == 4) {
            if (createSides(block, preset, 4) != 0) {
                block->resetMapSides();
                continue;
            }
            solved = true;
        }

        // Else the corners its loop's angles give, found on the loop's
        // points laid into its plane (a block's loop points are its
        // vertices alone, whose angles say nothing of its sides): a fillet
        // block by the loop mapping solve (three corners make it
        // three-sided), any other by the corner window and the four-corner
        // test, the solve standing in when they fail.  The corners found
        // are kept on the block with their surface parameters.
        if (!solved) {
            // Degrees: a corner may differ from a right angle by up to 55 either way.
            const double limits[2] = {35.0, 145.0};
            std::vector<double> points, u, v;
            if (!layLoopIntoItsPlane(loop, points, u, v))
                continue;
            const int m = static_cast<int>(u.size());
            int corners[4] = {0, 0, 0, 0};
            int numCorners = 4;
            double at[12];
            IMeshVertex* found[4] = {nullptr, nullptr, nullptr, nullptr};
            // The indices found in (u, v) also index the sampled points, so the corners are taken
            // in space, where the vertices are matched. numCorners is captured by reference and
            // must be set before the call; at has room for four triples.
            const auto cornerPoints = [&]() {
                for (int k = 0; k < numCorners; ++k)
                    std::copy_n(points.data() + 3 * corners[k], 3, at + 3 * k);
            };
            if (isFilletByGeometry(block)) {
                numCorners = solveLoopMappingSystem(m, u.data(), v.data(), limits, corners);
                if (numCorners != 3 && numCorners != 4)
                    continue;
                cornerPoints();
            } else {
                bool four = false;
                // Finding corners by angle is not enough: a sample inside an edge can pass the
                // window without a vertex near it. The four are accepted here only if each also
                // matches a vertex.
                if (findFaceCorners(m, u.data(), v.data(), limits, corners) == 1) {
                    cornerPoints();
                    four = checkFourCorners(block, at) == 4;
                }
                if (!four) {
                    // Unlike a fillet block, any other block needs exactly four corners here. One
                    // with three is left without sides.
                    if (solveLoopMappingSystem(m, u.data(), v.data(), limits, corners) != 4)
                        continue;
                    cornerPoints();
                }
            }
            // Sharp samples at indices that are multiples of 16 are vertices and match exactly. A
            // sample between them is moved to a near vertex on a fillet or flagged surface;
            // elsewhere it fails and the block is given up.
            if (matchCornerVertices(numCorners, at, block, nullptr, found) != 0) {
                block->resetMapSides();
                continue;
            }
            storeCornerParameters(block, numCorners, found);
            if (createSides(block, found, numCorners) != 0) {
                block->resetMapSides();
                continue;
            }
        }
        // Tested last, because it judges a block whose sides are in place. A nonzero answer takes
        // them away again.
        if (blockIntervals && checkFilletRatios(block) != 0) {
            block->resetMapSides();
            continue;
        }
    }
    return 0;
}

namespace {

constexpr int kBlockMapStatus = 4;
// Most elements of one block's grid, and of one edge.
constexpr double kMostBlockElements = 1e8;
// longestElements stops raising an edge here, which also bounds the walk in solveBlockCounts.
constexpr int kMostEdgeCount = 1000000;

// An edge whose nodes are placed already keeps its count.
bool holdsItsMesh(IMeshEdge* edge)
{
    // A master fixes the count of an ordinary edge but not of a virtual one, which stays free to
    // take a new count.
    return edge->isFrozen() || edge->isFrozenDataLoaded() || (!edge->isVirtual() && edge->hasMasterEdge());
}

// The list may still hold null entries; solveBlockCounts turns them away.
std::vector<IMeshEdge*> edgesOfSide(ISuperMeshEdge* side)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, static_cast<int>(edges.size()))));
    return edges;
}

}  // namespace

// Counts the blocks of each suitable face in turn. The first nonzero code is returned at once, so
// later faces stay uncounted, while a face whose blocks merely do not agree gives 0 and does not
// stop the run.
int qorSurfaceFreeMapMesher::countBlockFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            // A face the decomposition gave up on keeps its blocks as they
            // are.
            if (face == nullptr || !face->isBlockDecomposed() || face->queryNumVirtualFaces() < 2 ||
                face->isFrozen() || face->isMeshed() || face->isCircleShaped() || !face->isMultiblockAllowed())
                continue;
            // A fillet takes part only when it carries one of the two block marks.
            if (face->isFillet() && !face->hasBlockMarkA() && !face->hasBlockMarkB())
                continue;
            const int code = countBlocksOfFace(face);
            if (code != 0)
                return code;
        }
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Gathers the blocks with four usable sides, solves their counts together and marks them as
// mapped. sided and sidesOf run in parallel, one entry per block. Three-sided blocks, whose fourth
// side is null, are not gathered.
int qorSurfaceFreeMapMesher::countBlocksOfFace(IMeshFace* face)
{
    // On a face that is no cylinder, fillet and cylinder blocks are left to
    // their own rules.
    IFace* geometry = face->queryGeomFace();
    const int kind = geometry != nullptr && geometry->isCylindrical() != 0 ? 5 : 1;
    std::vector<IMeshFace*> sided;
    std::vector<std::array<ISuperMeshEdge*, 4>> sidesOf;
    for (IMeshFace* block : blocksOfFace(face)) {
        std::array<ISuperMeshEdge*, 4> four{nullptr, nullptr, nullptr, nullptr};
        IMeshFace* kept = nullptr;
        if (block->isFrozen() || block->isMeshed() || !block->hasMapSides() || qorSurfaceFreeMapMesher::selectFaces(1, kind, &block, &kept) != 1 ||
            block->getMapSides(four.data()) != 4)
            continue;
        if (std::find(four.begin(), four.end(), nullptr) != four.end())
            continue;
        sided.push_back(block);
        sidesOf.push_back(four);
    }
    if (sided.empty())
        return 0;

    const int solved = solveBlockCounts(face, sidesOf, false);
    if (solved == kBlockSidesUnusable)
        return 0;
    // Blocks left unassigned keep their status and are meshed freely.
    if (solved == kBlockCountsDisagree) {
        // All gathered blocks lose their sides, not just those that disagree, since shared edges
        // tie their counts together and no set of counts was reached.
        for (IMeshFace* block : sided)
            block->resetMapSides();
        return 0;
    }
    if (solved != 0)
        return solved;
    // The type is set after the counts are on the edges, so a block is not marked as mapped when
    // solving failed.
    for (IMeshFace* block : sided) {
        block->setMeshType(kBlockMapStatus);
        markMappedFaceEdges(block);
    }
    return 0;
}

// Finds one count per edge so that facing sides of every block agree: side 0 with 2, and 1 with 3.
// A null fourth side marks a three-sided block, in which sides 0 and 2 face each other and side 1
// lies between them. Counts are worked out in a local table and reach the edges only when all
// blocks agree, so a disagreement leaves the edges untouched.
int qorSurfaceFreeMapMesher::solveBlockCounts(IMeshFace* face, const std::vector<std::array<ISuperMeshEdge*, 4>>& sidesOf,
                                              bool evenThreeSided)
{
    // The edges of the sides, each with its count: an edge holding its mesh
    // keeps it (a slave its master's), any other starts from its length at
    // the element size.
    double size = 0.0;
    face->queryElementSize(&size);
    struct EdgeCount {
        IMeshEdge* edge;
        double length;
        int count;
        bool held;
    };
    std::vector<EdgeCount> edges;
    // An edge shared by two blocks has a single entry here. Raising its count for one block
    // therefore raises it for the other, which is how a count travels across the split edges.
    std::unordered_map<IMeshEdge*, size_t> indexOf;
    // Per block and side: the indices of its edges.
    std::vector<std::array<std::vector<size_t>, 4>> members(sidesOf.size());
    for (size_t b = 0; b < sidesOf.size(); ++b)
        for (size_t k = 0; k < 4; ++k) {
            ISuperMeshEdge* side = sidesOf[b][k];
            if (side == nullptr)
                continue;
            for (IMeshEdge* edge : edgesOfSide(side)) {
                if (edge == nullptr)
                    return kBlockSidesUnusable;
                // emplace offers the index the edge would get and changes nothing if the edge is
                // known. The push_back below must follow for a new edge, or the index would point
                // past the list.
                const auto found = indexOf.emplace(edge, edges.size());
                if (found.second) {
                    const double length = edge->queryLength();
                    if (!std::isfinite(length))
                        return kBlockSidesUnusable;
                    const bool held = holdsItsMesh(edge);
                    IMeshEdge* carrier = held && edge->hasMasterEdge() && edge->queryMasterEdge() != nullptr
                                             ? edge->queryMasterEdge()
                                             : edge;
                    // A held edge counts its intervals, one less than its nodes: a master with 6
                    // nodes gives 5. Without nodes it gives 0 and not -1.
                    edges.push_back({edge, length,
                                     held ? std::max(carrier->queryNumNodes() - 1, 0) : countForLength(length, size),
                                     held});
                }
                members[b][k].push_back(found.first->second);
            }
        }
    const auto total = [&](const std::vector<size_t>& side) {
        long long sum = 0;
        for (size_t e : side)
            sum += edges[e].count;
        return sum;
    };
    // The edge of the side that takes one element more: not held, of the
    // longest elements; none when every edge is held or at its cap.
    const auto longestElements = [&](const std::vector<size_t>& side) {
        // Compares length over count by cross multiplication, so a count of 0 needs no division.
        // Length 10 in 4 elements against length 6 in 2: 6 * 4 = 24 exceeds 10 * 2 = 20, so the
        // second, with elements of 3 against 2.5, is chosen. On a tie the earlier edge stays.
        size_t best = edges.size();
        for (size_t e : side)
            if (!edges[e].held &&
                (best == edges.size() || edges[e].length * edges[best].count > edges[best].length * edges[e].count))
                best = e;
        return best != edges.size() && edges[best].count >= kMostEdgeCount ? edges.size() : best;
    };

    // Opposite sides of every block to one count: the side of fewer
    // elements takes more on its edge of the longest elements, until all
    // blocks agree (counts only rise, so the walk ends; a side of held
    // edges cannot rise).
    bool settled = false, stuck = false;
    // A bound in case the counts keep chasing each other; two blocks with seven edges get 128 * 8
    // * 3 = 3072 rounds. Running out of rounds leaves settled false and is treated as a
    // disagreement.
    const size_t rounds = 128 * (edges.size() + 1) * (sidesOf.size() + 1);
    for (size_t round = 0; round < rounds && !settled && !stuck; ++round) {
        // Assumed until a block proves otherwise. A change in one block can upset another already
        // passed, so the walk ends only after a full round in which nothing was raised.
        settled = true;
        for (size_t b = 0; b < sidesOf.size() && !stuck; ++b) {
            const bool three = sidesOf[b][3] == nullptr;
            for (size_t p = 0; p < (three ? 1u : 2u) && !stuck; ++p) {
                const long long a = total(members[b][p]), c = total(members[b][p + 2]);
                if (a == c)
                    continue;
                settled = false;
                const std::vector<size_t>& lower = a < c ? members[b][p] : members[b][p + 2];
                // The elements are added one at a time, and the edge is chosen anew each time. A
                // side of lengths 6 and 4 with 2 elements each that must go from 4 to 7 gives two
                // to the first and then one to the second, ending at 4 and 3.
                for (long long missing = std::llabs(a - c); missing > 0 && !stuck; --missing) {
                    const size_t best = longestElements(lower);
                    if (best == edges.size())
                        stuck = true;
                    else
                        ++edges[best].count;
                }
            }
            // Quadrilaterals only: a three-sided block's boundary (twice
            // its facing sides and its side between them) must be even.
            if (three && evenThreeSided && !stuck && total(members[b][1]) % 2 != 0) {
                // With facing sides of 5 and a side of 3 between them the boundary is 13; raising
                // the 3 to 4 makes it 14. Only the side between matters, as the facing pair adds
                // an even number.
                settled = false;
                const size_t best = longestElements(members[b][1]);
                if (best == edges.size())
                    stuck = true;
                else
                    ++edges[best].count;
            }
        }
    }
    // The product is taken in double, so large counts cannot overflow it. A block of 20000 by 6000
    // would have 1.2e8 elements, over the limit, and is reported as a disagreement like any other.
    for (size_t b = 0; b < sidesOf.size() && settled && !stuck; ++b)
        settled = static_cast<double>(total(members[b][0])) * static_cast<double>(total(members[b][1])) <=
                  kMostBlockElements;
    if (!settled || stuck) {
        qorLogPrintf(" Face %d : the counts of its blocks do not map \n", face->queryAppId());
        return kBlockCountsDisagree;
    }

    // The counts onto the edges: a split edge places its nodes for its
    // count when the blocks are meshed, any other edge is meshed now.
    qorCurveFreeMesher* curves = qorCurveFreeMesher::getInstance();
    // From here on edges are changed. A failure gives 1 and leaves the counts already placed on
    // earlier edges.
    for (EdgeCount& e : edges) {
        if (e.held)
            continue;
        if (e.edge->isVirtual()) {
            CMeshVirtualEdge* split = dynamic_cast<CMeshVirtualEdge*>(e.edge);
            if (split == nullptr)
                return 1;
            split->assignIntervalCount(e.count);
            continue;
        }
        QOR_TzEdgeDensityData density{};
        density.type = 0;
        density.value1 = e.count;
        density.value2 = 1.0;
        if (curves == nullptr || curves->meshWithDensity(e.edge, &density) != 0)
            return 1;
    }
    return 0;
}
