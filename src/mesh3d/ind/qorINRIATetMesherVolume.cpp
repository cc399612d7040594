// One volume through the tetrahedral mesher: the run input from the skin,
// the run, the decision after it and the store of its result.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "AMeshVolume.h"
#include "CQorUnvWrite.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshVolume.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorEnvSwitches.h"
#include "qorErrorReport.h"
#include "qorINRIAErrorTypes.h"
#include "qorINRIATetMesher.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

// The tetrahedral parameters of a volume: its host gradation, maximum size
// and scale; no re-optimisation when the host re-meshes volumes with bad
// tetrahedra itself.
qorTetraParameters volumeParameters(IMeshVolume* pzVolume)
{
    // A fresh record for each call: the volume supplies gradation, maximum size and scale, and the
    // other values set here are the same for each volume, except the aspect ratio limit.
    qorTetraParameters zParameters;
    zParameters.allComponents = false;
    zParameters.gradation = pzVolume->queryGradation();
    zParameters.maxSize = pzVolume->queryMaxEdgeSize();
    TYX::CaeQor::IMeshOptionsSupport* pzOptions = qorServices::getMeshOptionsSupport();
    // Without an options object the limit of 100.0 applies, just as when the host does not
    // re-mesh.
    zParameters.maxAspectRatio = (pzOptions != nullptr && pzOptions->queryReTetMeshing()) ? -1.0 : 100.0;
    zParameters.safeBoundaryRegeneration = false;
    zParameters.sliverOptimisation = false;
    zParameters.sliverAngle = 1.0;
    zParameters.boundaryOnly = false;
    zParameters.verbose = 10;
    // The scale can enlarge but not shrink: a weight of 2.5 is kept, while 0.4 or the -1.0 handed
    // in as argument would end as 1.0.
    const double dScale = pzVolume->queryOmegaWeight(-1.0);
    zParameters.scale = dScale > 1.0 ? dScale : 1.0;
    return zParameters;
}

// A failed run's code: the larger of the run's and the remesh's, but a
// failure (-1) is never turned into success by a 0 beside it.
int combinedCode(int iRun, int iRemesh)
{
    // Run -1 with remesh 0 has the maximum 0, so the minimum -1 is returned. Run 163 with remesh 0
    // gives 163, and only two zeros give 0.
    const int iCode = std::max(iRun, iRemesh);
    if (iCode == 0 && (iRun != 0 || iRemesh != 0))
        return std::min(iRun, iRemesh);
    return iCode;
}

// The records of one region, freed together.
struct RegionRecords {
    // A plain pointer, because buildRegionSkin fills it through its address. This record owns the
    // object and deletes it by hand.
    qor_InpMesh_Tria* skin = nullptr;
    std::unique_ptr<qorTetMeshTempObject> output;
    std::unique_ptr<qorTetFailureReport> report;

    // Covers the early return and the throws in MeshVolume, so that no path has to free the skin
    // itself.
    ~RegionRecords() { freeAll(); }
    void freeSkinAndOutput()
    {
        delete skin;
        // The reset to null keeps a later freeAll or the destructor from deleting the skin twice.
        // It also lets the next region see whether a new skin was built.
        skin = nullptr;
        output.reset();
    }
    void freeAll()
    {
        freeSkinAndOutput();
        report.reset();
    }
};

// Failures that no finer face mesh mends: an open skin (edges not shared by
// two skin triangles) and inner points on the skin.  Remeshing the faces
// around their nodes would only change the faces and fail again.
bool remeshCannotMend(const qorTetFailureReport& report)
{
    // One of the two classes is enough, even when the report also holds failures that a remesh
    // could mend.
    const std::set<int>& zClasses = report.queryClasses();
    return zClasses.count(3107) != 0 || zClasses.count(9002) != 0;
}

// The failing node ids of a run, to report channel 1.
void logFailedNodes(int bodyId, const qorTetFailureReport& report)
{
    qorLogPrintf(" ..... Volume %d: %d failing skin nodes:", bodyId, static_cast<int>(report.queryIds().size()));
    for (const auto& zEntry : report.queryIds())
        qorLogPrintf(" %lld", static_cast<long long>(zEntry.first));
    qorLogPrintf("\n");
}

}  // namespace

// Meshes the volume region by region: build the skin, run the mesher, decide what a failure means,
// then store the tetrahedra. Failures inside travel as thrown codes and are turned into the return
// value at the end. A remesh that succeeds ends the whole call early.
int qorINRIATetMesher::MeshVolume(IMeshVolume* volume)
{
    // A volume that already has its mesh counts as success, so calling again does no harm and adds
    // no second mesh.
    if (volume == nullptr || volume->isMeshed())
        return 0;
    const int iBodyId = volume->queryAppId();
    int iFailure = 0;
    RegionRecords zRecords;
    try {
        const int iRegions = queryNumRegions(volume);
        for (int iRegion = 0; iRegion < iRegions; ++iRegion) {
            // The null test after this call relies on the skin being null beforehand. It is so for
            // the first region by its initial value and for later ones by freeAll at the end of
            // the loop.
            buildRegionSkin(volume, iRegion, &zRecords.skin);
            // An envelope without nodes or triangles cannot be meshed.
            if (zRecords.skin == nullptr)
                throw 88;
            zRecords.output = std::make_unique<qorTetMeshTempObject>();
            const qorTetraParameters zParameters = volumeParameters(volume);
            zRecords.report = std::make_unique<qorTetFailureReport>();

            qorDebugAbortCheckpoint();
            qorLogMemoryDump(1, "Before runDisteneTetraMesher");
            qorDebugWriteProgressFormat("%s\n", "runDisteneTetraMesher");
            int iRun = 0;
            // A code thrown by the mesher is treated like a returned one. It must not leave the
            // loop here, because the report may name failing nodes that the steps below still have
            // to handle. Other exception types pass on to the outer handlers.
            try {
                iRun = runDisteneTetraMesher(zParameters, *zRecords.skin, *zRecords.output, *zRecords.report);
                qorLogMemoryDump(1, " After runDisteneTetraMesher - return");
            } catch (int iCode) {
                iRun = iCode;
                qorLogMemoryDump(1, " After runDisteneTetraMesher - throw");
            }
            qorDebugAbortCheckpoint();

            // Kept in a variable because the report may be freed below while the answer is still
            // needed for the later decisions.
            const bool bFailures = zRecords.report->hasFailedNodes();
            int iRemesh = 0;
            // Both conditions are needed: a failed run without named nodes gives a remesh nothing
            // to work on, and named nodes after a successful run are handled further down by the
            // orphan check.
            if (bFailures && iRun != 0) {
                // The failed run's skin and output are of no more use, so they do not take up
                // memory during the remesh. The report stays, since each branch below reads it.
                zRecords.freeSkinAndOutput();
                if (remeshCannotMend(*zRecords.report)) {
                    logFailedNodes(iBodyId, *zRecords.report);
                    reportFacesFailedInriaChecks(*zRecords.report);
                } else if (m_bRemeshAllowed) {
                    REPORT_WARNING("qorINRIATetMesher::MeshVolume", 88, iBodyId, 0);
                    // A 0 returns from the method at once, without going on to the remaining
                    // regions. Any other value goes into the combined code below.
                    iRemesh = remeshVolume(volume, *zRecords.report);
                    // The remesh meshed the volume again.
                    if (iRemesh == 0)
                        return 0;
                } else {
                    reportFacesFailedInriaChecks(*zRecords.report);
                }
                zRecords.report.reset();
            }

            // Without a remesh iRemesh is still 0, so the run's own code comes through unchanged,
            // a negative one included.
            int iCode = combinedCode(iRun, iRemesh);
            // Code 163 is forgiven for a volume with a non-manifold face if no node failed. The
            // skin and output are then still there, as they are freed above only when nodes
            // failed, so the result can go on to the store.
            if (iCode == 163 && !bFailures && CUtilMeshVolume::hasNonManifoldFace(volume))
                iCode = 0;
            if (iCode != 0) {
                // The status is set before the throw because the handler for plain codes only
                // passes the number on.
                volume->setVolumeStatus(iCode);
                throw iCode;
            }
            // Failing nodes can reach this point only beside a run that returned 0. A failed run
            // with such nodes has by now either returned after its remesh or thrown its code.
            if (bFailures)
                volume->setOrphanCheck(1);

            qorReportVolumeMeshingProgress(5);
            qorLogMemoryDump(1, " Before StoreTetraMeshInQor ");
            if (zRecords.output != nullptr) {
                // The skin is needed again here: its node objects are the first entries of the
                // table that turns vertex numbers into nodes.
                const int iStored = StoreTetraMeshInQor(volume, zRecords.skin, zRecords.output.get());
                // A store that failed leaves the volume without its mesh.
                if (iStored != 0) {
                    volume->setVolumeStatus(88);
                    // The volume's status becomes 88, while the caller receives the store's own
                    // code, for example -2 when a node could not be created.
                    throw iStored;
                }
                qorLogMemoryDump(1, " After StoreTetraMeshInQor ");
                qorDebugWriteProgressFormat("Volume meshing complete...\n");
                // The output's vertex count includes the skin nodes, so these are taken off for
                // the message: 1200 vertices over 500 skin nodes are reported as 700 new ones.
                const int iSkinNodes = zRecords.skin != nullptr ? zRecords.skin->nodeCount : 0;
                qorDebugWriteProgressFormat(" %11i Tetra generated\n %11i new Nodes\n", zRecords.output->tetCount,
                             zRecords.output->vertexCount - iSkinNodes);
                qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
                if (pzOptions != nullptr && pzOptions->isTwoElementsThroughThickness() &&
                    qorEnvGhs3dEmptyTetMeshOnly()) {
                    // The longest int takes 11 characters, which makes a name of 42 characters and
                    // its closing zero. It fits without being cut.
                    char acName[64];
                    std::snprintf(acName, sizeof acName, "midSurfaceFromTetMesh_body_%d.unv", iBodyId);
                    CQorUnvWrite zWriter(acName, true);
                    zWriter.writeWorkspace(CFeWorkSpace::getInstance());
                }
            }
            // Runs after the store, when the new tetrahedra already hold the nodes they use.
            removeUnusedHardPoints(volume);
            // Empties the records before the next region, so two regions' skins and outputs are
            // not held at the same time.
            zRecords.freeAll();
        }
        return 0;
    } catch (const std::bad_alloc& zError) {
        qorDebugWriteProgressFormat("Error: exception thrown... %s\n", zError.what());
        iFailure = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int iCode) {
        iFailure = iCode;
    } catch (qor_TeGeneralErrorType eCode) {
        // A thrown enumeration is not caught by the int handler above, as handlers do no such
        // conversion. It needs its own handler to become a return code.
        iFailure = static_cast<int>(eCode);
    } catch (const TYX::CaeQor::Error&) {
        // These two error types go on to the caller as exceptions instead of becoming a return
        // code, and the volume status is left as it is.
        zRecords.freeAll();
        throw;
    } catch (qor_TeINRIAErrorType) {
        zRecords.freeAll();
        throw;
    } catch (...) {
        // An unknown exception carries no code, so 88 is used both for the volume's status and for
        // the return value.
        volume->setVolumeStatus(88);
        iFailure = 88;
    }
    if (iFailure != 0) {
        qorDebugWriteProgressFormat("Volume meshing failed...\n");
        if (iFailure == 159 || iFailure == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            qorDebugWriteProgressFormat(" Not enough memory available ...\n");
    }
    return iFailure;
}

// Collects the corner triangles of the volume's faces and their distinct nodes into a new skin
// record. It returns 0 or throws, and the caller's pointer is written only once the record is
// complete. The caller then owns it.
int qorINRIATetMesher::getInputMeshFromQOR(IMeshVolume* volume, qor_InpMesh_Tria** skin)
{
    try {
        if (volume == nullptr || skin == nullptr)
            throw -1;
        // Both surface checks come before the faces are touched, so a volume refused by them has
        // none of its quads split.
        int iCheck = CheckSurfaceMesh(volume);
        if (iCheck != 0)
            throw iCheck;
        iCheck = CheckFrozenFaces(volume);
        if (iCheck != 0)
            throw iCheck;
        const std::vector<IMeshFace*> zFaces = volume->getFaceVector();
        if (zFaces.empty())
            throw -1;
        size_t iElementCount = 0;
        for (IMeshFace* pzFace : zFaces) {
            // A frozen face is judged by the element type of its frozen mesh, not by the type set
            // for meshing.
            const int iShape = pzFace->isFrozen() ? pzFace->queryFrozenElementType() : pzFace->queryElementType();
            if (iShape == 4)
                pzFace->splitQuadsToTrias(0);
            // Counted after the split, so that a face with quads adds its triangles. A negative
            // count adds nothing.
            iElementCount += static_cast<size_t>(std::max(pzFace->queryNumElements(), 0));
        }
        if (iElementCount == 0)
            throw -1;

        std::vector<int> zTriangles;
        zTriangles.reserve(3 * iElementCount);
        std::vector<INode*> zNodes;
        zNodes.reserve(3 * iElementCount);
        std::vector<IElement*> zElements;
        INode* apzCorners[8] = {};
        for (IMeshFace* pzFace : zFaces) {
            zElements.clear();
            pzFace->getElementVector(zElements);
            for (IElement* pzElement : zElements) {
                // An element that does not have exactly three key nodes, such as a quad left after
                // the split, ends the whole extraction. This has to be known before three corners
                // are read from the array.
                if (pzElement->queryNumKeyNodes() != 3)
                    throw -1;
                pzElement->queryKeyNodes(apzCorners);
                for (int k = 0; k < 3; ++k) {
                    if (apzCorners[k] == nullptr)
                        throw -1;
                    // The triangles hold node ids and not positions in zNodes, so sorting the
                    // nodes afterwards does not disturb them.
                    zTriangles.push_back(apzCorners[k]->queryId());
                    zNodes.push_back(apzCorners[k]);
                }
            }
        }
        // The skin nodes in ascending id order, each once.
        std::sort(zNodes.begin(), zNodes.end(),
                  [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
        // Only equal neighbours are removed, which is why the sort must come first. Corners with
        // ids 7, 3, 7 become 3, 7, 7 and then 3, 7.
        zNodes.erase(std::unique(zNodes.begin(), zNodes.end()), zNodes.end());
        std::vector<double> zCoordinates(3 * zNodes.size());
        std::vector<int> zIds(zNodes.size());
        // Entry i of the ids and entries 3i to 3i + 2 of the coordinates belong to node i. The
        // arrays are therefore made after the duplicates are gone.
        for (size_t i = 0; i < zNodes.size(); ++i) {
            zNodes[i]->queryCoordinates(&zCoordinates[3 * i]);
            zIds[i] = zNodes[i]->queryId();
        }
        // The arrays go in by address and the triangle count for the record is taken after this
        // call. The coordinates and ids serve this call alone, as the record is built from the
        // node objects.
        const int iHardPoints = createVolumeHardPoints(volume, &zCoordinates, &zTriangles, &zIds, zNodes);

        char acLine[128];
        std::snprintf(acLine, sizeof acLine, "\n >>>>>> BEGIN TET MESHING VOLUME ID : %i <<<<< \n\n",
                      volume->queryAppId());
        qorDebugWriteProgressText(acLine);
        qorLogWrite(1, acLine);

        // Held by a unique_ptr until Constr has finished, so a throw there frees the record and
        // leaves the caller's pointer as it was.
        auto pzSkin = std::make_unique<qor_InpMesh_Tria>();
        pzSkin->Constr(static_cast<int>(zNodes.size()), static_cast<int>(zTriangles.size() / 3), zNodes.data(),
                       zTriangles.data(), iHardPoints);
        *skin = pzSkin.release();
        return 0;
    } catch (...) {
        // Each throw above, the argument check included, is logged here and keeps its type and
        // value on the way out.
        qorLogPrintf("Exception thrown in getInputMeshFromQOR\n");
        throw;
    }
}

// Turns the run's numbered vertices and tetrahedra into nodes and elements of the volume. The
// answer is 0 for success, -1 for input that does not fit together and -2 when creation fails or a
// corner is invalid, while memory shortage has its own code.
int qorINRIATetMesher::StoreTetraMeshInQor(IMeshVolume* volume, qor_InpMesh_Tria* skin, qorTetMeshTempObject* output)
{
    if (volume == nullptr)
        return -1;
    try {
        if (skin == nullptr || output == nullptr)
            return -1;
        const int iVertices = output->vertexCount;
        const int iSkinNodes = skin->nodeCount;
        // The run keeps the input vertices first and in order; a result with
        // fewer vertices than its input is not a mesh of it.
        if (iVertices < iSkinNodes || (output->tetCount > 0 && output->tetVertices == nullptr))
            return -1;
        // Maps a vertex number to its node. With 5 skin nodes and 8 vertices, slots 0 to 4 take
        // the existing nodes and slots 5 to 7 the new ones.
        std::vector<INode*> zTable(static_cast<size_t>(iVertices), nullptr);
        qorLogMemoryDump(1, " StoreTetraMeshInQor - 1 - Existing nodes ");
        // Without node objects the slots stay null. That is no error yet: the corner check below
        // fails only if a tetrahedron uses such a slot.
        for (int i = 0; i < iSkinNodes; ++i)
            zTable[i] = skin->nodeObjects != nullptr ? skin->nodeObjects[i] : nullptr;
        qorLogMemoryDump(1, " StoreTetraMeshInQor - 2 - create new nodes ");
        // The library's own volumes take nodes and tetrahedra in two
        // batches; any other volume one by one.
        AMeshVolume* pzBatch = dynamic_cast<AMeshVolume*>(volume);
        // Makes room for the present nodes plus the new ones, for volumes that also offer the
        // geometry interface.
        if (IMeshGeometry* pzGeometry = dynamic_cast<IMeshGeometry*>(volume))
            pzGeometry->reserveNodes(volume->queryNumNodes() + (iVertices - iSkinNodes));
        const size_t iNewNodes = static_cast<size_t>(iVertices - iSkinNodes);
        if (pzBatch != nullptr && iNewNodes > 0) {
            // The new points begin behind the skin's: 5 skin nodes skip 15 coordinates and 5 table
            // slots. Fewer nodes made than asked for counts as failure.
            if (pzBatch->createNodes(iNewNodes, output->coordinates + 3 * static_cast<size_t>(iSkinNodes),
                                     zTable.data() + iSkinNodes) != iNewNodes)
                return -2;
        } else {
            for (int i = iSkinNodes; i < iVertices; ++i) {
                const double* pdPoint = output->coordinates + 3 * static_cast<size_t>(i);
                zTable[i] = volume->createNode(pdPoint[0], pdPoint[1], pdPoint[2]);
                if (zTable[i] == nullptr)
                    return -2;
            }
        }
        qorLogMemoryDump(1, " StoreTetraMeshInQor - 3 - Start store tetras ");
        const size_t iTets = static_cast<size_t>(std::max(output->tetCount, 0));
        // All corners are checked before the first tetrahedron is made, so a bad number does not
        // leave a half filled element list. Both branches below rely on this and use the table
        // without further tests.
        for (size_t i = 0; i < 4 * iTets; ++i) {
            const int32_t iCorner = output->tetVertices[i];
            if (iCorner < 0 || iCorner >= iVertices || zTable[static_cast<size_t>(iCorner)] == nullptr)
                return -2;
        }
        if (pzBatch != nullptr) {
            // In chunks, so that the scratch of made elements stays small.
            constexpr size_t kChunk = size_t(1) << 16;
            std::vector<IElement*> zMade(std::min(iTets, kChunk), nullptr);
            if (MeshElementList* pzList = volume->getElementList())
                pzList->reserve(pzList->size() + iTets);
            // With 150000 tetrahedra the chunks are 65536, 65536 and 18928. Each one overwrites
            // the same scratch, whose contents are not read here.
            for (size_t t = 0; t < iTets; t += kChunk) {
                const size_t n = std::min(kChunk, iTets - t);
                if (pzBatch->createTetras(n, output->tetVertices + 4 * t, zTable.data(), zMade.data()) != n)
                    return -2;
            }
        } else {
            if (MeshElementList* pzList = volume->getElementList())
                pzList->reserve(pzList->size() + iTets);
            INode* apzCorners[4];
            // The four corners of tetrahedron t start at entry 4t. The array is reused for each
            // element, so its values hold only during the call.
            for (size_t t = 0; t < iTets; ++t) {
                for (int k = 0; k < 4; ++k)
                    apzCorners[k] = zTable[static_cast<size_t>(output->tetVertices[4 * t + static_cast<size_t>(k)])];
                if (volume->createTetra(apzCorners) == nullptr)
                    return -2;
            }
        }
        qorLogMemoryDump(1, " StoreTetraMeshInQor - 4 - End store tetras ");
        return 0;
    } catch (const std::bad_alloc& zError) {
        qorDebugWriteProgressFormat("Error: exception thrown... %s\n", zError.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int iCode) {
        return iCode;
    } catch (...) {
        return -2;
    }
}
