// The node-loop mesher's interface: a node-loop family meshed in 3-D or in
// its parameter plane only, a group of faces meshed by the node-loop method,
// and the element mode of later requests.
#ifndef QOR_IQOR_NODE_LOOP_MESHER_H
#define QOR_IQOR_NODE_LOOP_MESHER_H

class IMeshFace;
class IMeshNodeLoopFamily;

class IqorNodeLoopMesher {
public:
    virtual ~IqorNodeLoopMesher() = default;
    // Planar mesh, checks, fold repair and report; 0 or an error code.  The
    // ids (one per loop node, in loop order) of crossing loop segments come
    // back negated.
    virtual int mesh3d(IMeshNodeLoopFamily* family, int* ids) = 0;
    // Meshes the family in its plane only, with its constraint points, and
    // stores triangles; 0 or an error code.
    virtual int mesh2d(IMeshNodeLoopFamily* family) = 0;
    // 0, or 98 when a boundary discretisation fails; a face that fails is
    // marked on the face.
    virtual int meshFaces(int count, IMeshFace** faces) = 0;
    // 3 triangles, 4 quadrilateral-dominant.
    virtual void setElementMode(int mode) = 0;
};

#endif
