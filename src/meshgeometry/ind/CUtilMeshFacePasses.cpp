// One pass over a face's edges, loops, adjacent faces, soft points or
// elements: the tests that route a face to its mesher, the counters the
// boundary and the reports need, and small preparations of the face mesh.
// Each pass copies the collection it walks, visits it in order and, for a
// test, stops at the first member that decides the answer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ITriMapSizeControl.h"
#include "ITriangleMap.h"
#include "qorFaceEntityLists.h"
#include "qorGeometryOnFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Lengths, sizes and areas at or below this count as zero.
constexpr double kZero = 1.1920928955078125e-07;  // 2^-23

// The element edges of an element into a reused vector.
void elementEdgesOf(IElement* element, std::vector<IElementEdge*>& edges)
{
    // The vector has to be full size before its raw pointer is handed over. The returned count is
    // clamped so that a negative or too large value can neither break the resize nor add empty
    // entries.
    edges.assign(static_cast<size_t>(std::max(element->queryNumEdges(), 0)), nullptr);
    edges.resize(static_cast<size_t>(
        std::clamp(element->queryElementEdges(edges.data()), 0, static_cast<int>(edges.size()))));
}

// The loop helpers' tests of a slit (inner) loop and of a flagged loop: no
// record of a loop, host answer or pass of the library gives them anything
// to test, so no loop passes them.
bool isQualifyingInnerLoop(IMeshLoop* /*loop*/) { return false; }
bool isQualifyingLoop(IMeshLoop* /*loop*/) { return false; }

std::vector<IMeshFace*> adjacentFacesOf(IMeshFace* face)
{
    std::vector<IMeshFace*> faces;
    const int n = countAdjacentFaces(face);
    if (n <= 0)
        return faces;
    faces.assign(static_cast<size_t>(n), nullptr);
    // Entries can still be null, so the callers test each one.
    faces.resize(static_cast<size_t>(std::clamp(queryAdjacentFaces(face, faces.data()), 0, n)));
    return faces;
}

// Stops at the first edge that passes, so the test does not run on the remaining edges. A query
// that must reach each edge needs its own loop, as in hasFrozenEdge.
template <class Test>
bool anyEdge(IMeshFace* face, Test test)
{
    for (IMeshEdge* edge : qorFaceLists::edges(face))
        if (edge != nullptr && test(edge))
            return true;
    return false;
}

// The added-edge list of the face: its ridge-curve edges in the order added.
std::vector<IMeshEdge*> addedEdgesOf(IMeshFace* face)
{
    // Nulls are dropped here, which is why the callers use the edges without a test.
    return qorFaceLists::withoutNulls(qorFaceLists::ridgeCurves(face));
}

// A face that other (virtual) faces are made from.
bool isBaseOfVirtualFaces(IMeshFace* face) { return !face->isVirtual() && face->queryNumVirtualFaces() > 0; }

}  // namespace

// ---- tests over the edges

bool CUtilMeshFace::hasPreMeshedOrMatchedEdge(IMeshFace* face)
{
    return anyEdge(face, [](IMeshEdge* edge) {
        // One of these conditions is enough. A free-matched edge counts only when it is not a
        // single one.
        return edge->isFrozen() || edge->isFrozenDataLoaded() || CUtilMeshEdge::isMatchEdgeProcessed(edge) ||
               CUtilMeshEdge::isPairedFreeMatchEdge(edge) ||
               (CUtilMeshEdge::isFreeMatchedEdge(edge) && !CUtilMeshEdge::isSingleFreeMatchEdge(edge));
    });
}

bool CUtilMeshFace::hasPairedFreeMatchEdge(IMeshFace* face)
{
    return anyEdge(face, [](IMeshEdge* edge) { return CUtilMeshEdge::isPairedFreeMatchEdge(edge); });
}

bool CUtilMeshFace::hasFreeMatchedEdge(IMeshFace* face)
{
    return anyEdge(face, [](IMeshEdge* edge) { return CUtilMeshEdge::isFreeMatchedEdge(edge); });
}

// Every edge is asked: the edge's frozen query may load host state.
bool CUtilMeshFace::hasFrozenEdge(IMeshFace* face)
{
    bool frozen = false;
    for (IMeshEdge* edge : qorFaceLists::edges(face))
        if (edge != nullptr && edge->isFrozen())
            frozen = true;
    return frozen;
}

bool CUtilMeshFace::hasFrozenSubEdge(IMeshFace* face)
{
    return anyEdge(face, [](IMeshEdge* edge) { return edge->hasEdgeMark() && edge->isFrozen(); });
}

bool CUtilMeshFace::hasFreeEdge(IMeshFace* face)
{
    // An edge used by one face is free, and so is one that no face uses.
    return anyEdge(face, [](IMeshEdge* edge) { return edge->queryNumFaces() < 2; });
}

bool CUtilMeshFace::hasNonManifoldEdge(IMeshFace* face)
{
    return anyEdge(face, [](IMeshEdge* edge) { return edge->queryNumFaces() > 2; });
}

bool CUtilMeshFace::hasScarEdges(IMeshFace* face)
{
    return anyEdge(face, [](IMeshEdge* edge) { return edge->isNodeSharingSlave(); });
}

// Some edge carries a host boundary-layer control on this face: the edge's
// layer settings asked with the face's host id (type, layers, first height,
// growth).
bool CUtilMeshFace::hasBoundaryLayerEdgeControl(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    const int faceAppId = face->queryAppId();
    return anyEdge(face, [faceAppId](IMeshEdge* edge) {
        int type = 0;
        int layers = 0;
        double first = 0.0;
        double growth = 0.0;
        // The four values are only there to receive the settings. The answer is whether the call
        // found any for this face.
        return edge->getEdgeSettingsEx(faceAppId, &type, &layers, &first, &growth);
    });
}

// An edge qualifies by its two pairing attributes, which no edge carries:
// the host's edge support gives none and no pass of the library sets them.
// So no edge qualifies, whatever the face's pairing record.
bool CUtilMeshFace::hasEdgeWithFaceRecordKind1(IMeshFace* /*face*/) { return false; }

bool CUtilMeshFace::hasFrozenEdgeWithoutMaster(IMeshFace* face)
{
    bool answer = false;
    for (IMeshEdge* edge : qorFaceLists::edges(face)) {
        if (edge == nullptr || !edge->isFrozen())
            continue;
        if (!edge->hasSlaveEdge() && !edge->isNodeCopySlave())
            break;
        answer = true;
    }
    return answer;
}

// ---- tests over the loops

bool CUtilMeshFace::hasQualifyingSlitLoop(IMeshFace* face)
{
    // isQualifyingInnerLoop turns each loop down, so the result is false for each face, but the
    // tessellation maps are still verified on the way.
    if (face == nullptr)
        return false;
    face->verifyTessellationMaps();
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr && !loop->isOuterLoop() && loop->hasRepeatedEdge() && isQualifyingInnerLoop(loop))
            return true;
    return false;
}

// Works in three ways. Without count it is a plain test that stops at the first hit and ignores
// indices; with count it counts the hits; with indices as well it also stores where they are. The
// caller must give indices room for each hit, since no size is passed.
bool CUtilMeshFace::getMappedHoleLoops(IMeshFace* face, int* count, int* indices)
{
    if (count != nullptr)
        *count = 0;
    if (face == nullptr)
        return false;
    try {
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        int found = 0;
        for (size_t i = 0; i < loops.size(); ++i) {
            IMeshLoop* loop = loops[i];
            if (loop == nullptr || loop->isOuterLoop())
                continue;
            if (!loop->hasEdgeWithHostIntervals() || !loop->hasHostFlaggedEdgeA())
                continue;
            if (count == nullptr)
                return true;
            // The index is the position in the full loop list, with null and outer loops counted.
            // An outer loop followed by two matching holes gives 1 and 2.
            if (indices != nullptr)
                indices[found] = static_cast<int>(i);
            ++found;
        }
        if (count != nullptr)
            *count = found;
        return found > 0;
    } catch (...) {
        // Some indices may already be written at this point; the zero count tells the caller to
        // ignore them.
        if (count != nullptr)
            *count = 0;
        return false;
    }
}

// Unlike getMappedHoleLoops, this does not leave out the outer loop.
bool CUtilMeshFace::hasMappedHoleLoop(IMeshFace* face)
{
    double corners[8];
    // A return of 0 from getHoleBoxCorners means that the corners were found. Their values are not
    // used.
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr && loop->hasEdgeWithHostIntervals() && loop->getHoleBoxCorners(corners) == 0)
            return true;
    return false;
}

bool CUtilMeshFace::hasEdgeWithLoopCriterion(IMeshFace* face)
{
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr && isQualifyingLoop(loop))
            return true;
    return false;
}

// ---- adjacent faces, hard points and the parameter plane

bool CUtilMeshFace::isFaceAdjacentToFlaggedFace(IMeshFace* face)
{
    // The flag asked for is the bead state of the neighbour.
    if (face == nullptr)
        return false;
    for (IMeshFace* other : adjacentFacesOf(face))
        if (other != nullptr && other->isBead())
            return true;
    return false;
}

// The mesh-reset flag of a face is its decomposition mark (the mark that
// resetFlaggedFaceMesh clears).
bool CUtilMeshFace::hasAdjacentFrozenFacetFace(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    try {
        for (IMeshFace* other : adjacentFacesOf(face)) {
            // A neighbour has to carry the mark and also have a cylindrical geometry face; the
            // face itself does not count as its own neighbour.
            if (other == nullptr || other == face || !other->hasDecompositionMark())
                continue;
            IFace* geom = other->queryGeomFace();
            // Compared with 1 on purpose of the strict match: another non-zero answer does not
            // count as cylindrical.
            if (geom != nullptr && geom->isCylindrical() == 1)
                return true;
        }
        return false;
    } catch (...) {
        // A service that is not built is no answer.
        if (qorCodeOfCurrentException() == 3)
            throw;
        // Other failures are taken as finding no such neighbour.
        return false;
    }
}

bool CUtilMeshFace::hasHardPointWithHostRecord(IMeshFace* face)
{
    // A face that serves as the base of virtual faces is left out before its hard points are read.
    if (face == nullptr || isBaseOfVirtualFaces(face))
        return false;
    HardPointList points;
    face->getHardPointNodes(points);
    // The host's entity record: 112 bytes of values, then its count.
    alignas(8) unsigned char record[qorOptionCache::kEntityRecordSize];
    for (IHardPoint* point : points) {
        if (point == nullptr || !qorOptionCache::queryEntityRecord(point->queryAppId(), record))
            continue;
        int count = 0;
        // The count is copied byte by byte, because reading an int through a cast pointer into a
        // byte buffer would break the aliasing rules.
        std::copy(record + 112, record + 112 + sizeof(int), reinterpret_cast<unsigned char*>(&count));
        if (count > 0)
            return true;
    }
    return false;
}

bool CUtilMeshFace::isPointInsideParameterDomain(IMeshFace* face, const double* uv)
{
    if (face == nullptr || uv == nullptr)
        return false;
    // Works on the loaded map only. Without one the answer is false, so false does not prove that
    // the point lies outside. A negative triangle index means that no triangle holds the point.
    ITriangleMap* map = face->getLoadedTriangleMap();
    return map != nullptr && map->LocateTriangle(uv[0], uv[1], true) >= 0;
}

// ---- counters and measures

int CUtilMeshFace::sumEdgeElementCounts(IMeshFace* face)
{
    // An edge with loaded data and 5 nodes adds 4 elements, an edge without it but with 6
    // requested intervals adds 6, and an edge with neither adds nothing. Short edges are left out.
    int total = 0;
    for (IMeshEdge* edge : qorFaceLists::edges(face)) {
        if (edge == nullptr || CUtilMeshEdge::isShort(edge))
            continue;
        if (edge->isFrozenDataLoaded()) {
            total += edge->queryNumNodes() - 1;
        } else {
            const int requested = edge->queryIntervals();
            if (requested > 0)
                total += requested;
        }
    }
    return total;
}

// Adds the face's own soft points to those of its edges. getSoftPoints collects from the same two
// sources, so this count tells how large its buffer has to be.
int CUtilMeshFace::countSoftPoints(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    int total = face->countSoftPoints();
    for (IMeshEdge* edge : qorFaceLists::edges(face))
        if (edge != nullptr)
            total += edge->queryNumSoftPoints();
    return total;
}

// The face's own points come first, then those of each edge in edge order. The caller must provide
// enough room, as no size is passed or checked.
int CUtilMeshFace::getSoftPoints(IMeshFace* face, ISoftPoint** out)
{
    if (face == nullptr || out == nullptr)
        return 0;
    int n = std::max(face->getSoftPoints(out), 0);
    // out + n is the first unused slot; negative returns count as zero so that n never moves back
    // over stored points.
    for (IMeshEdge* edge : qorFaceLists::edges(face))
        if (edge != nullptr && edge->queryNumSoftPoints() > 0)
            n += std::max(edge->getSoftPoints(out + n), 0);
    return n;
}

int CUtilMeshFace::countDistinctNodes(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    std::vector<IMeshEdge*> seamMasters;
    // With neither a changed tessellation nor seam masters there are no copies to sort out, and
    // the plain node count is the answer.
    if (!face->isTessellationChanged() && !getSeamMasterEdges(face, seamMasters))
        return face->queryNumNodes();
    // Seam copies carry the ids of the nodes they copy.
    const int n = face->queryNumNodes();
    if (n <= 0)
        return 0;
    std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
    nodes.resize(static_cast<size_t>(std::clamp(face->getNodes(nodes.data()), 0, n)));
    std::vector<int> ids;
    ids.reserve(nodes.size());
    // Nodes that have a master or a scar master are copies and are left out. The rest are counted
    // by id, so two node objects with one id count once.
    for (INode* node : nodes)
        if (node != nullptr && node->queryMasterNode() == nullptr && node->queryMasterScarNode() == nullptr)
            ids.push_back(node->queryId());
    std::sort(ids.begin(), ids.end());
    // unique removes only neighbouring repeats, which is why the ids are sorted first: 7, 9, 7
    // becomes 7, 7, 9 and counts as 2.
    return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

double CUtilMeshFace::queryFlatteningQuality(IMeshFace* face)
{
    ITriangleMap* map = face != nullptr ? face->getLoadedTriangleMap() : nullptr;
    // A null face or one without a loaded map gives 0.0.
    return map != nullptr ? map->GetInverseMeanCondition() : 0.0;
}

// The result is the midpoint between the largest and the smallest scaled size, not an average over
// the nodes: values 2, 3 and 10 give 6. A return of -1 means that there was no loaded map, no map
// node, or a failure on the way.
double CUtilMeshFace::computeMeanFlatteningSizeRatio(IMeshFace* face)
{
    try {
        ITriangleMap* map = face != nullptr ? face->getLoadedTriangleMap() : nullptr;
        if (map == nullptr)
            return -1.0;
        double h = 0.0;
        face->queryElementSize(&h);
        const double q = qorOptionCache::getMinElementSizeRatio();
        const double a = qorOptionCache::getCircleDeviationAlpha();
        const int n = map->GetNumNodes();
        if (n <= 0)
            return -1.0;
        // Start values beyond any expected size, so that the first node replaces both.
        double largest = -1.0e300;
        double smallest = 1.0e300;
        for (int i = 0; i < n; ++i) {
            double stored = 0.0;
            map->GetNodeValues(i, 2, &stored);
            // The node size is a times the stored value, held between q * h and h. With h = 10, a
            // = 0.5 and q = 0.1, a stored 40 gives 10, a stored 8 gives 4 and a stored 1 gives 1.
            const double t = std::min(h, a * stored);
            const double w = std::max(q * h, t);
            const double value = map->GetLengthScaleFactor(i) * w;
            largest = std::max(largest, value);
            smallest = std::min(smallest, value);
        }
        return (largest + smallest) / 2.0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return -1.0;
    }
}

// Gives the smallest size that the curvature asks for at a map node. A return of 0.0 means that no
// such size applies: the option is outside 2 to 4, the map has no curvature, or the face size is
// unusable.
double CUtilMeshFace::computeCurvatureSize(IMeshFace* face)
{
    const int option = qorOptionCache::getSizeControlOption();
    if (face == nullptr || option < 2 || option > 4)
        return 0.0;
    ITriangleMap* map = face->getTriangleMap();
    auto* curvature = dynamic_cast<ITriMapSizeControl*>(map);
    // The cast gives null for a null map as well as for one without curvature, so map can be used
    // below.
    if (curvature == nullptr)
        return 0.0;
    double h = 0.0;
    face->queryElementSize(&h);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(h > 0.0) || !std::isfinite(h))
        return 0.0;
    const double alpha = qorOptionCache::getCircleDeviationAlpha();
    const double ratio = qorOptionCache::getMinElementSizeRatio();
    double smallest = h;
    const int n = map->GetNumNodes();
    for (int i = 0; i < n; ++i) {
        const double radius = curvature->getMinRadiusOfCurvature(i, 0);
        if (!(radius > 0.0))
            continue;
        // With h = 10, alpha = 0.5 and ratio = 0.1, radius 6 asks for 3, radius 1 is raised from
        // 0.5 to 1, and radius 100 is held at 10. Since the search starts from h, a face without a
        // usable radius returns h.
        smallest = std::min(smallest, std::max(ratio * h, std::min(h, alpha * radius)));
    }
    return smallest;
}

// Reads the shared quality statistics as they stand, whichever face is passed, and leaves count
// untouched. The numbers therefore belong to whatever was checked since the last reset, such as
// the one in queryQualityCriterion13.
double CUtilMeshFace::queryQualityTotals(IMeshFace* /*face*/, int* total, int* /*count*/)
{
    double value = 0.0;
    const int counted = qorQualityStatsTotals(&value);
    if (total != nullptr)
        *total = counted;
    return value;
}

double CUtilMeshFace::queryQualityCriterion13(bool check, IMeshFace* face)
{
    if (check) {
        // The statistics are shared, so they are cleared first to keep earlier faces out of the
        // value. With check false, the value comes from what earlier checks left behind.
        qorQualityStatsReset();
        try {
            qorCheckFaceQuality(face);
        } catch (...) {
            qorRethrowIfNotBuilt();
            return 0.0;
        }
    }
    return qorQualityStatsValue(13);
}

// ---- small operations

int CUtilMeshFace::meshAddedEdges(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        for (IMeshEdge* edge : addedEdgesOf(face)) {
            // Old nodes are removed first, so that the edge is meshed afresh.
            if (edge->isFrozenDataLoaded())
                edge->deleteNodes(true);
            // The first failure ends the pass; edges meshed before it keep their new nodes.
            if (edge->meshRidgeCurve() != 0)
                return 1;
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
    return 0;
}

int CUtilMeshFace::meshVirtualEdgesOfFace(IMeshFace* face)
{
    // A virtual face has nothing to do here and counts as success.
    if (face == nullptr || face->isVirtual())
        return 0;
    try {
        const int n = face->queryNumVirtualEdges();
        if (n <= 0)
            return 0;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(face->getVirtualEdges(edges.data()), 0, n)));
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && edge->meshRidgeCurve() != 0)
                return 45;  // "Failed to mesh edge"
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        // An integer code carried by the exception becomes the result; otherwise the result is 1.
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}

void CUtilMeshFace::resetSoftPointVertexLinks(IMeshFace* face)
{
    if (face == nullptr || !CFeWorkSpace::hasInstance())
        return;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    try {
        // Only a face that virtual faces are made from has links to clear.
        if (!isBaseOfVirtualFaces(face))
            return;
        const int n = face->countSoftPoints();
        if (n <= 0)
            return;
        std::vector<ISoftPoint*> points(static_cast<size_t>(n), nullptr);
        points.resize(static_cast<size_t>(std::clamp(face->getSoftPoints(points.data()), 0, n)));
        for (ISoftPoint* point : points) {
            if (point == nullptr || point->queryKind() != 5)
                continue;
            IMeshVertex* vertex = db->findMeshVertex(point->queryVertexId());
            // Only a link to a virtual vertex is cleared, with 0 standing for no link. An id that
            // finds no vertex is left as it is.
            if (vertex != nullptr && vertex->isVirtual())
                point->setVertexId(0);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
}

// Each split vertex's fallback partners on the face become its split
// partners again, both ways.
int CUtilMeshFace::restoreSplitPartnersOnFace(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        const int n = face->queryNumSplitEdges();
        if (n <= 0)
            return 0;
        std::vector<IMeshVertex*> listed(static_cast<size_t>(n), nullptr);
        // In spite of their name, the split edge calls deliver vertices.
        listed.resize(static_cast<size_t>(std::clamp(face->getSplitEdges(listed.data()), 0, n)));
        std::vector<IMeshVertex*> saved;
        for (IMeshVertex* vertex : listed) {
            if (vertex == nullptr)
                continue;
            const int m = vertex->countFallbackPartners();
            if (m <= 0)
                continue;
            saved.assign(static_cast<size_t>(m), nullptr);
            const int got = std::clamp(vertex->getFallbackPartners(saved.data()), 0, m);
            for (int k = 0; k < got; ++k) {
                IMeshVertex* partner = saved[static_cast<size_t>(k)];
                // Partners that are not on this face are passed over, so their pairing is not
                // changed here.
                if (partner == nullptr || !isGeometryOnFace(partner, face, nullptr))
                    continue;
                // Both directions are entered, so that either vertex can find the other.
                vertex->addPartnerVertex(partner);
                partner->addPartnerVertex(vertex);
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as the library's own error; other exceptions go on to
        // the caller unchanged.
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

// Gives the inner nodes of the added edges to the face, setting their geometry and entering them
// in its node list. The edges need their nodes by then, as those without inner nodes are skipped.
int CUtilMeshFace::attachImprintNodes(IMeshFace* face)
{
    if (face == nullptr || face->isVirtual())
        return 0;
    try {
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
        std::vector<INode*> nodes;
        for (IMeshEdge* edge : addedEdgesOf(face)) {
            const int n = edge->queryNumNodes();
            if (n <= 2)
                continue;
            nodes.assign(static_cast<size_t>(n), nullptr);
            const int got = std::clamp(edge->getNodes(nodes.data()), 0, n);
            // The first and last node are the edge's ends and keep their geometry. With 5 nodes,
            // the entries 1, 2 and 3 are handed over.
            for (int i = 1; i + 1 < got; ++i) {
                INode* node = nodes[static_cast<size_t>(i)];
                if (node == nullptr)
                    continue;
                // If the face does not offer this interface, its nodes are still listed on it but
                // keep their geometry.
                if (geometry != nullptr)
                    node->setGeometry(geometry);
                face->addNode(node);
            }
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}

int CUtilMeshFace::rotateQuadNodeOrder(IMeshFace* face, int r)
{
    // A turn by 0 or 4 would give the same order again, so only 1 to 3 are accepted.
    if (face == nullptr || r < 1 || r > 3)
        return 0;
    try {
        if (face->queryElementType() != 4)
            return 0;
        int result = 0;
        for (IElement* element : qorFaceLists::elements(face)) {
            if (element == nullptr || element->queryNeutralType() == 1 || element->queryNumKeyNodes() != 4)
                continue;
            INode* corners[4];
            element->queryKeyNodes(corners);
            INode* rotated[4];
            // With r = 1, the corners A, B, C, D become B, C, D, A. The cyclic order stays the
            // same, so the element keeps its orientation.
            for (int k = 0; k < 4; ++k)
                rotated[k] = corners[(k + r) % 4];
            // The new element takes the nodes before the old one lets go.
            // The old one leaves its element face and the face's lists and
            // is freed: unfiling alone would leave it listed on the element
            // face it shares with the new one.
            result = face->addQuad(rotated, false) != nullptr ? 0 : 1;
            if (element->release(false) == 0)
                delete element;
        }
        return result;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int CUtilMeshFace::updateMidNodeUVOnFace(IMeshFace* face)
{
    if (face == nullptr || !face->isMeshed() || face->isFrozen())
        return 0;
    std::vector<IElementEdge*> edges;
    for (IElement* element : qorFaceLists::elements(face)) {
        if (element == nullptr)
            continue;
        elementEdgesOf(element, edges);
        for (IElementEdge* edge : edges) {
            CElementEdge* elementEdge = dynamic_cast<CElementEdge*>(edge);
            if (elementEdge == nullptr)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            if (ends[0] == nullptr || ends[1] == nullptr)
                continue;
            IMeshGeometry* first = ends[0]->queryGeometry();
            const bool acrossGeometry = first != ends[1]->queryGeometry();
            const bool startsOnEdge = first != nullptr && first->queryDimension() == 1;
            // Updated when the ends lie on different geometry, or both on the same edge. When both
            // share one geometry, asking the first end for its dimension is enough. An element
            // edge with both ends inside the face is skipped.
            if (acrossGeometry || startsOnEdge)
                elementEdge->updateMidNodeUV(face);
        }
    }
    return 0;
}

// Returns 0 in each case; the outcome shows only in sizes. It acts on six-cornered polygons, so u,
// v and sizes must each hold six values.
int CUtilMeshFace::capFacetSizesByArea(IMeshFace* face, int kind, int /*unused*/, const double* u, const double* v,
                                       double* sizes)
{
    if (face == nullptr || kind != 6 || u == nullptr || v == nullptr || sizes == nullptr || face->isVirtual())
        return 0;
    // The negated test also turns away a NaN size.
    if (!(qorOptionCache::getMaxElementSize() >= kZero))
        return 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || tools->getMeshingMode() != 3)
        return 0;
    qorProgressMonitor* progress = tools->getProgressMonitor();
    if (progress == nullptr || progress->getCurrentTask() != 6 || face->queryNumLoops() > 1)
        return 0;
    // A degenerate or clockwise polygon gives no cap: zero sizes would stall
    // the mesher.
    const double area = signedPolygonArea2D(6, u, v, 1);
    if (!(area > 0.0))
        return 0;
    double largest = 0.0;
    for (int i = 0; i < 6; ++i)
        largest = std::max(largest, sizes[i]);
    // An area of 12 gives a cap of 2. If the largest size is 5 and h is 3, all six sizes become 2;
    // if the largest is 1.5, below the cap, they stay as they are.
    const double cap = std::sqrt(area / 3.0);
    double h = 0.0;
    face->queryElementSize(&h);
    // Once the largest size passes the tests, each of the six entries takes the cap, not just the
    // largest.
    if (largest >= kZero && largest >= cap && largest > h)
        std::fill(sizes, sizes + 6, cap);
    return 0;
}

void CUtilMeshFace::lockInteriorFreeElementEdges(IMeshFace* face)
{
    std::vector<IElementEdge*> edges;
    for (IElement* element : qorFaceLists::elements(face)) {
        if (element == nullptr)
            continue;
        elementEdgesOf(element, edges);
        for (IElementEdge* edge : edges) {
            // One element face means that no second element lies across the edge.
            if (edge == nullptr || edge->queryNumElementFaces() != 1)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            const bool onBoundary = ends[0] != nullptr && ends[1] != nullptr &&
                                    ends[0]->isOnGeometryBelowDimension(2) && ends[1]->isOnGeometryBelowDimension(2);
            // With both ends on an edge or vertex of the geometry, the element edge is taken as
            // part of the face's outline and left alone. A missing end node counts as not on the
            // boundary, so such an edge is locked.
            if (!onBoundary)
                addLockedElementEdge(edge);
        }
    }
}

bool CUtilMeshFace::hasEdgeSlavedToMaster(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    // Asks the same edge question as hasScarEdges, but over the face's own edge vector and with
    // false for a null face.
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    // A matched slave takes its nodes from its master; a seam's slave side
    // (a node-copy slave) is no scar.
    for (IMeshEdge* edge : edges)
        if (edge != nullptr && edge->isNodeSharingSlave())
            return true;
    return false;
}
