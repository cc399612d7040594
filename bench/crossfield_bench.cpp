// Cross-field speed: the reference box's six faces (area 52) through the
// driver's generateCrossField at element sizes giving about 10^4 and 10^5
// background triangles.  One line per size:
//   box size <h> | <n> nodes <t> tris <s> singular | <s> s | <us> us/tri
// The time per triangle should stay about flat from one size to the next.
// Nothing is asserted; a failed call prints its code.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "PolyContainerEigen.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

void runOnce(double size)
{
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::boxVolume();
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.defaultFaceSize = size;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0) {
        std::printf("box size %g | qorInit failed\n", size);
        return;
    }
    TYX::PolyContainer::EigenPolyContainerAccess container;
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    std::vector<int> ids;
    for (const auto& f : model.faces()) {
        ids.push_back(f.id);
        // The vertex nodes a host's edge meshing would have made.
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 1, 0);
        if (!face)
            continue;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
        face->getEdges(edges.data());
        for (IMeshEdge* edge : edges) {
            IMeshVertex* ends[2] = {nullptr, nullptr};
            if (edge)
                edge->queryVertices(ends);
            for (IMeshVertex* v : ends)
                if (v)
                    v->createNode(nullptr);
        }
    }
    const double pi = 3.14159265358979323846;
    QOR_TzCrossFieldParams params{};
    params.dElementSize = size;
    params.dMel = 0.1 * size;
    params.dEdgeAngleThreshold = 15.0 * pi / 180.0;
    params.dEdgeMaxGrowthRate = 1.3;
    params.bEdgeSmoothNodeInterpolation = true;
    params.dEdgeDisconAngleThreshold = 30.0 * pi / 180.0;
    params.bAllowInteriorNodes = true;
    params.dMinTriaAngle = 20.0 * pi / 180.0;
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    int points = 0, triangles = 0, entries = 0;
    const Clock::time_point t0 = Clock::now();
    const int code = driver->generateCrossField(static_cast<int>(ids.size()), ids.data(), params, false, false,
                                                &points, &triangles, &entries, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (code != 0) {
        std::printf("box size %g | failed with code %d\n", size, code);
    } else {
        std::printf("box size %g | %d nodes %d tris %d singular | %.3f s | %.2f us/tri\n", size, points, triangles,
                    entries, seconds, 1e6 * seconds / std::max(triangles, 1));
        // The copying call empties the store.
        driver->generateCrossField(0, nullptr, params, false, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
    }
    qorEnd();
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
}

}  // namespace

int main()
{
    for (double size : {0.11, 0.035})
        runOnce(size);
    return 0;
}
