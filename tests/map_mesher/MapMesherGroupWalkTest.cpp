// The map mesher's group walks in order (three-sided faces, cylinders,
// fillets, three-sided fillets, plain faces), its seed pick in order of
// decreasing area and its face score at any scale.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMapMesher.h"

namespace {

// A side with a fixed interval status, the same whether or not a recompute is asked for. The tests
// name the values they use: 0 open, 1 meshed, 4 partly held, 5 counted.
class WalkSide : public qorhost::SuperMeshEdgeAdapter {
public:
    explicit WalkSide(int sideKind) : kind(sideKind) {}
    int queryId() const override { return 1; }
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    int computeIntervalSum() override { return 0; }
    bool areAllSlaveTopoEdges() override { return false; }
    bool areAllSeamSlaveTopoEdges() override { return false; }
    int kind;
};

// A face whose answers are plain fields, so that a test can place it in one of the walk's groups.
// A null fourth side makes it three-sided, and the sides are borrowed.
class WalkFace : public qorhost::MeshFaceAdapter {
public:
    WalkFace(std::string faceName, std::array<ISuperMeshEdge*, 4> four, double faceArea)
        : name(std::move(faceName)), sides(four), area(faceArea)
    {
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool hasMapSides() override { return sides[0] != nullptr; }
    // Four slots are written even for a three-sided face, the last one null, so the caller's array
    // needs room for four. The returned count tells how many are sides.
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 4; ++k)
            out[k] = sides[static_cast<size_t>(k)];
        return sides[0] == nullptr ? 0 : (sides[3] == nullptr ? 3 : 4);
    }
    bool isThreeSidedMapFace() override { return sides[0] != nullptr && sides[3] == nullptr; }
    IFace* queryGeomFace() override { return nullptr; }
    bool isCylinderLike() override { return cylinder; }
    bool isFillet() override { return fillet; }
    int queryLoopElementCount() override { return 0; }
    double queryLoopElementSize() override { return 0.0; }
    bool isSweepSource() override { return source; }
    bool isFrozen() override { return frozen; }
    bool isMeshed() override { return false; }
    int queryNumLoops() override { return 1; }
    int queryMeshType() override { return status; }
    void setMeshType(int type) override { status = type; }
    double queryArea() override { return area; }
    void set2DMesherType(int type) override { mesherType = type; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge** /*out*/) override { return 0; }
    // A nonzero mark sets the flag and 0 merely reads it, which is how the tests look at a face
    // without changing it. Taking the mark away needs clearVisitMark.
    int markVisited(int mark) override
    {
        if (mark != 0)
            picked = true;
        return picked ? 1 : 0;
    }
    void clearVisitMark() override { picked = false; }
    std::string name;
    std::array<ISuperMeshEdge*, 4> sides;
    double area;
    bool cylinder = false, fillet = false, frozen = false, picked = false, source = false;
    int status = 4;
    int mesherType = 0;
};

// The walks' visits, in order, instead of their work.
class WalkRecordingMesher : public qorSurfaceMapMesher {
public:
    void assignTriangularSideCounts(IMeshFace* face) override { note("turn", face); }
    void assignFilletIntervals(IMeshFace* face) override { note("arcs", face); }
    // The faces arrive as one batch and are noted one by one in the order given. The code returned
    // afterwards lets a test make this step fail.
    int assignFilletFaceSizes(int count, IMeshFace** faces) override
    {
        for (int i = 0; i < count; ++i)
            note("sizes", faces[i]);
        return sizesCode;
    }
    int buildFaceClans(IMeshFace* face) override
    {
        note("clans", face);
        return 0;
    }
    // The cast holds because the tests here hand the mesher WalkFace objects and no other kind of
    // face.
    void note(const char* what, IMeshFace* face) { visits.push_back(std::string(what) + " " + static_cast<WalkFace*>(face)->name); }
    std::vector<std::string> visits;
    int sizesCode = 0;
};

// The meshing mode lives in the shared factory, so it is saved before and put back after each
// test. Otherwise a mode set here would leak into tests that run later.
class MapMesherGroupWalk : public ::testing::Test {
protected:
    void SetUp() override { m_iMode = qorMeshToolFactory::getInstance()->getMeshingMode(); }
    void TearDown() override { qorMeshToolFactory::getInstance()->setMeshingMode(m_iMode); }
    int m_iMode = 0;
};

TEST_F(MapMesherGroupWalk, TheGroupsAreWalkedInTheirOrderEachWithItsOwnWork)
{
    WalkSide open(0), meshed(1);
    const std::array<ISuperMeshEdge*, 4> four = {&open, &open, &open, &open};
    const std::array<ISuperMeshEdge*, 4> three = {&open, &meshed, &open, nullptr};
    struct Row {
        const char* what;
        int mode;
        bool fourSidedFillet;
        std::vector<std::string> expected;
        bool smallIsSource = false;
    };
    // Cylinder faces show up in no visit outside mode 5: they are not passed on to the plain walk.
    // The three-sided fillet likewise drops out when there is no four-sided one, and the failed
    // face is missing from each row.
    const std::vector<Row> rows = {
        {"surface meshing", 6, true,
         {"turn tri", "arcs fillet", "clans fillet", "sizes corner", "clans big", "clans small"}},
        // The cylinders tie their clans in hex-sweep meshing only.
        {"hex-sweep meshing", 5, true,
         {"turn tri", "clans cyl", "arcs fillet", "clans fillet", "sizes corner", "clans big", "clans small"}},
        // Without a four-sided fillet the three-sided ones are not sized.
        {"no four-sided fillet", 6, false, {"turn tri", "clans big", "clans small"}},
        // A sweep's source seeds the plain faces' walk, however small.
        {"hex-sweep meshing from the source", 5, false, {"turn tri", "clans cyl", "clans small", "clans big"}, true},
        {"a source outside hex-sweep meshing", 6, false, {"turn tri", "clans big", "clans small"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        qorMeshToolFactory::getInstance()->setMeshingMode(row.mode);
        // The areas give the plain faces their order: big with 3 comes before small with 1,
        // although small is listed first. The failed face has the largest area, 9, so it would
        // lead the plain walk if it were not left out.
        WalkFace small("small", four, 1.0), tri("tri", three, 1.0), cyl("cyl", four, 1.0), fillet("fillet", four, 1.0),
            corner("corner", three, 1.0), big("big", four, 3.0), failed("failed", four, 9.0);
        cyl.cylinder = true;
        fillet.fillet = true;
        corner.fillet = true;
        // Faces start with status 4; this 5 is what keeps the face out of the walk.
        failed.status = 5;
        small.source = row.smallIsSource;
        std::vector<IMeshFace*> faces = {&small, &tri, &cyl, &corner, &big, &failed};
        // Added at the end of the list, yet expected before the plain faces: the group decides the
        // order of visits, not the place in the list.
        if (row.fourSidedFillet)
            faces.push_back(&fillet);
        WalkRecordingMesher mesher;
        EXPECT_EQ(mesher.walkFaceGroups(static_cast<int>(faces.size()), faces.data()), 0);
        EXPECT_EQ(mesher.visits, row.expected);
        // The three-sided face is mapped; every mark is cleared.
        EXPECT_EQ(tri.mesherType, 3);
        // Passing 0 reads the mark without setting it. A mark left behind would make a face look
        // taken to the next walk.
        for (IMeshFace* face : faces)
            EXPECT_EQ(face->markVisited(0), 0) << static_cast<WalkFace*>(face)->name;
    }
}

// Sizing the three-sided fillets can fail, and its code must come back unchanged. The visits stop
// at "sizes corner", with no "clans plain", and the marks are cleared on this early way out as
// well.
TEST_F(MapMesherGroupWalk, AThreeSidedFilletSizesCodeEndsTheWalkBeforeThePlainFaces)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(6);
    WalkSide open(0), meshed(1);
    WalkFace fillet("fillet", {&open, &open, &open, &open}, 1.0), corner("corner", {&open, &meshed, &open, nullptr}, 1.0),
        plain("plain", {&open, &open, &open, &open}, 1.0);
    fillet.fillet = true;
    corner.fillet = true;
    std::vector<IMeshFace*> faces = {&fillet, &corner, &plain};
    WalkRecordingMesher mesher;
    mesher.sizesCode = 18;
    EXPECT_EQ(mesher.walkFaceGroups(3, faces.data()), 18);
    const std::vector<std::string> expected = {"arcs fillet", "clans fillet", "sizes corner"};
    EXPECT_EQ(mesher.visits, expected);
    for (IMeshFace* face : faces)
        EXPECT_EQ(face->markVisited(0), 0);
}

// A face there is nothing to decide for is taken outright, the last such
// face in order of decreasing area: the smaller of two frozen faces, in
// whichever order they are listed.
TEST_F(MapMesherGroupWalk, TheSeedPickTakesTheFacesInOrderOfDecreasingArea)
{
    // The sides are open, so it is the frozen flag that leaves nothing to decide for these faces.
    WalkSide open(0);
    const std::array<ISuperMeshEdge*, 4> four = {&open, &open, &open, &open};
    for (bool smallFirst : {true, false}) {
        SCOPED_TRACE(smallFirst);
        WalkFace small("small", four, 1.0), big("big", four, 4.0);
        small.frozen = true;
        big.frozen = true;
        std::vector<IMeshFace*> faces = smallFirst ? std::vector<IMeshFace*>{&small, &big}
                                                   : std::vector<IMeshFace*>{&big, &small};
        const double weights[4] = {4.0, 3.0, 2.0, 1.0};
        WalkRecordingMesher mesher;
        EXPECT_EQ(mesher.pickSeedFace(2, faces.data(), weights), &small);
        // The pick marks the face it returns and leaves the other unmarked, so a next pick could
        // still take it.
        EXPECT_NE(small.markVisited(0), 0);
        EXPECT_EQ(big.markVisited(0), 0);
    }
}

// The area term weighs against the largest area of the list in any unit;
// a face held on every side scores 0.
TEST_F(MapMesherGroupWalk, TheScoreOfAFaceIsTheSameAtEveryScale)
{
    WalkSide open(0), meshed(1), counted(5), partly(4);
    // The weights add up to 10, the divisor of the scores below. The first belongs to the area,
    // the second to the meshed share of the sides and the third to the counted share.
    const double weights[4] = {4.0, 3.0, 2.0, 1.0};
    struct Row {
        const char* what;
        std::array<ISuperMeshEdge*, 4> sides;
        double area, largest, expected;
    };
    // In the second row a meshed side counts 1 and a partly held one 0.5, so 1.5 / 4 is weighted
    // by 3: (1.125 + 4) / 10 = 0.5125. Without an area the first weight leaves the divisor too:
    // 0.5 / 6 = 0.083.
    const std::vector<Row> rows = {
        {"open, a quarter of the largest area", {&open, &open, &open, &open}, 1.0, 4.0, 4.0 * 0.25 / 10.0},
        {"one meshed, one partly held", {&meshed, &partly, &open, &open}, 4.0, 4.0, (3.0 * 1.5 / 4.0 + 4.0) / 10.0},
        {"meshed all round", {&meshed, &meshed, &meshed, &meshed}, 4.0, 4.0, 0.0},
        {"counted all round", {&counted, &counted, &counted, &counted}, 4.0, 4.0, 0.0},
        {"no area: the area term drops out", {&counted, &open, &open, &open}, 0.0, 4.0, 2.0 * 0.25 / 6.0},
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.what << " at " << scale);
            // Areas grow with the square of the scale. The score is a ratio, so one absolute
            // tolerance serves at each scale.
            WalkFace face("face", row.sides, row.area * scale * scale);
            WalkRecordingMesher mesher;
            EXPECT_NEAR(mesher.scoreFace(row.area * scale * scale, 0.0, row.largest * scale * scale, weights, &face),
                        row.expected, 1e-12);
        }
    }
}

}  // namespace
