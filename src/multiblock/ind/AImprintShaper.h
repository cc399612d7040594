// Common base of the shapers that imprint boxes or circles on a face before
// block meshing: the shared virtual operations, a few reference values and
// the projection of a face's host points into its parameter plane.
#ifndef QOR_A_IMPRINT_SHAPER_H
#define QOR_A_IMPRINT_SHAPER_H

#include <vector>

class IMeshFace;
class IMeshLoop;

class AImprintShaper {
public:
    AImprintShaper() = default;
    virtual ~AImprintShaper();
    AImprintShaper(const AImprintShaper&) = delete;
    AImprintShaper& operator=(const AImprintShaper&) = delete;

    // Copies each point that is given: (u, v) and (x, y, z).
    virtual void setReferencePoints(const double* point2, const double* point3);
    virtual void setReferenceValue(double value);
    // Fills each output that is given; 0.
    virtual int queryReferencePoints(double* point2, double* point3);
    virtual double queryReferenceValue();

    // First imprint mode on one face; 0 or an error code.
    virtual int shapeFace(IMeshFace* face);
    // Imprint and decomposition in one.
    virtual int shapeAndDecomposeFace(IMeshFace* face);
    // Second imprint mode on one face.
    virtual int decomposeFace(IMeshFace* face);

    virtual void reserved8();
    virtual int reserved9();

    // The imprinter kind this shaper asks for (1).
    virtual int queryPreferredImprinterKind(IMeshFace* face);
    virtual void setMode(int mode);
    virtual int queryMode();

    // One (u, v) pair per host point of the face into uv, (0, 0) where a
    // projection fails; failed (optional) receives 1 for each such point and
    // 0 for the others.  The first failing projection's status, 0 when all
    // succeed.  The last argument is not used.
    virtual int projectFacePoints(IMeshFace* face, std::vector<double>& uv, std::vector<unsigned char>* failed = nullptr,
                                  void* unused = nullptr);

    // The four-sided loop of one touch-point box; null in the base.
    virtual IMeshLoop* createTouchPointLoop(IMeshFace* face, int touchPointId, int outerCount, const double* outerU,
                                            const double* outerV);

    virtual bool reserved15();

protected:
    int m_iMode = 0;
    double m_adReferencePoint3[3] = {0.0, 0.0, 0.0};
    double m_adReferencePoint2[2] = {0.0, 0.0};
    double m_dReferenceValue = 0.0;
};

#endif
