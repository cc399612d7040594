// Three-sided and narrow faces of the free-map mesher: the counts of a
// three-sided face's sides (its two sides of equal fixed count turned to
// face each other under quad-only meshing, the middle side at least the
// host's quarter count, the facing sides one count), and the medial-object
// analysis of narrow fillet faces left out of the free-map assignment.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "qorFaceEntityLists.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

constexpr int kCanBeMapMeshed = 4;
constexpr int kAssignmentFailed = 5;
constexpr int kNotFreeMap = 6;
constexpr int kSurfaceMeshingMode = 3;
// Fallback state of a face whose mapped fallback was tried.
constexpr int kFallbackTried = 2;

int narrowMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// The count a side holds already: every edge meshed or frozen (a slave
// edge through its master); 0 otherwise.
int heldCount(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return 0;
    const int n = side->queryNumEdges();
    if (n < 1)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, n)));
    if (edges.empty())
        return 0;
    int sum = 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            return 0;
        if (!edge->isFrozen() && !edge->isFrozenDataLoaded() && edge->hasMasterEdge() &&
            edge->queryMasterEdge() != nullptr)
            edge = edge->queryMasterEdge();
        if (!edge->isFrozen() && !edge->isFrozenDataLoaded())
            return 0;
        sum += std::max(edge->queryNumNodes() - 1, 0);
    }
    return sum;
}

// Counts kept within this (a host's quarter count of any size).
constexpr int kLargestTriangularCount = 1000000;

// The host's count per quarter circle of a face: its ring count over four,
// else its quarter-circle count (a whole-circle answer over four); 0 when
// it gives none.
int hostQuarterCount(IMeshFace* face)
{
    const int ring = std::max(face->queryLoopElementCount(), 0) / 4;
    if (ring >= 1)
        return std::min(ring, kLargestTriangularCount);
    int whole = 0;
    const int count = face->queryFilletElementCount(&whole);
    return std::clamp(whole > 0 ? count / 4 : count, 0, kLargestTriangularCount);
}

// A three-sided face's sides, corner vertices and corner parameters turned
// together so that side k still starts at corner k: the list starts at its
// side turn.
void turnTriangularCorners(IMeshFace* face, ISuperMeshEdge* const sides[3], int turn)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr)
        return;
    ISuperMeshEdge* turned[4] = {sides[turn % 3], sides[(turn + 1) % 3], sides[(turn + 2) % 3], nullptr};
    loops.front()->setSides(turned);
    IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face->getCorners(corners) == 3) {
        IMeshVertex* moved[3] = {corners[turn % 3], corners[(turn + 1) % 3], corners[(turn + 2) % 3]};
        face->setCorners(moved, 3);
    }
    int64_t first[6] = {0, 0, 0, 0, 0, 0}, second[6] = {0, 0, 0, 0, 0, 0};
    if (face->queryMappedBoundary(first, second) == 3) {
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            std::memcpy(&u[k], &first[(k + turn) % 3], sizeof(double));
            std::memcpy(&v[k], &second[(k + turn) % 3], sizeof(double));
        }
        face->setCornerParameters(3, u, v);
    }
}

}  // namespace

int qorSurfaceFreeMapMesher::triangularRotation(const int fixed[3], bool quadOnly)
{
    if (!quadOnly)
        return 0;
    const int f = std::max(fixed[0], 0), h = std::max(fixed[1], 0), m = std::max(fixed[2], 0);
    if (h < 1)
        return 0;
    // Sides 1 and 2 alike, side 0 open: side 2 starts the list.
    if (f < 1 && m > 0 && h == m)
        return 2;
    // Sides 0 and 1 alike, side 2 open: side 1 starts the list.
    if (f > 0 && m < 1 && f == h)
        return 1;
    return 0;
}

void qorSurfaceFreeMapMesher::turnTriangularSides(IMeshFace* face)
{
    if (face == nullptr || !face->isThreeSidedMapFace())
        return;
    const int status = face->queryMeshType();
    if (status == kAssignmentFailed || status == kNotFreeMap || status == kCanBeMapMeshed)
        return;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face->getMapSides(sides) != 3 || sides[0] == nullptr || sides[1] == nullptr || sides[2] == nullptr)
        return;
    try {
        const int fixed[3] = {heldCount(sides[0]), heldCount(sides[1]), heldCount(sides[2])};
        const int turn = triangularRotation(fixed, qorOptionCache::getEffectiveQuadOnlyOption() > 0);
        if (turn == 0)
            return;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        if (loops.size() != 1 || loops.front() == nullptr)
            return;
        // The collapsed corner moves to the start of the new first side:
        // the two sides of equal count meet there and face each other.
        ISuperMeshEdge* turned[4] = {sides[turn % 3], sides[(turn + 1) % 3], sides[(turn + 2) % 3], nullptr};
        loops.front()->setSides(turned);
    } catch (...) {
        face->setMeshType(kAssignmentFailed);
    }
}

qorSurfaceFreeMapMesher::TriangularSidePlan qorSurfaceFreeMapMesher::planTriangularSideCounts(const int present[3],
                                                                                           const bool held[3],
                                                                                           int quarterCount,
                                                                                           bool quadOnly)
{
    TriangularSidePlan plan;
    const int p0 = std::max(present[0], 0), p1 = std::max(present[1], 0), p2 = std::max(present[2], 0);
    const int q = std::clamp(quarterCount, 1, kLargestTriangularCount);
    const auto even = [quadOnly](int n) { return quadOnly && n % 2 != 0 && n < kLargestTriangularCount ? n + 1 : n; };
    // The counts the sides hold already (0 for an open side).
    const int f = held[0] ? p0 : 0, h = held[1] ? p1 : 0, m = held[2] ? p2 : 0;
    if (h > 0) {
        // Two sides next to the open one hold one count: they are to face
        // each other, and the open side between them takes the quarter
        // count, even.
        const int fixed[3] = {f, h, m};
        plan.turn = triangularRotation(fixed, quadOnly);
        if (plan.turn == 2) {
            plan.counts[0] = even(std::max(q, p0));
            return plan;
        }
        if (plan.turn == 1) {
            plan.counts[2] = even(std::max(q, p2));
            return plan;
        }
        if (f >= 1 && m >= 1)
            return plan;
    }
    // The middle side: at least the quarter count.
    if (!held[1])
        plan.counts[1] = triangularSideCount(p1, quarterCount, quadOnly);
    // The facing sides take one count: the larger of theirs when it is at
    // least 2, else the quarter count; a held side's own count wins.
    int a = p0;
    const int c = p2;
    int d = q;
    if (c < a) {
        if (a >= 2)
            d = a;
    } else if (c > 1) {
        d = c;
    } else if (a >= c && a >= 2) {
        d = a;
    }
    if (!held[0])
        a = held[2] ? c : d;
    if (a == 1) {
        if (h < 1 || m < 1 || f >= 1) {
            plan.counts[0] = 1;
            if (f < 1 && h > 0 && m < 1) {
                plan.counts[2] = p2;
                return plan;
            }
        } else {
            plan.counts[0] = p0;
        }
        plan.counts[2] = 1;
    } else {
        plan.counts[0] = a;
        plan.counts[2] = a;
    }
    return plan;
}

void qorSurfaceFreeMapMesher::assignTriangularSideCounts(IMeshFace* face)
{
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() > 0;
    if (face == nullptr || !face->isThreeSidedMapFace() || face->queryMeshType() != kCanBeMapMeshed)
        return;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face->getMapSides(sides) != 3 || sides[0] == nullptr || sides[1] == nullptr || sides[2] == nullptr)
        return;
    try {
        int present[3];
        bool held[3], keepsMesh[3];
        for (int k = 0; k < 3; ++k) {
            const int kind = sides[k]->queryIntervalStatus(true);
            held[k] = kind == 1 || kind == 3 || kind == 5;
            keepsMesh[k] = kind == 1 || kind == 3;
            present[k] = std::max(sides[k]->computeIntervals(false, false), 0);
        }
        const TriangularSidePlan plan =
            planTriangularSideCounts(present, held, hostQuarterCount(face), quadOnly);
        if (plan.turn != 0)
            turnTriangularCorners(face, sides, plan.turn);
        // A meshed or frozen side keeps its mesh; any other takes its count.
        for (int k = 0; k < 3; ++k) {
            const int n = plan.counts[k];
            if (n < 1 || keepsMesh[k])
                continue;
            sides[k]->distributeIntervals(n);
            holdSideCount(sides[k], n);
        }
    } catch (...) {
        face->setMeshType(kAssignmentFailed);
    }
}

bool qorSurfaceFreeMapMesher::isNarrowByWidth(double signedArea, double width)
{
    const double area = std::fabs(signedArea);
    if (!std::isfinite(area) || !std::isfinite(width) || !(width > 0.0))
        return false;
    // Width squared against the area, both in the face's own units.
    return !(width * width > area);
}

int qorSurfaceFreeMapMesher::analyseNarrowFace(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        // The width: twice the face's area over its boundary length.
        double boundary = 0.0;
        for (IMeshLoop* loop : qorFaceLists::loops(face))
            if (loop != nullptr)
                boundary += loop->queryLength();
        const double area = face->queryArea();
        if (!(boundary > 0.0) || !std::isfinite(boundary) || !std::isfinite(area))
            return 0;
        const double width = 2.0 * area / boundary;
        if (!isNarrowByWidth(CUtilMeshFace::computeLoopsSignedArea2D(face), width))
            return 0;
        const int mode = narrowMeshingMode();
        if (qorOptionCache::getFeatureAbstraction() == 0 || mode != kSurfaceMeshingMode)
            return 0;
        if (face->queryMappedFallback() == kFallbackTried)
            return 0;
        // The analysis meshes a sample of the face in its own meshing
        // context: the caller's context is given back.
        const int context = qorRunState::getSurfaceMeshingContext();
        int result = 0;
        try {
            result = CUtilMeshFace::analyseFaceWithMedialObject(face);
        } catch (...) {
            qorRunState::setSurfaceMeshingContext(context);
            throw;
        }
        qorRunState::setSurfaceMeshingContext(context);
        if (result == 0 && face->queryNumRidgeCurveDefs() > 0)
            face->setMappedFallback(mode);
        return result;
    } catch (int code) {
        return code;
    }
}
