// What a host reads back of a remeshed orphan patch through the driver's
// queries, and the checks of a sound remesh of the 4 x 4 grid.
#ifndef ORPHAN_PATCH_READ_BACK_H
#define ORPHAN_PATCH_READ_BACK_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ReferenceOrphanPatches.h"
#include "qor/qor.h"

namespace orphanread {

using qorhost::ReferenceOrphanPatch;

// What the host reads back of a remeshed patch.
struct RemeshedPatch {
    std::map<int, std::array<double, 3>> at;  // node id -> position
    std::vector<std::vector<int>> elements;   // corner node ids
    std::vector<int> oldElements;             // input element of each
};

inline RemeshedPatch readRemeshedPatch(int patchId)
{
    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    RemeshedPatch out;
    const int numNodes = driver->queryOrphanPatchNumNodes(patchId);
    const int numElements = driver->queryOrphanPatchNumNewElements(patchId);
    if (numNodes <= 0 || numElements <= 0)
        return out;
    std::vector<int> nodeIds(static_cast<size_t>(numNodes) + 1), a(2 * static_cast<size_t>(numNodes) + 2),
        b(2 * static_cast<size_t>(numNodes) + 2);
    std::vector<double> xyz(3 * static_cast<size_t>(numNodes) + 3);
    EXPECT_EQ(driver->queryOrphanPatchNewNodes(patchId, nodeIds.data(), xyz.data(), a.data(), b.data(), nullptr),
              numNodes);
    for (int i = 0; i < numNodes; ++i)
        out.at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    std::vector<int> ids(static_cast<size_t>(numElements)), codes(static_cast<size_t>(numElements)),
        conn(4 * static_cast<size_t>(numElements)), pairs(2 * static_cast<size_t>(numElements));
    std::vector<TYX::CaeQor::Element*> objects(static_cast<size_t>(numElements), nullptr);
    EXPECT_EQ(driver->queryOrphanPatchNewElements(patchId, ids.data(), codes.data(), conn.data(), objects.data(),
                                                  pairs.data()),
              numElements);
    for (int e = 0; e < numElements; ++e) {
        std::vector<int> corners;
        for (int k = 0; k < 4; ++k)
            if (conn[4 * e + k] != -1)
                corners.push_back(conn[4 * e + k]);
        out.elements.push_back(corners);
        out.oldElements.push_back(pairs[2 * e + 1]);
    }
    return out;
}

// A sound remesh of the square [0, s]^2 of the 4 x 4 grid (s = 4 * unit):
// elements of positive area covering it, conforming inside, every node
// used, the boundary on the square's sides through every input boundary
// node at its place (so it conforms with the mesh around the patch), and
// the size asked for as the face meshing runs check it.  frozenSides: the
// boundary is the input's 16 sides, unsplit.
inline void expectSoundGridRemesh(const RemeshedPatch& mesh, double unit, double h, bool frozenSides)
{
    const double side = 4.0 * unit, tol = 1e-9 * side;
    ASSERT_FALSE(mesh.elements.empty());
    double area = 0.0, edgeSum = 0.0;
    int edgeCount = 0;
    std::map<std::pair<int, int>, int> uses;
    std::set<int> used;
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const std::vector<int>& corners = mesh.elements[e];
        ASSERT_GE(corners.size(), 3u);
        double twice = 0.0;
        for (size_t k = 0; k < corners.size(); ++k) {
            const int p = corners[k], q = corners[(k + 1) % corners.size()];
            ASSERT_TRUE(mesh.at.count(p) && mesh.at.count(q)) << p << " " << q;
            const auto& P = mesh.at.at(p);
            const auto& Q = mesh.at.at(q);
            twice += P[0] * Q[1] - Q[0] * P[1];
            ++uses[{std::min(p, q), std::max(p, q)}];
            edgeSum += std::hypot(P[0] - Q[0], P[1] - Q[1]);
            ++edgeCount;
            used.insert(p);
        }
        EXPECT_GT(twice, 1e-6 * h * h) << "element " << e;
        area += 0.5 * twice;
    }
    EXPECT_NEAR(area, side * side, 1e-9 * side * side);
    EXPECT_EQ(used.size(), mesh.at.size()) << "unused nodes";
    int boundary = 0;
    auto onSide = [&](double x) { return std::fabs(x) < tol || std::fabs(x - side) < tol; };
    for (const auto& [edge, count] : uses) {
        EXPECT_LE(count, 2);
        if (count == 1) {
            ++boundary;
            const auto& p = mesh.at.at(edge.first);
            const auto& q = mesh.at.at(edge.second);
            const bool along = (std::fabs(p[0] - q[0]) < tol && onSide(p[0])) ||
                               (std::fabs(p[1] - q[1]) < tol && onSide(p[1]));
            EXPECT_TRUE(along) << edge.first << "-" << edge.second;
            if (frozenSides) {
                EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), unit, tol);
            }
        }
    }
    if (frozenSides) {
        EXPECT_EQ(boundary, 16);
    }
    // Euler: one face without holes.
    EXPECT_EQ(static_cast<long>(mesh.at.size()) - static_cast<long>(uses.size()) +
                  static_cast<long>(mesh.elements.size()),
              1);
    // Every input boundary node is still there, at its place.
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i) {
            if (i != 0 && i != 4 && j != 0 && j != 4)
                continue;
            bool found = false;
            for (const auto& [id, p] : mesh.at)
                if (std::fabs(p[0] - i * unit) < tol && std::fabs(p[1] - j * unit) < tol && std::fabs(p[2]) < tol)
                    found = true;
            EXPECT_TRUE(found) << "boundary node at " << i << ", " << j;
        }
    // The size: the element count within a factor of 2 of area / h^2
    // (quadrilaterals the majority) or area / (sqrt(3)/4 h^2), the mean
    // element edge within [0.5, 2] h.
    if (!frozenSides) {
        int quads = 0;
        for (const auto& corners : mesh.elements)
            quads += corners.size() == 4 ? 1 : 0;
        const double expected = 2 * quads >= static_cast<int>(mesh.elements.size())
                                    ? area / (h * h)
                                    : area / (std::sqrt(3.0) / 4.0 * h * h);
        const double count = static_cast<double>(mesh.elements.size());
        EXPECT_GE(count, expected / 2.0);
        EXPECT_LE(count, expected * 2.0);
        const double mean = edgeSum / edgeCount;
        EXPECT_GE(mean, 0.5 * h);
        EXPECT_LE(mean, 2.0 * h);
    }
}

// The grid scaled by a factor (the element size with it).
inline ReferenceOrphanPatch scaledGrid(double unit)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    for (double& x : patch.xyz)
        x *= unit;
    patch.definition.dElementSize *= unit;
    return patch;
}

}  // namespace orphanread

#endif
