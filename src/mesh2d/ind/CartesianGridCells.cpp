// Which grid cells of the Cartesian generator lie well inside the paved
// front: by offsets of the front loops and corridors along the bridges of the
// joined contour (Boost.Geometry buffers), or by the joined contour itself.
#include "CartesianGridCore.h"
#include "CartesianGridShapes.h"

#include <cstring>
#include <map>
#include <string>

// GCC takes a box state inside Boost.Geometry's envelope code for
// uninitialised where it is not; the warning says nothing about this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>

#include "MeshRequest2D.h"
#include "NodeMap2D.h"
#include "PlanarLoopHelpers.h"
#include "mutPolygonOrientation.h"
#include "qor_error.h"

namespace bg = boost::geometry;

namespace {

// Round joins, round ends and point circles are drawn with 36 points for a full turn, one every 10
// degrees.
constexpr int kPointsPerCircle = 36;
// Fraction of the cell size by which a front loop is moved: with h = 0.5 the outer loop shrinks by
// 0.1 and a hole loop grows by 0.1.
constexpr double kLoopOffsetFactor = 0.2;
// Half width of a bridge corridor as a fraction of the cell size; the full corridor is 1.1 h wide,
// a little more than one cell.
constexpr double kCorridorFactor = 0.55;

// Buffers a polygon or a line with separate distances to the left and right. Just the exact word
// "round" selects round ends; a null pointer or another word gives flat ends. An empty geometry
// yields an empty result without calling the library.
template <class Geometry>
GridShapeMultiPolygon bufferShape(const Geometry& geometry, double left, double right, const char* strategy)
{
    GridShapeMultiPolygon result;
    if (bg::is_empty(geometry))
        return result;
    const bg::strategy::buffer::distance_asymmetric<double> distance(left, right);
    const bg::strategy::buffer::side_straight side;
    const bg::strategy::buffer::join_round join(kPointsPerCircle);
    const bg::strategy::buffer::point_circle circle(kPointsPerCircle);
    if (strategy != nullptr && std::strcmp(strategy, "round") == 0) {
        const bg::strategy::buffer::end_round end(kPointsPerCircle);
        bg::buffer(geometry, result, distance, side, join, end, circle);
    } else {
        const bg::strategy::buffer::end_flat end;
        bg::buffer(geometry, result, distance, side, join, end, circle);
    }
    return result;
}

// The cells whose nodes are all flagged, in ascending index, and their nodes
// in ascending id.
void keepFlaggedCells(const std::map<int, std::pair<MeshNode2D, bool>>& flags,
                      const std::vector<MeshElement2D>& elements, std::vector<MeshNode2D>& keptNodes,
                      std::vector<MeshElement2D>& keptElements)
{
    // The maps give the ascending order and also remove duplicates: emplace keeps the first cell
    // or node seen under an id.
    std::map<int, MeshElement2D> byIndex;
    std::map<int, MeshNode2D> byId;
    for (const MeshElement2D& element : elements) {
        // At most four node slots are read, and a cell without nodes is dropped instead of passing
        // as having no outside node.
        const int count = element.nodeCount < 4 ? element.nodeCount : 4;
        bool inside = count > 0;
        for (int k = 0; k < count && inside; ++k) {
            // A node id missing from the flags counts as outside, so the unchecked lookup further
            // down succeeds for each kept cell.
            const auto found = flags.find(element.nodes[k]);
            inside = found != flags.end() && found->second.second;
        }
        if (!inside)
            continue;
        byIndex.emplace(element.id, element);
        for (int k = 0; k < count; ++k)
            byId.emplace(element.nodes[k], flags.find(element.nodes[k])->second.first);
    }
    keptNodes.clear();
    keptElements.clear();
    keptNodes.reserve(byId.size());
    keptElements.reserve(byIndex.size());
    for (const auto& entry : byId)
        keptNodes.push_back(entry.second);
    for (const auto& entry : byIndex)
        keptElements.push_back(entry.second);
}

}  // namespace

// Validity is tested first and correct() runs on failure; it closes rings and turns those wound
// the wrong way, but moves no point.
void polygonShapeValidity(GridPolygonShape& shape)
{
    for (GridShapePolygon& polygon : shape) {
        std::string message;
        if (!bg::is_valid(polygon, message))
            bg::correct(polygon);
    }
}

// Leaves exactly one polygon in the shape, even for an empty point list, so callers may take
// front() without a test.
void makePolygonShape(GridPolygonShape& shape, const std::vector<GridShapePoint>& points)
{
    shape.clear();
    GridShapePolygon polygon;
    polygon.outer().assign(points.begin(), points.end());
    shape.push_back(polygon);
    polygonShapeValidity(shape);
}

// The first ring becomes the outer boundary and the others holes. Rings taken from buffers are all
// wound as outer rings, so the validity step is what turns the holes round. Without rings, one
// empty polygon is stored.
void makePolygonWithHoles(GridPolygonShape& shape, const std::vector<GridShapeRing>& rings)
{
    shape.clear();
    GridShapePolygon polygon;
    if (!rings.empty()) {
        polygon.outer() = rings.front();
        for (size_t k = 1; k < rings.size(); ++k)
            polygon.inners().push_back(rings[k]);
    }
    shape.push_back(polygon);
    polygonShapeValidity(shape);
}

// Stores a single line, replacing earlier ones, so front() is valid afterwards.
void makeLineShape(GridLineShape& shape, const std::vector<GridShapePoint>& points)
{
    shape.clear();
    GridShapeLinestring line(points.begin(), points.end());
    shape.push_back(line);
}

void clearLineShape(GridLineShape& shape)
{
    shape.clear();
}

// Negative distances shrink the polygon and positive ones enlarge it. A polygon has no open ends,
// so the strategy name makes no difference here.
GridShapeMultiPolygon bufferPolygonShape(const GridShapePolygon& polygon, double left, double right,
                                         const char* strategy)
{
    return bufferShape(polygon, left, right, strategy);
}

// Left and right are measured from the direction of the line; with "round" the result also reaches
// past both end points.
GridShapeMultiPolygon bufferLineShape(const GridShapeLinestring& line, double left, double right,
                                      const char* strategy)
{
    return bufferShape(line, left, right, strategy);
}

// Keeps the cells whose nodes all lie strictly inside the shrunken outer loop and outside the
// enlarged holes and bridge corridors. Loop 0 must be the outer loop. The answer is 1 when the
// bridges could not be extracted or an exception was caught. In the first case both lists have
// already been replaced by the filtered ones; after an exception they are as they came.
int classifyGridByOffsets(int loopCount, const int* loopEnds, const int* nodeIds, const double* u,
                          const double* v, const int* contourIds, const double* contourU, const double* contourV,
                          int contourCount, double h, std::vector<MeshNode2D>& nodes,
                          std::vector<MeshElement2D>& elements)
{
    try {
        int answer = 0;
        std::vector<GridShapeRing> rings;
        // A loop without an offset ring (an outer loop narrower than the
        // offset) leaves no core region.
        bool regionEmpty = loopCount < 1;
        GridPolygonShape loopShape;
        std::vector<GridShapePoint> points;
        for (int i = 0; i < loopCount && !regionEmpty; ++i) {
            // loopEnds holds running totals: with ends 40 and 60, loop 0 takes points 0 to 39 and
            // loop 1 points 40 to 59.
            const int begin = i == 0 ? 0 : loopEnds[i - 1];
            // The sign makes both kinds of loop retreat from the front: the outer loop moves
            // inwards, a hole outwards into the material.
            const double d = (i == 0 ? -kLoopOffsetFactor : kLoopOffsetFactor) * h;
            points.clear();
            for (int k = begin; k < loopEnds[i]; ++k)
                points.emplace_back(u[k], v[k]);
            makePolygonShape(loopShape, points);
            const GridShapeMultiPolygon offset = bufferPolygonShape(loopShape.front(), d, d, "flat");
            if (offset.empty() || offset.front().outer().empty())
                regionEmpty = true;
            else
                rings.push_back(offset.front().outer());
        }

        // A single loop has no bridges. With several, the joined contour runs along bridges
        // between them, and cells there must go too.
        if (!regionEmpty && loopCount >= 2) {
            NodeMap2D bridgeNodes;
            int chainCount = 0;
            std::vector<int> chainLengths;
            std::vector<int> chainIds;
            answer = extractLoopBridges(loopCount, loopEnds, nodeIds, u, v, contourCount, contourIds, contourU,
                                        contourV, &chainCount, &chainLengths, &chainIds, &bridgeNodes);
            // The joined contour can pass a node more than once; emplace keeps the first position
            // for its id.
            std::map<int, int> firstPosition;
            for (int k = 0; k < contourCount; ++k)
                firstPosition.emplace(contourIds[k], k);
            GridLineShape lineShape;
            // The chains lie end to end in chainIds, so this index runs on from one chain to the
            // next and is not reset.
            size_t at = 0;
            for (int c = 0; c < chainCount && static_cast<size_t>(c) < chainLengths.size(); ++c) {
                points.clear();
                for (int k = 0; k < chainLengths[c] && at < chainIds.size(); ++k, ++at) {
                    const auto found = firstPosition.find(chainIds[at]);
                    const int position = found != firstPosition.end() ? found->second : 0;
                    points.emplace_back(contourU[position], contourV[position]);
                }
                makeLineShape(lineShape, points);
                const double w = kCorridorFactor * h;
                const GridShapeMultiPolygon corridor = bufferLineShape(lineShape.front(), w, w, "round");
                // The corridor joins the rings as another hole. An empty corridor is just skipped,
                // whereas an empty loop offset empties the region.
                if (!corridor.empty() && !corridor.front().outer().empty())
                    rings.push_back(corridor.front().outer());
                clearLineShape(lineShape);
            }
        }

        std::map<int, std::pair<MeshNode2D, bool>> flags;
        // With all flags false both lists come out empty while the answer can still be 0, so
        // callers have to test for an empty grid.
        if (regionEmpty) {
            for (const MeshNode2D& node : nodes)
                flags.emplace(node.id, std::make_pair(node, false));
        } else {
            GridPolygonShape region;
            makePolygonWithHoles(region, rings);
            const GridShapePolygon& core = region.front();
            // within() is strict: a node exactly on the outer ring is not inside.
            for (const MeshNode2D& node : nodes)
                flags.emplace(node.id, std::make_pair(node, bg::within(GridShapePoint(node.u, node.v), core)));
        }

        std::vector<MeshNode2D> keptNodes;
        std::vector<MeshElement2D> keptElements;
        keepFlaggedCells(flags, elements, keptNodes, keptElements);
        nodes.swap(keptNodes);
        elements.swap(keptElements);
        return answer != 0 ? 1 : 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Keeps the cells inside polygon 0 and clear of the further polygons, in two passes over the same
// flags. With no polygon it answers 1 and leaves both lists alone.
int classifyGridByPolygon(int polygonCount, const LoopRecord2D* polygons, double tolerance,
                          std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements)
{
    try {
        if (polygonCount < 1 || polygons == nullptr)
            return 1;
        const LoopRecord2D& outer = polygons[0];
        std::map<int, std::pair<MeshNode2D, bool>> flags;
        for (const MeshNode2D& node : nodes) {
            int status = 0;
            const bool inside =
                mutPointInPolygon2D(node.u, node.v, outer.iNodeCount, outer.pdU, outer.pdV, tolerance, &status) == 1;
            flags.emplace(node.id, std::make_pair(node, inside));
        }
        // The first pass narrows the list, so the hole tests run just for nodes of cells that
        // passed the outer test.
        std::vector<MeshNode2D> candidateNodes;
        std::vector<MeshElement2D> candidates;
        keepFlaggedCells(flags, elements, candidateNodes, candidates);

        // A candidate node inside or on a hole takes its cells out.
        for (const MeshNode2D& node : candidateNodes) {
            bool excluded = false;
            for (int p = 1; p < polygonCount && !excluded; ++p) {
                int status = 0;
                excluded = mutPointInPolygon2D(node.u, node.v, polygons[p].iNodeCount, polygons[p].pdU,
                                               polygons[p].pdV, tolerance, &status) != 0;
            }
            // The id is certain to be present, since candidateNodes was filled from these flags;
            // the index operator inserts nothing.
            if (excluded)
                flags[node.id].second = false;
        }
        std::vector<MeshNode2D> keptNodes;
        std::vector<MeshElement2D> keptElements;
        // Filtering the candidates again with the lowered flags removes each cell that touches an
        // excluded node.
        keepFlaggedCells(flags, candidates, keptNodes, keptElements);
        nodes.swap(keptNodes);
        elements.swap(keptElements);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
