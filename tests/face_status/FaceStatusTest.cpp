// The face status word and the small route tests that send a face down its
// meshing route.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMeshSurface.h"
#include "CUtilMeshFace.h"
#include "FaceStatusDoubles.h"
#include "IFace.h"
#include "MeshGeometryTestBase.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// Checks the yes/no face tests of CUtilMeshFace, and the few calls there that also mark or reset a
// face, against hand-set states. Most tests fill a StubFace with stub loops and edges, often one
// fresh set per table row, and compare the answer. Where the behaviour of the real setters
// matters, a CMeshSurface or the edges of a reference model are used instead. The volume mesher
// type is shared beyond a single test, so the fixture saves it on construction and puts it back in
// TearDown.
class FaceStatus : public MeshGeometryTestBase {
protected:
    void TearDown() override
    {
        // The option object is a singleton, so a type set by one test would otherwise carry over
        // into the next.
        qorVolumeMesherOptions::getInstance()->setVolumeMesherType(savedMesherType);
        MeshGeometryTestBase::TearDown();
    }
    void releaseAfterDatabase() override { faces.clear(); }

    // A plain face over the unit square of the reference host.
    IMeshFace& squareFace()
    {
        // The reference model has to be in use before its first face id is read below.
        use(ReferenceGeometry::unitSquare());
        IFace* geom = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_NE(geom, nullptr);
        faces.push_back(std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch, geom));
        // The fixture owns the face. Later calls may grow the vector, but that moves only the
        // owning pointers, so references handed out earlier stay valid until faces is cleared.
        return *faces.back();
    }

    static void setVolumeMesherType(int type) { qorVolumeMesherOptions::getInstance()->setVolumeMesherType(type); }

    // Read while the fixture is being constructed, before the test body can change the type;
    // GoogleTest builds a new fixture for each test.
    int savedMesherType = qorVolumeMesherOptions::getInstance()->getVolumeMesherType();
    std::vector<std::unique_ptr<CMeshSurface>> faces;
};

// The flattening refusal for a genus sets 0x100 and 0x200 together.
TEST_F(FaceStatus, GenusRefusalIsUnmeshableButNotAFlatteningFailure)
{
    IMeshFace& face = squareFace();
    face.setMeshFaceStatus(0x300);
    EXPECT_TRUE(CUtilMeshFace::isUnmeshable(&face));
    EXPECT_TRUE(CUtilMeshFace::hasFlatteningGenusFailure(&face));
    // hasFailedToFlatten stays false because it answers to 0x8, which is not part of 0x300.
    EXPECT_FALSE(CUtilMeshFace::hasFailedToFlatten(&face));
    EXPECT_FALSE(CUtilMeshFace::hasDuplicatedFacets(&face));

    // Every time 0x100 is set the face is reported again, with a failure
    // code the host decodes (1 when the marking step holds none), never
    // the internal unmeshable state -3.
    face.setMeshFaceStatus(0x100);
    // One report from 0x300 and one from setting 0x100 again make two, so a bit that is already
    // set does not silence the report. The ASSERT stops the test before the entries are read.
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 2u);
    for (const auto& error : host.errorHandler.fatalErrors) {
        EXPECT_EQ(error.code, 1);
        EXPECT_EQ(error.entityKind, 1);
    }

    // Neither bit is 0x100, so no report is added and the count at the end of the test is still 2.
    face.setMeshFaceStatus(0x8 | 0x80);
    EXPECT_TRUE(CUtilMeshFace::hasFailedToFlatten(&face));
    EXPECT_TRUE(CUtilMeshFace::hasDuplicatedFacets(&face));

    // 0 clears every bit.
    face.setMeshFaceStatus(0);
    EXPECT_EQ(face.queryMeshFaceStatus(), 0u);
    EXPECT_FALSE(CUtilMeshFace::isUnmeshable(&face));
    EXPECT_FALSE(CUtilMeshFace::hasFlatteningGenusFailure(&face));
    EXPECT_FALSE(CUtilMeshFace::hasFailedToFlatten(&face));
    EXPECT_FALSE(CUtilMeshFace::hasDuplicatedFacets(&face));
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 2u);
}

TEST_F(FaceStatus, SingleStatusBitsAnswerOnlyTheirOwnTest)
{
    struct Case {
        unsigned int bits;
        bool failed, duplicated, unmeshable, genus;
    };
    // The last row joins five other bits, 0x463 in all, and expects four times no. A test that
    // only checked for a nonzero status word would fail there.
    const Case cases[] = {
        {0x8, true, false, false, false},   {0x80, false, true, false, false},
        {0x200, false, false, false, true}, {0x1 | 0x2 | 0x20 | 0x40 | 0x400, false, false, false, false},
    };
    for (const Case& c : cases) {
        StubFace face;
        face.status = c.bits;
        // The trace prints the bits in decimal, so a failure on 0x200 shows up as 512.
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(CUtilMeshFace::hasFailedToFlatten(&face), c.failed);
        EXPECT_EQ(CUtilMeshFace::hasDuplicatedFacets(&face), c.duplicated);
        EXPECT_EQ(CUtilMeshFace::isUnmeshable(&face), c.unmeshable);
        EXPECT_EQ(CUtilMeshFace::hasFlatteningGenusFailure(&face), c.genus);
    }
}

TEST_F(FaceStatus, FrozenRecordFacetMeshAndShaperTests)
{
    StubFace face;
    // The answer needs both halves: bit 0x1 set and no frozen elements. Four elements turn it off,
    // and so does a cleared bit with no elements.
    face.status = 0x1;
    EXPECT_TRUE(CUtilMeshFace::isFrozenWithoutHostRecord(&face));
    face.frozenElements = 4;
    EXPECT_FALSE(CUtilMeshFace::isFrozenWithoutHostRecord(&face));
    face.status = 0;
    face.frozenElements = 0;
    EXPECT_FALSE(CUtilMeshFace::isFrozenWithoutHostRecord(&face));

    // Method 9 is not enough until the face is also meshed, and being meshed does not help once
    // the method is 5.
    face.meshingMethod = 9;
    EXPECT_FALSE(CUtilMeshFace::isMeshedFromFacets(&face));
    face.meshed = true;
    EXPECT_TRUE(CUtilMeshFace::isMeshedFromFacets(&face));
    face.meshingMethod = 5;
    EXPECT_FALSE(CUtilMeshFace::isMeshedFromFacets(&face));

    EXPECT_FALSE(CUtilMeshFace::hasShaperCount(&face));
    face.shaperEntries = 1;
    EXPECT_TRUE(CUtilMeshFace::hasShaperCount(&face));
}

// Cases that are decided before any edge of the face is looked at.
TEST_F(FaceStatus, FlatteningQualityWithoutEdgeScan)
{
    StubFace face;
    StubLoop loop;
    face.loops = {&loop};
    // Both values lie just on the good side of their limits: 0.1 and 201 loops give a low quality
    // in the edge scan test. Only one loop is listed, and the 200 comes from the count override.
    face.flatteningScore = 0.11;
    face.numLoops = 200;
    EXPECT_FALSE(CUtilMeshFace::isLowFlatteningQualityFace(&face));

    // Volume mesh method 6 asks only for interior hard points.
    setVolumeMesherType(6);
    // A score of 0 and 500 loops are both far beyond the limits used above, yet under method 6 the
    // single hard point alone makes the answer false.
    face.flatteningScore = 0.0;
    face.numLoops = 500;
    face.hardPoints = 1;
    EXPECT_FALSE(CUtilMeshFace::isLowFlatteningQualityFace(&face));
}

// Cases that need the constrained-edge scan over the face's edges.
TEST_F(FaceStatus, FlatteningQualityWithEdgeScan)
{
    StubEdge frozen;
    frozen.frozen = true;
    struct Case {
        const char* name;
        int mesherType;
        double score;
        int loops;
        int hardPoints;
        bool frozenEdge;
        bool expected;
    };
    // Rows with the same score and loop count differ only in the frozen edge, which turns a low
    // quality answer into false. The last row is low despite its good score and single loop,
    // because method 6 finds no hard point.
    const Case cases[] = {
        {"201 loops and a frozen edge", 0, 0.9, 201, 0, true, false},
        {"201 loops", 0, 0.9, 201, 0, false, true},
        {"score 0.1", 0, 0.1, 1, 0, false, true},
        {"score 0.1 and a frozen edge", 0, 0.1, 1, 0, true, false},
        {"method 6 without hard points", 6, 0.9, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVolumeMesherType(c.mesherType);
        StubFace face;
        face.flatteningScore = c.score;
        face.numLoops = c.loops;
        face.hardPoints = c.hardPoints;
        if (c.frozenEdge)
            face.edges = {&frozen};
        EXPECT_EQ(CUtilMeshFace::isLowFlatteningQualityFace(&face), c.expected);
    }
}

TEST_F(FaceStatus, NarrowFaceByAreaOverPerimeter)
{
    struct Case {
        const char* name;
        double length;
        double area;
        double size;
        bool flag;
        int sides;
        double target;
        bool expected;
    };
    // Stands for a missing element size without being exactly zero. With no perimeter, size 1
    // still gives a narrow face but this size does not.
    const double tiny = 1e-8;
    // r is area over perimeter, 10 / 20 = 0.5, and is narrow against size 1 but not against 0.4.
    // The ratios in the flag rows match half of r over the target size: 0.25 / 0.5 = 0.5, 0.25 /
    // 0.3125 = 0.8 and 0.25 / 0.625 = 0.4. Only 0.5 is accepted, so the ratio is bounded on both
    // sides.
    const Case cases[] = {
        {"r 0.5, size 1", 20.0, 10.0, 1.0, false, 0, 0.0, true},
        {"r 0.5, size 0.4", 20.0, 10.0, 0.4, false, 0, 0.0, false},
        {"no perimeter", 0.0, 10.0, 1.0, false, 0, 0.0, true},
        {"no perimeter, no size", 0.0, 10.0, tiny, false, 0, 0.0, false},
        {"flag without sides", 20.0, 10.0, 1.0, true, 0, 0.5, false},
        {"flag, ratio 0.5", 20.0, 10.0, 1.0, true, 4, 0.5, true},
        {"flag, ratio 0.8", 20.0, 10.0, 1.0, true, 4, 0.3125, false},
        {"flag, ratio 0.4", 20.0, 10.0, 1.0, true, 4, 0.625, false},
        {"flag, no target size", 20.0, 10.0, 1.0, true, 4, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubLoop outer, hole;
        // The perimeter is split between two loops, 15 + 5 = 20, so the r of 0.5 holds only if
        // both are summed; the first loop alone would give about 0.67.
        outer.length = 0.75 * c.length;
        hole.length = 0.25 * c.length;
        StubFace face;
        face.loops = {&outer, &hole};
        face.area = c.area;
        face.elementSize = c.size;
        face.mapSides = c.sides;
        face.targetSize = c.target;
        EXPECT_EQ(CUtilMeshFace::isNarrowFace(&face, c.flag), c.expected);
    }
}

TEST_F(FaceStatus, HostEdgeControlKindsOfLoops)
{
    StubLoop none, kindFive, kindSeven;
    kindFive.controlKind = 5;
    kindSeven.controlKind = 7;
    StubFace face;
    // Starts at a value the call should replace, which shows that a false answer still writes 0.
    int kind = -1;
    EXPECT_FALSE(CUtilMeshFace::getEdgeControlKind(&face, &kind));
    EXPECT_EQ(kind, 0);
    // The first loop with a record decides. The loop without one is passed over, kind 5 is
    // returned, and the scan stops before kindSeven is asked.
    face.loops = {&none, &kindFive, &kindSeven};
    EXPECT_TRUE(CUtilMeshFace::getEdgeControlKind(&face, &kind));
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(kindSeven.controlQuestions, 0);
    // kind still holds 5 from the call before, so the 0 expected below must be written by this
    // call.
    face.loops = {&none};
    EXPECT_FALSE(CUtilMeshFace::getEdgeControlKind(&face, &kind));
    EXPECT_EQ(kind, 0);

    // A loop with a control record makes a plain face an imprint candidate;
    // virtual and repair faces never are, and their loops are not asked.
    StubLoop kindZero;
    // Kind 0 is still a record, so being a candidate depends on there being a record and not on
    // its kind.
    kindZero.controlKind = 0;
    face.loops = {&none, &kindZero};
    EXPECT_TRUE(CUtilMeshFace::isImprintCandidate(&face));
    // The first pass sets only the virtual flag and the second only the repair flag, so each is
    // shown to rule the face out by itself.
    for (bool virtualFace : {true, false}) {
        StubFace other;
        other.isVirtualFace = virtualFace;
        other.repair = !virtualFace;
        StubLoop asked;
        asked.controlKind = 4;
        other.loops = {&asked};
        EXPECT_FALSE(CUtilMeshFace::isImprintCandidate(&other));
        EXPECT_EQ(asked.controlQuestions, 0);
    }
}

TEST_F(FaceStatus, ShortLoopPairControlOnVirtualParents)
{
    struct Case {
        const char* name;
        bool isVirtual;
        bool parent;
        int first, second;  // -1: no control
        bool third;
        bool expected;
        int kind;
    };
    // An expected kind of -9 is the start value, meaning the call left it alone. The first loop
    // with a nonzero kind wins, so 2 and 3 give 2. Kind 0 on both loops answers false but does
    // write 0.
    const Case cases[] = {
        {"second loop", true, true, -1, 3, false, true, 3},
        {"first loop", true, true, 2, 3, false, true, 2},
        {"kind 0 on both", true, true, 0, 0, false, false, 0},
        {"three loops", true, true, 2, 3, true, false, -9},
        {"not a virtual parent", true, false, 2, 3, false, false, -9},
        {"plain face", false, true, 2, 3, false, false, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubLoop a, b, extra;
        a.controlKind = c.first;
        b.controlKind = c.second;
        StubFace face;
        face.isVirtualFace = c.isVirtual;
        // The parent column is set through the shaper flag of the face itself, not through a base
        // face.
        face.shaperFlag = c.parent;
        face.loops = {&a, &b};
        // The extra loop has no control; its presence alone takes the face out of the two-loop
        // case.
        if (c.third)
            face.loops.push_back(&extra);
        int kind = -9;
        EXPECT_EQ(CUtilMeshFace::hasShortLoopPairControl(&face, &kind), c.expected);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(FaceStatus, VirtualFaceWithShortLoopPairs)
{
    StubFace base;
    // The annular data is set only on the base and the face keeps its defaults, so a true answer
    // shows that the base is what gets asked.
    base.annular = true;
    base.annularEntries = 5;
    base.virtualFaces = 2;
    StubFace face;
    face.isVirtualFace = true;
    face.base = &base;
    EXPECT_TRUE(CUtilMeshFace::isVirtualFaceWithShortLoopPairs(&face));
    // From here each step breaks one condition and puts it back before the next, so every false
    // has a single cause.
    base.virtualFaces = 3;
    EXPECT_FALSE(CUtilMeshFace::isVirtualFaceWithShortLoopPairs(&face));
    base.virtualFaces = 2;
    base.annular = false;
    EXPECT_FALSE(CUtilMeshFace::isVirtualFaceWithShortLoopPairs(&face));
    base.annular = true;
    face.isVirtualFace = false;
    EXPECT_FALSE(CUtilMeshFace::isVirtualFaceWithShortLoopPairs(&face));
}

TEST_F(FaceStatus, OuterLoopStraightness)
{
    StubLoop inner, outer, laterOuter;
    inner.straight = true;
    outer.outer = true;
    laterOuter.outer = true;
    laterOuter.straight = true;
    StubFace face;
    // The first outer loop decides. The straight inner loop before it is skipped, and the straight
    // outer loop after it cannot change the false answer.
    face.loops = {&inner, &outer, &laterOuter};
    EXPECT_FALSE(CUtilMeshFace::isOuterLoopStraight(&face, 2));
    EXPECT_EQ(outer.askedMode, 2);
    // The call ran ensureOuterLoops on the face once.
    EXPECT_EQ(face.outerLoopChecks, 1);
    outer.straight = true;
    EXPECT_TRUE(CUtilMeshFace::isOuterLoopStraight(&face, 3));
    EXPECT_EQ(outer.askedMode, 3);
    // Without any outer loop the answer is false, even though the only loop is straight.
    face.loops = {&inner};
    EXPECT_FALSE(CUtilMeshFace::isOuterLoopStraight(&face, 2));
}

TEST_F(FaceStatus, BoundaryLayerFacesDecidedByTheFace)
{
    StubFace frozen;
    frozen.frozen = true;
    EXPECT_TRUE(CUtilMeshFace::isBoundaryLayerFace(&frozen));

    // Meshed from facets counts, except in meshing mode 14.
    StubFace facets;
    // meshed stays false here, so unlike isMeshedFromFacets this answer does not need a mesh on
    // the face.
    facets.meshingMethod = 9;
    EXPECT_TRUE(CUtilMeshFace::isBoundaryLayerFace(&facets));
    setMeshingMode(14);
    // The dependency on a source gives the answer in mode 14. The mode is still 14 for the target
    // face below, which has no facet method at all.
    facets.targetDependent = true;
    EXPECT_TRUE(CUtilMeshFace::isBoundaryLayerFace(&facets));

    StubFace target;
    target.targetDependent = true;
    EXPECT_TRUE(CUtilMeshFace::isBoundaryLayerFace(&target));
}

TEST_F(FaceStatus, FourSidedFaceWithTwoFlaggedEdges)
{
    struct Case {
        const char* name;
        int edges;
        int flagged;
        int loops;
        int mesherType;
        bool expected;
    };
    // A match needs exactly four edges, exactly two of them flagged, no more than one loop, and a
    // volume method other than 6. Each false row misses one of these.
    const Case cases[] = {
        {"two of four", 4, 2, 1, 0, true},      {"no loop family", 4, 2, 0, 0, true},
        {"one of four", 4, 1, 1, 0, false},     {"three of four", 4, 3, 1, 0, false},
        {"two of three", 3, 2, 1, 0, false},    {"two loops", 4, 2, 2, 0, false},
        {"volume method 6", 4, 2, 1, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVolumeMesherType(c.mesherType);
        // Sized once up front because the face keeps pointers to the elements; growing the vector
        // in the loop would leave them dangling.
        std::vector<StubEdge> edges(static_cast<size_t>(c.edges));
        StubFace face;
        for (int i = 0; i < c.edges; ++i) {
            edges[static_cast<size_t>(i)].id = i + 1;
            // The flag among other edge flags.
            edges[static_cast<size_t>(i)].flags = 0x400000 | (i < c.flagged ? 0x100000 : 0);
            face.edges.push_back(&edges[static_cast<size_t>(i)]);
        }
        face.numLoops = c.loops;
        EXPECT_EQ(CUtilMeshFace::markFourSidedFaceWithTwoFlaggedEdges(&face), c.expected);
        // A match also leaves 0x100 in the attributes and a refusal leaves them empty. Because of
        // this side effect each row gets its own face.
        EXPECT_EQ(face.attributes, c.expected ? 0x100u : 0u);
    }
}

// An outer loop of four edges, `free` of them used by this face alone.
TEST_F(FaceStatus, PatchModeFreeEdgeFace)
{
    struct Case {
        const char* name;
        bool patchMode;
        int free;
        bool outer;
        void (*setUp)(StubFace&);
        bool expected;
    };
    // One to three free edges out of four are accepted, none or four are not. The flange row is
    // true with patch mode off and no free edge, so a flange needs neither condition. The last
    // four rows each add one thing that rules out an otherwise accepted face.
    const Case cases[] = {
        {"partly free outer loop", true, 1, true, [](StubFace&) {}, true},
        {"three of four free", true, 3, true, [](StubFace&) {}, true},
        {"all free", true, 4, true, [](StubFace&) {}, false},
        {"none free", true, 0, true, [](StubFace&) {}, false},
        {"inner loop", true, 1, false, [](StubFace&) {}, false},
        {"patch mode off", false, 1, true, [](StubFace&) {}, false},
        {"flange, patch mode off", false, 0, true, [](StubFace& f) { f.flange = true; }, true},
        {"fillet", true, 1, true, [](StubFace& f) { f.fillet = true; }, false},
        {"virtual", true, 1, true, [](StubFace& f) { f.isVirtualFace = true; }, false},
        {"mesh-reset flag", true, 1, true, [](StubFace& f) { f.decompositionMark = true; }, false},
        {"host marker", true, 1, true, [](StubFace& f) { f.flagA = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every row, since the mode is shared state and would otherwise carry over from the
        // row before.
        qorRunState::setHostPatchMode(c.patchMode ? 1 : 0);
        StubFace face, neighbour;
        std::vector<StubEdge> edges(4);
        StubLoop loop;
        loop.outer = c.outer;
        for (int i = 0; i < 4; ++i) {
            StubEdge& edge = edges[static_cast<size_t>(i)];
            edge.id = i + 1;
            edge.faces = {&face};
            // The first `free` edges keep this face as their only user and the rest also get the
            // neighbour. With free = 1, edge 1 is free and edges 2 to 4 are shared.
            if (i >= c.free)
                edge.faces.push_back(&neighbour);
            loop.edges.push_back(&edge);
        }
        face.loops = {&loop};
        // Runs after the common setup so that a row states only how its face differs.
        c.setUp(face);
        EXPECT_EQ(CUtilMeshFace::isPatchModeFreeEdgeFace(&face), c.expected);
    }
}

TEST_F(FaceStatus, ResetFlaggedFaceMeshOnlyOnMarkedRealFaces)
{
    StubFace marked;
    marked.decompositionMark = true;
    // The result is 0 whether or not anything was reset, so the mark and the two counters show
    // what happened.
    EXPECT_EQ(CUtilMeshFace::resetFlaggedFaceMesh(&marked), 0);
    EXPECT_FALSE(marked.decompositionMark);
    EXPECT_EQ(marked.virtualFacesDeleted, 1);
    EXPECT_EQ(marked.virtualEdgesCleared, 1);

    StubFace unmarked;
    StubFace virtualFace;
    virtualFace.isVirtualFace = true;
    virtualFace.decompositionMark = true;
    // One face lacks the mark and the other has it but is virtual, so each reason for leaving a
    // face alone is covered separately.
    for (StubFace* face : {&unmarked, &virtualFace}) {
        EXPECT_EQ(CUtilMeshFace::resetFlaggedFaceMesh(face), 0);
        EXPECT_EQ(face->virtualFacesDeleted, 0);
        EXPECT_EQ(face->virtualEdgesCleared, 0);
    }
    EXPECT_TRUE(virtualFace.decompositionMark);
}

TEST_F(FaceStatus, ResetFlagOnAPlainFaceIsTheDecompositionMark)
{
    IMeshFace& face = squareFace();
    face.setDecompositionMark();
    EXPECT_EQ(CUtilMeshFace::resetFlaggedFaceMesh(&face), 0);
    EXPECT_FALSE(face.hasDecompositionMark());
    EXPECT_EQ(face.queryNumVirtualFaces(), 0);

    // The two bits add up to 0x500. Clearing the status word afterwards must leave them, since the
    // attributes are kept apart from the status.
    face.addAttributeFlags(0x100);
    face.addAttributeFlags(0x400);
    EXPECT_EQ(face.queryAttributeFlags(), 0x500u);
    face.setMeshFaceStatus(0);
    EXPECT_EQ(face.queryAttributeFlags(), 0x500u);
}

// The plate's hole is its only curved edge (length 4 pi); the straight
// sides do not count.
TEST_F(FaceStatus, SingleIntervalCurvedEdgeGetsTwo)
{
    struct Case {
        const char* name;
        double holeSize;
        int loops;
        bool frozen;
        int expected;
        int requested;
    };
    // The hole is about 12.57 long, which is 1.26 sizes at size 10 but 1.57 at size 8, past the
    // limit of 1.5. A result of 0 means the edge was marked and 1 that it was not; a request of -1
    // stands for an unchanged node count.
    const Case cases[] = {
        {"one interval", 10.0, 1, false, 0, 2},
        {"above 1.5 sizes", 8.0, 1, false, 1, -1},
        {"two loops", 10.0, 2, false, 1, -1},
        {"frozen", 10.0, 1, true, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row begins again with a new model, because the first row changes the node count
        // requested on the hole.
        restart();
        use(ReferenceGeometry::plateWithCircularHole());
        StubFace face;
        IMeshEdge* hole = nullptr;
        for (const auto& edge : model.edges()) {
            IMeshEdge* meshEdge = factory().getMeshEdge(edge.id);
            ASSERT_NE(meshEdge, nullptr);
            face.edges.push_back(meshEdge);
            // The hole is recognised by its length, 12.57 against a limit of 11, so the straight
            // sides must stay at or below 11.
            if (meshEdge->queryLength() > 11.0)
                hole = meshEdge;
        }
        ASSERT_NE(hole, nullptr);
        hole->setElementSize(c.holeSize);
        // The stub lists no loops, so the loop count has to be given directly.
        face.numLoops = c.loops;
        face.frozen = c.frozen;
        // Read after the element size is set, so that only a change made by markSingleIntervalEdge
        // shows up in the comparison.
        const int before = hole->queryRequestedNodeCount();
        EXPECT_EQ(CUtilMeshFace::markSingleIntervalEdge(&face), c.expected);
        EXPECT_EQ(hole->queryRequestedNodeCount(), c.requested == -1 ? before : c.requested);
    }
}

}  // namespace
