// Relocation of free nodes at short element edges: a free node with exactly
// one short edge moves, in the face's parameter plane, to the point of its
// neighbour ring that sees the ring edges under equal angles, when every
// element around it stays well shaped there.
#include "qorShortEdgeRelocation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "ITriangleMap.h"
#include "mutAngles.h"
#include "mutPolygonCentre.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

// Works on copies of the node positions and touches the node table only at the end.
// collectShortEdgeNodeRings fills the shared tables: edge lengths are judged on spatial points,
// while rings and trial positions live in (u, v). relocateShortEdgeNodes then takes the rings in
// ascending node id, lets mutOptimisePolygonCentre move the start given by
// prepareRingCentreSearch, and keeps the point only if the elements around the node pass
// isElementGoodAt. Running out of memory leaves as the thrown integer code
// QOR_GENERAL_NOT_ENOUGH_MEMORY.
constexpr double kLengthTolerance = 1.1920928955078125e-7;  // 2^-23
constexpr double kUnitTolerance = 2.220446049250313e-16;    // 2^-52
// Short edges are shorter than this multiple of the minimum element length.
constexpr double kShortFactor = 1.05;
// A quadrilateral stays good above this Jacobian ratio, a triangle above
// this smallest angle (degrees).
constexpr double kMinJacobianRatio = 0.1;
constexpr double kMinTriangleAngle = 5.0;

// The minimum element length: the target MEL option, or the face's target
// size when the option is (nearly) zero.
double minimumElementLength()
{
    double mel = qorOptionCache::getTargetMELForQuadMeshing();
    if (mel < kLengthTolerance)
        mel = qorRunState::getFaceTargetSize();
    return mel;
}

// The smaller id first, so that an edge has one key.
std::pair<int, int> edgeKey(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

double distance3(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The number of elements holding all of a, b and c.
int commonElementCount(const std::set<int>& a, const std::set<int>& b, const std::set<int>& c)
{
    int n = 0;
    for (int e : a)
        if (b.count(e) && c.count(e))
            ++n;
    return n;
}

// Builds the ordered ring of x: from its smallest neighbour, each next node
// the first unvisited neighbour that closes a common element with x and the
// current node, counter-clockwise of it.
std::vector<int> buildRing(int x, const ShortEdgeRingTables& t)
{
    static const std::set<int> kNone;
    const std::set<int>& neighbours = t.nodeNeighbours.at(x);
    const std::set<int>& xElements = t.nodeElements.count(x) ? t.nodeElements.at(x) : kNone;
    const std::array<double, 2>& px = t.parameterPositions.at(x);
    std::vector<int> ring;
    std::set<int> visited;
    // x must have at least one neighbour, or this reads from an empty set.
    // collectShortEdgeNodeRings asks for rings only where x has a partner and another neighbour
    // besides.
    int current = *neighbours.begin();
    ring.push_back(current);
    visited.insert(current);
    // Each scan adds at most one node. Once nobody qualifies, current stays put and the remaining
    // scans change nothing, so the ring can hold fewer nodes than x has neighbours.
    for (size_t scan = 0; scan < neighbours.size(); ++scan) {
        const std::set<int>& currentElements = t.nodeElements.count(current) ? t.nodeElements.at(current) : kNone;
        const std::array<double, 2>& pc = t.parameterPositions.at(current);
        for (int b : neighbours) {
            if (b == current || visited.count(b))
                continue;
            const std::set<int>& bElements = t.nodeElements.count(b) ? t.nodeElements.at(b) : kNone;
            // Exactly one shared element means that current and b are the neighbours of x inside
            // the same element. With 0 they belong to different elements; with 2 or more the step
            // is ambiguous and b is passed over.
            if (commonElementCount(xElements, currentElements, bElements) != 1)
                continue;
            const std::array<double, 2>& pb = t.parameterPositions.at(b);
            // Twice the signed area of the triangle x, current, b. With x at (0, 0), current at
            // (1, 0) and b at (0, 1) it is 1 and b is accepted; with current and b swapped it is
            // -1. A straight angle gives 0 and is refused too.
            const double turn = (pc[0] - px[0]) * (pb[1] - px[1]) - (pc[1] - px[1]) * (pb[0] - px[0]);
            if (turn > 0.0) {
                ring.push_back(b);
                visited.insert(b);
                current = b;
                break;
            }
        }
    }
    return ring;
}

// Whether the element keeps a good shape with node x at the trial point;
// tooClose is set when one of x's neighbours in it lies nearer than mel.
bool isElementGoodAt(const std::vector<int>& elementNodes, int x, const double trial[2],
                     const ShortEdgeRingTables& t, double mel, bool* tooClose)
{
    const std::set<int>& neighbours = t.nodeNeighbours.at(x);
    double corners[8] = {};
    const size_t n = elementNodes.size();
    for (size_t i = 0; i < n; ++i) {
        const int id = elementNodes[i];
        double p[2];
        if (id == x) {
            p[0] = trial[0];
            p[1] = trial[1];
        } else {
            const std::array<double, 2>& q = t.parameterPositions.at(id);
            p[0] = q[0];
            p[1] = q[1];
            // Distances are taken in the parameter plane and only to nodes joined to x by an edge,
            // so the opposite corner of a quadrilateral does not count. The flag is set but not
            // cleared here, so the caller has to clear it first.
            if (neighbours.count(id) && std::hypot(p[0] - trial[0], p[1] - trial[1]) < mel)
                *tooClose = true;
        }
        if (i < 4) {
            corners[2 * i] = p[0];
            corners[2 * i + 1] = p[1];
        }
    }
    if (n == 4) {
        double values[4];
        double ratio = 0.0;
        // Taken at the Gauss points (second argument 0). Values of mixed sign give ratio 0, so a
        // quadrilateral that the trial point folds over is rejected.
        quadJacobianRatio2D(corners, 0, values, nullptr, nullptr, nullptr, &ratio);
        return ratio > kMinJacobianRatio;
    }
    if (n == 3)
        return mutTriangleMinCornerAngle(2, corners, corners + 2, corners + 4) > kMinTriangleAngle;
    // Any other number of gathered nodes counts as bad, which keeps x where it is.
    return false;
}

}  // namespace

int collectShortEdgeNodeRings(ITriangleMap* triangleMap, const SmoothNodeMap& nodes,
                              const SmoothElementMap& elements, ShortEdgeRingTables& tables)
{
    // With a minimum length of 2 an edge is short below 2.1. Under a limit of 2^-23 no edge could
    // qualify, so the tables are left as passed in.
    const double limit = kShortFactor * minimumElementLength();
    if (limit < kLengthTolerance)
        return 0;
    try {
        int result = 0;
        std::map<int, std::array<double, 3>> spatial;
        std::map<int, bool> constrained;
        const int interpolation = qorOptionCache::getInterpolationOption();

        const int n = static_cast<int>(elements.size());
        for (int k = 1; k <= n; ++k) {
            const auto found = elements.find(k);
            if (found == elements.end()) {
                result = 1;
                continue;
            }
            const ElementRecord& record = found->second;
            std::vector<int>& elementNodes = tables.elementNodes[record.id];
            const int count = std::clamp(record.count, 0, 4);
            for (int i = 0; i < count; ++i) {
                const int id = record.nodes[i];
                const auto node = nodes.find(id);
                if (node == nodes.end() || !node->second) {
                    result = 1;
                    break;
                }
                elementNodes.push_back(id);
                tables.nodeElements[id].insert(record.id);
                // A node shared by several elements is read and mapped only once, but the element
                // lists above need every visit, so this test comes after them.
                if (tables.parameterPositions.count(id))
                    continue;
                double p[3];
                node->second->getPosition(p);
                tables.parameterPositions[id] = {p[0], p[1]};
                // The map extrapolates through its nearest triangle for a
                // point outside it; without a map the plane is the space.
                double xyz[3] = {p[0], p[1], 0.0};
                if (triangleMap)
                    triangleMap->Interpolate2d(p[0], p[1], 1, xyz, interpolation);
                spatial[id] = {xyz[0], xyz[1], xyz[2]};
                constrained[id] = node->second->getKind() == SmoothNodeConstrained;
            }
        }

        std::set<std::pair<int, int>> shortEdges;
        std::map<int, std::set<int>> partners;
        // Needs the positions and kinds of all nodes, hence a second loop after the first has
        // finished. An edge shared by two elements comes up twice, and the sets absorb the repeat.
        for (const auto& [elementId, elementNodes] : tables.elementNodes) {
            const size_t m = elementNodes.size();
            for (size_t i = 0; i < m; ++i) {
                const int s = elementNodes[i];
                const int u = elementNodes[(i + 1) % m];
                if (s == u)
                    continue;
                tables.nodeNeighbours[s].insert(u);
                tables.nodeNeighbours[u].insert(s);
                const double d = distance3(spatial.at(s), spatial.at(u));
                // Written as a negation so that a NaN length is skipped as well. An edge of 2^-23
                // or less counts as collapsed, not as short, and makes no partner.
                if (!(d > kLengthTolerance && d < limit))
                    continue;
                shortEdges.insert(edgeKey(s, u));
                const bool fixedS = constrained.at(s);
                const bool fixedU = constrained.at(u);
                if (!fixedS)
                    partners[s].insert(u);
                if (!fixedU)
                    partners[u].insert(s);
            }
        }

        for (const auto& entry : partners) {
            const int x = entry.first;
            const auto& partnerSet = entry.second;
            if (partnerSet.size() != 1)
                continue;
            const int partner = *partnerSet.begin();
            const std::set<int>& neighbours = tables.nodeNeighbours.at(x);
            // x is not constrained, so each of its short edges has put a node into partnerSet, and
            // there is only one. The test thus comes down to whether x has a second neighbour;
            // without one there is no ring to search in.
            const bool hasLongEdge = std::any_of(neighbours.begin(), neighbours.end(), [&](int b) {
                return b != partner && !shortEdges.count(edgeKey(x, b));
            });
            if (hasLongEdge)
                tables.rings[x] = buildRing(x, tables);
        }
        return result;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

int prepareRingCentreSearch(const std::vector<std::array<double, 2>>& points, std::vector<double>& start,
                            std::vector<double>& ring, std::vector<double>& box)
{
    ring.clear();
    box.assign(4, 0.0);
    start.assign(2, 0.0);
    if (points.empty())
        return 1;
    const std::array<double, 2>& centre = points.front();
    start[0] = centre[0];
    start[1] = centre[1];
    if (points.size() < 2)
        return 1;
    ring.reserve(2 * (points.size() - 1));
    box = {points[1][0], points[1][0], points[1][1], points[1][1]};
    double farthest = -1.0;
    size_t far = 1;
    for (size_t i = 1; i < points.size(); ++i) {
        const std::array<double, 2>& p = points[i];
        ring.push_back(p[0]);
        ring.push_back(p[1]);
        box[0] = std::min(box[0], p[0]);
        box[1] = std::max(box[1], p[0]);
        box[2] = std::min(box[2], p[1]);
        box[3] = std::max(box[3], p[1]);
        const double d = std::hypot(p[0] - centre[0], p[1] - centre[1]);
        // On equal distances the later ring node wins. With the centre at (0, 0) and ring nodes
        // (1, 0) and (3, 4) the farthest lies 5 away, and the start becomes (0.6, 0.8).
        if (d >= farthest) {
            farthest = d;
            far = i;
        }
    }
    // A ring that lies on its centre gives no direction: the start stays at
    // the centre and the caller leaves the node alone.
    if (!(farthest > kUnitTolerance))
        return 1;
    start[0] = centre[0] + (points[far][0] - centre[0]) / farthest;
    start[1] = centre[1] + (points[far][1] - centre[1]) / farthest;
    return 0;
}

int findSmoothNode(const SmoothNodeMap& nodes, int id, nodesmooth** node)
{
    const auto found = nodes.find(id);
    if (found == nodes.end() || !found->second) {
        *node = nullptr;
        return 1;
    }
    *node = found->second.get();
    return 0;
}

int relocateShortEdgeNodes(ITriangleMap* triangleMap, SmoothNodeMap& nodes, const SmoothElementMap& elements,
                           int count, const int* nodeIds)
{
    const double mel = minimumElementLength();
    const double keepAway = kShortFactor * mel;
    if (keepAway < kLengthTolerance)
        return 0;
    try {
        ShortEdgeRingTables tables;
        // The result is not looked at: when elements or nodes are missing, the rings that could be
        // built are still processed.
        collectShortEdgeNodeRings(triangleMap, nodes, elements, tables);

        std::vector<std::array<double, 2>> points;
        std::vector<double> start, ring, box;
        // Positions are read afresh for each ring, so a node accepted earlier in this loop already
        // counts at its new place, both as a ring point and in the shape tests.
        for (const auto& [x, ringIds] : tables.rings) {
            points.clear();
            points.push_back(tables.parameterPositions.at(x));
            for (int id : ringIds)
                points.push_back(tables.parameterPositions.at(id));
            if (prepareRingCentreSearch(points, start, ring, box) != 0)
                continue;
            const double bounds[4] = {box[0], box[1], box[2], box[3]};
            mutOptimisePolygonCentre(start, ring, bounds, &keepAway);
            const double trial[2] = {start[0], start[1]};

            // Both flags gather over the elements around x; one bad element or one neighbour
            // nearer than mel drops the trial point. The limit is mel, a little under the keepAway
            // handed to the search: 2 against 2.1 for a minimum length of 2.
            bool good = true;
            bool tooClose = false;
            const auto around = tables.nodeElements.find(x);
            if (around != tables.nodeElements.end())
                for (int e : around->second)
                    if (!isElementGoodAt(tables.elementNodes.at(e), x, trial, tables, mel, &tooClose))
                        good = false;
            if (good && !tooClose)
                tables.parameterPositions[x] = {trial[0], trial[1]};
        }

        // Without a ring no node is written. Otherwise the listed nodes found in the tables are
        // written whether they moved or not, and their third coordinate becomes 0. A node moved in
        // the tables but not listed keeps its old position in the node table.
        if (!tables.rings.empty())
            for (int i = 0; i < count; ++i) {
                const int id = nodeIds[i];
                if (id == 0)
                    continue;
                const auto position = tables.parameterPositions.find(id);
                nodesmooth* node = nullptr;
                if (position == tables.parameterPositions.end() || findSmoothNode(nodes, id, &node) != 0)
                    continue;
                const double p[3] = {position->second[0], position->second[1], 0.0};
                node->setPosition(p);
            }
        return 0;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}
