// The MAdLib layer: entity numbering, region ids through splits, the edge
// split at a given parameter, size fields and the message writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "MAdWrapper.h"


// The packaged MAdLib 1.3 leaks a few bytes in its formula size field's
// evaluation (AnalyticalSField::eval); leaks inside that library are not
// ours to report in sanitizer runs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libMAdLib.so\n"; }

namespace mw = TYX::CaeQor::MAdWrapper;

namespace {

// Two tetrahedra on the triangle (0, 1, 2), scaled by s.
struct TwoTets {
    // The mesh is built on the model's address and the region holder comes from entities, so the
    // model is declared first; members are destroyed in reverse order and it goes last.
    mw::Model model;
    mw::ModelEntities entities;
    std::unique_ptr<mw::Mesh> mesh;
    std::unique_ptr<mw::Entity> region;

    // Corner ids are 0 to 4 and match the rows of kP, so the tests can fetch a corner with
    // M_vertex by its row number.
    explicit TwoTets(double s)
    {
        entities.setModel(&model);
        // The model must be set before this call, since an entity asked for without one is an
        // empty holder.
        region = entities.newRegion();
        mesh = std::make_unique<mw::Mesh>(&model);
        const double kP[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int i = 0; i < 5; ++i) {
            MAd::M_createV(mesh->get(), s * kP[i][0], s * kP[i][1], s * kP[i][2], i, region->get());
        }
        int aiFirst[4] = {0, 1, 2, 3};
        // The shared triangle is listed as 0, 2, 1 because corner 4 lies below it. With that order
        // signedVolume gives +1/6 for both tetrahedra at scale 1; 0, 1, 2 would give -1/6 here.
        int aiSecond[4] = {0, 2, 1, 4};
        mesh->createRegion(4, aiFirst, *region);
        mesh->createRegion(4, aiSecond, *region);
        MAd::M_classifyEntities(mesh->get());
    }

    // Ids come in the mesh iterator's order, unsorted, so the caller that checks for distinct ids
    // puts them in a set.
    std::vector<int> regionIds() const
    {
        std::vector<int> zIds;
        MAd::RIter it = MAd::M_regionIter(mesh->get());
        while (MAd::pRegion r = MAd::RIter_next(it)) {
            zIds.push_back(MAd::EN_id(reinterpret_cast<MAd::pEntity>(r)));
        }
        MAd::RIter_delete(it);
        return zIds;
    }
};

// One sixth of the triple product of the three edge vectors from vertex 0. The sign follows the
// vertex order and the value grows with the cube of the scale.
double signedVolume(MAd::pRegion r)
{
    double p[4][3];
    for (int i = 0; i < 4; ++i) {
        MAd::V_coord(MAd::R_vertex(r, i), p[i]);
    }
    double a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = p[1][k] - p[0][k];
        b[k] = p[2][k] - p[0][k];
        c[k] = p[3][k] - p[0][k];
    }
    return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
            a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
}

}  // namespace

TEST(MAdLayerEntities, FaceByTagAdvancesTheRunningFaceTag)
{
    mw::Model zModel;
    mw::ModelEntities zEntities;
    zEntities.setModel(&zModel);
    // A missing face is made; asking again gives the same entity.
    auto pzSeven = zEntities.faceByTag(7);
    EXPECT_EQ(pzSeven->tag(), 7);
    EXPECT_EQ(zEntities.faceByTag(7)->get(), pzSeven->get());
    // Asking for tag 7 has moved the counter to 8, so the new face cannot collide with the one
    // asked for by tag.
    EXPECT_EQ(zEntities.newFace()->tag(), 8);
    EXPECT_EQ(zEntities.nextFaceTag(), 9);

    mw::ModelEntities zOther;
    // The counters belong to the ModelEntities object and not to the model: faces 7 and 8 already
    // exist in zModel, yet this one still hands out face 1.
    zOther.setModel(&zModel);
    zOther.faceByTag(0);
    EXPECT_EQ(zOther.nextFaceTag(), 1);
    EXPECT_EQ(zOther.newFace()->tag(), 1);
    // Each kind of entity counts on its own. Edge 5 moves the edge counter to 6 while regions and
    // vertices still start at 1.
    zOther.edgeByTag(5);
    EXPECT_EQ(zOther.nextEdgeTag(), 6);
    EXPECT_EQ(zOther.newRegion()->tag(), 1);
    EXPECT_EQ(zOther.newVertex()->tag(), 1);
    EXPECT_EQ(zOther.nextVertexTag(), 2);
}

TEST(MAdLayerEntities, OneEdgePerSetOfFaceTags)
{
    mw::Model zModel;
    mw::ModelEntities zEntities;
    zEntities.setModel(&zModel);
    auto pzFirst = zEntities.edgeOfFaces({1, 2});
    // The face tags act as a set, so their order does not matter and no second edge tag is used
    // up.
    auto pzAgain = zEntities.edgeOfFaces({2, 1});
    EXPECT_EQ(pzFirst->get(), pzAgain->get());
    EXPECT_EQ(pzFirst->tag(), 1);
    EXPECT_EQ(zEntities.nextEdgeTag(), 2);
    // A set that merely contains a known one is a different key and gets its own edge.
    auto pzOther = zEntities.edgeOfFaces({1, 2, 3});
    EXPECT_NE(pzOther->get(), pzFirst->get());
    EXPECT_EQ(pzOther->tag(), 2);
    // A reset forgets the model and the counters, not the edges.
    zEntities.reset();
    EXPECT_EQ(zEntities.nextEdgeTag(), 1);
    EXPECT_EQ(zEntities.newFace()->get(), nullptr);
    // A known set also answers none while no model is set; the stored edge shows again once
    // setModel has been called.
    EXPECT_EQ(zEntities.edgeOfFaces({1, 2})->get(), nullptr);
    zEntities.setModel(&zModel);
    EXPECT_EQ(zEntities.edgeOfFaces({1, 2})->get(), pzFirst->get());
}

TEST(MAdLayerEntities, WithoutModelEveryHolderHoldsNone)
{
    mw::ModelEntities zEntities;
    EXPECT_EQ(zEntities.newRegion()->get(), nullptr);
    EXPECT_EQ(zEntities.newFace()->get(), nullptr);
    EXPECT_EQ(zEntities.newVertex()->get(), nullptr);
    EXPECT_EQ(zEntities.faceByTag(4)->get(), nullptr);
    EXPECT_EQ(zEntities.edgeByTag(4)->get(), nullptr);
    // An empty holder reports tag 0, and making one uses up no number: the next face tag is still
    // 1 after several requests.
    EXPECT_EQ(zEntities.newFace()->tag(), 0);
    EXPECT_EQ(zEntities.nextFaceTag(), 1);
}

// The split lands at P0 + t (P1 - P0); every region around the new edges
// gets a fresh id, so the ids stay distinct and the running id advances.
TEST(MAdLayerAdapter, SplitAtParameterKeepsRegionIdsRunning)
{
    // Tolerances below are multiplied by the scale, so the relative accuracy asked for is the same
    // for tiny and huge meshes.
    for (double dScale : {1e-6, 1.0, 1e6}) {
        for (double t : {0.25, 0.5, 0.8}) {
            SCOPED_TRACE(testing::Message() << "scale " << dScale << " t " << t);
            TwoTets zMesh(dScale);
            EXPECT_EQ(zMesh.regionIds(), (std::vector<int>{0, 1}));
            mw::MeshAdapter zAdapter(*zMesh.mesh);
            // Edge 0-1 belongs to both tetrahedra, so splitting it turns two regions into four.
            // Vertex 0 is at the origin, which puts the new vertex at x = t * dScale, for example
            // 250000 for t 0.25 at scale 1e6.
            MAd::pEdge pzEdge = MAd::E_exist(MAd::M_vertex(zMesh.mesh->get(), 0), MAd::M_vertex(zMesh.mesh->get(), 1));
            ASSERT_NE(pzEdge, nullptr);
            MAd::pVertex pzNew = zAdapter.splitEdge(pzEdge, t, 0);
            ASSERT_NE(pzNew, nullptr);
            double adXYZ[3];
            MAd::V_coord(pzNew, adXYZ);
            EXPECT_NEAR(adXYZ[0], t * dScale, 1e-12 * dScale);
            EXPECT_NEAR(adXYZ[1], 0.0, 1e-12 * dScale);
            EXPECT_EQ(MAd::M_numRegions(zMesh.mesh->get()), 4);
            const std::vector<int> zIds = zMesh.regionIds();
            EXPECT_EQ(std::set<int>(zIds.begin(), zIds.end()).size(), 4u);
            // Two new edges with two regions each: four numbers handed out.
            EXPECT_EQ(zMesh.mesh->nextRegionId(), 2 + 4);
            MAd::RIter it = MAd::M_regionIter(zMesh.mesh->get());
            while (MAd::pRegion r = MAd::RIter_next(it)) {
                // The bound is plain zero because volumes at scale 1e-6 are around 1e-19. The
                // absolute value leaves orientation unchecked.
                EXPECT_GT(std::fabs(signedVolume(r)), 0.0);
            }
            MAd::RIter_delete(it);
        }
    }
}

TEST(MAdLayerAdapter, SplitRefusesNoneAndNonFiniteParameters)
{
    TwoTets zMesh(1.0);
    mw::MeshAdapter zAdapter(*zMesh.mesh);
    EXPECT_EQ(zAdapter.splitEdge(nullptr, 0.5, 0), nullptr);
    MAd::pEdge pzEdge = MAd::E_exist(MAd::M_vertex(zMesh.mesh->get(), 0), MAd::M_vertex(zMesh.mesh->get(), 2));
    // The edge is a real one, shared by both tetrahedra, so the refusal comes from the parameter;
    // the region count after it shows the mesh was not touched.
    EXPECT_EQ(zAdapter.splitEdge(pzEdge, std::nan(""), 0), nullptr);
    EXPECT_EQ(MAd::M_numRegions(zMesh.mesh->get()), 2);
}

namespace {

// The callback is a plain function, so its results travel through this record, passed as user
// data.
struct CallbackCounts {
    int splits = 0;
    MAd::pEntity lastEntity = nullptr;
};

// Operations other than an edge split are ignored, and the two entity lists are not needed here.
void countOperations(MAd::pPList, MAd::pPList, void* userData, MAd::operationType operation, MAd::pEntity entity)
{
    auto* pzCounts = static_cast<CallbackCounts*>(userData);
    if (operation == MAd::MAd_ESPLIT) {
        ++pzCounts->splits;
        pzCounts->lastEntity = entity;
    }
}

}  // namespace

TEST(MAdLayerAdapter, CallbacksSeeTheSplitVertex)
{
    TwoTets zMesh(1.0);
    mw::MeshAdapter zAdapter(*zMesh.mesh);
    CallbackCounts zCounts;
    zAdapter.addCallback(&countOperations, &zCounts);
    MAd::pEdge pzEdge = MAd::E_exist(MAd::M_vertex(zMesh.mesh->get(), 1), MAd::M_vertex(zMesh.mesh->get(), 2));
    MAd::pVertex pzNew = zAdapter.splitEdge(pzEdge, 0.3, 0);
    ASSERT_NE(pzNew, nullptr);
    EXPECT_EQ(zCounts.splits, 1);
    // For an edge split the entity handed over is the new vertex, not the edge that was split.
    EXPECT_EQ(zCounts.lastEntity, reinterpret_cast<MAd::pEntity>(pzNew));
    zAdapter.updateVertex(pzNew);
}

TEST(MAdLayerSizeFields, BoxFieldSizesInsideAndOutside)
{
    mw::BoxSizeField zBox;
    zBox.setBox(-1.5, 0, 0, 1, 2, 3);
    zBox.setSize(0.25);
    const double adInside[3] = {0, 1, 1};
    const double adOutside[3] = {3, 1, 1};
    EXPECT_DOUBLE_EQ(zBox.sizeAt(adInside), 0.25);
    // Without gradation a point outside the box gets a huge size, in effect no limit.
    EXPECT_GE(zBox.sizeAt(adOutside), 1e29);
    zBox.setGradation(true, 1.5);
    // The point is 2 beyond the box's x limit of 1, and the size grows by gradation minus one per
    // unit of distance: 0.25 + 0.5 * 2 = 1.25.
    EXPECT_DOUBLE_EQ(zBox.sizeAt(adOutside), 0.25 + 0.5 * 2.0);
    ASSERT_NE(zBox.get(), nullptr);
    // The library's evaluation of the formula agrees.
    TwoTets zMesh(1.0);
    // The library's field is asked by vertex, so a vertex is placed at the outside point; id 50
    // keeps clear of corners 0 to 4.
    MAd::pVertex pzFar = MAd::M_createV(zMesh.mesh->get(), 3, 1, 1, 50, zMesh.region->get());
    const double adA[3] = {0, 0, 0};
    const double adB[3] = {1, 0, 0};
    MAd::pMSize pzSize = zBox.get()->getSize(pzFar);
    // Lengths are measured in units of the local size, so the unit edge has squared length (1 /
    // 1.25)^2 = 0.64.
    EXPECT_NEAR(zBox.get()->SF_XYZ_lengthSq(adA, adB, pzSize), 1.0 / (1.25 * 1.25), 1e-9);
    zBox.setGradation(false, 1.0);
    // The size is fetched again because the earlier one was taken with gradation on.
    pzSize = zBox.get()->getSize(pzFar);
    EXPECT_LT(zBox.get()->SF_XYZ_lengthSq(adA, adB, pzSize), 1e-50);
    MAd::pVertex pzNear = MAd::M_vertex(zMesh.mesh->get(), 2);
    pzSize = zBox.get()->getSize(pzNear);
    // Corner 2 lies on the box's z = 0 side and counts as inside: (1 / 0.25)^2 = 16.
    EXPECT_NEAR(zBox.get()->SF_XYZ_lengthSq(adA, adB, pzSize), 16.0, 1e-9);

    mw::MeshAdapter zAdapter(*zMesh.mesh);
    zAdapter.addSizeField(&zBox);
    // A null size field is accepted without an error.
    zAdapter.addSizeField(nullptr);
    mw::PiecewiseLinearSizeField zLinear(*zMesh.mesh);
    zLinear.initialise();
    zLinear.setSize(pzNear, 0.5);
    zLinear.setGradation(1.3);
    zAdapter.addSizeField(&zLinear);
}

TEST(MAdLayerMessages, WriterVersionsAndPrefix)
{
    // A null stream is tolerated and the text is dropped.
    mw::writeToFile("nothing", nullptr);
    FILE* pzFile = std::tmpfile();
    ASSERT_NE(pzFile, nullptr);
    // The text holds a percent sequence to show that it is written as it stands and not used as a
    // format string.
    mw::writeToFile("50%d says ", pzFile);
    mw::writeToFile("hello\n", pzFile);
    // C requires a reposition or flush between writing and reading the same stream.
    std::rewind(pzFile);
    char acText[64] = {};
    ASSERT_NE(std::fgets(acText, sizeof(acText), pzFile), nullptr);
    EXPECT_STREQ(acText, "50%d says hello\n");
    std::fclose(pzFile);

    mw::setOutputWriter(&mw::writeToFile, stdout);
    void* pvData = nullptr;
    // The getter returns the function and fills in the data pointer registered with it.
    EXPECT_EQ(mw::outputWriter(&pvData), &mw::writeToFile);
    EXPECT_EQ(pvData, stdout);
    // A null writer can be registered and is read back as null.
    mw::setErrorWriter(nullptr, nullptr);
    EXPECT_EQ(mw::errorWriter(&pvData), nullptr);
    mw::setMessagePrefix("  MAdLib says: ");
    EXPECT_EQ(mw::messagePrefix(), "  MAdLib says: ");
    EXPECT_EQ(mw::getVersion(), "1.3.0");
    EXPECT_FALSE(mw::getRevision().empty());
}
