// The mapped-mesh template: meshes the ring between an outer loop and one
// inner loop (a box with one hole) whose boundary nodes are placed already.
// The base holds the two loops, a node-id map of their points, the corners
// of the outer loop, the inner origin point, the elements and nodes the
// template produces and its six parameters, and does the steps every
// template shares: corner finding, the inner origin, the quality check.
//
// A planar generator drives one template: setParameters, setMarkOutput /
// setTemplateRequested, setLoops (outer first), setMaxNodeId, buildMesh,
// delete.  New nodes are numbered maxNodeId + 1, + 2, ... in the order in
// which they are appended to the node output list.
#ifndef QOR_A_MESH_TEMPLATE_H
#define QOR_A_MESH_TEMPLATE_H

#include <cstdint>
#include <vector>

#include "Mesh2DRecords.h"
#include "NodeMap2D.h"

class CPassContourloop;

class AMeshTemplate {
public:
    AMeshTemplate();
    virtual ~AMeshTemplate();
    AMeshTemplate(const AMeshTemplate&) = delete;
    AMeshTemplate& operator=(const AMeshTemplate&) = delete;

    virtual int queryReservedValue() const;
    virtual void setOption(int value);
    virtual int queryOption() const;
    // The six template integers (template type fifth, layer count sixth).
    virtual void setParameters(const int* parameters);
    // Copies the parameter block out (when given); answers the template type.
    virtual int queryParameters(int* parameters) const;
    // n (at most four) corner indices of the outer loop and their (u, v).
    virtual void setCorners(int n, const int* indices, const double* points);
    // Each given output receives the corner indices or (u, v) pairs; answers
    // the corner count.
    virtual int queryCorners(int* indices, double* points) const;
    // Orients both loops counter-clockwise (in place) and finds four corners
    // of the outer loop: 0, or 1.
    virtual int findCorners();
    // The inner point nearest to the first corner: 0, or 1.
    virtual int findInnerOrigin();
    virtual void setUserObject(void* object);
    virtual void* queryUserObject() const;
    // Each of the five values above 2^-23 replaces the stored one.
    virtual void setLimits(const double* points, double value);
    virtual void addElement(const PlanarElementRecord& element);
    virtual void addNode(const PlanarNodeRecord& node);
    virtual void setMaxNodeId(int id);
    virtual int queryMaxNodeId() const;
    // 1 when a quadrilateral of loop points has a Jacobian ratio below 0.2 or
    // when any quadrilateral whose nodes are known is inverted; else 0.
    virtual int checkElementQuality();
    // Takes n loops (not owned) and enters their points in the node map.
    virtual void setLoops(int n, CPassContourloop** loops);
    // Replaces the array by a copy of the loop pointers.
    virtual void queryLoops(std::vector<CPassContourloop*>& loops) const;
    virtual const NodeMap2D& queryNodeMap() const;
    virtual int queryInnerOriginIndex() const;
    virtual int queryReservedCount() const;
    // Meshes the ring into the two lists: 0, else a code.  The base meshes
    // the 20 + 12 point ring of one quadrilateral layer with four corners.
    virtual int buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements);
    virtual void setMarkOutput(char flag);
    virtual char queryMarkOutput() const;
    virtual void setTemplateRequested(char flag);
    virtual char queryTemplateRequested() const;
    virtual void reservedOperation();

    // Where a ring template without new nodes places its quadrilaterals.
    struct RingLayout {
        int outerCount;     // points of the outer loop
        int innerCount;     // points of the inner loop
        int firstSides[2];  // accepted first sides, -1 for any
        int cornerSets;     // 0 (no corner quads), 1 or 2
        int corners[2][4];  // corner positions per accepted first side
    };

protected:
    // The rotated loop ids: the outer from the first corner, the inner from
    // the inner origin point.  Runs findCorners and findInnerOrigin first;
    // answers their code.
    int prepareRing(std::vector<int>& outer, std::vector<int>& inner);
    // First side: segments from the first corner to the second.
    int queryFirstSide() const;
    // Builds the ring of the layout: 0, else a code.
    int buildRing(const RingLayout& layout, std::vector<PlanarNodeRecord>& nodes,
                  std::vector<PlanarElementRecord>& elements);
    // Appends one quadrilateral (ids 1, 2, ... in order) to both lists.
    void appendQuad(int a, int b, int c, int d, int tag, std::vector<PlanarElementRecord>& elements);
    // As checkElementQuality, also finding nodes in extra (may be null).
    int checkElementQualityWith(const NodeMap2D* extra);

    int m_templateType = 0;
    int m_reserved = 0;
    int m_option = 0;
    char m_markOutput = 0;
    char m_templateRequested = 0;
    int m_parameters[6] = {};
    int m_cornerCount = 0;
    double m_cornerPoints[16] = {};
    int m_cornerIndices[4] = {-1, -1, -1, -1};
    int m_innerOriginIndex = 0;
    int m_maxNodeId = 0;
    int m_loopCount = 0;
    std::vector<CPassContourloop*> m_loops;
    NodeMap2D m_nodeMap;
    std::vector<PlanarNodeRecord> m_newNodes;
    std::vector<PlanarElementRecord> m_elements;
    void* m_userObject = nullptr;
    double m_limitPoints[4] = {};
    double m_limitValue = 0.0;
};

// Turns an exception caught inside a template operation into its code: an
// integer or a library error gives its code, anything else 1.  Not-built and
// abort errors are thrown on.
int meshTemplateFailureCode();

#endif
