// Example host: shows how a host application drives the library.
//
// The host implements the support interfaces by deriving from the library's
// exported bases (here the reference host does that), collects them in a
// MeshGeomSupportServices record and installs it with CreateMeshDriver.  The
// record belongs to the host and must outlive the driver.  The driver is
// then used through its operations and removed with DestroyMeshDriver.  A
// host without classes hands callback tables to qorInit and uses the flat
// functions instead (shown at the end).
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "qor/qor.h"

using namespace TYX::CaeQor;

namespace {

int countMembers(const MeshGeomSupportServices& services)
{
    int members = 0;
    for (void* const* member = reinterpret_cast<void* const*>(&services);
         member != reinterpret_cast<void* const*>(&services + 1); ++member)
        members += *member != nullptr;
    return members;
}

}  // namespace

// Edge meshing: the host's plate with a circular hole (10 x 10, hole of
// radius 2) at face size 1.0; its edges are meshed through the flat
// interface and read back through the driver's edge node queries.
int meshPlateEdges()
{
    qorhost::ReferenceHost host;
    const qorhost::ReferenceGeometry plate = qorhost::ReferenceGeometry::plateWithCircularHole();
    plate.install(host);
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 1.0;
        return 0;
    };
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    MeshGeomSupportServices services = host.services();
    MeshDriverQOR* driver = CreateMeshDriver(&services);
    if (driver == nullptr)
        return 1;

    int faceIds[1] = {plate.faces().front().id};
    const int code = qorMeshFaceEdges(1, faceIds);
    std::printf("qorMeshFaceEdges on the plate with a hole: %d (%s)\n", code, qorDecodeError(code));
    for (const auto& edge : plate.edges()) {
        const int upper = driver->queryNumEdgeNodes(edge.id);
        std::vector<int> ids(upper > 0 ? static_cast<size_t>(upper) : 0u);
        std::vector<double> xyz(3 * ids.size());
        std::vector<int> hardPoints(ids.size());
        const int nodes = upper > 0 ? driver->queryEdgeNodes(edge.id, ids.data(), xyz.data(), hardPoints.data()) : 0;
        std::printf("  edge %d (%s): %d nodes\n", edge.id, edge.arc ? "circle" : "side", nodes);
    }
    DestroyMeshDriver();
    return code == 0 ? 0 : 1;
}

int main()
{
    qorhost::ReferenceHost host;
    host.debug.debugLevel = 2;
    host.debug.modelName = "demo";
    MeshGeomSupportServices services = host.services();
    IPatchSupport* const hostPatch = services.pzPatchSupport;
    std::printf("qor demo: services record with %d of %zu members set\n", countMembers(services),
                sizeof(services) / sizeof(void*));

    // Installing the record creates the driver.
    MeshDriverQOR* driver = CreateMeshDriver(&services);
    if (driver == nullptr || GetMeshDriver() != driver) {
        std::printf("CreateMeshDriver failed\n");
        return 1;
    }
    std::printf("driver created over the host's record: %s\n",
                driver->GetMeshGeomSupportServices() == &services ? "yes" : "no");
    std::printf("patch support wrapped by the library while the driver lives: %s\n",
                services.pzPatchSupport != hostPatch ? "yes" : "no");

    // A small tetrahedral mesh handed over for quality evaluation: two
    // tetrahedra sharing the face (1, 2, 3).  The library files the nodes and
    // elements in its mesh database.
    double coordinates[5 * 3] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.4, 0.4, -1};
    int tetrahedra[2 * 4] = {1, 2, 3, 4, 1, 3, 2, 5};
    const int code = driver->evaluateQualityOfTheMesh(5, 2, coordinates, tetrahedra);
    std::printf("evaluateQualityOfTheMesh: %d (%s)\n", code, driver->decodeError(code));
    std::printf("mesh database: %" PRIu64 " nodes, %" PRIu64 " elements\n", driver->QueryNodeCount(),
                driver->QueryElementCount());
    int nodeIds[2] = {2, 5};
    double read[2 * 3] = {};
    driver->queryNodes(2, nodeIds, read);
    std::printf("node 2 at (%g, %g, %g), node 5 at (%g, %g, %g)\n", read[0], read[1], read[2], read[3], read[4],
                read[5]);
    std::printf("the host was asked %d mesh-option questions\n", host.meshOptions.totalCalls());

    driver->ReleaseMainMeshMemory();
    std::printf("after ReleaseMainMeshMemory: %" PRIu64 " nodes, %" PRIu64 " elements\n",
                driver->QueryNodeCount(), driver->QueryElementCount());

    // An abort is meant for a host callback during an operation, where the
    // operation returns 27; requested outside one, it reaches the host as
    // the library's exception.
    try {
        driver->abort();
        std::printf("abort returned\n");
    } catch (const Error& error) {
        std::printf("abort outside an operation: Error %d (%s)\n", static_cast<int>(error.queryCode()),
                    driver->decodeError(error.queryCode()));
    }

    DestroyMeshDriver();
    std::printf("DestroyMeshDriver: %s; host patch support back in the record: %s\n",
                GetMeshDriver() == nullptr ? "no driver left" : "driver still there",
                services.pzPatchSupport == hostPatch ? "yes" : "no");
    if (GetMeshDriver() != nullptr)
        return 1;

    // The flat interface: a driver over callback tables (none here).
    qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::printf("flat interface: driver %s\n", GetMeshDriver() != nullptr ? "created" : "missing");
    int faceIds[2] = {1, 2};
    std::printf("face 1 has %d mesh nodes\n", qorQueryNumFaceNodes(1));
    const int flatCode = qorMeshFaces(2, faceIds);
    std::printf("qorMeshFaces: %d (%s)\n", flatCode, qorDecodeError(flatCode));
    std::printf("qorEnd: %d\n", qorEnd());

    return meshPlateEdges();
}
