// The paver's step class: one instance paves one row of quadrilaterals (with
// triangles where the front demands them) inside the loop held by a loop
// paver, and leaves the loop for the next row in a contour loop.  The row is
// built from one front per loop node (classified and placed by the front,
// numbered, joined and turned into elements by the row blender); afterwards
// the row is smoothed, the next loop collected, seamed and, in crack-check
// mode 2, its cracks repaired.  A one-node loop gets a fixed ring of eight
// nodes and four quadrilaterals.
//
// Row operations answer 0 on success, 1 on failure (the row is abandoned;
// whatever it appended stays in the lists) and 28 when memory ran out.  The
// node list begins with the loop's n nodes; new nodes are appended behind
// them and take consecutive ids from the paver's next free node id.
#ifndef QOR_PASS_ALGORITHM_H
#define QOR_PASS_ALGORITHM_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "NodeMap2D.h"
#include "pass_loopfront.h"

class CPassLoopPaverObj;
class loop_front_blender;

class algorithm {
public:
    algorithm() = default;
    algorithm(const algorithm&) = delete;
    algorithm& operator=(const algorithm&) = delete;

    // The contour loop that receives the next loop (not owned).
    virtual void setContourLoop(CPassContourloop* loop);
    // New-node count = node-list size - the loop's node count.
    virtual void countNewNodes(CPassLoopPaverObj* paver, const PaveNodeList* nodes);
    // New-node count = node-list size + the loop's node count - 2 s; answers
    // 2 s.
    virtual int countRowNodes(CPassLoopPaverObj* paver, int initialSize, const PaveNodeList* nodes);
    virtual int getNewNodeCount() const;
    virtual CPassContourloop* getContourLoop() const;
    // One row around the whole loop.
    virtual int pass_SetLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes);
    // pass_SetLoop for long loops (more than three nodes) that may stop a
    // row early where an end front follows.
    virtual int pass_SetLongLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes);
    // One row over the runs of loop nodes whose role lets them be paved.
    virtual int pass_PaveLoopParts(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes);
    // Appends the end node of a part's first front (role 2): 0, or 1 for a
    // missing front or list or a class outside 0-5.
    virtual int pass_AddFrontNode(loop_front* front, PaveNodeList* nodes);
    // Appends the end node of a part's last front after dropping a last new
    // node no end element uses; elements may be null.
    virtual int pass_AddPartEndNode(CPassLoopPaverObj* paver, loop_front* front, PaveElementList* elements,
                                    PaveNodeList* nodes);
    // Smooths the new row's nodes over its live elements.
    virtual int pass_SmoothThisLoop(PaveElementList* elements, PaveNodeList* nodes);
    // Fills the contour loop after pass_SetLoop (stopped: the row ended
    // early at stopCopy).
    virtual int pass_CollectNewLoop(CPassLoopPaverObj* paver, const PaveNodeList* nodes, int stopped,
                                    loop_front* firstCopy, loop_front* stopCopy);
    // Fills the contour loop after pass_PaveLoopParts: 0, or 1 when the new
    // loop repeats a node next to itself.
    virtual int pass_SetNextLoop(CPassLoopPaverObj* paver, NodeMap2D* oldNodes, PaveNodeList* nodes,
                                 int pinchCount, const int32_t* pinchIds);
    // pass_SetNextLoop for an inner loop with repeated nodes, no pinch nodes
    // and no parts.
    virtual int pass_SetNextLoopSimple(CPassLoopPaverObj* paver, NodeMap2D* oldNodes, PaveNodeList* nodes);
    // Seams narrow spikes of the next loop when the paver asks for it.
    virtual int pass_SeamThisLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes);
    // Blends the front by its class (the blender's answer).
    virtual int pass_BlendLoopFront(loop_front_blender* blender, loop_front* front, PaveElementList* elements,
                                    PaveNodeList* nodes);
    // Makes the front's elements by its class: 0, or 1.
    virtual int pass_CreateElement(loop_front_blender* blender, loop_front* front, PaveElementList* elements,
                                   PaveNodeList* nodes);
    // Four quadrilaterals of the centre and the ring of a one-node loop.
    virtual int pass_CreatePointElements(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements);
    // Eight ring nodes on the square of half-width s around a one-node loop;
    // the contour loop receives them in ring order.  elements is not used.
    virtual int pass_SetPointLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes,
                                  CPassContourloop* loop);
    // Ring and elements of a one-node loop; the next loop is the ring turned
    // clockwise.
    virtual int pass_PavePointLoop(CPassLoopPaverObj* paver, PaveNodeList* nodes, PaveElementList* elements,
                                   CPassContourloop* loop);
    // Loop indices at which the first and the stop front join the old loop.
    virtual int pass_GetJoinIndices(CPassLoopPaverObj* paver, loop_front* firstCopy, loop_front* stopCopy,
                                    int* beginIndex, int* endIndex);
    // Deletes nothing: the contour loop is the caller's.
    virtual ~algorithm();

    // Entries of a row's node span array for an n-node loop.
    static int spanArrayLength(int n);
    // Inserts every node-list record (kind 7) into the map.
    static void mapAllNodes(const PaveNodeList* nodes, NodeMap2D* map);
    // Gives mapped loop nodes their map size, spreading it to neighbours
    // outside the map.
    static void updateLoopSizes(CPassLoopPaverObj* paver, const NodeMap2D* map);
    // Rotates the four arrays so that the first position at or after the
    // first afterKey holding key becomes position 0.
    static void rotateLoopArrays(int count, int32_t* ids, int32_t key, int32_t afterKey, double* u, double* v,
                                 double* sizes);
    // The node-list records absent from the old-node map or of role 2.
    static void collectNewNodes(const PaveNodeList* nodes, const NodeMap2D* oldNodes, PaveNodeList& collected);
    // Appends the chain of collected records that begins at key to the
    // contour loop; answers the id at which it ended, or -1.
    int appendNodeChain(int32_t key, PaveNodeList& collected);
    // Empties the part maps and deletes the front and blender still held.
    static void releasePartScratch(NodeMap2D* oldNodes, NodeMap2D* untouchedNodes, loop_front*& front,
                                   loop_front_blender*& blender);

    int32_t m_nNewNodes = 0;
    CPassContourloop* m_pContourLoop = nullptr;  // not owned

private:
    // Appends one entry to the contour loop, growing its arrays when the
    // caller sized them too small.
    void appendToContour(int32_t id, double u, double v, double size);
    // The bodies of pass_SetLoop (longForm false) and pass_SetLongLoop.
    int paveWholeLoop(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes, bool longForm);
    // The body of pass_PaveLoopParts.
    int pavePartRows(CPassLoopPaverObj* paver, PaveElementList* elements, PaveNodeList* nodes);
};

#endif
