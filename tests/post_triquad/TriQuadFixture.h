// Small flat meshes for the quad-forming post-processing passes: nodes in
// the plane z = 0 inside one large square face (or on its grid plate),
// triangles and quadrilaterals owned by the face, the host's quality options
// and meshing mode 3.  Report channel 1 is captured.
#ifndef TRI_QUAD_FIXTURE_H
#define TRI_QUAD_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "mutAngles.h"
#include "qor3dMeshPostProcessTriQuad.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorServices.h"

namespace triquad_test {

using Point = std::array<double, 3>;

class TriQuadTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest::SetUp();
        // The quality answers and the skew angle limit are kept past the
        // option cache's general reset.
        qorOptionCache::resetQualityThresholds();
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryQualityCorrection = [] { return true; };
        host.meshOptions.on_queryQualityChecks = [] { return true; };
    }

    // Face nodes at the points inside a 40 x 40 square face (host id of the
    // face in faceId), the triangles through the test base, then the quads.
    void buildFlat(const std::vector<Point>& points, const std::vector<std::array<int, 3>>& tris,
                   const std::vector<std::array<int, 4>>& quads = {})
    {
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, 4);
        faceId = m.model.faces().front().id;
        for (const Point& p : points)
            m.addNode({p[0], p[1], p[2]}, Mesh::On::Face, faceId, {faceId});
        for (const auto& t : tris)
            m.addTria(faceId, t[0], t[1], t[2]);
        ASSERT_TRUE(build(m));
        for (const auto& q : quads) {
            INode* corners[4] = {node(q[0]), node(q[1]), node(q[2]), node(q[3])};
            IElement* quad = meshFace()->addQuad(corners, false);
            ASSERT_NE(quad, nullptr);
            quadElements.push_back(quad);
        }
    }

    IMeshFace* meshFace() { return face(faceId); }

    // A fresh host, database and option cache for the next case of a table.
    void restart()
    {
        TearDown();
        host = qorhost::ReferenceHost();
        attributes = qorhost::ReferenceMeshAttributes();
        quadElements.clear();
        SetUp();
    }

    // Threshold answers of the host (enabled at the value given).
    template <class Member>
    static void enable(Member& member, double value)
    {
        member = [value](double* out) {
            if (out)
                *out = value;
            return true;
        };
    }

    // The elements of the face as node-index lists (indices into nodes),
    // each rotated to start at its smallest index, sorted.
    std::vector<std::vector<int>> elementShapes()
    {
        std::vector<IElement*> elements;
        meshFace()->getElementVector(elements);
        std::vector<std::vector<int>> out;
        for (IElement* e : elements) {
            INode* k[4] = {};
            const int n = e->queryKeyNodes(k);
            std::vector<int> ids;
            for (int i = 0; i < n; ++i)
                ids.push_back(indexOf(k[i]));
            std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
            out.push_back(ids);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    int indexOf(INode* n) const
    {
        const auto it = std::find(nodes.begin(), nodes.end(), n);
        return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
    }

    int countElements(int nodeCount)
    {
        std::vector<IElement*> elements;
        meshFace()->getElementVector(elements);
        return static_cast<int>(std::count_if(elements.begin(), elements.end(), [nodeCount](IElement* e) {
            return e->queryNumNodes() == nodeCount;
        }));
    }

    // Corner angles (degrees) of a polygon in the plane, as the passes
    // measure them.
    static std::vector<double> cornerAngles(const std::vector<Point>& corners)
    {
        std::vector<double> flat;
        for (const Point& p : corners)
            flat.insert(flat.end(), p.begin(), p.end());
        std::vector<double> angles(corners.size(), 0.0);
        bool reflex = false;
        EXPECT_EQ(mutPolygonCornerAnglesOfPoints(flat.data(), static_cast<int>(corners.size()), angles.data(),
                                                 &reflex, nullptr),
                  0);
        return angles;
    }

    int faceId = 0;
    std::vector<IElement*> quadElements;
};

}  // namespace triquad_test

#endif
