// The free-map mesher's per-run face size in hex-sweep meshing and the
// element aspect check of cylindrical faces once their counts are set.
#include "qorSurfaceFreeMapMesher.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "qorFaceEntityLists.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorRunState.h"

namespace {

constexpr int kFaceSizeHexSweepMode = 5;
constexpr int kFaceSizeCanBeMapMeshed = 4;
// The aspect limit is held with this margin against the cylinder's elements.
constexpr double kCylinderAspectMargin = 1.07;

int faceCheckMeshingMode()
{
    // Without a factory the mode counts as 4, so the sweep-only work of setSweepFaceSize is
    // skipped.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// The count a side holds for good: its locked count, else its edges'
// meshed counts when every edge holds its mesh, else their fixed counts'
// sum when every edge has one; else 0.
int heldSideCount(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return 0;
    int locked = 0;
    // A locked count wins over anything the edges carry; a lock that reports 0 or less falls
    // through to them.
    if (side->getLockedIntervals(&locked) && locked >= 1)
        return locked;
    const int n = side->queryNumEdges();
    if (n < 1)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    if (side->getEdges(edges.data()) != n)
        return 0;
    int meshed = 0;
    for (IMeshEdge* edge : edges) {
        // One edge without its mesh voids the whole sum: -1 fails the test below, so a partial
        // count is never returned. An edge with n nodes adds n - 1 elements, so edges of 5 and 4
        // nodes give 4 + 3 = 7.
        if (edge == nullptr || !(edge->isFrozen() || edge->isFrozenDataLoaded()) || edge->queryNumNodes() < 2) {
            meshed = -1;
            break;
        }
        meshed += edge->queryNumNodes() - 1;
    }
    if (meshed > 0)
        return meshed;
    return side->areEdgeIntervalsFixed() ? std::max(side->computeIntervalSum(), 0) : 0;
}

}  // namespace

// Publishes the element size of the first face that is not frozen to the run state and returns it.
// The early returns of 0 leave the run state as it was.
double qorSurfaceFreeMapMesher::setSweepFaceSize(int count, IMeshFace** faces)
{
    if (faceCheckMeshingMode() != kFaceSizeHexSweepMode || count < 1 || faces == nullptr)
        return 0.0;
    IMeshFace* chosen = nullptr;
    for (int i = 0; i < count && chosen == nullptr; ++i)
        if (faces[i] != nullptr && !faces[i]->isFrozen())
            chosen = faces[i];
    // With every face frozen or null the first entry stands in, and it may itself be null.
    if (chosen == nullptr)
        chosen = faces[0];
    if (chosen == nullptr)
        return 0.0;
    double size = 0.0;
    chosen->queryElementSize(&size);
    if (!std::isfinite(size))
        size = 0.0;
    qorRunState::setFreeMapFaceSize(size);
    return size;
}

// True means that the face passes or that there is nothing to judge: a missing side, count, length
// or host ring is not a failure. False comes only from the comparison at the end.
bool qorSurfaceFreeMapMesher::checkCylinderAspectRatio(IMeshFace* face, ISuperMeshEdge* const sides[4], int* flag)
{
    if (flag != nullptr)
        *flag = 0;
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    if (geometry == nullptr || sides == nullptr)
        return true;
    if (geometry->isCylindrical() == 0 && !face->isCylinderLike())
        return true;
    const double ringSize = face->queryLoopElementSize();
    if (!(face->queryLoopElementCount() > 0 || (ringSize > 0.0 && std::isfinite(ringSize))))
        return true;
    for (int k = 0; k < 4; ++k)
        if (sides[k] == nullptr)
            return true;
    const int count1 = heldSideCount(sides[1]), count3 = heldSideCount(sides[3]), count0 = heldSideCount(sides[0]);
    // Sides 1 and 3 must hold one common count, since a single element length is worked out for
    // both.
    if (count1 < 1 || count1 != count3 || count0 < 1)
        return true;
    // Sides 1 and 3 of lengths 10 and 12 with 4 elements each give e1 = 12 / 4 = 3; side 0 of
    // length 5 with 5 elements gives e0 = 1, so the ratio is 3.
    const double e1 = std::max(sides[1]->queryLength(), sides[3]->queryLength()) / count1;
    const double e0 = sides[0]->queryLength() / count0;
    if (!(e0 > 0.0) || !(e1 > 0.0) || !std::isfinite(e0) || !std::isfinite(e1))
        return true;
    const double ratio = std::max(e1 / e0, e0 / e1);
    double limit = face->queryMaxAspectRatio();
    if (!(limit > 0.0))
        limit = qorRunState::getMaxAspectRatio();
    // The margin tightens the limit: 10.7 becomes 10, so a ratio of 10.5 fails. A limit below 1
    // switches the check off, as the ratio is at least 1 by construction.
    return !(limit >= 1.0 && limit / kCylinderAspectMargin < ratio);
}

// Failures are only logged; the face keeps its mesh type and its counts.
void qorSurfaceFreeMapMesher::reportCylinderAspectRatios(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (face == nullptr || face->queryMeshType() != kFaceSizeCanBeMapMeshed || face->getMapSides(sides) != 4)
            continue;
        int flag = 0;
        if (!checkCylinderAspectRatio(face, sides, &flag))
            qorLogPrintf("Cylindrical Face %d failed aspect ratio limit, YB Id = %d \n", face->queryAppId(),
                         face->queryId());
    }
}

// Turns a three-cornered face into four corners by using one corner twice. It returns 1 when no
// corners could be chosen; 0 means that result is filled, or that the arguments did not call for
// it and result is untouched.
int qorSurfaceFreeMapMesher::pickThreeSidedCorners(IMeshFace* face, int vertexCount, IMeshVertex* const* vertices,
                                                  int result[4])
{
    if (vertexCount != 3 || face == nullptr || vertices == nullptr || result == nullptr)
        return 0;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr || loops.front()->queryNumEdges() != 3)
        return 1;
    IMeshEdge* edges[3] = {nullptr, nullptr, nullptr};
    int senses[3] = {1, 1, 1};
    if (loops.front()->getEdgesAndSenses(edges, senses) != 3)
        return 1;
    // Side k joins corners k and k + 1: the loop's edge between them.
    double radius[3] = {0.0, 0.0, 0.0}, longest = 0.0;
    for (int k = 0; k < 3; ++k) {
        IMeshEdge* edge = edges[k];
        if (edge == nullptr || vertices[k] == nullptr || vertices[(k + 1) % 3] == nullptr)
            return 1;
        IMeshVertex* ends[2] = {edge->queryFirstVertex(senses[k]), edge->queryLastVertex(senses[k])};
        // The corners must follow the loop's own order and start, edge k running from corner k to
        // corner k + 1; otherwise the index arithmetic below would name the wrong corners.
        if (ends[0] != vertices[k] || ends[1] != vertices[(k + 1) % 3])
            return 1;
        double values[2] = {0.0, 0.0};
        CUtilMeshEdge::meanAndMedianCurvature(edge, values);
        // A value that is tiny, negative or not finite is replaced by 1e30, so that such an edge
        // does not win the search for the smallest.
        radius[k] = values[0] > 1.1920928955078125e-7 && std::isfinite(values[0]) ? values[0] : 1e30;
        const double length = edge->queryLength();
        if (std::isfinite(length))
            longest = std::max(longest, length);
    }
    // Edges whose value reaches 1000 times the longest side are treated as straight; when no edge
    // has a usable length, 1 stands for it.
    const double limit = 1000.0 * (longest > 0.0 ? longest : 1.0);
    int b = -1;
    for (int k = 0; k < 3; ++k)
        if (radius[k] < limit && (b < 0 || radius[k] < radius[b]))
            b = k;
    if (b < 0)
        return 1;
    // Edge b runs from corner b to corner f, and d is the corner opposite. For b = 0 the result is
    // 2, 0, 1, 2: the doubled corner 2 makes the side without length face edge 0.
    const int d = (b + 2) % 3, f = (b + 1) % 3;
    result[0] = d;
    result[1] = b;
    result[2] = f;
    result[3] = d;
    return 0;
}
