// The switch of the library from the host's supports to those over an
// existing mesh, and back.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "ExistingMeshSupportsKVD.h"
#include "qor/qor_driver.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"

namespace {

constexpr int kHostPatchMeshingMode = 9;

// A record installed here, the record it replaced and the supports it
// made (the host's members stay the host's).
struct MadeSupports {
    TYX::CaeQor::MeshGeomSupportServices* previous = nullptr;
    std::unique_ptr<TYX::CaeQor::MeshGeomSupportServices> record;
    std::unique_ptr<TYX::CaeQor::IVertexSupport> vertex;
    std::unique_ptr<TYX::CaeQor::IEdgeSupport> edge;
    std::unique_ptr<TYX::CaeQor::IFaceSupport> face;
    std::unique_ptr<TYX::CaeQor::IVolumeSupport> volume;
    std::unique_ptr<TYX::CaeQor::IMeshVertexSupport> meshVertex;
    std::unique_ptr<TYX::CaeQor::IMeshEdgeSupport> meshEdge;
    std::unique_ptr<TYX::CaeQor::IMeshFaceSupport> meshFace;
    std::unique_ptr<TYX::CaeQor::IMeshVolumeSupport> meshVolume;
    std::unique_ptr<TYX::CaeQor::IRepairVolumeSupport> repairVolume;
    std::unique_ptr<TYX::CaeQor::IAnalysisSupport> analysis;
    std::unique_ptr<TYX::CaeQor::IErrorHandler> errorHandler;
    std::unique_ptr<TYX::CaeQor::IDebugSupport> debug;
    std::unique_ptr<TYX::CaeQor::IMeshOptionsSupport> options;
};

// Records installed by the two operations, oldest first.
std::vector<std::unique_ptr<MadeSupports>>& installedRecords()
{
    static std::vector<std::unique_ptr<MadeSupports>> records;
    return records;
}

// Records taken back: the geometry and mesh entities made over their
// supports keep pointers to them, so they stay until the process ends.
std::vector<std::unique_ptr<MadeSupports>>& retiredRecords()
{
    static std::vector<std::unique_ptr<MadeSupports>> records;
    return records;
}

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

// The name of the debug support: the host's model name (or "qor") and
// "-SurfaceMesh.unv".
std::string debugSupportName(TYX::CaeQor::IDebugSupport* host)
{
    const char* model = host != nullptr ? host->queryModelName(0) : nullptr;
    return std::string(model != nullptr ? model : "qor") + "-SurfaceMesh.unv";
}

// A copy of the installed record with members 0 to 10 answering from the
// existing mesh; null when the record cannot be made.
std::unique_ptr<MadeSupports> makeGeometryAndMeshSupports()
{
    auto made = std::unique_ptr<MadeSupports>(new (std::nothrow) MadeSupports());
    if (!made)
        return nullptr;
    made->record.reset(new (std::nothrow) TYX::CaeQor::MeshGeomSupportServices());
    if (!made->record)
        return nullptr;
    made->previous = qorServices::get();
    if (made->previous != nullptr)
        *made->record = *made->previous;
    // The adapters follow the partitioner of the moment: the geometry made
    // over them outlives this record, and each run makes a new partitioner.
    AMeshPartitioner::getInstance();
    IqorMeshPartition* partition = nullptr;
    TYX::CaeQor::MeshGeomSupportServices& r = *made->record;
    made->vertex.reset(new (std::nothrow) VertexSupportKVD(partition));
    made->edge.reset(new (std::nothrow) EdgeSupportKVD(partition));
    made->face.reset(new (std::nothrow) FaceSupportKVD(partition));
    made->volume.reset(new (std::nothrow) VolumeSupportKVD(partition));
    made->meshVertex.reset(new (std::nothrow) MeshVertexSupportKVD(partition));
    made->meshEdge.reset(new (std::nothrow) MeshEdgeSupportKVD(partition));
    made->meshFace.reset(new (std::nothrow) MeshFaceSupportKVD(partition));
    made->meshVolume.reset(new (std::nothrow) MeshVolumeSupportKVD(partition));
    made->repairVolume.reset(new (std::nothrow) RepairVolumeSupportKVD(partition));
    made->analysis.reset(new (std::nothrow) AnalysisSupportKVD(partition));
    r.pzVertexSupport = made->vertex.get();
    r.pzEdgeSupport = made->edge.get();
    r.pzFaceSupport = made->face.get();
    r.pzVolumeSupport = made->volume.get();
    r.pzMeshVertexSupport = made->meshVertex.get();
    r.pzMeshEdgeSupport = made->meshEdge.get();
    r.pzMeshFaceSupport = made->meshFace.get();
    r.pzMeshVolumeSupport = made->meshVolume.get();
    r.pzPatchSupport = nullptr;
    r.pzRepairVolumeSupport = made->repairVolume.get();
    r.pzAnalysisSupport = made->analysis.get();
    return made;
}

void giveDebugSupport(MadeSupports& made, TYX::CaeQor::IDebugSupport* host)
{
    const std::string name = debugSupportName(host);
    made.debug.reset(new (std::nothrow) DebugSupportKVD(0, 0, 0, nullptr, name.c_str()));
    made.record->pzDebugSupport = made.debug.get();
}

void install(std::unique_ptr<MadeSupports> made)
{
    qorServices::set(made->record.get());
    installedRecords().push_back(std::move(made));
}

}  // namespace

namespace TYX::CaeQor {

void MeshDriverQOR::updateExistingMeshDriverUsingKVDSupport()
{
    const int mode = meshingMode();
    std::unique_ptr<MadeSupports> made = makeGeometryAndMeshSupports();
    if (!made)
        return;
    MeshGeomSupportServices& r = *made->record;
    if (mode != kHostPatchMeshingMode) {
        IDebugSupport* host = r.pzDebugSupport;
        made->errorHandler.reset(new (std::nothrow) ErrorSupportKVD(host));
        r.pzErrorHandler = made->errorHandler.get();
        r.pzElementSupport = nullptr;
        r.pzMeshOptionsSupport = nullptr;
        r.pzHybridMesherSupport = nullptr;
        r.pzBLOptionsSupport = nullptr;
        giveDebugSupport(*made, host);
    }
    install(std::move(made));
}

void MeshDriverQOR::updateExistingMeshDriverUsingElementQualityCorrectionKVDSupport(
    QOR_TzElementQualityCorrectionOption& qualityOptions)
{
    std::unique_ptr<IMeshOptionsSupport> options(fillUpQualityOptions(qualityOptions));
    if (!options)
        return;
    const int mode = meshingMode();
    std::unique_ptr<MadeSupports> made = makeGeometryAndMeshSupports();
    if (!made)
        return;
    MeshGeomSupportServices& r = *made->record;
    IDebugSupport* host = r.pzDebugSupport;
    made->errorHandler.reset(new (std::nothrow) ErrorSupportKVD(host));
    r.pzErrorHandler = made->errorHandler.get();
    r.pzElementSupport = nullptr;
    r.pzHybridMesherSupport = nullptr;
    r.pzBLOptionsSupport = nullptr;
    made->options = std::move(options);
    r.pzMeshOptionsSupport = made->options.get();
    if (mode != kHostPatchMeshingMode)
        giveDebugSupport(*made, host);
    install(std::move(made));
}

void MeshDriverQOR::restoreHostSupports()
{
    std::vector<std::unique_ptr<MadeSupports>>& records = installedRecords();
    if (records.empty())
        return;
    qorServices::set(records.front()->previous);
    for (std::unique_ptr<MadeSupports>& made : records)
        retiredRecords().push_back(std::move(made));
    records.clear();
}

}  // namespace TYX::CaeQor
