// Boundary seeding of the box sides around mapped holes: the rings of a
// hole are paved inside its box sub-face, and the box sides take their
// nodes from the last ring, so that the ring template's nodes line up with
// the box.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CMeshVirtualEdge.h"
#include "CPassContourloop.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "IVertex.h"
#include "qorCurveFreeMesher.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTraversal.h"
#include "mutPolygonOrientation.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSeederRingTools.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

using namespace qorSeederRings;

// Spacing ratio limits along one box side: more ring nodes allow more.
constexpr double kRatioLimit = 1.9;
constexpr double kRatioLimitFine = 3.25;
constexpr int kFineNodeCount = 18;
// The box kind whose sides are never seeded.
constexpr int kUnseededBoxKind = 16;

bool hasBoxRecord(IMeshLoop* loop)
{
    // The corners are only a place for the call to write to; the answer lies in its return code, 0
    // meaning that the loop has a box. A null loop counts as having none.
    double corners[8];
    return loop != nullptr && loop->getHoleBoxCorners(corners) == 0;
}

// The loop's edges in stored order; a null loop or a count of zero or less gives an empty list.
// Entries can be null, so callers test each edge before use.
std::vector<IMeshEdge*> edgesOf(IMeshLoop* loop)
{
    const int n = loop != nullptr ? loop->queryNumEdges() : 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    // The list was sized from queryNumEdges, and getEdges reports how many it delivered. Clamping
    // to 0..n keeps a negative code from becoming a huge size and a larger count from adding null
    // entries.
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

// A real edge on a loop none of whose edges is count-controlled.
bool hasRealEdgeOnUncontrolledLoop(IMeshFace* face)
{
    for (IMeshLoop* loop : qorFaceLists::loops(face)) {
        if (loop == nullptr || isCountControlled(loop))
            continue;
        // Real means neither virtual nor a sub-edge. One such edge is enough for
        // buildBoundaryContourLoops to pass over the sub-face, since setNodeParameters acts on
        // CMeshVirtualEdge objects alone.
        for (IMeshEdge* edge : edgesOf(loop))
            if (edge != nullptr && !edge->isVirtual() && !edge->isSubEdge())
                return true;
    }
    return false;
}

// Parameters of a vertex in the map's plane, found by interpolating its 3-D position. False when
// there is no vertex, no position or no interpolation result; uv must not be used then.
bool vertexUV(ITriangleMap* map, IMeshVertex* vertex, double* uv)
{
    if (vertex == nullptr)
        return false;
    double xyz[3] = {0.0, 0.0, 0.0};
    // Sources are tried in order: the vertex's own location, then its mesh node, then its geometry
    // vertex. The later ones serve only when queryLocation answers null.
    if (vertex->queryLocation(xyz) == nullptr) {
        if (INode* node = vertex->queryNode())
            node->queryCoordinates(xyz);
        else if (IVertex* geometry = vertex->queryGeomVertex())
            geometry->queryCoordinates(xyz);
        else
            return false;
    }
    return map->Interpolate3d(xyz[0], xyz[1], xyz[2], 0, uv) == 0;
}

// Node parameters handed to an edge (an empty list clears them); only the
// virtual edges of box sides place their nodes by parameters.
void setNodeParameters(IMeshEdge* edge, std::vector<double> values)
{
    // The list was taken by value, so releaseVector works on a local copy and the caller's vector
    // stays as it was. Edges of other classes, and null ones, are passed over without an error.
    if (auto* side = dynamic_cast<CMeshVirtualEdge*>(edge))
        side->releaseVector(values);
}

void clearNodeParameters(const std::vector<IMeshEdge*>& edges)
{
    for (IMeshEdge* edge : edges)
        setNodeParameters(edge, {});
}

// The loop's edges walked counter-clockwise in the parameter plane, each
// with its sense along the walk; false when the loop's corners cannot be
// located.
bool counterClockwiseWalk(ITriangleMap* map, IMeshLoop* loop, std::vector<IMeshEdge*>& edges, std::vector<int>& senses)
{
    const int n = loop->queryNumEdges();
    edges.assign(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    senses.assign(edges.size(), 1);
    if (n <= 0)
        return false;
    const int got = std::clamp(loop->getEdgesAndSenses(edges.data(), senses.data()), 0, n);
    edges.resize(static_cast<size_t>(got));
    senses.resize(static_cast<size_t>(got));
    std::vector<double> u, v;
    for (size_t i = 0; i < edges.size(); ++i) {
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edges[i]->queryVertices(ends);
        double uv[2];
        // The walk enters an edge at its first vertex when the sense is positive and at its second
        // otherwise, so one corner per edge describes the whole polygon. Corners that cannot be
        // located are left out of the area test, but their edges stay in the walk.
        if (!vertexUV(map, senses[i] > 0 ? ends[0] : ends[1], uv))
            continue;
        u.push_back(uv[0]);
        v.push_back(uv[1]);
    }
    // A negative signed area means a clockwise walk. Fewer than three located corners enclose no
    // area, so the stored order is then kept.
    if (u.size() >= 3 && signedPolygonArea2D(static_cast<unsigned>(u.size()), u.data(), v.data(), 1) < 0.0) {
        // Turning the walk round needs both the order and the senses changed: edges e0 e1 e2 e3
        // with senses 1 1 -1 1 become e3 e2 e1 e0 with senses -1 1 -1 -1.
        std::reverse(edges.begin(), edges.end());
        std::reverse(senses.begin(), senses.end());
        for (int& s : senses)
            s = -s;
    }
    return !edges.empty();
}

}  // namespace

bool qorSmartBoundarySeeder::isBoxWithHoleCandidate(IMeshFace* subFace)
{
    if (subFace == nullptr || !subFace->isBoxWithHole() || subFace->queryNumLoops() != 2)
        return false;
    // Starting from zeros makes the test below reject the sub-face if getShaperValues leaves the
    // array untouched.
    int values[6] = {0, 0, 0, 0, 0, 0};
    subFace->getShaperValues(values);
    const int kind = subFace->queryBoxWithHoleKind();
    for (IMeshLoop* loop : qorFaceLists::loops(subFace)) {
        // The hole must meet all of these conditions at once; a loop already in clocked state 1 is
        // excluded. The outer loop normally drops out here because it is not count-controlled.
        if (loop == nullptr || !isCountControlled(loop) || !hasBoxRecord(loop) || loop->queryClockedState() == 1)
            continue;
        // A count of 8 passes, while 7 and 0 do not. The kind belongs to the sub-face, so an
        // unseeded kind rejects it whichever loop is looked at.
        if (values[0] > 0 && values[0] % 2 == 0 && kind != kUnseededBoxKind)
            return true;
    }
    return false;
}

int qorSmartBoundarySeeder::seedLoopFromContour(IMeshFace* subFace, CPassContourloop* contour)
{
    // Nothing to seed counts as success, whereas a missing map, loop or walk further down answers
    // 1.
    if (subFace == nullptr || contour == nullptr || !subFace->isBoxWithHole())
        return 0;
    try {
        // Corners are located through the base face's map, so the contour's u and v must lie in
        // that same parameter plane; distances and projections below mix the two directly.
        IMeshFace* base = subFace->queryBaseFace();
        ITriangleMap* map = base != nullptr ? base->getTriangleMap() : nullptr;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(subFace);
        if (map == nullptr || loops.size() != 2)
            return 1;
        IMeshLoop* outer = nullptr;
        for (IMeshLoop* loop : loops)
            if (loop != nullptr && loop->isOuterLoop())
                outer = loop;
        if (outer == nullptr || outer->queryNumEdges() <= 0)
            return 1;
        // Stored order is good enough here, as this list serves only to clear the sides; the walk
        // gets its own list below.
        const std::vector<IMeshEdge*> all = edgesOf(outer);
        const int m = contour->m_nNodes;
        const double limit = m > kFineNodeCount ? kRatioLimitFine : kRatioLimit;
        // Ring nodes and box edges must run the same way round for consecutive nodes to fall on
        // consecutive positions along a side. The caller's contour arrays are passed themselves,
        // so their order may change.
        if (m > 0)
            mutOrientPolygonCCW(m, contour->m_NodeIds.data(), contour->m_U.data(), contour->m_V.data(),
                                contour->m_W.data());
        std::vector<IMeshEdge*> edges;
        std::vector<int> senses;
        if (!counterClockwiseWalk(map, outer, edges, senses))
            return 1;
        // Index of the ring node the walk has reached; -1 means that no node has been tied to a
        // corner yet.
        long long q = -1;
        for (size_t e = 0; e < edges.size(); ++e) {
            IMeshEdge* edge = edges[e];
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            // Start and end of the edge along the walk.
            IMeshVertex* from = senses[e] > 0 ? ends[0] : ends[1];
            IMeshVertex* to = senses[e] > 0 ? ends[1] : ends[0];
            double a[2], b[2];
            if (!vertexUV(map, from, a) || !vertexUV(map, to, b))
                continue;
            // Interior nodes of the side: 4 intervals give 3, a single interval gives 0 and no
            // intervals give -1.
            const int k = edge->queryIntervals() - 1;
            if (q < 0) {
                if (m <= 0)
                    continue;
                // Runs only while q is unset: ties the ring to the box by the node nearest to the
                // start corner, by squared distance in the parameter plane. On a tie the lower
                // index wins.
                double best = 1e300;
                for (int j = 0; j < m; ++j) {
                    const double du = contour->m_U[static_cast<size_t>(j)] - a[0];
                    const double dv = contour->m_V[static_cast<size_t>(j)] - a[1];
                    if (du * du + dv * dv < best) {
                        best = du * du + dv * dv;
                        q = j;
                    }
                }
            } else if (q >= m) {
                q -= m;
            }
            // An edge without elements is left alone; one of a single
            // element has no interior node and fails the spacing test.
            if (k < 0)
                continue;
            const double du = b[0] - a[0], dv = b[1] - a[1];
            const double length2 = du * du + dv * dv;
            std::vector<double> values;
            values.reserve(static_cast<size_t>(k));
            double smallest = 1e300, largest = 0.0;
            double previous[2] = {a[0], a[1]};
            // The node at the edge's start corner is not one of its interior
            // nodes: they are the k nodes after it.
            for (long long j = q + 1; j <= q + k; ++j) {
                // The modulo lets a side run over the end of the node arrays: with m = 16, q = 14
                // and k = 3 the nodes are 15, 0 and 1.
                const size_t node = static_cast<size_t>(j % m);
                // Perpendicular projection onto the straight chord from a to b, as a fraction of
                // its length. With a = (0,0), b = (4,0) and a node at (1,1), t is 4 / 16 = 0.25
                // and the projected point is (1,0).
                double t = length2 > 0.0 ? ((contour->m_U[node] - a[0]) * du + (contour->m_V[node] - a[1]) * dv) /
                                               length2
                                         : 0.0;
                // Nodes lying beyond a corner are pulled back onto it. Two of them at the same
                // corner give a step of zero, which the spacing test below turns down.
                t = std::clamp(t, 0.0, 1.0);
                values.push_back(t);
                const double here[2] = {a[0] + t * du, a[1] + t * dv};
                const double step = std::hypot(here[0] - previous[0], here[1] - previous[1]);
                smallest = std::min(smallest, step);
                largest = std::max(largest, step);
                previous[0] = here[0];
                previous[1] = here[1];
            }
            // The smallest step is measured against the side's length, so the test does not depend
            // on model scale. Coinciding nodes or a side of zero length give the ratio 0, which
            // stands for unusable and also avoids a division by zero.
            const double ratio = smallest > kEps23 * std::sqrt(length2) ? largest / smallest : 0.0;
            // Steps of 1 and 2 give a ratio of 2, refused for a ring of 16 nodes and accepted for
            // one of 20. One bad side clears every side of the outer loop, including those already
            // set in this walk, and still counts as success.
            if (ratio <= 0.0 || ratio > limit) {
                clearNodeParameters(all);
                return 0;
            }
            // Parameters run from the edge's own start vertex.
            if (senses[e] < 0) {
                // For a side walked against its own direction, 0.25 0.5 0.8 becomes 0.75 0.5 0.2
                // and, reversed, 0.2 0.5 0.75, so the values rise from its start vertex again.
                for (double& t : values)
                    t = 1.0 - t;
                std::reverse(values.begin(), values.end());
            }
            if (!values.empty())
                setNodeParameters(edge, values);
            q += k;
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int qorSmartBoundarySeeder::buildBoundaryContourLoops(IMeshFace* face)
{
    if (face == nullptr || face->isVirtual() || !face->isBoxWithHole())
        return 0;
    ITriangleMap* map = face->getTriangleMap();
    if (map == nullptr)
        return 1;
    if (!qorRunState::isBoundarySeedingRunning())
        qorRunState::setBoundarySeedingState(1);
    int result = 0;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 1;
    try {
        std::vector<IMeshFace*> subFaces(static_cast<size_t>(n), nullptr);
        subFaces.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(subFaces.data()), 0, n)));
        IMeshFace* one[1] = {face};
        // The boundary has to be discretised before loop nodes are counted and contours filled.
        // The thrown code is caught below and becomes the result, so no sub-face is visited.
        if (qorSmartBoundarySeeder::discretizeFaceBoundaries(1, one) != 0)
            throw 129;
        double parentSize = 0.0;
        face->queryElementSize(&parentSize);
        for (IMeshFace* sub : subFaces) {
            if (sub == nullptr || hasRealEdgeOnUncontrolledLoop(sub) || !isBoxWithHoleCandidate(sub))
                continue;
            const std::vector<IMeshLoop*> loops = qorFaceLists::loops(sub);
            ContourLoopSet contours(loops.size());
            // Only the value 0 matters: it bars the loop from ring paving, while -1 leaves it
            // open. This list, the heights and the contour set share the loop's index.
            std::vector<int> usable(loops.size(), -1);
            std::vector<double> heights(loops.size(), parentSize);
            IMeshLoop* outer = nullptr;
            size_t largestIndex = loops.size();
            double largestArea = 0.0;
            int m = 0;
            for (size_t i = 0; i < loops.size(); ++i) {
                IMeshLoop* loop = loops[i];
                if (loop == nullptr)
                    continue;
                if (loop->isOuterLoop())
                    outer = loop;
                if (isCountControlled(loop) && ringCount(loop) > 0)
                    heights[i] = ringHeight(loop);
                const int nodes = countLoopNodes(loop, false);
                if (nodes <= 0)
                    continue;
                if (isCountControlled(loop)) {
                    m = nodes;
                    // A hole with 4 nodes or an odd number gets no contour and is never paved, so
                    // no box contour arises from it; 8 nodes go on, 7 do not.
                    if (nodes == 4 || nodes % 2 != 0) {
                        usable[i] = 0;
                        continue;
                    }
                }
                contours.fill(i, face, loop, heights[i]);
                const CPassContourloop* c = contours.at(i);
                // The absolute value makes the size independent of the loop's direction. It is
                // needed only to choose an outer loop when none is flagged.
                const double area = c->m_nNodes > 2 ? std::fabs(signedPolygonArea2D(static_cast<unsigned>(c->m_nNodes),
                                                                                     c->m_U.data(), c->m_V.data(), 1))
                                                     : 0.0;
                if (area > largestArea) {
                    largestArea = area;
                    largestIndex = i;
                }
            }
            if (outer == nullptr) {
                if (largestIndex >= loops.size())
                    throw 1;
                outer = loops[largestIndex];
                // The flag is set on the loop itself because seedLoopFromContour looks for the
                // outer loop through isOuterLoop and would answer 1 without it.
                outer->setOuterLoop(1);
            }
            std::unique_ptr<CPassContourloop> box;
            for (size_t i = 0; i < loops.size(); ++i) {
                IMeshLoop* hole = loops[i];
                if (hole == nullptr || hole == outer || !isCountControlled(hole) || !hasBoxRecord(hole))
                    continue;
                const int rings = ringCount(hole);
                // Each pass replaces contour i by the next ring inward, so the rings must be paved
                // in sequence; with three rings the contour of the third one is kept.
                for (int ring = 1; ring <= rings && usable[i] != 0; ++ring) {
                    if (qorSmartBoundarySeeder::paveNextRing(sub, static_cast<int>(i), contours.count(),
                                                             contours.list()) != 0)
                        usable[i] = 0;
                    const CPassContourloop* c = contours.at(i);
                    const int r = c->m_nNodes;
                    // Each ring must keep the hole's node count m. A ring that gains or loses
                    // nodes no longer matches the template, so the box contour is dropped and the
                    // sides stay unseeded.
                    if (r > 0 && r != m) {
                        usable[i] = 0;
                        box.reset();
                        break;
                    }
                    std::vector<double> x, y, z;
                    // Only the success of the mapping is used, not the coordinates. When it fails,
                    // paving stops and the ring just reached serves as the box contour.
                    const bool mapped = mapContourLoopTo3D(face, *c, x, y, z) == 0;
                    if (ring == rings || !mapped) {
                        // Paving creates no mesh nodes, so plain positions 0 to r-1 stand in as
                        // node ids.
                        std::vector<int> ids(static_cast<size_t>(r));
                        for (int j = 0; j < r; ++j)
                            ids[static_cast<size_t>(j)] = j;
                        const std::vector<double> sizes(static_cast<size_t>(r), heights[i]);
                        box = std::make_unique<CPassContourloop>(r, 0, ids.data(), c->m_U.data(), c->m_V.data(),
                                                                 sizes.data());
                    }
                    if (!mapped)
                        break;
                }
            }
            if (box != nullptr)
                result = qorSmartBoundarySeeder::seedLoopFromContour(sub, box.get());
        }
    } catch (int code) {
        qorRethrowIfNotBuiltOrAborted();
        result = code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        result = 1;
    }
    // Reached after a stored error code as well as after success, because the handlers above keep
    // the code in result instead of returning.
    if (qorRunState::isBoundarySeedingRunning())
        qorRunState::setBoundarySeedingState(2);
    return result;
}

int qorSmartBoundarySeeder::loadLoopContour(IMeshFace* face, IMeshLoop* loop, CPassContourloop* contour)
{
    // Answers 0 with the contour untouched, so a caller cannot tell from the code alone that a
    // loop was loaded.
    if (face == nullptr || loop == nullptr || contour == nullptr || face->isMeshed() || !isCountControlled(loop))
        return 0;
    const std::vector<IMeshEdge*> edges = edgesOf(loop);
    if (edges.empty())
        return 1;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
        if (mesher == nullptr)
            return 3;
        for (IMeshEdge* edge : edges) {
            // Matched free edges are left out of meshing here, as are null entries; they do not
            // count as failures.
            if (edge == nullptr || CUtilMeshEdge::isFreeMatchedEdge(edge) || CUtilMeshEdge::isPairedFreeMatchEdge(edge))
                continue;
            // Stops at the first edge that fails; edges meshed before it are not undone here.
            if (mesher->meshEdge(edge) != 0)
                return 45;
        }
        const double h = ringCount(loop) > 0 ? ringHeight(loop) : 0.0;
        ContourLoopSet one(1);
        one.fill(0, face, loop, h);
        const CPassContourloop* filled = one.at(0);
        if (filled == nullptr || filled->m_nNodes <= 0)
            return 1;
        // The caller's contour is written only at this last step, so the error returns above leave
        // it as it was.
        contour->set(filled->m_nNodes, filled->m_nTag, filled->m_NodeIds.data(), filled->m_U.data(),
                     filled->m_V.data(), filled->m_W.data());
        return 0;
    } catch (int code) {
        qorRethrowIfNotBuiltOrAborted();
        return code;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

