// Layers inside planar faces along their layer edges.
//
// Per face, the layer edges' boundary segments get rows of quadrilaterals:
// each node of a layer chain moves into the face along the mitre of the
// inward normals of its two layer segments (the offset that keeps each
// segment's height), so row k lies at the summed height of layers 1..k.
// Where a layer chain ends at an edge without a layer, its row nodes are
// put on that edge where their height above the layer segment is reached,
// and the edge's own nodes inside the layers are dropped.  Every face
// whose boundary changed is triangulated again in its plane, inside the
// last row and its other edges.  Faces that need no change come back as
// they were sent.  Anything else (a face to change that is not planar,
// rows that would fold or cross, a layer thicker than the edge it ends on)
// makes no layers at all.
#include "BLMM_PlanarRemesh.h"
#include "BLMM_SurfaceMesher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Vec3 = std::array<double, 3>;
using NodePair = std::pair<int64_t, int64_t>;

constexpr int64_t kMaxLayers = 1000;
constexpr int64_t kLargestTag = std::numeric_limits<int32_t>::max();

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 operator*(double s, const Vec3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

NodePair key(int64_t a, int64_t b) { return a < b ? NodePair(a, b) : NodePair(b, a); }

double twiceArea(const BLMMPoint2& a, const BLMMPoint2& b, const BLMMPoint2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Two layer segments that meet share one set of row nodes there, which fits both only if count,
// first height and growth factor are equal.
bool sameLayers(const BLMMSurfaceMesher::LayerEdge& a, const BLMMSurfaceMesher::LayerEdge& b)
{
    return a.layers == b.layers && a.first == b.first && a.other == b.other;
}

// Summed heights of layers 1..n: H[k] for k = 0..n, H[0] = 0.
std::vector<double> summedHeights(const BLMMSurfaceMesher::LayerEdge& layer)
{
    // For 3 layers with first 1 and other 2 the result is 0, 1, 3, 7. The leading 0 means even a
    // single layer has a lower entry to subtract from.
    std::vector<double> sums(static_cast<size_t>(layer.layers) + 1, 0.0);
    double height = layer.first;
    for (int64_t k = 1; k <= layer.layers; ++k) {
        sums[static_cast<size_t>(k)] = sums[static_cast<size_t>(k - 1)] + height;
        height *= layer.other;
    }
    return sums;
}

// An edge as one walk through its nodes. A closed edge names its first node again at the end, so
// neighbouring pairs cover all its segments.
struct EdgeChain {
    std::vector<int64_t> nodes;
    bool closed = false;
    bool frozen = false;
    bool carriesLayer = false;
};

// Changes of one end of an edge: its own nodes dropped inside the layers
// and the row nodes put on it, from the end outwards.
struct EdgeEndChange {
    bool used = false;
    std::set<int64_t> dropped;
    std::vector<int64_t> inserted;
};

// What generate() gathers about a face before meshing it. boundary, segmentEdge and segmentLayer
// run in parallel by segment index; outgoing and incoming give the index of the segment that
// leaves or reaches a node. boundary is sorted by node pair, not in walking order, so stepping
// along the outline goes through those two maps.
struct FaceWork {
    int64_t id = 0;
    Vec3 normal{};
    Vec3 origin{};
    Vec3 u{};
    Vec3 v{};
    bool planar = true;
    bool regularBoundary = true;
    bool unownedSegment = false;  // a boundary segment on no edge sent
    double size = 0.0;
    std::vector<NodePair> boundary;  // directed, the face on the left
    std::map<int64_t, size_t> outgoing;
    std::map<int64_t, size_t> incoming;
    std::vector<int64_t> segmentEdge;  // edge of each boundary segment, -1 none
    std::vector<const BLMMSurfaceMesher::LayerEdge*> segmentLayer;
    std::set<int64_t> edges;
    std::set<int64_t> nodes;
    std::map<int64_t, std::vector<int64_t>> rowNodes;  // layer chain node -> rows 1..n
    // Segments between successive rows on an edge where a layer chain ends. The layer quads
    // already border them, so they stay out of the outline that is triangulated.
    std::set<NodePair> sideSegments;
    bool remesh = false;

    BLMMPoint2 plane(const Vec3& p) const
    {
        const Vec3 d = p - origin;
        return {dot(d, u), dot(d, v)};
    }
    Vec3 space(const BLMMPoint2& q) const { return origin + q[0] * u + q[1] * v; }
};

}  // namespace

// Works in stages: index the edges, prepare the faces, make the row nodes, rebuild the edge
// chains, mesh the faces, fill the output. Rows of one face can change an edge its neighbour also
// uses, so no face is meshed before all edge changes are known. A failed check returns its code at
// once, and m_zNewEdges and m_zNewFaces are filled only after the last check.
int BLMMSurfaceMesher::generate()
{
    const BLMMInputStore& in = m_zInput;
    if (in.badInput || in.faceOrder.empty())
        return BLMM_BAD_INPUT;

    std::map<int64_t, Vec3> points;
    for (const auto& entry : in.points)
        points[entry.first] = {entry.second.x, entry.second.y, entry.second.z};
    // New tags start above the largest id sent, so they cannot meet an existing node; if only
    // negative ids were sent they start at 1.
    int64_t nextTag = in.largestNodeId() + 1;
    if (nextTag < 1)
        nextTag = 1;
    bool tagsExhausted = false;
    // Past the limit the tags keep counting, so the work goes on with distinct keys; the flag then
    // turns the whole result down before the output is filled.
    auto newNode = [&](const Vec3& p) {
        if (nextTag > kLargestTag)
            tagsExhausted = true;
        const int64_t tag = nextTag++;
        points[tag] = p;
        return tag;
    };

    // Edge chains from their segments, in the order sent.
    const std::set<int64_t> frozenEdges = in.allFrozen();
    std::map<int64_t, EdgeChain> chains;
    std::map<NodePair, int64_t> segmentOwner;
    for (int64_t edgeId : in.edgeOrder) {
        const auto& segments = in.edges.at(edgeId);
        EdgeChain chain;
        chain.nodes.push_back(segments.front().first);
        for (const auto& s : segments) {
            if (s.first != chain.nodes.back())
                return BLMM_BAD_INPUT;
            chain.nodes.push_back(s.second);
        }
        chain.closed = chain.nodes.size() > 2 && chain.nodes.front() == chain.nodes.back();
        // The repeated end node of a closed edge is left out of the duplicate test, so 4, 5, 6, 4
        // passes while 4, 5, 6, 5 is refused.
        std::set<int64_t> seen(chain.nodes.begin(), chain.nodes.end() - (chain.closed ? 1 : 0));
        if (seen.size() != chain.nodes.size() - (chain.closed ? 1 : 0))
            return BLMM_BAD_INPUT;
        for (int64_t id : chain.nodes)
            if (points.count(id) == 0)
                return BLMM_BAD_INPUT;
        // A segment may belong to one edge only, in either direction; otherwise the owner of a
        // face's boundary segment would be ambiguous.
        for (size_t i = 0; i + 1 < chain.nodes.size(); ++i)
            if (!segmentOwner.emplace(key(chain.nodes[i], chain.nodes[i + 1]), edgeId).second)
                return BLMM_BAD_INPUT;
        chain.frozen = frozenEdges.count(edgeId) != 0;
        chains.emplace(edgeId, std::move(chain));
    }

    for (const auto& entry : m_zLayerEdges) {
        const LayerEdge& layer = entry.second;
        if (layer.layers < 1 || layer.layers > kMaxLayers || !(layer.first > 0.0) || !(layer.other > 0.0) ||
            !std::isfinite(layer.first) || !std::isfinite(layer.other))
            return BLMM_BAD_INPUT;
        // Finite values can still overflow when summed: 1000 layers growing by a factor of 10
        // exceed the range of a double.
        const std::vector<double> sums = summedHeights(layer);
        if (!std::isfinite(sums.back()))
            return BLMM_BAD_INPUT;
        if (chains.count(entry.first.first) == 0 || in.faces.count(entry.first.second) == 0)
            return BLMM_BAD_INPUT;
        chains[entry.first.first].carriesLayer = true;
    }

    // The faces: boundary, plane and layer segments.
    std::vector<FaceWork> faces;
    for (int64_t faceId : in.faceOrder) {
        FaceWork face;
        face.id = faceId;
        // Counts the uses of each undirected segment. One use makes it boundary, and the direction
        // kept is the one its element walks, which has the face on its left; two uses make it
        // interior; more are refused.
        std::map<NodePair, std::pair<int, NodePair>> uses;
        Vec3 areaVector{};
        for (const BLMMFaceElement& element : in.faces.at(faceId)) {
            for (int k = 0; k < element.count; ++k) {
                const int64_t a = element.nodes[static_cast<size_t>(k)];
                const int64_t b = element.nodes[static_cast<size_t>((k + 1) % element.count)];
                if (points.count(a) == 0)
                    return BLMM_BAD_INPUT;
                face.nodes.insert(a);
                auto& use = uses[key(a, b)];
                ++use.first;
                use.second = NodePair(a, b);
            }
            // The element is fanned from its first corner. The summed half cross products give a
            // vector whose direction is the normal the corner order implies and whose length, for
            // a flat face, is the area.
            const Vec3& p0 = points[element.nodes[0]];
            for (int k = 1; k + 1 < element.count; ++k)
                areaVector = areaVector + 0.5 * cross(points[element.nodes[static_cast<size_t>(k)]] - p0,
                                                      points[element.nodes[static_cast<size_t>(k + 1)]] - p0);
        }
        for (const auto& use : uses) {
            if (use.second.first > 2)
                return BLMM_BAD_INPUT;
            if (use.second.first == 1)
                face.boundary.push_back(use.second.second);
        }
        const double area = norm(areaVector);
        Vec3 low = points[*face.nodes.begin()], high = low;
        for (int64_t id : face.nodes)
            for (int c = 0; c < 3; ++c) {
                low[static_cast<size_t>(c)] = std::min(low[static_cast<size_t>(c)], points[id][static_cast<size_t>(c)]);
                high[static_cast<size_t>(c)] = std::max(high[static_cast<size_t>(c)], points[id][static_cast<size_t>(c)]);
            }
        const double diagonal = norm(high - low);
        // Relative to the face's extent, so the units do not matter. A face without usable area is
        // only marked, since that is no obstacle unless it needs a new mesh.
        if (!(area > 1e-14 * diagonal * diagonal)) {
            face.planar = false;
        } else {
            face.normal = (1.0 / area) * areaVector;
            face.origin = points[*face.nodes.begin()];
            // The helper axis must not be parallel to the normal: at 0.6 or more in x, the
            // normal's y part is at most 0.8, so y serves. For normal (0, 0, 1) the result is u =
            // (0, -1, 0) and v = (1, 0, 0). Since u x v is the normal, counter-clockwise in space
            // stays counter-clockwise in the plane.
            const Vec3 axis = std::fabs(face.normal[0]) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            face.u = cross(axis, face.normal);
            face.u = (1.0 / norm(face.u)) * face.u;
            face.v = cross(face.normal, face.u);
            for (int64_t id : face.nodes)
                if (std::fabs(dot(points[id] - face.origin, face.normal)) > 1e-6 * diagonal)
                    face.planar = false;
        }
        double length = 0.0;
        for (size_t s = 0; s < face.boundary.size(); ++s) {
            const NodePair& seg = face.boundary[s];
            // Each node of a usable outline is left once and reached once; loops that touch at a
            // node break this.
            if (!face.outgoing.emplace(seg.first, s).second || !face.incoming.emplace(seg.second, s).second)
                face.regularBoundary = false;
            const auto owner = segmentOwner.find(key(seg.first, seg.second));
            const int64_t edgeId = owner != segmentOwner.end() ? owner->second : -1;
            face.segmentEdge.push_back(edgeId);
            if (owner != segmentOwner.end())
                face.edges.insert(edgeId);
            else
                face.unownedSegment = true;
            const auto layer = m_zLayerEdges.find({edgeId, faceId});
            face.segmentLayer.push_back(owner != segmentOwner.end() && layer != m_zLayerEdges.end() ? &layer->second
                                                                                                    : nullptr);
            length += norm(points[seg.second] - points[seg.first]);
        }
        const auto size = m_zFaceSizes.find(faceId);
        // Without a usable size the mean boundary segment length is taken. A face with no boundary
        // gets 0, which is refused if it has to be remeshed.
        face.size = size != m_zFaceSizes.end() && size->second > 0.0 && std::isfinite(size->second)
                        ? size->second
                        : (face.boundary.empty() ? 0.0 : length / static_cast<double>(face.boundary.size()));
        faces.push_back(std::move(face));
    }

    // Row nodes of the layer chains and the changes of the edges they end on.
    const std::set<int64_t> userNodes = in.allUserNodes();
    std::map<int64_t, std::array<EdgeEndChange, 2>> changes;
    for (FaceWork& face : faces) {
        for (size_t s = 0; s < face.boundary.size(); ++s) {
            if (face.segmentLayer[s] == nullptr)
                continue;
            face.remesh = true;
            if (!face.planar || !face.regularBoundary)
                return BLMM_UNSUPPORTED_GEOMETRY;
            for (int64_t node : {face.boundary[s].first, face.boundary[s].second}) {
                // A node between two layer segments comes up from both, but its rows are made
                // once.
                if (face.rowNodes.count(node) != 0)
                    continue;
                const auto into = face.incoming.find(node);
                const auto from = face.outgoing.find(node);
                if (into == face.incoming.end() || from == face.outgoing.end())
                    return BLMM_UNSUPPORTED_GEOMETRY;
                const NodePair& before = face.boundary[into->second];
                const NodePair& after = face.boundary[from->second];
                const LayerEdge* layerBefore = face.segmentLayer[into->second];
                const LayerEdge* layerAfter = face.segmentLayer[from->second];
                // Normal x direction points left of the segment, into the face: normal z and
                // direction x give y. A segment without length yields a zero vector, which is
                // tested for below.
                auto inward = [&](const NodePair& seg) {
                    Vec3 n = cross(face.normal, points[seg.second] - points[seg.first]);
                    const double l = norm(n);
                    return l > 0.0 ? (1.0 / l) * n : n;
                };
                std::vector<int64_t>& rows = face.rowNodes[node];
                // This reference stays valid while newNode adds points, because inserting into a
                // std::map does not move its elements.
                const Vec3& p = points[node];
                if (layerBefore != nullptr && layerAfter != nullptr) {
                    if (!sameLayers(*layerBefore, *layerAfter))
                        return BLMM_UNSUPPORTED_GEOMETRY;
                    const Vec3 n1 = inward(before);
                    const Vec3 n2 = inward(after);
                    // Dividing by 1 + n1.n2 gives the offset height 1 over both segments: with n1
                    // = (1, 0) and n2 = (0, 1) it is (1, 1). Below 0.3, where the outline turns by
                    // more than about 134 degrees, the offset would be longer than about 2.6 times
                    // the height, so such corners are refused.
                    const double denominator = 1.0 + dot(n1, n2);
                    if (norm(n1) == 0.0 || norm(n2) == 0.0 || denominator < 0.3)
                        return BLMM_LAYERS_FOLD;
                    const Vec3 offset = (1.0 / denominator) * (n1 + n2);
                    const std::vector<double> sums = summedHeights(*layerBefore);
                    for (size_t k = 1; k < sums.size(); ++k)
                        rows.push_back(newNode(p + sums[k] * offset));
                    continue;
                }
                // The chain ends here: the rows go onto the other edge.
                const bool forward = layerBefore != nullptr;
                // forward means the layer segment reaches the node and the other edge leaves it;
                // otherwise the roles are swapped. Heights below are measured along n, the layer
                // segment's normal.
                const LayerEdge& layer = forward ? *layerBefore : *layerAfter;
                const Vec3 n = inward(forward ? before : after);
                const size_t first = forward ? from->second : into->second;
                const int64_t edgeId = face.segmentEdge[first];
                const auto chainIt = chains.find(edgeId);
                if (chainIt == chains.end() || norm(n) == 0.0)
                    return BLMM_UNSUPPORTED_GEOMETRY;
                EdgeChain& chain = chainIt->second;
                // Taking rows changes the edge's nodes, which a frozen edge forbids and which
                // would alter the base of layers the edge carries itself, on whichever face.
                if (chain.frozen || chain.carriesLayer)
                    return BLMM_UNSUPPORTED_GEOMETRY;
                // Walk the edge's chain away from the node.
                const std::vector<int64_t>& c = chain.nodes;
                const int64_t other = forward ? after.second : before.first;
                // The node has to be an end of the edge. On a closed edge it is both ends, and
                // only its neighbour along the outline tells which way to walk.
                int end = -1;
                if (c.front() == node && c.size() > 1 && c[1] == other)
                    end = 0;
                else if (c.back() == node && c.size() > 1 && c[c.size() - 2] == other)
                    end = 1;
                if (end < 0)
                    return BLMM_UNSUPPORTED_GEOMETRY;
                EdgeEndChange& change = changes[edgeId][static_cast<size_t>(end)];
                // An end takes rows once, so a second face whose layers also end here is refused.
                if (change.used)
                    return BLMM_UNSUPPORTED_GEOMETRY;
                change.used = true;
                const std::vector<double> sums = summedHeights(layer);
                const double last = sums.back();
                // Half the last layer's height is added so that no old node stays just above the
                // last row and leaves a tiny segment. With sums 0, 1, 3 the limit is 4, so a node
                // at height 3.5 is dropped too.
                const double stop = last + 0.5 * (sums.back() - sums[sums.size() - 2]);
                size_t k = 1;
                double reached = 0.0;
                int64_t previous = node;
                const size_t steps = c.size() - 1;
                for (size_t step = 1; step <= steps; ++step) {
                    const int64_t next = c[end == 0 ? step : steps - step];
                    const double height = dot(n, points[next] - p);
                    // Heights must grow strictly along the edge, which also keeps the divisor
                    // below above zero.
                    if (!(height > reached))
                        return BLMM_LAYERS_FOLD;
                    // Places each row that falls within this step by interpolation. With sums 0,
                    // 1, 3 and nodes at heights 2 and 4, row 1 lands halfway along the first step
                    // (1 / 2) and row 2 halfway along the second ((3 - 2) / (4 - 2)).
                    while (k < sums.size() && sums[k] <= height) {
                        const double t = (sums[k] - reached) / (height - reached);
                        const Vec3 at = points[previous] + t * (points[next] - points[previous]);
                        const int64_t tag = newNode(at);
                        face.sideSegments.insert(key(rows.empty() ? node : rows.back(), tag));
                        rows.push_back(tag);
                        change.inserted.push_back(tag);
                        ++k;
                    }
                    const bool vertex = step == steps;
                    // Finished once all rows are placed and the node ahead is far enough away to
                    // keep. The edge's far end cannot be dropped, so it may lie below the limit,
                    // but not level with the last row.
                    if (k == sums.size() && (height >= stop || vertex)) {
                        if (vertex && height <= last * (1.0 + 1e-9))
                            return BLMM_LAYERS_FOLD;
                        break;
                    }
                    // Getting here at the far end means the layers are too thick for the edge; a
                    // user's node may not be dropped either.
                    if (vertex || userNodes.count(next) != 0)
                        return BLMM_LAYERS_FOLD;
                    change.dropped.insert(next);
                    reached = height;
                    previous = next;
                }
                if (k != sums.size())
                    return BLMM_LAYERS_FOLD;
            }
        }
    }

    // The edges' new chains.
    std::map<int64_t, std::vector<int64_t>> newChains;
    for (const auto& entry : chains) {
        const std::vector<int64_t>& c = entry.second.nodes;
        std::vector<int64_t> chain;
        const auto change = changes.find(entry.first);
        if (change == changes.end()) {
            newChains[entry.first] = c;
            continue;
        }
        // Both inserted lists run from their own end inwards, so the tail's is added in reverse.
        // If the head of 1 2 3 4 5 swaps 2 for 101, 102 and the tail swaps 4 for 103, 104, the
        // chain becomes 1 101 102 3 104 103 5.
        const EdgeEndChange& head = change->second[0];
        const EdgeEndChange& tail = change->second[1];
        chain.push_back(c.front());
        chain.insert(chain.end(), head.inserted.begin(), head.inserted.end());
        for (size_t i = 1; i + 1 < c.size(); ++i)
            if (head.dropped.count(c[i]) == 0 && tail.dropped.count(c[i]) == 0)
                chain.push_back(c[i]);
        chain.insert(chain.end(), tail.inserted.rbegin(), tail.inserted.rend());
        chain.push_back(c.back());
        // The rows of both ends must not pass each other: the chain goes on
        // without turning back.
        for (size_t i = 1; i + 1 < chain.size(); ++i)
            if (!(dot(points[chain[i]] - points[chain[i - 1]], points[chain[i + 1]] - points[chain[i]]) > 0.0))
                return BLMM_LAYERS_FOLD;
        newChains[entry.first] = chain;
    }
    // A face without layers is remeshed too when a neighbour's rows changed a shared edge;
    // otherwise the two meshes would not meet node to node.
    for (FaceWork& face : faces)
        for (int64_t edgeId : face.edges)
            if (changes.count(edgeId) != 0)
                face.remesh = true;

    // Each face's new mesh.
    std::set<int64_t> edgeNodes;
    for (const auto& entry : newChains)
        edgeNodes.insert(entry.second.begin(), entry.second.end());
    for (FaceWork& face : faces) {
        OutputFace output;
        output.tag = face.id;
        if (!face.remesh) {
            for (const BLMMFaceElement& element : in.faces.at(face.id)) {
                if (element.count == 3)
                    output.triangles1.push_back({element.nodes[0], element.nodes[1], element.nodes[2]});
                else
                    output.quads1.push_back(element.nodes);
            }
            m_zOutputFaces.push_back(std::move(output));
            continue;
        }
        // The outline below is put together from the edges' chains, so a boundary segment on no
        // edge would leave a gap in it.
        if (!face.planar || !face.regularBoundary || face.unownedSegment || face.size <= 0.0)
            return BLMM_UNSUPPORTED_GEOMETRY;

        std::map<int64_t, int> index;
        std::vector<int64_t> tags;
        std::vector<BLMMPoint2> plane;
        // tags and plane grow in step, so an index names the same node in both, and tags turns the
        // triangulator's indices back into nodes.
        auto indexOf = [&](int64_t tag) {
            const auto found = index.emplace(tag, static_cast<int>(tags.size()));
            if (found.second) {
                tags.push_back(tag);
                plane.push_back(face.plane(points[tag]));
            }
            return found.first->second;
        };
        std::vector<std::pair<int, int>> segments;
        double quadArea = 0.0;
        for (size_t s = 0; s < face.boundary.size(); ++s) {
            if (face.segmentLayer[s] == nullptr)
                continue;
            const int64_t a = face.boundary[s].first;
            const int64_t b = face.boundary[s].second;
            const std::vector<int64_t>& rowsA = face.rowNodes[a];
            const std::vector<int64_t>& rowsB = face.rowNodes[b];
            if (rowsA.size() != rowsB.size() || rowsA.empty())
                return BLMM_UNSUPPORTED_GEOMETRY;
            for (size_t k = 0; k < rowsA.size(); ++k) {
                const int64_t a0 = k == 0 ? a : rowsA[k - 1];
                const int64_t b0 = k == 0 ? b : rowsB[k - 1];
                const std::array<int64_t, 4> quad{a0, b0, rowsB[k], rowsA[k]};
                const BLMMPoint2 q0 = face.plane(points[quad[0]]), q1 = face.plane(points[quad[1]]),
                                 q2 = face.plane(points[quad[2]]), q3 = face.plane(points[quad[3]]);
                // Both ways of splitting the quad are tested. Four positive triangles make it
                // strictly convex, whereas one split alone can miss a corner that folds in.
                const double t1 = twiceArea(q0, q1, q2), t2 = twiceArea(q0, q2, q3);
                const double t3 = twiceArea(q0, q1, q3), t4 = twiceArea(q1, q2, q3);
                if (!(t1 > 0.0) || !(t2 > 0.0) || !(t3 > 0.0) || !(t4 > 0.0))
                    return BLMM_LAYERS_FOLD;
                quadArea += 0.5 * (t1 + t2);
                output.quads2.push_back(quad);
            }
            // The last row replaces the layer segment in the outline and keeps its direction, so
            // the region stays on its left.
            segments.emplace_back(indexOf(rowsA.back()), indexOf(rowsB.back()));
        }
        for (int64_t edgeId : face.edges) {
            if (chains[edgeId].carriesLayer && m_zLayerEdges.count({edgeId, face.id}) != 0)
                continue;
            const std::vector<int64_t>& oldChain = chains[edgeId].nodes;
            const std::vector<int64_t>& chain = newChains[edgeId];
            // An edge may have been sent against the face's outline. The outline comes from the
            // old mesh, so the old chain's first segment shows which way it runs; if opposite,
            // each pair is swapped.
            const auto way = face.outgoing.find(oldChain[0]);
            const bool along = way != face.outgoing.end() && face.boundary[way->second].second == oldChain[1];
            for (size_t i = 0; i + 1 < chain.size(); ++i) {
                if (face.sideSegments.count(key(chain[i], chain[i + 1])) != 0)
                    continue;
                const int a = indexOf(chain[i]), b = indexOf(chain[i + 1]);
                segments.push_back(along ? std::make_pair(a, b) : std::make_pair(b, a));
            }
        }
        std::vector<int64_t> inner;
        // User nodes inside the face go in as free points, without segments, and get their indices
        // before the triangulator appends its own.
        for (int64_t id : face.nodes)
            if (userNodes.count(id) != 0 && edgeNodes.count(id) == 0) {
                inner.push_back(id);
                indexOf(id);
            }

        std::vector<std::array<int, 3>> triangles;
        // Half of size squared is a right triangle with two sides of that length: size 2 gives an
        // area of 2.
        const int code = BLMMTriangulateRegion(plane, segments, 0.5 * face.size * face.size, triangles);
        if (code != BLMM_GENERATED)
            return code;
        // The appended points have no tags yet; each gets one in order, with its position carried
        // from the plane back into space.
        for (size_t i = tags.size(); i < plane.size(); ++i)
            tags.push_back(newNode(face.space(plane[i])));
        double triangleArea = 0.0;
        std::set<int64_t> used;
        for (const auto& t : triangles) {
            triangleArea += 0.5 * twiceArea(plane[static_cast<size_t>(t[0])], plane[static_cast<size_t>(t[1])],
                                            plane[static_cast<size_t>(t[2])]);
            output.triangles1.push_back({tags[static_cast<size_t>(t[0])], tags[static_cast<size_t>(t[1])],
                                         tags[static_cast<size_t>(t[2])]});
            for (int k = 0; k < 3; ++k)
                used.insert(tags[static_cast<size_t>(t[static_cast<size_t>(k)])]);
        }
        // A user node that no triangle uses lies outside the remaining region, for instance under
        // the rows.
        for (int64_t id : inner)
            if (used.count(id) == 0)
                return BLMM_LAYERS_FOLD;
        // The new mesh covers the face as the old one did.
        double oldArea = 0.0;
        for (const BLMMFaceElement& element : in.faces.at(face.id)) {
            const BLMMPoint2 p0 = face.plane(points[element.nodes[0]]);
            for (int k = 1; k + 1 < element.count; ++k)
                oldArea += 0.5 * twiceArea(p0, face.plane(points[element.nodes[static_cast<size_t>(k)]]),
                                           face.plane(points[element.nodes[static_cast<size_t>(k + 1)]]));
        }
        // Quads were checked one at a time; this sum notices strips that overlap each other or
        // leave part of the face uncovered.
        if (std::fabs(quadArea + triangleArea - oldArea) > 1e-6 * std::fabs(oldArea))
            return BLMM_LAYERS_FOLD;
        m_zOutputFaces.push_back(std::move(output));
    }
    if (tagsExhausted)
        return BLMM_BAD_INPUT;

    // The output: every edge with its chain, every face with its own nodes.
    for (int64_t edgeId : in.edgeOrder) {
        BLMMOutputEntity edge;
        edge.tag = edgeId;
        for (int64_t id : newChains[edgeId]) {
            const Vec3& p = points[id];
            edge.nodes.push_back({id, {p[0], p[1], p[2]}});
        }
        m_zNewEdges.push_back(std::move(edge));
    }
    for (const OutputFace& output : m_zOutputFaces) {
        BLMMOutputEntity face;
        face.tag = output.tag;
        std::set<int64_t> own;
        // Nodes on edges are left out because they come back with those edges, and own keeps a
        // node shared by several elements from being listed twice.
        auto take = [&](const int64_t* ids, int n) {
            for (int k = 0; k < n; ++k)
                if (edgeNodes.count(ids[k]) == 0 && own.insert(ids[k]).second) {
                    const Vec3& p = points[ids[k]];
                    face.nodes.push_back({ids[k], {p[0], p[1], p[2]}});
                }
        };
        for (const auto& t : output.triangles1)
            take(t.data(), 3);
        for (const auto& q : output.quads1)
            take(q.data(), 4);
        for (const auto& t : output.triangles2)
            take(t.data(), 3);
        for (const auto& q : output.quads2)
            take(q.data(), 4);
        m_zNewFaces.push_back(std::move(face));
    }
    return BLMM_GENERATED;
}
