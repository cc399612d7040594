#include <new>

#include "CBoxMTFixed.h"
#include "CBoxMTTransfinite.h"
#include "CBoxShaper.h"
#include "qor_error.h"

namespace {

// The template of the type for the outer and inner point counts, or null.
AMeshTemplate* newBoxTemplate(int type, int outer, int inner)
{
    struct Entry {
        int type;
        int outer;
        int inner;
        AMeshTemplate* (*make)();
    };
    // Type 0 chooses by the point counts alone; 10 and 18 only by type.
    static const Entry kEntries[] = {
        {2, 14, 6, [] { return static_cast<AMeshTemplate*>(new CBoxMT61211()); }},
        {7, 16, 8, [] { return static_cast<AMeshTemplate*>(new CBoxMT82112()); }},
        {9, 18, 10, [] { return static_cast<AMeshTemplate*>(new CBoxMT101211()); }},
        {14, 18, 18, [] { return static_cast<AMeshTemplate*>(new CBoxMT181211()); }},
        {1, 20, 12, [] { return static_cast<AMeshTemplate*>(new CBoxMT4H111()); }},
        {16, 20, 20, [] { return static_cast<AMeshTemplate*>(new CBoxMT20H111()); }},
        {11, 22, 14, [] { return static_cast<AMeshTemplate*>(new CBoxMT141211()); }},
        {12, 24, 16, [] { return static_cast<AMeshTemplate*>(new CBoxMT162111()); }},
        {15, 26, 18, [] { return static_cast<AMeshTemplate*>(new CBoxMT181212()); }},
        {17, 28, 20, [] { return static_cast<AMeshTemplate*>(new CBoxMT20H112()); }},
        {19, 30, 22, [] { return static_cast<AMeshTemplate*>(new CBoxMT221211()); }},
        {20, 32, 24, [] { return static_cast<AMeshTemplate*>(new CBoxMT242111()); }},
        {10, 20, 12, [] { return static_cast<AMeshTemplate*>(new CBoxMT12H111()); }},
        {18, 20, 20, [] { return static_cast<AMeshTemplate*>(new CBoxMT20H113()); }},
    };
    for (const Entry& entry : kEntries) {
        if (entry.outer != outer || entry.inner != inner)
            continue;
        if (type == entry.type || (type == 0 && entry.type != 10 && entry.type != 18))
            return entry.make();
    }
    return nullptr;
}

}  // namespace

AMeshTemplate* CBoxShaper::createTemplate(int templateType, int loopCount, const int* loopEnds,
                                          const int* /*nodeIds*/, const double* /*u*/, const double* /*v*/,
                                          const double* /*sizes*/)
{
    if (loopCount != 2)
        return nullptr;
    try {
        if (templateType == 22)
            return new CBoxMTTransfinite();
        if (loopEnds == nullptr)
            return nullptr;
        const int outer = loopEnds[0];
        const int inner = loopEnds[1] - loopEnds[0];
        if (outer % 2 != 0 || inner % 2 != 0)
            return nullptr;
        return newBoxTemplate(templateType, outer, inner);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return nullptr;
    }
}
