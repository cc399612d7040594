// The whole additive-manufacturing run as a host starts it through the
// driver on the reference build: input validation, the support data, the
// step failures and their report lines; and the final tetrahedral meshing's
// code fold, numbering and empty inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "ReferenceAmBuild.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"
#include "qorAmSupportMesher.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace {

class AmGlobalRun : public ReportCaptureTest<::testing::Test> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<::testing::Test>::SetUp();
        build = qorhost::ReferenceAmBuild::make();
    }
    // Starts the library with the build (or without a build description)
    // and meshes the faces.
    void start(bool withBuild = true)
    {
        build.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 0.5;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, withBuild ? &host.am : nullptr, nullptr,
                          &host.pxbLibraryLoader),
                  0);
        started = true;
        std::vector<int> ids;
        for (const auto& f : build.geometry.faces()) {
            ids.push_back(f.id);
        }
        ASSERT_EQ(qorMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
    }
    int run() { return ::GetMeshDriver()->generateAmSupportMeshes(); }
    void TearDown() override
    {
        qorAmSupportMesher::deleteInstance();
        if (started) {
            qorEnd();
        }
        ReportCaptureTest<::testing::Test>::TearDown();
    }
    static bool has(const std::string& text, const char* line) { return text.find(line) != std::string::npos; }

    qorhost::ReferenceHost host;
    qorhost::ReferenceAmBuild build;
    qorhost::ReferenceMeshOptions options;
    bool started = false;
};

}  // namespace

// Every value the run divides by or meshes with is checked before anything
// is meshed; a run that passes goes on to the support data (here stopped by
// a build volume without mesh: 93).
TEST_F(AmGlobalRun, InputValidation)
{
    struct Case {
        const char* name;
        double powder;
        double specimen;
        double supportSize;
        bool surface;
        int expected;
    };
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const Case kCases[] = {
        {"powder 1e-10", 1e-10, 0.5, 0.5, true, 302},   {"powder 1.1e-10", 1.1e-10, 0.5, 0.5, true, 93},
        {"powder NaN", kNaN, 0.5, 0.5, true, 302},      {"powder negative", -1.0, 0.5, 0.5, true, 302},
        {"specimen 1e-10", 1.0, 1e-10, 0.5, true, 302}, {"support size 0", 1.0, 0.5, 0.0, true, 302},
        {"no tessellation", 1.0, 0.5, 0.5, false, 302},
    };
    start();
    for (const Case& c : kCases) {
        build.powderSize = c.powder;
        build.specimenSize = c.specimen;
        build.supports[1]->elementSize = c.supportSize;
        build.supports[1]->hasSurface = c.surface;
        const int iBuildVolume = build.buildVolumeId;
        build.buildVolumeId = c.expected == 93 ? -5 : iBuildVolume;
        EXPECT_EQ(run(), c.expected) << c.name;
        build.buildVolumeId = iBuildVolume;
        const std::string text = channel1();
        // The dump is written before the check.
        EXPECT_TRUE(has(text, "   Input parameters\n")) << c.name;
        EXPECT_TRUE(has(text, "Supports - nb: 3\n")) << c.name;
        EXPECT_TRUE(has(text, "Supports offset option: Smart\n")) << c.name;
        if (c.expected == 302) {
            EXPECT_TRUE(has(text, "ERROR: invalid input parameters, error status is 302")) << c.name;
            EXPECT_FALSE(has(text, "*** Processing support data")) << c.name;
        } else {
            EXPECT_TRUE(has(text, "ERROR while loading frozen data on the build volume, aborting\n")) << c.name;
            EXPECT_TRUE(has(text, " ERROR: error code 93 received during step 'Support data processing'\n"))
                << c.name;
            EXPECT_TRUE(has(text, " ERROR Exiting process with error 93\n")) << c.name;
            EXPECT_TRUE(has(text, " MESHES SUMMARY\n")) << c.name;
        }
        EXPECT_FALSE(qorAmSupportMesher::getInstance()->isWorkingStateOpen()) << c.name;
        if (!c.surface) {
            EXPECT_TRUE(has(text, "     Tesselation, nb facets : 0\n"));
        }
    }
}

TEST_F(AmGlobalRun, NoBuildDescription)
{
    start(false);
    EXPECT_EQ(run(), 306);
    EXPECT_TRUE(has(channel1(), "ERROR: support object not found for meshing the AM support structures\n"));
    EXPECT_FALSE(qorAmSupportMesher::getInstance()->isWorkingStateOpen());
}

// The support-data step takes the host's offset option, powder flag and the
// smallest element size; without supports the offset removal and the rift
// prevention are off.  The runs stop before the post-treatment (mode 3),
// so the table stays cheap; "Full" skips the offset removal and only
// "Smart" preserves the contact surface.
TEST_F(AmGlobalRun, SupportDataSettings)
{
    struct Case {
        int option;
        bool removeOffset;
        bool smartOffset;
        const char* dumpLine;
    };
    const Case kCases[] = {{0, true, false, "Supports offset option: None\n"},
                           {1, true, true, "Supports offset option: Smart\n"},
                           {2, false, false, "Supports offset option: Full\n"},
                           {7, true, false, "Supports offset option: None\n"}};
    build.supports[1]->elementSize = 0.2;
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().postTreatmentMode = 3;
    for (const Case& c : kCases) {
        build.offsetOption = c.option;
        EXPECT_EQ(run(), 0) << c.option;
        EXPECT_EQ(m->parameters().removeOffset, c.removeOffset) << c.option;
        EXPECT_EQ(m->parameters().smartOffset, c.smartOffset) << c.option;
        EXPECT_TRUE(m->parameters().preventRifts) << c.option;
        EXPECT_TRUE(m->parameters().powderActive);
        EXPECT_DOUBLE_EQ(m->parameters().remeshParameters.elementSize, 0.2);
        const std::string text = channel1();
        EXPECT_TRUE(has(text, c.dumpLine)) << c.option;
        EXPECT_EQ(has(text, " Step 6: Remove offset\n"), c.removeOffset) << c.option;
        EXPECT_EQ(has(text, "Updating offsets to be removed in order to preserve contact surface\n"), c.smartOffset)
            << c.option;
        EXPECT_FALSE(has(text, " Step 9 and 10: Surface post-treatment\n")) << c.option;
        EXPECT_FALSE(m->isWorkingStateOpen()) << c.option;
    }
    build.supports.clear();
    build.offsetOption = 0;
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(m->parameters().removeOffset);
    EXPECT_FALSE(m->parameters().preventRifts);
    EXPECT_DOUBLE_EQ(m->parameters().remeshParameters.elementSize, build.specimenSize);
    EXPECT_TRUE(has(channel1(), "Supports - nb: 0\n"));
}

// "Smart" cuts the block's offset to be removed back to just below the
// distance between its offset skin and the contact-face vertices away from
// the face's contour (here when more than D is to be removed); the tree is of another type, the shape-honouring
// block exact, and a block with nothing to remove or an unreliable contact
// is left alone.
TEST_F(AmGlobalRun, SmartOffsetUpdate)
{
    struct Case {
        double d;
        double removal;
        const char* line;
    };
    const Case kCases[] = {{0.4, 0.5, "Support 0: keeping 0.200000\n"},
                           {0.4, 1.5, "Support 0: reducing offset from 0.600000 to "},
                           {0.4, 0.0, "Support 0: skipped (offset below tolerance)\n"},
                           {0.05, 0.5, "Support 0: skipped (contact surface is not reliable)\n"}};
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().postTreatmentMode = 3;
    for (const Case& c : kCases) {
        build.supports[0]->d = c.d;
        build.supports[0]->removal = c.removal;
        EXPECT_EQ(run(), 0) << c.line;
        const std::string text = channel1();
        EXPECT_TRUE(has(text, c.line)) << c.line;
        EXPECT_TRUE(has(text, "Support 1: skipped (irrelevant support type)\n")) << c.line;
        EXPECT_TRUE(has(text, "Support 2: skipped (exact support)\n")) << c.line;
        EXPECT_TRUE(has(text, "### Time spent in task 'updateOffsetToBeRemovedForPreservingContactSurface' = "))
            << c.line;
        // The skin lies about D below the contact face: the cut stops there.
        const char* const kReduced = "Support 0: reducing offset from 0.600000 to ";
        const std::size_t at = text.find(kReduced);
        if (at != std::string::npos) {
            const double dNew = std::atof(text.c_str() + at + std::strlen(kReduced));
            EXPECT_GE(dNew, 0.0);
            EXPECT_LT(dNew, 0.6);
            EXPECT_TRUE(has(text.substr(at), ", most critical location: { "));
        }
    }
}

namespace {

// What a host checks of the result meshes of a run: positive tetrahedra,
// every node used, every boundary triangle of a mesh on the build box or,
// node for node, on exactly one other mesh; the volume of each mesh.
struct AmGlobalAudit {
    std::vector<std::vector<int>> meshes;  // specimens, supports, powder
    std::vector<double> volumes;
    // Per mesh, the smallest volume over the mean edge length cubed, scaled
    // so that the regular tetrahedron has 1.
    std::vector<double> worstShape;
    std::size_t unusedNodes = 0;
    std::size_t nonPositive = 0;
    std::size_t looseTriangles = 0;    // on neither the box nor one other mesh
    std::size_t overfullTriangles = 0; // a face of more than two tetrahedra
};

AmGlobalAudit amAuditRun(qorAmSupportMesher& m, double boxSize)
{
    AmGlobalAudit a;
    const int iNodes = m.queryNumNodes();
    std::vector<double> xyz(3 * static_cast<std::size_t>(std::max(iNodes, 0)));
    if (iNodes > 0) {
        m.queryNodes(xyz.data());
    }
    for (int i = 0; i < m.queryNumSpecimenMeshes(); ++i) {
        a.meshes.emplace_back(4 * static_cast<std::size_t>(m.queryNumSpecimenElements(i)));
        m.querySpecimenMesh(i, a.meshes.back().data());
    }
    for (int i = 0; i < m.queryNumSupportMeshes(); ++i) {
        a.meshes.emplace_back(4 * static_cast<std::size_t>(m.queryNumSupportElements(i)));
        m.querySupportMesh(i, a.meshes.back().data());
    }
    for (int i = 0; i < m.queryNumPowderMeshes(); ++i) {
        a.meshes.emplace_back(4 * static_cast<std::size_t>(m.queryNumPowderElements(i)));
        m.queryPowderMesh(i, a.meshes.back().data());
    }
    std::vector<char> used(static_cast<std::size_t>(std::max(iNodes, 0)), 0);
    std::vector<std::map<std::array<int, 3>, int>> boundary(a.meshes.size());
    for (std::size_t k = 0; k < a.meshes.size(); ++k) {
        double sum = 0.0;
        double worst = 1e300;
        std::map<std::array<int, 3>, int> faces;
        const std::vector<int>& t = a.meshes[k];
        for (std::size_t e = 0; e + 3 < t.size(); e += 4) {
            const double* p[4];
            bool ok = true;
            for (std::size_t j = 0; j < 4; ++j) {
                ok = ok && t[e + j] >= 0 && t[e + j] < iNodes;
            }
            if (!ok) {
                ++a.nonPositive;
                continue;
            }
            for (std::size_t j = 0; j < 4; ++j) {
                used[static_cast<std::size_t>(t[e + j])] = 1;
                p[j] = &xyz[3 * static_cast<std::size_t>(t[e + j])];
            }
            double u[3][3];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    u[r][c] = p[r + 1][c] - p[0][c];
                }
            }
            const double v = (u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
                              u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                              u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) /
                             6.0;
            a.nonPositive += v > 0.0 ? 0 : 1;
            sum += v;
            double meanEdge = 0.0;
            for (int i = 0; i < 4; ++i) {
                for (int j = i + 1; j < 4; ++j) {
                    meanEdge += std::sqrt((p[i][0] - p[j][0]) * (p[i][0] - p[j][0]) +
                                          (p[i][1] - p[j][1]) * (p[i][1] - p[j][1]) +
                                          (p[i][2] - p[j][2]) * (p[i][2] - p[j][2])) /
                                6.0;
                }
            }
            if (meanEdge > 0.0) {
                worst = std::min(worst, 6.0 * std::sqrt(2.0) * v / (meanEdge * meanEdge * meanEdge));
            }
            static const int kFaces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
            for (const auto& f : kFaces) {
                std::array<int, 3> key = {t[e + static_cast<std::size_t>(f[0])], t[e + static_cast<std::size_t>(f[1])],
                                          t[e + static_cast<std::size_t>(f[2])]};
                std::sort(key.begin(), key.end());
                ++faces[key];
            }
        }
        a.volumes.push_back(sum);
        a.worstShape.push_back(worst);
        for (const auto& [key, count] : faces) {
            if (count == 1) {
                boundary[k][key] = 1;
            } else if (count > 2) {
                ++a.overfullTriangles;
            }
        }
    }
    for (std::size_t k = 0; k < boundary.size(); ++k) {
        for (const auto& [key, one] : boundary[k]) {
            bool onBox = false;
            for (int c = 0; c < 3 && !onBox; ++c) {
                for (double side : {0.0, boxSize}) {
                    bool all = true;
                    for (int n : key) {
                        all = all && std::fabs(xyz[3 * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] -
                                               side) < 1e-9 * boxSize;
                    }
                    onBox = onBox || all;
                }
            }
            if (onBox) {
                continue;
            }
            int others = 0;
            for (std::size_t j = 0; j < boundary.size(); ++j) {
                others += (j != k && boundary[j].count(key) > 0) ? 1 : 0;
            }
            a.looseTriangles += others == 1 ? 0 : 1;
        }
    }
    a.unusedNodes = static_cast<std::size_t>(std::count(used.begin(), used.end(), 0));
    return a;
}

}  // namespace

// The reference build with its three supports, each offset option that
// meshes (one full run per test): one mesh per specimen and support and one
// powder mesh, sound and conforming, filling the box; the specimen keeps
// its volume and each support lies between its own surface and the box of
// its offset band.
struct AmSupportRunCase {
    int option;
    const char* offsetLine;
    // Option 2 keeps each support's whole offset band.
    bool bandKept;
    // The least shape of a support's tetrahedra.
    double supportShape;
};

// The least shape (volume over mean edge length cubed, regular = 1) a
// final tetrahedron may have.
constexpr double kAmShapeFloor = 1e-3;
// The least shape of a support's tetrahedra: slivers between surface
// facets are flipped away; those left (3e-4 to 1e-3, depending on the
// rounding of the whole run) sit where two surface facets meet almost flat
// and only an interior point would remove them.
constexpr double kAmSupportShape = 1e-4;
// The powder keeps one such sliver near 1e-4.
constexpr double kAmPowderShape = 5e-5;
// With the bands kept the supports' worst are 1e-3 to 3e-3; under valgrind
// the tree's locked sliver comes out at 9e-5.
constexpr double kAmKeptBandShape = 5e-5;

class AmGlobalRunWithSupports : public AmGlobalRun, public ::testing::WithParamInterface<AmSupportRunCase> {};

INSTANTIATE_TEST_SUITE_P(OffsetOptions, AmGlobalRunWithSupports,
                         ::testing::Values(AmSupportRunCase{1, "Support 0: ", false, kAmSupportShape},
                                           AmSupportRunCase{0, nullptr, false, kAmSupportShape},
                                           AmSupportRunCase{2, nullptr, true, kAmKeptBandShape}));

void PrintTo(const AmSupportRunCase& c, std::ostream* os)
{
    *os << "option " << c.option;
}

TEST_P(AmGlobalRunWithSupports, SoundConformingMeshes)
{
    const AmSupportRunCase c = GetParam();
    build.offsetOption = c.option;
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    {
        ASSERT_EQ(run(), 0) << c.option;
        const std::string text = channel1();
        EXPECT_FALSE(has(text, "could not split an edge (location: 0.500000)")) << c.option;
        if (c.offsetLine) {
            EXPECT_TRUE(has(text, "Updating offsets to be removed in order to preserve contact surface\n"));
            EXPECT_TRUE(has(text, c.offsetLine));
            EXPECT_TRUE(has(text, "Support 1: skipped (irrelevant support type)\n"));
            EXPECT_TRUE(has(text, "Support 2: skipped (exact support)\n"));
        } else {
            EXPECT_FALSE(has(text, "Updating offsets to be removed"));
        }
        ASSERT_EQ(m->queryNumSpecimenMeshes(), 1);
        ASSERT_EQ(m->queryNumSupportMeshes(), 3);
        ASSERT_EQ(m->queryNumPowderMeshes(), 1);
        EXPECT_EQ(m->queryNumSpecimenSurfaceElementsOnError(0), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m->queryNumSupportSurfaceElementsOnError(i), 0) << i;
        }
        EXPECT_EQ(m->queryNumPowderSurfaceElementsOnError(0), 0);
        const AmGlobalAudit a = amAuditRun(*m, 4.0);
        EXPECT_EQ(a.nonPositive, 0u) << c.option;
        EXPECT_EQ(a.unusedNodes, 0u) << c.option;
        EXPECT_EQ(a.looseTriangles, 0u) << c.option;
        EXPECT_EQ(a.overfullTriangles, 0u) << c.option;
        ASSERT_EQ(a.volumes.size(), 5u);
        double total = 0.0;
        for (double v : a.volumes) {
            EXPECT_GT(v, 0.0);
            total += v;
        }
        EXPECT_NEAR(total, 64.0, 1e-6 * 64.0) << c.option;
        EXPECT_NEAR(a.volumes[0], 4.0, 0.02) << c.option;
        // The specimen's tetrahedra keep a shape above the floor; the
        // support and powder meshes above theirs (without the flips they
        // hold flat tetrahedra of about 1e-15 and slivers of 4e-5).
        ASSERT_EQ(a.worstShape.size(), 5u);
        EXPECT_GT(a.worstShape[0], kAmShapeFloor) << c.option;
        for (size_t m = 1; m < 4; ++m)
            EXPECT_GT(a.worstShape[m], c.supportShape) << c.option << " mesh " << m;
        EXPECT_GT(a.worstShape[4], kAmPowderShape) << c.option;
        // Block 1 x 1 x 1.5 under the specimen with D 0.4; tree
        // 0.3 x 0.3 x 2 with D 0.15; the shape-honouring block 0.5 x 0.5 x 1
        // with D 0.3.  Each support holds its surface and at most the box
        // of its band.
        const double kInner[3] = {1.5, 0.18, 0.25};
        const double kOuter[3] = {1.8 * 1.8 * 1.5, 0.6 * 0.6 * 2.15, 1.1 * 1.1 * 1.52};
        // With the band kept the block holds 90 % of its rounded band up to
        // the specimen (4.65) and reaches the band of its contact surface
        // (the specimen's bottom, 2 x 2, grown by D); the tree 85 % of its
        // rounded band (0.723).  The shape-honouring block shares its band
        // with the block's and keeps the bounds above.
        const double kInnerKept[3] = {0.9 * 4.65, 0.85 * 0.723, 0.25};
        const double kOuterKept[3] = {2.8 * 2.8 * 1.9, 0.6 * 0.6 * 2.15, 1.1 * 1.1 * 1.52};
        for (int i = 0; i < 3; ++i) {
            const double dInner = c.bandKept ? kInnerKept[i] : 0.98 * kInner[i];
            const double dOuter = c.bandKept ? kOuterKept[i] : kOuter[i];
            EXPECT_GT(a.volumes[1 + static_cast<std::size_t>(i)], dInner) << c.option << " support " << i;
            EXPECT_LT(a.volumes[1 + static_cast<std::size_t>(i)], dOuter) << c.option << " support " << i;
        }
    }
}

// The build without supports: a specimen mesh and a powder mesh of
// positive tetrahedra filling the specimen and the rest of the box, no
// on-error triangles, every node used.
TEST_F(AmGlobalRun, RunWithoutSupports)
{
    build.supports.clear();
    build.offsetOption = 0;
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(m->parameters().removeOffset);
    EXPECT_FALSE(m->parameters().preventRifts);
    const std::string text = channel1();
    EXPECT_TRUE(has(text, "Supports - nb: 0\n"));
    EXPECT_TRUE(has(text, " MESHES SUMMARY\n"));
    EXPECT_FALSE(m->isWorkingStateOpen());
    ASSERT_EQ(m->queryNumSpecimenMeshes(), 1);
    ASSERT_EQ(m->queryNumSupportMeshes(), 0);
    ASSERT_EQ(m->queryNumPowderMeshes(), 1);
    EXPECT_EQ(m->queryNumSpecimenSurfaceElementsOnError(0), 0);
    EXPECT_EQ(m->queryNumPowderSurfaceElementsOnError(0), 0);
    const AmGlobalAudit a = amAuditRun(*m, 4.0);
    EXPECT_EQ(a.nonPositive, 0u);
    EXPECT_EQ(a.unusedNodes, 0u);
    EXPECT_EQ(a.looseTriangles, 0u);
    EXPECT_EQ(a.overfullTriangles, 0u);
    ASSERT_EQ(a.volumes.size(), 2u);
    ASSERT_EQ(a.worstShape.size(), 2u);
    EXPECT_GT(a.worstShape[0], kAmShapeFloor);
    EXPECT_GT(a.worstShape[1], kAmShapeFloor);
    EXPECT_NEAR(a.volumes[0], 4.0, 0.02);
    EXPECT_NEAR(a.volumes[0] + a.volumes[1], 64.0, 0.02);
}

namespace {

bool amDebugFileExists(const char* name)
{
    const std::string path = qorDebugFilePath(name);
    return !path.empty() && std::filesystem::exists(path);
}

std::string amDebugFileText(const char* name)
{
    std::ifstream in(qorDebugFilePath(name));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The element records (first lines) of a universal file with this
// descriptor and group value.
std::size_t amCountUnvElements(const std::string& text, int descriptor, int group, int nodes)
{
    char line[128];
    std::snprintf(line, sizeof line, "%10i%10i%10i%10i%10i\n", descriptor, group, group, group, nodes);
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

// With the debug switches the run leaves Gmsh snapshots of its background
// mesh and the per-support status views under the step names; a snapshot
// passed without its mesh switch writes only the views, and a support
// without an offset skin gets no skin view.
TEST_F(AmGlobalRun, DebugSnapshotsAndStatusViews)
{
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().postTreatmentMode = 3;
    m->parametersForTesting().debugOutput = true;
    m->parametersForTesting().debugStatusOutput = true;
    ASSERT_EQ(run(), 0);
    for (const char* name : {"AM-Step1-BackgroundMesh.msh", "AM-Step3-NoRiftsAndBridges.msh",
                             "AM-Step4-CaptureWithOffset.msh", "AM-Step6c-NoOffset.msh", "AM-Step8-Classified.msh"}) {
        EXPECT_TRUE(amDebugFileExists(name)) << name;
        EXPECT_TRUE(amDebugFileText(name).rfind("$MeshFormat", 0) == 0) << name;
    }
    EXPECT_FALSE(amDebugFileExists("AM-Step6b-ReclassifiedOffsetNodes.msh"));
    for (const char* name :
         {"AM-Step2-BackgroundStatusDistanceToSupport_0.pos", "AM-Step2-BackgroundStatus-NodeStatus_0.pos",
          "AM-Step2-BackgroundStatus-NodeStatus_2.pos", "AM-Step6b-ReclassifiedOffsetNodes-NodeStatus_1.pos",
          "AM-Step6a-OffsetedSkinsCreated-NodeStatus-OffsetedSkin_0.pos"}) {
        EXPECT_TRUE(amDebugFileExists(name)) << name;
        EXPECT_NE(amDebugFileText(name).find("View"), std::string::npos) << name;
    }
    // Support 2 is exact: it has no skin; before the skins none is written.
    EXPECT_FALSE(amDebugFileExists("AM-Step6a-OffsetedSkinsCreated-NodeStatus-OffsetedSkin_2.pos"));
    EXPECT_FALSE(amDebugFileExists("AM-Step2-BackgroundStatus-NodeStatus-OffsetedSkin_0.pos"));
    // Step 8 snapshots the mesh only.
    EXPECT_FALSE(amDebugFileExists("AM-Step8-Classified-NodeStatus_0.pos"));

    // Without the debug switch nothing is written, whatever the others say.
    std::filesystem::remove(qorDebugFilePath("AM-Step1-BackgroundMesh.msh"));
    std::filesystem::remove(qorDebugFilePath("AM-Step2-BackgroundStatus-NodeStatus_0.pos"));
    m->parametersForTesting().debugOutput = false;
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(amDebugFileExists("AM-Step1-BackgroundMesh.msh"));
    EXPECT_FALSE(amDebugFileExists("AM-Step2-BackgroundStatus-NodeStatus_0.pos"));
    // Names that would leave the report directory give no file.
    m->parametersForTesting().debugOutput = true;
    m->writeDebugMesh("../escape", true, false);
    m->writeDebugMesh("a/b", true, false);
    EXPECT_FALSE(std::filesystem::exists(qorDebugFilePath("../escape.msh")));
}

// The result meshes as universal files: every result node in each file,
// element numbers from 0, the group values of the kind; a failed mesh is
// written as its on-error surface, and one without that surface gets none.
TEST_F(AmGlobalRun, ResultMeshFiles)
{
    build.supports.clear();
    build.offsetOption = 0;
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().debugOutput = true;
    ASSERT_EQ(run(), 0);
    const int iSpecimen = m->queryNumSpecimenElements(0);
    const int iPowder = m->queryNumPowderElements(0);
    ASSERT_GT(iSpecimen, 0);
    const std::string specimen = amDebugFileText("AM_output_specimen_0.unv");
    const std::string powder = amDebugFileText("AM_output_powder_0.unv");
    EXPECT_EQ(amCountUnvElements(specimen, 111, 10, 4), static_cast<std::size_t>(iSpecimen));
    EXPECT_EQ(amCountUnvElements(powder, 111, 1000000, 4), static_cast<std::size_t>(iPowder));
    char first[64];
    std::snprintf(first, sizeof first, "%10i%10i%10i", 0, 111, 10);
    EXPECT_NE(specimen.find(first), std::string::npos);
    EXPECT_FALSE(amDebugFileExists("AM_output_onError_specimen_0.unv"));

    // A failed specimen with its surface, a failed support without one.
    auto& r = m->results();
    r.specimenMeshes = {{}};
    r.specimenSurfacesOnError = {{0, 1, 2, 1, 3, 2}};
    r.supportMeshes = {{}, {0, 1, 2, 3}};
    r.supportSurfacesOnError = {};
    m->writeResultMeshes();
    EXPECT_EQ(amCountUnvElements(amDebugFileText("AM_output_onError_specimen_0.unv"), 91, 10, 3), 2u);
    EXPECT_FALSE(amDebugFileExists("AM_output_onError_support_0.unv"));
    EXPECT_FALSE(amDebugFileExists("AM_output_support_0.unv"));
    EXPECT_EQ(amCountUnvElements(amDebugFileText("AM_output_support_1.unv"), 111, 1001, 4), 1u);
    // No result nodes: nothing.
    std::filesystem::remove(qorDebugFilePath("AM_output_support_1.unv"));
    r.nodeNumbers.clear();
    m->writeResultMeshes();
    EXPECT_FALSE(amDebugFileExists("AM_output_support_1.unv"));
}

// The refinements and the final adaptation through the run, one run per
// test: each switch runs its step, and the run still answers 0.  The
// supports' resolutions and sizes are coarse so that the adaptations stay
// small.
struct AmAdaptationCase {
    int refinementMode;
    int postTreatmentMode;
    const char* banner;
    // The final adaptation runs on the build without supports (every
    // vertex then takes the powder size): the library's sliver removal
    // around the held support surfaces takes most of a minute.
    bool withSupports;
    // The background refinement works on the shell before the tetrahedral
    // meshing reads it; when the library has removed one of the vertices it
    // made, the shell cannot be handed over and the creation fails.
    int expected;
    const char* line;
};

class AmGlobalRunAdaptation : public AmGlobalRun, public ::testing::WithParamInterface<AmAdaptationCase> {};

INSTANTIATE_TEST_SUITE_P(
    Modes, AmGlobalRunAdaptation,
    ::testing::Values(AmAdaptationCase{0, 2, " Step 8: post-treatment by tet mesh adaptation\n", false, 0, nullptr},
                      AmAdaptationCase{1, 3, " Step 1: Create background mesh and export it to MAdLib\n", true, 0,
                                       nullptr},
                      AmAdaptationCase{2, 3, " Step 2.5: Refine initial mesh\n", true, 0, nullptr}));

void PrintTo(const AmAdaptationCase& c, std::ostream* os)
{
    *os << c.refinementMode << "/" << c.postTreatmentMode;
}

TEST_P(AmGlobalRunAdaptation, StepRuns)
{
    const AmAdaptationCase c = GetParam();
    for (auto& s : build.supports) {
        s->resolution = 1.0;
        s->elementSize = 1.0;
    }
    if (!c.withSupports) {
        build.supports.clear();
        build.offsetOption = 0;
    }
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().refinementMode = c.refinementMode;
    m->parametersForTesting().postTreatmentMode = c.postTreatmentMode;
    EXPECT_EQ(run(), c.expected);
    const std::string text = channel1();
    EXPECT_TRUE(has(text, c.banner));
    if (c.line) {
        EXPECT_TRUE(has(text, c.line));
    }
    EXPECT_EQ(has(text, " Step 2.5: Refine initial mesh\n"), c.refinementMode == 2);
    EXPECT_EQ(has(text, " Step 9 and 10: Surface post-treatment\n"), false);
}

// With the background refinement the refinement's own vertices removed by
// the library leave gaps in the shell's numbering; the shell is numbered
// again and the whole run hands back sound, conforming meshes filling the
// box.
TEST_F(AmGlobalRun, RefinedShellMeshesThrough)
{
    for (auto& s : build.supports) {
        s->resolution = 1.0;
        s->elementSize = 1.0;
    }
    start();
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().refinementMode = 1;
    ASSERT_EQ(run(), 0);
    const std::string text = channel1();
    EXPECT_FALSE(has(text, "does not number its vertices"));
    EXPECT_TRUE(has(text, " Step 9 and 10: Surface post-treatment\n"));
    ASSERT_EQ(m->queryNumSpecimenMeshes(), 1);
    ASSERT_EQ(m->queryNumSupportMeshes(), 3);
    ASSERT_EQ(m->queryNumPowderMeshes(), 1);
    const AmGlobalAudit a = amAuditRun(*m, 4.0);
    EXPECT_EQ(a.nonPositive, 0u);
    EXPECT_EQ(a.unusedNodes, 0u);
    EXPECT_EQ(a.looseTriangles, 0u);
    EXPECT_EQ(a.overfullTriangles, 0u);
    double total = 0.0;
    for (double v : a.volumes) {
        EXPECT_GT(v, 0.0);
        total += v;
    }
    EXPECT_NEAR(total, 64.0, 1e-6 * 64.0);
    ASSERT_FALSE(a.volumes.empty());
    EXPECT_NEAR(a.volumes[0], 4.0, 0.02);
}

TEST(AmStepFailure, ZeroPassesOtherCodesAreThrown)
{
    EXPECT_NO_THROW(qorAmStepFailed(0, "Anything"));
    try {
        qorAmStepFailed(5, "Classification of meshes");
        ADD_FAILURE() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    try {
        qorAmStepFailed(-2, "x");
        ADD_FAILURE() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
    // Steps outside the table report nothing and do not fail.
    EXPECT_NO_THROW(qorAmReportProgress(43, 0.5));
    EXPECT_NO_THROW(qorAmReportProgress(58, std::numeric_limits<double>::quiet_NaN()));
}

TEST(AmFinalMeshing, CodeFold)
{
    struct Case {
        std::vector<int> codes;
        int expected;
    };
    const Case kCases[] = {{{27, 305, 0}, 27}, {{305, 27}, 27}, {{27, 0}, 27}, {{0, 305, 304}, 305},
                           {{3, 5}, 5},        {{0, 0}, 0},     {{-1, 0}, 0}};
    for (const Case& c : kCases) {
        int worst = 0;
        for (int code : c.codes) {
            worst = qorAmSupportMesher::foldFinalMeshingCode(worst, code);
        }
        EXPECT_EQ(worst, c.expected);
    }
}

// h surface nodes, a specimen with 10 and a support with 20 interior nodes:
// h .. h + 9 and h + 10 .. h + 29; the powder's follow.
TEST(AmFinalMeshing, ConsolidationNumbering)
{
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    auto& r = m->results();
    const unsigned h = 8;
    r.remeshedCoordinates.assign(3 * h, 0.5);
    r.interiorCoordinates = {std::vector<double>(30, 1.0), std::vector<double>(60, 2.0), std::vector<double>(6, 3.0)};
    r.specimenMeshes = {{0, 1, 8, 17}};
    r.supportMeshes = {{2, 3, 8, 27}};
    r.powderMeshes = {{4, 5, 8, 9}};
    m->consolidateFinalMeshes(h);
    EXPECT_EQ(r.specimenMeshes[0], (std::vector<int>{0, 1, 8, 17}));
    EXPECT_EQ(r.supportMeshes[0], (std::vector<int>{2, 3, 18, 37}));
    EXPECT_EQ(r.powderMeshes[0], (std::vector<int>{4, 5, 38, 39}));
    ASSERT_EQ(r.coordinates.size(), 3u * (h + 10 + 20 + 2));
    EXPECT_EQ(r.nodeNumbers.size(), h + 32u);
    EXPECT_EQ(r.nodeNumbers.back(), static_cast<int>(h) + 31);
    EXPECT_DOUBLE_EQ(r.coordinates[3 * h], 1.0);
    EXPECT_DOUBLE_EQ(r.coordinates[3 * (h + 10)], 2.0);
    EXPECT_DOUBLE_EQ(r.coordinates[3 * (h + 30)], 3.0);
    qorAmSupportMesher::deleteInstance();
}

// Without remeshed surfaces every volume fails with 304 (not an empty
// success); the powder mesh exists and is empty when the powder is off.
TEST(AmFinalMeshing, NothingToMesh)
{
    qorhost::ReferenceHost zHost;
    zHost.am.on_queryNumSpecimens = [] { return 1; };
    zHost.am.on_queryNumSupports = [] { return 2; };
    zHost.am.on_isPowderActivated = [] { return false; };
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->parametersForTesting().amSupport = &zHost.am;
    m->parametersForTesting().powderActive = false;
    m->initWorkingState();
    m->state().surfaceIds = {{1, 2}, {3}, {}, {4}};
    EXPECT_EQ(m->generateFinalTetMeshes(), 304);
    EXPECT_EQ(m->queryNumSpecimenMeshes(), 1);
    EXPECT_EQ(m->queryNumSupportMeshes(), 2);
    EXPECT_EQ(m->queryNumPowderMeshes(), 1);
    EXPECT_EQ(m->queryNumPowderElements(0), 0);
    EXPECT_EQ(m->queryNumSpecimenSurfaceElementsOnError(0), 0);
    EXPECT_EQ(m->queryNumNodes(), 0);
    std::vector<double> zInterior;
    std::vector<int> zTets, zOnError;
    const std::vector<double> zNodes(9, 0.0);
    EXPECT_EQ(m->meshOneVolume("x", {}, zNodes, zInterior, zTets, zOnError), 304);
    EXPECT_EQ(m->meshOneVolume("x", {5}, zNodes, zInterior, zTets, zOnError), 304);
    EXPECT_EQ(m->meshOneVolume("x", {5}, {}, zInterior, zTets, zOnError), 304);
    EXPECT_TRUE(zOnError.empty());
    m->releaseWorkingState();
    qorAmSupportMesher::deleteInstance();
}

namespace {

class AmFinalVolume : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        m_zRecord = host.services();
        m_zRecord.pzPxbLibraryLoader = &host.pxbLibraryLoader;
        qorServices::set(&m_zRecord);
        qorLogStart(1);
    }
    void TearDown() override
    {
        qorAmSupportMesher::deleteInstance();
        ReportCaptureTestBase::TearDown();
    }
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

double finalTetVolume(const std::vector<double>& xyz, const int* tet)
{
    const double* p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = &xyz[3 * static_cast<std::size_t>(tet[k])];
    }
    double u[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            u[k][c] = p[k + 1][c] - p[0][c];
        }
    }
    return (u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) - u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
            u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) /
           6.0;
}

}  // namespace

// A box of six surface patches remeshed by the toolkit, then meshed as one
// volume by its own tetrahedral mesher: the tetrahedra fill the box and name
// surface nodes by their remesher numbers, interior nodes from h on.  Three
// patches alone do not close a volume: 305 and the patches as on-error
// triangles.
TEST_F(AmFinalVolume, BoxFromItsPatches)
{
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    m->initWorkingState();
    qorVorbRemesherDriver& r = *m->state().remesher;
    ASSERT_EQ(r.loadToolkit(), 0);
    qorRemeshParameters p = m->parameters().remeshParameters;
    p.elementSize = 0.25;
    ASSERT_EQ(r.setRemeshParameters(p), 0);
    std::vector<double> zXYZ;
    for (int i = 0; i < 8; ++i) {
        zXYZ.insert(zXYZ.end(), {1.0 * (i & 1), 1.0 * ((i >> 1) & 1), 1.0 * ((i >> 2) & 1)});
    }
    const std::vector<unsigned> zTris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    const std::vector<unsigned> zTags = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    ASSERT_EQ(r.sendMeshToRemesher({}, zXYZ, zTris, zTags, {}, {}, {}), 0);
    ASSERT_EQ(r.runRemesher(true), 0);
    const unsigned h = r.queryNumOutputNodes();
    ASSERT_GT(h, 8u);
    std::vector<double> zSurface;
    r.copyOutputNodes(zSurface, nullptr);

    std::vector<double> zInterior;
    std::vector<int> zTets, zOnError;
    ASSERT_EQ(m->meshOneVolume("specimen_0", {1, 2, 3, 4, 5, 6}, zSurface, zInterior, zTets, zOnError), 0);
    EXPECT_TRUE(zOnError.empty());
    ASSERT_FALSE(zTets.empty());
    std::vector<double> zAll = zSurface;
    zAll.insert(zAll.end(), zInterior.begin(), zInterior.end());
    double dVolume = 0.0;
    for (std::size_t t = 0; t < zTets.size(); t += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            ASSERT_GE(zTets[t + k], 0);
            ASSERT_LT(static_cast<std::size_t>(zTets[t + k]), zAll.size() / 3);
        }
        const double v = finalTetVolume(zAll, &zTets[t]);
        EXPECT_GT(v, 0.0);
        dVolume += v;
    }
    EXPECT_NEAR(dVolume, 1.0, 1e-9);

    zInterior.clear();
    zTets.clear();
    EXPECT_EQ(m->meshOneVolume("support_0", {1, 3, 5}, zSurface, zInterior, zTets, zOnError), 305);
    EXPECT_TRUE(zTets.empty());
    const unsigned uOpen = r.queryNumOutputTrisInMesh(1) + r.queryNumOutputTrisInMesh(3) + r.queryNumOutputTrisInMesh(5);
    EXPECT_EQ(zOnError.size(), 3u * uOpen);
    for (int v : zOnError) {
        EXPECT_LT(static_cast<unsigned>(v), h);
    }
    EXPECT_NE(channel1().find("Tet meshing failed for 'support_0', error code is "), std::string::npos);
    m->releaseWorkingState();
}
