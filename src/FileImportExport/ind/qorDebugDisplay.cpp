/*
 * Turns mesh faces, node loops and triangle maps into flat arrays and passes them to the host's
 * debug drawing. A typical call checks its input and the debug switch, gathers ids, coordinates
 * and connectivity into local vectors, and returns the host's answer, or 0 when there is nothing
 * to show. Connectivity is laid out in rows of eight ids per element, with unused places left at
 * 0. The arrays last only until the call returns. The numbered map display and the medial curves
 * do not test the debug level, and carry a label counter from call to call.
 */
#include "qorDebugDisplay.h"

#include <algorithm>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorDebugWrappers.h"
#include "qorNodeLocation.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

// Row width of the connectivity handed to the host.
constexpr int kRowWidth = 8;

// Asked before anything is gathered, so a run without debugging pays only for this test. A true
// result also guarantees that the support object exists.
bool displayWanted()
{
    return qorServices::getDebugSupport() != nullptr && qorDebugLevel() != 0;
}

// The face's nodes; empty when it has none.
std::vector<INode*> nodesOf(IMeshFace* face)
{
    // A negative count is taken as 0. The buffer is sized from queryNumNodes and then cut to the
    // number getNodes reports, so unfilled entries at the end are dropped.
    std::vector<INode*> nodes(static_cast<size_t>(std::max(face->queryNumNodes(), 0)));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::max(face->getNodes(nodes.data()), 0)));
    return nodes;
}

// Node ids and model coordinates (three doubles each).
void gatherModelPoints(const std::vector<INode*>& nodes, std::vector<int>& ids, std::vector<double>& xyz)
{
    ids.resize(nodes.size());
    // Node i occupies places 3i to 3i + 2, so node 2 is at 6, 7 and 8. Callers pass empty vectors,
    // so the resize zeroes the places, and a null node shows as id 0 at the origin.
    xyz.resize(3 * nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        ids[i] = nodes[i] ? nodes[i]->queryId() : 0;
        if (nodes[i])
            nodes[i]->queryCoordinates(&xyz[3 * i]);
    }
}

}  // namespace

int qorDebugShowFaceMesh3D(IMeshFace* face)
{
    if (!face || !displayWanted())
        return 0;
    // Nodes, elements and the id sent to the host all come from the base face, so the connectivity
    // matches the node list.
    IMeshFace* base = face->queryBaseFace();
    if (!base)
        return 0;
    const std::vector<INode*> nodes = nodesOf(base);
    const int numElements = std::max(base->queryNumElements(), 0);
    if (nodes.empty() || numElements == 0)
        return 0;
    std::vector<int> ids;
    std::vector<double> xyz;
    gatherModelPoints(nodes, ids, xyz);

    std::vector<int> elementIds(static_cast<size_t>(numElements), 0);
    std::vector<int> nodesPerElement(static_cast<size_t>(numElements), 0);
    std::vector<int> connectivity(kRowWidth * static_cast<size_t>(numElements), 0);
    // The arrays have room for numElements entries, so a larger reported count is cut to that and
    // a negative one becomes 0.
    const int got = std::clamp(
        CUtilMeshFace::getElementConnectivity(base, elementIds.data(), nodesPerElement.data(), connectivity.data()), 0,
        numElements);
    if (got == 0)
        return 0;
    // A row holds eight node ids: an element with more nodes shows its first
    // eight, so the host never reads past its row.
    for (int e = 0; e < got; ++e)
        nodesPerElement[static_cast<size_t>(e)] = std::clamp(nodesPerElement[static_cast<size_t>(e)], 0, kRowWidth);

    // Comes after all the early returns, so a face with nothing to draw does not reset the
    // display.
    qorDebugResetDisplay();
    return qorDebugDrawElements3D(1, base->queryAppId(), static_cast<int>(nodes.size()), ids.data(), xyz.data(), got,
                                  elementIds.data(), nodesPerElement.data(), connectivity.data());
}

// Works on the given face itself, not its base face, because the 2D locations are looked up
// relative to that face.
int qorDebugShowFaceNodes2D(IMeshFace* face)
{
    if (!face || !displayWanted())
        return 0;
    const std::vector<INode*> nodes = nodesOf(face);
    if (nodes.empty())
        return 0;
    std::vector<int> ids(nodes.size());
    std::vector<double> uv(2 * nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        // A single null node or failed lookup gives up the whole picture with answer 1; nothing
        // has been drawn by then.
        if (!nodes[i] || !get2dLocation(nodes[i], face, &uv[2 * i]))
            return 1;
        ids[i] = nodes[i]->queryId();
    }
    return qorDebugDrawNodes2D(1, face->queryAppId(), static_cast<int>(nodes.size()), ids.data(), uv.data());
}

int qorDebugShowFaceNodes3D(IMeshFace* face)
{
    if (!face || !displayWanted())
        return 0;
    IMeshFace* base = face->queryBaseFace();
    if (!base)
        return 0;
    const std::vector<INode*> nodes = nodesOf(base);
    if (nodes.empty())
        return 0;
    std::vector<int> ids;
    std::vector<double> xyz;
    gatherModelPoints(nodes, ids, xyz);
    // The support object is used without a further null test because displayWanted has already
    // established it.
    return qorServices::getDebugSupport()->displayNodes3D(1, base->queryAppId(), static_cast<int>(nodes.size()),
                                                          ids.data(), xyz.data());
}

int qorDebugShowNodeLoopMesh(IMeshNodeLoopFamily* family)
{
    if (!family || !displayWanted())
        return 0;
    std::vector<INode*> nodes(static_cast<size_t>(std::max(family->queryNumNodes(), 0)));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::max(family->getNodes(nodes.data()), 0)));
    std::vector<IElement*> elements(static_cast<size_t>(std::max(family->queryNumElements(), 0)));
    if (!elements.empty())
        elements.resize(static_cast<size_t>(std::max(family->getElements(elements.data()), 0)));
    if (nodes.empty() || elements.empty())
        return 0;

    std::vector<int> ids;
    std::vector<double> xyz;
    gatherModelPoints(nodes, ids, xyz);

    // Both vectors start at zero. A null element skipped in the loop keeps id 0 and node count 0,
    // so the rows after it stay in step with their elements.
    std::vector<int> elementIds(elements.size());
    std::vector<int> nodesPerElement(elements.size());
    std::vector<int> connectivity(kRowWidth * elements.size(), 0);
    std::vector<INode*> elementNodes;  // reused for every element
    for (size_t e = 0; e < elements.size(); ++e) {
        IElement* element = elements[e];
        if (!element)
            continue;
        elementIds[e] = element->queryId();
        const int n = std::max(element->queryNumNodes(), 0);
        // The buffer only grows. Ids left from a larger element are not read, since the loop below
        // stops at the count for this one.
        if (elementNodes.size() < static_cast<size_t>(n))
            elementNodes.resize(static_cast<size_t>(n));
        const int got = n > 0 ? std::clamp(element->queryNodes(elementNodes.data()), 0, n) : 0;
        // An element with 10 nodes shows its first 8. Row e starts at 8e, so node 3 of element 2
        // goes to place 19.
        const int shown = std::min(got, kRowWidth);
        nodesPerElement[e] = shown;
        for (int k = 0; k < shown; ++k)
            if (INode* node = elementNodes[static_cast<size_t>(k)])
                connectivity[kRowWidth * e + static_cast<size_t>(k)] = node->queryId();
    }

    qorDebugResetDisplay();
    return qorDebugDrawElements3D(6, family->queryId(), static_cast<int>(nodes.size()), ids.data(), xyz.data(),
                                  static_cast<int>(elements.size()), elementIds.data(), nodesPerElement.data(),
                                  connectivity.data());
}

namespace {

// A triangle map's nodes and triangles as the display takes them; labels of
// node index i are firstLabel + i.
struct MapArrays {
    std::vector<int> ids;
    // Holds two values per node for parameters or three for space coordinates, as chosen by
    // gatherMap.
    std::vector<double> points;
    std::vector<int> elementIds;
    std::vector<int> nodesPerElement;
    std::vector<int> connectivity;
};

// False (nothing gathered) when the map has no nodes or no triangles, or
// lacks the coordinates or the triangles (the map's codes 96 and 97).
bool gatherMap(ITriangleMap* map, bool inSpace, int firstLabel, MapArrays& a)
{
    const int n = map->GetNumNodes();
    const int t = map->GetNumTriangles();
    if (n <= 0 || t <= 0)
        return false;
    const size_t width = inSpace ? 3 : 2;
    try {
        a.ids.resize(static_cast<size_t>(n));
        a.points.resize(width * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Labels follow the map's node order, so adding firstLabel to a node index in a
            // triangle gives that node's label.
            a.ids[static_cast<size_t>(i)] = firstLabel + i;
            double* p = &a.points[width * static_cast<size_t>(i)];
            if (inSpace)
                map->GetNodeCoords(i, p);
            else
                map->GetNodeParam(i, p);
        }
        a.elementIds.resize(static_cast<size_t>(t));
        a.nodesPerElement.assign(static_cast<size_t>(t), 3);
        a.connectivity.assign(kRowWidth * static_cast<size_t>(t), 0);
        for (int i = 0; i < t; ++i) {
            a.elementIds[static_cast<size_t>(i)] = i + 1;
            int* row = &a.connectivity[kRowWidth * static_cast<size_t>(i)];
            // The triangle's node indices go into the first three places of the row and are then
            // shifted to labels: with firstLabel 101, the triangle 0, 1, 2 becomes 101, 102, 103.
            // The other five places stay 0.
            map->GetTriangle(i, row);
            for (int k = 0; k < 3; ++k)
                row[k] += firstLabel;
        }
    } catch (int code) {
        // Any other code goes on to the caller. The arrays may be partly filled when false is
        // returned, so callers must not use them then.
        if (code == 96 || code == 97)
            return false;
        throw;
    }
    return true;
}

}  // namespace

// Draws the map in its 2D parameter plane. The tests run left to right, so the map is read only
// once it is known to exist and a display is wanted.
int qorDebugShowElements(int entityId, ITriangleMap* map)
{
    MapArrays a;
    if (!map || !displayWanted() || !gatherMap(map, false, 1, a))
        return 0;
    return qorDebugDrawElements(1, entityId, static_cast<int>(a.ids.size()), a.ids.data(), a.points.data(),
                                static_cast<int>(a.elementIds.size()), a.elementIds.data(), a.nodesPerElement.data(),
                                a.connectivity.data());
}

// Same steps as the 2D form, but with space coordinates, three per node.
int qorDebugShowElements3D(int entityId, ITriangleMap* map)
{
    MapArrays a;
    if (!map || !displayWanted() || !gatherMap(map, true, 1, a))
        return 0;
    return qorDebugDrawElements3D(1, entityId, static_cast<int>(a.ids.size()), a.ids.data(), a.points.data(),
                                  static_cast<int>(a.elementIds.size()), a.elementIds.data(),
                                  a.nodesPerElement.data(), a.connectivity.data());
}

// Lets several maps be shown with labels that do not overlap. Here nextLabel is the first free
// label: starting at 1 with 50 nodes, the map uses 1 to 50 and leaves 51.
int qorDebugShowElements3DNumbered(int entityId, int& nextLabel, ITriangleMap* map)
{
    auto* debug = qorServices::getDebugSupport();
    MapArrays a;
    if (!map || !debug || !gatherMap(map, true, nextLabel, a))
        return 0;
    const int answer = debug->displayMesh3D(1, entityId, static_cast<int>(a.ids.size()), a.ids.data(),
                                            a.points.data(), static_cast<int>(a.elementIds.size()),
                                            a.elementIds.data(), a.nodesPerElement.data(), a.connectivity.data());
    // Advances whatever the host answered, but stays unchanged on the early return above.
    nextLabel += static_cast<int>(a.ids.size());
    return answer;
}

// Here label is the last number used, not the next free one: with label 10, a record of 4 points
// gets 11 to 14 and leaves 14. Kind 2 draws polylines from the 2D points, and kind 3 shows the
// space points as nodes.
void qorDebugShowMedialCurves(int kind, int& label, const MedialEdgeList& records)
{
    if (kind != 2 && kind != 3)
        return;
    auto* debug = qorServices::getDebugSupport();
    std::vector<int> labels;
    for (const MedialEdgeRecord& record : records) {
        const int n = record.queryNumPoints();
        if (n <= 0)
            continue;
        labels.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            labels[static_cast<size_t>(i)] = label + 1 + i;
        // Advances before the point arrays are tested, so a record without the wanted array still
        // uses up its labels and both kinds number the records alike.
        label += n;
        if (kind == 2 && record.m_pdUV != nullptr)
            qorDebugDrawPolyline(-1, -1, n, labels.data(), record.m_pdUV, 0);
        else if (kind == 3 && record.m_pdXYZ != nullptr && debug != nullptr)
            debug->displayNodes3D(-1, -1, n, labels.data(), record.m_pdXYZ);
    }
}
