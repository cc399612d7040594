// The node-loop mesher singleton.
#ifndef QOR_QOR_NODE_LOOP_MESHER_H
#define QOR_QOR_NODE_LOOP_MESHER_H

class IMeshFace;
class IMeshNodeLoopFamily;

class qorNodeLoopMesher {
public:
    static qorNodeLoopMesher* getInstance();
    static void releaseInstance();

    virtual ~qorNodeLoopMesher() = default;

    // The node-loop meshing entries; 0 or an error code.  One loop with
    // coordinates and normals as triples:
    virtual int meshLoopsByCoordinates(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                                       double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                       int elementOrder) = 0;
    // Several loops with one flat coordinate array:
    virtual int meshLoopsByIds(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                               int nextNodeId, double elementSize, int elementType, int elementOrder,
                               int dominantElementType) = 0;
    // Imprinted loops in the plane:
    virtual int meshLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                                 int nextNodeId, double elementSize, int elementType, int imprintCount,
                                 int* imprintIds, double* imprintCoordinates, int second, int* secondIds,
                                 double* secondCoordinates, const double& tolerance) = 0;
    // Meshes a node-loop family made by the mesh-geometry factory with the
    // caller's node ids, element type, order and mode; 0, a failure is
    // thrown as its code.
    virtual int meshNodeLoopFamily(IMeshNodeLoopFamily* family, int* ids, int elementType, int elementOrder, int mode);
    // ---- G: meshes a group of faces whose meshing method is the node-loop
    // method; 0, or 98 when a boundary discretisation fails.
    virtual int meshFaces(int count, IMeshFace** faces);
    // ---- end of G
};

#endif
