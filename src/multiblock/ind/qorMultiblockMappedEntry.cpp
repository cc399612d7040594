// The map-meshing entry of the multiblock decomposition: the one-loop faces
// of a map meshing request are cut into blocks that are map meshed each.
#include "IMeshFace.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockCleanup.h"
#include "qorMultiblockDecomposition.h"
#include "qorMultiblockDriver.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qor_error.h"

// Follows the general entry but accepts modes 6 and 7 and reduces each failure code to 1.
int qorMultiblockDecomposeMappedFaces(int type, int faceCount, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    const int mode = tools->getMeshingMode();
    // These cases answer 0 because there is nothing to do, and they come before the argument
    // check, so bad arguments count as an error only when the run would go ahead.
    if ((mode != 6 && mode != 7) || qorOptionCache::getMapMeshMultiblockOption() == 0 ||
        qorRunState::isMultiblockComplete())
        return 0;
    if (faceCount < 0 || (faceCount > 0 && faces == nullptr))
        return 1;

    // Set once no early return is left; the guard object below then moves the state on to 2
    // whichever way the function ends.
    qorRunState::setMultiblockState(1);
    struct CompleteOnExit {
        ~CompleteOnExit()
        {
            qorRunState::setMultiblockState(2);
            qorDebugWriteProgressText("Multiblock decomposition and virtual face building complete...\n");
        }
    } complete;

    // Clears the decomposed mark before the passes run. Meshed and frozen faces keep theirs, as
    // they also keep their meshes if the run fails.
    for (int i = 0; i < faceCount; ++i)
        if (faces[i] != nullptr && !faces[i]->isMeshed() && !faces[i]->isFrozen())
            faces[i]->setBlockDecomposed(0);
    if (qorProgressMonitor* monitor = tools->getProgressMonitor()) {
        monitor->setCurrentTask(27);
        if (faceCount > 0)
            monitor->reportFaceMeshing(faceCount, faceCount, faces[faceCount - 1]);
    }
    int passCount = 0;
    const qorMultiblockPass* passes = qorMultiblockMappedSequence(type, &passCount);
    return qorMultiblockRunEntry(passes, passCount, faceCount, faces, true);
}
