/*
 * Picks a repair algorithm from a volume's source, target and wall faces, runs it once and records
 * the choice on the volume. One factory is held in a file-level pointer that the static methods
 * replace or clear. During a repair the factory passes itself to the algorithm, which can call
 * back for free edges and to register new faces.
 */
#include "CMeshVolumeRepairFactory.h"

#include <new>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshVolumeRepairAlgorithmI.h"
#include "CMeshVolumeRepairAlgorithmIII.h"
#include "CMeshVolumeRepairAlgorithmIV.h"
#include "CMeshVolumeRepairAlgorithmV.h"
#include "IMeshVolume.h"

namespace {

CMeshVolumeRepairFactory* g_pzRepairFactory = nullptr;

// The value recorded on the volume for a repair code: code 0 records 1.
int recordedCode(int code)
{
    if (code == 0)
        return 1;
    // Codes 1 to 5 are recorded unchanged and anything else becomes 0.
    return code >= 1 && code <= 5 ? code : 0;
}

IMeshVolumeRepairAlgorithm* newAlgorithm(int code, IMeshVolume* volume, IMeshVolumeRepairFactory* factory)
{
    switch (code) {
    case 1:
    case 2: return new (std::nothrow) CMeshVolumeRepairAlgorithmI(volume, factory);
    case 4: return new (std::nothrow) CMeshVolumeRepairAlgorithmIV(volume, factory);
    case 5: return new (std::nothrow) CMeshVolumeRepairAlgorithmV(volume, factory);
    // Codes 3 and 0 both land here, so a volume that fits no case is still given to algorithm III.
    default: return new (std::nothrow) CMeshVolumeRepairAlgorithmIII(volume, factory);
    }
}

}  // namespace

// Pointers to the previous factory dangle after this call.
CMeshVolumeRepairFactory* CMeshVolumeRepairFactory::createInstance(IMeshVolume* volume)
{
    // Rebinding keeps the mesh database: it holds the new volume.
    delete g_pzRepairFactory;
    g_pzRepairFactory = nullptr;
    g_pzRepairFactory = new (std::nothrow) CMeshVolumeRepairFactory(volume);
    return g_pzRepairFactory;
}

CMeshVolumeRepairFactory* CMeshVolumeRepairFactory::getInstance(IMeshVolume* volume)
{
    if (g_pzRepairFactory && g_pzRepairFactory->m_pzVolume == volume)
        return g_pzRepairFactory;
    return createInstance(volume);
}

void CMeshVolumeRepairFactory::deleteInstance()
{
    // With no factory the mesh database is left alone too.
    if (!g_pzRepairFactory)
        return;
    delete g_pzRepairFactory;
    g_pzRepairFactory = nullptr;
    CFeWorkSpace::deleteInstance();
}

int CMeshVolumeRepairFactory::chooseRepairAlgorithm(IMeshVolume* volume)
{
    if (!volume)
        return 0;
    const int sources = volume->queryNumSourceFaces();
    const int walls = volume->queryNumWallFaces();
    const bool hasTarget = volume->queryTargetFace() != nullptr;
    if (sources > 0 && hasTarget) {
        if (walls == 0)
            return 1;
        // For example, two sources, a target and four walls give 2 when the repair condition is
        // set, else 3.
        if (walls > 0)
            return volume->queryRepairCondition() ? 2 : 3;
        return 0;
    }
    if (sources > 0)
        return walls > 0 && !volume->queryRepairCondition() ? 4 : 0;
    // A target without any source fails this test and yields 0.
    if (sources == 0 && walls > 0 && !hasTarget)
        return 5;
    return 0;
}

int CMeshVolumeRepairFactory::repairVolume()
{
    // Nothing is bound: no volume to repair.
    if (!m_pzVolume)
        return 1;
    const int code = chooseRepairAlgorithm(m_pzVolume);
    IMeshVolumeRepairAlgorithm* algorithm = newAlgorithm(code, m_pzVolume, this);
    if (!algorithm)
        return 1;
    int result;
    try {
        result = algorithm->makeVolumeWatertight();
    } catch (...) {
        // The algorithm is owned here, so it is freed before the exception passes on; the volume's
        // repair code then stays as it was.
        delete algorithm;
        throw;
    }
    delete algorithm;
    // Recorded even when the result reports failure.
    m_pzVolume->setRepairCode(recordedCode(code));
    return result;
}

// The volume delivers its free edges through its repair face calls.
int CMeshVolumeRepairFactory::queryNumFreeEdges() { return m_pzVolume ? m_pzVolume->queryNumRepairFaces() : 0; }

int CMeshVolumeRepairFactory::queryFreeEdges(IMeshEdge** edges)
{
    return m_pzVolume ? m_pzVolume->getRepairFaces(edges) : 0;
}

void CMeshVolumeRepairFactory::registerRepairFace(IMeshFace* face)
{
    // A workspace that does not exist is skipped; the face goes to each one that does.
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->addMeshFace(face);
    if (CAppWorkSpace::hasInstance())
        CAppWorkSpace::getInstance()->addMeshFace(face);
}
