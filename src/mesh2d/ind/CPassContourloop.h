// One closed loop of parameter-plane nodes as the paver hands it between its
// steps: ids, u, v and one further real per node (the paver keeps the node's
// size there).  The four arrays always have the same length, which may exceed
// m_nNodes (callers building a loop step by step size them with room to spare
// and append by writing entry m_nNodes and incrementing it).  The last node
// joins the first.  Callers use the members directly.
#ifndef QOR_CPASS_CONTOURLOOP_H
#define QOR_CPASS_CONTOURLOOP_H

#include <cstdint>
#include <vector>

#include "SM_alloc.h"

class CPassContourloop {
public:
    using IntArray = std::vector<int32_t, TYX::Memory::SMAlloc<int32_t>>;
    using RealArray = std::vector<double, TYX::Memory::SMAlloc<double>>;

    // Empty loop, tag 0.
    CPassContourloop();
    // n nodes copied from the four arrays (a null array gives zeros).
    CPassContourloop(int32_t n, int32_t tag, const int32_t* ids, const double* u, const double* v, const double* w);

    // Empties the four arrays and sizes each to n zero entries; m_nNodes and
    // m_nTag stay as they are.
    virtual void resize(int32_t n);
    // Partial replacement: a non-zero n becomes m_nNodes, a non-zero tag
    // m_nTag; each given (non-null) array replaces its member with n copied
    // entries, the others keep their content.
    virtual void set(int32_t n, int32_t tag, const int32_t* ids, const double* u, const double* v, const double* w);
    virtual ~CPassContourloop();
    // Empties the four arrays, m_nNodes 0, m_nTag 1; answers null.
    void* clear();

    int32_t m_nNodes = 0;
    int32_t m_nTag = 0;
    IntArray m_NodeIds;
    RealArray m_U;
    RealArray m_V;
    RealArray m_W;
};

#endif
