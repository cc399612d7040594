// The shape pre-passes of the multiblock decomposition: bead faces (long
// single-loop strips with two narrow ends, cut by two cross cuts), annular
// faces (two loops, cut by radial cuts) and circular faces (convex single
// loops, cut along a diameter).  Each finds its faces on a coarse sample
// mesh and the face's medial object, stores the cuts as split pairs on the
// face, marks the face and turns the pairs into split partners.
#ifndef QOR_SHAPE_PREPASSES_H
#define QOR_SHAPE_PREPASSES_H

#include <map>
#include <vector>

class IMeshFace;
class IMeshGeometry;
class INode;

// The pair data a detection hands back: ends 2j and 2j + 1 form pair j.
struct qorShapeSplitPairs {
    int endCount = 0;
    std::vector<double> points;       // x, y, z of each end
    std::vector<INode*> nodes;        // the node at each end
    std::vector<IMeshGeometry*> ends; // the geometry the node lies on
};

// The passes of the driver's type-1 sequence: 0; 1 without the tool
// factory or after an exception.
int multiblockPrepareBeadFaces(int faceCount, IMeshFace** faces);
int multiblockPrepareAnnularFaces(int faceCount, IMeshFace** faces, int maxPairs);
int multiblockPrepareCircularFaces(int faceCount, IMeshFace** faces, int maxPairs);

// The detections; true with the pairs filled.  They leave the face's mesh
// state as before (the passes remove the sample mesh).
bool detectBeadFaceSplitPairs(IMeshFace* face, qorShapeSplitPairs& pairs);
bool detectAnnularFaceSplitPairs(IMeshFace* face, qorShapeSplitPairs& pairs, int pairCount);
bool detectCircularFaceSplitPairs(IMeshFace* face, qorShapeSplitPairs& pairs, int maxPairs);

// Sets the free-loop mark on a two-loop face one of whose loops is free
// edges only; always 0.
int markFreeLoopAnnulus(IMeshFace* face);

// Whether the face could be cut by radial cuts into an annulus of
// pairCount pairs; asked by the face's own loop analysis.  Nothing is
// stored: the sample mesh goes and the face's state is put back.
bool isAnnularSplitCandidate(IMeshFace* face, int pairCount);

// The node stored under an index of the map when the index is below the
// map's size; else null.
INode* lookupIndexMap(int index, const std::map<int, INode*>& map);

#endif
