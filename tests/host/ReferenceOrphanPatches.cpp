/*
 * Builds small flat element patches with their id maps, and the two-face geometry that matches the
 * split square. Each patch factory fills its id lists first and calls buildIdMaps last, because
 * the maps are derived from those lists and do not follow later changes.
 */
#include "ReferenceOrphanPatches.h"

namespace qorhost {

QOR_TzBoundaryFrozenElementEdgeData ReferenceOrphanPatch::frozenEdges()
{
    QOR_TzBoundaryFrozenElementEdgeData record{};
    // Two node ids make one edge, so six entries give 3 edges. The record borrows the vector's
    // storage, which may move when frozenPairs grows.
    record.iNumEdges = static_cast<int32_t>(frozenPairs.size() / 2);
    record.piNodePairs = frozenPairs.empty() ? nullptr : frozenPairs.data();
    return record;
}

void ReferenceOrphanPatch::buildIdMaps()
{
    // Clearing first lets the maps be rebuilt without stale ids. Element ids {21, 22} give
    // elementIndex[22] = 2 and elementId[2] = 22.
    nodeIndex.clear();
    nodeId.clear();
    elementIndex.clear();
    elementId.clear();
    for (int i = 0; i < numNodes(); ++i) {
        nodeIndex[nodeIds[i]] = i + 1;
        nodeId[i + 1] = nodeIds[i];
    }
    for (int i = 0; i < numElements(); ++i) {
        elementIndex[elementIds[i]] = i + 1;
        elementId[i + 1] = elementIds[i];
    }
}

namespace {

ReferenceOrphanPatch unitSquareNodes(int patchId)
{
    ReferenceOrphanPatch patch;
    patch.patchId = patchId;
    patch.nodeIds = {1, 2, 3, 4};
    patch.xyz = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0};
    patch.definition.iElementShape = 4;
    patch.definition.dElementSize = 0.2;
    return patch;
}

}  // namespace

ReferenceOrphanPatch ReferenceOrphanPatch::unitSquareQuad()
{
    ReferenceOrphanPatch patch = unitSquareNodes(7);
    patch.elementIds = {11};
    patch.nodesPerElement = {4};
    patch.connectivity = {1, 2, 3, 4};
    patch.buildIdMaps();
    return patch;
}

ReferenceOrphanPatch ReferenceOrphanPatch::twoTriangles()
{
    ReferenceOrphanPatch patch = unitSquareNodes(8);
    patch.definition.iElementShape = 3;
    patch.elementIds = {21, 22};
    patch.nodesPerElement = {3, 3};
    patch.connectivity = {1, 2, 3, 99, 1, 3, 4, 99};
    patch.buildIdMaps();
    return patch;
}

ReferenceGeometry ReferenceOrphanPatch::twoTriangleFaces()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0.0, 0.0, 0.0);
    const int b = g.addVertex(1.0, 0.0, 0.0);
    const int c = g.addVertex(1.0, 1.0, 0.0);
    const int d = g.addVertex(0.0, 1.0, 0.0);
    const int ab = g.addLine(a, b, 1);
    const int bc = g.addLine(b, c, 1);
    const int ca = g.addLine(c, a, 1);
    const int cd = g.addLine(c, d, 1);
    const int da = g.addLine(d, a, 1);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {ca, 1}}});
    // The line ca was added from c to a, so this loop takes it with -1 to run a, c, d and back to
    // a.
    g.addPlanarFace({{{ca, -1}, {cd, 1}, {da, 1}}});
    return g;
}

ReferenceOrphanPatch ReferenceOrphanPatch::grid4x4()
{
    ReferenceOrphanPatch patch;
    patch.patchId = 9;
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i) {
            patch.nodeIds.push_back(5 * j + i + 1);
            patch.xyz.insert(patch.xyz.end(), {static_cast<double>(i), static_cast<double>(j), 0.0});
        }
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Lower left node of the cell; a row holds 5 nodes, so a + 5 lies above it. For i = 1,
            // j = 2 this is 12, the corners are 12, 13, 18, 17 and the element is 110.
            const int a = 5 * j + i + 1;
            patch.elementIds.push_back(101 + 4 * j + i);
            patch.nodesPerElement.push_back(4);
            patch.connectivity.insert(patch.connectivity.end(), {a, a + 1, a + 6, a + 5});
        }
    patch.definition.iElementShape = 4;
    patch.definition.dElementSize = 0.5;
    patch.buildIdMaps();
    return patch;
}

}  // namespace qorhost
