// The loop paver: one loop of a face held while rows of elements are paved
// inward from it (ids, u, v and node size per node), copies of all loops of
// the face, the settings the paving steps read, and an index from node id to
// position in the caller's node record list.  Also the free measures and
// tests of a loop given as parallel arrays or as a contour loop.
//
// A loop of n nodes is four parallel arrays (ids, u, v, size); index i has
// the cyclic neighbours i-1 and i+1.  An id may occur more than once (a slit
// runs out and back over the same nodes, a pinch touches itself).
#ifndef QOR_PASS_LOOPOBJ_H
#define QOR_PASS_LOOPOBJ_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "MeshRequest2D.h"

struct Mesh2DContext;

class CPassLoopPaverObj {
public:
    using IntArray = std::vector<int32_t>;
    using RealArray = std::vector<double>;

    CPassLoopPaverObj() = default;
    CPassLoopPaverObj(const CPassLoopPaverObj&) = delete;
    CPassLoopPaverObj& operator=(const CPassLoopPaverObj&) = delete;

    // Deletes the owned contour loops, the index and the arrays.
    virtual ~CPassLoopPaverObj();
    // Installs n nodes as the loop.  The arrays grow when n exceeds what they
    // hold.  Answers 0.
    virtual int setLoopNodes(int n, const int32_t* ids, const double* u, const double* v, const double* sizes);
    // Records the loop count, this loop's index and the inner flag; the first
    // call also copies the face's loops (at most loopCount of them).  The
    // list is emptied in every case; the loops it pointed to stay the
    // caller's.  Answers 0.
    virtual int setFaceLoops(int loopCount, int loopIndex, int innerFlag, std::vector<CPassContourloop*>& loops);
    virtual void setSmoothRow(int value);
    // Each argument is stored only when positive.
    virtual void setRowState(int passIndex, int rowsAsked, int done);
    virtual void setNextNodeId(int id);
    virtual void setSizeFunction(SizeCallback function);
    virtual bool isDone();
    virtual void setPaveMode(int mode);
    virtual void setUseSizeFunction(int value);
    // Recomputes the cached slit answer from ids and coordinates.
    virtual int updateSlitState();
    // The cached slit answer; computed from the coordinates when negative.
    virtual int isSlit();
    virtual void setLoopStatus(int status);
    virtual int getLoopStatus();
    virtual void setRowSwitch(int value);
    virtual void setSeamLoop(int value);
    virtual void setCrackCheck(int mode);
    virtual void setSplitLongLoops(int value);
    virtual void setFaceId(int id);
    virtual void setPointRecords(PointRecordMap* points);
    virtual int getFaceId();
    // Row-band link of the loop; answers the no-marking switch.
    virtual int setRowBand(int linkMode, int endMode, int markingSwitch, int endNodeA, int endNodeB, int bandCount,
                           const int32_t* bandPositions, int noMarking);
    virtual void setFullHeightRows(int value, int mode);
    virtual void setInnerRowBand(int value);
    virtual void setFixedRow(int value);
    // Whether the loop section between nodes a and b runs over repeated nodes.
    virtual bool isSlitPath(int a, int b);
    // Slit test of the section between the first occurrences of a and b.
    virtual int isSlitSection(int a, int b);
    // Repeat test of the given id list (the loop is not used).
    virtual bool hasRepeatedNode(int count, const int32_t* ids);
    // Whether an out-and-back run of the loop starts at index s holding a.
    virtual bool isSlitFrom(int s, int a);
    // Whether some index holds a between two equal neighbours.
    virtual bool isSlitTip(int a);
    // Whether the loop passes a more than once other than along a slit;
    // count receives the slits found at a plus 2.
    virtual bool countSlitsAtNode(int a, int* count);
    virtual void setSeedOption(int value);
    // Rotates the loop to start at its second slit tip.
    virtual void rotateToSlitTip();
    virtual void setSpacingLimit(double limit);
    virtual void setMildCorners(int value);
    virtual void setSkipLoopCheck(int value);
    // Stores the kind and marks the corners mild when all lie in 105..255.
    virtual void setLoopKind(int kind);
    // Shrinks node sizes above 0.85 x maximumSize to 2 s^2 / (3 maximumSize).
    virtual void scaleSizes(double maximumSize);
    // Positive sets, 0 clears, negative keeps each switch; answers d.
    virtual int setPaveSwitches(int a, int b, int c, int d);
    // Appends the record to the list and indexes its position by id (nothing
    // when skipKnown is set and the id is indexed already).
    virtual void addNodeRecord(const MeshNode2D& record, int skipKnown, std::vector<MeshNode2D>& list);
    virtual void clearNodeRecords(std::vector<MeshNode2D>& list);
    // Position indexed for the id, -1 when none.
    virtual int findNodeIndex(int id);

    int32_t m_iFaceId = 0;
    int32_t m_nFaceLoops = 0;
    int32_t m_iLoopIndex = 0;
    int32_t m_iInnerLoop = 0;
    std::vector<CPassContourloop*> m_ContourLoops;  // owned
    int32_t m_nNodes = 0;
    IntArray m_NodeIds;
    RealArray m_U;
    RealArray m_V;
    RealArray m_W;
    RealArray m_CornerScores;
    int32_t m_iSmoothRow = 0;
    int32_t m_iRowSwitch = 0;
    int32_t m_iSeamLoop = 0;
    int32_t m_iLoopStatus = 0;
    int32_t m_iSlit = 0;
    int32_t m_iBandEndMode = 0;
    int32_t m_iCrackCheck = 0;
    int32_t m_iPassIndex = 0;
    int32_t m_iRowsAsked = 0;
    int32_t m_iDone = 0;
    int32_t m_iNextNodeId = 0;
    int32_t m_iPaveMode = 0;
    int32_t m_iUseSizeFunction = 0;
    SizeCallback m_pfnSizeFunction = nullptr;
    int32_t m_iBandLinkMode = 0;
    int32_t m_iFullHeightRows = 0;
    int32_t m_iFullHeightMode = 0;
    int32_t m_iInnerRowBand = 0;
    int32_t m_iFixedRow = 0;
    int32_t m_iNoWeldMark = 0;
    int32_t m_iSeedOption = 0;
    int32_t m_iMildCorners = 0;
    int32_t m_nBands = 0;
    IntArray m_BandPositions;
    double m_dSpacingLimit = 0.0;
    int32_t m_iClassOverride = 0;
    int32_t m_iSkipLoopCheck = 0;
    int32_t m_iLoopKind = 0;
    int32_t m_iJoinerMode = 0;
    int32_t m_iSplitLongLoops = 0;
    bool m_bPaveSwitchA = true;
    bool m_bPaveSwitchB = true;
    bool m_bPaveSwitchC = false;
    bool m_bPaveSwitchD = false;
    PointRecordMap* m_pPointRecords = nullptr;  // not owned
    std::unordered_map<int32_t, int32_t> m_NodeIndex;
};

// A paver holding the n-node loop, its arrays sized to 10 n; null for n <= 0.
CPassLoopPaverObj* createLoopPaver(int n, const int32_t* ids, const double* u, const double* v,
                                   const double* sizes);
// Deletes the paver (null is fine); answers 0.
int deleteLoopPaver(CPassLoopPaverObj* paver);

// Owns a paver made by createLoopPaver.
struct LoopPaverDeleter {
    void operator()(CPassLoopPaverObj* paver) const { deleteLoopPaver(paver); }
};
using LoopPaverHandle = std::unique_ptr<CPassLoopPaverObj, LoopPaverDeleter>;

// True when some id occurs more than once; a one-node list answers true.
bool hasRepeatedNode(int n, const int32_t* ids);
// 1 when the loop runs out and back over its nodes and encloses no area
// (ids or coordinates may be null), else 0.
int isSlitLoop(int n, const int32_t* ids, const double* u, const double* v);
// Nodes where two parts of the loop touch; writes at most capacity ids
// (the caller sizes pinchIds).  True when at least one was found.
bool findPinchNodes(int n, const int32_t* ids, const double* u, const double* v, int* count, int32_t* pinchIds,
                    int capacity);
// True (count 1, that id) when the loop passes one node three times as a
// three-way pinch; otherwise the pinch nodes are written and false answered.
bool findTripleNode(int n, const int32_t* ids, const double* u, const double* v, int* count, int32_t* pinchIds,
                    int capacity);
// Spread of the node spans (1 for a regular loop, 0 for a zero span).
double loopSizeSpread(int n, const double* u, const double* v);
// -1 when the new loop is degenerate or turned the other way, 1 when its
// area over the old loop's is within limit, else 0; ratio receives the ratio.
int loopAreaRatio(int oldN, const double* oldU, const double* oldV, int newN, const double* newU,
                  const double* newV, double limit, double* ratio);
// 0 when the new loop's spacing passes, 1 when not; keep is cleared when the
// loop fails on 3-D edge length.
int checkNewLoopSpacing(Mesh2DContext* context, CPassLoopPaverObj* paver, double ratioLimit,
                        CPassContourloop* newLoop, int* keep);
// True when more than one edge reaches the maximum element size (convex
// loops of box aspect within aspectLimit answer false).
bool hasLongEdges(int n, const double* u, const double* v, double aspectLimit);
// spans[index] = |point - next| + |point - previous|.
void nodeSpan(double* spans, int index, const double previous[2], const double point[2], const double next[2]);
// Mean node size of the contour loop; 0 when empty.
double meanLoopSize(const CPassContourloop* loop);
// Edge lengths (lengths[i] from node i-1 to i), corner cosines and sines per
// node; flag cleared; answers 0.
int loopCornerCosines(Mesh2DContext* context, int& n, const double* x, const double* y, double* lengths,
                      double* cosines, double* sines, int* flag);
// Empties the contour loop (count 0, tag 1) and sizes its arrays to capacity
// zero entries; answers an integer code raised on the way, else 0.
int resetContourLoop(int capacity, CPassContourloop* loop);

#endif
