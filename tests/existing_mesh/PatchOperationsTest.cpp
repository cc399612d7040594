// The other operations on a host's existing mesh, through the driver class
// (and the flat interface for the partition remesh) over the reference
// host: the quality correction of an orphan patch in place, the remesh of
// a patch handed over as one record with anchor points and derived frozen
// edges, and the adaptive remesh of a partitioned triangulated surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "../FileImportExport/FileImportExportTestUtil.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "OrphanPatchReadBack.h"
#include "ReferenceFlatRun.h"
#include "ReferenceOrphanPatches.h"
#include "SM_alloc.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"
#include "qorServices.h"

namespace {

using qorhost::ReferenceOrphanPatch;

class PatchOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    static int correct(ReferenceOrphanPatch& patch)
    {
        QOR_TzBoundaryFrozenElementEdgeData frozen = patch.frozenEdges();
        QOR_TzElementQualityCorrectionOption quality{};
        return GetMeshDriver()->correctQualityOrphanElementPatch(
            patch.patchId, patch.numElements(), patch.elementIds.data(), patch.nodesPerElement.data(),
            patch.connectivity.data(), patch.numNodes(), patch.nodeIds.data(), patch.xyz.data(), quality, frozen);
    }
    static int remesh(ReferenceOrphanPatch& patch)
    {
        QOR_TzBoundaryFrozenElementEdgeData frozen = patch.frozenEdges();
        QOR_TzElementQualityCorrectionOption quality{};
        return GetMeshDriver()->remeshOrphanElementPatch(
            patch.patchId, patch.numElements(), patch.elementIds.data(), patch.nodesPerElement.data(),
            patch.connectivity.data(), patch.numNodes(), patch.nodeIds.data(), patch.xyz.data(), patch.definition,
            patch.holeData, frozen, false, quality);
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    QOR_PolyContainerAccess* m_pzAccess = nullptr;
};

// The record of the anchor-point remesh over a patch's arrays.
QOR_TzMesh meshRecord(ReferenceOrphanPatch& patch, std::vector<int>& anchorIds, std::vector<double>& anchorXYZ)
{
    QOR_TzMesh mesh{};
    mesh.iPatchId = patch.patchId;
    mesh.iNumElements = patch.numElements();
    mesh.piElementIds = patch.elementIds.data();
    mesh.piNodesPerElement = patch.nodesPerElement.data();
    mesh.piElementNodeIds = patch.connectivity.data();
    mesh.iNumNodes = patch.numNodes();
    mesh.piNodeIds = patch.nodeIds.data();
    mesh.pdCoordinates = patch.xyz.data();
    mesh.iNumAnchorPoints = static_cast<int>(anchorIds.size());
    mesh.piAnchorPointIds = anchorIds.empty() ? nullptr : anchorIds.data();
    mesh.pdAnchorPointXYZ = anchorXYZ.empty() ? nullptr : anchorXYZ.data();
    return mesh;
}

// The mesh of face 1 (a patch's or partition's first virtual face), as the
// mesh database holds it.
struct CorrectedFace {
    std::map<int, std::array<double, 3>> at;  // node label -> position
    std::vector<std::vector<int>> elements;   // corner node labels
    double area = 0.0;
    double smallestTwiceArea = HUGE_VAL;
};

CorrectedFace readCorrectedFace()
{
    CorrectedFace out;
    IMeshFace* face = CAppWorkSpace::getInstance()->findMeshFace(1);
    if (face == nullptr)
        return out;
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* element : elements) {
        std::vector<int> corners;
        std::vector<std::array<double, 3>> p;
        for (INode* node : element->queryNodeVector()) {
            std::array<double, 3> xyz{};
            node->queryCoordinates(xyz.data());
            out.at[node->queryLabel()] = xyz;
            corners.push_back(node->queryLabel());
            p.push_back(xyz);
        }
        double twice = 0.0;
        for (size_t k = 0; k < p.size(); ++k)
            twice += p[k][0] * p[(k + 1) % p.size()][1] - p[(k + 1) % p.size()][0] * p[k][1];
        out.area += 0.5 * twice;
        out.smallestTwiceArea = std::min(out.smallestTwiceArea, twice);
        out.elements.push_back(corners);
    }
    return out;
}

// The grid with its middle node pulled towards a corner of its cells.
ReferenceOrphanPatch distortedGrid(double unit)
{
    ReferenceOrphanPatch patch = orphanread::scaledGrid(unit);
    // Node 13 is the middle node (2, 2).
    patch.xyz[3 * 12] = 2.6 * unit;
    patch.xyz[3 * 12 + 1] = 2.55 * unit;
    return patch;
}

// Quality correction keeps the patch as one face: the mesh stays valid over
// the square, no boundary node moves, and the pulled node moves back
// towards the middle of its neighbours.
TEST_F(PatchOperations, QualityCorrectionImprovesThePatchInPlace)
{
    for (const double unit : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(unit);
        ReferenceOrphanPatch patch = distortedGrid(unit);
        TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
        ASSERT_EQ(correct(patch), 0);
        EXPECT_EQ(qorServices::get(), hostRecord);
        const CorrectedFace face = readCorrectedFace();
        ASSERT_EQ(face.elements.size(), 16u);
        EXPECT_NEAR(face.area, 16.0 * unit * unit, 1e-9 * 16.0 * unit * unit);
        EXPECT_GT(face.smallestTwiceArea, 0.0);
        for (int id = 1; id <= 25; ++id) {
            ASSERT_TRUE(face.at.count(id)) << id;
            const int i = (id - 1) % 5, j = (id - 1) / 5;
            const auto& p = face.at.at(id);
            if (i == 0 || i == 4 || j == 0 || j == 4) {
                EXPECT_NEAR(p[0], i * unit, 1e-12 * unit) << "boundary node " << id;
                EXPECT_NEAR(p[1], j * unit, 1e-12 * unit) << "boundary node " << id;
            }
            EXPECT_NEAR(p[2], 0.0, 1e-12 * unit);
        }
        const auto& middle = face.at.at(13);
        const double before = std::hypot(0.6, 0.55) * unit;
        EXPECT_LT(std::hypot(middle[0] - 2.0 * unit, middle[1] - 2.0 * unit), 0.5 * before);
    }
}

// With a report directory each patch operation writes its input and its
// result; one counter numbers the files of all of them, so a remesh after a
// correction goes on from the correction's numbers. Without the directory
// nothing is written.
TEST_F(PatchOperations, DebugMeshesShareOneCounterAcrossOperations)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    ReferenceOrphanPatch corrected = distortedGrid(1.0);
    ASSERT_EQ(correct(corrected), 0);
    ReferenceOrphanPatch remeshed = orphanread::scaledGrid(1.0);
    ASSERT_EQ(remesh(remeshed), 0);
    unsetenv("QOR_REPORT");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".unv")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The counter is the process's: read the first number, the others follow.
    int first = 0;
    for (const std::string& name : names)
        if (std::sscanf(name.c_str(), "InputOEPForElemQCorr%d.unv", &first) == 1)
            break;
    ASSERT_GT(first, 0) << ::testing::PrintToString(names);
    std::vector<std::string> expected{"InputOEP" + std::to_string(first + 2) + ".unv",
                                      "InputOEPForElemQCorr" + std::to_string(first) + ".unv",
                                      "RemeshedOEP" + std::to_string(first + 3) + ".unv",
                                      "RemeshedOEPForEQC" + std::to_string(first + 1) + ".unv"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const std::string& name : names)
        EXPECT_GT(std::filesystem::file_size(dir / name), 0u) << name;

    const std::filesystem::path quiet = dir / "quiet";
    std::filesystem::create_directories(quiet);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(quiet);
    ReferenceOrphanPatch again = orphanread::scaledGrid(1.0);
    EXPECT_EQ(remesh(again), 0);
    std::filesystem::current_path(here);
    EXPECT_TRUE(std::filesystem::is_empty(quiet));
    std::filesystem::remove_all(dir);
}

// A repeated call corrects again; input a host may get wrong is refused
// with a code and the host's record comes back.
TEST_F(PatchOperations, QualityCorrectionRefusesBadInput)
{
    ReferenceOrphanPatch patch = distortedGrid(1.0);
    ASSERT_EQ(correct(patch), 0);
    ASSERT_EQ(correct(patch), 0);
    EXPECT_EQ(readCorrectedFace().elements.size(), 16u);
    struct Case {
        const char* what;
        void (*spoil)(ReferenceOrphanPatch&);
    };
    const Case cases[] = {
        {"five nodes per element", [](ReferenceOrphanPatch& p) { p.nodesPerElement[3] = 5; }},
        {"a NaN coordinate", [](ReferenceOrphanPatch& p) { p.xyz[3 * 6 + 1] = std::nan(""); }},
        {"a node id that is not given", [](ReferenceOrphanPatch& p) { p.connectivity[5] = 999; }},
        {"a frozen edge of unknown nodes", [](ReferenceOrphanPatch& p) { p.frozenPairs = {1, 777}; }},
        {"a negative patch id", [](ReferenceOrphanPatch& p) { p.patchId = -2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReferenceOrphanPatch bad = ReferenceOrphanPatch::grid4x4();
        c.spoil(bad);
        TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
        EXPECT_EQ(correct(bad), 1);
        EXPECT_EQ(qorServices::get(), hostRecord);
    }
}

// A patch folded along a line (the right half stood up at a right angle)
// partitions into two virtual faces: it is remeshed as two faces, but the
// quality correction, which works on one face, refuses it.
TEST_F(PatchOperations, TwoVirtualFacesAreRefusedByTheQualityCorrection)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    for (int n = 0; n < 25; ++n) {
        const double x = patch.xyz[3 * n];
        if (x > 2.0) {
            patch.xyz[3 * n] = 2.0;
            patch.xyz[3 * n + 2] = x - 2.0;
        }
    }
    EXPECT_EQ(correct(patch), 1);
    EXPECT_EQ(remesh(patch), 0);
}

// The record form with the frozen edges derived from the patch: the host's
// record receives the patch's 16 boundary sides, the new mesh keeps them
// unsplit and honours the size inside.
TEST_F(PatchOperations, TheAnchorPointRemeshDerivesTheFrozenBoundary)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    std::vector<int> anchorIds;
    std::vector<double> anchorXYZ;
    QOR_TzMesh mesh = meshRecord(patch, anchorIds, anchorXYZ);
    QOR_TzBoundaryFrozenElementEdgeData frozen{};
    QOR_TzElementQualityCorrectionOption quality{};
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    ASSERT_EQ(GetMeshDriver()->remeshMeshPatchWithAnchorPoints(mesh, patch.definition, true, frozen, false, quality),
              0);
    EXPECT_EQ(qorServices::get(), hostRecord);
    EXPECT_EQ(frozen.iNumEdges, 16);
    EXPECT_EQ(frozen.iSecond, 1);
    ASSERT_NE(frozen.piNodePairs, nullptr);
    SM_free(frozen.piNodePairs);
    const orphanread::RemeshedPatch result = orphanread::readRemeshedPatch(9);
    EXPECT_GT(result.elements.size(), 16u);
    orphanread::expectSoundGridRemesh(result, 1.0, 0.5, true);
}

// A remesh of the 4 x 4 square: elements of positive area covering it, and
// on its bottom side exactly the nodes at the given x.
void expectSquareWithBottom(const orphanread::RemeshedPatch& mesh, const std::vector<double>& bottomX)
{
    ASSERT_FALSE(mesh.elements.empty());
    double area = 0.0;
    for (const auto& corners : mesh.elements) {
        double twice = 0.0;
        for (size_t k = 0; k < corners.size(); ++k) {
            const auto& p = mesh.at.at(corners[k]);
            const auto& q = mesh.at.at(corners[(k + 1) % corners.size()]);
            twice += p[0] * q[1] - q[0] * p[1];
        }
        EXPECT_GT(twice, 0.0);
        area += 0.5 * twice;
    }
    EXPECT_NEAR(area, 16.0, 1e-9 * 16.0);
    std::vector<double> bottom;
    for (const auto& [id, p] : mesh.at)
        if (std::fabs(p[1]) < 1e-9)
            bottom.push_back(p[0]);
    std::sort(bottom.begin(), bottom.end());
    ASSERT_EQ(bottom.size(), bottomX.size());
    for (size_t k = 0; k < bottom.size(); ++k)
        EXPECT_NEAR(bottom[k], bottomX[k], 1e-9);
}

// An anchor point on the patch boundary becomes a node of the new mesh:
// the derived frozen side it lies on takes it into its chain.  Host frozen
// edges given with derive on are used as they are (the other sides are
// remeshed at the size).
TEST_F(PatchOperations, AnAnchorPointIsANodeOfTheNewMesh)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    std::vector<int> anchorIds{501};
    std::vector<double> anchorXYZ{2.3, 0.0, 0.0};
    QOR_TzMesh mesh = meshRecord(patch, anchorIds, anchorXYZ);
    QOR_TzBoundaryFrozenElementEdgeData frozen{};
    QOR_TzElementQualityCorrectionOption quality{};
    ASSERT_EQ(GetMeshDriver()->remeshMeshPatchWithAnchorPoints(mesh, patch.definition, true, frozen, false, quality),
              0);
    EXPECT_EQ(frozen.iNumEdges, 16);
    SM_free(frozen.piNodePairs);
    // The anchor point joins the frozen bottom side between its nodes.
    expectSquareWithBottom(orphanread::readRemeshedPatch(9), {0.0, 1.0, 2.0, 2.3, 3.0, 4.0});

    // The host's own frozen edges (the bottom side) stay as given.
    ReferenceOrphanPatch again = ReferenceOrphanPatch::grid4x4();
    again.frozenPairs = {1, 2, 2, 3, 3, 4, 4, 5};
    std::vector<int> none;
    std::vector<double> noXYZ;
    QOR_TzMesh second = meshRecord(again, none, noXYZ);
    QOR_TzBoundaryFrozenElementEdgeData hostEdges = again.frozenEdges();
    const int32_t* given = hostEdges.piNodePairs;
    ASSERT_EQ(GetMeshDriver()->remeshMeshPatchWithAnchorPoints(second, again.definition, true, hostEdges, false,
                                                               quality),
              0);
    EXPECT_EQ(hostEdges.iNumEdges, 4);
    EXPECT_EQ(hostEdges.piNodePairs, given);
    // The frozen side keeps its nodes and gets no other.
    expectSquareWithBottom(orphanread::readRemeshedPatch(9), {0.0, 1.0, 2.0, 3.0, 4.0});
}

TEST_F(PatchOperations, TheAnchorPointRemeshRefusesBadInput)
{
    struct Case {
        const char* what;
        void (*spoil)(QOR_TzMesh&, std::vector<double>&);
    };
    const Case cases[] = {
        {"a NaN anchor point", [](QOR_TzMesh&, std::vector<double>& xyz) { xyz[1] = std::nan(""); }},
        {"anchor points without ids", [](QOR_TzMesh& m, std::vector<double>&) { m.piAnchorPointIds = nullptr; }},
        {"a negative anchor count", [](QOR_TzMesh& m, std::vector<double>&) { m.iNumAnchorPoints = -1; }},
        {"a NaN node", [](QOR_TzMesh& m, std::vector<double>&) { m.pdCoordinates[7] = std::nan(""); }},
        {"a node id that is not given", [](QOR_TzMesh& m, std::vector<double>&) { m.piElementNodeIds[2] = 999; }},
        {"no elements", [](QOR_TzMesh& m, std::vector<double>&) { m.iNumElements = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
        std::vector<int> anchorIds{501};
        std::vector<double> anchorXYZ{2.3, 0.0, 0.0};
        QOR_TzMesh mesh = meshRecord(patch, anchorIds, anchorXYZ);
        c.spoil(mesh, anchorXYZ);
        QOR_TzBoundaryFrozenElementEdgeData frozen{};
        QOR_TzElementQualityCorrectionOption quality{};
        TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
        EXPECT_EQ(
            GetMeshDriver()->remeshMeshPatchWithAnchorPoints(mesh, patch.definition, false, frozen, false, quality), 1);
        EXPECT_EQ(qorServices::get(), hostRecord);
    }
    // The same patch id twice: the second run replaces the first patch.
    for (int run = 0; run < 2; ++run) {
        ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
        std::vector<int> none;
        std::vector<double> noXYZ;
        QOR_TzMesh mesh = meshRecord(patch, none, noXYZ);
        QOR_TzBoundaryFrozenElementEdgeData frozen{};
        QOR_TzElementQualityCorrectionOption quality{};
        ASSERT_EQ(
            GetMeshDriver()->remeshMeshPatchWithAnchorPoints(mesh, patch.definition, false, frozen, false, quality), 0);
        orphanread::expectSoundGridRemesh(orphanread::readRemeshedPatch(9), 1.0, 0.5, false);
    }
}

// An n x n grid of unit cells over [0, n]^2, each cut along its diagonal.
void partitionGrid(int n, std::vector<double>& xyz, std::vector<int>& triangles, std::vector<int>& ids)
{
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            ids.push_back(j * (n + 1) + i + 1);
            xyz.insert(xyz.end(), {static_cast<double>(i), static_cast<double>(j), 0.0});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1;
            triangles.insert(triangles.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
}

// The partition remesh through the flat interface: the triangulated 4 x 4
// square at size 0.5 answers 0, again on a repeated call; the partition's
// code when a triangle names a node that is not given; a code for a
// coordinate or a size that is no number.
TEST_F(PatchOperations, ThePartitionRemeshAnswersTheAdaptiveRemeshOrThePartition)
{
    std::vector<double> xyz;
    std::vector<int> triangles, ids;
    partitionGrid(4, xyz, triangles, ids);
    int nodes = static_cast<int>(ids.size());
    int count = static_cast<int>(triangles.size() / 3);
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(qorRemeshPartitionMesh(&nodes, &count, xyz.data(), triangles.data(), ids.data(), 0.5), 0);
        EXPECT_EQ(qorServices::get(), hostRecord);
        // The square's one virtual face, remeshed at the size: valid, its
        // area kept, finer than the 32 triangles of unit cells.
        const CorrectedFace face = readCorrectedFace();
        EXPECT_NEAR(face.area, 16.0, 1e-9 * 16.0);
        EXPECT_GT(face.smallestTwiceArea, 0.0);
        EXPECT_GT(face.elements.size(), 32u);
        double edgeSum = 0.0;
        int edges = 0;
        for (const auto& corners : face.elements)
            for (size_t k = 0; k < corners.size(); ++k) {
                const auto& p = face.at.at(corners[k]);
                const auto& q = face.at.at(corners[(k + 1) % corners.size()]);
                edgeSum += std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
                ++edges;
            }
        ASSERT_GT(edges, 0);
        EXPECT_GE(edgeSum / edges, 0.5 * 0.5);
        EXPECT_LE(edgeSum / edges, 2.0 * 0.5);
    }

    std::vector<int> missing = triangles;
    missing[7] = 999;
    EXPECT_EQ(qorRemeshPartitionMesh(&nodes, &count, xyz.data(), missing.data(), ids.data(), 0.5), 1);
    EXPECT_EQ(qorServices::get(), hostRecord);

    std::vector<double> nan = xyz;
    nan[4] = std::nan("");
    EXPECT_EQ(qorRemeshPartitionMesh(&nodes, &count, nan.data(), triangles.data(), ids.data(), 0.5), 1);
    EXPECT_EQ(qorRemeshPartitionMesh(&nodes, &count, xyz.data(), triangles.data(), ids.data(), std::nan("")), 1);
    EXPECT_EQ(qorRemeshPartitionMesh(&nodes, &count, xyz.data(), triangles.data(), ids.data(), 0.0), 1);
    EXPECT_EQ(qorServices::get(), hostRecord);
}

}  // namespace
