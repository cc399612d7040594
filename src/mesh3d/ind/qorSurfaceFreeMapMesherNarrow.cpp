// Three-sided and narrow faces of the free-map mesher: the side list of a
// three-sided face turned so that its two sides of equal fixed count face
// each other under quad-only meshing, and the medial-object analysis of
// narrow fillet faces left out of the free-map assignment.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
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

void qorSurfaceFreeMapMesher::assignTriangularSideCounts(IMeshFace* face)
{
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() > 0;
    if (face == nullptr || !face->isThreeSidedMapFace() || face->queryMeshType() != kCanBeMapMeshed)
        return;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face->getMapSides(sides) != 3 || sides[0] == nullptr || sides[1] == nullptr || sides[2] == nullptr)
        return;
    try {
        ISuperMeshEdge* const s0 = sides[0];
        ISuperMeshEdge* const s1 = sides[1];
        ISuperMeshEdge* const s2 = sides[2];
        const auto held = [](ISuperMeshEdge* side) {
            const int kind = side->queryIntervalStatus(true);
            return kind == 1 || kind == 3 || kind == 5;
        };
        const auto present = [](ISuperMeshEdge* side) { return std::max(side->computeIntervals(false, false), 0); };
        const auto heldOf = [&](ISuperMeshEdge* side) { return held(side) ? present(side) : 0; };
        const auto even = [&](int n) { return quadOnly && n % 2 != 0 ? n + 1 : n; };
        // A side meshed or frozen keeps its mesh; any other takes the count.
        const auto give = [&](ISuperMeshEdge* side, int n) {
            const int kind = side->queryIntervalStatus(true);
            if (n < 1 || kind == 1 || kind == 3)
                return;
            side->distributeIntervals(n);
            holdSideCount(side, n);
        };
        // The host's count per quarter circle: its ring count over four,
        // else its quarter-circle count.
        int v = std::max(face->queryLoopElementCount(), 0) / 4;
        if (v < 1) {
            int whole = 0;
            const int hostCount = face->queryFilletElementCount(&whole);
            v = std::max(whole > 0 ? hostCount / 4 : hostCount, 0);
        }
        const int q = std::max(v, 1);
        const int c = present(s1);
        const int f = heldOf(s0);
        const int h = heldOf(s1);
        const int m = heldOf(s2);
        const int o = std::max(q, c);
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        // The two sides of equal fixed count face each other: the open
        // side moves between them and takes the quarter count, even.
        const auto turnAround = [&](int turn, ISuperMeshEdge* open) {
            if (loops.size() != 1 || loops.front() == nullptr)
                return;
            ISuperMeshEdge* turned[4] = {sides[turn % 3], sides[(turn + 1) % 3], sides[(turn + 2) % 3], nullptr};
            loops.front()->setSides(turned);
            give(open, even(std::max(q, present(open))));
        };
        if (h > 0) {
            const int fixed[3] = {f, h, m};
            const int turn = triangularRotation(fixed, quadOnly);
            if (turn == 2) {
                turnAround(turn, s0);
                return;
            }
            if (turn == 1) {
                turnAround(turn, s2);
                return;
            }
            if (f >= 1 && m >= 1)
                return;
        }
        // The middle side: at least the quarter count.
        if (!held(s1))
            give(s1, even(o));
        // The facing sides take one count.
        int a = present(s0);
        const int cc = present(s2);
        int d = q;
        if (cc < a) {
            if (a >= 2)
                d = a;
        } else if (cc > 1) {
            d = cc;
        } else if (a >= cc && a >= 2) {
            d = a;
        }
        if (!held(s0))
            a = held(s2) ? cc : d;
        if (a == 1) {
            if (h < 1 || m < 1 || f >= 1) {
                give(s0, 1);
                if (f < 1 && h > 0 && m < 1) {
                    give(s2, present(s2));
                    return;
                }
            } else {
                give(s0, present(s0));
            }
            give(s2, 1);
        } else {
            give(s0, a);
            give(s2, a);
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
