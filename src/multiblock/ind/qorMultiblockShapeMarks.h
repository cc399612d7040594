// Shape marks set before the split vertices of a decomposition are searched:
// faces whose facets fit a cylinder closely (analytic-cylinder mark) and the
// neighbours of host-marked round faces in host patch mode.
#ifndef QOR_MULTIBLOCK_SHAPE_MARKS_H
#define QOR_MULTIBLOCK_SHAPE_MARKS_H

class IMeshFace;

// Marks (and stores the fit of) every eligible face whose triangle map fits
// a cylinder: 0; 1 without the tool factory or on an exception.
int multiblockMarkAnalyticCylinderFaces(int faceCount, IMeshFace** faces);

// True when the face is eligible and its triangle map fits a cylinder; the
// fit's mean radius goes to scalar[0], its centroid to vector1 and its axis
// to vector2.  Any exception answers false.
bool detectAnalyticCylinder(IMeshFace* face, double* scalar, double* vector1, double* vector2);

// In host patch mode: sizes the loop of every eligible single-loop
// host-marked face as a round face, marks its neighbours, then evens out
// the element sizes around the marked faces.  0; 1 on an exception; 0 at
// once outside host patch mode.
int multiblockMarkHostType14Neighbours(int faceCount, IMeshFace** faces);

#endif
