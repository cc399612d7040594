/*
 * Turns a ring of node numbers into the mesh vertices and edges that surround the region. The
 * numbers are first resolved to vertices, dropping those that sit on no vertex. Each vertex is
 * then joined to its successor by trying, in turn, something the two share, the edge between split
 * partners, and a walk along the face's first loop. The number of collected edges is checked
 * before they reach the caller's list. Failed lookups are thrown inside as int codes and leave as
 * return values, so the lists are meaningful only after a return of 0.
 */
#include "qorRegionContourLoop.h"

#include <algorithm>
#include <new>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CPassContourloop.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "qorMeshFaceAdjacency.h"
#include "qorSplitLineVertices.h"
#include "qorSubEdgeHelpers.h"
#include "qor_error.h"

int debugPointLabelCounter = 1000;

namespace {

// Asks both vertices for their partner lists, so the pair also counts when just one of them lists
// the other. Each list is cut to the number of entries filled in before it is searched.
bool areSplitPartnerVertices(IMeshVertex* a, IMeshVertex* b)
{
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        const int n = x->queryNumPartnerVertices();
        if (n <= 0)
            continue;
        std::vector<IMeshVertex*> partners(static_cast<std::size_t>(n), nullptr);
        partners.resize(static_cast<std::size_t>(std::clamp(x->getPartnerVertices(partners.data()), 0, n)));
        if (std::find(partners.begin(), partners.end(), y) != partners.end())
            return true;
    }
    return false;
}

}  // namespace

int collectLoopEdgesBetweenVertices(IMeshFace* face, IMeshVertex* first, IMeshVertex* second,
                                    std::vector<IMeshEdge*>& edges)
{
    try {
        if (face == nullptr)
            return 1;
        const int loopCount = face->queryNumLoops();
        if (loopCount <= 0)
            return 1;
        std::vector<IMeshLoop*> loops(static_cast<std::size_t>(loopCount), nullptr);
        loops.resize(static_cast<std::size_t>(std::clamp(face->getLoops(loops.data()), 0, loopCount)));
        int total = 0;
        for (IMeshLoop* loop : loops)
            total += loop != nullptr ? std::max(0, loop->queryNumEdges()) : 0;
        if (loops.empty() || loops.front() == nullptr || total <= 0)
            return 1;
        // The run holds at most the loop's pieces (sub-edges counted).
        int room = 0;
        std::vector<IMeshEdge*> loopEdges(static_cast<std::size_t>(loops.front()->queryNumEdges()), nullptr);
        loopEdges.resize(static_cast<std::size_t>(std::max(0, loops.front()->getEdges(loopEdges.data()))));
        for (IMeshEdge* edge : loopEdges)
            room += edge != nullptr ? std::max(1, edge->queryNumSubEdges()) : 1;
        // The collector is given no buffer length, so scratch must be large enough beforehand. On
        // a one-loop face with 4 edges, one of them cut into 3 sub-edges, room is 1 + 1 + 1 + 3 =
        // 6 and scratch gets 7 slots.
        std::vector<IMeshEdge*> scratch(static_cast<std::size_t>(std::max(room, total)) + 1, nullptr);
        int m = 0;
        const int code = CUtilMeshEdge::collectEdgesBetween(face, loops.front(), first, second, &m, scratch.data());
        if (code != 0)
            throw code;
        // An empty or implausibly long run is refused before anything is appended, so edges is
        // unchanged on a non-zero return.
        if (m <= 0 || m > 100 * total || static_cast<std::size_t>(m) > scratch.size())
            throw 1;
        edges.insert(edges.end(), scratch.begin(), scratch.begin() + m);
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int convertContourLoopToEdges(IMeshFace* virtualFace, const CPassContourloop& region,
                              std::vector<IMeshVertex*>& vertices, std::vector<IMeshEdge*>& edges)
{
    try {
        if (!CFeWorkSpace::hasInstance() || !CAppWorkSpace::hasInstance() || virtualFace == nullptr)
            return 1;
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        IMeshFace* base = virtualFace->queryBaseFace();
        const int nodeCount = std::min<int>(region.m_nNodes, static_cast<int>(region.m_NodeIds.size()));
        if (vertices.empty())
            vertices.reserve(static_cast<std::size_t>(std::max(0, nodeCount)));
        if (edges.empty())
            edges.reserve(static_cast<std::size_t>(std::max(0, nodeCount)));
        const bool isVirtual = virtualFace->isVirtual();

        std::vector<IMeshVertex*> found;
        for (int i = 0; i < nodeCount; ++i) {
            const int node = region.m_NodeIds[static_cast<std::size_t>(i)];
            int ownerVertex = 0, ownerEdge = 0;
            queryClusterNode(virtualFace, node, &ownerVertex, &ownerEdge, nullptr, nullptr);
            IMeshVertex* vertex = nullptr;
            // Without an owning vertex number the base face is asked directly. A vertex with id 0
            // counts as none, and the node is dropped from the ring.
            if (ownerVertex == 0) {
                vertex = base != nullptr ? base->queryNodeVertex(node) : nullptr;
                if (vertex == nullptr || vertex->queryId() == 0)
                    continue;
            } else if (isVirtual) {
                vertex = database->findMeshVertex(ownerVertex);
                if (vertex == nullptr && base != nullptr)
                    vertex = base->queryNodeVertex(node);
            } else {
                vertex = registry->findMeshVertex(ownerVertex);
            }
            if (vertex == nullptr)
                continue;
            found.push_back(vertex);
        }
        const int n = static_cast<int>(found.size());
        // Moves the label offset past this region's vertices: from 1000, with 4 vertices out of 6
        // nodes, it becomes max(1004, 10) = 1004.
        debugPointLabelCounter = std::max(debugPointLabelCounter + n, n + nodeCount);
        // The vertices are handed over before the edges are known, so they stay appended even if
        // joining a pair fails below.
        vertices.insert(vertices.end(), found.begin(), found.end());

        std::vector<IMeshEdge*> region_edges;
        int excess = 0;
        std::vector<IMeshEdge*> common;
        for (int l = 0; l < n; ++l) {
            IMeshVertex* a = found[static_cast<std::size_t>(l)];
            IMeshVertex* b = found[static_cast<std::size_t>((l + 1) % n)];
            int k = countCommonEdgesOfVertices(a, b);
            bool entities = false;
            if (k == 0) {
                k = countCommonEntitiesOfEdges(a, b);
                entities = true;
            }
            // The queries are not told the size of common. The floor of 100 also keeps common[0]
            // writable when k is 0, as the split partner case needs.
            common.assign(static_cast<std::size_t>(std::max(k, 100)), nullptr);
            k = entities ? queryCommonEntitiesOfEdges(a, b, common.data()) : queryCommonEdgesOfVertices(a, b, common.data());
            // Two vertices joined by two edges enclose the region by themselves. Treating the
            // pairs one by one would meet the same two candidates twice, so both edges are taken
            // at once.
            if (k == 2 && region_edges.empty() && n == 2) {
                edges.push_back(common[0]);
                edges.push_back(common[1]);
                return 0;
            }
            if (k == 0 && areSplitPartnerVertices(a, b)) {
                IMeshEdge* carrier = a->isVirtual() ? getHostEdgeOfVirtualVertex(a) : nullptr;
                if (carrier != nullptr && (carrier->isVirtual() || carrier->isSubEdge())) {
                    IMeshVertex* s = carrier->queryStartVertex();
                    IMeshVertex* e = carrier->queryEndVertex();
                    // The host edge counts only if it runs exactly from one partner to the other,
                    // in either direction; otherwise k stays 0 and the loop walk below takes over.
                    if ((s == a && e == b) || (s == b && e == a)) {
                        common[0] = carrier;
                        k = 1;
                    }
                }
            }
            if (k == 1) {
                region_edges.push_back(common[0]);
                continue;
            }
            std::vector<IMeshEdge*> run;
            const int code = collectLoopEdgesBetweenVertices(virtualFace, a, b, run);
            if (code != 0)
                throw code;
            if (run.empty())
                throw 1;
            region_edges.insert(region_edges.end(), run.begin(), run.end());
            excess += static_cast<int>(run.size()) - 1;
            if (k >= 2)
                region_edges.push_back(common[0]);
        }
        // Each pair accounts for one edge, and a run adds its surplus to excess. With 4 vertices
        // and one pair joined by a run of 3 edges, 3 + 3 = 6 must equal 4 + 2.
        if (static_cast<int>(region_edges.size()) != n + excess)
            throw 1;
        edges.insert(edges.end(), region_edges.begin(), region_edges.end());
        return 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}
