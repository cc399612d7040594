// A Mesh2DContext with a loaded boundary and free-map result records filled
// the way a meshing pass leaves them, for the transfer, gate and entry tests.
#ifndef QOR_TEST_FREEMAP_REGION_FIXTURE_H
#define QOR_TEST_FREEMAP_REGION_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "NodeMap2D.h"
#include "SM_alloc.h"
#include "qor_error.h"

// A free-map record whose arrays the test allocates and frees itself.
struct FreeMapResultRecord {
    FreeMapContext fmc;

    FreeMapResultRecord() = default;
    FreeMapResultRecord(const FreeMapResultRecord&) = delete;
    FreeMapResultRecord& operator=(const FreeMapResultRecord&) = delete;
    ~FreeMapResultRecord()
    {
        SM_free(fmc.nodeIds);
        SM_free(fmc.nodeU);
        SM_free(fmc.nodeV);
        SM_free(fmc.elementNumbers);
        SM_free(fmc.elementNodes);
        SM_free(fmc.boundaryIds);
        SM_free(fmc.boundaryU);
        SM_free(fmc.boundaryV);
        SM_free(fmc.boundaryW);
        SM_free(fmc.savedBoundaryU);
        SM_free(fmc.savedBoundaryV);
        SM_free(fmc.hardPointIds);
        SM_free(fmc.hardPointTags);
        SM_free(fmc.hardPointUV);
        for (FreeMapPatternLine& line : fmc.patternLines)
            SM_free(line.nodeIds);
    }

    template <class T>
    static T* copyOf(const std::vector<T>& values)
    {
        T* block = static_cast<T*>(SM_alloc(sizeof(T) * (values.empty() ? 1 : values.size())));
        if (!values.empty())
            std::memcpy(block, values.data(), sizeof(T) * values.size());
        return block;
    }

    void setBoundary(const std::vector<int>& ids, const std::vector<double>& u, const std::vector<double>& v)
    {
        fmc.boundaryCount = static_cast<int>(ids.size());
        fmc.boundaryIds = copyOf(ids);
        fmc.boundaryU = copyOf(u);
        fmc.boundaryV = copyOf(v);
        fmc.savedBoundaryU = copyOf(u);
        fmc.savedBoundaryV = copyOf(v);
    }
    void setNodes(const std::vector<int>& ids, const std::vector<double>& u, const std::vector<double>& v)
    {
        fmc.nodeCount = static_cast<int>(ids.size());
        fmc.nodeIds = copyOf(ids);
        fmc.nodeU = copyOf(u);
        fmc.nodeV = copyOf(v);
    }
    void setElements(int kind, const std::vector<int>& nodes)
    {
        fmc.elementKind = kind;
        fmc.elementCount = static_cast<int>(nodes.size()) / kind;
        std::vector<int> numbers;
        for (int e = 0; e < fmc.elementCount; ++e)
            numbers.push_back(e + 1);
        fmc.elementNumbers = copyOf(numbers);
        fmc.elementNodes = copyOf(nodes);
    }
};

// An m x n grid of unit cells on [0, m] x [0, n]: the ring of boundary
// nodes (ids 1.., counter-clockwise from the origin) and the interior nodes
// as a pass numbers them (from firstId, row by row), with quadrilaterals
// whose boundary corners are negative ids.
struct FreeMapGrid {
    int m = 0;
    int n = 0;
    std::vector<int> boundaryIds;
    std::vector<double> boundaryU, boundaryV;
    std::vector<int> nodeIds;
    std::vector<double> nodeU, nodeV;
    std::vector<int> quads;  // four signed ids per cell

    FreeMapGrid(int mValue, int nValue, int firstId, double scale = 1.0) : m(mValue), n(nValue)
    {
        std::vector<int> idAt(static_cast<std::size_t>((m + 1) * (n + 1)), 0);
        auto at = [this](int i, int j) { return j * (m + 1) + i; };
        int id = 0;
        auto ring = [&](int i, int j) {
            idAt[at(i, j)] = -(++id);
            boundaryIds.push_back(id);
            boundaryU.push_back(scale * i);
            boundaryV.push_back(scale * j);
        };
        for (int i = 0; i < m; ++i)
            ring(i, 0);
        for (int j = 0; j < n; ++j)
            ring(m, j);
        for (int i = m; i > 0; --i)
            ring(i, n);
        for (int j = n; j > 0; --j)
            ring(0, j);
        int next = firstId;
        for (int j = 1; j < n; ++j)
            for (int i = 1; i < m; ++i) {
                idAt[at(i, j)] = next;
                nodeIds.push_back(next++);
                nodeU.push_back(scale * i);
                nodeV.push_back(scale * j);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i) {
                quads.push_back(idAt[at(i, j)]);
                quads.push_back(idAt[at(i + 1, j)]);
                quads.push_back(idAt[at(i + 1, j + 1)]);
                quads.push_back(idAt[at(i, j + 1)]);
            }
    }
    int boundaryCount() const { return static_cast<int>(boundaryIds.size()); }
};

class FreeMapRegionTestBase : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        initMesh2DContext(&ctx);
    }
    void TearDown() override
    {
        idMapClear(&map);
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReferenceHostTestBase::TearDown();
    }

    // Loads the grid's ring into the context (next node id = ring count + 1)
    // and into the node map (tag 7), and its result into the record.
    void loadGrid(const FreeMapGrid& grid, FreeMapResultRecord& record)
    {
        std::vector<double> sizes(grid.boundaryIds.size(), 1.0);
        ctx.loadBoundaryNodes(grid.boundaryCount(), grid.boundaryIds.data(), grid.boundaryU.data(),
                              grid.boundaryV.data(), sizes.data());
        ctx.lastNodeId = grid.boundaryCount();
        for (int k = 0; k < grid.boundaryCount(); ++k) {
            Node2DRecord node;
            node.id = grid.boundaryIds[k];
            node.kind = 7;
            node.u = grid.boundaryU[k];
            node.v = grid.boundaryV[k];
            node.band = -1;
            nodeMapInsert(&map, node);
        }
        record.setBoundary(grid.boundaryIds, grid.boundaryU, grid.boundaryV);
        record.setNodes(grid.nodeIds, grid.nodeU, grid.nodeV);
        record.setElements(4, grid.quads);
        record.fmc.nextNodeId = grid.boundaryCount() + 1;
    }

    Mesh2DContext ctx;
    NodeMap2D map;
};

// Runs f and answers the code of the library error it raised, or 0.
template <class F>
int errorCodeOf(F&& f)
{
    try {
        f();
    } catch (const ::TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

#endif
