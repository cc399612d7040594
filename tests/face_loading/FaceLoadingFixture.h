// Faces of the reference host loaded through a registered poly container:
// the scripted one (every answer set by the test) or the library's own.
#ifndef FACE_LOADING_FIXTURE_H
#define FACE_LOADING_FIXTURE_H

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "ITriangleMap.h"
#include "MeshGeometryTestBase.h"
#include "ScriptedPolyContainer.h"
#include "qor/qor_driver.h"

class FaceLoadingTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("VUQE_QOR_ENABLE_WHEM");
        MeshGeometryTestBase::SetUp();
    }
    void TearDown() override
    {
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        MeshGeometryTestBase::TearDown();
        unsetenv("VUQE_QOR_ENABLE_WHEM");
    }

    // The mesh face over the model's first face; the host keeps its (u,v)
    // unless told otherwise, so that the library flattens.
    AMeshSurface* faceOf(qorhost::ReferenceGeometry geometry, bool withholdParameters = true)
    {
        geometry.withholdParameters = withholdParameters;
        use(std::move(geometry));
        return dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
    }

    // The scripted container becomes the host's container.
    void useScripted() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&scripted); }

    static int flattenResultOf(AMeshSurface* face)
    {
        // The stored result is what a further load answers.
        return face->load();
    }

    struct MapNodes {
        std::vector<int> ids;
        std::vector<double> uv;   // two per node
        std::vector<double> xyz;  // three per node
    };
    static MapNodes nodesOf(ITriangleMap* map)
    {
        MapNodes out;
        const int n = map->GetNumNodes();
        map->GetNodeIds(n, out.ids);
        out.uv.resize(2 * static_cast<size_t>(n));
        out.xyz.resize(3 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            map->GetNodeParam(i, &out.uv[2 * static_cast<size_t>(i)]);
            map->GetNodeCoords(i, &out.xyz[3 * static_cast<size_t>(i)]);
        }
        return out;
    }

    qorhost::ScriptedPolyContainerAccess scripted;
};

#endif
