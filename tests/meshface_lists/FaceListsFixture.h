// A reference host with one geometry model and its mesh-side attributes
// installed, the services record over it, and fresh geometry and
// mesh-geometry factories.  Deleting the mesh-geometry factory afterwards
// deletes the mesh database and every entity in it.
#ifndef FACE_LISTS_FIXTURE_H
#define FACE_LISTS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "CMeshSurface.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"

class FaceListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zRecord = host.services();
        qorServices::set(&m_zRecord);
        CGeomFactory::resetInstance();
        CMeshGeomFactory::resetInstance();
    }

    void TearDown() override
    {
        CMeshGeomFactory::deleteInstance();
        CGeomFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        // The faces go after the database that held their nodes.
        m_zFaces.clear();
        qorOptionCache::resetAll();
        qorRunState::resetAll();
        qorServices::clear();
    }

    // Makes the host answer from this model and these attributes.
    void use(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
        attributes.install(host);
    }

    CMeshGeomFactory& factory() { return *CMeshGeomFactory::getInstance(); }

    // A face of type T over the model's first geometry face and the host's
    // supports; the fixture deletes it after the mesh database.
    template <class T = CMeshSurface>
    T* newFace(int id)
    {
        IFace* pzGeom = model.faces().empty() ? nullptr : geometry().createSurface(model.faces()[0].id);
        T* pzFace = new T(id, &host.meshFace, &host.patch, pzGeom);
        m_zFaces.emplace_back(pzFace);
        return pzFace;
    }
    CGeomFactory& geometry() { return *CGeomFactory::getInstance(); }

    int hostCalls() const
    {
        return host.vertex.totalCalls() + host.edge.totalCalls() + host.meshVertex.totalCalls() +
               host.meshEdge.totalCalls();
    }
    void clearHostCalls()
    {
        host.vertex.clearCalls();
        host.edge.clearCalls();
        host.meshVertex.clearCalls();
        host.meshEdge.clearCalls();
    }

    static std::vector<IMeshEdge*> edgesOf(IMeshLoop* loop)
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(loop->queryNumEdges()));
        edges.resize(static_cast<size_t>(loop->getEdges(edges.data())));
        return edges;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshAttributes attributes;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
    std::vector<std::unique_ptr<IMeshFace>> m_zFaces;
};

#endif
