/*
 * Finds a node's (u, v) on a mesh face, first from the pair stored in the node for the base face,
 * then through seam partners, a boundary projection run on demand, or child faces. The public
 * look-ups wrap this search and afterwards project nodes on vertices that carry a tolerance,
 * whether or not the search succeeded. A scan object carries one flag from call to call, so that
 * the boundary projection is requested at most once for its face. The seam look-up builds on the
 * plain one and chooses between a node and its clone.
 */
#include "qorNodeLocation.h"

#include <cfloat>
#include <typeinfo>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorReportChannels.h"

namespace {

constexpr double kSmallLength = 1.1920928955078125e-7;  // 2^-23

// The face as the geometry key its nodes store their pairs under.  Nodes
// of one face are located one after the other: the last cast is kept for
// the same object at the same address (same address and same dynamic type
// give the same answer).
inline IMeshGeometry* geometryKey(IMeshFace* face)
{
    // This test must come first: typeid of a dereferenced null pointer throws.
    if (face == nullptr)
        return nullptr;
    struct LastCast {
        IMeshFace* face = nullptr;
        const std::type_info* type = nullptr;
        IMeshGeometry* key = nullptr;
    };
    // One memory per thread, so threads locating nodes at the same time need no lock.
    thread_local LastCast last;
    const std::type_info* type = &typeid(*face);
    // The address alone is not enough, since a new object of another type may occupy the place of
    // a deleted face. A failed cast is remembered too, as a null key.
    if (last.face != face || last.type != type) {
        last.key = dynamic_cast<IMeshGeometry*>(face);
        last.face = face;
        last.type = type;
    }
    return last.key;
}

// The pair stored in the node for the face; false when there is none.
inline bool storedLocation(INode* node, IMeshFace* face, double* uv)
{
    if (node == nullptr)
        return false;
    IMeshGeometry* key = geometryKey(face);
    return key && node->findStoredParametricLocation(key, uv);
}

// The dimension of the geometry the node lies on, or -1 without a node or geometry, which keeps
// such nodes out of the tests for 0 and 1.
inline int geometryDimension(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry ? geometry->queryDimension() : -1;
}

// locate past its first question: the node holds no pair for the base face.
[[gnu::noinline]] bool locateUnstored(INode* node, IMeshFace* face, IMeshFace* base, double* uv, bool* projected)
{
    // A seam node answers with its clone's position, whatever it is.
    if (INode* clone = node->querySlaveScarNode())
        return storedLocation(clone, base, uv);
    const int dimension = geometryDimension(node);
    // Nodes on geometry of dimension 0 or 1 can get their pair from the face's boundary
    // projection. This branch always returns, so they do not reach the child faces.
    if (base && dimension >= 0 && dimension < 2) {
        if (base->isRepairFace() && base->queryRepairKind() != 0) {
            IFace* surface = base->queryGeomFace();
            if (surface && surface->isCylindrical() == 1)
                return false;
        }
        INode* master = node->queryMasterScarNode();
        // With this meshing method the master's pair is the final answer, found or not, and no
        // projection is run.
        if (base->queryMeshingMethod() == 5 && master)
            return storedLocation(master, base, uv);
        // Without a flag each call projects again. With one, it is set before the projection runs,
        // so a projection that fails is not repeated for the next node.
        if (projected == nullptr || !*projected) {
            if (projected != nullptr)
                *projected = true;
            base->projectBoundaryNodes(true);
        }
        // Second look: the projection may have stored the pair that was missing before.
        return storedLocation(node, base, uv);
    }
    if (face != base)
        return storedLocation(node, face, uv);
    // The base face itself was asked for. Its children are tried in the order given and the first
    // one with a pair for the node wins.
    if (base && base->queryNumChildFaces() > 1) {
        std::vector<IMeshFace*> children(static_cast<size_t>(base->queryNumChildFaces()));
        // Shrinks the list to the number of children actually written, which may be below the
        // announced count.
        children.resize(static_cast<size_t>(base->getChildFaces(children.data())));
        for (IMeshFace* child : children)
            if (storedLocation(node, child, uv))
                return true;
    }
    return false;
}

// computeNode2dLocation; with `projected` given, the face's boundary
// projection runs only while it is false, and sets it.  Nearly every node
// holds its pair for the base face: that answer is kept short.
inline bool locate(INode* node, IMeshFace* face, double* uv, bool* projected)
{
    if (!node)
        return false;
    IMeshFace* base = face ? face->queryBaseFace() : nullptr;
    if (storedLocation(node, base, uv))
        return true;
    return locateUnstored(node, face, base, uv, projected);
}

// Searches into a copy, so u and v change only on success or by the vertex projection that
// follows. The result tells of the search alone.
bool getLocationUV(INode* node, IMeshFace* face, double& u, double& v, bool* projected)
{
    double found[2] = {u, v};
    const bool ok = locate(node, face, found, projected);
    if (ok) {
        u = found[0];
        v = found[1];
    }
    projectVertexNodeTo2d(node, face, u, v);
    return ok;
}

bool getLocation(INode* node, IMeshFace* face, double* uv, bool* projected)
{
    double found[2] = {uv[0], uv[1]};
    const bool ok = locate(node, face, found, projected);
    if (ok) {
        uv[0] = found[0];
        uv[1] = found[1];
    } else {
        // The vertex projection below may still replace these values, while the answer stays
        // false.
        uv[0] = DBL_MAX;
        uv[1] = DBL_MAX;
    }
    projectVertexNodeTo2d(node, face, uv[0], uv[1]);
    return ok;
}

}  // namespace

// The bare search: no vertex projection and no largest-double marker on failure.
bool computeNode2dLocation(INode* node, IMeshFace* face, double* uv)
{
    return locate(node, face, uv, nullptr);
}

void projectVertexNodeTo2d(INode* node, IMeshFace* face, double& u, double& v)
{
    if (!node || !face || geometryDimension(node) != 0)
        return;
    IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(node->queryGeometry());
    if (!vertex)
        return;
    double tolerance = vertex->queryValue();
    // A negative tolerance is shifted up by one: -0.25 counts as 0.75, while -1 becomes 0 and is
    // refused below.
    if (tolerance < 0.0)
        tolerance += 1.0;
    // Written as a negation so that a NaN is refused as well.
    if (!(tolerance > kSmallLength))
        return;
    ITriangleMap* map = face->getTriangleMap();
    if (!map)
        return;
    double point[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(point);
    // Starts from the current pair, so u and v keep their values if the map writes nothing.
    double projected[2] = {u, v};
    map->ProjectPointTo2D(point, projected, 0);
    u = projected[0];
    v = projected[1];
}

bool get2dLocation(INode* node, IMeshFace* face, double* uv)
{
    return getLocation(node, face, uv, nullptr);
}

bool get2dLocationUV(INode* node, IMeshFace* face, double& u, double& v)
{
    return getLocationUV(node, face, u, v, nullptr);
}

void get2dLocations(std::vector<double>& out, const std::vector<INode*>& nodes, IMeshFace* face)
{
    out.resize(2 * nodes.size());
    // One scan serves the whole list. Node i fills entries 2i and 2i + 1 even when it is not
    // found, so the pairs stay aligned with the nodes.
    qorNodeLocationScan scan(face);
    for (size_t i = 0; i < nodes.size(); ++i)
        scan.get2dLocation(nodes[i], &out[2 * i]);
}

// The flag lives as long as the scan; after the face has changed, a new scan is needed for the
// projection to run again.
bool qorNodeLocationScan::get2dLocation(INode* node, double* uv)
{
    return getLocation(node, m_face, uv, &m_projected);
}

bool qorNodeLocationScan::get2dLocationUV(INode* node, double& u, double& v)
{
    return getLocationUV(node, m_face, u, v, &m_projected);
}

bool get2dLocationNearNode(INode* node, INode* neighbour, IMeshFace* face, double* uv)
{
    if (!face || !node)
        return false;
    if (!get2dLocation(node, face, uv)) {
        reportGet2dLocationFailure(node, face, uv);
        return false;
    }
    INode* clone = node->querySlaveScarNode();
    if (!clone)
        return true;
    // On a periodic face the node and its clone can lie on opposite sides of the plane, and the
    // one nearer to the neighbour is wanted.
    if (face->isPeriodic()) {
        if (!neighbour)
            return true;
        // A neighbour that is a seam node itself, off a vertex, tells no side.
        if (neighbour->querySlaveScarNode() && geometryDimension(neighbour) != 0)
            return true;
        double a[2] = {0.0, 0.0};
        double k[2] = {0.0, 0.0};
        // The results need no test. A position left at the largest double makes its squared
        // distance overflow to infinity, and the comparison below then keeps the node's own
        // position.
        get2dLocation(neighbour, face, a);
        get2dLocation(clone, face, k);
        const double own = (uv[0] - a[0]) * (uv[0] - a[0]) + (uv[1] - a[1]) * (uv[1] - a[1]);
        const double other = (k[0] - a[0]) * (k[0] - a[0]) + (k[1] - a[1]) * (k[1] - a[1]);
        // With own u = 0, clone u = 6.28, neighbour u = 6 and equal v, own is 36 and other about
        // 0.08, so the clone's pair is taken. A tie keeps the node's own.
        if (own > other) {
            uv[0] = k[0];
            uv[1] = k[1];
        }
        return true;
    }
    if (CUtilMeshFace::isScarNodeOnFace(face, node))
        return true;
    // Off a periodic face the clone's pair overwrites the node's own when the node fails the test
    // above.
    if (get2dLocation(clone, face, uv))
        return true;
    reportGet2dLocationFailure(clone, face, uv);
    return false;
}

void reportGet2dLocationFailure(INode* node, IMeshFace* face, const double* uv)
{
    if (!node || !face || !uv)
        return;
    double p[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(p);
    qorLogPrintf("\t FAILED : get2dLocation node %d, xyz_3d: (%g,%g,%g) uv_2d :(%g,%g), FaceID %d \n",
                 node->queryId(), p[0], p[1], p[2], uv[0], uv[1], face->queryLabel());
}
