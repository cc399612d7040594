// The toolkit's surface-mesh store: items by caller id, orientation repair.
#include "PxbToolkitInternal.h"

#include <algorithm>
#include <cmath>

namespace pxb {

namespace {

// Vertices, feature edges and faces sit in arrays in creation order, and a hash index per array
// turns a caller's id into an array position. The index probes linearly from the bucket computed
// here, which needs a power-of-two table so that the mask can wrap the position. Vertices must be
// created before the edges and faces that name them, as those look their vertices up and refuse
// unknown ones. Once the faces are in, orientConsistently can turn some of them in place so that
// neighbours run their shared edges in opposite directions.
inline std::size_t bucketOf(unsigned id, std::size_t mask)
{
    // Fibonacci hashing spreads consecutive ids over the table.
    return static_cast<std::size_t>((static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

}  // namespace

uint32_t IdIndex::find(unsigned id) const
{
    if (m_slots.empty())
        return npos;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t b = bucketOf(id, mask);; b = (b + 1) & mask) {
        // An empty slot ends the probe run, which proves the id absent. The table is kept at most
        // half full, so the loop always meets one. Emptiness is marked in the slots and not in the
        // keys, which leaves 0 usable as an id.
        if (m_slots[b] == npos)
            return npos;
        if (m_keys[b] == id)
            return m_slots[b];
    }
}

// Doesn't look for an existing entry: the caller must have checked with find, or the second entry
// would sit unreachable behind the first.
void IdIndex::insert(unsigned id, uint32_t slot)
{
    // Growing before the insert keeps the load at one half or less. With 16 slots the ninth id
    // needs 18, so the table doubles to 32.
    if ((m_count + 1) * 2 > m_slots.size())
        grow((m_count + 1) * 2);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t b = bucketOf(id, mask);
    while (m_slots[b] != npos)
        b = (b + 1) & mask;
    m_keys[b] = id;
    m_slots[b] = slot;
    ++m_count;
}

void IdIndex::clear()
{
    m_keys.clear();
    m_slots.clear();
    m_count = 0;
}

// The count is the total expected, not an addition to what is stored: 100 ids ask for 200 slots
// and get 256.
void IdIndex::reserve(std::size_t count)
{
    if (count * 2 > m_slots.size())
        grow(count * 2);
}

void IdIndex::grow(std::size_t minCapacity)
{
    std::size_t capacity = 16;
    while (capacity < minCapacity)
        capacity *= 2;
    std::vector<unsigned> keys(capacity, 0);
    std::vector<uint32_t> slots(capacity, npos);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == npos)
            continue;
        // A bucket depends on the mask, so entries can't be copied across by position; each one is
        // probed again in the larger table.
        std::size_t b = bucketOf(m_keys[i], mask);
        while (slots[b] != npos)
            b = (b + 1) & mask;
        keys[b] = m_keys[i];
        slots[b] = m_slots[i];
    }
    m_keys.swap(keys);
    m_slots.swap(slots);
}

bool SurfaceMeshStore::createVertex(unsigned id, const double xyz[3], unsigned tag)
{
    // Infinite and NaN coordinates are refused here, so stored positions are finite.
    if (xyz == nullptr || !std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]))
        return false;
    if (m_vertexIndex.find(id) != IdIndex::npos)
        return false;
    // The index takes the array size before the push, which is the position the vertex is about to
    // get. Edges and faces follow the same order.
    m_vertexIndex.insert(id, static_cast<uint32_t>(m_vertices.size()));
    m_vertices.push_back(StoreVertex{{xyz[0], xyz[1], xyz[2]}, id, tag});
    m_maxVertexId = m_vertices.size() == 1 ? id : std::max(m_maxVertexId, id);
    return true;
}

bool SurfaceMeshStore::createFeatureEdge(unsigned id, const unsigned vertexIds[2], unsigned tag)
{
    if (vertexIds == nullptr || vertexIds[0] == vertexIds[1])
        return false;
    if (vertex(vertexIds[0]) == nullptr || vertex(vertexIds[1]) == nullptr)
        return false;
    if (m_edgeIndex.find(id) != IdIndex::npos)
        return false;
    m_edgeIndex.insert(id, static_cast<uint32_t>(m_edges.size()));
    m_edges.push_back(StoreEdge{{vertexIds[0], vertexIds[1]}, id, tag});
    m_maxEdgeId = m_edges.size() == 1 ? id : std::max(m_maxEdgeId, id);
    return true;
}

bool SurfaceMeshStore::createFace(unsigned id, const unsigned vertexIds[3], unsigned tag)
{
    const uint32_t slot = m_faceIndex.find(id);
    // A known id is not an error for faces, unlike vertices and edges: only the tag is replaced,
    // and the vertex ids passed in are ignored, even when null.
    if (slot != IdIndex::npos) {
        m_faces[slot].tag = tag;
        return true;
    }
    if (vertexIds == nullptr)
        return false;
    const unsigned a = vertexIds[0], b = vertexIds[1], c = vertexIds[2];
    // Three distinct corners also ensure that a face has three different sides, which the edge
    // pairing in orientConsistently builds on.
    if (a == b || b == c || a == c)
        return false;
    if (vertex(a) == nullptr || vertex(b) == nullptr || vertex(c) == nullptr)
        return false;
    m_faceIndex.insert(id, static_cast<uint32_t>(m_faces.size()));
    m_faces.push_back(StoreFace{{a, b, c}, id, tag});
    m_maxFaceId = m_faces.size() == 1 ? id : std::max(m_maxFaceId, id);
    return true;
}

// The pointer leads into the array, so it must not be kept across a later create, reserve or
// clear.
const StoreVertex* SurfaceMeshStore::vertex(unsigned id) const
{
    const uint32_t slot = m_vertexIndex.find(id);
    return slot == IdIndex::npos ? nullptr : &m_vertices[slot];
}

const StoreEdge* SurfaceMeshStore::edge(unsigned id) const
{
    const uint32_t slot = m_edgeIndex.find(id);
    return slot == IdIndex::npos ? nullptr : &m_edges[slot];
}

const StoreFace* SurfaceMeshStore::face(unsigned id) const
{
    const uint32_t slot = m_faceIndex.find(id);
    return slot == IdIndex::npos ? nullptr : &m_faces[slot];
}

// Stored as given: the ids are not looked up, and the location must not be null.
void SurfaceMeshStore::addIntersection(const double location[3], unsigned edgeId, unsigned faceId)
{
    m_intersections.push_back(StoreIntersection{{location[0], location[1], location[2]}, edgeId, faceId});
}

void SurfaceMeshStore::clear()
{
    m_vertices.clear();
    m_edges.clear();
    m_faces.clear();
    m_vertexIndex.clear();
    m_edgeIndex.clear();
    m_faceIndex.clear();
    m_maxVertexId = m_maxEdgeId = m_maxFaceId = 0;
    m_intersections.clear();
    m_committed = false;
}

void SurfaceMeshStore::reserve(std::size_t numVertices, std::size_t numEdges, std::size_t numFaces)
{
    m_vertices.reserve(numVertices);
    m_edges.reserve(numEdges);
    m_faces.reserve(numFaces);
    m_vertexIndex.reserve(numVertices);
    m_edgeIndex.reserve(numEdges);
    m_faceIndex.reserve(numFaces);
}

// Makes orientation agree within each connected component and returns how many faces were turned.
// It decides nothing about inside or outside, and components don't influence each other.
int SurfaceMeshStore::orientConsistently()
{
    const std::size_t n = m_faces.size();
    if (n == 0)
        return 0;

    // Every face side as (low vertex, high vertex, face slot, direction); sorting
    // brings the sides of one edge together.
    struct Side {
        unsigned lo, hi;
        uint32_t face;
        bool forward;  // the face runs lo -> hi
    };
    std::vector<Side> sides;
    sides.reserve(3 * n);
    for (std::size_t f = 0; f < n; ++f) {
        const unsigned* v = m_faces[f].vertexIds;
        for (int k = 0; k < 3; ++k) {
            const unsigned a = v[k], b = v[(k + 1) % 3];
            sides.push_back(Side{std::min(a, b), std::max(a, b), static_cast<uint32_t>(f), a < b});
        }
    }
    std::sort(sides.begin(), sides.end(), [](const Side& x, const Side& y) {
        return x.lo != y.lo ? x.lo < y.lo : (x.hi != y.hi ? x.hi < y.hi : x.face < y.face);
    });

    // Adjacency over manifold edges only: a neighbour and whether the two faces
    // agree (they run the shared edge in opposite directions).
    struct Link {
        uint32_t other;
        bool agree;
    };
    std::vector<uint32_t> linkStart(n + 1, 0);
    std::vector<std::size_t> pairs;  // index of the first side of each manifold edge
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i + 1;
        while (j < sides.size() && sides[j].lo == sides[i].lo && sides[j].hi == sides[i].hi)
            ++j;
        // Only an edge with exactly two faces links them. Border edges have no partner, and with
        // three or more faces no pairing is clear, so parts that meet only there are oriented
        // separately.
        if (j - i == 2 && sides[i].face != sides[i + 1].face) {
            pairs.push_back(i);
            // Counts go one place to the right, so that the running sum below turns them into
            // start positions: two linked faces give 0, 1, 1 and then 0, 1, 2.
            ++linkStart[sides[i].face + 1];
            ++linkStart[sides[i + 1].face + 1];
        }
        i = j;
    }
    for (std::size_t f = 0; f < n; ++f)
        linkStart[f + 1] += linkStart[f];
    std::vector<Link> links(linkStart[n]);
    // A moving copy of the starts, so that linkStart still marks each face's range for the search.
    std::vector<uint32_t> fill(linkStart.begin(), linkStart.end() - 1);
    for (std::size_t i : pairs) {
        const Side& s = sides[i];
        const Side& t = sides[i + 1];
        // Faces (1,2,3) and (2,1,4) run edge 1-2 in opposite directions and agree; (1,2,3) and
        // (1,2,4) both run it from 1 to 2, so one must turn.
        const bool agree = s.forward != t.forward;
        links[fill[s.face]++] = Link{t.face, agree};
        links[fill[t.face]++] = Link{s.face, agree};
    }

    // Breadth-first over each component: flip[f] says whether f must turn to
    // agree with the component's first face.
    std::vector<int8_t> flip(n, -1);
    std::vector<uint32_t> queue;
    queue.reserve(n);
    int reversed = 0;
    for (std::size_t start = 0; start < n; ++start) {
        // -1 means not reached yet; anything else was settled with an earlier component.
        if (flip[start] >= 0)
            continue;
        queue.clear();
        flip[start] = 0;
        queue.push_back(static_cast<uint32_t>(start));
        std::size_t flipped = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const uint32_t f = queue[head];
            for (uint32_t k = linkStart[f]; k < linkStart[f + 1]; ++k) {
                const Link& l = links[k];
                if (flip[l.other] >= 0)
                    continue;  // a conflict (non-orientable strip) keeps the first answer
                // A disagreeing neighbour gets the opposite of f's own answer, so two
                // disagreements in a row cancel out.
                flip[l.other] = static_cast<int8_t>(l.agree ? flip[f] : 1 - flip[f]);
                flipped += static_cast<std::size_t>(flip[l.other]);
                queue.push_back(l.other);
            }
        }
        // Keep the majority's orientation; a tie keeps the first face's.
        const bool turnFlipped = 2 * flipped <= queue.size();
        for (uint32_t f : queue) {
            // Turns the smaller side, whichever it is. With 2 of 5 faces flipped, 4 <= 5 holds and
            // those 2 turn; with 3 flipped, 6 <= 5 fails and the other 2 turn instead.
            if ((flip[f] == 1) == turnFlipped) {
                // Swapping the last two corners reverses the direction and keeps the first corner
                // in place.
                std::swap(m_faces[f].vertexIds[1], m_faces[f].vertexIds[2]);
                ++reversed;
            }
        }
    }
    return reversed;
}

}  // namespace pxb
