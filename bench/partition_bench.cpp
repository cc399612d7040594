// Surface partitioning of a large closed triangle surface through the
// driver: the reference box 2 x 3 x 4 with each face a fine grid (about
// 10^6 triangles by default; the first argument sets the cells per box
// edge), partitioned at feature cosine 0.5 and turning angle 60 degrees.
// Prints the result code, the virtual faces, virtual edges and manifold
// groups found (6, 12 and 1 on the box), the time and triangles per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "PolyContainerEigen.h"
#include "ReferenceHost.h"
#include "ReferencePartitionSurfaces.h"
#include "qor/qor.h"

int main(int argc, char** argv)
{
    const int cells = argc > 1 ? std::atoi(argv[1]) : 290;
    if (cells < 1) {
        std::fprintf(stderr, "usage: %s [cells per box edge, >= 1]\n", argv[0]);
        return 2;
    }
    const qorhost::ReferencePartitionSurface box = qorhost::ReferencePartitionSurface::box(2.0, 3.0, 4.0, cells);

    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    TYX::CaeQor::MeshDriverQOR* driver = CreateMeshDriver(&services);
    if (driver == nullptr) {
        std::fprintf(stderr, "no driver\n");
        return 1;
    }
    TYX::PolyContainer::EigenPolyContainerAccess container;
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);

    const int nodes = box.numNodes(), triangles = box.numElements(), none = 0;
    const double cosine = 0.5, turning = 60.0;
    const bool off = false;
    const auto start = std::chrono::steady_clock::now();
    const int code = driver->runMeshPartitioning(nodes, triangles, box.nodeIds.data(), box.xyz.data(),
                                                 box.elementIds.data(), nullptr, box.connectivity.data(), none,
                                                 nullptr, none, nullptr, nullptr, cosine, turning, off, off);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const int faces = code == 0 ? driver->QueryNumberOfVirtualFaces(0) : -1;
    const int edges = code == 0 ? driver->QueryNumberVirtualEdges(0) : -1;
    const int groups = code == 0 ? driver->QueryNumberOfManifoldGroups() : -1;
    std::printf("box %d x %d cells per face: %d nodes, %d triangles\n", cells, cells, nodes, triangles);
    std::printf("result %d: %d virtual faces, %d virtual edges, %d manifold groups\n", code, faces, edges, groups);
    std::printf("partitioning %.3f s, %.0f triangles per second\n", seconds, seconds > 0.0 ? triangles / seconds : 0.0);

    driver->CleanupMeshPartitioning();
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    DestroyMeshDriver();
    return code == 0 ? 0 : 1;
}
