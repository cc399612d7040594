// The size control of one mesh edge: the distribution of target element
// sizes along the edge.  The edge makes it in its constructor and deletes
// it with itself.  How sizes are computed follows the global size-control
// option at every call: -1, 0, 1 constant; 2 curvature; 3 curvature with
// end-vertex sizes and shock correction; 4 smart; 5 frozen.  A frozen
// control answers its stored distribution whatever the option.
#ifndef CURVE_SIZE_CONTROL_H
#define CURVE_SIZE_CONTROL_H

#include "ISizeControl.h"

class IMeshEdge;

class CurveSizeControl : public ISizeControl {
public:
    explicit CurveSizeControl(IMeshEdge* edge) : m_pzEdge(edge) {}
    ~CurveSizeControl() override;
    CurveSizeControl(const CurveSizeControl&) = delete;
    CurveSizeControl& operator=(const CurveSizeControl&) = delete;

    int queryNumPointsInRange(const double* range) override;
    int queryNumPoints() override;
    int getSizesInRange(int count, double* sizes, const double* range) override;
    int getSizes(int count, double* sizes) override;
    int getParametersInRange(int count, double* parameters, const double* range) override;
    int getParameters(int count, double* parameters) override;
    int getPoints(int count, double* xyz) override;
    int getDistributionInRange(int* count, double** parameters, double** sizes, const double* range) override;
    int freezeDistribution() override;
    double queryMidSize() override;

    // The sizing methods.  Each writes at most count sizes.
    virtual int computeConstantSizes(int count, double* sizes);
    virtual int computeSmartSizes(int count, double* sizes);
    virtual int computeCurvatureSizes(int count, double* sizes);
    virtual int getFrozenSizes(int count, double* sizes);
    // One-step shock correction over the edge's tessellation points; the
    // number of corrections of the last sweep.
    virtual int correctSizeShocksAtTessPoints(int count, double* sizes, const int* fixed);
    // End-vertex sizes and, for option 3 and above, shock correction.
    virtual int applyEndVertexSizes(int option, int count, double* sizes);

    // Limits the growth between neighbouring sizes to beta: n positions
    // (three doubles each), n sizes corrected in place, n fixed flags
    // (non-zero: must not change; null: none fixed); edge may be null.
    // Answers the number of corrections of the last pass.
    static int correctSizeShocks(const double* beta, int n, const double* points, double* sizes, const int* fixed,
                                 IMeshEdge* edge);

    IMeshEdge* queryEdge() const { return m_pzEdge; }
    bool isFrozen() const { return m_pzFrozen != nullptr; }

private:
    struct FrozenDistribution {
        int iCount = 0;
        double* pdParameters = nullptr;
        double* pdSizes = nullptr;
        double* pdPoints = nullptr;
    };
    static void releaseFrozen(FrozenDistribution* frozen);

    IMeshEdge* m_pzEdge;
    FrozenDistribution* m_pzFrozen = nullptr;
};

#endif
