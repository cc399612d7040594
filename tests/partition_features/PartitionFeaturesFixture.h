// A partitioner over a small triangle surface, prepared as the partition
// run prepares it before its feature passes (normals, corner angles, edges,
// edge counts), with report channel 1 captured.
#ifndef QOR_TEST_PARTITION_FEATURES_FIXTURE_H
#define QOR_TEST_PARTITION_FEATURES_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "ReferencePartitionSurfaces.h"
#include "ReportCaptureTestBase.h"

// A triangle surface as flat arrays (0-based node indices).
struct FeatureSurface {
    std::vector<double> xyz;
    std::vector<int> tris;
    std::vector<int> nodeLabels;  // empty: none given
    std::vector<int> triLabels;   // empty: none given

    int nodes() const { return static_cast<int>(xyz.size() / 3); }
    int triangles() const { return static_cast<int>(tris.size() / 3); }
    int addNode(double x, double y, double z)
    {
        xyz.insert(xyz.end(), {x, y, z});
        return nodes() - 1;
    }
    void addTriangle(int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); }
};

// The host's surface with its ids as labels (triangle-only surfaces).
inline FeatureSurface featureSurfaceFromHost(const qorhost::ReferencePartitionSurface& host)
{
    FeatureSurface s;
    s.xyz = host.xyz;
    s.tris = host.triangleIndices();
    s.nodeLabels = host.nodeIds;
    s.triLabels = host.elementIds;
    return s;
}

// Count of non-overlapping occurrences of a text.
inline int featureCountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class PartitionFeaturesTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void TearDown() override
    {
        m_pzPartitioner.reset();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // A fresh partitioner holding the surface with normals, angles, edges
    // and edge counts built.
    AMeshPartitioner& prepare(const FeatureSurface& s)
    {
        m_pzPartitioner = std::make_unique<AMeshPartitioner>();
        AMeshPartitioner& p = *m_pzPartitioner;
        p.setInputMesh(s.nodes(), s.nodeLabels.empty() ? nullptr : s.nodeLabels.data(), s.xyz.data(),
                       s.triangles(), s.triLabels.empty() ? nullptr : s.triLabels.data(), s.tris.data());
        EXPECT_FALSE(p.computeTriangleNormals());
        EXPECT_EQ(0, p.computeTriangleAngles());
        p.buildEdges();
        p.countFreeAndNonManifoldEdges();
        return p;
    }

    // As prepare, then the input checks and the host feature edges with the
    // given feature-angle cosine.
    AMeshPartitioner& classify(const FeatureSurface& s, double cosFeatureDA)
    {
        AMeshPartitioner& p = prepare(s);
        p.m_dCosFeatureDA = cosFeatureDA;
        p.m_dCosLowerBoundDA = 0.94;
        p.classifyInputEdges();
        p.markInactiveEdges();
        p.markApplicationFeatureEdges();
        return p;
    }

    std::unique_ptr<AMeshPartitioner> m_pzPartitioner;
};

#endif
