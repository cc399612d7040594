// The medial axis build: medial points, clusters, raw segments and the
// attachment of coincident clusters.
#include "AMedialObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include "ITriangleMap.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Marks a triangle side without a neighbour; it is compared for equality, so a different value
// counts as a triangle index.
constexpr int kNoNeighbour = -99;
// A medial point farther from the centroid than this many cell sizes is
// looked up without the grid (the cell index would lose its precision).
constexpr double kGridReach = 1e12;

double pointDistance(const std::vector<double>& points, int a, int b)
{
    // Triangle t owns the entries 2t and 2t + 1. The cast comes before the multiplication so that
    // a large index cannot overflow int.
    const double du = points[2 * static_cast<size_t>(b)] - points[2 * static_cast<size_t>(a)];
    const double dv = points[2 * static_cast<size_t>(b) + 1] - points[2 * static_cast<size_t>(a) + 1];
    return std::sqrt(du * du + dv * dv);
}

double planeDistance(const double* a, const double* b)
{
    const double du = b[0] - a[0];
    const double dv = b[1] - a[1];
    return std::sqrt(du * du + dv * dv);
}

bool hasKey(const AMedialObject::IntListMap& map, int key) { return map.find(key) != map.end(); }

// The working collections of one build.
struct AxisBuild {
    int numTriangles = 0;
    std::vector<int> triangleNodes;  // 3 per triangle
    // Flat ears left out of the build; a kept triangle treats the side it shares with one as
    // boundary.
    std::set<int> peeled;
    // Two values (u, v) per triangle; the slot of a peeled triangle stays (0, 0).
    std::vector<double> medialPoints;
    std::vector<double> medialRadii;
    // 0 for a junction, 1 for a strip triangle, 2 for an ear. Three boundary sides are stored as
    // 0.
    std::vector<int> boundarySideCounts;
    AMedialObject::DoubleListMap triangleCentres;
    AMedialObject::DoubleMap triangleWidths;
    // The length of a list tells the class of its triangle: 9 values for a junction, 4 for the cut
    // line of a strip triangle, none for an ear. Step 14 relies on this.
    AMedialObject::DoubleListMap triangleCoords;
    AMedialObject::IntListMap sideNodePairs;
    AMedialObject::IntListMap boundaryNodeNeighbours;
    AMedialObject::IntMap boundaryEdgeMap;
    std::vector<int> junctionTriangles;
    std::vector<int> earTriangles;
    std::unordered_set<int> obtuseCorners;
    // Has a key for each junction and ear, even one with no near point; a triangle is not listed
    // under itself.
    AMedialObject::IntListMap nearPoints;
    AMedialObject::IntListMap clusterNodes;
    AMedialObject::DoubleListMap clusterNodeCoords;
    std::set<int> junctionRepSet;
    std::vector<int> junctionReps;
    std::set<int> cornerSet;
    std::vector<int> corners;
    // Leads from a cluster member to its representative. The representative is not a key, as no
    // two representatives lie near each other.
    AMedialObject::IntMap clusterOf;
    // A flat list of pairs whose entries are triangle index + 1, while the maps beside it use the
    // plain index: the segment between triangles 4 and 7 is stored as 5, 8.
    std::vector<int> segments;
    // Must be kept in step with segments. The presence of a key, not the length of its list, means
    // that a triangle ends a segment.
    AMedialObject::IntListMap segmentNeighbours;
    AMedialObject::IntListMap coincidentNeighbours;
    AMedialObject::IntListMap repCoincident;
    std::map<int, std::set<int>> repCoincidentSet;
    AMedialObject::IntListMap cornerCoincident;
    std::map<int, std::set<int>> cornerCoincidentSet;
    AMedialObject::IntListMap plainCoincident;
};

// Step 4: every pair of candidates closer than the tolerance.  The pairs are
// found through a grid of tolerance-sized cells; each list keeps the order
// of the candidate list.
void findNearPoints(AxisBuild& b, const std::vector<int>& candidates, double tolerance)
{
    // Creates the empty lists too, because step 5 walks over these keys and an isolated junction
    // must still become a representative.
    for (int t : candidates)
        b.nearPoints[t];
    // Written as a negation so that a NaN tolerance also stops here. With the tolerance -1 no
    // points are near each other, and each junction represents itself.
    if (!(tolerance > 0.0) || candidates.size() < 2)
        return;
    const size_t n = candidates.size();
    auto at = [&](size_t i, int k) { return b.medialPoints[2 * static_cast<size_t>(candidates[i]) + k]; };
    auto near = [&](size_t i, size_t j) {
        const double du = at(j, 0) - at(i, 0);
        const double dv = at(j, 1) - at(i, 1);
        return std::sqrt(du * du + dv * dv) < tolerance;
    };
    bool gridFits = true;
    for (size_t i = 0; i < n && gridFits; ++i)
        for (int k = 0; k < 2; ++k)
            if (!std::isfinite(at(i, k)) || std::fabs(at(i, k) / tolerance) > kGridReach)
                gridFits = false;
    // Compares each pair directly, at quadratic cost. The inner loop runs in candidate order, so
    // the lists come out in the same order as from the grid.
    if (!gridFits) {
        for (size_t i = 0; i < n; ++i) {
            std::vector<int>& list = b.nearPoints[candidates[i]];
            for (size_t j = 0; j < n; ++j)
                if (j != i && near(i, j))
                    list.push_back(candidates[j]);
        }
        return;
    }
    struct CellHash {
        size_t operator()(const std::pair<int64_t, int64_t>& c) const
        {
            // Cell indices stay within about 1e12, so the product stays near 1e18 and fits
            // int64_t; this is one reason for the limit kGridReach.
            return std::hash<int64_t>()(c.first * 1000003 ^ c.second);
        }
    };
    std::unordered_map<std::pair<int64_t, int64_t>, std::vector<size_t>, CellHash> cells;
    std::vector<std::pair<int64_t, int64_t>> cellOf(n);
    for (size_t i = 0; i < n; ++i) {
        // Needs floor, not truncation. With tolerance 0.1 the coordinates -0.05 and 0.05 fall into
        // cells -1 and 0; truncation would put both into cell 0 and make that cell twice as wide.
        cellOf[i] = {static_cast<int64_t>(std::floor(at(i, 0) / tolerance)),
                     static_cast<int64_t>(std::floor(at(i, 1) / tolerance))};
        cells[cellOf[i]].push_back(i);
    }
    std::vector<size_t> found;
    for (size_t i = 0; i < n; ++i) {
        found.clear();
        // Points closer than one cell size lie in the same or in adjoining cells, so nine cells
        // are enough. With tolerance 0.1, the values 0.19 and 0.21 are near but lie in cells 1 and
        // 2.
        for (int64_t du = -1; du <= 1; ++du)
            for (int64_t dv = -1; dv <= 1; ++dv) {
                const auto cell = cells.find({cellOf[i].first + du, cellOf[i].second + dv});
                if (cell == cells.end())
                    continue;
                for (size_t j : cell->second)
                    if (j != i && near(i, j))
                        found.push_back(j);
            }
        // The cells yield points by location; sorting the positions brings back the order of the
        // candidate list, which the later steps see.
        std::sort(found.begin(), found.end());
        std::vector<int>& list = b.nearPoints[candidates[i]];
        for (size_t j : found)
            list.push_back(candidates[j]);
    }
}

// The merge that ends both attachment stages: every segment end with an
// attachment moves to the first triangle attached to it, and its segment
// neighbours move with it.
void mergeAttachments(const AMedialObject::IntListMap& attachments, AMedialObject::IntListMap& segmentNeighbours,
                      std::vector<int>& segments)
{
    // Entries are changed in place. With 4 attached to 7 and the neighbours of 4 being 7 and 9,
    // entry 5 becomes 8, triangle 7 gains 9 and loses 4, the list of 9 names 7 instead of 4, and
    // key 4 goes.
    for (int& entry : segments) {
        const int m = entry - 1;
        const auto attached = attachments.find(m);
        if (attached == attachments.end() || attached->second.empty())
            continue;
        // Only the first attachment counts, so the order in which the stages fill these lists
        // decides where a triangle moves.
        const int r = attached->second.front();
        // A triangle attached to itself stays where it is.
        if (r == m)
            continue;
        entry = r + 1;
        const auto own = segmentNeighbours.find(m);
        // Normal when m occurs in several segments: its first entry has already moved the
        // neighbours and erased the key, and later entries only need renaming.
        if (own == segmentNeighbours.end())
            continue;
        // A copy, so that both loops below run over a fixed list while the neighbour lists are
        // edited.
        const std::vector<int> neighbours = own->second;
        std::vector<int>& target = segmentNeighbours[r];
        for (int x : neighbours)
            if (x != r && std::find(target.begin(), target.end(), x) == target.end())
                target.push_back(x);
        for (int x : neighbours) {
            const auto list = segmentNeighbours.find(x);
            if (list == segmentNeighbours.end())
                continue;
            if (x == r) {
                // The merged pair's own segment vanishes: r is no neighbour
                // of itself.
                list->second.erase(std::remove(list->second.begin(), list->second.end(), m), list->second.end());
            } else {
                std::replace(list->second.begin(), list->second.end(), m, r);
            }
        }
        // From here on hasKey reports that m ends no segment, which the next attachment stage
        // depends on.
        segmentNeighbours.erase(m);
    }
}

// One step of a coincident walk: the smallest coincident neighbour of
// current other than previous and current, or -1.
int nextCoincident(const AMedialObject::IntListMap& coincidentNeighbours, int previous, int current)
{
    std::vector<int> candidates;
    const auto list = coincidentNeighbours.find(current);
    if (list != coincidentNeighbours.end())
        candidates = list->second;
    // The triangle itself is added only to be taken out again below, so the difference also works
    // when it has no coincident neighbours.
    candidates.push_back(current);
    std::sort(candidates.begin(), candidates.end());
    // std::set_difference needs both ranges sorted, hence the min and max. With previous 9,
    // current 5 and neighbours {9, 7}, the candidates are {5, 7, 9}, the pair is {5, 9} and the
    // answer is 7.
    int pair[2] = {std::min(previous, current), std::max(previous, current)};
    std::vector<int> rest;
    std::set_difference(candidates.begin(), candidates.end(), pair, pair + 2, std::back_inserter(rest));
    return rest.empty() ? -1 : rest.front();
}

}  // namespace

double AMedialObject::triangleWidth(const double* p0, const double* p1, const double* p2, int& longestSide)
{
    auto length = [](const double* a, const double* b) {
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // Side k joins the two corners other than k, which is the numbering that boundarySide uses
    // when it is indexed with longestSide.
    const double sides[3] = {length(p1, p2), length(p2, p0), length(p0, p1)};
    // Stays 0 when all the corners coincide. The strict comparison below lets the first of several
    // equally long sides win.
    longestSide = 0;
    double longest = sides[0] > 0.0 ? sides[0] : 0.0;
    for (int k = 1; k < 3; ++k)
        if (sides[k] > longest) {
            longest = sides[k];
            longestSide = k;
        }
    const double s = 0.5 * (sides[0] + sides[1] + sides[2]);
    // Rounding can take a flat triangle's product just below zero.
    const double product = s * (s - sides[0]) * (s - sides[1]) * (s - sides[2]);
    const double area = product > 0.0 ? std::sqrt(product) : 0.0;
    // Heron's area, doubled and divided by the longest side, is the smallest height. Sides 3, 4
    // and 5 give s = 6, product 36, area 6 and height 12 / 5 = 2.4. Coincident corners give 0
    // instead of a division by zero.
    return longest > 0.0 ? 2.0 * area / longest : 0.0;
}

// Collects everything in a local AxisBuild and hands it to storeMedialResult at the end. Errors
// come back as return values: a thrown int is returned as it is, any other exception as 1. Once
// step 2 has made the tables they stay, even after a failure, so a second call answers 1.
int AMedialObject::compute2DMedialObject()
{
    if (m_pzTriangleMap == nullptr)
        return 1;
    // The build runs once: the tables of an earlier build stay as they are.
    if (m_zEdgeSegments != nullptr)
        return 1;
    try {
        ITriangleMap* map = m_pzTriangleMap;
        const double tolerance = m_dPointTolerance;
        AxisBuild b;

        // 1. The map: only boundary nodes.
        const int faceId = map->GetFaceId();
        const int numTriangles = map->GetNumTriangles();
        const int numNodes = map->GetNumNodes();
        const int numBoundaryNodes = map->GetNumBoundaryNodes();
        const int numEdges = map->GetNumEdges();
        // Tested before the tables are made, so a refused map leaves the object without any. The
        // tables must not exist yet at this return, as they mark the object as built.
        if (numNodes != numBoundaryNodes || numTriangles < 0 || numEdges < 0)
            return 1;

        // 2. The object's tables, and the flat ears that take no part.
        m_zJunctionBoundaryPoints = new DoubleListMap;
        m_zFootPoints = new DoubleListMap;
        m_zReservedPairs = new IntListMap;
        m_zBoundaryEdgeMap = new IntMap;
        m_zEdgeSegments = new IntListMap;
        m_zJJEdges = new IntListMap;
        m_zJCEdges = new IntListMap;
        m_zCCEdges = new IntListMap;
        m_zNNEdges = new IntListMap;
        m_zEdgeTriangles = new IntListMap;
        m_zSideNodePairs = new IntListMap;
        m_zBoundaryNodeNeighbours = new IntListMap;
        m_zEdgeMeanWidth = new DoubleMap;
        m_zEdgeWidthVariance = new DoubleMap;
        m_zTriangleWidth = new DoubleMap;
        m_zEdgeLength = new DoubleListMap;
        m_zTriangleCentre = new DoubleListMap;
        map->CollectFlatCornerTriangles(b.peeled);

        // 3. Medial point, width and class of every kept triangle.
        b.numTriangles = numTriangles;
        // The node indices of a peeled triangle remain -1, and its other entries keep their zeros,
        // because the loop below skips it.
        b.triangleNodes.assign(3 * static_cast<size_t>(numTriangles), -1);
        b.medialPoints.assign(2 * static_cast<size_t>(numTriangles), 0.0);
        b.medialRadii.assign(static_cast<size_t>(numTriangles), 0.0);
        b.boundarySideCounts.assign(static_cast<size_t>(numTriangles), 0);
        for (int j = 0; j < numTriangles; ++j) {
            if (b.peeled.count(j) != 0)
                continue;
            int* nodes = b.triangleNodes.data() + 3 * static_cast<size_t>(j);
            map->GetTriangle(j, nodes);
            const int na = nodes[0], nb = nodes[1], nc = nodes[2];
            const int sides[3][2] = {{na, nb}, {nb, nc}, {nc, na}};
            // Neighbours are recorded in both directions, but the edge map only from the first
            // node to the second. As emplace does not overwrite, the first edge found from a node
            // stays.
            for (const auto& side : sides)
                if (map->IsBoundaryEdge(side[0], side[1])) {
                    b.boundaryNodeNeighbours[side[0]].push_back(side[1]);
                    b.boundaryNodeNeighbours[side[1]].push_back(side[0]);
                    b.boundaryEdgeMap.emplace(side[0], side[1]);
                }
            int neighbours[3];
            map->GetTriangleNeighbours(j, neighbours);
            double p[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
            for (int k = 0; k < 3; ++k)
                map->GetNodeParam(nodes[k], p[k]);

            // The circumcentre, relative to P2.
            const double ax = p[1][0] - p[2][0], ay = p[1][1] - p[2][1];
            const double bx = p[0][0] - p[2][0], by = p[0][1] - p[2][1];
            // The divisor is four times the signed area, so it is 0 for corners on a line. With P2
            // = (0, 0), P1 = (2, 0) and P0 = (0, 2), d = 8 and a2 = b2 = 4, which gives the centre
            // (1, 1).
            const double d = 2.0 * (by * ax - bx * ay);
            const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
            double centre[2] = {0.0, 0.0};
            bool circumFound = d != 0.0;
            if (circumFound) {
                centre[0] = p[2][0] + (a2 * by - b2 * ay) / d;
                centre[1] = p[2][1] + (b2 * ax - a2 * bx) / d;
                // A divisor just above or below 0 can push the centre to infinity; such a triangle
                // is handled like one whose corners lie on a line.
                circumFound = std::isfinite(centre[0]) && std::isfinite(centre[1]);
            }
            const double radius = circumFound ? planeDistance(centre, p[2]) : 0.0;

            bool boundarySide[3];
            int numBoundarySides = 0;
            for (int k = 0; k < 3; ++k) {
                // Counting peeled neighbours as boundary closes the gap they leave: a junction
                // with one peeled ear beside it becomes a strip triangle.
                boundarySide[k] = neighbours[k] == kNoNeighbour || b.peeled.count(neighbours[k]) != 0;
                numBoundarySides += boundarySide[k] ? 1 : 0;
            }
            // A triangle with no kept neighbour at all is filed as a junction. It has no interior
            // edge, so it gives no segment in step 7.
            const int sideCount = numBoundarySides == 3 ? 0 : numBoundarySides;
            b.boundarySideCounts[static_cast<size_t>(j)] = sideCount;

            int longestSide = 0;
            const double height = triangleWidth(p[0], p[1], p[2], longestSide);
            double angles[3];
            map->GetTriangle2DAngles(j, angles);

            // A flat triangle against the boundary takes its centroid; so
            // does a triangle without a circumcentre (all corners on a line).
            double medial[2];
            double medialRadius, width;
            // The circumcentre of an obtuse triangle lies beyond its longest side, which would be
            // across the boundary here. With sides 3, 4 and 5 the diameter is 5 and the height
            // 2.4; the ratio 2.08 exceeds 1.1, so the centroid is taken if side 5 is a boundary
            // side. A height of 0 makes the ratio infinite, which also leads to the centroid.
            if (!circumFound || (boundarySide[longestSide] && 2.0 * radius / height > 1.1)) {
                medial[0] = (p[0][0] + p[1][0] + p[2][0]) * 0.3333;
                medial[1] = (p[0][1] + p[1][1] + p[2][1]) * 0.3333;
                // Both branches keep the width at twice the radius; the height takes the place of
                // the circle's diameter here.
                medialRadius = height * 0.5;
                width = height;
            } else {
                medial[0] = centre[0];
                medial[1] = centre[1];
                medialRadius = radius;
                width = 2.0 * radius;
            }
            b.medialPoints[2 * static_cast<size_t>(j)] = medial[0];
            b.medialPoints[2 * static_cast<size_t>(j) + 1] = medial[1];
            b.medialRadii[static_cast<size_t>(j)] = medialRadius;
            b.triangleCentres[j] = {medial[0], medial[1]};
            b.triangleWidths[j] = width;

            if (sideCount == 0) {
                b.junctionTriangles.push_back(j);
                b.triangleCoords[j] = {p[0][0], p[0][1], 0.0, p[1][0], p[1][1], 0.0, p[2][0], p[2][1], 0.0};
            } else if (sideCount == 1) {
                // The shorter interior side, the first listed on a tie.
                const double l01 = planeDistance(p[0], p[1]);
                const double l12 = planeDistance(p[1], p[2]);
                const double l20 = planeDistance(p[2], p[0]);
                const double* first;
                const double* second;
                int nodeA, nodeB;
                // Exactly one side is boundary, and the other two meet in the corner opposite to
                // it, which always becomes the second point. The node pair follows the triangle's
                // own side order instead, so points and nodes may run in opposite directions. With
                // l20 = 3 and l12 = 5 the points are P0, P2 and the nodes Nc, Na.
                if (boundarySide[2]) {  // (Na, Nb)
                    if (l20 <= l12) {
                        first = p[0], second = p[2], nodeA = nc, nodeB = na;
                    } else {
                        first = p[1], second = p[2], nodeA = nb, nodeB = nc;
                    }
                } else if (boundarySide[0]) {  // (Nb, Nc)
                    if (l01 <= l20) {
                        first = p[1], second = p[0], nodeA = na, nodeB = nb;
                    } else {
                        first = p[2], second = p[0], nodeA = nc, nodeB = na;
                    }
                } else {  // (Nc, Na)
                    if (l01 <= l12) {
                        first = p[0], second = p[1], nodeA = na, nodeB = nb;
                    } else {
                        first = p[2], second = p[1], nodeA = nb, nodeB = nc;
                    }
                }
                b.triangleCoords[j] = {first[0], first[1], second[0], second[1]};
                b.sideNodePairs[j] = {nodeA, nodeB};
            } else {
                b.earTriangles.push_back(j);
                // Creates an empty list on purpose; its length 0 marks the triangle as an ear in
                // step 14.
                b.triangleCoords[j];
                // The only interior side lies opposite the corner between the two boundary sides,
                // so its index is also the index of that corner.
                int corner = 0;
                for (int k = 0; k < 3; ++k)
                    if (!boundarySide[k])
                        corner = k;
                bool besidePeeled = false;
                for (int k = 0; k < 3; ++k)
                    besidePeeled = besidePeeled || (neighbours[k] != kNoNeighbour && b.peeled.count(neighbours[k]) != 0);
                // An ear next to a peeled triangle counts as obtuse whatever its own angle, since
                // the flat tip was cut off it.
                if (angles[corner] > 127.0 || besidePeeled)
                    b.obtuseCorners.insert(j);
            }
        }

        // 4. Junctions and ears whose medial points (nearly) coincide.
        std::vector<int> candidates = b.junctionTriangles;
        candidates.insert(candidates.end(), b.earTriangles.begin(), b.earTriangles.end());
        findNearPoints(b, candidates, tolerance);

        // 5. One representative junction per cluster; ears in a cluster are
        // no corners.
        {
            const std::set<int> junctionSet(b.junctionTriangles.begin(), b.junctionTriangles.end());
            const std::set<int> earSet(b.earTriangles.begin(), b.earTriangles.end());
            std::set<int> taken, absorbed;
            // The keys rise, so the lowest junction of a cluster represents it. If junctions 3 and
            // 8 and ear 12 are all near each other, 3 becomes the representative, 8 is taken, and
            // 12 is absorbed and is no corner.
            for (const auto& [t, near] : b.nearPoints) {
                if (junctionSet.count(t) == 0)
                    continue;
                if (taken.count(t) == 0 && b.junctionRepSet.insert(t).second)
                    b.junctionReps.push_back(t);
                for (int m : near) {
                    taken.insert(m);
                    if (earSet.count(m) != 0)
                        absorbed.insert(m);
                }
            }
            for (int t : earSet)
                if (absorbed.count(t) == 0) {
                    b.cornerSet.insert(t);
                    b.corners.push_back(t);
                }
            for (int rep : b.junctionReps)
                for (int m : b.nearPoints[rep]) {
                    // A triangle near two representatives belongs to the later one, because this
                    // assignment overwrites.
                    b.clusterOf[m] = rep;
                    // The absorbed ear is no corner any more, so its obtuse mark is passed on to
                    // the representative.
                    if (b.obtuseCorners.count(m) != 0)
                        b.obtuseCorners.insert(rep);
                }
        }

        // 6. The boundary nodes of each cluster.
        for (int t : candidates) {
            // The set drops nodes shared by several triangles and sorts the rest by index, so the
            // coordinates follow the node numbers and not the course of the boundary.
            std::set<int> nodes;
            auto addNodes = [&](int triangle) {
                for (int k = 0; k < 3; ++k)
                    nodes.insert(b.triangleNodes[3 * static_cast<size_t>(triangle) + k]);
            };
            addNodes(t);
            for (int m : b.nearPoints[t])
                addNodes(m);
            std::vector<int>& list = b.clusterNodes[t];
            std::vector<double>& coords = b.clusterNodeCoords[t];
            for (int node : nodes) {
                double uv[2];
                map->GetNodeParam(node, uv);
                list.push_back(node);
                coords.push_back(uv[0]);
                coords.push_back(uv[1]);
            }
        }

        // 7. Raw segments between distinct medial points; the other
        // interior edges join coincident points.
        for (int e = 0; e < numEdges; ++e) {
            int t1 = -1, t2 = -1;
            map->GetEdgeTriangles(e, &t1, &t2);
            // Only an edge between two kept triangles joins two medial points; boundary edges and
            // edges of peeled triangles are passed over.
            if (t1 < 0 || t2 < 0 || t1 >= numTriangles || t2 >= numTriangles || b.peeled.count(t1) != 0 ||
                b.peeled.count(t2) != 0)
                continue;
            // A distance equal to the tolerance counts as coincident here, although findNearPoints
            // does not call such points near. With the tolerance -1 even an edge of length 0
            // becomes a segment.
            if (pointDistance(b.medialPoints, t1, t2) > tolerance) {
                b.segments.push_back(t1 + 1);
                b.segments.push_back(t2 + 1);
                b.segmentNeighbours[t1].push_back(t2);
                b.segmentNeighbours[t2].push_back(t1);
                continue;
            }
            b.coincidentNeighbours[t1].push_back(t2);
            b.coincidentNeighbours[t2].push_back(t1);
            const int pair[2] = {t1, t2};
            bool special = false;
            // Looks at the edge from both ends. One edge may enter the lists of a representative
            // and of a corner at once.
            for (int k = 0; k < 2; ++k) {
                const int self = pair[k], other = pair[1 - k];
                if (b.junctionRepSet.count(self) != 0) {
                    b.repCoincident[self].push_back(other);
                    b.repCoincidentSet[self].insert(other);
                    special = true;
                }
                if (b.cornerSet.count(self) != 0) {
                    b.cornerCoincident[self].push_back(other);
                    b.cornerCoincidentSet[self].insert(other);
                    special = true;
                }
            }
            for (int k = 0; k < 2; ++k) {
                const int self = pair[k], other = pair[1 - k];
                const auto member = b.clusterOf.find(self);
                // A representative is no coincident neighbour of itself.
                if (member == b.clusterOf.end() || member->second == other)
                    continue;
                // An edge at a cluster member is credited to its representative: if 3 represents
                // 8, the coincident edge 8-20 puts 20 on the list of 3. The set keeps 20 from
                // being listed again when 3-20 is an edge as well.
                if (b.repCoincidentSet[member->second].insert(other).second)
                    b.repCoincident[member->second].push_back(other);
            }
            // Plain means that neither end is a representative or a corner. An edge at another
            // cluster member is still plain, because the loop above does not set special.
            if (!special) {
                b.plainCoincident[t1].push_back(t2);
                b.plainCoincident[t2].push_back(t1);
            }
        }

        // 8. Coincident chains and clusters collapse onto single nodes.
        if (collapseCoincidentChains(b.segmentNeighbours, b.coincidentNeighbours, b.segments, b.plainCoincident,
                                     b.repCoincident, b.cornerCoincident, b.medialPoints, b.clusterOf) != 0)
            return 1;
        IntListMap repAttachments, cornerAttachments, plainAttachments;
        int result = collapseToSpecialNodes(b.repCoincident, b.segmentNeighbours, b.coincidentNeighbours,
                                            repAttachments, b.segments, b.clusterOf);
        if (result != 0)
            return result;
        result = collapseToSpecialNodes(b.cornerCoincident, b.segmentNeighbours, b.coincidentNeighbours,
                                        cornerAttachments, b.segments, b.clusterOf);
        if (result != 0)
            return result;
        result = collapseToPlainNodes(b.plainCoincident, b.segmentNeighbours, b.coincidentNeighbours,
                                      plainAttachments, b.segments, b.junctionRepSet, b.cornerSet, b.clusterOf);
        if (result != 0)
            return result;

        // 9, 10. The vertices that still end segments.
        std::vector<int> vertexList;
        keepGraphVertices(b.corners, b.junctionReps, b.segmentNeighbours, vertexList);
        // Happens when all medial points coincide or when only a single triangle is kept; there is
        // no axis to trace.
        if (b.segments.empty())
            return 1;

        // 11. Medial edges between the vertices.
        IntListMap edgePairs, edgeTrianglesOf, jjEdges, jcEdges, ccEdges, nnEdges, junctionJJEdges, cornerCCEdges,
            normalLoopEdges, vertexEdges;
        IntMap edgeKinds, vertexKinds;
        if (traceMedialEdges(b.segmentNeighbours, edgePairs, edgeTrianglesOf, jjEdges, jcEdges, ccEdges, nnEdges,
                             junctionJJEdges, cornerCCEdges, normalLoopEdges, vertexEdges, edgeKinds, vertexKinds,
                             b.segments, vertexList, b.corners, b.boundarySideCounts, b.clusterOf) != 0)
            return 1;
        // Receives the edge and vertex tables to change them, so it has to run before the fold
        // check, the statistics and the storing, which read them.
        retypeVerticesByDegree(b.corners, b.junctionReps, b.cornerSet, b.junctionRepSet, vertexKinds, edgeKinds,
                               vertexEdges, edgePairs, jjEdges, jcEdges, ccEdges, junctionJJEdges, cornerCCEdges);

        // 12. A junction-junction edge that zig-zags is worth a warning.
        if (hasFoldedEdge(jjEdges, b.medialPoints)) {
            char line[96];
            std::snprintf(line, sizeof line, "Face Id %d has fold on medial edge \n", faceId);
            qorLogWrite(1, line);
        }

        // 13. Length and width statistics of every edge.
        DoubleListMap edgeLengths;
        DoubleMap edgeMeanWidths, edgeWidthVariances;
        auto widthOf = [&](int t) {
            const auto w = b.triangleWidths.find(t);
            return w == b.triangleWidths.end() ? 0.0 : w->second;
        };
        for (const auto& [edge, pairs] : edgePairs) {
            double length = 0.0;
            // The list holds pairs of plain triangle indices, without the + 1 of segments: {4, 7,
            // 7, 9} adds the distances 4 to 7 and 7 to 9.
            for (size_t i = 0; i + 1 < pairs.size(); i += 2)
                length += pointDistance(b.medialPoints, pairs[i], pairs[i + 1]);
            edgeLengths[edge] = {length};
            const std::vector<int>& triangles = edgeTrianglesOf[edge];
            double mean = 0.0, variance = 0.0;
            // An edge without triangles keeps 0 for both values, which avoids a division by zero.
            // Widths 2 and 4 give the mean 3 and the variance (1 + 1) / 2 = 1, the divisor being
            // the full count.
            if (!triangles.empty()) {
                for (int t : triangles)
                    mean += widthOf(t);
                mean /= static_cast<double>(triangles.size());
                for (int t : triangles)
                    variance += (widthOf(t) - mean) * (widthOf(t) - mean);
                variance /= static_cast<double>(triangles.size());
            }
            edgeMeanWidths[edge] = mean;
            edgeWidthVariances[edge] = variance;
        }

        // 14. Foot points: the cut line through each medial point.
        DoubleListMap footPoints, junctionBoundaryPoints;
        for (const auto& [edge, triangles] : edgeTrianglesOf)
            for (int t : triangles) {
                const auto coords = b.triangleCoords.find(t);
                const size_t count = coords == b.triangleCoords.end() ? 0 : coords->second.size();
                if (count == 4) {
                    footPoints.emplace(t, coords->second);
                } else if (count == 9) {
                    // A junction gets the boundary nodes of its whole cluster, not just its own
                    // three corners. These are (u, v) pairs, unlike the nine values with zero
                    // heights in triangleCoords.
                    footPoints[t] = b.clusterNodeCoords[t];
                    junctionBoundaryPoints[t] = b.clusterNodeCoords[t];
                } else {
                    // Leaves an empty entry, so each triangle on an edge has a key in footPoints
                    // even when it has no cut line.
                    footPoints[t];
                }
            }

        // 15. The raw segments, as straight two-point records.
        if (b.segments.size() >= 2) {
            const size_t numSegments = b.segments.size() / 2;
            m_zMedialSegments.clear();
            m_zMedialSegments.resize(numSegments);
            for (size_t k = 0; k < numSegments; ++k) {
                // Takes the + 1 off again. After step 8 the entries name the merged triangles, so
                // a record runs between their medial points and may differ from the edge that gave
                // the segment.
                const int ta = b.segments[2 * k] - 1, tb = b.segments[2 * k + 1] - 1;
                MedialEdgeRecord& record = m_zMedialSegments[k];
                record.m_nId = static_cast<int>(k) + 1;
                record.m_dLength = pointDistance(b.medialPoints, ta, tb);
                record.allocateUV(2);
                record.setUV(0, b.medialPoints[2 * static_cast<size_t>(ta)],
                             b.medialPoints[2 * static_cast<size_t>(ta) + 1]);
                record.setUV(1, b.medialPoints[2 * static_cast<size_t>(tb)],
                             b.medialPoints[2 * static_cast<size_t>(tb) + 1]);
                record.m_zPointValues = {b.medialRadii[static_cast<size_t>(ta)],
                                         b.medialRadii[static_cast<size_t>(tb)]};
            }
        }

        // 16. The records and tables of the object.
        return storeMedialResult(b.medialPoints, b.triangleCentres, b.triangleWidths, edgePairs, edgeTrianglesOf,
                                 jjEdges, jcEdges, ccEdges, nnEdges, edgeKinds, vertexKinds, vertexEdges,
                                 junctionJJEdges, vertexList, b.corners, b.junctionReps, b.obtuseCorners,
                                 edgeLengths, edgeMeanWidths, edgeWidthVariances, footPoints, junctionBoundaryPoints,
                                 b.sideNodePairs, b.boundaryNodeNeighbours, b.boundaryEdgeMap);
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

int AMedialObject::collapseToSpecialNodes(const IntListMap& specialLists, IntListMap& segmentNeighbours,
                                          const IntListMap& coincidentNeighbours, IntListMap& attachments,
                                          std::vector<int>& segments, const IntMap& clusterOf)
{
    try {
        // Each step stands on a triangle that is a key of this map. A walk with more steps than
        // keys has come back to an earlier triangle and would go round for ever, so it ends the
        // build with 1.
        const size_t stepLimit = coincidentNeighbours.size();
        for (const auto& [t, list] : specialLists)
            for (int x : list) {
                // Here x can move at once: attachments[x] names the triangles that x may move to,
                // and t is one of them. Otherwise the walk below looks for the next segment end
                // behind x.
                if (hasKey(segmentNeighbours, x) || clusterOf.count(x) != 0) {
                    attachments[x].push_back(t);
                    continue;
                }
                int previous = t, current = x;
                for (size_t steps = 1;; ++steps) {
                    if (steps > stepLimit)
                        return 1;
                    const int y = nextCoincident(coincidentNeighbours, previous, current);
                    if (y < 0) {
                        // Nothing is sent to t when t itself has an attachment, because t may then
                        // move away.
                        if (!hasKey(attachments, t))
                            attachments[current].push_back(t);
                        break;
                    }
                    // Walks on through triangles that end no segment. With t = 3, x = 8 and 8
                    // coincident with 3 and 11, the step from 8 gives 11; if 11 ends a segment, it
                    // is attached to 3 and its entry 12 becomes 4.
                    if (!hasKey(segmentNeighbours, y)) {
                        previous = current;
                        current = y;
                        continue;
                    }
                    if (!hasKey(attachments, t))
                        attachments[y].push_back(t);
                    break;
                }
            }
        // The merge waits until all attachments are gathered, so the key tests above see the
        // segments as they were at the start of the stage.
        mergeAttachments(attachments, segmentNeighbours, segments);
        return 0;
    } catch (...) {
        return 1;
    }
}

int AMedialObject::collapseToPlainNodes(const IntListMap& plainCoincident, IntListMap& segmentNeighbours,
                                        const IntListMap& coincidentNeighbours, IntListMap& attachments,
                                        std::vector<int>& segments, const std::set<int>& junctionReps,
                                        const std::set<int>& corners, const IntMap& clusterOf)
{
    try {
        const size_t stepLimit = coincidentNeighbours.size();
        for (const auto& [t, list] : plainCoincident) {
            // Skipping a triangle that already has an attachment prevents a swap: if 5 and 9 are
            // coincident and both end segments, 5 comes first and attaches 9 to itself, and 9 is
            // then passed over.
            if (!hasKey(segmentNeighbours, t) || hasKey(attachments, t))
                continue;
            for (int q : list) {
                if (hasKey(segmentNeighbours, q)) {
                    attachments[q].push_back(t);
                    continue;
                }
                const auto qMember = clusterOf.find(q);
                if (qMember != clusterOf.end()) {
                    // The direction is reversed here: t moves to the representative, which is to
                    // remain as a vertex of the graph.
                    attachments[t].push_back(qMember->second);
                    continue;
                }
                int previous = t, current = q;
                for (size_t steps = 1;; ++steps) {
                    // A dead end makes no progress: the walk runs into its
                    // step limit.
                    if (steps > stepLimit)
                        return 1;
                    const int y = nextCoincident(coincidentNeighbours, previous, current);
                    if (y < 0)
                        continue;
                    const bool ends = hasKey(segmentNeighbours, y);
                    const auto yMember = clusterOf.find(y);
                    if (!ends && yMember == clusterOf.end()) {
                        previous = current;
                        current = y;
                        continue;
                    }
                    // Decides which of the two moves. A plain segment end y moves to t, but t
                    // moves to y if y is a representative or a corner, and to the representative
                    // of y if y only belongs to a cluster.
                    if (!ends)
                        attachments[t].push_back(yMember->second);
                    else if (junctionReps.count(y) == 0 && corners.count(y) == 0)
                        attachments[y].push_back(t);
                    else
                        attachments[t].push_back(y);
                    break;
                }
            }
        }
        mergeAttachments(attachments, segmentNeighbours, segments);
        return 0;
    } catch (...) {
        return 1;
    }
}

void AMedialObject::keepGraphVertices(std::vector<int>& cornerList, std::vector<int>& repList,
                                      const IntListMap& segmentNeighbours, std::vector<int>& vertexList)
{
    auto dropLoose = [&](std::vector<int>& list) {
        // A triangle whose segments have all moved elsewhere has lost its key and is no vertex any
        // more. The remaining ones keep their order.
        list.erase(std::remove_if(list.begin(), list.end(), [&](int t) { return !hasKey(segmentNeighbours, t); }),
                   list.end());
    };
    dropLoose(cornerList);
    dropLoose(repList);
    // Copied only after the loose ones are gone. Corners stay in their own list, and the two lists
    // can change separately from here on.
    vertexList = repList;
}
