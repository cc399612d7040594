/*
 * Turns the split partnerships held on vertices into virtual edges listed on a face, and re-cuts
 * boundary edges at their soft points. For creation, a face's split vertices are read, their
 * partners on that face fetched, and each pair must pass acceptsPair before an edge is made and
 * handed to the face; the clean-up passes then run on the finished list. Pairs on cylindrical
 * faces also go through isSplitEdgeObstructed, which works in the triangle map's parameter plane.
 * Both multiblock entry points leave out the faces that isSkippedByDecompositionPasses names.
 */
#include "qorSplitEdges.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CMeshVirtualEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeVertices.h"
#include "qorSplitEdgeCleanup.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

// Used here only as a relative tolerance: it is multiplied by a length before anything is compared
// with it.
constexpr double kGeomZero = 1.1920928955078125e-7;

double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

bool isCylindricalGeometry(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->isCylindrical() == 1;
}

bool vertexUV(ITriangleMap* map, IMeshVertex* vertex, double uv[2])
{
    double xyz[3] = {0.0, 0.0, 0.0};
    vertex->queryCoordinates(xyz);
    uv[0] = uv[1] = 0.0;
    return map->ProjectPointTo2D(xyz, uv, 0) == 0;
}

// Despite its name, getSplitEdges fills in vertices. The buffer is sized from the reported count
// and then cut to the number really written, clamped to 0..n so that a negative or larger answer
// cannot give a bad size.
std::vector<IMeshVertex*> splitVerticesOf(IMeshFace* face)
{
    const int n = face->queryNumSplitEdges();
    std::vector<IMeshVertex*> out(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(std::clamp(face->getSplitEdges(out.data()), 0, n)));
    return out;
}

// The distance along their common edge of two vertices on one mesh edge;
// -1 when they are not on one edge.
double distanceAlongCommonEdge(IMeshVertex* v, IMeshVertex* w)
{
    IMeshEdge* edge = getHostEdgeOfVirtualVertex(v);
    if (edge == nullptr || edge != getHostEdgeOfVirtualVertex(w))
        return -1.0;
    double pv[3] = {0.0, 0.0, 0.0}, pw[3] = {0.0, 0.0, 0.0}, closest[3];
    v->queryCoordinates(pv);
    w->queryCoordinates(pw);
    double tv = 0.0, tw = 0.0, dist = 0.0;
    edge->projectPointOnEdge(pv, closest, &tv, &dist, false);
    edge->projectPointOnEdge(pw, closest, &tw, &dist, false);
    // The parameter is taken as a fraction of the edge length: on an edge of length 10, parameters
    // 0.2 and 0.5 lie 3 apart.
    return edge->queryLength() * std::fabs(tv - tw);
}

// Whether the pair may become a split edge of the face.
bool acceptsPair(IMeshFace* face, ITriangleMap* map, IMeshVertex* v, IMeshVertex* w, double minLength, double size)
{
    // Partners may be recorded on both vertices, so a pair can come up again as (w, v) when the
    // other vertex is visited; this test turns the second visit down.
    if (findVirtualEdgeBetweenVertices(v, w) != nullptr)
        return false;
    const bool circular = face->isCircular();
    if (!circular && findEdgeBetweenVertices(v, w) != nullptr)
        return false;
    // Circular faces skip both the test for a joining mesh edge and the loop tests below.
    if (!circular) {
        int loop = -1;
        if (areVerticesOnSameLoop(face, v, w, &loop)) {
            if (loop != 0)
                return false;
            // Only the midpoint of the straight segment in the parameter plane is tested: ends at
            // (0, 0) and (4, 2) test (2, 1). The test runs only when both vertices have a node.
            if (v->queryNode() != nullptr && w->queryNode() != nullptr) {
                double a[2], b[2];
                vertexUV(map, v, a);
                vertexUV(map, w, b);
                if (!face->isPointInside2D(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.0))
                    return false;
            }
        }
    }
    // Lengths equal within the geometric zero (relative) count as equal.
    const double along = distanceAlongCommonEdge(v, w);
    // A result of -1 (no common edge) skips the limits. Otherwise the distance must exceed
    // minLength and reach size: with minLength 2 and size 5, a distance of 4.9 is refused and 5 is
    // accepted, also when rounding leaves it a hair below 5.
    if (along >= 0.0 && (along <= minLength * (1.0 + kGeomZero) || along < size * (1.0 - kGeomZero)))
        return false;
    // Comes last because it projects the face's vertices for each pair, which costs far more than
    // the tests above.
    if (isCylindricalGeometry(face) && isSplitEdgeObstructed(face, v, w))
        return false;
    return true;
}

}  // namespace

// A null face counts as skipped, so callers may pass one; the null test must stay first because
// the others use the pointer.
bool isSkippedByDecompositionPasses(IMeshFace* face)
{
    return face == nullptr || face->hasEdgeRecordsWithoutSeams() || face->hasFlaggedLoopEdge() ||
           CUtilMeshFace::isMeshedFromFacets(face) || CUtilMeshFace::isLowFlatteningQualityFace(face);
}

int multiblockCreateSplitEdges(int faceCount, IMeshFace** faces)
{
    try {
        for (int f = 0; f < faceCount && faces != nullptr; ++f) {
            IMeshFace* face = faces[f];
            if (face == nullptr)
                continue;
            if (qorDebugDisplayFlag())
                qorDebugUpdateDisplay();
            if (isSkippedByDecompositionPasses(face))
                continue;
            const double minLength = face->queryMinElementSize();
            const double size = elementSizeOf(face);
            ITriangleMap* map = face->getTriangleMap();
            if (map == nullptr)
                return 0;
            std::vector<IMeshVertex*> partners;
            // The loop runs over a copy of the split vertices, so adding edges to the face does
            // not disturb it.
            for (IMeshVertex* v : splitVerticesOf(face)) {
                if (v == nullptr)
                    continue;
                partners.assign(static_cast<size_t>(std::max(v->queryNumPartnerVertices(), 0)), nullptr);
                // The buffer has room for all partners of v, while the call returns just those on
                // this face.
                partners.resize(static_cast<size_t>(
                    partners.empty() ? 0 : std::max(getSplitPartnersOnFace(v, face, partners.data()), 0)));
                for (IMeshVertex* w : partners) {
                    if (w == nullptr || !acceptsPair(face, map, v, w, minLength, size))
                        continue;
                    auto* edge = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), v, w, false);
                    // A new split edge holds no nodes yet: edge meshing may place them.
                    edge->setFrozenDataLoaded(false);
                    if (CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, v, w))
                        edge->addEdgeFlags(CMeshVirtualEdge::kOverListedEdges);
                    IMeshEdge* added = edge;
                    // The face takes the edge over through this call; nothing here deletes it
                    // afterwards.
                    face->addVirtualEdges(1, &added);
                }
            }
            // As declared, the first pass acts on cylindrical faces only and the other two on the
            // remaining faces, so a face meets one group or the other. Their results are dropped,
            // and since these are the unguarded forms, an exception from them ends the whole pass
            // in the handlers below.
            removeSplitEdgesAtSharpBoundaryAngles(face);
            removeSharpSplitEdgePairs(face);
            removeCrossingSplitEdges(face, false);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

namespace {

// An edge whose pieces the pass must not touch: one with a host element
// size (a weld-row edge, sized by the host), or a piece of another edge.
bool isLockedForSplitting(IMeshEdge* edge)
{
    return edge->isSubEdge() || edge->hasHostElementSize();
}

}  // namespace

int multiblockSplitEdgesAtSoftPoints(int faceCount, IMeshFace** faces)
{
    try {
        std::vector<IMeshFace*> kept;
        for (int f = 0; f < faceCount && faces != nullptr; ++f)
            if (!isSkippedByDecompositionPasses(faces[f]))
                kept.push_back(faces[f]);
        if (kept.empty())
            return 0;
        const std::vector<IMeshEdge*> edges = collectEdgesOfFaces(kept);
        // Old pieces are dropped on all edges before any edge is split, since the second loop
        // takes only edges with at most one sub-edge. An edge with three pieces and two soft
        // points is thus emptied here and cut afresh there.
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && !isLockedForSplitting(edge) && edge->queryNumSubEdges() >= 2)
                CUtilMeshEdge::deleteSubEdges(edge, false);
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && !isLockedForSplitting(edge) && edge->queryNumSubEdges() <= 1 &&
                edge->queryNumSoftPoints() >= 1)
                CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
        if (qorDebugDisplayFlag())
            qorDebugResetDisplay();
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

bool isSplitEdgeObstructed(IMeshFace* face, IMeshVertex* a, IMeshVertex* b)
{
    try {
        if (face == nullptr || a == nullptr || b == nullptr)
            return false;
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr || CUtilMeshFace::isVirtualFaceOnFlaggedSurface(face))
            return false;
        double pa[2], pb[2];
        vertexUV(map, a, pa);
        vertexUV(map, b, pb);
        double uMin = std::min(pa[0], pb[0]), uMax = std::max(pa[0], pb[0]);
        double vMin = std::min(pa[1], pb[1]), vMax = std::max(pa[1], pb[1]);
        const double size = elementSizeOf(face);
        const double g = size / 6.0;
        // "Strictly inside" by the geometric zero of a part of size 1, taken
        // relative to the element size.
        const double margin = kGeomZero * (size > 0.0 ? size : 1.0);
        // The box grows only across its longer side; on a tie u is widened. With ends (0, 0) and
        // (6, 1) and size 3, g is 0.5 and v runs from -0.5 to 1.5: a vertex at (3, 1.4) obstructs,
        // one at (3, 1.6) does not.
        if (uMax - uMin > vMax - vMin) {
            vMin -= g;
            vMax += g;
        } else {
            uMin -= g;
            uMax += g;
        }
        // The two ends are left out by pointer, and a vertex on the border of the box does not
        // count as inside.
        auto inside = [&](IMeshVertex* z) {
            if (z == nullptr || z == a || z == b)
                return false;
            double p[2];
            vertexUV(map, z, p);
            return p[0] > uMin + margin && p[0] < uMax - margin && p[1] > vMin + margin && p[1] < vMax - margin;
        };
        for (IMeshVertex* z : collectVerticesOfFace(face))
            if (inside(z))
                return true;
        // Vertices come from two sources, the face's own and those found through its nodes; one
        // hit in either is enough.
        IMeshFace* one[1] = {face};
        for (IMeshVertex* z : queryNodeVerticesOfFacesById(1, one))
            if (inside(z))
                return true;
        return false;
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as not obstructed; other exceptions pass on to the caller.
        return false;
    }
}
