/*
 * Runs one cleaning of a planar mesh: node, loop and element records are unpacked into an
 * fmuCleanMesh, its facing is found, the triangle and quadrilateral tools edit it, and the outcome
 * is appended as records. Ids tie elements to nodes through a hash map that lives only during
 * unpacking. Loop nodes must be written before the mesh is packed, because packing numbers its
 * nodes after the largest id already in the output. Two switches outlive the run and affect later
 * ones until they are reset.
 */
#include "fmucwrap.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "MeshRequest2D.h"
#include "QuadCleanTool.h"
#include "TriaCleanTool.h"
#include "qorErrorReport.h"
#include "qorRunState.h"
#include "qor_error.h"

int wrapperFaceSwitch = 1;
int wrapperHostPatchSeen = 0;

void fmucwrapResetSwitches()
{
    wrapperFaceSwitch = 1;
    wrapperHostPatchSeen = 0;
}

namespace {

size_t hashId(int id)
{
    // The cast to unsigned gives negative ids a defined hash as well; the shift drops the
    // product's low bits, which mix least, before the callers mask the result to the table size.
    uint64_t h = static_cast<uint32_t>(id) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 17);
}

// Takes the chain's last node off the chain into the node list as a loop tip.
void moveToNodeList(fmuCleanMesh& mesh, nodClass* node)
{
    mesh.appendNode(node);
    node->isOnChain = 0;
    node->isLoopNode = 1;
}

}  // namespace

fmuNodeIdMap::fmuNodeIdMap(size_t expected)
{
    size_t capacity = 16;
    // A power of two lets the mask stand in for a modulo, and twice the expected count keeps
    // insert from growing the table. For 20 ids the capacity goes 16, 32, 64.
    while (capacity < 2 * expected)
        capacity *= 2;
    m_slots.resize(capacity);
}

void fmuNodeIdMap::grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(old.size() * 2);
    // insert counts every entry again. The doubled table ends up at most a quarter full, so insert
    // cannot call back into grow from here.
    m_used = 0;
    for (const Slot& s : old)
        if (s.id != 0)
            insert(s.id, s.node);
}

void fmuNodeIdMap::insert(int id, nodClass* node)
{
    if (id == 0)
        return;
    // At most half the slots are ever filled. The probe loops here and in find end only at a match
    // or a free slot, so a full table would keep them running forever.
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hashId(id) & mask;; i = (i + 1) & mask) {
        if (m_slots[i].id == id)
            return;
        if (m_slots[i].id == 0) {
            m_slots[i].id = id;
            m_slots[i].node = node;
            ++m_used;
            return;
        }
    }
}

nodClass* fmuNodeIdMap::find(int id) const
{
    if (id == 0)
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hashId(id) & mask;; i = (i + 1) & mask) {
        if (m_slots[i].id == id)
            return m_slots[i].node;
        if (m_slots[i].id == 0)
            return nullptr;
    }
}

// Each chain works like a stack: a new node is appended and joined to its predecessor by a
// boundary edge, and a step back to the node before last pops the tip. Ids 1 2 3 4 3 leave the
// chain 1 2 3 and put node 4 in the node list; the edge 3-4 made on the way out is not removed
// here, and the way back adds none.
void buildBoundaryChains(fmuCleanMesh& mesh, int loopCount, const LoopRecord2D* loops, fmuNodeIdMap& byId)
{
    for (int i = 0; i < loopCount; ++i) {
        const LoopRecord2D& loop = loops[i];
        fmuChain* chain = new fmuChain;
        mesh.loops.at(static_cast<unsigned>(i)) = chain;
        chain->reserve(loop.iNodeCount > 0 ? static_cast<unsigned>(loop.iNodeCount) : 0);
        for (int j = 0; j < loop.iNodeCount; ++j) {
            nodClass* node = byId.find(loop.piIds[j]);
            // Tag and flags are set just on nodes made here; an id already in the map gives back
            // its node unchanged, so loops naming the same id share one node. Id 0 is never found,
            // so each such entry makes its own node.
            if (!node) {
                node = mesh.makeNode(loop.pdU[j], loop.pdV[j], 0.0, false);
                node->id = loop.piIds[j];
                node->tag = 7;
                node->isFixed = 1;
                node->isOnChain = 1;
                byId.insert(node->id, node);
            }
            const unsigned n = chain->count();
            if (n >= 1 && chain->get(n - 1) == node)
                continue;  // an entry repeated in place would make an edge from a node to itself
            if (n >= 2 && chain->get(n - 2) == node) {
                // Back along a slit: the tip leaves the chain.
                nodClass* tip = chain->get(n - 1);
                chain->removeAt(n - 1);
                moveToNodeList(mesh, tip);
                continue;
            }
            chain->append(node);
            if (n + 1 >= 2)
                mesh.makeBoundaryEdge(chain->get(n - 1), node);
        }
        const unsigned n = chain->count();
        if (n == 1) {
            moveToNodeList(mesh, chain->get(0));
            chain->removeAt(0);
        } else if (n == 2) {
            nodClass* first = chain->get(0);
            nodClass* last = chain->get(1);
            chain->clear();
            moveToNodeList(mesh, last);
            moveToNodeList(mesh, first);
        } else if (n >= 3) {
            // Entries 1 2 3 4 2 start at tip 1 and come back to node 2, so item 1 equals the last
            // item. One round moves node 1 to the node list and cuts both ends, leaving 2 3 4;
            // longer slits lose one node per round. No closing edge is made, since 4-2 was already
            // made during the walk.
            if (chain->get(1) == chain->get(n - 1)) {
                // The loop began at the tip of a slit.
                while (chain->count() > 0 &&
                       (chain->count() == 1 || chain->get(1) == chain->get(chain->count() - 1))) {
                    moveToNodeList(mesh, chain->get(0));
                    chain->removeAt(chain->count() - 1);
                    if (chain->count() > 0)
                        chain->removeAt(0);
                }
            } else if (chain->get(n - 1) != chain->get(0)) {
                // Closed by an edge from the last node to the first (unless
                // the loop repeated its first node at the end).
                mesh.makeBoundaryEdge(chain->get(n - 1), chain->get(0));
            }
        }
        // Taken after the slits are trimmed. loopCopies keeps an entry for every loop, empty ones
        // included, while mesh.loops is compacted below, so the same index may then mean different
        // loops.
        mesh.loopCopies.at(static_cast<unsigned>(i)) = new fmuChain(*chain);
    }
    // Chains left empty go; their copies stay.
    unsigned kept = 0;
    for (unsigned i = 0; i < mesh.loops.count(); ++i) {
        fmuChain* chain = mesh.loops.get(i);
        if (chain && chain->count() == 0)
            delete chain;
        else
            mesh.loops.at(kept++) = chain;
    }
    // Slots from kept on hold pointers that were deleted or have moved forward; cutting them off
    // keeps a chain from being listed twice or reached after its deletion.
    while (mesh.loops.count() > kept)
        mesh.loops.removeAt(mesh.loops.count() - 1);
}

int unpackCleanerMesh(fmuCleanMesh& mesh, int loopCount, const LoopRecord2D* loops,
                      const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements)
{
    size_t loopEntries = 0;
    for (int i = 0; i < loopCount; ++i)
        loopEntries += loops[i].iNodeCount > 0 ? static_cast<size_t>(loops[i].iNodeCount) : 0;
    // Repeated loop ids are counted too, so this is an upper bound and the map does not grow
    // during unpacking.
    fmuNodeIdMap byId(nodes.size() + loopEntries);
    mesh.nodes.reserve(static_cast<unsigned>(nodes.size()));
    int largest = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int id = nodes[i].id;
        if (i == 0 || id > largest)
            largest = id;
        if (byId.find(id)) {
            // No element can reach a second node of the same id: packing it
            // would only add a stray node under a new id.  Its slot stays empty.
            mesh.nodes.at(static_cast<unsigned>(i)) = nullptr;
            continue;
        }
        nodClass* node = mesh.makeNode(nodes[i].u, nodes[i].v, 0.0, false);
        node->id = id;
        mesh.placeNode(static_cast<unsigned>(i), node);
        byId.insert(id, node);
    }
    mesh.lastNodeId = largest;

    // Has to run before the elements, whose corners may be loop nodes that enter the map only
    // here.
    buildBoundaryChains(mesh, loopCount, loops, byId);

    for (const planarElementRecord& e : elements) {
        // Any count other than 3 is read as a quadrilateral, so all four ids must then be known.
        const int count = e.nodeCount == 3 ? 3 : 4;
        nodClass* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int k = 0; k < count; ++k) {
            corners[k] = byId.find(e.nodes[k]);
            if (!corners[k]) {
                std::printf("Problem unpacking element with node %d\n", e.nodes[k]);
                return -1;
            }
        }
        if (count == 3)
            mesh.makeTria(corners[0], corners[1], corners[2]);
        else
            mesh.makeQuad(corners[0], corners[1], corners[2], corners[3]);
    }
    return 0;
}

int findMeshOrientation(const fmuCleanMesh& mesh, fmuVector& normal)
{
    // Unit normal at a corner from its sides to the next and previous
    // corners; false for a degenerate or non-finite corner.
    auto cornerNormal = [](const nodClass* corner, const nodClass* next, const nodClass* prev, fmuVector& n) {
        fmuVector a(corner, next), b(corner, prev);
        a.normalize();
        b.normalize();
        // Counter-clockwise corners point up: corner (0,0), next (1,0) and previous (0,1) give
        // (0,0,1).
        n = a.cross(b);
        const double length = n.length();
        // A corner lying on its neighbour has a zero side, which normalize turns into NaN; the
        // negated comparison rejects that along with tiny lengths.
        if (!(length >= 1e-12) || !std::isfinite(length))
            return false;
        n.divide(length);
        return true;
    };
    fmuVector r;
    bool decided = false;
    for (const elmQClass* quad : mesh.quads) {
        if (!quad)
            continue;
        // All four corner normals must exist, and the last three must lie within about 41 degrees
        // of the first (dot product 0.75). A concave quadrilateral fails because its reflex corner
        // points the other way, and the search moves on to the next.
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            fmuVector n;
            ok = cornerNormal(quad->nodes[k], quad->nodes[(k + 1) % 4], quad->nodes[(k + 3) % 4], n);
            if (!ok)
                break;
            if (k == 0)
                r = n;
            else if (r.dot(n) < 0.75)
                ok = false;
        }
        if (ok) {
            decided = true;
            break;
        }
    }
    // Just the first triangle present is tried. If it is degenerate or there is none, r keeps what
    // the quadrilateral search left in it; a zero vector then ends in 2.
    if (!decided) {
        for (const elmTClass* tria : mesh.trias) {
            if (!tria)
                continue;
            fmuVector n;
            if (cornerNormal(tria->nodes[0], tria->nodes[1], tria->nodes[2], n))
                r = n;
            break;
        }
    }
    if (r.z > -0.001 && r.z < 0.001)
        return 2;
    normal = fmuVector(0.0, 0.0, r.z > 0.0 ? 1.0 : -1.0);
    return 0;
}

void writeLoopNodes(int loopCount, const LoopRecord2D* loops, std::vector<planarNodeRecord>& outNodes)
{
    for (int i = 0; i < loopCount; ++i)
        for (int j = 0; j < loops[i].iNodeCount; ++j) {
            planarNodeRecord record;
            record.id = loops[i].piIds[j];
            record.tag = 7;
            record.u = loops[i].pdU[j];
            record.v = loops[i].pdV[j];
            outNodes.push_back(record);
        }
}

int packCleanerMesh(fmuCleanMesh& mesh, std::vector<planarNodeRecord>& outNodes,
                    std::vector<planarElementRecord>& outElements, int* elementCount)
{
    int written = 0;
    try {
        bool hasTria = false;
        for (const elmTClass* tria : mesh.trias)
            hasTria = hasTria || tria != nullptr;
        // While triangles remain, chain nodes flagged isInsertedOnChain join the node list, so the
        // loop below gives them a record and an id. The slot test passes over nodes the list
        // already holds.
        if (hasTria)
            for (fmuChain* chain : mesh.loops)
                if (chain)
                    for (nodClass* node : *chain)
                        if (node && node->isInsertedOnChain &&
                            !(node->nodeSlot >= 0 && mesh.nodes.get(static_cast<unsigned>(node->nodeSlot)) == node))
                            mesh.appendNode(node);

        // With 12 as the largest id in the output, the first node written here becomes 13, so new
        // ids cannot collide with those already there.
        int m = 0;
        for (const planarNodeRecord& record : outNodes)
            if (record.id > m)
                m = record.id;
        outNodes.reserve(outNodes.size() + mesh.nodes.count());
        for (unsigned i = 0; i < mesh.nodes.count(); ++i) {
            nodClass* node = mesh.nodes.get(i);
            if (!node)
                continue;
            // Loop tips already have a record from their loop entry. They keep that id, so
            // elements using them still refer to it, and leave the node list without a second
            // record.
            if (node->isLoopNode) {
                mesh.nodes.at(i) = nullptr;
                node->nodeSlot = -1;
                continue;
            }
            planarNodeRecord record;
            record.id = ++m;
            record.tag = 0;
            record.u = node->x;
            record.v = node->y;
            outNodes.push_back(record);
            // writeElement reads the ids from the corner nodes, so every node must be renumbered
            // before the first element is written.
            node->id = record.id;
        }

        outElements.reserve(outElements.size() + mesh.quads.count() + mesh.trias.count());
        auto writeElement = [&](const elmBase* element, nodClass* const* corners, int count) {
            planarElementRecord record;
            // Numbering follows the list's length: an empty list starts at 1, one holding 10
            // records at 11.
            record.id = static_cast<int>(outElements.size()) + 1;
            record.nodeCount = count;
            for (int k = 0; k < 4; ++k)
                record.nodes[k] = k < count ? corners[k]->id : 0;
            record.kind = -1;
            record.reserved = 0;
            outElements.push_back(record);
            ++written;
            (void)element;
        };
        for (const elmQClass* quad : mesh.quads)
            if (quad)
                writeElement(quad, quad->nodes, 4);
        for (const elmTClass* tria : mesh.trias)
            if (tria)
                writeElement(tria, tria->nodes, 3);
    } catch (...) {
        if (elementCount)
            *elementCount = written;
        return 1;
    }
    if (elementCount)
        *elementCount = written;
    return 0;
}

namespace {

// What a run does after unpacking; 2 when a cleaning driver found the
// topology inconsistent (the run is abandoned), else the result of writing.
int cleanAndWrite(fmuCleanMesh& mesh, int loopCount, const LoopRecord2D* loops, SizeCallback sizeFunction,
                  std::vector<planarNodeRecord>& outNodes, std::vector<planarElementRecord>& outElements,
                  int* elementCount)
{
    fmuVector normal;
    std::unique_ptr<QuadCleanTool> quadTool;
    // Without an orientation all cleaning is skipped and the mesh is written as unpacked.
    if (findMeshOrientation(mesh, normal) == 0) {
        int result = 0;
        if (mesh.trias.count() > 0) {
            result = TriaCleanTool().eliminateTrias(&mesh, normal);
            if ((wrapperFaceSwitch != 0 || wrapperHostPatchSeen != 0) && mesh.trias.count() > 0)
                result = TriaCleanTool().relocateTrias(&mesh, normal, wrapperFaceSwitch, wrapperHostPatchSeen);
        }
        quadTool = std::make_unique<QuadCleanTool>();
        // A result above 1 from the triangle tool skips both quadrilateral stages, yet the mesh is
        // still written; only a 2 from quadTool abandons the run.
        if (result <= 1) {
            quadTool->sizeCallback = sizeFunction;
            result = quadTool->runPasses(mesh, normal);
            if (result == 2)
                return 2;
        }
        if (wrapperFaceSwitch == 1 && result <= 1) {
            quadTool->sizeCallback = sizeFunction;
            if (quadTool->newValenceClean(mesh, normal) == 2)
                return 2;
        }
        // 6401 from a driver ends cleaning; the mesh is written as it is.
    }
    writeLoopNodes(loopCount, loops, outNodes);
    return packCleanerMesh(mesh, outNodes, outElements, elementCount);
}

}  // namespace

int fmucwrap(int faceId, int loopCount, const LoopRecord2D* loops, bool option, SizeCallback sizeFunction,
             const std::vector<planarNodeRecord>& nodes, const std::vector<planarElementRecord>& elements,
             std::vector<planarNodeRecord>& outNodes, std::vector<planarElementRecord>& outElements,
             int* elementCount)
{
    if (qorRunState::getCleanerFaceOption() != 1)
        wrapperFaceSwitch = 0;
    if (qorRunState::isHostPatchMode())
        wrapperHostPatchSeen = 1;
    if (elementCount)
        *elementCount = 0;
    // These lengths mark where this run's records begin, so giving up or failing cuts off just
    // those and keeps what the caller had collected before.
    const size_t nodesBefore = outNodes.size();
    const size_t elementsBefore = outElements.size();
    int result = 0;
    try {
        // Released (every object once) when it goes out of scope, on every path.
        std::unique_ptr<fmuCleanMesh> mesh = std::make_unique<fmuCleanMesh>();
        mesh->faceId = faceId;
        mesh->triaOption = option ? 1 : 0;
        if (unpackCleanerMesh(*mesh, loopCount < 0 ? 0 : loopCount, loops, nodes, elements) != 0) {
            REPORT_WARNING("cleaner/fmucwrap", 111, 0, 0);
            return -1;
        }
        result = cleanAndWrite(*mesh, loopCount < 0 ? 0 : loopCount, loops, sizeFunction, outNodes, outElements,
                               elementCount);
        if (result == 2) {
            // Cleaning gave up on an inconsistent mesh: the caller gets its
            // own mesh back.
            outNodes.resize(nodesBefore);
            outElements.resize(elementsBefore);
            writeLoopNodes(loopCount < 0 ? 0 : loopCount, loops, outNodes);
            outNodes.insert(outNodes.end(), nodes.begin(), nodes.end());
            outElements.insert(outElements.end(), elements.begin(), elements.end());
            if (elementCount)
                *elementCount = static_cast<int>(elements.size());
            result = 0;
        }
    } catch (...) {
        // A code of 0 would read as success and leave partial output in place, so it is replaced
        // by a general failure.
        result = qorCodeOfCurrentException();
        if (result == 0)
            result = QOR_GENERAL_FAILED;
    }
    if (result != 0) {
        // A failed run leaves the outputs as they were given.
        outNodes.resize(nodesBefore);
        outElements.resize(elementsBefore);
        if (elementCount)
            *elementCount = 0;
    }
    return result;
}
