// The mesh toolkit library as libqor sees it: loaded through the reference
// host's loader, reached only through the dispatch tables.
#ifndef QOR_TEST_PXB_TOOLKIT_FIXTURE_H
#define QOR_TEST_PXB_TOOLKIT_FIXTURE_H

#include <gtest/gtest.h>

#include "PxbDispatchTables.h"
#include "ReferenceHost.h"

#include <array>
#include <vector>

namespace pxbtest {

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, loader.loadLibrary()) << "toolkit file: " << loader.libraryFile;
        auto getter = loader.getDispatchTableFunction();
        ASSERT_NE(nullptr, getter);
        tables = getter();
        ASSERT_NE(nullptr, tables);
        mesh = tables->surfaceMesh;
        queries = mesh->queries;
        edits = mesh->edits;
        settings = tables->settings;
        remesher = tables->remesher;
    }

public:
    // A new surface mesh, destroyed with the test.
    PxbSurfaceMeshHandle newMesh()
    {
        const PxbSurfaceMeshHandle h = mesh->create(nullptr);
        EXPECT_NE(0u, h);
        m_meshes.push_back(h);
        return h;
    }
    // A new settings tree, destroyed with the test.
    PxbNode newSettings()
    {
        const PxbNode root = settings->create();
        EXPECT_NE(0u, root);
        m_trees.push_back(root);
        return root;
    }
protected:
    void TearDown() override
    {
        for (PxbSurfaceMeshHandle h : m_meshes)
            mesh->destroy(h);
        for (PxbNode n : m_trees)
            settings->destroy(n);
    }

public:
    bool addVertex(PxbSurfaceMeshHandle h, unsigned id, double x, double y, double z, unsigned tag = 0)
    {
        const double xyz[3] = {x, y, z};
        return edits->createVertex(h, id, xyz, tag);
    }
    bool addFace(PxbSurfaceMeshHandle h, unsigned id, unsigned a, unsigned b, unsigned c, unsigned tag = 1)
    {
        const unsigned v[3] = {a, b, c};
        return edits->createFace(h, id, v, tag);
    }
    std::array<unsigned, 3> faceCorners(PxbSurfaceMeshHandle h, unsigned id)
    {
        std::array<unsigned, 3> v{~0u, ~0u, ~0u};
        unsigned tag = 0;
        EXPECT_TRUE(queries->getFace(h, id, 3, 0, v.data(), &tag)) << "face " << id;
        return v;
    }
    // A square of side `side` in z = 0 as two triangles (vertex ids 0-3,
    // face ids 0 and 1, both tagged `tag`).
    void addSquare(PxbSurfaceMeshHandle h, double side, unsigned tag = 1)
    {
        addVertex(h, 0, 0, 0, 0);
        addVertex(h, 1, side, 0, 0);
        addVertex(h, 2, side, side, 0);
        addVertex(h, 3, 0, side, 0);
        addFace(h, 0, 0, 1, 2, tag);
        addFace(h, 1, 0, 2, 3, tag);
        mesh->commit(h);
    }

    qorhost::HostPxbLibraryLoader loader;
    const PxbDispatchTables* tables = nullptr;
    const PxbSurfaceMeshFunctions* mesh = nullptr;
    const PxbSurfaceMeshQueries* queries = nullptr;
    const PxbSurfaceMeshEdits* edits = nullptr;
    const PxbSettingsFunctions* settings = nullptr;
    const PxbRemesherFunctions* remesher = nullptr;

private:
    std::vector<PxbSurfaceMeshHandle> m_meshes;
    std::vector<PxbNode> m_trees;
};

}  // namespace pxbtest

#endif
