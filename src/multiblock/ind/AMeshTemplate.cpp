/*
 * Meshes the ring between an outer and an inner loop with quadrilaterals that use only the loops'
 * own points. setLoops comes first: it keeps the loop pointers, which stay the caller's, and files
 * the points by id in the node map. buildMesh then hands a fixed layout to buildRing, which has
 * prepareRing find the outer corners and a matching inner start, joins the two id lists into
 * quads, and checks their shape with the node map's coordinates. Loops that do not fit the layout
 * give a nonzero code.
 */
#include "AMeshTemplate.h"

#include <algorithm>
#include <cmath>

#include "CPassContourloop.h"
#include "mutPolygonOrientation.h"
#include "qorLoopCornerSelection.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

constexpr double kTinyLimit = 1.1920928955078125e-7;  // 2^-23
constexpr double kMinJacobianRatio = 0.2;

// The loop's four arrays hold at least m_nNodes entries.
bool loopIsUsable(const CPassContourloop* loop)
{
    if (loop == nullptr || loop->m_nNodes <= 0)
        return false;
    const size_t n = static_cast<size_t>(loop->m_nNodes);
    return loop->m_NodeIds.size() >= n && loop->m_U.size() >= n && loop->m_V.size() >= n && loop->m_W.size() >= n;
}

}  // namespace

// Call it only inside a catch block: it rethrows the exception in flight, and a bare throw with
// none active ends the program. An integer exception becomes the result, others 1.
int meshTemplateFailureCode()
{
    qorRethrowIfNotBuiltOrAborted();
    try {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

AMeshTemplate::AMeshTemplate() = default;

AMeshTemplate::~AMeshTemplate() = default;

int AMeshTemplate::queryReservedValue() const { return m_reserved; }

void AMeshTemplate::setOption(int value) { m_option = value; }

int AMeshTemplate::queryOption() const { return m_option; }

void AMeshTemplate::setParameters(const int* parameters)
{
    if (parameters != nullptr)
        std::copy_n(parameters, 6, m_parameters);
}

int AMeshTemplate::queryParameters(int* parameters) const
{
    if (parameters != nullptr)
        std::copy_n(m_parameters, 6, parameters);
    return m_templateType;
}

void AMeshTemplate::setCorners(int n, const int* indices, const double* points)
{
    n = std::clamp(n, 0, 4);
    m_cornerCount = n;
    for (int k = 0; k < n; ++k) {
        if (indices != nullptr)
            m_cornerIndices[k] = indices[k];
        if (points != nullptr) {
            m_cornerPoints[2 * k] = points[2 * k];
            m_cornerPoints[2 * k + 1] = points[2 * k + 1];
        }
    }
}

int AMeshTemplate::queryCorners(int* indices, double* points) const
{
    for (int k = 0; k < m_cornerCount; ++k) {
        if (indices != nullptr)
            indices[k] = m_cornerIndices[k];
        if (points != nullptr) {
            points[2 * k] = m_cornerPoints[2 * k];
            points[2 * k + 1] = m_cornerPoints[2 * k + 1];
        }
    }
    return m_cornerCount;
}

int AMeshTemplate::findCorners()
{
    if (m_loopCount < 2 || !loopIsUsable(m_loops[0]) || !loopIsUsable(m_loops[1]))
        return 1;
    // Both loops are brought to the same turning direction, in place, so that rising indices run
    // the same way round in each and the quads can pair them. The node map is keyed by id and does
    // not depend on this order.
    for (int k = 0; k < 2; ++k) {
        CPassContourloop* loop = m_loops[static_cast<size_t>(k)];
        mutOrientPolygonCCW(loop->m_nNodes, loop->m_NodeIds.data(), loop->m_U.data(), loop->m_V.data(),
                            loop->m_W.data());
    }
    const CPassContourloop* outer = m_loops[0];
    const int n = outer->m_nNodes;
    const double window[2] = {70.0, 110.0};
    int corners[4] = {-1, -1, -1, -1};
    int straight = -1;
    // Only a result of 1 counts as success. The indices are still range-checked before they read
    // the loop, and the stored corners change only when all four pass.
    if (findLoopCornersByAngle(nullptr, n, outer->m_U.data(), outer->m_V.data(), window, corners, &straight, 0) != 1)
        return 1;
    double points[8];
    for (int k = 0; k < 4; ++k) {
        if (corners[k] < 0 || corners[k] >= n)
            return 1;
        points[2 * k] = outer->m_U[static_cast<size_t>(corners[k])];
        points[2 * k + 1] = outer->m_V[static_cast<size_t>(corners[k])];
    }
    setCorners(4, corners, points);
    return 0;
}

// Picks the inner point closest to the first corner, the earliest one on a tie. It needs
// findCorners beforehand, both for that corner and because reorienting the inner loop could make
// an earlier index point elsewhere.
int AMeshTemplate::findInnerOrigin()
{
    if (m_cornerCount != 4 || m_loopCount < 2 || !loopIsUsable(m_loops[1]))
        return 1;
    const double u0 = m_cornerPoints[0];
    const double v0 = m_cornerPoints[1];
    const CPassContourloop* inner = m_loops[1];
    double best = 1e10;
    int found = -1;
    for (int i = 0; i < inner->m_nNodes; ++i) {
        const double d = std::hypot(inner->m_U[static_cast<size_t>(i)] - u0, inner->m_V[static_cast<size_t>(i)] - v0);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found < 0)
        return 1;
    m_innerOriginIndex = found;
    return 0;
}

void AMeshTemplate::setUserObject(void* object) { m_userObject = object; }

void* AMeshTemplate::queryUserObject() const { return m_userObject; }

// Values at or below 2^-23, so also zero and negatives, leave the earlier limit in place; a caller
// can change one of the four by passing 0 for the others.
void AMeshTemplate::setLimits(const double* points, double value)
{
    if (points != nullptr)
        for (int k = 0; k < 4; ++k)
            if (points[k] > kTinyLimit)
                m_limitPoints[k] = points[k];
    if (value > kTinyLimit)
        m_limitValue = value;
}

void AMeshTemplate::addElement(const PlanarElementRecord& element) { m_elements.push_back(element); }

void AMeshTemplate::addNode(const PlanarNodeRecord& node) { m_newNodes.push_back(node); }

void AMeshTemplate::setMaxNodeId(int id) { m_maxNodeId = id; }

int AMeshTemplate::queryMaxNodeId() const { return m_maxNodeId; }

int AMeshTemplate::checkElementQuality()
{
    NodeMap2D created;
    for (const PlanarNodeRecord& node : m_newNodes) {
        Node2DRecord record;
        record.id = node.id;
        record.u = node.u;
        record.v = node.v;
        record.w = node.size;
        nodeMapInsert(&created, record);
    }
    return checkElementQualityWith(&created);
}

int AMeshTemplate::checkElementQualityWith(const NodeMap2D* extra)
{
    for (const PlanarElementRecord& element : m_elements) {
        if (element.nodeCount != 4)
            continue;
        double corners[8];
        bool allLoopPoints = true;
        bool known = true;
        for (int k = 0; k < 4 && known; ++k) {
            Node2DRecord record;
            // Loop points are looked up first. An id found neither there nor in extra makes the
            // quad skipped, not reported as bad.
            if (nodeMapFind(&m_nodeMap, element.nodes[k], &record) != 0) {
                allLoopPoints = false;
                known = extra != nullptr && nodeMapFind(extra, element.nodes[k], &record) == 0;
            }
            corners[2 * k] = record.u;
            corners[2 * k + 1] = record.v;
        }
        if (!known)
            continue;
        double values[4] = {};
        double smallest = 0.0;
        double largest = 0.0;
        double area = 0.0;
        double ratio = 0.0;
        quadJacobianRatio2D(corners, 0, values, &smallest, &largest, &area, &ratio);
        // A quadrilateral turning clockwise in a counter-clockwise ring is
        // folded over as much as one whose determinants change sign.
        const bool inverted = ratio <= 0.0 || !(area > 0.0);
        // With a positive area, a ratio of 0.1 fails a quad on four loop points but passes one
        // with a created node, which needs only a ratio above 0.
        if (inverted || (allLoopPoints && ratio < kMinJacobianRatio))
            return 1;
    }
    return 0;
}

void AMeshTemplate::setLoops(int n, CPassContourloop** loops)
{
    if (n <= 0 || loops == nullptr)
        return;
    // Slots keep the caller's positions even for null or unusable loops, so index 0 stays the
    // outer loop and 1 the inner; findCorners rejects an unusable one later.
    m_loops.assign(static_cast<size_t>(n), nullptr);
    m_loopCount = n;
    for (int i = 0; i < n; ++i) {
        CPassContourloop* loop = loops[i];
        m_loops[static_cast<size_t>(i)] = loop;
        if (!loopIsUsable(loop))
            continue;
        for (int p = 0; p < loop->m_nNodes; ++p) {
            const size_t at = static_cast<size_t>(p);
            Node2DRecord record;
            record.id = loop->m_NodeIds[at];
            record.u = loop->m_U[at];
            record.v = loop->m_V[at];
            record.w = loop->m_W[at];
            record.band = -1;
            nodeMapInsert(&m_nodeMap, record);
        }
    }
}

void AMeshTemplate::queryLoops(std::vector<CPassContourloop*>& loops) const { loops = m_loops; }

const NodeMap2D& AMeshTemplate::queryNodeMap() const { return m_nodeMap; }

int AMeshTemplate::queryInnerOriginIndex() const { return m_innerOriginIndex; }

int AMeshTemplate::queryReservedCount() const { return 0; }

int AMeshTemplate::buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements)
{
    // Twenty outer points with corners five apart, and twelve inner ones. Each of the four corner
    // quads takes two outer segments and no inner one, so 20 - 4 * 2 = 12 outer segments pair off
    // with the 12 inner ones, 16 quads in all.
    static const RingLayout layout = {20, 12, {-1, -1}, 1, {{0, 5, 10, 15}, {0, 5, 10, 15}}};
    return buildRing(layout, nodes, elements);
}

void AMeshTemplate::setMarkOutput(char flag) { m_markOutput = flag; }

char AMeshTemplate::queryMarkOutput() const { return m_markOutput; }

void AMeshTemplate::setTemplateRequested(char flag) { m_templateRequested = flag; }

char AMeshTemplate::queryTemplateRequested() const { return m_templateRequested; }

void AMeshTemplate::reservedOperation() {}

int AMeshTemplate::prepareRing(std::vector<int>& outer, std::vector<int>& inner)
{
    int code = findCorners();
    if (code != 0)
        return code;
    code = findInnerOrigin();
    if (code != 0)
        return code;
    const CPassContourloop* outerLoop = m_loops[0];
    const CPassContourloop* innerLoop = m_loops[1];
    outer.assign(outerLoop->m_NodeIds.begin(), outerLoop->m_NodeIds.begin() + outerLoop->m_nNodes);
    inner.assign(innerLoop->m_NodeIds.begin(), innerLoop->m_NodeIds.begin() + innerLoop->m_nNodes);
    // Only the copies are rotated, so m_cornerIndices still refer to the loop itself. With the
    // first corner at index 3, outer[0] is the id at 3, and inner[0] is the inner point nearest to
    // it.
    std::rotate(outer.begin(), outer.begin() + m_cornerIndices[0], outer.end());
    std::rotate(inner.begin(), inner.begin() + m_innerOriginIndex, inner.end());
    return 0;
}

int AMeshTemplate::queryFirstSide() const { return std::abs(m_cornerIndices[1] - m_cornerIndices[0]); }

void AMeshTemplate::appendQuad(int a, int b, int c, int d, int tag, std::vector<PlanarElementRecord>& elements)
{
    PlanarElementRecord element;
    // Ids follow m_elements, which addElement extends below, so they go on counting from what is
    // stored there even when the caller's list is empty.
    element.id = static_cast<int32_t>(m_elements.size()) + 1;
    element.nodeCount = 4;
    element.nodes[0] = a;
    element.nodes[1] = b;
    element.nodes[2] = c;
    element.nodes[3] = d;
    element.kind = tag;
    element.reserved = 0;
    elements.push_back(element);
    addElement(element);
}

int AMeshTemplate::buildRing(const RingLayout& layout, std::vector<PlanarNodeRecord>& /*nodes*/,
                             std::vector<PlanarElementRecord>& elements)
{
    try {
        std::vector<int> o;
        std::vector<int> i;
        const int code = prepareRing(o, i);
        if (code != 0)
            return code;
        const int l = static_cast<int>(o.size());
        const int d = static_cast<int>(i.size());
        // The layout holds for its own point counts only.
        if (l != layout.outerCount || d != layout.innerCount)
            return 1;
        int set = 0;
        // Negative first sides switch this test off and keep corner set 0; otherwise the first
        // side's length selects the set or rejects the loop.
        if (layout.firstSides[0] >= 0) {
            const int side = queryFirstSide();
            if (side == layout.firstSides[0])
                set = 0;
            else if (side == layout.firstSides[1])
                set = 1;
            else
                return 1;
        }
        // Indices wrap in both directions: with 12 inner points I(12) is I(0), which the last quad
        // relies on to close the ring.
        auto O = [&](int k) { return o[static_cast<size_t>(((k % l) + l) % l)]; };
        auto I = [&](int k) { return i[static_cast<size_t>(((k % d) + d) % d)]; };
        if (layout.cornerSets == 0) {
            for (int j = 0; j < l; ++j)
                appendQuad(O(j), O(j + 1), I(j + 1), I(j), -1, elements);
        } else {
            const int* c = layout.corners[set];
            // The quad at corner 0 uses the outer segments on both its sides, the last one
            // included, so the loop starts at 1 and stops before l - 1.
            appendQuad(O(0), O(1), I(0), O(l - 1), -1, elements);
            for (int j = 1; j < l - 1; ++j) {
                // m: corner positions not greater than j.
                int m = 0;
                bool cornerSegment = false;
                for (int q = 0; q < 4; ++q) {
                    if (c[q] <= j)
                        ++m;
                    if (c[q] == j)
                        cornerSegment = true;
                }
                // With corners 0, 5, 10, 15, j = 4 gives m = 1 and c[1] = 5, so the quad is O4,
                // O5, O6, I3. Testing m < 4 first keeps the read of c[m] in range past the last
                // corner.
                if (m < 4 && c[m] == j + 1) {
                    // The segment (j, j + 1) opens the corner quad at c[m].
                    appendQuad(O(c[m] - 1), O(c[m]), O(c[m] + 1), I(c[m] - 2 * m), -1, elements);
                    continue;
                }
                if (cornerSegment)
                    continue;
                // Each corner passed uses two outer segments but no inner one, so the inner index
                // drops back by 2 per corner: j = 6 has m = 2 and k = 3, giving O6, O7, I4, I3.
                const int k = j - 2 * m + 1;
                appendQuad(O(j), O(j + 1), I(k + 1), I(k), -1, elements);
            }
        }
        // The quads are already in elements and m_elements here, and they stay there when the
        // check gives 1.
        return checkElementQuality() != 0 ? 1 : 0;
    } catch (...) {
        return meshTemplateFailureCode();
    }
}
