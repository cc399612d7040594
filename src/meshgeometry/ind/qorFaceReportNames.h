// Name tables and the neighbour lines shared by the meshed-face reports of
// faces and virtual faces.
#ifndef QOR_FACE_REPORT_NAMES_H
#define QOR_FACE_REPORT_NAMES_H

class IMeshFace;

// Facet-quality code 123..132 as text; "" for another code.
const char* qorFacetQualityName(int code);
// 3 "Triangle", 4 "Quadrangle", anything else "Unknown".
const char* qorElementTypeName(int type);
// 1 "linear", 2 "parabolic", anything else "".
const char* qorElementOrderName(int order);
// Flattening method 0..20 as text; "NO NAME FOR ENUM" for another value.
const char* qorFlatteningMethodName(int method);

// The face's host tag with the number of faces sharing an edge with it,
// then the tag of each of them, on report channel 1.
void qorWriteNeighbourFaceLines(IMeshFace* face);

#endif
