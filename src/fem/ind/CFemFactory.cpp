/*
 * Builds mesh entities and files them in the database that CFeWorkSpace provides; the factory
 * object itself holds just a set of remembered edges. Creations that file an entity get the
 * database, settle the id, reuse an entity where it is to be shared, construct, then file.
 * Elements rest on faces and faces on edges, so createShell, and createSolid when the face switch
 * is on, go through findOrCreateElementFace, which goes through createElementEdge. A refusal comes
 * back as null or as a short count. Edges and faces filed on the way stay filed when a later step
 * refuses.
 */
#include "CFemFactory.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

#include "AOrphanElementPatch.h"
#include "CElementEdge.h"
#include "CElementFace.h"
#include "CFeWorkSpace.h"
#include "CNode.h"
#include "CNodeLine.h"
#include "CNodeVariants.h"
#include "CShellElement.h"
#include "CSolidElement.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "ISoftPoint.h"
#include "qorElementTypes.h"
#include "qorOptionCache.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Owned by this file: getInstance fills it, deleteInstance empties it, and hasInstance reads it
// without making a factory.
CFemFactory* g_pzFemFactory = nullptr;

// The mesh database, or null when it cannot be made.
CFeWorkSpace* database()
{
    // An exception from the workspace is turned into null here, so the creators have one kind of
    // failure to test and let none of these exceptions out to their callers.
    try {
        return CFeWorkSpace::getInstance();
    } catch (...) {
        return nullptr;
    }
}

// Ids continue after the host's labels so that new entities never reuse one.
// When either runs past the top of the int range there is no id left: the
// answer is -1 and the creators refuse, instead of wrapping round to a
// negative or an early id.
int nextAutomaticId(int next, int lastLabel)
{
    // This test has to come before the maximum below, which would otherwise hide an exhausted
    // database behind the host's last label plus one.
    if (next <= 0)
        return -1;
    // The sum is made in 64 bits because lastLabel + 1 would overflow an int at the top of the
    // range. With next 5 and lastLabel 100 the id is 101; with next 200 it is 200; with lastLabel
    // 2147483647 the sum is 2147483648 and the answer is -1.
    const int64_t id = std::max<int64_t>(next, static_cast<int64_t>(lastLabel) + 1);
    return id > INT32_MAX ? -1 : static_cast<int>(id);
}

int automaticNodeId(CFeWorkSpace* db)
{
    return nextAutomaticId(db->queryNextNodeId(), qorOptionCache::getLastNodeLabel());
}

int automaticElementId(CFeWorkSpace* db)
{
    return nextAutomaticId(db->queryNextElementId(), qorOptionCache::getLastElementLabel());
}

// Whether the first `count` nodes are all given and all different: an element
// or element face over a repeated node is degenerate, and the edge lookup
// would hand it the edges and faces of a neighbour.
bool distinctNodes(int count, INode* const* nodes)
{
    // Compares each node with those before it, by address and not by position in space: two nodes
    // at the same point still count as different. A count of zero or less runs no comparison and
    // answers true.
    for (int i = 0; i < count; ++i) {
        if (!nodes[i])
            return false;
        for (int j = 0; j < i; ++j)
            if (nodes[i] == nodes[j])
                return false;
    }
    return true;
}

// Files a new node; a node the database refuses is not kept.
INode* fileNode(CFeWorkSpace* db, CNode* node)
{
    // Ownership passes to the database when addNode accepts. After a refusal the node is deleted
    // here, so a caller must go by the returned pointer and not by the one it passed in.
    if (!db->addNode(node)) {
        delete node;
        return nullptr;
    }
    return node;
}

// The same ownership rule as fileNode: accepted elements belong to the database, and a refused one
// no longer exists when this returns null.
IElement* fileElement(CFeWorkSpace* db, IElement* element)
{
    if (!db->addElement(element)) {
        delete element;
        return nullptr;
    }
    return element;
}

// Corner and mid-side positions of the face node arrays.
struct FaceLayout {
    // Side s runs from corner[s] to corner[(s + 1) % sides], with mid[s] between them, or -1 when
    // the side has no mid-side node.
    int sides;
    int corner[4];
    int mid[4];
};

// Turns a node count into positions in the node array. For 6 nodes the corners sit at 0, 2 and 4,
// so side 2 runs from node 4 back to node 0 with node 5 in the middle. The fourth entries of the
// three-sided layouts are fillers that a loop up to sides does not read.
bool faceLayout(int count, FaceLayout& layout)
{
    switch (count) {
    case 3: layout = {3, {0, 1, 2, 0}, {-1, -1, -1, -1}}; return true;
    case 4: layout = {4, {0, 1, 2, 3}, {-1, -1, -1, -1}}; return true;
    case 6: layout = {3, {0, 2, 4, 0}, {1, 3, 5, -1}}; return true;
    case 8: layout = {4, {0, 2, 4, 6}, {1, 3, 5, 7}}; return true;
    default: return false;
    }
}

}  // namespace

// Orders the remembered edges by id instead of by address, so the order is the same from run to
// run. Two edge objects with the same id count as one entry.
bool CFemFactory::ById::operator()(const IElementEdge* a, const IElementEdge* b) const
{
    return a->queryId() < b->queryId();
}

CFemFactory* CFemFactory::getInstance()
{
    // Allocation without exceptions means the answer can be null when memory runs out.
    if (!g_pzFemFactory)
        g_pzFemFactory = new (std::nothrow) CFemFactory();
    return g_pzFemFactory;
}

void CFemFactory::deleteInstance()
{
    // The global is cleared before the delete, so hasInstance already answers false while the
    // destructor runs.
    CFemFactory* pzOld = g_pzFemFactory;
    g_pzFemFactory = nullptr;
    delete pzOld;
}

bool CFemFactory::hasInstance()
{
    return g_pzFemFactory != nullptr;
}

// The remembered edges are plain pointers that the factory does not own; destroying the set leaves
// the edges themselves alone.
CFemFactory::~CFemFactory() = default;

// ---------------------------------------------------------------- nodes

INode* CFemFactory::createNode(double u, double v, IMeshGeometry* geometry)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // The id is settled before the node is constructed, so a lack of ids costs no allocation and
    // leaves nothing to undo.
    const int id = automaticNodeId(db);
    if (id < 0)
        return nullptr;
    return fileNode(db, new (std::nothrow) CNode(id, u, v, geometry));
}

INode* CFemFactory::createNodeWithId(int id, double u, double v, IMeshGeometry* geometry)
{
    CFeWorkSpace* db = database();
    // An id in use is refused, not answered with the node that holds it; createHardlineNode is the
    // creator that hands back an existing node.
    if (!db || db->findNode(id))
        return nullptr;
    return fileNode(db, new (std::nothrow) CNode(id, u, v, geometry));
}

INode* CFemFactory::createNodeWithIdAtPoint(int id, const double* point)
{
    CFeWorkSpace* db = database();
    if (!db || db->findNode(id))
        return nullptr;
    return fileNode(db, new (std::nothrow) CNode(id, point));
}

INode* CFemFactory::createNodeAtPoint(const double* point)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    const int id = automaticNodeId(db);
    if (id < 0)
        return nullptr;
    return fileNode(db, new (std::nothrow) CNode(id, point));
}

INode* CFemFactory::createDropMidNode(const double* point)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    const int id = automaticNodeId(db);
    if (id < 0)
        return nullptr;
    return fileNode(db, new (std::nothrow) CDropMidNode(id, point));
}

CHardlineNode* CFemFactory::createHardlineNode(int id, const double* point)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // A hardline node already filed under the id is returned as it is: the point passed in is not
    // compared with it or applied to it. For a node of another type the cast gives null.
    if (INode* existing = db->findNode(id))
        // A node of another kind keeps the id: the database holds one node
        // per id.
        return dynamic_cast<CHardlineNode*>(existing);
    auto* node = new (std::nothrow) CHardlineNode(id, point);
    // fileNode deletes a refused node, so the local pointer may be handed out only after its
    // answer is known. The detour also keeps the CHardlineNode type, which fileNode's return type
    // loses.
    return fileNode(db, node) ? node : nullptr;
}

IHardPoint* CFemFactory::createHardPointWithIds(int hostId, int nodeId, const double* point)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // Only a positive host id is looked up. With zero or a negative one there is nothing to match,
    // so repeated calls go on to make separate hard points.
    if (hostId > 0)
        if (IHardPoint* existing = db->findHardPoint(1, hostId))
            return existing;
    // Its node is filed under the node id, which must be free; and no
    // hard-point id may be left.
    const int id = db->queryNextHardPointId();
    if (id <= 0 || nodeId < 0 || db->findNode(nodeId))
        return nullptr;
    auto* hardPoint = new (std::nothrow) CHardPoint(id, hostId, nodeId, point);
    if (!hardPoint)
        return nullptr;
    if (!db->addHardPoint(hardPoint)) {
        // addHardPoint can refuse after the object has already been filed as a node. Then the node
        // table still points to it, and a delete would leave that entry dangling; it is deleted
        // here only when the table does not hold this very object. The cast to INode makes both
        // sides of the comparison the same base pointer.
        if (db->findNode(nodeId) != static_cast<INode*>(hardPoint))
            delete hardPoint;
        return nullptr;
    }
    return hardPoint;
}

IHardPoint* CFemFactory::createHardPoint(int hostId, const double* point)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // If the host id is already known, the existing hard point comes back and the node id asked
    // for here goes unused.
    return createHardPointWithIds(hostId, db->queryNextNodeId(), point);
}

ISoftPoint* CFemFactory::createSoftPoint(int softPointId, const double* point)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // Zero or less asks the database for an id. A positive id is looked up first, and a soft point
    // already filed under it is returned with its own position, whatever the point argument says.
    if (softPointId <= 0)
        softPointId = db->queryNextSoftPointId();
    else if (ISoftPoint* existing = db->findSoftPoint(softPointId))
        return existing;
    const int nodeId = db->queryNextNodeId();
    if (softPointId <= 0 || nodeId <= 0)
        return nullptr;
    auto* softPoint = new (std::nothrow) CSoftPoint(softPointId, nodeId, point);
    if (!softPoint)
        return nullptr;
    db->addSoftPoint(softPoint);
    return softPoint;
}

// ---------------------------------------------------------------- edges and faces

IElementEdge* CFemFactory::createElementEdge(INode* a, INode* b, INode* mid)
{
    CFeWorkSpace* db = database();
    // The middle node is optional, but when given it must differ from both ends.
    if (!a || !b || !db || a == b || (mid && (mid == a || mid == b)))
        return nullptr;
    // Edges register with their nodes, so when either end has no edges there can be no shared one
    // and the scan is skipped.
    if (a->queryNumElementEdges() > 0 && b->queryNumElementEdges() > 0) {
        // Nothing in the scan changes a's list: its end is read once.
        const auto end = a->endElementEdges();
        // An existing edge is returned unchanged: the middle node passed in is then ignored, and
        // the edge may run from b to a instead of from a to b.
        for (auto it = a->beginElementEdges(); it != end; ++it)
            if (*it && (*it)->hasNode(b))
                return *it;
    }
    // The edge registers with its nodes as it is made, so its id must be
    // good before: no edge id left means no edge.
    const int id = db->queryNextElementEdgeId();
    if (id <= 0)
        return nullptr;
    auto* edge = new (std::nothrow) CElementEdge(id, a, b, mid);
    if (!edge)
        return nullptr;
    db->addElementEdge(edge);
    return edge;
}

IElementEdge* CFemFactory::createElementEdgeFromPair(const NodePair& nodes)
{
    return createElementEdge(nodes.first, nodes.second, nullptr);
}

IElementFace* CFemFactory::findOrCreateElementFace(int count, INode* const* nodes)
{
    FaceLayout layout;
    // The order of the tests matters: faceLayout first limits the count to 3, 4, 6 or 8, and only
    // then does distinctNodes read that many entries.
    if (!nodes || !faceLayout(count, layout) || !distinctNodes(count, nodes))
        return nullptr;
    IElementEdge* edges[4] = {};
    bool allShared = true;
    for (int s = 0; s < layout.sides; ++s) {
        INode* a = nodes[layout.corner[s]];
        INode* b = nodes[layout.corner[(s + 1) % layout.sides]];
        INode* mid = layout.mid[s] >= 0 ? nodes[layout.mid[s]] : nullptr;
        // An edge made here stays filed even if a later side is refused. That does no harm to a
        // second attempt, which finds it again through the node's edge list.
        edges[s] = createElementEdge(a, b, mid);
        if (!edges[s])
            return nullptr;
        // A face over these nodes would be listed by its side edges. One side without faces, such
        // as an edge just made, therefore proves that the face is new and saves the search.
        allShared = allShared && edges[s]->queryNumElementFaces() > 0;
    }
    if (allShared) {
        // The first face, in the order the side edges list them, that every
        // side edge lists as many times as there are sides in all.
        for (int s = 0; s < layout.sides; ++s)
            for (IElementFace* face : edges[s]->queryElementFaceList()) {
                // For a quad the four side edges must together list the face four times. A
                // neighbour that shares one side is counted once and passed over; the face over
                // the same four corners is counted 1 + 1 + 1 + 1 = 4 and returned. The comparison
                // uses the edges, so the order and direction in which the nodes are given do not
                // matter.
                int uses = 0;
                for (int t = 0; t < layout.sides; ++t)
                    uses += static_cast<int>(std::count(edges[t]->queryElementFaceList().begin(),
                                                        edges[t]->queryElementFaceList().end(), face));
                if (uses == layout.sides)
                    return face;
            }
    }
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    const int id = db->queryNextElementFaceId();
    if (id <= 0)
        return nullptr;
    auto* face = new (std::nothrow) CElementFace(id, layout.sides, edges);
    if (!face)
        return nullptr;
    db->addElementFace(face);
    return face;
}

// ---------------------------------------------------------------- elements

IElement* CFemFactory::createShell(int id, bool automaticId, int count, INode* const* nodes)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // Asked before the face is built, so that running out of element ids leaves no new edges or
    // faces behind.
    if (automaticId) {
        id = automaticElementId(db);
        if (id < 0)
            return nullptr;
    }
    IElementFace* face = findOrCreateElementFace(count, nodes);
    if (!face)
        return nullptr;
    // A given id that is taken returns the shell that holds it, without comparing its nodes with
    // those passed in. If the holder is not a shell the cast gives null.
    if (!automaticId)
        if (IElement* existing = db->findElement(id))
            return dynamic_cast<CShellElement*>(existing);
    return fileElement(db, new (std::nothrow) CShellElement(id, face, count, nodes));
}

IElement* CFemFactory::createTriaWithId(int id, INode* const* nodes) { return createShell(id, false, 3, nodes); }
IElement* CFemFactory::createTria(INode* const* nodes) { return createShell(0, true, 3, nodes); }
IElement* CFemFactory::createQuadWithId(int id, INode* const* nodes) { return createShell(id, false, 4, nodes); }
IElement* CFemFactory::createQuad(INode* const* nodes) { return createShell(0, true, 4, nodes); }

IElement* CFemFactory::createSolid(int type, INode* const* nodes)
{
    CFeWorkSpace* db = database();
    // The argument 1 gives the number of nodes to read, and the caller's array must hold at least
    // that many. Testing them here stops a collapsed solid before it makes any faces.
    if (!db || !nodes || !distinctNodes(queryElementNodeCount(type, 1), nodes))
        return nullptr;
    const int id = automaticElementId(db);
    if (id < 0)
        return nullptr;
    IElementFace* faces[6] = {};
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    // Without an options object the solid is made with no element faces, the same as with the
    // switch off.
    const bool withFaces = options && options->isElementFaceSwitchOn();
    if (withFaces) {
        const int count = querySolidFaceCount(type);
        for (int f = 0; f < count; ++f) {
            int positions[8];
            const int n = querySolidFaceNodes(type, f, 1, positions);
            INode* faceNodes[4];
            // positions index into the solid's node array, so the face gets the same node objects
            // as the solid. faceNodes has four slots, so the first-order face counts asked for
            // here must not exceed four.
            for (int k = 0; k < n; ++k)
                faceNodes[k] = nodes[positions[k]];
            faces[f] = findOrCreateElementFace(n, faceNodes);
            if (!faces[f])
                return nullptr;
        }
    }
    CSolidElement* solid = nullptr;
    switch (type) {
    case QOR_TETRA: solid = new (std::nothrow) CTetra(id, nodes); break;
    case QOR_PYRAMID: solid = new (std::nothrow) CPyramid(id, nodes); break;
    case QOR_PENTA: solid = new (std::nothrow) CPenta(id, nodes); break;
    case QOR_HEXA: solid = new (std::nothrow) CHexa(id, nodes); break;
    default: return nullptr;
    }
    if (!solid)
        return nullptr;
    // The faces are attached before filing, so the database receives a solid that is already
    // complete.
    if (withFaces)
        solid->setElementFaces(faces);
    return fileElement(db, solid);
}

IElement* CFemFactory::createTetra(INode* const* nodes) { return createSolid(QOR_TETRA, nodes); }

size_t CFemFactory::createNodesAtPoints(size_t count, const double* xyz, INode** out)
{
    CFeWorkSpace* db = database();
    if (!db || !xyz || !out || count == 0)
        return 0;
    const int first = automaticNodeId(db);
    // Checks the last id of the whole batch before making anything. With first 2147483647 a count
    // of 1 passes and a count of 2 is refused; the 64-bit sum keeps the test itself from wrapping
    // in int.
    if (first < 0 || static_cast<uint64_t>(first) + count - 1 > static_cast<uint64_t>(INT32_MAX))
        return 0;
    for (size_t i = 0; i < count; ++i) {
        // The ids are first, first + 1 and so on without asking again, so no other node may take
        // an id from this range while the loop runs.
        INode* node = fileNode(db, new (std::nothrow) CNode(first + static_cast<int>(i), xyz + 3 * i));
        // The nodes before i stay filed and stay in out; the entries from i on are not written.
        if (!node)
            return i;
        out[i] = node;
    }
    return count;
}

size_t CFemFactory::createTetras(size_t count, const int32_t* corners, INode* const* table, IElement** out)
{
    CFeWorkSpace* db = database();
    if (!db || !corners || !table || !out || count == 0)
        return 0;
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    // With faces on, neighbouring tetrahedra must find each other's faces, which createSolid does.
    // It also asks for a new id each time, so this way does not need the range check made below.
    if (options && options->isElementFaceSwitchOn()) {
        for (size_t t = 0; t < count; ++t) {
            INode* nodes[4];
            // Tetrahedron 2 reads corners[8] to corners[11]. Those values are positions in table,
            // not node ids, and are not range checked here.
            for (int k = 0; k < 4; ++k)
                nodes[k] = table[corners[4 * t + static_cast<size_t>(k)]];
            if (!(out[t] = createSolid(QOR_TETRA, nodes)))
                return t;
        }
        return count;
    }
    const int first = automaticElementId(db);
    // The same whole-batch test as in createNodesAtPoints: no tetrahedron is made unless the last
    // id fits in an int.
    if (first < 0 || static_cast<uint64_t>(first) + count - 1 > static_cast<uint64_t>(INT32_MAX))
        return 0;
    for (size_t t = 0; t < count; ++t) {
        INode* nodes[4];
        for (int k = 0; k < 4; ++k)
            nodes[k] = table[corners[4 * t + static_cast<size_t>(k)]];
        // createSolid is bypassed on this path, so its node test has to be repeated here.
        if (!distinctNodes(4, nodes))
            return t;
        CSolidElement* solid = new (std::nothrow) CTetra(first + static_cast<int>(t), nodes);
        if (!solid || !(out[t] = fileElement(db, solid)))
            return t;
    }
    return count;
}
IElement* CFemFactory::createPyramid(INode* const* nodes) { return createSolid(QOR_PYRAMID, nodes); }
IElement* CFemFactory::createPenta(INode* const* nodes) { return createSolid(QOR_PENTA, nodes); }
IElement* CFemFactory::createHexa(INode* const* nodes) { return createSolid(QOR_HEXA, nodes); }

int CFemFactory::createSolidElementFaces(IElement* element)
{
    // A null element or one that is not a solid gives null from the cast and ends in the answer 0.
    auto* solid = dynamic_cast<CSolidElement*>(element);
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (!solid || !options || !options->isElementFaceSwitchOn())
        return 0;
    IElementFace* faces[6] = {};
    const int count = querySolidFaceCount(solid->queryShape());
    for (int f = 0; f < count; ++f) {
        // Eight slots are the largest face findOrCreateElementFace accepts, which leaves room for
        // corners and mid-side nodes together.
        INode* faceNodes[8] = {};
        const int n = solid->queryFaceNodes(f, 0, faceNodes);
        faces[f] = findOrCreateElementFace(n, faceNodes);
        if (!faces[f])
            return 0;
    }
    // The faces are set in one go after the loop, so a refused face leaves the solid's own face
    // set as it was.
    solid->setElementFaces(faces);
    return 1;
}

IElement* CFemFactory::createBeam(const NodePair& nodes)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    const int id = automaticElementId(db);
    if (id < 0)
        return nullptr;
    IElementEdge* edge = createElementEdgeFromPair(nodes);
    if (!edge || edge->queryNumElementFaces() == 0)
        return nullptr;
    IElementFace* face = nullptr;
    // A face with a single edge is the kind made below for a beam, so an existing one is reused
    // instead of filing another on the same edge. Faces with more edges belong to other elements
    // and are passed over.
    for (IElementFace* candidate : edge->queryElementFaceList())
        if (candidate && candidate->queryNumElementEdges() == 1) {
            face = candidate;
            break;
        }
    if (!face) {
        const int faceId = db->queryNextElementFaceId();
        if (faceId <= 0)
            return nullptr;
        // The constructor takes an array of edges; the address of the one pointer serves as an
        // array of length 1.
        auto* made = new (std::nothrow) CElementFace(faceId, 1, &edge);
        if (!made)
            return nullptr;
        db->addElementFace(made);
        face = made;
    }
    INode* pair[2] = {nodes.first, nodes.second};
    return fileElement(db, new (std::nothrow) CBeamElement(id, face, pair));
}

// ---------------------------------------------------------------- node lines and memory

INodeLine* CFemFactory::createNodeLine(int id)
{
    CFeWorkSpace* db = database();
    if (!db)
        return nullptr;
    // A positive id already in use returns the existing line. Zero or less asks the database, and
    // the test below also catches a database that has no id left.
    if (id > 0) {
        if (INodeLine* existing = db->findNodeLine(id))
            return existing;
    } else {
        id = db->queryNextNodeLineId();
    }
    if (id <= 0)
        return nullptr;
    auto* line = new (std::nothrow) CNodeLine(id);
    if (!line)
        return nullptr;
    db->addNodeLine(line);
    return line;
}

void CFemFactory::rememberElementEdge(IElementEdge* edge)
{
    // Stores a pointer without taking ownership. Later insertions compare ids by reading the
    // stored edges, so a remembered edge must stay alive until the set is cleared.
    if (edge)
        m_zRemembered.insert(edge);
}

// Clearing removes the pointers without reading or deleting the edges.
void CFemFactory::forgetRememberedElementEdges() { m_zRemembered.clear(); }

AOrphanElementPatch* CFemFactory::createOrphanElementPatch(
    int patchId, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity,
    int nodeCount, const int* nodeIds, const double* coordinates, const std::unordered_map<int, int>* nodeIndexMap,
    const std::unordered_map<int, int>* nodeIdMap, const std::unordered_map<int, int>* elementIndexMap,
    const std::unordered_map<int, int>* elementIdMap, const QOR_TzLocalRemeshMeshDefinition& definition,
    const QOR_TzLocalMappedHoleData& holeData, const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges)
{
    // The constructor may throw as well as the allocation, so plain new inside a catch-all covers
    // both; new with nothrow would cover only the allocation.
    try {
        return new AOrphanElementPatch(patchId, elementCount, elementIds, nodesPerElement, connectivity, nodeCount,
                                       nodeIds, coordinates, nodeIndexMap, nodeIdMap, elementIndexMap, elementIdMap,
                                       definition, holeData, frozenEdges);
    } catch (...) {
        return nullptr;
    }
}
