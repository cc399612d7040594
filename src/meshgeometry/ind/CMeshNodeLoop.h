// A node loop: one closed chain of host points turned into mesh nodes, in
// chain order.  Its nodes have the loop as their geometry and are kept in
// the entity's own node list; the loop is a bound of its family and the
// family a use of the loop.
#ifndef CMESHNODELOOP_H
#define CMESHNODELOOP_H

#include <vector>

#include "AMeshGeometry.h"
#include "IMeshNodeLoop.h"

class CMeshNodeLoop : public IMeshNodeLoop, public AMeshGeometry {
public:
    // Nodes at (x[i], y[i], 0), with the host ids when ids is given.
    CMeshNodeLoop(int count, const int* ids, const double* x, const double* y);
    // Nodes at the 3-D points (three doubles each).
    CMeshNodeLoop(int count, const int* ids, const double* points);
    ~CMeshNodeLoop() override;

    int queryNumNodes() override;
    int getNodes(INode** out) override;
    void setNodeLoopFamily(IMeshNodeLoopFamily* family) override;
    IMeshNodeLoopFamily* queryNodeLoopFamily() override;
    INode* addNodeAtPoint(const double* point) override;
    INode* addNodeWithIdAtPoint(int id, const double* point) override;
    bool isOuterNodeLoop() override;
    void setOuterNodeLoop(unsigned char outer) override;
    int classifyPoint(double u, double v, const double* tolerance) override;
    // Nodes at (x, y, 0).
    virtual INode* addNode(double x, double y);
    virtual INode* addNodeWithId(int id, double x, double y);

    // The mesh-geometry side: nodes made through it join the loop.
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    int deleteNode(INode* node) override;
    int deleteElement(IElement* element) override;

    // The (u, v) of each node in chain order, as the loop sees them: the
    // position stored for the loop's family, else the node's (x, y).
    void getNodeLocations(std::vector<double>& u, std::vector<double>& v);

protected:
    // Appends a node the factory made, with this loop as its geometry.
    INode* adopt(INode* node);

private:
    unsigned char m_bOuterLoop = 0;
};

// A node loop whose nodes carry normals (three doubles per node); it is
// always the outer loop of its family.
class CMeshNodeLoopNormals : public CMeshNodeLoop {
public:
    CMeshNodeLoopNormals(int count, const int* ids, const double* points, const double* normals);

    bool isOuterNodeLoop() override;
    // The normal of the index-th node into out; false when there is none.
    bool queryNormal(int index, double* out) const;

private:
    std::vector<double> m_zNormals;
};

// The (u, v) of a node-loop node in the plane of its family: the position
// stored for the family, else its (x, y).
void queryNodeLoopLocation(INode* node, IMeshNodeLoopFamily* family, double& u, double& v);

#endif
