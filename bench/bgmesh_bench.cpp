// Background meshing speed: the reference box's six faces (area 52) loaded
// through the flat interface and meshed by the background mesher at element
// sizes down to about 10^5 triangles in all.  One line per model and size:
//   <model> size <h> | load <s> s edges <s> s faces <s> s gather <s> s | <n> nodes <t> tris | <r> tri/s
// where the rate is the gathered triangle count over the time of the edge
// and face stages.  Nothing is asserted; a failed step prints its name.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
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
#include "qorBackgroundMesher.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qor_error.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void runOnce(const char* name, qorhost::ReferenceGeometry (*make)(), double size)
{
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model = make();
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.defaultFaceSize = size;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0) {
        std::printf("%s size %g | qorInit failed\n", name, size);
        return;
    }
    TYX::PolyContainer::EigenPolyContainerAccess container;
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    try {
        const Clock::time_point t0 = Clock::now();
        std::vector<int> ids;
        for (const auto& f : model.faces()) {
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 1, 0);
            if (!face)
                continue;
            ids.push_back(face->queryId());
            // The vertex nodes a host's edge meshing would have made.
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
        qorBackgroundMesher mesher;
        const bool loaded = mesher.loadFaces(ids);
        const double tLoad = secondsSince(t0);
        const Clock::time_point t1 = Clock::now();
        const double pi = 3.14159265358979323846;
        const bool edges = loaded && mesher.meshEdges(size, 0.1 * size, 15.0 * pi / 180.0, 1.3, true,
                                                      30.0 * pi / 180.0, true, 20.0 * pi / 180.0, false);
        const double tEdges = secondsSince(t1);
        const Clock::time_point t2 = Clock::now();
        const bool faces = edges && mesher.meshFaces();
        const double tFaces = secondsSince(t2);
        const Clock::time_point t3 = Clock::now();
        std::vector<int> nodes, triangleIds;
        std::vector<std::array<int, 3>> triangles;
        std::vector<qorBGPoint> points;
        const bool gathered = faces && mesher.getBackgroundMesh(ids.data(), static_cast<int>(ids.size()), nodes,
                                                                 triangleIds, triangles, points);
        const double tGather = secondsSince(t3);
        if (!gathered)
            std::printf("%s size %g | failed at %s\n", name, size,
                        !loaded ? "loadFaces" : !edges ? "meshEdges" : !faces ? "meshFaces" : "getBackgroundMesh");
        else
            std::printf("%s size %g | load %.3f s edges %.3f s faces %.3f s gather %.3f s | %zu nodes %zu tris | "
                        "%.0f tri/s\n",
                        name, size, tLoad, tEdges, tFaces, tGather, nodes.size(), triangles.size(),
                        static_cast<double>(triangles.size()) / std::max(tEdges + tFaces, 1e-9));
    } catch (...) {
        std::printf("%s size %g | failed with code %d\n", name, size, qorCodeOfCurrentException());
    }
    qorEnd();
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
}

}  // namespace

int main()
{
    for (double size : {0.2, 0.08, 0.04})
        runOnce("box", &qorhost::ReferenceGeometry::boxVolume, size);
    return 0;
}
