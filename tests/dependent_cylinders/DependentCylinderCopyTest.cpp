// The dependent-face entry on two seamed cylinder sides through the flat
// interface: the target side (radius 1, 24 facet segments round, a copy of
// the source moved along x) gets the source's mesh node for node, each node
// at its source node's angle and height, every quadrilateral wound as the
// source's.  A folded copy does not pass the final check, and a failed
// request leaves no mesh on the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "INode.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

using DcPoint = std::array<double, 3>;
constexpr double kDcPi = 3.14159265358979323846;
constexpr int kDcAround = 24;

struct DcFaceMesh {
    std::map<int, DcPoint> nodes;
    std::vector<std::vector<int>> elements;
};

DcFaceMesh dcReadFace(int id)
{
    DcFaceMesh mesh;
    const int k = qorQueryNumFaceNodes(id);
    std::vector<int> ids(static_cast<size_t>(std::max(k, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = k > 0 ? qorQueryFaceNodes(id, ids.data(), xyz.data(), uv.data()) : 0;
    for (int i = 0; i < got; ++i)
        mesh.nodes[std::abs(ids[static_cast<size_t>(i)])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    const int n = qorQueryNumFaceElements(id);
    std::vector<int> eids(static_cast<size_t>(std::max(n, 0)) + 1), counts(eids.size()), rows(8 * eids.size());
    const int m = n > 0 ? qorQueryFaceElements(id, eids.data(), counts.data(), rows.data()) : 0;
    for (int e = 0; e < m; ++e) {
        std::vector<int> element(rows.begin() + 8 * e, rows.begin() + 8 * e + counts[static_cast<size_t>(e)]);
        for (int& node : element)
            node = std::abs(node);
        mesh.elements.push_back(element);
    }
    return mesh;
}

// The element's area vector (by its diagonals) and whether it points away
// from the axis through (cx, 0).
DcPoint dcAreaVector(const DcFaceMesh& m, const std::vector<int>& e)
{
    const DcPoint& a = m.nodes.at(e[0]);
    const DcPoint& b = m.nodes.at(e[1]);
    const DcPoint& c = m.nodes.at(e[2]);
    const DcPoint& d = m.nodes.at(e.size() > 3 ? e[3] : e[0]);
    const DcPoint p{c[0] - a[0], c[1] - a[1], c[2] - a[2]}, q{d[0] - b[0], d[1] - b[1], d[2] - b[2]};
    return {0.5 * (p[1] * q[2] - p[2] * q[1]), 0.5 * (p[2] * q[0] - p[0] * q[2]), 0.5 * (p[0] * q[1] - p[1] * q[0])};
}

bool dcOutward(const DcFaceMesh& m, const std::vector<int>& e, double cx)
{
    const DcPoint n = dcAreaVector(m, e);
    double x = 0.0, y = 0.0;
    for (int node : e) {
        x += m.nodes.at(node)[0] - cx;
        y += m.nodes.at(node)[1];
    }
    return n[0] * x + n[1] * y > 0.0;
}

double dcArea(const DcFaceMesh& m)
{
    double sum = 0.0;
    for (const std::vector<int>& e : m.elements) {
        const DcPoint n = dcAreaVector(m, e);
        sum += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return sum;
}

class DependentCylinderCopy : public ::testing::Test {
protected:
    static constexpr int kSource = 301;
    static constexpr int kTarget = 302;

    void TearDown() override { stop(); }
    void stop()
    {
        if (!m_pzRun)
            return;
        qorSurfaceDependencyMesher::releaseInstance();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        qorEnd();
        m_pzRun.reset();
    }
    int start(double scale)
    {
        stop();
        m_dScale = scale;
        qorhost::ReferenceGeometry g;
        g.addCylinderSide(0, 0, 0, 1.0, 2.0, kDcAround, 4);
        g.addCylinderSide(kShift, 0, 0, 1.0, 2.0, kDcAround, 4);
        m_zModel = g.scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, options);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zContainer);
        return m_pzRun->init();
    }
    // The bottom rim, the seam and the top rim of a side, paired in order
    // with sense +1 (`withSeam` false leaves the seam pair out).
    int copy(bool mappingMode, bool withSeam = true)
    {
        const auto& a = m_zModel.face(kSource)->loops.front().edges;
        const auto& b = m_zModel.face(kTarget)->loops.front().edges;
        m_aiMaster.clear();
        m_aiTarget.clear();
        for (size_t k = 0; k < 3; ++k)
            if (k != 1 || withSeam) {
                m_aiMaster.push_back(a[k]);
                m_aiTarget.push_back(b[k]);
            }
        m_aiSenses.assign(m_aiMaster.size(), 1);
        QOR_TzFaceDependency r{};
        r.iMasterFaceId = kSource;
        r.iTargetFaceId = kTarget;
        r.iNumEdgePairs = static_cast<int32_t>(m_aiMaster.size());
        r.piMasterEdgeIds = m_aiMaster.data();
        r.piMasterEdgeSenses = m_aiSenses.data();
        r.piTargetEdgeIds = m_aiTarget.data();
        r.piTargetEdgeSenses = m_aiSenses.data();
        r.bMeshSourceFirst = true;
        r.bMappingMode = mappingMode;
        r.iCsysKind = 3;
        return qorMeshDependentFace(&r);
    }
    int fatalReports(int code) const
    {
        int n = 0;
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            n += r.code == code ? 1 : 0;
        return n;
    }

    static constexpr double kShift = 5.0;
    double m_dScale = 1.0;
    qorhost::ReferenceGeometry m_zModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
    std::vector<int32_t> m_aiMaster, m_aiTarget, m_aiSenses;
};

// With and without the mapping flag (without it the copy's (u, v) check
// once read the elements across the seam as turned over, and the smoothing
// that followed folded 9 of the 52 quadrilaterals).
TEST_F(DependentCylinderCopy, TheTargetIsTheSourcesMeshOnTheTargetCylinderAtAnyScale)
{
    // The facets' chord sag: how far inside the radius a facet point lies.
    const double sag = 1.0 - std::cos(kDcPi / kDcAround);
    for (const bool mappingMode : {false, true})
        for (const double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " mapping mode " << mappingMode);
            ASSERT_EQ(start(scale), 0);
            ASSERT_EQ(copy(mappingMode), 0);
            const DcFaceMesh a = dcReadFace(kSource), b = dcReadFace(kTarget);
            ASSERT_FALSE(a.elements.empty());
            EXPECT_EQ(b.nodes.size(), a.nodes.size());
            ASSERT_EQ(b.elements.size(), a.elements.size());
            // Node for node: each target node stands on its own source node
            // moved by the shift (its angle and height), on the target
            // cylinder.  The rims' nodes are copied along the edges' facet
            // polylines, a little off the source's arc angle (under a degree).
            std::map<int, int> toSource;
            std::map<int, int> taken;
            for (const auto& [id, p] : b.nodes) {
                double nearest = HUGE_VAL;
                int at = -1;
                for (const auto& [sid, q] : a.nodes) {
                    const double d = std::hypot(std::hypot(p[0] - kShift * scale - q[0], p[1] - q[1]), p[2] - q[2]);
                    if (d < nearest) {
                        nearest = d;
                        at = sid;
                    }
                }
                const bool rim = std::fabs(p[2]) < 1e-9 * scale || std::fabs(p[2] - 2.0 * scale) < 1e-9 * scale;
                EXPECT_LE(nearest, (rim ? 0.02 : 1e-6) * scale) << "target node " << id;
                toSource[id] = at;
                ++taken[at];
                const double r = std::hypot(p[0] - kShift * scale, p[1]) / scale;
                EXPECT_LE(r, 1.0 + 1e-9) << id;
                EXPECT_GE(r, 1.0 - sag - 1e-9) << id;
            }
            EXPECT_EQ(taken.size(), a.nodes.size());
            // Element for element, every one wound as the source's (all of
            // which turn outwards).
            std::vector<std::vector<int>> fromTarget, fromSource;
            for (const std::vector<int>& e : a.elements) {
                EXPECT_TRUE(dcOutward(a, e, 0.0));
                std::vector<int> t = e;
                std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
                fromSource.push_back(t);
            }
            for (const std::vector<int>& e : b.elements) {
                ASSERT_EQ(e.size(), 4u);
                EXPECT_TRUE(dcOutward(b, e, kShift * scale));
                std::vector<int> t;
                for (int node : e)
                    t.push_back(toSource.at(node));
                std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
                fromTarget.push_back(t);
            }
            std::sort(fromSource.begin(), fromSource.end());
            std::sort(fromTarget.begin(), fromTarget.end());
            EXPECT_EQ(fromTarget, fromSource);
            // The rims' offset changes the area by less than a fifth of a
            // per cent.
            EXPECT_NEAR(dcArea(b) / dcArea(a), 1.0, 2e-3);
            EXPECT_EQ(m_pzRun->host().errorHandler.fatalErrors.size(), 0u);
            stop();
        }
}

// A copy folded on the curved face (two neighbouring nodes of a ring swap
// places, and the elements between them turn over) fails the final check
// with 83, and the face keeps no element.
TEST_F(DependentCylinderCopy, AFoldedCopyFailsTheFinalCheck)
{
    for (const double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(start(scale), 0);
        ASSERT_EQ(copy(false), 0);
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(kTarget, 0, 0);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(qorSurfaceMesherAdaptor::checkFaceMeshes(1, &face), 0);
        std::vector<INode*> nodes(static_cast<size_t>(face->queryNumNodes()), nullptr);
        nodes.resize(static_cast<size_t>(std::max(face->getNodes(nodes.data()), 0)));
        ASSERT_GE(nodes.size(), 2u);
        // The nearest pair of inner nodes at one height.
        INode* first = nullptr;
        INode* second = nullptr;
        double best = HUGE_VAL;
        for (INode* p : nodes)
            for (INode* q : nodes) {
                const std::array<double, 3> x = p->queryCoordinates(), y = q->queryCoordinates();
                const double d = std::hypot(x[0] - y[0], x[1] - y[1]);
                if (p != q && std::fabs(x[2] - y[2]) < 1e-9 * scale && d < best) {
                    best = d;
                    first = p;
                    second = q;
                }
            }
        ASSERT_NE(first, nullptr);
        const std::array<double, 3> x = first->queryCoordinates(), y = second->queryCoordinates();
        first->setCoordinates(y.data());
        second->setCoordinates(x.data());
        EXPECT_EQ(qorSurfaceMesherAdaptor::checkFaceMeshes(1, &face), 83);
        EXPECT_EQ(qorQueryNumFaceElements(kTarget), 0);
        EXPECT_FALSE(face->isMeshed());
        stop();
    }
}

// Without the seam pair the target's seam has no master edge: the request
// fails with a code and the target keeps no mesh, no inner node.
TEST_F(DependentCylinderCopy, ARecordWithoutTheSeamPairLeavesNoMesh)
{
    for (const double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(start(scale), 0);
        EXPECT_EQ(copy(false, false), 271);
        EXPECT_GT(fatalReports(271), 0);
        EXPECT_EQ(qorQueryNumFaceElements(kTarget), 0);
        EXPECT_EQ(qorQueryNumFaceInteriorNodes(kTarget), 0);
        EXPECT_GT(qorQueryNumFaceElements(kSource), 0);
        stop();
    }
}

}  // namespace
