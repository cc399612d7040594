// The remesher driver over the scripted toolkit, on faces of the reference
// host: a driver loaded with a parameter block, the small meshes handed to
// it, and what report channel 1 received.
#ifndef QOR_TEST_REMESH_RUN_FIXTURE_H
#define QOR_TEST_REMESH_RUN_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceFacetFaces.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPxbToolkit.h"
#include "qorServices.h"
#include "qorVorbRemesherDriver.h"

class RemeshRunFixture : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<LoadedFaceTestBase>::SetUp();
        m_zScriptedRecord = host.services();
        m_zScriptedRecord.pzPxbLibraryLoader = &loader;
        qorServices::set(&m_zScriptedRecord);
    }

    // A driver with the toolkit loaded and the block set (element size 1
    // unless the edit changes it).
    std::unique_ptr<qorVorbRemesherDriver> loadedDriver(
        const std::function<void(qorRemeshParameters&)>& edit = nullptr)
    {
        auto driver = std::make_unique<qorVorbRemesherDriver>();
        EXPECT_EQ(driver->loadToolkit(), 0);
        qorRemeshParameters p;
        p.elementSize = 1.0;
        if (edit)
            edit(p);
        EXPECT_EQ(driver->setRemeshParameters(p), 0);
        return driver;
    }

    // The unit square of nodes 1 to 4 as two triangles of one mesh per id
    // given (the same two triangles for each), handed to the driver.
    static int sendSquare(qorVorbRemesherDriver& driver, std::vector<unsigned> meshIds = {7},
                          std::vector<unsigned> frozen = {})
    {
        std::vector<unsigned> ids = {1, 2, 3, 4};
        std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        std::vector<unsigned> tris, perMesh, quadsPerMesh;
        for (size_t m = 0; m < meshIds.size(); ++m) {
            tris.insert(tris.end(), {1, 2, 3, 1, 3, 4});
            perMesh.push_back(2);
            quadsPerMesh.push_back(0);
        }
        return driver.sendSurfaceMeshToRemesher(
            4, ids.data(), xyz.data(), static_cast<unsigned>(tris.size() / 3), tris.data(), 0, nullptr,
            static_cast<unsigned>(meshIds.size()), meshIds.data(), perMesh.data(), quadsPerMesh.data(), 0, nullptr,
            static_cast<unsigned>(frozen.size()), frozen.empty() ? nullptr : frozen.data());
    }

    // The faceted square of the reference host (2 by 2, segments a side)
    // as a mesh face.
    AMeshSurface* facetedSquare(int segments = 2)
    {
        qorhost::ReferenceGeometry g = qorhost::ReferenceFacetFaces::planarSquare(segments);
        g.withholdParameters = true;
        use(std::move(g));
        facets.install(host);
        return dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
    }

    // A scripted run answering status with a report.
    static qorhost::PxbScriptedRun scriptedRun(int status, std::vector<int> modelIds = {})
    {
        qorhost::PxbScriptedRun run;
        run.status = status;
        run.statusName = "scripted_status";
        run.message = status != 0 ? "scripted message" : "";
        run.modelIds = std::move(modelIds);
        return run;
    }

    static size_t occurrences(const std::string& text, const std::string& needle)
    {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
            ++n;
        return n;
    }

    qorhost::ScriptedPxbToolkit toolkit;
    qorhost::ScriptedPxbLibraryLoader loader;
    qorhost::ReferenceFacetFaces facets;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zScriptedRecord{};
};

#endif
