// A host meshes two planar faces through the flat interface with a report
// directory set: the request succeeds and ends with the surface-mesh run
// report on channel 1 (the mesh summary file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorReportChannels.h"

namespace {

// Runs one whole session through the flat interface: the report directory is set, the reference
// model and options are installed on the host, the library is started over the host's tables, and
// two faces are meshed. The report is then read back from the file of channel 1 and compared with
// the request and with the element counts the library gives. Those counts and the file name are
// fetched before qorEnd, while the session is still open.
TEST(MeshFacesReport, TwoTriangleFacesEndWithTheRunReport)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::threeFacesOnOneLine();
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = 0.25;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                      &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                      &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
              0);
    ASSERT_NE(qorReportDirectory(), nullptr);
    // The model has three faces by its name, but the request takes just the first two, so the
    // report must count 2 faces.
    int ids[] = {model.faces()[0].id, model.faces()[1].id};
    const int code = qorMeshFaces(2, ids);
    const int elements = qorQueryNumFaceElements(ids[0]) + qorQueryNumFaceElements(ids[1]);
    const char* name = qorLogFileName(1);
    ASSERT_NE(name, nullptr);
    // Closing the channel before the read means the file is compared after its writer has finished
    // with it.
    qorLogClose(1);
    const std::string text = qortest::readWholeFile(name);
    qorEnd();
    unsetenv("QOR_REPORT");
    // The checks run after qorEnd and on copies, so a failed expectation still leaves the library
    // ended and the variable removed.
    EXPECT_NE(text.find("\nNumber of faces to mesh = 2\n"), std::string::npos) << text;
    for (int id : ids)
        EXPECT_NE(text.find("Meshed Face Tag        = " + std::to_string(id) + "\n"), std::string::npos) << id;
    EXPECT_NE(text.find("\nAll faces meshed fine\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total Number of Elements = " + std::to_string(elements) + "\n"), std::string::npos) << text;
    EXPECT_GT(elements, 0);
    EXPECT_EQ(code, 0);
}

}  // namespace
