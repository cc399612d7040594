// Enclosed volume, area, clipping to a box and the search setup of a
// tessellation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "CaeUtils_Tesselation.h"

namespace TYX::CaeUtils {

namespace {

uint64_t tessEdgeKey(int a, int b)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

}  // namespace

double Tesselation::ComputeVolume() const
{
    const int nNodes = GetNumNodes();
    const int nTri = GetNumTriangles();
    if (nTri == 0)
        return 0.0;
    // Closed: every directed edge once, and its reverse once.
    std::unordered_map<uint64_t, int> zDirected;
    zDirected.reserve(3 * static_cast<size_t>(nTri));
    for (int t = 0; t < nTri; ++t) {
        const int* v = &m_aiTriangles[3 * static_cast<size_t>(t)];
        for (int k = 0; k < 3; ++k) {
            const int a = v[k];
            const int b = v[(k + 1) % 3];
            if (a < 0 || b < 0 || a >= nNodes || b >= nNodes || a == b)
                return 0.0;
            if (++zDirected[tessEdgeKey(a, b)] > 1)
                return 0.0;
        }
    }
    for (const auto& entry : zDirected) {
        const int a = static_cast<int>(entry.first >> 32);
        const int b = static_cast<int>(entry.first & 0xffffffffu);
        if (zDirected.find(tessEdgeKey(b, a)) == zDirected.end())
            return 0.0;
    }
    // Signed sum of the tetrahedra from a point of the surface (keeps the
    // sum well conditioned far from the origin).
    const double* o = &m_adCoordinates[3 * static_cast<size_t>(m_aiTriangles[0])];
    double dSum = 0.0;
    for (int t = 0; t < nTri; ++t) {
        const int* v = &m_aiTriangles[3 * static_cast<size_t>(t)];
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                p[k][c] = m_adCoordinates[3 * static_cast<size_t>(v[k]) + c] - o[c];
        dSum += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    const double dVolume = std::fabs(dSum) / 6.0;
    return std::isfinite(dVolume) ? dVolume : 0.0;
}

double Tesselation::ComputeArea() const
{
    const int nNodes = GetNumNodes();
    double dArea = 0.0;
    for (int t = 0; t < GetNumTriangles(); ++t) {
        const int* v = &m_aiTriangles[3 * static_cast<size_t>(t)];
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] >= nNodes || v[1] >= nNodes || v[2] >= nNodes)
            continue;
        const double* a = &m_adCoordinates[3 * static_cast<size_t>(v[0])];
        const double* b = &m_adCoordinates[3 * static_cast<size_t>(v[1])];
        const double* c = &m_adCoordinates[3 * static_cast<size_t>(v[2])];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        dArea += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return dArea;
}

void Tesselation::ReduceToBoundingBox(const BoundingBox& box, double tolerance)
{
    if (box.IsEmpty() || GetNumTriangles() == 0)
        return;
    const double tol = std::isfinite(tolerance) ? std::max(tolerance, 0.0) : 0.0;
    double lo[3];
    double hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = box.GetMin()[a] - tol;
        hi[a] = box.GetMax()[a] + tol;
    }
    const int nNodes = GetNumNodes();
    for (const int v : m_aiTriangles)
        if (v < 0 || v >= nNodes)
            return;  // a broken surface is left alone
    // One pass per face plane: each triangle crossing the plane is cut into
    // a triangle and a quadrilateral (two triangles) at new nodes on its
    // two cut edges; a cut edge's node is made once for both its triangles.
    for (int plane = 0; plane < 6; ++plane) {
        const int axis = plane / 2;
        const double level = (plane % 2 == 0) ? lo[axis] : hi[axis];
        const double sign = (plane % 2 == 0) ? -1.0 : 1.0;  // positive side is outside
        auto side = [&](int node) {
            const double d = sign * (m_adCoordinates[3 * static_cast<size_t>(node) + axis] - level);
            return d > 0.0 ? 1 : (d < 0.0 ? -1 : 0);
        };
        std::unordered_map<uint64_t, int> zCut;
        auto cutNode = [&](int a, int b) {
            const uint64_t key = a < b ? tessEdgeKey(a, b) : tessEdgeKey(b, a);
            const auto found = zCut.find(key);
            if (found != zCut.end())
                return found->second;
            const int lo2 = std::min(a, b);
            const int hi2 = std::max(a, b);
            // Copies: the new node's coordinates may move the array.
            double p[3];
            double q[3];
            for (int c = 0; c < 3; ++c) {
                p[c] = m_adCoordinates[3 * static_cast<size_t>(lo2) + c];
                q[c] = m_adCoordinates[3 * static_cast<size_t>(hi2) + c];
            }
            const double t = (level - p[axis]) / (q[axis] - p[axis]);
            const int id = static_cast<int>(m_adCoordinates.size() / 3);
            for (int c = 0; c < 3; ++c)
                m_adCoordinates.push_back(c == axis ? level : p[c] + t * (q[c] - p[c]));
            zCut.emplace(key, id);
            return id;
        };
        std::vector<int> zOut;
        zOut.reserve(m_aiTriangles.size() + 64);
        const size_t nTri = m_aiTriangles.size() / 3;
        for (size_t t = 0; t < nTri; ++t) {
            const int v[3] = {m_aiTriangles[3 * t], m_aiTriangles[3 * t + 1], m_aiTriangles[3 * t + 2]};
            const int s[3] = {side(v[0]), side(v[1]), side(v[2])};
            // The corner alone on its side of the plane (the other two are on
            // the other side or on the plane, at least one strictly).
            int lone = -1;
            for (int k = 0; k < 3; ++k) {
                const int s1 = s[(k + 1) % 3];
                const int s2 = s[(k + 2) % 3];
                if (s[k] != 0 && s1 != s[k] && s2 != s[k] && (s1 == -s[k] || s2 == -s[k])) {
                    lone = k;
                    break;
                }
            }
            if (lone < 0) {
                zOut.insert(zOut.end(), v, v + 3);
                continue;
            }
            const int a = v[lone];
            const int b = v[(lone + 1) % 3];
            const int c = v[(lone + 2) % 3];
            const int sb = s[(lone + 1) % 3];
            const int sc = s[(lone + 2) % 3];
            if (sb == 0 || sc == 0) {
                // One corner on the plane: the triangle splits in two.
                if (sb == 0) {
                    const int m = cutNode(a, c);
                    const int tri[6] = {a, b, m, m, b, c};
                    zOut.insert(zOut.end(), tri, tri + 6);
                } else {
                    const int m = cutNode(a, b);
                    const int tri[6] = {a, m, c, m, b, c};
                    zOut.insert(zOut.end(), tri, tri + 6);
                }
                continue;
            }
            const int mab = cutNode(a, b);
            const int mac = cutNode(a, c);
            const int tri[9] = {a, mab, mac, mab, b, c, mab, c, mac};
            zOut.insert(zOut.end(), tri, tri + 9);
        }
        m_aiTriangles.swap(zOut);
    }
    // Every triangle now lies on one side of each plane: flattening its
    // corners onto the box keeps it flat and the enclosed region is the part
    // inside the box.
    for (size_t i = 0; i < m_adCoordinates.size(); ++i) {
        const int axis = static_cast<int>(i % 3);
        m_adCoordinates[i] = std::min(std::max(m_adCoordinates[i], lo[axis]), hi[axis]);
    }
    // Triangles laid flat onto the box stay: they keep the surface closed
    // (the searches skip triangles without area).  The search structures
    // describe the old surface.
    m_pzTree.reset();
    m_pzNodeTree.reset();
}

void Tesselation::SetHashTableSubdivisionStrategy(int strategy, double a, double b, double c)
{
    m_iHashStrategy = strategy;
    m_adHashParameters[0] = a;
    m_adHashParameters[1] = b;
    m_adHashParameters[2] = c;
    if (GetNumTriangles() > 0)
        (void)searchTree();
}

}  // namespace TYX::CaeUtils
