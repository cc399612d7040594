/*
 * Reduces the radii stored along medial edges to a few numbers and judges from them whether a
 * fillet's widths suit the requested element sizes. The statistics and the fillet summary both
 * filter out some junction-to-corner edges, but by different rules: one looks at flagged vertices,
 * the other at edge length. The acceptance test keeps no state and works on plain numbers. The
 * medial object itself is created and handed to its face separately.
 */
#include "qorMedialWidths.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "AMedialObject.h"
#include "IMeshFace.h"

namespace {

constexpr double kZero = 1.1920928955078125e-7;  // 2^-23
constexpr int kJunctionToCorner = 1;

// The number of values an edge gives: its number of points, at most the
// values it holds.
size_t valuesOf(const MedialEdgeRecord& edge)
{
    // A negative point number becomes 0 before the cast, and the smaller of the two sizes keeps
    // the reads inside the value array.
    return std::min(static_cast<size_t>(std::max(edge.queryNumPoints(), 0)), edge.m_zPointValues.size());
}

}  // namespace

namespace qorMedialWidths {

IMedialObject* attachNewMedialObject(IMeshFace* face)
{
    IMedialObject* medial = nullptr;
    try {
        medial = new AMedialObject(face, false);
    } catch (int) {
        // An int of any value thrown by the constructor leaves as 1; exceptions of other types
        // pass through unchanged.
        throw 1;
    }
    try {
        face->setMedialObject(medial);
    } catch (...) {
        // The face has not taken the object when this call throws, so it is deleted here before
        // the exception goes on.
        delete medial;
        throw;
    }
    return medial;
}

void computeRadiusStatistics(const MedialEdgeList& edges, const MedialVertexList& vertices, double statistics[3])
{
    // Edges that meet a flagged vertex.
    std::unordered_set<int> touched;
    for (const MedialVertexRecord& vertex : vertices)
        if (vertex.m_bIsObtuseCorner != 0)
            touched.insert(vertex.m_zEdgeIds.begin(), vertex.m_zEdgeIds.end());
    // Edges are matched to vertices by their id, not by their position in the list.
    const auto isLooseBranch = [&](const MedialEdgeRecord& edge) {
        return edge.m_nType == kJunctionToCorner && touched.count(edge.m_nId) == 0;
    };

    // Also true for an empty edge list, which then gives -1 three times. Radii 0.5 and 0.8 give
    // 0.8 three times.
    if (std::all_of(edges.begin(), edges.end(), isLooseBranch)) {
        double largest = -1.0;
        for (const MedialEdgeRecord& edge : edges)
            for (double value : edge.m_zPointValues)
                largest = std::max(largest, value);
        statistics[0] = statistics[1] = statistics[2] = largest;
        return;
    }

    double smallest = std::numeric_limits<double>::max();
    double largest = -std::numeric_limits<double>::max();
    double sum = 0.0;
    size_t count = 0;
    for (const MedialEdgeRecord& edge : edges) {
        if (isLooseBranch(edge))
            continue;
        const size_t n = valuesOf(edge);
        for (size_t i = 0; i < n; ++i) {
            const double value = edge.m_zPointValues[i];
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
            sum += value;
        }
        count += n;
    }
    // Thrown before statistics is written, so the caller's array keeps its old contents.
    if (count == 0 || sum < kZero)
        throw 1;
    statistics[0] = smallest;
    statistics[1] = largest;
    statistics[2] = sum / static_cast<double>(count);
}

FilletWidths summariseFilletWidths(const MedialEdgeList& edges, double elementSize)
{
    FilletWidths widths;
    // The extremes start reversed so that the first value replaces both; the struct's default 0
    // would otherwise win as the smallest.
    widths.smallest = std::numeric_limits<double>::max();
    widths.largest = -std::numeric_limits<double>::max();
    for (size_t k = 0; k < edges.size(); ++k) {
        const MedialEdgeRecord& edge = edges[k];
        // At element size 2 the limit is 3: a junction-to-corner edge of length 2.9 is dropped,
        // one of length 3 is kept.
        if (edge.m_nType == kJunctionToCorner && edge.m_dLength < 1.5 * elementSize)
            continue;
        widths.chains.push_back(static_cast<int>(k));
        widths.longest = std::max(widths.longest, edge.m_dLength);
        const size_t n = valuesOf(edge);
        for (size_t i = 0; i < n; ++i) {
            const double value = edge.m_zPointValues[i];
            widths.smallest = std::min(widths.smallest, value);
            widths.largest = std::max(widths.largest, value);
            widths.sum += value;
        }
        widths.count += static_cast<int>(n);
    }
    // Kept edges without values leave the reversed extremes in place; they are reset to 0, while
    // chains and longest stay filled.
    if (widths.count == 0)
        widths.smallest = widths.largest = 0.0;
    return widths;
}

bool acceptsFilletWidths(const FilletLimits& limits, double smallest, double largest, double mean, double longest)
{
    const double L = smallest, K = largest, R = mean;
    const double M = limits.maxElementSize, T = limits.targetMEL, s = limits.elementSize;
    // For this attribute the largest width alone decides: it must reach 0.6 of the element size.
    if (limits.mapAttribute == 4)
        return !(0.6 * s > K);
    // A smallest width near zero would blow up the quotient, so the ratio test is switched off
    // with 1.
    const double ratio = L > kZero ? K / L : 1.0;
    if (K > 1.99 * M || L < 2.01 * T || ratio > 2.0) {
        // Uneven or narrow: tolerated only for a nearly uniform width just
        // below the limit.
        if (2.35 * T > R - L) {
            // With T = 1 and M = 10, widths of 1.9 to 2.0 and mean 1.95 enter this block through L
            // < 2.01 and pass: 1.9 lies between 1.85 and 2.01, and K - R is 0.05, below 0.2.
            if (!(1.85 * T < L && L < 2.01 * T))
                return false;
            if (K - R > 0.2 * T)
                return false;
        }
    }
    // With M = 1 a mean of 1.7 gives 0.85 and passes, 1.8 gives 0.9 and fails.
    if (R / 2.0 > 0.87 * M)
        return false;
    // The longest chain must have room for at least four elements of size s.
    return !(4.0 * s > longest);
}

}  // namespace qorMedialWidths
