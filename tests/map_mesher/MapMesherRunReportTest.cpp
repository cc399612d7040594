// The surface-mesh run report after a map request: a face left map-meshable
// counts as mismatched exactly when its opposite map sides carry different
// element counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "IMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"

namespace {

constexpr const char* kMismatchLine = "Number of faces where opposite edge counts don't match         = ";
constexpr const char* kMeshableLine = "Number of mapped-meshable faces                                = ";

// Three separate unit squares: the first with rails of 3 and 5 elements
// (the map request refuses it and leaves its map sides, which disagree),
// the second mapped, the third mapped and then standing as map-meshable
// with its sides agreeing.
TEST(MapMesherRunReport, OnlyAFaceWhoseOppositeSidesDisagreeIsCountedAsMismatched)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        const std::filesystem::path dir = qortest::freshTempDir();
        setenv("QOR_REPORT", dir.string().c_str(), 1);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25 * scale;
        const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::separateUnitSquares(3, 2).scaled(scale);
        auto run = std::make_unique<qorhost::FlatRun>(model, options);
        ASSERT_EQ(run->init(), 0);
        std::vector<int> ids = run->faceIds();
        ASSERT_EQ(ids.size(), 3u);
        const std::vector<int>& edges = model.faces()[0].loops[0].edges;
        ASSERT_EQ(edges.size(), 4u);
        const int rails[2][2] = {{edges[0], 3}, {edges[2], 5}};
        for (const auto& [edge, count] : rails) {
            QOR_TzEdgeDensityData density{};
            density.type = 0;
            density.value1 = count;
            density.value2 = 1.0;
            ASSERT_EQ(qorMeshEdgeDensity(edge, &density), 0);
        }
        // Some faces failing: the host is told the failure ("Failed to
        // mesh", no other code being recorded for the face), and the run's
        // line closes report channel 1, opened again for the report below.
        EXPECT_EQ(qorMapMeshFaces(3, ids.data()), 1);
        EXPECT_EQ(qorQueryNumFaceElements(ids[0]), 0);
        EXPECT_EQ(qorWasFaceMappedMeshed(ids[1]), 1);
        EXPECT_EQ(qorWasFaceMappedMeshed(ids[2]), 1);

        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        IMeshFace* faces[3] = {};
        for (int k = 0; k < 3; ++k) {
            faces[k] = factory->getMeshSurface(ids[static_cast<size_t>(k)], 0, 0);
            ASSERT_NE(faces[k], nullptr);
            ASSERT_TRUE(faces[k]->hasMapSides()) << k;
        }
        // The first and the third stand as map-meshable faces not meshed by
        // a mapped mesher.
        faces[0]->setMeshType(4);
        faces[2]->setMeshType(4);
        faces[2]->setMesherUsed(0);
        // The failed face's rails take their two counts again.
        for (const auto& [edge, count] : rails) {
            IMeshEdge* meshEdge = factory->getMeshEdge(edge);
            ASSERT_NE(meshEdge, nullptr);
            int fixed = count;
            meshEdge->setFixedIntervals(&fixed);
            ASSERT_EQ(meshEdge->queryIntervals(), count);
        }
        EXPECT_FALSE(faces[0]->areSideIntervalsMatched());
        EXPECT_TRUE(faces[2]->areSideIntervalsMatched());

        qorLogStart(1);
        EXPECT_EQ(qorPrintSurfaceMeshReport(3, faces), 0);
        const char* name = qorLogFileName(1);
        ASSERT_NE(name, nullptr);
        qorLogClose(1);
        const std::string text = qortest::readWholeFile(name);
        qorEnd();
        run.reset();
        unsetenv("QOR_REPORT");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        // The last report is the one asked for here.
        const size_t meshable = text.rfind(kMeshableLine);
        const size_t mismatch = text.rfind(kMismatchLine);
        ASSERT_NE(meshable, std::string::npos) << text;
        ASSERT_NE(mismatch, std::string::npos) << text;
        EXPECT_EQ(text.substr(meshable + std::string(kMeshableLine).size(), 2), "3\n");
        EXPECT_EQ(text.substr(mismatch + std::string(kMismatchLine).size(), 2), "1\n");
    }
}

}  // namespace
