// The size control of one mesh edge: the distribution of target element
// sizes along the edge.  The edge makes it in its constructor and deletes
// it with itself.  The sizing methods are not in this build yet: every
// operation but construction and destruction fails with code 3.
#ifndef CURVE_SIZE_CONTROL_H
#define CURVE_SIZE_CONTROL_H

class IMeshEdge;

class CurveSizeControl {
public:
    explicit CurveSizeControl(IMeshEdge* edge) : m_pzEdge(edge) {}
    virtual ~CurveSizeControl() = default;
    CurveSizeControl(const CurveSizeControl&) = delete;
    CurveSizeControl& operator=(const CurveSizeControl&) = delete;

    virtual int queryNumPointsInRange(const double* range);
    virtual int queryNumPoints();
    virtual int getSizesInRange(int count, double* sizes, const double* range);
    virtual int getSizes(int count, double* sizes);
    virtual int getParametersInRange(int count, double* parameters, const double* range);
    virtual int getParameters(int count, double* parameters);
    virtual int getPoints(int count, double* xyz);
    virtual int getDistributionInRange(int* count, double** parameters, double** sizes, const double* range);
    virtual int freezeDistribution();
    virtual double queryMidSize();

    IMeshEdge* queryEdge() const { return m_pzEdge; }

private:
    IMeshEdge* m_pzEdge;
};

#endif
