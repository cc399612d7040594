// The hex-dominant request over two swept boxes when the host's node labels
// leave no id for the first volume's mid-nodes: the request stops at that
// volume with 11, the second is not raised, and both stay sound linear
// meshes that a later request can still raise.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "LDR_loader.h"
#include "ReferenceFlatRun.h"
#include "SweptBoxes.h"
#include "qor/qor.h"
#include "qorVolumeMesherAdaptor.h"

namespace {

namespace fsm = std::filesystem;

// A 2 x 3 x 4 box and a unit cube 10 further along x, each with its own
// bottom (source) and top (target): faces 301 to 306 and volume 401, then
// 307 to 312 and volume 402.  Swept at size 1 the box has 133 element
// edges, the cube 12.
qorhost::ReferenceGeometry midFailTwoBoxes(double scale)
{
    qorhost::ReferenceGeometry g;
    for (int box = 0; box < 2; ++box) {
        const double a = (box == 0 ? 2 : 1) * scale, b = (box == 0 ? 3 : 1) * scale, c = (box == 0 ? 4 : 1) * scale;
        const double x0 = box * 10 * scale;
        int v[2][2][2];
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    v[i][j][k] = g.addVertex(x0 + i * a, j * b, k * c);
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                g.addLine(v[0][j][k], v[1][j][k], 1);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 2; ++i)
                g.addLine(v[i][0][k], v[i][1][k], 1);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                g.addLine(v[i][j][0], v[i][j][1], 1);
        const std::vector<std::vector<int>> cycles = {
            {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]}, {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
            {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]}, {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},
            {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]}, {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},
        };
        std::vector<int> faces;
        for (const std::vector<int>& cycle : cycles)
            faces.push_back(g.addPlanarFace({sweptBoxLoop(g, cycle)}));
        g.addVolume(faces);
    }
    return g;
}

// What the host reads back of one volume and its skin.
struct MidFailShape {
    int nodes = 0;
    int elements = 0;
    std::vector<int> elementNodeCounts;
    std::vector<int> faceNodes;
    std::vector<int> faceElementNodeCounts;
    bool everyNodeUsed = true;
};

MidFailShape midFailRead(const qorhost::ReferenceGeometry& g, int volume)
{
    MidFailShape shape;
    shape.nodes = qorQueryNumVolumeNodes(volume);
    shape.elements = qorQueryNumVolumeElements(volume);
    const int n = shape.elements;
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), rows(20 * static_cast<size_t>(n));
    qorQueryVolumeElements(volume, ids.data(), counts.data(), rows.data());
    std::set<int> used;
    for (int e = 0; e < n; ++e) {
        shape.elementNodeCounts.push_back(counts[e]);
        used.insert(rows.begin() + 20 * e, rows.begin() + 20 * e + counts[e]);
    }
    std::vector<int> nodeIds(static_cast<size_t>(shape.nodes));
    std::vector<double> xyz(3 * static_cast<size_t>(shape.nodes));
    qorQueryVolumeNodes(volume, nodeIds.data(), xyz.data());
    shape.everyNodeUsed = std::set<int>(nodeIds.begin(), nodeIds.end()) == used;
    for (const qorhost::ReferenceGeometry::Volume& v : g.volumes()) {
        if (v.id != volume)
            continue;
        for (int face : v.faces) {
            const int m = qorQueryNumFaceElements(face);
            std::vector<int> fids(static_cast<size_t>(m)), fcounts(static_cast<size_t>(m)), frows(8 * static_cast<size_t>(m));
            qorQueryFaceElements(face, fids.data(), fcounts.data(), frows.data());
            std::set<int> faceUsed;
            for (int e = 0; e < m; ++e) {
                shape.faceElementNodeCounts.push_back(fcounts[e]);
                faceUsed.insert(frows.begin() + 8 * e, frows.begin() + 8 * e + fcounts[e]);
            }
            const int fn = qorQueryNumFaceNodes(face);
            shape.faceNodes.push_back(fn);
            shape.everyNodeUsed = shape.everyNodeUsed && static_cast<int>(faceUsed.size()) == fn;
        }
    }
    return shape;
}

struct MidFailCase {
    const char* name;
    int idsLeft;  // node ids the host's last label leaves below the top of the int range
    double scale;
    bool throughDriver;
    bool cubeFirst;  // the request names the cube (enough ids for it) before the box
};

void PrintTo(const MidFailCase& c, std::ostream* os) { *os << c.name; }

class HexDominantMidNodeFailure : public ::testing::TestWithParam<MidFailCase> {
protected:
    void SetUp() override
    {
        m_zRoot = fsm::temp_directory_path() / ("qor_h153k_kits_" + std::to_string(::getpid()));
        fsm::create_directories(m_zRoot);
        setenv("OPW_ROOTS", m_zRoot.string().c_str(), 1);
        unsetenv("VUQE_BASE_DIR");
        const fsm::path kit = m_zRoot / "wntx64/kits/vuqe/qor";
        fsm::create_directories(kit);
        fsm::copy_file(QOR_VARKOL_MODULE_FILE, kit / LDR_platform_file_name("varkol_unstructured_mesh.dll"),
                       fsm::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
        fsm::remove_all(m_zRoot);
    }

    fsm::path m_zRoot;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_P(HexDominantMidNodeFailure, TheVolumeWhoseMidNodesFailStopsTheRequest)
{
    const MidFailCase& c = GetParam();
    const qorhost::ReferenceGeometry boxes = midFailTwoBoxes(c.scale);
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = 1.0 * c.scale;
    m_pzRun = std::make_unique<qorhost::FlatRun>(boxes, options);
    ASSERT_EQ(m_pzRun->init(), 0);
    int volumes[2] = {401, 402};
    int sources[2] = {301, 307};
    int targets[2] = {302, 308};
    // One sweep request per volume.
    for (int v = 0; v < 2; ++v)
        ASSERT_EQ(qorHexSweepVolumes(1, &volumes[v], 1, &sources[v], 1, &targets[v]), 0) << volumes[v];
    const MidFailShape before[2] = {midFailRead(boxes, 401), midFailRead(boxes, 402)};
    for (const MidFailShape& b : before) {
        ASSERT_GT(b.elements, 0);
        ASSERT_TRUE(b.everyNodeUsed);
    }

    // The host asks for second order, and its own labels have meanwhile
    // run up to (nearly) the top of the int range.
    qorhost::ReferenceHost& host = m_pzRun->host();
    host.meshVolume.on_queryElementOrder = [](int) { return 2; };
    const int last = INT_MAX - c.idsLeft;
    host.meshOptions.on_queryLastNodeLabel = [last] { return last; };
    TYX::CaeQor::MeshDriverQOR* driver = TYX::CaeQor::MeshDriverQOR::getInstance();
    ASSERT_NE(driver, nullptr);
    int requested[2] = {c.cubeFirst ? 402 : 401, c.cubeFirst ? 401 : 402};
    const int result = c.throughDriver ? driver->HexMeshVarkol(2, requested)
                                       : qorVolumeMesherAdaptor::hexMeshVarkol(2, requested);
    EXPECT_EQ(result, 11);

    // The box, whose mid-nodes fail, is as the sweep left it: linear,
    // nothing half raised, no mid-node left over.  A cube named after it is
    // not raised; one named before it keeps its 20-node hexahedra.
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(volumes[v]);
        const MidFailShape after = midFailRead(boxes, volumes[v]);
        const bool raised = volumes[v] == 402 && c.cubeFirst && c.idsLeft >= 12;
        EXPECT_EQ(after.elements, before[v].elements);
        EXPECT_TRUE(after.everyNodeUsed);
        if (raised) {
            EXPECT_EQ(after.nodes, before[v].nodes + 12);
            for (int count : after.elementNodeCounts)
                EXPECT_EQ(count, 20);
            continue;
        }
        EXPECT_EQ(after.nodes, before[v].nodes);
        EXPECT_EQ(after.elementNodeCounts, before[v].elementNodeCounts);
        EXPECT_EQ(after.faceNodes, before[v].faceNodes);
        EXPECT_EQ(after.faceElementNodeCounts, before[v].faceElementNodeCounts);
        for (int count : after.elementNodeCounts)
            ASSERT_EQ(count, 8);
    }

    host.meshOptions.on_queryLastNodeLabel = [] { return 0; };
    if (c.cubeFirst) {
        // The cube's mid-nodes took the last ids of the int range: none is
        // left for the box, which stays as it is.
        EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(2, volumes), 11);
        const MidFailShape box = midFailRead(boxes, 401);
        EXPECT_EQ(box.nodes, before[0].nodes);
        EXPECT_EQ(box.elementNodeCounts, before[0].elementNodeCounts);
        EXPECT_TRUE(box.everyNodeUsed);
        return;
    }
    // The ids the failed box had taken are free again: with the host's
    // labels back the same request raises both volumes.
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(2, volumes), 0);
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(volumes[v]);
        const MidFailShape raised = midFailRead(boxes, volumes[v]);
        EXPECT_EQ(raised.elements, before[v].elements);
        EXPECT_GT(raised.nodes, before[v].nodes);
        EXPECT_TRUE(raised.everyNodeUsed);
        for (int count : raised.elementNodeCounts)
            ASSERT_EQ(count, 20);
        for (int count : raised.faceElementNodeCounts)
            ASSERT_EQ(count, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, HexDominantMidNodeFailure,
                         ::testing::Values(MidFailCase{"NoIdLeftAt1", 0, 1.0, false, false},
                                           MidFailCase{"IdsForTheCubeOnlyAt1", 20, 1.0, false, false},
                                           MidFailCase{"IdsForTheCubeOnlyAt1em6", 20, 1e-6, false, false},
                                           MidFailCase{"IdsForTheCubeOnlyAt1e6ThroughTheDriver", 20, 1e6, true, false},
                                           MidFailCase{"TheCubeFirstKeepsItsRaise", 20, 1.0, false, true}),
                         [](const ::testing::TestParamInfo<MidFailCase>& info) { return info.param.name; });

}  // namespace
