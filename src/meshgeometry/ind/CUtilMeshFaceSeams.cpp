// Seam and scar edges of a face: master/slave queries and seam refinement.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElementEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorEdgeSizeRatio.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "qor_error.h"

namespace {

// Finds the seam edges of a mesh face, meaning master edges paired with a slave edge whose nodes
// are copies, and refines the mesh along them. Data runs in one direction: mesh edges become
// ordered node pairs, pairs become a set of element edges, and refinement splits the long ones and
// mirrors each new node onto the slave edge. Node order along a mesh edge is the shared state that
// matters, because neighbours in that list are taken as the ends of one element edge. Separate
// queries decide whether a scar node belongs to a face and update mid-node parameters near the
// boundary.
constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshFace";
// A seam element edge longer than this many times its mean node size is
// split (a rounded square root of two, as the remesher uses).
constexpr double kSeamSplitRatio = 1.4142;

// Reports only when the checking level is nonzero, so callers still have to handle the failed case
// themselves.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// The first call gives the buffer size and the second fills it. The clamp keeps the result within
// the buffer, but entries may still be null, so callers test each one.
std::vector<IMeshEdge*> edgesOfFace(IMeshFace* face)
{
    const int count = face->queryNumEdges();
    if (count <= 0)
        return {};
    std::vector<IMeshEdge*> edges(static_cast<size_t>(count), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, count)));
    return edges;
}

// Stricter than hasSlaveEdge() alone: the slave must exist and be a node-copy slave. Null edges
// give false.
bool hasSeamSlave(IMeshEdge* edge)
{
    if (!edge || !edge->hasSlaveEdge())
        return false;
    IMeshEdge* slave = edge->querySlaveEdge();
    return slave && slave->isNodeCopySlave();
}

bool isMasterMeshEdge(IMeshGeometry* geometry)
{
    auto* edge = dynamic_cast<IMeshEdge*>(geometry);
    return edge && edge->hasSlaveEdge();
}

// Whether one of the master edges meeting at the vertex is used by the face.
bool faceUsesMasterEdgeAt(IMeshFace* face, IMeshVertex* vertex)
{
    const int count = vertex->queryNumEdges();
    if (count <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(count), nullptr);
    const int got = std::clamp(vertex->getEdges(edges.data()), 0, count);
    std::vector<IMeshFace*> faces;
    for (int i = 0; i < got; ++i) {
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (!edge || !edge->hasSlaveEdge())
            continue;
        const int numFaces = edge->queryNumFaces();
        if (numFaces <= 0)
            continue;
        // The buffer is reused for each edge, so it is reset here, and the search below stops at
        // the number of faces this edge returned.
        faces.assign(static_cast<size_t>(numFaces), nullptr);
        const int gotFaces = std::clamp(edge->getFaces(faces.data()), 0, numFaces);
        if (std::find(faces.begin(), faces.begin() + gotFaces, face) != faces.begin() + gotFaces)
            return true;
    }
    return false;
}

bool isFaceAroundVertex(IMeshFace* face, IMeshVertex* vertex)
{
    const int count = queryFacesAroundVertex(vertex, nullptr);
    if (count <= 0)
        return false;
    std::vector<IMeshFace*> faces(static_cast<size_t>(count), nullptr);
    const int got = std::clamp(queryFacesAroundVertex(vertex, faces.data()), 0, count);
    return std::find(faces.begin(), faces.begin() + got, face) != faces.begin() + got;
}

// The node's (u,v) on the face through its slave copy when it has one.
void slaveSideLocation(INode* node, IMeshFace* face, double* uv)
{
    INode* slave = node->querySlaveScarNode();
    get2dLocation(slave ? slave : node, face, uv);
}

}  // namespace

// The caller's array must have room for every edge of the face. Any slave qualifies an edge here,
// not just a node-copy slave.
int CUtilMeshFace::getMasterEdges(IMeshFace* face, IMeshEdge** out)
{
    if (!face)
        return 0;
    int n = 0;
    for (IMeshEdge* edge : edgesOfFace(face))
        if (edge && edge->hasSlaveEdge())
            out[n++] = edge;
    return n;
}

// Only a face whose geometry face uses an edge twice can have a seam: its
// seam masters are the masters with a seam slave that more than one face
// uses.
bool CUtilMeshFace::getSeamMasterEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges)
{
    if (!face)
        return false;
    IFace* geom = face->queryGeomFace();
    if (!geom || !geom->hasRepeatedEdge())
        return false;
    const std::vector<IMeshEdge*> all = edgesOfFace(face);
    edges.reserve(edges.size() + all.size());
    // The list is appended to, so the result tells whether this call added something, not whether
    // the list is non-empty.
    const size_t before = edges.size();
    for (IMeshEdge* edge : all)
        if (hasSeamSlave(edge) && edge->queryNumFaces() >= 2)
            edges.push_back(edge);
    return edges.size() > before;
}

// Appends one pair per element edge, running in the direction in which the face uses the mesh
// edge. With sorted nodes A, B, C, sense 1 gives (A,B), (B,C); any other sense gives (C,B), (B,A).
void CUtilMeshFace::getSeamMasterNodePairs(IMeshFace* face, std::vector<std::pair<INode*, INode*>>& pairs)
{
    if (!face)
        return;
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : edgesOfFace(face)) {
        if (!hasSeamSlave(edge))
            continue;
        const int sense = face->queryEdgeSense(edge);
        // Must come before the nodes are read, since unsorted neighbours would not be the ends of
        // a common element edge.
        edge->sortNodes();
        const int count = edge->queryNumNodes();
        if (count < 2)
            continue;
        nodes.assign(static_cast<size_t>(count), nullptr);
        const int n = std::clamp(edge->getNodes(nodes.data()), 0, count);
        if (sense == 1) {
            for (int k = 0; k + 1 < n; ++k)
                pairs.emplace_back(nodes[static_cast<size_t>(k)], nodes[static_cast<size_t>(k + 1)]);
        } else {
            for (int j = n - 1; j >= 1; --j)
                pairs.emplace_back(nodes[static_cast<size_t>(j)], nodes[static_cast<size_t>(j - 1)]);
        }
    }
}

// Returns 0 on success or when there is nothing to do, and 1 when a pair has no element edge
// between its nodes. Edges found before the failure stay in the set.
int CUtilMeshFace::getSeamElementEdges(IMeshFace* face, ElementEdgeIdSet& edges)
{
    if (!face || !face->isTessellationChanged())
        return 0;
    std::vector<std::pair<INode*, INode*>> pairs;
    getSeamMasterNodePairs(face, pairs);
    try {
        for (const auto& [a, b] : pairs) {
            IElementEdge* common = getElementEdgeBetweenNodes(a, b);
            if (!common) {
                check(false, __LINE__, "pCommonElementEdge");
                // Caught just below and turned into the return value 1; exceptions of other types
                // pass through to the caller.
                throw 1;
            }
            edges.insert(common);
        }
    } catch (int) {
        return 1;
    }
    return 0;
}

// A null node or one without scar partners counts as on the face. Otherwise the node's place on a
// vertex or an edge decides which test applies.
bool CUtilMeshFace::isScarNodeOnFace(IMeshFace* face, INode* node)
{
    if (!node)
        return true;
    INode* slave = node->querySlaveScarNode();
    INode* master = node->queryMasterScarNode();
    if (!slave && !master)
        return true;
    // A node with a master is itself the slave of the pair; without one it is the master and its
    // slave was found above.
    if (master) {
        slave = node;
    } else {
        master = node;
    }
    IMeshGeometry* geometry = node->queryGeometry();
    // Unless both partners sit on vertices, only the node's own geometry counts, and the face is
    // not consulted.
    if (!master->isOnVertex() || !slave->isOnVertex())
        return isMasterMeshEdge(geometry);
    auto* vertex = dynamic_cast<IMeshVertex*>(geometry);
    if (!vertex)
        return false;
    auto* masterVertex = dynamic_cast<IMeshVertex*>(master->queryGeometry());
    auto* slaveVertex = dynamic_cast<IMeshVertex*>(slave->queryGeometry());
    if (masterVertex != slaveVertex || (slaveVertex && slaveVertex->isMarked()))
        return isFaceAroundVertex(face, vertex);
    // Both partners share this one unmarked vertex, so touching it is not enough: the face must
    // use a master edge that meets there.
    return faceUsesMasterEdgeAt(face, vertex);
}

int CUtilMeshFace::refineSeamElementEdges(IMeshFace* face)
{
    if (!face || !face->isTessellationChanged())
        return 0;
    ElementEdgeIdSet seamEdges;
    // Starts from the collector's status, so a partly failed collection reports 1 even if no edge
    // is split, while the edges it did find are still refined.
    int result = getSeamElementEdges(face, seamEdges);
    if (seamEdges.empty())
        return 0;
    check(!hasScarEdges(face), __LINE__, "!CUtilMeshFace::hasScarEdges(pzMeshFace)");

    // The set is filled before the loop and not extended in it, so an edge is halved at most once
    // per call, however long it is.
    for (IElementEdge* edge : seamEdges) {
        INode* ends[3] = {nullptr, nullptr, nullptr};
        edge->getNodes(ends);
        INode* r = ends[0];
        INode* s = ends[1];
        IMeshEdge* master = nullptr;
        const bool onMaster = CUtilElementEdge::findMasterSeamEdge(edge, &master);
        check(onMaster && master != nullptr, __LINE__, "bfIsOnMasterEdge && (0 != pzMasterSeamEdge)");
        // For a mean node size of 2, a length of 3 gives 1.5 and is split, while 2.8 gives 1.4 and
        // is kept.
        if (!r || !s || edgeLengthToSizeRatio(edge) <= kSeamSplitRatio)
            continue;
        INode* m = CUtilElementEdge::splitEdgeAtMidPoint(edge, true, true, true);
        if (!m)
            continue;
        result = 1;
        // A new edge node is appended to its edge's list; the next seam
        // element edges are told apart by the edge's node chain, so the
        // list is put back in edge order at once.
        if (master)
            master->sortNodes();

        INode* copy = nullptr;
        if (master && master->hasSlaveEdge()) {
            IMeshEdge* slaveEdge = master->querySlaveEdge();
            double point[3] = {0.0, 0.0, 0.0};
            m->queryCoordinates(point);
            // The copy takes the same point in space as the new master node; the two sides of the
            // seam differ in their (u,v) on the face.
            copy = slaveEdge ? slaveEdge->createNodeOnEdge(point) : nullptr;
            if (copy) {
                // Edge nodes keep their edge parameter as their third size.
                copy->setThirdSize(m->queryThirdSize());
                double a[2] = {0.0, 0.0};
                double b[2] = {0.0, 0.0};
                slaveSideLocation(r, face, a);
                slaveSideLocation(s, face, b);
                // Midpoint of the slave-side ends: (6.28, 1) and (6.28, 3) give (6.28, 2). Using
                // the master-side values would put the copy on the wrong side of the seam in
                // parameter space.
                const double uv[2] = {(a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5};
                copy->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv);
                copy->setMasterScarNode(m);
                slaveEdge->sortNodes();
            }
        }

        // Both new nodes get the mean of the end sizes, for example 3 from 2 and 4, so the two
        // sides of the seam carry equal sizes.
        const double secondSize = (r->querySecondSize() + s->querySecondSize()) * 0.5;
        const double firstSize = (r->queryFirstSize() + s->queryFirstSize()) * 0.5;
        for (INode* node : {m, copy}) {
            if (!node)
                continue;
            node->setSecondSize(secondSize);
            node->setFirstSize(firstSize);
        }
    }
    return result;
}

// Returns 1 if anything throws; edges handled before that keep their new values.
int CUtilMeshFace::updateBoundaryMidNodeUV(IMeshFace* face)
{
    try {
        const int elements = face->queryNumElements();
        if (elements <= 0)
            return 0;
        // Room for four edges per element, the upper limit that the clamp below also applies.
        std::vector<IElementEdge*> owned(4 * static_cast<size_t>(elements), nullptr);
        const int count = std::clamp(queryOwnElementEdgesOfFace(face, owned.data()), 0, 4 * elements);
        for (int i = 0; i < count; ++i) {
            auto* edge = dynamic_cast<CElementEdge*>(owned[static_cast<size_t>(i)]);
            if (!edge)
                continue;
            INode* ends[3] = {nullptr, nullptr, nullptr};
            edge->getNodes(ends);
            // One end on an edge or vertex is enough, so element edges running from the boundary
            // into the interior are included.
            const bool onBoundary = (ends[0] && ends[0]->isOnGeometryBelowDimension(2)) ||
                                    (ends[1] && ends[1]->isOnGeometryBelowDimension(2));
            if (onBoundary)
                edge->updateMidNodeUV(face);
        }
    } catch (...) {
        return 1;
    }
    return 0;
}
