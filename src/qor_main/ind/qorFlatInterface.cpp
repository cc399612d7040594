// The flat exported interface: qorInit and qorEnd, and one forwarder per
// driver operation.  A forwarder without a driver answers its fixed default
// and calls nothing; no exception leaves a forwarder (qorAbort excepted),
// since a C host cannot catch one.
#include "qor/qor_flat.h"

#include <climits>
#include <cstdio>
#include <list>
#include <vector>

#include "CQORSupportAdapters.h"
#include "CaeUtils_Timer.h"
#include "qor/qor_driver.h"
#include "qorDriverFrames.h"
#include "qorNodeLoopDumps.h"
#include "qorReportChannels.h"
#include "qorServices.h"

using TYX::CaeQor::MeshDriverQOR;
using TYX::CaeQor::MeshGeomSupportServices;

namespace {

// The services record of the last qorInit; it lives until the driver made
// over it is gone (qorEnd or the next qorInit).
MeshGeomSupportServices* s_pzFlatServices = nullptr;

void releaseFlatServices(MeshGeomSupportServices* pzKeep)
{
    if (s_pzFlatServices != pzKeep) {
        delete s_pzFlatServices;
        s_pzFlatServices = pzKeep;
    }
}

}  // namespace

extern "C" {

int qorInit(const QOR_TzVertexSupportTable* vertexTable, const QOR_TzEdgeSupportTable* edgeTable,
            const QOR_TzFaceSupportTable* faceTable, const QOR_TzVolumeSupportTable* volumeTable,
            const QOR_TzMeshVertexSupportTable* meshVertexTable, const QOR_TzMeshEdgeSupportTable* meshEdgeTable,
            const QOR_TzMeshFaceSupportTable* meshFaceTable, const QOR_TzPatchSupportTable* patchTable,
            const QOR_TzMeshVolumeSupportTable* meshVolumeTable,
            const QOR_TzRepairVolumeSupportTable* repairVolumeTable, const QOR_TzAnalysisSupportTable* analysisTable,
            const QOR_TzErrorSupportTable* errorTable, const QOR_TzDebugSupportTable* debugTable,
            const QOR_TzElementSupportTable* elementTable, const QOR_TzMeshOptionsSupportTable* meshOptionsTable,
            const QOR_TzHybridMesherSupportTable* hybridMesherTable, const QOR_TzBLOptionsSupportTable* blOptionsTable,
            QOR_AmSupport* amSupport, QOR_MeshingFromFacetsSupport* meshingFromFacetsSupport,
            QOR_PxbLibraryLoader* pxbLibraryLoader)
{
    try {
        // A new record on every call; the previous one goes once the driver
        // made over it is replaced.
        auto* pzServices = new MeshGeomSupportServices();
        if (vertexTable != nullptr)
            pzServices->pzVertexSupport = CQORVertexSupport::install(vertexTable);
        if (edgeTable != nullptr)
            pzServices->pzEdgeSupport = CQOREdgeSupport::install(edgeTable);
        if (faceTable != nullptr)
            pzServices->pzFaceSupport = CQORFaceSupport::install(faceTable);
        if (volumeTable != nullptr)
            pzServices->pzVolumeSupport = CQORVolumeSupport::install(volumeTable);
        if (meshVertexTable != nullptr)
            pzServices->pzMeshVertexSupport = CQORMeshVertexSupport::install(meshVertexTable);
        if (meshEdgeTable != nullptr)
            pzServices->pzMeshEdgeSupport = CQORMeshEdgeSupport::install(meshEdgeTable);
        if (meshFaceTable != nullptr)
            pzServices->pzMeshFaceSupport = CQORMeshFaceSupport::install(meshFaceTable);
        if (patchTable != nullptr)
            pzServices->pzPatchSupport = CQORPatchSupport::install(patchTable);
        if (analysisTable != nullptr)
            pzServices->pzAnalysisSupport = CQORAnalysisSupport::install(analysisTable);
        if (repairVolumeTable != nullptr)
            pzServices->pzRepairVolumeSupport = CQORRepairVolumeSupport::install(repairVolumeTable);
        if (meshVolumeTable != nullptr)
            pzServices->pzMeshVolumeSupport = CQORMeshVolumeSupport::install(meshVolumeTable);
        if (meshOptionsTable != nullptr)
            pzServices->pzMeshOptionsSupport = CQORMeshOptionsSupport::install(meshOptionsTable);
        if (errorTable != nullptr)
            pzServices->pzErrorHandler = CQORErrorSupport::install(errorTable);
        if (debugTable != nullptr)
            pzServices->pzDebugSupport = CQORDebugSupport::install(debugTable);
        if (elementTable != nullptr)
            pzServices->pzElementSupport = CQORElementSupport::install(elementTable);
        if (hybridMesherTable != nullptr)
            pzServices->pzHybridMesherSupport = CQORHybridMesherSupport::install(hybridMesherTable);
        if (blOptionsTable != nullptr)
            pzServices->pzBLOptionsSupport = CQORBLOptionsSupport::install(blOptionsTable);
        if (amSupport != nullptr)
            pzServices->pzAmSupport = amSupport;
        if (meshingFromFacetsSupport != nullptr)
            pzServices->pzMeshingFromFacetsSupport = meshingFromFacetsSupport;
        if (pxbLibraryLoader != nullptr)
            pzServices->pzPxbLibraryLoader = pxbLibraryLoader;
        CreateMeshDriver(pzServices);
        releaseFlatServices(pzServices);
    } catch (...) {
        // A failure shows as forwarders answering as without a driver.
    }
    return 0;
}

int qorEnd(void)
{
    int iResult = 0;
    TYX::CaeUtils::Timer zTimer;
    zTimer.Start();
    try {
        CQORVertexSupport::uninstall();
        CQOREdgeSupport::uninstall();
        CQORFaceSupport::uninstall();
        CQORVolumeSupport::uninstall();
        CQORMeshVertexSupport::uninstall();
        CQORMeshEdgeSupport::uninstall();
        CQORMeshFaceSupport::uninstall();
        CQORMeshVolumeSupport::uninstall();
        CQORPatchSupport::uninstall();
        CQORRepairVolumeSupport::uninstall();
        CQORElementSupport::uninstall();
        CQORAnalysisSupport::uninstall();
        CQORMeshOptionsSupport::uninstall();
        CQORHybridMesherSupport::uninstall();
        CQORBLOptionsSupport::uninstall();
        CQORErrorSupport::uninstall();
        CQORDebugSupport::uninstall();
        MeshDriverQOR::deleteInstance();
        releaseFlatServices(nullptr);
    } catch (...) {
        iResult = 1;
    }
    try {
        zTimer.Stop();
        char acCaption[256];
        std::snprintf(acCaption, sizeof acCaption, " \t Time spent in qorEnd =  %15.6f seconds \n", zTimer.GetTime());
        qorLogMemoryDump(1, acCaption);
        qorLogMemoryDump(1, " >> qorEnd - End");
        qorLogCloseAll();
    } catch (...) {
    }
    return iResult;
}

void qorAbort(void)
{
    // The abort code leaves on purpose: it unwinds to the library operation
    // that called the host.  Outside an operation there is nothing to abort
    // and nobody to catch it, so the request is ignored; a second request
    // while the first one's clean-up runs is refused by the driver.
    if (!qorOperationRunning())
        return;
    if (MeshDriverQOR* pzDriver = GetMeshDriver())
        pzDriver->abort();
}

char* qorDecodeError(int code)
{
    MeshDriverQOR* pzDriver = GetMeshDriver();
    return pzDriver != nullptr ? pzDriver->decodeError(code) : nullptr;
}

void qorCleanupShellToSolid(void)
{
    // The shell-to-solid results are released by the queries themselves.
    GetMeshDriver();
}

int qorReleaseMainMeshMemory(void)
{
    MeshDriverQOR* pzDriver = GetMeshDriver();
    if (pzDriver == nullptr)
        return -1;
    pzDriver->ReleaseMainMeshMemory();
    return 0;
}

int qorPolyContainerAccessInit(QOR_PolyContainerAccess* access)
{
    return MeshDriverQOR::PolyContainerAccessInit(access);
}

void qorCreateNodeIterator(int entityType, int entityId, int flag)
{
    try {
        if (MeshDriverQOR* pzDriver = GetMeshDriver())
            pzDriver->createNodeIterator(entityType, entityId, (flag & 0xff) != 0);
    } catch (...) {
    }
}

int qorMeshLoopsExplicitDominantType(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                     double* coordinates, int nextNodeId, double elementSize, int elementType,
                                     int elementOrder, int dominantElementType)
{
    try {
        qorDumpNodeLoops(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize,
                         elementType, elementOrder);
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->meshLoops(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId,
                                   elementSize, elementType, elementOrder, dominantElementType);
    } catch (...) {
    }
    return 0;
}

int qorMeshLoops(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                 int nextNodeId, double elementSize, int elementType, int elementOrder)
{
    return qorMeshLoopsExplicitDominantType(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId,
                                            elementSize, elementType, elementOrder, 4);
}

int qorMeshLoopsWithNormals(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                            double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                            int elementOrder)
{
    try {
        qorDumpNodeLoopWithNormals(entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize,
                                   elementType, elementOrder);
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->meshLoops(entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize,
                                   elementType, elementOrder);
    } catch (...) {
    }
    return 0;
}

int qorMesh2DLoopsImprintTol(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                             int nextNodeId, double elementSize, int elementType, int imprintCount, int* imprintIds,
                             double* imprintCoordinates, int second, int* secondIds, double* secondCoordinates,
                             double tolerance)
{
    MeshDriverQOR* pzDriver = GetMeshDriver();
    if (pzDriver == nullptr)
        return 0;
    try {
        return pzDriver->mesh2DLoopsImprint(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId,
                                            elementSize, elementType, imprintCount, imprintIds, imprintCoordinates,
                                            second, secondIds, secondCoordinates, tolerance);
    } catch (...) {
    }
    return 1;
}

int qorMesh2DLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                          int nextNodeId, double elementSize, int elementType, int imprintCount, int* imprintIds,
                          double* imprintCoordinates, int second, int* secondIds, double* secondCoordinates)
{
    return qorMesh2DLoopsImprintTol(entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId,
                                    elementSize, elementType, imprintCount, imprintIds, imprintCoordinates, second,
                                    secondIds, secondCoordinates, 1e-05);
}

int qorMeshEdgeSections(int edgeId, int count, QOR_TzEdgeSection** sections)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        std::vector<QOR_TzEdgeSection> zSections;
        zSections.reserve(count > 0 ? static_cast<size_t>(count) : 0u);
        for (int i = 0; i < count; ++i)
            zSections.push_back(*sections[i]);
        return pzDriver->meshEdgeSections(edgeId, zSections);
    } catch (...) {
    }
    return -1;
}

void qorQueryPartitionFreeEdges(int* first, int* second)
{
    *first = 0;
    *second = 0;
    try {
        if (MeshDriverQOR* pzDriver = GetMeshDriver())
            pzDriver->QueryPartitionFreeEdges(*first, *second);
    } catch (...) {
    }
}

int qorShellToSolid(const double* first, const double* second, const double* third, const int* firstFlag,
                    const int* secondFlag, const unsigned char* thirdFlag, const int* pointCount,
                    const int* secondCount, const double* coordinates, int* secondArray, const int* thirdCount,
                    int* thirdArray, int* firstArray, const int* fourthCount, int* fourthArray, double* firstReals,
                    double* secondReals, int* result1, int* result2, int* result3, int* result4, int* result5)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        const std::list<TYX::CaeQor::qorBoundingVolumeData> zNoBoundingVolumes;
        return pzDriver->shellToSolid(*first, *second, *third, *firstFlag != 0, *secondFlag != 0, *thirdFlag != 0,
                                      *pointCount, coordinates, firstArray, *secondCount, secondArray, *thirdCount,
                                      thirdArray, *fourthCount, fourthArray, firstReals, secondReals,
                                      zNoBoundingVolumes, result1, result2, result3, result4, result5);
    } catch (...) {
    }
    return -1;
}

int UnitTestMeshSmoothingAlgorithms(int* nodeCount, int* triangleCount, double* coordinates, int* triangles, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->UnitTestMeshSmoothingAlgorithms(*nodeCount, *triangleCount, coordinates, triangles, nodeIds);
    } catch (...) {
    }
    return -1;
}

int UnitTestOptimisationSmoother(const char* meshFileName)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->UnitTestOptimisationSmoother(meshFileName);
    } catch (...) {
    }
    return -1;
}

int qorAdaptiveRemesh(int count, int* faceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->adaptiveRemesh(count, faceIds);
    } catch (...) {
    }
    return 0;
}

int qorAdaptiveTetRemesh(int count, int* volumeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->adaptiveTetRemesh(count, volumeIds);
    } catch (...) {
    }
    return 0;
}

int qorComputeFaceAxis(int faceId, double* first, double* second, bool* flag)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->computeFaceAxis(faceId, first, second, flag);
    } catch (...) {
    }
    return -1;
}

void qorDummyEntry()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->dummyEntry();
    } catch (...) {
    }
}

int qorEvaluateQualityOfTheMesh(int nodeCount, int elementCount, double* coordinates, int* elements)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->evaluateQualityOfTheMesh(nodeCount, elementCount, coordinates, elements);
    } catch (...) {
    }
    return -1;
}

int qorEvaluateUnvSurfaceMeshQuality(int nodeCount, int elementCount, double* coordinates, int* elements, double threshold)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->evaluateUnvSurfaceMeshQuality(nodeCount, elementCount, coordinates, elements, threshold);
    } catch (...) {
    }
    return -1;
}

int qorHexSweepRepairVolume(int volumeId, int count, int* ids, int second, int* firstIds, int* secondIds, QOR_TzFaceDependency* dependency)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->HexSweepMeshRepairVolume(volumeId, count, ids, second, firstIds, secondIds, dependency);
    } catch (...) {
    }
    return -1;
}

int qorHexSweepVolumes(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds, int targetCount, int* targetFaceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->HexSweepMesh(volumeCount, volumeIds, sourceCount, sourceFaceIds, targetCount, targetFaceIds);
    } catch (...) {
    }
    return -1;
}

int qorMapMeshFaces(int count, int* faceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->mapMeshFaces(count, faceIds);
    } catch (...) {
    }
    return -1;
}

int qorMapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds, int fourth, int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds, int* eighthIds, int* ninthIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->mapSourceTargetMesh(first, second, third, firstIds, secondIds, thirdIds, fourth, fourthIds, fifthIds, sixthIds, seventhIds, eighthIds, ninthIds);
    } catch (...) {
    }
    return 0;
}

int qorMeshDependentFace(QOR_TzFaceDependency* dependency)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->meshDependentFace(dependency);
    } catch (...) {
    }
    return -1;
}

int qorMeshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->meshEdgeDensity(edgeId, density);
    } catch (...) {
    }
    return -1;
}

int qorMeshEdges(int count, int* edgeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->meshEdges(count, edgeIds);
    } catch (...) {
    }
    return -1;
}

int qorMeshFaceEdges(int count, int* faceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->meshFaceEdges(count, faceIds);
    } catch (...) {
    }
    return -1;
}

int qorMeshFaces(int count, const int* faceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->meshFaces(count, faceIds);
    } catch (...) {
    }
    return -1;
}

int qorMeshVolumes(int count, int* volumeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->tetMesh(count, volumeIds);
    } catch (...) {
    }
    return -1;
}

int qorRemeshFaces(int count, int* faceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->remeshFaces(count, faceIds);
    } catch (...) {
    }
    return -1;
}

int qorRemeshSurfaceMesh(const double* first, const double* second, const double* third, const double* fourth, bool flag, const double* fifth, const double* sixth, unsigned int nodeCount, unsigned int* nodeIds, double* coordinates, unsigned int count1, unsigned int* array1, unsigned int count2, unsigned int* array2, unsigned int count3, unsigned int* array3, unsigned int* array4, unsigned int* array5, unsigned int count6, unsigned int* array6, unsigned int count7, unsigned int* array7)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->remeshSurfaceMesh(*first, *second, *third, *fourth, flag, *fifth, *sixth, nodeCount, nodeIds, coordinates, count1, array1, count2, array2, count3, array3, array4, array5, count6, array6, count7, array7);
    } catch (...) {
    }
    return -1;
}

double qorGetVolElemSizeReductionFactor(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 1.0;
        return pzDriver->getVolElemSizeReductionFactor(volumeId);
    } catch (...) {
    }
    return 1.0;
}

int qorIsEdgeShort(int edgeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->isEdgeShort(edgeId);
    } catch (...) {
    }
    return 0;
}

bool qorIsFaceMapMeshable(int faceId, double* values, int count, double tolerance)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return false;
        return pzDriver->isFaceMapMeshable(faceId, values, count, tolerance);
    } catch (...) {
    }
    return false;
}

int qorQueryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3], double vector[3])
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryAffineTransformation(masterFaceId, targetFaceId, matrix, vector);
    } catch (...) {
    }
    return 0;
}

int qorQueryAffineTransformationErrors(int masterFaceId, int targetFaceId, double* first, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryAffineTransformationErrors(masterFaceId, targetFaceId, *first, *second);
    } catch (...) {
    }
    return 0;
}

int qorQueryBoundaryLayerWarningType()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryBoundaryLayerWarningType();
    } catch (...) {
    }
    return 0;
}

int qorQueryEdgeElements(int edgeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryEdgeElements(edgeId, elementIds, nodeCounts, nodeIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryEdgeHardPoints(int edgeId, int* hardPointIds, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryEdgeHardPoints(edgeId, hardPointIds, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryEdgeInteriorNodes(int edgeId, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryEdgeInteriorNodes(edgeId, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryEdgeNodes(int edgeId, int* nodeIds, double* coordinates, int* extra)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryEdgeNodes(edgeId, nodeIds, coordinates, extra);
    } catch (...) {
    }
    return 0;
}

int qorQueryFaceCorners(int faceId, int* corners)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFaceCorners(faceId, corners);
    } catch (...) {
    }
    return 0;
}

int qorQueryFaceElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFaceElements(faceId, elementIds, nodeCounts, nodeIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryFaceHardPoints(int faceId, int* hardPointIds, int* nodeIds, double* coordinates, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFaceHardPoints(faceId, hardPointIds, nodeIds, coordinates, second);
    } catch (...) {
    }
    return 0;
}

int qorQueryFaceInteriorNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFaceInteriorNodes(faceId, nodeIds, coordinates, second);
    } catch (...) {
    }
    return 0;
}

int qorQueryFaceNarrowRegion(int faceId, double first, double second, bool* found, int* count, int* ids, int* secondCount)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryFaceNarrowRegion(faceId, first, second, found, count, ids, secondCount);
    } catch (...) {
    }
    return -1;
}

int qorQueryFaceNodes(int faceId, int* nodeIds, double* coordinates, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFaceNodes(faceId, nodeIds, coordinates, second);
    } catch (...) {
    }
    return 0;
}

void qorQueryHardPointNode(int hardPointId, int* nodeId, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->queryHardPointNode(hardPointId, nodeId, coordinates);
    } catch (...) {
    }
}

int qorQueryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryMasterTargetNodeMap(masterFaceId, targetFaceId, masterNodes, targetNodes);
    } catch (...) {
    }
    return 0;
}

void qorQueryNodes(int count, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->queryNodes(count, nodeIds, coordinates);
    } catch (...) {
    }
}

int qorQueryNumEdgeElementCount(int edgeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryNumEdgeElementCount(edgeId);
    } catch (...) {
    }
    return -1;
}

int qorQueryNumEdgeElements(int edgeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumEdgeElements(edgeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumEdgeHardPoints(int edgeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumEdgeHardPoints(edgeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumEdgeInteriorNodes(int edgeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumEdgeInteriorNodes(edgeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumEdgeNodes(int edgeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumEdgeNodes(edgeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFaceElements(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFaceElements(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFaceHardPoints(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFaceHardPoints(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFaceInteriorNodes(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFaceInteriorNodes(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFaceNodes(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFaceNodes(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumRepairVolumeElements(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumRepairVolumeElements(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumRepairVolumeInteriorNodes(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumRepairVolumeInteriorNodes(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumVolumeElements(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumVolumeElements(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumVolumeInteriorNodes(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumVolumeInteriorNodes(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumVolumeNodes(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumVolumeNodes(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryRepairVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryRepairVolumeElements(volumeId, elementIds, nodeCounts, nodeIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryRepairVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryRepairVolumeInteriorNodes(volumeId, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryRepairVolumeSourceFaceElementNormal(int volumeId, double* first, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryRepairVolumeSourceFaceElementNormal(volumeId, first, second);
    } catch (...) {
    }
    return 0;
}

void qorQueryVertexNode(int vertexId, int* nodeId, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->queryVertexNode(vertexId, nodeId, coordinates);
    } catch (...) {
    }
}

int qorQueryVolumeElements(int volumeId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryVolumeElements(volumeId, elementIds, nodeCounts, nodeIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryVolumeInteriorNodes(int volumeId, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryVolumeInteriorNodes(volumeId, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryVolumeNodes(int volumeId, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryVolumeNodes(volumeId, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorWasFaceAnnulusMeshed(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->wasFaceAnnulusMeshed(faceId);
    } catch (...) {
    }
    return 0;
}

int qorWasFaceBeadMeshed(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->wasFaceBeadMeshed(faceId);
    } catch (...) {
    }
    return 0;
}

int qorWasFaceFlangeMeshed(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->wasFaceFlangeMeshed(faceId);
    } catch (...) {
    }
    return 0;
}

int qorWasFaceMappedMeshed(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->wasFaceMappedMeshed(faceId);
    } catch (...) {
    }
    return 0;
}

int qorWasFaceMeshSeamed(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->wasFaceMeshSeamed(faceId);
    } catch (...) {
    }
    return 0;
}

int qorWasFaceRidgeCurveMeshed(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->wasFaceRidgeCurveMeshed(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQuery2DLoopFamilyInteriorNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLoopFamilyInteriorNodes(familyId, loopIndex, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQuery2DLoopFamilyNodes(int familyId, int loopIndex, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLoopFamilyNodes(familyId, loopIndex, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLoopFamilyElements(familyId, elementIds, nodeCounts, nodeIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryLoopFamilyFacetNormals(int familyId, double* normals)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLoopFamilyFacetNormals(familyId, normals);
    } catch (...) {
    }
    return 0;
}

int qorQueryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLoopFamilyInteriorNodes(familyId, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLoopFamilyNodes(familyId, nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumLoopFamilyElements(int familyId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumLoopFamilyElements(familyId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumLoopFamilyInteriorNodes(int familyId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumLoopFamilyInteriorNodes(familyId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumLoopFamilyNodes(int familyId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumLoopFamilyNodes(familyId);
    } catch (...) {
    }
    return 0;
}

void qorCreateElemIterator(int entityType, int entityId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->createElemIterator(entityType, entityId);
    } catch (...) {
    }
}

void qorDeleteElemIterator()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->deleteElemIterator();
    } catch (...) {
    }
}

void qorDeleteNodeIterator()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->deleteNodeIterator();
    } catch (...) {
    }
}

int qorGetNextElement(int* elementId, int* nodeCount, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 1;
        return pzDriver->getNextElement(elementId, nodeCount, nodeIds);
    } catch (...) {
    }
    return 1;
}

QOR_Element* qorGetNextElementObj()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return nullptr;
        return pzDriver->getNextElement();
    } catch (...) {
    }
    return nullptr;
}

int qorGetNextNode(int* nodeId, double* coordinates, int* hardPointId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 1;
        return pzDriver->getNextNode(nodeId, coordinates, hardPointId);
    } catch (...) {
    }
    return 1;
}

QOR_Node* qorGetNextNodeObj()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return nullptr;
        return pzDriver->getNextNode();
    } catch (...) {
    }
    return nullptr;
}

int qorQueryNumElems()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumElems();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumNodes();
    } catch (...) {
    }
    return 0;
}

int qorQueryBodyErrorTypesByIndex(int index)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryBodyErrorTypesByIndex(index);
    } catch (...) {
    }
    return -1;
}

int qorQueryBodyForErrorType(int errorType, int* ids)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryBodyForErrorType(errorType, ids);
    } catch (...) {
    }
    return 0;
}

int qorQueryEdgeErrorTypesByIndex(int index)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryEdgeErrorTypesByIndex(index);
    } catch (...) {
    }
    return -1;
}

int qorQueryEdgeForErrorType(int errorType, int* ids)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryEdgeForErrorType(errorType, ids);
    } catch (...) {
    }
    return 0;
}

int qorQueryFacesErrorTypesByIndex(int index)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryFacesErrorTypesByIndex(index);
    } catch (...) {
    }
    return -1;
}

int qorQueryFacesFailedIntersCheck(int volumeId, int* faceIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFacesFailedIntersCheck(volumeId, faceIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryFacesForErrorType(int errorType, int* ids)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryFacesForErrorType(errorType, ids);
    } catch (...) {
    }
    return 0;
}

void qorQueryFailedFaces(QOR_TzFailedFaceData* data)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->queryFailedFaces(data);
    } catch (...) {
    }
}

int qorQueryNumBodyErrorTypes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumBodyErrorTypes();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumBodyForErrorType(int errorType)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumBodyForErrorType(errorType);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumEdgeErrorTypes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumEdgeErrorTypes();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumEdgeForErrorType(int errorType)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumEdgeForErrorType(errorType);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFacesErrorTypes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFacesErrorTypes();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFacesFailedIntersCheck(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFacesFailedIntersCheck(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFacesForErrorType(int errorType)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFacesForErrorType(errorType);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumFailedFaces(int volumeId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumFailedFaces(volumeId);
    } catch (...) {
    }
    return 0;
}

int qorLocalPatchRemesh(int count, int* faceIds, QOR_TzLocalMappedHoleData* holeData)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->localPatchRemesh(count, faceIds, holeData);
    } catch (...) {
    }
    return 0;
}

int qorQueryAdaptLocalPatchElements(int faceId, int* elementIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryAdaptLocalPatchElements(faceId, elementIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryAdaptLocalPatchNumElements(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryAdaptLocalPatchNumElements(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQueryAdaptiveRemeshMethodUsed()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryAdaptiveRemeshMethodUsedInternally();
    } catch (...) {
    }
    return 0;
}

int qorQueryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLocalPatchNewElements(faceId, elementIds, nodeCounts, nodeIds);
    } catch (...) {
    }
    return 0;
}

int qorQueryLocalPatchNumNewElements(int faceId)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryLocalPatchNumNewElements(faceId);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumShellToSolidFailedElements()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumShellToSolidFailedElements();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumShellToSolidFailedNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumShellToSolidFailedNodes();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumShellToSolidHexaElements()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumShellToSolidHexaElements();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumShellToSolidInteriorNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumShellToSolidInteriorNodes();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumShellToSolidPyraElements()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumShellToSolidPyraElements();
    } catch (...) {
    }
    return 0;
}

int qorQueryNumShellToSolidTetElements()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryNumShellToSolidTetElements();
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidFailedElements(int* elements)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidFailedElements(elements);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidFailedNodes(int* nodes)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidFailedNodes(nodes);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidHexaComponents(int* components)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidHexaComponents(components);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidHexaElements(int* elements)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidHexaElements(elements);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidInteriorNodes(int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidInteriorNodes(nodeIds, coordinates);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidPyraComponents(int* components)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidPyraComponents(components);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidPyraElements(int* elements)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidPyraElements(elements);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidTetComponents(int* components)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidTetComponents(components);
    } catch (...) {
    }
    return 0;
}

int qorQueryShellToSolidTetElements(int* elements)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryShellToSolidTetElements(elements);
    } catch (...) {
    }
    return 0;
}

int qorCleanupMeshPartitioning()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->CleanupMeshPartitioning();
    } catch (...) {
    }
    return -1;
}

int qorMeshPartitioning(const int* nodeCount, const int* elementCount, const int* nodeIds, const double* coordinates, const int* elementIds, const int* nodeCounts, const int* elementNodeIds, const int* featureEdgeCount, const int* featureEdgeNodeIds, const int* frozenEdgeCount, const int* frozenEdgeNodeIds, const int* frozenEdgeIds, const double* dihedralCosine, const double* turningAngle, const bool* keepInternalEdges, const bool* secondSwitch)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->runMeshPartitioning(*nodeCount, *elementCount, nodeIds, coordinates, elementIds, nodeCounts, elementNodeIds, *featureEdgeCount, featureEdgeNodeIds, *frozenEdgeCount, frozenEdgeNodeIds, frozenEdgeIds, *dihedralCosine, *turningAngle, *keepInternalEdges, *secondSwitch);
    } catch (...) {
    }
    return -1;
}

int qorPartitionFaceFromMesh(int* nodeCount, int* elementCount, double* coordinates, int* elements, int* unused)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->partitionFaceFromMesh(*nodeCount, *elementCount, coordinates, elements, unused);
    } catch (...) {
    }
    return -1;
}

void qorQueryBadElemToReportBack(int* elements)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryBadElemToReportBack(elements);
    } catch (...) {
    }
}

void qorQueryManifoldGroupFaces(int group, int* faces)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryManifoldGroupFaces(group, faces);
    } catch (...) {
    }
}

void qorQueryNonZeroGenusFaces(int group, int* faces)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryNonZeroGenusFaces(group, faces);
    } catch (...) {
    }
}

int qorQueryNumEdgesInVirtualLoop(int group, int faceIndex, int loopIndex, int* loopRow)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumEdgesInVirtualLoop(group, faceIndex, loopIndex, *loopRow);
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfBadElemToReportBack()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfBadElemToReportBack();
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfFacesInManifoldGroup(int group)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfFacesInManifoldGroup(group);
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfManifoldGroups()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfManifoldGroups();
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfNonZeroGenusFaces(int group)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->QueryNumberOfNonZeroGenusFaces(group);
    } catch (...) {
    }
    return 0;
}

int qorQueryNumberOfVirtualFaces(int group)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfVirtualFaces(group);
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfVirtualFeatureEdges()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfVirtualFeatureEdges();
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfVirtualLoops(int group, int faceIndex)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfVirtualLoops(group, faceIndex);
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfVirtualVolumeNodes(int group)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfVirtualVolumeNodes(group);
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberOfVirtualVolumes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberOfVirtualVolumes();
    } catch (...) {
    }
    return -1;
}

int qorQueryNumberVirtualEdges(int group)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryNumberVirtualEdges(group);
    } catch (...) {
    }
    return -1;
}

void qorQueryVirtualEdge(int group, int edgeIndex, int* edgeId, int* nodeCount)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualEdge(group, edgeIndex, *edgeId, *nodeCount);
    } catch (...) {
    }
}

void qorQueryVirtualEdgeNodes(int group, int edgeIndex, int* nodes, int* labels)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualEdgeNodes(group, edgeIndex, nodes, labels);
    } catch (...) {
    }
}

void qorQueryVirtualEdgeUse(int group, int faceIndex, int loopIndex, int useIndex, int* edgeId, int* sense)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualEdgeUse(group, faceIndex, loopIndex, useIndex, *edgeId, *sense);
    } catch (...) {
    }
}

void qorQueryVirtualFace(int group, int faceIndex, int* faceId, int* triangleCount, int* normalCount, int* fourth, int* fifth)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualFace(group, faceIndex, *faceId, *triangleCount, *normalCount, *fourth, *fifth);
    } catch (...) {
    }
}

int qorQueryVirtualFaceElementLabel(int group, int faceIndex, int index)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryVirtualFaceElementLabel(group, faceIndex, index);
    } catch (...) {
    }
    return -1;
}

int qorQueryVirtualFaceInteriorNodeLabel(int group, int faceIndex, int index)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->QueryVirtualFaceInteriorNodeLabel(group, faceIndex, index);
    } catch (...) {
    }
    return -1;
}

void qorQueryVirtualFaceNormals(int group, int faceIndex, int normalIndex, double* normal)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualFaceNormals(group, faceIndex, normalIndex, normal);
    } catch (...) {
    }
}

void qorQueryVirtualFaceTris(int group, int faceIndex, int triangleIndex, int* nodes, int* extra)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualFaceTris(group, faceIndex, triangleIndex, nodes, extra);
    } catch (...) {
    }
}

void qorQueryVirtualFeatureEdgeNodepair(int index, int* nodes)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualFeatureEdgeNodepair(index, nodes);
    } catch (...) {
    }
}

void qorQueryVirtualVolumeNode(int group, int nodeIndex, int* label, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver != nullptr)
            pzDriver->QueryVirtualVolumeNode(group, nodeIndex, *label, coordinates);
    } catch (...) {
    }
}

int qorRemeshPartitionMesh(int* nodeCount, int* triangleCount, double* coordinates, int* triangles, int* nodeIds, double targetSize)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->remeshPartitionMesh(*nodeCount, *triangleCount, coordinates, triangles, nodeIds, targetSize);
    } catch (...) {
    }
    return -1;
}

int qorGenerateMedialAxisFromOrphanDelaunayMesh(const char* fileName)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->generateMedialObjectFromOrphanDelaunayMesh(fileName);
    } catch (...) {
    }
    return 0;
}

int qorGenerateMedialObject(int count, int* faceIds, QOR_MedialAxisParameters* parameters, int* first, int* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->generateMedialObject(count, faceIds, *parameters, first, second);
    } catch (...) {
    }
    return 0;
}

int qorQueryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryMedialEdgeData(faceId, edgeIds, values, counts);
    } catch (...) {
    }
    return 0;
}

int qorQueryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryMedialEdgeUVData(faceId, edgeId, first, second);
    } catch (...) {
    }
    return 0;
}

int qorQueryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryMedialEdgeXYZData(faceId, edgeId, first, second);
    } catch (...) {
    }
    return 0;
}

int qorQueryMedialVertexData(int faceId, int* vertexIds, int* kinds, int* counts, double* values)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryMedialVertexData(faceId, vertexIds, kinds, counts, values);
    } catch (...) {
    }
    return 0;
}

int qorQueryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return 0;
        return pzDriver->queryMedialVertexEdgeIds(faceId, vertexId, first, second);
    } catch (...) {
    }
    return 0;
}

int qorCleanupKWZAmlMushroom()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->cleanupKWZAmlMushroom();
    } catch (...) {
    }
    return -1;
}

int qorCleanupKWZThicken()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->cleanupKWZThicken();
    } catch (...) {
    }
    return -1;
}

int qorKWZAmlMushroom(int nodeCount, double* coordinates, int* nodeIds, int elementCount, int* elementNodeIds, double first, double second, double third, double fourth, double* values, int* nodeResultCount, int* elementResultCount, int* thirdResultCount)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->runKWZAmlMushroom(nodeCount, coordinates, nodeIds, elementCount, elementNodeIds, first, second, third, fourth, values, *nodeResultCount, *elementResultCount, *thirdResultCount);
    } catch (...) {
    }
    return -1;
}

int qorKWZThicken(int nodeCount, double* coordinates, int* nodeIds, int elementCount, int* elementNodeIds, int option, int* elementValues, double thickness, int* nodeResultCount, int* elementResultCount, int* interiorResultCount)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->runKWZThicken(nodeCount, coordinates, nodeIds, elementCount, elementNodeIds, option, elementValues, thickness, *nodeResultCount, *elementResultCount, *interiorResultCount);
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZAmlMushroomElements(int* elementIds, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZAmlMushroomElements(elementIds, nodeIds);
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZAmlMushroomNodes(int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZAmlMushroomNodes(nodeIds, coordinates);
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZAmlMushroomNumNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZAmlMushroomNumNodes();
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZThickenElements(int* elementIds, int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZThickenElements(elementIds, nodeIds);
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZThickenIntsNodes(int* nodeIds)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZThickenIntsNodes(nodeIds);
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZThickenNodes(int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZThickenNodes(nodeIds, coordinates);
    } catch (...) {
    }
    return -1;
}

int qorQueryKWZThickenNumIntsNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return -1;
        return pzDriver->queryKWZThickenNumIntsNodes();
    } catch (...) {
    }
    return -1;
}

unsigned int qorQueryRemesherNumOutputFrozenNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherNumOutputFrozenNodes();
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherNumOutputMeshes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherNumOutputMeshes();
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherNumOutputNodes()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherNumOutputNodes();
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherNumOutputTris()
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherNumOutputTris();
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherNumOutputTrisInMesh(unsigned int meshIndex)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherNumOutputTrisInMesh(meshIndex);
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherNumOutputTrisPerMesh(unsigned int* counts)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherNumOutputTrisPerMesh(counts);
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherOutputFrozenNodeIdMap(unsigned int* map)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherOutputFrozenNodeIdMap(map);
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherOutputMeshes(unsigned int* meshes)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherOutputMeshes(meshes);
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherOutputNodes(unsigned int* nodeIds, double* coordinates)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherOutputNodes(nodeIds, coordinates);
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherOutputTris(unsigned int* triangles)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherOutputTris(triangles);
    } catch (...) {
    }
    return UINT_MAX;
}

unsigned int qorQueryRemesherOutputTrisInMesh(unsigned int meshIndex, unsigned int* triangles)
{
    try {
        MeshDriverQOR* pzDriver = GetMeshDriver();
        if (pzDriver == nullptr)
            return UINT_MAX;
        return pzDriver->queryRemesherOutputTrisInMesh(meshIndex, triangles);
    } catch (...) {
    }
    return UINT_MAX;
}

}  // extern "C"
