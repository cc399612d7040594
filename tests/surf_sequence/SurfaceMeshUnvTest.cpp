// The surface-mesh universal file that a successful face request writes in
// host patch mode: named by the host's model name only when that name is
// usable as a file name in the report directory, else by "qor", and never
// outside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LoadedFaceTestBase.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

using SurfaceMeshUnv = ReportCaptureTest<LoadedFaceTestBase>;

TEST_F(SurfaceMeshUnv, HostPatchModeWritesTheFileUnderAUsableModelName)
{
    struct Case {
        const char* modelName;
        const char* file;
    };
    const Case cases[] = {{"plate", "plate-SurfaceMesh.unv"}, {"../outside", "qor-SurfaceMesh.unv"}};
    for (const Case& c : cases) {
        restart();
        use(qorhost::ReferenceGeometry::unitSquare());
        qorhost::ReferenceMeshOptions options;
        options.defaultFaceSize = 0.25;
        options.mesherOption = 5;
        options.install(host);
        host.meshOptions.on_queryHostPatchMode = [] { return 1; };
        host.debug.modelName = c.modelName;
        int faceId = model.faces()[0].id;
        int code = -1;
        try {
            code = qorSurfaceMesherAdaptor::meshFaces(1, &faceId);
        } catch (const TYX::CaeQor::Error& error) {
            code = error.queryCode();
        }
        EXPECT_EQ(code, 0) << c.modelName;
        EXPECT_TRUE(std::filesystem::exists(m_zDir / c.file)) << c.modelName;
        EXPECT_FALSE(std::filesystem::exists(m_zDir.parent_path() / "outside-SurfaceMesh.unv")) << c.modelName;
    }
}

}  // namespace
