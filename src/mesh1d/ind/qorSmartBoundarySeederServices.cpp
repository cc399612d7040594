// Seeding services for the multiblock decomposition and start locations on
// circular holes.
#include "qorSmartBoundarySeeder.h"

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "INode.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "qor_error.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The face's triangle map: the working map, else the one it was loaded with.
ITriangleMap* triangleMapOf(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    return map != nullptr ? map : face->getLoadedTriangleMap();
}

std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(face->queryNumLoops(), 0)), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<size_t>(std::max(face->getLoops(loops.data()), 0)));
    return loops;
}

}  // namespace

int qorSmartBoundarySeeder::mergeSubEdgesOfFaces(int count, IMeshFace* const* faces)
{
    try {
        if (CFeWorkSpace::getInstance() == nullptr || faces == nullptr || count <= 0)
            return 0;
        std::set<int> ids;
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                ids.insert(faces[i]->queryId());

        std::vector<IMeshEdge*> edges(static_cast<size_t>(countEdgesOfFaces(count, faces)), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<size_t>(queryEdgesOfFaces(count, faces, edges.data())));

        std::vector<IMeshEdge*> subEdges;
        std::vector<IMeshFace*> users;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            const int n = edge->queryNumSubEdges();
            if (n < 2)
                continue;
            subEdges.assign(static_cast<size_t>(n), nullptr);
            subEdges.resize(static_cast<size_t>(std::max(edge->getSubEdges(subEdges.data()), 0)));
            bool allInSet = true;
            for (IMeshEdge* sub : subEdges) {
                if (sub == nullptr)
                    continue;
                users.clear();
                sub->queryFaces(users);
                for (IMeshFace* user : users) {
                    IMeshFace* base = user != nullptr ? user->queryBaseFace() : nullptr;
                    if (base == nullptr)
                        base = user;
                    if (base != nullptr && ids.count(base->queryId()) == 0) {
                        allInSet = false;
                        break;
                    }
                }
                if (!allInSet)
                    break;
            }
            if (allInSet)
                CUtilMeshEdge::deleteSubEdges(edge, false);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int qorSmartBoundarySeeder::seedCircularFace(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    ITriangleMap* map = triangleMapOf(face);
    if (map == nullptr || face->queryNumLoops() != 1)
        return 0;
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    if (loops.size() != 1 || loops[0] == nullptr)
        return 0;

    double area = 0.0;
    map->Compute3DArea(&area);
    if (!(area > 0.0))
        return 0;
    const double radius = std::sqrt(area / kPi);
    const double perimeter = 2.0 * kPi * radius;
    const double s = face->queryMinElementSize();
    double d = 0.0;
    face->queryElementSize(&d);
    // A count is only meaningful for a positive element size.
    if (!(d > 0.0) || !std::isfinite(d))
        return 0;

    const double f = std::floor(perimeter / (1.1 * d));
    if (f < 1.0)
        return 0;
    const double g = perimeter / f;
    double h = std::floor(radius / d);
    while (h > 0.0 && s >= g / h)
        h -= 1.0;

    double n = f;
    if (f <= 6.0 && h == 0.0) {
        n = std::floor(4.0 * kPi * radius / (d + s));
    } else if (f <= 8.0 && h > 1.0 && g / h > 1.2 * s) {
        double l = 1.1;
        double m = 0.0;
        do {
            l *= 0.9;
            m = std::floor(perimeter / (l * d));
        } while (m < 9.0);
        double k = std::floor(l * radius / d);
        while (k > 0.0 && s >= g / k)
            k -= 1.0;
        n = k > 1.0 ? m : f;
    }
    int intervals = static_cast<int>(n);
    if (intervals < 1)
        return 0;
    loops[0]->distributeIntervals(1, 0, &intervals);
    return 0;
}

void qorSmartBoundarySeeder::setRoundFaceLoopIntervals(IMeshFace* face) { seedCircularFace(face); }

int qorSmartBoundarySeeder::collectBoundaryNodes(IMeshFace* face, std::vector<INode*>& nodes, std::vector<double>& uv,
                                                 int entityCount, IMeshGeometry* const* entities, int* positions)
{
    try {
        if (positions != nullptr)
            for (int k = 0; k < entityCount; ++k)
                positions[k] = -1;
        if (face == nullptr)
            return 0;
        std::vector<INode*> loopNodes;
        for (IMeshLoop* loop : loopsOf(face)) {
            const int n = loop != nullptr ? countLoopNodes(loop, false) : 0;
            if (n <= 0)
                continue;
            loopNodes.assign(static_cast<size_t>(n), nullptr);
            const int got = getLoopNodesFiltered(loop, loopNodes.data());
            for (int i = 0; i < got && i < n; ++i)
                nodes.push_back(loopNodes[static_cast<size_t>(i)]);
        }

        // The entities that are vertices, by their node, in entity order:
        // each occurrence of a node takes the first entity still waiting.
        std::map<INode*, std::deque<int>> waiting;
        if (entities != nullptr && positions != nullptr)
            for (int k = 0; k < entityCount; ++k)
                if (entities[k] != nullptr && entities[k]->queryDimension() == 0)
                    if (IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(entities[k]))
                        if (INode* node = vertex->queryNode())
                            waiting[node].push_back(k);

        uv.reserve(uv.size() + 2 * nodes.size());
        for (size_t j = 0; j < nodes.size(); ++j) {
            INode* node = nodes[j];
            auto it = node != nullptr ? waiting.find(node) : waiting.end();
            if (it != waiting.end() && !it->second.empty()) {
                positions[it->second.front()] = static_cast<int>(j);
                it->second.pop_front();
            }
            double location[2] = {0.0, 0.0};
            if (node != nullptr)
                get2dLocation(node, face, location);
            uv.push_back(location[0]);
            uv.push_back(location[1]);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

void qorSmartBoundarySeeder::findIdealStartVertices(IMeshFace* /*face*/, IMeshLoop* /*outer*/, IMeshLoop* /*hole*/,
                                                    int* /*count*/, int* /*edgeIds*/, std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSmartBoundarySeeder::findIdealStartVertexAlongAxis(IMeshFace* /*face*/, IMeshLoop* /*hole*/, int* /*edgeId*/,
                                                           std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSmartBoundarySeeder::findIdealStartVerticesFromCorners(IMeshFace* /*face*/, IMeshLoop* /*outer*/,
                                                              IMeshLoop* /*hole*/, int /*cornerCount*/,
                                                              const double* /*cornerUV*/, int* /*edgeIds*/,
                                                              std::vector<double>& /*points*/)
{
    QOR_NOT_YET_BUILT();
}
