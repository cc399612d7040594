/*
 * Fills, resizes and empties the four parallel arrays of a contour loop. The filling constructor,
 * resize and set go through assignEntries, which replaces an array's whole content, while the node
 * count and tag are handled apart from the arrays.
 */
#include "CPassContourloop.h"

#include <algorithm>

namespace {

// Replaces the array with n entries copied from source (zeros without one).
template <class Array, class T>
void assignEntries(Array& array, int32_t n, const T* source)
{
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    // Clearing first makes resize zero every entry, not just added ones. The source must therefore
    // not point into the array itself.
    array.clear();
    if (source)
        array.assign(source, source + count);
    else
        array.resize(count);
}

}  // namespace

CPassContourloop::CPassContourloop() = default;

// A negative n gives an empty loop: the count and the arrays are both held at zero.
CPassContourloop::CPassContourloop(int32_t n, int32_t tag, const int32_t* ids, const double* u, const double* v,
                                   const double* w)
    : m_nNodes(std::max(n, 0)), m_nTag(tag)
{
    assignEntries(m_NodeIds, n, ids);
    assignEntries(m_U, n, u);
    assignEntries(m_V, n, v);
    assignEntries(m_W, n, w);
}

void CPassContourloop::resize(int32_t n)
{
    assignEntries(m_NodeIds, n, static_cast<const int32_t*>(nullptr));
    assignEntries(m_U, n, static_cast<const double*>(nullptr));
    assignEntries(m_V, n, static_cast<const double*>(nullptr));
    assignEntries(m_W, n, static_cast<const double*>(nullptr));
}

// An n of 0 keeps m_nNodes yet empties each array that is given.
void CPassContourloop::set(int32_t n, int32_t tag, const int32_t* ids, const double* u, const double* v,
                           const double* w)
{
    if (n != 0)
        m_nNodes = n;
    if (tag != 0)
        m_nTag = tag;
    if (ids)
        assignEntries(m_NodeIds, n, ids);
    if (u)
        assignEntries(m_U, n, u);
    if (v)
        assignEntries(m_V, n, v);
    if (w)
        assignEntries(m_W, n, w);
}

CPassContourloop::~CPassContourloop()
{
    m_nNodes = 0;
    m_nTag = 0;
}

void* CPassContourloop::clear()
{
    m_NodeIds.clear();
    m_U.clear();
    m_V.clear();
    m_W.clear();
    m_nNodes = 0;
    // A cleared loop thus differs from a newly built empty one, whose tag is 0.
    m_nTag = 1;
    return nullptr;
}
