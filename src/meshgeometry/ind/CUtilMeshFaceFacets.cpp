// Host facets and frozen sections of a face turned into nodes and elements,
// and the per-node size values that go with them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "AMeshSurface.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "MeshFaceRecords.h"
#include "qorDebugDisplay.h"
#include "qorErrorReport.h"
#include "qorFacetLines.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Builds nodes, triangles and node sizes for a face from data that already exists instead of
// meshing it. For facets, the face's edges make their nodes first, loadFacets then finds those by
// id, adds the others and connects them, and mesh state 9 marks the face as loaded. For frozen
// sections, the stored points are projected onto the loaded triangle map and become hardline nodes
// carrying parameters and sizes. Node ids tie the steps together, since each one looks in
// CFeWorkSpace before it creates a node.
constexpr int kFrozenFacetState = 9;
// Thrown as a plain int by loadFacets; loadFacetDataAsFrozenData catches it, reports it and
// returns it.
constexpr int kFacetDataFailed = 93;
constexpr int kSurfaceKind = 1;
constexpr double kZeroSize = 1.1920928955078125e-7;  // 2^-23

// The facet points become the face's nodes (a point whose id is already a
// node, e.g. one the edge step made, keeps that node) and every facet a
// triangle of them.  A facet that names an id without a node, or whose
// nodes do not make a triangle, stops the load with code 93.
void loadFacets(AMeshSurface* face)
{
    IFace* geom = face->queryGeomFace();
    if (geom == nullptr)
        return;
    const int nFacets = geom->queryNumFacets();
    if (nFacets <= 0)
        return;
    const int nPoints = std::max(geom->queryNumFacetNodes(), 0);
    std::vector<int> ids(static_cast<size_t>(nPoints), 0);
    std::vector<double> xyz(3 * static_cast<size_t>(nPoints), 0.0);
    std::vector<double> uv(2 * static_cast<size_t>(nPoints), 0.0);
    std::vector<double> extras(3 * static_cast<size_t>(nPoints), 0.0);
    // Without points the load still goes on, and the facets are then built from nodes that already
    // exist.
    if (nPoints > 0)
        geom->queryFacetNodes(ids.data(), xyz.data(), uv.data(), extras.data());

    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (int i = 0; i < nPoints; ++i) {
        const int id = ids[static_cast<size_t>(i)];
        if (db->findNode(id) == nullptr)
            face->createNodeWithIdAtPoint(id, &xyz[3 * static_cast<size_t>(i)]);
    }

    std::vector<int> facets(3 * static_cast<size_t>(nFacets), 0);
    geom->queryFacets(facets.data());
    for (int f = 0; f < nFacets; ++f) {
        INode* nodes[3] = {};
        for (int k = 0; k < 3; ++k) {
            // Corner ids lie three to a facet, so facet 2 reads entries 6, 7 and 8.
            nodes[k] = db->findNode(facets[3 * static_cast<size_t>(f) + static_cast<size_t>(k)]);
            if (nodes[k] == nullptr)
                throw kFacetDataFailed;
        }
        if (face->createTriangle(nodes, false) == nullptr)
            throw kFacetDataFailed;
    }
}

}  // namespace

// Returns 0 when the face is loaded now or was already in state 9, 1 for a null or virtual face or
// an unexpected exception, and 93 for facets that cannot be built. A face without geometry or
// facets also ends in state 9, with no triangles created.
int CUtilMeshFace::loadFacetDataAsFrozenData(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    // A virtual face carries no facets of its own.
    AMeshSurface* surface = dynamic_cast<AMeshSurface*>(face);
    if (surface == nullptr)
        return 1;
    if (face->queryMeshState() == kFrozenFacetState)
        return 0;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    const int label = face->queryLabel();

    // Has to run before loadFacets, which would otherwise find no node under an edge point's id
    // and create it as a node of the face.
    for (IMeshEdge* edge : edges)
        if (edge != nullptr)
            CUtilMeshEdge::createEdgeNodesFromFacets(edge);

    int result = 0;
    try {
        loadFacets(surface);
        // Set only once loadFacets has returned without throwing, so a face that failed is not
        // taken for loaded by the state test on a later call.
        face->setMeshState(kFrozenFacetState);
        char line[64];
        std::snprintf(line, sizeof line, " ..... Face %d loaded frozen facet data \n", label);
        qorLogWrite(1, line);
        qorDebugShowFaceMesh3D(face);
        return 0;
    } catch (int code) {
        result = code;
    } catch (...) {
        result = 1;
    }
    if (result != 0)
        REPORT_WARNING("CUtilMeshFace::loadFacetDataAsFrozenData", result, label, kSurfaceKind);
    return result;
}

void CUtilMeshFace::loadFrozenSectionNodes(IMeshFace* face)
{
    if (face == nullptr || face->queryNumFaceLines() <= 0)
        return;
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr)
        return;
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    std::vector<int> sectionIds;
    face->getFaceLineIds(sectionIds);
    std::vector<double> projected;
    for (int sectionId : sectionIds) {
        const CFacetLine* section = face->findFaceLine(sectionId);
        if (section == nullptr || section->nodeIds.empty())
            continue;
        const size_t n = section->nodeIds.size();
        projected.assign(3 * n, 0.0);
        map->ProjectPointsClosest(static_cast<int>(n), section->points.data(), projected.data(), nullptr, nullptr);
        for (size_t k = 0; k < n; ++k) {
            const double* point = &projected[3 * k];
            double uv[2] = {0.0, 0.0};
            // The parameters come from the projected point, not the stored one, so they match the
            // position a new node is given.
            map->ProjectPointTo2D(point, uv, 0);
            // A hardline node of that id that exists already is taken.
            INode* node = db->findNode(section->nodeIds[k]);
            if (node == nullptr || !node->isHardlineNode())
                node = face->createHardlineNode(section->nodeIds[k], point);
            if (node == nullptr)
                continue;
            if (geometry != nullptr)
                node->setParametricLocation(geometry, uv);
            // A point without spacing (a one-point section) leaves the size
            // the node has; a spacing lowers it.
            const double spacing = k < section->spacings.size() ? section->spacings[k] : 0.0;
            if (spacing > 0.0)
                node->setFirstSize(spacing);
        }
        // Sections skipped above for want of points get no loop.
        createFacetLineLoop(face, sectionId);
    }
}

// Appends to the four vectors in step: entry i has its id in ids[i], its coordinates from points[3
// * i] and one value in each size vector. The result is the length of ids, so entries from before
// the call are counted, except during orphan patch remeshing, when it is 0 and nothing is added.
int CUtilMeshFace::collectSizedHardPoints(IMeshFace* face, std::vector<int>& ids, std::vector<double>& points,
                                          std::vector<double>& firstSizes, std::vector<double>& secondSizes)
{
    if (qorRunState::isOrphanPatchRemeshing())
        return 0;
    const int n = face != nullptr ? face->queryNumInteriorHardPoints() : 0;
    if (n > 0) {
        std::vector<int> hardIds(static_cast<size_t>(n), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
        std::vector<double> sizes(static_cast<size_t>(n), 0.0);
        const int got = std::clamp(face->queryInteriorHardPoints(hardIds.data(), xyz.data(), sizes.data()), 0, n);
        for (int i = 0; i < got; ++i) {
            const int id = hardIds[static_cast<size_t>(i)];
            double first = 0.0, second = 0.0;
            if (!qorOptionCache::queryEntitySizePair(id, &first, &second))
                first = second = 0.0;
            // Catches both a failed size lookup, set to 0 just above, and a first size of at most
            // 2^-23, about 1.2e-7. The second size is not tested and may be 0.
            if (first <= kZeroSize)
                continue;
            ids.push_back(id);
            points.insert(points.end(), &xyz[3 * static_cast<size_t>(i)], &xyz[3 * static_cast<size_t>(i)] + 3);
            firstSizes.push_back(first);
            secondSizes.push_back(second);
        }
    }
    return static_cast<int>(ids.size());
}

void CUtilMeshFace::resetFaceNodeSizes(IMeshFace* face)
{
    if (face == nullptr || !face->isMeshed())
        return;
    std::vector<INode*> nodes(static_cast<size_t>(std::max(face->queryNumAllNodes(), 0)), nullptr);
    // Trimmed to the number of nodes actually delivered, which may be lower than the count asked
    // for beforehand.
    nodes.resize(static_cast<size_t>(std::clamp(face->getAllNodes(nodes.data()), 0, static_cast<int>(nodes.size()))));
    for (INode* node : nodes) {
        if (node == nullptr)
            continue;
        node->setSecondSize(0.0);
        node->setFirstSize(0.0);
    }
}
