// The node-loop mesher singleton: regions bounded by closed loops of
// existing nodes (node-loop families, or faces meshed by the node-loop
// method) are flattened to (u,v), meshed by a planar generator and placed
// back in 3-D through their projection object.
#ifndef QOR_QOR_NODE_LOOP_MESHER_H
#define QOR_QOR_NODE_LOOP_MESHER_H

#include <map>
#include <vector>

#include "IqorNodeLoopMesher.h"

class I2DLinMeshGen;
class IMeshFace;
class IMeshLoop;
class IMeshNodeLoop;
class IMeshNodeLoopFamily;
class INode;

// 1-based generator node index -> node object.
using NodeLoopNodeMap = std::map<int, INode*>;

class qorNodeLoopMesher : public IqorNodeLoopMesher {
public:
    static qorNodeLoopMesher* getInstance();
    static void releaseInstance();

    ~qorNodeLoopMesher() override = default;

    int mesh3d(IMeshNodeLoopFamily* family, int* ids) override;
    int mesh2d(IMeshNodeLoopFamily* family) override;
    // ---- G: meshes a group of faces whose meshing method is the node-loop
    // method; 0, or 98 when a boundary discretisation fails.
    int meshFaces(int count, IMeshFace** faces) override;
    // ---- end of G
    void setElementMode(int mode) override;
    int queryElementMode() const { return m_iElementMode; }

    // The node-loop meshing entries; 0 or an error code.  One loop with
    // coordinates and normals as triples:
    virtual int meshLoopsByCoordinates(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                                       double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                       int elementOrder);
    // Several loops with one flat coordinate array:
    virtual int meshLoopsByIds(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                               int nextNodeId, double elementSize, int elementType, int elementOrder,
                               int dominantElementType);
    // Imprinted loops in the plane:
    virtual int meshLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds, double* coordinates,
                                 int nextNodeId, double elementSize, int elementType, int imprintCount,
                                 int* imprintIds, double* imprintCoordinates, int second, int* secondIds,
                                 double* secondCoordinates, const double& tolerance);
    // Meshes a node-loop family made by the mesh-geometry factory with the
    // caller's node ids, element type, order and mode; 0, a failure is
    // thrown as its code.
    virtual int meshNodeLoopFamily(IMeshNodeLoopFamily* family, int* ids, int elementType, int elementOrder, int mode);

    // ---- planar hand-over (generator preparation, loops, constraint points,
    // storage of the generated mesh), for families and for faces
    virtual void prepareGenerator(I2DLinMeshGen* generator, int ownerId);
    virtual int set2DMeshLoops(IMeshNodeLoopFamily* family, int loopCount, IMeshNodeLoop** loops,
                               I2DLinMeshGen* generator, NodeLoopNodeMap& map, int mode, double size);
    virtual int set2DMeshLoops(IMeshFace* face, int loopCount, IMeshLoop** loops, I2DLinMeshGen* generator,
                               NodeLoopNodeMap& map, int mode, double size);
    // The size-control option set2DMeshLoops sets for the generator belongs
    // to the request: the value found before the first override goes back
    // when the request ends (restoreSizeControlOption, which a
    // SizeControlScope over the request calls on every way out).
    void overrideSizeControlOption(int value);
    void restoreSizeControlOption();
    class SizeControlScope {
    public:
        explicit SizeControlScope(qorNodeLoopMesher* mesher) : m_pzMesher(mesher) {}
        ~SizeControlScope()
        {
            if (m_pzMesher)
                m_pzMesher->restoreSizeControlOption();
        }
        SizeControlScope(const SizeControlScope&) = delete;
        SizeControlScope& operator=(const SizeControlScope&) = delete;

    private:
        qorNodeLoopMesher* m_pzMesher;
    };
    virtual int findSteepOuterLoopNodes(IMeshNodeLoopFamily* family, IMeshNodeLoop** loops, std::vector<int>& ids);
    virtual int findSteepOuterLoopNodes(IMeshFace* face, IMeshLoop** loops, std::vector<int>& ids);
    virtual bool isOuterLoopThin(IMeshNodeLoopFamily* family, IMeshNodeLoop** loops);
    virtual bool isOuterLoopThin(IMeshFace* face, IMeshLoop** loops);
    // Family form: true on failure.
    virtual bool set2DMeshConstraint(IMeshNodeLoopFamily* family, I2DLinMeshGen* generator, NodeLoopNodeMap& map);
    virtual int set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, NodeLoopNodeMap& map);
    virtual int store2DMesh(IMeshNodeLoopFamily* family, I2DLinMeshGen* generator, NodeLoopNodeMap& map,
                            int elementType);
    virtual int store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, NodeLoopNodeMap& map, int elementType);

    // ---- checks, fold repair and reports of a meshed family
    virtual bool is2DMeshValid(IMeshNodeLoopFamily* family);
    virtual bool hasDegenerateTriangle(IMeshNodeLoopFamily* family);
    // Swaps the diagonal of triangle pairs folded over their common edge.
    virtual bool fix3d(IMeshNodeLoopFamily* family);
    // 0, 1 when there is not exactly one loop, or an error code; the ids of
    // the nodes on crossing segments are added to ids.
    virtual int check2DMeshLoopsIntersections(IMeshNodeLoopFamily* family, int loopCount, IMeshNodeLoop** loops,
                                              NodeLoopNodeMap& map, std::vector<int>& ids);
    // Negates the caller's entries of the listed node ids; empties the list.
    virtual void markIntersectionNodes(IMeshNodeLoopFamily* family, int* callerIds, std::vector<int>& ids);
    virtual void reportMeshedFace(IMeshNodeLoopFamily* family);

    // The node map of the last loop intake.
    const NodeLoopNodeMap& queryNodeMap() const { return m_zNodeMap; }

protected:
    qorNodeLoopMesher() = default;

    // One face of the node-loop group; 0 or the face's failure code.
    virtual int meshFace(IMeshFace* face);

    // 4 quadrilateral-dominant, 3 triangles.
    int m_iElementMode = 4;
    NodeLoopNodeMap m_zNodeMap;
    // The size-control option before this request's first override.
    bool m_bSizeControlSaved = false;
    int m_iSavedSizeControl = 0;
    // Node ids on crossing loop segments found by the last intersection check.
    std::vector<int> m_zIntersectionIds;
};

#endif
