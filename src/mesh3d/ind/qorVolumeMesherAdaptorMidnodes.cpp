// Mid-side nodes of the tetrahedral request, the check that sends faces
// whose mid-nodes failed back to meshing, and the release of the faces'
// meshing aids at the end of a request.
#include <algorithm>
#include <cfloat>
#include <exception>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "qorElementOrder.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr const char* kModuleTag = "mesh3d/qorVolumeMesherAdaptor";
constexpr int kLinearMesh = 26;
constexpr int kMidnodesFailed = 11;
// The mid-node status of a face whose mid-nodes must be placed again after
// a finer remesh, and the factor its element size is given for it.
constexpr int kMidnodeRemeshMark = 999;
constexpr double kRemeshSizeFactor = 0.7;

// A volume whose mid-node placement may have failed on some face: meshed
// and of second order.  Linear volumes never place mid-nodes, so none of
// their faces can carry the failure mark.
bool mayHaveFailedMidnodes(IMeshVolume* volume)
{
    return volume != nullptr && volume->isMeshed() && volume->queryElementOrder() > 1;
}

// Faces whose mid-nodes could not stay within the volume's mid-node
// geometry tolerance are remeshed only for a volume that asks for that
// tolerance and lets its mid-nodes follow the geometry (placement option 0).
bool remeshesFacesForMidnodes(IMeshVolume* volume)
{
    if (!mayHaveFailedMidnodes(volume))
        return false;
    int jacobian = 0;
    int deviation = 0;
    int eplr = 0;
    double limit = 0.0;
    double value = 0.0;
    double tolerance = 0.0;
    volume->queryVolumeRecord(&jacobian, &limit, &deviation, &value, &eplr, &tolerance);
    return tolerance > static_cast<double>(FLT_EPSILON) && volume->queryVolumeSettingD() == 0;
}

}  // namespace

namespace qorVolumeMesherAdaptor {

int generateMidnodes(int count, IMeshVolume** volumes, bool buildElementEdgeHash)
{
    if (volumes == nullptr || count < 1)
        return 0;
    int result = 0;
    try {
        std::vector<IMeshVolume*> sorted(volumes, volumes + count);
        std::erase(sorted, nullptr);
        std::sort(sorted.begin(), sorted.end(),
                  [](IMeshVolume* a, IMeshVolume* b) { return a->queryId() < b->queryId(); });
        bool allQuadratic = !sorted.empty();
        for (IMeshVolume* volume : sorted)
            allQuadratic = allQuadratic && volume->queryElementOrder() >= 2;

        qorLogMemoryDump(1, " qorVolumeMesherAdaptor::generateMidnodes- 1 - Before zCreateMids ");
        qorElementOrder order;
        qorLogMemoryDump(1, " qorVolumeMesherAdaptor::generateMidnodes- 2 - After zCreateMids ");

        std::set<IMeshFace*> faces;
        for (IMeshVolume* volume : sorted)
            if (volume->queryElementOrder() > 1)
                for (IMeshFace* face : volume->getFaceVector())
                    if (face != nullptr)
                        faces.insert(face);
        if (faces.empty())
            return 0;

        const int n = static_cast<int>(sorted.size());
        qorLogMemoryDump(1, " qorVolumeMesherAdaptor::generateMidnodes- 3 - Before buildElementEdgeHash Creation ");
        if (buildElementEdgeHash)
            order.buildElementEdgeHash(n, sorted.data());
        qorLogMemoryDump(1, " qorVolumeMesherAdaptor::generateMidnodes- 4  - After buildElementEdgeHash Creation  ");

        std::vector<IMeshFace*> faceList(faces.begin(), faces.end());
        const int faceResult = order.modifyElementOrder(static_cast<int>(faceList.size()), faceList.data());
        if (faceResult != 0 && faceResult != kLinearMesh)
            REPORT_FATAL_ERROR(kModuleTag, faceResult, 0, 0);
        qorLogMemoryDump(1, " qorVolumeMesherAdaptor::generateMidnodes- 5 - After Create mid-nodes on the faces ");

        result = order.modifyElementOrder(n, sorted.data());
        if (result != 0 && result != kLinearMesh)
            throw kMidnodesFailed;
        qorLogMemoryDump(1,
                         " qorVolumeMesherAdaptor::generateMidnodes- 6 - After Create mid-nodes on the volume interior ");
        if (result != kLinearMesh)
            order.printMidNodeReport();
        if (allQuadratic)
            CFeWorkSpace::getInstance()->reportJacobianRatios();
    } catch (const TYX::CaeQor::Error&) {
        // The library's own errors (an abort, a missing part) are no
        // mid-node failure: they go on as they are.
        throw;
    } catch (int code) {
        result = code == kMidnodesFailed ? kMidnodesFailed : 1;
    } catch (...) {
        result = 1;
    }
    return result == kLinearMesh ? 0 : result;
}

bool midnodeFacesAreValid(IMeshVolume* volume)
{
    if (!remeshesFacesForMidnodes(volume))
        return true;
    for (IMeshFace* face : volume->getFaceVector())
        if (face != nullptr && face->queryFrozenReuse() == kMidnodeRemeshMark)
            return false;
    return true;
}

void processFacesForMidnodeRemeshing(int count, IMeshVolume** volumes)
{
    for (int i = 0; volumes != nullptr && i < count; ++i) {
        IMeshVolume* volume = volumes[i];
        if (!remeshesFacesForMidnodes(volume))
            continue;
        std::vector<IMeshFace*> faces;
        try {
            faces = volume->getFaceVector();
        } catch (const std::exception&) {
            continue;
        }
        // The face is meshed again, finer, and its mid-nodes placed anew.
        for (IMeshFace* face : faces) {
            if (face == nullptr || face->queryFrozenReuse() != kMidnodeRemeshMark)
                continue;
            face->setFrozenReuse(0);
            face->setMeshState(1);
            face->setSizeScale(kRemeshSizeFactor * face->querySizeScale());
        }
    }
}

void destroyMeshServiceHelperObjects(int count, IMeshVolume** volumes)
{
    if (volumes == nullptr)
        return;
    qorLogMemoryDump(1, " Before qorVolumeMesherAdaptor::destroyMeshServiceHelperObjects");
    try {
        for (int i = 0; i < count; ++i) {
            IMeshVolume* volume = volumes[i];
            if (volume == nullptr || volume->queryNumFaces() < 1)
                continue;
            for (IMeshFace* face : volume->getFaceVector())
                if (face != nullptr)
                    face->deleteMeshingAids();
        }
        if (qorReportDirectory() != nullptr) {
            long long total = 0;
            long long full = 0;
            for (int i = 0; i < count; ++i) {
                IMeshVolume* volume = volumes[i];
                MeshElementList* elements = volume != nullptr ? volume->getElementList() : nullptr;
                if (elements == nullptr)
                    continue;
                for (IElement* element : *elements) {
                    if (element == nullptr)
                        continue;
                    ++total;
                    if (element->queryNumElementFaces() > 0)
                        ++full;
                }
            }
            // Without elements the share is written as 0.
            const int percent = total > 0 ? static_cast<int>(static_cast<double>(full) / total * 100.0) : 0;
            qorLogPrintf(" ===================================================================== \n");
            qorLogPrintf(" Percentage of solids with Full BRep = %d%% - Total # = %d Full # = %d \n", percent,
                         static_cast<int>(total), static_cast<int>(full));
            qorLogPrintf(" ===================================================================== \n");
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        REPORT_FATAL_ERROR("Failed to destroyMeshServiceHelperObjects", 1, 0, 0);
    }
    qorLogMemoryDump(1, " After qorVolumeMesherAdaptor::destroyMeshServiceHelperObjects");
}

}  // namespace qorVolumeMesherAdaptor
