// A partitioner object of its own (not the process-wide instance) over one
// triangle surface, taken through the run's first passes by hand: normals,
// angles, edges, edge classes, host edges, strong feature edges and feature
// nodes.  Tests change dihedral cosines or angle defects between the steps
// to shape the feature network they want, then call one pass.
#ifndef QOR_TEST_PARTITION_PATHS_FIXTURE_H
#define QOR_TEST_PARTITION_PATHS_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "MeshGeometryTestBase.h"
#include "ReportCaptureTestBase.h"

// Occurrences of a text in a log.
inline int countPathsLines(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class PartitionPathsTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void TearDown() override
    {
        m_pzPartitioner.reset();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // Loads the surface and runs the geometric and edge-class passes.
    AMeshPartitioner& load(const std::vector<double>& xyz, const std::vector<int>& tris, double cosFeatureDA = 0.5,
                           double cosLowerBoundDA = 0.94, double featureNodeTA = 60.0)
    {
        m_pzPartitioner = std::make_unique<AMeshPartitioner>();
        AMeshPartitioner& p = *m_pzPartitioner;
        p.setInputMesh(static_cast<int>(xyz.size() / 3), nullptr, xyz.data(), static_cast<int>(tris.size() / 3),
                       nullptr, tris.data());
        p.m_dCosFeatureDA = cosFeatureDA;
        p.m_dCosLowerBoundDA = cosLowerBoundDA;
        p.m_dFeatureNodeTA = featureNodeTA;
        EXPECT_FALSE(p.computeTriangleNormals());
        EXPECT_EQ(0, p.computeTriangleAngles());
        p.buildEdges();
        p.countFreeAndNonManifoldEdges();
        p.classifyInputEdges();
        p.markInactiveEdges();
        if (p.m_nFreeEdges == 0 && p.m_nNonManifoldEdges == 0)
            p.m_nHoles = (2 - p.computeEulerCharacteristic()) / 2;
        return p;
    }

    // The host edges, the strong feature edges and the feature nodes.
    void selectFeatures()
    {
        AMeshPartitioner& p = *m_pzPartitioner;
        p.markApplicationFeatureEdges();
        p.findUnconditionallyStrongFeatureEdges();
        p.buildFeatureNodes();
    }

    AMeshPartitioner& part() { return *m_pzPartitioner; }

    int edge(int a, int b) { return part().findEdgeBetweenNodes(a, b); }
    void setCos(int a, int b, double c)
    {
        const int e = edge(a, b);
        ASSERT_GE(e, 0) << a << "-" << b;
        part().m_adEdgeCosDA[static_cast<size_t>(e)] = c;
    }
    int flags(int a, int b)
    {
        const int e = edge(a, b);
        return e < 0 ? -1 : part().m_aiEdgeFlags[static_cast<size_t>(e)];
    }
    bool isFeatureEdge(int a, int b) { return part().m_mapEdgeToFeatureEdge.count(edge(a, b)) == 1; }
    int incidentCount(int node)
    {
        const auto found = part().m_mapNodeToFeatureNode.find(node);
        return found == part().m_mapNodeToFeatureNode.end()
                   ? 0
                   : static_cast<int>(part().m_aaiFeatureNodeEdges[static_cast<size_t>(found->second)].size());
    }
    // Angle defects given by the test (0 everywhere else), so that no pass
    // computes them.
    void setAngleDefects(const std::map<int, double>& defects)
    {
        part().m_adAngleDefect.assign(static_cast<size_t>(part().m_nNodes), 0.0);
        for (const auto& [node, value] : defects)
            part().m_adAngleDefect[static_cast<size_t>(node)] = value;
    }

    // Every feature-list invariant a pass must keep: the list as long as the
    // count, each edge once, the map naming each position, every position
    // in exactly the incident lists of its two end nodes, once each.
    void expectConsistentFeatureLists()
    {
        AMeshPartitioner& p = part();
        ASSERT_EQ(static_cast<size_t>(p.m_nFeatureEdges), p.m_aiFeatureEdges.size());
        ASSERT_EQ(static_cast<size_t>(p.m_nFeatureNodes), p.m_aiFeatureNodes.size());
        ASSERT_EQ(static_cast<size_t>(p.m_nFeatureNodes), p.m_aaiFeatureNodeEdges.size());
        std::set<int> edges(p.m_aiFeatureEdges.begin(), p.m_aiFeatureEdges.end());
        EXPECT_EQ(edges.size(), p.m_aiFeatureEdges.size()) << "an edge is stored twice";
        std::map<int, int> uses;
        for (int f = 0; f < p.m_nFeatureNodes; ++f) {
            const std::vector<int>& list = p.m_aaiFeatureNodeEdges[static_cast<size_t>(f)];
            std::set<int> once(list.begin(), list.end());
            EXPECT_EQ(once.size(), list.size()) << "feature node " << f << " lists a position twice";
            for (const int pos : list) {
                ASSERT_LT(pos, p.m_nFeatureEdges);
                const std::vector<int>& ends = p.m_aaiEdgeNodes[static_cast<size_t>(p.m_aiFeatureEdges[static_cast<size_t>(pos)])];
                EXPECT_TRUE(ends[0] == p.m_aiFeatureNodes[static_cast<size_t>(f)] ||
                            ends[1] == p.m_aiFeatureNodes[static_cast<size_t>(f)]);
                ++uses[pos];
            }
        }
        for (int pos = 0; pos < p.m_nFeatureEdges; ++pos) {
            EXPECT_EQ(2, uses[pos]) << "position " << pos;
            EXPECT_EQ(pos, p.m_mapEdgeToFeatureEdge.at(p.m_aiFeatureEdges[static_cast<size_t>(pos)]));
        }
    }

    static int countOf(const std::string& text, const std::string& what) { return countPathsLines(text, what); }

    std::unique_ptr<AMeshPartitioner> m_pzPartitioner;
};

// A flat grid of n x n unit squares in z = 0, node (i, j) at index
// j * (n + 1) + i, each square split on its (i + 1, j) - (i, j + 1)
// diagonal, all triangles counter-clockwise about +z.
struct PathsGrid {
    explicit PathsGrid(int cells) : n(cells)
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                xyz.push_back(i);
                xyz.push_back(j);
                xyz.push_back(0.0);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                tris.insert(tris.end(), {a, b, d, b, c, d});
            }
    }
    int at(int i, int j) const { return j * (n + 1) + i; }
    int n;
    std::vector<double> xyz;
    std::vector<int> tris;
};

#endif
