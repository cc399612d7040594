// The hex-dominant request: the outside mesh library is only looked for in
// its kit directory; linear volumes are left as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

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

    // An empty file of the library's name in the kit directory.
    void placeLibrary()
    {
        const fs::path kit = m_zRoot / "wntx64/kits/vuqe/qor";
        fs::create_directories(kit);
        std::ofstream(kit / LDR_platform_file_name("varkol_unstructured_mesh.dll")).put('\0');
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

}  // namespace
