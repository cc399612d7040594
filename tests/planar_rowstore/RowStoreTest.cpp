// Copying produced rows into a working context, and whole copies of a
// working context.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Mesh2DContext.h"
#include "Mesh2DContextCopy.h"
#include "PaveRowStore.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

Mesh2DNode rowNode(int id, int tag, double u, double v, double size, int attribute)
{
    Mesh2DNode node;
    node.id = id;
    node.tag = tag;
    node.u = u;
    node.v = v;
    node.size = size;
    node.aux0 = -1;
    node.aux1 = -1;
    node.flags = attribute;
    return node;
}

Mesh2DElement rowElement(int count, int a, int b, int c, int d, int mark)
{
    Mesh2DElement element;
    element.nodeCount = count;
    element.nodes[0] = a;
    element.nodes[1] = b;
    element.nodes[2] = c;
    element.nodes[3] = d;
    element.kind = mark;
    return element;
}

// A context holding the unit square's corners 1..4 as boundary nodes.
struct SquareContext {
    Mesh2DContext context;
    SquareContext()
    {
        initMesh2DContext(&context);
        context.elementShape = 4;
        const int ids[4] = {1, 2, 3, 4};
        const double u[4] = {0, 1, 1, 0};
        const double v[4] = {0, 0, 1, 1};
        const double sizes[4] = {0.5, 0.5, 0.5, 0.5};
        context.loadBoundaryNodes(4, ids, u, v, sizes);
        context.lastNodeId = 4;
    }
    ~SquareContext()
    {
        context.clearMesh();
        freeMesh2DContext(&context);
    }
};

// Front nodes (kind 7) are in the context already; the others are added in
// order, numbered after the context's last id, with the given kind, their
// place, size and attribute.
TEST(RowStoreTest, RowNodesAreNumberedAfterTheContextsLastNode)
{
    SquareContext square;
    const std::vector<Mesh2DNode> row = {
        rowNode(1, 7, 0, 0, 0.5, 0),        rowNode(101, 0, 0.25, 0.5, 0.3, 0), rowNode(2, 7, 1, 0, 0.5, 0),
        rowNode(102, -1, 0.75, 0.5, 0.2, 3), rowNode(103, 2, 0.5, 0.75, 0.1, 1),
    };
    int code = -1;
    EXPECT_EQ(storeRowNodes(&square.context, row, 5, &code), 0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(square.context.nodes.size(), 7u);
    EXPECT_EQ(square.context.lastNodeId, 7);
    const struct {
        int id;
        double u, v, size;
        int attribute;
    } expected[] = {{5, 0.25, 0.5, 0.3, 0}, {6, 0.75, 0.5, 0.2, 3}, {7, 0.5, 0.75, 0.1, 1}};
    for (int k = 0; k < 3; ++k) {
        const Mesh2DNode& node = square.context.nodes[static_cast<size_t>(4 + k)];
        EXPECT_EQ(node.id, expected[k].id);
        EXPECT_EQ(node.tag, 5);
        EXPECT_EQ(node.u, expected[k].u);
        EXPECT_EQ(node.v, expected[k].v);
        EXPECT_EQ(node.size, expected[k].size);
        EXPECT_EQ(node.flags, expected[k].attribute);
        int id = expected[k].id;
        double u = 0, v = 0;
        EXPECT_EQ(square.context.nodeAccess(1, &id, nullptr, &u, &v, nullptr), 0) << "indexed";
    }
    // Nothing to add: the context is unchanged.
    EXPECT_EQ(storeRowNodes(&square.context, {rowNode(3, 7, 1, 1, 0.5, 0)}, 0, &code), 0);
    EXPECT_EQ(square.context.nodes.size(), 7u);
}

// Four nodes with a fourth id above 0 make a quadrilateral, anything else a
// triangle of the first three; the first element stored for a record takes
// its mark; numbering continues the context's.
TEST(RowStoreTest, RowElementsAreQuadrilateralsOrTriangles)
{
    SquareContext square;
    int code = -1;
    ASSERT_EQ(storeRowNodes(&square.context, {rowNode(0, 0, 0.5, 0.5, 0.5, 0)}, 0, &code), 0);
    const std::vector<Mesh2DElement> row = {
        rowElement(4, 1, 2, 5, 4, 2),   // quadrilateral
        rowElement(4, 2, 3, 5, 0, 1),   // four nodes, fourth id 0: triangle
        rowElement(3, 3, 4, 5, 9, 3),   // three nodes: the fourth id is not read
        rowElement(4, 4, 5, 3, -2, 0),  // negative fourth id: triangle
    };
    EXPECT_EQ(storeRowElements(&square.context, row, &code), 0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(square.context.elements.size(), 4u);
    const int counts[4] = {4, 3, 3, 3};
    const int marks[4] = {2, 1, 3, 0};
    for (int k = 0; k < 4; ++k) {
        const Mesh2DElement& element = square.context.elements[static_cast<size_t>(k)];
        EXPECT_EQ(element.id, k + 1);
        EXPECT_EQ(element.nodeCount, counts[k]) << k;
        EXPECT_EQ(element.kind, marks[k]) << k;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(element.nodes[i], row[static_cast<size_t>(k)].nodes[i]) << k;
    }
    EXPECT_EQ(square.context.elements[0].nodes[3], 4);
    EXPECT_EQ(square.context.lastElementId, 4);
}

// A quadrilateral of four boundary nodes with a straight corner is stored as
// two triangles when triangles are allowed; the first takes the mark.
TEST(RowStoreTest, DegenerateBoundaryQuadrilateralIsSplit)
{
    Mesh2DContext context;
    initMesh2DContext(&context);
    context.allowTriangles = 1;
    const int ids[4] = {1, 2, 3, 4};
    const double u[4] = {0, 1, 2, 1};
    const double v[4] = {0, 0, 0, 1};
    const double sizes[4] = {1, 1, 1, 1};
    context.loadBoundaryNodes(4, ids, u, v, sizes);
    int code = -1;
    EXPECT_EQ(storeRowElements(&context, {rowElement(4, 1, 2, 3, 4, 2)}, &code), 0);
    ASSERT_EQ(context.elements.size(), 2u);
    EXPECT_EQ(context.elements[0].nodeCount, 3);
    EXPECT_EQ(context.elements[0].kind, 2);
    EXPECT_EQ(context.elements[1].kind, -1);
    context.clearMesh();
    freeMesh2DContext(&context);
}

// A copy holds every setting, its own lists, index and owned arrays: changing
// or releasing one leaves the other whole.
TEST(RowStoreTest, ContextCopyIsWholeAndIndependent)
{
    SquareContext square;
    Mesh2DContext& source = square.context;
    int code = 0;
    storeRowNodes(&source, {rowNode(0, 0, 0.5, 0.5, 0.25, 0)}, 0, &code);
    storeRowElements(&source, {rowElement(3, 1, 2, 5, 0, 1)}, &code);
    source.faceId = 42;
    source.elementSize = 0.75;
    source.paverFirst = 1;
    source.patternFlags[2] = 1;
    source.referenceSize = 3.5;
    source.targetSize = 0.2;
    source.cornerCount = 4;
    source.cornerUV[3][1] = 9.0;
    source.pointCount = 2;
    source.pointIds = static_cast<int32_t*>(SM_alloc(2 * sizeof(int32_t)));
    source.pointTags = static_cast<int32_t*>(SM_alloc(2 * sizeof(int32_t)));
    source.pointUV = static_cast<double*>(SM_alloc(4 * sizeof(double)));
    source.pointIds[0] = 11;
    source.pointIds[1] = 12;
    source.pointTags[0] = source.pointTags[1] = 0;
    for (int k = 0; k < 4; ++k)
        source.pointUV[k] = 0.1 * (k + 1);

    Mesh2DContext copy;
    initMesh2DContext(&copy);
    // Whatever the copy held before goes.
    copy.nodes.push_back(rowNode(99, 0, 0, 0, 0, 0));
    copy.hardPointCount = 1;
    copy.hardPointIds = static_cast<int32_t*>(SM_alloc(sizeof(int32_t)));
    copy.hardPointTags = static_cast<int32_t*>(SM_alloc(sizeof(int32_t)));
    copy.hardPointUV = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    copyMesh2DContext(&copy, &source);

    EXPECT_EQ(copy.faceId, 42);
    EXPECT_EQ(copy.elementSize, 0.75);
    EXPECT_EQ(copy.paverFirst, 1);
    EXPECT_EQ(copy.patternFlags[2], 1);
    EXPECT_EQ(copy.referenceSize, 3.5);
    EXPECT_EQ(copy.targetSize, 0.2);
    EXPECT_EQ(copy.cornerUV[3][1], 9.0);
    EXPECT_EQ(copy.lastNodeId, source.lastNodeId);
    EXPECT_EQ(copy.lastElementId, source.lastElementId);
    EXPECT_EQ(copy.hardPointCount, 0);
    EXPECT_EQ(copy.hardPointIds, nullptr);
    ASSERT_EQ(copy.nodes.size(), source.nodes.size());
    ASSERT_EQ(copy.elements.size(), source.elements.size());
    EXPECT_EQ(copy.nodeIndex, source.nodeIndex);
    ASSERT_EQ(copy.pointCount, 2);
    ASSERT_NE(copy.pointIds, source.pointIds);
    ASSERT_NE(copy.pointUV, source.pointUV);
    EXPECT_EQ(copy.pointIds[1], 12);
    EXPECT_EQ(copy.pointUV[3], 0.4);

    // Work on the copy does not reach the source.
    storeRowNodes(&copy, {rowNode(0, 0, 0.25, 0.25, 0.25, 0)}, 0, &code);
    copy.nodes[0].u = -1.0;
    EXPECT_EQ(source.nodes.size(), 5u);
    EXPECT_EQ(source.nodes[0].u, 0.0);
    EXPECT_EQ(source.nodeIndex.size(), 5u);
    copy.clearMesh();
    freeMesh2DContext(&copy);
    EXPECT_EQ(source.pointIds[0], 11);
    EXPECT_EQ(source.pointUV[0], 0.1);
    EXPECT_EQ(source.elements.size(), 1u);

    // Copying a context onto itself or from nothing changes nothing.
    copyMesh2DContext(&source, &source);
    copyMesh2DContext(&source, nullptr);
    EXPECT_EQ(source.nodes.size(), 5u);
    EXPECT_EQ(source.pointCount, 2);
}

// Exhausted memory while copying raises 28 and leaves the target as it was.
TEST(RowStoreTest, ContextCopyFailingForMemoryLeavesTheTarget)
{
    SquareContext square;
    square.context.pointCount = 1;
    square.context.pointIds = static_cast<int32_t*>(SM_alloc(sizeof(int32_t)));
    square.context.pointTags = static_cast<int32_t*>(SM_alloc(sizeof(int32_t)));
    square.context.pointUV = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    square.context.pointIds[0] = 5;
    Mesh2DContext target;
    initMesh2DContext(&target);
    target.faceId = 3;
    target.nodes.push_back(rowNode(8, 0, 0, 0, 0, 0));
    SM_test_fail_allocation_after(1);
    try {
        copyMesh2DContext(&target, &square.context);
        ADD_FAILURE() << "expected the out-of-memory error";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(target.faceId, 3);
    ASSERT_EQ(target.nodes.size(), 1u);
    EXPECT_EQ(target.nodes[0].id, 8);
    EXPECT_EQ(target.pointIds, nullptr);
    target.clearMesh();
    freeMesh2DContext(&target);
}

}  // namespace
