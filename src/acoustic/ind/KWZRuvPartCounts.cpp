/*
 * Turns length ratios into bounded counts and stops oversized parts by throwing.
 */
#include "KWZRuvPartCounts.h"

#include "qor_error.h"

#include <cmath>

unsigned KWZRuvRoundCount(double value)
{
    const double rounded = std::floor(value + 0.5);
    // Negated so that a NaN, which fails the comparison, also gives 0.
    if (!(rounded >= 1.0))
        return 0;
    // Checked before the cast, since converting an out-of-range double is undefined.
    if (rounded > static_cast<double>(kKWZRuvMaxPartNodes))
        throw TYX::CaeQor::Error(28);
    return static_cast<unsigned>(rounded);
}

void KWZRuvCheckPartSize(std::size_t ringSize, std::size_t ringCount)
{
    // Dividing the limit keeps ringSize * ringCount from overflowing.
    if (ringSize != 0 && ringCount > kKWZRuvMaxPartNodes / ringSize)
        throw TYX::CaeQor::Error(28);
}
