// The reference host with one model and its mesh-side attributes
// installed, the services record over it, and fresh geometry and
// mesh-geometry factories; the meshing mode is the tool factory's default
// unless a test sets another.
#ifndef MESH_FACE_FACTORY_FIXTURE_H
#define MESH_FACE_FACTORY_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"

class MeshFaceFactoryTest : public ::testing::Test {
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
        qorMeshToolFactory::deleteInstance();
        qorOptionCache::resetAll();
        qorRunState::resetAll();
        qorServices::clear();
    }

    // A fresh host, registries and factories for the next case of a table.
    void restart()
    {
        TearDown();
        host = qorhost::ReferenceHost();
        attributes = qorhost::ReferenceMeshAttributes();
        SetUp();
    }

    void use(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
        attributes.install(host);
    }

    static void setMeshingMode(int mode) { qorMeshToolFactory::getInstance()->setMeshingMode(mode); }

    CMeshGeomFactory& factory() { return *CMeshGeomFactory::getInstance(); }
    CGeomFactory& geometry() { return *CGeomFactory::getInstance(); }

    int hostCalls() const
    {
        return host.vertex.totalCalls() + host.edge.totalCalls() + host.face.totalCalls() +
               host.meshVertex.totalCalls() + host.meshEdge.totalCalls() + host.meshFace.totalCalls() +
               host.patch.totalCalls();
    }
    void clearHostCalls()
    {
        host.vertex.clearCalls();
        host.edge.clearCalls();
        host.face.clearCalls();
        host.meshVertex.clearCalls();
        host.meshEdge.clearCalls();
        host.meshFace.clearCalls();
        host.patch.clearCalls();
    }

    static std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
    {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()));
        loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
        return loops;
    }
    static std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        return edges;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshAttributes attributes;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

#endif
