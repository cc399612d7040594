// Example host: shows how a host application drives the library.
//
// The host implements the support interfaces by deriving from the library's
// exported bases (here the reference host does that) and collects them in a
// MeshGeomSupportServices record for CreateMeshDriver; a host without
// classes hands callback tables to qorInit and uses the flat functions.
#include <cstdio>

#include "ReferenceHost.h"
#include "qor/qor.h"

using namespace TYX::CaeQor;

int main()
{
    qorhost::ReferenceHost host;
    host.debug.debugLevel = 2;
    host.debug.modelName = "demo";
    MeshGeomSupportServices services = host.services();

    int members = 0;
    for (void* const* member = reinterpret_cast<void* const*>(&services);
         member != reinterpret_cast<void* const*>(&services + 1); ++member)
        members += *member != nullptr;
    std::printf("qor demo: services record with %d of %zu members set\n", members,
                sizeof(services) / sizeof(void*));

    // The host's objects are used through the exported interfaces only.
    IDebugSupport* debug = services.pzDebugSupport;
    std::printf("debug support: level %d, model \"%s\", abort requested: %s\n",
                debug->queryDebugLevel(), debug->queryModelName(0),
                debug->isAbortRequested() ? "yes" : "no");
    IMeshOptionsSupport* options = services.pzMeshOptionsSupport;
    std::printf("mesh options: element shape %d, order %d, %d points on a circle\n",
                options->queryElementShape(), options->queryElementOrder(),
                options->queryNumPointsOnCircle());

    // Copying a support copies the host's state; the base part comes from the library.
    qorhost::HostDebugSupport copy(host.debug);
    copy.setDebugLevel(0);
    std::printf("copied debug support: level %d (original keeps %d)\n",
                static_cast<IDebugSupport&>(copy).queryDebugLevel(), debug->queryDebugLevel());
    std::printf("the host was asked %d debug questions\n", host.debug.totalCalls());

    // The flat interface: a driver over callback tables (none here).
    qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::printf("flat interface: driver %s\n", GetMeshDriver() != nullptr ? "created" : "missing");
    int faceIds[2] = {1, 2};
    std::printf("face 1 has %d mesh nodes\n", qorQueryNumFaceNodes(1));
    const int code = qorMeshFaces(2, faceIds);
    std::printf("qorMeshFaces: %d (%s)\n", code, qorDecodeError(code));
    std::printf("qorEnd: %d\n", qorEnd());
    return 0;
}
