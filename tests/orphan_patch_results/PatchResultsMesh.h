// An orphan patch of two input elements and the new mesh of its two virtual
// faces, as a remesh leaves them: faces filed in the mesh database and the
// topology registry under host ids 1 and 2, factory nodes with their (u,v)
// on the face that made them, and factory elements.
//
// Input: the reference host's unit-square quad (patch 7).  New mesh: face 1 holds quad 201 (nodes 1 2 3 4), face 2
// triangle 202 (nodes 2 5 3); nodes 2 and 3 lie on both faces.
#ifndef PATCH_RESULTS_MESH_H
#define PATCH_RESULTS_MESH_H

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "AOrphanElementPatch.h"
#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "GroundTruthVectors.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "TriangleMapAdapter.h"
#include "ReferenceOrphanPatches.h"
#include "MeshFaceAdapter.h"
#include "MeshGeometryAdapter.h"

namespace patch_results_test {

// A flat map of nodes with given (u,v).
struct UVMap : qorhost::TriangleMapAdapter {
    std::vector<double> uv;
    int GetNumNodes() override { return static_cast<int>(uv.size() / 2); }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 0; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int node, double out[2]) override
    {
        out[0] = uv[2 * static_cast<size_t>(node)];
        out[1] = uv[2 * static_cast<size_t>(node) + 1];
    }
};

// A virtual face: all its nodes, its own elements, a triangle map, and the
// ground-truth record slot.  onRecord runs before the record is read (a
// test makes it throw).
struct PatchFace : qorhost::MeshFaceAdapter, qorhost::MeshGeometryAdapter {
    PatchFace(int id, int appId) : m_iId(id), m_iAppId(appId) {}
    ~PatchFace() override { delete record; }

    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iAppId; }
    int queryDimension() const override { return 2; }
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
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
    NodeList* getNodeList() override { return &nodes; }
    MeshElementList* getElementList() override { return &elements; }
    int queryNumBounds() const override { return 0; }
    int queryBoundingGeometries(IMeshGeometry**) const override { return 0; }

    int queryNumAllNodes() override { return static_cast<int>(nodes.size()); }
    int getAllNodes(INode** out) override
    {
        std::copy(nodes.begin(), nodes.end(), out);
        return static_cast<int>(nodes.size());
    }
    int queryNumElements() override { return static_cast<int>(elements.size()); }
    int getElements(IElement** out) override
    {
        std::copy(elements.begin(), elements.end(), out);
        return static_cast<int>(elements.size());
    }
    ITriangleMap* getTriangleMap() override
    {
        if (onMap)
            onMap();
        return map;
    }
    // No map of its own from loading.
    ITriangleMap* getLoadedTriangleMap() override { return nullptr; }
    IFace* queryGeomFace() override { return nullptr; }
    IMeshFace* queryBaseFace() override { return this; }
    GroundTruthVectors* getGroundTruthVectors() override
    {
        if (onRecord)
            onRecord();
        return record;
    }
    void setGroundTruthVectors(GroundTruthVectors* value) override
    {
        // As a real face: the replaced record is freed.
        if (value != record)
            delete record;
        record = value;
    }

    int m_iId, m_iAppId;
    NodeList nodes;
    MeshElementList elements;
    ITriangleMap* map = nullptr;
    GroundTruthVectors* record = nullptr;
    std::function<void()> onMap, onRecord;
};

inline PatchFace* addPatchFace(int id, int appId)
{
    auto* p = new PatchFace(id, appId);
    CFeWorkSpace::getInstance()->addMeshFace(p);
    CAppWorkSpace::getInstance()->addMeshFace(p);
    return p;
}

struct PatchResultsMesh {
    // frozenPairs: host node ids of the frozen boundary edges, 2 per edge;
    // faceIds: the patch's face list.
    explicit PatchResultsMesh(std::vector<int> frozenPairs = {}, std::vector<int> faceIds = {1, 2})
    {
        input = qorhost::ReferenceOrphanPatch::unitSquareQuad();
        input.frozenPairs = std::move(frozenPairs);
        patch = CFemFactory::getInstance()->createOrphanElementPatch(
            input.patchId, input.numElements(), input.elementIds.data(), input.nodesPerElement.data(),
            input.connectivity.data(), input.numNodes(), input.nodeIds.data(), input.xyz.data(), &input.nodeIndex,
            &input.nodeId, &input.elementIndex, &input.elementId, input.definition, input.holeData,
            input.frozenEdges());
        CFeWorkSpace::getInstance()->addOrphanElementPatch(input.patchId, patch);

        faceA = addPatchFace(1, 1);
        faceB = addPatchFace(2, 2);
        const double adNew[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}};
        for (int i = 0; i < 5; ++i) {
            PatchFace* pzOwner = i == 4 ? faceB : faceA;
            nodes[i + 1] = CFemFactory::getInstance()->createNodeWithId(i + 1, adNew[i][0], adNew[i][1], pzOwner);
            nodes[i + 1]->setCoordinates(adNew[i]);
        }
        faceA->nodes = {nodes[1], nodes[2], nodes[3], nodes[4]};
        faceB->nodes = {nodes[2], nodes[3], nodes[5]};
        INode* apQuad[4] = {nodes[1], nodes[2], nodes[3], nodes[4]};
        INode* apTria[3] = {nodes[2], nodes[5], nodes[3]};
        faceA->elements.push_back(CFemFactory::getInstance()->createQuadWithId(201, apQuad));
        faceB->elements.push_back(CFemFactory::getInstance()->createTriaWithId(202, apTria));
        patch->addFaces(static_cast<int>(faceIds.size()), faceIds.data());
    }

    // Gives nodes 2 and 3 their (u,v) on face 2 as well.
    void shareBoundaryNodes()
    {
        nodes[2]->setParametricLocation(faceB, 1.0, 0.0);
        nodes[3]->setParametricLocation(faceB, 1.0, 1.0);
    }

    qorhost::ReferenceOrphanPatch input;
    AOrphanElementPatch* patch = nullptr;
    PatchFace* faceA = nullptr;
    PatchFace* faceB = nullptr;
    INode* nodes[6] = {};
};

}  // namespace patch_results_test

#endif
