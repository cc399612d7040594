// Face groups of the map mesher's count assignment: the seed of the
// cylinder walk and the clan passes that settle the counts of all clans
// once every group has tied its sides together.
#include <cmath>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "qor_error.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMapMesher.h"

namespace {

bool isPickedGroupFace(IMeshFace* face) { return face->markVisited(0) != 0; }

// A side every edge of which is a match slave or a seam slave takes its
// count from elsewhere: it says nothing about the face.
bool isAllFlaggedSide(ISuperMeshEdge* side) { return side->areAllSlaveTopoEdges() || side->areAllSeamSlaveTopoEdges(); }

// The host gives the face a ring: a count (a quarter of it at least 1) or
// an element size around the full circle; never on a host fillet.
bool hostGivesRing(IMeshFace* face)
{
    if (face->isFillet())
        return false;
    const double size = face->queryLoopElementSize();
    return face->queryLoopElementCount() / 4 > 0 || (size > 0.0 && std::isfinite(size));
}

// The clan of a side: its own, else its twin's (the neighbour's side over
// the same edges); null when none.
ISuperMeshEdgeClan* clanOrTwinClan(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return nullptr;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    int id = side->queryClanId();
    if (id <= 0) {
        ISuperMeshEdge* twin = side->queryTwin();
        id = twin != nullptr ? twin->queryClanId() : 0;
    }
    return id > 0 ? database->findSuperMeshEdgeClan(id) : nullptr;
}

// A clan of the given sides (missing ones stay out); a cylindrical face
// leaves its host id on it.
void createFaceClan(IMeshFace* face, ISuperMeshEdge* first, ISuperMeshEdge* second)
{
    ISuperMeshEdge* pair[2] = {nullptr, nullptr};
    int n = 0;
    for (ISuperMeshEdge* side : {first, second})
        if (side != nullptr)
            pair[n++] = side;
    if (n == 0)
        return;
    ISuperMeshEdgeClan* clan = CMeshGeomFactory::getInstance()->createSuperMeshEdgeClan(n, pair);
    if (clan == nullptr)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    IFace* geometry = face->queryGeomFace();
    if (geometry != nullptr && geometry->isCylindrical() != 0)
        clan->setFaceAppId(face->queryAppId());
}

}  // namespace

int qorSurfaceMapMesher::buildFaceClans(IMeshFace* face)
{
    if (face == nullptr || !face->hasMapSides() || !CFeWorkSpace::hasInstance() ||
        CMeshGeomFactory::getInstance() == nullptr)
        return 0;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int n = face->getMapSides(sides);
    if (n < 3 || sides[0] == nullptr)
        return 0;
    // A three-sided face's second pair is its side 1 alone.
    ISuperMeshEdge* s0 = sides[0];
    ISuperMeshEdge* s1 = sides[1];
    ISuperMeshEdge* s2 = sides[2];
    ISuperMeshEdge* s3 = n >= 4 ? sides[3] : nullptr;
    if (CFeWorkSpace::getInstance()->queryClanCount() == 0) {
        createFaceClan(face, s0, s2);
        createFaceClan(face, s1, s3);
        return 0;
    }
    ISuperMeshEdgeClan* g = clanOrTwinClan(s0);
    ISuperMeshEdgeClan* h = clanOrTwinClan(s2);
    ISuperMeshEdgeClan* l = clanOrTwinClan(s1);
    ISuperMeshEdgeClan* m = clanOrTwinClan(s3);
    // A side found through its twin joins the twin's clan, so that every
    // side whose count is settled is a member.
    const std::pair<ISuperMeshEdge*, ISuperMeshEdgeClan*> found[4] = {{s0, g}, {s2, h}, {s1, l}, {s3, m}};
    for (const auto& [side, clan] : found)
        if (side != nullptr && clan != nullptr && side->queryClanId() <= 0)
            clan->addMember(side);
    int result = 0;
    if (g == nullptr) {
        if (h != nullptr)
            h->addMember(s0);
        else
            createFaceClan(face, s0, s2);
    } else if (h == nullptr || h == g) {
        if (s2 != nullptr)
            g->addMember(s2);
    } else {
        result = mergeClans(g, h);
    }
    if (l == nullptr) {
        if (m == nullptr)
            createFaceClan(face, s1, s3);
        else if (s1 != nullptr)
            m->addMember(s1);
    } else if (m != nullptr && m != l) {
        return mergeClans(l, m);
    } else if (s3 != nullptr) {
        l->addMember(s3);
    }
    return result;
}

int qorSurfaceMapMesher::mergeClans(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b)
{
    if (CMeshGeomFactory::getInstance() == nullptr)
        return 0;
    ISuperMeshEdgeClan* dominant = chooseDominantClan(a, b);
    if (dominant == nullptr)
        return 1;
    if (dominant == a)
        return a->mergeClan(b);
    if (dominant == b)
        return b->mergeClan(a);
    return 1;
}

IMeshFace* qorSurfaceMapMesher::chooseNextSeedFace(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return nullptr;
    IMeshFace* choice = nullptr;
    int best = -1;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || isPickedGroupFace(face) || !qorSurfaceFreeMapMesher::isFreeMapCylinder(face) || hasCountedSides(face))
            continue;
        int value = 0;
        if (face->isFrozen())
            value = 5;
        else if (CUtilMeshFace::hasFrozenEdge(face))
            value = CUtilMeshFace::hasFrozenEdgeWithoutMaster(face) ? 0 : 4;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        const int n = face->hasMapSides() ? face->getMapSides(sides) : 0;
        // The host's ring is a count on both arcs: such a cylinder is counted
        // before its neighbours fix its rims.
        const int arcs = n >= 4 && hostGivesRing(face) ? cylinderArcPair(face, sides) : -1;
        for (int k = 0; k < n && k < 4; ++k) {
            if (sides[k] == nullptr || isAllFlaggedSide(sides[k]))
                continue;
            const bool counted = sides[k]->computeIntervalSum() > 0;
            if (counted || (arcs >= 0 && k % 2 == arcs))
                ++value;
        }
        if (value > best) {
            best = value;
            choice = face;
        }
    }
    if (choice != nullptr)
        choice->markVisited(1);
    return choice;
}

int qorSurfaceMapMesher::settleClanPasses(int count, IMeshFace** faces)
{
    if (CMeshGeomFactory::getInstance() == nullptr)
        return 0;
    deleteEmptySuperMeshEdgeClans();
    // The passes settle what the groups left open; their answers are not
    // the assignment's.
    CSuperMeshEdgeClan::seedClans(count, faces);
    reimposeDeviatingClans(count, faces);
    reimposeFrozenClans(count, faces);
    return 0;
}

int qorSurfaceMapMesher::selectFaces(int count, int kind, IMeshFace** in, IMeshFace** out)
{
    if (kind == 0 || count < 1 || in == nullptr || out == nullptr)
        return 0;
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = in[i];
        if (face == nullptr)
            continue;
        const bool cylinder = qorSurfaceFreeMapMesher::isFreeMapCylinder(face);
        const bool fillet = face->isFillet();
        const bool threeSided = face->isThreeSidedMapFace();
        // Sides built, status 4, some side still without a count.
        const bool open = face->hasMapSides() && face->queryMeshType() == 4 && !hasCountedSides(face);
        bool take = true;
        switch (kind) {
        case 9:
            take = open && threeSided && !cylinder && !fillet;
            break;
        case 3:
            take = open && cylinder;
            break;
        case 8:
            take = open && fillet && !threeSided;
            break;
        case 10:
            take = fillet && threeSided;
            break;
        case 1:
            take = !fillet && !cylinder && !threeSided;
            break;
        case 2:
            take = !cylinder;
            break;
        case 4:
            take = !fillet;
            break;
        case 20:
            take = face->queryMeshType() != 4;
            break;
        default:
            break;
        }
        if (take)
            out[taken++] = face;
    }
    if (kind == 3 && taken > 0)
        buildCylinderStacks(taken, out, false);
    return taken;
}
