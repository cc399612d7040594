// The seeds of the map mesher's walks: the sweep source that starts the
// plain-face walk in hex-sweep meshing, and the cylindrical face the
// cylinder walk takes next.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <deque>
#include <limits>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "FaceAdapter.h"
#include "IMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMapMesher.h"

namespace {

// A side of a given kind and count; slave marks as asked.
class SeedSide : public qorhost::SuperMeshEdgeAdapter {
public:
    SeedSide(int sideKind, int sideCount, bool slave = false, bool seamSlave = false)
        : kind(sideKind), count(sideCount), allSlave(slave), allSeamSlave(seamSlave)
    {
    }
    int queryId() const override { return 1; }
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    int computeIntervalSum() override { return count; }
    bool areAllSlaveTopoEdges() override { return allSlave; }
    bool areAllSeamSlaveTopoEdges() override { return allSeamSlave; }
    // Sides 1 and 3 bend around the axis, 0 and 2 run straight along it.
    double queryLength() override { return 2.0; }
    double queryMeanCurveRadius() override { return arc ? 1.0 : 1e30; }
    int kind, count;
    bool allSlave, allSeamSlave;
    bool arc = false;
};

// The geometry face of a seamed cylinder.
class SeedCylinderGeometry : public qorhost::FaceAdapter {
public:
    int isCylindrical() override { return 1; }
};

class SeedFace : public qorhost::MeshFaceAdapter {
public:
    SeedFace(std::array<ISuperMeshEdge*, 4> four, bool cylinder, bool source = false)
        : sides(four), cylinderLike(cylinder), sweepSource(source)
    {
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool hasMapSides() override { return sides[0] != nullptr; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 4; ++k)
            out[k] = sides[static_cast<size_t>(k)];
        return sides[0] != nullptr ? 4 : 0;
    }
    IFace* queryGeomFace() override { return ringCount != 0 || ringSize != 0.0 ? &geometry : nullptr; }
    bool isCylinderLike() override { return cylinderLike; }
    bool isFillet() override { return fillet; }
    int queryLoopElementCount() override { return ringCount; }
    double queryLoopElementSize() override { return ringSize; }
    bool isSweepSource() override { return sweepSource; }
    bool isFrozen() override { return frozen; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge** /*out*/) override { return 0; }
    int markVisited(int mark) override
    {
        if (mark != 0)
            picked = true;
        return picked ? 1 : 0;
    }
    void clearVisitMark() override { picked = false; }
    std::array<ISuperMeshEdge*, 4> sides;
    bool cylinderLike, sweepSource;
    bool frozen = false, fillet = false;
    int ringCount = 0;
    double ringSize = 0.0;
    SeedCylinderGeometry geometry;
    bool picked = false;
};

class MapMesherSeedWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_iMode = qorMeshToolFactory::getInstance()->getMeshingMode();
    }
    void TearDown() override { qorMeshToolFactory::getInstance()->setMeshingMode(m_iMode); }
    qorSurfaceMapMesher* mesher() { return qorSurfaceMapMesher::getInstance(); }
    int m_iMode = 0;
};

TEST_F(MapMesherSeedWalk, CylinderWalkTakesTheMostConstrainedOpenCylinderFirst)
{
    SeedSide open(0, 0), counted(6, 4), slaved(6, 4, true), seamed(6, 4, false, true), full(5, 4);
    // Not cylindrical; sides all counted; one counted side; two counted
    // sides of which one is a slave side; a frozen face; the same value as
    // the one-counted face (its later copy loses the tie).
    SeedFace plain({&counted, &counted, &counted, &counted}, false);
    SeedFace done({&full, &full, &full, &full}, true);
    SeedFace one({&counted, &open, &open, &open}, true);
    SeedFace two({&counted, &slaved, &seamed, &open}, true);
    SeedFace tie({&open, &open, &counted, &open}, true);
    SeedFace frozen({&open, &open, &open, &open}, true);
    frozen.frozen = true;

    struct Row {
        const char* what;
        std::vector<IMeshFace*> faces;
        IMeshFace* expected;
    };
    const std::vector<Row> rows = {
        {"nothing cylindrical and open", {&plain, &done}, nullptr},
        {"one counted side", {&plain, &one, &done}, &one},
        {"slave sides add nothing: first on ties", {&two, &one}, &two},
        {"first on ties", {&one, &tie}, &one},
        {"a frozen face first", {&one, &two, &frozen}, &frozen},
    };
    for (const Row& row : rows) {
        for (IMeshFace* face : row.faces)
            face->clearVisitMark();
        std::vector<IMeshFace*> faces = row.faces;
        IMeshFace* got = mesher()->chooseNextSeedFace(static_cast<int>(faces.size()), faces.data());
        EXPECT_EQ(got, row.expected) << row.what;
        if (got != nullptr)
            EXPECT_NE(got->markVisited(0), 0) << row.what;
    }

    // The walk takes every open cylinder once, then ends.
    for (SeedFace* face : {&plain, &done, &one, &two, &frozen})
        face->clearVisitMark();
    std::vector<IMeshFace*> all = {&plain, &done, &one, &two, &frozen};
    std::vector<IMeshFace*> walk;
    while (IMeshFace* face = mesher()->chooseNextSeedFace(static_cast<int>(all.size()), all.data()))
        walk.push_back(face);
    EXPECT_EQ(walk, (std::vector<IMeshFace*>{&frozen, &one, &two}));
    EXPECT_EQ(mesher()->chooseNextSeedFace(0, all.data()), nullptr);
    EXPECT_EQ(mesher()->chooseNextSeedFace(2, nullptr), nullptr);
}

TEST_F(MapMesherSeedWalk, ACylinderWithTheHostsRingIsCountedBeforeTheCylindersBesideIt)
{
    // Each of three cylinders has one counted seam; the host's ring (a
    // count around the circle, a quarter of it at least 1, or a size) counts
    // as a count on both arcs, so that cylinder goes before the ones that
    // share its rims.  A fillet's ring, a ring of fewer than 4 and a size
    // that is no number give nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        int ringCount;
        double ringSize;
        bool fillet;
        bool ringFirst;
    };
    const Row rows[] = {
        {"a count of 40 around", 40, 0.0, false, true},
        {"a count of 4 around", 4, 0.0, false, true},
        {"a count of 3 around", 3, 0.0, false, false},
        {"a negative count", -40, 0.0, false, false},
        {"a ring size", 0, 0.25, false, true},
        {"a ring size of no number", 0, nan, false, false},
        {"a negative ring size", 0, -0.25, false, false},
        {"a fillet's ring", 40, 0.0, true, false},
    };
    for (const Row& row : rows) {
        SeedSide seam(5, 8), open(0, 0), rim(0, 0);
        rim.arc = true;
        SeedFace first({&seam, &rim, &open, &rim}, true), second({&seam, &rim, &open, &rim}, true),
            ringed({&seam, &rim, &open, &rim}, true);
        ringed.ringCount = row.ringCount;
        ringed.ringSize = row.ringSize;
        ringed.fillet = row.fillet;
        std::vector<IMeshFace*> faces = {&first, &second, &ringed};
        IMeshFace* got = mesher()->chooseNextSeedFace(3, faces.data());
        EXPECT_EQ(got, row.ringFirst ? static_cast<IMeshFace*>(&ringed) : static_cast<IMeshFace*>(&first))
            << row.what;
    }
    // Arcs that carry counts already add nothing more.
    SeedSide seam(5, 8), open(0, 0), counted(5, 25);
    counted.arc = true;
    SeedFace held({&seam, &counted, &open, &counted}, true), ringed({&seam, &counted, &open, &counted}, true);
    ringed.ringCount = 40;
    std::vector<IMeshFace*> faces = {&held, &ringed};
    EXPECT_EQ(mesher()->chooseNextSeedFace(2, faces.data()), &held);
}

TEST_F(MapMesherSeedWalk, SweepSourceSeedsOnlyInHexSweepMeshing)
{
    SeedSide open(0, 0);
    SeedFace wall({&open, &open, &open, &open}, false);
    SeedFace source({&open, &open, &open, &open}, false, true);
    SeedFace second({&open, &open, &open, &open}, false, true);
    std::vector<IMeshFace*> faces = {&wall, &source, &second};

    qorMeshToolFactory::getInstance()->setMeshingMode(6);
    EXPECT_EQ(mesher()->pickSweepSeedFace(3, faces.data()), nullptr);
    EXPECT_EQ(source.picked, false);

    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    EXPECT_EQ(mesher()->pickSweepSeedFace(3, faces.data()), &source);
    EXPECT_TRUE(source.picked);
    // A picked source is passed over.
    EXPECT_EQ(mesher()->pickSweepSeedFace(3, faces.data()), &second);
    EXPECT_EQ(mesher()->pickSweepSeedFace(3, faces.data()), nullptr);
    EXPECT_EQ(mesher()->pickSweepSeedFace(0, faces.data()), nullptr);
    EXPECT_FALSE(wall.picked);
}

// A side with an id, a clan and maybe a twin (the neighbour's side over
// the same edges).
class TwinSide : public qorhost::SuperMeshEdgeAdapter {
public:
    explicit TwinSide(int sideId) : id(sideId) {}
    int queryId() const override { return id; }
    int setClanId(int clanId, int /*mode*/) override
    {
        clan = clanId;
        return 0;
    }
    int queryClanId() override { return clan; }
    ISuperMeshEdge* queryTwin() override { return twin; }
    int queryIntervalStatus(bool /*recompute*/) override { return 0; }
    int id;
    int clan = 0;
    ISuperMeshEdge* twin = nullptr;
};

class CylinderGeometry : public qorhost::FaceAdapter {
public:
    explicit CylinderGeometry(int kind) : cylindrical(kind) {}
    int isCylindrical() override { return cylindrical; }
    int cylindrical;
};

class TwinFace : public qorhost::MeshFaceAdapter {
public:
    TwinFace(std::array<ISuperMeshEdge*, 4> four, int appId, IFace* geometry)
        : sides(four), host(appId), geom(geometry)
    {
    }
    int queryId() const override { return host; }
    int queryAppId() const override { return host; }
    bool hasMapSides() override { return sides[0] != nullptr; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            out[k] = sides[static_cast<size_t>(k)];
            n += out[k] != nullptr ? 1 : 0;
        }
        return n;
    }
    IFace* queryGeomFace() override { return geom; }
    std::array<ISuperMeshEdge*, 4> sides;
    int host;
    IFace* geom;
};

class MapMesherTwinClans : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFeWorkSpace::getInstance();
        if (CMeshGeomFactory::getInstance() == nullptr) {
            CMeshGeomFactory::resetInstance();
            m_bOwnFactory = true;
        }
        clearClans();
    }
    void TearDown() override
    {
        clearClans();
        if (m_bOwnFactory)
            CMeshGeomFactory::deleteInstance();
    }
    static void clearClans()
    {
        deleteAllSuperMeshEdgeClans();
        deleteEmptySuperMeshEdgeClans();
    }
    static ISuperMeshEdgeClan* filed(ISuperMeshEdge* side)
    {
        return CFeWorkSpace::getInstance()->findSuperMeshEdgeClan(side->queryClanId());
    }
    static qorSurfaceMapMesher* mapMesher() { return qorSurfaceMapMesher::getInstance(); }
    // Sides outlive the clans that hold them (the clans go in TearDown).
    TwinSide& twinSide(int id) { return m_zTwinSides.emplace_back(id); }
    std::deque<TwinSide> m_zTwinSides;
    bool m_bOwnFactory = false;
};

TEST_F(MapMesherTwinClans, ASideWithoutAClanTakesItsTwinsAndCylinderClansKeepTheHostId)
{
    CylinderGeometry cylinder(1), plane(0);
    TwinSide& a0 = twinSide(1);
    TwinSide& a1 = twinSide(2);
    TwinSide& a2 = twinSide(3);
    TwinSide& a3 = twinSide(4);
    TwinFace first({&a0, &a1, &a2, &a3}, 7, &cylinder);
    ASSERT_EQ(mapMesher()->buildFaceClans(&first), 0);
    ASSERT_GT(a0.clan, 0);
    EXPECT_EQ(a0.clan, a2.clan);
    EXPECT_EQ(a1.clan, a3.clan);
    EXPECT_EQ(filed(&a0)->queryFaceAppId(), 7);
    EXPECT_EQ(filed(&a1)->queryFaceAppId(), 7);

    // The neighbour's side 0 is a2's twin: it joins a2's clan, its
    // opposite with it; its other pair is a new clan, of a plain face.
    TwinSide& b0 = twinSide(11);
    TwinSide& b1 = twinSide(12);
    TwinSide& b2 = twinSide(13);
    TwinSide& b3 = twinSide(14);
    b0.twin = &a2;
    TwinFace second({&b0, &b1, &b2, &b3}, 8, &plane);
    ASSERT_EQ(mapMesher()->buildFaceClans(&second), 0);
    EXPECT_EQ(b0.clan, a2.clan);
    EXPECT_EQ(b2.clan, a2.clan);
    EXPECT_EQ(filed(&a0)->queryNumMembers(), 4);
    ASSERT_GT(b1.clan, 0);
    EXPECT_EQ(b1.clan, b3.clan);
    EXPECT_NE(b1.clan, a1.clan);
    EXPECT_EQ(filed(&b1)->queryFaceAppId(), 0);

    // A three-sided face: its side 1 alone; sides 0 and 2 over two clans
    // are merged into one.
    TwinSide& c0 = twinSide(21);
    TwinSide& c1 = twinSide(22);
    TwinSide& c2 = twinSide(23);
    c0.twin = &b1;
    c2.twin = &a1;
    TwinFace third({&c0, &c1, &c2, nullptr}, 9, &plane);
    ASSERT_EQ(mapMesher()->buildFaceClans(&third), 0);
    EXPECT_EQ(b1.clan, a1.clan);
    EXPECT_EQ(c0.clan, a1.clan);
    EXPECT_EQ(c2.clan, a1.clan);
    ASSERT_GT(c1.clan, 0);
    EXPECT_NE(c1.clan, a1.clan);
    EXPECT_EQ(filed(&c1)->queryNumMembers(), 1);

    // Without a mesh database entry point nothing is done; a face without
    // sides is passed over.
    TwinFace bare({nullptr, nullptr, nullptr, nullptr}, 10, &plane);
    EXPECT_EQ(mapMesher()->buildFaceClans(&bare), 0);
    EXPECT_EQ(mapMesher()->mergeClans(nullptr, filed(&a0)), 1);
}

// A face of the group table: sides or none, status, counted sides, three
// sides, cylinder (geometry or shape), fillet.
class GroupFace : public SeedFace {
public:
    GroupFace(ISuperMeshEdge* side, int status, bool three, bool cylinder, bool isFilletFace)
        : SeedFace({side, side, side, side}, cylinder), type(status), threeSided(three), fillet(isFilletFace)
    {
    }
    int queryMeshType() override { return type; }
    bool isThreeSidedMapFace() override { return threeSided; }
    bool isFillet() override { return fillet; }
    int type;
    bool threeSided, fillet;
};

TEST_F(MapMesherSeedWalk, GroupKindsKeepTheirFacesInListOrder)
{
    SeedSide open(0, 0), full(5, 4);
    GroupFace triangle(&open, 4, true, false, false);     // t
    GroupFace cylinder(&open, 4, false, true, false);     // c
    GroupFace fillet(&open, 4, false, false, true);       // f
    GroupFace cornerFillet(&open, 4, true, false, true);  // g
    GroupFace plain(&open, 4, false, false, false);       // p
    GroupFace counted(&full, 4, false, true, false);      // k: a cylinder with every side counted
    GroupFace failed(&open, 5, false, false, false);      // x
    GroupFace bare(nullptr, 4, false, false, false);      // b: no sides
    std::vector<IMeshFace*> all = {&triangle, &cylinder, &fillet, &cornerFillet, &plain, &counted, &failed, &bare};
    const char* names = "tcfgpkxb";
    const auto keep = [&](int kind) {
        std::vector<IMeshFace*> out(all.size(), nullptr);
        const int n = mesher()->selectFaces(static_cast<int>(all.size()), kind, all.data(), out.data());
        std::string kept;
        for (int i = 0; i < n; ++i)
            for (size_t j = 0; j < all.size(); ++j)
                if (out[static_cast<size_t>(i)] == all[j])
                    kept += names[j];
        return kept;
    };
    struct Row {
        int kind;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {9, "t"},      {3, "c"},         {8, "f"},       {10, "g"},       {1, "pxb"},
        {2, "tfgpxb"}, {4, "tcpkxb"},   {20, "x"},      {7, "tcfgpkxb"}, {0, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(keep(row.kind), row.expected) << "kind " << row.kind;
    std::vector<IMeshFace*> out(1, nullptr);
    EXPECT_EQ(mesher()->selectFaces(0, 1, all.data(), out.data()), 0);
}

}  // namespace
