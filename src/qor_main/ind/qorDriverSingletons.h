// Everything the driver reaches: the library's singletons and the entries
// of the meshing subsystems.
#ifndef QOR_DRIVER_SINGLETONS_H
#define QOR_DRIVER_SINGLETONS_H

#include <list>
#include <vector>

#include "qor/qor_driver.h"

#include "AMeshPartitioner.h"
#include "CElementEdge.h"
#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CGeomFactory.h"
#include "CMeshDataQuery.h"
#include "CMeshGeomFactory.h"
#include "CMeshVolumeRepairFactory.h"
#include "CNode.h"
#include "FreeMeshStrategyChooser.h"
#include "INode.h"
#include "IOrphanElementPatch.h"
#include "TimerFactory.h"
#include "mutUnitTests.h"
#include "qorAmSupportMesher.h"
#include "qorAmlMushroom.h"
#include "qorBoundaryLayerMesher.h"
#include "qorCurveMesherAdaptor.h"
#include "qorDebugWrappers.h"
#include "qorHybridHexMesher.h"
#include "IqorTetMesher.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLoopMesher.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorShellThicken.h"
#include "qorSourceTargetMapper.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSurfaceRemesher.h"
#include "qorSweepErrorTypes.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qorVoxelizer.h"
#include "typeElemStrategy.h"

#endif
