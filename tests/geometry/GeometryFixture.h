// A reference host with one geometry model installed, the services record
// over it, and a fresh geometry factory; the workspaces and the factory are
// deleted afterwards.
#ifndef GEOMETRY_TEST_FIXTURE_H
#define GEOMETRY_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "IVertex.h"
#include "IVolume.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "qorOptionCache.h"
#include "qorServices.h"

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zRecord = host.services();
        qorServices::set(&m_zRecord);
        CGeomFactory::resetInstance();
    }

    void TearDown() override
    {
        CGeomFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorOptionCache::resetAll();
        qorServices::clear();
    }

    // Makes the host answer from this model.
    void use(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
    }

    CGeomFactory& factory() { return *CGeomFactory::getInstance(); }

    // The edges of a loop in order (null entries left out).
    static std::vector<IEdge*> edgesOf(ILoop* loop)
    {
        std::vector<IEdge*> edges(static_cast<size_t>(loop->queryNumEdges()));
        edges.resize(static_cast<size_t>(loop->queryEdges(edges.data())));
        return edges;
    }

    static std::vector<ILoop*> loopsOf(IFace* face)
    {
        std::vector<ILoop*> loops(static_cast<size_t>(face->queryNumLoops()));
        loops.resize(static_cast<size_t>(face->queryLoops(loops.data())));
        return loops;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

#endif
