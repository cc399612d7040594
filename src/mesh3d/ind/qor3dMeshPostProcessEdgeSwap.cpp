// Edge swap between triangles failing the minimum angle and neighbouring
// quadrilaterals: the triangle and the quad form a pentagon, whose other
// triangle-plus-quad splits are scored; the best one meeting every limit
// replaces the pair.  Also the size tests and the score of a candidate.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdgeSplitSupport.h"
#include "AElement.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "mutAngles.h"
#include "qor/qor_supports.h"
#include "qor3dMeshPostProcessTriQuad.h"
#include "qorElementLengthMeasures.h"
#include "qorLengthFixers.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

// A configured target length or maximum size below this counts as not set, so the size tests do
// not reject every candidate on a zero option.
constexpr double kSwapEps23 = 1.1920928955078125e-7;  // 2^-23
constexpr const char* kSwapRule = "=======================================================================\n";

// Pentagon positions of the four splits: the triangle, then the quad.
constexpr int kSplitTriangle[4][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 0}};
// Each row pairs with the same row of kSplitTriangle and shares one diagonal with it: row 0 cuts
// off corner 1 with triangle 0, 1, 2 and leaves quad 0, 2, 3, 4 along 0-2. Both keep the cyclic
// order of the pentagon, so the new elements turn the same way as the old quad.
constexpr int kSplitQuad[4][4] = {{0, 2, 3, 4}, {0, 1, 3, 4}, {1, 2, 4, 0}, {3, 0, 1, 2}};

// Without a tool factory the mode counts as 0, which is not a swap mode, and
// edgeSwapToFixMinTriAngle then answers 1.
bool isSwapMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const int mode = tools ? tools->getMeshingMode() : 0;
    return mode == 3 || mode == 9 || mode == 10;
}

double sideLength(const double* corners, int count, int i)
{
    const double* a = corners + 3 * i;
    // The modulo closes the polygon: for a triangle, side 2 runs from corner 2 back to corner 0.
    const double* b = corners + 3 * ((i + 1) % count);
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// Limits in degrees. These defaults hold wherever the option cache supplies no threshold of its
// own.
struct SwapAngleLimits {
    double maxQuad = 150.0;
    double minQuad = 30.0;
    double maxTri = 140.0;
    double minTri = 20.0;
};

SwapAngleLimits readAngleLimits()
{
    SwapAngleLimits limits;
    double value = 0.0;
    // A getter's value is taken over only when it answers true, so the shared variable cannot
    // carry one threshold into the next limit.
    if (qorOptionCache::getMaxQuadAngleThreshold(&value))
        limits.maxQuad = value;
    if (qorOptionCache::getMinQuadAngleThreshold(&value))
        limits.minQuad = value;
    if (qorOptionCache::getMaxTriAngleThreshold(&value))
        limits.maxTri = value;
    if (qorOptionCache::getMinTriAngleThreshold(&value))
        limits.minTri = value;
    // Comes after the minimum triangle threshold is read, so it is handed that threshold, or the
    // default 20 when there is none.
    qorOptionCache::getSkewAngleLimit(limits.minTri);
    return limits;
}

void writeSwapReport(int swaps)
{
    char line[400];
    qorLogOpen(1);
    qorLogWrite(1, kSwapRule);
    qorLogWrite(1, "                   EDGE SWAP TO FIX MIN TRI ANGLE FAILURES         \n");
    qorLogWrite(1, kSwapRule);
    std::snprintf(line, sizeof line, "Number of min tri angle failures resolved by edge swap = %d \n", swaps);
    qorLogWrite(1, line);
    qorLogWrite(1, kSwapRule);
    qorLogClose(1);
}

// The swaps of one call: the unresolved triangles, the limits and the
// buffers reused from triangle to triangle.
class TriangleQuadSwapper {
public:
    TriangleQuadSwapper(CFeWorkSpace& workSpace, const SwapAngleLimits& limits, bool warpTest, bool smallTest,
                        bool largeTest)
        : m_zWorkSpace(workSpace), m_zLimits(limits), m_bWarpTest(warpTest), m_bSmallTest(smallTest),
          m_bLargeTest(largeTest)
    {
        // The three rows are sized once here because failsMinAngle writes coordinates straight
        // into their storage; an unsized row would be written out of bounds.
        m_zTriangle.assign(3, std::vector<double>(3, 0.0));
        m_zTriangleCorners = {0, 1, 2};
    }

    // One walk over the face's current elements; true when it made a swap
    // (the walk then stops, the list being stale).
    bool walk(IMeshFace* face, int appId)
    {
        // Read afresh on each walk, since a swap removes two elements of the face and adds two
        // others.
        face->getElementVector(m_zElements);
        for (IElement* element : m_zElements) {
            // Triangles already found to have no acceptable split are passed over by id, so later
            // walks do not score them again, even if a swap nearby has changed their neighbours
            // since.
            if (!element || element->queryNumNodes() != 3 || m_zUnresolved.count(element->queryId()) != 0)
                continue;
            if (!failsMinAngle(element))
                continue;
            // When the repair fails, the walk goes on to the next triangle; the element list is
            // still valid because no swap was made.
            if (repair(face, appId, element))
                return true;
        }
        return false;
    }

    int swaps() const { return m_iSwaps; }
    int status() const { return m_iStatus; }

private:
    bool failsMinAngle(IElement* triangle)
    {
        INode* corners[3] = {};
        if (triangle->queryKeyNodes(corners) != 3)
            return false;
        for (int i = 0; i < 3; ++i) {
            if (!corners[i])
                return false;
            corners[i]->queryCoordinates(m_zTriangle[static_cast<size_t>(i)].data());
        }
        // Holds the code of the latest triangle measured, which status() hands to the caller. A
        // triangle that cannot be measured counts as not failing and is left alone.
        m_iStatus = mutPolygonCornerAngles(m_zTriangle, m_zTriangleCorners, m_zAngles);
        if (m_iStatus != 0)
            return false;
        // The comparison is strict: with the default limit an angle of exactly 20 does not fail.
        for (double a : m_zAngles)
            if (a < m_zLimits.minTri)
                return true;
        return false;
    }

    // The quad across the side, or null when it may not take part.
    IElement* quadAcross(IElementEdge* side, IElement* triangle, int appId)
    {
        // A side on a free boundary has one element and a branching side has more than two;
        // neither forms a single triangle-quad pair.
        if (countElementsOfElementEdge(side) != 2)
            return nullptr;
        IElement* pair[2] = {};
        if (queryElementsOfElementEdge(side, pair) != 2)
            return nullptr;
        IElement* other = pair[0] == triangle ? pair[1] : pair[0];
        if (!other || other == triangle)
            return nullptr;
        // An owned quad must belong to a face with the same application id as the one being
        // walked, so the swap does not reach across into another face. An element without an owner
        // passes this test.
        if (IMeshGeometry* owner = other->queryOwner()) {
            auto* ownerFace = dynamic_cast<IMeshFace*>(owner);
            if (owner->queryDimension() != 2 || !ownerFace || ownerFace->queryAppId() != appId)
                return nullptr;
        }
        if (other->queryNumNodes() != 4 || other->isFlag4() || other->isFlag1())
            return nullptr;
        return other;
    }

    // Tries every side of the failing triangle; true when a swap was made.
    bool repair(IMeshFace* face, int appId, IElement* triangle)
    {
        IElementEdge* sides[3] = {};
        if (triangle->queryNumEdges() != 3 || triangle->queryElementEdges(sides) != 3)
            return false;
        // Candidates of all three sides compete in one list, at most three pentagons with four
        // splits each, so twelve.
        m_zCandidates.clear();
        for (int s = 0; s < 3; ++s) {
            IElementEdge* side = sides[s];
            IElementEdge* a = sides[(s + 1) % 3];
            IElementEdge* b = sides[(s + 2) % 3];
            if (!side || !a || !b)
                continue;
            // The node shared by the other two sides is the triangle corner opposite the shared
            // side.
            INode* apex = a->queryCommonNode(b);
            IElement* quad = quadAcross(side, triangle, appId);
            if (!apex || !quad)
                continue;
            INode* pentagon[5] = {};
            if (!buildPentagon(quad, side, apex, pentagon))
                continue;
            scorePentagon(pentagon, quad->queryId());
        }
        // Nothing acceptable on any side: the id is remembered so that the repeated walks over the
        // face can come to an end without scoring this triangle each time.
        if (m_zCandidates.empty()) {
            m_zUnresolved.insert(triangle->queryId());
            return false;
        }
        // The ordering of TriQuadCandidate decides the winner. The score is a mean deviation from
        // the ideal angles, so a lower one means better shaped elements.
        const auto best = std::min_element(m_zCandidates.begin(), m_zCandidates.end());
        // A complete list has three triangle corners, four quad corners and the old quad's id. A
        // corner without a normal leaves it shorter, and replace would then read wrong positions,
        // so no swap is made.
        if (best->ids.size() != 8)
            return false;
        return replace(face, triangle, best->ids);
    }

    // The pentagon of the pair: the quad's corners in the quad's own order
    // with the apex between the two corners of the shared side, read from
    // the apex on.  The original pair is then the split at positions 4, 0, 1,
    // and the four split entries are the four other ways to split it.
    static bool buildPentagon(IElement* quad, IElementEdge* side, INode* apex, INode** pentagon)
    {
        INode* q[4] = {};
        if (quad->queryKeyNodes(q) != 4)
            return false;
        INode* ends[2] = {};
        side->getEndNodes(ends);
        for (int i = 0; i < 4; ++i) {
            INode* here = q[i];
            INode* next = q[(i + 1) % 4];
            // Both directions are tested because the end order of the edge need not follow the
            // corner order of the quad.
            if ((here == ends[0] && next == ends[1]) || (here == ends[1] && next == ends[0])) {
                // With the shared side between q[1] and q[2], i is 1 and the pentagon reads apex,
                // q[2], q[3], q[0], q[1]. The ends of the shared side thus land at positions 1 and
                // 4, next to the apex.
                pentagon[0] = apex;
                for (int k = 1; k <= 4; ++k)
                    pentagon[k] = q[(i + k) % 4];
                for (int k = 0; k < 5; ++k)
                    if (!pentagon[k])
                        return false;
                return true;
            }
        }
        return false;
    }

    void scorePentagon(INode* const* pentagon, int quadId)
    {
        NodeIdSet nodes;
        for (int i = 0; i < 5; ++i)
            nodes.insert(pentagon[i]);
        qorCoordinateTable coordinates;
        qorIdSetTable nodeElements;
        qorElementNodeTable elementNodes;
        qorVectorTable normals;
        // Normals are averaged from the elements around the five nodes, hence the adjacency tables
        // first. A failure throws up to edgeSwapToFixMinTriAngle, which abandons the remaining
        // triangles; swaps made before stay in the mesh.
        if (qor3dMeshPostProcess::gatherRegionAdjacency(nodes, coordinates, nodeElements, elementNodes) != 0 ||
            computeNodeNormals(nodes, normals, coordinates, nodeElements, elementNodes) != 0)
            throw TYX::CaeQor::Error(QOR_GENERAL_FAILED);

        double points[15];
        double pointNormals[15] = {};
        bool hasNormal[5] = {};
        int ids[5];
        for (int i = 0; i < 5; ++i) {
            ids[i] = pentagon[i]->queryId();
            pentagon[i]->queryCoordinates(points + 3 * i);
            const auto found = normals.find(ids[i]);
            // A node without a usable normal keeps a zero vector and a cleared flag; the flag
            // later keeps its id out of the candidate.
            if (found != normals.end() && found->second.size() >= 3) {
                hasNormal[i] = true;
                for (int d = 0; d < 3; ++d)
                    pointNormals[3 * i + d] = found->second[static_cast<size_t>(d)];
            }
        }

        for (int entry = 0; entry < 4; ++entry) {
            double tri[9], triNormals[9], quad[12], quadNormals[12];
            for (int c = 0; c < 3; ++c)
                for (int d = 0; d < 3; ++d) {
                    tri[3 * c + d] = points[3 * kSplitTriangle[entry][c] + d];
                    triNormals[3 * c + d] = pointNormals[3 * kSplitTriangle[entry][c] + d];
                }
            for (int c = 0; c < 4; ++c)
                for (int d = 0; d < 3; ++d) {
                    quad[3 * c + d] = points[3 * kSplitQuad[entry][c] + d];
                    quadNormals[3 * c + d] = pointNormals[3 * kSplitQuad[entry][c] + d];
                }
            double score = 0.0;
            if (!acceptSplit(tri, triNormals, quad, quadNormals, score))
                continue;
            qor3dMeshPostProcess::TriQuadCandidate candidate;
            candidate.score = score;
            candidate.ids.reserve(8);
            // The order is a contract with replace: entries 0 to 2 are the triangle, 3 to 6 the
            // quad and 7 the old quad.
            for (int c = 0; c < 3; ++c)
                if (hasNormal[kSplitTriangle[entry][c]])
                    candidate.ids.push_back(ids[kSplitTriangle[entry][c]]);
            for (int c = 0; c < 4; ++c)
                if (hasNormal[kSplitQuad[entry][c]])
                    candidate.ids.push_back(ids[kSplitQuad[entry][c]]);
            candidate.ids.push_back(quadId);
            m_zCandidates.push_back(std::move(candidate));
        }
    }

    // Each size test counts only when the caller switched it on; with both off, any size passes.
    bool failsSize(const double* corners, int count) const
    {
        if (m_bSmallTest && qor3dMeshPostProcess::isBelowTargetMinElementLength(corners, count))
            return true;
        return m_bLargeTest && qor3dMeshPostProcess::exceedsMaxElementSize(corners, count);
    }

    bool failsWarp(const double* quad) const
    {
        // With the test off or no threshold available, any warp is accepted.
        double limit = 0.0;
        if (!m_bWarpTest || !qorOptionCache::getWarpThreshold(&limit))
            return false;
        double warp = 0.0;
        if (TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport()) {
            double smallest = 0.0, ratio = 0.0, extra = 0.0;
            support->queryElementQuality(quad, &warp, &smallest, &ratio, &extra, false);
        } else {
            // The ratio measured here needs a limit of at most 1, so a larger one is replaced: 5
            // becomes 0.05, while 0.2 stays. This applies only when there is no host element
            // support to do the measuring.
            if (limit > 1.0)
                limit = 0.05;
            if (quadWarpRatio(5, quad, &warp) != 0)
                return true;
        }
        // Written as a negation so that a warp that is not a number fails too.
        return !(warp <= limit);
    }

    // Corner angles about the node normals, ascending; false on a failure
    // or a reflex corner.
    static bool sortedAngles(const double* points, const double* normals, int count, double* angles)
    {
        bool reflex = false;
        if (mutPolygonCornerAnglesOfPoints(points, count, angles, &reflex, normals) != 0 || reflex)
            return false;
        // The negated comparison also turns away angles that are not numbers, which would upset
        // the sort below.
        for (int i = 0; i < count; ++i)
            if (!(angles[i] < 180.0))
                return false;
        // acceptSplit relies on this order: it reads the smallest angle at index 0 and the largest
        // at the last index.
        std::sort(angles, angles + count);
        return true;
    }

    bool acceptSplit(const double* tri, const double* triNormals, const double* quad, const double* quadNormals,
                     double& score) const
    {
        // Size and warp come first, so a split they reject costs no angle computation.
        if (failsSize(tri, 3) || failsSize(quad, 4) || failsWarp(quad))
            return false;
        double triAngles[3], quadAngles[4];
        if (!sortedAngles(tri, triNormals, 3, triAngles) || !sortedAngles(quad, quadNormals, 4, quadAngles))
            return false;
        // All four limits are strict, so an angle equal to its limit is refused: with the defaults
        // a triangle of 20, 70 and 90 degrees does not pass.
        if (!(triAngles[0] > m_zLimits.minTri && m_zLimits.maxTri > triAngles[2] &&
              quadAngles[0] > m_zLimits.minQuad && m_zLimits.maxQuad > quadAngles[3]))
            return false;
        double triDeviation = 0.0, quadDeviation = 0.0;
        qor3dMeshPostProcess::meanAngleDeviation(3, triAngles, &triDeviation);
        qor3dMeshPostProcess::meanAngleDeviation(4, quadAngles, &quadDeviation);
        // Triangle and quad weigh the same. Angles 50, 60, 70 deviate by 6.67 on average and 80,
        // 85, 95, 100 by 7.5, which gives a score of about 7.08.
        score = (triDeviation + quadDeviation) / 2.0;
        return true;
    }

    // Makes the new quad and triangle, and only then takes the old pair
    // away; when the face refuses either new element nothing changes.
    bool replace(IMeshFace* face, IElement* triangle, const std::vector<int>& ids)
    {
        // Every node and the old quad are looked up before the face is touched, so a failed lookup
        // leaves the mesh as it was.
        INode* triNodes[3] = {};
        INode* quadNodes[4] = {};
        for (int i = 0; i < 3; ++i)
            if (!(triNodes[i] = m_zWorkSpace.findNode(ids[static_cast<size_t>(i)])))
                return false;
        for (int i = 0; i < 4; ++i)
            if (!(quadNodes[i] = m_zWorkSpace.findNode(ids[static_cast<size_t>(3 + i)])))
                return false;
        IElement* oldQuad = m_zWorkSpace.findElement(ids[7]);
        if (!oldQuad)
            return false;
        IElement* newQuad = face->addQuad(quadNodes, false);
        if (!newQuad)
            return false;
        IElement* newTriangle = face->addTria(triNodes, false);
        if (!newTriangle) {
            qorSplit::removeOldElement(newQuad);
            return false;
        }
        // While the old quad is still in place the swap can be undone by removing the two new
        // elements.
        if (qorSplit::removeOldElement(oldQuad) != 0) {
            qorSplit::removeOldElement(newTriangle);
            qorSplit::removeOldElement(newQuad);
            return false;
        }
        // The old quad is gone by now, so there is no way back to the old pair; the failure is
        // thrown and ends the whole run instead of being passed over as a refused swap.
        if (qorSplit::removeOldElement(triangle) != 0)
            throw std::logic_error("swapped triangle could not be removed");
        ++m_iSwaps;
        return true;
    }

    // Held by reference, so the work space must outlive the swapper.
    CFeWorkSpace& m_zWorkSpace;
    const SwapAngleLimits m_zLimits;
    const bool m_bWarpTest;
    const bool m_bSmallTest;
    const bool m_bLargeTest;
    std::set<int> m_zUnresolved;
    // These pointers are good for one walk at most, as a swap deletes two of the elements behind
    // them.
    std::vector<IElement*> m_zElements;
    std::vector<qor3dMeshPostProcess::TriQuadCandidate> m_zCandidates;
    std::vector<std::vector<double>> m_zTriangle;
    std::vector<int> m_zTriangleCorners;
    std::vector<double> m_zAngles;
    int m_iSwaps = 0;
    int m_iStatus = 0;
};

}  // namespace

namespace qor3dMeshPostProcess {

// Answers 0 without doing anything when the options, the element order or an empty work space rule
// the pass out, 1 for a meshing mode without swaps or after a failure, and otherwise the status of
// the last angle measurement.
int edgeSwapToFixMinTriAngle(int count, IMeshFace** faces, bool warpTest, bool smallElementTest,
                             bool largeElementTest)
{
    const SwapAngleLimits limits = readAngleLimits();
    if (qorOptionCache::isTargetMELQuadMeshingOn() != 1 || qorOptionCache::getElementOrder() != 1 ||
        !qorOptionCache::isQualityCorrectionOn())
        return 0;
    if (!CFeWorkSpace::hasInstance())
        return 0;
    CFeWorkSpace& workSpace = *CFeWorkSpace::getInstance();
    // A swap trades two elements for two, so the count taken at the start still fits as a bound
    // after any number of swaps.
    const int passLimit = workSpace.queryElementCount();
    if (passLimit == 0)
        return 0;
    if (!isSwapMeshingMode())
        return 1;

    int swaps = 0;
    int status = 0;
    try {
        TriangleQuadSwapper swapper(workSpace, limits, warpTest, smallElementTest, largeElementTest);
        // Counted over all faces together, not per face.
        int passes = 0;
        for (int f = 0; f < count && faces; ++f) {
            IMeshFace* face = faces[f];
            if (!face || face->isFrozen())
                continue;
            const int appId = face->queryAppId();
            // One walk makes at most one swap, so the face is walked again until a walk changes
            // nothing.
            while (face->queryNumElements() > 0) {
                const bool swapped = swapper.walk(face, appId);
                ++passes;
                // Guards against swaps that keep undoing each other. With 100 elements, walk 101
                // is the last for the current face, and each later face then gets a single walk.
                if (!swapped || passes > passLimit)
                    break;
            }
        }
        swaps = swapper.swaps();
        status = swapper.status();
    } catch (...) {
        // The not-built error and the abort pass on to the caller; any other failure answers 1,
        // without the swap report.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    if (swaps > 0)
        writeSwapReport(swaps);
    return status;
}

bool isBelowTargetMinElementLength(const double* corners, int count)
{
    if (!corners || (count != 3 && count != 4))
        return false;
    double target = qorOptionCache::getTargetMELForQuadMeshing();
    // Without a usable quad-meshing target the face target size stands in; if that is unusable
    // too, no element counts as too small.
    if (target < kSwapEps23)
        target = qorRunState::getFaceTargetSize();
    if (!(target >= kSwapEps23))
        return false;
    ElementLengthFunction measure;
    // The selected measure is preferred, with code 2 for a triangle and 5 for a quad. If there is
    // none, or it fails on this element, the side lengths below decide.
    if (selectElementAreaFunction(measure) != 0 && measure) {
        double value = 0.0;
        if (measure(count == 3 ? 2 : 5, corners, &value) == 0)
            return target >= value;
    }
    // One side no longer than the target is enough; a side of exactly the target length counts as
    // too short.
    for (int i = 0; i < count; ++i)
        if (sideLength(corners, count, i) <= target)
            return true;
    return false;
}

bool exceedsMaxElementSize(const double* corners, int count)
{
    if (!corners || (count != 3 && count != 4))
        return false;
    const double size = qorOptionCache::getMaxElementSize();
    if (!(size >= kSwapEps23))
        return false;
    // Reaching the maximum already counts: sides of 4, 6 and 10 fail a maximum of 10.
    for (int i = 0; i < count; ++i)
        if (sideLength(corners, count, i) >= size)
            return true;
    return false;
}

int meanAngleDeviation(int n, const double* angles, double* out)
{
    if (n < 1 || !angles || !out)
        return 1;
    // The corner angle of a regular polygon: 60 degrees for three corners, 90 for four.
    const double ideal = (n - 2) * 180.0 / n;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += std::fabs(angles[i] - ideal);
    *out = sum / n;
    return 0;
}

int gatherRegionAdjacency(const NodeIdSet& nodes, qorCoordinateTable& coordinates, qorIdSetTable& nodeElements,
                          qorElementNodeTable& elementNodes)
{
    try {
        INode* corners[27] = {};
        for (INode* node : nodes) {
            if (!node)
                continue;
            const int id = node->queryId();
            coordinates[id] = node->queryCoordinates();
            qorIdSet& own = nodeElements[id];
            for (IElement* element : node->queryElementVector()) {
                if (!element)
                    continue;
                const int elementId = element->queryId();
                // Recorded before the check below, so an element shared by several region nodes
                // appears in the set of each of them, while its corners are listed once.
                own.insert(elementId);
                if (elementNodes.count(elementId) != 0)
                    continue;
                // Both counts are capped at the size of the corner buffer, so the loop below stays
                // inside it.
                const int n = std::min(element->queryNumKeyNodes(), 27);
                const int got = std::min(element->queryKeyNodes(corners), n);
                std::vector<int>& ids = elementNodes[elementId];
                ids.reserve(static_cast<size_t>(std::max(got, 0)));
                for (int k = 0; k < got; ++k) {
                    if (!corners[k])
                        continue;
                    ids.push_back(corners[k]->queryId());
                    // Corners outside the region get coordinates too, since the normals need whole
                    // elements, but they get no element set of their own.
                    if (coordinates.count(ids.back()) == 0)
                        coordinates[ids.back()] = corners[k]->queryCoordinates();
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Exhausted memory is turned into the library's own error; other exceptions leave
        // unchanged.
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    return 0;
}

}  // namespace qor3dMeshPostProcess
