// Faces of the reference host for the background mesher: a model installed
// through the flat interface, its faces meshed by qorMeshFaces when asked,
// then loaded into the mesh database (the library's own poly container
// flattens cylindrical faces, cutting them open along the seam).  Two
// re-made triangle maps of a loaded face: the cylinder side with its seam
// nodes shared by both sides (a closed tessellation) and any face with its
// parameter plane mirrored (a clockwise parameterisation).
#ifndef QOR_BACKGROUND_MESH_HOST_H
#define QOR_BACKGROUND_MESH_HOST_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "PolyContainerEigen.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "TriMapFacade.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace qorhost {

class BackgroundMeshHostTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    }

    // Installs the model (triangles of the given size), starts the library
    // through the flat interface and answers qorInit's result.
    int start(ReferenceGeometry geometry, double size)
    {
        model = std::move(geometry);
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.install(host);
        const ReferenceHostTables& t = serveThroughTables(host);
        const int rc = qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace,
                               &t.patch, &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug,
                               &t.element, &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
        m_bStarted = rc == 0;
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zContainer);
        return rc;
    }

    // The host ids of the model's faces, in model order.
    std::vector<int> hostFaceIds() const
    {
        std::vector<int> ids;
        for (const ReferenceGeometry::Face& f : model.faces())
            ids.push_back(f.id);
        return ids;
    }

    // Meshes every face of the model through the flat interface.
    int meshAllFaces()
    {
        std::vector<int> ids = hostFaceIds();
        return qorMeshFaces(static_cast<int>(ids.size()), ids.data());
    }

    // The mesh face of every model face, loaded (its triangle map made
    // again when meshing released it), in model order; null entries for
    // faces that could not be made or loaded.
    std::vector<IMeshFace*> loadedFaces()
    {
        std::vector<IMeshFace*> faces;
        for (int id : hostFaceIds()) {
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(id, 1, 0);
            if (face && (face->getTriangleMap() == nullptr || !hasCoordinates(face->getTriangleMap())))
                face->load();
            faces.push_back(face && face->getTriangleMap() ? face : nullptr);
        }
        return faces;
    }

    // Gives every end vertex of the faces' edges its node (a host's edge
    // meshing would have made them); a vertex keeps a node it has.
    static void giveVertexNodes(const std::vector<IMeshFace*>& faces)
    {
        for (IMeshFace* face : faces) {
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
    }

    // Workspace ids of faces (-1 for null entries).
    static std::vector<int> workspaceIds(const std::vector<IMeshFace*>& faces)
    {
        std::vector<int> ids;
        for (IMeshFace* f : faces)
            ids.push_back(f ? f->queryId() : -1);
        return ids;
    }

    struct MapCopy {
        std::vector<int> ids;
        std::vector<double> xyz, uv;
        std::vector<int> triangles;  // node ids, three per triangle
    };

    static MapCopy copyOf(ITriangleMap* map)
    {
        MapCopy c;
        const int n = map->GetNumNodes();
        map->GetNodeIds(n, c.ids);
        c.ids.resize(static_cast<size_t>(n));
        c.xyz.resize(3 * c.ids.size());
        c.uv.resize(2 * c.ids.size());
        for (int i = 0; i < n; ++i) {
            map->GetNodeCoords(i, &c.xyz[3 * static_cast<size_t>(i)]);
            map->GetNodeParam(i, &c.uv[2 * static_cast<size_t>(i)]);
        }
        const int t = map->GetNumTriangles();
        std::vector<int> corners(3 * static_cast<size_t>(t), 0);
        if (t > 0)
            map->GetTriangles(t, corners.data());
        for (int k : corners)
            c.triangles.push_back(c.ids.at(static_cast<size_t>(k)));
        return c;
    }

    static void replaceMap(IMeshFace* face, const MapCopy& c)
    {
        face->setTriangleMap(new TriMapFacade(face->queryAppId(), static_cast<int>(c.ids.size()), c.ids.data(),
                                              c.xyz.data(), c.uv.data(),
                                              static_cast<int>(c.triangles.size() / 3), c.triangles.data()));
    }

    // Re-makes the face's map with every node that repeats an earlier
    // node's point (the cut-open seam's copies) replaced by that node: the
    // seam's nodes are then shared by both sides of the seam.  With
    // `annulus` the parameter plane of a side of a cylinder about the z
    // axis becomes the annulus (1 + z) (cos a, sin a), a the angle about
    // the axis (turned counter-clockwise), so that the shared seam is a
    // radial line between the two circles.
    static void shareSeamNodes(IMeshFace* face, bool annulus = false)
    {
        MapCopy c = copyOf(face->getTriangleMap());
        std::map<std::array<double, 3>, int> firstAt;
        std::map<int, int> replaced;
        MapCopy out;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const std::array<double, 3> p{c.xyz[3 * i], c.xyz[3 * i + 1], c.xyz[3 * i + 2]};
            auto made = firstAt.emplace(p, c.ids[i]);
            if (!made.second) {
                replaced[c.ids[i]] = made.first->second;
                continue;
            }
            out.ids.push_back(c.ids[i]);
            out.xyz.insert(out.xyz.end(), p.begin(), p.end());
            out.uv.push_back(c.uv[2 * i]);
            out.uv.push_back(c.uv[2 * i + 1]);
        }
        for (int id : c.triangles) {
            auto r = replaced.find(id);
            out.triangles.push_back(r == replaced.end() ? id : r->second);
        }
        if (annulus) {
            for (size_t i = 0; i < out.ids.size(); ++i) {
                const double* p = &out.xyz[3 * i];
                const double a = std::atan2(p[1], p[0]), r = 1.0 + p[2];
                out.uv[2 * i] = r * std::cos(a);
                out.uv[2 * i + 1] = r * std::sin(a);
            }
            std::map<int, size_t> at;
            for (size_t i = 0; i < out.ids.size(); ++i)
                at[out.ids[i]] = i;
            double twice = 0.0;
            for (size_t t = 0; t + 2 < out.triangles.size(); t += 3) {
                const double* a = &out.uv[2 * at[out.triangles[t]]];
                const double* b = &out.uv[2 * at[out.triangles[t + 1]]];
                const double* c = &out.uv[2 * at[out.triangles[t + 2]]];
                twice += (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            }
            if (twice < 0.0)
                for (size_t i = 1; i < out.uv.size(); i += 2)
                    out.uv[i] = -out.uv[i];
        }
        replaceMap(face, out);
    }

    // Re-makes the face's map with u negated: the parameter plane turns
    // clockwise.
    static void mirrorParameters(IMeshFace* face)
    {
        MapCopy c = copyOf(face->getTriangleMap());
        for (size_t i = 0; i < c.uv.size(); i += 2)
            c.uv[i] = -c.uv[i];
        replaceMap(face, c);
    }

    static bool hasCoordinates(ITriangleMap* map)
    {
        if (map->GetNumNodes() < 1)
            return false;
        try {
            double p[3];
            map->GetNodeCoords(0, p);
            return true;
        } catch (...) {
            return false;
        }
    }

    ReferenceHost host;
    ReferenceGeometry model;
    ReferenceMeshOptions options;

private:
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
    bool m_bStarted = false;
};

}  // namespace qorhost

#endif
