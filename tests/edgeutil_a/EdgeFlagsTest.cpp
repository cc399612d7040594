// Mesh-edge flag bits and the edge and super-edge predicates.
#include <cstring>
#include <vector>

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CNode.h"
#include "IMeshGeometry.h"
#include "CUtilMeshEdge.h"
#include "EdgeUtilDoubles.h"
#include "IMeshFace.h"

using edgeutil::EdgeDouble;
using edgeutil::FaceDouble;
using edgeutil::SuperEdgeDouble;
using qorhost::ReferenceGeometry;

namespace {

// Checks the yes/no questions CUtilMeshEdge answers about edges, super-edges and nodes, from flag
// bits, the short-edge status, host match entries and the adjacent faces. Real mesh edges come
// from the unit square through squareEdge, and doubles stand in where a test needs full control of
// a field. Face doubles are locals of a test, while the real edges belong to the factory, so tests
// that attach faces to a real edge take them off again before returning. Host controls are filled
// in before the square is loaded.
class EdgeFlagsTest : public MeshGeometryTest {
protected:
    IMeshEdge* squareEdge(size_t index)
    {
        // The square is loaded on first use only, so a test may also call use() itself beforehand.
        // The index is not checked and must be 0 to 3.
        if (model.edges().empty())
            use(ReferenceGeometry::unitSquare());
        return factory().getMeshEdge(model.edges()[index].id);
    }
    // A host free-match entry whose first int is the kind.
    static TYX::CaeQor::qorFreeMatchDefinition entry(int kind)
    {
        TYX::CaeQor::qorFreeMatchDefinition record{};
        // The record starts zeroed and the kind is copied in as bytes, which avoids writing an int
        // through a pointer into a byte array.
        std::memcpy(record.aucData, &kind, sizeof(kind));
        return record;
    }
};

TEST_F(EdgeFlagsTest, EachFlagTestReadsItsOwnBitOnly)
{
    using Test = bool (*)(IMeshEdge*);
    // Pairs each bit with the predicate that must read it. A new flag with its own test belongs in
    // this table, so that the loops below check it against the others.
    const struct {
        int bit;
        Test test;
    } cases[] = {
        {CUtilMeshEdge::ET_FROZEN, &CUtilMeshEdge::isMarkedFrozen},
        {CUtilMeshEdge::ET_FROZEN_BL_DISTRIBUTION, &CUtilMeshEdge::hasBoundaryLayerDistribution},
        {CUtilMeshEdge::ET_FROZEN_MATCH, &CUtilMeshEdge::isFrozenMatchedEdge},
        {CUtilMeshEdge::ET_REVERSED_TO_MASTER, &CUtilMeshEdge::isReversedToMaster},
        {CUtilMeshEdge::ET_PAIRED_FREE_MATCH, &CUtilMeshEdge::isPairedFreeMatchEdge},
        {CUtilMeshEdge::ET_STRAIGHT, &CUtilMeshEdge::isMarkedStraight},
        {CUtilMeshEdge::ET_MATCH_PROCESSED, &CUtilMeshEdge::isMatchEdgeProcessed},
    };
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* fresh = squareEdge(0);
    EXPECT_EQ(fresh->queryEdgeFlags(), 0);
    for (const auto& c : cases) {
        EXPECT_FALSE(c.test(fresh));
        // A null edge is accepted and answers false, just like an edge without flags.
        EXPECT_FALSE(c.test(nullptr));
    }
    // One edge per bit: only its own test answers true.
    for (const auto& c : cases) {
        EdgeDouble edge(1, nullptr, nullptr);
        edge.addEdgeFlags(c.bit);
        // Runs every predicate against an edge holding a single bit, so a predicate reading the
        // wrong bit, or two constants sharing one, would show up here.
        for (const auto& other : cases)
            EXPECT_EQ(other.test(&edge), other.bit == c.bit) << std::hex << c.bit << " read by " << other.bit;
    }
    // Marking adds the bit and keeps the others.
    IMeshEdge* edge = squareEdge(1);
    edge->addEdgeFlags(CUtilMeshEdge::ET_STRAIGHT);
    CUtilMeshEdge::markBoundaryLayerDistribution(edge);
    EXPECT_TRUE(CUtilMeshEdge::hasBoundaryLayerDistribution(edge));
    EXPECT_TRUE(CUtilMeshEdge::isMarkedStraight(edge));
    // Comparing the whole flag word also proves that marking sets no further bit.
    EXPECT_EQ(edge->queryEdgeFlags(), CUtilMeshEdge::ET_STRAIGHT | CUtilMeshEdge::ET_FROZEN_BL_DISTRIBUTION);
}

TEST_F(EdgeFlagsTest, OnlyStatusOneIsShort)
{
    IMeshEdge* edge = squareEdge(0);
    EXPECT_FALSE(CUtilMeshEdge::isShort(edge));  // -1 at construction
    edge->setShortEdgeStatus(1);
    EXPECT_TRUE(CUtilMeshEdge::isShort(edge));
    // The status is compared with 1 exactly; 2 is a different state, not a stronger form of short.
    edge->setShortEdgeStatus(2);
    EXPECT_FALSE(CUtilMeshEdge::isShort(edge));
    EXPECT_FALSE(CUtilMeshEdge::isShort(nullptr));
}

TEST_F(EdgeFlagsTest, FreeMatchNeedsADefinitionAndEntries)
{
    // Host edges 201..204 of the unit square: definition (mesh control)
    // and entries per edge.
    attributes.edgeMeshControls[201] = {3, 4.0, {0.0, 0.0, 1.0}};
    attributes.edgeMeshControls[202] = {3, 4.0, {0.0, 0.0, 1.0}};
    // Edge 204 is left without a control on purpose of the last case: it has an entry but no
    // definition, and that must not count as a free match.
    attributes.edgeMeshControls[203] = {3, 4.0, {0.0, 0.0, 1.0}};
    use(ReferenceGeometry::unitSquare());
    const std::map<int, std::vector<TYX::CaeQor::qorFreeMatchDefinition>> entries = {
        {201, {}}, {202, {entry(0)}}, {203, {entry(0), entry(0)}}, {204, {entry(0)}}};
    // The callback refers to the local map instead of copying it, so it must not be called after
    // the test body ends. An id outside 201 to 204 makes at() throw.
    host.meshEdge.on_getMatchDefinitions = [&](int id) { return entries.at(id); };
    IMeshEdge* noEntries = squareEdge(0);
    IMeshEdge* single = squareEdge(1);
    IMeshEdge* two = squareEdge(2);
    IMeshEdge* noDefinition = squareEdge(3);

    EXPECT_FALSE(CUtilMeshEdge::isFreeMatchedEdge(noEntries));
    EXPECT_FALSE(CUtilMeshEdge::isSingleFreeMatchEdge(noEntries));
    EXPECT_TRUE(CUtilMeshEdge::isFreeMatchedEdge(single));
    EXPECT_TRUE(CUtilMeshEdge::isSingleFreeMatchEdge(single));
    EXPECT_TRUE(CUtilMeshEdge::isFreeMatchedEdge(two));
    // Two entries still make a free match, but no longer a single one.
    EXPECT_FALSE(CUtilMeshEdge::isSingleFreeMatchEdge(two));
    EXPECT_FALSE(CUtilMeshEdge::isFreeMatchedEdge(noDefinition));
    EXPECT_FALSE(CUtilMeshEdge::isSingleFreeMatchEdge(noDefinition));
    // No frozen flag is set on this edge, so the free match alone produces the true answer.
    EXPECT_TRUE(CUtilMeshEdge::isFrozenOrFreeMatched(single));
    EXPECT_FALSE(CUtilMeshEdge::isFrozenOrFreeMatched(noDefinition));
}

TEST_F(EdgeFlagsTest, ASingleEntryOfAnotherKindIsNotASingleFreeMatch)
{
    attributes.edgeMeshControls[201] = {3, 4.0, {0.0, 0.0, 1.0}};
    use(ReferenceGeometry::unitSquare());
    // The one entry has kind 2 where the previous test used 0. The number of entries is right, so
    // the kind is what rules out a single free match.
    host.meshEdge.on_getMatchDefinitions = [&](int) { return std::vector<TYX::CaeQor::qorFreeMatchDefinition>{entry(2)}; };
    IMeshEdge* edge = squareEdge(0);
    EXPECT_TRUE(CUtilMeshEdge::isFreeMatchedEdge(edge));
    EXPECT_FALSE(CUtilMeshEdge::isSingleFreeMatchEdge(edge));
}

TEST_F(EdgeFlagsTest, AFreeEdgeHasOneRealFaceAndNoLinks)
{
    IMeshEdge* edge = squareEdge(0);
    FaceDouble real(1), virtualFace(2), repair(3), second(4);
    virtualFace.virtualFace = true;
    repair.repairFace = true;
    edge->addFace(&real);
    edge->addFace(&virtualFace);
    edge->addFace(&repair);
    IMeshFace* faces[4] = {};
    // Three faces are attached, but the virtual one and the repair one are left out, so one
    // remains.
    EXPECT_EQ(CUtilMeshEdge::getRealFaces(edge, faces), 1);
    EXPECT_EQ(faces[0], &real);
    // The output array is optional; with null the faces are only counted.
    EXPECT_EQ(CUtilMeshEdge::getRealFaces(edge, nullptr), 1);
    EXPECT_TRUE(CUtilMeshEdge::isFreeEdge(edge));

    edge->addFace(&second);
    EXPECT_EQ(CUtilMeshEdge::getRealFaces(edge, faces), 2);
    EXPECT_EQ(faces[1], &second);
    EXPECT_FALSE(CUtilMeshEdge::isFreeEdge(edge));
    // Back to one real face, so the link set next is the only thing that can make the answer
    // false.
    edge->removeFace(&second);

    // A master (or slave) on one face is not free.
    IMeshEdge* other = squareEdge(2);
    // A return value of 0 means the link was made; without it the check below would prove nothing.
    ASSERT_EQ(edge->setSlaveEdge(other), 0);
    EXPECT_FALSE(CUtilMeshEdge::isFreeEdge(edge));
    edge->removeFace(&real);
    edge->removeFace(&virtualFace);
    edge->removeFace(&repair);
}

TEST_F(EdgeFlagsTest, FacePredicatesOfAnEdge)
{
    IMeshEdge* edge = squareEdge(0);
    FaceDouble plain(1), fillet(2), flaggedVirtual(3);
    fillet.fillet = true;
    flaggedVirtual.virtualFace = true;
    flaggedVirtual.flagged = true;
    edge->addFace(&plain);
    // A plain face does not count as mapped. Adding one fillet face satisfies the first predicate,
    // while the second needs both faces to be fillets.
    EXPECT_FALSE(CUtilMeshEdge::isOnMappedMeshFace(edge));
    EXPECT_FALSE(CUtilMeshEdge::isBetweenTwoMapMeshableFaces(edge));
    edge->addFace(&fillet);
    EXPECT_TRUE(CUtilMeshEdge::isOnMappedMeshFace(edge));
    EXPECT_FALSE(CUtilMeshEdge::isBetweenTwoMapMeshableFaces(edge));
    plain.fillet = true;
    EXPECT_TRUE(CUtilMeshEdge::isBetweenTwoMapMeshableFaces(edge));
    edge->removeFace(&plain);
    edge->removeFace(&fillet);

    // A fillet face is enough; explicit sizes are asked only of other faces.
    EdgeDouble onFillet(8, nullptr, nullptr);
    onFillet.faces = {&fillet};
    EXPECT_TRUE(CUtilMeshEdge::isOnMappedOrSizedFace(&onFillet));
    onFillet.faces = {};
    EXPECT_FALSE(CUtilMeshEdge::isOnMappedOrSizedFace(&onFillet));

    // A flagged virtual face counts only for a virtual edge.
    edge->addFace(&flaggedVirtual);
    // The face is virtual and flagged, but this edge is a real one, so the answer is false.
    EXPECT_FALSE(CUtilMeshEdge::isOnFlaggedVirtualFace(edge));
    EdgeDouble virtualEdge(9, nullptr, nullptr);
    virtualEdge.virtualEdge = true;
    virtualEdge.faces = {&plain};
    EXPECT_FALSE(CUtilMeshEdge::isOnFlaggedVirtualFace(&virtualEdge));
    virtualEdge.faces = {&plain, &flaggedVirtual};
    EXPECT_TRUE(CUtilMeshEdge::isOnFlaggedVirtualFace(&virtualEdge));
    // Edge and face are both still virtual; clearing the flag alone turns the answer around.
    flaggedVirtual.flagged = false;
    EXPECT_FALSE(CUtilMeshEdge::isOnFlaggedVirtualFace(&virtualEdge));
    edge->removeFace(&flaggedVirtual);
}

TEST_F(EdgeFlagsTest, FeatureEdgeNeedsAGeometryEdge)
{
    struct NoGeometry : EdgeDouble {
        using EdgeDouble::EdgeDouble;
        // Returning null here removes the geometry edge, and the predicate must answer false
        // instead of using it.
        IEdge* queryGeomEdge() override { return nullptr; }
    } edge(1, nullptr, nullptr);
    EXPECT_FALSE(CUtilMeshEdge::isFeatureEdge(&edge));
    EXPECT_FALSE(CUtilMeshEdge::isFeatureEdge(nullptr));
}

TEST_F(EdgeFlagsTest, SuperEdgePredicatesOverTheMembers)
{
    FaceDouble a(1), b(2);
    EdgeDouble onNoFace(1, nullptr, nullptr), onTwo(2, nullptr, nullptr);
    onTwo.faces = {&a, &b};
    SuperEdgeDouble empty(1), side(2);
    // One member has no faces at all. It does not stand in the way of a true answer below, so only
    // members with faces are judged.
    side.members = {&onNoFace, &onTwo};

    // No members: both hold.
    EXPECT_TRUE(CUtilMeshEdge::isBetweenMappedFaces(&empty));
    EXPECT_TRUE(CUtilMeshEdge::areAllEdgesSplit(&empty));

    // Both faces must be fillets of mesh type 4.
    EXPECT_FALSE(CUtilMeshEdge::isBetweenMappedFaces(&side));
    a.fillet = b.fillet = true;
    a.meshType = b.meshType = 4;
    EXPECT_TRUE(CUtilMeshEdge::isBetweenMappedFaces(&side));
    // Both faces are still fillets, but one differing mesh type is enough to fail.
    b.meshType = 5;
    EXPECT_FALSE(CUtilMeshEdge::isBetweenMappedFaces(&side));
    b.meshType = 4;
    // A single face of the right type is not enough for this member, unlike having no face, which
    // passes.
    onTwo.faces = {&a};
    EXPECT_FALSE(CUtilMeshEdge::isBetweenMappedFaces(&side));

    // Split members.
    EdgeDouble p1(11, nullptr, nullptr), p2(12, nullptr, nullptr);
    // Only one of the two members is split here, and all of them must be.
    onNoFace.subEdges = {&p1, &p2};
    EXPECT_FALSE(CUtilMeshEdge::areAllEdgesSplit(&side));
    onTwo.subEdges = {&p1, &p2};
    EXPECT_TRUE(CUtilMeshEdge::areAllEdgesSplit(&side));

    // The support mark of one member marks the side.
    EXPECT_FALSE(CUtilMeshEdge::superEdgeHasMarkedEdge(&side));
    onTwo.sideMark = true;
    EXPECT_TRUE(CUtilMeshEdge::superEdgeHasMarkedEdge(&side));
}

TEST_F(EdgeFlagsTest, NodeOnListedFaceByHostTag)
{
    IMeshEdge* edge = squareEdge(0);
    FaceDouble tagged(1), other(2);
    tagged.hasTag = true;
    tagged.tag = 77;
    other.hasTag = true;
    other.tag = 5;
    // The face with the unlisted tag 5 is attached first, so the search has to go on to the second
    // face to find 77.
    edge->addFace(&other);
    edge->addFace(&tagged);
    const double p[3] = {0.5, 0.0, 0.0};
    CNode node(1, p);
    // The cast goes across from the edge interface to the geometry interface, which the node
    // stores. The node then refers to the edge until it is detached at the end.
    node.setGeometryDirect(dynamic_cast<IMeshGeometry*>(edge));
    const int listed[] = {3, 77};
    const int unlisted[] = {3, 4};
    EXPECT_TRUE(CUtilMeshEdge::isNodeOnListedFace(&node, false, 2, listed));
    EXPECT_FALSE(CUtilMeshEdge::isNodeOnListedFace(&node, false, 2, unlisted));
    // The length argument limits the search: with 0 the listed 77 is not looked at.
    EXPECT_FALSE(CUtilMeshEdge::isNodeOnListedFace(&node, false, 0, listed));
    // A tag the face does not give (answer false) does not count.
    tagged.hasTag = false;
    EXPECT_FALSE(CUtilMeshEdge::isNodeOnListedFace(&node, false, 2, listed));
    // A node without geometry is never on a listed face.
    CNode loose(2, p);
    EXPECT_FALSE(CUtilMeshEdge::isNodeOnListedFace(&loose, false, 2, listed));
    node.setGeometryDirect(nullptr);
    edge->removeFace(&other);
    edge->removeFace(&tagged);
}

}  // namespace
