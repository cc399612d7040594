#include "AImprintShaper.h"

#include "qor_error.h"

AImprintShaper::~AImprintShaper() = default;

void AImprintShaper::setReferencePoints(const double* point2, const double* point3)
{
    if (point2 != nullptr) {
        m_adReferencePoint2[0] = point2[0];
        m_adReferencePoint2[1] = point2[1];
    }
    if (point3 != nullptr)
        for (int i = 0; i < 3; ++i)
            m_adReferencePoint3[i] = point3[i];
}

void AImprintShaper::setReferenceValue(double value) { m_dReferenceValue = value; }

int AImprintShaper::queryReferencePoints(double* point2, double* point3)
{
    if (point2 != nullptr) {
        point2[0] = m_adReferencePoint2[0];
        point2[1] = m_adReferencePoint2[1];
    }
    if (point3 != nullptr)
        for (int i = 0; i < 3; ++i)
            point3[i] = m_adReferencePoint3[i];
    return 0;
}

double AImprintShaper::queryReferenceValue() { return m_dReferenceValue; }

int AImprintShaper::shapeFace(IMeshFace*) { return 0; }

int AImprintShaper::shapeAndDecomposeFace(IMeshFace*) { return 0; }

int AImprintShaper::decomposeFace(IMeshFace*) { return 0; }

void AImprintShaper::reserved8() {}

int AImprintShaper::reserved9() { return 0; }

int AImprintShaper::queryPreferredImprinterKind(IMeshFace*) { return 1; }

void AImprintShaper::setMode(int mode) { m_iMode = mode; }

int AImprintShaper::queryMode() { return m_iMode; }

int AImprintShaper::projectFacePoints(IMeshFace*, std::vector<double>&, std::vector<unsigned char>*, void*)
{
    QOR_NOT_YET_BUILT();
}

IMeshLoop* AImprintShaper::createTouchPointLoop(IMeshFace*, int, int, const double*, const double*) { return nullptr; }

bool AImprintShaper::reserved15() { return false; }
