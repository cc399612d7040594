// The triangle improvement on a real face mesh: the reference plate with a
// circular hole, loaded and flattened, its edges meshed by the curve mesher
// and its interior a constrained triangulation of the edge nodes alone (no
// interior node), so that it holds sharp triangles to mend.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "ReferenceShapeFaces.h"
#include "ReportCaptureTestBase.h"
#include "mutTriangulate.h"
#include "qor3dMeshPostProcess.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"

namespace {

struct Triangulation {
    TriangulatorRecord r{};
    ~Triangulation()
    {
        tri_free(r.pointList);
        tri_free(r.triangleList);
        tri_free(r.segmentList);
    }
};

double angleAt(const double* p, const double* q, const double* r)
{
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = q[k] - p[k];
        b[k] = r[k] - p[k];
    }
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    return std::acos(std::max(-1.0, std::min(1.0, dot / (la * lb)))) * 180.0 / M_PI;
}

class PlateTrisImprove : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest::SetUp();
        host.meshFace.on_queryElementSize = [](int, double* out) {
            if (out != nullptr)
                *out = 1.0;
            return 0;
        };
        // Loaded, the face has its flattened map; the edges are meshed
        // by the tool factory's curve mesher and the edge nodes get their (u, v).
        face = loadedFace(qorhost::plateWithRoundHole(24));
        ASSERT_NE(face, nullptr);
        qorCurveFreeMesher* mesher = qorMeshToolFactory::getInstance()->get1DMesher(0);
        ASSERT_NE(mesher, nullptr);
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            ASSERT_EQ(mesher->mesh(edge), 0) << edge->queryAppId();
        ASSERT_EQ(face->projectBoundaryNodes(true), 0);
    }

    // The face's edge nodes, each once, with their (u, v); the segments
    // between chain neighbours.
    void collectBoundary()
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        std::map<INode*, int> index;
        auto indexOf = [&](INode* n) {
            auto [it, fresh] = index.emplace(n, static_cast<int>(boundary.size()));
            if (fresh)
                boundary.push_back(n);
            return it->second;
        };
        for (IMeshEdge* edge : edges) {
            const int n = edge->queryNumChainNodes();
            ASSERT_GT(n, 1);
            std::vector<INode*> chain(static_cast<size_t>(n), nullptr);
            chain.resize(static_cast<size_t>(edge->getNodeChain(chain.data())));
            for (size_t i = 1; i < chain.size(); ++i) {
                const int a = indexOf(chain[i - 1]), b = indexOf(chain[i]);
                if (a != b)
                    segments.insert(segments.end(), {a, b});
            }
        }
        // Nodes the face holds no (u, v) for get it from the closest point
        // of the face's flattened facets, as the face mesher places them.
        uv.resize(2 * boundary.size());
        ITriangleMap* map = face->getLoadedTriangleMap();
        std::vector<double> mapUV;
        map->GetParamCoords(map->GetNumNodes(), mapUV);
        std::vector<int> facets(3 * static_cast<size_t>(map->GetNumTriangles()));
        map->GetTriangles(map->GetNumTriangles(), facets.data());
        for (size_t i = 0; i < boundary.size(); ++i) {
            if (get2dLocation(boundary[i], face, &uv[2 * i]))
                continue;
            double p[3], closest[3], w[3] = {0.0, 0.0, 0.0};
            int facet = -1;
            boundary[i]->queryCoordinates(p);
            map->ProjectPointsClosest(1, p, closest, &facet, w);
            ASSERT_GE(facet, 0) << boundary[i]->queryId();
            ASSERT_LT(3 * static_cast<size_t>(facet), facets.size()) << facet;
            double at[2] = {0.0, 0.0};
            for (int k = 0; k < 3; ++k) {
                const int node = facets[3 * static_cast<size_t>(facet) + k];
                ASSERT_LT(2 * static_cast<size_t>(node) + 1, mapUV.size()) << node << " " << mapUV.size();
                at[0] += w[k] * mapUV[2 * static_cast<size_t>(node)];
                at[1] += w[k] * mapUV[2 * static_cast<size_t>(node) + 1];
            }
            boundary[i]->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), at);
            ASSERT_TRUE(get2dLocation(boundary[i], face, &uv[2 * i])) << boundary[i]->queryId();
        }
    }

    // A constrained triangulation of the edge nodes, its triangles inside
    // the face counter-clockwise in (u, v), made on the face.
    void triangulate()
    {
        std::vector<double> points = uv;
        TriangulatorRecord in{};
        in.pointList = points.data();
        in.numberOfPoints = static_cast<int>(boundary.size());
        in.segmentList = segments.data();
        in.numberOfSegments = static_cast<int>(segments.size() / 2);
        Triangulation out;
        ASSERT_EQ(mutTriangulate("pzYYBPQ", &in, &out.r, nullptr), 0);
        ASSERT_EQ(out.r.numberOfPoints, in.numberOfPoints);
        int made = 0;
        for (int t = 0; t < out.r.numberOfTriangles; ++t) {
            int c[3] = {static_cast<int>(out.r.triangleList[3 * t]), static_cast<int>(out.r.triangleList[3 * t + 1]),
                        static_cast<int>(out.r.triangleList[3 * t + 2])};
            const double* a = &uv[2 * c[0]];
            const double* b = &uv[2 * c[1]];
            const double* d = &uv[2 * c[2]];
            // The hole (centre (5, 5), radius 2) is convex: a triangle of
            // its nodes alone lies in it.
            bool inHole = true;
            for (int k : c) {
                double p[3];
                boundary[k]->queryCoordinates(p);
                inHole = inHole && std::hypot(p[0] - 5.0, p[1] - 5.0) < 2.05;
            }
            if (inHole)
                continue;
            ++made;
            if ((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]) < 0.0)
                std::swap(c[1], c[2]);
            INode* const corners[3] = {boundary[c[0]], boundary[c[1]], boundary[c[2]]};
            ASSERT_NE(face->addTria(corners, true), nullptr);
        }
        // The hole stays empty: some triangles were left out.
        ASSERT_GT(made, 0) << out.r.numberOfTriangles << " " << uv[0] << "," << uv[1] << " " << uv[2] << "," << uv[3];
        ASSERT_LT(made, out.r.numberOfTriangles);
    }

    // Triangles of the face with an angle below 15 or above 160 degrees.
    int failingTriangles(double* smallest = nullptr)
    {
        int count = 0;
        if (smallest)
            *smallest = 180.0;
        MeshElementList* list = dynamic_cast<IMeshGeometry*>(face)->getElementList();
        for (IElement* e : *list) {
            INode* k[3] = {};
            e->queryKeyNodes(k);
            double p[3][3];
            for (int i = 0; i < 3; ++i)
                k[i]->queryCoordinates(p[i]);
            const double angles[3] = {angleAt(p[0], p[1], p[2]), angleAt(p[1], p[2], p[0]),
                                      angleAt(p[2], p[0], p[1])};
            const double lo = std::min({angles[0], angles[1], angles[2]});
            const double hi = std::max({angles[0], angles[1], angles[2]});
            count += (lo < 15.0 || hi > 160.0) ? 1 : 0;
            if (smallest)
                *smallest = std::min(*smallest, lo);
        }
        return count;
    }

    // The largest distance of the face's edge nodes to their edge curves
    // (the edge mesher puts its nodes on the curve's facets); the count of
    // edge nodes into count.
    double farthestFromEdges(int& count)
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        double farthest = 0.0;
        count = 0;
        for (IMeshEdge* edge : edges) {
            const int n = edge->queryNumChainNodes();
            std::vector<INode*> chain(static_cast<size_t>(n), nullptr);
            chain.resize(static_cast<size_t>(edge->getNodeChain(chain.data())));
            for (INode* node : chain) {
                double p[3], closest[3], t = 0.0, d = 0.0;
                node->queryCoordinates(p);
                edge->projectPointOnEdge(p, closest, &t, &d, true);
                farthest = std::max(farthest, std::hypot(p[0] - closest[0], p[1] - closest[1], p[2] - closest[2]));
                ++count;
            }
        }
        return farthest;
    }

    void targets(double minimum, double maximum)
    {
        qorOptionCache::resetQualityThresholds();
        qorOptionCache::setDefaultQualityThresholds();
        host.meshOptions.on_queryMinTriAngleThreshold = [minimum](double* v) {
            *v = minimum;
            return true;
        };
        host.meshOptions.on_queryMaxTriAngleThreshold = [maximum](double* v) {
            *v = maximum;
            return true;
        };
    }

    IMeshFace* face = nullptr;
    std::vector<INode*> boundary;
    std::vector<double> uv;
    std::vector<int64_t> segments;
};

TEST_F(PlateTrisImprove, SharpTrianglesAreFewerAndTheBoundaryHolds)
{
    ASSERT_NO_FATAL_FAILURE(collectBoundary());
    ASSERT_NO_FATAL_FAILURE(triangulate());
    double smallest = 180.0;
    const int before = failingTriangles(&smallest);
    ASSERT_LT(smallest, 15.0);
    ASSERT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));

    std::map<INode*, std::array<double, 3>> vertexNodes;
    for (INode* n : boundary)
        if (dynamic_cast<IMeshVertex*>(n->queryGeometry())) {
            std::array<double, 3> p{};
            n->queryCoordinates(p.data());
            vertexNodes[n] = p;
        }
    ASSERT_FALSE(vertexNodes.empty());
    int edgeNodesBefore = 0;
    const double farthestBefore = farthestFromEdges(edgeNodesBefore);

    face->setMeshingMethod(1);
    targets(15, 160);
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(qor3dMeshPostProcess::improveTrisMeshEntry(1, faces), 0);

    const int after = failingTriangles();
    EXPECT_LT(after, before);
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));
    for (const auto& [n, p] : vertexNodes) {
        std::array<double, 3> q{};
        n->queryCoordinates(q.data());
        EXPECT_EQ(q, p) << n->queryId();
    }
    int onEdges = 0;
    const double farthest = farthestFromEdges(onEdges);
    EXPECT_LE(farthest, farthestBefore + 1e-9);
    EXPECT_GE(onEdges, static_cast<int>(boundary.size()));
    const std::string log = channel1();
    EXPECT_NE(log.find("=====> Running with Targets"), std::string::npos);
    EXPECT_NE(log.find("OVERALL MESH QUALITY STATISTICS"), std::string::npos);
    RecordProperty("failing_before", before);
    RecordProperty("failing_after", after);
}

TEST_F(PlateTrisImprove, OptionsOffWriteOnlyTheStatistics)
{
    ASSERT_NO_FATAL_FAILURE(collectBoundary());
    ASSERT_NO_FATAL_FAILURE(triangulate());
    const int elements = static_cast<int>(dynamic_cast<IMeshGeometry*>(face)->getElementList()->size());
    std::vector<std::array<double, 3>> placed;
    for (INode* n : boundary) {
        std::array<double, 3> p{};
        n->queryCoordinates(p.data());
        placed.push_back(p);
    }
    face->setMeshingMethod(1);
    // The run's quality table is installed, the angle options are off.
    qorOptionCache::resetQualityThresholds();
    qorOptionCache::setDefaultQualityThresholds();
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(qor3dMeshPostProcess::improveTrisMeshEntry(1, faces), 0);
    EXPECT_EQ(static_cast<int>(dynamic_cast<IMeshGeometry*>(face)->getElementList()->size()), elements);
    for (size_t i = 0; i < boundary.size(); ++i) {
        std::array<double, 3> p{};
        boundary[i]->queryCoordinates(p.data());
        EXPECT_EQ(p, placed[i]) << boundary[i]->queryId();
    }
    const std::string log = channel1();
    EXPECT_EQ(log.find("=====>"), std::string::npos);
    EXPECT_NE(log.find("OVERALL MESH QUALITY STATISTICS"), std::string::npos);
}

}  // namespace
