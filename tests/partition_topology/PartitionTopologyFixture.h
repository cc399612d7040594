// A partitioner loaded with a reference shell whose feature edges a test
// chooses itself (sharp creases by default), registered with a scripted
// poly container that answers through the Eigen triangle container, and
// checks of the virtual topology built from them.
#ifndef QOR_TEST_PARTITION_TOPOLOGY_FIXTURE_H
#define QOR_TEST_PARTITION_TOPOLOGY_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "MeshGeometryTestBase.h"
#include "ReferencePartitionSurfaces.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPolyContainer.h"
#include "qor/qor_driver.h"
#include "qor_error.h"

namespace partitiontopology {

using qorhost::ReferencePartitionSurface;

class PartitionTopology : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<ReferenceHostTestBase>::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&access);
    }
    void TearDown() override
    {
        AMeshPartitioner::deleteInstance();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // A fresh partitioner over the surface (node ids as labels and element
    // ids as triangle labels unless withLabels is false), with normals,
    // angles, edges, edge cosines and empty flag words.
    AMeshPartitioner& load(const ReferencePartitionSurface& surface, bool withLabels = true,
                           double featureNodeTA = 60.0)
    {
        AMeshPartitioner::deleteInstance();
        IqorMeshPartition* partition = AMeshPartitioner::getInstance();
        const std::vector<int> tris = surface.triangleIndices();
        partition->setInputMesh(surface.numNodes(), withLabels ? surface.nodeIds.data() : nullptr,
                                surface.xyz.data(), surface.numElements(),
                                withLabels ? surface.elementIds.data() : nullptr, tris.data());
        AMeshPartitioner& p = *AMeshPartitioner::queryExistingInstance();
        EXPECT_FALSE(p.computeTriangleNormals());
        EXPECT_EQ(0, p.computeTriangleAngles());
        p.buildEdges();
        p.countFreeAndNonManifoldEdges();
        p.m_aiEdgeFlags.assign(static_cast<size_t>(p.m_nEdges), 0);
        p.m_aiNodeFlags.assign(static_cast<size_t>(p.m_nNodes), 0);
        p.m_adEdgeCosDA.assign(static_cast<size_t>(p.m_nEdges), 0.0);
        for (int e = 0; e < p.m_nEdges; ++e) {
            const std::vector<int>& t = p.m_aaiEdgeTris[static_cast<size_t>(e)];
            if (t.size() != 2)
                continue;
            const double* a = p.m_adTriNormals + 3 * t[0];
            const double* b = p.m_adTriNormals + 3 * t[1];
            p.m_adEdgeCosDA[static_cast<size_t>(e)] = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        }
        p.m_dCosFeatureDA = 0.5;
        p.m_dCosLowerBoundDA = 0.94;
        p.m_dFeatureNodeTA = featureNodeTA;
        return p;
    }

    // A fresh partitioner over the surface taken through the feature passes
    // as the run takes it: input checks, host and beam edges, strong feature
    // edges and feature nodes.
    AMeshPartitioner& loadThroughFeaturePasses(const ReferencePartitionSurface& surface, double cosFeature,
                                               double featureNodeTA, const std::vector<int>& beamPairs = {},
                                               const std::vector<int>& beamValues = {})
    {
        AMeshPartitioner::deleteInstance();
        IqorMeshPartition* partition = AMeshPartitioner::getInstance();
        const std::vector<int> tris = surface.triangleIndices();
        partition->setInputMesh(surface.numNodes(), surface.nodeIds.data(), surface.xyz.data(), surface.numElements(),
                                surface.elementIds.data(), tris.data());
        partition->setBeamFeatureEdges(beamPairs, beamValues);
        AMeshPartitioner& p = *AMeshPartitioner::queryExistingInstance();
        EXPECT_FALSE(p.computeTriangleNormals());
        EXPECT_EQ(0, p.computeTriangleAngles());
        p.buildEdges();
        p.countFreeAndNonManifoldEdges();
        p.m_dCosFeatureDA = cosFeature;
        p.m_dCosLowerBoundDA = 0.94;
        p.m_dFeatureNodeTA = featureNodeTA;
        p.classifyInputEdges();
        p.markInactiveEdges();
        p.markApplicationFeatureEdges();
        p.findUnconditionallyStrongFeatureEdges();
        p.buildFeatureNodes();
        return p;
    }

    // Registers the edges as feature edges in ascending order (feature
    // nodes in order of first appearance), as the feature-edge pass leaves
    // them.
    static void setFeatureEdges(AMeshPartitioner& p, std::vector<int> edges)
    {
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        p.m_aiFeatureEdges = edges;
        p.m_nFeatureEdges = static_cast<int>(edges.size());
        p.m_mapEdgeToFeatureEdge.clear();
        p.m_aiFeatureNodes.clear();
        p.m_mapNodeToFeatureNode.clear();
        p.m_aaiFeatureNodeEdges.clear();
        for (size_t fe = 0; fe < edges.size(); ++fe) {
            const int e = edges[fe];
            p.m_mapEdgeToFeatureEdge[e] = static_cast<int>(fe);
            p.m_aiEdgeFlags[static_cast<size_t>(e)] |= 0x2;
            for (const int v : p.m_aaiEdgeNodes[static_cast<size_t>(e)]) {
                auto it = p.m_mapNodeToFeatureNode.find(v);
                if (it == p.m_mapNodeToFeatureNode.end()) {
                    it = p.m_mapNodeToFeatureNode.emplace(v, static_cast<int>(p.m_aiFeatureNodes.size())).first;
                    p.m_aiFeatureNodes.push_back(v);
                    p.m_aaiFeatureNodeEdges.emplace_back();
                }
                p.m_aaiFeatureNodeEdges[static_cast<size_t>(it->second)].push_back(static_cast<int>(fe));
            }
        }
        p.m_nFeatureNodes = static_cast<int>(p.m_aiFeatureNodes.size());
    }

    // Edges sharper than the feature angle, and free edges.
    static std::vector<int> sharpEdges(const AMeshPartitioner& p)
    {
        std::vector<int> out;
        for (int e = 0; e < p.m_nEdges; ++e)
            if (p.m_aaiEdgeTris[static_cast<size_t>(e)].size() != 2 ||
                p.m_adEdgeCosDA[static_cast<size_t>(e)] < p.m_dCosFeatureDA)
                out.push_back(e);
        return out;
    }

    static int edgeBetween(AMeshPartitioner& p, int a, int b)
    {
        const int e = p.findEdgeBetweenNodes(a, b);
        EXPECT_GE(e, 0) << a << " " << b;
        return e;
    }

    // The stages after the feature edges, in the run's order; the face
    // build's code.
    static int buildTopology(AMeshPartitioner& p)
    {
        p.buildVirtualVerticesAndEdges();
        const int code = p.BuildVirtualFacesWithPolycontainer();
        if (code != 0)
            return code;
        p.computeVirtualFaceMeshes();
        p.rotateLoopsToSmallestEdge();
        p.computeVirtualFaceFacetTolerances();
        p.checkVirtualFaceGenus();
        p.reportManifoldGroups();
        p.collectVirtualFaceNodes();
        p.collectVirtualFaceElements();
        return 0;
    }

    // The node indices of a virtual edge (its feature-node positions read
    // through the feature-node list).
    static std::vector<int> virtualEdgeNodes(const AMeshPartitioner& p, int e)
    {
        std::vector<int> out;
        for (const int position : p.m_aaiVirtualEdgeNodes[static_cast<size_t>(e)])
            out.push_back(p.m_aiFeatureNodes[static_cast<size_t>(position)]);
        return out;
    }

    // Every loop of every face chains its uses end to start into a closed
    // ring that keeps the face on its left (each step runs along a side of
    // one of the face's triangles in the triangle's own direction), and
    // every triangle lies in exactly one face.
    static void expectLoopsBoundTheirFaces(const AMeshPartitioner& p)
    {
        std::vector<int> faceOfTri(static_cast<size_t>(p.m_nTris), -1);
        for (size_t f = 0; f < p.m_aaiVirtualFaceTris.size(); ++f)
            for (const int t : p.m_aaiVirtualFaceTris[f]) {
                EXPECT_EQ(-1, faceOfTri[static_cast<size_t>(t)]);
                faceOfTri[static_cast<size_t>(t)] = static_cast<int>(f);
            }
        EXPECT_EQ(std::count(faceOfTri.begin(), faceOfTri.end(), -1), 0);
        EXPECT_EQ(faceOfTri, p.m_aiTriVirtualFace);
        for (size_t f = 0; f < p.m_aaiVirtualFaceLoops.size(); ++f) {
            std::set<std::pair<int, int>> sides;
            for (const int t : p.m_aaiVirtualFaceTris[f])
                for (int k = 0; k < 3; ++k)
                    sides.insert({p.m_aiTriNodes[3 * t + k], p.m_aiTriNodes[3 * t + (k + 1) % 3]});
            for (const int loop : p.m_aaiVirtualFaceLoops[f]) {
                SCOPED_TRACE("face " + std::to_string(f) + " loop " + std::to_string(loop));
                const auto& uses = p.m_aaVirtualLoops[static_cast<size_t>(loop)];
                ASSERT_FALSE(uses.empty());
                std::vector<int> ring;
                for (const auto& [edge, sense] : uses) {
                    std::vector<int> nodes = virtualEdgeNodes(p, edge);
                    if (sense < 0)
                        std::reverse(nodes.begin(), nodes.end());
                    if (!ring.empty()) {
                        EXPECT_EQ(ring.back(), nodes.front());
                    }
                    ring.insert(ring.end(), nodes.begin() + (ring.empty() ? 0 : 1), nodes.end());
                }
                EXPECT_EQ(ring.front(), ring.back());
                for (size_t i = 0; i + 1 < ring.size(); ++i) {
                    EXPECT_TRUE(sides.count({ring[i], ring[i + 1]})) << ring[i] << " " << ring[i + 1];
                }
            }
        }
    }

    static size_t countOf(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    qorhost::ScriptedPolyContainerAccess access;
};

// Node coordinates of the partitioner.
inline std::array<double, 3> partitionPoint(const AMeshPartitioner& p, int v)
{
    return {p.m_adNodeCoords[3 * v], p.m_adNodeCoords[3 * v + 1], p.m_adNodeCoords[3 * v + 2]};
}

}  // namespace partitiontopology

#endif
