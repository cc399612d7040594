// Small hand-built tetrahedral meshes around one quadrilateral of a volume's
// skin: the quadrilateral d0, c1, d1, c2 at z = 0 split along its diagonal
// d0-d1, with a ring of tetrahedra above the diagonal.  Skin nodes belong to
// a face of the reference box (smoothing leaves them), interior nodes to its
// volume; solid element faces are on while the mesh is built unless a test
// asks otherwise.
#ifndef QOR_TEST_PYRAMID_LAYERS_FIXTURE_H
#define QOR_TEST_PYRAMID_LAYERS_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AElement.h"
#include "CaeUtils_ElemMath.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qor3dMeshPostProcess.h"
#include "qorVolumeMesherOptions.h"

namespace pyramidtest {

using Point = std::array<double, 3>;

inline double tetVolume(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

// Signed volume of a linear tetrahedron or pyramid by the element formulas.
inline double elementVolume(const IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    double xyz[15] = {};
    const int n = std::min(static_cast<int>(nodes.size()), 5);
    for (int k = 0; k < n; ++k) {
        const Point p = nodes[static_cast<size_t>(k)]->queryCoordinates();
        std::copy(p.begin(), p.end(), xyz + 3 * k);
    }
    double q[9] = {};
    if (n == 4)
        TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(xyz, q);
    else if (n == 5)
        TYX::CaeUtils::ElemMath::Pyramid::ComputeQuality(xyz, q);
    return q[0];
}

class PyramidLayersFixture : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        use(m_zModel);
        m_pzVolume = factory().getMeshVolume(m_zModel.volumes()[0].id, 0);
        ASSERT_NE(m_pzVolume, nullptr);
        m_pzFace = factory().getMeshSurface(m_zModel.volumes()[0].faces[0], 0, 0);
        ASSERT_NE(m_pzFace, nullptr);
    }
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    static void setFaceSwitch(bool on)
    {
        if (on)
            qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        else
            qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOff();
    }
    static bool faceSwitch() { return qorVolumeMesherOptions::getInstance()->isElementFaceSwitchOn(); }

    INode* skin(double x, double y, double z) { return m_pzFace->createNode(x, y, z); }
    INode* inner(double x, double y, double z) { return m_pzVolume->createNode(x, y, z); }
    static Point at(const INode* node) { return node->queryCoordinates(); }

    // A positively oriented tetrahedron of the volume.
    IElement* tet(INode* a, INode* b, INode* c, INode* d)
    {
        INode* nodes[4] = {a, b, c, d};
        if (tetVolume(at(a), at(b), at(c), at(d)) < 0.0)
            std::swap(nodes[1], nodes[2]);
        IElement* element = m_pzVolume->createTetra(nodes);
        EXPECT_NE(element, nullptr);
        return element;
    }
    // A pyramid of the volume whose base turns so that its volume is positive.
    IElement* pyramid(INode* b0, INode* b1, INode* b2, INode* b3, INode* apex)
    {
        INode* nodes[5] = {b0, b1, b2, b3, apex};
        if (tetVolume(at(b0), at(b1), at(b2), at(apex)) + tetVolume(at(b0), at(b2), at(b3), at(apex)) < 0.0)
            std::swap(nodes[1], nodes[3]);
        IElement* element = m_pzVolume->createPyramid(nodes);
        EXPECT_NE(element, nullptr);
        return element;
    }
    IElement* triangle(INode* a, INode* b, INode* c)
    {
        INode* nodes[3] = {a, b, c};
        IElement* element = m_pzFace->createTriangle(nodes, false);
        EXPECT_NE(element, nullptr);
        return element;
    }

    // The quadrilateral d0 (0,0,0), c1 (1,0,0), d1 (1,1,0), c2 (0,1,0) with
    // its split along d0-d1, scaled by s.
    void quad(double s = 1.0, double shift = 0.0)
    {
        d0 = skin(shift, 0, 0);
        c1 = skin(shift + s, 0, 0);
        d1 = skin(shift + s, s, 0);
        c2 = skin(shift, s, 0);
        m_dScale = s;
        m_dShift = shift;
    }
    // The two triangles of the split, as elements of the skin face.
    void splitTriangles()
    {
        triangle(d0, c1, d1);
        triangle(d0, d1, c2);
    }
    // k tetrahedra around d0-d1 from c1 to c2 through ring nodes on a half
    // circle of radius s/sqrt(2) above the diagonal (planar quadrilateral).
    void ring(int k)
    {
        const double s = m_dScale;
        const double r = s / std::sqrt(2.0);
        const double e1[3] = {1.0 / std::sqrt(2.0), -1.0 / std::sqrt(2.0), 0.0};
        std::vector<INode*> around = {c1};
        for (int j = 1; j < k; ++j) {
            const double t = M_PI * j / k;
            around.push_back(inner(m_dShift + 0.5 * s + r * std::cos(t) * e1[0], 0.5 * s + r * std::cos(t) * e1[1],
                                   r * std::sin(t)));
        }
        around.push_back(c2);
        m_zRing.assign(around.begin() + 1, around.end() - 1);
        for (size_t j = 0; j + 1 < around.size(); ++j)
            tet(d0, d1, around[j], around[j + 1]);
    }
    IElementEdge* diagonal() const { return getElementEdgeBetweenNodes(d0, d1); }

    int count(int neutralType) const
    {
        std::vector<IElement*> elements(static_cast<size_t>(m_pzVolume->queryNumElements()));
        m_pzVolume->getElements(elements.data());
        return static_cast<int>(std::count_if(elements.begin(), elements.end(), [&](IElement* e) {
            return e->queryNeutralType() == neutralType;
        }));
    }
    int tetCount() const { return count(3); }
    int pyramidCount() const { return count(7); }
    double totalVolume() const
    {
        std::vector<IElement*> elements(static_cast<size_t>(m_pzVolume->queryNumElements()));
        m_pzVolume->getElements(elements.data());
        double sum = 0.0;
        for (IElement* e : elements)
            sum += elementVolume(e);
        return sum;
    }
    double smallestVolume() const
    {
        std::vector<IElement*> elements(static_cast<size_t>(m_pzVolume->queryNumElements()));
        m_pzVolume->getElements(elements.data());
        double smallest = 1e300;
        for (IElement* e : elements)
            smallest = std::min(smallest, elementVolume(e));
        return smallest;
    }
    std::vector<IElement*> pyramids() const
    {
        std::vector<IElement*> elements(static_cast<size_t>(m_pzVolume->queryNumElements()));
        m_pzVolume->getElements(elements.data());
        std::vector<IElement*> out;
        for (IElement* e : elements)
            if (e->queryNeutralType() == 7)
                out.push_back(e);
        return out;
    }

    // What a refused step must leave as it was: every element of the volume
    // and the face by id with its node ids, and the node counts.
    std::vector<std::vector<int>> snapshot() const
    {
        std::vector<std::vector<int>> state;
        auto add = [&](IElement* e) {
            std::vector<int> row = {e->queryId()};
            for (INode* n : e->queryNodeVector())
                row.push_back(n->queryId());
            state.push_back(row);
        };
        std::vector<IElement*> elements(static_cast<size_t>(m_pzVolume->queryNumElements()));
        m_pzVolume->getElements(elements.data());
        for (IElement* e : elements)
            add(e);
        std::vector<IElement*> skinElements(static_cast<size_t>(m_pzFace->queryNumElements()));
        m_pzFace->getElements(skinElements.data());
        for (IElement* e : skinElements)
            add(e);
        std::sort(state.begin(), state.end());
        state.push_back({m_pzVolume->queryNumNodes(), m_pzFace->queryNumNodes()});
        return state;
    }

    qorhost::ReferenceGeometry m_zModel = qorhost::ReferenceGeometry::boxVolume();
    IMeshVolume* m_pzVolume = nullptr;
    IMeshFace* m_pzFace = nullptr;
    INode* d0 = nullptr;
    INode* c1 = nullptr;
    INode* d1 = nullptr;
    INode* c2 = nullptr;
    std::vector<INode*> m_zRing;
    double m_dScale = 1.0;
    double m_dShift = 0.0;
};

}  // namespace pyramidtest

#endif
