// Tris-to-quad combination and the skew and distortion smoothing pass of the
// quad-dominant surface-mesh post-processing.
#include "qor3dMeshPostProcessTriQuad.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeSplitSupport.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "qor/qor_supports.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorShellMetrics.h"
#include "qorSkewDistortion.h"
#include "qor_error.h"

namespace {

constexpr const char* kTriQuadRule = "=======================================================================\n";
constexpr int kSkewSmoothTimer = 40;
constexpr int kSkewSmoothIterations = 30;

bool isPostProcessMeshingMode()
{
    // Without a tool factory the mode counts as 0, which is not in the list, so the answer is
    // false.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const int mode = tools ? tools->getMeshingMode() : 0;
    return mode == 3 || mode == 9 || mode == 10;
}

// The three gates the quad-forming passes share: target-length quad
// meshing, linear elements, quality correction.
bool quadPassGatesOpen()
{
    return qorOptionCache::isTargetMELQuadMeshingOn() == 1 && qorOptionCache::getElementOrder() == 1 &&
           qorOptionCache::isQualityCorrectionOn();
}

// Warp of four corner points (12 doubles): the host's element support when
// there is one, else the warp ratio with a limit above 1 replaced by 0.05.
// False when the quad is degenerate or its warp cannot be measured.
bool measureQuadWarp(const double* corners, double& limit, double& warp, int& status)
{
    warp = 0.0;
    // With host support the limit stays as the caller set it and the measurement counts as
    // successful.
    if (TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport()) {
        double smallest = 0.0, ratio = 0.0, extra = 0.0;
        support->queryElementQuality(corners, &warp, &smallest, &ratio, &extra, false);
        status = 0;
        return true;
    }
    // The limit is a reference, so the caller compares against the replaced value: 5.0 becomes
    // 0.05, while 0.02 stays 0.02.
    if (limit > 1.0)
        limit = 0.05;
    status = quadWarpRatio(5, corners, &warp);
    return status == 0;
}

void writeCombineReport(int quads)
{
    char line[400];
    qorLogOpen(1);
    qorLogWrite(1, kTriQuadRule);
    qorLogWrite(1, "                   COMBINE TRIS-TO-QUAD RESULT         \n");
    qorLogWrite(1, kTriQuadRule);
    // Each quad made stands for two triangles, so 7 quads are reported as 14 triangles.
    std::snprintf(line, sizeof line, "Number of triangles combined into quads = %d \n", 2 * quads);
    qorLogWrite(1, line);
    qorLogWrite(1, kTriQuadRule);
    qorLogClose(1);
}

// One triangle merge of a face: the working state and the steps of one pass.
class TriangleMerger {
public:
    TriangleMerger(CFeWorkSpace& workSpace, double maxAngle, double minAngle, bool warpTest)
        : m_zWorkSpace(workSpace), m_dMaxAngle(maxAngle), m_dMinAngle(minAngle), m_bWarpTest(warpTest)
    {
        // Four points of three coordinates are allocated once here; passesTests overwrites them in
        // place for each candidate pair.
        m_zPolygon.assign(4, std::vector<double>(3, 0.0));
        m_zCornerIndex = {0, 1, 2, 3};
    }

    // Merges what it can on the face; answers the status of the last sub-step.
    int runFace(IMeshFace* face, int status)
    {
        // Used ids are forgotten for each face, while the quad count keeps running over all faces
        // given to this merger.
        m_zUsed.clear();
        std::map<int, std::set<int>> components;
        std::unordered_map<int, std::set<int>> neighbours;
        status = CUtilMeshFace::findTrianglePatches(face, components, neighbours);
        if (status != 0)
            return status;
        for (const auto& [number, members] : components) {
            (void)number;
            rankComponent(members);
            // The ranking is ascending, so walking it backwards takes the best triangle first, and
            // the higher id first when qualities are equal.
            for (auto it = m_zRanked.rbegin(); it != m_zRanked.rend(); ++it) {
                const int id = it->second;
                // This test must precede mergeTriangle: a triangle merged earlier is gone from the
                // workspace, and looking it up there would throw.
                if (m_zUsed.count(id) != 0)
                    continue;
                mergeTriangle(face, id, neighbours.at(id), status);
            }
        }
        return status;
    }

    int quadsMade() const { return m_iQuads; }

private:
    // The component's triangles without flag bit 4, ascending by (quality,
    // id); the qualities are measured only for three or more triangles.
    void rankComponent(const std::set<int>& members)
    {
        m_zRanked.clear();
        m_zQuality.clear();
        // With one or two triangles there is at most one pair to form, so a ranking could not
        // change the outcome and the measuring is skipped.
        const bool measured = members.size() >= 3;
        for (int id : members) {
            IElement* element = m_zWorkSpace.findElement(id);
            if (!element)
                throw std::logic_error("triangle of a component not in the mesh");
            if (element->isFlag4())
                continue;
            double quality = 0.0;
            if (measured) {
                double points[9];
                if (!cornerPoints(element, points, 3))
                    throw std::logic_error("triangle without its corners");
                mutTriangleShapeQuality3D(&quality, points);
                m_zQuality[id] = quality;
            }
            m_zRanked.emplace_back(quality, id);
        }
        // Pairs compare by quality and then by id, which makes the merge order repeatable for
        // equal qualities.
        std::sort(m_zRanked.begin(), m_zRanked.end());
    }

    static bool cornerPoints(IElement* element, double* points, int count)
    {
        INode* nodes[4] = {};
        // The node count is tested before the key nodes are fetched, so an element of another size
        // is turned away before it fills the local array.
        if (element->queryNumNodes() != count || element->queryKeyNodes(nodes) != count)
            return false;
        for (int i = 0; i < count; ++i) {
            if (!nodes[i])
                return false;
            nodes[i]->queryCoordinates(points + 3 * i);
        }
        return true;
    }

    // Tries the neighbours from the best quality down and stops at the first pair that passes, so
    // one call forms at most one quad. When no pair passes, the triangle stays unused and can
    // still become the partner of a later one.
    void mergeTriangle(IMeshFace* face, int id, const std::set<int>& neighbours, int& status)
    {
        m_zPartners.clear();
        for (int n : neighbours) {
            const auto q = m_zQuality.find(n);
            // A neighbour without a measured quality counts as 0.0. In a component of fewer than
            // three triangles that holds for every neighbour, so ids alone decide.
            m_zPartners.emplace_back(q == m_zQuality.end() ? 0.0 : q->second, n);
        }
        if (m_zPartners.size() >= 2)
            std::sort(m_zPartners.begin(), m_zPartners.end());
        IElement* triangle = m_zWorkSpace.findElement(id);
        if (!triangle)
            throw std::logic_error("walked triangle not in the mesh");
        for (auto it = m_zPartners.rbegin(); it != m_zPartners.rend(); ++it) {
            const int partnerId = it->second;
            // Used partners are skipped before the lookup, because a merged one no longer exists
            // and would be taken for a broken mesh.
            if (m_zUsed.count(partnerId) != 0)
                continue;
            IElement* partner = m_zWorkSpace.findElement(partnerId);
            if (!partner)
                throw std::logic_error("neighbour triangle not in the mesh");
            int corners[4];
            if (!quadCorners(triangle, partner, corners))
                continue;
            if (!passesTests(corners, status))
                continue;
            // The pair has passed: neither triangle merges again in this pass,
            // also when the quad cannot be made.
            m_zUsed.insert(id);
            m_zUsed.insert(partnerId);
            createQuad(face, triangle, partner, corners);
            return;
        }
    }

    // The quad corners c0, n, c1, c2 / c0, c1, n, c2 / c0, c1, c2, n (n the
    // partner's far corner) as node ids; false without a common edge.
    bool quadCorners(IElement* triangle, IElement* partner, int* corners)
    {
        IElementEdge* common = triangle->queryCommonElementEdge(partner);
        if (!common)
            return false;
        INode* ends[2] = {};
        common->getEndNodes(ends);
        INode* c[3] = {};
        INode* p[3] = {};
        if (triangle->queryKeyNodes(c) != 3 || partner->queryKeyNodes(p) != 3)
            return false;
        // The far corner is the partner's node that is not an end of the common edge; together
        // with the triangle's three corners it completes the quad.
        INode* far = nullptr;
        for (INode* node : p)
            if (node != ends[0] && node != ends[1])
                far = node;
        if (!far || !c[0] || !c[1] || !c[2])
            return false;
        int k = 0;
        corners[k++] = c[0]->queryId();
        // Walks the triangle's sides in order and puts the far node between the ends of the shared
        // side, which keeps the triangle's orientation. For corners 10, 11, 12 with far node 20
        // and shared side 11-12, the result is 10, 11, 20, 12; with shared side 10-11 it is 10,
        // 20, 11, 12.
        for (int s = 0; s < 3; ++s) {
            INode* a = c[s];
            INode* b = c[(s + 1) % 3];
            const bool shared = (a == ends[0] && b == ends[1]) || (a == ends[1] && b == ends[0]);
            if (shared) {
                if (s != 0)
                    corners[k++] = a->queryId();
                corners[k++] = far->queryId();
            } else if (s != 0) {
                corners[k++] = a->queryId();
            }
            if (k > 4)
                return false;
        }
        // If no side matches the common edge, only the triangle's own three corners were written,
        // k is 3 and the pair is refused.
        return k == 4;
    }

    // Checks the would-be quad from its node coordinates alone, before anything in the mesh
    // changes. The status comes from the angle calculation and, if the warp test gets that far,
    // from the warp measurement, so it reflects the last pair tested.
    bool passesTests(const int* corners, int& status)
    {
        double points[12];
        for (int i = 0; i < 4; ++i) {
            INode* node = m_zWorkSpace.findNode(corners[i]);
            if (!node)
                return false;
            node->queryCoordinates(points + 3 * i);
            for (int d = 0; d < 3; ++d)
                m_zPolygon[static_cast<size_t>(i)][static_cast<size_t>(d)] = points[3 * i + d];
        }
        status = mutPolygonCornerAngles(m_zPolygon, m_zCornerIndex, m_zAngles);
        if (status != 0)
            return false;
        double smallest = 1e10, largest = 0.0;
        for (double a : m_zAngles) {
            smallest = std::min(smallest, a);
            largest = std::max(largest, a);
        }
        // Both limits are strict: with 150 and 30, corners between 31 and 149 pass, but a corner
        // of exactly 150 fails.
        if (!(largest < m_dMaxAngle && smallest > m_dMinAngle))
            return false;
        if (!m_bWarpTest)
            return true;
        double limit = 0.0;
        // With the warp test on, a pair cannot pass unless a warp threshold is available.
        if (!qorOptionCache::getWarpThreshold(&limit))
            return false;
        double warp = 0.0;
        if (!measureQuadWarp(points, limit, warp, status))
            return false;
        // The limit may have been replaced by measureQuadWarp. A warp equal to it fails.
        return limit > warp;
    }

    // Makes the quad on the face, and only then takes the two triangles
    // away; a quad the face refuses leaves both triangles.
    void createQuad(IMeshFace* face, IElement* triangle, IElement* partner, const int* corners)
    {
        INode* nodes[4] = {};
        // All four nodes are resolved before the face is touched, so a missing one leaves the mesh
        // unchanged.
        for (int i = 0; i < 4; ++i)
            if (!(nodes[i] = m_zWorkSpace.findNode(corners[i])))
                return;
        IElement* quad = face->addQuad(nodes, false);
        if (!quad)
            return;
        // While both triangles are still there the step can be undone: the new quad is taken away
        // again and nothing is counted.
        if (qorSplit::removeOldElement(triangle) != 0) {
            qorSplit::removeOldElement(quad);
            return;
        }
        // The first triangle is already gone here, so there is no way back. The error ends the
        // whole pass and is caught in combineTrisToQuads.
        if (qorSplit::removeOldElement(partner) != 0)
            throw std::logic_error("merged triangle could not be removed");
        ++m_iQuads;
    }

    CFeWorkSpace& m_zWorkSpace;
    const double m_dMaxAngle;
    const double m_dMinAngle;
    const bool m_bWarpTest;
    // Ids of the triangles already paired on the current face, whether or not their quad could be
    // made.
    std::set<int> m_zUsed;
    std::vector<std::pair<double, int>> m_zRanked;
    std::vector<std::pair<double, int>> m_zPartners;
    // Qualities of the current component by triangle id; left empty when the component has fewer
    // than three triangles.
    std::map<int, double> m_zQuality;
    // The candidate's corner points in the nested form that the angle calculation takes; the warp
    // test uses a flat copy.
    std::vector<std::vector<double>> m_zPolygon;
    std::vector<int> m_zCornerIndex;
    std::vector<double> m_zAngles;
    int m_iQuads = 0;
};

// A node brought in by a face, with the mesher-code-4 mark of that face.
struct SmoothNodeEntry {
    int id;
    // Running number in the order the nodes were met; it decides which face's mark a shared node
    // keeps.
    int order;
    INode* node;
    bool mesher4;
};

// Later tests override earlier ones, so the order of the checks is the priority. A node on
// low-dimension geometry that also lies on a free element edge gets 10, not 7, and an immovable
// node gets 12 whatever else holds. A node matching none stays 0.
int nodeKind(INode* node, bool mesher4)
{
    int kind = 0;
    if (node->isOnGeometryBelowDimension(2))
        kind = 7;
    if (isNodeOnFreeElementEdge(node))
        kind = 10;
    if (mesher4)
        kind = 11;
    if (!isNodeMovable(node, 1))
        kind = 12;
    return kind;
}

// Times a scope and stops on every way out, including an exception. Without a factory or monitor
// it does nothing. Copying is disabled because a copy would stop the same slot twice.
class MonitorTimer {
public:
    explicit MonitorTimer(int slot) : m_iSlot(slot)
    {
        if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance())
            m_pzMonitor = tools->getProgressMonitor();
        if (m_pzMonitor)
            m_pzMonitor->startTimer(m_iSlot);
    }
    ~MonitorTimer()
    {
        if (m_pzMonitor)
            m_pzMonitor->stopTimer(m_iSlot);
    }
    MonitorTimer(const MonitorTimer&) = delete;
    MonitorTimer& operator=(const MonitorTimer&) = delete;

private:
    int m_iSlot;
    qorProgressMonitor* m_pzMonitor = nullptr;
};

}  // namespace

namespace qor3dMeshPostProcess {

// Answers 0 when the gates are closed or there are no elements, 1 for a meshing mode outside the
// post-process ones or for a caught error, and otherwise the status left by the merging.
int combineTrisToQuads(int count, IMeshFace** faces, bool warpTest)
{
    if (!quadPassGatesOpen())
        return 0;
    if (!CFeWorkSpace::hasInstance() || CFeWorkSpace::getInstance()->queryElementCount() == 0)
        return 0;
    if (!isPostProcessMeshingMode())
        return 1;

    double maxAngle = 0.0, minAngle = 0.0;
    const bool maxOn = qorOptionCache::getMaxQuadAngleThreshold(&maxAngle);
    const bool minOn = qorOptionCache::getMinQuadAngleThreshold(&minAngle);
    // The defaults of 150 and 30 degrees apply only when neither angle threshold is set.
    if (!maxOn && !minOn) {
        maxAngle = 150.0;
        minAngle = 30.0;
    }

    int status = 0;
    try {
        TriangleMerger merger(*CFeWorkSpace::getInstance(), maxAngle, minAngle, warpTest);
        // A null face array is treated like an empty one. Null and frozen faces are skipped.
        for (int f = 0; f < count && faces; ++f) {
            IMeshFace* face = faces[f];
            if (!face || face->isFrozen())
                continue;
            status = merger.runFace(face, status);
        }
        if (merger.quadsMade() > 0)
            writeCombineReport(merger.quadsMade());
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return status;
}

// Fills nodeRecords and nodes in step: entry i of both is the same node, in ascending id order.
// skewDistortionSmoothFaces relies on this to find the node for a smoothed record.
void collectSkewSmoothRecords(int count, IMeshFace** faces, std::vector<SmoothNodeRecord>& nodeRecords,
                              std::vector<SmoothElementRecord>& elementRecords, std::vector<INode*>& nodes,
                              double* size)
{
    nodeRecords.clear();
    elementRecords.clear();
    nodes.clear();
    std::vector<SmoothNodeEntry> entries;
    std::vector<IElement*> elements;
    std::vector<IElement*> faceElements;
    INode* members[27] = {};
    double sizeSum = 0.0;
    int sized = 0;
    int order = 0;
    for (int f = 0; f < count && faces; ++f) {
        IMeshFace* face = faces[f];
        if (!face || face->isFrozen())
            continue;
        const bool mesher4 = face->queryMesherUsed() == 4;
        // This local hides the output parameter of the same name; it holds the element size of one
        // face, which is summed for the mean below.
        double size = 0.0;
        face->queryElementSize(&size);
        sizeSum += size;
        ++sized;
        face->getElementVector(faceElements);
        for (IElement* element : faceElements) {
            if (!element)
                continue;
            elements.push_back(element);
            const int n = std::min(element->queryNumNodes(), 27);
            const int got = std::min(element->queryNodes(members), n);
            for (int k = 0; k < got; ++k)
                if (members[k])
                    entries.push_back({members[k]->queryId(), order++, members[k], mesher4});
        }
    }
    // Each node once, in id order, marked by the first face that brought it.
    std::sort(entries.begin(), entries.end(), [](const SmoothNodeEntry& a, const SmoothNodeEntry& b) {
        // The tie on order matters: std::sort does not keep equal ids in their original sequence,
        // and the unique step keeps whichever comes first.
        return a.id != b.id ? a.id < b.id : a.order < b.order;
    });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const SmoothNodeEntry& a, const SmoothNodeEntry& b) { return a.id == b.id; }),
                  entries.end());
    std::sort(elements.begin(), elements.end(),
              [](const IElement* a, const IElement* b) { return a->queryId() < b->queryId(); });
    // Sorting by id has brought repeated pointers next to each other, as unique needs, so an
    // element listed twice gives one record.
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());

    nodeRecords.reserve(entries.size());
    nodes.reserve(entries.size());
    for (const SmoothNodeEntry& entry : entries) {
        SmoothNodeRecord record;
        record.id = entry.id;
        record.kind = nodeKind(entry.node, entry.mesher4);
        entry.node->queryCoordinates(record.x, record.y, record.z);
        nodeRecords.push_back(record);
        nodes.push_back(entry.node);
    }
    elementRecords.reserve(elements.size());
    for (IElement* element : elements) {
        SmoothElementRecord record;
        record.id = element->queryId();
        // Node records cover all nodes of an element, but an element record takes its key nodes
        // only, at most four.
        const int n = std::min(element->queryNumNodes(), 4);
        const int got = std::min(element->queryKeyNodes(members), n);
        for (int k = 0; k < got; ++k)
            record.nodes[k] = members[k] ? members[k]->queryId() : 0;
        record.count = got;
        elementRecords.push_back(record);
    }
    if (size)
        *size = sized > 0 ? 0.2 * sizeSum / sized : 0.0;
}

// Works on copies: the nodes and elements are gathered into records, the records are smoothed, and
// the new positions are set on the nodes at the end.
int skewDistortionSmoothFaces(int count, IMeshFace** faces, double angleLimit, bool skewMode)
{
    if (!qorOptionCache::isQualityChecksOn() || !qorOptionCache::isQualityCorrectionOn())
        return 0;
    // The values read into this variable are not used; only the answers whether a threshold is set
    // count.
    double value = 0.0;
    const bool maxOn = qorOptionCache::getMaxQuadAngleThreshold(&value);
    const bool minOn = qorOptionCache::getMinQuadAngleThreshold(&value);
    bool thirdOn = false;
    if (skewMode) {
        double skew = 0.0;
        thirdOn = qorOptionCache::getQuadSkewThreshold(&skew);
        // In skew mode the caller's limit is replaced by the skew threshold, folded into 45
        // degrees or less: 60 becomes 30, and 30 stays 30. The 0.45 that the chains pass therefore
        // takes effect only in the other mode.
        angleLimit = skew > 45.0 ? 90.0 - skew : skew;
    } else {
        thirdOn = qorOptionCache::getJacobianRatioThreshold(&value);
    }
    // With none of the three thresholds set there is no criterion to smooth for, which is not an
    // error.
    if (!maxOn && !minOn && !thirdOn)
        return 0;
    if (qorOptionCache::getElementOrder() != 1)
        return 0;
    if (!isPostProcessMeshingMode())
        return 1;

    // Started after the gates, so calls that return early do not show up in the timing.
    MonitorTimer timer(kSkewSmoothTimer);
    std::vector<SmoothNodeRecord> nodeRecords;
    std::vector<SmoothElementRecord> elementRecords;
    std::vector<INode*> byId;
    try {
        double size = 0.0;
        collectSkewSmoothRecords(count, faces, nodeRecords, elementRecords, byId, &size);
        std::vector<SmoothNodeRecord> nodesOut;
        std::vector<SmoothElementRecord> elementsOut;
        const int result = skewDistortionSmooth(angleLimit, size, kSkewSmoothIterations, nodeRecords,
                                                elementRecords, nodesOut, elementsOut, skewMode, true);
        // Leaving here comes before any setCoordinates call, so a failed smoothing moves no node.
        if (result != 0)
            return 1;
        for (const SmoothNodeRecord& record : nodesOut) {
            // The binary search needs nodeRecords sorted by id, as collectSkewSmoothRecords leaves
            // them; the position found also indexes byId.
            const auto at = std::lower_bound(nodeRecords.begin(), nodeRecords.end(), record.id,
                                             [](const SmoothNodeRecord& r, int id) { return r.id < id; });
            // A smoothed record whose id was not collected has no node to move and is passed over.
            if (at == nodeRecords.end() || at->id != record.id)
                continue;
            byId[static_cast<size_t>(at - nodeRecords.begin())]->setCoordinates(record.x, record.y, record.z);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

}  // namespace qor3dMeshPostProcess
