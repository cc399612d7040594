// Faces of the reference host with hand-made boundary meshes: nodes on the
// vertices and edges of a face, each given (u, v) = (x, y) on the face, the
// way edge meshing and flattening leave a planar face.
#ifndef BOUNDARY_CHECKS_FIXTURE_H
#define BOUNDARY_CHECKS_FIXTURE_H

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "ReportCaptureTestBase.h"

class BoundaryChecksTest : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    // The mesh face over host face id (faces are numbered from 301).
    AMeshSurface* meshFace(int id) { return dynamic_cast<AMeshSurface*>(factory().getMeshSurface(id, 0, 0)); }

    // The node of a vertex, made once.
    static INode* vertexNode(IMeshVertex* vertex) { return vertex->createNode(nullptr); }

    // Meshes the edge with the given number of segments (interior nodes
    // evenly spaced, end nodes on its vertices) and marks it meshed.
    static void meshEdge(IMeshEdge* edge, int segments)
    {
        vertexNode(edge->queryStartVertex());
        vertexNode(edge->queryEndVertex());
        for (int i = 1; i < segments; ++i)
            edgeNode(edge, static_cast<double>(i) / segments);
        edge->setFrozenDataLoaded(true);
    }

    // Gives every node on the face's boundary, and every node given, the
    // (u, v) of its x and y on the face.
    static void planeLocations(IMeshFace* face, const std::vector<INode*>& extra = {})
    {
        std::vector<INode*> nodes = extra;
        for (IMeshEdge* edge : edgesOfFace(face)) {
            nodes.push_back(edge->queryStartVertex()->queryNode());
            nodes.push_back(edge->queryEndVertex()->queryNode());
            std::vector<INode*> own;
            edge->queryOwnNodes(own);
            nodes.insert(nodes.end(), own.begin(), own.end());
        }
        for (INode* node : nodes)
            if (node != nullptr) {
                double p[3];
                node->queryCoordinates(p);
                node->setParametricLocation(geometryOf(face), p[0], p[1]);
            }
    }

    // The edge of the face between the two points (either direction).
    static IMeshEdge* edgeBetween(IMeshFace* face, double x0, double y0, double x1, double y1)
    {
        auto at = [](IMeshVertex* v, double x, double y) {
            double p[3];
            v->queryCoordinates(p);
            return std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9;
        };
        for (IMeshEdge* edge : edgesOfFace(face)) {
            IMeshVertex* s = edge->queryStartVertex();
            IMeshVertex* e = edge->queryEndVertex();
            if ((at(s, x0, y0) && at(e, x1, y1)) || (at(s, x1, y1) && at(e, x0, y0)))
                return edge;
        }
        ADD_FAILURE() << "no edge from (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
        return nullptr;
    }

    static int ownNodeCount(IMeshEdge* edge)
    {
        std::vector<INode*> own;
        edge->queryOwnNodes(own);
        return static_cast<int>(own.size());
    }
};

#endif
