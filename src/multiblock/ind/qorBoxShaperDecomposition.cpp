// The box shaper's cut of a face into ring faces, touch-point box faces
// and the remainder, and the box-side blocks of boxes anchored on the
// face boundary.
#include "qorBoxShaperDecomposition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "CBoxCorner.h"
#include "CBoxShaper.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CMeshRepairEdge.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "PlanarDebugDisplay.h"
#include "mutPolygonOrientation.h"
#include "qorBoxShaperFace.h"
#include "qorDecompositionEntities.h"
#include "qorEdgePointVertex.h"
#include "qorEdgeSoftPointSplitting.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorGeometryOnFace.h"
#include "qorMultiblockDecomposition.h"
#include "qorRetiredVirtualEdges.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kSizeFloor = 1.1920928955078125e-7;  // 2^-23
constexpr double kCornerFloor = 2.220446049250313e-16;

double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return std::isfinite(size) ? size : 0.0;
}

// Nearest whole count, an exact half going down; huge ratios are capped.
int roundHalfDown(double q)
{
    q = std::min(q, 1e9);
    const double below = std::floor(q);
    return static_cast<int>(q - below > 0.5 ? below + 1.0 : below);
}

std::vector<IMeshEdge*> loopEdges(IMeshLoop* loop)
{
    const int n = loop != nullptr ? loop->queryNumEdges() : 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

bool hasBox(IMeshLoop* loop)
{
    double corners[8];
    return loop != nullptr && loop->getHoleBoxCorners(corners) == 0;
}

// Copies of the corner records of a box (the box record owns its records,
// so two loops never share one).
void copyCornerRecords(IMeshLoop* from, IMeshLoop* to)
{
    CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
    if (from->getHoleBoxLinks(links) != 0)
        return;
    CBoxCorner* copies[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < 4; ++k) {
        if (links[k] == nullptr)
            continue;
        for (int j = 0; j < k && copies[k] == nullptr; ++j)
            if (links[j] == links[k])
                copies[k] = copies[j];
        if (copies[k] != nullptr)
            continue;
        auto* copy = new CBoxCorner();
        copy->m_nEdgeId = links[k]->m_nEdgeId;
        copy->m_nVertexId = links[k]->m_nVertexId;
        copy->m_nReserved = links[k]->m_nReserved;
        copy->m_dU = links[k]->m_dU;
        copy->m_dV = links[k]->m_dV;
        copy->m_dX = links[k]->m_dX;
        copy->m_dY = links[k]->m_dY;
        copy->m_dZ = links[k]->m_dZ;
        copy->m_pzLink = links[k]->m_pzLink;
        copies[k] = copy;
    }
    to->setHoleBoxLinks(copies);
}

// The loop's box, its counts and its corner records on the copy, which
// stands at position index among the new face's loops.
void carryBox(IMeshLoop* from, IMeshLoop* to, int index)
{
    double corners[8];
    if (from->getHoleBoxCorners(corners) != 0)
        return;
    to->setHoleBox(corners, index + 1, index);
    copyCornerRecords(from, to);
    int a = 0, b = 0;
    from->getHoleBoxPair(&a, &b);
    to->setHoleBoxPair(a, b);
}

// A copy of the loop with its whole box record (for a face that replaces
// the one holding the loop).
CMeshLoop* copyLoopWithBox(IMeshFace* face, IMeshLoop* loop)
{
    CMeshLoop* copy = copyFaceLoop(face, loop, false);
    if (copy == nullptr)
        return nullptr;
    double corners[8];
    if (loop->getHoleBoxCorners(corners) == 0) {
        std::vector<int> ids;
        loop->getHoleBoxIds(ids);
        copy->setHoleBox(corners, static_cast<int>(ids.size()), 0);
        for (int id : ids)
            copy->appendHoleBoxId(id);
        copyCornerRecords(loop, copy);
        int a = 0, b = 0;
        loop->getHoleBoxPair(&a, &b);
        copy->setHoleBoxPair(a, b);
    }
    if (loop->isOuterLoop())
        copy->setOuterLoop(1);
    return copy;
}

// Takes a virtual face off the face's list and deletes it (its loops go
// with it); the edges it bounds forget it first.
void discardVirtualFace(IMeshFace* face, IMeshFace* block)
{
    if (block == nullptr)
        return;
    face->removeVirtualFace(block);
    std::vector<IMeshEdge*> edges;
    block->getEdgeVector(edges);
    for (IMeshEdge* edge : edges)
        if (edge != nullptr)
            edge->removeFace(block);
    delete block;
}

// Split edges that no block of the face uses leave its split-edge list;
// the face keeps them alive (their vertices may still name them).
void retireUnusedSplitEdges(IMeshFace* face)
{
    const int n = face->queryNumVirtualEdges();
    if (n <= 0)
        return;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
    const int m = face->queryNumVirtualFaces();
    std::vector<IMeshFace*> blocks(static_cast<size_t>(m > 0 ? m : 0), nullptr);
    if (m > 0)
        blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0, m)));
    std::vector<IMeshFace*> users;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        edge->queryFaces(users);
        bool used = false;
        for (IMeshFace* user : users)
            used = used || std::find(blocks.begin(), blocks.end(), user) != blocks.end();
        if (!used)
            qorRetireVirtualEdge(face, edge);
    }
}

// Loops made by a step and not yet handed to a face: deleted unless taken.
class PendingLoops {
public:
    ~PendingLoops()
    {
        for (IMeshLoop* loop : m_zLoops)
            delete loop;
    }
    IMeshLoop* add(IMeshLoop* loop)
    {
        if (loop == nullptr)
            throw 1;
        m_zLoops.push_back(loop);
        return loop;
    }
    // The loops now belong to a face.
    void release(int count, IMeshLoop* const* loops)
    {
        for (int i = 0; i < count; ++i)
            m_zLoops.erase(std::remove(m_zLoops.begin(), m_zLoops.end(), loops[i]), m_zLoops.end());
    }
    void drop(IMeshLoop* loop)
    {
        m_zLoops.erase(std::remove(m_zLoops.begin(), m_zLoops.end(), loop), m_zLoops.end());
        delete loop;
    }

private:
    std::vector<IMeshLoop*> m_zLoops;
};

IMeshFace* makeBlock(CMeshGeomFactory* factory, IMeshFace* face, int count, IMeshLoop* const* loops,
                     PendingLoops& pending)
{
    IMeshFace* block = factory->createMeshVirtualFace(face, count, loops, 1);
    if (block != nullptr)
        pending.release(count, loops);
    return block;
}

// The ring's element count along the hole: loop length over the loop's
// element size (the face's when missing); -1 when both are missing.
int ringElementCount(IMeshFace* face, IMeshLoop* hole)
{
    double g = hole->queryHostSize();
    if (!(g > kSizeFloor))
        g = elementSizeOf(face);
    if (!(g > kSizeFloor))
        return -1;
    const double q = hole->queryLength() / g;
    if (!(q >= 0.0) || !std::isfinite(q))
        return -1;
    return roundHalfDown(q);
}

// The ring face over the box loop and a copy of the hole, with its
// template values; null when no face could be made (the copy then goes).
IMeshFace* makeRingFace(CBoxShaper* shaper, CMeshGeomFactory* factory, IMeshFace* face, IMeshLoop* hole,
                        IMeshLoop* box, const MappedHoleControl* control, PendingLoops& pending)
{
    IMeshLoop* holeCopy = pending.add(copyFaceLoop(face, hole, false));
    // The hole copy keeps the hole's box, so that the ring's hole is known
    // as a mapped hole with its box by the boundary seeding.
    carryBox(hole, holeCopy, 1);
    IMeshLoop* loops[2] = {box, holeCopy};
    IMeshFace* ring = makeBlock(factory, face, 2, loops, pending);
    if (ring == nullptr) {
        pending.drop(holeCopy);
        return nullptr;
    }
    ring->setBoxWithHole();
    int type = 0, a = 0, b = 0;
    shaper->chooseHoleTemplate(face, hole, &type, &a, &b, control);
    const int count = ringElementCount(face, hole);
    if (count < 0)
        throw 1;
    int values[6];
    const int kind = control != nullptr ? control->controlKind : 0;
    const int controlCount = control != nullptr ? control->hostValue : 0;
    boxRingParameters(count, type, kind, controlCount, values);
    ring->setShaperValues(values);
    return ring;
}

bool touchPointHasNonZeroBox(IMeshFace* face, const std::vector<int>& ids)
{
    for (int id : ids) {
        double box[8];
        if (qorBoxShaperFace::getTouchPointBox(face, id, box) != 0)
            continue;
        for (double c : box)
            if (std::fabs(c) > kCornerFloor)
                return true;
    }
    return false;
}

// The outer loop's cluster points as two arrays.
void outerPolygon(IMeshLoop* outer, std::vector<double>& u, std::vector<double>& v)
{
    qorBoxShaperFace::clusterPoints(outer, u, v);
}

void rebuildClusters(IMeshFace* face, double size)
{
    clearFaceLoopPointClusters(face);
    const int rc = buildFaceLoopPointClusters(face, size / 10.0);
    if (rc != 0)
        throw rc;
}

// The failure clean-up of the two entries.  The blocks go first: they
// leave the edges they bound before the split edges are deleted.
void undoDecomposition(IMeshFace* face)
{
    face->deleteVirtualFaces();
    IMeshFace* faces[1] = {face};
    discardFaceSplitEdges(1, faces);
    face->clearVirtualEdges();
    clearFaceLoopPointClusters(face);
}

}  // namespace

void boxRingParameters(int elementCount, int templateType, int controlKind, int controlCount, int values[6])
{
    auto isOneOf = [templateType](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), templateType) != types.end();
    };
    int a = isOneOf({1, 2, 9, 10, 11, 14, 15, 20}) ? 1 : 2;
    int b = isOneOf({1, 7, 10, 12, 16, 17, 18, 20}) ? 1 : 2;
    if (templateType > 20)
        a = b = 2;
    int count = 0;
    if (controlKind == 4) {
        a = 3;
        b = (elementCount / 2) % 2 == 0 ? 1 : 2 + elementCount % 2;
        count = controlCount >= 1 ? controlCount : 0;
    }
    values[0] = elementCount;
    values[1] = a;
    values[2] = b;
    values[3] = 1;
    values[4] = templateType;
    values[5] = count;
}

CMeshLoop* copyFaceLoop(IMeshFace* /*face*/, IMeshLoop* loop, bool reverse)
{
    if (loop == nullptr)
        return nullptr;
    CMeshLoop* copy = nullptr;
    try {
        const int n = loop->queryNumEdges();
        if (n <= 0)
            return nullptr;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        std::vector<int> senses(static_cast<size_t>(n), 1);
        const int got = std::clamp(loop->getEdgesAndSenses(edges.data(), senses.data()), 0, n);
        if (got <= 0)
            return nullptr;
        if (reverse)
            for (int& s : senses)
                s = -s;
        copy = new CMeshLoop(got, edges.data(), senses.data());
        // The corner records and counts only land on a loop that has a box
        // record; a fresh copy has none (callers carry the box themselves).
        for (int i = 0; i < got; ++i) {
            IMeshEdge* edge = edges[static_cast<size_t>(i)];
            if (edge == nullptr || edge->queryHostIntervals() <= 0 || !edge->hasHostElementSize())
                continue;
            const double own = loop->queryElementSize();
            copy->setElementSize(own > kSizeFloor ? own : edge->queryHostSize());
            break;
        }
        return copy;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        delete copy;
        return nullptr;
    }
}

int discardFaceSplitEdges(int faceCount, IMeshFace** faces)
{
    try {
        for (int i = 0; i < faceCount && faces != nullptr; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->isBlockDecomposed() || face->queryNumVirtualEdges() == 0)
                continue;
            face->deleteVirtualEdges();
            CUtilMeshFace::deleteSoftPoints(face);
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

bool loopHasAnchoredBoxCorners(IMeshLoop* loop)
{
    CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
    if (loop == nullptr || loop->getHoleBoxLinks(links) != 0)
        return false;
    for (CBoxCorner* link : links)
        if (link != nullptr && (link->m_nEdgeId > 0 || link->m_nVertexId > 0))
            return true;
    return false;
}

bool touchPointHasBox(IMeshFace* face, int touchPointId)
{
    if (face == nullptr || !qorRunState::isBoxImprintingActive())
        return false;
    double box[8];
    if (qorBoxShaperFace::getTouchPointBox(face, touchPointId, box) != 0)
        return false;
    const double u[4] = {box[0], box[2], box[4], box[6]};
    const double v[4] = {box[1], box[3], box[5], box[7]};
    return std::fabs(signedPolygonArea2D(4, u, v, 1)) > kCornerFloor;
}

int boxShaperShapeFlaggedFace(CBoxShaper* shaper, IMeshFace* face)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr || shaper == nullptr || face == nullptr)
        return 1;
    const int touchCount = face->queryNumShaperEntries();
    if (touchCount < 1)
        return 0;
    try {
        PendingLoops pending;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const int L0 = static_cast<int>(loops.size());
        std::vector<int> ids;
        std::vector<double> centres;
        qorBoxShaperFace::getTouchPoints(face, ids, centres);
        bool hasCounts = false;
        for (IMeshLoop* loop : loops)
            hasCounts = hasCounts || (loop != nullptr && loop->hasEdgeWithHostIntervals());
        if (!touchPointHasNonZeroBox(face, ids) && !hasCounts)
            return 0;

        const double s = elementSizeOf(face);
        rebuildClusters(face, s);
        std::vector<IMeshLoop*> newLoops;
        newLoops.reserve(static_cast<size_t>(L0 + touchCount));
        IMeshLoop* outerCopy = nullptr;
        std::vector<double> u, v;
        int rings = 0, touchBlocks = 0;
        for (int I = 0; I < L0; ++I) {
            IMeshLoop* loop = loops[static_cast<size_t>(I)];
            if (loop == nullptr)
                throw 1;
            if (loop->isOuterLoop()) {
                outerPolygon(loop, u, v);
                outerCopy = pending.add(copyFaceLoop(face, loop, false));
                outerCopy->setOuterLoop(1);
                continue;
            }
            if (loop->hasEdgeWithHostIntervals() && !hasBox(loop)) {
                CMeshLoop* box = buildBoxLoopAroundHole(shaper, face, loop, L0, I, static_cast<int>(u.size()),
                                                        u.data(), v.data());
                if (box != nullptr) {
                    pending.add(box);
                    MappedHoleControl control{};
                    const MappedHoleControl* record = loop->getMappedHoleControl(&control) ? &control : nullptr;
                    if (makeRingFace(shaper, factory, face, loop, box, record, pending) != nullptr) {
                        newLoops.push_back(pending.add(copyFaceLoop(face, box, false)));
                        ++rings;
                        continue;
                    }
                    pending.drop(box);
                }
            }
            newLoops.push_back(pending.add(copyFaceLoop(face, loop, false)));
        }
        for (int id : ids) {
            if (!touchPointHasBox(face, id))
                continue;
            IMeshLoop* box = shaper->createTouchPointLoop(face, id, static_cast<int>(u.size()), u.data(), v.data());
            if (box == nullptr)
                continue;
            pending.add(box);
            IMeshLoop* one[1] = {box};
            IMeshFace* block = makeBlock(factory, face, 1, one, pending);
            if (block == nullptr) {
                pending.drop(box);
                continue;
            }
            block->setBoxAroundTouchPoint();
            newLoops.push_back(pending.add(copyFaceLoop(face, box, false)));
            ++touchBlocks;
        }
        if (rings == 0 && touchBlocks == 0)
            throw 1;
        if (outerCopy == nullptr)
            throw 1;
        newLoops.push_back(outerCopy);
        if (static_cast<int>(newLoops.size()) != L0 + touchBlocks)
            throw 1;
        IMeshFace* remainder = makeBlock(factory, face, static_cast<int>(newLoops.size()), newLoops.data(), pending);
        if (remainder == nullptr)
            throw 1;
        remainder->setBoxWithHoleBoolean(true);
        clearFaceLoopPointClusters(face);
        face->setBlockDecomposed(1);
        if (rings > 0)
            face->setBoxWithHole();
        if (touchBlocks > 0)
            face->setBoxAroundTouchPoint();
        (void)qorSmartBoundarySeeder::buildBoundaryContourLoops(face);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        undoDecomposition(face);
        return 1;
    }
}

int boxShaperShapeFace(CBoxShaper* shaper, IMeshFace* face)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr || shaper == nullptr || face == nullptr)
        return 1;
    try {
        PendingLoops pending;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        const int L0 = static_cast<int>(loops.size());
        int boxed = 0;
        for (IMeshLoop* loop : loops)
            boxed += hasBox(loop) ? 1 : 0;
        if (boxed == 0)
            return 0;
        const double s = elementSizeOf(face);
        rebuildClusters(face, s);
        std::vector<IMeshLoop*> newLoops;
        newLoops.reserve(static_cast<size_t>(L0));
        IMeshLoop* outerCopy = nullptr;
        std::vector<double> u, v;
        int rings = 0, anchored = 0;
        bool kind4Box = false;
        for (int I = 0; I < L0; ++I) {
            IMeshLoop* loop = loops[static_cast<size_t>(I)];
            if (loop == nullptr)
                throw 1;
            if (loop->isOuterLoop()) {
                outerPolygon(loop, u, v);
                outerCopy = pending.add(copyFaceLoop(face, loop, false));
                outerCopy->setOuterLoop(1);
                continue;
            }
            if (!loop->hasEdgeWithHostIntervals()) {
                newLoops.push_back(pending.add(copyFaceLoop(face, loop, false)));
                continue;
            }
            bool wantRing = false;
            if (loopHasAnchoredBoxCorners(loop))
                ++anchored;
            else
                wantRing = hasBox(loop);
            if (wantRing) {
                std::vector<int> list;
                loop->getHoleBoxIds(list);
                for (size_t k = 0; k < list.size(); ++k)
                    if (static_cast<int>(k) != I && list[k] > 0)
                        wantRing = false;
            }
            CMeshLoop* box = nullptr;
            if (wantRing)
                box = buildBoxLoopAroundHole(shaper, face, loop, L0, I, static_cast<int>(u.size()), u.data(),
                                             v.data());
            if (box != nullptr) {
                pending.add(box);
                MappedHoleControl control{};
                const MappedHoleControl* record = loop->getMappedHoleControl(&control) ? &control : nullptr;
                if (record != nullptr && record->controlKind == 4)
                    kind4Box = true;
                if (makeRingFace(shaper, factory, face, loop, box, record, pending) != nullptr) {
                    newLoops.push_back(pending.add(copyFaceLoop(face, box, false)));
                    ++rings;
                    continue;
                }
                pending.drop(box);
            }
            IMeshLoop* copy = pending.add(copyFaceLoop(face, loop, false));
            const int P = static_cast<int>(newLoops.size());
            carryBox(loop, copy, P);
            newLoops.push_back(copy);
        }
        if (rings == 0 && anchored == 0)
            throw 1;
        if (outerCopy == nullptr)
            throw 1;
        newLoops.push_back(outerCopy);
        if (static_cast<int>(newLoops.size()) != L0)
            throw 1;
        IMeshFace* remainder = makeBlock(factory, face, L0, newLoops.data(), pending);
        if (remainder == nullptr)
            throw 1;
        remainder->setBoxWithHoleBoolean(true);
        if (buildAnchoredBoxSideBlocks(shaper, face, remainder) != 0)
            throw 1;
        clearFaceLoopPointClusters(face);
        face->setBlockDecomposed(1);
        face->setBoxWithHole();
        if (!kind4Box)
            (void)qorSmartBoundarySeeder::buildBoundaryContourLoops(face);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        undoDecomposition(face);
        return 1;
    }
}

// ---- anchored box sides ----

IMeshVertex* createSplitVertexOnEdge(IMeshEdge* edge, ISoftPoint* softPoint, double t, const double* point)
{
    if (edge == nullptr || CMeshGeomFactory::getInstance() == nullptr)
        return nullptr;
    if (dynamic_cast<CMeshRepairEdge*>(edge) != nullptr)
        return nullptr;
    double size = 0.0;
    if (edge->isVirtual()) {
        // The size of the base face of the first virtual face on the edge.
        std::vector<IMeshFace*> faces;
        edge->queryFaces(faces);
        IMeshFace* base = nullptr;
        for (IMeshFace* face : faces)
            if (face != nullptr && face->isVirtual() && (base = face->queryBaseFace()) != nullptr)
                break;
        if (base == nullptr)
            return nullptr;
        size = elementSizeOf(base);
    } else {
        size = edge->queryElementSize();
    }
    return createVertexAtEdgePoint(edge, softPoint, t, point, 5, 0.0, size);
}

int resolveBoxCornerAnchors(IMeshFace* remainder, int loopCount, IMeshLoop* const* loops)
{
    if (remainder == nullptr || !remainder->isVirtual() || !remainder->isBoxWithHoleBoolean())
        return 0;
    try {
        CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
        std::vector<IMeshLoop*> anchoredLoops;
        for (int i = 0; i < loopCount && loops != nullptr; ++i)
            if (loops[i] != nullptr && loopHasAnchoredBoxCorners(loops[i]))
                anchoredLoops.push_back(loops[i]);
        if (anchoredLoops.empty() || workspace == nullptr)
            return 1;
        for (IMeshLoop* loop : anchoredLoops) {
            CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
            loop->getHoleBoxLinks(links);
            for (CBoxCorner* anchor : links) {
                if (anchor == nullptr)
                    continue;
                IMeshVertex* vertex = nullptr;
                if (anchor->m_nEdgeId > 0) {
                    IMeshEdge* edge = workspace->findMeshEdge(anchor->m_nEdgeId);
                    IEdge* curve = edge != nullptr ? edge->queryGeomEdge() : nullptr;
                    const double point[3] = {anchor->m_dX, anchor->m_dY, anchor->m_dZ};
                    double t = -1.0;
                    if (curve != nullptr && curve->queryParameterAtPoint(point, &t) == 0 && t > 0.0 && t < 1.0)
                        vertex = createSplitVertexOnEdge(edge, nullptr, t, point);
                } else if (anchor->m_nVertexId > 0) {
                    vertex = workspace->findMeshVertex(anchor->m_nVertexId);
                }
                if (vertex == nullptr)
                    break;
                anchor->m_pzLink = vertex;
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

CMeshLoop* buildBoxSideLoop(CBoxShaper* shaper, IMeshFace* face, IMeshLoop* outer, IMeshLoop* hole)
{
    if (shaper == nullptr || face == nullptr || outer == nullptr || hole == nullptr ||
        !hole->hasEdgeWithHostIntervals())
        return nullptr;
    std::vector<IMeshEdge*> made;
    try {
        double g = hole->queryHostSize();
        if (!(g > kSizeFloor))
            g = elementSizeOf(face);
        if (!(g > kSizeFloor))
            return nullptr;
        const double q = hole->queryLength() / g;
        if (!(q >= 0.0) || !std::isfinite(q) || roundHalfDown(q) <= 3)
            return nullptr;
        double corners[8];
        if (hole->getHoleBoxCorners(corners) != 0)
            throw 1;
        CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
        hole->getHoleBoxLinks(links);
        IMeshVertex* V[4];
        for (int i = 0; i < 4; ++i) {
            if (links[i] != nullptr) {
                V[i] = static_cast<IMeshVertex*>(links[i]->m_pzLink);
                if (V[i] == nullptr)
                    throw 1;
            } else {
                V[i] = createDecompositionVertex(face, 2, corners + 2 * i);
                if (V[i] == nullptr)
                    return nullptr;
            }
        }
        std::vector<IMeshEdge*> edges;
        const int outerCount = outer->queryNumEdges();
        std::vector<IMeshEdge*> run(static_cast<size_t>(std::max(outerCount, 1)), nullptr);
        double virtualLength = 0.0, otherLength = 0.0;
        int virtualCount = 0, otherCount = 0;
        for (int k = 0; k < 4; ++k) {
            IMeshVertex* a = V[k];
            IMeshVertex* b = V[(k + 1) % 4];
            int kindA = -1, kindB = -1;
            if (!isGeometryOnFace(a, face, &kindA) || !isGeometryOnFace(b, face, &kindB))
                throw 1;
            if (kindA == 2 || kindB == 2) {
                CMeshVirtualEdge* edge = createVirtualEdgeBetweenVertices(face, a, b, false);
                if (edge == nullptr)
                    throw 1;
                made.push_back(edge);
                edges.push_back(edge);
                virtualLength += edge->queryLength();
                ++virtualCount;
            } else {
                int count = 0;
                const int rc = CUtilMeshEdge::collectEdgesBetween(face, outer, a, b, &count, run.data());
                if (rc != 0)
                    throw rc;
                for (int j = 0; j < count; ++j) {
                    edges.push_back(run[static_cast<size_t>(j)]);
                    otherLength += run[static_cast<size_t>(j)]->queryLength();
                    ++otherCount;
                }
            }
        }
        // Inner sides and boundary sides of about the same element length.
        const double virtualMean = virtualCount >= 2 ? virtualLength / virtualCount : virtualLength;
        const double otherMean = otherCount >= 2 ? otherLength / otherCount : otherLength;
        if (otherMean > kSizeFloor) {
            const double ratio = virtualMean / otherMean;
            if (ratio > 5.0 || ratio < 0.2)
                throw 1;
        }
        CMeshLoop* loop = createLoopFromEdges(face, static_cast<int>(edges.size()), edges.data());
        if (loop == nullptr)
            throw 1;
        if (edges.size() >= 4)
            (void)shaper->assignBoxSideCounts(face, hole, edges.data());
        return loop;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // Off the split-edge list; the face keeps them (their vertices may
        // still name them).
        for (IMeshEdge* edge : made)
            qorRetireVirtualEdge(face, edge);
        return nullptr;
    }
}

namespace {

bool touches(IMeshEdge* edge, IMeshVertex* vertex)
{
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    return ends[0] == vertex || ends[1] == vertex;
}

bool contains(const std::vector<IMeshEdge*>& list, IMeshEdge* edge)
{
    return std::find(list.begin(), list.end(), edge) != list.end();
}

IMeshVertex* otherEnd(IMeshEdge* edge, IMeshVertex* vertex, int* sense)
{
    IMeshVertex* ends[2] = {nullptr, nullptr};
    edge->queryVertices(ends);
    if (ends[0] == vertex) {
        *sense = 1;
        return ends[1];
    }
    *sense = -1;
    return ends[0];
}

}  // namespace

IMeshEdge* findNextBoundaryEdge(IMeshVertex* vertex, IMeshEdge* current, const std::vector<IMeshEdge*>& outerEdges,
                                const std::vector<IMeshEdge*>& boxSideEdges)
{
    if (vertex == nullptr)
        return nullptr;
    // The box's inner sides first (a side along the boundary is left to the
    // boundary walk).
    for (IMeshEdge* edge : boxSideEdges)
        if (edge != nullptr && edge != current && edge->isVirtual() && touches(edge, vertex))
            return edge;
    for (IMeshEdge* edge : outerEdges)
        if (edge != nullptr && edge != current && !contains(boxSideEdges, edge) && touches(edge, vertex))
            return edge;
    return nullptr;
}

CMeshLoop* rebuildOuterLoopAroundBoxSides(IMeshLoop* outer, std::vector<IMeshEdge*>& boxSideEdges)
{
    std::vector<IMeshEdge*> list;
    list.swap(boxSideEdges);
    if (outer == nullptr)
        return nullptr;
    const std::vector<IMeshEdge*> outerEdges = loopEdges(outer);
    const size_t n = outerEdges.size() + list.size();
    std::vector<IMeshEdge*> walk;
    std::vector<int> senses;
    walk.reserve(n);
    senses.reserve(n);
    for (IMeshEdge* start : outerEdges) {
        if (start == nullptr || contains(list, start))
            continue;
        walk.clear();
        senses.clear();
        IMeshVertex* ends[2] = {nullptr, nullptr};
        start->queryVertices(ends);
        IMeshVertex* first = ends[0];
        IMeshVertex* at = ends[1];
        walk.push_back(start);
        senses.push_back(1);
        bool closed = false;
        IMeshEdge* last = start;
        while (true) {
            IMeshEdge* next = findNextBoundaryEdge(at, last, outerEdges, list);
            // A walk never holds more edges than the loop and the box sides
            // together; one that would is given up.
            if (next == nullptr || walk.size() + 1 > n - 1 || contains(walk, next))
                break;
            int sense = 1;
            at = otherEnd(next, at, &sense);
            walk.push_back(next);
            senses.push_back(sense);
            last = next;
            if (at == first) {
                closed = true;
                break;
            }
        }
        if (closed)
            return new CMeshLoop(static_cast<int>(walk.size()), walk.data(), senses.data());
    }
    return nullptr;
}

int buildAnchoredBoxSideBlocks(CBoxShaper* shaper, IMeshFace* face, IMeshFace* remainder)
{
    if (face == nullptr || remainder == nullptr || !remainder->isVirtual() || !remainder->isBoxWithHoleBoolean())
        return 0;
    if (CUtilMeshFace::hasFrozenEdge(face))
        return 0;
    rebuildClusters(remainder, elementSizeOf(face));
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(remainder);
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr) {
        clearFaceLoopPointClusters(remainder);
        return 1;
    }
    IMeshLoop* outer = nullptr;
    int anchoredCount = 0;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        if (loopHasAnchoredBoxCorners(loop))
            ++anchoredCount;
        else if (outer == nullptr && loop->isOuterLoop())
            outer = loop;
    }
    if (anchoredCount == 0) {
        clearFaceLoopPointClusters(remainder);
        return 0;
    }
    std::vector<IMeshFace*> sideFaces;
    PendingLoops pending;
    try {
        const int rc = resolveBoxCornerAnchors(remainder, static_cast<int>(loops.size()), loops.data());
        if (rc != 0)
            throw rc;
        CMeshLoop* outerLoop = dynamic_cast<CMeshLoop*>(outer);
        if (outerLoop == nullptr)
            throw 1;
        IMeshLoop* O = pending.add(splitLoopEdgesAtSoftPoints(outerLoop));
        O->setOuterLoop(1);
        // The remainder's loops are its own: the new faces get copies.
        std::vector<IMeshLoop*> kept;
        std::vector<IMeshEdge*> sideEdges;
        for (IMeshLoop* loop : loops) {
            if (loop == nullptr)
                continue;
            if (loop == outer || !loopHasAnchoredBoxCorners(loop)) {
                kept.push_back(loop);
                continue;
            }
            CMeshLoop* L = buildBoxSideLoop(shaper, face, O, loop);
            if (L == nullptr) {
                kept.push_back(loop);
                continue;
            }
            pending.add(L);
            IMeshLoop* holeCopy = pending.add(copyLoopWithBox(face, loop));
            IMeshLoop* pair[2] = {L, holeCopy};
            IMeshFace* block = makeBlock(factory, face, 2, pair, pending);
            if (block == nullptr)
                throw 1;
            sideFaces.push_back(block);
            block->setBoxWithHole();
            if (shaper == nullptr || shaper->setBoxTemplateParameters(face, holeCopy, block) != 0)
                throw 1;
            for (IMeshEdge* edge : loopEdges(L))
                sideEdges.push_back(edge);
        }
        IMeshLoop* O2 = O;
        if (!sideEdges.empty()) {
            O2 = pending.add(rebuildOuterLoopAroundBoxSides(O, sideEdges));
            pending.drop(O);
        }
        O2->setOuterLoop(1);
        std::vector<IMeshLoop*> newLoops;
        bool replaced = false;
        for (IMeshLoop* loop : kept) {
            if (!replaced && loop->isOuterLoop()) {
                newLoops.push_back(O2);
                replaced = true;
            } else {
                newLoops.push_back(pending.add(copyLoopWithBox(face, loop)));
            }
        }
        if (!replaced)
            pending.drop(O2);
        clearFaceLoopPointClusters(remainder);
        IMeshFace* D = makeBlock(factory, face, static_cast<int>(newLoops.size()), newLoops.data(), pending);
        if (D == nullptr)
            throw 1;
        D->setBoxWithHoleBoolean(true);
        discardVirtualFace(face, remainder);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // The remainder over the loops it had, without the box-side faces.
        std::vector<IMeshLoop*> copies;
        PendingLoops again;
        for (IMeshLoop* loop : loops) {
            IMeshLoop* copy = loop != nullptr ? copyLoopWithBox(face, loop) : nullptr;
            if (copy == nullptr)
                return 1;
            copies.push_back(again.add(copy));
        }
        IMeshFace* F0 = makeBlock(factory, face, static_cast<int>(copies.size()), copies.data(), again);
        if (F0 == nullptr)
            return 1;
        F0->setBoxWithHoleBoolean(true);
        clearFaceLoopPointClusters(remainder);
        discardVirtualFace(face, remainder);
        retireUnusedSplitEdges(face);
        for (IMeshFace* block : sideFaces)
            discardVirtualFace(face, block);
        return 0;
    }
}
