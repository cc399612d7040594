// Facet sets for the Eigen poly container tests, taken from the reference
// host's model or made here, and the checks of a flattening read back
// through the container interface.
#ifndef QOR_TEST_CONTAINER_FIXTURES_H
#define QOR_TEST_CONTAINER_FIXTURES_H

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "EigenPolyContainer.h"
#include "PolyContainerEigen.h"
#include "ReferenceGeometry.h"

namespace containertest {

using TYX::PolyContainer::EigenPolyContainerAccess;
using TYX::PolyContainer::IAbsPolyContainer;

constexpr double kPi = 3.14159265358979323846;
constexpr int kFaceId = 301;

// Facets over node ids, as a host hands them to the container.
struct FacetSet {
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<int> facets;
    int nodeCount() const { return static_cast<int>(ids.size()); }
    int facetCount() const { return static_cast<int>(facets.size() / 3); }
    int add(double x, double y, double z)
    {
        ids.push_back(ids.empty() ? 1 : ids.back() + 1);
        xyz.insert(xyz.end(), {x, y, z});
        return ids.back();
    }
    void facet(int a, int b, int c) { facets.insert(facets.end(), {a, b, c}); }
};

inline FacetSet facetSetOf(const qorhost::ReferenceGeometry::Face& f)
{
    FacetSet s;
    s.ids = f.nodes;
    for (const auto& p : f.xyz)
        s.xyz.insert(s.xyz.end(), p.begin(), p.end());
    for (const auto& t : f.facets)
        s.facets.insert(s.facets.end(), t.begin(), t.end());
    return s;
}

// The set with every node that sits exactly where an earlier node sits
// replaced by that node: the reference cylinder side, whose host facets
// are already cut open along the seam, becomes a closed tube.
inline FacetSet glued(const FacetSet& in)
{
    FacetSet out;
    std::map<std::array<double, 3>, int> byPosition;
    std::map<int, int> replace;
    for (size_t i = 0; i < in.ids.size(); ++i) {
        const std::array<double, 3> p{in.xyz[3 * i], in.xyz[3 * i + 1], in.xyz[3 * i + 2]};
        auto [it, fresh] = byPosition.emplace(p, in.ids[i]);
        replace[in.ids[i]] = it->second;
        if (fresh) {
            out.ids.push_back(in.ids[i]);
            out.xyz.insert(out.xyz.end(), p.begin(), p.end());
        }
    }
    for (int id : in.facets)
        out.facets.push_back(replace.at(id));
    return out;
}

// The same set with every facet wound the other way.
inline FacetSet reversed(FacetSet s)
{
    for (size_t c = 0; c < s.facets.size(); c += 3)
        std::swap(s.facets[c + 1], s.facets[c + 2]);
    return s;
}

struct ContainerRelease {
    void operator()(IAbsPolyContainer* c) const
    {
        if (c)
            c->release(1);
    }
};
using ContainerPtr = std::unique_ptr<IAbsPolyContainer, ContainerRelease>;

inline ContainerPtr makeContainer(EigenPolyContainerAccess& access, const FacetSet& s, int faceId = kFaceId)
{
    return ContainerPtr(access.createContainer(s.facetCount(), 3, s.nodeCount(), s.facets.data(), s.ids.data(),
                                               s.xyz.data(), faceId));
}

// What the library reads back after a flattening: the facets rewritten
// with the copies, and per node id (added nodes included) its (u, v) and
// coordinates.
struct Flattened {
    int result = -99;
    int method = -1;
    double score = -10.0;
    int nodeCount = 0;
    int added = 0;
    int firstAdded = -1;
    std::vector<int> facets;
    std::map<int, std::array<double, 2>> uv;
    std::map<int, std::array<double, 3>> xyz;
};

enum class Call { WithMethodPlain, WithMethodCylinder, ToSize, CylinderToSize };

inline Flattened flattenAndRead(IAbsPolyContainer& c, void* handle, const FacetSet& s, Call call)
{
    Flattened f;
    f.nodeCount = s.nodeCount();
    switch (call) {
    case Call::WithMethodPlain:
        f.result = c.flattenWithMethod(handle, &f.method, 5, -1.0, &f.score, &f.nodeCount, 2);
        break;
    case Call::WithMethodCylinder:
        f.result = c.flattenWithMethod(handle, &f.method, 5, -1.0, &f.score, &f.nodeCount, 3);
        break;
    case Call::ToSize:
        f.result = c.flattenToSize(handle, 0.5, 0, &f.method, &f.score, &f.nodeCount, 0);
        break;
    case Call::CylinderToSize:
        f.result = c.flattenCylinderToSize(handle, 0.5, 0, &f.method, 5, -1.0, &f.score, &f.nodeCount, 3);
        break;
    }
    if (f.result != 0)
        return f;
    f.added = c.queryAddedNodes(handle, &f.firstAdded);
    c.finishFlattening(handle);
    f.facets.assign(s.facets.size(), 0);
    c.getTriangles(handle, f.facets.data());
    std::vector<int> ids = s.ids;
    for (int k = 0; k < f.added; ++k)
        ids.push_back(f.firstAdded + k);
    for (int id : ids) {
        std::array<double, 2> uv{};
        std::array<double, 3> p{};
        c.getNodeParameters(id, uv.data());
        c.getNodeCoordinates(id, p.data(), 1);
        f.uv[id] = uv;
        f.xyz[id] = p;
    }
    return f;
}

// Largest relative change of a facet edge's length from 3-D to (u, v).
inline double worstLengthChange(const Flattened& f)
{
    double worst = 0.0;
    for (size_t c = 0; c < f.facets.size(); c += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const int a = f.facets[c + k], b = f.facets[c + (k + 1) % 3];
            const auto &pa = f.xyz.at(a), &pb = f.xyz.at(b);
            const auto &ua = f.uv.at(a), &ub = f.uv.at(b);
            const double l3 = std::hypot(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]);
            const double l2 = std::hypot(ub[0] - ua[0], ub[1] - ua[1]);
            worst = std::max(worst, std::fabs(l2 - l3) / l3);
        }
    }
    return worst;
}

// Facets that do not run counter-clockwise in (u, v).
inline int clockwiseFacets(const Flattened& f)
{
    int count = 0;
    for (size_t c = 0; c < f.facets.size(); c += 3) {
        const auto &a = f.uv.at(f.facets[c]), &b = f.uv.at(f.facets[c + 1]), &d = f.uv.at(f.facets[c + 2]);
        if ((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]) <= 0.0)
            ++count;
    }
    return count;
}

// A torus of n x m cells (two facets each), tube radius 1 about a circle
// of radius 3.
inline FacetSet torus(int n, int m)
{
    FacetSet s;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const double a = 2 * kPi * i / n, b = 2 * kPi * j / m;
            s.add((3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a), std::sin(b));
        }
    auto id = [&](int i, int j) { return 1 + ((i + n) % n) * m + (j + m) % m; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            s.facet(id(i, j), id(i + 1, j), id(i + 1, j + 1));
            s.facet(id(i, j), id(i + 1, j + 1), id(i, j + 1));
        }
    return s;
}

// A cap of the unit sphere (polar angle up to 60 degrees): not developable.
inline FacetSet sphereCap(int rings, int around)
{
    FacetSet s;
    const int top = s.add(0, 0, 1);
    for (int r = 1; r <= rings; ++r)
        for (int k = 0; k < around; ++k) {
            const double t = (kPi / 3) * r / rings, a = 2 * kPi * k / around;
            s.add(std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t));
        }
    auto id = [&](int r, int k) { return r == 0 ? top : 1 + (r - 1) * around + (k % around) + 1; };
    for (int k = 0; k < around; ++k)
        s.facet(top, id(1, k), id(1, k + 1));
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < around; ++k) {
            s.facet(id(r, k), id(r + 1, k), id(r + 1, k + 1));
            s.facet(id(r, k), id(r + 1, k + 1), id(r, k + 1));
        }
    return s;
}

// A flat ring strip in the plane z = 0 that turns 1.2 times about the
// origin, so that its end lies over its start: every facet runs counter-
// clockwise, but the boundary crosses itself.
inline FacetSet overlappingStrip()
{
    FacetSet s;
    const int steps = 36;
    for (int k = 0; k <= steps; ++k) {
        const double a = 1.2 * 2 * kPi * k / steps;
        s.add(1.0 * std::cos(a), 1.0 * std::sin(a), 0.0);
        s.add(2.0 * std::cos(a), 2.0 * std::sin(a), 0.0);
    }
    for (int k = 0; k < steps; ++k) {
        const int in0 = 1 + 2 * k, out0 = in0 + 1, in1 = in0 + 2, out1 = in0 + 3;
        s.facet(in0, out0, out1);
        s.facet(in0, out1, in1);
    }
    return s;
}

}  // namespace containertest

#endif
