// The final tetrahedral meshes: every volume (powder, specimens, supports)
// is meshed from its remeshed surface patches by its own tetrahedral
// mesher, and the results are consolidated into one node array and one
// tetrahedron list per volume.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CQorUnvWrite.h"
#include "CaeUtils_Logging.h"
#include "CaeUtils_Timer.h"
#include "SystemThreading.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorFlatTetFlips.h"
#include "qorINRIATetMesher.h"
#include "qorReportChannels.h"
#include "qorTetraDriver.h"
#include "qor_error.h"

namespace {

// A function-local static is built on the first call, and the language makes that safe between
// threads. All work items therefore share this single lock for folding their codes.
TYX::System::Threading::Mutex& amFinalCodeMutex()
{
    static TYX::System::Threading::Mutex zMutex;
    return zMutex;
}

// One volume's meshing as a work item of the system services.
class WorkItemMeshOneVolume : public TYX::System::Threading::WorkItem {
public:
    // Except for the name, which is held by value, the item keeps references only. The mesher,
    // node array, id set, output vectors and worst code must outlive it, and the vectors holding
    // the outputs must not be resized while it runs.
    WorkItemMeshOneVolume(qorAmSupportMesher& mesher, const std::set<int32_t>& surfaceIds,
                          const std::vector<double>& surfaceNodes, std::string name, std::vector<double>& interior,
                          std::vector<int>& tetrahedra, std::vector<int>& onError, int& worstCode)
        : m_zMesher(mesher),
          m_zSurfaceIds(surfaceIds),
          m_zSurfaceNodes(surfaceNodes),
          m_sName(std::move(name)),
          m_zInterior(interior),
          m_zTetrahedra(tetrahedra),
          m_zOnError(onError),
          m_iWorstCode(worstCode)
    {
    }

    // The meshing itself runs outside the lock; only the folding of its code is guarded. If
    // meshOneVolume throws, the fold is skipped and the exception reaches whoever called run.
    void run() override
    {
        const int iCode =
            m_zMesher.meshOneVolume(m_sName.c_str(), m_zSurfaceIds, m_zSurfaceNodes, m_zInterior, m_zTetrahedra,
                                    m_zOnError);
        // The fold reads and then writes a variable shared by the items, so both steps have to
        // happen under one lock or a code could be lost.
        TYX::System::Threading::Mutex::ScopedLock zLock(amFinalCodeMutex());
        m_iWorstCode = qorAmSupportMesher::foldFinalMeshingCode(m_iWorstCode, iCode);
    }

private:
    qorAmSupportMesher& m_zMesher;
    const std::set<int32_t>& m_zSurfaceIds;
    const std::vector<double>& m_zSurfaceNodes;
    std::string m_sName;
    std::vector<double>& m_zInterior;
    std::vector<int>& m_zTetrahedra;
    std::vector<int>& m_zOnError;
    int& m_iWorstCode;
};

// Tetrahedra measuring below this (a regular one measures 1) are flipped
// where a flip improves the worst of the tetrahedra it touches.
constexpr double kAmFlatShape = 0.05;

const char* const kAmTetLine = " ---------------------------------------------------------------------------- \n";

void amReportTimer(const char* name, const TYX::CaeUtils::Timer& timer)
{
    TYX::CaeUtils::Logging::SendToLogFile("### Time spent in '%s' = %g sec\n", name, timer.GetTime());
}

}  // namespace

// The abort test comes first because a plain maximum would drop an abort code smaller than some
// error code. The result does not depend on the order of the volumes: 0, 305 and 304 fold to 305
// in any sequence.
int qorAmSupportMesher::foldFinalMeshingCode(int worst, int code)
{
    // An abort of any volume is the answer; otherwise the largest code.
    if (worst == QOR_GENERAL_PROCESS_ABORTED || code == QOR_GENERAL_PROCESS_ABORTED) {
        return QOR_GENERAL_PROCESS_ABORTED;
    }
    return std::max(worst, code);
}

// Returns 0 on success, 27 on an abort request, 304 when there is nothing to mesh and 305 when the
// mesher fails; inconsistent indices are thrown as int codes instead. With t surface nodes, the
// resulting tetrahedra use 0 to t-1 for surface nodes and t upwards for this volume's own interior
// nodes. The early returns leave the output vectors untouched.
int qorAmSupportMesher::meshOneVolume(const char* name, const std::set<int32_t>& surfaceIds,
                                      const std::vector<double>& surfaceNodes, std::vector<double>& interior,
                                      std::vector<int>& tetrahedra, std::vector<int>& onError)
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    const int t = static_cast<int>(surfaceNodes.size() / 3);
    // Without surface nodes there is nothing to mesh: a failure, not an
    // empty success.
    if (t == 0) {
        return 304;
    }
    qorVorbRemesherDriver* pzRemesher = m_zState.remesher.get();
    if (surfaceIds.empty() || !pzRemesher) {
        return 304;
    }
    std::size_t T = 0;
    for (int32_t id : surfaceIds) {
        // A negative id would turn into a huge unsigned mesh number in the query, so it is left
        // out of the count.
        if (id >= 0) {
            T += pzRemesher->queryNumOutputTrisInMesh(static_cast<unsigned>(id));
        }
    }
    if (T == 0) {
        return 304;
    }

    // The patches' triangles in ascending surface id, remesher order.
    const std::vector<unsigned>& zIds = pzRemesher->outputMeshIds();
    const std::vector<unsigned>& zPerMesh = pzRemesher->outputTrianglesPerMesh();
    const std::vector<unsigned>& zAll = pzRemesher->outputTriangles();
    // Running sums give the first triangle of each output mesh. Counts of 2, 3 and 1 yield 0, 2,
    // 5, 6, so mesh 1 owns triangles 2 to 4, which are entries 6 to 14 of the flat list.
    std::vector<std::size_t> zFirst(zIds.size() + 1, 0);
    for (std::size_t m = 0; m < zIds.size(); ++m) {
        zFirst[m + 1] = zFirst[m] + (m < zPerMesh.size() ? zPerMesh[m] : 0u);
    }
    std::vector<int> zTriangles;
    zTriangles.reserve(3 * T);
    for (int32_t id : surfaceIds) {
        for (std::size_t m = 0; m < zIds.size(); ++m) {
            // Widening the unsigned id to 64 bits keeps the comparison exact, so a negative
            // surface id matches no mesh.
            if (static_cast<int64_t>(zIds[m]) != id) {
                continue;
            }
            // The second condition stops the loop at the end of the flat list even if the per-mesh
            // counts promise more triangles than it holds.
            for (std::size_t k = 3 * zFirst[m]; k < 3 * zFirst[m + 1] && k + 2 < zAll.size(); k += 3) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const unsigned v = zAll[k + c];
                    // Throwing differs from returning 304: the exception passes through run
                    // unfolded and ends the whole generation, while a returned code lets the
                    // remaining volumes be meshed.
                    if (v >= static_cast<unsigned>(t)) {
                        throw 304;
                    }
                    zTriangles.push_back(static_cast<int>(v));
                }
            }
            break;
        }
    }
    const int iTriangles = static_cast<int>(zTriangles.size() / 3);

    // Local numbering of the used surface nodes, in increasing order.
    std::vector<int> zLocal(static_cast<std::size_t>(t), -1);
    for (int v : zTriangles) {
        zLocal[static_cast<std::size_t>(v)] = 0;
    }
    std::vector<int> zToSurface;
    std::vector<double> zXYZ;
    // Each node is visited once, so a final local number of 0 cannot be mistaken for the mark.
    // Coordinates are copied in the same step, which keeps zXYZ aligned with the local numbers.
    for (int v = 0; v < t; ++v) {
        if (zLocal[static_cast<std::size_t>(v)] == 0) {
            zLocal[static_cast<std::size_t>(v)] = static_cast<int>(zToSurface.size());
            zToSurface.push_back(v);
            zXYZ.insert(zXYZ.end(), surfaceNodes.begin() + 3 * v, surfaceNodes.begin() + 3 * v + 3);
        }
    }
    std::vector<int> zLocalTriangles(zTriangles.size());
    for (std::size_t k = 0; k < zTriangles.size(); ++k) {
        zLocalTriangles[k] = zLocal[static_cast<std::size_t>(zTriangles[k])];
    }
    const int n = static_cast<int>(zToSurface.size());

    auto pzTet = std::make_unique<qorINRIATetMesher>();
    qorTetraParameters zOptions;
    zOptions.allComponents = false;
    // The gradation is the one option taken from the parameters; the others are fixed here.
    zOptions.gradation = m_zParameters.finalGradation;
    zOptions.maxSize = -1.0;
    zOptions.maxAspectRatio = 100.0;
    zOptions.safeBoundaryRegeneration = true;
    zOptions.sliverOptimisation = true;
    zOptions.sliverAngle = 1.0;
    zOptions.boundaryOnly = false;
    zOptions.verbose = 10;
    zOptions.scale = 1.3;

    int b = 0;
    // Exceptions of the mesher are turned into codes so that the failure branch below still
    // records the surface and cleans up.
    try {
        const std::list<TYX::CaeQor::qorBoundingVolumeData> zControls(m_zState.boundingVolumeControls.begin(),
                                                                       m_zState.boundingVolumeControls.end());
        std::list<std::vector<int>> zRequiredEdges;
        int aiCounts[5] = {0, 0, 0, 0, 0};
        b = pzTet->shellToSolid(name, zOptions, false, false, n, zXYZ.data(), nullptr, iTriangles,
                                zLocalTriangles.data(), 0, nullptr, 0, nullptr, nullptr, nullptr, zRequiredEdges,
                                zControls, &aiCounts[0], &aiCounts[1], &aiCounts[2], &aiCounts[3], &aiCounts[4]);
    } catch (int iCode) {
        b = iCode;
    } catch (...) {
        b = 305;
    }

    // A code of 0 without any tetrahedra does not count as success and takes the failure branch as
    // well.
    if (b == 0 && pzTet->queryNumShellToSolidTetElements() > 0) {
        const int m = pzTet->queryNumShellToSolidInteriorNodes();
        interior.clear();
        if (m > 0) {
            interior.assign(3 * static_cast<std::size_t>(m), 0.0);
            std::vector<int> zInteriorIds(static_cast<std::size_t>(m), 0);
            pzTet->queryShellToSolidInteriorNodes(zInteriorIds.data(), interior.data());
        }
        const int k = pzTet->queryNumShellToSolidTetElements();
        tetrahedra.assign(4 * static_cast<std::size_t>(std::max(k, 0)), 0);
        if (k > 0) {
            pzTet->queryShellToSolidTetElements(tetrahedra.data());
            // The mesher's numbering has the n used surface nodes first and the m interior nodes
            // after them, so valid indices end at n + m - 1.
            const int iKnown = n + std::max(m, 0);
            for (int& e : tetrahedra) {
                // This throw lies outside the try block above, so nothing further down would run;
                // mesher and outputs are cleared first.
                if (e < 0 || e >= iKnown) {
                    pzTet->cleanupShellToSolid();
                    tetrahedra.clear();
                    interior.clear();
                    throw 305;
                }
                // Back to surface numbering, with interior nodes placed after all t surface nodes,
                // used or not. With n = 100 and t = 250, local 99 becomes zToSurface[99] and local
                // 102 becomes 252, the third interior node.
                e = e < n ? zToSurface[static_cast<std::size_t>(e)] : e - n + t;
            }
            // Slivers between surface facets go by flips.
            std::vector<double> zAll(surfaceNodes);
            zAll.insert(zAll.end(), interior.begin(), interior.end());
            const int iFlips = TYX::CaeQor::flipFlatTetrahedra(tetrahedra, zAll, kAmFlatShape);
            if (iFlips > 0) {
                qorLogPrintf("'%s': %d flips removed slivers\n", name ? name : "", iFlips);
            }
        }
        pzTet->cleanupShellToSolid();
        return k > 0 ? 0 : 304;
    }

    qorLogPrintf("Tet meshing failed for '%s', error code is %d\n", name ? name : "", b);
    // The skin is written with local triangles and zXYZ, which belong together; the surface
    // numbering would not fit these coordinates.
    if (m_zParameters.debugOutput) {
        const std::string sPath = qorDebugFilePath((std::string(name ? name : "") + "-skin.unv").c_str());
        if (!sPath.empty()) {
            CQorUnvWrite zWriter(sPath, false);
            zWriter.writeTriangleMesh(0, iTriangles, n, zLocalTriangles.data(), zXYZ.data(), nullptr);
        }
    }
    // The triangles are appended in surface numbering, so they can be looked up directly in the
    // remeshed coordinates.
    onError.insert(onError.end(), zTriangles.begin(), zTriangles.end());
    interior.clear();
    tetrahedra.clear();
    pzTet->cleanupShellToSolid();
    // The mesher's own code appears in the log only; callers see 305 whatever the cause.
    return 305;
}

// Meshes the volumes one after another and returns the worst code. A volume that returns an error
// does not stop the others, and consolidation still follows. An exception ends the run at once,
// and its integer code, or 306 if it has none, is returned in place of the worst code.
int qorAmSupportMesher::generateFinalTetMeshes()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    TYX::CaeUtils::Timer zGlobal;
    zGlobal.Start();
    int iWorst = 0;
    Results& r = m_zResults;
    try {
        r.remeshedCoordinates.clear();
        r.interiorCoordinates.clear();
        clearOutputData();

        qorVorbRemesherDriver* pzRemesher = m_zState.remesher.get();
        const unsigned h = pzRemesher ? pzRemesher->queryNumOutputNodes() : 0u;
        std::vector<unsigned> zIds(h, 0);
        r.remeshedCoordinates.assign(3 * static_cast<std::size_t>(h), 0.0);
        if (h > 0) {
            pzRemesher->queryOutputNodes(zIds.data(), r.remeshedCoordinates.data());
        }

        TYX::CaeQor::IAmSupportMeshingSupport* pzHost = amSupport();
        // Negative counts are raised to zero before the cast, which would otherwise make them
        // enormous sizes.
        const std::size_t S = pzHost ? static_cast<std::size_t>(std::max(pzHost->queryNumSpecimens(), 0)) : 0u;
        const std::size_t P = pzHost ? static_cast<std::size_t>(std::max(pzHost->queryNumSupports(), 0)) : 0u;
        const bool bPowderFlag = pzHost && pzHost->isPowderActivated();
        // Progress weights: two units per specimen, one per support, three for the powder. With
        // two specimens, three supports and powder, W is 10, so specimen 1 starts at 0.2 and
        // support 0 at 0.4.
        const double W = static_cast<double>(2 * S + P + (bPowderFlag ? 3u : 0u));
        // Interior coordinates: specimens, supports, the powder last.
        r.interiorCoordinates.assign(S + P + 1, {});
        r.specimenMeshes.assign(S, {});
        r.specimenSurfacesOnError.assign(S, {});
        r.supportMeshes.assign(P, {});
        r.supportSurfacesOnError.assign(P, {});
        r.powderMeshes.assign(1, {});
        r.powderSurfacesOnError.assign(1, {});
        // Uses the same slots as the interior coordinates: with S = 2 and P = 3, specimens take 0
        // and 1, supports 2 to 4, powder 5. Existing sets are kept; added ones are empty and make
        // meshOneVolume return 304.
        m_zState.surfaceIds.resize(S + P + 1);

        qorLogPrintf("### Number of threads used: %u\n", 0u);
        // Runs the item directly on the calling thread, so a volume is finished when the call
        // returns. The item refers to elements of the result vectors, hence their sizing
        // beforehand.
        auto runItem = [&](const std::string& name, std::size_t set, std::vector<double>& interior,
                           std::vector<int>& tets, std::vector<int>& onError) {
            WorkItemMeshOneVolume* pzItem = new WorkItemMeshOneVolume(
                *this, m_zState.surfaceIds[set], r.remeshedCoordinates, name, interior, tets, onError, iWorst);
            // The item has to be released on both paths; the handler does so before passing the
            // exception on.
            try {
                pzItem->run();
            } catch (...) {
                pzItem->release();
                throw;
            }
            pzItem->release();
        };
        auto progress = [&](double units) {
            // Without any volumes W is 0, and the division has to be avoided.
            if (W > 0) {
                qorAmReportProgress(56, units / W);
            }
        };
        if (m_zParameters.powderActive) {
            progress(static_cast<double>(2 * S + P));
            qorLogPrintf("%s", kAmTetLine);
            qorLogPrintf("     TET-MESHING POWDER \n");
            qorLogPrintf("%s", kAmTetLine);
            runItem("powder", S + P, r.interiorCoordinates[S + P], r.powderMeshes[0], r.powderSurfacesOnError[0]);
        }
        for (std::size_t i = 0; i < S; ++i) {
            progress(static_cast<double>(2 * i));
            qorLogPrintf("%s", kAmTetLine);
            qorLogPrintf("     TET-MESHING SPECIMEN %u \n", static_cast<unsigned>(i));
            qorLogPrintf("%s", kAmTetLine);
            runItem("specimen_" + std::to_string(i), i, r.interiorCoordinates[i], r.specimenMeshes[i],
                    r.specimenSurfacesOnError[i]);
        }
        for (std::size_t i = 0; i < P; ++i) {
            progress(static_cast<double>(i + 2 * S));
            qorLogPrintf("%s", kAmTetLine);
            qorLogPrintf("     TET-MESHING SUPPORT %u \n", static_cast<unsigned>(i));
            qorLogPrintf("%s", kAmTetLine);
            runItem("support_" + std::to_string(i), S + i, r.interiorCoordinates[S + i], r.supportMeshes[i],
                    r.supportSurfacesOnError[i]);
        }

        TYX::CaeUtils::Timer zConsolidation;
        zConsolidation.Start();
        // Has to wait for the last volume, since the shift of each one depends on the interior
        // node counts of those before it. Failed volumes contribute empty vectors.
        consolidateFinalMeshes(h);
        zConsolidation.Stop();
        amReportTimer("Consolidation of tet meshes", zConsolidation);
    } catch (...) {
        int iCode = 0;
        zGlobal.Stop();
        // The helper inspects the exception being handled, so it must be called inside this
        // handler.
        if (qorIntegerCodeOfCurrentException(iCode)) {
            qorLogPrintf(" ERROR: could not generate final tet meshes, error code is %d\n", iCode);
            return iCode;
        }
        qorLogPrintf(" ERROR: could not generate final tet meshes, unknown error\n");
        return 306;
    }
    zGlobal.Stop();
    amReportTimer("Global tet meshing", zGlobal);
    return iWorst;
}

// Joins surface and interior nodes into one array and shifts the tetrahedra to match. It must run
// once per generation, as a second call would shift the already shifted indices again.
void qorAmSupportMesher::consolidateFinalMeshes(unsigned h)
{
    Results& r = m_zResults;
    const std::size_t S = r.specimenMeshes.size();
    const std::size_t P = r.supportMeshes.size();
    if (r.interiorCoordinates.size() < S + P + 1) {
        r.interiorCoordinates.resize(S + P + 1);
    }
    // The surface nodes keep their positions at the front, so indices below h remain valid
    // unchanged.
    r.coordinates = r.remeshedCoordinates;
    for (std::size_t v = 0; v < S + P + 1; ++v) {
        const std::vector<double>& zInterior = r.interiorCoordinates[v];
        r.coordinates.insert(r.coordinates.end(), zInterior.begin(), zInterior.end());
    }
    const std::size_t N = r.coordinates.size() / 3;
    r.nodeNumbers.resize(N);
    for (std::size_t k = 0; k < N; ++k) {
        r.nodeNumbers[k] = static_cast<int>(k);
    }
    const int iH = static_cast<int>(h);
    // R counts the interior nodes of the volumes already handled. With h = 100 and interior counts
    // of 10, 5 and 8, index 100 stays 100 in the first volume, becomes 110 in the second and 115
    // in the third.
    int R = 0;
    auto renumber = [&](std::vector<int>& tets, std::size_t volume) {
        if (R != 0) {
            for (int& e : tets) {
                if (e >= iH) {
                    e += R;
                }
            }
        }
        // Advances even when the volume has no tetrahedra, because its interior nodes were
        // appended to the coordinates regardless.
        R += static_cast<int>(r.interiorCoordinates[volume].size() / 3);
    };
    // Specimens, supports, then powder: this order must equal the order in which the interior
    // coordinates were appended, or the indices would point at another volume's nodes.
    for (std::size_t j = 0; j < S; ++j) {
        renumber(r.specimenMeshes[j], j);
    }
    for (std::size_t j = 0; j < P; ++j) {
        renumber(r.supportMeshes[j], S + j);
    }
    if (!r.powderMeshes.empty()) {
        renumber(r.powderMeshes[0], S + P);
    }
}
