// Graded target sizes along a sampled (sub-)edge, its element count and
// node positions.
#ifndef QOR_BG_EDGE_SIZING_H
#define QOR_BG_EDGE_SIZING_H

#include "qorBGTypes.h"

#include <vector>

// Holds one position and one target size per sample of an edge and turns them into an element
// count and node positions. The calls build on each other: construct, adjust an end size, regrade
// from that end, computeCountIntegral, then queryElementCount and placeNodes. Setters and regrade
// do not refresh the integral.
class qorBGEdgeSizing {
public:
    qorBGEdgeSizing() = default;
    qorBGEdgeSizing(int n, const qorBGPoint* samples, const double* positions, double elementSize,
                    double minElementLength, double angleThreshold, double growthRate);

    double queryStartSize() const;
    double queryEndSize() const;
    bool setStartSize(double value, double tolerance);
    bool setEndSize(double value, double tolerance);
    bool regrade(bool fromStart, bool fromEnd, bool& changed);
    void computeCountIntegral();
    bool queryElementCount(int& count) const;
    // Clears positions first; m of zero or less succeeds with an empty list.
    bool placeNodes(int m, std::vector<double>& positions) const;

    double queryElementSize() const { return m_elementSize; }
    double queryMinElementLength() const { return m_minElementLength; }
    double queryAngleThreshold() const { return m_angleThreshold; }
    double queryGrowthRate() const { return m_growthRate; }
    const std::vector<double>& getPositions() const { return m_positions; }
    const std::vector<double>& getSizes() const { return m_sizes; }
    const std::vector<double>& getCountIntegral() const { return m_countIntegral; }

private:
    double m_elementSize = 0.0;
    double m_minElementLength = 0.0;
    double m_angleThreshold = 0.0;
    double m_growthRate = 0.0;
    // Same length as m_sizes, index by index.
    std::vector<double> m_positions;
    std::vector<double> m_sizes;
    // Empty until computeCountIntegral runs, then as long as m_sizes.
    std::vector<double> m_countIntegral;
};

bool computeEdgeSizes(int n, const qorBGPoint* points, double elementSize, double minElementLength,
                      double angleThreshold, double growthRate, double* sizes, double& startSize,
                      int& elementCount);
bool limitSizeGradation(int n, const double* positions, double growthRate, double* sizes);
bool regradeSizes(int n, const double* positions, double growthRate, bool fromStart, bool fromEnd, double* sizes,
                  bool& changed);
// Uses the mean size, whereas queryElementCount sums 1 / size, so the two can differ for graded
// sizes.
int countElementsForSizes(int n, const double* positions, const double* sizes);

#endif
