// Element size of a face from its most tightly curved edge.
#ifndef QOR_CURVED_FACE_SIZE_H
#define QOR_CURVED_FACE_SIZE_H

class IMeshFace;

// The smaller of the end segment length of the most curved edge sampled in
// eleven segments and an eleventh of its curvature circle; 1.1 times the
// minimum element length when that falls below 1.2 times it.  A face without
// curved edges gets 2 pi 1e10 / 11; an error raised inside gives 1e10.
double estimateCurvedFaceElementSize(IMeshFace* face);

#endif
