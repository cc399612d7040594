// The sweep's debug dump of the whole mesh database: a universal file named
// after the model in the report directory, none without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorVolumeMesherAdaptor.h"

namespace {

namespace fs = std::filesystem;

// Each case runs in its own process: the report directory is read once.
TEST(HexSweepWorkspaceDump, WritesTheDatabaseNamedAfterTheModel)
{
    const fs::path dir = fs::temp_directory_path() / ("qor_h153_dump_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    qorhost::ReferenceGeometry box = qorhost::ReferenceGeometry::boxVolume();
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    auto run = std::make_unique<qorhost::FlatRun>(box, options);
    ASSERT_EQ(run->init(), 0);
    int faces[1] = {301};
    ASSERT_EQ(qorMeshFaces(1, faces), 0);
    qorVolumeMesherAdaptor::writeWorkspaceUnv("-HexSweep-SkinSurfaceMesh");
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("-HexSweep-SkinSurfaceMesh.unv")) {
            found = true;
            EXPECT_GT(fs::file_size(entry.path()), 0u);
        }
    }
    EXPECT_TRUE(found);
    qorEnd();
    run.reset();
    fs::remove_all(dir);
}

}  // namespace
