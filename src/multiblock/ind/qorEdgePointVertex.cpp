#include "qorEdgePointVertex.h"

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"

namespace {

// The virtual vertex of the soft point's node, its id stored in the point.
IMeshVertex* makeVertexOf(ISoftPoint* soft)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    INode* node = dynamic_cast<INode*>(soft);
    if (factory == nullptr || node == nullptr)
        return nullptr;
    IMeshVertex* vertex = factory->createMeshVirtualVertex(node);
    if (vertex != nullptr)
        soft->setVertexId(vertex->queryId());
    return vertex;
}

}  // namespace

IMeshVertex* createVertexAtEdgePoint(IMeshEdge* edge, ISoftPoint* softPoint, double parameter, const double point[3],
                                     int kind, double minEndDistance, double size, ISoftPoint** softPointOut)
{
    if (softPointOut != nullptr)
        *softPointOut = nullptr;
    if (!CFeWorkSpace::hasInstance())
        return nullptr;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();

    ISoftPoint* soft = softPoint;
    bool madeNow = false;
    if (soft == nullptr) {
        if (edge == nullptr || point == nullptr)
            return nullptr;
        const int id = database->queryNextSoftPointId();
        soft = edge->createSoftPointOnEdge(id, kind, parameter, point, minEndDistance > 0.0 ? &minEndDistance : nullptr,
                                           size);
        if (soft == nullptr)
            return nullptr;
        // The edge answers a soft point already close by under its own id.
        madeNow = soft->queryId() == id;
    }
    if (softPointOut != nullptr)
        *softPointOut = soft;
    if (madeNow)
        return makeVertexOf(soft);

    // Virtual vertices have negative ids: any stored id other than 0 names
    // a vertex.  A vertex linked to another (a ridge-curve end) gives none.
    const int stored = soft->queryVertexId();
    if (stored != 0)
        if (IMeshVertex* vertex = database->findMeshVertex(stored))
            return vertex->queryNumLinkedVertices() > 0 ? nullptr : vertex;
    return makeVertexOf(soft);
}
