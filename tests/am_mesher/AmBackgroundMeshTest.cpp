// The background tetrahedral mesh of a build box whose faces the host
// meshed through the flat interface, with a block support inside: the
// tetrahedra fill the box, the hard tetrahedra are regions of their own,
// every free hard point is a vertex, and the classification afterwards
// puts the support's regions inside the support.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorAmSupportMesher.h"

using TYX::CaeUtils::Tesselation;

namespace {

class BuildSupport : public qorhost::HostAmSupport {
public:
    double queryResolution() override { return 0.5; }
    double queryElementSize() override { return 0.5; }
};

double regionVolume(MAd::pRegion region)
{
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        MAd::V_coord(MAd::R_vertex(region, k), p[k]);
    }
    double u[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            u[k][c] = p[k + 1][c] - p[0][c];
        }
    }
    return std::fabs(u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
                     u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                     u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) /
           6.0;
}

class AmBackgroundMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = qorhost::ReferenceGeometry::boxVolume();
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
        started = true;
        std::vector<int> ids;
        for (const auto& f : model.faces()) {
            ids.push_back(f.id);
        }
        ASSERT_EQ(qorMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
        volumeId = model.volumes().front().id;
        ASSERT_NE(CMeshGeomFactory::getInstance()->getMeshVolume(volumeId, 0), nullptr);
        const int iVolume = volumeId;
        host.am.on_queryBuildVolumeId = [iVolume] { return iVolume; };
        host.am.on_queryPowderElementSize = [] { return 1.0; };
        mesher = qorAmSupportMesher::getInstance();
        mesher->parametersForTesting().amSupport = &host.am;
        mesher->initWorkingState();
    }
    void TearDown() override
    {
        qorAmSupportMesher::deleteInstance();
        if (started) {
            qorEnd();
        }
    }
    void addPlateSupport()
    {
        auto pzRecord = std::make_unique<qorAmSupportRecord>(0, support);
        pzRecord->tessellation = std::make_unique<Tesselation>(
            std::vector<double>{0.6, 1.1, 2.0, 1.4, 1.1, 2.0, 1.4, 1.9, 2.0, 0.6, 1.9, 2.0},
            std::vector<int>{0, 1, 2, 0, 2, 3});
        pzRecord->offset = 0.6;
        pzRecord->maxDistanceToSupport = 1.2;
        mesher->state().supports.push_back(std::move(pzRecord));
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    BuildSupport support;
    bool started = false;
    int volumeId = 0;
    qorAmSupportMesher* mesher = nullptr;
};

}  // namespace

TEST_F(AmBackgroundMesh, BuildBoxWithABlockSupport)
{
    addPlateSupport();
    host.debug.progressTexts.clear();
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    // The hard points and tets done: a quarter of the step is told the host.
    EXPECT_NE(std::find_if(host.debug.progressTexts.begin(), host.debug.progressTexts.end(),
                           [](const std::string& t) { return t.find("Task::Build Tray Meshing") != std::string::npos; }),
              host.debug.progressTexts.end());
    auto& s = mesher->state();
    MAd::pMesh pzMesh = s.mesh->get();
    ASSERT_GT(MAd::M_numRegions(pzMesh), 0);
    double dVolume = 0.0;
    MAd::RIter it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        const double v = regionVolume(r);
        EXPECT_GT(v, 0.0);
        dVolume += v;
    }
    MAd::RIter_delete(it);
    // The tetrahedra and the hard tetrahedra fill the 2 x 3 x 4 box once.
    EXPECT_NEAR(dVolume, 24.0, 1e-9 * 24.0);
    // Every shell triangle is a face on its model face: the box's six tags.
    EXPECT_EQ(s.powderRegion->tag(), 1);
    ASSERT_EQ(s.supportRegions.size(), 1u);
    EXPECT_EQ(s.buildVolumeFaceTags.size(), 6u);
    EXPECT_EQ(s.surfaceIds.back(), s.buildVolumeFaceTags);

    // Node status on every vertex, then the classification of meshes: each
    // support region has its four vertices in the support.
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    ASSERT_EQ(mesher->classifyMeshes(), 0);
    int iSupportRegions = 0;
    it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        if (reinterpret_cast<MAd::pGEntity>(MAd::R_whatIn(r)) != s.supportRegions[0]->get()) {
            continue;
        }
        ++iSupportRegions;
        for (int k = 0; k < 4; ++k) {
            const uint32_t st = mesher->getNodeData(MAd::R_vertex(r, k))->status[0];
            EXPECT_TRUE(st == 2 || st == 3);
        }
    }
    MAd::RIter_delete(it);
    EXPECT_GT(iSupportRegions, 0);
    // The support's surface-id set: its faces use every edge an even number
    // of times (a closed surface).
    std::map<std::pair<int, int>, int> zUses;
    const std::set<int32_t>& zSupportSet = s.surfaceIds[0];
    MAd::FIter fi = MAd::M_faceIter(pzMesh);
    while (MAd::pFace f = MAd::FIter_next(fi)) {
        MAd::pGEntity g = MAd::F_whatIn(f);
        if (!g || MAd::GEN_type(g) != 2 || zSupportSet.count(MAd::GEN_tag(g)) == 0) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            MAd::pEdge e = MAd::F_edge(f, k);
            const int a = MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::E_vertex(e, 0)));
            const int b = MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::E_vertex(e, 1)));
            ++zUses[{std::min(a, b), std::max(a, b)}];
        }
    }
    MAd::FIter_delete(fi);
    EXPECT_FALSE(zUses.empty());
    for (const auto& [edge, uses] : zUses) {
        EXPECT_EQ(uses % 2, 0) << edge.first << "-" << edge.second;
    }
}

TEST_F(AmBackgroundMesh, WithoutSupportAndFailures)
{
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    EXPECT_GT(MAd::M_numRegions(mesher->state().mesh->get()), 0);
    // A build volume the registry does not know fails inside: 306.
    mesher->releaseWorkingState();
    mesher->initWorkingState();
    host.am.on_queryBuildVolumeId = [] { return 987654; };
    EXPECT_EQ(mesher->createBackgroundMesh(), 306);
    // A closed working state is refused too.
    mesher->releaseWorkingState();
    EXPECT_EQ(mesher->createBackgroundMesh(), 306);
}

// An abort request before the start builds nothing; the classification
// answers 27 the same way.
TEST_F(AmBackgroundMesh, AbortBeforeTheStart)
{
    addPlateSupport();
    host.debug.abortRequested = true;
    EXPECT_EQ(mesher->createBackgroundMesh(), 27);
    EXPECT_EQ(MAd::M_numVertices(mesher->state().mesh->get()), 0);
    EXPECT_EQ(mesher->classifyMeshes(), 27);
    EXPECT_TRUE(mesher->state().supportModelFaces.empty());
}
