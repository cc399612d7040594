// A host meshes the four planar reference faces through the flat interface
// with each 2-D mesher option, in triangles and in quadrilaterals, at the
// face's size and at a quarter and an eighth of it.  Every run either
// answers 0 with a sound mesh (read back through the queries: no node
// without an element, only proper elements about +z covering the area the
// edge meshes enclose, conforming element edges on the edge meshes), or
// answers a code the host also received as a fatal report, with the face's
// line in channel 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "FaceMeshAudit.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorReportChannels.h"

namespace {

struct GateModel {
    const char* name;
    qorhost::ReferenceGeometry (*make)();
    double size;  // the face's element size (that of the C faces program)
};

const GateModel kGateModels[] = {
    {"PlateWithSquareHole", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0},
    {"PlateWithCircularHole", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0},
    {"LPlate", &qorhost::ReferenceGeometry::lShapedPlate, 0.25},
    {"QuarterAnnulus", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2},
};

struct GateCase {
    int model;     // index into kGateModels
    int shape;     // element shape: 3 triangles, 4 quadrilaterals
    int option;    // 2-D mesher option
    int divisor;   // the element size is the model's over this
};

void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << kGateModels[c.model].name << " shape " << c.shape << " option " << c.option << " size/" << c.divisor;
}

std::string gateCaseName(const ::testing::TestParamInfo<GateCase>& info)
{
    const GateCase& c = info.param;
    return std::string(kGateModels[c.model].name) + (c.shape == 3 ? "Tria" : "Quad") + "Option" +
           std::to_string(c.option) + "Size" + std::to_string(c.divisor);
}

class FaceMeshGate : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_reportDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_reportDir.string().c_str(), 1);
    }

    void TearDown() override
    {
        if (m_started)
            qorEnd();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    // Installs the model with the settings and meshes its face; answers the
    // code of qorMeshFaces.
    int mesh(const GateModel& m, int shape, int option, double size, int flags = 0x2)
    {
        model = m.make();
        model.install(host);
        options.elementShape = shape;
        options.faceElementType = shape;
        options.mesherOption = option;
        options.optionFlags = flags;  // 0x2 as the C faces program
        options.defaultFaceSize = size;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        EXPECT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
        m_started = true;
        faceId = model.faces().front().id;
        return qorMeshFaces(1, &faceId);
    }

    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        if (name == nullptr)
            return std::string();
        qorLogClose(1);
        return std::filesystem::exists(name) ? qortest::readWholeFile(name) : std::string();
    }

    std::string reports() const
    {
        std::string text;
        for (const qorhost::HostErrorReport& r : host.errorHandler.fatalErrors)
            text += " [code " + std::to_string(r.code) + " kind " + std::to_string(r.entityKind) + " id " +
                    std::to_string(r.entityId) + "]";
        return text;
    }

    // A sound mesh with 0, or a failure the host sees: the code as a fatal
    // report, and (for an invalid mesh) the face's line in channel 1.
    void expectSoundOrReported(int code)
    {
        if (code == 0) {
            const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, faceId);
            EXPECT_TRUE(audit.soundAnyShape()) << audit.describe();
            if (options.elementShape == 3) {
                EXPECT_EQ(audit.quads, 0);
            }
            return;
        }
        const bool reported = std::any_of(host.errorHandler.fatalErrors.begin(), host.errorHandler.fatalErrors.end(),
                                          [code](const qorhost::HostErrorReport& r) { return r.code == code; });
        EXPECT_TRUE(reported) << "code " << code << ", reports" << reports();
        if (code == 83) {
            EXPECT_NE(channel1().find("mesh is invalid"), std::string::npos);
        }
        // A face left without elements hands back no inner node either.
        if (qorQueryNumFaceElements(faceId) == 0) {
            EXPECT_EQ(qorQueryNumFaceInteriorNodes(faceId), 0);
        }
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    int faceId = 0;

private:
    std::filesystem::path m_reportDir;
    bool m_started = false;
};

// ---------------------------------------------------------------- paving cases

struct PavingCase {
    int model;
    int option;
    double size;
};

void PrintTo(const PavingCase& c, std::ostream* out)
{
    *out << kGateModels[c.model].name << " option " << c.option << " size " << c.size;
}

class FaceMeshGatePaving : public FaceMeshGate, public ::testing::WithParamInterface<PavingCase> {};

// Quadrilateral paving (option 1, and option 4 whose fallback paves) of the
// plate with a circular hole at these sizes left nodes no element used: the
// untangling of a paved front drops elements but kept their nodes, and the
// decomposition of the paved front left some of its nodes out.  The quarter
// annulus at a quarter of its size is paved the same way.
TEST_P(FaceMeshGatePaving, AnswersZeroWithASoundMesh)
{
    const PavingCase& c = GetParam();
    const int code = mesh(kGateModels[c.model], 4, c.option, c.size);
    EXPECT_EQ(code, 0) << reports();
    expectSoundOrReported(code);
}

INSTANTIATE_TEST_SUITE_P(Quadrilaterals, FaceMeshGatePaving,
                         ::testing::Values(PavingCase{1, 1, 0.95}, PavingCase{1, 1, 1.25}, PavingCase{1, 1, 2.0},
                                           PavingCase{1, 4, 0.95}, PavingCase{1, 4, 1.25}, PavingCase{1, 4, 2.0},
                                           PavingCase{3, 1, 0.05}, PavingCase{3, 4, 0.05}));

// Quadrilateral paving of the quarter annulus at this size paved, inside a
// decomposed sub-region, a row whose front had pulled back over itself: one
// of its quadrilaterals was folded in (u, v), and the split of it left a
// folded triangle.  Such a row is no longer stored: the face answers 0 with a
// sound mesh.
TEST_F(FaceMeshGate, AFoldedTriangleIsNeverAnsweredWithZero)
{
    const int code = mesh(kGateModels[3], 4, 1, 0.016289, 0);
    EXPECT_EQ(code, 0) << reports();
    expectSoundOrReported(code);
}

// ---------------------------------------------------------------- every model, mesher and size

class FaceMeshGateMatrix : public FaceMeshGate, public ::testing::WithParamInterface<GateCase> {};

TEST_P(FaceMeshGateMatrix, AnswersASoundMeshOrAReportedFailure)
{
    const GateCase& c = GetParam();
    const GateModel& m = kGateModels[c.model];
    const int code = mesh(m, c.shape, c.option, m.size / c.divisor);
    expectSoundOrReported(code);
}

std::vector<GateCase> gateCases()
{
    std::vector<GateCase> cases;
    for (int model = 0; model < 4; ++model)
        for (int shape : {3, 4})
            for (int option : {0, 1, 4, 5, 6})
                for (int divisor : {1, 4, 8})
                    cases.push_back({model, shape, option, divisor});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceMeshGateMatrix, ::testing::ValuesIn(gateCases()), gateCaseName);

}  // namespace
