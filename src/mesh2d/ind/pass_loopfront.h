// One node of a paver loop seen as a piece of the front the next row grows
// from: the node with its two loop neighbours, the class that decides how the
// row continues there (0-2 end, 3 side, 4 corner, 5 reversal, 6 not yet
// classified), the new nodes placed for it, the elements it made and the
// front before it (owned).  Fronts are made by the row blender, classified
// and placed by pave(), numbered and joined by the blender.
//
// The members are public: the row blender and the step class read and write
// them directly where no accessor exists.
#ifndef QOR_PASS_LOOPFRONT_H
#define QOR_PASS_LOOPFRONT_H

#include <cstdint>
#include <vector>

#include "Mesh2DRecords.h"

class CPassLoopPaverObj;

// Node and element lists of a row as the paving steps hand them around.
using PaveNodeList = std::vector<MeshNode2D>;
using PaveElementList = std::vector<MeshElement2D>;

// Id, position and size of one node of a front.
struct LoopFrontNode {
    int32_t id = 0;
    double u = 0.0;
    double v = 0.0;
    double size = 0.0;
};

class loop_front {
public:
    // Reads the three nodes from the paver's loop arrays at the given
    // indices and computes the edge lengths and their ratio.
    loop_front(int frontIndex, CPassLoopPaverObj* paver, int previousIndex, int ownIndex, int nextIndex);
    loop_front(const loop_front&) = delete;
    loop_front& operator=(const loop_front&) = delete;

    // Deletes the previous front (and so the chain it holds).
    virtual ~loop_front();
    // Copies every member of other; the previous front is shared, not owned.
    virtual int copyFrom(const loop_front* other);
    // Classifies the node and places its new nodes: the class 0-5, or 6 when
    // the node cannot be paved.  counter indexes the row's span array.
    virtual int pave(int counter, double* spans, PaveNodeList* nodes);
    virtual int getNewNodeCount() const;
    virtual void setNewNodeCount(int count);
    // A value of 6 leaves that class unchanged.
    virtual void setNeighbourClasses(int firstClass, int previousClass, int secondPreviousClass, int carriedClass);
    virtual void setNodeClass(int nodeClass);
    virtual int getNodeClass() const;
    // Each out-pointer may be null.
    virtual void getClasses(int* nodeClass, int* previousClass, int* firstClass, int* secondPreviousClass,
                            int* carriedClass) const;
    virtual int getFrontIndex() const;
    // The three loop indices; answers 0.
    virtual int getNodeIndices(int* previousIndex, int* ownIndex, int* nextIndex) const;
    virtual CPassLoopPaverObj* getPaver() const;
    virtual int getJoinFlag() const;
    virtual void setJoinFlag(int flag);
    // Sets the previous front without deleting (or owning) the one held.
    virtual void attachPrevious(loop_front* previous);
    virtual void setClosing(int state);
    virtual int getClosing() const;
    virtual int getSkipElement0() const;
    virtual void setSkipElement0(int value);
    virtual int getSkipElement1() const;
    virtual void setSkipElement1(int value);
    virtual int getSkipElement2() const;
    virtual void setSkipElement2(int value);
    virtual void setSkipElements(int value = 1);
    virtual int getSkipElements() const;
    // Enters new node slot with the given id, role (band kind), tag (band
    // number) and kind: 0, or 1 when a part front's node would lie too close
    // to the list's last node.
    virtual int addNewNode(int slot, int id, int role, int tag, int kind, PaveNodeList* nodes);
    // Appends the element (a triangle when d is 0) and copies it into element
    // slot: 0, or 1 for a degenerate element.  nodes may be null.
    virtual int addElement(int slot, int elementId, int a, int b, int c, int d, PaveElementList* elements,
                           PaveNodeList* nodes);
    // 1 when all four ids are positive and two of them are equal, else 0.
    virtual int hasRepeatedNode(int a, int b, int c, int d) const;
    // Answers 0.
    virtual int reservedQuery() const;
    virtual void setRowLink0(int id);
    virtual int getRowLink0() const;
    virtual void setRowLink1(int id);
    virtual int getRowLink1() const;
    virtual void setRowLink2(int id);
    virtual int getRowLink2() const;
    virtual void setRowLink3(int id);
    virtual int getRowLink3() const;
    virtual void setRowLink4(int id);
    virtual int getRowLink4() const;
    virtual void setRowLink5(int id);
    virtual int getRowLink5() const;
    virtual double getLengthRatio() const;
    virtual void getEdgeLengths(double lengths[2]) const;
    virtual int getWideFlag() const;
    // Replaces the previous front, deleting the one held.
    virtual void setPrevious(loop_front* previous);
    virtual loop_front* getPrevious() const;
    // Keeps at most two earlier fronts.
    virtual void trimPreviousChain();
    // Previous, own and next node as records of kind 7, band kind 0; each
    // out-pointer may be null.
    virtual void getNodeRecords(MeshNode2D* previous, MeshNode2D* own, MeshNode2D* next) const;
    virtual void setPartFront();
    virtual void setPartPosition(int position);
    virtual void setNodeTag(int tag);
    virtual int getNodeTag() const;
    virtual int getPartPosition() const;
    virtual bool isPartFront() const;
    virtual void setPartEnd();
    virtual void copySideNodeToList(PaveNodeList* nodes);
    virtual bool isPartEnd() const;
    // First front of a part: true, role 0; a part front ending its part:
    // true, role 1; otherwise false (role -1).  role may be null.
    virtual bool getPartRole(int* role) const;
    // Sets the triangle-edge flag when a triangle of the list holds exactly
    // two of the front's three nodes; answers the shared-node count of the
    // last triangle examined.
    virtual int checkTriangleEdge(const PaveElementList* elements);
    virtual bool hasTriangleEdge() const;
    // Part fronts: drops the last new node when it makes a folded
    // quadrilateral with the previous front's last node (answers 1 then).
    virtual int dropCloseLastNode(PaveNodeList* nodes);
    // 1 when there is no new node, else 0 with the last new node.
    virtual int getLastNewNode(LoopFrontNode* out) const;
    // Whether the list holds the record's id with band kind 2.
    virtual bool isFrontNodeListed(const MeshNode2D& record, const PaveNodeList* nodes) const;
    virtual bool isLastNodeDropped() const;
    virtual void setTransition(int value = 1);
    virtual bool isTransition() const;
    virtual void setSideKept(int value = 1);
    virtual bool isSideKept() const;
    virtual void setFixedFront();
    virtual bool isFixedFront() const;
    // Distance from the point to the previous front's first new node; -1
    // without a previous front of class 2 or 3.
    virtual double distanceToPreviousNode(const double point[2]) const;
    virtual void setKeptFront();
    virtual bool isKeptFront() const;
    virtual bool isJoinerMode() const;
    virtual int getElementCount() const;
    // The first record of that id (w takes v): 0, or 1 when absent.
    virtual int findNodeRecord(const PaveNodeList* nodes, int id, MeshNode2D* out) const;
    // Turns an end after a wide neighbour or an over-long side into a side or
    // a split side; class, count, positions, size and wide flag in and out.
    virtual int refineClass(int counter, double* spans, PaveNodeList* nodes, double maximumSize, int* nodeClass,
                            int* newCount, double* positions, double* meanSize, int* wideFlag);
    // Crack closure mode 2: keeps or shares the new node of neighbouring
    // sides.  upper = 1.75 m, lower = m / 1.75.
    virtual int adjustClassForCrack(bool thirdSwitch, bool fourthSwitch, PaveNodeList* nodes, double upper,
                                    double lower, int* nodeClass, int firstClass, int refinedClass, int* newCount,
                                    double* positions);
    virtual void setOwnerTag(int tag);
    virtual int getOwnerTag() const;

    // New nodes placed by pave (ids given by the blender).
    LoopFrontNode m_NewNodes[5];
    // Copies of the elements this front made, by element slot.
    MeshElement2D m_Elements[4];
    CPassLoopPaverObj* m_pPaver = nullptr;  // not owned
    LoopFrontNode m_PreviousNode;
    LoopFrontNode m_OwnNode;
    LoopFrontNode m_NextNode;
    int32_t m_iPreviousIndex = 0;
    int32_t m_iOwnIndex = 0;
    int32_t m_iNextIndex = 0;
    int32_t m_iNodeClass = 6;
    int32_t m_iPreviousClass = 6;
    int32_t m_iFirstClass = 6;
    int32_t m_iCarriedClass = 6;
    int32_t m_iSecondPreviousClass = 6;
    int32_t m_iJoinFlag = 0;
    int32_t m_iClosing = 0;
    int32_t m_iSkipElement0 = 0;
    int32_t m_iSkipElement1 = 0;
    int32_t m_iSkipElement2 = 0;
    int32_t m_iSkipElements = 0;
    int32_t m_RowLinks[6] = {0, 0, 0, 0, 0, 0};
    int32_t m_iWide = 0;
    int32_t m_iLastNodeDropped = 0;
    double m_EdgeLengths[2] = {0.0, 0.0};
    double m_dLengthRatio = 0.0;
    int32_t m_iFrontIndex = 0;
    int32_t m_nNewNodes = 0;
    int32_t m_nElements = 0;
    int32_t m_iTransition = 0;
    uint8_t m_bSideKept = 0;
    int32_t m_iPartState = -1;
    int32_t m_iPartEnd = 0;
    int32_t m_iPartPosition = -1;
    int32_t m_iNodeTag = -1;
    uint8_t m_bTriangleEdge = 0;
    int32_t m_iOwnerTag = 0;
    loop_front* m_pPrevious = nullptr;  // owned unless shared
    // Set when m_pPrevious came from attachPrevious or copyFrom: neither the
    // destructor nor trimPreviousChain deletes it (its holder does).
    bool m_bPreviousShared = false;
};

#endif
