// The interface of the adaptive surface meshers the adaptive remesh
// controller chooses from: the global remesh, the local patch remesh and the
// local element modification.
#ifndef QOR_IQOR_ADAPTIVE_MESHER_H
#define QOR_IQOR_ADAPTIVE_MESHER_H

class IMeshFace;

class IqorAdaptiveMesher {
public:
    virtual ~IqorAdaptiveMesher() = default;
    // Remeshes the faces; 0 on success, else a code of the error table.
    virtual int remesh(int count, IMeshFace** faces, bool generateMidNodes) = 0;
};

#endif
