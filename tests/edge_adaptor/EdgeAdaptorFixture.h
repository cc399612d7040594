// A driver over the reference host with one of its prepared models, for the
// edge-meshing entries: the driver's and the flat ones, and what the
// driver's edge node queries read back.
#ifndef EDGE_ADAPTOR_FIXTURE_H
#define EDGE_ADAPTOR_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "ScriptedWork.h"
#include "qor/qor.h"

using TYX::CaeQor::MeshDriverQOR;

class EdgeAdaptorTest : public ::testing::Test {
protected:
public:
    using Point = std::array<double, 3>;

protected:

    void SetUp() override
    {
        // The script is the process's: a test starts with the real work.
        scripted() = ScriptedWork();
        host.meshOptions.on_querySizeControlOption = [this] { return sizeControl; };
    }
    void TearDown() override { DestroyMeshDriver(); }

    // The host answers from the model; the driver is made over it.
    void start(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
        attributes.install(host);
        services = host.services();
        driver = CreateMeshDriver(&services);
        ASSERT_NE(driver, nullptr);
    }

    // Every face of the model has this element size.
    void setFaceSize(double size)
    {
        host.meshFace.on_queryElementSize = [size](int, double* out) {
            if (out != nullptr)
                *out = size;
            return 0;
        };
    }

    // The host ids of the model's edges and faces.
    std::vector<int> edgeIds() const
    {
        std::vector<int> ids;
        for (const auto& e : model.edges())
            ids.push_back(e.id);
        return ids;
    }
    std::vector<int> faceIds() const
    {
        std::vector<int> ids;
        for (const auto& f : model.faces())
            ids.push_back(f.id);
        return ids;
    }

    // The nodes of an edge as the driver's queries give them, start to end.
    std::vector<Point> edgeNodes(int edgeId)
    {
        const int upper = driver->queryNumEdgeNodes(edgeId);
        if (upper <= 0)
            return {};
        std::vector<int> ids(static_cast<size_t>(upper), 0);
        std::vector<int> extra(static_cast<size_t>(upper), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(upper), 0.0);
        const int n = driver->queryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
        std::vector<Point> nodes;
        for (int i = 0; i < n; ++i)
            nodes.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        return nodes;
    }

    // The mesh edge of a host id as the library holds it.
    static IMeshEdge* meshEdge(int edgeId)
    {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        return factory != nullptr ? factory->getMeshEdge(edgeId) : nullptr;
    }
    static bool isMeshed(int edgeId)
    {
        IMeshEdge* edge = meshEdge(edgeId);
        return edge != nullptr && edge->isFrozenDataLoaded();
    }

    bool hasFatal(int code, int kind, int id) const
    {
        for (const auto& r : host.errorHandler.fatalErrors)
            if (r.code == code && r.entityKind == kind && r.entityId == id)
                return true;
        return false;
    }

    static double distance(const Point& a, const Point& b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }

    int sizeControl = 1;
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshAttributes attributes;
    TYX::CaeQor::MeshGeomSupportServices services{};
    MeshDriverQOR* driver = nullptr;
};

#endif
