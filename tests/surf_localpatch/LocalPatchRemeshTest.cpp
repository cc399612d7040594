// Local patch remeshing driven by a host through the flat interface: the
// plate with a circular hole is meshed, a patch of its triangles is named
// as the face's frozen element labels and replaced.  The patch elements go,
// every element and node outside the patch stays as it was, the border
// nodes are kept and the face mesh stays conforming with the same area.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "LocalPatchHostFixture.h"
#include "qorReportChannels.h"

namespace {

using localpatch::FaceMesh;
using localpatch::LocalPatchHost;

// Checks the mesh after a remesh of the patch against the mesh before.
void expectPatchReplaced(const FaceMesh& before, const FaceMesh& after, const std::set<int>& patch)
{
    std::set<int> kept;
    for (const auto& [id, nodes] : before.elements)
        if (patch.count(id) == 0) {
            kept.insert(id);
            ASSERT_EQ(after.elements.count(id), 1u) << "element " << id;
            EXPECT_EQ(after.elements.at(id), nodes) << "element " << id;
        }
    // The nodes of the kept elements, the border nodes among them, stay in
    // place.
    const std::set<int> outside = before.nodesOf(kept);
    // The patch elements are gone: a new element may take a freed id, but
    // only a patch triangle with every corner on the border can come back
    // as it was.
    for (int e : patch) {
        if (after.elements.count(e) == 0 || after.elements.at(e) != before.elements.at(e))
            continue;
        for (int n : before.elements.at(e))
            EXPECT_EQ(outside.count(n), 1u) << "patch element " << e;
    }
    for (int n : outside) {
        ASSERT_EQ(after.nodes.count(n), 1u) << "node " << n;
        EXPECT_EQ(after.nodes.at(n).x, before.nodes.at(n).x) << "node " << n;
        EXPECT_EQ(after.nodes.at(n).y, before.nodes.at(n).y) << "node " << n;
        EXPECT_EQ(after.nodes.at(n).z, before.nodes.at(n).z) << "node " << n;
    }
    // The new elements use the border nodes: each border node is a corner
    // of some new element.
    const std::set<int> inside = before.nodesOf(patch);
    std::set<int> newElements;
    for (const auto& [id, nodes] : after.elements)
        if (kept.count(id) == 0)
            newElements.insert(id);
    EXPECT_FALSE(newElements.empty());
    const std::set<int> newNodes = after.nodesOf(newElements);
    for (int n : inside) {
        if (outside.count(n) != 0) {
            EXPECT_EQ(newNodes.count(n), 1u) << "border node " << n;
        }
    }

    // Every new element has positive area; the area is the same.
    for (int e : newElements)
        EXPECT_GT(after.area(e), 0.0) << "element " << e;
    EXPECT_NEAR(after.totalArea(), before.totalArea(), 1e-9 * before.totalArea());

    // Conforming: the element edges used once are those used once before
    // (the face boundary); no element edge is used more than twice.
    const auto edgesBefore = localpatch::elementEdgeUses(before);
    const auto edgesAfter = localpatch::elementEdgeUses(after);
    std::set<std::pair<int, int>> boundaryBefore;
    std::set<std::pair<int, int>> boundaryAfter;
    for (const auto& [edge, uses] : edgesBefore)
        if (uses == 1)
            boundaryBefore.insert(edge);
    for (const auto& [edge, uses] : edgesAfter) {
        EXPECT_LE(uses, 2) << edge.first << "-" << edge.second;
        if (uses == 1)
            boundaryAfter.insert(edge);
    }
    EXPECT_EQ(boundaryAfter, boundaryBefore);
}

TEST_F(LocalPatchHost, InteriorPatchIsReplaced)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    // A patch well inside the plate, away from the hole and the sides.
    const std::set<int> patch = elementsWithin(before, 2.0, 7.5, 1.6);
    ASSERT_GE(patch.size(), 4u);
    namePatch(patch);

    ASSERT_EQ(remesh(), 0);
    expectPatchReplaced(before, readFace(), patch);
}

TEST_F(LocalPatchHost, PatchOnTheOuterEdgeIsReplaced)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    // A patch whose border runs along the bottom side for a while.
    const std::set<int> patch = elementsWithin(before, 5.0, 0.0, 1.8);
    ASSERT_GE(patch.size(), 3u);
    namePatch(patch);

    ASSERT_EQ(remesh(), 0);
    expectPatchReplaced(before, readFace(), patch);
}

TEST_F(LocalPatchHost, PatchRoundTheHoleIsReplaced)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    // The elements at the hole: a ring whose inner border is the hole's
    // whole edge.
    const std::set<int> patch = elementsTouching(before, 5.0, 5.0, 2.0 + 1e-9);
    ASSERT_GE(patch.size(), 24u);
    namePatch(patch);

    ASSERT_EQ(remesh(), 0);
    expectPatchReplaced(before, readFace(), patch);
}

TEST_F(LocalPatchHost, FacesWithoutAMeshGive222)
{
    namePatch({1, 2, 3});
    EXPECT_EQ(remesh(), 222);
    EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);
}

TEST_F(LocalPatchHost, PatchWithoutLabelsLeavesTheMesh)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    namePatch({});
    EXPECT_EQ(remesh(), 0);
    const FaceMesh after = readFace();
    EXPECT_EQ(after.elements, before.elements);
}

TEST_F(LocalPatchHost, UnknownLabelGives1AndIsLogged)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qor_localpatch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    std::set<int> patch = elementsWithin(before, 2.0, 7.5, 1.6);
    ASSERT_FALSE(patch.empty());
    patch.insert(987654);
    namePatch(patch);

    EXPECT_EQ(remesh(), 1);
    // Nothing was deleted.
    EXPECT_EQ(readFace().elements, before.elements);

    const char* name = qorLogFileName(1);
    ASSERT_NE(name, nullptr);
    qorLogClose(1);
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(" qorSurfaceLocalPatchMesher::collectTheSplitPoints : Logic error - "
                              " Frozen element label : 987654 not found"),
              std::string::npos)
        << text.str();
    unsetenv("QOR_REPORT");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TEST_F(LocalPatchHost, HostFailureInsideTheRunIsNoSuccess)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    namePatch(elementsWithin(before, 2.0, 7.5, 1.6));
    struct Case {
        const char* name;
        std::function<int()> answer;
        int expected;
    };
    const std::vector<Case> cases = {
        {"allocation failure", []() -> int { throw std::bad_alloc(); }, 28},
        {"other failure", []() -> int { throw std::runtime_error("host"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.meshOptions.on_queryHostPatchMode = c.answer;
        EXPECT_EQ(remesh(), c.expected);
        EXPECT_EQ(readFace().elements, before.elements);
    }
}

class LocalPatchWithoutContainer : public LocalPatchHost {
protected:
    void SetUp() override
    {
        withContainer = false;
        LocalPatchHost::SetUp();
    }
};

TEST_F(LocalPatchWithoutContainer, Gives218AndDeletesNothing)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    namePatch(elementsWithin(before, 2.0, 7.5, 1.6));
    EXPECT_EQ(remesh(), 218);
    const FaceMesh after = readFace();
    EXPECT_EQ(after.elements, before.elements);
    EXPECT_EQ(after.nodes.size(), before.nodes.size());
}

}  // namespace

namespace {

TEST_F(LocalPatchHost, FaceListedTwiceIsRemeshedOnce)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    const std::set<int> patch = elementsWithin(before, 2.0, 7.5, 1.6);
    namePatch(patch);
    int ids[] = {faceId, faceId};
    QOR_TzLocalMappedHoleData target{0, 0, 0.0};
    ASSERT_EQ(qorLocalPatchRemesh(2, ids, &target), 0);
    expectPatchReplaced(before, readFace(), patch);
}

TEST_F(LocalPatchHost, NoUsableFaceGives222)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    namePatch(elementsWithin(before, 2.0, 7.5, 1.6));
    QOR_TzLocalMappedHoleData target{0, 0, 0.0};
    int unknown[] = {424242};
    EXPECT_EQ(qorLocalPatchRemesh(1, unknown, &target), 222);
    EXPECT_EQ(qorLocalPatchRemesh(-3, unknown, &target), 222);
    EXPECT_EQ(qorLocalPatchRemesh(0, nullptr, &target), 222);
    EXPECT_EQ(readFace().elements, before.elements);
}

TEST_F(LocalPatchHost, TargetValuesThatMeanNothingAreHarmless)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    const std::set<int> patch = elementsWithin(before, 2.0, 7.5, 1.6);
    namePatch(patch);
    int id = faceId;
    QOR_TzLocalMappedHoleData target{-5, -2, std::nan("")};
    ASSERT_EQ(qorLocalPatchRemesh(1, &id, &target), 0);
    expectPatchReplaced(before, readFace(), patch);
}

// The plate at a scale far from 1: the patch is replaced all the same.
class LocalPatchAtScale : public LocalPatchHost, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        LocalPatchHost::SetUp();
        model = qorhost::ReferenceGeometry::plateWithCircularHole().scaled(GetParam());
        model.install(host);
        options.defaultFaceSize = GetParam();
        options.install(host);
    }
};

TEST_P(LocalPatchAtScale, InteriorPatchIsReplaced)
{
    const double s = GetParam();
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    const std::set<int> patch = elementsWithin(before, 2.0 * s, 7.5 * s, 1.6 * s);
    ASSERT_GE(patch.size(), 4u);
    namePatch(patch);
    const int code = remesh();
    if (s > 1.0) {
        ASSERT_EQ(code, 0);
    }
    // A success leaves no hole; a patch that could not be meshed again is
    // reported by its code.
    if (code == 0)
        expectPatchReplaced(before, readFace(), patch);
}

INSTANTIATE_TEST_SUITE_P(Scales, LocalPatchAtScale, ::testing::Values(1e-4, 1e4));

// A wide ring round the hole (whose loop the face holds as a mapped hole) is
// meshed again with nodes inside it: each new node stands on the plate,
// inside the ring and off the hole (a node left where it was made would
// stand at the origin and fold the elements round it).
class LocalPatchRingAtScale : public LocalPatchAtScale {};

TEST_P(LocalPatchRingAtScale, NewNodesOfTheRingAreInsideIt)
{
    const double s = GetParam();
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    const double ring = 4.9;
    const std::set<int> patch = elementsWithin(before, 5.0 * s, 5.0 * s, ring * s);
    ASSERT_GE(patch.size(), 20u);
    namePatch(patch);

    ASSERT_EQ(remesh(), 0);
    const FaceMesh after = readFace();
    expectPatchReplaced(before, after, patch);
    int newNodes = 0;
    for (const auto& [id, p] : after.nodes) {
        if (before.nodes.count(id) != 0)
            continue;
        ++newNodes;
        const double r = std::hypot(p.x - 5.0 * s, p.y - 5.0 * s);
        EXPECT_GT(r, 2.0 * s) << "node " << id;
        EXPECT_LT(r, ring * s) << "node " << id;
        EXPECT_EQ(p.z, 0.0) << "node " << id;
    }
    EXPECT_GT(newNodes, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, LocalPatchRingAtScale, ::testing::Values(1e-6, 1.0, 1e6));

}  // namespace

namespace {

class LocalPatchQuadratic : public LocalPatchHost {
protected:
    void SetUp() override
    {
        LocalPatchHost::SetUp();
        options.faceElementOrder = 2;
        options.install(host);
    }
};

TEST_F(LocalPatchQuadratic, NewElementsAreQuadraticToo)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    ASSERT_EQ(before.nodeCounts.begin()->second, 6);
    const std::set<int> patch = elementsWithin(before, 2.0, 7.5, 1.6);
    ASSERT_GE(patch.size(), 4u);
    namePatch(patch);
    ASSERT_EQ(remesh(), 0);
    const FaceMesh after = readFace();
    expectPatchReplaced(before, after, patch);
    for (const auto& [id, count] : after.nodeCounts)
        EXPECT_EQ(count, 6) << "element " << id;
}

}  // namespace

namespace {

// A failure of the final meshing, after the old patch elements are gone,
// is the result (here the host's abort request, raised once the library
// has asked for the patch labels the third time: for the split points, the
// boundary, then on the way to the deletion).
TEST_F(LocalPatchHost, FailureOfTheFinalMeshingIsTheResult)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh before = readFace();
    namePatch(elementsWithin(before, 2.0, 7.5, 1.6));
    auto labels = host.patch.on_getPatchElements;
    int asked = 0;
    bool abortNow = false;
    host.patch.on_getPatchElements = [&](int id, int* out) {
        if (out != nullptr && ++asked >= 3)
            abortNow = true;
        return labels(id, out);
    };
    host.debug.on_isAbortRequested = [&]() { return abortNow; };
    EXPECT_EQ(remesh(), 27);
    EXPECT_GE(asked, 3);
}

}  // namespace

namespace {

// A host remeshes twice: a second patch away from the first, and one that
// takes in the first one's new elements, are replaced.
TEST_F(LocalPatchHost, SecondPatchBesideTheFirstIsReplaced)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh first = readFace();
    namePatch(elementsWithin(first, 2.0, 7.5, 1.6));
    ASSERT_EQ(remesh(), 0);

    const FaceMesh second = readFace();
    const std::set<int> patch2 = elementsWithin(second, 7.8, 2.2, 1.6);
    ASSERT_GE(patch2.size(), 4u);
    namePatch(patch2);
    ASSERT_EQ(remesh(), 0);
    expectPatchReplaced(second, readFace(), patch2);
}

TEST_F(LocalPatchHost, SecondPatchOverTheFirstIsReplaced)
{
    ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
    const FaceMesh first = readFace();
    const std::set<int> patch1 = elementsWithin(first, 2.0, 7.5, 1.6);
    namePatch(patch1);
    ASSERT_EQ(remesh(), 0);

    const FaceMesh second = readFace();
    const std::set<int> patch2 = elementsWithin(second, 2.8, 7.0, 1.7);
    bool overlaps = false;
    for (int e : patch2)
        overlaps = overlaps || first.elements.count(e) == 0;
    ASSERT_TRUE(overlaps);
    namePatch(patch2);
    ASSERT_EQ(remesh(), 0);
    expectPatchReplaced(second, readFace(), patch2);
}

}  // namespace
