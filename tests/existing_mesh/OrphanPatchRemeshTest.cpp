// Remeshing an orphan element patch through the driver class over the
// reference host: the 4 x 4 grid of unit quadrilaterals at size 0.5.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceOrphanPatches.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"
#include "qorServices.h"

namespace {

using qorhost::ReferenceOrphanPatch;

class OrphanPatchRemesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The partitioner builds its virtual faces with the library's
        // container.
        m_pzAccess = qorCreatePolyContainerAccess();
        qorPolyContainerAccessInit(m_pzAccess);
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::unitSquare());
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
    }
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
        qorPolyContainerAccessInit(nullptr);
        qorDeletePolyContainerAccess(m_pzAccess);
    }
    int remesh(ReferenceOrphanPatch& patch, bool postProcess = false)
    {
        QOR_TzBoundaryFrozenElementEdgeData frozen = patch.frozenEdges();
        QOR_TzElementQualityCorrectionOption quality{};
        return GetMeshDriver()->remeshOrphanElementPatch(
            patch.patchId, patch.numElements(), patch.elementIds.data(), patch.nodesPerElement.data(),
            patch.connectivity.data(), patch.numNodes(), patch.nodeIds.data(), patch.xyz.data(), patch.definition,
            patch.holeData, frozen, postProcess, quality);
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    QOR_PolyContainerAccess* m_pzAccess = nullptr;
};

// What the host reads back of a remeshed patch.
struct RemeshedPatch {
    std::map<int, std::array<double, 3>> at;  // node id -> position
    std::vector<std::vector<int>> elements;   // corner node ids
    std::vector<int> oldElements;             // input element of each
};

RemeshedPatch readRemeshedPatch(int patchId)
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
void expectSoundGridRemesh(const RemeshedPatch& mesh, double unit, double h, bool frozenSides)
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
            if (frozenSides)
                EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), unit, tol);
        }
    }
    if (frozenSides)
        EXPECT_EQ(boundary, 16);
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
ReferenceOrphanPatch scaledGrid(double unit)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    for (double& x : patch.xyz)
        x *= unit;
    patch.definition.dElementSize *= unit;
    return patch;
}

TEST_F(OrphanPatchRemesh, TheGridIsRemeshedAtTheElementSize)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    ASSERT_EQ(remesh(patch), 0);
    EXPECT_EQ(qorServices::get(), hostRecord);  // the host's supports are back
    const RemeshedPatch mesh = readRemeshedPatch(9);
    EXPECT_GT(mesh.elements.size(), 16u);
    expectSoundGridRemesh(mesh, 1.0, 0.5, false);
    // Each new element names the input element it replaces.
    for (const int old : mesh.oldElements)
        EXPECT_TRUE(old >= 101 && old <= 116) << old;
}

// With the post-process on the result is as sound.
TEST_F(OrphanPatchRemesh, ThePostProcessedGridIsSound)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    ASSERT_EQ(remesh(patch, true), 0);
    expectSoundGridRemesh(readRemeshedPatch(9), 1.0, 0.5, false);
}

// The same grid in other units: the result scales with it.
TEST_F(OrphanPatchRemesh, TheGridIsRemeshedInAnyUnit)
{
    for (const double unit : {1e-6, 1e6}) {
        SCOPED_TRACE(unit);
        ReferenceOrphanPatch patch = scaledGrid(unit);
        ASSERT_EQ(remesh(patch), 0);
        expectSoundGridRemesh(readRemeshedPatch(9), unit, 0.5 * unit, false);
    }
}

// Boundary edges frozen by the host stay as they are: the mesh around the
// patch is not touched.
TEST_F(OrphanPatchRemesh, FrozenBoundaryEdgesAreKept)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    auto id = [](int i, int j) { return 5 * j + i + 1; };
    for (int i = 0; i < 4; ++i) {
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(i, 0), id(i + 1, 0)});
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(4, i), id(4, i + 1)});
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(i + 1, 4), id(i, 4)});
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(0, i + 1), id(0, i)});
    }
    ASSERT_EQ(remesh(patch), 0);
    expectSoundGridRemesh(readRemeshedPatch(9), 1.0, 0.5, true);
}

// The same patch id twice: the second run replaces the first patch.
TEST_F(OrphanPatchRemesh, ARepeatedPatchIdReplacesThePatch)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    ASSERT_EQ(remesh(patch), 0);
    ReferenceOrphanPatch again = scaledGrid(2.0);
    ASSERT_EQ(remesh(again), 0);
    expectSoundGridRemesh(readRemeshedPatch(9), 2.0, 1.0, false);
}

// Input a host may get wrong: no success, and the host's record is back.
TEST_F(OrphanPatchRemesh, BadInputIsNoSuccess)
{
    struct Case {
        const char* what;
        void (*spoil)(ReferenceOrphanPatch&);
    };
    const Case cases[] = {
        {"five nodes per element", [](ReferenceOrphanPatch& p) { p.nodesPerElement[3] = 5; }},
        {"a NaN coordinate", [](ReferenceOrphanPatch& p) { p.xyz[3 * 6] = std::nan(""); }},
        {"a frozen edge of unknown nodes", [](ReferenceOrphanPatch& p) { p.frozenPairs = {1, 777}; }},
        {"a negative patch id", [](ReferenceOrphanPatch& p) { p.patchId = -2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
        c.spoil(patch);
        TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
        EXPECT_NE(remesh(patch), 0);
        EXPECT_EQ(qorServices::get(), hostRecord);
    }
}

// A node id missing from the node list is no success.
TEST_F(OrphanPatchRemesh, AnElementWithAMissingNodeAnswersOne)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    patch.connectivity[5] = 999;
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    EXPECT_EQ(remesh(patch), 1);
    EXPECT_EQ(qorServices::get(), hostRecord);
}

}  // namespace
