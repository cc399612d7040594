// A small volumizer mesh in the state the merge works on: built from host
// arrays, its elements dealt into domains, and every domain entered in the
// mesh's nodeDomains and edgeDomains entries of its nodes and edges, as the
// extrusion phase leaves them.  Side tables are then set by each test.
#ifndef QOR_TEST_SUBSTITUTESCENE_H
#define QOR_TEST_SUBSTITUTESCENE_H

#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolMesh.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SubstituteSceneNode {
    int id;
    double x, y, z;
};

struct SubstituteScene {
    std::unique_ptr<KWZRuvVolMesh> mesh;
    std::map<int, KWZNodePtr> byId;
    std::vector<KWZDomainPtr> domain;

    // Nodes by host id, elements by label (quadrilaterals first, then triangles).
    KWZNodePtr Node(int id) const { return byId.at(id); }
    KWZElementPtr Element(int label) const
    {
        for (const KWZElementPtr& e : mesh->elements)
            if (e->label == label)
                return e;
        return {};
    }
    // The mesh's edge over the two nodes, empty when there is none.
    KWZEdgePtr MeshEdge(const KWZNodePtr& a, const KWZNodePtr& b) const
    {
        const KWZEdgePtr key = KWZCftMake<KWZNIB3DEdge>(a, b);
        const auto it = mesh->edges.find(key);
        return it == mesh->edges.end() ? KWZEdgePtr() : *it;
    }
    KWZEdgePtr MeshEdge(int a, int b) const { return MeshEdge(Node(a), Node(b)); }
    // The edge of the element's edge list over the two nodes.
    static KWZEdgePtr ElementEdge(const KWZElementPtr& e, const KWZNodePtr& a, const KWZNodePtr& b)
    {
        const KWZNIB3DEdge key(a, b);
        for (const KWZEdgePtr& g : e->edges)
            if (g->SameNodes(key))
                return g;
        return {};
    }
};

// domainLabels: for each domain, the labels of its elements.
inline SubstituteScene MakeSubstituteScene(const std::vector<SubstituteSceneNode>& nodes,
                                           const std::vector<int>& triangles, const std::vector<int>& quadrilaterals,
                                           const std::vector<std::vector<int>>& domainLabels)
{
    std::vector<int> ids;
    std::vector<double> xyz;
    for (const SubstituteSceneNode& n : nodes) {
        ids.push_back(n.id);
        xyz.insert(xyz.end(), {n.x, n.y, n.z});
    }
    SubstituteScene scene;
    scene.mesh = KWZRuvVolMeshFromArrays(static_cast<int>(ids.size()), ids.data(), xyz.data(),
                                         static_cast<int>(triangles.size() / 3), triangles.data(),
                                         static_cast<int>(quadrilaterals.size() / 4), quadrilaterals.data());
    for (const KWZNodePtr& n : scene.mesh->nodes)
        scene.byId[n->hostId] = n;
    for (const std::vector<int>& labels : domainLabels) {
        KWZElementList list;
        for (int label : labels)
            list.push_back(scene.Element(label));
        KWZEdgeHashSet junctionEdges(scene.mesh->nonManifoldEdges.begin(), scene.mesh->nonManifoldEdges.end());
        KWZDomainPtr d = KWZCftMake<KWZRuvVolDomain>(std::move(list), std::move(junctionEdges));
        scene.mesh->domains.push_back(d);
        for (const KWZNodePtr& n : d->nodes)
            scene.mesh->nodeDomains[n].push_back(d);
        for (const KWZEdgePtr& g : d->edges)
            scene.mesh->edgeDomains[g].push_back(d);
        scene.domain.push_back(d);
    }
    return scene;
}

// Keeps what the merge hands to its reporter.
class SubstituteRecordingReporter : public KWZRuvVolProgressReporter {
public:
    void ReportMessage(const char* text) override { messages += text; }
    void Flush() override { ++flushes; }
    std::string messages;
    int flushes = 0;
};

#endif
