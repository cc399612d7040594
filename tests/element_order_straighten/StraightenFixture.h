// Second-order tetrahedra and triangles in the reference host's 2 x 3 x 4
// box, whose mid-nodes sit off their straight position and belong to a
// chosen vertex, edge, face or the volume; the report channels are captured.
#ifndef ELEMENT_ORDER_STRAIGHTEN_FIXTURE_H
#define ELEMENT_ORDER_STRAIGHTEN_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorElementOrder.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"

namespace straighten_test {

using P3 = std::array<double, 3>;

inline P3 add(const P3& a, const P3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline P3 midPoint(const P3& a, const P3& b) { return {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])}; }
inline double distance(const P3& a, const P3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Corner pairs of the mid-nodes, in library (and host) mid-node order.
constexpr int kTetPairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
constexpr int kTriPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};

// A second-order element made by hand: its corners and its mid-nodes (in
// the order of the pairs above).
struct Quadratic {
    IElement* element = nullptr;
    std::vector<INode*> corners;
    std::vector<INode*> mids;
    std::vector<P3> straight;  // straight position of each mid-node
};

class StraightenTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        // The report directory is read once per process: start this case's
        // channel 1 afresh.
        if (const char* name = qorLogFileName(1))
            std::filesystem::remove(name);
        faces.clear();
        seen.clear();
        kinds.clear();
        flags.clear();
        use(qorhost::ReferenceGeometry::boxVolume());
        volume = factory().getMeshVolume(model.volumes().front().id, 0);
        ASSERT_NE(volume, nullptr);
        for (const auto& f : model.faces()) {
            IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
            ASSERT_NE(face, nullptr);
            faces.push_back(face);
        }
        // Faces carry no mid-node status until one is set.
        host.meshFace.on_queryFrozenReuse = [](int) { return 0; };
        fem = CFemFactory::getInstance();
        ASSERT_NE(fem, nullptr);
    }

    static IMeshGeometry* g(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }
    static IMeshGeometry* g(IMeshEdge* edge) { return dynamic_cast<IMeshGeometry*>(edge); }
    static IMeshGeometry* g(IMeshVertex* vertex) { return dynamic_cast<IMeshGeometry*>(vertex); }
    static IMeshGeometry* g(IMeshVolume* v) { return dynamic_cast<IMeshGeometry*>(v); }

    // The box face z = 0 and its neighbours by index: z = 0, z = 4, y = 0,
    // y = 3, x = 0, x = 2.
    IMeshFace* face(int index) const { return faces[static_cast<size_t>(index)]; }
    // The box edge along x at y = z = 0 (between faces z = 0 and y = 0).
    IMeshEdge* edgeAlongX() { return factory().getMeshEdge(model.edges().front().id); }
    // The box vertex at the origin (faces z = 0, y = 0, x = 0).
    IMeshVertex* originVertex() { return factory().getMeshVertex(model.vertices().front().id); }

    INode* node(const P3& p, IMeshGeometry* owner)
    {
        INode* n = fem->createNodeAtPoint(p.data());
        EXPECT_NE(n, nullptr);
        if (n != nullptr && owner != nullptr)
            n->setGeometry(owner);
        return n;
    }

    static P3 at(const INode* n)
    {
        P3 p{};
        n->queryCoordinates(p.data());
        return p;
    }

    // Mid-nodes at their straight position plus offsets[k], owned by
    // owners[k] (null: no geometry); each the mid-node of its element edge.
    template <size_t N>
    void makeMids(Quadratic& q, const int (&pairs)[N][2], const std::vector<P3>& offsets,
                  const std::vector<IMeshGeometry*>& owners)
    {
        for (size_t k = 0; k < N; ++k) {
            INode* a = q.corners[static_cast<size_t>(pairs[k][0])];
            INode* b = q.corners[static_cast<size_t>(pairs[k][1])];
            const P3 straight = midPoint(at(a), at(b));
            INode* mid = node(add(straight, offsets[k]), owners[k]);
            IElementEdge* edge = fem->createElementEdge(a, b, mid);
            EXPECT_NE(edge, nullptr);
            if (edge != nullptr && edge->queryMidNode() != mid)
                edge->setMidNode(mid);
            q.mids.push_back(mid);
            q.straight.push_back(straight);
        }
    }

    // A ten-node tetrahedron in the volume: corners c, mid-node k at its
    // straight position plus offsets[k], owned by owners[k].
    Quadratic tet10(const std::array<P3, 4>& c, const std::vector<P3>& offsets,
                    const std::vector<IMeshGeometry*>& owners)
    {
        Quadratic q;
        for (const P3& p : c)
            q.corners.push_back(node(p, g(volume)));
        makeMids(q, kTetPairs, offsets, owners);
        INode* corners[4] = {q.corners[0], q.corners[1], q.corners[2], q.corners[3]};
        q.element = fem->createTetra(corners);
        EXPECT_NE(q.element, nullptr);
        if (q.element == nullptr)
            return q;
        const std::vector<INode*>& m = q.mids;
        INode* library[10] = {q.corners[0], m[0], q.corners[1], m[1], q.corners[2], m[2], m[3], m[4], m[5],
                              q.corners[3]};
        q.element->setOrder(2);
        q.element->setNodes(10, library);
        return q;
    }

    // A six-node triangle on the face z = 0.
    Quadratic tri6(const std::array<P3, 3>& c, const std::vector<P3>& offsets,
                   const std::vector<IMeshGeometry*>& owners)
    {
        Quadratic q;
        for (const P3& p : c)
            q.corners.push_back(node(p, g(face(0))));
        makeMids(q, kTriPairs, offsets, owners);
        INode* corners[3] = {q.corners[0], q.corners[1], q.corners[2]};
        q.element = fem->createTria(corners);
        EXPECT_NE(q.element, nullptr);
        if (q.element == nullptr)
            return q;
        const std::vector<INode*>& m = q.mids;
        INode* library[6] = {q.corners[0], m[0], q.corners[1], m[1], q.corners[2], m[2]};
        q.element->setOrder(2);
        q.element->setNodes(6, library);
        return q;
    }

    // The standard tetrahedron of the scripted tests, near the box face
    // z = 0.
    static std::array<P3, 4> tetCorners()
    {
        return {P3{0.5, 0.5, 0.5}, P3{1.5, 0.5, 0.5}, P3{0.5, 1.5, 0.5}, P3{0.5, 0.5, 1.5}};
    }
    std::vector<IMeshGeometry*> allIn(IMeshGeometry* owner, size_t n) { return std::vector<IMeshGeometry*>(n, owner); }

    // The element's nodes in host order (corners, then mid-nodes).
    static std::vector<INode*> hostNodes(const Quadratic& q)
    {
        std::vector<INode*> out(q.corners);
        out.insert(out.end(), q.mids.begin(), q.mids.end());
        return out;
    }

    // The host's Jacobian verdict: fails while host node `index` lies more
    // than `limit` from the given straight position; records what it saw.
    void failWhileFar(int index, const P3& straight, double limit)
    {
        host.element.on_queryJacobianFailure = [this, index, straight, limit](int kind, const double* xyz, bool flag) {
            const P3 p{xyz[3 * index], xyz[3 * index + 1], xyz[3 * index + 2]};
            seen.push_back(distance(p, straight));
            kinds.push_back(kind);
            flags.push_back(flag);
            return distance(p, straight) > limit;
        };
    }

    void releaseAfterDatabase() override { CFemFactory::deleteInstance(); }

    IMeshVolume* volume = nullptr;
    std::vector<IMeshFace*> faces;
    CFemFactory* fem = nullptr;
    std::vector<double> seen;  // distances the host's Jacobian test saw
    std::vector<int> kinds;
    std::vector<bool> flags;
};

}  // namespace straighten_test

#endif
