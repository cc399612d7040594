// Grading points of a mesh edge: positions along the edge and the element
// sizes there.  A new count forgets both arrays; positions are set once;
// later sizes lower each stored size to the smaller.  A call whose count is
// not the stored one stores nothing, so the arrays always hold the stored
// count.
#ifndef QOREDGEGRADINGPOINTS_H
#define QOREDGEGRADINGPOINTS_H

#include <algorithm>
#include <cstddef>
#include <memory>

class qorEdgeGradingPoints {
public:
    int queryCount() const { return m_iCount; }

    int setCount(int count)
    {
        if (count != m_iCount) {
            m_pPositions.reset();
            m_pSizes.reset();
        }
        m_iCount = count;
        return m_iCount;
    }

    void setPositions(int count, const double* values)
    {
        if (count != m_iCount || m_pPositions || m_iCount <= 0 || !values)
            return;
        m_pPositions.reset(new double[static_cast<size_t>(m_iCount)]);
        std::copy(values, values + m_iCount, m_pPositions.get());
    }

    void setSizes(int count, const double* values)
    {
        if (count != m_iCount || m_iCount <= 0 || !values)
            return;
        if (!m_pSizes) {
            m_pSizes.reset(new double[static_cast<size_t>(m_iCount)]);
            std::copy(values, values + m_iCount, m_pSizes.get());
            return;
        }
        for (int i = 0; i < m_iCount; ++i)
            m_pSizes[i] = std::min(m_pSizes[i], values[i]);
    }

    void getPositions(double* out) const
    {
        if (m_pPositions && out)
            std::copy(m_pPositions.get(), m_pPositions.get() + m_iCount, out);
    }

    void getSizes(double* out) const
    {
        if (m_pSizes && out)
            std::copy(m_pSizes.get(), m_pSizes.get() + m_iCount, out);
    }

private:
    int m_iCount = 0;
    std::unique_ptr<double[]> m_pPositions;
    std::unique_ptr<double[]> m_pSizes;
};

#endif
