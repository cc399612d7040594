#include "PlanarIntHelpers.h"

#include <algorithm>

void sortUniqueInts(int* values, int* count)
{
    if (!values || !count || *count <= 0)
        return;
    std::sort(values, values + *count);
    *count = static_cast<int>(std::unique(values, values + *count) - values);
}
