/*
 * Cuts faces that wrap around an axis into strips by splitting their boundary edges where parallel
 * lines in the parameter plane cross them. Two passes serve disjoint kinds of face: one takes the
 * cut direction from a seam edge that shows up twice in the flattened map, the other from the
 * fitted axis of a marked face. Both collect the crossings in CutPointLists and pass them through
 * splitAtCuts to the edge splitter. The seam pass handles its faces one by one, while the axis
 * pass carries one done set through ranking, cutting and spreading to neighbours, so that a face
 * in it is not cut again.
 */
#include "qorCylinderCuts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorCutLines.h"
#include "qorFaceEntityLists.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorPassFaceTests.h"
#include "qor_error.h"

namespace {

using namespace qorPassFaceTests;

// Threshold, 2 to the power -23, under which lengths, length sums and parameter-plane areas count
// as nothing; it also guards the divisions by such sums.
constexpr double kEps23 = 1.0 / 8388608.0;
constexpr double kEps52 = 2.220446049250313e-16;
constexpr double kMinFlatteningQuality = 0.3;
constexpr double kSplitTolerance = 0.1;
constexpr int kMaxSingleLoopStrips = 50;

// The corner window of the map-meshability test: wider where the meshing
// mode does not map by corners.
void cornerWindow(double window[2])
{
    window[0] = 70.0;
    window[1] = 110.0;
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    // A missing factory is treated like modes 0 and 4, so the narrow window needs an existing
    // factory in some other mode.
    if (factory == nullptr || factory->getMeshingMode() == 0 || factory->getMeshingMode() == 4) {
        window[0] = 45.0;
        window[1] = 135.0;
    }
}

// Unit length when the squared length is within tol of 1; a vector of
// squared length below tol stays as it is.
void normalizeVector2D(double v[2], double tol)
{
    const double s = v[0] * v[0] + v[1] * v[1];
    // The lower bound keeps a zero vector from being divided by its own length. Such a vector
    // stays near zero, so its cosine with a unit vector is near 0 and chooseSeamImage drops the
    // edge.
    if ((s > 1.0 - tol && s < 1.0 + tol) || s < tol)
        return;
    const double l = std::sqrt(s);
    v[0] /= l;
    v[1] /= l;
}

// Shoelace sum over the corners in the given order, positive when they run counter-clockwise. The
// unit square (0,0), (1,0), (1,1), (0,1) gives 0.5 * (0 + 1 + 1 + 0) = 1, and the reverse order
// gives -1.
double signedQuadArea(const double a[2], const double b[2], const double c[2], const double d[2])
{
    const double* p[4] = {a, b, c, d};
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double* s = p[i];
        const double* t = p[(i + 1) % 4];
        area += s[0] * t[1] - t[0] * s[1];
    }
    return 0.5 * area;
}

std::vector<IMeshLoop*> loopsOf(IMeshFace* face) { return qorFaceLists::withoutNulls(qorFaceLists::loops(face)); }

// Edges of the loop in loop order, with senses of the same length when asked for. Entries may be
// null, so callers test each edge before using it.
std::vector<IMeshEdge*> edgesOfLoop(IMeshLoop* loop, std::vector<int>* senses)
{
    const int n = std::max(loop->queryNumEdges(), 0);
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    std::vector<int> s(static_cast<size_t>(n), 1);
    const int got = n > 0 ? std::max(loop->getEdgesAndSenses(edges.data(), s.data()), 0) : 0;
    edges.resize(static_cast<size_t>(std::min(got, n)));
    s.resize(edges.size());
    if (senses != nullptr)
        *senses = s;
    return edges;
}

// Requires cylindrical geometry and refuses the analytic mark, whereas isAnalyticCandidate does
// the opposite; a face therefore qualifies for at most one of the two passes.
bool isSeamCandidateFace(IMeshFace* face)
{
    double window[2];
    cornerWindow(window);
    if (face->getTriangleMap() == nullptr || face->queryNumSplitEdges() >= 1 ||
        face->queryNumInteriorHardPoints() >= 1 || face->isBead() || isMapMeshRequested(face) ||
        face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() || CUtilMeshFace::hasScarEdges(face) ||
        face->isAnnular() || face->isCircular() || face->isFlange() || !hasCylindricalGeometry(face))
        return false;
    if (CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) ||
        CUtilMeshFace::isFaceMapMeshable(face, window, 1, 2.0) || CUtilMeshFace::hasFrozenEdge(face) ||
        CUtilMeshFace::isMeshedFromFacets(face) || CUtilMeshFace::isLowFlatteningQualityFace(face) ||
        flatteningQuality(face) < kMinFlatteningQuality || face->isCylindricalAnalytic() ||
        hasHostFaceRecords(face) || !hasCylindricalGeometry(face))
        return false;
    // With neither a host count nor a host size left, estimateStripCount has to work from the
    // boundary length and elementSizeOf for the faces of this pass.
    return hostElementCount(face) < 1 && !(hostElementSize(face) > 0.0);
}

// The node's position takes precedence over the vertex's own coordinates, which serve only when
// there is no node. For a null vertex the result is false and xyz is left unset.
bool pointOfVertex(IMeshVertex* vertex, double xyz[3])
{
    INode* node = vertex != nullptr ? vertex->queryNode() : nullptr;
    if (node == nullptr) {
        if (vertex == nullptr)
            return false;
        vertex->queryCoordinates(xyz);
        return true;
    }
    const std::array<double, 3> p = node->queryCoordinates();
    std::copy(p.begin(), p.end(), xyz);
    return true;
}

// One image of a seam edge in the parameter plane: its ends and the distance between them. The
// second image is used only to judge the candidate and is not kept.
struct SeamImage {
    double a[2], b[2];
    double length;
};

// The seam image whose two images are closest to parallel among the seam
// edges long enough against their loop's seam length; false when none.
bool chooseSeamImage(IMeshFace* face, ITriangleMap* map, double from[2], double to[2])
{
    // Keyed by the cosine between the two images, so the best aligned one comes last; a multimap,
    // because several edges can have the same cosine.
    std::multimap<double, SeamImage> candidates;
    std::multimap<double, SeamImage> accepted;
    int matches[20];
    for (IMeshLoop* loop : loopsOf(face)) {
        double seamSum = 0.0;
        std::vector<int> senses;
        const std::vector<IMeshEdge*> edges = edgesOfLoop(loop, &senses);
        for (size_t e = 0; e < edges.size(); ++e) {
            IMeshEdge* edge = edges[e];
            if (edge == nullptr || !edge->hasSlaveEdge())
                continue;
            double p[3], q[3];
            if (!pointOfVertex(edge->queryFirstVertex(senses[e]), p) ||
                !pointOfVertex(edge->queryLastVertex(senses[e]), q))
                continue;
            double A1[2] = {0, 0}, A2[2] = {0, 0}, B1[2] = {0, 0}, B2[2] = {0, 0};
            // A point on the seam has one map node on each side of the flattened face, so fewer
            // than two matches at either end means there is no pair of images to compare.
            const int f = map->FindNodes3d(-1, p, matches);
            if (f >= 2) {
                // The lower node index counts as the first image at both ends of the edge. This
                // makes A1-B1 and A2-B2 the two images, whatever order the search returns its
                // matches in.
                int first = std::min(matches[0], matches[1]), second = std::max(matches[0], matches[1]);
                map->GetNodeParam(first, A1);
                map->GetNodeParam(second, A2);
            }
            const int g = map->FindNodes3d(-1, q, matches);
            if (g >= 2) {
                int first = std::min(matches[0], matches[1]), second = std::max(matches[0], matches[1]);
                map->GetNodeParam(first, B1);
                map->GetNodeParam(second, B2);
            }
            if (f < 2 || g < 2)
                continue;
            const double length = std::hypot(A1[0] - B1[0], A1[1] - B1[1]);
            // Added before the tests below, so the length share of a candidate is measured against
            // seam edges that are themselves rejected as well.
            seamSum += length;
            IMeshEdge* slave = edge->querySlaveEdge();
            if (slave == nullptr || !slave->isNodeCopySlave())
                continue;
            // A positive area means that the second image lies to the left of A1 -> B1, which is
            // the side where buildSeamParallelCuts expects the face. With A1 (0,0), B1 (1,0), B2
            // (1,1) and A2 (0,1) the area is 1; swapping the images makes it -1 and the edge is
            // passed over.
            if (!(signedQuadArea(A1, B1, B2, A2) > kEps23))
                continue;
            double h[2] = {A1[0] - B1[0], A1[1] - B1[1]};
            double k[2] = {A2[0] - B2[0], A2[1] - B2[1]};
            normalizeVector2D(h, kEps52);
            normalizeVector2D(k, kEps52);
            const double cosine = h[0] * k[0] + h[1] * k[1];
            // Above 0.5 the two images differ by less than 60 degrees in direction.
            if (!(cosine > 0.5))
                continue;
            SeamImage image{{A1[0], A1[1]}, {B1[0], B1[1]}, length};
            candidates.emplace(cosine, image);
        }
        // Keeps a tiny but well aligned edge from setting the direction. On a face with one loop
        // and seam edges of length 9 and 0.5, the short one has a share of 0.5 / 9.5, about 0.05,
        // and is dropped.
        for (const auto& c : candidates)
            if (seamSum > kEps23 && c.second.length / seamSum > 0.1)
                accepted.emplace(c.first, c.second);
    }
    if (accepted.empty())
        return false;
    const SeamImage& best = std::prev(accepted.end())->second;
    from[0] = best.a[0];
    from[1] = best.a[1];
    to[0] = best.b[0];
    to[1] = best.b[1];
    return true;
}

// The cut lists laid out for the edge splitter and split: 0, or 1.
int splitAtCuts(IMeshFace* face, const CutPointLists& cuts, int total)
{
    std::vector<int> counts;
    std::vector<double> points;
    counts.reserve(cuts.size());
    points.reserve(2 * static_cast<size_t>(std::max(total, 0)));
    for (const auto& c : cuts) {
        counts.push_back(static_cast<int>(c.second.size()));
        for (const auto& p : c.second) {
            points.push_back(p[0]);
            points.push_back(p[1]);
        }
    }
    return CUtilMeshFace::splitEdgesForDecomposition(face, kSplitTolerance, static_cast<int>(counts.size()),
                                                     counts.data(), points.data()) == 0
               ? 0
               : 1;
}

}  // namespace

// Reads the id of both arguments, so a null face must not enter a FaceSet, and two faces with
// equal ids would count as one.
bool FaceById::operator()(IMeshFace* a, IMeshFace* b) const { return a->queryId() < b->queryId(); }

int estimateStripCount(IMeshFace* face)
{
    try {
        if (face == nullptr || !hasCylindricalGeometry(face))
            return 0;
        if (hostElementCount(face) >= 1)
            return hostElementCount(face);
        const double size = hostElementSize(face) > 0.0 ? hostElementSize(face) : elementSizeOf(face);
        std::vector<IMeshLoop*> loops = loopsOf(face);
        auto findOuter = [&loops]() -> IMeshLoop* {
            for (IMeshLoop* l : loops)
                if (l->isOuterLoop())
                    return l;
            return nullptr;
        };
        // A sole loop is taken as the outer one without asking for its flag. With several loops
        // and none flagged, the loops are classified from the tessellation and searched once more.
        IMeshLoop* outer = loops.size() == 1 ? loops[0] : findOuter();
        if (outer == nullptr && loops.size() >= 2) {
            face->setOuterLoopFrom2DTesselation();
            outer = findOuter();
        }
        if (outer == nullptr)
            return 0;
        const double loopLength = outer->queryLength();
        const int numEdges = outer->queryNumEdges();
        // Written as negated comparisons so that a NaN length or size is refused too.
        if (!(loopLength >= kEps23) || !(size >= kEps23) || numEdges <= 0)
            return 0;
        std::vector<IMeshEdge*> matched(static_cast<size_t>(numEdges), nullptr);
        matched.resize(static_cast<size_t>(std::max(outer->getMatchedEdges(matched.data()), 0)));
        // Matched edges do not count towards the width across the strips. A loop of length 80 with
        // matched edges totalling 20 leaves 60, which at element size 2 gives 30 strips, or 15
        // when the face has a hole.
        double length = loopLength;
        for (IMeshEdge* e : matched)
            if (e != nullptr)
                length -= e->queryLength();
        if (!(length >= kEps23))
            return 0;
        // Converting a double beyond the int range is undefined, so large quotients are capped
        // first.
        auto truncated = [](double x) { return x < 2147483647.0 ? static_cast<int>(x) : 2147483647; };
        int n = 0;
        if (loops.size() == 1) {
            n = truncated(length / size);
            // The halving makes the count jump: at element size 1 a length of 50 gives 50 strips,
            // but a length of 51 gives 25.
            if (n > kMaxSingleLoopStrips)
                n = truncated(length / (2.0 * size));
        } else {
            n = truncated(length / (2.0 * size));
        }
        return n > 1 ? n : 0;
    } catch (...) {
        return 0;
    }
}

// Null faces, faces that do not qualify and faces without a usable seam image are skipped without
// an error. Nothing here undoes earlier splits, so faces cut before a failure stay cut.
int cutPeriodicFacesAtSeam(int faceCount, IMeshFace** faces)
{
    try {
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr || !isSeamCandidateFace(face))
                continue;
            double from[2], to[2];
            if (!chooseSeamImage(face, face->getTriangleMap(), from, to))
                continue;
            const int strips = estimateStripCount(face);
            CutPointLists cuts;
            int total = 0;
            if (buildSeamParallelCuts(strips, &total, from, to, cuts, face) == 1)
                return 1;
            if (splitAtCuts(face, cuts, total) != 0)
                return 1;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// ---- analytic-cylinder faces

namespace {

bool isAnalyticCandidate(IMeshFace* face)
{
    double window[2];
    cornerWindow(window);
    if (!face->isCylindricalAnalytic() || face->getTriangleMap() == nullptr || face->queryNumSplitEdges() >= 1 ||
        face->queryNumInteriorHardPoints() >= 1 || face->isBead() || isMapMeshRequested(face) ||
        face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() || CUtilMeshFace::hasScarEdges(face) ||
        face->isAnnular() || face->isCircular() || face->isFlange() || hasCylindricalGeometry(face))
        return false;
    return !CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) &&
           !CUtilMeshFace::isFaceMapMeshable(face, window, 1, 2.0) && !CUtilMeshFace::hasFrozenEdge(face) &&
           !(flatteningQuality(face) < kMinFlatteningQuality) && !hasHostFaceRecords(face);
}

}  // namespace

// Entries are used without a null test. Shares are measured afresh on each call, so soft points
// added to the boundaries since the last ranking count in the next one.
int rankAnalyticCylinderFaces(std::vector<IMeshFace*>& candidates, const double weights[2], FaceSet& done)
{
    try {
        const size_t n = candidates.size();
        std::vector<double> area(n, 0.0), share(n, 0.0);
        double largest = -1.0;
        for (size_t i = 0; i < n; ++i) {
            IMeshFace* face = candidates[i];
            area[i] = face->queryArea();
            const std::vector<IMeshLoop*> loops = loopsOf(face);
            double sum = 0.0, covered = 0.0;
            for (IMeshLoop* loop : loops) {
                // Hole loops do not count, but a sole loop does even when it is not flagged as
                // outer.
                if (!(loop->isOuterLoop() || loops.size() == 1))
                    continue;
                for (IMeshEdge* edge : edgesOfLoop(loop, nullptr)) {
                    if (edge == nullptr)
                        continue;
                    const double l = edge->queryLength();
                    sum += l;
                    if (edge->queryNumSoftPoints() > 0)
                        covered += l;
                }
            }
            share[i] = sum > kEps23 ? covered / sum : 0.0;
            // Joining the done set removes the face from the candidates below and also keeps the
            // spreading step from reaching it.
            if (share[i] > 0.5)
                done.insert(face);
            largest = std::max(largest, area[i]);
        }
        std::vector<std::pair<double, IMeshFace*>> scored;
        scored.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const double a = largest > kEps23 ? area[i] / largest : area[i];
            // With weights 2 and 1 the divisor is their sum, so scores stay between 0 and 1. A
            // share of 0.4 and half the largest area give (0.8 + 0.5) / 3, about 0.43.
            scored.emplace_back((weights[0] * share[i] + weights[1] * a) / 3.0, candidates[i]);
        }
        std::sort(scored.begin(), scored.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        candidates.clear();
        for (const auto& s : scored)
            if (done.count(s.second) == 0)
                candidates.push_back(s.second);
        return 0;
    } catch (...) {
        return 1;
    }
}

// Neighbours need only the mark and no entry in the done set; they are not put through
// isAnalyticCandidate and need not be among the faces passed in.
void collectAnalyticCylinderNeighbours(IMeshFace* face, const FaceSet& done, FaceSet& front)
{
    if (face == nullptr)
        return;
    std::vector<IMeshFace*> adjacent(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
    adjacent.resize(static_cast<size_t>(adjacent.empty() ? 0 : std::max(queryAdjacentFaces(face, adjacent.data()), 0)));
    for (IMeshFace* other : adjacent)
        if (other != nullptr && done.count(other) == 0 && other->isCylindricalAnalytic())
            front.insert(other);
}

int cutAnalyticCylinderFace(IMeshFace* face, FaceSet& done)
{
    try {
        if (face == nullptr)
            return 1;
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr)
            return 1;
        if (done.count(face) != 0 || !face->isCylindricalAnalytic())
            return 1;
        // Entered before any geometry is computed, so an attempt that fails further down is not
        // repeated.
        done.insert(face);
        double value = 0.0, centroid[3] = {0.0, 0.0, 0.0}, axis[3] = {0.0, 0.0, 0.0};
        face->getCylindricalData(&value, centroid, axis);
        double e1[3] = {0.0, 0.0, 0.0}, e2[3] = {0.0, 0.0, 0.0};
        if (CUtilMeshFace::findAxisCutLine(face, axis, centroid, value, e1, e2) != 0)
            return 1;
        double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
        if (map->ProjectPointTo2D(e1, a, 0) != 0 || map->ProjectPointTo2D(e2, b, 0) != 0)
            return 1;
        // The projected axis line must be longer than two elements; at element size 5, a line of
        // length 10 is still refused.
        if (!(std::hypot(a[0] - b[0], a[1] - b[1]) > 2.0 * elementSizeOf(face)))
            return 1;
        CutPointLists cuts;
        int strips = 0, total = 0;
        if (buildAxisParallelCuts(a, b, face, cuts, &strips, &total) != 0)
            return 1;
        return splitAtCuts(face, cuts, total);
    } catch (...) {
        return 1;
    }
}

int cutAnalyticCylinderFaces(int faceCount, IMeshFace** faces)
{
    try {
        std::vector<IMeshFace*> candidates;
        for (int f = 0; f < faceCount && faces != nullptr; ++f)
            if (faces[f] != nullptr && isAnalyticCandidate(faces[f]))
                candidates.push_back(faces[f]);
        const double weights[2] = {2.0, 1.0};
        FaceSet done;
        if (rankAnalyticCylinderFaces(candidates, weights, done) != 0)
            return 1;
        // Each round that goes on has put at least one candidate into the done set, and the
        // ranking at its end removes it, so the initial number of candidates is enough rounds.
        const size_t rounds = candidates.size();
        for (size_t round = 0; round < rounds && !candidates.empty(); ++round) {
            IMeshFace* cut = nullptr;
            for (IMeshFace* face : candidates) {
                if (cutAnalyticCylinderFace(face, done) == 0) {
                    cut = face;
                    break;
                }
                face->clearCylindricalData();
            }
            // Every remaining candidate has been tried and has failed, so the pass ends normally.
            if (cut == nullptr) {
                if (rankAnalyticCylinderFaces(candidates, weights, done) != 0)
                    return 1;
                return 0;
            }
            FaceSet front;
            collectAnalyticCylinderNeighbours(cut, done, front);
            while (!front.empty()) {
                // The set is ordered by id, so the lowest id goes next, including neighbours that
                // joined during this walk. A neighbour that fails does not spread the cut any
                // further.
                IMeshFace* next = *front.begin();
                front.erase(front.begin());
                if (cutAnalyticCylinderFace(next, done) == 0)
                    collectAnalyticCylinderNeighbours(next, done, front);
                else
                    next->clearCylindricalData();
            }
            if (rankAnalyticCylinderFaces(candidates, weights, done) != 0)
                return 1;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}
