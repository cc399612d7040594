// Clans for the opposite sides of a face's narrow region: sides 0 and 2,
// and sides 1 and 3, must carry one interval count each, so each pair is
// brought into one super-edge clan (created, joined or merged).
#include <array>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"

namespace {

// How a clan created for the face is marked.
enum class ClanOrigin { Ordinary, BlockMarkedFace, VirtualFace };

ClanOrigin originOf(IMeshFace* face)
{
    if (face->isBead() || face->isAnnular())
        return ClanOrigin::Ordinary;
    if (face->queryDecompositionFlagB() != 0)
        return ClanOrigin::BlockMarkedFace;
    if (face->isVirtual())
        return ClanOrigin::VirtualFace;
    return ClanOrigin::Ordinary;
}

// The side's clan id, else that of the super edge over the same edges, else
// 0 (also for a missing side).
int clanIdOf(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return 0;
    const int own = side->queryClanId();
    if (own > 0)
        return own;
    ISuperMeshEdge* twin = side->queryTwin();
    if (twin != nullptr) {
        const int shared = twin->queryClanId();
        if (shared > 0)
            return shared;
    }
    return 0;
}

// A new clan over the pair (a missing side stays out), marked as the face
// asks.
void createClan(IMeshGeomFactory* factory, ISuperMeshEdge* first, ISuperMeshEdge* second, ClanOrigin origin)
{
    std::array<ISuperMeshEdge*, 2> pair{};
    int n = 0;
    for (ISuperMeshEdge* side : {first, second})
        if (side != nullptr)
            pair[static_cast<size_t>(n++)] = side;
    if (n == 0)
        return;
    ISuperMeshEdgeClan* clan = factory->createSuperMeshEdgeClan(n, pair.data());
    if (clan == nullptr)
        return;
    if (origin == ClanOrigin::BlockMarkedFace)
        clan->markFromBlockMarkedFace();
    else if (origin == ClanOrigin::VirtualFace)
        clan->markFromVirtualFace();
}

// The side joins the filed clan of that id (nothing for a missing side or
// an id the database does not find).
void joinClan(CFeWorkSpace* database, int id, ISuperMeshEdge* side)
{
    if (side == nullptr)
        return;
    ISuperMeshEdgeClan* clan = database->findSuperMeshEdgeClan(id);
    if (clan != nullptr)
        clan->addMember(side);
}

}  // namespace

int CUtilMeshFace::setupOppositeSideClans(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    const ClanOrigin origin = originOf(face);

    std::array<ISuperMeshEdge*, 4> sides{};
    const int n = face->getMapSides(sides.data());
    if (n <= 0 || sides[0] == nullptr)
        return 0;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    IMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (database == nullptr || factory == nullptr)
        return 0;

    if (database->queryClanCount() == 0) {
        createClan(factory, sides[0], sides[2], origin);
        createClan(factory, sides[1], sides[3], origin);
    }

    int result = 0;
    const int i0 = clanIdOf(sides[0]);
    const int i2 = clanIdOf(sides[2]);
    if (i0 <= 0 && i2 > 0)
        joinClan(database, i2, sides[0]);
    else if (i0 <= 0 && i2 <= 0)
        createClan(factory, sides[0], sides[2], origin);
    else if (i0 > 0 && i2 <= 0)
        joinClan(database, i0, sides[2]);
    else
        result = mergeSuperEdgeClans(database->findSuperMeshEdgeClan(i0), database->findSuperMeshEdgeClan(i2));

    const int i1 = clanIdOf(sides[1]);
    const int i3 = clanIdOf(sides[3]);
    if (i1 > 0 && i3 > 0)
        return mergeSuperEdgeClans(database->findSuperMeshEdgeClan(i1), database->findSuperMeshEdgeClan(i3));
    if (i1 > 0)
        joinClan(database, i1, sides[3]);
    else if (i3 > 0)
        joinClan(database, i3, sides[1]);
    else
        createClan(factory, sides[1], sides[3], origin);
    return result;
}

int CUtilMeshFace::mergeSuperEdgeClans(ISuperMeshEdgeClan* first, ISuperMeshEdgeClan* second)
{
    if (CMeshGeomFactory::getInstance() == nullptr)
        return 0;
    ISuperMeshEdgeClan* dominant = chooseSurvivingClan(first, second);
    if (dominant == nullptr)
        return 1;
    return dominant == first ? first->mergeClan(second) : second->mergeClan(first);
}
