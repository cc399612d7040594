// The triangle input of one tetrahedral run: the three ways to fill it and
// the finishing step that turns node ids into node indices.
#include "qor_InpMesh_Tria.h"

#include <cstdio>
#include <exception>
#include <new>

#include "IElement.h"
#include "INode.h"

namespace {

// One non-null pointer or non-empty container is enough to make the record count as filled; the
// plain counts are not looked at. A new[] of length 0 still gives a non-null pointer, so a record
// built with zero nodes is refused a second construction too.
bool holdsData(const qor_InpMesh_Tria& r)
{
    return r.nodeIds || r.triangleIds || r.coordinates || r.hardPointFlags || r.hardPointSizes || !r.edges.empty() ||
           r.triangleNodes || r.nodeObjects || r.triangleObjects || !r.nodeIdIndex.empty() ||
           !r.triangleIdIndex.empty() || !r.nodeObjectIndex.empty();
}

// The search starts from 0, so negative ids such as the -1 of a null object never win: {-1, 7, 3}
// gives 7, and an empty list gives 0.
int32_t runningMax(const int32_t* ids, int count)
{
    int32_t largest = 0;
    for (int i = 0; i < count; ++i)
        if (ids[i] > largest)
            largest = ids[i];
    return largest;
}

void reportRefused(int code)
{
    std::printf("Error exception raised: qor_InpMesh_Tria::Constr()\n");
    std::printf("... trying to construct a non-null qor_InpMesh_Tria object... %d \n\n", code);
}

void reportAllocation(const std::exception& error)
{
    std::printf("Error exception raised: qor_InpMesh_Tria::Constr()\n");
    std::printf("... %s\n\n", error.what());
}

// Frees whatever a failed construction left, back to the empty record.
void clearRecord(qor_InpMesh_Tria& r)
{
    // delete[] accepts null, so a record whose filling stopped halfway through its allocations can
    // be handed in as it is.
    delete[] r.nodeIds;
    delete[] r.triangleIds;
    delete[] r.coordinates;
    delete[] r.hardPointFlags;
    delete[] r.hardPointSizes;
    delete[] r.triangleNodes;
    // Only the pointer arrays are freed here; the nodes and elements they point to are borrowed
    // and stay alive.
    delete[] r.nodeObjects;
    delete[] r.triangleObjects;
    // The pointers must go back to null because the destructor runs this function again on the
    // same record, and because holdsData would otherwise refuse a new filling.
    r.nodeIds = r.triangleIds = r.hardPointFlags = r.triangleNodes = nullptr;
    r.coordinates = r.hardPointSizes = nullptr;
    r.nodeObjects = nullptr;
    r.triangleObjects = nullptr;
    r.edges.clear();
    r.nodeIdIndex.clear();
    r.triangleIdIndex.clear();
    r.nodeObjectIndex.clear();
    r.nodeCount = r.hardPointCount = r.edgeCount = r.triangleCount = r.maxNodeId = r.maxTriangleId = 0;
}

}  // namespace

qor_InpMesh_Tria::~qor_InpMesh_Tria() { clearRecord(*this); }

// The caller's arrays are copied and may be released afterwards, but the node objects are kept by
// pointer. A refusal or a standard exception is printed and not passed on, so the caller can tell
// a failure only from the content of the record.
void qor_InpMesh_Tria::Constr(int nodeCountIn, int triangleCountIn, INode** nodes, const int* triangleNodeIds,
                              int hardPointCountIn)
{
    try {
        // This check comes before the first write, so a refused call leaves the existing data as
        // it was. That is why the int handler below does not clear the record.
        if (holdsData(*this))
            throw 1;
        // Negative counts have to stop here, since the casts to size_t below would turn -1 into a
        // huge length. A null array is accepted only together with a count of zero.
        if (nodeCountIn < 0 || triangleCountIn < 0 || (nodeCountIn > 0 && !nodes) ||
            (triangleCountIn > 0 && !triangleNodeIds))
            throw std::bad_array_new_length();
        nodeCount = nodeCountIn;
        triangleCount = triangleCountIn;
        // A hard point count out of range becomes 0 and is not clamped: with 10 nodes, 3 stays 3
        // but 12 gives 0.
        hardPointCount = hardPointCountIn > 0 && hardPointCountIn <= nodeCountIn ? hardPointCountIn : 0;
        nodeObjects = new INode*[static_cast<size_t>(nodeCount)];
        nodeIds = new int32_t[static_cast<size_t>(nodeCount)];
        for (int i = 0; i < nodeCount; ++i) {
            nodeObjects[i] = nodes[i];
            // A null node keeps its slot with the id -1, so positions in nodeIds and nodeObjects
            // match the caller's array.
            nodeIds[i] = nodes[i] ? nodes[i]->queryId() : -1;
        }
        triangleIds = new int32_t[static_cast<size_t>(triangleCount)];
        triangleNodes = new int32_t[3 * static_cast<size_t>(triangleCount)];
        for (int t = 0; t < triangleCount; ++t)
            triangleIds[t] = t;
        // These are still node ids; ConstrFinish replaces them in place with node positions.
        for (size_t k = 0; k < 3 * static_cast<size_t>(triangleCount); ++k)
            triangleNodes[k] = triangleNodeIds[k];
        maxNodeId = runningMax(nodeIds, nodeCount);
        maxTriangleId = runningMax(triangleIds, triangleCount);
        ConstrFinish();
    } catch (int code) {
        reportRefused(code);
    } catch (const std::exception& error) {
        reportAllocation(error);
        clearRecord(*this);
    }
}

// Triangle ids come from the element objects here. triangleNodes stays null, so ConstrFinish
// builds the lookup maps but has no connectivity to translate.
void qor_InpMesh_Tria::Constr(int nodeCountIn, int triangleCountIn, INode** nodes, IElement** triangles,
                              int hardPointCountIn)
{
    try {
        if (holdsData(*this))
            throw 1;
        if (nodeCountIn < 0 || triangleCountIn < 0 || (nodeCountIn > 0 && !nodes) || (triangleCountIn > 0 && !triangles))
            throw std::bad_array_new_length();
        nodeCount = nodeCountIn;
        triangleCount = triangleCountIn;
        hardPointCount = hardPointCountIn > 0 && hardPointCountIn <= nodeCountIn ? hardPointCountIn : 0;
        nodeObjects = new INode*[static_cast<size_t>(nodeCount)];
        nodeIds = new int32_t[static_cast<size_t>(nodeCount)];
        for (int i = 0; i < nodeCount; ++i) {
            nodeObjects[i] = nodes[i];
            nodeIds[i] = nodes[i] ? nodes[i]->queryId() : -1;
        }
        triangleObjects = new IElement*[static_cast<size_t>(triangleCount)];
        triangleIds = new int32_t[static_cast<size_t>(triangleCount)];
        for (int t = 0; t < triangleCount; ++t) {
            triangleObjects[t] = triangles[t];
            triangleIds[t] = triangles[t] ? triangles[t]->queryId() : -1;
        }
        maxNodeId = runningMax(nodeIds, nodeCount);
        maxTriangleId = runningMax(triangleIds, triangleCount);
        ConstrFinish();
    } catch (int code) {
        reportRefused(code);
    } catch (const std::exception& error) {
        reportAllocation(error);
        clearRecord(*this);
    }
}

void qor_InpMesh_Tria::ConstrFinish()
{
    try {
        // Without nodes or triangles there is nothing to resolve, and the maps stay as they are.
        if (nodeCount <= 0 || triangleCount <= 0)
            return;
        if (!nodeObjects && !triangleObjects && !nodeIds && !triangleIds && !coordinates && !triangleNodes)
            return;
        if (nodeObjects) {
            nodeObjectIndex.clear();
            nodeObjectIndex.reserve(static_cast<size_t>(nodeCount));
            // emplace keeps the first entry of a key, so an object listed twice maps to its lower
            // position. The id maps below treat duplicate ids the same way.
            for (int i = 0; i < nodeCount; ++i)
                nodeObjectIndex.emplace(nodeObjects[i], i);
        }
        nodeIdIndex.clear();
        nodeIdIndex.reserve(static_cast<size_t>(nodeCount));
        for (int i = 0; i < nodeCount; ++i) {
            // The id asked from the object goes first. The stored nodeIds serve null entries and
            // records filled from plain arrays, which have no node objects.
            if (nodeObjects && nodeObjects[i])
                nodeIdIndex.emplace(nodeObjects[i]->queryId(), i);
            else if (nodeIds)
                nodeIdIndex.emplace(nodeIds[i], i);
        }
        triangleIdIndex.clear();
        triangleIdIndex.reserve(static_cast<size_t>(triangleCount));
        for (int t = 0; t < triangleCount; ++t) {
            if (triangleObjects && triangleObjects[t])
                triangleIdIndex.emplace(triangleObjects[t]->queryId(), t);
            else if (triangleIds)
                triangleIdIndex.emplace(triangleIds[t], t);
        }
        if (triangleNodes)
            for (size_t k = 0; k < 3 * static_cast<size_t>(triangleCount); ++k) {
                // With node ids {10, 20, 30}, the triangle {30, 10, 20} becomes {2, 0, 1}, and an
                // id of 99 becomes -1. The result overwrites the ids, so this step may run only
                // once per filling: a second pass would look up positions as if they were ids.
                auto it = nodeIdIndex.find(triangleNodes[k]);
                triangleNodes[k] = it == nodeIdIndex.end() ? -1 : it->second;
            }
    } catch (const std::exception& error) {
        std::printf("Error exception raised: qor_InpMesh_Tria::ConstrFinish()\n");
        std::printf("... %s\n\n", error.what());
    } catch (int code) {
        std::printf("Error exception raised: qor_InpMesh_Tria::ConstrFinish()\n");
        std::printf("... catch( int iExp ), iExp=>%d\n\n", code);
    } catch (...) {
        std::printf("Error exception raised: qor_InpMesh_Tria::ConstrFinish()\n");
        std::printf("... catch(...)\n\n");
    }
}

// Unlike Constr, this function reports by throwing: the integer 1 for a filled record or a
// negative count, and the original exception when the filling itself fails.
void fillShellToVolumeBuffers(qor_InpMesh_Tria& r, int surfaceNodeCount, int triangleCount, const int* nodeIds,
                              const int* triangleIds, const double* surfaceCoordinates, const int* triangleNodeIds,
                              int hardPointCount, const double* hardPointCoordinates, const double* hardPointSizes,
                              const int* edgePairs, int edgeIntCount)
{
    if (holdsData(r))
        throw 1;
    if (surfaceNodeCount < 0 || triangleCount < 0 || hardPointCount < 0)
        throw 1;
    const int nodes = surfaceNodeCount + hardPointCount;
    try {
        r.nodeCount = nodes;
        r.hardPointCount = hardPointCount;
        r.triangleCount = triangleCount;
        r.nodeIds = new int32_t[static_cast<size_t>(nodes)];
        r.triangleIds = new int32_t[static_cast<size_t>(triangleCount)];
        r.coordinates = new double[3 * static_cast<size_t>(nodes)];
        r.hardPointFlags = new int32_t[static_cast<size_t>(nodes)];
        r.hardPointSizes = new double[static_cast<size_t>(nodes)];
        r.triangleNodes = new int32_t[3 * static_cast<size_t>(triangleCount)];
        for (int i = 0; i < nodes; ++i) {
            const bool hard = i >= surfaceNodeCount;
            // Hard points follow the surface nodes and are read with their own counter. With 4
            // surface nodes and 2 hard points, i = 5 gives h = 1, which reads
            // hardPointCoordinates[3] to [5].
            const int h = i - surfaceNodeCount;
            r.hardPointFlags[i] = hard ? 1 : 0;
            r.hardPointSizes[i] = hard ? (hardPointSizes ? hardPointSizes[h] : 0.0) : 0.0;
            for (int d = 0; d < 3; ++d) {
                const double* source = hard ? hardPointCoordinates : surfaceCoordinates;
                const int at = hard ? h : i;
                r.coordinates[3 * static_cast<size_t>(i) + static_cast<size_t>(d)] =
                    source ? source[3 * static_cast<size_t>(at) + static_cast<size_t>(d)] : 0.0;
            }
            // When nodeIds is given it must cover the hard points as well, because it is read for
            // all surface and hard positions. Without it, the triangles have to name nodes by
            // 0-based position.
            r.nodeIds[i] = nodeIds ? nodeIds[i] : i;
        }
        for (int t = 0; t < triangleCount; ++t)
            r.triangleIds[t] = triangleIds ? triangleIds[t] : t;
        for (size_t k = 0; k < 3 * static_cast<size_t>(triangleCount); ++k)
            r.triangleNodes[k] = triangleNodeIds ? triangleNodeIds[k] : -1;
        r.maxNodeId = runningMax(r.nodeIds, nodes);
        r.maxTriangleId = runningMax(r.triangleIds, triangleCount);
        if (edgePairs && edgeIntCount > 1) {
            // Integer division drops an unpaired last value: 5 ints give 2 pairs and 4 copied
            // values. The pairs stay as passed in, since ConstrFinish translates only
            // triangleNodes.
            r.edgeCount = edgeIntCount / 2;
            r.edges.assign(edgePairs, edgePairs + 2 * static_cast<size_t>(r.edgeCount));
        }
    } catch (...) {
        // Clearing before the rethrow leaves an empty record that a later call can fill.
        clearRecord(r);
        throw;
    }
    r.ConstrFinish();
}
