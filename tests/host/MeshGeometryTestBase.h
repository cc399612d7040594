// Test fixtures over the reference host: the services record over its
// supports, fresh geometry (and mesh-geometry) factories, and the
// process-wide registries reset after each test.  Deleting the mesh-geometry
// factory deletes the mesh database and every entity in it.
#ifndef MESH_GEOMETRY_TEST_BASE_H
#define MESH_GEOMETRY_TEST_BASE_H

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"

// The services record over the reference host and a fresh geometry factory;
// no mesh-geometry factory.
class ReferenceHostTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zRecord = host.services();
        qorServices::set(&m_zRecord);
        CGeomFactory::resetInstance();
    }

    void TearDown() override
    {
        CMeshGeomFactory::deleteInstance();
        CGeomFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        releaseAfterDatabase();
        qorMeshToolFactory::deleteInstance();
        qorOptionCache::resetAll();
        qorRunState::resetAll();
        qorServices::clear();
    }

    // What a fixture keeps outside the mesh database (faces that hold its
    // nodes and edges) goes here, after the database and before the
    // registries.
    virtual void releaseAfterDatabase() {}

    CGeomFactory& geometry() { return *CGeomFactory::getInstance(); }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

// The same with a fresh mesh-geometry factory and the host's mesh-side
// attributes.
class MeshGeometryTestBase : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        CMeshGeomFactory::resetInstance();
    }

    // Makes the host answer from this model and these attributes.
    void use(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
        attributes.install(host);
    }

    CMeshGeomFactory& factory() { return *CMeshGeomFactory::getInstance(); }

    // A fresh host, registries and factories for the next case of a table.
    void restart()
    {
        TearDown();
        host = qorhost::ReferenceHost();
        attributes = qorhost::ReferenceMeshAttributes();
        SetUp();
    }

    static void setMeshingMode(int mode) { qorMeshToolFactory::getInstance()->setMeshingMode(mode); }

    // Calls into the host's vertex, edge, mesh-vertex and mesh-edge supports.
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
    static std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
    {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()));
        loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
        return loops;
    }

    qorhost::ReferenceMeshAttributes attributes;
};

#endif
