// Edge stage of the background mesher: edges split at sharp corners into
// sub-edges, a spline and a graded sizing per (sub-)edge with sizes matched
// across shared vertices, and the interior nodes of each (sub-)edge.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CaeQor_BGMesh_PolylineUtilities.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "qorBGEdgeSizing.h"
#include "qorBGNumerics.h"
#include "qorBGPolylineSpline.h"
#include "qorBackgroundMesher.h"

namespace {

// Upper bound of the samples and of the interior nodes of one (sub-)edge:
// sizes far below the edge's length (or of no size at all) would otherwise
// ask for more points than memory holds.
constexpr int kEdgeMeshingMaxPoints = 1 << 22;

// The host's tessellation id list is filled with this before it is read.
constexpr int kEdgeMeshingNoTessId = -1;

// Slices first .. last of a polyline; false unless the slice lies within it
// and holds two points at least.
bool sliceEdgePolyline(const std::vector<qorBGPoint>& points, const std::vector<int>& ids, int first, int last,
                       std::vector<qorBGPoint>& outPoints, std::vector<int>& outIds)
{
    const int n = static_cast<int>(points.size());
    if (first < 0 || last >= n || last - first + 1 < 2)
        return false;
    outPoints.assign(points.begin() + first, points.begin() + last + 1);
    outIds.assign(ids.begin() + first, ids.begin() + last + 1);
    return true;
}

// Largest turning angle of a sample polyline (-1 when it has no corner);
// angles that are not numbers are left out.
double largestTurningAngle(const std::vector<qorBGPoint>& s)
{
    double theta = -1.0;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        double d1[3], d2[3];
        for (int k = 0; k < 3; ++k) {
            d1[k] = s[i][k] - s[i - 1][k];
            d2[k] = s[i + 1][k] - s[i][k];
        }
        const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
        const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
        const double angle = std::acos((d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2));
        if (!std::isnan(angle))
            theta = std::max(theta, angle);
    }
    return theta;
}

}  // namespace

bool qorBGMeshEdgePolyline(int edgeId, std::vector<qorBGPoint>& points, std::vector<int>& tessIds)
{
    points.clear();
    tessIds.clear();
    if (!CFeWorkSpace::hasInstance())
        return false;
    CFeWorkSpace* ws = CFeWorkSpace::getInstance();
    IMeshEdge* edge = ws != nullptr ? ws->findMeshEdge(edgeId) : nullptr;
    IEdge* geom = edge != nullptr ? edge->queryGeomEdge() : nullptr;
    if (geom == nullptr)
        return false;
    const int n = geom->queryNumFacetPoints();
    if (n <= 0)
        return false;
    std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
    tessIds.assign(static_cast<size_t>(n), kEdgeMeshingNoTessId);
    const int written = geom->queryFacetPoints(tessIds.data(), xyz.data());
    if (written < 0)
        return false;
    // A host that writes fewer points than it counted: only those it wrote.
    const int kept = std::min(written, n);
    tessIds.resize(static_cast<size_t>(kept));
    points.resize(static_cast<size_t>(kept));
    for (int i = 0; i < kept; ++i)
        points[static_cast<size_t>(i)] = {xyz[3 * static_cast<size_t>(i)], xyz[3 * static_cast<size_t>(i) + 1],
                                          xyz[3 * static_cast<size_t>(i) + 2]};
    return true;
}

bool qorBGSubEdge::getPolyline(std::vector<qorBGPoint>& points, std::vector<int>& tessIds) const
{
    std::vector<qorBGPoint> parentPoints;
    std::vector<int> parentIds;
    if (!qorBGMeshEdgePolyline(parentEdgeId, parentPoints, parentIds))
        return false;
    return sliceEdgePolyline(parentPoints, parentIds, firstIndex, lastIndex, points, tessIds);
}

bool qorBGBreakVertex::getPoint(qorBGPoint& point, int& tessId) const
{
    std::vector<qorBGPoint> parentPoints;
    std::vector<int> parentIds;
    if (!qorBGMeshEdgePolyline(parentEdgeId, parentPoints, parentIds))
        return false;
    if (pointIndex < 0 || pointIndex >= static_cast<int>(parentPoints.size()))
        return false;
    point = parentPoints[static_cast<size_t>(pointIndex)];
    tessId = parentIds[static_cast<size_t>(pointIndex)];
    return true;
}

bool qorBackgroundMesher::getEdgePolylineView(int edgeId, const qorBGPoint*& points, const int*& tessIds,
                                              int& count) const
{
    points = nullptr;
    tessIds = nullptr;
    count = 0;
    int parentId = edgeId;
    int first = 0;
    int last = -1;
    if (edgeId < 0) {
        auto sub = m_subEdges.find(edgeId);
        if (sub == m_subEdges.end())
            return false;
        parentId = sub->second.parentEdgeId;
        first = sub->second.firstIndex;
        last = sub->second.lastIndex;
    }
    auto it = m_edgePolylines.find(parentId);
    if (it == m_edgePolylines.end()) {
        std::pair<std::vector<qorBGPoint>, std::vector<int>> polyline;
        if (!qorBGMeshEdgePolyline(parentId, polyline.first, polyline.second))
            return false;
        it = m_edgePolylines.emplace(parentId, std::move(polyline)).first;
    }
    const int n = static_cast<int>(it->second.first.size());
    if (edgeId >= 0) {
        first = 0;
        last = n - 1;
    } else if (first < 0 || last >= n || last - first + 1 < 2) {
        return false;
    }
    points = it->second.first.data() + first;
    tessIds = it->second.second.data() + first;
    count = last - first + 1;
    return true;
}

bool qorBackgroundMesher::getEdgePolyline(int edgeId, std::vector<qorBGPoint>& points,
                                          std::vector<int>& tessIds) const
{
    points.clear();
    tessIds.clear();
    const qorBGPoint* p = nullptr;
    const int* ids = nullptr;
    int n = 0;
    if (!getEdgePolylineView(edgeId, p, ids, n))
        return false;
    points.assign(p, p + n);
    tessIds.assign(ids, ids + n);
    return true;
}

std::pair<int, int> qorBackgroundMesher::queryEdgeEndVertices(int edgeId) const
{
    if (edgeId < 0) {
        auto sub = m_subEdges.find(edgeId);
        if (sub == m_subEdges.end())
            return {0, 0};
        return {sub->second.startVertexId, sub->second.endVertexId};
    }
    if (!CFeWorkSpace::hasInstance())
        return {0, 0};
    CFeWorkSpace* ws = CFeWorkSpace::getInstance();
    IMeshEdge* edge = ws != nullptr ? ws->findMeshEdge(edgeId) : nullptr;
    if (edge == nullptr)
        return {0, 0};
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    return {ends[0] != nullptr ? ends[0]->queryId() : 0, ends[1] != nullptr ? ends[1]->queryId() : 0};
}

bool qorBackgroundMesher::splitEdgesAtDiscontinuities()
{
    m_breakVertices.clear();
    m_subEdges.clear();
    m_edgeSubEdges.clear();
    if (m_edgeDisconAngleThreshold < 0.0)
        return false;
    const double cosHigh = std::cos(m_edgeDisconAngleThreshold);
    std::vector<qorBGPoint> points;
    std::vector<int> tessIds;
    std::vector<int> breaks;
    for (int edgeId : m_edgeIds) {
        if (!getEdgePolyline(edgeId, points, tessIds))
            return false;
        const int n = static_cast<int>(points.size());
        if (n < 2)
            continue;
        if (!findPolylineBreakIndices(n, points.data(), -std::numeric_limits<double>::max(), cosHigh,
                                      m_minElementLength * 0.001, m_minElementLength, breaks) ||
            breaks.empty())
            continue;
        const std::pair<int, int> ends = queryEdgeEndVertices(edgeId);
        std::vector<int> subEdgeIds;
        subEdgeIds.reserve(breaks.size() + 1);
        int previousIndex = 0;
        int previousVertex = ends.first;
        const size_t m = breaks.size();
        for (size_t i = 1; i <= m + 1; ++i) {
            int index = n - 1;
            int vertex = ends.second;
            if (i <= m) {
                const int breakId = m_nextBreakVertexId--;
                index = breaks[i - 1];
                vertex = breakId;
                m_breakVertices.emplace(breakId, qorBGBreakVertex{breakId, edgeId, index});
            }
            const int subId = m_nextSubEdgeId--;
            m_subEdges.emplace(subId, qorBGSubEdge{subId, edgeId, previousIndex, index, previousVertex, vertex});
            subEdgeIds.push_back(subId);
            previousIndex = index;
            previousVertex = vertex;
        }
        m_edgeSubEdges[edgeId] = std::move(subEdgeIds);
    }
    return true;
}

bool qorBackgroundMesher::buildEdgeSpline(int edgeId)
{
    std::vector<qorBGPoint> points;
    std::vector<int> tessIds;
    if (!getEdgePolyline(edgeId, points, tessIds) || points.empty())
        return false;
    // Closed when the first and last points are one tessellation point (an
    // id list the host left unfilled says nothing).
    const bool closed = tessIds.size() >= 2 && tessIds.front() == tessIds.back() &&
                        tessIds.front() != kEdgeMeshingNoTessId;
    if (closed)
        points.pop_back();
    qorBGPolylineSpline spline;
    if (!spline.build(points, closed))
        return false;
    m_edgeSplines[edgeId] = std::move(spline);
    return true;
}

bool qorBackgroundMesher::buildEdgeSplines()
{
    m_edgeSplines.clear();
    for (int edgeId : m_edgeIds) {
        auto split = m_edgeSubEdges.find(edgeId);
        if (split != m_edgeSubEdges.end()) {
            for (int subId : split->second)
                buildEdgeSpline(subId);
        } else {
            buildEdgeSpline(edgeId);
        }
    }
    return true;
}

bool qorBackgroundMesher::sampleEdgeForSizing(int edgeId, std::vector<qorBGPoint>& points,
                                              std::vector<double>& positions) const
{
    points.clear();
    positions.clear();
    std::vector<qorBGPoint> polyline;
    std::vector<int> tessIds;
    if (!getEdgePolyline(edgeId, polyline, tessIds) || polyline.size() < 2)
        return false;
    const int np = static_cast<int>(polyline.size());
    std::vector<double> cumulative(polyline.size(), 0.0);
    if (!polylineCumulativeLengths(np, polyline.data(), cumulative.data()))
        return false;
    const double length = cumulative.back();
    const double mean = length / (np - 1);
    double h = m_minElementLength > 0.3 * mean ? m_minElementLength : std::min(m_elementSize, 0.3 * mean);

    std::vector<qorBGPoint> samples;
    std::vector<double> samplePositions;
    std::vector<qorBGPoint> q;
    std::vector<double> a, f;
    // Samples at equal steps of about `step`: the polyline's ends and the
    // interior points between them.
    auto resample = [&](double step) {
        const int k = qorBGRound(length / step);
        const int interior = std::max(k, 2) - 1;
        if (!(step > 0.0) || interior > kEdgeMeshingMaxPoints)
            return false;
        if (!sampleEdgeUniform(edgeId, interior, q, a, f))
            return false;
        samples.clear();
        samples.reserve(q.size() + 2);
        samples.push_back(polyline.front());
        samples.insert(samples.end(), q.begin(), q.end());
        samples.push_back(polyline.back());
        samplePositions.clear();
        samplePositions.reserve(a.size() + 2);
        samplePositions.push_back(0.0);
        samplePositions.insert(samplePositions.end(), a.begin(), a.end());
        samplePositions.push_back(length);
        return true;
    };
    if (!resample(h))
        return false;

    // Where the samples turn sharply, sample more densely.
    const double theta = largestTurningAngle(samples);
    if (theta > kQorBGEpsilon) {
        const double finer = h * 0.349 / theta;
        if (h > finer) {
            if (!resample(finer))
                return false;
            h = finer;
        }
    }

    qorBGPolylineSpline through;
    if (!through.build(samples, false))
        return false;
    const double throughLength = through.queryLength();
    const double spacing = 0.1 * m_elementSize + 0.9 * m_minElementLength;
    std::vector<qorBGPoint> interiorPoints;
    std::vector<double> interiorPositions;
    if (h < spacing) {
        interiorPoints = q;
        interiorPositions = a;
    } else {
        const int k = qorBGRound(throughLength / spacing);
        const int interior = std::max(k, 2) - 1;
        if (interior > kEdgeMeshingMaxPoints)
            return false;
        if (!through.sampleUniform(interior, interiorPoints, &interiorPositions))
            return false;
    }
    points.reserve(interiorPoints.size() + 2);
    points.push_back(polyline.front());
    points.insert(points.end(), interiorPoints.begin(), interiorPoints.end());
    points.push_back(polyline.back());
    positions.reserve(interiorPositions.size() + 2);
    positions.push_back(0.0);
    positions.insert(positions.end(), interiorPositions.begin(), interiorPositions.end());
    positions.push_back(throughLength);
    return true;
}

void qorBackgroundMesher::buildVertexEdgeGraph(const std::vector<int>& workList, qorBGVertexGraph& graph) const
{
    graph.clear();
    auto add = [&graph](int vertexId, qorBGEdgeEnd end) {
        auto it = graph.find(vertexId);
        if (it == graph.end()) {
            it = graph.emplace(vertexId, std::vector<qorBGEdgeEnd>()).first;
            it->second.reserve(10);
        }
        it->second.push_back(end);
    };
    for (int id : workList) {
        const std::pair<int, int> ends = queryEdgeEndVertices(id);
        add(ends.first, qorBGEdgeEnd{id, 0});
        add(ends.second, qorBGEdgeEnd{id, 1});
    }
}

void qorBackgroundMesher::propagateVertexSize(const qorBGVertexGraph& graph, int vertexId, double size)
{
    using Entry = std::pair<double, int>;  // (size, vertex): smallest size first, then vertex id
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    std::unordered_set<int> visited;
    heap.emplace(size, vertexId);
    while (!heap.empty()) {
        const Entry top = heap.top();
        heap.pop();
        const double a = top.first;
        const int x = top.second;
        visited.insert(x);
        auto ends = graph.find(x);
        if (ends == graph.end())
            continue;
        for (const qorBGEdgeEnd& end : ends->second) {
            qorBGEdgeSizing& sizing = qorBGAt(m_edgeSizings, end.edgeId);
            const std::pair<int, int> vertices = queryEdgeEndVertices(end.edgeId);
            if (end.endFlag == 0) {
                if (!(sizing.queryStartSize() - a > kQorBGEpsilon))
                    continue;
                sizing.setStartSize(a, kQorBGEpsilon);
                const int y = vertices.second;
                if (graph.find(y) == graph.end())
                    continue;
                bool changed = false;
                sizing.regrade(true, false, changed);
                if (changed && visited.count(y) == 0)
                    heap.emplace(sizing.queryEndSize(), y);
            } else {
                if (!(sizing.queryEndSize() - a > kQorBGEpsilon))
                    continue;
                sizing.setEndSize(a, kQorBGEpsilon);
                const int y = vertices.first;
                if (graph.find(y) == graph.end())
                    continue;
                bool changed = false;
                sizing.regrade(false, true, changed);
                if (changed && visited.count(y) == 0)
                    heap.emplace(sizing.queryStartSize(), y);
            }
        }
    }
}

bool qorBackgroundMesher::computeEdgeSizings()
{
    m_edgeSizings.clear();
    std::vector<int> workList;
    workList.reserve(m_edgeIds.size());
    for (int edgeId : m_edgeIds) {
        auto split = m_edgeSubEdges.find(edgeId);
        if (split != m_edgeSubEdges.end())
            workList.insert(workList.end(), split->second.begin(), split->second.end());
        else
            workList.push_back(edgeId);
    }

    std::vector<qorBGPoint> samples;
    std::vector<double> positions;
    std::vector<qorBGPoint> polyline;
    std::vector<int> tessIds;
    for (int id : workList) {
        if (!sampleEdgeForSizing(id, samples, positions)) {
            // The two end points as samples.
            if (!getEdgePolyline(id, polyline, tessIds) || polyline.size() < 2)
                return false;
            samples = {polyline.front(), polyline.back()};
            positions = {0.0, polylineLength(static_cast<int>(polyline.size()), polyline.data())};
        }
        m_edgeSizings.emplace(id, qorBGEdgeSizing(static_cast<int>(samples.size()), samples.data(),
                                                  positions.data(), m_elementSize, m_minElementLength,
                                                  m_edgeAngleThreshold, m_edgeMaxGrowthRate));
    }
    if (!CFeWorkSpace::hasInstance() || CFeWorkSpace::getInstance() == nullptr)
        return false;

    qorBGVertexGraph graph;
    buildVertexEdgeGraph(workList, graph);
    auto vertexSize = [&](const std::vector<qorBGEdgeEnd>& ends) {
        double size = std::numeric_limits<double>::max();
        for (const qorBGEdgeEnd& end : ends) {
            const qorBGEdgeSizing& sizing = qorBGAt(m_edgeSizings, end.edgeId);
            size = std::min(size, end.endFlag == 0 ? sizing.queryStartSize() : sizing.queryEndSize());
        }
        return size;
    };
    std::vector<std::pair<double, int>> order;
    order.reserve(graph.size());
    for (const auto& entry : graph)
        order.emplace_back(vertexSize(entry.second), entry.first);
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        // Earlier propagations may have lowered the size since.
        propagateVertexSize(graph, entry.second, vertexSize(graph.at(entry.second)));
    }
    return true;
}

double qorBackgroundMesher::queryEdgeLength(int edgeId) const
{
    if (m_smoothNodeInterpolation) {
        auto spline = m_edgeSplines.find(edgeId);
        if (spline != m_edgeSplines.end())
            return spline->second.queryLength();
    }
    const qorBGPoint* points = nullptr;
    const int* tessIds = nullptr;
    int n = 0;
    if (!getEdgePolylineView(edgeId, points, tessIds, n))
        return -1.0;
    return polylineLength(n, points);
}

bool qorBackgroundMesher::locateOnEdge(int edgeId, double fraction, qorBGPoint& point, int* segment,
                                       double* param) const
{
    if (m_smoothNodeInterpolation) {
        auto spline = m_edgeSplines.find(edgeId);
        if (spline != m_edgeSplines.end()) {
            int s = 0;
            double t = 0.0;
            if (!spline->second.evaluateAtLength(fraction * spline->second.queryLength(), point, s, t))
                return false;
            if (segment != nullptr)
                *segment = s;
            if (param != nullptr)
                *param = t;
            return true;
        }
    }
    const qorBGPoint* points = nullptr;
    const int* tessIds = nullptr;
    int n = 0;
    if (!getEdgePolylineView(edgeId, points, tessIds, n))
        return false;
    return interpolatePolylineAtFractions(n, points, 1, &fraction, &point, segment, param);
}

bool qorBackgroundMesher::sampleEdgeUniform(int edgeId, int n, std::vector<qorBGPoint>& points,
                                            std::vector<double>& arcLengths, std::vector<double>& fractions) const
{
    points.clear();
    arcLengths.clear();
    fractions.clear();
    if (m_smoothNodeInterpolation) {
        auto spline = m_edgeSplines.find(edgeId);
        if (spline != m_edgeSplines.end())
            return spline->second.sampleUniform(n, points, &arcLengths, &fractions);
    }
    const qorBGPoint* polyline = nullptr;
    const int* tessIds = nullptr;
    int np = 0;
    if (!getEdgePolylineView(edgeId, polyline, tessIds, np))
        return false;
    const size_t count = static_cast<size_t>(std::max(n, 0));
    points.assign(count, qorBGPoint{0.0, 0.0, 0.0});
    fractions.assign(count, 0.0);
    if (!samplePolylineUniform(np, polyline, n, points.data(), fractions.data()))
        return false;
    const double length = polylineLength(np, polyline);
    arcLengths.resize(count);
    for (size_t i = 0; i < count; ++i)
        arcLengths[i] = fractions[i] * length;
    return true;
}

bool qorBackgroundMesher::meshEdgeNodes(int edgeId)
{
    if (m_edgeNodes.count(edgeId) != 0 || m_edgeSubEdges.count(edgeId) != 0)
        return false;
    const double length = queryEdgeLength(edgeId);

    int count = 0;
    auto sizingIt = m_edgeSizings.find(edgeId);
    qorBGEdgeSizing* sizing = sizingIt != m_edgeSizings.end() ? &sizingIt->second : nullptr;
    if (sizing != nullptr) {
        sizing->computeCountIntegral();
        if (!sizing->queryElementCount(count))
            count = 0;
    } else {
        count = qorBGRound(length / m_elementSize);
    }
    const std::pair<int, int> ends = queryEdgeEndVertices(edgeId);
    count = std::max(count, ends.first == ends.second ? 3 : 1);
    if (count == 1) {
        m_edgeNodes[edgeId] = std::vector<int>();
        return true;
    }
    const int n = count - 1;
    if (n > kEdgeMeshingMaxPoints)
        return false;
    const size_t nodes = static_cast<size_t>(n);

    // Positions from the sizing, turned into fractions of the length.
    std::vector<qorBGPoint> points;
    std::vector<double> fractions;
    std::vector<double> positions;
    bool placed = sizing != nullptr && length > 0.0 && std::isfinite(length) && sizing->placeNodes(n, positions) &&
                  positions.size() == nodes;
    if (placed) {
        fractions.resize(nodes);
        points.resize(nodes);
        for (size_t i = 0; i < nodes; ++i)
            fractions[i] = positions[i] / length;
        const qorBGPoint* polyline = nullptr;
        const int* tessIds = nullptr;
        int np = 0;
        const bool onSpline = m_smoothNodeInterpolation && m_edgeSplines.count(edgeId) != 0;
        if (onSpline) {
            for (size_t i = 0; i < nodes && placed; ++i) {
                if (locateOnEdge(edgeId, fractions[i], points[i]))
                    continue;
                // Not found on the spline: on the polyline at the same fraction.
                placed = (polyline != nullptr || getEdgePolylineView(edgeId, polyline, tessIds, np)) &&
                         interpolatePolylineAtFractions(np, polyline, 1, &fractions[i], &points[i]);
            }
        } else {
            placed = getEdgePolylineView(edgeId, polyline, tessIds, np) &&
                     interpolatePolylineAtFractions(np, polyline, n, fractions.data(), points.data());
        }
    }
    if (!placed) {
        std::vector<double> arcLengths;
        if (!sampleEdgeUniform(edgeId, n, points, arcLengths, fractions) || points.size() != nodes ||
            fractions.size() != nodes)
            return false;
    }

    std::vector<int> nodeIds;
    nodeIds.reserve(nodes);
    for (size_t i = 0; i < nodes; ++i) {
        const int id = m_nextNodeId++;
        qorBGNode node;
        node.id = id;
        node.point = points[i];
        node.uv = {fractions[i], 0.0};
        node.kind = QOR_BG_EDGE_NODE;
        node.sourceId = edgeId;
        node.faceId = -1;
        m_nodes[id] = node;
        nodeIds.push_back(id);
    }
    m_edgeNodes[edgeId] = std::move(nodeIds);
    return true;
}
