// Virtual faces, loops and manifold groups through the poly container, the
// flood-fill painting and the loop normalisation.
#include "PartitionTopologyFixture.h"

namespace partitiontopology {

namespace {

// The torus with the border of one quadrilateral cell (triangles 0 and 1)
// as its feature edges.
std::vector<int> torusCellBorder(AMeshPartitioner& p)
{
    // Two triangles give six edge uses over five edges: the shared diagonal counts 2 and drops
    // out, the four outer sides count 1 and stay. The map hands them back in ascending edge order.
    std::map<int, int> uses;
    for (const int t : {0, 1})
        for (const int e : p.m_aaiTriEdges[static_cast<size_t>(t)])
            ++uses[e];
    std::vector<int> border;
    for (const auto& [e, n] : uses)
        if (n == 1)
            border.push_back(e);
    return border;
}

}  // namespace

// Takes the simplest closed solid through every stage and checks the stored topology, the host
// queries and the container calls against each other. Six faces of four uses make 24 uses, which
// is each of the 12 box edges twice.
TEST_F(PartitionTopology, BoxGivesSixFacesOfOneLoopOfFourUsesInOneGroup)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    // Neighbouring triangles across a box edge have perpendicular normals, cosine 0, below the
    // loaded limit of 0.5. Coplanar neighbours have cosine 1, so grid lines and cell diagonals
    // inside a side are left out.
    setFeatureEdges(p, sharpEdges(p));
    ASSERT_EQ(0, buildTopology(p));
    EXPECT_EQ(6, p.m_nVirtualFaces);
    EXPECT_EQ(1, p.m_nManifoldGroups);
    // Triangle lists per group are expected only when there is more than one group; the two-box
    // test below finds them filled.
    EXPECT_TRUE(p.m_aaiManifoldGroupTris.empty());
    ASSERT_EQ(6u, p.m_aaiVirtualFaceTris.size());
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(8u, p.m_aaiVirtualFaceTris[static_cast<size_t>(f)].size());
        ASSERT_EQ(1u, p.m_aaiVirtualFaceLoops[static_cast<size_t>(f)].size());
        // A face holds indices into the one loop list shared by all faces, not the loops
        // themselves, so the uses are read through that list.
        const auto& loop = p.m_aaVirtualLoops[static_cast<size_t>(p.m_aaiVirtualFaceLoops[static_cast<size_t>(f)][0])];
        ASSERT_EQ(4u, loop.size());
        // Rotated to start at its smallest virtual edge.
        for (const auto& use : loop)
            EXPECT_LE(loop.front().first, use.first);
        EXPECT_EQ(4u, p.m_aaiVirtualFaceEdges[static_cast<size_t>(f)].size());
        EXPECT_TRUE(std::is_sorted(p.m_aaiVirtualFaceEdges[static_cast<size_t>(f)].begin(),
                                   p.m_aaiVirtualFaceEdges[static_cast<size_t>(f)].end()));
    }
    expectLoopsBoundTheirFaces(p);
    // Every virtual edge is used twice, once each way.
    std::map<int, int> senseSum, useCount;
    for (const auto& loop : p.m_aaVirtualLoops)
        for (const auto& [edge, sense] : loop) {
            // Senses are +1 or -1, so with two uses an edge sums to 0 only if its two faces run
            // along it in opposite directions.
            senseSum[edge] += sense;
            ++useCount[edge];
        }
    EXPECT_EQ(12u, useCount.size());
    for (const auto& [edge, n] : useCount) {
        EXPECT_EQ(2, n);
        EXPECT_EQ(0, senseSum[edge]);
    }
    // The host's view: slots 12, 18, 19, 29 to 33.
    IqorMeshPartition& q = p;
    EXPECT_EQ(1, q.queryNumberOfManifoldGroups());
    EXPECT_EQ(6, q.queryNumberOfVirtualFaces(1));
    EXPECT_EQ(12, q.queryNumberVirtualEdges(1));
    ASSERT_EQ(6, q.queryNumberOfFacesInManifoldGroup(0));
    std::vector<int> faces(6, -1);
    q.queryManifoldGroupFaces(0, faces.data());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), faces);
    EXPECT_EQ(1, q.queryNumberOfVirtualLoops(1, 2));
    int global = -1;
    EXPECT_EQ(4, q.queryNumEdgesInVirtualLoop(1, 2, 0, global));
    // Faces 0 and 1 have one loop each, so loop 0 of face 2 is entry 2 of the shared loop list.
    // The comparisons below read that entry directly.
    EXPECT_EQ(2, global);
    int edge = 0, sense = 0;
    q.queryVirtualEdgeUse(1, 2, 0, 0, edge, sense);
    // The host receives virtual edge numbers counted from 1 while the partitioner stores them from
    // 0: stored edge 0 is answered as 1. The sense is passed on unchanged.
    EXPECT_EQ(p.m_aaVirtualLoops[2][0].first + 1, edge);
    EXPECT_EQ(p.m_aaVirtualLoops[2][0].second, sense);
    EXPECT_EQ(0, q.queryNumberOfNonZeroGenusFaces(1));
    // The container was made once and released.
    EXPECT_EQ(1, access.made);
    EXPECT_EQ(1, access.released);
    EXPECT_EQ(6, access.count("markFace"));
    const std::vector<std::string> seq = access.sequence();
    const std::vector<std::string> opening(seq.begin(), seq.begin() + 8);
    EXPECT_EQ((std::vector<std::string>{"createTriangleContainer", "createLoopBuilder", "initialiseLoopBuilder",
                                        "setLoopBuilderOption", "buildLoops", "prepareTopology", "buildGroups",
                                        "queryNumberOfGroups"}),
              opening);
    // The opening sequence above doesn't name this call, so it is checked by its number alone: one
    // for each of the 12 virtual edges.
    EXPECT_EQ(12, access.count("addVirtualEdge"));
}

// Two shells that share no edge must end in separate groups, with faces numbered on from one group
// to the next: 0 to 5 in the first, 6 to 11 in the second.
TEST_F(PartitionTopology, ManifoldGroupsListTheirTrianglesAndFaces)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::twoDisjointBoxes());
    setFeatureEdges(p, sharpEdges(p));
    ASSERT_EQ(0, buildTopology(p));
    EXPECT_EQ(2, p.m_nManifoldGroups);
    EXPECT_EQ(12, p.m_nVirtualFaces);
    ASSERT_EQ(2u, p.m_aaiManifoldGroupTris.size());
    // The first box owns the lower half of the triangle indices and the second the upper half.
    // Group g must therefore span g * half to g * half + half - 1.
    const int half = p.m_nTris / 2;
    for (int g = 0; g < 2; ++g) {
        std::vector<int> tris = p.m_aaiManifoldGroupTris[static_cast<size_t>(g)];
        // Sorted first because the order of triangles within a group is not part of what is
        // checked, only which triangles it holds.
        std::sort(tris.begin(), tris.end());
        ASSERT_EQ(static_cast<size_t>(half), tris.size());
        EXPECT_EQ(g * half, tris.front());
        EXPECT_EQ(g * half + half - 1, tris.back());
    }
    expectLoopsBoundTheirFaces(p);
    IqorMeshPartition& q = p;
    ASSERT_EQ(6, q.queryNumberOfFacesInManifoldGroup(1));
    std::vector<int> faces(6, -1);
    q.queryManifoldGroupFaces(1, faces.data());
    EXPECT_EQ((std::vector<int>{6, 7, 8, 9, 10, 11}), faces);
    const std::string log = channel1();
    EXPECT_NE(log.find("\t AMeshPartitioner::reportManifoldGroups - 2 manifold groups were created \n"),
              std::string::npos);
    EXPECT_NE(log.find("\t Manifold Group index 1 has 6 virtual faces \n\t Virtual Face index List (first 10 only) : "
                       " 6  7  8  9  10  11 \n"),
              std::string::npos)
        << log;
}

TEST_F(PartitionTopology, ManifoldGroupReportListsTenFacesAtMost)
{
    // Two boxes whose faces are split by the grid lines too: 24 faces a box.
    AMeshPartitioner& p = load(ReferencePartitionSurface::twoDisjointBoxes());
    std::vector<int> all;
    for (int e = 0; e < p.m_nEdges; ++e) {
        const auto& n = p.m_aaiEdgeNodes[static_cast<size_t>(e)];
        const auto a = partitionPoint(p, n[0]), b = partitionPoint(p, n[1]);
        // An edge along an axis keeps two coordinates, as from (0, 0, 0) to (1, 0, 0), while a
        // cell diagonal such as (0, 0, 0) to (1, 1, 0) keeps just one. Leaving the diagonals out
        // makes each grid cell one face of two triangles.
        int same = 0;
        for (int k = 0; k < 3; ++k)
            same += a[k] == b[k] ? 1 : 0;
        if (same == 2)  // axis-parallel: grid lines, not cell diagonals
            all.push_back(e);
    }
    setFeatureEdges(p, all);
    ASSERT_EQ(0, buildTopology(p));
    EXPECT_EQ(48, p.m_nVirtualFaces);
    const std::string log = channel1();
    // The count in the line is the full 24, but the index list ends at 9, its tenth entry.
    EXPECT_NE(log.find("\t Manifold Group index 0 has 24 virtual faces \n\t Virtual Face index List (first 10 only) : "
                       " 0  1  2  3  4  5  6  7  8  9 \n"),
              std::string::npos)
        << log;
}

// Each rim is a closed virtual edge without a virtual vertex, so a loop here is a single use. The
// caps have one loop each and the side has both rims; a second loop must not be mistaken for
// genus.
TEST_F(PartitionTopology, ClosedCylinderSideHasTwoLoopsAndIsNoGenusFace)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::closedCylinder(16));
    setFeatureEdges(p, sharpEdges(p));
    ASSERT_EQ(0, buildTopology(p));
    ASSERT_EQ(3, p.m_nVirtualFaces);
    // A multiset, so the test does not depend on which of the three faces is the side.
    std::multiset<size_t> loops;
    for (const auto& list : p.m_aaiVirtualFaceLoops)
        loops.insert(list.size());
    EXPECT_EQ((std::multiset<size_t>{1, 1, 2}), loops);
    for (const auto& loop : p.m_aaVirtualLoops)
        EXPECT_EQ(1u, loop.size());
    expectLoopsBoundTheirFaces(p);
    EXPECT_TRUE(p.m_aiNonZeroGenusFaces.empty());
}

// A torus has Euler characteristic 0. Taking out one cell, a disc of characteristic 1, leaves -1
// for the rest. With one loop the numerator is 2 - 1 - (-1) = 2, and half of it is genus 1.
TEST_F(PartitionTopology, TorusFaceOfOneLoopHasGenusOne)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::torus(24, 12));
    const std::vector<int> border = torusCellBorder(p);
    ASSERT_EQ(4u, border.size());
    setFeatureEdges(p, border);
    ASSERT_EQ(0, buildTopology(p));
    ASSERT_EQ(2, p.m_nVirtualFaces);
    expectLoopsBoundTheirFaces(p);
    // The cell has exactly two triangles, so the face with more is the rest of the torus. Which of
    // the two is numbered first is left open.
    const int big = p.m_aaiVirtualFaceTris[0].size() > 2 ? 0 : 1;
    EXPECT_EQ((std::vector<int>{big}), p.m_aiNonZeroGenusFaces);
    char line[160];
    std::snprintf(line, sizeof(line),
                  "\t Face ID %d has Euler Characteristic -1 nLoops 1 and non-zero genus = 1 (iGenusNumerator = 2) \n",
                  big);
    EXPECT_NE(channel1().find(line), std::string::npos);
    IqorMeshPartition& q = p;
    ASSERT_EQ(1, q.queryNumberOfNonZeroGenusFaces(1));
    int listed = -1;
    q.queryNonZeroGenusFaces(1, &listed);
    EXPECT_EQ(big, listed);
}

// Each case makes the scripted container misbehave at one point and expects the build to return a
// code and, where one is given, a log line. Refusals and unusable records or rings answer 264, a
// triangle that can't be matched answers 1, and a thrown plain integer comes back as the code
// itself.
TEST_F(PartitionTopology, ContainerFailuresEndTheBuildWithTheirCodes)
{
    struct Case {
        std::string name;
        std::function<void(qorhost::PolyContainerScript&)> script;
        int code;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"no container", [](qorhost::PolyContainerScript& s) { s.noTriangleContainer = true; }, 264, ""},
        {"virtual edge refused", [](qorhost::PolyContainerScript& s) { s.rejectVirtualEdges = {3}; }, 264,
         "\n BuildVirtualFacesWithPolycontainer : VE index 3 failed \n"},
        {"no record handle", [](qorhost::PolyContainerScript& s) { s.virtualEdgeInfoHandle = -1; }, 264,
         "\n BuildVirtualFacesWithPolycontainer->getVirtualEdgeInfoFromPolycontainer failed \n"},
        {"records cut short", [](qorhost::PolyContainerScript& s) { s.virtualEdgeInfoShortBy = 1; }, 264,
         "\n BuildVirtualFacesWithPolycontainer->getVirtualEdgeInfoFromPolycontainer failed \n"},
        {"records without closing -1",
         [](qorhost::PolyContainerScript& s) { s.editVirtualEdgeInfo = [](std::vector<int>& r) { r.back() = 5; }; },
         264, "\n BuildVirtualFacesWithPolycontainer->getVirtualEdgeInfoFromPolycontainer failed \n"},
        {"ring too short",
         [](qorhost::PolyContainerScript& s) {
             // Every box face has one loop, so loop 2 is loop 0 of group 2, the pair named in the
             // expected line. Two nodes can't form a ring.
             s.editLoopRing = [](int loop, std::vector<int>& ring) {
                 if (loop == 2)
                     ring.resize(2);
             };
         },
         264, "\n BuildVirtualFacesWithPolycontainer : group index 2  loop index 0 failed \n"},
        {"unknown triangle",
         [](qorhost::PolyContainerScript& s) {
             // Swapping the first two nodes turns (a, b, c) into (b, a, c), which runs the other
             // way round. The build is expected not to find it among the input triangles.
             s.editGroupTriangles = [](int group, std::vector<int>& triples) {
                 if (group == 1)
                     std::swap(triples[0], triples[1]);
             };
         },
         1, ""},
        {"plain integer thrown",
         [](qorhost::PolyContainerScript& s) {
             s.throwAt = "queryLoopNodes";
             s.throwCode = 77;
             s.throwAsError = false;
         },
         77, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The access object lives for the whole test, so each case starts from a default script;
        // otherwise the faults of earlier cases would add up.
        access.script = qorhost::PolyContainerScript{};
        c.script(access.script);
        // The counters also run on across cases, so the check below compares how much each has
        // grown. It requires a release for every container made, on the failing paths too.
        const int made = access.made, released = access.released;
        AMeshPartitioner& p = load(ReferencePartitionSurface::box());
        setFeatureEdges(p, sharpEdges(p));
        p.buildVirtualVerticesAndEdges();
        const int code = p.BuildVirtualFacesWithPolycontainer();
        EXPECT_EQ(c.code, code);
        // Faces reach the triangles only after a clean build.
        EXPECT_TRUE(p.m_aiTriVirtualFace.empty());
        EXPECT_EQ(access.made - made, access.released - released);
        const std::string log = channel1();
        if (!c.line.empty()) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
        // The log is cleared so that the next case cannot find its line in the output of this one.
        qorLogReset();
        AMeshPartitioner::deleteInstance();
    }
}

TEST_F(PartitionTopology, WithoutARegisteredContainerTheBuildAnswers264)
{
    // Undoes the registration made in SetUp. The build must then answer with the same code as for
    // a container that cannot be created, and leave the face count at 0.
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    p.buildVirtualVerticesAndEdges();
    EXPECT_EQ(264, p.BuildVirtualFacesWithPolycontainer());
    EXPECT_EQ(0, p.m_nVirtualFaces);
}

// Unlike the plain integer in the cases above, which becomes the return value, an Error has to
// pass through the build to its caller. The container must still be released on the way out.
TEST_F(PartitionTopology, AbortFromTheContainerLeavesTheBuild)
{
    access.script.throwAt = "buildGroups";
    access.script.throwCode = 27;
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    p.buildVirtualVerticesAndEdges();
    EXPECT_THROW(p.BuildVirtualFacesWithPolycontainer(), TYX::CaeQor::Error);
    EXPECT_EQ(access.made, access.released);
}

TEST_F(PartitionTopology, RecordsStoredTheOtherWayKeepTheSenses)
{
    // The container may keep a virtual edge reversed (closed ones from the
    // same node): the orientation bit turns its uses back, so the senses
    // are those of a container that keeps them as given.
    auto senses = [&](bool reverse) {
        // Reset on both calls, so the run without reversal has no edit left over in the script.
        access.script = qorhost::PolyContainerScript{};
        if (reverse)
            access.script.editVirtualEdgeInfo = [](std::vector<int>& r) {
                // Reverse the nodes of every record; a closed record keeps
                // its first node.
                size_t i = 0;
                // A record is a leading entry, its nodes and a closing -1, and a further -1 ends
                // the list. The leading entry stays in place: 9, 1, 2, 3, -1 becomes 9, 3, 2, 1,
                // -1.
                while (i < r.size() && r[i] != -1) {
                    size_t j = i + 1;
                    while (r[j] != -1)
                        ++j;
                    // Equal first and last nodes mean a closed record, where only the nodes
                    // between them are turned: 1, 2, 3, 1 becomes 1, 3, 2, 1.
                    if (r[i + 1] == r[j - 1])
                        std::reverse(r.begin() + static_cast<std::ptrdiff_t>(i) + 2, r.begin() + static_cast<std::ptrdiff_t>(j) - 1);
                    else
                        std::reverse(r.begin() + static_cast<std::ptrdiff_t>(i) + 1, r.begin() + static_cast<std::ptrdiff_t>(j));
                    i = j + 1;
                }
            };
        AMeshPartitioner& p = load(ReferencePartitionSurface::closedCylinder(16));
        std::vector<int> features = sharpEdges(p);
        // One open line too: a side seam from the bottom rim to the top.
        features.push_back(edgeBetween(p, 0, 16));
        // The seam runs over nodes 0, 16 and 32 and meets both rims, so the model mixes closed
        // virtual edges with an open one and both branches of the reversal are used.
        features.push_back(edgeBetween(p, 16, 32));
        setFeatureEdges(p, features);
        EXPECT_EQ(0, buildTopology(p));
        expectLoopsBoundTheirFaces(p);
        // Copied before the partitioner is deleted, as p refers to nothing after that.
        auto out = p.m_aaVirtualLoops;
        AMeshPartitioner::deleteInstance();
        return out;
    };
    const auto given = senses(false);
    const auto reversed = senses(true);
    EXPECT_EQ(given, reversed);
    // Two empty results would compare equal as well, so this makes sure that loops were built at
    // all.
    EXPECT_FALSE(given.empty());
}

// Painting spreads from triangle to triangle and is held back by feature edges, so its colour
// count should equal the number of faces. An edge that also carries the 0x20 flag no longer holds
// it back.
TEST_F(PartitionTopology, PaintingStopsAtFeatureEdgesThatAreNotPruned)
{
    struct Case {
        std::string name;
        bool features;
        bool pruneAll;
        int colours;
    };
    const std::vector<Case> cases = {
        {"no feature edges", false, false, 1},
        {"box edges", true, false, 6},
        {"box edges all pruned", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AMeshPartitioner& p = load(ReferencePartitionSurface::box());
        if (c.features)
            setFeatureEdges(p, sharpEdges(p));
        if (c.pruneAll)
            for (int& flags : p.m_aiEdgeFlags)
                flags |= 0x20;
        // Every triangle starts at -1, unpainted; the checks below require that none is left so.
        p.m_aiTriVirtualFace.assign(static_cast<size_t>(p.m_nTris), -1);
        int colours = -1;
        p.stackPaintAllElements(colours);
        EXPECT_EQ(c.colours, colours);
        EXPECT_EQ(c.colours, p.m_nColoredVirtualFaces);
        EXPECT_EQ(0, std::count(p.m_aiTriVirtualFace.begin(), p.m_aiTriVirtualFace.end(), -1));
        // Colours are numbered from 0 without passing the count, so six colours end at 5.
        EXPECT_EQ(c.colours - 1, *std::max_element(p.m_aiTriVirtualFace.begin(), p.m_aiTriVirtualFace.end()));
        char line[80];
        std::snprintf(line, sizeof(line), "\n\t stackPaintAllElements # virtual faces found = %d\n\n", c.colours);
        EXPECT_NE(channel1().find(line), std::string::npos);
        qorLogReset();
        AMeshPartitioner::deleteInstance();
    }
    // A painting that agrees with the faces built later logs no warning.
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    p.m_aiTriVirtualFace.assign(static_cast<size_t>(p.m_nTris), -1);
    int colours = 0;
    p.stackPaintAllElements(colours);
    // The painting left its count of 6 in the partitioner, and the face build compares its own 6
    // with it.
    ASSERT_EQ(0, buildTopology(p));
    EXPECT_EQ(channel1().find("WARNING - m_nColoredVirtualFaces"), std::string::npos);
}

// The count is set by hand to 4, as if painting had found fewer faces than the six built. The
// disagreement is only logged: the build still returns 0.
TEST_F(PartitionTopology, PaintingThatDisagreesWithTheFacesIsReported)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    p.m_nColoredVirtualFaces = 4;
    ASSERT_EQ(0, buildTopology(p));
    EXPECT_NE(channel1().find("\t WARNING - m_nColoredVirtualFaces = 4 and m_nVirtualFaces == 6  \n"),
              std::string::npos);
}

TEST_F(PartitionTopology, LoopsAreTurnedToStartAtTheirSmallestEdge)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    using Loop = std::vector<std::pair<int, int>>;
    // Edge 2 occurs twice in the first loop, and the turn starts at its first use, with sense -1.
    // The uses keep their cyclic order and each sense stays with its edge. The other two loops
    // cover one that already starts right and an empty one.
    p.m_aaVirtualLoops = {Loop{{5, 1}, {2, -1}, {7, 1}, {2, 1}}, Loop{{1, -1}, {3, 1}}, Loop{}};
    p.rotateLoopsToSmallestEdge();
    EXPECT_EQ((Loop{{2, -1}, {7, 1}, {2, 1}, {5, 1}}), p.m_aaVirtualLoops[0]);
    EXPECT_EQ((Loop{{1, -1}, {3, 1}}), p.m_aaVirtualLoops[1]);
    EXPECT_TRUE(p.m_aaVirtualLoops[2].empty());
}

TEST_F(PartitionTopology, SlitInsideAFaceIsUsedBothWays)
{
    // The patch border and a dangling row from (0, 1) to (2, 1): one face
    // whose loop runs up the slit and back.
    AMeshPartitioner& p = load(ReferencePartitionSurface::flatPatchWithFlippedTriangle(-1));
    std::vector<int> edges;
    // An edge with a single triangle lies on the border of the patch.
    for (int e = 0; e < p.m_nEdges; ++e)
        if (p.m_aaiEdgeTris[static_cast<size_t>(e)].size() == 1)
            edges.push_back(e);
    edges.push_back(edgeBetween(p, 4, 5));
    edges.push_back(edgeBetween(p, 5, 6));
    setFeatureEdges(p, edges);
    ASSERT_EQ(0, buildTopology(p));
    ASSERT_EQ(1, p.m_nVirtualFaces);
    ASSERT_EQ(1u, p.m_aaiVirtualFaceLoops[0].size());
    // The slit starts at node 4 on the border and splits that side in two, so the border has five
    // virtual edges instead of four. Five border uses and the slit up and back make seven.
    EXPECT_EQ(7u, p.m_aaVirtualLoops[0].size());
    expectLoopsBoundTheirFaces(p);
    // The face's edge list names each virtual edge once, so the slit counts once here: five border
    // edges and the slit.
    EXPECT_EQ(6u, p.m_aaiVirtualFaceEdges[0].size());
}

}  // namespace partitiontopology
