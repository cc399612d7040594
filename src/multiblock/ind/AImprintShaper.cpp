/*
 * Holds the settings and default answers shared by the shapers, and does one piece of real work:
 * turning a face's interior hard points into (u, v) pairs on its triangle map. The shaping
 * operations here do nothing and return 0, so a face stays unchanged unless a derived shaper
 * overrides them. Reference points, reference value and mode are only stored here and handed back
 * by their queries.
 */
#include "AImprintShaper.h"

#include <algorithm>

#include "IMeshFace.h"
#include "ITriangleMap.h"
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

// A failed projection leaves (0, 0), a real point, so the failed flags tell
// such points apart; the result is the first failure's status.
int AImprintShaper::projectFacePoints(IMeshFace* face, std::vector<double>& uv, std::vector<unsigned char>* failed,
                                      void*)
{
    try {
        ITriangleMap* surface = face != nullptr ? face->getTriangleMap() : nullptr;
        // With no surface or no points the result is 0 while uv and failed keep what the caller
        // passed in, so 0 alone does not promise filled arrays.
        if (surface == nullptr)
            return 0;
        const int n = face->queryNumInteriorHardPoints();
        if (n < 1)
            return 0;
        const size_t count = static_cast<size_t>(n);
        // Every point starts as failed at (0, 0) and is cleared only after its own projection
        // succeeds, so points skipped below need no further handling.
        uv.assign(2 * count, 0.0);
        if (failed != nullptr)
            failed->assign(count, 1);
        std::vector<int> ids(count, 0);
        std::vector<double> xyz(3 * count, 0.0);
        std::vector<double> values(count, 0.0);
        // The host may hand back fewer points than it counted (or a
        // negative failure): the missing ones count as failed.
        const int given = face->queryInteriorHardPoints(ids.data(), xyz.data(), values.data());
        // With 5 points counted and 3 given, only the first 3 are projected; the last 2 keep their
        // failed mark, and the result becomes 1 unless a projection status came first.
        const size_t usable = given > 0 ? std::min(count, static_cast<size_t>(given)) : 0;
        int result = 0;
        for (size_t i = 0; i < usable; ++i) {
            double point[2] = {0.0, 0.0};
            const int status = surface->ProjectPointTo2D(&xyz[3 * i], point, 0);
            if (status != 0) {
                if (result == 0)
                    result = status;
                continue;
            }
            uv[2 * i] = point[0];
            uv[2 * i + 1] = point[1];
            if (failed != nullptr)
                (*failed)[i] = 0;
        }
        if (result == 0 && usable < count)
            result = 1;
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return qorCodeOfCurrentException();
    }
}

IMeshLoop* AImprintShaper::createTouchPointLoop(IMeshFace*, int, int, const double*, const double*) { return nullptr; }

bool AImprintShaper::reserved15() { return false; }
