// Checks of remesher output meshes over the scripted toolkit: output meshes
// are built directly in the toolkit's store, and report channel 1 is
// captured.  Per-face reports need host faces in the driver's topology: a
// fixture can hand a face of the reference geometry over as a tessellation.
#ifndef QOR_TEST_REMESH_CHECKS_FIXTURE_H
#define QOR_TEST_REMESH_CHECKS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PXB_MeshToolkit.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPxbToolkit.h"
#include "qorVorbRemesherDriver.h"

class RemeshChecksTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        host.pxbLibraryLoader.on_loadLibrary = [] { return 0; };
        host.pxbLibraryLoader.on_getDispatchTableFunction = [] {
            return static_cast<TYX::CaeQor::IPxbLibraryLoader::DispatchTableFunction>(
                &qorhost::ScriptedPxbToolkit::getTables);
        };
    }
    void TearDown() override
    {
        meshes.clear();
        driver.reset();
        ReportCaptureTestBase::TearDown();
    }

    // A new, empty output mesh in the toolkit's store.
    qorhost::PxbMeshData& newMesh()
    {
        meshes.push_back(std::make_unique<PXB_MeshToolkit::SurfaceMesh>(&qorhost::ScriptedPxbToolkit::getTables));
        return *toolkit.liveMesh(meshes.back()->handle());
    }
    const PXB_MeshToolkit::SurfaceMesh& mesh() const { return *meshes.back(); }

    // A flat n x n grid of unit squares split into consistently oriented
    // triangles, scaled; vertex ids dense from 0, face ids from 0.
    qorhost::PxbMeshData& flatGrid(int n, double scale, unsigned tag = 1)
    {
        qorhost::PxbMeshData& data = newMesh();
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                data.vertex(static_cast<unsigned>(i + (n + 1) * j), scale * i, scale * j, 0.0);
        unsigned face = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const unsigned a = static_cast<unsigned>(i + (n + 1) * j), b = a + 1,
                               c = a + static_cast<unsigned>(n) + 2, d = a + static_cast<unsigned>(n) + 1;
                data.face(face++, a, b, c, tag);
                data.face(face++, a, c, d, tag);
            }
        return data;
    }

    // Hands the unit square over as a tessellation so that the driver knows
    // its face; answers the face and the tag its facets carry.
    IMeshFace* handOverUnitSquare(unsigned& faceTag)
    {
        use(qorhost::ReferenceGeometry::unitSquare());
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        driver = std::make_unique<qorVorbRemesherDriver>();
        EXPECT_EQ(0, driver->loadToolkit());
        EXPECT_EQ(0, driver->sendTessellationToRemesher({face}));
        // The face is the last topology appended with its id.
        const std::vector<int>& ids = driver->topologyIds();
        faceTag = 0;
        for (size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == face->queryId())
                faceTag = static_cast<unsigned>(k + 1);
        return face;
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    static int occurrences(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    qorhost::ScriptedPxbToolkit toolkit;
    std::vector<std::unique_ptr<PXB_MeshToolkit::SurfaceMesh>> meshes;
    std::unique_ptr<qorVorbRemesherDriver> driver = std::make_unique<qorVorbRemesherDriver>();
};

#endif
