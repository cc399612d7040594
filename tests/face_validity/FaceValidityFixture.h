// Face meshes on reference faces for the validity, repair, measure and
// corner-triangle tests: triangle meshes built as a face mesher leaves them,
// quadrilaterals and second-order elements added on the built face, and
// report channel 1 captured.
#ifndef FACE_VALIDITY_FIXTURE_H
#define FACE_VALIDITY_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CFemFactory.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"

class FaceMeshTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void TearDown() override
    {
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }

    // The fan of six triangles around the origin with the listed triangles
    // given clockwise (their last two corners swapped).
    static Mesh fan(bool ringOnVertices, const std::set<int>& clockwise)
    {
        Mesh m = Mesh::fanOfSix(ringOnVertices);
        for (int k : clockwise)
            std::swap(m.trias[static_cast<size_t>(k)].corners[1], m.trias[static_cast<size_t>(k)].corners[2]);
        return m;
    }

    // Adds interior nodes of the mesh's first face at the (x, y, 0) points;
    // answers the index of the first.
    static int addFaceNodes(Mesh& m, const std::vector<std::array<double, 2>>& points)
    {
        const int face = m.model.faces().front().id;
        const int first = static_cast<int>(m.nodes.size());
        for (const auto& p : points)
            m.addNode({p[0], p[1], 0.0}, Mesh::On::Face, face, {face});
        return first;
    }

    IMeshFace* theFace() { return face(mesh.model.faces().front().id); }

    // A quadrilateral of the built face over four nodes (by index).
    IElement* quad(int a, int b, int c, int d)
    {
        INode* corners[4] = {node(a), node(b), node(c), node(d)};
        IElement* q = theFace()->addQuad(corners, false);
        EXPECT_NE(q, nullptr);
        return q;
    }

    // Raises an element of the built face to second order: a mid-node at the
    // middle of each element edge, in 3-D and in (u, v).
    void raiseToSecondOrder(IElement* element)
    {
        IMeshFace* f = theFace();
        IElementEdge* edges[4] = {};
        const int n = element->queryElementEdges(edges);
        for (int e = 0; e < n; ++e) {
            INode* ends[2] = {};
            edges[e]->getEndNodes(ends);
            double a[3], b[3], ua[2], ub[2];
            ends[0]->queryCoordinates(a);
            ends[1]->queryCoordinates(b);
            ends[0]->queryParametricLocation(geometryOf(f), ua);
            ends[1]->queryParametricLocation(geometryOf(f), ub);
            const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
            INode* m = f->createNodeAtPoint(mid);
            ASSERT_NE(m, nullptr);
            m->setParametricLocation(geometryOf(f), (ua[0] + ub[0]) / 2, (ua[1] + ub[1]) / 2);
            edges[e]->setMidNode(m);
        }
        element->raiseOrderFromMidNodes();
        ASSERT_EQ(element->queryOrder(), 2);
    }

    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out;
        theFace()->getElementVector(out);
        return out;
    }

    // Where text first occurs in the log (npos when it does not).
    static size_t at(const std::string& log, const std::string& text) { return log.find(text); }
    static bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

    std::vector<int> warningCodes() const
    {
        std::vector<int> codes;
        for (const auto& w : host.errorHandler.warnings)
            codes.push_back(w.code);
        return codes;
    }
    bool warned(int code) const
    {
        for (const auto& w : host.errorHandler.warnings)
            if (w.code == code)
                return true;
        return false;
    }
};

#endif
