// Face tests shared by the decomposition passes that choose their faces.
#ifndef QOR_PASS_FACE_TESTS_H
#define QOR_PASS_FACE_TESTS_H

#include "IFace.h"
#include "IMeshFace.h"

namespace qorPassFaceTests {

// The face's flattening score (0 until the face was flattened).
inline double flatteningQuality(IMeshFace* face)
{
    double score = 0.0;
    face->queryFlatteningResult(&score);
    return score;
}

inline bool hasCylindricalGeometry(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->isCylindrical() != 0;
}

// A map mesh asked for the face by its host mesh type.
inline bool isMapMeshRequested(IMeshFace* face)
{
    int type = 0;
    return face->queryHostMeshType(&type) && type > 0;
}

// The face's meshing retry state: -1 until a failed planar attempt asks for
// another one.
inline int meshRetryState(IMeshFace* face) { return face->isRetryPending() ? 1 : -1; }

// The element count and size the host gives the face's boundary.
inline int hostElementCount(IMeshFace* face) { return face->queryLoopElementCount(); }
inline double hostElementSize(IMeshFace* face) { return face->queryLoopElementSize(); }

// Per-face records the host gives the face (its face-line records).
inline bool hasHostFaceRecords(IMeshFace* face) { return face->queryNumFaceLineRecords() > 0; }

inline double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

}  // namespace qorPassFaceTests

#endif
