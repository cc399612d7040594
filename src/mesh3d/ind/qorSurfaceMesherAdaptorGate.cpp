// The last check of the face meshing sequence on every face it hands back:
// no node of the face without an element, no element turned over or flat in
// the face's parameter plane (nor, on a plane face, in space; on a face
// whose loop runs over its seam, folded over a neighbour in space),
// every inner element edge shared by two elements and every edge-mesh
// segment used by as many elements as the loops use its edge, and the
// elements covering the area the loops enclose.
// A face that fails is repaired by the existing passes where one applies
// (orphan-node removal, the flipped-triangle repair); otherwise the request
// fails with code 83 and a line in channel 1.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr const char* kGateText = "mesh3d/qorSurfaceMesherAdaptor::checkFaceMeshes";
constexpr int kInvalid2DMesh = 83;
constexpr int kSurface = 1;
// Relative tolerance of the covered area against the enclosed one.
constexpr double kAreaTolerance = 1e-6;
// An element counts as flat below this share of the face's (u, v) extent
// squared.
constexpr double kFlatShare = 1e-14;

// Counts per 64-bit key in one open-addressed table: O(1) a look-up, no
// allocation per entry.
class GateKeyTable {
public:
    struct Entry {
        uint64_t key;
        int used;    // uses by elements
        int asked;   // uses the loops ask for
    };

    // Room for about `expected` keys; the table doubles when it is half
    // full, so the estimate bounds nothing.
    void reset(size_t expected)
    {
        size_t size = 16;
        while (size < 2 * expected + 16)
            size *= 2;
        m_mask = size - 1;
        m_count = 0;
        m_entries.assign(size, Entry{kEmpty, 0, 0});
    }

    Entry& at(uint64_t key) { return at(key, hashOf(key)); }

    // As at(key), with hashOf(key) given.
    Entry& at(uint64_t key, uint64_t hash)
    {
        size_t slot = slotFrom(key, hash);
        if (m_entries[slot].key != key) {
            if (2 * (m_count + 1) > m_entries.size()) {
                grow();
                slot = slotOf(key);
            }
            ++m_count;
            m_entries[slot].key = key;
        }
        return m_entries[slot];
    }

    const Entry* find(uint64_t key) const
    {
        size_t slot = homeOf(key);
        while (m_entries[slot].key != kEmpty) {
            if (m_entries[slot].key == key)
                return &m_entries[slot];
            slot = (slot + 1) & m_mask;
        }
        return nullptr;
    }

    // Asks the memory for the line where the key's search starts (a large
    // table misses the cache on almost every key).
    void prefetch(uint64_t key) const { prefetchHash(hashOf(key)); }
    void prefetchHash(uint64_t hash) const
    {
        __builtin_prefetch(m_entries.data() + (static_cast<size_t>(hash) & m_mask));
    }

    // Where the key's search starts in a table of any size: its low bits.
    // Keys that differ in their last three bits only (nodes of neighbouring
    // ids, sides from one node to neighbouring ids) start in one run of
    // eight slots, so a walk over elements made in order touches few cache
    // lines; the runs themselves are scattered by the hash of the rest of
    // the key.
    static uint64_t hashOf(uint64_t key)
    {
        const uint64_t run = ((key >> 3) * 0x9E3779B97F4A7C15ULL) >> 17;
        return (run << 3) | (key & 7);
    }

    template <class F>
    void forEach(F&& f) const
    {
        for (const Entry& e : m_entries)
            if (e.key != kEmpty)
                f(e);
    }

private:
    static constexpr uint64_t kEmpty = ~0ULL;

    // Where the key's search starts.
    size_t homeOf(uint64_t key) const { return static_cast<size_t>(hashOf(key)) & m_mask; }

    // The key's slot, or the empty slot where it would go.
    size_t slotOf(uint64_t key) const { return slotFrom(key, hashOf(key)); }
    size_t slotFrom(uint64_t key, uint64_t hash) const
    {
        size_t slot = static_cast<size_t>(hash) & m_mask;
        while (m_entries[slot].key != kEmpty && m_entries[slot].key != key)
            slot = (slot + 1) & m_mask;
        return slot;
    }

    void grow()
    {
        std::vector<Entry> old(2 * m_entries.size(), Entry{kEmpty, 0, 0});
        old.swap(m_entries);
        m_mask = m_entries.size() - 1;
        for (const Entry& e : old)
            if (e.key != kEmpty)
                m_entries[slotOf(e.key)] = e;
    }

    std::vector<Entry> m_entries;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// Element uses counted in a table in the order they come, a few dozen
// behind: each key's line is asked for when it is added, so the lookups of
// a batch do not wait for the memory one after the other.
class GateUseBatch {
public:
    // The uses still held are counted by flush (not on the way out of a
    // check that failed).
    explicit GateUseBatch(GateKeyTable& table) : m_table(table) {}
    GateUseBatch(const GateUseBatch&) = delete;
    GateUseBatch& operator=(const GateUseBatch&) = delete;

    void add(uint64_t key)
    {
        const uint64_t hash = GateKeyTable::hashOf(key);
        m_table.prefetchHash(hash);
        m_keys[m_count] = key;
        m_hashes[m_count++] = hash;
        if (m_count == kKeys)
            flush();
    }
    void flush()
    {
        for (int k = 0; k < m_count; ++k)
            m_table.at(m_keys[k], m_hashes[k]).used++;
        m_count = 0;
    }

private:
    static constexpr int kKeys = 32;
    GateKeyTable& m_table;
    uint64_t m_keys[kKeys];
    uint64_t m_hashes[kKeys];
    int m_count = 0;
};

uint64_t segmentKey(int a, int b)
{
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

uint64_t nodeKey(int id) { return static_cast<uint64_t>(static_cast<uint32_t>(id)); }

double cross(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Twice the area of a corner polygon in (u, v) when it is a proper element
// (a triangle turning counter-clockwise; a quadrilateral, convex or not,
// that one of its diagonals splits into two such triangles); otherwise a
// value <= 0.
double twiceProperArea(const double* uv, int corners, double flat)
{
    if (corners == 3) {
        const double t = cross(uv, uv + 2, uv + 4);
        return t > flat ? t : std::min(t, 0.0);
    }
    const double* p[4] = {uv, uv + 2, uv + 4, uv + 6};
    const bool first = cross(p[0], p[1], p[2]) > flat && cross(p[0], p[2], p[3]) > flat;
    const bool second = cross(p[0], p[1], p[3]) > flat && cross(p[1], p[2], p[3]) > flat;
    const double twice = cross(p[0], p[1], p[2]) + cross(p[0], p[2], p[3]);
    return (first || second) && twice > 0.0 ? twice : std::min(twice, 0.0);
}

// The box of points given as x, y, z in turn (a value left over after the
// last whole point counts for its own axis).
void coordinateBox(std::span<const double> xyz, double lo[3], double hi[3])
{
    const size_t whole = xyz.size() - xyz.size() % 3;
    double lx = lo[0], ly = lo[1], lz = lo[2], hx = hi[0], hy = hi[1], hz = hi[2];
    for (size_t i = 0; i < whole; i += 3) {
        lx = std::min(lx, xyz[i]);
        hx = std::max(hx, xyz[i]);
        ly = std::min(ly, xyz[i + 1]);
        hy = std::max(hy, xyz[i + 1]);
        lz = std::min(lz, xyz[i + 2]);
        hz = std::max(hz, xyz[i + 2]);
    }
    lo[0] = lx, lo[1] = ly, lo[2] = lz, hi[0] = hx, hi[1] = hy, hi[2] = hz;
    for (size_t i = whole; i < xyz.size(); ++i) {
        lo[i - whole] = std::min(lo[i - whole], xyz[i]);
        hi[i - whole] = std::max(hi[i - whole], xyz[i]);
    }
}

// Twice the area about the unit normal n of the triangle a, b, c in space.
double crossAbout(const double* a, const double* b, const double* c, const double* n)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] +
           (u[0] * v[1] - u[1] * v[0]) * n[2];
}

// The unit normal of the plane all element corners lie in (three or four
// per element, as cornerCounts says), turned the way of the elements' total
// area vector, and the corners' extent; false when they span no one plane.
bool commonPlane(std::span<const double> xyz, const std::vector<int>& cornerCounts, double n[3],
                 double* diagonalOut)
{
    if (xyz.size() < 9)
        return false;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    coordinateBox(xyz, lo, hi);
    const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                      (hi[2] - lo[2]) * (hi[2] - lo[2]));
    if (!(diagonal > 0.0) || !std::isfinite(diagonal))
        return false;
    // The total area vector (each element's by its diagonals).
    double total[3] = {0.0, 0.0, 0.0};
    size_t at = 0;
    for (int corners : cornerCounts) {
        if (corners == 0)
            continue;
        const double* p = xyz.data() + at;
        const double* q = corners == 4 ? p + 9 : p;
        const double d1[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
        const double d2[3] = {q[0] - p[3], q[1] - p[4], q[2] - p[5]};
        // (c - a) x (d - b) is twice a quadrilateral's area vector, and with
        // d = a twice a triangle's.
        total[0] += d1[1] * d2[2] - d1[2] * d2[1];
        total[1] += d1[2] * d2[0] - d1[0] * d2[2];
        total[2] += d1[0] * d2[1] - d1[1] * d2[0];
        at += 3 * static_cast<size_t>(corners);
    }
    const double length = std::sqrt(total[0] * total[0] + total[1] * total[1] + total[2] * total[2]);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (int d = 0; d < 3; ++d)
        n[d] = total[d] / length;
    // One plane: every corner within a millionth of the face's extent of the
    // plane through the first.
    const double planeTolerance = 1e-6 * diagonal;
    for (size_t i = 0; i < xyz.size(); i += 3) {
        const double off = (xyz[i] - xyz[0]) * n[0] + (xyz[i + 1] - xyz[1]) * n[1] + (xyz[i + 2] - xyz[2]) * n[2];
        if (std::fabs(off) > planeTolerance)
            return false;
    }
    *diagonalOut = diagonal;
    return true;
}

// The elements of a plane face that are not turned the way of the face's
// total area vector in space, or none when the corners do not lie in one
// plane.  A mesh that is proper in (u, v) can still fold in space where the
// map from (u, v) to the face is not one-to-one (a host's facet point off
// its edge warps a flattened face); curved faces are left to the (u, v)
// check.
std::vector<size_t> foldedPlaneElements(std::span<const double> xyz, const std::vector<int>& cornerCounts)
{
    std::vector<size_t> folded;
    double n[3] = {0.0, 0.0, 0.0}, diagonal = 0.0;
    if (!commonPlane(xyz, cornerCounts, n, &diagonal))
        return folded;
    const double flat = kFlatShare * diagonal * diagonal;
    size_t at = 0;
    for (size_t e = 0; e < cornerCounts.size(); ++e) {
        const int corners = cornerCounts[e];
        if (corners == 0)
            continue;
        const double* p = xyz.data() + at;
        at += 3 * static_cast<size_t>(corners);
        bool proper = false;
        if (corners == 3) {
            proper = crossAbout(p, p + 3, p + 6, n) > flat;
        } else {
            const double* c[4] = {p, p + 3, p + 6, p + 9};
            proper = (crossAbout(c[0], c[1], c[2], n) > flat && crossAbout(c[0], c[2], c[3], n) > flat) ||
                     (crossAbout(c[0], c[1], c[3], n) > flat && crossAbout(c[1], c[2], c[3], n) > flat);
        }
        if (!proper)
            folded.push_back(e);
    }
    return folded;
}

// The elements of a curved face that are flat in space or folded over a
// neighbour: across a shared side the two elements' normals (by their own
// turn) point apart by more than about 150 degrees, which no sound mesh of
// one smooth face shows (three elements round a cylinder meet at 120).
std::vector<size_t> foldedCurvedElements(std::span<const double> xyz, std::span<const int> ids,
                                         const std::vector<int>& cornerCounts)
{
    std::vector<size_t> folded;
    if (xyz.size() < 9 || ids.size() * 3 != xyz.size())
        return folded;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    coordinateBox(xyz, lo, hi);
    const double diagonal2 = (hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                             (hi[2] - lo[2]) * (hi[2] - lo[2]);
    if (!(diagonal2 > 0.0) || !std::isfinite(diagonal2))
        return folded;
    const double flat = kFlatShare * diagonal2;
    // Unit normals, and every side as (side key, element).
    std::vector<std::array<double, 3>> normals(cornerCounts.size(), {0.0, 0.0, 0.0});
    std::vector<std::pair<uint64_t, size_t>> sides;
    sides.reserve(ids.size());
    std::vector<char> bad(cornerCounts.size(), 0);
    size_t at = 0;
    for (size_t e = 0; e < cornerCounts.size(); ++e) {
        const int corners = cornerCounts[e];
        if (corners == 0)
            continue;
        const double* p = xyz.data() + 3 * at;
        const double* q = corners == 4 ? p + 9 : p;
        const double d1[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
        const double d2[3] = {q[0] - p[3], q[1] - p[4], q[2] - p[5]};
        const double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                             d1[0] * d2[1] - d1[1] * d2[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > flat) || !std::isfinite(length))
            bad[e] = 1;
        else
            normals[e] = {n[0] / length, n[1] / length, n[2] / length};
        for (int c = 0; c < corners; ++c) {
            const int a = ids[at + static_cast<size_t>(c)], b = ids[at + static_cast<size_t>((c + 1) % corners)];
            if (a != b)
                sides.emplace_back(segmentKey(a, b), e);
        }
        at += static_cast<size_t>(corners);
    }
    std::sort(sides.begin(), sides.end());
    constexpr double kFoldedCosine = -0.866;
    for (size_t k = 0; k + 1 < sides.size(); ++k) {
        if (sides[k].first != sides[k + 1].first)
            continue;
        const size_t e = sides[k].second, f = sides[k + 1].second;
        if (bad[e] == 1 || bad[f] == 1 || e == f)
            continue;
        const double dot = normals[e][0] * normals[f][0] + normals[e][1] * normals[f][1] + normals[e][2] * normals[f][2];
        if (dot < kFoldedCosine)
            bad[e] = bad[f] = 2;
    }
    for (size_t e = 0; e < bad.size(); ++e)
        if (bad[e] != 0)
            folded.push_back(e);
    return folded;
}

struct FaceGateFindings {
    int orphanNodes = 0;
    int badElements = 0;          // turned over or flat in (u, v)
    int badTriangles = 0;         // of them triangles
    int misusedSegments = 0;      // element edges or edge-mesh segments used the wrong number of times
    bool areaChecked = false;
    double area = 0.0;            // the elements' (u, v) area
    double enclosed = 0.0;        // the (u, v) area the loops enclose
    std::vector<int32_t> badElementIds;

    bool areaMatches() const
    {
        return !areaChecked || std::fabs(area - enclosed) <= kAreaTolerance * std::max(std::fabs(enclosed), 1e-300);
    }
    bool sound() const { return orphanNodes == 0 && badElements == 0 && misusedSegments == 0 && areaMatches(); }
};

// Scratch arrays reused over the faces of one check.
struct FaceGateScratch {
    std::vector<IElement*> elements;
    std::vector<INode*> nodes;
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    std::vector<INode*> chain;
    std::vector<double> chainUv;
    std::vector<int> cornerCounts;
    GateKeyTable segments;
    GateKeyTable usedNodes;
};

FaceGateFindings inspectFace(IMeshFace* face, FaceGateScratch& s)
{
    FaceGateFindings found;
    const int numElements = face->queryNumElements();
    s.elements.assign(static_cast<size_t>(std::max(numElements, 0)), nullptr);
    s.elements.resize(static_cast<size_t>(std::clamp(face->getElements(s.elements.data()), 0, numElements)));
    // About two sides and one node per element (triangles share their
    // sides and six meet at a node); the tables grow past that.
    s.segments.reset(2 * s.elements.size() + 16);
    s.usedNodes.reset(s.elements.size() + 16);

    // Periodic faces wrap in (u, v), and so does a face whose loop runs over
    // an edge twice (closed around a seam, its clone nodes on one side):
    // neither is judged in (u, v).  The latter's element edges are still
    // counted against its edge meshes, and on a plane its elements are
    // judged in space: their turn and the area its loops enclose.
    const int numLoops = face->queryNumLoops();
    s.loops.assign(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
    s.loops.resize(static_cast<size_t>(std::clamp(face->getLoops(s.loops.data()), 0, numLoops)));
    bool seamLoop = false;
    for (IMeshLoop* loop : s.loops)
        seamLoop = seamLoop || (loop != nullptr && loop->hasRepeatedEdge());
    const bool seamFace = face->isSeamFace() != 0;
    const bool planeChecks = !seamFace && !seamLoop;
    const bool spaceChecks = !seamFace && seamLoop;
    qorNodeLocationScan scan(face);

    // The (u, v) extent sets what counts as flat.  The corner arrays are
    // sized for four corners an element and cut to what was written.
    const bool spaceCorners = planeChecks || spaceChecks;
    // Left unwritten past what is used: a large face's arrays are not touched
    // where its triangles hold no fourth corner.
    const auto cornerUvStore = std::make_unique_for_overwrite<double[]>(8 * s.elements.size());
    const auto cornerXyzStore = std::make_unique_for_overwrite<double[]>(spaceCorners ? 12 * s.elements.size() : 0);
    // Corner ids only for the fold test of a seam loop's curved face.
    const auto cornerIdStore = std::make_unique_for_overwrite<int[]>(spaceChecks ? 4 * s.elements.size() : 0);
    size_t uvAt = 0, xyzAt = 0, idAt = 0;
    bool placed = planeChecks;
    bool firstOrder = true;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    // Corners are the element's key nodes: a second-order element's node
    // list holds its mid-nodes too, between its corners.
    s.cornerCounts.assign(s.elements.size(), 0);
    GateUseBatch nodeUses(s.usedNodes), segmentUses(s.segments);
    for (size_t e = 0; e < s.elements.size(); ++e) {
        qorDebugAbortPoll();
        IElement* element = s.elements[e];
        if (element == nullptr)
            continue;
        const ElementNodeList& nodes = element->queryNodeVector();
        const int numKeys = element->queryNumKeyNodes();
        const int order = element->queryOrder();
        if (order != 1 || numKeys != static_cast<int>(nodes.size()))
            firstOrder = false;
        INode* keys[8] = {};
        int keyIds[8] = {};
        int corners = 0;
        // A first-order element's corners are its nodes: each id is asked once.
        const bool keysAreNodes = (numKeys == 3 || numKeys == 4) && order == 1 &&
                                  static_cast<int>(nodes.size()) == numKeys;
        if (keysAreNodes) {
            for (int c = 0; c < numKeys; ++c) {
                keys[c] = nodes[static_cast<size_t>(c)];
                if (keys[c] != nullptr) {
                    keyIds[c] = keys[c]->queryId();
                    nodeUses.add(nodeKey(keyIds[c]));
                }
            }
            corners = numKeys;
        } else {
            for (INode* node : nodes)
                if (node != nullptr)
                    nodeUses.add(nodeKey(node->queryId()));
            if (numKeys == 3 || numKeys == 4)
                corners = element->queryKeyNodes(keys);
        }
        bool complete = corners == numKeys && corners > 0;
        for (int c = 0; c < corners && complete; ++c)
            complete = keys[c] != nullptr;
        if (!complete) {
            // Neither a triangle nor a quadrilateral with all its corners.
            ++found.badElements;
            found.badElementIds.push_back(element->queryId());
            continue;
        }
        if (!keysAreNodes)
            for (int c = 0; c < corners; ++c)
                keyIds[c] = keys[c]->queryId();
        s.cornerCounts[e] = corners;
        for (int c = 0; c < corners; ++c) {
            double* uv = cornerUvStore.get() + uvAt;
            uvAt += 2;
            uv[0] = uv[1] = 0.0;
            if (placed && (!scan.get2dLocation(keys[c], uv) || !std::isfinite(uv[0]) || !std::isfinite(uv[1]) ||
                           std::fabs(uv[0]) >= 1e300 || std::fabs(uv[1]) >= 1e300))
                placed = false;
            if (spaceCorners) {
                const std::array<double, 3> xyz = keys[c]->queryCoordinates();
                std::copy(xyz.begin(), xyz.end(), cornerXyzStore.get() + xyzAt);
                xyzAt += 3;
                if (spaceChecks)
                    cornerIdStore[idAt++] = keyIds[c];
            }
            for (int d = 0; d < 2; ++d) {
                lo[d] = std::min(lo[d], uv[d]);
                hi[d] = std::max(hi[d], uv[d]);
            }
            const int next = (c + 1) % corners;
            if (keys[c] != keys[next])
                segmentUses.add(segmentKey(keyIds[c], keyIds[next]));
        }
    }
    const std::span<const double> cornerUv(cornerUvStore.get(), uvAt);
    const std::span<const double> cornerXyz(cornerXyzStore.get(), xyzAt);
    const std::span<const int> cornerIds(cornerIdStore.get(), idAt);
    nodeUses.flush();
    segmentUses.flush();

    // Element areas in (u, v).
    if (placed) {
        const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
        const double flat = kFlatShare * (dx * dx + dy * dy);
        size_t at = 0;
        for (size_t e = 0; e < s.elements.size(); ++e) {
            const int corners = s.cornerCounts[e];
            if (corners == 0)
                continue;
            const double twice = twiceProperArea(cornerUv.data() + at, corners, flat);
            at += 2 * static_cast<size_t>(corners);
            found.area += 0.5 * std::fabs(twice);
            if (!(twice > 0.0)) {
                ++found.badElements;
                if (corners == 3)
                    ++found.badTriangles;
                found.badElementIds.push_back(s.elements[e]->queryId());
            }
        }
    }

    // A plane face's elements also in space (when (u, v) found none).
    if (placed && found.badElements == 0) {
        for (size_t e : foldedPlaneElements(cornerXyz, s.cornerCounts)) {
            ++found.badElements;
            if (s.cornerCounts[e] == 3)
                ++found.badTriangles;
            found.badElementIds.push_back(s.elements[e]->queryId());
        }
    }

    // A seam loop's plane face in space: elements turned against the rest
    // and the elements' area about the plane's normal.
    double planeNormal[3] = {0.0, 0.0, 0.0};
    bool inPlane = false;
    if (spaceChecks && firstOrder && found.badElements == 0) {
        double diagonal = 0.0;
        inPlane = commonPlane(cornerXyz, s.cornerCounts, planeNormal, &diagonal);
        if (inPlane) {
            for (size_t e : foldedPlaneElements(cornerXyz, s.cornerCounts)) {
                ++found.badElements;
                if (s.cornerCounts[e] == 3)
                    ++found.badTriangles;
                found.badElementIds.push_back(s.elements[e]->queryId());
            }
            size_t at = 0;
            for (const int corners : s.cornerCounts) {
                if (corners == 0)
                    continue;
                const double* p = cornerXyz.data() + at;
                at += 3 * static_cast<size_t>(corners);
                for (int c = 1; c + 1 < corners; ++c)
                    found.area += 0.5 * crossAbout(p, p + 3 * c, p + 3 * (c + 1), planeNormal);
            }
        }
    }

    // A seam loop's curved face in space: elements folded against a
    // neighbour, or flat.
    if (spaceChecks && firstOrder && found.badElements == 0 && !inPlane) {
        for (size_t e : foldedCurvedElements(cornerXyz, cornerIds, s.cornerCounts)) {
            ++found.badElements;
            if (s.cornerCounts[e] == 3)
                ++found.badTriangles;
            found.badElementIds.push_back(s.elements[e]->queryId());
        }
    }

    // The loops' edge meshes, walked by sense: the segments they ask for
    // and the area they enclose.  Their chains hold the mid-nodes of a
    // second-order mesh, which the corner edges do not.
    // An edge without a node chain leaves the boundary unjudged.
    bool enclosedPlaced = planeChecks ? placed : inPlane;
    bool chained = true;
    const double* spaceOrigin = cornerXyz.size() >= 3 ? cornerXyz.data() : nullptr;
    if ((planeChecks || spaceChecks) && firstOrder) {
        for (IMeshLoop* loop : s.loops) {
            if (loop == nullptr)
                continue;
            const int numEdges = loop->queryNumEdges();
            s.edges.assign(static_cast<size_t>(std::max(numEdges, 0)), nullptr);
            s.senses.assign(s.edges.size(), 1);
            const int gotEdges = std::clamp(loop->getEdgesAndSenses(s.edges.data(), s.senses.data()), 0, numEdges);
            for (int e = 0; e < gotEdges; ++e) {
                IMeshEdge* edge = s.edges[static_cast<size_t>(e)];
                if (edge == nullptr)
                    continue;
                // A seam walked twice may be held by two edges of one host
                // edge, the mesh on one of them.
                if (seamLoop && edge->queryNumChainNodes() < 2)
                    for (IMeshEdge* other : s.edges)
                        if (other != nullptr && other != edge && other->queryAppId() == edge->queryAppId() &&
                            other->queryNumChainNodes() >= 2) {
                            edge = other;
                            break;
                        }
                const int n = edge->queryNumChainNodes();
                s.chain.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
                const int got = std::clamp(edge->getNodeChain(s.chain.data()), 0, n);
                s.chain.resize(static_cast<size_t>(got));
                chained = chained && got >= 2;
                if (s.senses[static_cast<size_t>(e)] < 0)
                    std::reverse(s.chain.begin(), s.chain.end());
                s.chainUv.assign(2 * s.chain.size(), 0.0);
                for (size_t k = 0; k < s.chain.size(); ++k) {
                    INode* node = s.chain[k];
                    if (node == nullptr) {
                        enclosedPlaced = false;
                        continue;
                    }
                    if (enclosedPlaced && planeChecks && !scan.get2dLocation(node, s.chainUv.data() + 2 * k))
                        enclosedPlaced = false;
                }
                for (size_t k = 0; k + 1 < s.chain.size(); ++k) {
                    INode* a = s.chain[k];
                    INode* b = s.chain[k + 1];
                    if (a == nullptr || b == nullptr || a == b)
                        continue;
                    s.segments.at(segmentKey(a->queryId(), b->queryId())).asked++;
                    if (enclosedPlaced && planeChecks) {
                        const double* p = s.chainUv.data() + 2 * k;
                        found.enclosed += 0.5 * (p[0] * p[3] - p[2] * p[1]);
                    } else if (enclosedPlaced && spaceOrigin != nullptr) {
                        // About the plane's normal, from a corner of the mesh:
                        // the seam's two walks cancel.
                        const std::array<double, 3> pa = a->queryCoordinates(), pb = b->queryCoordinates();
                        found.enclosed += 0.5 * crossAbout(spaceOrigin, pa.data(), pb.data(), planeNormal);
                    }
                }
            }
        }
        if (chained)
            s.segments.forEach([&found](const GateKeyTable::Entry& e) {
                const bool sound = e.asked > 0 ? e.used == e.asked : e.used == 2;
                if (!sound)
                    ++found.misusedSegments;
            });
        found.areaChecked = chained && enclosedPlaced && !s.loops.empty() && (planeChecks ? placed : inPlane);
        // A seam loop's elements may run the other way round than its loops.
        if (spaceChecks)
            found.enclosed = std::fabs(found.enclosed);
    }

    // Nodes of the face no element holds.
    const int numNodes = face->queryNumAllNodes();
    s.nodes.assign(static_cast<size_t>(std::max(numNodes, 0)), nullptr);
    s.nodes.resize(static_cast<size_t>(std::clamp(face->getAllNodes(s.nodes.data()), 0, numNodes)));
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < s.nodes.size() && k < kAhead; ++k)
        if (s.nodes[k] != nullptr)
            s.usedNodes.prefetch(nodeKey(s.nodes[k]->queryId()));
    for (size_t k = 0; k < s.nodes.size(); ++k) {
        if (k + kAhead < s.nodes.size() && s.nodes[k + kAhead] != nullptr)
            s.usedNodes.prefetch(nodeKey(s.nodes[k + kAhead]->queryId()));
        INode* node = s.nodes[k];
        if (node != nullptr && s.usedNodes.find(nodeKey(node->queryId())) == nullptr)
            ++found.orphanNodes;
    }
    return found;
}

void logFindings(IMeshFace* face, const FaceGateFindings& found, const char* when)
{
    qorLogPrintf(" Face %d : mesh %s : %d orphan nodes, %d elements turned over or flat, %d misused element edges, "
                 "area %.9g of %.9g \n",
                 face->queryLabel(), when, found.orphanNodes, found.badElements, found.misusedSegments, found.area,
                 found.enclosed);
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int checkFaceMeshes(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    int code = 0;
    FaceGateScratch scratch;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || !face->isMeshed() || face->queryNumElements() < 1)
            continue;
        FaceGateFindings found = inspectFace(face, scratch);
        if (found.sound())
            continue;
        logFindings(face, found, "fails the final check");

        // Nodes no element holds leave the face.
        if (found.orphanNodes > 0) {
            detachOrphanNodes(1, &face, false);
            found = inspectFace(face, scratch);
        }
        // One or two flipped triangles are repaired by swapping or
        // collapsing their edges.
        if (found.badElements > 0 && found.badElements == found.badTriangles && found.badTriangles <= 2 &&
            CUtilMeshFace::fix2dMesh(face)) {
            if (face->queryNumElements() > 0)
                found = inspectFace(face, scratch);
            if (found.orphanNodes > 0) {
                detachOrphanNodes(1, &face, false);
                found = inspectFace(face, scratch);
            }
        }
        if (found.sound()) {
            logFindings(face, found, "repaired");
            continue;
        }
        logFindings(face, found, "is invalid");
        REPORT_FATAL_ERROR(kGateText, kInvalid2DMesh, face->queryAppId(), kSurface,
                           found.badElementIds.empty() ? nullptr : &found.badElementIds);
        if (code == 0)
            code = kInvalid2DMesh;
        // An invalid mesh is not handed back: the face keeps none, nor its
        // inner nodes (its edge meshes stay for the faces next to it).
        face->deleteMesh(false);
        face->deleteUnusedNodes();
    }
    return code;
}

}  // namespace qorSurfaceMesherAdaptor

