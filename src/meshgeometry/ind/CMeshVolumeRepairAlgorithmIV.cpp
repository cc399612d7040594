// Repair algorithm IV: one target face over the holes left by the walls.
#include "CMeshVolumeRepairAlgorithmIV.h"

#include <algorithm>

#include "CAppWorkSpace.h"
#include "CGeomFactory.h"
#include "IFace.h"
#include "ILoop.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "IMeshVolumeRepairFactory.h"
#include "qor_error.h"

namespace {

// Deletes the loops gathered so far unless a family took them.
struct LoopGuard {
    RepairArray<ILoop*> loops;
    // Stays false through the early returns of createTargetLoopFamilies, so that loops built
    // before a failure are deleted with the guard.
    bool kept = false;
    ~LoopGuard()
    {
        if (!kept)
            for (ILoop* loop : loops)
                delete loop;
    }
};

}  // namespace

CMeshVolumeRepairAlgorithmIV::CMeshVolumeRepairAlgorithmIV(IMeshVolume* volume, IMeshVolumeRepairFactory* factory)
    : AMeshVolumeRepairAlgorithm(volume, factory)
{
}

int CMeshVolumeRepairAlgorithmIV::extractNextHole(int* edgeCount, IMeshEdge** edges)
{
    // The last argument makes a hole of one closed edge leave the free-edge list. Without it
    // createTargetLoopFamilies would be handed the same edge again on its next call.
    return extractHoleFromFreeEdges(edgeCount, edges, true);
}

ILoop* CMeshVolumeRepairAlgorithmIV::createHoleLoop(int /*holeNumber*/, int edgeCount, IMeshEdge* const* edges,
                                                    int* nodeCount, RepairArray<int>& ids, RepairArray<double>& xyz)
{
    return createChainLoop(edgeCount, edges, nodeCount, ids, xyz);
}

// The nodes of successive holes lie end to end in ids and xyz, and counts tells where one hole
// stops. With counts 4 and 6, the second hole starts at ids[4] and xyz[12].
ILoopFamily* CMeshVolumeRepairAlgorithmIV::createTargetLoopFamilies(IMeshNodeLoopFamily** nodeFamily)
{
    IMeshVolume* volume = m_pzRepairVolume;
    const int sourceCount = volume->queryNumSourceFaces();
    if (sourceCount <= 0)
        return nullptr;
    RepairArray<IMeshFace*> sources(static_cast<size_t>(sourceCount), nullptr);
    volume->getSourceFaces(sources.data());
    IMeshFace* source = sources[0];
    const int k = source ? source->queryNumLoops() : 0;
    if (k <= 0)
        return nullptr;

    LoopGuard loops;
    RepairArray<int> counts;
    RepairArray<int> ids;
    RepairArray<double> xyz;
    // Room for ten times the source face's facet nodes; the arrays grow
    // when the holes carry more.
    IFace* sourceGeom = source->queryGeomFace();
    // A source face with 24 facet nodes reserves 240 ids and 720 coordinates; a missing geometry
    // face reserves nothing.
    const size_t capacity = 10 * static_cast<size_t>(sourceGeom ? std::max(sourceGeom->queryNumFacetNodes(), 0) : 0);
    ids.reserve(capacity);
    xyz.reserve(3 * capacity);

    int holes = 0;
    for (int hole = 1;; ++hole) {
        const int n = m_pzRepairFactory->queryNumFreeEdges();
        if (n <= 0)
            break;
        // Free edges are left although each source loop already has its hole, so the holes cannot
        // match the source face.
        if (holes == k)
            return nullptr;
        RepairArray<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        int count = 0;
        if (extractNextHole(&count, edges.data()) != 0)
            return nullptr;
        if (count <= 0)
            break;
        int nodeCount = 0;
        ILoop* loop = createHoleLoop(hole, count, edges.data(), &nodeCount, ids, xyz);
        if (!loop)
            return nullptr;
        loops.loops.push_back(loop);
        counts.push_back(nodeCount);
        ++holes;
    }
    if (holes != k)
        return nullptr;

    // The holes were numbered from 1, so the family takes the next number: 3 for two holes.
    IMeshNodeLoopFamily* family = createNodeLoopFamily(holes + 1, k, counts.data(), ids.data(), xyz.data());
    if (!family)
        return nullptr;
    *nodeFamily = family;
    IGeomFactory* geom = qorRepairGeomFactory();
    if (!geom)
        return nullptr;
    // Set before the call, since from there on the loops are the family's and the guard must not
    // delete them.
    loops.kept = true;
    return geom->createLoopFamily(k, loops.loops.data());
}

// Returns 0 both when nothing was open and when the holes gave no repair face; 225 is kept for a
// repair face that could not get its facets or its mesh.
int CMeshVolumeRepairAlgorithmIV::makeVolumeWatertight()
{
    IMeshVolume* volume = m_pzRepairVolume;
    volume->collectRepairFaces();
    const int faceId = CAppWorkSpace::getInstance()->queryNextFaceId() + 10000;
    volume->queryNumFaces();
    if (m_pzRepairFactory->queryNumFreeEdges() == 0)
        return 0;
    volume->collectRepairFaces();
    refreshFreeEdges();

    IMeshNodeLoopFamily* nodeFamily = nullptr;
    ILoopFamily* family = createTargetLoopFamilies(&nodeFamily);
    IFace* repairFace = family ? CVolumeRepairFactory::getInstance()->createRepairFace(faceId, family) : nullptr;
    if (!repairFace)
        return 0;

    IMeshFace* face = nullptr;
    if (setFacetsFromFamily(repairFace, nodeFamily, false) == 0)
        face = createAndMeshRepairFace(repairFace);
    if (!face) {
        reportWatertightFailure();
        return 225;
    }
    // The new face becomes the sweep target only if the volume has none yet, but it joins the
    // volume's faces in either case.
    if (!volume->queryTargetFace()) {
        face->setSweepTarget();
        volume->addTargetFace(face);
    }
    volume->addFace(face);
    return 0;
}
