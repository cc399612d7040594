// Reference-host faces in the mesh database for tests of the background
// mesher's edge stage: the mesher sees the faces' edges as loadFaces leaves
// them, and the tests reach its containers through a thin subclass.
#ifndef BG_EDGE_FIXTURE_H
#define BG_EDGE_FIXTURE_H

#include <algorithm>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceGeometry.h"
#include "qorBackgroundMesher.h"

// The mesher with its containers and counters open to the tests.
class BGEdgeTestMesher : public qorBackgroundMesher {
public:
    using qorBackgroundMesher::m_edgeIds;
    using qorBackgroundMesher::m_edgeNodes;
    using qorBackgroundMesher::m_edgeSizings;
    using qorBackgroundMesher::m_edgeSplines;
    using qorBackgroundMesher::m_edgeSubEdges;
    using qorBackgroundMesher::m_nextBreakVertexId;
    using qorBackgroundMesher::m_nextNodeId;
    using qorBackgroundMesher::m_nextSubEdgeId;
    using qorBackgroundMesher::m_nodes;
    using qorBackgroundMesher::m_smoothNodeInterpolation;
    using qorBackgroundMesher::m_elementSize;
    using qorBackgroundMesher::m_minElementLength;
    using qorBackgroundMesher::m_edgeAngleThreshold;
    using qorBackgroundMesher::m_edgeMaxGrowthRate;
    using qorBackgroundMesher::m_edgeDisconAngleThreshold;
};

class BGEdgeStageTest : public MeshGeometryTestBase {
protected:
    // Installs the model and brings its faces into the mesh database,
    // loaded (each with its triangle map); answers their database ids.
    std::vector<int> loadModel(qorhost::ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        std::vector<int> ids;
        for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            if (face == nullptr)
                continue;
            face->load();
            ids.push_back(face->queryId());
        }
        return ids;
    }

    // The database id of the mesh edge over host edge `hostId`.
    int meshEdgeId(int hostId) const
    {
        CFeWorkSpace* ws = CFeWorkSpace::getInstance();
        for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 0, 0);
            std::vector<IMeshEdge*> edges;
            face->getEdgeVector(edges);
            for (IMeshEdge* e : edges)
                if (e != nullptr && e->queryAppId() == hostId && ws->findMeshEdge(e->queryId()) == e)
                    return e->queryId();
        }
        return 0;
    }

    BGEdgeTestMesher mesher;
};

#endif
