// The element-order object: its state, the element-edge hash through which
// its passes share mid-nodes, and the per-element work every pass uses
// (mid-node creation, the second-order node list, the EPLR test).  Element
// faces of solids are made here too.
#include "qorElementOrder.h"
#include "qorElementOrderTables.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "CElementEdge.h"
#include "CFemFactory.h"
#include "CHshTbl.h"
#include "CUtilMeshFace.h"
#include "CaeQor_QorPWNodeOrdering.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorElementJacobians.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

constexpr const char* kSource = "mesh3d/ind/qorElementOrder";
// Twelve is the edge count of a hexahedron, the largest element handled here; the edge and triple
// arrays of both passes have this size.
constexpr int kMaxTriples = 12;

double squaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Neighbouring elements can run along a shared edge in opposite directions, and recordElementEdge
// may swap the ends, so either order matches.
bool sameEnds(const qorElementEdgeTriple& t, const INode* a, const INode* b)
{
    return (t.first == a && t.second == b) || (t.first == b && t.second == a);
}

// The EPLR test of one mid-node: a mid-node much nearer one end than the
// other goes to the exact mid-point of its end nodes.  True when moved.
bool applyEplrTest(const qorElementEdgeTriple& t)
{
    if (t.first == nullptr || t.second == nullptr || t.mid == nullptr)
        return false;
    double a[3];
    double b[3];
    double c[3];
    t.first->queryCoordinates(a);
    t.second->queryCoordinates(b);
    t.mid->queryCoordinates(c);
    double ratio = 0.0;
    double cosine = 0.0;
    qorElementOrder::computeEplrMeasure(a, b, c, ratio, cosine);
    // With ends at 0 and 10, a mid-node at 3 has ratio 3/7 = 0.43 and moves to 5, while one at 4
    // has 4/6 = 0.67 and stays.
    if (!(ratio < 0.5) && !(cosine < -1.0))
        return false;
    t.mid->setCoordinates(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2]));
    return true;
}

// The mesh edge a boundary element edge lies on, from the pass's edge map
// (items: node, node, mesh edge), or null.
IMeshEdge* lookUpBoundaryEdge(CHshTblVar* edgeMap, INode* a, INode* b)
{
    if (edgeMap == nullptr)
        return nullptr;
    // The map is keyed by the ordered pair of node addresses, and the element may run along the
    // edge either way, so a miss is retried with the ends swapped.
    uint64_t key[2] = {reinterpret_cast<uint64_t>(a), reinterpret_cast<uint64_t>(b)};
    auto* item = static_cast<void**>(edgeMap->findItem(key));
    if (item == nullptr) {
        std::swap(key[0], key[1]);
        item = static_cast<void**>(edgeMap->findItem(key));
    }
    return item != nullptr ? static_cast<IMeshEdge*>(item[2]) : nullptr;
}

// The element edges of an element with their end nodes and mid-nodes.
int readTriples(IElement* element, IElementEdge** edges, qorElementEdgeTriple* triples)
{
    const int n = std::min(element->queryElementEdges(edges), kMaxTriples);
    for (int i = 0; i < n; ++i) {
        // A missing edge leaves an empty triple in its place, so that triples[i] and edges[i] keep
        // describing the same edge.
        triples[i] = {};
        if (edges[i] == nullptr)
            continue;
        INode* nodes[3] = {nullptr, nullptr, nullptr};
        const int k = edges[i]->getNodes(nodes);
        triples[i].first = nodes[0];
        triples[i].second = nodes[1];
        triples[i].mid = k == 3 ? nodes[2] : nullptr;
    }
    return n;
}

// Gives a linear element the second-order node list of its triples.
// 0 converted, -1 failed.
int convertElement(qorElementOrder& order, IElement* element, qorElementEdgeTriple* triples, int numTriples)
{
    // A linear element's nodes are its corners (read without a copy); a
    // second-order one, re-assembled from existing mid-nodes, names them.
    INode* corners[8] = {};
    int numCorners = 0;
    if (element->queryOrder() > 1) {
        numCorners = std::min(element->queryNumKeyNodes(), 8);
        // The query is given no array size, so it is made only when the key nodes fit the eight
        // slots. Otherwise the corners stay null and the assembly fails.
        if (numCorners == element->queryNumKeyNodes())
            element->queryKeyNodes(corners);
    } else {
        const ElementNodeList& list = element->queryNodeVector();
        numCorners = std::min(static_cast<int>(list.size()), 8);
        for (int k = 0; k < numCorners; ++k)
            corners[k] = list[static_cast<size_t>(k)];
    }
    INode* nodes[20] = {};
    int count = 0;
    if (order.assembleParabolicNodes(element->queryNeutralType(), triples, numTriples, numCorners, corners, count,
                                     nodes) != 0)
        return -1;
    // The element is changed only after the full node list exists, so a failed one keeps its order
    // and nodes. The counter also includes second-order elements that were re-assembled.
    element->setOrder(2);
    element->setNodes(count, nodes);
    ++order.m_iNumConvertedElements;
    return 0;
}

}  // namespace

// Decides which route createElementMidNodes takes. The hash route is chosen by sampler option 1,
// or outside meshing mode 5 when a surface dependency mesher already exists and has a dependency
// object. hasInstance is asked first, so that the mesher is not fetched before it exists.
qorElementOrder::qorElementOrder()
{
    m_bUseElementEdgeHash = qorOptionCache::getSamplerOption() == 1;
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    if (factory != nullptr && factory->getMeshingMode() != 5 && qorSurfaceDependencyMesher::hasInstance() &&
        factory->getSurfaceDependencyMesher()->hasDependencyObject())
        m_bUseElementEdgeHash = true;
}

qorElementOrder::~qorElementOrder()
{
    if (m_pzElementEdgeHash)
        m_pzElementEdgeHash->clear();
}

// Creates the maps on first need; one that exists keeps its saved positions.
void qorElementOrder::ensureSavedPositionMaps()
{
    if (!m_pzSavedMidNodeX)
        m_pzSavedMidNodeX = std::make_unique<std::map<int32_t, double>>();
    if (!m_pzSavedMidNodeY)
        m_pzSavedMidNodeY = std::make_unique<std::map<int32_t, double>>();
    if (!m_pzSavedMidNodeZ)
        m_pzSavedMidNodeZ = std::make_unique<std::map<int32_t, double>>();
}

// Switches checks on but never off: a zero argument leaves the flag and limit of an earlier call
// in force. The stored state differs on this point. Its Jacobian entries show the settings now in
// force, while the deviation and EPLR entries show what this call asked for. After a call with
// deviation 1, a call with deviation 0 stores 0 although the deviation check stays on.
void qorElementOrder::applyMidnodeSettings(int option, int jacobian, double jacobianLimit, int deviation,
                                           double deviationValue, int eplr)
{
    m_iMidnodeOption = option;
    if (jacobian != 0) {
        m_bApplyJacobianCheck = true;
        m_dJacobianLimit = jacobianLimit;
    }
    if (deviation != 0) {
        m_bApplyDeviationCheck = true;
        m_dDeviationLimit = deviationValue;
    }
    if (eplr != 0)
        m_bApplyEplrCheck = true;
    qorMidnodeGenerationState state;
    state.iJacobianCheck = m_bApplyJacobianCheck ? 1 : 0;
    state.dJacobianLimit = m_dJacobianLimit;
    state.iDeviationRequested = deviation;
    state.dDeviationValue = deviationValue;
    state.iEplrRequested = eplr;
    qorRunState::storeMidnodeGenerationState(state);
}

// Starts an empty table with room for at least 16 items. The old one is cleared and released
// before the new one is allocated, so entry pointers obtained earlier from findInElementEdgeHash
// are invalid afterwards.
void qorElementOrder::createElementEdgeHash(uint64_t items)
{
    if (m_pzElementEdgeHash)
        m_pzElementEdgeHash->clear();
    m_pzElementEdgeHash.reset();
    m_pzElementEdgeHash = std::make_unique<CHshTblFix>(std::max<uint64_t>(items, 16), 2, 24);
}

// Returns the entry in the table itself, not a copy, or null. Entries are stored with the lower
// node id first, but the key is the pair of addresses, so trying both orders spares the caller
// from sorting the ends.
qorElementEdgeTriple* qorElementOrder::findInElementEdgeHash(INode* a, INode* b) const
{
    if (!m_pzElementEdgeHash || a == nullptr || b == nullptr)
        return nullptr;
    uint64_t key[2] = {reinterpret_cast<uint64_t>(a), reinterpret_cast<uint64_t>(b)};
    auto* found = static_cast<qorElementEdgeTriple*>(m_pzElementEdgeHash->findItem(key));
    if (found == nullptr) {
        std::swap(key[0], key[1]);
        found = static_cast<qorElementEdgeTriple*>(m_pzElementEdgeHash->findItem(key));
    }
    return found;
}

// Adds an edge or completes a known one: a mid-node already in the entry wins over the new one.
// The triple is taken by value, so ordering its ends does not disturb the caller's copy.
void qorElementOrder::storeInElementEdgeHash(qorElementEdgeTriple triple)
{
    if (!m_pzElementEdgeHash || triple.first == nullptr || triple.second == nullptr)
        return;
    // Putting the lower id first gives an edge shared by two elements the same key from both
    // sides, and so one entry.
    if (triple.second->queryId() < triple.first->queryId())
        std::swap(triple.first, triple.second);
    void* stored = nullptr;
    const int found = m_pzElementEdgeHash->findOrInsertItem(&triple, &stored);
    if (found == -1)
        throw std::bad_alloc();
    if (found == 1) {
        auto* entry = static_cast<qorElementEdgeTriple*>(stored);
        if (entry->mid == nullptr)
            entry->mid = triple.mid;
    }
}

// Does the work of storeInElementEdgeHash but reports the outcome: 0 for a new entry, 1 when the
// entry already had a mid-node, 2 when this triple supplied the missing one, and -1 when nothing
// was recorded. The triple is a reference, and its ends may come back swapped.
int qorElementOrder::recordElementEdge(qorElementEdgeTriple& triple)
{
    if (!m_pzElementEdgeHash || triple.first == nullptr || triple.second == nullptr)
        return -1;
    if (triple.second->queryId() < triple.first->queryId())
        std::swap(triple.first, triple.second);
    void* stored = nullptr;
    const int found = m_pzElementEdgeHash->findOrInsertItem(&triple, &stored);
    if (found == -1)
        throw std::bad_alloc();
    if (found == 0)
        return 0;
    auto* entry = static_cast<qorElementEdgeTriple*>(stored);
    if (triple.mid == nullptr)
        return -1;
    if (entry->mid != nullptr)
        return 1;
    entry->mid = triple.mid;
    return 2;
}

// Measures how evenly c sits between a and b. The ratio is the shorter distance over the longer, 1
// at equal distances. The cosine compares the directions a to c and c to b: 1 on a straight path,
// -1 where the path doubles back.
void qorElementOrder::computeEplrMeasure(const double* a, const double* b, const double* c, double& ratio,
                                         double& cosine)
{
    const double ac = squaredDistance(c, a);
    const double bc = squaredDistance(b, c);
    // These are squared distances, so the limit is a gap of 1e-5. A mid-node that close to an end
    // gets values that pass the EPLR test and stays where it is; this also avoids dividing by
    // zero.
    if (ac <= 1e-10 || bc <= 1e-10) {
        ratio = 1e10;
        cosine = 1.0;
        return;
    }
    const double dot = (b[0] - c[0]) * (c[0] - a[0]) + (b[1] - c[1]) * (c[1] - a[1]) + (b[2] - c[2]) * (c[2] - a[2]);
    cosine = dot / std::sqrt(ac * bc);
    ratio = std::min(std::sqrt(bc / ac), std::sqrt(ac / bc));
}

// Builds a second-order node list in three steps: choose the corner pairs of the type's edges,
// sort the triples into that edge order, then write corners and mid-nodes in turn. The triples are
// reordered in place. On -1 outCount is 0, but the triples may be partly sorted and outNodes
// partly filled. outNodes needs room for 20 entries.
int qorElementOrder::assembleParabolicNodes(int neutralType, qorElementEdgeTriple* triples, int numTriples,
                                            int numCorners, INode** corners, int& outCount, INode** outNodes)
{
    outCount = 0;
    if (triples == nullptr || corners == nullptr || outNodes == nullptr || numCorners < 2)
        return -1;
    int pairs[12][2];
    int numEdges = 0;
    int available = 0;
    const qorElementOrderTables::TypeEdges* table = nullptr;
    switch (neutralType) {
    case 1:  // tria
    case 2:  // quad
        ERROR_ASSERT_AT(numTriples >= numCorners || numCorners <= 4, kSource, __LINE__);
        if (numCorners > 4)
            return -1;
        numEdges = numCorners;
        for (int k = 0; k < numCorners; ++k) {
            pairs[k][0] = k;
            pairs[k][1] = (k + 1) % numCorners;
        }
        // Type 2 with three corners is accepted: it uses three edges and gives six nodes. Type 1
        // with four corners fails below, as 3 available triples are fewer than 4 edges.
        available = neutralType == 1 ? 3 : 4;
        break;
    case 5:  // beam: c0 m01 c1
        numEdges = 1;
        pairs[0][0] = 0;
        pairs[0][1] = 1;
        available = 1;
        break;
    case 3:
        table = &qorElementOrderTables::kTetraEdges;
        ERROR_ASSERT_AT(4 == numCorners, kSource, __LINE__);
        break;
    case 4:
        table = &qorElementOrderTables::kHexaEdges;
        ERROR_ASSERT_AT(8 == numCorners, kSource, __LINE__);
        break;
    case 6:
        table = &qorElementOrderTables::kPentaEdges;
        ERROR_ASSERT_AT(6 == numCorners, kSource, __LINE__);
        break;
    case 7:
        table = &qorElementOrderTables::kPyramidEdges;
        ERROR_ASSERT_AT(5 == numCorners, kSource, __LINE__);
        break;
    default:
        return -1;
    }
    if (table != nullptr) {
        if (numCorners != table->corners)
            return -1;
        numEdges = table->edges;
        available = table->edges;
        for (int k = 0; k < numEdges; ++k) {
            pairs[k][0] = table->pairs[k][0];
            pairs[k][1] = table->pairs[k][1];
        }
    }
    available = std::min(available, numTriples);
    if (available < numEdges)
        return -1;

    // Put the triple of edge k at position k.
    for (int k = 0; k < numEdges; ++k) {
        const INode* a = corners[pairs[k][0]];
        const INode* b = corners[pairs[k][1]];
        int found = -1;
        // Positions before k are settled, so the search starts at k. An edge without a triple, or
        // with one that has no mid-node, fails the whole element.
        for (int j = k; j < available; ++j)
            if (sameEnds(triples[j], a, b)) {
                found = j;
                break;
            }
        if (found < 0 || triples[found].mid == nullptr)
            return -1;
        std::swap(triples[k], triples[found]);
    }

    // Which edges are followed by their second corner, and before which
    // edges a corner opens a new run.
    auto closes = [&](int k) {
        // In a tria or quad the last edge leads back to the first corner, which is already
        // written, so it adds no corner: a tria becomes c0 m01 c1 m12 c2 m20. In the solids the
        // edges not listed contribute their mid-node alone.
        switch (neutralType) {
        case 1:
        case 2:
            return k < numEdges - 1;
        case 5:
            return true;
        case 3:
            return k == 0 || k == 1 || k == 5;
        case 7:
            return k == 0 || k == 1 || k == 2 || k == 7;
        case 6:
            return k == 0 || k == 1 || k == 6 || k == 7;
        case 4:
            return k == 0 || k == 1 || k == 2 || k == 8 || k == 9 || k == 10;
        default:
            return false;
        }
    };
    // A hexahedron and a pentahedron start a second run of corners at edge 8 and edge 6. The
    // hexahedron thus gets 2 opening and 6 closing corners, which with 12 mid-nodes makes 20.
    auto opens = [&](int k) { return k == 0 || (neutralType == 4 && k == 8) || (neutralType == 6 && k == 6); };
    int n = 0;
    for (int k = 0; k < numEdges; ++k) {
        if (opens(k))
            outNodes[n++] = corners[pairs[k][0]];
        outNodes[n++] = triples[k].mid;
        if (closes(k))
            outNodes[n++] = corners[pairs[k][1]];
    }
    // Indexed by neutral type. The count confirms that the edge table and the two rules above fit
    // together: type 3 gives 1 + 3 corners and 6 mid-nodes, 10 in all.
    const int expected[8] = {0, 6, 8, 10, 20, 3, 15, 13};
    const int wanted = neutralType == 1 || neutralType == 2 ? 2 * numCorners : expected[neutralType];
    if (n != wanted)
        return -1;
    outCount = n;
    return 0;
}

// Gives the elements mid-nodes and converts the linear ones. A failed element is listed and the
// rest are still processed; the result is then -1. An order other than 2 returns 1 on this route.
// With the hash flag set, the work goes to placeExistingElementMidNodes instead.
int qorElementOrder::createElementMidNodes(int surfacePass, IMeshGeometry* meshGeometry, CHshTblVar* edgeMap,
                                           int count, IElement** elements, int order)
{
    if (m_bUseElementEdgeHash)
        return placeExistingElementMidNodes(surfacePass, meshGeometry, edgeMap, count, elements, order);
    if (order != 2)
        return 1;
    int status = 0;
    IElementEdge* edges[kMaxTriples];
    qorElementEdgeTriple triples[kMaxTriples];
    for (int e = 0; elements != nullptr && e < count; ++e) {
        IElement* element = elements[e];
        if (element == nullptr)
            continue;
        // Read before the conversion, which changes the order; the test after the edge loop needs
        // the order the element came with.
        const int elementOrder = element->queryOrder();
        const int n = readTriples(element, edges, triples);
        bool failed = false;
        bool eplrAdjusted = false;
        for (int i = 0; i < n && !failed; ++i) {
            qorElementEdgeTriple& t = triples[i];
            if (edges[i] == nullptr) {
                failed = true;
                break;
            }
            // With an edge map, an existing mid-node is kept. In a surface pass one without
            // geometry goes through createMidNode again, which is expected to return the same
            // node, and the edge is recorded for later elements.
            if (edgeMap != nullptr && t.mid != nullptr) {
                if (surfacePass != 0 && t.mid->queryGeometry() == nullptr) {
                    auto* edge = dynamic_cast<CElementEdge*>(edges[i]);
                    INode* mid = edge != nullptr ? edge->createMidNode(meshGeometry, m_iMidnodeOption, true) : t.mid;
                    ERROR_ASSERT_AT(mid == t.mid, kSource, __LINE__);
                }
                if (surfacePass != 0)
                    recordElementEdge(t);
                continue;
            }
            IMeshGeometry* geometry = meshGeometry;
            // An edge on the boundary gets its mid-node from the mesh edge's geometry instead of
            // the geometry passed in, so both faces beside it refer to the same curve.
            if (edgeMap != nullptr)
                if (IMeshEdge* meshEdge = lookUpBoundaryEdge(edgeMap, t.first, t.second)) {
                    geometry = dynamic_cast<IMeshGeometry*>(meshEdge);
                    ERROR_ASSERT_AT(0 != geometry, kSource, __LINE__);
                    if (geometry == nullptr) {
                        failed = true;
                        break;
                    }
                }
            auto* edge = dynamic_cast<CElementEdge*>(edges[i]);
            INode* mid = edge != nullptr ? edge->createMidNode(geometry, m_iMidnodeOption, true) : nullptr;
            if (mid == nullptr) {
                failed = true;
                break;
            }
            t.mid = mid;
            if (surfacePass != 0) {
                // The table holds node pointers, so a mid-node moved by the EPLR test afterwards
                // is still the recorded one. Swapped ends do no harm, because sameEnds and the
                // mid-point ignore direction.
                recordElementEdge(t);
                if (m_bApplyEplrCheck && applyEplrTest(t))
                    eplrAdjusted = true;
            }
        }
        // Second-order elements had their edges handled above; they are neither re-assembled nor
        // added to the lists below.
        if (elementOrder > 1)
            continue;
        // Listed before the failure test, because a node may already have moved when a later edge
        // fails.
        if (eplrAdjusted)
            m_vEplrAdjustedElements.push_back(element);
        if (failed || n == 0) {
            m_vFailedElements.push_back(element);
            status = -1;
            continue;
        }
        if (convertElement(*this, element, triples, n) != 0) {
            m_vFailedElements.push_back(element);
            status = -1;
        }
    }
    return status;
}

// The route used with the hash flag: it places mid-nodes through the element edges and also
// re-assembles elements that are already second-order. Failures are listed and give -1, as in
// createElementMidNodes, but elements moved by the EPLR test are not listed here.
int qorElementOrder::placeExistingElementMidNodes(int surfacePass, IMeshGeometry* meshGeometry, CHshTblVar* edgeMap,
                                                  int count, IElement** elements, int order)
{
    auto* face = dynamic_cast<IMeshFace*>(meshGeometry);
    auto* meshEdge = dynamic_cast<IMeshEdge*>(meshGeometry);
    if (face != nullptr && face->isFrozen() && face->queryFrozenOrder() == 2)
        CUtilMeshFace::projectFrozenFaceNodes(face);
    // Elements of a volume only have their nodes reordered. This comes before the order test, so
    // such a call returns 0 whatever order is asked for.
    if (face == nullptr && meshEdge == nullptr) {
        if (dynamic_cast<IMeshVolume*>(meshGeometry) != nullptr)
            ReorderNodesPWToQOR(count, elements);
        return 0;
    }
    if (order != 2)
        return 1;
    int status = 0;
    IElementEdge* edges[kMaxTriples];
    qorElementEdgeTriple triples[kMaxTriples];
    for (int e = 0; elements != nullptr && e < count; ++e) {
        IElement* element = elements[e];
        if (element == nullptr)
            continue;
        const int n = readTriples(element, edges, triples);
        bool failed = false;
        for (int i = 0; i < n && !failed; ++i) {
            qorElementEdgeTriple& t = triples[i];
            if (edges[i] == nullptr) {
                failed = true;
                break;
            }
            IMeshGeometry* geometry = meshGeometry;
            if (edgeMap != nullptr) {
                if (t.mid != nullptr && surfacePass != 0) {
                    // Recording may swap the ends, so a copy is used and t keeps the element's
                    // direction. A result of 1 means that the table already had a mid-node for
                    // this edge, and placing it again is skipped.
                    qorElementEdgeTriple copy = t;
                    if (recordElementEdge(copy) == 1)
                        continue;
                }
                if (IMeshEdge* boundary = lookUpBoundaryEdge(edgeMap, t.first, t.second)) {
                    geometry = dynamic_cast<IMeshGeometry*>(boundary);
                    ERROR_ASSERT_AT(0 != geometry, kSource, __LINE__);
                    if (geometry == nullptr) {
                        failed = true;
                        break;
                    }
                }
            }
            INode* mid = edges[i]->placeMidNode(geometry, m_iMidnodeOption != 0);
            // The placed node must be the one the edge itself holds. A null result passes here,
            // but an edge the node list needs then fails in convertElement.
            if (mid != nullptr && mid != edges[i]->queryMidNode()) {
                failed = true;
                break;
            }
            t.mid = mid;
            if (surfacePass != 0) {
                // An edge stored without a mid-node can still be completed later by a neighbouring
                // element that has one.
                storeInElementEdgeHash(t);
                if (t.mid != nullptr && m_bApplyEplrCheck)
                    applyEplrTest(t);
            }
        }
        if (failed) {
            m_vFailedElements.push_back(element);
            status = -1;
            continue;
        }
        // A surface element with fewer edges than key nodes cannot give a full node list; it is
        // passed over without counting as failed.
        if (element->queryDimension() == 2 && n < element->queryNumKeyNodes())
            continue;
        if (n == 0 || convertElement(*this, element, triples, n) != 0) {
            m_vFailedElements.push_back(element);
            status = -1;
        }
    }
    return status;
}

// A null element passes, whereas an element with a missing node fails. The nodes are brought into
// the PW order before their coordinates are packed, three per node, for the Jacobian test; 20
// nodes fill the 60 values.
bool qorElementOrder::isElementAcceptable(IElement* element, double limit, bool flag)
{
    if (element == nullptr)
        return true;
    INode* nodes[20] = {};
    const int n = std::min(ReorderNodesQORToPW(element, nodes), 20);
    double xyz[60];
    for (int i = 0; i < n; ++i) {
        if (nodes[i] == nullptr)
            return false;
        nodes[i]->queryCoordinates(xyz + 3 * i);
    }
    return isElementJacobianAcceptable(element->queryNeutralType(), n, xyz, limit, flag);
}

// Counts the elements that isElementAcceptable rejects; null entries are left out, and a null
// array gives 0.
int qorElementOrder::countFailingElements(int count, IElement* const* elements, double limit, bool flag)
{
    int failing = 0;
    for (int i = 0; elements != nullptr && i < count; ++i)
        if (elements[i] != nullptr && !isElementAcceptable(elements[i], limit, flag))
            ++failing;
    return failing;
}

// Makes the faces of solid elements with the element-face switch turned on for the duration. Once
// it is on, every way out turns it off again. An empty list returns 0, missing options or a
// standard exception return 1, and other exceptions are passed on.
int qorElementOrder::CreateSolidElementsBRep(const std::vector<IElement*>& elements)
{
    if (elements.empty())
        return 0;
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options == nullptr)
        return 1;
    // Already on: the elements got their faces when they were made.
    if (options->isElementFaceSwitchOn())
        return 0;
    options->setElementFaceSwitchOn();
    try {
        CFemFactory* factory = CFemFactory::getInstance();
        // An exception ends the loop, so elements before the failing one have had their faces made
        // and later ones have not.
        for (IElement* element : elements)
            if (element != nullptr)
                factory->createSolidElementFaces(element);
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorElementOrder::CreateSolidElementsBRep : logic_error (Warning only) - %s\n", error.what());
        options->setElementFaceSwitchOff();
        return 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorElementOrder::CreateSolidElementsBRep : Exception thrown - %s\n", error.what());
        options->setElementFaceSwitchOff();
        return 1;
    } catch (...) {
        options->setElementFaceSwitchOff();
        throw;
    }
    options->setElementFaceSwitchOff();
    return 0;
}
