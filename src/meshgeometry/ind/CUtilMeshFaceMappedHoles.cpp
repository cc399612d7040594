// Mapped holes: the preparation of a box-with-hole face whose hole asks for
// a structured ring of elements (four corners on the outer loop, its four
// sides and their interval counts, the face's mapped-hole record), and the
// test whether a hard point lies too close to such a hole.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "mutPolygonOrientation.h"
#include "qorFaceEntityLists.h"
#include "qorFaceMapCorners.h"
#include "qorLoopTests.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

// Lengths, radii and ring widths at or below this count as zero in the tests below, which also
// keeps them out of the divisions.
constexpr double kSmall = 1.1920928955078125e-7;          // 2^-23
// Compared with squared distances, so no square root is taken. As a plain distance it is about
// 1.19e-6.
constexpr double kSameSquared = 25.0 * 5.6843418860808015e-14;  // (5 * 2^-22)^2
constexpr double kPi = 3.14159265358979323846;
// Returned by findVerticesAtPoints when the face has no vertices, or when a point off a fillet
// matches none. The next three codes belong to buildLoopSides.
constexpr int kNoVertexCode = 17;
constexpr int kNoLoopCode = 21;
constexpr int kNoEdgesCode = 18;
constexpr int kNoSideCode = 29;
// Sizes the candidate array in prepareBoxWithMappedHole and the copy in selectBestFourCorners,
// which handles five or six candidates only. Raising it means extending that selection too.
constexpr int kMaxCandidates = 6;

// A mesh vertex's 3-D position: the location set on it, else its
// coordinates.
void vertexPosition(IMeshVertex* vertex, double xyz[3])
{
    // The zeros stand if neither query below writes the array.
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (vertex->queryLocation(xyz) == nullptr)
        vertex->queryCoordinates(xyz);
}

double squaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Larger over smaller of two side lengths, 0 when either vanishes.
double sideRatio(double a, double b)
{
    // A zero passes the caller's limit of 1.5, so a vanished side does not by itself turn the face
    // down.
    if (a <= kSmall || b <= kSmall)
        return 0.0;
    return std::max(a, b) / std::min(a, b);
}

// The outer loop and the hole of a two-loop face; false when either is
// missing.
bool outerAndHole(IMeshFace* face, IMeshLoop** outer, IMeshLoop** hole)
{
    *outer = *hole = nullptr;
    // The first loop of each sort is taken. Further holes are passed over, and the face is not
    // refused for having them.
    for (IMeshLoop* loop : qorFaceLists::loops(face)) {
        if (loop == nullptr)
            continue;
        if (loop->isOuterLoop()) {
            if (*outer == nullptr)
                *outer = loop;
        } else if (*hole == nullptr) {
            *hole = loop;
        }
    }
    return *outer != nullptr && *hole != nullptr;
}

// The element counts of a four-edge hole, when they split its count g into
// two pairs of equal opposite sides: smallest into l, largest into m (both
// 0 otherwise, and for an odd g).
void holeSideCounts(IMeshLoop* hole, int g, int* l, int* m)
{
    *l = *m = 0;
    // The result carries only the two sizes, not which edges hold them; sideCounts decides which
    // pair of box sides gets the larger one. Edge counts 3, 5, 3, 5 with g = 16 give l = 3 and m =
    // 5.
    if (hole->queryNumEdges() != 4)
        return;
    std::array<IMeshEdge*, 4> edges{};
    if (hole->getEdges(edges.data()) != 4)
        return;
    std::array<int, 4> c{};
    for (int i = 0; i < 4; ++i)
        c[static_cast<size_t>(i)] = edges[static_cast<size_t>(i)] != nullptr ? edges[static_cast<size_t>(i)]->queryIntervals() : 0;
    if (g % 2 != 0)
        return;
    const int smallest = *std::min_element(c.begin(), c.end());
    const int largest = *std::max_element(c.begin(), c.end());
    if (c[0] + c[1] + c[2] + c[3] == g && c[0] == c[2] && c[1] == c[3] && 2 * (smallest + largest) == g) {
        *l = smallest;
        *m = largest;
    }
}

// Interval counts of the four sides (in side order) for g elements around
// the hole; l and m are the hole's own side counts (0 when it has none).
std::array<int, 4> sideCounts(int g, int l, int m, const std::array<double, 4>& lengths,
                              const std::array<int, 4>& requests)
{
    std::array<int, 4> counts{};
    // An even g gives opposite sides equal counts: e for sides 0 and 2, f for sides 1 and 3. When
    // g is not a multiple of 4, the pair with the greater mean length gets one more. With g = 10,
    // q is 2, and longer sides 0 and 2 give 3, 2, 3, 2.
    if (g % 2 == 0) {
        const int q = g / 4;
        int e = q, f = q;
        if (g % 4 != 0) {
            const double a = (lengths[0] + lengths[2]) / 2.0, b = (lengths[1] + lengths[3]) / 2.0;
            (a > b ? e : f) = q + 1;
        }
        bool swapped = false;
        if (e != f) {
            const int r02 = std::max(requests[0], requests[2]);
            const int r13 = std::max(requests[1], requests[3]);
            // The two counts change places only when one pair alone has a request and that request
            // differs from its count. With e = 3 and f = 2, a request of 2 on side 0 gives e = 2
            // and f = 3. The request only steers the swap; its value is not copied into the
            // counts.
            if ((r02 > 0 && r02 != e && r13 == 0) || (r13 > 0 && r13 != f && r02 == 0)) {
                std::swap(e, f);
                swapped = true;
            }
        }
        // A hole of two pairs of counts is matched side for side.
        if (l > 0 && m > 0 && !swapped) {
            // The pair with the higher count takes the hole's larger side count, and a tie favours
            // sides 0 and 2. With g = 16, l = 3 and m = 5, the even 4, 4, 4, 4 becomes 5, 3, 5, 3.
            // The total stays g because holeSideCounts only reports counts with 2 * (l + m) == g.
            if (e >= f) {
                e = m;
                f = l;
            } else {
                e = l;
                f = m;
            }
        }
        counts = {e, f, e, f};
        return counts;
    }
    // An odd g cannot be split into equal opposite pairs, so three sides get a and side 3 gets b,
    // one less or one more. With g = 11 that is 3, 3, 3, 2, and with g = 9 it is 2, 2, 2, 3.
    const bool upper = (g + 1) % 4 == 0;
    const int a = upper ? (g + 1) / 4 : (g - 1) / 4;
    const int b = upper ? a - 1 : a + 1;
    // Sides in the order 0, 2, 1, 3.
    constexpr std::array<int, 4> order = {0, 2, 1, 3};
    int requested = 0, sum = 0;
    for (int i = 0; i < 4; ++i)
        if (requests[static_cast<size_t>(i)] > 0) {
            counts[static_cast<size_t>(i)] = requests[static_cast<size_t>(i)];
            ++requested;
            sum += requests[static_cast<size_t>(i)];
        }
    if (requested == 0) {
        counts = {a, a, a, b};
    } else if (requested < 4) {
        // Requests beyond the hole's count leave nothing to share, never
        // a negative count.
        const int share = std::max(g - sum, 0) / (4 - requested);
        for (int i = 0; i < 4; ++i)
            if (requests[static_cast<size_t>(i)] <= 0)
                counts[static_cast<size_t>(i)] = share;
    }
    // Integer division can leave a few elements over, and they go to the first side without a
    // request, trying opposite sides first. With g = 11 and a request of 4 on side 0, the share is
    // 7 / 3 = 2. That gives 4, 2, 2, 2, and the missing one goes to side 2 for 4, 2, 3, 2.
    // Requested counts are not altered here.
    const int remainder = g - (counts[0] + counts[1] + counts[2] + counts[3]);
    if (remainder > 0)
        for (int i : order)
            if (requests[static_cast<size_t>(i)] <= 0) {
                counts[static_cast<size_t>(i)] += remainder;
                break;
            }
    return counts;
}

}  // namespace

// Works in stages: control record, element count of the hole, four corners, four sides, interval
// counts, and last the ring record on the face. A return of 0 covers both a prepared face and one
// this preparation does not apply to, so the result alone does not tell them apart; the shaper
// flag is set only on full success. A return of 1 means no suitable box was found or an exception
// without an integer code, and other values come from the helpers.
int CUtilMeshFace::prepareBoxWithMappedHole(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        const int kind = face->queryBoxWithHoleKind();
        if ((kind != 9 && kind != 11) || face->queryNumLoops() < 1)
            return 0;

        // The first loop that gives a control record with a kind.
        QOR_TzEdgeControlRecord control{};
        bool found = false;
        // The search ends at the first record with a nonzero kind, even if that kind fails the
        // test for 4 below. Later loops are then not asked.
        for (IMeshLoop* loop : qorFaceLists::loops(face)) {
            QOR_TzEdgeControlRecord record{};
            if (loop != nullptr && loop->queryEdgeControlRecord(&record) && record.iKind != 0) {
                control = record;
                found = true;
                break;
            }
        }
        if (!found)
            return 0;
        // Zeros are handed over as soon as a control record is found, before its kind is tested,
        // so that an early exit further down does not leave the ring values of a previous run in
        // force.
        int mappedHole[6] = {0, 0, 0, 0, 0, 0};
        face->setShaperValues(mappedHole);
        if (control.iKind != 4 || control.byFirstFlag != 1)
            return 0;

        IMeshLoop* outer = nullptr;
        IMeshLoop* hole = nullptr;
        if (!outerAndHole(face, &outer, &hole))
            return 0;
        const int g = computeLoopElementCount(hole, face);
        // Eight is the smallest count at which the even split gives each side two elements.
        if (g < 8)
            return 0;
        int l = 0, m = 0;
        holeSideCounts(hole, g, &l, &m);

        // The outer loop's points and vertex angles.
        IFace* geom = face->queryGeomFace();
        ITriangleMap* map = face->getLoadedTriangleMap();
        const int mapVertices = map != nullptr ? map->GetNumNodes() : 0;
        const int facetPoints = geom != nullptr ? geom->queryNumFacetNodes() : 0;
        // Works as the length of the buffers and as the limit passed to the reader. The 1 in the
        // maximum keeps it at two or more when neither a map nor a geometry face is there.
        const size_t room = 2 * static_cast<size_t>(std::max({mapVertices, facetPoints, 1}));
        std::vector<int> ids(room, 0);
        std::vector<double> u(room, 0.0), v(room, 0.0), x(room, 0.0), y(room, 0.0), z(room, 0.0);
        std::vector<double> angles(room, 0.0);
        std::vector<IMeshVertex*> vertices(room, nullptr);
        std::vector<int> vertexPoints;
        // Goes in as the room in the arrays and comes back as the number of points written.
        int n = static_cast<int>(room), numVertices = 0;
        const int status = getLoopCornerAnglesForLoop(face, outer, &n, ids.data(), u.data(), v.data(), x.data(),
                                                      y.data(), z.data(), angles.data(), &numVertices,
                                                      vertices.data(), vertexPoints);
        if (status != 0)
            return status;

        // Corner candidates: vertices of 30 to 150 degrees, at most six.
        int candidates[kMaxCandidates] = {0, 0, 0, 0, 0, 0};
        int k = 0;
        // Angles are indexed by vertex but coordinates by point, so vertexPoints translates
        // between them and the candidates hold point indices. The search follows the loop and
        // stops at six, so later vertices are not considered.
        for (int i = 0; i < numVertices && k < kMaxCandidates; ++i) {
            const double a = angles[static_cast<size_t>(i)];
            const int p = vertexPoints[static_cast<size_t>(i)];
            if (a >= 30.0 && a <= 150.0 && p >= 0 && p < n)
                candidates[k++] = p;
        }
        // Fewer than four corners make no box.
        if (k < 4)
            return 1;
        double ratio = 0.0;
        // With exactly four candidates this call changes nothing. With five or six, the first four
        // entries become the chosen corners, and only those are read below.
        selectBestFourCorners(face, k, u.data(), v.data(), candidates, &ratio);
        double cornerU[4], cornerV[4], points[12];
        for (int i = 0; i < 4; ++i) {
            const size_t p = static_cast<size_t>(candidates[i]);
            cornerU[i] = u[p];
            cornerV[i] = v[p];
            points[3 * i] = x[p];
            points[3 * i + 1] = y[p];
            points[3 * i + 2] = z[p];
        }
        // A cylindrical face stops here without sides or intervals. Its corners are recorded only
        // when the loop has more than four vertices.
        const bool cylindrical = geom != nullptr && geom->isCylindrical() != 0;
        if (!(cylindrical && numVertices <= 4))
            face->setBoxCorners(4, cornerU, cornerV);
        if (cylindrical)
            return 0;

        std::vector<IMeshVertex*> corners;
        const int found4 = findVerticesAtPoints(4, points, face, corners);
        if (found4 != 0)
            return found4;
        // The count needs its own check, since the search can report success with fewer vertices
        // (a fillet point without a near vertex) or with more (several vertices at one point).
        if (corners.size() != 4)
            return 1;
        // May reorder the corners in place to follow the loop, so side i need not start at
        // candidate i.
        const int built = buildLoopSides(face, outer, corners.data(), 4);
        if (built != 0)
            return built;

        // Opposite sides of similar length.
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (face->getMapSides(sides) != 4 || std::find(sides, sides + 4, nullptr) != sides + 4)
            return 1;
        std::array<double, 4> lengths{};
        for (int i = 0; i < 4; ++i)
            lengths[static_cast<size_t>(i)] = sides[i]->queryLength();
        // Lengths 10 and 7 give about 1.43 and pass, while 10 and 6 give about 1.67 and are
        // refused.
        if (sideRatio(lengths[0], lengths[2]) > 1.5 || sideRatio(lengths[1], lengths[3]) > 1.5)
            return 1;

        std::array<int, 4> requests{};
        // A value above zero counts as a request in sideCounts; zero leaves the side free.
        for (int i = 0; i < 4; ++i)
            requests[static_cast<size_t>(i)] = sides[i]->countEdgeIntervals(true);
        const std::array<int, 4> counts = sideCounts(g, l, m, lengths, requests);
        for (int i : {0, 2, 1, 3}) {
            sides[i]->setIntervalSum(counts[static_cast<size_t>(i)]);
            sides[i]->distributeIntervals(counts[static_cast<size_t>(i)]);
        }

        // The face is now the parent of the box's mapped ring.
        face->setShaperFlag(true);
        // Written only after the sides have their intervals, so a nonzero record goes with a
        // finished box. Slots 1 and 2 stay zero.
        mappedHole[0] = g;
        mappedHole[3] = 1;
        mappedHole[4] = 22;
        mappedHole[5] = control.iCount > 0 ? control.iCount : 0;
        face->setShaperValues(mappedHole);
        return 0;
    } catch (...) {
        // Must run inside the handler, since it may pass the current exception on. What remains
        // becomes a return code: the integer carried by the exception if there is one, else 1.
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

// Fills the arrays for one loop and links each vertex to its point. On entry n is the room in the
// arrays and on success the number of points. vertexPointIndices is appended to, so the caller
// should pass it empty.
int CUtilMeshFace::getLoopCornerAnglesForLoop(IMeshFace* face, IMeshLoop* loop, int* n, int* ids, double* u,
                                              double* v, double* x, double* y, double* z, double* angles,
                                              int* numVertices, IMeshVertex** vertices,
                                              std::vector<int>& vertexPointIndices)
{
    // Read before n is cleared; clearing first lets the failing exits below report zero points and
    // vertices.
    const int room = *n;
    *n = 0;
    if (numVertices)
        *numVertices = 0;
    if (face == nullptr || loop == nullptr)
        return 1;
    IFace* geom = face->queryGeomFace();
    const int facetPoints = geom != nullptr ? geom->queryNumFacetNodes() : 0;
    if (facetPoints <= 0)
        return 1;
    IMeshFace* base = face->queryBaseFace();
    if (base == nullptr)
        base = face;
    // Summed in 64 bits so that large counts cannot overflow. The minimum with room then brings
    // the value back into the range of int.
    const long long capacity =
        2LL * (std::max(base->queryNumInteriorHardPoints(), 0) + std::max(base->queryNumNodes(), 0) + facetPoints);
    const int vertexRoom = static_cast<int>(std::min<long long>(room, capacity));
    LoopVertexData data;
    int count = 0;
    const int status =
        readLoopCornerAngles(loop, room, vertexRoom, &count, ids, u, v, x, y, z, angles, numVertices, vertices, data);
    if (status != 0)
        return status;
    *n = count;

    // Virtual faces, fillets and cylinders are read by their vertices; a
    // virtual face's vertex without a geometry vertex stands at its node.
    const bool replace = face->isVirtual() || geom->isFillet() || geom->isCylindrical() != 0;
    // After the replacement the point arrays hold one entry per vertex, so vertex i is simply
    // point i. Otherwise the points keep their places and the reader's own indices are needed.
    if (replace) {
        *n = replaceLoopPointsByVertices(data, count, face->isVirtual(), ids, u, v, x, y, z);
        for (int i = 0; i < *n; ++i)
            vertexPointIndices.push_back(i);
    } else {
        vertexPointIndices.insert(vertexPointIndices.end(), data.point.begin(), data.point.end());
    }
    return 0;
}

// Rewrites the first four entries of corners, which are indices into u and v, with the subset of
// best ratio. The nested loops go upwards, so the chosen corners keep their order along the loop.
// For other values of k, or when multiblock is skipped, corners and bestRatio stay untouched.
void CUtilMeshFace::selectBestFourCorners(IMeshFace* /*face*/, int k, double* u, double* v, int* corners,
                                          double* bestRatio)
{
    if ((k != 5 && k != 6) || u == nullptr || v == nullptr || corners == nullptr || qorRunState::isSkipMultiblock())
        return;
    // The four-element subsets in lexicographic order; the later of equal
    // ratios wins.
    double best = -1.0;
    // The first four candidates remain the choice if no subset reaches the starting ratio of -1.
    int chosen[4] = {0, 1, 2, 3};
    for (int a = 0; a < k; ++a)
        for (int b = a + 1; b < k; ++b)
            for (int c = b + 1; c < k; ++c)
                for (int d = c + 1; d < k; ++d) {
                    const int four[4] = {a, b, c, d};
                    double quad[8];
                    for (int i = 0; i < 4; ++i) {
                        quad[2 * i] = u[corners[four[i]]];
                        quad[2 * i + 1] = v[corners[four[i]]];
                    }
                    double values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
                    quadJacobianRatio2D(quad, 1, values, &smallest, &largest, &area, &ratio);
                    if (ratio >= best) {
                        best = ratio;
                        std::copy_n(four, 4, chosen);
                    }
                }
    // The sixth entry is read only when k is 6, so a caller with five corners need not supply it.
    const int original[kMaxCandidates] = {corners[0], corners[1], corners[2], corners[3], corners[4],
                                          k == 6 ? corners[5] : 0};
    for (int i = 0; i < 4; ++i)
        corners[i] = original[chosen[i]];
    if (bestRatio)
        *bestRatio = best;
}

// Appends the matching vertices to result in the order of the points. A point may add several
// vertices or, on a fillet, none, so entry i need not belong to point i and callers must check the
// size. A virtual cylindrical face returns 0 with nothing added.
int CUtilMeshFace::findVerticesAtPoints(int n, const double* points, IMeshFace* face,
                                        std::vector<IMeshVertex*>& result)
{
    if (face == nullptr)
        return 1;
    try {
        IFace* geom = face->queryGeomFace();
        if (face->isVirtual() && geom != nullptr && geom->isCylindrical() != 0)
            return 0;
        if (geom == nullptr || geom->queryNumFacetNodes() <= 0)
            return 1;
        const int count = countVerticesOfFace(face);
        if (count <= 0)
            return kNoVertexCode;
        if (n <= 0 || points == nullptr)
            return 0;
        std::vector<IMeshVertex*> faceVertices(static_cast<size_t>(count), nullptr);
        // The clamp stops a negative or too large answer from wrapping around or growing the list
        // past the room given.
        faceVertices.resize(static_cast<size_t>(std::clamp(queryVerticesOfFace(face, faceVertices.data()), 0, count)));
        std::vector<std::array<double, 3>> positions(faceVertices.size());
        for (size_t i = 0; i < faceVertices.size(); ++i)
            if (faceVertices[i] != nullptr)
                vertexPosition(faceVertices[i], positions[i].data());
        // Keeps a vertex from being matched to two points.
        std::vector<char> taken(faceVertices.size(), 0);

        // The smallest spacing of consecutive points, closing the list.
        double spacing = 0.0;
        // Squared, like the distances it limits later. A rectangle of 3 by 1 gives 9, 1, 9, 1 and
        // so a spacing of 1. A single point is measured against itself, which gives 0 and rules
        // out the nearest-vertex search.
        for (int k = 0; k < n; ++k) {
            const double d = squaredDistance(points + 3 * k, points + 3 * ((k + 1) % n));
            spacing = k == 0 ? d : std::min(spacing, d);
        }
        const bool fillet = geom->isFillet();
        for (int k = 0; k < n; ++k) {
            const double* point = points + 3 * k;
            IMeshVertex* first = nullptr;
            for (size_t i = 0; i < faceVertices.size(); ++i) {
                IMeshVertex* vertex = faceVertices[i];
                if (vertex == nullptr || taken[i] || squaredDistance(positions[i].data(), point) > kSameSquared)
                    continue;
                // Only clones of the first match are dropped; another vertex at the same place is
                // added as well. A dropped clone is not marked as taken.
                if (first != nullptr && vertex->isCloneOf(first))
                    continue;
                result.push_back(vertex);
                taken[i] = 1;
                if (first == nullptr)
                    first = vertex;
            }
            if (first != nullptr)
                continue;
            // Vertices already appended for earlier points stay in result when this fails.
            if (!fillet)
                return kNoVertexCode;
            // On a fillet the nearest free vertex closer than the spacing.
            size_t nearest = faceVertices.size();
            // Starting at the spacing with a strict comparison means a vertex as far away as the
            // closest neighbouring point is not accepted. Among equal distances the first vertex
            // wins.
            double nearestDistance = spacing;
            for (size_t i = 0; i < faceVertices.size(); ++i) {
                if (faceVertices[i] == nullptr || taken[i])
                    continue;
                const double d = squaredDistance(positions[i].data(), point);
                if (d < nearestDistance) {
                    nearestDistance = d;
                    nearest = i;
                }
            }
            if (nearest < faceVertices.size()) {
                result.push_back(faceVertices[nearest]);
                taken[nearest] = 1;
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Cuts the loop at its three or four corners into super edges and hands them to the loop as sides.
// Without a loop, the face must have exactly one. The corners array is also an output, as it comes
// back in loop order.
int CUtilMeshFace::buildLoopSides(IMeshFace* face, IMeshLoop* loop, IMeshVertex** corners, int count)
{
    if (face == nullptr || corners == nullptr)
        return 1;
    const bool loopGiven = loop != nullptr;
    if (!loopGiven) {
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        if (loops.size() != 1 || loops.front() == nullptr)
            return kNoLoopCode;
        loop = loops.front();
    }
    const int numEdges = loop->queryNumEdges();
    if (numEdges <= 0)
        return kNoEdgesCode;
    // A count of 0 means four. A null fourth corner turns four into a three-sided loop, so the
    // array needs a fourth entry in both cases.
    int k = count == 0 ? 4 : count;
    if (k == 4 && corners[3] == nullptr)
        k = 3;
    if (k != 3 && k != 4)
        return 1;

    // Clears the loop's sides on the way out, so that a failed attempt does not leave an earlier
    // set in place. The argument checks above return without touching them.
    auto fail = [loop](int code) {
        loop->setSides(nullptr);
        return code;
    };
    try {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
        std::vector<int> senses(static_cast<size_t>(numEdges), 1);
        const int got = std::clamp(loop->getEdgesAndSenses(edges.data(), senses.data()), 0, numEdges);
        // The corners in the order the loop meets them.
        IMeshVertex* ordered[4] = {corners[0], corners[1], corners[2], k == 4 ? corners[3] : nullptr};
        const int orientation = CUtilMeshEdge::orientCornersAlongLoop(got, edges.data(), senses.data(), ordered);
        if (orientation == -1)
            return fail(-1);
        // The caller's array is updated before the sides are built, so it may be reordered even
        // when a later step fails.
        std::copy_n(ordered, k, corners);

        // A virtual face on a cylinder counts the sub-edges of its only loop.
        IFace* geom = face->queryGeomFace();
        const int limit = !loopGiven && face->isVirtual() && geom != nullptr && geom->isCylindrical() != 0
                              ? countLoopSubEdges(loop)
                              : numEdges;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        int used = 0;
        for (int i = 0; i < k; ++i) {
            IMeshVertex* from = ordered[i];
            // The modulo closes the ring: with four corners, side 3 runs from corner 3 back to
            // corner 0.
            IMeshVertex* to = ordered[(i + 1) % k];
            if (from == nullptr || to == nullptr)
                return fail(1);
            sides[i] = CUtilMeshEdge::createSuperEdgeBetweenVertices(face, from, to, got, edges.data(),
                                                                     senses.data());
            if (sides[i] == nullptr)
                return fail(kNoSideCode);
            // Sides holding more edges together than the loop has must overlap, which refuses the
            // corners. Only an excess is tested, not a shortfall.
            used += sides[i]->queryNumEdges();
            if (used > limit)
                return fail(1);
        }
        loop->setSides(sides);

        // A side that turns by more than 20 degrees counts as curved.
        for (int i = 0; i < k; ++i) {
            // Length over radius is the turning angle in radians, and pi / 9 is 20 degrees. With a
            // radius of 10, a length of 4 gives 0.4 and is curved, while 3 gives 0.3 and is not. A
            // vanishing radius is marked as curved before any division.
            const double radius = sides[i]->queryMeanCurveRadius();
            if (radius <= kSmall || sides[i]->queryLength() / radius > kPi / 9.0)
                sides[i]->markCurved();
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        const int code = qorCodeOfCurrentException();
        return fail(code != 0 ? code : 1);
    }
}

// Compares positions in the face's parametric plane. A false result also covers cases that could
// not be judged, such as no loaded triangle map, no ring width or unreadable loop points.
bool CUtilMeshFace::hasHardPointNearMappedHole(IMeshFace* face, IMeshLoop* loop, int numHardPoints,
                                               std::vector<INode*> hardPoints)
{
    if (face == nullptr || loop == nullptr)
        return false;
    try {
        if (face->getLoadedTriangleMap() == nullptr)
            return false;
        auto* geometry = dynamic_cast<IMeshGeometry*>(face);
        std::vector<std::array<double, 2>> at;
        // A negative count becomes zero and a count past the end of the list is cut to its size.
        const size_t asked = std::min(hardPoints.size(), static_cast<size_t>(std::max(numHardPoints, 0)));
        for (size_t i = 0; i < asked; ++i) {
            INode* node = hardPoints[i];
            double uv[2] = {0.0, 0.0};
            // Points without a parametric location on this face are left out of the test.
            if (node != nullptr && geometry != nullptr && node->queryParametricLocation(geometry, uv))
                at.push_back({uv[0], uv[1]});
        }
        // The list was passed by value, so the caller's copy keeps its points.
        hardPoints.clear();
        const double width = loop->queryLoopHostValue(nullptr);
        if (width <= kSmall || at.empty())
            return false;

        // The first call asks only for the number of points and the second fills arrays of that
        // size. A different number the second time ends the test with false.
        int count = 0, numVerts = 0;
        if (loop->getFacetNodes(&count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &numVerts, nullptr,
                                nullptr, nullptr, nullptr) != 0 ||
            count <= 0)
            return false;
        std::vector<double> u(static_cast<size_t>(count), 0.0), v(u.size(), 0.0);
        int written = 0;
        if (loop->getFacetNodes(&written, nullptr, u.data(), v.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) != 0 ||
            written != count)
            return false;
        double mean[2] = {0.0, 0.0};
        for (int i = 0; i < count; ++i) {
            mean[0] += u[static_cast<size_t>(i)];
            mean[1] += v[static_cast<size_t>(i)];
        }
        mean[0] /= count;
        mean[1] /= count;

        if (loop->isCircular()) {
            double size = 0.0;
            face->queryElementSize(&size);
            // The reach is the ring width, plus the hole radius measured from the mean to the
            // first point, plus a tenth of the element size. Width 2, radius 5 and size 1 give
            // 7.1, so a hard point 7.05 from the centre is near.
            const double reach = width + std::hypot(u[0] - mean[0], v[0] - mean[1]) + std::max(size, 0.0) / 10.0;
            for (const auto& p : at)
                if (std::hypot(p[0] - mean[0], p[1] - mean[1]) <= reach)
                    return true;
            return false;
        }
        // Any other hole: a hard point in the box of its points grown by
        // half the ring width on every side.
        const auto [uLow, uHigh] = std::minmax_element(u.begin(), u.end());
        const auto [vLow, vHigh] = std::minmax_element(v.begin(), v.end());
        const double half = width / 2.0;
        // The corners run round the box in order, as a polygon test needs. Points with u from 0 to
        // 10 and a width of 2 give a box from -1 to 11 in u.
        const double boxU[4] = {*uLow - half, *uHigh + half, *uHigh + half, *uLow - half};
        const double boxV[4] = {*vLow - half, *vLow - half, *vHigh + half, *vHigh + half};
        for (const auto& p : at) {
            int status = 0;
            // Any nonzero answer counts as near, and the first such point ends the search.
            if (mutPointInPolygon2D(p[0], p[1], 4, boxU, boxV, 0.0, &status) != 0)
                return true;
        }
        return false;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}
