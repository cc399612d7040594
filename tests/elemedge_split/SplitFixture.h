// Small triangle meshes on separate mesh faces of the reference host, for the
// element-edge split and plump tests.  Nodes are plain nodes of the mesh
// database; triangles belong to the faces.  Report channel 1 is captured.
#ifndef QOR_TEST_ELEMEDGE_SPLIT_FIXTURE_H
#define QOR_TEST_ELEMEDGE_SPLIT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qor_error.h"

namespace elemsplit {

class SplitTest : public ReportCaptureTestBase {
protected:
    void TearDown() override
    {
        deleteLockedElementEdgeSet();
        ReportCaptureTestBase::TearDown();
    }

    // `count` unit squares, each its own planar face at height z = its
    // index; faces()[k] is the mesh face of the k-th.
    void useFaces(int count)
    {
        qorhost::ReferenceGeometry g;
        std::vector<int> ids;
        for (int k = 0; k < count; ++k) {
            const double z = k;
            const int v0 = g.addVertex(0, 0, z), v1 = g.addVertex(1, 0, z), v2 = g.addVertex(1, 1, z),
                      v3 = g.addVertex(0, 1, z);
            const int e0 = g.addLine(v0, v1, 1), e1 = g.addLine(v1, v2, 1), e2 = g.addLine(v2, v3, 1),
                      e3 = g.addLine(v3, v0, 1);
            ids.push_back(g.addPlanarFace({{{e0, 1}, {e1, 1}, {e2, 1}, {e3, 1}}}));
        }
        use(g);
        for (int id : ids) {
            IMeshFace* face = factory().getMeshSurface(id, 0, 0);
            ASSERT_NE(face, nullptr);
            m_zFaces.push_back(face);
        }
    }
    IMeshFace* face(size_t k) { return m_zFaces.at(k); }

    static INode* node(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }
    static IElement* tria(IMeshFace* owner, INode* a, INode* b, INode* c)
    {
        INode* const corners[3] = {a, b, c};
        IElement* element = owner->addTria(corners, false);
        EXPECT_NE(element, nullptr);
        return element;
    }
    static IElementEdge* edgeBetween(INode* a, INode* b) { return getElementEdgeBetweenNodes(a, b); }

    static std::vector<IElement*> elementsOf(IMeshFace* owner)
    {
        std::vector<IElement*> out;
        owner->getElementVector(out);
        return out;
    }
    static std::vector<int> idsOf(const std::vector<IElement*>& elements)
    {
        std::vector<int> ids;
        for (IElement* e : elements)
            ids.push_back(e->queryId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<INode*> cornersOf(const IElement* element) { return element->queryKeyNodeVector(); }
    static bool hasCorner(const IElement* element, const INode* n)
    {
        const std::vector<INode*> c = cornersOf(element);
        return std::find(c.begin(), c.end(), n) != c.end();
    }
    // The (unnormalised) normal of a triangle from its corner order.
    static std::array<double, 3> normalOf(const IElement* element)
    {
        const std::vector<INode*> c = cornersOf(element);
        const auto p = c[0]->queryCoordinates(), q = c[1]->queryCoordinates(), r = c[2]->queryCoordinates();
        const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
        return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    }
    static double dot(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }

    // Whether a locked set exists at all (probed with a scratch edge).
    static bool lockedSetExists(IElementEdge* probe)
    {
        if (isLockedElementEdge(probe))
            return true;
        addLockedElementEdge(probe);
        const bool exists = isLockedElementEdge(probe);
        removeLockedElementEdge(probe);
        return exists;
    }

    // True when the call fails with code 3: what it needs is not in the
    // build yet.
    template <typename F>
    static bool notBuilt(F&& call)
    {
        try {
            call();
        } catch (const TYX::CaeQor::Error& error) {
            return error.queryCode() == 3;
        } catch (...) {
        }
        return false;
    }

    std::vector<IMeshFace*> m_zFaces;
};

}  // namespace elemsplit

#endif
