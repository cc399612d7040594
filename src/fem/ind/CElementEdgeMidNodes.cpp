// Element-edge mid-nodes: creation on the geometry both end nodes share and
// placement on a face (through its parameter plane) or on a mesh edge (at the
// curve parameter of the mid-point), with the seam-aware (u, v) of the
// mid-node.
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "CElementEdge.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorVertexHelpers.h"

namespace {

// Gives the vertex the node sits on, or null when the node is null, has no geometry or lies on
// geometry of another dimension.
IMeshVertex* vertexOf(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry && geometry->queryDimension() == 0 ? dynamic_cast<IMeshVertex*>(geometry) : nullptr;
}

// 0 or 1 when the node stands for the edge's first or second end vertex
// (through the vertex nodes, its slave scar node, or the vertex that scar
// node lies on); -1 when it does not.
int endIndexOf(INode* node, IMeshVertex* const* ends)
{
    // The node itself is tried before its scar node, and for each of them the first end before the
    // second. The vertex comparison is the last resort, as it works even when the end vertex holds
    // a different node.
    INode* scar = node->querySlaveScarNode();
    for (INode* candidate : {node, scar}) {
        if (!candidate)
            continue;
        for (int k = 0; k < 2; ++k)
            if (ends[k] && ends[k]->queryNode() == candidate)
                return k;
    }
    if (IMeshVertex* vertex = vertexOf(scar))
        for (int k = 0; k < 2; ++k)
            if (ends[k] == vertex)
                return k;
    return -1;
}

// The normalised edge parameter of the mid-point of a and b on the edge
// (node parameters are kept in the third size); false when the end at a
// vertex cannot be told apart.
bool midParameter(IMeshEdge* edge, INode* a, INode* b, double* t)
{
    // Three cases follow. Two vertices stand for the two ends of the edge, so the middle is 0.5;
    // two nodes inside the edge give the mean of their parameters; a mixed pair needs the vertex
    // turned into 0 or 1 first.
    IMeshVertex* va = vertexOf(a);
    IMeshVertex* vb = vertexOf(b);
    if (va && vb) {
        *t = 0.5;
        return true;
    }
    if (!va && !vb) {
        *t = 0.5 * (a->queryThirdSize() + b->queryThirdSize());
        return true;
    }
    INode* vertexEnd = va ? a : b;
    IMeshVertex* vertex = va ? va : vb;
    const double p = (va ? b : a)->queryThirdSize();
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    double q = 0.0;
    // On a closed edge the one vertex is both 0 and 1, so the end nearer the other node is taken:
    // p = 0.2 gives q = 0 and t = 0.1, while p = 0.8 gives q = 1 and t = 0.9. A p of exactly 0.5
    // goes to 1.
    if (ends[0] == ends[1] || edge->isClosed()) {
        q = p < 0.5 ? 0.0 : 1.0;
    } else if (vertex == ends[0]) {
        q = 0.0;
    } else if (vertex == ends[1]) {
        q = 1.0;
    } else {
        // The vertex is neither end itself, so its node is matched through the scar nodes. The
        // index serves directly as the parameter: k = 1 with p = 0.4 gives t = 0.7.
        const int k = endIndexOf(vertexEnd, ends);
        if (k < 0)
            return false;
        q = k;
    }
    *t = 0.5 * (p + q);
    return true;
}

// Places the mid-node on the curve of the mesh edge.
void placeOnCurve(IMeshEdge* edge, INode* a, INode* b, INode* mid, int straight)
{
    // An undecided parameter leaves the node untouched. Otherwise the parameter is stored even for
    // a straight edge, which skips the (u, v) and the move onto the curve.
    double t = 0.0;
    if (!midParameter(edge, a, b, &t))
        return;
    mid->setThirdSize(t);
    if (straight != 0)
        return;
    // The master of a node-sharing pair: the mid-node takes the mean (u, v)
    // of its ends on each face of the edge.
    IMeshEdge* slave = edge->hasSlaveEdge() ? edge->querySlaveEdge() : nullptr;
    if (slave && slave->isNodeSharingSlave()) {
        std::vector<IMeshFace*> faces;
        edge->queryFaces(faces);
        // A face on which either end has no (u, v) is passed over, and the remaining faces still
        // get theirs.
        for (IMeshFace* face : faces) {
            IMeshGeometry* surface = dynamic_cast<IMeshGeometry*>(face);
            double ua = 0.0, va = 0.0, ub = 0.0, vb = 0.0;
            if (surface && a->queryParametricLocation(surface, ua, va) && b->queryParametricLocation(surface, ub, vb))
                mid->setParametricLocation(surface, 0.5 * (ua + ub), 0.5 * (va + vb));
        }
    }
    if (IEdge* curve = edge->queryGeomEdge()) {
        double point[3] = {0.0, 0.0, 0.0};
        // A point the curve cannot give (an end without a curve parameter
        // asks for one far off the curve) leaves the node on the chord.
        if (curve->queryPointAtParameter(t, point) == 0 && std::isfinite(point[0]) && std::isfinite(point[1]) &&
            std::isfinite(point[2]))
            mid->setCoordinates(point);
    }
}


IMeshGeometry* asGeometry(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }

// The stored (u, v) of the node on the face.
bool storedUV(INode* node, IMeshFace* face, double* uv)
{
    // The face's geometry pointer is the key under which the node files its (u, v), so the same
    // pointer has to be used for storing and for finding.
    IMeshGeometry* key = asGeometry(face);
    return node && key && node->findStoredParametricLocation(key, uv);
}

std::string placementWarning(const char* lead, IMeshFace* face, INode* a, INode* b)
{
    return std::string(lead) + std::to_string(face->queryLabel()) + " btw edge w. node Ids : " +
           std::to_string(a->queryLabel()) + " " + std::to_string(b->queryLabel());
}

// The face point at (u, v) into point; the evaluator's answer (-1 failed).
int evaluateOnFace(ITriangleMap* map, const double* uv, double* point)
{
    return map->Interpolate2d(uv[0], uv[1], 1, point, qorOptionCache::getInterpolationOption());
}

double distance(const double* p, const double* q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

bool isScarNode(const INode* node) { return node && node->querySlaveScarNode() != nullptr; }

}  // namespace

// The node is created at the middle of the chord and registered first, and only then placed. A
// std::exception raised during placement is logged and the node is still returned, so null means a
// missing end node or a failed creation, not a failed placement.
INode* CElementEdge::createMidNode(IMeshGeometry* geometry, int straight, bool place)
{
    if (midNode()) {
        // An existing mid-node without an owner joins the face it lies on.
        if (!midNode()->isDropMidNode() && !midNode()->queryGeometry())
            if (IMeshFace* face = dynamic_cast<IMeshFace*>(geometry)) {
                // The base face receives the node as well, but only when it is a different face,
                // so that one face is not given the node twice.
                face->addNode(midNode());
                IMeshFace* base = face->queryBaseFace();
                if (base && base != face)
                    base->addNode(midNode());
            }
        return midNode();
    }
    if (!m_pzNodeA || !m_pzNodeB)
        return nullptr;
    const int dimension = geometry ? geometry->queryDimension() : -1;

    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    m_pzNodeA->queryCoordinates(a);
    m_pzNodeB->queryCoordinates(b);
    const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    INode* node = nullptr;
    if (geometry)
        node = geometry->createNodeAtPoint(mid);
    else
        node = CFemFactory::getInstance()->createNodeAtPoint(mid);
    if (!node)
        return nullptr;
    // Registration comes before placement because updateMidNodeUV hands its result to midNode(),
    // which has to be this node by then.
    setMidNode(node);
    // Without a geometry the dimension is -1, so the node keeps the middle of the chord, as it
    // does on geometry that is neither an edge nor a face.
    if (!place || (dimension != 1 && dimension != 2))
        return node;

    try {
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry)) {
            placeOnCurve(edge, m_pzNodeA, m_pzNodeB, node, straight);
            return node;
        }
        IMeshFace* face = dynamic_cast<IMeshFace*>(geometry);
        if (!face)
            return node;
        const int method = face->queryMeshingMethod();
        // With these two methods the node stays at the middle of the chord and is given no (u, v)
        // here.
        if (method == 5 || method == 9)
            return node;
        // A (u, v) stored on the edge goes first, and this call may supply one. Failing that,
        // updateMidNodeUV works one out and leaves it on the node, from where storedUV reads it
        // back; if none is found there, the node keeps its place.
        resolveSeamMidNodeUV(face, straight);
        double uv[2] = {0.0, 0.0};
        if (const double* stored = queryMidNodeUV()) {
            uv[0] = stored[0];
            uv[1] = stored[1];
            node->setParametricLocation(geometry, uv);
        } else {
            updateMidNodeUV(face);
            if (!storedUV(node, face, uv))
                return node;
        }
        // The (u, v) is on the node by now, so a straight edge skips only the move onto the
        // surface.
        if (straight != 0)
            return node;
        ITriangleMap* map = face->getTriangleMap();
        if (!map)
            return node;
        double point[3] = {mid[0], mid[1], mid[2]};
        const int result = evaluateOnFace(map, uv, point);
        const bool repair = face->isRepairFace();
        // On an ordinary face -1 leads to the warning logged below, and the node keeps the middle
        // of the chord. On a repair face a negative answer raises no warning and equally leaves
        // the node where it is.
        if (result == -1 && !repair)
            throw std::logic_error(placementWarning(" Failed to create MidPoint on Face ID : ", face, m_pzNodeA, m_pzNodeB));
        if (!repair || result >= 0)
            node->setCoordinates(point);
    } catch (const std::logic_error& e) {
        qorLogPrintf(" CElementEdge::createMidNode : logic_error (Warning only) - %s\n", e.what());
    } catch (const std::exception& e) {
        qorLogPrintf(" CElementEdge::createMidNode : Exception thrown - %s\n", e.what());
    }
    return node;
}

// Places a mid-node that already exists and creates none. Unlike createMidNode it lets a failed
// evaluation on an ordinary face reach the caller as std::logic_error, at a point where the new
// (u, v) is set but the coordinates are not. Placement on an edge or a face needs both end nodes.
INode* CElementEdge::placeMidNode(IMeshGeometry* geometry, bool straight)
{
    INode* node = midNode();
    if (!node || !geometry)
        return node;
    if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry)) {
        placeOnCurve(edge, m_pzNodeA, m_pzNodeB, node, straight ? 1 : 0);
        return node;
    }
    IMeshFace* face = dynamic_cast<IMeshFace*>(geometry);
    if (!face)
        return node;
    double uv[2] = {0.0, 0.0};
    if (const double* stored = queryMidNodeUV()) {
        uv[0] = stored[0];
        uv[1] = stored[1];
    } else if (isScarNode(m_pzNodeA) || isScarNode(m_pzNodeB)) {
        // With an end on a seam a plain mean could mix the two sides of the face, so the
        // seam-aware update does the work and its result is read back from the node.
        updateMidNodeUV(face);
        const bool bfRetValidUV = storedUV(node, face, uv);
        ERROR_ASSERT(bfRetValidUV);
        if (!bfRetValidUV)
            return node;
    } else {
        double ua[2] = {0.0, 0.0};
        double ub[2] = {0.0, 0.0};
        // Both ends need a (u, v) on the face; otherwise the node keeps its position and its
        // parameters.
        if (!get2dLocation(m_pzNodeA, face, ua) || !get2dLocation(m_pzNodeB, face, ub))
            return node;
        uv[0] = 0.5 * (ua[0] + ub[0]);
        uv[1] = 0.5 * (ua[1] + ub[1]);
    }
    node->setParametricLocation(geometry, uv);

    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    m_pzNodeA->queryCoordinates(a);
    m_pzNodeB->queryCoordinates(b);
    double point[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    // A straight edge, or a face with method 5, skips the evaluation, and point still holds the
    // middle of the chord. It is written below even if the node stood elsewhere before.
    if (!straight && face->queryMeshingMethod() != 5) {
        ITriangleMap* map = face->getTriangleMap();
        if (!map)
            return node;
        const int result = evaluateOnFace(map, uv, point);
        if (result == -1 && !face->isRepairFace())
            throw std::logic_error(
                placementWarning("Warning : Failed to create MidPoint on Face ID : ", face, m_pzNodeA, m_pzNodeB));
    }
    node->setCoordinates(point);
    return node;
}

// The result goes to two places. The mid-node, if there is one, receives the mean in every case
// that gets through; the edge's own (u, v) is set only when the ends lie on different geometry or
// together on one mesh edge. Exceptions end here, so a caller learns of a failure only by finding
// no (u, v).
void CElementEdge::updateMidNodeUV(IMeshFace* face)
{
    try {
        if (!face || !m_pzNodeA || !m_pzNodeB || face->queryMeshingMethod() == 9)
            return;
        IMeshGeometry* pzNode1Geom = m_pzNodeA->queryGeometry();
        IMeshGeometry* pzNode2Geom = m_pzNodeB->queryGeometry();
        if (!pzNode1Geom || !pzNode2Geom)
            return;
        double ua[2] = {0.0, 0.0};
        double ub[2] = {0.0, 0.0};
        if (!get2dLocation(m_pzNodeA, face, ua) || !get2dLocation(m_pzNodeB, face, ub))
            return;
        double uv[2] = {0.5 * (ua[0] + ub[0]), 0.5 * (ua[1] + ub[1])};
        const int dimA = pzNode1Geom->queryDimension();
        const int dimB = pzNode2Geom->queryDimension();
        if (pzNode1Geom != pzNode2Geom || dimA == 1) {
            const bool scarA = isScarNode(m_pzNodeA);
            const bool scarB = isScarNode(m_pzNodeB);
            bool settled = false;
            // Both ends are scar nodes on different geometry. Two vertices keep the plain mean.
            // Two mesh edges leave the side of the seam undecided, so the exception ends the
            // update before anything is stored. A vertex with a mesh edge goes on to the
            // correction below.
            if (scarA && scarB && pzNode1Geom != pzNode2Geom) {
                if (dimA == dimB) {
                    if (dimA == 0) {
                        settled = true;
                    } else if (dimA == 1) {
                        qorLogPrintf(" \t CElementEdge::updateMidNodeUV.... Element Edge ID %d End Node IDs %d  %d "
                                     "using Master Node (u,v) for both \n",
                                     queryId(), m_pzNodeA->queryLabel(), m_pzNodeB->queryLabel());
                        throw std::logic_error(
                            "CElementEdge::updateMidNodeUV - End Nodes are on two different seam edges --> undetermined");
                    }
                } else if (dimA == 1) {
                    ERROR_ASSERT(0 == pzNode2Geom->queryDimension());
                } else if (dimB == 1) {
                    ERROR_ASSERT(0 == pzNode1Geom->queryDimension());
                }
            }
            if (!settled) {
                // The scar end is looked up again near the other end, so that both values belong
                // to one side of the seam. If u runs from 0 to 1, ends at 0.0 and 0.9 average
                // 0.45, far across the face; with the first end taken as 1.0 the mean is 0.95.
                // When both ends are scar nodes only end A is looked up again.
                if (scarA) {
                    get2dLocationNearNode(m_pzNodeA, m_pzNodeB, face, ua);
                    uv[0] = 0.5 * (ua[0] + ub[0]);
                    uv[1] = 0.5 * (ua[1] + ub[1]);
                } else if (scarB) {
                    get2dLocationNearNode(m_pzNodeB, m_pzNodeA, face, ub);
                    uv[0] = 0.5 * (ua[0] + ub[0]);
                    uv[1] = 0.5 * (ua[1] + ub[1]);
                }
            }
            // setMidNodeUV may decline to keep the pair when more than two 2-D elements meet at
            // the edge. The mid-node below is given it either way.
            setMidNodeUV(uv);
        }
        if (midNode())
            midNode()->setParametricLocation(asGeometry(face), uv);
    } catch (const std::logic_error& e) {
        qorLogPrintf(" CElementEdge::updateMidNodeUV : Logic error - %s\n", e.what());
    } catch (const std::exception& e) {
        qorLogPrintf(" CElementEdge::updateMidNodeUV : Exception thrown - %s\n", e.what());
    } catch (...) {
    }
}

void CElementEdge::resolveSeamMidNodeUV(IMeshFace* face, int straight)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Goes on only in mode 7 or when there is no tool factory to ask.
    if (tools && tools->getMeshingMode() != 7)
        return;
    // A (u, v) already on the edge is left as it is, which lets createMidNode call this without
    // losing an earlier choice.
    if (!face || queryMidNodeUV() || straight == 1 || !m_pzNodeA || !m_pzNodeB)
        return;
    ITriangleMap* map = face->getTriangleMap();
    if (!map)
        return;
    auto linked = [](INode* n) { return n->queryMasterScarNode() || n->querySlaveScarNode(); };
    // Without a scar link at either end both candidates would be the same pair of nodes, so there
    // is nothing to choose between.
    if (!linked(m_pzNodeA) && !linked(m_pzNodeB))
        return;
    // The master is preferred to the slave, and a node with neither stands for itself. An edge
    // with just one end on the seam therefore still has a second candidate.
    auto partner = [](INode* n) {
        if (INode* master = n->queryMasterScarNode())
            return master;
        if (INode* slave = n->querySlaveScarNode())
            return slave;
        return n;
    };
    double a[3] = {0.0, 0.0, 0.0};
    m_pzNodeA->queryCoordinates(a);
    // The mean (u, v) of the two nodes and the distance of its face point
    // from end A; false when either node has no (u, v).
    auto candidate = [&](INode* p, INode* q, double* uv, double* d) {
        double up[2] = {0.0, 0.0};
        double uq[2] = {0.0, 0.0};
        if (!get2dLocation(p, face, up) || !get2dLocation(q, face, uq))
            return false;
        uv[0] = 0.5 * (up[0] + uq[0]);
        uv[1] = 0.5 * (up[1] + uq[1]);
        double point[3] = {0.0, 0.0, 0.0};
        evaluateOnFace(map, uv, point);
        *d = distance(a, point);
        return true;
    };
    double first[2] = {0.0, 0.0};
    double second[2] = {0.0, 0.0};
    double d1 = 0.0;
    double d2 = 0.0;
    // Both means are needed for the comparison; if either is missing nothing is stored, and the
    // caller falls back on updateMidNodeUV.
    if (!candidate(m_pzNodeA, m_pzNodeB, first, &d1) ||
        !candidate(partner(m_pzNodeA), partner(m_pzNodeB), second, &d2))
        return;
    // The smaller distance wins: d1 = 0.2 and d2 = 3.0 keep the mean of the end nodes. A tie goes
    // to the partners' mean.
    setMidNodeUV(d2 > d1 ? first : second);
}

namespace {

std::vector<IMeshEdge*> edgesAtVertex(IMeshVertex* vertex)
{
    // The vector is sized by the announced number and then cut to the number getEdges reports.
    // Entries are handed on as they come, so the users of this list test for null themselves.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(vertex->queryNumEdges()));
    edges.resize(static_cast<size_t>(vertex->getEdges(edges.data())));
    return edges;
}

std::vector<IMeshFace*> facesOfEdge(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    if (edge)
        edge->queryFaces(faces);
    return faces;
}

std::vector<IMeshVolume*> volumesOfFace(IMeshFace* face)
{
    std::vector<IMeshVolume*> volumes(static_cast<size_t>(face->queryNumVolumes()));
    volumes.resize(static_cast<size_t>(face->getVolumes(volumes.data())));
    return volumes;
}

// Keeps the order in which items were first seen and drops nulls and repeats. The search is
// linear, so it suits the short lists around a vertex.
template <class T>
void addUnique(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// The searches below take the first match, so ordering by id makes the lowest id win, whatever
// order the edges came in. Items have to be non-null, which addUnique sees to.
template <class T>
void sortById(std::vector<T*>& list)
{
    std::sort(list.begin(), list.end(), [](T* a, T* b) { return a->queryId() < b->queryId(); });
}

// The distinct faces of the vertex's edges, by id.
std::vector<IMeshFace*> facesAtVertex(IMeshVertex* vertex)
{
    std::vector<IMeshFace*> faces;
    for (IMeshEdge* edge : edgesAtVertex(vertex))
        for (IMeshFace* face : facesOfEdge(edge))
            addUnique(faces, face);
    sortById(faces);
    return faces;
}

// The distinct volumes of the faces, by id.
std::vector<IMeshVolume*> volumesOfFaces(const std::vector<IMeshFace*>& faces)
{
    std::vector<IMeshVolume*> volumes;
    for (IMeshFace* face : faces)
        for (IMeshVolume* volume : volumesOfFace(face))
            addUnique(volumes, volume);
    sortById(volumes);
    return volumes;
}

bool faceHasAnyEdge(IMeshFace* face, const std::vector<IMeshEdge*>& edges)
{
    for (IMeshEdge* edge : edges)
        if (edge && face->hasEdge(edge))
            return true;
    return false;
}

bool volumeHasAnyFace(IMeshVolume* volume, const std::vector<IMeshFace*>& faces)
{
    for (IMeshFace* face : faces)
        if (face && volume->hasFace(face))
            return true;
    return false;
}

// The order of the volumes decides which one wins: lists from volumesOfFaces are sorted by id,
// those from volumesOfFace keep the order the face gave. Null means that none of the volumes has
// one of the faces.
IMeshGeometry* firstVolumeHolding(const std::vector<IMeshVolume*>& volumes, const std::vector<IMeshFace*>& faces)
{
    for (IMeshVolume* volume : volumes)
        if (volumeHasAnyFace(volume, faces))
            return dynamic_cast<IMeshGeometry*>(volume);
    return nullptr;
}

// The faces of all the vertex's edges, in edge order.
std::vector<IMeshFace*> facesOfEdges(const std::vector<IMeshEdge*>& edges)
{
    // Left unsorted, because the callers use the result only to test whether a volume has one of
    // these faces.
    std::vector<IMeshFace*> faces;
    for (IMeshEdge* edge : edges)
        for (IMeshFace* face : facesOfEdge(edge))
            addUnique(faces, face);
    return faces;
}

bool isObserved(const INode* node) { return node && node->queryNumObservers() > 0; }

// Whether the edge ends at the vertex.
bool endsAt(IMeshEdge* edge, IMeshVertex* vertex)
{
    if (!vertex)
        return false;
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    return ends[0] == vertex || ends[1] == vertex;
}

// Whether an end vertex of the edge has the node as its node.
bool endHoldsNode(IMeshEdge* edge, INode* node)
{
    if (!node)
        return false;
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    return (ends[0] && ends[0]->queryNode() == node) || (ends[1] && ends[1]->queryNode() == node);
}

INode* createOn(IMeshGeometry* geometry, const double* point)
{
    return geometry ? geometry->createNodeAtPoint(point) : nullptr;
}

IMeshGeometry* geometryOf(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }
IMeshGeometry* geometryOf(IMeshEdge* edge) { return dynamic_cast<IMeshGeometry*>(edge); }

// Vertex to vertex: a mesh edge joining them, else a face, else a volume
// holding both.
INode* createBetweenVertices(IMeshVertex* v1, IMeshVertex* v2, INode* a, INode* b, const double* mid)
{
    // Two observed ends give no mid-node. With one observed, its vertex becomes the target and the
    // edges of the other vertex are searched: if a is observed, source is v2, target is v1 and
    // marked is a. With neither observed the search runs from v1 and marked stays null.
    const bool observedA = isObserved(a);
    const bool observedB = isObserved(b);
    if (observedA && observedB)
        return nullptr;
    IMeshVertex* source = observedA ? v2 : v1;
    IMeshVertex* target = observedA ? v1 : v2;
    INode* marked = observedA ? a : (observedB ? b : nullptr);
    IMeshVertex* partner = getShortEdgePartnerVertex(target);
    std::vector<IMeshEdge*> candidates;
    for (IMeshEdge* edge : edgesAtVertex(source)) {
        if (!edge)
            continue;
        IMeshVertex* ends[2] = {nullptr, nullptr};
        edge->queryVertices(ends);
        const bool open = ends[0] != ends[1];
        // An edge qualifies by ending at the target, at the target's short-edge partner or, when
        // its two ends differ, at a vertex that holds the observed node. A null partner matches
        // nothing, because endsAt answers false for it.
        if (endsAt(edge, target) || endsAt(edge, partner) || (marked && open && endHoldsNode(edge, marked)))
            candidates.push_back(edge);
    }
    INode* node = nullptr;
    if (candidates.size() == 1) {
        node = createOn(geometryOf(candidates.front()), mid);
    } else if (candidates.size() > 1) {
        // Several edges can join the same two vertices, such as a short and a long arc of one
        // circle. The one that passes closest to the middle of the chord is taken, and at equal
        // distance the earlier one stays.
        IMeshEdge* best = nullptr;
        double nearest = 0.0;
        for (IMeshEdge* edge : candidates) {
            double closest[3] = {0.0, 0.0, 0.0};
            double t = 0.0;
            double d = 0.0;
            edge->projectPointOnEdge(mid, closest, &t, &d, true);
            const double dist = distance(mid, closest);
            if (!best || dist < nearest) {
                best = edge;
                nearest = dist;
            }
        }
        node = createOn(geometryOf(best), mid);
    }
    if (node)
        return node;
    // Reached when no edge qualified or the edge gave no node. The first face of the source, by
    // id, that also has an edge of the target decides the result: if it gives no node, no volume
    // is tried.
    const std::vector<IMeshEdge*> targetEdges = edgesAtVertex(target);
    const std::vector<IMeshFace*> sourceFaces = facesAtVertex(source);
    for (IMeshFace* face : sourceFaces)
        if (faceHasAnyEdge(face, targetEdges))
            return createOn(geometryOf(face), mid);
    return createOn(firstVolumeHolding(volumesOfFaces(sourceFaces), facesOfEdges(targetEdges)), mid);
}

// Vertex to edge: the edge when it ends at the vertex (or its short-edge
// partner, or an observed end node), else a face, else a volume.
INode* createBetweenVertexAndEdge(IMeshVertex* vertex, IMeshEdge* edge, INode* a, INode* b, const double* mid)
{
    if (endsAt(edge, vertex) || endsAt(edge, getShortEdgePartnerVertex(vertex)) ||
        (isObserved(a) && endHoldsNode(edge, a)) || (isObserved(b) && endHoldsNode(edge, b)))
        return createOn(geometryOf(edge), mid);
    // The vertex does not end this edge, so the search widens to a face of the edge that also has
    // an edge of the vertex. The faces are tried in the order the edge lists them, not by id.
    const std::vector<IMeshEdge*> vertexEdges = edgesAtVertex(vertex);
    const std::vector<IMeshFace*> edgeFaces = facesOfEdge(edge);
    for (IMeshFace* face : edgeFaces)
        if (faceHasAnyEdge(face, vertexEdges))
            return createOn(geometryOf(face), mid);
    return createOn(firstVolumeHolding(volumesOfFaces(edgeFaces), facesOfEdges(vertexEdges)), mid);
}

}  // namespace

// Picks an owner from where the two end nodes lie, creates the node at the middle of the chord,
// then stores and places it. The branches depend on their order, since later ones rely on equal
// geometry and volumes having been dealt with. A pair that shares no geometry gives null and
// leaves the edge unchanged.
INode* CElementEdge::createMidNodeOnSharedGeometry(int straight, bool registerEdge)
{
    if (midNode())
        return midNode();
    if (!m_pzNodeA || !m_pzNodeB)
        return nullptr;
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    m_pzNodeA->queryCoordinates(a);
    m_pzNodeB->queryCoordinates(b);
    const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    IMeshGeometry* ga = m_pzNodeA->queryGeometry();
    IMeshGeometry* gb = m_pzNodeB->queryGeometry();
    auto* vertexA = dynamic_cast<IMeshVertex*>(ga);
    auto* vertexB = dynamic_cast<IMeshVertex*>(gb);
    auto* edgeA = dynamic_cast<IMeshEdge*>(ga);
    auto* edgeB = dynamic_cast<IMeshEdge*>(gb);
    auto* faceA = dynamic_cast<IMeshFace*>(ga);
    auto* faceB = dynamic_cast<IMeshFace*>(gb);
    auto* volumeA = dynamic_cast<IMeshVolume*>(ga);
    auto* volumeB = dynamic_cast<IMeshVolume*>(gb);

    INode* node = nullptr;
    bool alwaysRegister = false;
    // Asked before anything else, so a face found here wins even when both ends lie on the same
    // mesh edge.
    if (IMeshFace* inside = CUtilElementEdge::IsOnGeomFace(this)) {
        node = createOn(geometryOf(inside), mid);
    } else if (volumeA && gb && !volumeB) {
        // One end belongs to a volume and the other to geometry of another kind: the volume takes
        // the node, and the edge is registered whatever registerEdge says. Two ends in the same
        // volume reach the equal-geometry branch and follow registerEdge; two different volumes
        // match no branch.
        node = createOn(ga, mid);
        alwaysRegister = true;
    } else if (volumeB && ga && !volumeA) {
        node = createOn(gb, mid);
        alwaysRegister = true;
    } else if (ga && ga == gb) {
        node = createOn(ga, mid);
    } else if (vertexA && vertexB) {
        node = createBetweenVertices(vertexA, vertexB, m_pzNodeA, m_pzNodeB, mid);
    } else if (edgeA && edgeB) {
        // The two edges differ here, since equal geometry was handled above. A face that has both
        // comes first; a volume is tried only when no node came from a face.
        const std::vector<IMeshFace*> facesA = facesOfEdge(edgeA);
        for (IMeshFace* face : facesA)
            if (face->hasEdge(edgeB)) {
                node = createOn(geometryOf(face), mid);
                break;
            }
        if (!node)
            node = createOn(firstVolumeHolding(volumesOfFaces(facesA), facesOfEdge(edgeB)), mid);
    } else if (faceA && faceB) {
        // Two different faces can share only a volume here, and the first one the face lists that
        // has both is used. There is no wider search after it.
        for (IMeshVolume* volume : volumesOfFace(faceA))
            if (volume->hasFace(faceB)) {
                node = createOn(dynamic_cast<IMeshGeometry*>(volume), mid);
                break;
            }
    } else if ((vertexA && edgeB) || (edgeA && vertexB)) {
        node = createBetweenVertexAndEdge(vertexA ? vertexA : vertexB, edgeA ? edgeA : edgeB, m_pzNodeA, m_pzNodeB,
                                          mid);
    } else if ((vertexA && faceB) || (faceA && vertexB)) {
        IMeshFace* face = faceA ? faceA : faceB;
        const std::vector<IMeshEdge*> vertexEdges = edgesAtVertex(vertexA ? vertexA : vertexB);
        // The vertex counts as part of the face when one of its edges belongs to that face.
        // Otherwise a volume of the face is sought that also has a face at the vertex.
        if (faceHasAnyEdge(face, vertexEdges))
            node = createOn(geometryOf(face), mid);
        else
            node = createOn(firstVolumeHolding(volumesOfFace(face), facesOfEdges(vertexEdges)), mid);
    } else if ((edgeA && faceB) || (faceA && edgeB)) {
        IMeshFace* face = faceA ? faceA : faceB;
        IMeshEdge* edge = edgeA ? edgeA : edgeB;
        if (face->hasEdge(edge))
            node = createOn(geometryOf(face), mid);
        else
            node = createOn(firstVolumeHolding(volumesOfFace(face), facesOfEdge(edge)), mid);
    }
    if (!node)
        return nullptr;
    // Either way the node is stored before placement, because placeMidNode works on midNode() and
    // would otherwise find nothing to move.
    if (registerEdge || alwaysRegister) {
        setMidNode(node);
    } else {
        // Kept as the mid-node without registering the edge with it.
        storeMidNode(node);
    }
    // The node is placed on the geometry it reports itself. An owner that is neither a mesh edge
    // nor a face leaves it at the middle of the chord. A std::logic_error from the placement
    // passes to the caller, with the mid-node already stored on the edge.
    if (IMeshGeometry* owner = node->queryGeometry())
        placeMidNode(owner, straight != 0);
    return node;
}
