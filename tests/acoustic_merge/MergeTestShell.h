// A small volumizer mesh built from host arrays, with hand-made domains and
// side copies, for driving the merge walk step by step; and a reporter that
// keeps what it is given.
#ifndef QOR_TEST_MERGE_TEST_SHELL_H
#define QOR_TEST_MERGE_TEST_SHELL_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolMesh.h"

namespace mergetest {

const double kTol = 1e-7;
const double kPi = 3.14159265358979323846;

class RecordingReporter : public KWZRuvVolProgressReporter {
public:
    void ReportMessage(const char* text) override { lines.emplace_back(text); }
    void Flush() override { ++flushes; }

    std::vector<std::string> lines;
    int flushes = 0;
};

// Side copies that a test gives one domain for one node.
struct Copies {
    KWZNodePtr a;
    KWZNodePtr b;
};

class Shell {
public:
    // Nodes with ids 1, 2, ... at the given points; triangles and
    // quadrilaterals by node id.
    Shell(const std::vector<KWZVec3>& points, const std::vector<int>& triangles,
          const std::vector<int>& quadrilaterals = {})
    {
        std::vector<int> ids;
        std::vector<double> xyz;
        for (size_t i = 0; i < points.size(); ++i) {
            ids.push_back(static_cast<int>(i) + 1);
            xyz.insert(xyz.end(), points[i].begin(), points[i].end());
        }
        mesh = KWZRuvVolMeshFromArrays(static_cast<int>(ids.size()), ids.data(), xyz.data(),
                                       static_cast<int>(triangles.size() / 3), triangles.data(),
                                       static_cast<int>(quadrilaterals.size() / 4), quadrilaterals.data());
    }

    KWZNodePtr node(int id) const
    {
        for (const KWZNodePtr& n : mesh->nodes)
            if (n->hostId == id)
                return n;
        ADD_FAILURE() << "no node " << id;
        return {};
    }

    KWZEdgePtr edge(int a, int b) const
    {
        const KWZNodePtr na = node(a);
        const KWZNodePtr nb = node(b);
        for (const KWZEdgePtr& e : mesh->nodeEdges.at(na))
            if (e->GetOtherNode(na) == nb)
                return e;
        ADD_FAILURE() << "no edge " << a << "-" << b;
        return {};
    }

    // Declares the edge a junction edge (whatever its element count).
    void markNonManifold(int a, int b) { mesh->nonManifoldEdges.push_back(edge(a, b)); }

    KWZDomainPtr addDomain()
    {
        KWZDomainPtr domain(new KWZRuvVolDomain(KWZElementList{}, KWZEdgeHashSet{}));
        mesh->domains.push_back(domain);
        return domain;
    }

    // Gives the domain side copies of the node at the given points (a copy
    // is left out when its point is missing) and lists the domain at the
    // node and at its copies.
    Copies giveCopies(const KWZDomainPtr& domain, const KWZNodePtr& source, const KWZVec3* a, const KWZVec3* b)
    {
        Copies copies;
        if (a) {
            copies.a = KWZMakeNode(*a);
            domain->sideANodes[source] = copies.a;
            mesh->nodes.insert(copies.a);
            mesh->nodeDomains[copies.a].push_back(domain);
        }
        if (b) {
            copies.b = KWZMakeNode(*b);
            domain->sideBNodes[source] = copies.b;
            mesh->nodes.insert(copies.b);
            mesh->nodeDomains[copies.b].push_back(domain);
        }
        mesh->nodeDomains[source].push_back(domain);
        return copies;
    }

    // A duplicate of the source node in the domain (as unzipping makes).
    KWZNodePtr addDuplicate(const KWZDomainPtr& domain, const KWZNodePtr& source)
    {
        KWZNodePtr copy = KWZMakeNode(source->Position());
        domain->nodeDuplicates[source].push_back(copy);
        domain->duplicateNodes.insert(copy);
        mesh->nodes.insert(copy);
        return copy;
    }

    KWZRuvVolJunction gather(int id, KWZRuvVolProgressReporter* reporter = nullptr)
    {
        KWZRuvVolJunction junction;
        junction.node = node(id);
        mesh->GatherJunction(junction, reporter, kTol);
        return junction;
    }

    std::unique_ptr<KWZRuvVolMesh> mesh;
};

} // namespace mergetest

#endif
