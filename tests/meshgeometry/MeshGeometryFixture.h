// A reference host with one geometry model and its mesh-side attributes
// installed, the services record over it, and fresh geometry and
// mesh-geometry factories.  Deleting the mesh-geometry factory afterwards
// deletes the mesh database and every entity in it.
#ifndef MESH_GEOMETRY_TEST_FIXTURE_H
#define MESH_GEOMETRY_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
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

class MeshGeometryTest : public ::testing::Test {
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
};

#endif
