// The driver's meshing operations: thin frames around the adaptors that do
// the work, each turning every failure into the code the host receives.
#include "qor/qor_driver.h"

#include <list>
#include <vector>

#include "qorDriverFrames.h"
#include "qorDriverSingletons.h"
#include "qorNodeLoopDumps.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

namespace TYX::CaeQor {

namespace {

// Local patch remesh target: a negative first count is raised to 0 when a
// second count or a size is asked for.
QOR_TzLocalMappedHoleData normaliseHoleData(const QOR_TzLocalMappedHoleData* pzHoleData)
{
    // All zeros is the answer for a null pointer, so callers can pass on a missing request without
    // checking it. Working on a copy also leaves the host's own structure unchanged.
    QOR_TzLocalMappedHoleData zCopy = {0, 0, 0.0};
    if (pzHoleData != nullptr)
        zCopy = *pzHoleData;
    // A size counts as given only above 2^-23, about 1.2e-7, so rounding noise near zero does not
    // trigger the change. For example {-1, 4, 0.0} becomes {0, 4, 0.0}, while {-1, 0, 0.0} keeps
    // its -1 because nothing else was asked for.
    if (zCopy.iFirstCount < 0 && (zCopy.iSecondCount > 0 || zCopy.dSize > 0x1p-23))
        zCopy.iFirstCount = 0;
    return zCopy;
}

}  // namespace

int MeshDriverQOR::meshFaces(int count, const int* faceIds)
{
    // A patch remesh run by the host keeps the node scratch data for its
    // own later steps.
    bool bKeepScratch = false;
    // The flag goes to the frame by address, not by value, because it is still false when this
    // call is made and gets its real value only once the operation runs.
    return qorRunStandardFrame(
        QOR_FRAME_ERROR_ONLY,
        [&] {
            // The meshing mode is asked for only in host patch mode, as the left test
            // short-circuits. The flag is set before the mesher starts, so it already holds its
            // value if meshing then throws; if one of these queries throws, it stays false.
            bKeepScratch = qorRunState::isHostPatchMode() && qorMeshToolFactory::getInstance()->getMeshingMode() == 9;
            return qorSurfaceMesherAdaptor::meshFaces(count, faceIds);
        },
        &bKeepScratch);
}

int MeshDriverQOR::meshFacesFromFacets(int count, const int* faceIds)
{
    // No third argument here, unlike meshFaces: this operation makes no request to keep the
    // scratch data. The lambda captures the parameters by reference, so it is valid only while
    // this call is running and must not be stored for later.
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorSurfaceMesherAdaptor::meshFromFacets(count, faceIds); });
}

int MeshDriverQOR::mapMeshFaces(int count, int* faceIds)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorSurfaceMesherAdaptor::mapMeshFaces(count, faceIds); });
}

int MeshDriverQOR::meshDependentFace(QOR_TzFaceDependency* dependency)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorSurfaceMesherAdaptor::meshDependentFace(dependency); });
}

int MeshDriverQOR::remeshFaces(int count, int* faceIds)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorSurfaceMesherAdaptor::remeshFaces(count, faceIds); });
}

int MeshDriverQOR::adaptiveRemesh(int count, int* faceIds)
{
    // Failures are translated under QOR_FRAME_INT here, not under QOR_FRAME_ERROR_ONLY as in the
    // neighbouring face operations. The trailing 1 is fixed by this entry point; the host cannot
    // choose it.
    return qorRunStandardFrame(QOR_FRAME_INT,
                               [&] { return qorSurfaceMesherAdaptor::adaptiveRemesh(count, faceIds, 1); });
}

int MeshDriverQOR::localPatchRemesh(int count, int* faceIds, QOR_TzLocalMappedHoleData* holeData)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        // The adaptor call below takes only the faces, so the target travels through the run state
        // and has to be set first. It is set on every call, even for a null holeData, which stores
        // zeros in place of a target from an earlier call.
        qorRunState::setLocalPatchRemeshTarget(normaliseHoleData(holeData));
        return qorSurfaceMesherAdaptor::localPatchRemesh(count, faceIds);
    });
}

int MeshDriverQOR::mapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds,
                                       int* thirdIds, int fourth, int* fourthIds, int* fifthIds, int* sixthIds,
                                       int* seventhIds, int* eighthIds, int* ninthIds)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        // The arguments are passed on in exactly the order received. Nearly all are plain int
        // pointers, so the compiler would not notice two of them being swapped; keep both lists in
        // step when changing either.
        return qorSurfaceMesherAdaptor::mapSourceTargetMesh(first, second, third, firstIds, secondIds, thirdIds,
                                                            fourth, fourthIds, fifthIds, sixthIds, seventhIds,
                                                            eighthIds, ninthIds);
    });
}

int MeshDriverQOR::tetMesh(int count, int* volumeIds)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] { return qorVolumeMesherAdaptor::tetMesh(count, volumeIds); });
}

int MeshDriverQOR::adaptiveTetRemesh(int count, int* volumeIds)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorVolumeMesherAdaptor::adaptiveTetRemesh(count, volumeIds); });
}

int MeshDriverQOR::HexSweepMesh(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds,
                                int targetCount, int* targetFaceIds)
{
    // The sweep operations use QOR_FRAME_SWEEP as their failure kind, as HexMeshVarkol does too;
    // the repair of a single volume below stays with QOR_FRAME_ERROR_ONLY.
    return qorRunStandardFrame(QOR_FRAME_SWEEP, [&] {
        return qorVolumeMesherAdaptor::hexSweepMeshVolumes(volumeCount, volumeIds, sourceCount, sourceFaceIds,
                                                           targetCount, targetFaceIds);
    });
}

int MeshDriverQOR::HexSweepMeshRepairVolume(int volumeId, int count, int* ids, int second, int* firstIds,
                                            int* secondIds, QOR_TzFaceDependency* dependency)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        return qorVolumeMesherAdaptor::sweepMeshRepairVolume(volumeId, count, ids, second, firstIds, secondIds,
                                                             dependency);
    });
}

int MeshDriverQOR::HexMeshVarkol(int count, int* volumeIds)
{
    return qorRunStandardFrame(QOR_FRAME_SWEEP,
                               [&] { return qorVolumeMesherAdaptor::hexMeshVarkol(count, volumeIds); });
}

int MeshDriverQOR::meshEdges(int count, int* edgeIds)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] { return qorCurveMesherAdaptor::mesh(count, edgeIds); });
}

int MeshDriverQOR::meshFaceEdges(int count, int* faceIds)
{
    // The ids are faces although the work goes to the curve mesher, so this is not interchangeable
    // with meshEdges, which takes edge ids of the same C++ type.
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorCurveMesherAdaptor::meshFaceEdges(count, faceIds); });
}

int MeshDriverQOR::meshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorCurveMesherAdaptor::qorMeshEdgeDensity(edgeId, density); });
}

int MeshDriverQOR::meshEdgeSections(int edgeId, const std::vector<QOR_TzEdgeSection>& sections)
{
    return qorRunStandardFrame(QOR_FRAME_ERROR_ONLY,
                               [&] { return qorCurveMesherAdaptor::meshEdgeSections(edgeId, sections); });
}

// ---------------------------------------------------------------------------
// Node loops: no timing report and no scratch release.

int MeshDriverQOR::meshLoops(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                             double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                             int elementOrder)
{
    // The scope object is created before any work and lives until the method returns, so the whole
    // operation, including the translation of a failure, runs inside it.
    const qorOperationScope zOperation;
    // The lambda is called on the spot by the trailing parentheses, so answer() receives a
    // finished int and not a callable. Exceptions are caught inside the lambda and have become a
    // code before answer() sees them.
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            return qorMeshToolFactory::getInstance()->getNodeLoopMesher()->meshLoopsByCoordinates(
                entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize, elementType,
                elementOrder);
        } catch (...) {
            // The translator is not handed the exception; it works on the one currently being
            // handled, so it has to be called from inside a catch block.
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

int MeshDriverQOR::meshLoops(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                             int nextNodeId, double elementSize, int elementType, int elementOrder,
                             int dominantElementType)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            qorLogOpen(1);
            // Only order 2 is turned away here, before the mesher is fetched. Any other value is
            // passed on to the mesher unchanged.
            if (elementOrder == 2) {
                // Quadratic node-loop meshes are not made: the request fails
                // with "Unsupported element type".
                qorLogPrintf("MeshDriverQOR::meshLoops -- %s\n", "Parabolic element order is not implemented yet");
                qorLogClose(1);
                return 4;
            }
            // The result is held in a variable so that the log can be closed between the end of
            // meshing and the return.
            const int iResult = qorMeshToolFactory::getInstance()->getNodeLoopMesher()->meshLoopsByIds(
                entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize, elementType,
                elementOrder, dominantElementType);
            qorLogClose(1);
            return iResult;
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

int MeshDriverQOR::mesh2DLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                      double* coordinates, int nextNodeId, double elementSize, int elementType,
                                      int imprintCount, int* imprintIds, double* imprintCoordinates, int second,
                                      int* secondIds, double* secondCoordinates, const double& tolerance)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            qorLogReset();
            return qorMeshToolFactory::getInstance()->getNodeLoopMesher()->meshLoopsImprint(
                entityId, loopCount, pointsPerLoop, pointIds, coordinates, nextNodeId, elementSize, elementType,
                imprintCount, imprintIds, imprintCoordinates, second, secondIds, secondCoordinates, tolerance);
        } catch (...) {
            // Translated under QOR_FRAME_INT, unlike the two meshLoops overloads, which use
            // QOR_FRAME_ERROR_ONLY.
            return qorCodeOfCurrentException(QOR_FRAME_INT);
        }
    }());
}

int MeshDriverQOR::meshLoopsWithNormals(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                                        double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                        int elementOrder)
{
    // The dump comes before meshing, so it sees the arrays as the caller passed them, whatever the
    // mesher does with them afterwards.
    qorDumpNodeLoopWithNormals(entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize,
                               elementType, elementOrder);
    // The double (*)[3] arguments select the overload that meshes by coordinates. The operation
    // scope, the log reset and the translation of mesher failures all come from there and are not
    // repeated here.
    return meshLoops(entityId, pointCount, pointIds, coordinates, normals, nextNodeId, elementSize, elementType,
                     elementOrder);
}

// ---------------------------------------------------------------------------
// Shell to solid, remesher and voxelizer

int MeshDriverQOR::shellToSolid(double first, double second, double third, bool firstFlag, bool secondFlag,
                                bool thirdFlag, int pointCount, const double* coordinates, int* firstArray,
                                int secondCount, int* secondArray, int thirdCount, int* thirdArray, int fourthCount,
                                int* fourthArray, double* firstReals, double* secondReals,
                                const std::list<qorBoundingVolumeData>& boundingVolumes, int* result1, int* result2,
                                int* result3, int* result4, int* result5)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        // Declared outside the try block so that the handler can still see what the mesher
        // returned if a later step throws.
        int iResult = 0;
        try {
            qorLogReset();
            IqorTetMesher* pzMesher = qorMeshToolFactory::getInstance()->getTetMesher(0);
            // Without a tetrahedral mesher nothing is converted: a failure.
            if (pzMesher == nullptr)
                return QOR_GENERAL_FAILED;
            qorTetraParameters zParameters;
            // Only thirdFlag, second and third become parameters here; firstFlag and secondFlag go
            // directly to the mesher call. The fixed values below cannot be influenced by the
            // host.
            zParameters.allComponents = thirdFlag;
            zParameters.gradation = second;
            zParameters.maxSize = third;
            zParameters.maxAspectRatio = 100.0;
            zParameters.safeBoundaryRegeneration = true;
            zParameters.sliverOptimisation = false;
            zParameters.sliverAngle = 1.0;
            zParameters.boundaryOnly = false;
            zParameters.verbose = 10;
            // The scale never drops below 1: an input of 0.5 gives 1.0 and 2.5 stays 2.5. A NaN
            // also gives 1.0, since the comparison is then false.
            zParameters.scale = first > 1.0 ? first : 1.0;
            // Left empty on purpose of the call's signature: this entry point has no parameter
            // through which the host could name required edges.
            std::list<std::vector<int>> zRequiredEdges;
            iResult = pzMesher->shellToSolid(nullptr, zParameters, firstFlag, secondFlag, pointCount, coordinates,
                                             firstArray, secondCount, secondArray, thirdCount, thirdArray, fourthCount,
                                             fourthArray, firstReals, secondReals, zRequiredEdges, boundingVolumes,
                                             result1, result2, result3, result4, result5);
            zRequiredEdges.clear();
            // Reached whenever the mesher returns, even with a failure code, because iResult is
            // not tested first.
            releaseNodeScratchData();
        } catch (...) {
            bool bWasError = false;
            const int iCode = qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY, &bWasError);
            // A code the mesher already returned survives a later exception that is not flagged as
            // an error. If it returned 5 and the release then throws, 5 is kept unless bWasError
            // is set. If the mesher itself throws, iResult is still 0 and the translated code is
            // used.
            if (bWasError || iResult == 0)
                iResult = iCode;
        }
        return iResult;
    }());
}

int MeshDriverQOR::remeshSurfaceMesh(const double& first, const double& second, const double& third,
                                     const double& fourth, bool flag, const double& fifth, const double& sixth,
                                     unsigned int nodeCount, unsigned int* nodeIds, double* coordinates,
                                     unsigned int count1, unsigned int* array1, unsigned int count2,
                                     unsigned int* array2, unsigned int count3, unsigned int* array3,
                                     unsigned int* array4, unsigned int* array5, unsigned int count6,
                                     unsigned int* array6, unsigned int count7, unsigned int* array7)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        try {
            // Unlike the neighbouring operations, this one neither resets the log nor releases
            // node scratch data; the remesher's result goes back as it is.
            return qorSurfaceRemesher::getInstance()->remeshSurfaceMesh(
                first, second, third, fourth, flag, fifth, sixth, nodeCount, nodeIds, coordinates, count1, array1,
                count2, array2, count3, array3, array4, array5, count6, array6, count7, array7);
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
        }
    }());
}

int MeshDriverQOR::Voxelize(IVoxelizerSupport* support, VoxelMesh* mesh)
{
    const qorOperationScope zOperation;
    return zOperation.answer([&]() -> int {
        // A null support is refused before the services, the log or the voxelizer are touched.
        if (support == nullptr)
            return QOR_GENERAL_FAILED;
        // voxelize() is given only the mesh, so the support is published through the services
        // beforehand. Without services the step is skipped and voxelizing still goes ahead. The
        // pointer is stored as is and not reset here, so the support object must stay alive as
        // long as the services may use it.
        if (MeshGeomSupportServices* pzServices = qorServices::get())
            pzServices->pzVoxelizerSupport = support;
        try {
            qorLogReset();
            qorVoxelizer* pzVoxelizer = qorVoxelizer::getInstance();
            int iResult = 0;
            // This inner block sorts only what voxelize() throws. An int or an Error leaves
            // unchanged, and anything else becomes the int QOR_GENERAL_FAILED, so the outer
            // handler has one of those two kinds to translate. Exceptions from the log reset or
            // from getInstance() go to the outer handler directly.
            try {
                iResult = pzVoxelizer->voxelize(mesh);
            } catch (int) {
                // Rethrowing leaves the whole inner try, so the catch-all below does not see this
                // exception and the int keeps its value.
                throw;
            } catch (const Error&) {
                // Passed on with its code (an abort stays 27).
                throw;
            } catch (...) {
                throw int(QOR_GENERAL_FAILED);
            }
            // Runs after voxelize() returns, whatever its result; an exception skips it and goes
            // to the translation below.
            releaseNodeScratchData();
            return iResult;
        } catch (...) {
            return qorCodeOfCurrentException(QOR_FRAME_INT);
        }
    }());
}

}  // namespace TYX::CaeQor
