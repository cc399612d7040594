// Volume requests with layer settings the library cannot honour, as a host
// makes them through the flat interface: each answers a code with a message
// of its own, and the host is told which entity failed (its error handler)
// and with which value (report channel 1).  A missing layer module is a
// warning the host hears of, the volume meshed without layers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceVolumeLayers.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"

using qorhost::FaceLayerDefinition;
using qorhost::FlatRun;
using qorhost::HostErrorReport;
using qorhost::ReferenceGeometry;
using qorhost::ReferenceVolumeLayers;

namespace {

constexpr int kSurfaceKind = 1;
constexpr int kVolumeKind = 0;

int countReports(const std::vector<HostErrorReport>& reports, int code, int kind, int id)
{
    int n = 0;
    for (const HostErrorReport& r : reports)
        n += r.code == code && r.entityKind == kind && r.entityId == id ? 1 : 0;
    return n;
}

// The flat queries' element count of the volume (0 without a mesh).
int volumeElementCount(int volumeId)
{
    return std::max(qorQueryNumVolumeElements(volumeId), 0);
}

// The node counts of the volume's elements.
std::vector<int> volumeElementSizes(int volumeId)
{
    const int n = volumeElementCount(volumeId);
    std::vector<int> ids(static_cast<size_t>(n) + 1), counts(ids.size()), nodes(20 * ids.size());
    const int got = n > 0 ? qorQueryVolumeElements(volumeId, ids.data(), counts.data(), nodes.data()) : 0;
    counts.resize(static_cast<size_t>(std::max(got, 0)));
    return counts;
}

class LayerRefusalTest : public ReportCaptureTest<::testing::Test> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<::testing::Test>::SetUp();
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
#ifdef QOR_LAYER_MODULE_DIR
        setenv("VUQE_RZA_DIR", QOR_LAYER_MODULE_DIR, 1);
#else
        unsetenv("VUQE_RZA_DIR");
#endif
        m_zBox = ReferenceGeometry::boxVolume();
        m_iVolume = m_zBox.volumes().front().id;
    }
    void TearDown() override
    {
        qorEnd();
        unsetenv("VUQE_RZA_DIR");
        ReportCaptureTest<::testing::Test>::TearDown();
    }

    // Meshes the box's faces in triangles, then the volume with the given
    // layer faces; answers the volume request's code.
    int meshBox(FlatRun& run, const ReferenceVolumeLayers& layers)
    {
        layers.install(run.host());
        EXPECT_EQ(run.init(), 0);
        EXPECT_EQ(run.run(FlatRun::Kind::Faces).code, 0);
        return qorMeshVolumes(1, &m_iVolume);
    }
    int face(size_t position) const { return m_zBox.volumes().front().faces[position]; }

    ReferenceGeometry m_zBox;
    int m_iVolume = 0;
};

// Settings no layers can be built from, on the box's bottom face (its top
// face asks for sound layers): 253 before anything is built, the bottom
// face reported to the host and its value written to channel 1; the faces
// keep their meshes.  The box is 2 x 3 x 4 (diagonal 5.39).
TEST_F(LayerRefusalTest, InvalidLayerSettingsAreRefusedPerFaceWithTheirValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        FaceLayerDefinition bad;
        const char* value;
    } cases[] = {
        {"no layers", {1, 0, 0.05, 1.2}, "(layers = 0)"},
        {"negative layer count", {1, -3, 0.05, 1.2}, "(layers = -3)"},
        {"100000 layers", {1, 100000, 0.05, 1.2}, "(layers = 100000)"},
        {"first height 0", {1, 3, 0.0, 1.2}, "(first height = 0)"},
        {"first height -0.05", {1, 3, -0.05, 1.2}, "(first height = -0.05)"},
        {"first height NaN", {1, 3, nan, 1.2}, "nan)"},
        {"first height infinite", {1, 3, inf, 1.2}, "(first height = inf)"},
        {"first layer thicker than the solid", {1, 3, 10.0, 1.2}, "first height = 10,"},
        {"layers thicker than the solid", {1, 3, 1.0, 3.0}, "(total height = 13,"},
        {"first height 1e-300", {1, 3, 1e-300, 1.2}, "(thinnest layer = 1e-300,"},
        {"growth 1e-12 (layers of 5e-14 and 5e-26)", {1, 3, 0.05, 1e-12}, "(thinnest layer = 5e-26,"},
        {"growth 0", {1, 3, 0.05, 0.0}, "(growth = 0)"},
        {"growth -1.2", {1, 3, 0.05, -1.2}, "(growth = -1.2)"},
        {"growth NaN", {1, 3, 0.05, nan}, "nan)"},
        {"growth overflowing the heights", {1, 3, 0.05, 1e300}, "(total height = inf,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlatRun run(m_zBox);
        ReferenceVolumeLayers layers;
        layers.add(m_iVolume, face(0), c.bad);
        layers.add(m_iVolume, face(1), {1, 3, 0.05, 1.2});
        EXPECT_EQ(meshBox(run, layers), 253);
        EXPECT_EQ(std::string(qorDecodeError(253)).find("Not Implemented"), std::string::npos);

        const qorhost::HostErrorHandler& errors = run.host().errorHandler;
        EXPECT_EQ(countReports(errors.fatalErrors, 253, kSurfaceKind, face(0)), 1);
        EXPECT_EQ(countReports(errors.fatalErrors, 253, kSurfaceKind, face(1)), 0);
        const std::string text = channel1();
        const std::string line = "Face " + std::to_string(face(0)) + " of volume " + std::to_string(m_iVolume) + ":";
        const size_t at = text.rfind(line);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string reported = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(reported.find(c.value), std::string::npos) << reported;
        EXPECT_EQ(text.find("Face " + std::to_string(face(1)) + " of volume"), std::string::npos);

        // Nothing was built or taken apart.
        EXPECT_EQ(volumeElementCount(m_iVolume), 0);
        for (size_t f = 0; f < 6; ++f)
            EXPECT_GT(qorQueryNumFaceElements(face(f)), 0) << f;
        qorEnd();
    }
}

// Layer set-ups the layer module refuses: 249, reported to the host on the
// volume; never a crash nor a silent 0.
TEST_F(LayerRefusalTest, SetUpsTheModuleRefusesFailWithTheVolumeReported)
{
#ifndef QOR_LAYER_MODULE_DIR
    GTEST_FAIL() << "the layer module is not built";
#endif
    const struct {
        const char* name;
        ReferenceVolumeLayers layers;
    } cases[] = {
        // Three layers on the bottom, two on the top.
        {"different layer counts on two faces",
         [&] {
             ReferenceVolumeLayers l;
             l.add(m_iVolume, face(0), {1, 3, 0.05, 1.2});
             l.add(m_iVolume, face(1), {1, 2, 0.05, 1.2});
             return l;
         }()},
        // 1.82 thick from every face of a box 2 wide: the layers cross.
        {"layers meeting inside the box", ReferenceVolumeLayers::boxEveryFace(m_zBox, {1, 3, 0.5, 1.2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlatRun run(m_zBox);
        EXPECT_EQ(meshBox(run, c.layers), 249);
        EXPECT_EQ(std::string(qorDecodeError(249)).find("Not Implemented"), std::string::npos);
        EXPECT_EQ(countReports(run.host().errorHandler.fatalErrors, 249, kVolumeKind, m_iVolume), 1);
        EXPECT_EQ(qorQueryBoundaryLayerWarningType(), 0);
        qorEnd();
    }
}

// No layer module on the search path: the box is filled with tetrahedra
// as without layers (code 0), and the host hears of warning 256 on the
// volume, through its warning handler and the flat query.  The next
// request without layer faces answers no warning.
TEST_F(LayerRefusalTest, AMissingModuleIsAWarningTheHostHears)
{
    const std::filesystem::path empty = m_zDir / "no_layer_module";
    std::filesystem::create_directories(empty);
    setenv("VUQE_RZA_DIR", empty.c_str(), 1);
    FlatRun run(m_zBox);
    ASSERT_EQ(meshBox(run, ReferenceVolumeLayers::boxEveryFace(m_zBox)), 0);
    const std::vector<int> sizes = volumeElementSizes(m_iVolume);
    ASSERT_FALSE(sizes.empty());
    for (int size : sizes)
        EXPECT_EQ(size, 4);
    const qorhost::HostErrorHandler& errors = run.host().errorHandler;
    EXPECT_EQ(countReports(errors.warnings, 256, kVolumeKind, m_iVolume), 1);
    EXPECT_EQ(errors.warnings.size(), 1u);
    EXPECT_TRUE(errors.fatalErrors.empty());
    EXPECT_EQ(qorQueryBoundaryLayerWarningType(), 256);
    EXPECT_EQ(std::string(qorDecodeError(256)).find("Not Implemented"), std::string::npos);
    EXPECT_NE(channel1().find("setting warning code to 256"), std::string::npos);

    run.host().meshFace.on_queryBoundaryLayer = [](int, int, int*, int*, double*, double*) { return false; };
    EXPECT_EQ(qorMeshVolumes(1, &m_iVolume), 0);
    EXPECT_EQ(qorQueryBoundaryLayerWarningType(), 0);
    EXPECT_EQ(countReports(errors.warnings, 256, kVolumeKind, m_iVolume), 1);
}

// Every code a layer request can fail or warn with has a message.
TEST_F(LayerRefusalTest, EveryLayerCodeHasAMessage)
{
    FlatRun run(m_zBox);
    ASSERT_EQ(run.init(), 0);
    for (int code : {245, 247, 248, 249, 250, 251, 252, 253, 256}) {
        const char* message = qorDecodeError(code);
        ASSERT_NE(message, nullptr) << code;
        const std::string text = message;
        EXPECT_EQ(text.find("Not Implemented"), std::string::npos) << code;
        EXPECT_NE(text.find("Boundary layer"), std::string::npos) << code;
    }
}

}  // namespace
