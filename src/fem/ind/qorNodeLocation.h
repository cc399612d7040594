// Where a node lies in the parameter plane of a mesh face.
#ifndef QOR_NODE_LOCATION_H
#define QOR_NODE_LOCATION_H

#include <vector>

class INode;
class IMeshFace;

// Finds the (u, v) of the node on the face (the face may be null) and
// writes it to uv[0..1]; true when one was found.
bool computeNode2dLocation(INode* node, IMeshFace* face, double* uv);

// The node's parameter-plane position on the face into uv[0..1]; false, with
// both values the largest double, when it has none.  A node on a mesh vertex
// with a tolerance is projected onto the face either way.
bool get2dLocation(INode* node, IMeshFace* face, double* uv);

// As get2dLocation, but u and v are left as they are when none is found.
bool get2dLocationUV(INode* node, IMeshFace* face, double& u, double& v);

// 2n values, the (u, v) of each node in turn as get2dLocation finds it.
void get2dLocations(std::vector<double>& out, const std::vector<INode*>& nodes, IMeshFace* face);

// Looks up many nodes on one face, as get2dLocation and get2dLocationUV do,
// except that the face's boundary projection, which a node on its boundary
// without a position asks for, runs at most once over the scan: running it
// again with nothing changed in between places the same nodes again (or fails
// again), which made a scan over a failing face quadratic in its nodes.
class qorNodeLocationScan {
public:
    explicit qorNodeLocationScan(IMeshFace* face) : m_face(face) {}
    bool get2dLocation(INode* node, double* uv);
    bool get2dLocationUV(INode* node, double& u, double& v);

private:
    IMeshFace* m_face;
    bool m_projected = false;
};

// Replaces (u, v) by the face projection of a node on a mesh vertex that
// carries a tolerance; nothing otherwise.
void projectVertexNodeTo2d(INode* node, IMeshFace* face, double& u, double& v);

// The (u, v) of a seam node on the side of the neighbour (which may be
// null): the node's own or its clone's.  False, after the failure line, when
// the node has none.
bool get2dLocationNearNode(INode* node, INode* neighbour, IMeshFace* face, double* uv);

// Writes the failure line of a (u, v) look-up to the report.
void reportGet2dLocationFailure(INode* node, IMeshFace* face, const double* uv);

#endif
