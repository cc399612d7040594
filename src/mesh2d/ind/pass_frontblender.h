// The row blender: walks the fronts of one row (or one part of a loop) in
// loop order, creates each front and ties it to the one before, numbers the
// new nodes so that neighbouring fronts share them, enters them into the node
// list, records the row links each front's elements need and makes the
// elements per front class, closing the row where it meets its beginning.
//
// Blend and create operations take (front, node list, element list) and
// answer 0 on success, 1 on failure.  The members are public: the step class
// reads the running counter it hands to loop_front::pave.
#ifndef QOR_PASS_FRONTBLENDER_H
#define QOR_PASS_FRONTBLENDER_H

#include <cstdint>

#include "pass_loopfront.h"

class CPassLoopPaverObj;

class loop_front_blender {
public:
    loop_front_blender() = default;
    loop_front_blender(const loop_front_blender&) = delete;
    loop_front_blender& operator=(const loop_front_blender&) = delete;

    // Deletes the first front copy (the blender lives for one row or part).
    virtual ~loop_front_blender();
    // Keeps a copy of the row's first front; answers 0, 1 when no copy could
    // be made.
    virtual int rememberFirstFront(loop_front* front);
    // Creates the next front, linked to the previous one; null on failure.
    virtual loop_front* createFront(int frontIndex, CPassLoopPaverObj* paver, int previousIndex, int ownIndex,
                                    int nextIndex);
    // Stores the front just handled (the next front takes it over).
    virtual void setPreviousFront(loop_front* front);
    // End fronts (classes 0-2).
    virtual int blendSharpEnd(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendEnd(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendWideEnd(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendSide(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendCorner(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendPartCorner(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendReversal(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int blendPartReversal(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createSharpEndElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createWideEndElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createEndElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createSideElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createCornerElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createReversalElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int createPartReversalElements(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    // 1 when the quadrilateral's corner Jacobian ratio is above the
    // threshold or a node is missing, else 0.
    virtual int isQuadAcceptable(int a, int b, int c, int d, CPassLoopPaverObj* paver, const PaveNodeList* nodes,
                                 double threshold);
    // Short-edge and long-edge tests of a triangle by mode (0, 1, 2): 1
    // acceptable, 0 not.
    virtual int isTriangleAcceptable(const double p0[2], const double p1[2], const double p2[2],
                                     CPassLoopPaverObj* paver, const PaveNodeList* nodes, int mode);
    virtual void setSideClosed(int value);
    virtual int isSideClosed() const;
    // 0 when the point (u, v pairs, at index) lies inside the loop or the
    // loop is empty, 5 otherwise.
    virtual int checkPointInLoop(CPassLoopPaverObj* paver, const double* points, int index);
    // Whether the side front's first new segment crosses the end front other.
    virtual bool doSidesCross(loop_front* front, loop_front* other);
    // The node-list record of the id, else one built from the paver's loop:
    // 0 found, 1 absent.
    virtual int findNodeRecord(int id, MeshNode2D* out, CPassLoopPaverObj* paver, const PaveNodeList* nodes);
    // Gives new node slot of the front its id and enters it: 0, or the
    // failure of loop_front::addNewNode.
    virtual int numberNewNodes(int slot, loop_front* front, PaveNodeList* nodes);
    virtual int finishFront(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int closeCornerPair(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    virtual int closeRowAtSide(loop_front* front, PaveNodeList* nodes, PaveElementList* elements);
    // Replaces the list's last node by the row's first new node in the last
    // five elements (moving it to their midpoint when asked) and drops it.
    virtual int replaceLastNewNode(CPassLoopPaverObj* paver, int move, PaveNodeList* nodes,
                                   PaveElementList* elements);
    // 0 when the edge from the row's first new node to the list's last node
    // is an element edge (or there is nothing to check); 1 with missing set
    // when it is not, 1 without a paver.
    virtual int checkClosingEdge(loop_front* front, PaveNodeList* nodes, PaveElementList* elements, int* missing);

    int32_t m_nPending = 0;
    int32_t m_iRowNode = 0;
    int32_t m_iRunningCounter = 0;
    int32_t m_iClosingNode = 0;
    int32_t m_iSavedRowNode = 0;
    int32_t m_iLastNodeId = 0;
    int32_t m_iSideClosed = 0;
    loop_front* m_pPreviousFront = nullptr;   // not owned
    loop_front* m_pFirstFrontCopy = nullptr;  // owned copy of the row's first front
};

#endif
