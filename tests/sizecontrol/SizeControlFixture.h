// Edge size controls over the reference host: a straight model, the host's
// size-control option, and a mesh edge whose node chain, grading points and
// surface radii the test sets (the edge's own operations for them come with
// the mesh-edge work and are not what these tests are about).
#ifndef SIZE_CONTROL_FIXTURE_H
#define SIZE_CONTROL_FIXTURE_H

#include <algorithm>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshEdge.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "qorServices.h"
#include "qor_error.h"

// A mesh edge with a settable node chain, grading points and surface radii.
class ChainEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;

    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    int getNodes(INode** out) override
    {
        if (out)
            std::copy(nodes.begin(), nodes.end(), out);
        return static_cast<int>(nodes.size());
    }
    int queryNumGradingPoints() override
    {
        if (abortCode != 0)
            throw TYX::CaeQor::Error(abortCode);
        return static_cast<int>(gradingPositions.size());
    }
    int getGradingPositions(double* out) override
    {
        std::copy(gradingPositions.begin(), gradingPositions.end(), out);
        return 0;
    }
    int getGradingSizes(double* out) override
    {
        std::copy(gradingSizes.begin(), gradingSizes.end(), out);
        return 0;
    }
    int queryNumTessPoints() override { return tessCount >= 0 ? tessCount : CMeshEdge::queryNumTessPoints(); }
    // Flat surroundings: no surface radius at any tessellation point.
    int getSurfCurvatureAtTessPoints(double* out) override
    {
        std::fill(out, out + queryNumTessPoints(), 1e30);
        return 0;
    }

    std::vector<INode*> nodes;
    std::vector<double> gradingPositions;
    std::vector<double> gradingSizes;
    int abortCode = 0;
    int tessCount = -1;  // the geometry's count when negative
};

class SizeControlTest : public MeshGeometryTestBase {
protected:
    static constexpr int kStart = 101;
    static constexpr int kEnd = 102;

    // A straight edge from (0,0,0) to (length,0,0) in `segments` facet
    // segments; its host id.
    int straightModel(double length, int segments)
    {
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0.0, 0.0, 0.0);
        const int b = g.addVertex(length, 0.0, 0.0);
        const int e = g.addLine(a, b, segments);
        use(std::move(g));
        return e;
    }

    // The host's size-control option; the cached value is dropped.
    void setOption(int option)
    {
        host.meshOptions.on_querySizeControlOption = [option] { return option; };
        qorOptionCache::resetAll();
    }

    void setEdgeSize(int edgeId, double size)
    {
        attributes.edgeMeshControls[edgeId].kind = 5;
        attributes.edgeMeshControls[edgeId].value = size;
    }

    // The vertex's own size as the host gives it (0 or less: none).
    void setVertexSize(int vertexId, double size) { attributes.vertexSizes[vertexId] = {size, 0.0}; }

    IMeshEdge* meshEdge(int edgeId) { return factory().getMeshEdge(edgeId); }

    // A ChainEdge over the host edge, filed in the mesh database like the
    // factory's edges (the database deletes it).
    ChainEdge* chainEdge(int edgeId)
    {
        IEdge* geom = geometry().createEdge(edgeId);
        IMeshVertex* start = factory().createMeshVertex(geom->queryStartVertex());
        IMeshVertex* end = factory().createMeshVertex(geom->queryEndVertex());
        auto* made = new ChainEdge(geom->queryId(), qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(),
                                   geom, start, end);
        CFeWorkSpace::getInstance()->addMeshEdge(made);
        CAppWorkSpace::getInstance()->addMeshEdge(made);
        return made;
    }

    // A node at (x, 0, 0) with curve parameter t and local size h.
    INode* node(int id, double x, double t, double h)
    {
        const double p[3] = {x, 0.0, 0.0};
        INode* n = CFemFactory::getInstance()->createNodeWithIdAtPoint(id, p);
        n->setThirdSize(t);
        n->setFirstSize(h);
        return n;
    }

    static double* block(int n, double fill)
    {
        auto* b = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
        std::fill(b, b + n, fill);
        return b;
    }
};

#endif
