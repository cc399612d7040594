// Closed triangle shells as a host hands them to the shell-to-solid request:
// node coordinates (3 doubles each) and triangle labels (3, or 6 with the
// mid-nodes of edges 0-1, 1-2, 2-0), 0-based, triangles facing outwards.
#ifndef QOR_REFERENCE_BOX_SHELLS_H
#define QOR_REFERENCE_BOX_SHELLS_H

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace qorhost {

struct ShellArrays {
    std::vector<double> xyz;
    std::vector<int> triangles;
    bool quadratic = false;

    int nodeCount() const { return static_cast<int>(xyz.size() / 3); }
    int nodesPerTriangle() const { return quadratic ? 6 : 3; }
    int triangleCount() const { return static_cast<int>(triangles.size()) / nodesPerTriangle(); }
    const double* node(int label) const { return &xyz[3 * static_cast<size_t>(label)]; }
};

// The skin of the box [x0, x0 + a] x [y0, y0 + b] x [z0, z0 + c], each face
// a grid of n x n cells split into two triangles.
inline ShellArrays boxShell(double a, double b, double c, int n = 1, double x0 = 0.0, double y0 = 0.0,
                            double z0 = 0.0)
{
    ShellArrays zShell;
    std::map<std::array<int, 3>, int> zLabels;  // grid position -> label
    auto label = [&](int i, int j, int k) {
        const std::array<int, 3> aKey = {i, j, k};
        const auto it = zLabels.find(aKey);
        if (it != zLabels.end())
            return it->second;
        const int iLabel = zShell.nodeCount();
        zShell.xyz.push_back(x0 + a * i / n);
        zShell.xyz.push_back(y0 + b * j / n);
        zShell.xyz.push_back(z0 + c * k / n);
        zLabels.emplace(aKey, iLabel);
        return iLabel;
    };
    // Each face: fixed axis, its side (0 or n), and the two running axes
    // ordered so that (u, v, outward) is right-handed.
    struct Face {
        int axis, side, u, v;
    };
    const Face aFaces[6] = {{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 0, 0, 2}, {1, 1, 2, 0}, {2, 0, 1, 0}, {2, 1, 0, 1}};
    for (const Face& f : aFaces)
        for (int p = 0; p < n; ++p)
            for (int q = 0; q < n; ++q) {
                int aCorner[4];
                const int aOffsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k) {
                    int aIndex[3];
                    aIndex[f.axis] = f.side * n;
                    aIndex[f.u] = p + aOffsets[k][0];
                    aIndex[f.v] = q + aOffsets[k][1];
                    aCorner[k] = label(aIndex[0], aIndex[1], aIndex[2]);
                }
                const int aTriangles[2][3] = {{aCorner[0], aCorner[1], aCorner[2]}, {aCorner[0], aCorner[2], aCorner[3]}};
                for (const auto& aTriangle : aTriangles)
                    zShell.triangles.insert(zShell.triangles.end(), aTriangle, aTriangle + 3);
            }
    return zShell;
}

// The same shell with 6-node triangles: one mid-node at the middle of each
// edge, shared by the two triangles of the edge, numbered after the corners.
inline ShellArrays quadraticShell(const ShellArrays& linear)
{
    ShellArrays zShell;
    zShell.quadratic = true;
    zShell.xyz = linear.xyz;
    std::map<std::pair<int, int>, int> zMidNodes;
    auto midNode = [&](int p, int q) {
        const std::pair<int, int> zKey = {std::min(p, q), std::max(p, q)};
        const auto it = zMidNodes.find(zKey);
        if (it != zMidNodes.end())
            return it->second;
        const int iLabel = zShell.nodeCount();
        for (int d = 0; d < 3; ++d)
            zShell.xyz.push_back(0.5 * (linear.node(p)[d] + linear.node(q)[d]));
        zMidNodes.emplace(zKey, iLabel);
        return iLabel;
    };
    for (int t = 0; t < linear.triangleCount(); ++t) {
        const int* pT = &linear.triangles[3 * static_cast<size_t>(t)];
        const int aSix[6] = {pT[0], pT[1], pT[2], midNode(pT[0], pT[1]), midNode(pT[1], pT[2]),
                             midNode(pT[2], pT[0])};
        zShell.triangles.insert(zShell.triangles.end(), aSix, aSix + 6);
    }
    return zShell;
}

// Two shells in one: the box 2 x 3 x 4 and the unit cube at x = 10, apart.
inline ShellArrays twoDisjointBoxShells(int n = 1)
{
    ShellArrays zShell = boxShell(2.0, 3.0, 4.0, n);
    const ShellArrays zSecond = boxShell(1.0, 1.0, 1.0, n, 10.0, 0.0, 0.0);
    const int iOffset = zShell.nodeCount();
    zShell.xyz.insert(zShell.xyz.end(), zSecond.xyz.begin(), zSecond.xyz.end());
    for (int iLabel : zSecond.triangles)
        zShell.triangles.push_back(iLabel + iOffset);
    return zShell;
}

}  // namespace qorhost

#endif
