// Section records for the edge-section tests: a section from x0 to x1 along
// the reference plate's bottom edge 201, which runs from (0,0,0) to (10,0,0).
#pragma once

#include "qor/qor.h"

namespace {

constexpr int kBottom = 201;

inline QOR_TzEdgeSection sectionRecord(double x0, double x1, int type, double value1, double value2 = 0.0,
                                       double value3 = 0.0, double value4 = 1.0, double value5 = 1.0)
{
    QOR_TzEdgeSection s{};
    s.adStart[0] = x0;
    s.adEnd[0] = x1;
    s.iDensityType = type;
    s.value1 = value1;
    s.value2 = value2;
    s.value3 = value3;
    s.value4 = value4;
    s.value5 = value5;
    s.iNumNodes = -1;
    return s;
}

}  // namespace
