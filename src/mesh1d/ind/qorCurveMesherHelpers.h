// Small helpers shared by the edge-meshing sources: node sizes, report
// channel 1 lines and size-sample arrays from the system allocator.
#ifndef QOR_CURVE_MESHER_HELPERS_H
#define QOR_CURVE_MESHER_HELPERS_H

#include "INode.h"
#include "SM_alloc.h"
#include "qorReportChannels.h"

namespace qorCurveMesherHelpers {

// Sets the size when the node has none, otherwise only lowers it.
inline void lowerNodeSize(INode* node, double size)
{
    if (node == nullptr || !(size > 0.0))
        return;
    const double current = node->queryFirstSize();
    if (current <= 0.0 || size < current)
        node->setFirstSize(size);
}

// A line on report channel 1, the channel opened for it and closed after.
inline void logLine(const char* text)
{
    qorLogOpen(1);
    qorLogWrite(1, text);
    qorLogClose(1);
}

// Size-field arrays from the system allocator; the size control may hand
// back longer ones, which are released the same way.
struct SampleArrays {
    double* knots = nullptr;
    double* sizes = nullptr;
    int d = 0;

    SampleArrays() = default;
    SampleArrays(const SampleArrays&) = delete;
    SampleArrays& operator=(const SampleArrays&) = delete;
    ~SampleArrays()
    {
        SM_free(knots);
        SM_free(sizes);
    }
};

}  // namespace qorCurveMesherHelpers

#endif
