// The free-map mesher's pass over special faces: fillets (their clans, then
// the fillet walk that counts each by its own rule), narrow fillets,
// cylinders and plain faces in turn, the most constrained first, then the
// strip faces.  The counts the rules leave on the sides are then settled
// clan by clan for the other faces and checked (settleSideCounts): a face
// the assignment gave status 4 keeps it only when its counts agree.
#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "IMeshFace.h"
#include "CFeWorkSpace.h"
#include "CSuperMeshEdgeClan.h"
#include "ISuperMeshEdge.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

constexpr int kSpecialCanBeMapMeshed = 4;
constexpr int kSpecialAssignmentFailed = 5;
// Group kinds of selectFaces.
constexpr int kSpecialPlainFaces = 1;
constexpr int kSpecialCylinders = 3;
constexpr int kSpecialFillets = 8;
constexpr int kSpecialNarrowFillets = 9;

// The faces of a group: selectFaces of one kind.
std::vector<IMeshFace*> selectGroup(qorSurfaceFreeMapMesher& mesher, int count, IMeshFace** faces, int kind,
                                    int (qorSurfaceFreeMapMesher::*select)(int, int, IMeshFace**, IMeshFace**))
{
    std::vector<IMeshFace*> group(static_cast<size_t>(count), nullptr);
    const int n = std::clamp((mesher.*select)(count, kind, faces, group.data()), 0, count);
    group.resize(static_cast<size_t>(n));
    return group;
}

}  // namespace

int qorSurfaceFreeMapMesher::runFilletWalk(int count, IMeshFace** fillets)
{
    int processed = 0;
    double weights[4] = {0.0, 3.0, 2.0, 1.0};
    IMeshFace* last = nullptr;
    for (;;) {
        IMeshFace* face = pickNextFace(count, fillets, weights, kSpecialFillets);
        // A fillet with nothing constrained yet waits while the area picks
        // again (it may be picked once more).
        if (face != nullptr && !hasConstrainedSide(face)) {
            face->clearVisitMark();
            weights[0] = 4.0;
            face = pickNextFace(count, fillets, weights, kSpecialFillets);
            weights[0] = 0.0;
        }
        if (face == nullptr || face == last)
            break;
        last = face;
        assignFilletCounts(face, false, nullptr);
        matchFilletPairCounts(face);
        ++processed;
    }
    return processed;
}

int qorSurfaceFreeMapMesher::processSpecialFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    // Whether a face has sides and whether they are all counted is asked
    // afresh each time (nothing is cached), so no cache is reset here.
    std::vector<IMeshFace*> picked;
    struct PickedReset {
        std::vector<IMeshFace*>& faces;
        ~PickedReset()
        {
            for (IMeshFace* face : faces)
                if (face != nullptr)
                    face->clearVisitMark();
        }
    } pickedReset{picked};
    // The faces this run gave sides (status 4 since then) are counted by
    // the rules below and the settling pass; a face a rule turns away (5)
    // stays so.
    std::vector<IMeshFace*> refused;
    std::unordered_set<IMeshFace*> given;
    for (const auto& [face, status] : assignedFaces())
        given.insert(face);
    const auto noteRefused = [&]() {
        std::unordered_set<IMeshFace*> seen;
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr && given.count(faces[i]) != 0 && seen.insert(faces[i]).second &&
                faces[i]->queryMeshType() == kSpecialAssignmentFailed)
                refused.push_back(faces[i]);
    };
    int result = 0;
    try {
        std::vector<IMeshFace*> group;

        // Fillets: their clans (rail and radial sides marked, the radial
        // clans counted from their sides), then a walk from the most
        // constrained fillet on, each taking its counts by its own rule.
        group = selectGroup(*this, count, faces, kSpecialFillets, &qorSurfaceFreeMapMesher::selectFaces);
        if (!group.empty()) {
            picked.insert(picked.end(), group.begin(), group.end());
            (void)buildClansOfFaces(static_cast<int>(group.size()), group.data());
            runFilletWalk(static_cast<int>(group.size()), group.data());
            for (IMeshFace* face : group)
                face->clearVisitMark();
        }

        // Narrow fillets (those left without status 4) of one loop, not cut
        // into blocks: their medial object.
        group = selectGroup(*this, count, faces, kSpecialNarrowFillets, &qorSurfaceFreeMapMesher::selectFaces);
        // (Their result is not the pass's: the strip faces give that.)
        for (IMeshFace* face : group)
            if (face->queryNumVirtualFaces() < 1 && !face->isBlockDecomposed() && !face->isVirtual() &&
                !face->isShapedBlock() && face->queryMappedFallback() <= 0 && face->queryNumLoops() <= 1)
                (void)analyseNarrowFace(face);
        // The clans consolidated once more after the fillets' counts.
        if (CFeWorkSpace::hasInstance())
            adjustFreeMapClanMembers();

        // Cylinders, stack by stack, each not yet counted on every side.
        group = selectGroup(*this, count, faces, kSpecialCylinders, &qorSurfaceFreeMapMesher::selectFaces);
        for (IMeshFace* face : group)
            if (isFreeMapCylinder(face) && !hasCountedSides(face))
                assignCylinderCounts(face);

        // Plain faces from a seed (a sweep's source first): each picked
        // face's present counts go across to the opposite sides.
        group = selectGroup(*this, count, faces, kSpecialPlainFaces, &qorSurfaceFreeMapMesher::selectFaces);
        if (!group.empty()) {
            picked.insert(picked.end(), group.begin(), group.end());
            const int n = static_cast<int>(group.size());
            double weights[4] = {4.0, 3.0, 2.0, 1.0};
            for (int round = 0; round <= n; ++round) {
                IMeshFace* face = round == 0 ? pickSweepSeedFace(n, group.data()) : nullptr;
                if (face == nullptr)
                    face = pickSeedFace(n, group.data(), weights);
                weights[0] = face != nullptr ? 0.0 : 4.0;
                if (face == nullptr || face->queryMeshType() != kSpecialCanBeMapMeshed)
                    continue;
                ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
                if (face->getMapSides(sides) < 2 || sides[0] == nullptr || sides[1] == nullptr)
                    continue;
                for (ISuperMeshEdge* side : {sides[0], sides[1]}) {
                    ISuperMeshEdge* opposite = face->getOppositeMapSide(side);
                    if (opposite == nullptr)
                        break;
                    // The side's count with its edges' constraints: the
                    // counts they carry, else their own sizes.
                    const int present = side->computeIntervals(false, false);
                    if (present > 0)
                        setPairCount(present, 0, side, opposite);
                }
            }
        }
    } catch (int code) {
        result = code;
    } catch (const std::bad_alloc&) {
        result = static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    } catch (...) {
        restoreAssignedFaces();
        throw;
    }
    if (result != 0) {
        restoreAssignedFaces();
        return result;
    }
    noteRefused();
    const int settled = settleSideCounts(count, faces);
    for (IMeshFace* face : refused)
        face->setMeshType(kSpecialAssignmentFailed);
    return settled;
}
