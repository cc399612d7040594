// The reference build: the host starts the library through the flat
// interface with its build description, meshes the build box and the
// specimen, and the mesher builds the records, the background mesh and the
// classification over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "ReferenceAmBuild.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorAmSupportMesher.h"
#include "qorServices.h"

namespace {

double refTetVolume(MAd::pRegion region, double centroid[3])
{
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        MAd::V_coord(MAd::R_vertex(region, k), p[k]);
    }
    for (int c = 0; c < 3; ++c) {
        centroid[c] = (p[0][c] + p[1][c] + p[2][c] + p[3][c]) / 4.0;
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

// The mean-ratio shape of a region: 1 for the regular tetrahedron, 0 for a
// flat one, whatever its size.
double refTetShape(MAd::pRegion region)
{
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        MAd::V_coord(MAd::R_vertex(region, k), p[k]);
    }
    double c[3];
    const double v = refTetVolume(region, c);
    double sum = 0.0;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            for (int k = 0; k < 3; ++k) {
                sum += (p[a][k] - p[b][k]) * (p[a][k] - p[b][k]);
            }
        }
    }
    return sum > 0.0 ? 15552.0 * v * v / (sum * sum * sum) : 0.0;
}

class AmReferenceBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        build = qorhost::ReferenceAmBuild::make();
        build.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 0.5;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, &host.am, nullptr, nullptr),
                  0);
        started = true;
        std::vector<int> ids;
        for (const auto& f : build.geometry.faces()) {
            ids.push_back(f.id);
        }
        ASSERT_EQ(qorMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
        ASSERT_NE(CMeshGeomFactory::getInstance()->getMeshVolume(build.buildVolumeId, 0), nullptr);
        ASSERT_NE(CMeshGeomFactory::getInstance()->getMeshVolume(build.specimenVolumeId, 0), nullptr);
        mesher = qorAmSupportMesher::getInstance();
    }
    void TearDown() override
    {
        qorAmSupportMesher::deleteInstance();
        if (started) {
            qorEnd();
        }
    }
    // What the support-data step leaves: records with reference values and
    // tessellations.
    void records()
    {
        auto& s = mesher->state();
        auto pzSpecimen = std::make_unique<qorAmSpecimenRecord>();
        pzSpecimen->volumeId = build.specimenVolumeId;
        pzSpecimen->BuildTessellation(mesher->parameters());
        s.specimens.push_back(std::move(pzSpecimen));
        for (std::size_t i = 0; i < build.supports.size(); ++i) {
            auto pzRecord = std::make_unique<qorAmSupportRecord>(static_cast<uint32_t>(i), *build.supports[i]);
            pzRecord->ComputeReferenceValues();
            pzRecord->BuildTessellation(mesher->parameters(), s.specimens);
            s.supports.push_back(std::move(pzRecord));
        }
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceAmBuild build;
    qorhost::ReferenceMeshOptions options;
    bool started = false;
    qorAmSupportMesher* mesher = nullptr;
};

}  // namespace

TEST_F(AmReferenceBuild, BackgroundMeshAndClassification)
{
    // The flat start hands the build description to the library.
    ASSERT_EQ(qorServices::getAmSupport(), &host.am);
    mesher->parametersForTesting().amSupport = qorServices::getAmSupport();
    mesher->initWorkingState();
    records();
    auto& s = mesher->state();
    ASSERT_TRUE(s.specimens[0]->tessellation);
    EXPECT_NEAR(s.specimens[0]->tessellation->ComputeVolume(), 4.0, 1e-9);
    // The block takes the specimen's bottom as contact surface; the
    // shape-honouring block is closed and exact.
    EXPECT_GT(s.supports[0]->tessellation->GetNumTriangles(), 12);
    EXPECT_EQ(s.supports[1]->tessellation->GetNumTriangles(), 12);
    EXPECT_TRUE(s.supports[2]->exact);

    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    MAd::pMesh pzMesh = s.mesh->get();
    double dVolume = 0.0;
    int iInsideSpecimen = 0;
    MAd::RIter it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        double c[3];
        const double v = refTetVolume(r, c);
        EXPECT_GT(v, 0.0);
        dVolume += v;
        iInsideSpecimen += c[0] > 1 && c[0] < 3 && c[1] > 1 && c[1] < 3 && c[2] > 1.5 && c[2] < 2.5;
    }
    MAd::RIter_delete(it);
    EXPECT_EQ(iInsideSpecimen, 0);
    EXPECT_NEAR(dVolume, 64.0 - 4.0, 1e-9 * 64.0);
    // Every shell triangle is a face on its model face.
    std::map<int, int> zFacesOnTag;
    MAd::FIter fi = MAd::M_faceIter(pzMesh);
    while (MAd::pFace f = MAd::FIter_next(fi)) {
        MAd::pGEntity g = MAd::F_whatIn(f);
        if (g && MAd::GEN_type(g) == 2) {
            ++zFacesOnTag[MAd::GEN_tag(g)];
        }
    }
    MAd::FIter_delete(fi);
    for (const auto& f : build.geometry.faces()) {
        EXPECT_GT(zFacesOnTag[f.id], 0) << "face " << f.id;
    }
    EXPECT_EQ(s.surfaceIds.size(), 1u + 3u + 1u);
    EXPECT_EQ(s.surfaceIds[0].size(), 6u);
    EXPECT_EQ(s.surfaceIds.back().size(), 12u);

    // The hard mesh again (it depends on the records only): each hard
    // tetrahedron is a region, each free hard point a vertex.
    uint32_t uHard = 0;
    std::vector<double> zHardXYZ, zHardSizes;
    std::vector<int> zHardTets, zSkin;
    mesher->createSupportHardPoints(uHard, zHardXYZ, zHardSizes, zHardTets, zSkin);
    ASSERT_FALSE(zHardTets.empty());
    std::map<std::array<double, 3>, int> zVertexAt;
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        std::array<double, 3> p;
        MAd::V_coord(v, p.data());
        zVertexAt[p] = MAd::EN_id(reinterpret_cast<MAd::pEntity>(v));
    }
    MAd::VIter_delete(vi);
    auto vertexAt = [&](int hard) {
        const std::array<double, 3> p = {zHardXYZ[3 * static_cast<std::size_t>(hard)],
                                         zHardXYZ[3 * static_cast<std::size_t>(hard) + 1],
                                         zHardXYZ[3 * static_cast<std::size_t>(hard) + 2]};
        const auto found = zVertexAt.find(p);
        return found == zVertexAt.end() ? -1 : found->second;
    };
    std::set<std::array<int, 4>> zRegions;
    it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        std::array<int, 4> ids;
        for (int k = 0; k < 4; ++k) {
            ids[static_cast<std::size_t>(k)] = MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::R_vertex(r, k)));
        }
        std::sort(ids.begin(), ids.end());
        zRegions.insert(ids);
    }
    MAd::RIter_delete(it);
    std::set<int> zUsed(zSkin.begin(), zSkin.end());
    zUsed.insert(zHardTets.begin(), zHardTets.end());
    for (std::size_t t = 0; t < zHardTets.size(); t += 4) {
        std::array<int, 4> ids;
        for (std::size_t k = 0; k < 4; ++k) {
            ids[k] = vertexAt(zHardTets[t + k]);
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(zRegions.count(ids), 1u) << "hard tet " << t / 4;
    }
    for (uint32_t i = 0; i < uHard; ++i) {
        if (zUsed.count(static_cast<int>(i)) == 0) {
            EXPECT_GE(vertexAt(static_cast<int>(i)), 0) << "free hard point " << i;
        }
    }

    vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    ASSERT_EQ(mesher->classifyMeshes(), 0);
    int iSupportRegions = 0;
    it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        const MAd::pGEntity g = reinterpret_cast<MAd::pGEntity>(MAd::R_whatIn(r));
        for (std::size_t i = 0; i < s.supportRegions.size(); ++i) {
            if (g != s.supportRegions[i]->get()) {
                continue;
            }
            ++iSupportRegions;
            for (int k = 0; k < 4; ++k) {
                const uint32_t st = mesher->getNodeData(MAd::R_vertex(r, k))->status[i];
                EXPECT_TRUE(st == 2 || st == 3);
            }
        }
    }
    MAd::RIter_delete(it);
    EXPECT_GT(iSupportRegions, 0);
    // Each surface-id set's faces use every edge an even number of times.
    for (std::size_t set = 0; set < s.surfaceIds.size(); ++set) {
        std::map<std::pair<int, int>, int> zUses;
        fi = MAd::M_faceIter(pzMesh);
        while (MAd::pFace f = MAd::FIter_next(fi)) {
            MAd::pGEntity g = MAd::F_whatIn(f);
            if (!g || MAd::GEN_type(g) != 2 || s.surfaceIds[set].count(MAd::GEN_tag(g)) == 0) {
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
        for (const auto& [edge, uses] : zUses) {
            EXPECT_EQ(uses % 2, 0) << "set " << set << " edge " << edge.first << "-" << edge.second;
        }
    }
}

// Step 4 on the reference build: edges whose ends disagree about a support
// are split where they cross its offset surface, so that afterwards the
// inside end of every such edge lies on that surface; the mesh keeps its
// volume and its positive tetrahedra.
TEST_F(AmReferenceBuild, EdgesSplitAtSupportSurfaces)
{
    mesher->parametersForTesting().amSupport = qorServices::getAmSupport();
    mesher->initWorkingState();
    records();
    auto& s = mesher->state();
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    MAd::pMesh pzMesh = s.mesh->get();
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    const int iBefore = MAd::M_numVertices(pzMesh);
    std::set<MAd::pVertex> zOld;
    vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        zOld.insert(v);
    }
    MAd::VIter_delete(vi);
    ASSERT_EQ(mesher->splitEdgesAtSupportSurfaces(), 0);
    EXPECT_GT(MAd::M_numVertices(pzMesh), iBefore);

    double dVolume = 0.0;
    MAd::RIter it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        double c[3];
        const double v = refTetVolume(r, c);
        // Splits near a vertex make small tetrahedra; none is flat.
        EXPECT_GT(v, 0.0);
        EXPECT_GT(refTetShape(r), 1e-10);
        dVolume += v;
    }
    MAd::RIter_delete(it);
    EXPECT_NEAR(dVolume, 60.0, 1e-9 * 64.0);

    auto inside = [](uint32_t st) { return st == 2 || st == 3; };
    for (std::size_t i = 0; i < 2; ++i) {
        const qorAmSupportRecord& zRecord = *s.supports[i];
        int iCrossing = 0;
        std::set<MAd::pVertex> zTookSurface;
        MAd::EIter ei = MAd::M_edgeIter(pzMesh);
        while (MAd::pEdge e = MAd::EIter_next(ei)) {
            if (MAd::E_numRegions(e) == 0) {
                continue;
            }
            MAd::pVertex a = MAd::E_vertex(e, 0);
            MAd::pVertex b = MAd::E_vertex(e, 1);
            const bool ina = inside(mesher->getNodeData(a)->status[i]);
            const bool inb = inside(mesher->getNodeData(b)->status[i]);
            if (ina == inb) {
                continue;
            }
            ++iCrossing;
            // A vertex the step made for a later support takes "inside" of
            // an earlier one from its two ends; around a support with a
            // contact surface (not convex) that can stand outside the band.
            // The measured and the crossing vertices are within it.
            MAd::pVertex in = ina ? a : b;
            if (zOld.count(in) == 0 && i == 0) {
                continue;
            }
            // One split here is refused (a flat tetrahedron around the
            // edge, its crossing 0.04 % of the edge from the outside end):
            // that end took the surface, 8e-5 off the band.
            double p[3];
            MAd::V_coord(in, p);
            const double d = zRecord.TruncatedDistance(p);
            if (d > zRecord.offset + 1e-6) {
                zTookSurface.insert(in);
                EXPECT_LE(d, zRecord.offset + 1e-4) << "support " << i;
            }
        }
        MAd::EIter_delete(ei);
        EXPECT_GT(iCrossing, 0) << "support " << i;
        EXPECT_EQ(zTookSurface.size(), i == 1 ? 1u : 0u) << "support " << i;
    }
    mesher->releaseNodeData();
}

namespace {

// The edges of a region set along which more than two of its boundary
// faces meet: the set touches itself there (its surface is not a
// manifold).
int refSelfTouchingEdges(const qorAmSupportMesher::RegionSets::value_type& set)
{
    std::map<std::array<int, 3>, int> faces;
    for (MAd::pRegion r : set) {
        std::array<int, 4> v;
        for (int k = 0; k < 4; ++k) {
            v[static_cast<std::size_t>(k)] = MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::R_vertex(r, k)));
        }
        for (int skip = 0; skip < 4; ++skip) {
            std::array<int, 3> key;
            std::size_t n = 0;
            for (int k = 0; k < 4; ++k) {
                if (k != skip) {
                    key[n++] = v[static_cast<std::size_t>(k)];
                }
            }
            std::sort(key.begin(), key.end());
            ++faces[key];
        }
    }
    std::map<std::pair<int, int>, int> edges;
    for (const auto& [key, count] : faces) {
        if (count == 1) {
            ++edges[{key[0], key[1]}];
            ++edges[{key[0], key[2]}];
            ++edges[{key[1], key[2]}];
        }
    }
    return static_cast<int>(std::count_if(edges.begin(), edges.end(), [](const auto& e) { return e.second > 2; }));
}

}  // namespace

// Steps 3 and 4 on the reference build: the library refuses a split next
// to a flat tetrahedron (here one at the tree's band).  The end nearer such
// a crossing goes onto the surface, so that no support's region is cut
// back to the far end of the edge; no support's region touches itself
// along an edge.
TEST_F(AmReferenceBuild, RefusedSplitsPutTheNearerEndOnTheSurface)
{
    mesher->parametersForTesting().amSupport = qorServices::getAmSupport();
    mesher->initWorkingState();
    records();
    auto& s = mesher->state();
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    MAd::pMesh pzMesh = s.mesh->get();
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    ASSERT_EQ(mesher->eliminateRiftsAndBridges(), 0);
    ASSERT_EQ(mesher->splitEdgesAtSupportSurfaces(), 0);
    qorAmSupportMesher::RegionSets sets;
    mesher->classifyRegions(&sets);
    ASSERT_EQ(sets.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(sets[i].empty()) << "support " << i;
        EXPECT_EQ(refSelfTouchingEdges(sets[i]), 0) << "support " << i;
    }
    // Around the tree and the shape-honouring block (convex bands) an edge
    // left with one end in and one out has its outside end clearly off the
    // band: the refused split whose crossing lay 0.04 % of the edge from its
    // outside end put that end onto the surface.
    auto inside = [](uint32_t st) { return st == 2 || st == 3; };
    for (std::size_t i = 1; i < 3; ++i) {
        const qorAmSupportRecord& zRecord = *s.supports[i];
        int iCrossing = 0;
        MAd::EIter ei = MAd::M_edgeIter(pzMesh);
        while (MAd::pEdge e = MAd::EIter_next(ei)) {
            if (MAd::E_numRegions(e) == 0) {
                continue;
            }
            MAd::pVertex a = MAd::E_vertex(e, 0);
            MAd::pVertex b = MAd::E_vertex(e, 1);
            const bool ina = inside(mesher->getNodeData(a)->status[i]);
            const bool inb = inside(mesher->getNodeData(b)->status[i]);
            if (ina == inb) {
                continue;
            }
            ++iCrossing;
            double pin[3], pout[3];
            MAd::V_coord(ina ? a : b, pin);
            MAd::V_coord(ina ? b : a, pout);
            const double dLength = std::sqrt((pin[0] - pout[0]) * (pin[0] - pout[0]) +
                                             (pin[1] - pout[1]) * (pin[1] - pout[1]) +
                                             (pin[2] - pout[2]) * (pin[2] - pout[2]));
            EXPECT_GT(zRecord.TruncatedDistance(pout), zRecord.offset + 1e-3 * dLength)
                << "support " << i << " at " << pout[0] << " " << pout[1] << " " << pout[2];
        }
        MAd::EIter_delete(ei);
        EXPECT_GT(iCrossing, 0) << "support " << i;
    }
    mesher->releaseNodeData();
}

// Step 3 on the reference build: with every switch off nothing is split;
// with the defaults the split mesh keeps its volume and positive
// tetrahedra, every new vertex has its status; the adaptation mode raises
// the split tolerance to 0.1 for good.
TEST_F(AmReferenceBuild, RiftsAndBridges)
{
    mesher->parametersForTesting().amSupport = qorServices::getAmSupport();
    mesher->initWorkingState();
    records();
    auto& s = mesher->state();
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    MAd::pMesh pzMesh = s.mesh->get();
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    const int iBefore = MAd::M_numVertices(pzMesh);
    auto& P = mesher->parametersForTesting();
    P.preventRifts = P.eliminateExactBridges = P.eliminateNonExactBridges = false;
    ASSERT_EQ(mesher->eliminateRiftsAndBridges(), 0);
    EXPECT_EQ(MAd::M_numVertices(pzMesh), iBefore);

    P.preventRifts = P.eliminateExactBridges = P.eliminateNonExactBridges = true;
    P.postTreatmentMode = 2;
    ASSERT_EQ(mesher->eliminateRiftsAndBridges(), 0);
    EXPECT_DOUBLE_EQ(P.splitTolerance, 0.1);
    EXPECT_GE(MAd::M_numVertices(pzMesh), iBefore);
    double dVolume = 0.0;
    MAd::RIter it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        double c[3];
        const double v = refTetVolume(r, c);
        EXPECT_GT(v, 1e-12);
        dVolume += v;
    }
    MAd::RIter_delete(it);
    EXPECT_NEAR(dVolume, 60.0, 1e-9 * 64.0);
    vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        for (uint32_t st : mesher->getNodeData(v)->status) {
            EXPECT_NE(st, 0u);
        }
    }
    MAd::VIter_delete(vi);
    P.splitTolerance = 0.05;
    P.postTreatmentMode = 1;
    ASSERT_EQ(mesher->eliminateRiftsAndBridges(), 0);
    EXPECT_DOUBLE_EQ(P.splitTolerance, 0.05);
    mesher->releaseNodeData();
}

// Bubbles on the reference build: a support tetrahedron whose neighbours
// are all of that support, turned into powder, is a powder bubble of one
// tetrahedron: ignored at threshold 1, given back to the support at 100.  A
// powder tetrahedron turned into a support island touching no other support
// goes back to the powder.  The sets keep partitioning the regions.
TEST_F(AmReferenceBuild, BubblesGoToTheSurroundingClass)
{
    mesher->parametersForTesting().amSupport = qorServices::getAmSupport();
    mesher->initWorkingState();
    records();
    auto& s = mesher->state();
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    MAd::pMesh pzMesh = s.mesh->get();
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    ASSERT_EQ(mesher->splitEdgesAtSupportSurfaces(), 0);
    qorAmSupportMesher::RegionSets sets;
    mesher->classifyRegions(&sets);
    ASSERT_EQ(sets.size(), 4u);
    auto powder = reinterpret_cast<MAd::pGRegion>(s.powderRegion->get());
    auto support0 = reinterpret_cast<MAd::pGRegion>(s.supportRegions[0]->get());
    auto allNeighbours = [&](MAd::pRegion r, MAd::pGRegion g) {
        for (int k = 0; k < 4; ++k) {
            MAd::pFace f = MAd::R_face(r, k);
            if (MAd::F_numRegions(f) != 2) {
                return false;
            }
            for (int j = 0; j < 2; ++j) {
                if (MAd::F_region(f, j) != r && MAd::R_whatIn(MAd::F_region(f, j)) != g) {
                    return false;
                }
            }
        }
        return true;
    };
    MAd::pRegion pzIsland = nullptr;
    for (MAd::pRegion r : sets[0]) {
        if (allNeighbours(r, support0)) {
            pzIsland = r;
            break;
        }
    }
    ASSERT_NE(pzIsland, nullptr);
    auto toPowder = [&]() {
        sets[0].erase(pzIsland);
        sets[3].insert(pzIsland);
        MAd::EN_setWhatIn(reinterpret_cast<MAd::pEntity>(pzIsland), s.powderRegion->get());
    };
    toPowder();
    ASSERT_EQ(mesher->eliminatePowderBubbles(sets, 1), 0);
    EXPECT_EQ(MAd::R_whatIn(pzIsland), powder);
    ASSERT_EQ(mesher->eliminatePowderBubbles(sets, 100), 0);
    EXPECT_EQ(MAd::R_whatIn(pzIsland), support0);
    EXPECT_EQ(sets[0].count(pzIsland), 1u);
    EXPECT_EQ(sets[3].count(pzIsland), 0u);

    // A powder tetrahedron far from every support made support 1.
    MAd::pRegion pzLone = nullptr;
    for (MAd::pRegion r : sets[3]) {
        bool bFar = allNeighbours(r, powder);
        for (int v = 0; v < 4 && bFar; ++v) {
            for (uint32_t st : mesher->getNodeData(MAd::R_vertex(r, v))->status) {
                bFar = bFar && st == 1;
            }
        }
        if (bFar) {
            pzLone = r;
            break;
        }
    }
    ASSERT_NE(pzLone, nullptr);
    sets[3].erase(pzLone);
    sets[1].insert(pzLone);
    MAd::EN_setWhatIn(reinterpret_cast<MAd::pEntity>(pzLone), s.supportRegions[1]->get());
    for (int v = 0; v < 4; ++v) {
        mesher->getNodeData(MAd::R_vertex(pzLone, v))->status[1] = 2;
    }
    ASSERT_EQ(mesher->eliminateSupportBubbles(sets, 50), 0);
    EXPECT_EQ(MAd::R_whatIn(pzLone), powder);
    EXPECT_EQ(sets[3].count(pzLone), 1u);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(mesher->getNodeData(MAd::R_vertex(pzLone, v))->status[1], 1u);
    }
    std::size_t uTotal = 0;
    for (const auto& set : sets) {
        uTotal += set.size();
    }
    EXPECT_EQ(uTotal, static_cast<std::size_t>(MAd::M_numRegions(pzMesh)));
    mesher->releaseNodeData();
}

// Step 6 on the reference build: the non-exact supports get an offset skin
// whose vertices are marked 3, the exact one none; after the offset nodes
// are moved out, the edges are split at the removed offset around the skin
// and the mesh keeps its volume.  With every triangle below the area floor
// no skin is made.
TEST_F(AmReferenceBuild, OffsetSkinsAndTheirSplits)
{
    mesher->parametersForTesting().amSupport = qorServices::getAmSupport();
    mesher->initWorkingState();
    records();
    auto& s = mesher->state();
    ASSERT_EQ(mesher->createBackgroundMesh(), 0);
    MAd::pMesh pzMesh = s.mesh->get();
    MAd::VIter vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        mesher->computeNodeStatus(v);
    }
    MAd::VIter_delete(vi);
    ASSERT_EQ(mesher->splitEdgesAtSupportSurfaces(), 0);
    auto& P = mesher->parametersForTesting();
    P.smallSkinTriangleRatio = 1e12;
    mesher->createOffsetSkins();
    for (const auto& pzRecord : s.supports) {
        EXPECT_FALSE(pzRecord->offsetSkin);
    }
    P.smallSkinTriangleRatio = 1e-4;
    mesher->createOffsetSkins();
    ASSERT_TRUE(s.supports[0]->offsetSkin);
    ASSERT_TRUE(s.supports[1]->offsetSkin);
    EXPECT_FALSE(s.supports[2]->offsetSkin);
    EXPECT_GT(s.supports[0]->offsetSkin->GetNumTriangles(), 0);
    int iMarked = 0;
    vi = MAd::M_vertexIter(pzMesh);
    while (MAd::pVertex v = MAd::VIter_next(vi)) {
        NodeData& n = *mesher->getNodeData(v);
        for (std::size_t k = 0; k < 2; ++k) {
            iMarked += n.status[k] == 3;
            double p[3];
            MAd::V_coord(v, p);
            if (n.status[k] == 3) {
                n.status[k] = 1;
            } else if (n.status[k] == 2 && s.supports[k]->IsWithinOffsetSkin(p)) {
                n.status[k] = 1;
            }
        }
    }
    MAd::VIter_delete(vi);
    EXPECT_GT(iMarked, 0);
    const int iBefore = MAd::M_numVertices(pzMesh);
    P.eliminateSupportBridges = true;
    ASSERT_EQ(mesher->splitEdgesAtOffsetSkins(), 0);
    EXPECT_GT(MAd::M_numVertices(pzMesh), iBefore);
    double dVolume = 0.0;
    MAd::RIter it = MAd::M_regionIter(pzMesh);
    while (MAd::pRegion r = MAd::RIter_next(it)) {
        double c[3];
        const double v = refTetVolume(r, c);
        // Splits near a vertex make small tetrahedra; none is flat.
        EXPECT_GT(v, 0.0);
        EXPECT_GT(refTetShape(r), 1e-10);
        dVolume += v;
    }
    MAd::RIter_delete(it);
    EXPECT_NEAR(dVolume, 60.0, 1e-9 * 64.0);
    for (auto& pzRecord : s.supports) {
        pzRecord->ReleaseOffsetSkin();
    }
    mesher->releaseNodeData();
}
