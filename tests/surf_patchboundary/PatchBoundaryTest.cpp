// A face's patch cut out of its mesh as virtual faces: loops of sub-edges of
// the face's edges and new virtual edges through the old mesh, following
// the patch border with the patch on their left.
#include "PatchBoundaryFixture.h"

using patchboundary::LoopEntry;
using patchboundary::PatchBoundaryPlate;

namespace {

bool isVirtualEdge(IMeshEdge* edge) { return dynamic_cast<CMeshVirtualEdge*>(edge) != nullptr; }
bool isSubEdge(IMeshEdge* edge) { return dynamic_cast<CMeshSubEdge*>(edge) != nullptr; }

// The face edge whose two vertices lie on y = 0.
IMeshEdge* bottomEdgeOf(const std::vector<IMeshEdge*>& edges)
{
    for (IMeshEdge* edge : edges) {
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        if (!ends[0] || !ends[1])
            continue;
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        if (std::fabs(a[1]) < 1e-12 && std::fabs(b[1]) < 1e-12)
            return edge;
    }
    return nullptr;
}

}  // namespace

TEST_F(PatchBoundaryPlate, InteriorPatchIsOneClosedVirtualEdge)
{
    namePatch(elementsWithin(2.0, 7.5, 1.6));
    ASSERT_GE(patch.size(), 4u);
    ASSERT_EQ(build(), 0);
    EXPECT_TRUE(splitPoints.empty());

    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 1u);
    const auto loops = entriesOfFace(faces[0]);
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 1u);
    const LoopEntry& entry = loops[0][0];
    EXPECT_TRUE(isVirtualEdge(entry.edge));
    EXPECT_EQ(entry.sense, 1);
    // One run round the whole border, from a node back to it, over the old
    // border nodes.
    EXPECT_EQ(entry.nodes.front(), entry.nodes.back());
    EXPECT_EQ(entry.edge->queryStartVertex(), entry.edge->queryEndVertex());
    EXPECT_EQ(entry.nodes.size(), patchBorder().size() + 1);
    expectLoopsFollowTheBorder(loops);
    // The face took the new edge among its virtual edges.
    EXPECT_EQ(face->queryNumVirtualEdges(), 1);
    // The old mesh is untouched: the patch elements are still there.
    for (int e : patch)
        EXPECT_NE(CFeWorkSpace::getInstance()->findElement(e), nullptr) << "element " << e;
}

namespace {

// The frozen-side and hole patches at the plate's scale.
class PatchBoundaryAtScale : public PatchBoundaryPlate, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        scale = GetParam();
        PatchBoundaryPlate::SetUp();
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Scales, PatchBoundaryAtScale, ::testing::Values(1.0e-4, 1.0, 1.0e4));

TEST_P(PatchBoundaryAtScale, RunAlongAFrozenSideIsASubEdgeOfIt)
{
    freezeEdges();
    IMeshEdge* bottom = bottomEdgeOf(faceEdges());
    ASSERT_NE(bottom, nullptr);
    namePatch(elementsWithin(5.0, 0.0, 1.8));
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(splitPoints.size(), 2u);

    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 1u);
    const auto loops = entriesOfFace(faces[0]);
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 2u);
    expectLoopsFollowTheBorder(loops);
    int subEdges = 0;
    for (const LoopEntry& entry : loops[0]) {
        if (isSubEdge(entry.edge)) {
            ++subEdges;
            EXPECT_EQ(entry.edge->queryParentEdge(), bottom);
            // Along the bottom from left to right, as the side runs.
            for (int id : entry.nodes)
                EXPECT_NEAR(xy.at(id)[1], 0.0, 1e-12 * scale);
            EXPECT_LT(xy.at(entry.nodes.front())[0], xy.at(entry.nodes.back())[0]);
            EXPECT_EQ(entry.sense, 1);
            // Its ends are the two split points.
            EXPECT_EQ(splitPoints.count(entry.nodes.front()), 1u);
            EXPECT_EQ(splitPoints.count(entry.nodes.back()), 1u);
        } else {
            EXPECT_TRUE(isVirtualEdge(entry.edge));
            EXPECT_EQ(entry.sense, 1);
        }
    }
    EXPECT_EQ(subEdges, 1);
}

TEST_P(PatchBoundaryAtScale, RunAgainstTheHoleEdgeEntersWithSenseMinusOne)
{
    freezeEdges();
    // Below the hole: the border runs along the bottom of the circle from
    // right to left, against the circle's own direction.
    namePatch(elementsWithin(5.0, 2.3, 1.5));
    ASSERT_GE(patch.size(), 4u);
    ASSERT_EQ(build(), 0);

    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 1u);
    const auto loops = entriesOfFace(faces[0]);
    ASSERT_EQ(loops.size(), 1u);
    expectLoopsFollowTheBorder(loops);
    int onCircle = 0;
    for (const LoopEntry& entry : loops[0]) {
        if (!isSubEdge(entry.edge))
            continue;
        ++onCircle;
        EXPECT_EQ(entry.sense, -1);
        EXPECT_GT(xy.at(entry.nodes.front())[0], xy.at(entry.nodes.back())[0]);
        for (int id : entry.nodes)
            EXPECT_NEAR(std::hypot(xy.at(id)[0] - 5.0 * scale, xy.at(id)[1] - 5.0 * scale), 2.0 * scale, 1e-9 * scale);
    }
    EXPECT_EQ(onCircle, 1);
}

TEST_F(PatchBoundaryPlate, WithoutFrozenEdgesTheBorderIsVirtualOnly)
{
    // The side's nodes are not handed back as a frozen mesh: no run can be
    // a piece of it, so the border is new virtual edges throughout.
    namePatch(elementsWithin(5.0, 0.0, 1.8));
    ASSERT_EQ(build(), 0);
    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 1u);
    const auto loops = entriesOfFace(faces[0]);
    expectLoopsFollowTheBorder(loops);
    for (const auto& entries : loops)
        for (const LoopEntry& entry : entries)
            EXPECT_TRUE(isVirtualEdge(entry.edge));
}

TEST_F(PatchBoundaryPlate, SeparatePatchesGiveOneVirtualFaceEach)
{
    std::set<int> chosen = elementsWithin(2.0, 7.5, 1.4);
    const std::set<int> second = elementsWithin(8.0, 2.0, 1.4);
    ASSERT_FALSE(chosen.empty());
    ASSERT_FALSE(second.empty());
    chosen.insert(second.begin(), second.end());
    namePatch(chosen);
    ASSERT_EQ(build(), 0);
    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 2u);
    std::vector<std::vector<LoopEntry>> all;
    for (IMeshFace* virtualFace : faces) {
        const auto loops = entriesOfFace(virtualFace);
        EXPECT_EQ(loops.size(), 1u);
        all.insert(all.end(), loops.begin(), loops.end());
    }
    expectLoopsFollowTheBorder(all);
    EXPECT_EQ(face->queryNumVirtualEdges(), 2);
}

TEST_F(PatchBoundaryPlate, RingPatchGivesAnOuterAndAnInnerLoop)
{
    std::set<int> ring = elementsWithin(2.5, 7.5, 2.3);
    for (int e : elementsWithin(2.5, 7.5, 1.1))
        ring.erase(e);
    namePatch(ring);
    ASSERT_EQ(build(), 0);
    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 1u);
    const auto loops = entriesOfFace(faces[0]);
    ASSERT_EQ(loops.size(), 2u);
    expectLoopsFollowTheBorder(loops);
    // The two loops share no node.
    std::set<int> first;
    for (const LoopEntry& entry : loops[0])
        first.insert(entry.nodes.begin(), entry.nodes.end());
    for (const LoopEntry& entry : loops[1])
        for (int id : entry.nodes)
            EXPECT_EQ(first.count(id), 0u) << "node " << id;
}

TEST_F(PatchBoundaryPlate, NoContainerOrNoPatchBuildsNothing)
{
    namePatch(elementsWithin(2.0, 7.5, 1.6));
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    EXPECT_EQ(qorSurfaceLocalPatchMesher::getInstance()->buildPatchVirtualFaces(1, &face, splitPoints), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);

    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    namePatch({});
    EXPECT_EQ(qorSurfaceLocalPatchMesher::getInstance()->buildPatchVirtualFaces(1, &face, splitPoints), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
}

TEST_F(PatchBoundaryPlate, RepeatedOrUnknownLabelsChangeNothing)
{
    const std::set<int> chosen = elementsWithin(2.0, 7.5, 1.6);
    ASSERT_GE(chosen.size(), 2u);
    std::vector<int> listed(chosen.begin(), chosen.end());
    listed.push_back(*chosen.begin());
    listed.push_back(*chosen.rbegin());
    listed.insert(listed.begin() + 1, 987654);
    patch = chosen;
    qorhost::ReferencePatchElements labels;
    labels.labels[faceId] = listed;
    labels.install(host);
    // Unknown labels are the split-point step's failure; the boundary step
    // leaves them out.
    ASSERT_EQ(qorSurfaceLocalPatchMesher::getInstance()->buildPatchVirtualFaces(1, &face, splitPoints), 0);
    const std::vector<IMeshFace*> faces = virtualFaces();
    ASSERT_EQ(faces.size(), 1u);
    const auto loops = entriesOfFace(faces[0]);
    ASSERT_EQ(loops.size(), 1u);
    expectLoopsFollowTheBorder(loops);
}
