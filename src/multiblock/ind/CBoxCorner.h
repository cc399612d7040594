// A corner of a hole box moved onto the face's outer loop: the boundary
// edge or vertex it lies on, and the corner in the parameter plane and in
// space.  The loop's box record owns the corners handed to it.
#ifndef QOR_C_BOX_CORNER_H
#define QOR_C_BOX_CORNER_H

class CBoxCorner {
public:
    CBoxCorner() = default;
    virtual ~CBoxCorner();
    CBoxCorner(const CBoxCorner&) = delete;
    CBoxCorner& operator=(const CBoxCorner&) = delete;

    int m_nEdgeId = 0;         // host id of the boundary edge, 0 when none
    int m_nVertexId = 0;       // host id of the boundary vertex, 0 when none
    long long m_nReserved = 0;
    double m_dU = 1e11;
    double m_dV = 1e11;
    double m_dX = 1e11;
    double m_dY = 1e11;
    double m_dZ = 1e11;
    void* m_pzLink = nullptr;
};

#endif
