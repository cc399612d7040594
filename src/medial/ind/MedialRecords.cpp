/*
 * Gives a medial edge record value semantics over two raw arrays that it owns, with two doubles
 * per point in the parameter plane and three in space. Copies are deep, assignment works through a
 * temporary copy, and both the destructor and reset free the arrays. The arrays carry no length of
 * their own: copying takes the point count from the id list or, when that is empty, the value
 * list, so these lists must agree with the arrays.
 */
#include "MedialRecords.h"

#include <algorithm>
#include <utility>

namespace {

// A copy of n points of the given width, or null for no array.
double* copyPoints(const double* source, int n, int width)
{
    if (source == nullptr || n <= 0)
        return nullptr;
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(width);
    auto* copy = static_cast<double*>(SM_alloc(count * sizeof(double)));
    std::copy(source, source + count, copy);
    return copy;
}

double* allocatePoints(double* existing, int n, int width)
{
    if (existing != nullptr)
        throw -2;
    return static_cast<double*>(SM_alloc(static_cast<size_t>(n) * static_cast<size_t>(width) * sizeof(double)));
}

}  // namespace

MedialEdgeRecord::MedialEdgeRecord(const MedialEdgeRecord& other)
    : m_zPointIds(other.m_zPointIds),
      m_zPointValues(other.m_zPointValues),
      m_dLength(other.m_dLength),
      m_nId(other.m_nId),
      m_nType(other.m_nType)
{
    const int n = other.queryNumPoints();
    m_pdUV = copyPoints(other.m_pdUV, n, 2);
    // A constructor that throws never reaches the destructor, so the first array has to be freed
    // here when the second cannot be made.
    try {
        m_pdXYZ = copyPoints(other.m_pdXYZ, n, 3);
    } catch (...) {
        SM_free(m_pdUV);
        throw;
    }
}

MedialEdgeRecord& MedialEdgeRecord::operator=(const MedialEdgeRecord& other)
{
    if (this != &other) {
        // The copy is complete before this record changes, so a throw leaves the record as it was.
        // After the swaps the old arrays belong to the temporary and are freed with it.
        MedialEdgeRecord copy(other);
        std::swap(m_pdUV, copy.m_pdUV);
        std::swap(m_pdXYZ, copy.m_pdXYZ);
        m_zPointIds.swap(copy.m_zPointIds);
        m_zPointValues.swap(copy.m_zPointValues);
        m_dLength = copy.m_dLength;
        m_nId = copy.m_nId;
        m_nType = copy.m_nType;
    }
    return *this;
}

MedialEdgeRecord::~MedialEdgeRecord()
{
    SM_free(m_pdUV);
    SM_free(m_pdXYZ);
}

int MedialEdgeRecord::queryNumPoints() const
{
    if (!m_zPointIds.empty())
        return static_cast<int>(m_zPointIds.size());
    return static_cast<int>(m_zPointValues.size());
}

void MedialEdgeRecord::reset()
{
    SM_free(m_pdUV);
    SM_free(m_pdXYZ);
    m_pdUV = nullptr;
    m_pdXYZ = nullptr;
    // Swapping with an empty temporary also gives back the capacity, which clear would keep.
    std::vector<int32_t>().swap(m_zPointIds);
    std::vector<double>().swap(m_zPointValues);
    m_dLength = 0.0;
    m_nId = 0;
    m_nType = 4;
}

void MedialEdgeRecord::allocateUV(int n)
{
    if (n > 0)
        m_pdUV = allocatePoints(m_pdUV, n, 2);
}

void MedialEdgeRecord::allocateXYZ(int n)
{
    if (n > 0)
        m_pdXYZ = allocatePoints(m_pdXYZ, n, 3);
}

void MedialEdgeRecord::setUV(int index, double u, double v)
{
    m_pdUV[2 * index] = u;
    m_pdUV[2 * index + 1] = v;
}

void MedialEdgeRecord::setXYZ(int index, const double* point)
{
    std::copy(point, point + 3, m_pdXYZ + 3 * index);
}
