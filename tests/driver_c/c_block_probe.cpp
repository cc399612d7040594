// A look into the library from the C programs that check multiblock runs:
// whether the mesh face of a face id ended cut into blocks.  No host can
// ask this; the programs use it to tell a decomposed face from a whole one.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IElement.h"
#include "INode.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "c_block_probe.h"
#include "qorFaceEntityLists.h"

// Read-only questions about one mesh face, put to the library by C test programs through plain
// integer functions. Each call starts afresh: it takes the workspace singleton, looks the face up
// by id and answers -1 when the workspace or the face is missing, which keeps 0 free as a real
// count. Most probes then walk the face's virtual faces, the blocks, and either ask them for their
// kind or status or compare their elements with those the face holds now. Nothing is kept between
// calls, so an answer describes the face as it stands at that moment.
extern "C" int qorprobeIsFaceBlockDecomposed(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    return face->isBlockDecomposed() ? 1 : 0;
}

extern "C" int qorprobeCountRingBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    // A negative or zero count gives an empty vector, so the fill call is skipped, the loop does
    // not run and the answer is 0.
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        face->getVirtualFaces(blocks.data());
    int rings = 0;
    // All three tests must hold: a box-with-hole block that is flagged as boolean, or whose loop
    // count is not 2, is left out.
    for (IMeshFace* block : blocks)
        if (block != nullptr && block->isBoxWithHole() && !block->isBoxWithHoleBoolean() && block->queryNumLoops() == 2)
            ++rings;
    return rings;
}

extern "C" int qorprobeCountBlockElements(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 0;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    face->getVirtualFaces(blocks.data());
    std::vector<IElement*> own(static_cast<size_t>(std::max(face->queryNumElements(), 0)), nullptr);
    // The buffer gets its size before the call because getElements writes through a raw pointer;
    // afterwards it takes the length the call returned, with a negative result read as zero.
    if (!own.empty())
        own.resize(static_cast<size_t>(std::max(face->getElements(own.data()), 0)));
    const std::unordered_set<IElement*> inFace(own.begin(), own.end());
    // Later face passes (quality splits) may replace block elements: only
    // those still in the face count, compared by address.
    int sum = 0;
    std::vector<IElement*> elements;
    for (IMeshFace* block : blocks) {
        const int count = block != nullptr ? block->queryNumElements() : 0;
        // One empty or null block settles the answer for the whole face: with blocks of 6 and 0
        // elements the result is 0, not 6. The other element probes merely skip such a block.
        if (count <= 0)
            return 0;
        elements.assign(static_cast<size_t>(count), nullptr);
        elements.resize(static_cast<size_t>(std::max(block->getElements(elements.data()), 0)));
        for (IElement* element : elements)
            sum += inFace.count(element) != 0 ? 1 : 0;
    }
    return sum;
}

// Works block by block: drop blocks with replaced elements, rebuild the boundary from the element
// sides, and add the block's triangles only if that boundary has an even number of segments.
extern "C" int qorprobeCountTrianglesOfEvenBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 0;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    // The clamp to 0..n means this resize can only shorten the list, so the loop never runs over
    // more entries than were asked for.
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    std::vector<IElement*> own(static_cast<size_t>(std::max(face->queryNumElements(), 0)), nullptr);
    if (!own.empty())
        own.resize(static_cast<size_t>(std::max(face->getElements(own.data()), 0)));
    const std::unordered_set<IElement*> inFace(own.begin(), own.end());
    int triangles = 0;
    std::vector<IElement*> elements;
    std::map<std::pair<INode*, INode*>, int> uses;
    for (IMeshFace* block : blocks) {
        const int count = block != nullptr ? block->queryNumElements() : 0;
        if (count <= 0)
            continue;
        elements.assign(static_cast<size_t>(count), nullptr);
        elements.resize(static_cast<size_t>(std::max(block->getElements(elements.data()), 0)));
        // A block an element of which a face pass replaced (compared by
        // address only) no longer shows its boundary: not judged.
        bool intact = true;
        // This must come before the node queries below: the set lookup uses only the address,
        // while queryNumKeyNodes goes through the pointer, which may be stale once an element has
        // been replaced.
        for (IElement* element : elements)
            intact = intact && inFace.count(element) != 0;
        if (!intact)
            continue;
        // The block's boundary segments are the element sides used once.
        uses.clear();
        int blockTriangles = 0;
        for (IElement* element : elements) {
            INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            const int k = element->queryNumKeyNodes();
            // The node count is tested first, so queryKeyNodes is called only for three or four
            // nodes, which is what the array of four can hold.
            if ((k != 3 && k != 4) || element->queryKeyNodes(nodes) != k)
                continue;
            blockTriangles += k == 3 ? 1 : 0;
            for (int j = 0; j < k; ++j) {
                INode* a = nodes[j];
                INode* b = nodes[(j + 1) % k];
                // Neighbouring elements may run along a shared side in opposite directions;
                // ordering the two addresses gives both the same key, so an inner side reaches 2
                // and a boundary side stays at 1.
                ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            }
        }
        int boundary = 0;
        for (const auto& use : uses)
            boundary += use.second == 1 ? 1 : 0;
        // Two triangles sharing a side have 6 sides, 2 of them on the shared one, so the boundary
        // is 4 and both count. A triangle beside a quadrilateral leaves 7 - 2 = 5, odd, where at
        // least one triangle is unavoidable, so nothing is added.
        if (boundary % 2 == 0)
            triangles += blockTriangles;
    }
    return triangles;
}

extern "C" int qorprobeCountBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    // A negative count is raised to 0 so that -1 keeps its single meaning of no such face.
    return face != nullptr ? std::max(face->queryNumVirtualFaces(), 0) : -1;
}

extern "C" int qorprobeCountSplitEdges(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    return face != nullptr ? std::max(face->queryNumVirtualEdges(), 0) : -1;
}

// Recognises a grid from connectivity alone, without coordinates: it counts how many elements use
// each side and each node, then checks the node counts against the pattern of a rectangular grid.
extern "C" int qorprobeCountGridBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 0;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    std::vector<IElement*> own(static_cast<size_t>(std::max(face->queryNumElements(), 0)), nullptr);
    if (!own.empty())
        own.resize(static_cast<size_t>(std::max(face->getElements(own.data()), 0)));
    const std::unordered_set<IElement*> inFace(own.begin(), own.end());
    int grids = 0;
    std::vector<IElement*> elements;
    std::map<std::pair<INode*, INode*>, int> uses;
    std::map<INode*, int> valence;
    std::unordered_set<INode*> onBoundary;
    for (IMeshFace* block : blocks) {
        const int count = block != nullptr ? block->queryNumElements() : 0;
        if (count <= 0)
            continue;
        elements.assign(static_cast<size_t>(count), nullptr);
        elements.resize(static_cast<size_t>(std::max(block->getElements(elements.data()), 0)));
        uses.clear();
        valence.clear();
        onBoundary.clear();
        // Starts false when getElements returned nothing, since an empty block would otherwise
        // pass the element loop unchallenged.
        bool grid = !elements.empty();
        for (IElement* element : elements) {
            INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            // The order of the tests matters: membership is checked by address first, and only an
            // element still in the face is asked for its nodes.
            if (inFace.count(element) == 0 || element->queryNumKeyNodes() != 4 || element->queryKeyNodes(nodes) != 4) {
                grid = false;
                break;
            }
            for (int j = 0; j < 4; ++j) {
                INode* a = nodes[j];
                INode* b = nodes[(j + 1) % 4];
                ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
                // Each node is the start of exactly one side per element, so counting only the
                // start node adds one per element.
                ++valence[a];
            }
        }
        if (!grid)
            continue;
        for (const auto& use : uses)
            if (use.second == 1) {
                onBoundary.insert(use.first.first);
                onBoundary.insert(use.first.second);
            }
        // A structured grid: four corners in one element, the other
        // boundary nodes in two, every inner node in four.
        int corners = 0;
        // For 2 by 3 quadrilaterals there are 12 nodes: 4 corners used once, 6 boundary nodes used
        // twice and 2 inner nodes used four times, together 24 = 6 * 4. An L of three
        // quadrilaterals fails, as its inward corner is used three times.
        for (const auto& node : valence) {
            const bool boundary = onBoundary.count(node.first) != 0;
            if (boundary && node.second == 1)
                ++corners;
            else if ((boundary && node.second != 2) || (!boundary && node.second != 4))
                grid = false;
        }
        // The corner count is still needed: a closed ring of quadrilaterals can satisfy every node
        // test, yet has no corners.
        if (grid && corners == 4)
            ++grids;
    }
    return grids;
}

extern "C" int qorprobeCountMapStatusBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 0;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    return static_cast<int>(std::count_if(blocks.begin(), blocks.end(),
                                          [](IMeshFace* block) { return block != nullptr && block->queryMeshType() == 4; }));
}

extern "C" int qorprobeCountMarkedMapBlocks(int faceId, int* withCorners)
{
    // Cleared before the early returns, so the caller reads 0 even when the face is missing or has
    // no blocks.
    if (withCorners != nullptr)
        *withCorners = 0;
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    if (n <= 0)
        return 0;
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n), nullptr);
    blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, n)));
    int marked = 0;
    for (IMeshFace* block : blocks) {
        if (block == nullptr || block->queryMeshType() != 4)
            continue;
        // A piece of a split edge keeps no mark of its own.
        bool all = true;
        // A null, frozen or split-piece edge passes without a mark; one other edge whose uniform
        // spacing is not 1 disqualifies the block. A block that lists no edges counts as marked.
        for (IMeshEdge* edge : qorFaceLists::edges(block))
            all = all && (edge == nullptr || edge->isFrozen() || edge->isSubEdge() || edge->queryUniformSpacing() == 1);
        marked += all ? 1 : 0;
        int64_t u[6], v[6];
        // Only the returned corner count is used; the u and v values are not read here.
        const int corners = block->queryMappedBoundary(u, v);
        // Counted whether or not the block was marked, so this can exceed the return value: two
        // status 4 blocks with four corners each, one having an unmarked edge, give 2 here and 1
        // as the result.
        if (withCorners != nullptr && (corners == 3 || corners == 4))
            ++*withCorners;
    }
    return marked;
}
