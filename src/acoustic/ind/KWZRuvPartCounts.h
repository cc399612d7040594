// Node and layer counts of the acoustic part meshers: a length ratio
// rounded to the nearest whole count.
#ifndef QOR_KWZRUVPARTCOUNTS_H
#define QOR_KWZRUVPARTCOUNTS_H

#include <cstddef>

// The most nodes one part mesher makes; more would not fit in memory.
inline constexpr std::size_t kKWZRuvMaxPartNodes = std::size_t(1) << 24;

// floor(value + 0.5) as a count; 0 for a NaN or a value below 0.5.  A count
// above kKWZRuvMaxPartNodes (an element size of 0, an infinite length)
// raises code 28.
unsigned KWZRuvRoundCount(double value);

// Raises code 28 when rings of ringSize nodes, ringCount of them, would hold
// more than kKWZRuvMaxPartNodes nodes.
void KWZRuvCheckPartSize(std::size_t ringSize, std::size_t ringCount);

#endif
