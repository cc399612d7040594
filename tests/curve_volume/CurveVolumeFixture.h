// Second-order tetrahedral lattices in the reference host's 2 x 3 x 4 box
// for the curved-volume pass: unit cubes of edge h, each split into six
// ten-node tetrahedra along its main diagonal, mid-nodes shared between the
// tetrahedra of an edge.  Nodes on the lattice's outside belong to a face of
// the box, the others to the volume.  The host's Jacobian verdict is
// scripted: an element fails when the centroid of its corners is one of the
// listed failing centroids, or when one of its nodes sits on a poisoned
// point.
#ifndef QOR_TEST_CURVE_VOLUME_FIXTURE_H
#define QOR_TEST_CURVE_VOLUME_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CFemFactory.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorElementOrder.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace curve_volume_test {

using P3 = std::array<double, 3>;

inline double gap(const P3& a, const P3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
inline P3 at(const INode* n)
{
    P3 p{};
    n->queryCoordinates(p.data());
    return p;
}
inline P3 offset(const P3& p, const P3& d) { return {p[0] + d[0], p[1] + d[1], p[2] + d[2]}; }

// Runs call; answers the library error code it raised, or 0.
inline int errorCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

// Corner pairs of the six mid-nodes of a tetrahedron, in library order.
constexpr int kLatticeTetPairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

struct Lattice {
    int nx = 0, ny = 0, nz = 0;
    std::vector<INode*> corners;  // by (i, j, k), i fastest
    std::vector<IElement*> tets;  // cube by cube (x fastest), six each
    std::vector<std::array<INode*, 4>> tetCorners;
    std::map<std::pair<INode*, INode*>, INode*> mids;

    INode* corner(int i, int j, int k) const
    {
        return corners[static_cast<size_t>(i + (nx + 1) * (j + (ny + 1) * k))];
    }
    // The mid-node between two corners, or null.
    INode* midOf(INode* a, INode* b) const
    {
        const auto found = mids.find(a->queryId() < b->queryId() ? std::make_pair(a, b) : std::make_pair(b, a));
        return found != mids.end() ? found->second : nullptr;
    }
    // The tetrahedra that use the node as a corner or mid-node.
    std::vector<IElement*> around(const INode* node) const
    {
        std::vector<IElement*> out;
        for (IElement* tet : tets) {
            const auto& n = tet->queryNodeVector();
            if (std::find(n.begin(), n.end(), node) != n.end())
                out.push_back(tet);
        }
        return out;
    }
    // Centroid of the mid-nodes of the element edges at a corner node.
    P3 midCentroid(INode* node) const
    {
        P3 sum{0, 0, 0};
        int count = 0;
        for (const auto& [ends, mid] : mids)
            if (ends.first == node || ends.second == node) {
                const P3 p = at(mid);
                for (int i = 0; i < 3; ++i)
                    sum[static_cast<size_t>(i)] += p[static_cast<size_t>(i)];
                ++count;
            }
        for (double& c : sum)
            c /= std::max(count, 1);
        return sum;
    }
    // The centroid of a tetrahedron's corners.
    P3 centroidOf(size_t tet) const
    {
        P3 c{0, 0, 0};
        for (INode* n : tetCorners[tet]) {
            const P3 p = at(n);
            for (int i = 0; i < 3; ++i)
                c[static_cast<size_t>(i)] += 0.25 * p[static_cast<size_t>(i)];
        }
        return c;
    }
};

class CurveVolumeTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        if (const char* name = qorLogFileName(1))
            std::filesystem::remove(name);
        qorVolumeMesherOptions::resetOverrides();
        use(qorhost::ReferenceGeometry::boxVolume());
        volume = factory().getMeshVolume(model.volumes().front().id, 0);
        ASSERT_NE(volume, nullptr);
        face = factory().getMeshSurface(model.faces().front().id, 0, 0);
        ASSERT_NE(face, nullptr);
        host.meshFace.on_queryFrozenReuse = [](int) { return 0; };
        fem = CFemFactory::getInstance();
        ASSERT_NE(fem, nullptr);
        host.element.on_queryJacobianFailure = [this](int kind, const double* xyz, bool) {
            return verdict(kind, xyz);
        };
    }
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    IMeshGeometry* volumeGeometry() const { return dynamic_cast<IMeshGeometry*>(volume); }
    IMeshGeometry* faceGeometry() const { return dynamic_cast<IMeshGeometry*>(face); }

    INode* nodeAt(const P3& p, IMeshGeometry* owner)
    {
        INode* n = fem->createNodeAtPoint(p.data());
        EXPECT_NE(n, nullptr);
        if (n != nullptr && owner != nullptr)
            n->setGeometry(owner);
        return n;
    }

    // nx x ny x nz cubes of edge h from origin; second order unless linear.
    Lattice lattice(int nx, int ny, int nz, const P3& origin = {0.5, 0.5, 0.5}, double h = 0.25, bool linear = false)
    {
        Lattice l;
        l.nx = nx;
        l.ny = ny;
        l.nz = nz;
        const P3 top = {origin[0] + nx * h, origin[1] + ny * h, origin[2] + nz * h};
        auto outside = [&](const P3& p) {
            for (int i = 0; i < 3; ++i)
                if (std::abs(p[static_cast<size_t>(i)] - origin[static_cast<size_t>(i)]) < 1e-9 * h ||
                    std::abs(p[static_cast<size_t>(i)] - top[static_cast<size_t>(i)]) < 1e-9 * h)
                    return true;
            return false;
        };
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) {
                    const P3 p = {origin[0] + i * h, origin[1] + j * h, origin[2] + k * h};
                    l.corners.push_back(nodeAt(p, outside(p) ? faceGeometry() : volumeGeometry()));
                }
        static constexpr int kAxisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    for (const auto& axes : kAxisOrders) {
                        int c[3] = {i, j, k};
                        std::array<INode*, 4> t{};
                        t[0] = l.corner(c[0], c[1], c[2]);
                        for (int s = 0; s < 3; ++s) {
                            ++c[axes[s]];
                            t[static_cast<size_t>(s + 1)] = l.corner(c[0], c[1], c[2]);
                        }
                        if (signedVolume(t) < 0.0)
                            std::swap(t[1], t[2]);
                        IElement* tet = linear ? fem->createTetra(t.data()) : tet10(l, t, outside);
                        EXPECT_NE(tet, nullptr);
                        l.tets.push_back(tet);
                        l.tetCorners.push_back(t);
                    }
        return l;
    }

    static double signedVolume(const std::array<INode*, 4>& t)
    {
        const P3 a = at(t[0]), b = at(t[1]), c = at(t[2]), d = at(t[3]);
        const P3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const P3 v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const P3 w{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
        return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                u[2] * (v[0] * w[1] - v[1] * w[0])) /
               6.0;
    }

    template <class Outside>
    IElement* tet10(Lattice& l, const std::array<INode*, 4>& t, const Outside& outside)
    {
        INode* m[6];
        for (int e = 0; e < 6; ++e) {
            INode* a = t[static_cast<size_t>(kLatticeTetPairs[e][0])];
            INode* b = t[static_cast<size_t>(kLatticeTetPairs[e][1])];
            const auto key = a->queryId() < b->queryId() ? std::make_pair(a, b) : std::make_pair(b, a);
            INode*& mid = l.mids[key];
            if (mid == nullptr) {
                const P3 pa = at(a), pb = at(b);
                const P3 p = {0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0.5 * (pa[2] + pb[2])};
                mid = nodeAt(p, outside(p) ? faceGeometry() : volumeGeometry());
            }
            m[e] = mid;
        }
        IElement* tet = fem->createTetra(t.data());
        if (tet == nullptr)
            return nullptr;
        INode* library[10] = {t[0], m[0], t[1], m[1], t[2], m[2], m[3], m[4], m[5], t[3]};
        tet->setOrder(2);
        tet->setNodes(10, library);
        return tet;
    }

    // The scripted Jacobian verdict.  Quadratic tetrahedra hand over ten
    // points, linear ones four, triangles three or six: with linear
    // elements about, only the corners are looked at.
    bool verdict(int kind, const double* xyz)
    {
        ++verdicts;
        const int corners = kind == 3 ? 4 : 3;
        P3 c{0, 0, 0};
        for (int k = 0; k < corners; ++k)
            for (int i = 0; i < 3; ++i)
                c[static_cast<size_t>(i)] += xyz[3 * k + i] / corners;
        for (const P3& f : failingCentroids)
            if (gap(c, f) < 1e-9)
                return true;
        const int points = kind == 3 && !linearAbout ? 10 : corners;
        for (size_t p = 0; p < poisoned.size(); ++p)
            for (int k = 0; k < points; ++k)
                if (gap({xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]}, poisoned[p]) < 1e-9) {
                    ++poisonHits[p];
                    return true;
                }
        return false;
    }
    void poison(const P3& p)
    {
        poisoned.push_back(p);
        poisonHits.push_back(0);
    }

    // The element-order object with the Jacobian check on or off.
    static void checkOn(qorElementOrder& order, bool on)
    {
        order.m_bApplyJacobianCheck = on;
        order.m_dJacobianLimit = on ? 10.0 : 3.4028234663852886e+38;
    }

    static std::set<int> idsOf(const ElementIdSet& set)
    {
        std::set<int> ids;
        for (IElement* e : set)
            ids.insert(e->queryId());
        return ids;
    }
    static std::set<int> idsOf(const std::vector<IElement*>& list)
    {
        std::set<int> ids;
        for (IElement* e : list)
            ids.insert(e->queryId());
        return ids;
    }

    IMeshVolume* volume = nullptr;
    IMeshFace* face = nullptr;
    CFemFactory* fem = nullptr;
    std::vector<P3> failingCentroids;
    std::vector<P3> poisoned;
    std::vector<int> poisonHits;
    bool linearAbout = false;
    int verdicts = 0;
};

}  // namespace curve_volume_test

#endif
