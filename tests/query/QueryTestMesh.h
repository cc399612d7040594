// Mesh entities for the result query tests: each keeps its own node list,
// element list and bounding entities, and is filed in the mesh database and
// the topology registry.
#ifndef QUERY_TEST_MESH_H
#define QUERY_TEST_MESH_H

#include <algorithm>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "MeshGeometryAdapter.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "MeshVolumeAdapter.h"

namespace query_test {

// Gives the tests mesh entities whose answers come from plain public lists that a test fills
// directly. MeshEntity serves the ids, nodes, elements and bounds, while Vertex, Edge, Face and
// Volume fix the dimension from 0 to 3 and add what is special to their kind. A Volume also
// gathers the nodes of its faces, afresh at each call, so later changes to a face are seen. The
// add functions file one and the same object in both workspaces.
template <class Primary>
struct MeshEntity : Primary, qorhost::MeshGeometryAdapter {
    // Both ids are plain ints, so mind the order: the workspace id comes first, then the host's
    // id.
    MeshEntity(int id, int appId, int dimension) : m_iId(id), m_iAppId(appId), m_iDimension(dimension) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iAppId; }
    int queryDimension() const override { return m_iDimension; }
    // Takes every occurrence out of the list and does not delete the node. A node that is not
    // listed is no error; the answer is 0 either way.
    int removeNode(INode* node) override
    {
        nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
        return 0;
    }
    int removeElement(IElement* element) override
    {
        elements.erase(std::remove(elements.begin(), elements.end(), element), elements.end());
        return 0;
    }
    // Does nothing: the node is neither deleted nor taken off the list, and the answer is still 0.
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
    // Hands out the live list and not a copy; an entity without nodes gives an empty list, not
    // null.
    NodeList* getNodeList() override { return &nodes; }
    MeshElementList* getElementList() override { return &elements; }
    int queryNumBounds() const override { return static_cast<int>(bounds.size()); }
    // The caller must supply room for queryNumBounds() pointers.
    int queryBoundingGeometries(IMeshGeometry** out) const override
    {
        std::copy(bounds.begin(), bounds.end(), out);
        return static_cast<int>(bounds.size());
    }

    int m_iId, m_iAppId, m_iDimension;
    NodeList nodes;
    MeshElementList elements;
    // Bare pointers, not owned: the bounding entities have to outlive their use here.
    std::vector<IMeshGeometry*> bounds;
};

struct Vertex : MeshEntity<qorhost::MeshVertexAdapter> {
    Vertex(int id, int appId) : MeshEntity(id, appId, 0) {}
    int queryDisplayId() const override { return m_iAppId; }
};
struct Edge : MeshEntity<qorhost::MeshEdgeAdapter> {
    Edge(int id, int appId) : MeshEntity(id, appId, 1) {}
};
struct Face : MeshEntity<qorhost::MeshFaceAdapter> {
    Face(int id, int appId) : MeshEntity(id, appId, 2) {}
    int queryMeshState() override { return status; }
    unsigned int queryMeshFaceStatus() override { return flags; }
    bool isRepairFace() override { return false; }
    // Set by the tests to choose the answers of queryMeshState and, with flags,
    // queryMeshFaceStatus.
    int status = 0;
    unsigned int flags = 0;
};
struct Volume : MeshEntity<qorhost::MeshVolumeAdapter> {
    Volume(int id, int appId) : MeshEntity(id, appId, 3) {}
    int queryNumFaces() const override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) const override
    {
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }
    // Own nodes, then the distinct nodes of the faces not among them, in
    // ascending id (each face's own all-node list).
    int queryNumMeshNodes() override { return getMeshNodes(nullptr); }
    // With a null out it only counts, which is how queryNumMeshNodes gets its result, so both
    // agree.
    int getMeshNodes(INode** out) override
    {
        std::vector<INode*> zFaceNodes;
        for (IMeshFace* pzFace : faces) {
            // A negative count would turn into a huge size in the cast, so it is raised to 0. The
            // list is then cut to the number of nodes actually written.
            std::vector<INode*> zAll(static_cast<size_t>(std::max(pzFace->queryNumAllNodes(), 0)));
            zAll.resize(static_cast<size_t>(pzFace->getAllNodes(zAll.data())));
            for (INode* pzNode : zAll)
                if (std::find(nodes.begin(), nodes.end(), pzNode) == nodes.end())
                    zFaceNodes.push_back(pzNode);
        }
        // Sorting puts the repeats of a node shared by several faces side by side, as unique
        // needs. Faces with nodes {2, 5} and {5, 3} give 2, 3, 5.
        std::sort(zFaceNodes.begin(), zFaceNodes.end(),
                  [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
        zFaceNodes.erase(std::unique(zFaceNodes.begin(), zFaceNodes.end()), zFaceNodes.end());
        if (out != nullptr) {
            // Own nodes come first, in stored order: own node 7 with the face nodes above gives 7,
            // 2, 3, 5.
            INode** next = std::copy(nodes.begin(), nodes.end(), out);
            std::copy(zFaceNodes.begin(), zFaceNodes.end(), next);
        }
        return static_cast<int>(nodes.size() + zFaceNodes.size());
    }
    std::vector<IMeshFace*> faces;
};

// Made with new and filed in both registries; the mesh database deletes them.
inline Vertex* addVertex(int id, int appId)
{
    auto* p = new Vertex(id, appId);
    CFeWorkSpace::getInstance()->addMeshVertex(p);
    CAppWorkSpace::getInstance()->addMeshVertex(p);
    // Valid until the mesh database is deleted; the caller must not delete it.
    return p;
}
inline Edge* addEdge(int id, int appId)
{
    auto* p = new Edge(id, appId);
    CFeWorkSpace::getInstance()->addMeshEdge(p);
    CAppWorkSpace::getInstance()->addMeshEdge(p);
    return p;
}
inline Face* addFace(int id, int appId)
{
    auto* p = new Face(id, appId);
    CFeWorkSpace::getInstance()->addMeshFace(p);
    CAppWorkSpace::getInstance()->addMeshFace(p);
    return p;
}
inline Volume* addVolume(int id, int appId)
{
    // Starts with empty lists; the caller fills bounds and faces separately.
    auto* p = new Volume(id, appId);
    CFeWorkSpace::getInstance()->addMeshVolume(p);
    CAppWorkSpace::getInstance()->addMeshVolume(p);
    return p;
}

}  // namespace query_test

#endif
