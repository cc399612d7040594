// A small mesh made by the element factory, as a mesher makes one: real
// nodes (one of them a hard point, one a dropped mid-node) and triangles with
// their element edges and faces, on mesh entities filed in the mesh database
// and the topology registry.  Used by the tests of releasing the mesh.
#ifndef QUERY_FACTORY_MESH_H
#define QUERY_FACTORY_MESH_H

#include <algorithm>
#include <vector>

#include "CFemFactory.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "INode.h"
#include "INodeLine.h"
#include "QueryTestMesh.h"

namespace query_test {

// A vertex whose node is the first of its own list.
struct ListVertex : Vertex {
    using Vertex::Vertex;
    INode* queryNode() const override { return nodes.empty() ? nullptr : nodes.front(); }
};

// Edges and faces whose "all nodes" are their own nodes and those of their
// bounding entities, read from the lists each time.
template <class Base>
struct ListEntity : Base {
    using Base::Base;
    std::vector<INode*> gather() const
    {
        std::vector<INode*> zAll(this->nodes.begin(), this->nodes.end());
        for (IMeshGeometry* pzBound : this->bounds)
            if (const NodeList* pzList = pzBound->getNodeList())
                zAll.insert(zAll.end(), pzList->begin(), pzList->end());
        std::sort(zAll.begin(), zAll.end());
        zAll.erase(std::unique(zAll.begin(), zAll.end()), zAll.end());
        return zAll;
    }
    int copyAll(INode** out) const
    {
        const std::vector<INode*> zAll = gather();
        std::copy(zAll.begin(), zAll.end(), out);
        return static_cast<int>(zAll.size());
    }
    HardPointList hardPoints() const
    {
        HardPointList zHard;
        for (INode* pzNode : gather())
            if (auto* pzHardPoint = dynamic_cast<IHardPoint*>(pzNode))
                zHard.push_back(pzHardPoint);
        return zHard;
    }
};

// An edge's node chain, and a face's all-node list, as the query object
// reads them.
struct ListEdge : ListEntity<Edge> {
    using ListEntity::ListEntity;
    int queryNumChainNodes() override { return static_cast<int>(gather().size()); }
    int getNodeChain(INode** out) override { return copyAll(out); }
    void queryHardPoints(HardPointList& out) override { out = hardPoints(); }
};
struct ListFace : ListEntity<Face> {
    using ListEntity::ListEntity;
    int queryNumAllNodes() override { return static_cast<int>(gather().size()); }
    int getAllNodes(INode** out) override { return copyAll(out); }
    void getHardPointNodes(HardPointList& out) override { out = hardPoints(); }
};

// Vertices 1, 2, 3 (node of vertex 1 a hard point of host id 55), edge 11
// (1-2, dropped mid-node), edge 12 (2-3, one node), face 21 (edges 11 and
// 12, one interior node, two triangles), volume 31 (face 21).  Edge 11 owns
// a third triangle.  Node line 1 runs through the face's triangle corners.
struct FactoryMesh {
    FactoryMesh()
    {
        CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
        CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
        CFemFactory* pzFactory = CFemFactory::getInstance();
        for (int i = 1; i <= 3; ++i) {
            apVertices[i] = new ListVertex(i, i);
            pzDb->addMeshVertex(apVertices[i]);
            pzApp->addMeshVertex(apVertices[i]);
        }
        pzEdge11 = new ListEdge(1, 11);
        pzEdge12 = new ListEdge(2, 12);
        pzFace = new ListFace(1, 21);
        pzVolume = new Volume(1, 31);
        for (Edge* pzEdge : {static_cast<Edge*>(pzEdge11), static_cast<Edge*>(pzEdge12)}) {
            pzDb->addMeshEdge(pzEdge);
            pzApp->addMeshEdge(pzEdge);
        }
        pzDb->addMeshFace(pzFace);
        pzApp->addMeshFace(pzFace);
        pzDb->addMeshVolume(pzVolume);
        pzApp->addMeshVolume(pzVolume);
        pzEdge11->bounds = {apVertices[1], apVertices[2]};
        pzEdge12->bounds = {apVertices[2], apVertices[3]};
        pzFace->bounds = {pzEdge11, pzEdge12};
        pzVolume->bounds = {pzFace};
        pzVolume->faces = {pzFace};

        const double p1[3] = {0, 0, 0}, p4[3] = {0.5, 0, 0};
        apNodes[1] = dynamic_cast<INode*>(pzFactory->createHardPoint(55, p1));
        apNodes[2] = pzFactory->createNode(1.0, 0.0, apVertices[2]);
        apNodes[3] = pzFactory->createNode(1.0, 1.0, apVertices[3]);
        apNodes[4] = pzFactory->createDropMidNode(p4);
        apNodes[5] = pzFactory->createNode(1.0, 0.5, pzEdge12);
        apNodes[6] = pzFactory->createNode(0.6, 0.3, pzFace);
        for (int i = 1; i <= 3; ++i)
            apVertices[i]->nodes.push_back(apNodes[i]);
        pzEdge11->nodes.push_back(apNodes[4]);
        pzEdge12->nodes.push_back(apNodes[5]);
        pzFace->nodes.push_back(apNodes[6]);

        pzFace->elements.push_back(tria(1, 4, 6));
        pzFace->elements.push_back(tria(4, 2, 6));
        pzEdge11->elements.push_back(tria(1, 4, 3));
        pzVolume->elements.push_back(pzFace->elements.front());

        pzLine = pzFactory->createNodeLine(0);
        for (int i : {1, 4, 2})
            pzLine->appendNode(apNodes[i]);
    }

    IElement* tria(int a, int b, int c)
    {
        INode* apCorners[3] = {apNodes[a], apNodes[b], apNodes[c]};
        return CFemFactory::getInstance()->createTria(apCorners);
    }

    // Every element edge of the database.
    static std::vector<IElementEdge*> allElementEdges()
    {
        CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
        std::vector<IElementEdge*> zEdges(static_cast<size_t>(pzDb->queryElementEdgeCount()));
        zEdges.resize(static_cast<size_t>(pzDb->queryAllElementEdges(zEdges.data())));
        return zEdges;
    }

    INode* apNodes[7] = {};
    ListVertex* apVertices[4] = {};
    ListEdge* pzEdge11 = nullptr;
    ListEdge* pzEdge12 = nullptr;
    ListFace* pzFace = nullptr;
    Volume* pzVolume = nullptr;
    INodeLine* pzLine = nullptr;
};

}  // namespace query_test

#endif
