// Faces of a reference model meshed through the flat interface, as a host
// meshes them, and then handed to the remeshing of failed faces: the face
// objects the run left, their scales and the element ids of their meshes.
#ifndef QOR_TEST_REMESH_FIXTURE_H
#define QOR_TEST_REMESH_FIXTURE_H

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

class RemeshFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
    }

    // Installs the model with elements of the given size and shape (3
    // triangles, 4 quadrilaterals; minimum-angle Delaunay mesher, option
    // flag 0x2) and starts the library over it.
    void start(qorhost::ReferenceGeometry geometry, double size, int shape = 3)
    {
        model = std::move(geometry);
        model.install(host);
        options.elementShape = shape;
        options.faceElementType = shape;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
        m_bStarted = true;
    }

    // The host ids of the model's faces, in model order.
    std::vector<int> faceIds() const
    {
        std::vector<int> ids;
        for (const qorhost::ReferenceGeometry::Face& face : model.faces())
            ids.push_back(face.id);
        return ids;
    }

    // Meshes every face of the model; answers the request's code.
    int meshAll()
    {
        std::vector<int> ids = faceIds();
        return qorMeshFaces(static_cast<int>(ids.size()), ids.data());
    }

    static IMeshFace* face(int hostId)
    {
        return CAppWorkSpace::hasInstance() ? CAppWorkSpace::getInstance()->findMeshFace(hostId) : nullptr;
    }

    // The element ids of the face's mesh as the host reads them.
    static std::vector<int> elementIds(int hostId)
    {
        const int n = qorQueryNumFaceElements(hostId);
        std::vector<int> ids(static_cast<size_t>(n > 0 ? n : 0) + 1, 0);
        std::vector<int> counts(ids.size(), 0);
        std::vector<int> nodes(8 * ids.size(), 0);
        const int got = n > 0 ? qorQueryFaceElements(hostId, ids.data(), counts.data(), nodes.data()) : 0;
        ids.resize(static_cast<size_t>(got > 0 ? got : 0));
        return ids;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;

private:
    bool m_bStarted = false;
};

#endif
