// The developer test of the smoothers over a triangulated surface: its
// virtual faces, each smoothed in its parameter plane with the HC-fairing
// Laplace smoother, with the face mesh and the quality report before and
// after.
#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "qor/qor_driver.h"
#include "qorDebugResults.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorServices.h"
#include "qor_error.h"

namespace TYX::CaeQor {

namespace {

// Used both as the smoother type handed to SmoothFace and as the index into kSmootherNames, where
// entry 4, counting from 0, is QOR_SMO_2D_LAPLACE_HC.
constexpr int kHcLaplace = 4;

// Indexed by smoother type, so the order is significant: inserting or moving a name changes what
// the report prints for a given type number.
const char* const kSmootherNames[] = {"QOR_SMO_2D_VARIATIONAL",
                                      "QOR_SMO_2D_LAPLACE",
                                      "QOR_SMO_2D_LAPLACE_CONSTRAINED",
                                      "QOR_SMO_2D_LAPLACE_CONSTR_LINE_SEARCH",
                                      "QOR_SMO_2D_LAPLACE_HC",
                                      "QOR_SMO_2D_LAPLACE_HC_INV_DIST",
                                      "QOR_SMO_2D_TAUBIN",
                                      "QOR_SMO_2D_POWELL",
                                      "QOR_SMO_3D_LAPLACE",
                                      "QOR_SMO_3D_LAPLACE_CONSTRAINED",
                                      "QOR_SMO_3D_LAPLACE_CONSTR_LINE_SEARCH",
                                      "QOR_SMO_3D_LAPLACE_HC",
                                      "QOR_SMO_3D_LAPLACE_HC_INV_DIST",
                                      "QOR_SMO_3D_TAUBIN",
                                      "QOR_SMO_3D_DISTORTION_OPTIMISER",
                                      "QOR_QPATCH_2D_VARIATIONAL"};

void ruleLine() { qorLogPrintf("%s\n", std::string(71, '=').c_str()); }

bool meshIsValid(IMeshFace* face)
{
    // Without a report directory the validity check is skipped and the mesh counts as valid, so
    // neither the invalid-mesh messages nor the tangled dump can appear in that case.
    return qorReportDirectory() == nullptr || CUtilMeshFace::isFinal2DMeshValid(face, false);
}

// Runs its action when the operation ends, whatever the way.
template <class Action>
struct SmoothingTestScope {
    // Called from the destructor, which is noexcept by default, so the action must not let an
    // exception out.
    Action action;
    ~SmoothingTestScope() { action(); }
};

}  // namespace

// Works in two passes: the first loads and prepares the virtual faces, the second smooths and
// reports on them one by one. A failed facet load gives 1, and a caught Error gives its own code.
int MeshDriverQOR::UnitTestMeshSmoothingAlgorithms(int& nodeCount, int& triangleCount, double* coordinates,
                                                   int* triangles, int* nodeIds)
{
    // The host's supports come back on every way out.
    auto closing = [] { restoreHostSupports(); };
    // Declared outside the try block, so the restore runs after a catch handler has picked its
    // return value as well as after a normal return.
    SmoothingTestScope<decltype(closing)> scope{closing};
    try {
        const int zero = 0;
        const double cosine = 0.5, turning = 30.0;
        const bool off = false;
        runMeshPartitioning(nodeCount, triangleCount, nodeIds, coordinates, nullptr, nullptr, triangles, zero,
                            nullptr, zero, nullptr, nullptr, cosine, turning, off, off);
        updateExistingMeshDriverUsingKVDSupport();
        IqorMeshPartition* partition = AMeshPartitioner::getInstance();
        const int k = partition != nullptr ? partition->queryNumberOfVirtualFaces(0) : 0;
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        std::vector<IMeshFace*> faces;
        // Face ids start at 1, so k = 3 asks for 1, 2 and 3. With no partition k is 0, and with no
        // factory the loop does not start; either way nothing is smoothed.
        for (int id = 1; id <= k && factory != nullptr; ++id) {
            IMeshFace* face = factory->getMeshSurface(id, 0, 0);
            if (face == nullptr)
                continue;
            // Leaves during the first pass, so one face that fails to load means that no face is
            // smoothed.
            if (CUtilMeshFace::loadFacetDataAsFrozenData(face) != 0)
                return 1;
            // Must come before the second pass, because the smoother chosen there is a 2D one and
            // works on parameter-plane positions.
            face->remapNodesToParameterPlane();
            face->setMeshState(0);
            faces.push_back(face);
        }
        for (IMeshFace* face : faces) {
            qorDumpFaceMeshUnv(face, "Input_mesh", 2, -1);
            // Kept until after smoothing, so that a mesh that was already invalid can be told from
            // one the smoother spoiled.
            const bool validBefore = meshIsValid(face);
            if (!validBefore)
                qorLogPrintf("\t ---> Starting invalid mesh before smoothing \n");
            ruleLine();
            qorLogPrintf("                   BEFORE SMOOTHING        \n");
            ruleLine();
            qorSurfaceMesherAdaptor::evaluateUnvSurfaceMeshQuality(0.0);
            CUtilMeshFace::SmoothNodeSet nodes;
            CUtilMeshFace::SmoothFace(2, face, nodes, true, true, kHcLaplace);
            ruleLine();
            qorLogPrintf("                   AFTER SMOOTHING        \n");
            qorLogPrintf("                   SMOOTHER TYPE %s\n", kSmootherNames[kHcLaplace]);
            ruleLine();
            // Takes the same argument as the evaluation before smoothing, which keeps the two
            // reports comparable.
            qorSurfaceMesherAdaptor::evaluateUnvSurfaceMeshQuality(0.0);
            qorDumpFaceMeshUnv(face, "Smoothed_mesh", 2, -1);
            const bool validAfter = meshIsValid(face);
            if (!validAfter)
                qorLogPrintf("\t ---> Ending invalid mesh after smoothing \n");
            // Valid before and invalid after gives the extra dump; invalid both times gives only
            // the two messages.
            if (validBefore && !validAfter)
                qorDumpFaceMeshUnv(face, "Tangled_smoothed2D", 2, -1);
        }
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    } catch (...) {
        return 0;
    }
    return 0;
}

}  // namespace TYX::CaeQor
