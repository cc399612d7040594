// Shell-to-solid requests through the flat interface, as a C host makes
// them: a closed triangle shell in arrays, the tetrahedra, interior nodes
// and component tags read back through the flat queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "ReferenceBoxShells.h"
#include "qor/qor.h"

namespace {

using qorhost::ShellArrays;

// Drives shell-to-solid meshing through the flat C functions and checks the solid by its geometry
// and topology instead of against a stored mesh. A test builds a shell, fills in a request and
// sends it; the answer is read back through the count and copy queries into one result record,
// which shared helpers then check. The library keeps the results of the latest request as global
// state, so the queries must follow the request they belong to, and a failed request or a cleanup
// must leave them empty. The fixture starts and ends the library around each test.
struct ShellRequest {
    double scale = 1.0;
    double gradation = 1.05;
    double maxSize = 0.0;
    bool quadraticOutput = false;
    bool allComponents = true;
    // Node labels in pairs, two entries for one diagonal: {0, 1000} is sent as a single diagonal.
    std::vector<int> diagonals;
    std::vector<int> hardPointIds;
    std::vector<double> hardPointXyz;
    // The length of this list sets the number of hard points sent, so the ids must have as many
    // entries and the coordinates three times as many.
    std::vector<double> hardPointSizes;
};

// What the request answered and what the queries read back.
struct ShellResult {
    int code = -1;
    // Filled with a value no request should answer, so an entry the request left unwritten shows
    // up in the comparisons.
    int results[5] = {-7, -7, -7, -7, -7};
    int tetCount = 0;
    int nodesPerTet = 4;
    std::vector<int> tets;
    std::vector<int> interiorIds;
    std::vector<double> interiorXyz;
    int componentCount = 0;
    std::vector<int> components;
};

class ShellToSolidFlat : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running on an uninitialised library;
    // TearDown is still called.
    void SetUp() override
    {
        ASSERT_EQ(qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  0);
    }
    void TearDown() override { qorEnd(); }

    // Sends one request and returns its code; results must have room for five values. The inputs
    // are const, while the label and hard-point arrays are handed over through writable pointers,
    // so those are copied into local vectors that live for the length of the call.
    static int request(const ShellArrays& shell, const ShellRequest& r, int* results)
    {
        const int iQuadIn = shell.quadratic ? 1 : 0;
        const int iQuadOut = r.quadraticOutput ? 1 : 0;
        const unsigned char byAll = r.allComponents ? 1 : 0;
        const int nNodes = shell.nodeCount();
        const int nTriangles = shell.triangleCount();
        const int nDiagonals = static_cast<int>(r.diagonals.size() / 2);
        const int nHardPoints = static_cast<int>(r.hardPointSizes.size());
        std::vector<int> aiTriangles(shell.triangles);
        std::vector<int> aiDiagonals(r.diagonals);
        std::vector<int> aiIds(r.hardPointIds);
        std::vector<double> adXyz(r.hardPointXyz);
        std::vector<double> adSizes(r.hardPointSizes);
        return qorShellToSolid(&r.scale, &r.gradation, &r.maxSize, &iQuadIn, &iQuadOut, &byAll, &nNodes, &nTriangles,
                               shell.xyz.data(), aiTriangles.data(), &nDiagonals,
                               aiDiagonals.empty() ? nullptr : aiDiagonals.data(), nullptr, &nHardPoints,
                               aiIds.empty() ? nullptr : aiIds.data(), adXyz.empty() ? nullptr : adXyz.data(),
                               adSizes.empty() ? nullptr : adSizes.data(), &results[0], &results[1], &results[2],
                               &results[3], &results[4]);
    }

    // Sends the request, then reads the results in the order a host has to: first a count, then an
    // array of that size, then the copy. Arrays are filled with -5 beforehand, so a test can tell
    // entries that were not written. After a failed request the count is -1, the copies are
    // skipped and the vectors stay empty.
    static ShellResult run(const ShellArrays& shell, const ShellRequest& r = ShellRequest())
    {
        ShellResult z;
        z.code = request(shell, r, z.results);
        z.tetCount = qorQueryNumShellToSolidTetElements();
        z.nodesPerTet = r.quadraticOutput ? 10 : 4;
        if (z.tetCount > 0) {
            z.tets.assign(static_cast<size_t>(z.tetCount) * z.nodesPerTet, -5);
            EXPECT_EQ(qorQueryShellToSolidTetElements(z.tets.data()), z.tetCount);
        }
        const int nInterior = qorQueryNumShellToSolidInteriorNodes();
        if (nInterior > 0) {
            z.interiorIds.assign(static_cast<size_t>(nInterior), -5);
            z.interiorXyz.assign(3 * static_cast<size_t>(nInterior), 0.0);
            EXPECT_EQ(qorQueryShellToSolidInteriorNodes(z.interiorIds.data(), z.interiorXyz.data()), nInterior);
        }
        // The count is -1 when there are no results; without the lower bound of 0 it would turn
        // into a huge unsigned size.
        z.components.assign(static_cast<size_t>(std::max(z.tetCount, 0)), -5);
        z.componentCount = qorQueryShellToSolidTetComponents(z.components.data());
        return z;
    }
};

// Coordinates of a label: shell node or interior node.
struct NodeTable {
    // Both members are references, so the shell and the result must outlive the table.
    const ShellArrays& shell;
    const ShellResult& result;
    const double* at(int label) const
    {
        if (label < shell.nodeCount())
            return shell.node(label);
        // Interior nodes are found by position, which relies on their ids running on from the
        // shell's node count. With 26 shell nodes, label 28 gives k = 2 and the coordinates from
        // index 6; a label past the last interior node gives null.
        const size_t k = static_cast<size_t>(label - shell.nodeCount());
        return k < result.interiorIds.size() ? &result.interiorXyz[3 * k] : nullptr;
    }
};

// A sixth of the triple product of the edges leaving a. It is positive when d lies on the side the
// right-hand normal of a, b, c points to: the origin with the x, y and z unit points gives 1/6,
// and swapping b and c gives -1/6.
double signedVolume(const double* a, const double* b, const double* c, const double* d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

// Sorting makes the key independent of corner order, so two tetrahedra sharing a face count under
// one key: 5, 2, 9 and 9, 5, 2 both become 2, 5, 9. The orientation of the face is lost.
std::array<int, 3> faceKey(int a, int b, int c)
{
    std::array<int, 3> k = {a, b, c};
    std::sort(k.begin(), k.end());
    return k;
}

// Every label is a shell node or an interior node, the interior ids follow
// the shell's node count, the tetrahedra have positive volumes summing to
// `volume`, each shell triangle bounds one tetrahedron and every other face
// two.  The corners of a quadratic shell are its corner labels.
void expectSolidOfShell(const ShellArrays& shell, const ShellResult& z, double volume)
{
    // A failed ASSERT leaves only this helper; the calling test goes on, so callers that index
    // into the result make their own checks.
    ASSERT_EQ(z.code, 0);
    ASSERT_GT(z.tetCount, 0);
    EXPECT_EQ(z.results[0], z.tetCount);
    EXPECT_EQ(z.results[1], 0);
    EXPECT_EQ(z.results[2], 0);
    EXPECT_EQ(z.results[4], static_cast<int>(z.interiorIds.size()));
    for (size_t i = 0; i < z.interiorIds.size(); ++i)
        EXPECT_EQ(z.interiorIds[i], shell.nodeCount() + static_cast<int>(i));
    const NodeTable zNodes{shell, z};
    std::map<std::array<int, 3>, int> zFaceUse;
    double dSum = 0.0;
    for (int t = 0; t < z.tetCount; ++t) {
        // The stride is 10 for quadratic output and 4 otherwise; the corners come first in both,
        // so the checks below need only the first four labels.
        const int* c = &z.tets[static_cast<size_t>(t) * z.nodesPerTet];
        // A label without a node has to stop the check here, because the volume below dereferences
        // all four pointers.
        for (int k = 0; k < 4; ++k)
            ASSERT_NE(zNodes.at(c[k]), nullptr) << "tetrahedron " << t << " corner " << k;
        const double dVolume = signedVolume(zNodes.at(c[0]), zNodes.at(c[1]), zNodes.at(c[2]), zNodes.at(c[3]));
        EXPECT_GT(dVolume, 0.0) << "tetrahedron " << t;
        dSum += dVolume;
        ++zFaceUse[faceKey(c[0], c[1], c[2])];
        ++zFaceUse[faceKey(c[0], c[1], c[3])];
        ++zFaceUse[faceKey(c[0], c[2], c[3])];
        ++zFaceUse[faceKey(c[1], c[2], c[3])];
    }
    EXPECT_NEAR(dSum, volume, 1e-9 * std::max(1.0, volume));
    std::set<std::array<int, 3>> zSkin;
    const int nPer = shell.nodesPerTriangle();
    for (int t = 0; t < shell.triangleCount(); ++t) {
        const int* p = &shell.triangles[static_cast<size_t>(t) * nPer];
        zSkin.insert(faceKey(p[0], p[1], p[2]));
        // Looking up a shell triangle that bounds no tetrahedron adds it with a count of 0, which
        // fails the comparison. The loop below passes over it, as its key is in the skin set.
        EXPECT_EQ(zFaceUse[faceKey(p[0], p[1], p[2])], 1) << "shell triangle " << t;
    }
    for (const auto& zUse : zFaceUse)
        if (zSkin.count(zUse.first) == 0)
            EXPECT_EQ(zUse.second, 2);
}

// The basic case: a 2 x 3 x 4 box must fill to a volume of 24 and, with a maximum size of 1, needs
// nodes of its own inside.
TEST_F(ShellToSolidFlat, LinearBoxShellBecomesASolidOfItsVolume)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    const ShellResult z = run(zShell, zRequest);
    expectSolidOfShell(zShell, z, 24.0);
    EXPECT_FALSE(z.interiorIds.empty());
    // One component: the tag copy writes nothing and answers 1.
    EXPECT_EQ(z.results[3], 1);
    EXPECT_EQ(z.componentCount, 1);
    EXPECT_TRUE(std::all_of(z.components.begin(), z.components.end(), [](int v) { return v == -5; }));
    EXPECT_EQ(qorQueryNumShellToSolidPyraElements(), 0);
    EXPECT_EQ(qorQueryNumShellToSolidHexaElements(), 0);
    EXPECT_EQ(qorQueryNumShellToSolidFailedNodes(), 0);
    EXPECT_EQ(qorQueryNumShellToSolidFailedElements(), 0);
}

// Lengths and maximum size are scaled together, so the meshing problem keeps its proportions while
// the expected volume follows the cube of the scale: 24 becomes 2.4e-11 at 1e-4 and 2.4e13 at 1e4.
TEST_F(ShellToSolidFlat, BoxShellAtSmallAndLargeScales)
{
    for (const double dScale : {1e-4, 1e4}) {
        const ShellArrays zShell = qorhost::boxShell(2.0 * dScale, 3.0 * dScale, 4.0 * dScale, 2);
        ShellRequest zRequest;
        zRequest.maxSize = dScale;
        const ShellResult z = run(zShell, zRequest);
        SCOPED_TRACE(dScale);
        expectSolidOfShell(zShell, z, 24.0 * dScale * dScale * dScale);
    }
}

// Each mid-node label sits at the middle of its edge and one edge has one
// label; a shell's own mid-nodes are those of its edges.
void expectMidNodesAtEdgeMiddles(const ShellArrays& shell, const ShellResult& z)
{
    // Row e names the two corners whose mid-node is stored at position 4 + e of a ten-node
    // tetrahedron: position 7 is row 3, the edge between corners 0 and 3.
    const int aEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    const NodeTable zNodes{shell, z};
    std::map<std::pair<int, int>, int> zEdgeLabel;
    std::map<std::pair<int, int>, int> zShellMid;
    if (shell.quadratic)
        for (int t = 0; t < shell.triangleCount(); ++t) {
            const int* p = &shell.triangles[6 * static_cast<size_t>(t)];
            // In a six-node triangle, positions 3, 4 and 5 hold the mid-nodes of edges 0-1, 1-2
            // and 2-0. The smaller label goes first in the key, so both triangles at an edge write
            // to the same entry.
            const int aTri[3][3] = {{p[0], p[1], p[3]}, {p[1], p[2], p[4]}, {p[2], p[0], p[5]}};
            for (const auto& e : aTri)
                zShellMid[{std::min(e[0], e[1]), std::max(e[0], e[1])}] = e[2];
        }
    for (int t = 0; t < z.tetCount; ++t) {
        const int* c = &z.tets[10 * static_cast<size_t>(t)];
        for (int e = 0; e < 6; ++e) {
            const int a = c[aEdges[e][0]];
            const int b = c[aEdges[e][1]];
            const int m = c[4 + e];
            ASSERT_NE(zNodes.at(m), nullptr);
            const std::pair<int, int> zKey = {std::min(a, b), std::max(a, b)};
            // The first tetrahedron at an edge stores its label. For later ones emplace leaves the
            // stored label in place and returns it, so a second mid-node on the same edge fails
            // the comparison.
            const auto zInserted = zEdgeLabel.emplace(zKey, m);
            EXPECT_EQ(zInserted.first->second, m) << "one edge, one mid-node";
            // For a linear shell this map is empty, so the other branch applies throughout and no
            // shell node may serve as a mid-node.
            if (const auto it = zShellMid.find(zKey); it != zShellMid.end())
                EXPECT_EQ(m, it->second) << "the shell's mid-node is reused";
            else
                EXPECT_GE(m, shell.nodeCount()) << "a new mid-node follows the shell's nodes";
            for (int d = 0; d < 3; ++d)
                EXPECT_NEAR(zNodes.at(m)[d], 0.5 * (zNodes.at(a)[d] + zNodes.at(b)[d]), 1e-12);
        }
    }
}

TEST_F(ShellToSolidFlat, QuadraticOutputPutsNewMidNodesAtEdgeMiddles)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    zRequest.quadraticOutput = true;
    const ShellResult z = run(zShell, zRequest);
    expectSolidOfShell(zShell, z, 24.0);
    expectMidNodesAtEdgeMiddles(zShell, z);
    // New corner nodes come before the new mid-nodes.
    std::set<int> zCorners;
    for (int t = 0; t < z.tetCount; ++t)
        zCorners.insert(&z.tets[10 * static_cast<size_t>(t)], &z.tets[10 * static_cast<size_t>(t)] + 4);
    std::set<int> zMids;
    for (int t = 0; t < z.tetCount; ++t)
        zMids.insert(&z.tets[10 * static_cast<size_t>(t)] + 4, &z.tets[10 * static_cast<size_t>(t)] + 10);
    // Comparing the largest corner label with the smallest mid-node label covers the whole order
    // at once. It works because a linear shell has corner nodes only, so its low labels are all
    // corners.
    EXPECT_LT(*zCorners.rbegin(), *zMids.begin());
    // The two sets have no label in common, so their sizes add up to the nodes in use. The sum
    // matches only if no shell node or new node is left out, and it shows that results[4] counts
    // new mid-nodes as well as new corners.
    EXPECT_EQ(static_cast<int>(zCorners.size() + zMids.size()), zShell.nodeCount() + z.results[4]);
}

// The shell's own mid-nodes have lower labels than the new corners, so corners and mid-nodes
// cannot be compared as whole sets here. Only labels from the shell's node count upwards enter the
// order check.
TEST_F(ShellToSolidFlat, SixNodeShellKeepsItsMidNodes)
{
    const ShellArrays zShell = qorhost::quadraticShell(qorhost::boxShell(2.0, 3.0, 4.0, 2));
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    zRequest.quadraticOutput = true;
    const ShellResult z = run(zShell, zRequest);
    expectSolidOfShell(zShell, z, 24.0);
    expectMidNodesAtEdgeMiddles(zShell, z);
    // New corner nodes first, then the new mid-nodes.
    int iLastNewCorner = -1;
    // The start values lie outside the label range on purpose: if the solid has no new corner, the
    // maximum stays at -1 and the assertion after the loop fails instead of the order check
    // passing on nothing.
    int iFirstNewMid = std::numeric_limits<int>::max();
    for (int t = 0; t < z.tetCount; ++t)
        for (int k = 0; k < 10; ++k) {
            const int iLabel = z.tets[10 * static_cast<size_t>(t) + k];
            if (iLabel < zShell.nodeCount())
                continue;
            if (k < 4)
                iLastNewCorner = std::max(iLastNewCorner, iLabel);
            else
                iFirstNewMid = std::min(iFirstNewMid, iLabel);
        }
    ASSERT_GE(iLastNewCorner, zShell.nodeCount());
    EXPECT_LT(iLastNewCorner, iFirstNewMid);
}

// Quadratic input with four-node output. The volume and face checks still apply because they
// compare the corner labels of the six-node triangles.
TEST_F(ShellToSolidFlat, SixNodeShellWithLinearOutput)
{
    const ShellArrays zLinear = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    const ShellArrays zShell = qorhost::quadraticShell(zLinear);
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    const ShellResult z = run(zShell, zRequest);
    expectSolidOfShell(zShell, z, 24.0);
    // Corners only: no shell mid-node is a corner of a tetrahedron.
    for (int iLabel : z.tets)
        EXPECT_TRUE(iLabel < zLinear.nodeCount() || iLabel >= zShell.nodeCount()) << iLabel;
}

// The two boxes have volumes 1 and 24 and lie on either side of x = 5, so a tag that mixed them
// would show in both the volume sums and the sides.
TEST_F(ShellToSolidFlat, TwoDisjointShellsGiveTwoTaggedComponents)
{
    const ShellArrays zShell = qorhost::twoDisjointBoxShells(2);
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    const ShellResult z = run(zShell, zRequest);
    ASSERT_EQ(z.code, 0);
    EXPECT_EQ(z.results[3], 2);
    ASSERT_EQ(z.componentCount, 2);
    // Each tag holds the tetrahedra of one box, whole.
    const NodeTable zNodes{zShell, z};
    std::map<int, double> zVolumeOfTag;
    std::map<int, std::set<bool>> zSideOfTag;
    for (int t = 0; t < z.tetCount; ++t) {
        const int* c = &z.tets[4 * static_cast<size_t>(t)];
        zVolumeOfTag[z.components[static_cast<size_t>(t)]] +=
            signedVolume(zNodes.at(c[0]), zNodes.at(c[1]), zNodes.at(c[2]), zNodes.at(c[3]));
        // One corner is enough to place a tetrahedron, since the boxes do not touch. A tag whose
        // set holds both true and false has tetrahedra in both boxes.
        zSideOfTag[z.components[static_cast<size_t>(t)]].insert(zNodes.at(c[0])[0] > 5.0);
    }
    ASSERT_EQ(zVolumeOfTag.size(), 2u);
    std::vector<double> adVolumes;
    for (const auto& zEntry : zVolumeOfTag) {
        adVolumes.push_back(zEntry.second);
        EXPECT_EQ(zSideOfTag[zEntry.first].size(), 1u);
    }
    // Sorted because the test does not fix which box gets which tag.
    std::sort(adVolumes.begin(), adVolumes.end());
    EXPECT_NEAR(adVolumes[0], 1.0, 1e-9);
    EXPECT_NEAR(adVolumes[1], 24.0, 1e-9);
}

// Of the two boxes only the larger, of volume 24, is kept. The full solid check cannot be used
// here: the triangles of the dropped box bound no tetrahedron and would fail it.
TEST_F(ShellToSolidFlat, PrincipalComponentOnlyWhenNotAllComponents)
{
    const ShellArrays zShell = qorhost::twoDisjointBoxShells(2);
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    zRequest.allComponents = false;
    const ShellResult z = run(zShell, zRequest);
    ASSERT_EQ(z.code, 0);
    EXPECT_EQ(z.results[3], 1);
    EXPECT_EQ(z.componentCount, 1);
    const NodeTable zNodes{zShell, z};
    double dSum = 0.0;
    for (int t = 0; t < z.tetCount; ++t) {
        const int* c = &z.tets[4 * static_cast<size_t>(t)];
        dSum += signedVolume(zNodes.at(c[0]), zNodes.at(c[1]), zNodes.at(c[2]), zNodes.at(c[3]));
    }
    EXPECT_NEAR(dSum, 24.0, 1e-9);
}

// The host's id 7 does not come back as a label: the point is numbered like the other interior
// nodes, starting at the shell's node count. Its coordinates must be kept and its label must occur
// in a tetrahedron, so that it is part of the mesh and not just listed.
TEST_F(ShellToSolidFlat, GivenHardPointBecomesTheFirstInteriorNode)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 2);
    ShellRequest zRequest;
    zRequest.maxSize = 1.0;
    zRequest.hardPointIds = {7};
    zRequest.hardPointXyz = {1.0, 1.25, 2.5};
    zRequest.hardPointSizes = {0.5};
    const ShellResult z = run(zShell, zRequest);
    expectSolidOfShell(zShell, z, 24.0);
    ASSERT_FALSE(z.interiorIds.empty());
    EXPECT_EQ(z.interiorIds[0], zShell.nodeCount());
    EXPECT_DOUBLE_EQ(z.interiorXyz[0], 1.0);
    EXPECT_DOUBLE_EQ(z.interiorXyz[1], 1.25);
    EXPECT_DOUBLE_EQ(z.interiorXyz[2], 2.5);
    EXPECT_NE(std::find(z.tets.begin(), z.tets.end(), zShell.nodeCount()), z.tets.end());
}

TEST_F(ShellToSolidFlat, CleanupReleasesTheResults)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    const ShellResult z = run(zShell);
    ASSERT_EQ(z.code, 0);
    // Shows that there were results to release; otherwise the -1 answers below would prove nothing
    // about the cleanup.
    ASSERT_GT(qorQueryNumShellToSolidTetElements(), 0);
    qorCleanupShellToSolid();
    // Small arrays are enough, because the queries are expected to answer -1 without copying.
    int aiScratch[4] = {0, 0, 0, 0};
    double adScratch[3] = {0, 0, 0};
    EXPECT_EQ(qorQueryNumShellToSolidTetElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidPyraElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidHexaElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidInteriorNodes(), -1);
    EXPECT_EQ(qorQueryShellToSolidTetElements(aiScratch), -1);
    EXPECT_EQ(qorQueryShellToSolidInteriorNodes(aiScratch, adScratch), -1);
    EXPECT_EQ(qorQueryShellToSolidTetComponents(aiScratch), -1);
    EXPECT_EQ(qorQueryNumShellToSolidFailedNodes(), 0);
    EXPECT_EQ(qorQueryNumShellToSolidFailedElements(), 0);
}

// Relies on the library having been started afresh for this test. Result counts answer -1 when
// there is no result, while the failure counts answer 0.
TEST_F(ShellToSolidFlat, QueriesBeforeAnyRequest)
{
    EXPECT_EQ(qorQueryNumShellToSolidTetElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidInteriorNodes(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidFailedNodes(), 0);
    EXPECT_EQ(qorQueryNumShellToSolidFailedElements(), 0);
}

// Labels outside the shell fail the request (1) before any run, and the
// results of an earlier request are gone.
TEST_F(ShellToSolidFlat, LabelsOutsideTheShellFailTheRequest)
{
    // One change to a good shell. A triangle of -1 leaves the triangles alone, for the cases where
    // the diagonals are at fault.
    struct Case {
        const char* name;
        bool quadratic;
        int triangle;  // triangle to change
        int position;
        int label;     // relative to the node count when `beyond`
        bool beyond;
        std::vector<int> diagonals;
    };
    const std::vector<Case> aCases = {
        {"corner at the node count", false, 3, 1, 0, true, {}},
        {"negative corner", false, 0, 0, -1, false, {}},
        {"huge corner", false, 5, 2, std::numeric_limits<int>::max(), false, {}},
        {"mid-node at the node count", true, 2, 4, 0, true, {}},
        {"negative mid-node", true, 7, 5, -3, false, {}},
        {"diagonal beyond the nodes", false, -1, 0, 0, false, {0, 1000}},
        {"negative diagonal", false, -1, 0, 0, false, {-1, 2}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.name);
        // A good request first, so that the -1 after the bad one shows that the earlier results
        // were dropped and not merely that none existed.
        ASSERT_EQ(run(qorhost::boxShell(2.0, 3.0, 4.0, 1)).code, 0);
        ASSERT_GT(qorQueryNumShellToSolidTetElements(), 0);
        ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
        if (c.quadratic)
            zShell = qorhost::quadraticShell(zShell);
        // The position counts within one triangle: triangle 3, position 1 of a linear shell is
        // index 3 * 3 + 1 = 10, and triangle 2, position 4 of a quadratic one is 2 * 6 + 4 = 16. A
        // label of 0 with beyond set gives the node count itself, the first label out of range.
        if (c.triangle >= 0)
            zShell.triangles[static_cast<size_t>(c.triangle * zShell.nodesPerTriangle() + c.position)] =
                c.beyond ? zShell.nodeCount() + c.label : c.label;
        ShellRequest zRequest;
        zRequest.diagonals = c.diagonals;
        int aiResults[5] = {0, 0, 0, 0, 0};
        EXPECT_EQ(request(zShell, zRequest, aiResults), 1);
        EXPECT_EQ(qorQueryNumShellToSolidTetElements(), -1);
    }
}

// A 6-node shell whose mid-node is also a corner, or whose edge carries two
// mid-nodes, has no linear form.
TEST_F(ShellToSolidFlat, SixNodeShellWithoutLinearForm)
{
    const ShellArrays zGood = qorhost::quadraticShell(qorhost::boxShell(2.0, 3.0, 4.0, 1));
    ShellArrays zCornerMid = zGood;
    // Index 27 is the first mid-node of triangle 4.
    zCornerMid.triangles[6 * 4 + 3] = zGood.triangles[0];  // a corner as a mid-node
    ShellArrays zTwoMids = zGood;
    zTwoMids.xyz.insert(zTwoMids.xyz.end(), {0.0, 0.0, 0.0});
    // The node was appended above, so the label is in range and a range check alone would accept
    // it. The neighbouring triangle across the edge still names the old mid-node, which gives the
    // edge two.
    zTwoMids.triangles[3] = zGood.nodeCount();  // edge 0-1 of triangle 0 gets a second mid-node
    for (const ShellArrays* pShell : {&zCornerMid, &zTwoMids}) {
        int aiResults[5] = {0, 0, 0, 0, 0};
        EXPECT_EQ(request(*pShell, ShellRequest(), aiResults), 1);
    }
}

TEST_F(ShellToSolidFlat, ValuesThatAreNotNumbersFail)
{
    ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 1);
    // Index 4 is the y coordinate of node 1.
    zShell.xyz[4] = std::numeric_limits<double>::quiet_NaN();
    const ShellResult z = run(zShell);
    EXPECT_NE(z.code, 0);
    // Accepts 0 as well as -1, since the test fixes only that no tetrahedra come back.
    EXPECT_LE(z.tetCount, 0);
}

// What every result query answers after a failed request: no count, and
// nothing written into the host's arrays.
void expectNoResults()
{
    // The failed-node and failed-element queries are left out here, because a refused hard point
    // does leave a failed node for the host to read.
    EXPECT_EQ(qorQueryNumShellToSolidTetElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidPyraElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidHexaElements(), -1);
    EXPECT_EQ(qorQueryNumShellToSolidInteriorNodes(), -1);
    std::vector<int> aiScratch(64, -5);
    std::vector<double> adScratch(64, -5.0);
    EXPECT_EQ(qorQueryShellToSolidTetElements(aiScratch.data()), -1);
    EXPECT_EQ(qorQueryShellToSolidPyraElements(aiScratch.data()), -1);
    EXPECT_EQ(qorQueryShellToSolidInteriorNodes(aiScratch.data(), adScratch.data()), -1);
    EXPECT_EQ(qorQueryShellToSolidTetComponents(aiScratch.data()), -1);
    EXPECT_EQ(qorQueryShellToSolidPyraComponents(aiScratch.data()), -1);
    EXPECT_TRUE(std::all_of(aiScratch.begin(), aiScratch.end(), [](int v) { return v == -5; }));
    EXPECT_TRUE(std::all_of(adScratch.begin(), adScratch.end(), [](double v) { return v == -5.0; }));
}

// A given hard point on a face, an edge or a node of the shell, or closer to
// it than a tiny fraction of the shell's extent, is refused before any run
// with 8 ("Hardpoint is too close to boundary"); the point is the failing
// node and no result is answered.  A point just inside is meshed.
TEST_F(ShellToSolidFlat, HardPointOnOrNearTheShellIsRefused)
{
    // Offsets of 1e-9 from a face must be refused on either side, so the distance counts and not
    // only being outside.
    struct Case {
        const char* name;
        std::array<double, 3> point;
    };
    const std::vector<Case> aCases = {
        {"on the bottom face", {0.3, 0.4, 0.0}},
        {"on the top face", {1.0, 1.25, 4.0}},
        {"on a side face", {2.0, 1.25, 2.5}},
        {"on an edge", {0.0, 0.0, 2.5}},
        {"on a shell node", {0.5, 0.75, 0.0}},
        {"a hair inside a face", {0.3, 0.4, 1e-9}},
        {"a hair outside a face", {0.3, 0.4, -1e-9}},
    };
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 4);
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.name);
        ShellRequest zRequest;
        zRequest.maxSize = 0.5;
        zRequest.hardPointIds = {7};
        zRequest.hardPointXyz = {c.point[0], c.point[1], c.point[2]};
        zRequest.hardPointSizes = {0.5};
        // Starts from -7, so the zeros expected below must have been written by the refused
        // request.
        int aiResults[5] = {-7, -7, -7, -7, -7};
        EXPECT_EQ(request(zShell, zRequest, aiResults), 8);
        for (int v : aiResults)
            EXPECT_EQ(v, 0);
        expectNoResults();
        ASSERT_EQ(qorQueryNumShellToSolidFailedNodes(), 1);
        int iFailed = -1;
        EXPECT_EQ(qorQueryShellToSolidFailedNodes(&iFailed), 1);
        // The failing point is reported under the label it would have had as the first interior
        // node, not under the host's id 7.
        EXPECT_EQ(iFailed, zShell.nodeCount());
    }
    // A point a little inside a face, and one well inside: a solid with the
    // point as its first interior node.
    for (const std::array<double, 3>& aInside : {std::array<double, 3>{0.3, 0.4, 1e-3}, {1.0, 1.25, 2.5}}) {
        ShellRequest zRequest;
        zRequest.maxSize = 0.5;
        zRequest.hardPointIds = {7};
        zRequest.hardPointXyz = {aInside[0], aInside[1], aInside[2]};
        zRequest.hardPointSizes = {0.5};
        const ShellResult z = run(zShell, zRequest);
        expectSolidOfShell(zShell, z, 24.0);
        ASSERT_FALSE(z.interiorXyz.empty());
        EXPECT_DOUBLE_EQ(z.interiorXyz[2], aInside[2]);
        // The refusals above each left one failed node; a request that succeeds must clear that
        // list.
        EXPECT_EQ(qorQueryNumShellToSolidFailedNodes(), 0);
    }
}

// The tolerance follows the shell's size: the same shell and point scaled
// down a million times is refused alike.
TEST_F(ShellToSolidFlat, HardPointOnTheShellIsRefusedAtAnyScale)
{
    for (const double dScale : {1e-6, 1e6}) {
        SCOPED_TRACE(dScale);
        const ShellArrays zShell = qorhost::boxShell(2.0 * dScale, 3.0 * dScale, 4.0 * dScale, 4);
        ShellRequest zRequest;
        zRequest.maxSize = 0.5 * dScale;
        zRequest.hardPointIds = {7};
        // The two offsets rule out a fixed tolerance. At scale 1e-6 the accepted offset is 1e-3 *
        // 1e-6 = 1e-9, the very distance refused for the unscaled box; at 1e6 the refused offset
        // is 1e-3, which the unscaled box accepts.
        zRequest.hardPointXyz = {0.3 * dScale, 0.4 * dScale, 1e-9 * dScale};
        zRequest.hardPointSizes = {0.5 * dScale};
        int aiResults[5] = {0, 0, 0, 0, 0};
        EXPECT_EQ(request(zShell, zRequest, aiResults), 8);
        expectNoResults();
        zRequest.hardPointXyz[2] = 1e-3 * dScale;
        EXPECT_EQ(run(zShell, zRequest).code, 0);
    }
}

// Pyramids are made in the host's mesh volume: a host without volume tables
// gets 20 ("Volume not found") and no results, and a later request without
// diagonals is answered in full.
TEST_F(ShellToSolidFlat, PyramidsWithoutHostVolumeTablesFailWith20)
{
    const ShellArrays zShell = qorhost::boxShell(2.0, 3.0, 4.0, 4);
    ShellRequest zRequest;
    zRequest.maxSize = 0.5;
    // The diagonal of the first quadrilateral (corners 0 and 2 of its
    // first triangle).
    zRequest.diagonals = {zShell.triangles[0], zShell.triangles[2]};
    int aiResults[5] = {-7, -7, -7, -7, -7};
    EXPECT_EQ(request(zShell, zRequest, aiResults), 20);
    for (int v : aiResults)
        EXPECT_EQ(v, 0);
    expectNoResults();
    // With the diagonals gone the request needs no pyramids, so the same shell must mesh in full:
    // the failure may not leave anything behind that disturbs it.
    zRequest.diagonals.clear();
    expectSolidOfShell(zShell, run(zShell, zRequest), 24.0);
}

// The flat request answers 1 for a shell without nodes and triangles, whereas the mesher's own
// shellToSolidFromTriangles is expected to answer 0 for an empty shell.
TEST_F(ShellToSolidFlat, EmptyShellFails)
{
    ShellArrays zShell;
    int aiResults[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(request(zShell, ShellRequest(), aiResults), 1);
}

}  // namespace
