// The reference plate with a circular hole (ReferenceShapeFaces.h), loaded
// and flattened, its edges meshed by the tool factory's curve mesher and
// its interior a constrained triangulation of the edge nodes alone (no
// interior node): a real face mesh with sharp triangles for the
// post-processing passes to work on.  Report channel 1 is captured.
#ifndef PLATE_HOLE_TRIANGULATION_H
#define PLATE_HOLE_TRIANGULATION_H

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "AMeshSurface.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceShapeFaces.h"
#include "ReportCaptureTestBase.h"
#include "mutTriangulate.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"

class PlateHoleTriangulationTest : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    // Loads the plate (hole edges of `segments` facet segments) with
    // element size 1 and meshes its edges.
    void loadPlate(int segments = 24)
    {
        host.meshFace.on_queryElementSize = [](int, double* out) {
            if (out != nullptr)
                *out = 1.0;
            return 0;
        };
        face = loadedFace(qorhost::plateWithRoundHole(segments));
        ASSERT_NE(face, nullptr);
        qorCurveFreeMesher* mesher = qorMeshToolFactory::getInstance()->get1DMesher(0);
        ASSERT_NE(mesher, nullptr);
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            ASSERT_EQ(mesher->mesh(edge), 0) << edge->queryAppId();
        ASSERT_EQ(face->projectBoundaryNodes(true), 0);
    }

    // The face's edge nodes, each once, with their (u, v) (from the closest
    // point of the flattened facets where the face holds none); the
    // segments between chain neighbours.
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
                ASSERT_LT(2 * static_cast<size_t>(node) + 1, mapUV.size()) << node;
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
        struct Output {
            TriangulatorRecord r{};
            ~Output()
            {
                tri_free(r.pointList);
                tri_free(r.triangleList);
                tri_free(r.segmentList);
            }
        };
        std::vector<double> points = uv;
        TriangulatorRecord in{};
        in.pointList = points.data();
        in.numberOfPoints = static_cast<int>(boundary.size());
        in.segmentList = segments.data();
        in.numberOfSegments = static_cast<int>(segments.size() / 2);
        Output out;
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
        ASSERT_GT(made, 0);
        ASSERT_LT(made, out.r.numberOfTriangles);
    }

    IMeshFace* face = nullptr;
    std::vector<INode*> boundary;
    std::vector<double> uv;
    std::vector<int64_t> segments;
};

#endif
