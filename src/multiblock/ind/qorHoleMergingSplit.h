// The split of a face along chords when its planar graph embedding refuses:
// every hole a chord reaches is spliced into the outer loop along its
// shortest chord (a keyhole cut), then the single contour is cut along the
// chords one after the other.  Holes no chord reaches stay holes, and the
// chords touching them are dropped.  Loops are parameter-plane contour
// loops of cluster node numbers; a chord is a pair of node numbers.
// Results are 0 or a code; region loops are new objects the caller owns.
#ifndef QOR_HOLE_MERGING_SPLIT_H
#define QOR_HOLE_MERGING_SPLIT_H

#include <vector>

class CPassContourloop;
class IMeshFace;

// loops[0] is the outer loop (outerLoop may be that same object: it is
// overwritten with the merged contour); holes receive the unmerged input
// loops, regions the new region loops.  On failure nothing is appended.
int splitByHoleMergingAndChords(IMeshFace* virtualFace, std::vector<CPassContourloop*>& loops,
                                CPassContourloop* outerLoop, int chordCount, const std::vector<int>& chords,
                                std::vector<CPassContourloop*>& holes, std::vector<CPassContourloop*>& regions);
// The outer loop counter-clockwise and the holes clockwise (holes are turned
// in place), then the holes reached by chords spliced into outerLoop; one
// merged flag per loop (1 merged, -1 otherwise and for the outer loop).
int mergeHolesIntoOuterLoop(IMeshFace* virtualFace, std::vector<CPassContourloop*>& loops, int chordCount,
                            const int* chords, CPassContourloop* outerLoop, std::vector<int>& mergedFlags);
// The shortest chord not yet used that joins the outer loop and hole loops[hole]
// (first positions only): 0 with the chord and its two positions, 1 when none.
int findShortestBridgeChord(const CPassContourloop& outer, const std::vector<CPassContourloop*>& loops, int hole,
                            int chordCount, const int* chords, const std::vector<int>& chordUsed, int& chord,
                            int& outerPosition, int& holePosition);
// The unmerged holes in loop order, and the chord list without the chords
// that touch them.  0, or 1 on an exception.
int collectUnmergedHoles(IMeshFace* virtualFace, const std::vector<CPassContourloop*>& loops,
                         const std::vector<int>& mergedFlags, std::vector<CPassContourloop*>& holes, int& chordCount,
                         std::vector<int>& chords);
// Cuts merged (taken over: it becomes the first region) along each chord in
// turn, in whichever current region holds both ends, unless they are
// neighbours there.
int splitLoopsAlongChords(CPassContourloop* merged, int chordCount, const int* chords,
                          std::vector<CPassContourloop*>& regions);
// The first loop holding both chord ends, or null.
CPassContourloop* findLoopWithChord(const std::vector<CPassContourloop*>& loops, const int* chord);
// The two pieces of a loop cut between the last positions of the chord's
// ends: 0 when both were made (new objects), else 1 with both null.
int splitContourLoopAtNodes(const CPassContourloop& loop, const int* chord, CPassContourloop*& first,
                            CPassContourloop*& second);

#endif
