// The hex-dominant request: the outside mesh library is only looked for in
// its kit directory; linear volumes are left as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include <utility>

#include "LDR_loader.h"
#include "ReferenceFlatRun.h"
#include "SearchServices.h"
#include "qor/qor.h"
#include "qorVolumeMesherAdaptor.h"

namespace {

namespace fs = std::filesystem;

class HexDominantRequest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zRoot = fs::temp_directory_path() / ("qor_h153_kits_" + std::to_string(::getpid()));
        fs::create_directories(m_zRoot);
        setenv("OPW_ROOTS", m_zRoot.string().c_str(), 1);
        unsetenv("VUQE_BASE_DIR");
    }
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
        fs::remove_all(m_zRoot);
    }

    void start()
    {
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, qorhost::FlatRun::plateOptions());
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    // The box swept into linear hexahedra; the host then asks for second
    // order on the volume.
    void startSweptSecondOrder(double scale = 1.0)
    {
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 1.0 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        ASSERT_EQ(m_pzRun->init(), 0);
        int volume[1] = {m_zBox.volumes().at(0).id};
        int source[1] = {301};
        int target[1] = {302};
        ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
        ASSERT_GT(qorQueryNumVolumeElements(volume[0]), 0);
        m_pzRun->host().meshVolume.on_queryElementOrder = [](int) { return 2; };
    }

    // A loadable module of the library's name in the kit directory (with
    // notLoadable: a file of that name that is no module).
    void placeLibrary(bool notLoadable = false)
    {
        const fs::path kit = m_zRoot / "wntx64/kits/vuqe/qor";
        fs::create_directories(kit);
        const fs::path file = kit / LDR_platform_file_name("varkol_unstructured_mesh.dll");
        if (notLoadable)
            std::ofstream(file).put('\0');
        else
            fs::copy_file(QOR_VARKOL_MODULE_FILE, file, fs::copy_options::overwrite_existing);
    }

    bool reported(int code, int id)
    {
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            if (r.code == code && r.entityKind == 0 && r.entityId == id)
                return true;
        return false;
    }

    fs::path m_zRoot;
    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(HexDominantRequest, TheKitDirectoryIsFoundUnderTheRoots)
{
    EXPECT_EQ(TYX::System::SearchServices::LocateKitDirectory("vuqe/qor", true), "");
    placeLibrary();
    EXPECT_EQ(fs::path(TYX::System::SearchServices::LocateKitDirectory("vuqe/qor", true)),
              m_zRoot / "wntx64/kits/vuqe/qor");
    EXPECT_EQ(TYX::System::SearchServices::LocateKitDirectory("", true), "");
}

TEST_F(HexDominantRequest, WithoutTheLibraryTheRequestFailsWith88)
{
    start();
    int ids[1] = {m_zBox.volumes().at(0).id};
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, ids), 88);
    EXPECT_TRUE(reported(88, ids[0]));
}

TEST_F(HexDominantRequest, LinearVolumesAreLeftAsTheyAre)
{
    placeLibrary();
    start();
    int ids[1] = {m_zBox.volumes().at(0).id};
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, ids), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(ids[0]), 0);
    // No volume to raise: 88.
    int unknown[1] = {-7};
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, unknown), 88);
}

// The library is loaded from the kit directory and kept: a file of its name
// that does not load is no library, and the request fails with 88.
TEST_F(HexDominantRequest, TheLibraryIsLoadedFromTheKitDirectoryAndKept)
{
    LDR_module* module = nullptr;
    qorVolumeMesherAdaptor::loadVarkolMeshLibrary(&module);
    EXPECT_EQ(module, nullptr);
    placeLibrary(true);
    qorVolumeMesherAdaptor::loadVarkolMeshLibrary(&module);
    EXPECT_EQ(module, nullptr);
    start();
    int ids[1] = {m_zBox.volumes().at(0).id};
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, ids), 88);
    EXPECT_TRUE(reported(88, ids[0]));
    placeLibrary();
    qorVolumeMesherAdaptor::loadVarkolMeshLibrary(&module);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(LDR_find_symbol(module, "qorTestVarkolModuleMarker"), nullptr);
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, ids), 0);
    // Kept: the same module on a later call, even with the file gone.
    fs::remove_all(m_zRoot / "wntx64");
    LDR_module* again = nullptr;
    qorVolumeMesherAdaptor::loadVarkolMeshLibrary(&again);
    EXPECT_EQ(again, module);
    qorVolumeMesherAdaptor::loadVarkolMeshLibrary(nullptr);
}

// A volume of second order with linear hexahedra: without the library the
// request fails with 88 against the first volume and adds no mid-node.
TEST_F(HexDominantRequest, WithoutTheLibraryNoMidNodeIsAdded)
{
    startSweptSecondOrder();
    const int id = m_zBox.volumes().at(0).id;
    const int nodes = qorQueryNumVolumeNodes(id);
    const int elements = qorQueryNumVolumeElements(id);
    int ids[1] = {id};
    EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, ids), 88);
    EXPECT_TRUE(reported(88, id));
    EXPECT_EQ(qorQueryNumVolumeElements(id), elements);
    EXPECT_EQ(qorQueryNumVolumeNodes(id), nodes);
    std::vector<int> elementIds(static_cast<size_t>(elements)), counts(static_cast<size_t>(elements)),
        rows(20 * static_cast<size_t>(elements));
    ASSERT_EQ(qorQueryVolumeElements(id, elementIds.data(), counts.data(), rows.data()), elements);
    for (int c : counts)
        EXPECT_EQ(c, 8);
}

// With the library present a second-order volume of linear hexahedra is
// raised to 20-node hexahedra: one mid-node per element edge, shared by
// every hexahedron around the edge, on the straight edge's midpoint.
TEST_F(HexDominantRequest, SweptHexahedraGetSharedMidNodes)
{
    // Row positions of a 20-node hexahedron: corners, then for each of the
    // 12 edges its mid-node position and its two corner positions.
    static const int kEdgeRows[12][3] = {{1, 0, 2},   {3, 2, 4},   {5, 4, 6},    {7, 6, 0},
                                         {8, 0, 12},  {9, 2, 14},  {10, 4, 16},  {11, 6, 18},
                                         {13, 12, 14}, {15, 14, 16}, {17, 16, 18}, {19, 18, 12}};
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        placeLibrary();
        startSweptSecondOrder(scale);
        const int id = m_zBox.volumes().at(0).id;
        const int linearNodes = qorQueryNumVolumeNodes(id);
        const int elements = qorQueryNumVolumeElements(id);
        int ids[1] = {id};
        // The largest model takes the host's road through the driver.
        TYX::CaeQor::MeshDriverQOR* driver = TYX::CaeQor::MeshDriverQOR::getInstance();
        if (scale > 1.0) {
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(driver->HexMeshVarkol(1, ids), 0);
        } else {
            EXPECT_EQ(qorVolumeMesherAdaptor::hexMeshVarkol(1, ids), 0);
        }
        EXPECT_TRUE(m_pzRun->host().errorHandler.fatalErrors.empty());
        ASSERT_EQ(qorQueryNumVolumeElements(id), elements);

        std::vector<int> elementIds(static_cast<size_t>(elements)), counts(static_cast<size_t>(elements)),
            rows(20 * static_cast<size_t>(elements));
        ASSERT_EQ(qorQueryVolumeElements(id, elementIds.data(), counts.data(), rows.data()), elements);
        const int nodeCount = qorQueryNumVolumeNodes(id);
        std::vector<int> nodeIds(static_cast<size_t>(nodeCount));
        std::vector<double> xyz(3 * static_cast<size_t>(nodeCount));
        ASSERT_EQ(qorQueryVolumeNodes(id, nodeIds.data(), xyz.data()), nodeCount);
        std::map<int, const double*> position;
        for (int i = 0; i < nodeCount; ++i)
            position[nodeIds[i]] = &xyz[3 * static_cast<size_t>(i)];

        std::map<std::pair<int, int>, int> midOfEdge;
        std::map<int, std::pair<int, int>> edgeOfMid;
        bool allFound = true;
        for (int e = 0; e < elements; ++e) {
            ASSERT_EQ(counts[e], 20) << e;
            const int* row = &rows[20 * static_cast<size_t>(e)];
            for (const auto& r : kEdgeRows) {
                const int mid = row[r[0]];
                const std::pair<int, int> ends = std::minmax(row[r[1]], row[r[2]]);
                const auto known = midOfEdge.emplace(ends, mid);
                EXPECT_EQ(known.first->second, mid) << "edge with two mid-nodes";
                const auto owner = edgeOfMid.emplace(mid, ends);
                EXPECT_EQ(owner.first->second, ends) << "mid-node on two edges";
                const auto m = position.find(mid);
                const auto a = position.find(ends.first);
                const auto b = position.find(ends.second);
                if (m == position.end() || a == position.end() || b == position.end()) {
                    allFound = false;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(m->second[k], 0.5 * (a->second[k] + b->second[k]), 1e-9 * scale);
            }
        }
        // The skin's quadrilaterals take the same mid-nodes: eight nodes,
        // corners and mid-nodes in turn, each mid-node its hexahedra's.
        for (const auto& face : m_zBox.faces()) {
            SCOPED_TRACE(face.id);
            const int faceNodes = qorQueryNumFaceNodes(face.id);
            const int quads = qorQueryNumFaceElements(face.id);
            ASSERT_GT(quads, 0);
            std::vector<int> quadIds(static_cast<size_t>(quads)), quadCounts(static_cast<size_t>(quads)),
                quadRows(8 * static_cast<size_t>(quads));
            ASSERT_EQ(qorQueryFaceElements(face.id, quadIds.data(), quadCounts.data(), quadRows.data()), quads);
            std::map<int, int> used;
            for (int q = 0; q < quads; ++q) {
                ASSERT_EQ(quadCounts[q], 8) << q;
                const int* row = &quadRows[8 * static_cast<size_t>(q)];
                for (int k = 0; k < 8; ++k)
                    ++used[row[k]];
                for (int k = 1; k < 8; k += 2) {
                    const auto edge = midOfEdge.find(std::minmax(row[k - 1], row[(k + 1) % 8]));
                    ASSERT_NE(edge, midOfEdge.end());
                    EXPECT_EQ(edge->second, row[k]);
                }
            }
            // Every node of the face is used by one of its elements.
            EXPECT_EQ(static_cast<int>(used.size()), faceNodes);
        }
        EXPECT_TRUE(allFound) << "a node of an element is not a node of the volume";
        // Every edge's mid-node is a new node of the volume, none unused.
        EXPECT_EQ(nodeCount, linearNodes + static_cast<int>(midOfEdge.size()));
        qorEnd();
        m_pzRun.reset();
        fs::remove_all(m_zRoot);
        fs::create_directories(m_zRoot);
    }
}

}  // namespace
