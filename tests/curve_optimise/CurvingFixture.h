// Second-order face meshes over the reference host for the curving
// operations: a face meshed with triangles through the surface adaptor and
// raised to second order by the element-order face pass (mid-nodes on the
// geometry, no curving), with snapshots of the (u, v) and positions of its
// nodes.
#ifndef QOR_TEST_CURVING_FIXTURE_H
#define QOR_TEST_CURVING_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorElementOrder.h"
#include "qorNodeLocation.h"
#include "qorSurfaceMesherAdaptor.h"

// Where the nodes of a face are: (u, v) and 3-D position by node id.
struct FaceNodeSnapshot {
    std::map<int, std::array<double, 2>> uv;
    std::map<int, std::array<double, 3>> xyz;
};

// Dimension of the geometry owning the node (-1 for none).
inline int curvingNodeDimension(const INode* n)
{
    const IMeshGeometry* g = n->queryGeometry();
    return g != nullptr ? g->queryDimension() : -1;
}

class CurvingFaceTest : public ReportCaptureTestBase {
protected:
    // Meshes the first face of the model with linear triangles of the size
    // and raises it to the order (2 unless given) by the face pass.  curvingOption: the host's mid-node
    // curving answer; jacobianLimit > 0 switches the faces' Jacobian check
    // on with that limit.
    IMeshFace* quadraticFace(qorhost::ReferenceGeometry geometry, double size, int curvingOption = 0,
                             double jacobianLimit = 0.0, int order = 2)
    {
        use(std::move(geometry));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.faceElementOrder = 1;
        options.install(host);
        host.meshOptions.on_queryMidnodeCurvingOption = [curvingOption]() { return curvingOption; };
        if (jacobianLimit > 0.0)
            host.meshFace.on_queryMidNodeControls = [jacobianLimit](int, int* s1, double* v1, int* s2, double* v2,
                                                                    int* s3, double* v3) {
                *s1 = 1;
                *v1 = jacobianLimit;
                *s2 = 0;
                *v2 = 0.0;
                *s3 = 0;
                *v3 = 0.0;
                return 0;
            };
        int faceId = model.faces().front().id;
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshFaces(1, &faceId), 0);
        IMeshFace* face = factory().getMeshSurface(faceId, 0, 0);
        EXPECT_NE(face, nullptr);
        if (face != nullptr && order > 1) {
            face->setElementOrder(order);
            qorElementOrder pass;
            EXPECT_EQ(pass.modifyElementOrder(1, &face), 0);
        }
        return face;
    }

    static std::vector<IElement*> elementsOf(IMeshFace* face)
    {
        std::vector<IElement*> out;
        face->getElementVector(out);
        return out;
    }

    static std::vector<INode*> nodesOf(IMeshFace* face)
    {
        std::vector<INode*> nodes(static_cast<size_t>(face->queryNumNodes()));
        nodes.resize(static_cast<size_t>(face->getNodes(nodes.data())));
        return nodes;
    }

    // Every node of the face's elements, once each.
    static std::vector<INode*> elementNodesOf(IMeshFace* face)
    {
        std::vector<INode*> out;
        std::unordered_set<INode*> seen;
        for (IElement* e : elementsOf(face))
            for (INode* n : e->queryNodeVector())
                if (n != nullptr && seen.insert(n).second)
                    out.push_back(n);
        return out;
    }

    static FaceNodeSnapshot snapshot(IMeshFace* face)
    {
        FaceNodeSnapshot s;
        for (INode* n : elementNodesOf(face)) {
            double uv[2];
            if (get2dLocation(n, face, uv))
                s.uv[n->queryId()] = {uv[0], uv[1]};
            s.xyz[n->queryId()] = n->queryCoordinates();
        }
        return s;
    }

    static int dimensionOf(const INode* n) { return curvingNodeDimension(n); }

    // The largest (u, v) move between two snapshots over the nodes that
    // pass the filter.
    template <class Filter>
    static double largestUvMove(IMeshFace* face, const FaceNodeSnapshot& before, const FaceNodeSnapshot& after,
                                Filter filter)
    {
        double largest = 0.0;
        for (INode* n : elementNodesOf(face)) {
            if (!filter(n))
                continue;
            const auto b = before.uv.find(n->queryId());
            const auto a = after.uv.find(n->queryId());
            if (b == before.uv.end() || a == after.uv.end())
                continue;
            largest = std::max(largest, std::hypot(a->second[0] - b->second[0], a->second[1] - b->second[1]));
        }
        return largest;
    }
    template <class Filter>
    static double largestXyzMove(IMeshFace* face, const FaceNodeSnapshot& before, const FaceNodeSnapshot& after,
                                 Filter filter)
    {
        double largest = 0.0;
        for (INode* n : elementNodesOf(face)) {
            if (!filter(n))
                continue;
            const auto& b = before.xyz.at(n->queryId());
            const auto& a = after.xyz.at(n->queryId());
            largest = std::max(largest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
        return largest;
    }

    // A boundary mid-node (owned by an edge) of the face's elements, with
    // the element it was found in; null when there is none.
    static INode* boundaryMidNode(IMeshFace* face, IElement** owner = nullptr)
    {
        for (IElement* e : elementsOf(face)) {
            const auto& n = e->queryNodeVector();
            for (size_t k = 1; k < n.size(); k += 2)
                if (dimensionOf(n[k]) == 1) {
                    if (owner != nullptr)
                        *owner = e;
                    return n[k];
                }
        }
        return nullptr;
    }

    static void setUv(INode* node, IMeshFace* face, double u, double v)
    {
        const double uv[2] = {u, v};
        node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv);
    }

    std::unordered_set<int32_t> curved;
};

#endif
