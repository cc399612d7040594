// Face groups, scores and clans of the free-map mesher: which faces a rule
// looks at, in which order the walks take them (the most constrained first),
// and the clans of the mesh database that tie opposite sides together.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

constexpr int kCanBeMapMeshed = 4;
constexpr int kHexSweepMeshing = 5;
constexpr double kSmallArea = 1.1920928955078125e-7;

// The side kinds of a super edge (recomputed on each query).
constexpr int kAllMeshed = 1;
constexpr int kAllFrozen = 3;
constexpr int kPartlyFixed = 4;
constexpr int kAllCounted = 5;
constexpr int kPartlyCounted = 6;

// Fills the array with nulls first, so entries past the returned count are null unless getMapSides
// wrote them. The count is kept within 0 to 4 and is 0 for a face without map sides.
int sidesOf(IMeshFace* face, std::array<ISuperMeshEdge*, 4>& sides)
{
    sides.fill(nullptr);
    if (face == nullptr || !face->hasMapSides())
        return 0;
    return std::clamp(face->getMapSides(sides.data()), 0, 4);
}

bool isCylinderFace(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->isCylindrical() != 0;
}

// The pick methods call markVisited with 1 on the face they return and pass over faces for which
// this holds, so repeated calls walk through the list.
bool isPicked(IMeshFace* face) { return face->markVisited(0) != 0; }

// A candidate of the walks: sides, status 4, some side still without a count.
bool isOpenAssignedFace(IMeshFace* face)
{
    // hasCountedSides is false for fewer than three sides as well, so such a face still counts as
    // open here.
    return face != nullptr && face->hasMapSides() && face->queryMeshType() == kCanBeMapMeshed &&
           !qorSurfaceFreeMapMesher::hasCountedSides(face);
}

ISuperMeshEdgeClan* filedClanOf(ISuperMeshEdge* side)
{
    if (side == nullptr || !CFeWorkSpace::hasInstance())
        return nullptr;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    const int id = side->queryClanId();
    return id > 0 ? database->findSuperMeshEdgeClan(id) : nullptr;
}

// A new clan over the sides given (missing ones stay out), marked as the
// face asks: 1 from a virtual face, 2 from a face with the outer-loop flag.
void createPairClan(IMeshFace* face, ISuperMeshEdge* first, ISuperMeshEdge* second)
{
    // The sides present are packed to the front: when only the second is given it takes slot 0,
    // and the clan is made with one member.
    std::array<ISuperMeshEdge*, 2> pair{};
    int n = 0;
    for (ISuperMeshEdge* side : {first, second})
        if (side != nullptr)
            pair[static_cast<size_t>(n++)] = side;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (n == 0 || factory == nullptr)
        return;
    ISuperMeshEdgeClan* clan = factory->createSuperMeshEdgeClan(n, pair.data());
    // Nothing in buildFaceClans or buildClansOfFaces catches this, so it ends the whole clan build
    // and reaches their caller.
    if (clan == nullptr)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    if (!face->hasBlockMarkA() && !face->hasBlockMarkB() && face->isVirtual())
        clan->markFromVirtualFace();
}

}  // namespace

// True only when each side is wholly meshed, frozen or counted. A partly settled side (kinds 4 and
// 6) leaves the face open, and so does a null side.
bool qorSurfaceFreeMapMesher::hasCountedSides(IMeshFace* face)
{
    std::array<ISuperMeshEdge*, 4> sides;
    const int n = sidesOf(face, sides);
    if (n < 3)
        return false;
    for (int k = 0; k < n; ++k) {
        if (sides[static_cast<size_t>(k)] == nullptr)
            return false;
        const int kind = sides[static_cast<size_t>(k)]->queryIntervalStatus(true);
        if (kind != kAllMeshed && kind != kAllFrozen && kind != kAllCounted)
            return false;
    }
    return true;
}

// Copies the faces that a kind accepts, in their input order, and returns how many. Kind 0 selects
// nothing, while a nonzero kind without a case of its own takes each face that is not null. The
// output needs room for count entries.
int qorSurfaceFreeMapMesher::selectFaces(int count, int kind, IMeshFace** in, IMeshFace** out)
{
    if (kind == 0 || count < 1 || in == nullptr || out == nullptr)
        return 0;
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = in[i];
        if (face == nullptr)
            continue;
        const bool cylinder = isCylinderFace(face);
        const bool fillet = face->isFillet();
        bool take = false;
        switch (kind) {
        case 3:
            take = isOpenAssignedFace(face) && cylinder;
            break;
        case 8:
            take = isOpenAssignedFace(face) && fillet;
            break;
        case 1:
            take = !fillet && !cylinder;
            // Mark B without mark A brings a fillet or cylinder back into the group that otherwise
            // leaves both out.
            take = take || (face->hasBlockMarkB() && !face->hasBlockMarkA());
            break;
        case 2:
            take = !cylinder;
            break;
        case 4:
            take = !fillet;
            break;
        case 9:
            take = fillet && face->queryMeshType() != kCanBeMapMeshed;
            break;
        default:
            take = true;
            break;
        }
        if (take)
            out[taken++] = face;
    }
    // The cylinders in stack order.
    if (kind == 3 && taken > 0)
        buildCylinderStacks(taken, out, stacksCylinders());
    return taken;
}

// Fills areas by the index of the input, with 0 for a face that is skipped. When no face qualifies
// the smallest stays 1e10 and the largest 0, which scoreFace takes as having no area term.
void qorSurfaceFreeMapMesher::computeFaceAreas(int count, IMeshFace** faces, int kind, double* minArea,
                                               double* maxArea, double* areas)
{
    *minArea = 1e10;
    *maxArea = 0.0;
    for (int i = 0; i < count; ++i) {
        areas[i] = 0.0;
        IMeshFace* face = faces[i];
        if (!isOpenAssignedFace(face))
            continue;
        // Kind 0, which pickSeedFace passes, must stay out of this list: selectFaces refuses all
        // faces for it, and no area would be measured.
        if (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 8) {
            IMeshFace* one[1] = {face};
            IMeshFace* kept[1] = {nullptr};
            if (selectFaces(1, kind, one, kept) != 1)
                continue;
        }
        const double area = face->queryArea();
        if (!std::isfinite(area))
            continue;
        areas[i] = area;
        *minArea = std::min(*minArea, area);
        *maxArea = std::max(*maxArea, area);
    }
}

// The score is a weighted mean of the share of meshed or frozen sides, the share of counted sides
// and the area relative to the largest. Partly settled sides add a half. A higher score is picked
// earlier.
double qorSurfaceFreeMapMesher::scoreFace(double area, double /*minArea*/, double maxArea, const double weights[4],
                                          IMeshFace* face)
{
    try {
        std::array<ISuperMeshEdge*, 4> sides;
        const int n = sidesOf(face, sides);
        if (n == 0)
            return 0.0;
        double l = 0.0, m = 0.0, extent = 0.0;
        // Null sides add nothing to either sum but still count in the divisor n, which lowers the
        // score.
        for (int k = 0; k < n; ++k) {
            ISuperMeshEdge* side = sides[static_cast<size_t>(k)];
            if (side == nullptr)
                continue;
            const double length = side->queryLength();
            if (std::isfinite(length))
                extent = std::max(extent, length);
            const int kind = side->queryIntervalStatus(true);
            if (kind == kAllMeshed || kind == kAllFrozen)
                l += 1.0;
            else if (kind == kPartlyFixed)
                l += 0.5;
            else if (kind == kAllCounted)
                m += 1.0;
            else if (kind == kPartlyCounted)
                m += 0.5;
        }
        const double o = static_cast<double>(n);
        // Fully held already: nothing for the walk to decide.
        if (l / o == 1.0 || m / o == 1.0)
            return 0.0;
        // An area counts against the square of the face's longest side, so
        // the area term weighs the same in every unit.
        double w0 = weights[0];
        double r = 0.0;
        const double smallArea = kSmallArea * extent * extent;
        // A negligible area also takes its weight out of the divisor, so the terms for the sides
        // are not diluted by a missing one.
        if (area > smallArea && maxArea > smallArea)
            r = area / maxArea;
        else
            w0 = 0.0;
        const double sum = w0 + weights[1] + weights[2] + weights[3];
        if (!(sum > 0.0))
            return 0.0;
        // With weights 2, 1, 1, 0, four sides of which one is meshed and two are counted, and half
        // the largest area: (0.25 + 2 * 0.5 + 0.5) / 4 = 0.4375.
        return (weights[1] * l / o + w0 * r + weights[2] * m / o) / sum;
    } catch (...) {
        // A failing query costs the face its rank, not the walk: it scores 0 and the remaining
        // faces are still looked at.
        return 0.0;
    }
}

// Returns the open, unpicked face of the given kind with the highest score and marks it, or null
// when none is left. Scores are worked out afresh on each call, because counts set for one face
// can settle sides of the next.
IMeshFace* qorSurfaceFreeMapMesher::pickNextFace(int count, IMeshFace** faces, const double weights[4], int kind)
{
    if (count < 1 || faces == nullptr)
        return nullptr;
    std::vector<double> areas(static_cast<size_t>(count), 0.0);
    double minArea = 0.0, maxArea = 0.0;
    computeFaceAreas(count, faces, kind, &minArea, &maxArea, areas.data());
    IMeshFace* best = nullptr;
    double bestScore = 0.0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (!isOpenAssignedFace(face) || isPicked(face))
            continue;
        IMeshFace* one[1] = {face};
        IMeshFace* kept[1] = {nullptr};
        if (selectFaces(1, kind, one, kept) != 1)
            continue;
        if (kind == 9 && !face->isThreeSidedMapFace())
            continue;
        // Cylinders are not scored: the first one still open is taken, so the order of the
        // incoming array decides.
        if (kind == 3) {
            best = face;
            break;
        }
        const double score = scoreFace(areas[static_cast<size_t>(i)], minArea, maxArea, weights, face);
        // The null test lets a face with score 0 be chosen when nothing better turns up; on equal
        // scores the earlier face stays.
        if (best == nullptr || score > bestScore) {
            best = face;
            bestScore = score;
        }
    }
    if (best != nullptr)
        best->markVisited(1);
    return best;
}

// Differs from pickNextFace in that it takes faces of whatever kind, passes over those with more
// than one loop, and also accepts faces whose counts are already settled.
IMeshFace* qorSurfaceFreeMapMesher::pickSeedFace(int count, IMeshFace** faces, const double weights[4])
{
    if (count < 1 || faces == nullptr)
        return nullptr;
    std::vector<double> areas(static_cast<size_t>(count), 0.0);
    double minArea = 0.0, maxArea = 0.0;
    computeFaceAreas(count, faces, 0, &minArea, &maxArea, areas.data());
    IMeshFace* choice = nullptr;
    double bestScore = 0.0, bestArea = 0.0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->queryNumLoops() > 1 || isPicked(face))
            continue;
        // A face the walk cannot decide anything for is taken outright.
        if (!face->hasMapSides() || face->queryMeshType() != kCanBeMapMeshed || face->isFrozen() ||
            face->isMeshed() || hasCountedSides(face)) {
            // bestScore is not raised here, so an open face later in the list with a higher score
            // still replaces this one.
            choice = face;
            continue;
        }
        const double area = areas[static_cast<size_t>(i)];
        const double score = scoreFace(area, minArea, maxArea, weights, face);
        // Equal scores go to the larger area, but only above 0; among faces scoring 0 the first
        // one found stays.
        if (choice == nullptr || score > bestScore || (score > 0.0 && score == bestScore && area > bestArea)) {
            choice = face;
            bestScore = score;
            bestArea = area;
        }
    }
    if (choice != nullptr)
        choice->markVisited(1);
    return choice;
}

IMeshFace* qorSurfaceFreeMapMesher::pickSweepSeedFace(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (count < 1 || faces == nullptr || tools == nullptr || tools->getMeshingMode() != kHexSweepMeshing)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        // Sources are handed out in array order, one for each call, without any scoring.
        if (face == nullptr || isPicked(face) || !face->isSweepSource())
            continue;
        face->markVisited(1);
        return face;
    }
    return nullptr;
}

// One side with any positive status is enough, even a partly settled one, whereas hasCountedSides
// asks for all sides to be settled.
bool qorSurfaceFreeMapMesher::hasConstrainedSide(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    if (face->isFrozen())
        return true;
    std::array<ISuperMeshEdge*, 4> sides;
    const int n = sidesOf(face, sides);
    for (int k = 0; k < n; ++k)
        if (sides[static_cast<size_t>(k)] != nullptr && sides[static_cast<size_t>(k)]->queryIntervalStatus(true) > 0)
            return true;
    return false;
}

// Swaps the faces of status 4 to the front and returns their number. They keep their relative
// order but the others may not: X, Y, B with only B assigned becomes B, Y, X.
int qorSurfaceFreeMapMesher::moveAssignedFacesFirst(int count, IMeshFace** faces)
{
    int front = 0;
    for (int i = 0; i < count && faces != nullptr; ++i)
        if (faces[i] != nullptr && faces[i]->queryMeshType() == kCanBeMapMeshed)
            std::swap(faces[front++], faces[i]);
    return front;
}

ISuperMeshEdgeClan* qorSurfaceFreeMapMesher::chooseDominantClan(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b)
{
    return chooseSurvivingClan(a, b);
}

// Returns 0 when there is nothing to merge, 1 when neither clan can be chosen as the survivor, and
// otherwise what mergeClan reports.
int qorSurfaceFreeMapMesher::mergeClans(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b)
{
    if (CMeshGeomFactory::getInstance() == nullptr)
        return 0;
    // Two sides may already share a clan, and a clan must not be merged into itself.
    if (a != nullptr && a == b)
        return 0;
    ISuperMeshEdgeClan* dominant = chooseDominantClan(a, b);
    if (dominant == nullptr)
        return 1;
    return dominant == a ? a->mergeClan(b) : b->mergeClan(a);
}

// Ties side 0 to side 2 and side 1 to side 3, so that opposite sides end up in one clan. Clans
// reach across faces because a side that is already filed brings its existing clan along.
int qorSurfaceFreeMapMesher::buildFaceClans(IMeshFace* face)
{
    std::array<ISuperMeshEdge*, 4> sides;
    if (!CFeWorkSpace::hasInstance() || CMeshGeomFactory::getInstance() == nullptr)
        return 0;
    // A three-sided face has no side 3: its side 1 is a clan of its own.
    const int n = sidesOf(face, sides);
    if (n < 3 || sides[0] == nullptr)
        return 0;
    if (n == 3)
        sides[3] = nullptr;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    // With no clan on file no side can belong to one, so both pairs are created without a lookup.
    if (database->queryClanCount() == 0) {
        createPairClan(face, sides[0], sides[2]);
        createPairClan(face, sides[1], sides[3]);
        return 0;
    }
    int result = 0;
    for (int pair = 0; pair < 2; ++pair) {
        ISuperMeshEdge* first = sides[static_cast<size_t>(pair)];
        ISuperMeshEdge* second = sides[static_cast<size_t>(pair + 2)];
        ISuperMeshEdgeClan* a = filedClanOf(first);
        ISuperMeshEdgeClan* b = filedClanOf(second);
        if (a == nullptr && b == nullptr) {
            createPairClan(face, first, second);
        } else if (a == nullptr) {
            if (first != nullptr)
                b->addMember(first);
        } else if (b == nullptr) {
            // On a three-sided face the second pair has no partner; a side 1 that is already filed
            // then keeps its clan as it is.
            if (second != nullptr)
                a->addMember(second);
        } else if (a != b) {
            // Both sides are filed in different clans, so the two clans become one and their other
            // members are tied together as well.
            const int merged = mergeClans(a, b);
            if (pair == 1)
                return merged;
            result = merged;
        }
    }
    return result;
}

// The steps depend on their order: fillet marks and clans for each face, then the clean-up and
// adjustment of the finished clans, and the counts last. Only the last step gives the return
// value.
int qorSurfaceFreeMapMesher::buildClansOfFaces(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        if (faces[i] == nullptr)
            continue;
        // Rail and radial sides are marked before the clans are made: the
        // clans' fillet kind and their counts go by those marks.
        (void)verifyFillet(faces[i]);
        // A merge without a dominant clan leaves the two clans apart; the
        // counts below still settle each of them.
        (void)buildFaceClans(faces[i]);
    }
    // Without a mesh database there are no clans to settle.
    if (!CFeWorkSpace::hasInstance())
        return 0;
    // This waits until the loop is done, since each face may still add members to a clan or merge
    // it with another.
    deleteEmptySuperMeshEdgeClans();
    // A rail side whose twin is radial gives the clan its twin; a rail
    // between two assigned fillets turns radial.
    adjustFreeMapClanMembers();
    // The clans with radial sides take their count from their sides.
    return resolveFreeMapClans(count, faces);
}
