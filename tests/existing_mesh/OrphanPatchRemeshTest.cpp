// Remeshing an orphan element patch through the driver class over the
// reference host: the 4 x 4 grid of unit quadrilaterals at size 0.5.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "OrphanPatchReadBack.h"
#include "ReferenceOrphanPatches.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"
#include "qorServices.h"

namespace {

using qorhost::ReferenceOrphanPatch;
using orphanread::expectSoundGridRemesh;
using orphanread::readRemeshedPatch;
using orphanread::RemeshedPatch;
using orphanread::scaledGrid;

class OrphanPatchRemesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The partitioner builds its virtual faces with the library's
        // container.
        m_pzAccess = qorCreatePolyContainerAccess();
        qorPolyContainerAccessInit(m_pzAccess);
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::unitSquare());
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
    }
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
        qorPolyContainerAccessInit(nullptr);
        qorDeletePolyContainerAccess(m_pzAccess);
    }
    int remesh(ReferenceOrphanPatch& patch, bool postProcess = false)
    {
        QOR_TzBoundaryFrozenElementEdgeData frozen = patch.frozenEdges();
        QOR_TzElementQualityCorrectionOption quality{};
        return GetMeshDriver()->remeshOrphanElementPatch(
            patch.patchId, patch.numElements(), patch.elementIds.data(), patch.nodesPerElement.data(),
            patch.connectivity.data(), patch.numNodes(), patch.nodeIds.data(), patch.xyz.data(), patch.definition,
            patch.holeData, frozen, postProcess, quality);
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    QOR_PolyContainerAccess* m_pzAccess = nullptr;
};

TEST_F(OrphanPatchRemesh, TheGridIsRemeshedAtTheElementSize)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    ASSERT_EQ(remesh(patch), 0);
    EXPECT_EQ(qorServices::get(), hostRecord);  // the host's supports are back
    const RemeshedPatch mesh = readRemeshedPatch(9);
    EXPECT_GT(mesh.elements.size(), 16u);
    expectSoundGridRemesh(mesh, 1.0, 0.5, false);
    // Each new element names the input element it replaces.
    for (const int old : mesh.oldElements)
        EXPECT_TRUE(old >= 101 && old <= 116) << old;
}

// With the post-process on the result is as sound.
TEST_F(OrphanPatchRemesh, ThePostProcessedGridIsSound)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    ASSERT_EQ(remesh(patch, true), 0);
    expectSoundGridRemesh(readRemeshedPatch(9), 1.0, 0.5, false);
}

// The same grid in other units: the result scales with it.
TEST_F(OrphanPatchRemesh, TheGridIsRemeshedInAnyUnit)
{
    for (const double unit : {1e-6, 1e6}) {
        SCOPED_TRACE(unit);
        ReferenceOrphanPatch patch = scaledGrid(unit);
        ASSERT_EQ(remesh(patch), 0);
        expectSoundGridRemesh(readRemeshedPatch(9), unit, 0.5 * unit, false);
    }
}

// Boundary edges frozen by the host stay as they are: the mesh around the
// patch is not touched.
TEST_F(OrphanPatchRemesh, FrozenBoundaryEdgesAreKept)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    auto id = [](int i, int j) { return 5 * j + i + 1; };
    for (int i = 0; i < 4; ++i) {
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(i, 0), id(i + 1, 0)});
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(4, i), id(4, i + 1)});
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(i + 1, 4), id(i, 4)});
        patch.frozenPairs.insert(patch.frozenPairs.end(), {id(0, i + 1), id(0, i)});
    }
    ASSERT_EQ(remesh(patch), 0);
    expectSoundGridRemesh(readRemeshedPatch(9), 1.0, 0.5, true);
}

// The same patch id twice: the second run replaces the first patch.
TEST_F(OrphanPatchRemesh, ARepeatedPatchIdReplacesThePatch)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    ASSERT_EQ(remesh(patch), 0);
    ReferenceOrphanPatch again = scaledGrid(2.0);
    ASSERT_EQ(remesh(again), 0);
    expectSoundGridRemesh(readRemeshedPatch(9), 2.0, 1.0, false);
}

// Input a host may get wrong: no success, and the host's record is back.
TEST_F(OrphanPatchRemesh, BadInputIsNoSuccess)
{
    struct Case {
        const char* what;
        void (*spoil)(ReferenceOrphanPatch&);
    };
    const Case cases[] = {
        {"five nodes per element", [](ReferenceOrphanPatch& p) { p.nodesPerElement[3] = 5; }},
        {"a NaN coordinate", [](ReferenceOrphanPatch& p) { p.xyz[3 * 6] = std::nan(""); }},
        {"a frozen edge of unknown nodes", [](ReferenceOrphanPatch& p) { p.frozenPairs = {1, 777}; }},
        {"a negative patch id", [](ReferenceOrphanPatch& p) { p.patchId = -2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
        c.spoil(patch);
        TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
        EXPECT_NE(remesh(patch), 0);
        EXPECT_EQ(qorServices::get(), hostRecord);
    }
}

// A node id missing from the node list is no success.
TEST_F(OrphanPatchRemesh, AnElementWithAMissingNodeAnswersOne)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    patch.connectivity[5] = 999;
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    EXPECT_EQ(remesh(patch), 1);
    EXPECT_EQ(qorServices::get(), hostRecord);
}

}  // namespace
