// Helpers of the extrusion tests: small shells given as host arrays, a
// domain over all their elements, a reporter that records its messages, and
// checks of the tables and of the skin that the extrusion builds.
#ifndef QOR_TEST_EXTRUDE_FIXTURE_H
#define QOR_TEST_EXTRUDE_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolMesh.h"

// A shell as a host hands it over.
struct ExtrudeShell {
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<int> triangles;
    std::vector<int> quadrilaterals;

    std::unique_ptr<KWZRuvVolMesh> Mesh() const
    {
        return KWZRuvVolMeshFromArrays(static_cast<int>(ids.size()), ids.data(), xyz.data(),
                                       static_cast<int>(triangles.size() / 3), triangles.data(),
                                       static_cast<int>(quadrilaterals.size() / 4), quadrilaterals.data());
    }
    // Every coordinate multiplied by the factor.
    ExtrudeShell Scaled(double factor) const
    {
        ExtrudeShell copy = *this;
        for (double& v : copy.xyz)
            v *= factor;
        return copy;
    }
};

// A plate of nx by ny unit quadrilaterals in z = 0 (normal +z), node ids
// from 1 row by row; as triangles each square is split along its diagonal.
inline ExtrudeShell ExtrudePlate(int nx, int ny, bool asTriangles)
{
    ExtrudeShell shell;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            shell.ids.push_back(1 + i + j * (nx + 1));
            shell.xyz.insert(shell.xyz.end(), {double(i), double(j), 0.0});
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = 1 + i + j * (nx + 1);
            const int b = a + 1;
            const int c = b + nx + 1;
            const int d = a + nx + 1;
            if (asTriangles)
                shell.triangles.insert(shell.triangles.end(), {a, b, c, a, c, d});
            else
                shell.quadrilaterals.insert(shell.quadrilaterals.end(), {a, b, c, d});
        }
    return shell;
}

// A domain over every element of the mesh, as the split builds it.
inline KWZDomainPtr ExtrudeDomainOf(const KWZRuvVolMesh& mesh)
{
    KWZElementList elements = mesh.elements;
    KWZEdgeHashSet nonManifold(mesh.nonManifoldEdges.begin(), mesh.nonManifoldEdges.end());
    return KWZCftMake<KWZRuvVolDomain>(std::move(elements), std::move(nonManifold));
}

class ExtrudeRecordingReporter : public KWZRuvVolProgressReporter {
public:
    void ReportMessage(const char* text) override { messages.emplace_back(text); }
    void Flush() override { ++flushes; }
    std::vector<std::string> messages;
    int flushes = 0;
};

inline KWZNodePtr ExtrudeNodeById(const KWZRuvVolMesh& mesh, int id)
{
    for (const KWZNodePtr& node : mesh.nodes)
        if (node->hostId == id)
            return node;
    return {};
}

inline double ExtrudeDistance(const KWZNodePtr& a, const KWZVec3& p) { return KWZVecDistance(a->Position(), p); }

// Elements of the domain that the extrusion made (not in the shell list).
inline KWZElementList ExtrudeCreated(const KWZRuvVolDomain& domain, const KWZElementList& shell)
{
    const KWZElementSet before(shell.begin(), shell.end());
    KWZElementList created;
    for (const KWZElementPtr& element : domain.elements)
        if (before.count(element) == 0)
            created.push_back(element);
    return created;
}

// Every element's edges join its consecutive nodes, and every node pair
// used by an edge of the elements is used by exactly two of them.
inline void ExpectClosedSkin(const KWZElementList& elements)
{
    std::map<std::pair<int, int>, int> uses;
    for (const KWZElementPtr& element : elements) {
        const std::size_t n = element->nodes.size();
        ASSERT_EQ(n, element->edges.size()) << "element " << element->label;
        for (std::size_t k = 0; k < n; ++k) {
            const KWZNodePtr& a = element->nodes[k];
            const KWZNodePtr& b = element->nodes[(k + 1) % n];
            ASSERT_TRUE(a && b);
            bool found = false;
            for (const KWZEdgePtr& edge : element->edges)
                found = found || (edge->First() == a && edge->Second() == b) ||
                        (edge->First() == b && edge->Second() == a);
            EXPECT_TRUE(found) << "element " << element->label << " lacks the edge of its side " << k;
            ++uses[std::minmax(a->serial, b->serial)];
        }
    }
    for (const auto& entry : uses)
        EXPECT_EQ(2, entry.second) << "node pair " << entry.first.first << "-" << entry.first.second;
}

// The domain's incidence tables hold every element at its nodes and edges,
// every edge at both its ends, and the nodes and edges of every element.
inline void ExpectConsistentTables(KWZRuvVolDomain& domain)
{
    for (const KWZElementPtr& element : domain.elements) {
        for (const KWZNodePtr& node : element->nodes) {
            EXPECT_EQ(1u, domain.nodes.count(node));
            EXPECT_EQ(1u, domain.nodeElements[node].count(element)) << "element " << element->label;
        }
        for (const KWZEdgePtr& edge : element->edges) {
            EXPECT_EQ(1u, domain.edges.count(edge));
            EXPECT_EQ(1u, domain.edgeElements[edge].count(element)) << "element " << element->label;
        }
    }
    for (const KWZEdgePtr& edge : domain.edges) {
        EXPECT_EQ(1u, domain.nodeEdges[edge->First()].count(edge));
        EXPECT_EQ(1u, domain.nodeEdges[edge->Second()].count(edge));
    }
    for (const auto& entry : domain.nodeEdges)
        for (const KWZEdgePtr& edge : entry.second)
            EXPECT_TRUE(edge->First() == entry.first || edge->Second() == entry.first)
                << "an edge listed at a node it does not end at";
}

#endif
