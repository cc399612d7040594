// Which faces, edges and nodes may take part in a global smoothing: host face
// sizes and codes, host edge sections, frozen edges, null entries and node
// ids the database does not hold.
#include <gtest/gtest.h>

#include <vector>

#include "GlobalSmoothFixture.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

namespace {

// Equals the double machine epsilon. The size table below expects exactly this value to leave a
// face free and twice it to fix the face, so the comparison under test is strictly greater than.
constexpr double kEligibilityEpsilon = 2.220446049250313e-16;

// A mesh edge with host sections and no vertices or hard points.
class EligibilitySectionEdge : public qorhost::MeshEdgeAdapter {
public:
    int queryId() const override { return 7; }
    int queryAppId() const override { return 207; }
    bool isFrozen() override { return frozen; }
    int queryNumSections() override { return static_cast<int>(kinds.size()); }
    // Appends to the caller's vector without clearing it and returns the number appended, which
    // matches queryNumSections because both read kinds. The braces zero every field other than the
    // density type.
    int querySections(std::vector<QOR_TzEdgeSection>* out) override
    {
        for (int kind : kinds) {
            QOR_TzEdgeSection section{};
            section.iDensityType = kind;
            out->push_back(section);
        }
        return static_cast<int>(kinds.size());
    }
    void queryVertices(IMeshVertex** pair) override { pair[0] = pair[1] = nullptr; }
    IMeshVertex* queryStartVertex() override { return nullptr; }
    IMeshVertex* queryEndVertex() override { return nullptr; }
    int queryNumHostHardPoints() override { return 0; }
    bool queryHostEdgeFlag() override { return flagged; }

    bool frozen = false;
    bool flagged = false;
    // One entry per host section, in order; each value becomes that section's iDensityType. Empty
    // means the edge has no section.
    std::vector<int> kinds;
};

// A face without host codes, size, seams or size controls whose only edge
// is the given one.
class EligibilityEdgeFace : public qorhost::MeshFaceAdapter {
public:
    // Keeps the pointer without owning it, so the edge must outlive the face. The test declares
    // the edge first, which destroys it last.
    explicit EligibilityEdgeFace(IMeshEdge* edge) : m_edge(edge) {}
    int queryId() const override { return 9; }
    int queryAppId() const override { return 309; }
    int querySmoothingControlA() override { return 0; }
    int querySmoothingControlB() override { return 0; }
    int querySmoothingControlC() override { return 0; }
    bool queryOverrideSize(double*) override { return false; }
    IFace* queryGeomFace() override { return nullptr; }
    // Replaces whatever the vector held, unlike querySections above, which appends. This method,
    // queryNumEdges and getEdges must all report the same single edge.
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out.assign(1, m_edge); }
    int queryNumEdges() override { return 1; }
    int getEdges(IMeshEdge** out) override
    {
        out[0] = m_edge;
        return 1;
    }
    int queryNumLoops() override { return 0; }
    int getLoops(IMeshLoop**) override { return 0; }
    int queryNumInteriorHardPoints() override { return 0; }

private:
    IMeshEdge* m_edge;
};

class GlobalSmoothEligibility : public GlobalSmoothFixture {};

}  // namespace

TEST_F(GlobalSmoothEligibility, HostEdgeSectionsDecideWhetherAnEdgeIsFixed)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;
        bool frozen;
        bool fixed;
    };
    // Without freezing, an edge is expected to be fixed only when it has exactly one section and
    // its kind is neither -777777 nor 1. Freezing fixes it whatever the sections are.
    const Case cases[] = {
        {"no section", {}, false, false},
        {"one leave-alone section", {-777777}, false, false},
        {"one plain section", {1}, false, false},
        {"one section of kind 0", {0}, false, true},
        {"one section of kind 5", {5}, false, true},
        {"two binding sections are no single distribution", {0, 5}, false, false},
        {"frozen mesh", {}, true, true},
        {"frozen mesh with a leave-alone section", {-777777}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EligibilitySectionEdge edge;
        edge.kinds = c.kinds;
        edge.frozen = c.frozen;
        EXPECT_EQ(qorGlobalSmoother::isEdgeFixed(&edge), c.fixed);
        // canSmoothFaces asks the same of the face's edges, frozen mesh aside,
        // and skips an edge the host flags.
        EligibilityEdgeFace face(&edge);
        IMeshFace* list[1] = {&face};
        // For the kind 5 row this is true, so the face is refused. For both frozen rows it is
        // false: the edge counts as fixed, yet the face is still accepted.
        const bool binding = c.fixed && !c.frozen;
        EXPECT_EQ(qorGlobalSmoother::canSmoothFaces(1, list), !binding);
        // The face holds a pointer to this edge, so it sees the flag without being rebuilt. In the
        // kind 0 and kind 5 rows the answer must turn from false to true.
        edge.flagged = true;
        EXPECT_TRUE(qorGlobalSmoother::canSmoothFaces(1, list));
    }
    EXPECT_FALSE(qorGlobalSmoother::isEdgeFixed(nullptr));
}

TEST_F(GlobalSmoothEligibility, EmptyAndNullFaceLists)
{
    EXPECT_TRUE(qorGlobalSmoother::canSmoothFaces(0, nullptr));
    IMeshFace* none[1] = {nullptr};
    // A null entry makes the whole list ineligible, although isFaceFixed answers false for null.
    // The two functions are therefore not plain opposites.
    EXPECT_FALSE(qorGlobalSmoother::canSmoothFaces(1, none));
    EXPECT_FALSE(qorGlobalSmoother::isFaceFixed(nullptr));

    start(qorhost::ReferenceGeometry::boxVolume(), 1.0);
    EXPECT_TRUE(qorGlobalSmoother::canSmoothFaces(static_cast<int>(faces.size()), faces.data()));
    // The valid face comes first, so the null is found only if the check goes past the first
    // entry.
    IMeshFace* withNull[2] = {faces[0], nullptr};
    EXPECT_FALSE(qorGlobalSmoother::canSmoothFaces(2, withNull));
    for (IMeshFace* face : faces)
        EXPECT_FALSE(qorGlobalSmoother::isFaceFixed(face));
}

TEST_F(GlobalSmoothEligibility, AHostFaceSizeFixesAFaceOnlyAboveTheEpsilon)
{
    struct Case {
        const char* name;
        double size;
        bool fixed;
    };
    const Case cases[] = {
        {"exactly 0", 0.0, false},
        {"negative", -1.0, false},
        {"exactly the epsilon", kEligibilityEpsilon, false},
        {"twice the epsilon", 2 * kEligibilityEpsilon, true},
        {"a real size", 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh box, so faces[0] and its application id are read again
        // after this call. The size is entered under that id before the attributes are installed.
        restart(qorhost::ReferenceGeometry::boxVolume(), 1.0);
        attributes.faceSizeValues[faces[0]->queryAppId()] = c.size;
        attributes.install(host);
        IMeshFace* face = faces[0];
        EXPECT_EQ(qorGlobalSmoother::isFaceFixed(face), c.fixed);
        EXPECT_EQ(qorGlobalSmoother::canSmoothFaces(1, &face), !c.fixed);
        // The other faces have no size.
        EXPECT_FALSE(qorGlobalSmoother::isFaceFixed(faces[1]));
    }
}

TEST_F(GlobalSmoothEligibility, HostFaceCodesKeepAFaceOut)
{
    struct Case {
        const char* name;
        int a, b, c;
        bool fixed;
    };
    // A is compared with 1, B with 2 and C with 2. The last row swaps these values around (2, 1,
    // 1), so a code tested against another code's value would show up.
    const Case cases[] = {
        {"no codes", 0, 0, 0, false},
        {"code 1 equal to 1", 1, 0, 0, true},
        {"code 2 equal to 2", 0, 2, 0, true},
        {"code 3 equal to 2", 0, 0, 2, true},
        {"other values", 2, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(qorhost::ReferenceGeometry::boxVolume(), 1.0);
        // The handlers ignore the id they receive, so every face of the box reports the same
        // codes. They capture copies and do not depend on the table row staying alive.
        host.meshFace.on_querySmoothingControlA = [a = c.a](int) { return a; };
        host.meshFace.on_querySmoothingControlB = [b = c.b](int) { return b; };
        host.meshFace.on_querySmoothingControlC = [v = c.c](int) { return v; };
        EXPECT_EQ(qorGlobalSmoother::isFaceFixed(faces[0]), c.fixed);
        EXPECT_EQ(qorGlobalSmoother::canSmoothFaces(1, &faces[0]), !c.fixed);
    }
}

TEST_F(GlobalSmoothEligibility, NodesOnVerticesArePinnedAndUnknownIdsAreNot)
{
    // Without a mesh database nothing is pinned.
    EXPECT_FALSE(qorGlobalSmoother::isNodePinned(1));
    // The check above has to come before this call, which builds the mesh.
    const std::vector<FaceGrid> grids = meshedBox(1.0);
    ASSERT_FALSE(grids.empty());
    const FaceGrid& grid = grids[0];
    // With a single division, at(1, 0) would be a corner and the interior edge check below would
    // examine a pinned node.
    ASSERT_GE(grid.nx, 2);
    EXPECT_TRUE(qorGlobalSmoother::isNodePinned(grid.at(0, 0)->queryId()));
    EXPECT_TRUE(qorGlobalSmoother::isNodePinned(grid.at(grid.nx, grid.ny)->queryId()));
    // An interior edge node and an interior face node move.
    EXPECT_FALSE(qorGlobalSmoother::isNodePinned(grid.at(1, 0)->queryId()));
    EXPECT_FALSE(qorGlobalSmoother::isNodePinned(grid.at(1, 1)->queryId()));
    // An id that finds no node, whether large or negative, must give a plain false even while a
    // mesh exists.
    EXPECT_FALSE(qorGlobalSmoother::isNodePinned(987654));
    EXPECT_FALSE(qorGlobalSmoother::isNodePinned(-1));
}
