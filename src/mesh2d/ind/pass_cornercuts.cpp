/*
 * Edits one paving row through lists the caller owns: the loop arrays in the paver, the elements
 * and the node records. A record with aux0 above 0 marks a new node, and both the loop rotation
 * and the corner cutting pick their places by that mark. Cutting first appends the triangles, then
 * overwrites the records of the cut nodes, and last hands the loop to removeCutCornerNodes,
 * because the overwrite reads positions from the loop as it was when the corners were chosen. The
 * repair of the last quadrilateral works on the tails of the element and node lists, so it depends
 * on their order.
 */
#include "pass_cornercuts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mutAngles.h"
#include "pass_loopobj.h"
#include "pass_rowcleanup.h"
#include "qorShellMetrics.h"

namespace {

// Absolute tolerance for lengths and coordinate differences, about 1.2e-7; it does not scale with
// the mesh.
constexpr double kEps = 1.0 / 8388608.0;  // 2^-23

// Node id to the position of its first record in a list, searched by id.
class FirstRecordIndex {
public:
    explicit FirstRecordIndex(const std::vector<MeshNode2D>& nodes)
    {
        m_byId.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            m_byId.emplace_back(nodes[i].id, static_cast<int32_t>(i));
        // Pairs sort by id, then by position, so the earliest record of a repeated id leads its
        // group. The index is a snapshot: ids changed in the list later are not seen.
        std::sort(m_byId.begin(), m_byId.end());
    }
    // Position of the first record with the id, -1 when none.
    int find(int32_t id) const
    {
        // INT32_MIN lies below every stored position, so the search lands on the lowest position
        // of the id.
        const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), std::make_pair(id, INT32_MIN));
        return it != m_byId.end() && it->first == id ? it->second : -1;
    }

private:
    std::vector<std::pair<int32_t, int32_t>> m_byId;
};

// Loop entries all four paver arrays hold.
int paverLength(const CPassLoopPaverObj* paver)
{
    if (!paver)
        return 0;
    // The shortest array sets the limit, so an index below the result is valid in all four even
    // when m_nNodes claims more. A negative m_nNodes gives 0.
    const size_t held = std::min({paver->m_NodeIds.size(), paver->m_U.size(), paver->m_V.size(), paver->m_W.size()});
    return std::max(0, std::min(paver->m_nNodes, static_cast<int>(held)));
}

double cornerJacobianRatio(const double corners[8])
{
    double values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
    quadJacobianRatio2D(corners, 1, values, &smallest, &largest, &area, &ratio);
    return ratio;
}

template <class Array>
void rotateLeft(Array& array, int n, int first)
{
    // Only the first n entries turn; entries behind them stay in place.
    std::rotate(array.begin(), array.begin() + first, array.begin() + n);
}

}  // namespace

int lookupNodeRecord(int id, MeshNode2D* record, const std::vector<MeshNode2D>& nodes)
{
    for (const MeshNode2D& node : nodes) {
        if (node.id == id) {
            // A null record makes the call a plain test for the id. When the id is absent, *record
            // keeps its old content.
            if (record)
                *record = node;
            return 0;
        }
    }
    return 1;
}

bool isNodeOutsideEndElements(int id, const std::vector<MeshElement2D>& elements)
{
    if (elements.empty())
        return false;
    const size_t count = elements.size();
    auto uses = [id](const MeshElement2D& element) {
        // The clamp keeps the scan inside the four node slots whatever nodeCount says.
        const int n = std::clamp(element.nodeCount, 0, 4);
        for (int k = 0; k < n; ++k)
            if (element.nodes[k] == id)
                return true;
        return false;
    };
    for (size_t e = 0; e < std::min<size_t>(3, count); ++e)
        if (uses(elements[e]))
            return false;
    // With fewer than six elements the two windows overlap: four elements give 0 to 2 and 1 to 3,
    // which only repeats tests.
    for (size_t e = count > 3 ? count - 3 : 0; e < count; ++e)
        if (uses(elements[e]))
            return false;
    return true;
}

int isCornerCutAcceptable(const double P[2], const double Q[2], const double N[2], double angle, double fraction)
{
    if (angle <= 45.0)
        return 1;
    if (std::fabs(N[0] - Q[0]) <= kEps)
        return 0;
    const double l = std::hypot(P[0] - Q[0], P[1] - Q[1]);
    const double r = std::hypot(N[0] - Q[0], N[1] - Q[1]);
    // A vanishing edge, or one more than six times as long as the other, forces the cut. The
    // length tests come first so that neither quotient, nor the division by r below, meets a zero.
    if (l <= kEps || r <= kEps || std::max(l / r, r / l) > 6.0)
        return 1;
    // Foot T of P on the line through Q and N, and the height of P above it.
    const double d[2] = {(N[0] - Q[0]) / r, (N[1] - Q[1]) / r};
    const double along = (P[0] - Q[0]) * d[0] + (P[1] - Q[1]) * d[1];
    const double T[2] = {Q[0] + along * d[0], Q[1] + along * d[1]};
    double h = std::hypot(P[0] - T[0], P[1] - T[1]);
    if (std::fabs(N[1] - Q[1]) <= kEps || std::fabs(Q[1] - P[1]) <= kEps)
        h = 0.0;
    // P sits low over the edge from Q to N. With r = 2 and fraction 0.25 the limit is 0.5, so l =
    // 0.5 at 60 degrees gives h = 0.433 and the corner is cut.
    if (h < fraction * r)
        return 1;
    const double corners[8] = {P[0], P[1], Q[0], Q[1], N[0], N[1], T[0], T[1]};
    return cornerJacobianRatio(corners) < 0.01 ? 1 : 0;
}

void moveCutNodesToFront(int count, const int32_t* cutNodes, const int32_t* replacementNodes,
                         CPassLoopPaverObj* paver, std::vector<MeshNode2D>& nodes)
{
    if (count <= 0 || !cutNodes || !replacementNodes)
        return;
    const int n = paverLength(paver);
    // First loop position of every id.
    std::vector<std::pair<int32_t, int32_t>> loopIndex;
    loopIndex.reserve(n);
    for (int j = 0; j < n; ++j)
        loopIndex.emplace_back(paver->m_NodeIds[j], j);
    std::sort(loopIndex.begin(), loopIndex.end());
    // Built before any record is overwritten, so each cut node is found under the id it had on
    // entry, even after earlier rounds have changed ids.
    const FirstRecordIndex records(nodes);
    for (int c = 0; c < count; ++c) {
        const int at = records.find(cutNodes[c]);
        // Position -1 sorts before every real one, so this finds the first place of the
        // replacement on the loop.
        const auto it = std::lower_bound(loopIndex.begin(), loopIndex.end(), std::make_pair(replacementNodes[c], -1));
        if (at < 0 || it == loopIndex.end() || it->first != replacementNodes[c])
            continue;
        const int j = it->second;
        MeshNode2D& record = nodes[at];
        record.id = paver->m_NodeIds[j];
        record.u = paver->m_U[j];
        record.v = paver->m_V[j];
        record.size = paver->m_W[j];
        record.work = 0;
        // With aux0 at -1 the record no longer passes the new-node tests. The replacement's id may
        // now stand in two records, and look-ups by id take the earlier one.
        record.aux0 = -1;
    }
}

int rotateLoopToNewRun(CPassLoopPaverObj* paver, const std::vector<MeshNode2D>& nodes, int* count)
{
    if (count)
        *count = -1;
    const int n = paverLength(paver);
    if (n <= 0)
        return 1;
    const FirstRecordIndex records(nodes);
    const bool slit = paver->isSlit() != 0;
    bool missing = false;
    if (slit)
        for (int j = 0; j < n && !missing; ++j)
            missing = records.find(paver->m_NodeIds[j]) < 0;
    // This case answers 0 with the loop unturned and count still -1.
    if (slit && paver->m_iInnerLoop && paver->m_iBandEndMode > 0 && missing)
        return 0;

    auto isNew = [&](int j) {
        const int at = records.find(paver->m_NodeIds[j]);
        return at >= 0 && nodes[at].aux0 > 0;
    };
    int start = -1;
    // Neighbours wrap around, so a run crossing the array end is found at its true start: in 8, 9,
    // 1, 2, 7 with 7, 8 and 9 new, start is 4 and the loop becomes 7, 8, 9, 1, 2. On a slit with
    // all nodes recorded, a new node whose two neighbours share one id can also be the start.
    for (int i = 0; i < n && start < 0; ++i) {
        const int before = (i + n - 1) % n;
        const int after = (i + 1) % n;
        if (isNew(i) && isNew(after) && !isNew(before))
            start = i;
        else if (slit && !missing && isNew(before) && isNew(i) &&
                 paver->m_NodeIds[before] == paver->m_NodeIds[after])
            start = i;
    }
    if (start < 0)
        return 1;
    if (start == 0)
        return 0;

    // Taken from the first two places of the starting id, both included: places 2 and 6 give 5. An
    // id that occurs once counts to the end, so n = 10 and start 7 give 3.
    if (count) {
        const int32_t id = paver->m_NodeIds[start];
        int first = -1, second = -1;
        for (int j = 0; j < n && second < 0; ++j) {
            if (paver->m_NodeIds[j] != id)
                continue;
            if (first < 0)
                first = j;
            else
                second = j;
        }
        *count = second >= 0 ? second - first + 1 : n - first;
    }
    // All four arrays must turn by the same amount, or an index would mix the data of different
    // nodes.
    rotateLeft(paver->m_NodeIds, n, start);
    rotateLeft(paver->m_U, n, start);
    rotateLeft(paver->m_V, n, start);
    rotateLeft(paver->m_W, n, start);
    return 0;
}

int cutSharpRowCorners(CPassLoopPaverObj* paver, std::vector<MeshElement2D>& elements,
                       std::vector<MeshNode2D>& nodes)
{
    if (!paver || paver->m_iCrackCheck != 0)
        return 0;
    const int n = paverLength(paver);
    if (n < 3)
        return 0;
    const FirstRecordIndex records(nodes);
    auto isNew = [&](int j) {
        const int at = records.find(paver->m_NodeIds[j]);
        return at >= 0 && nodes[at].aux0 > 0;
    };
    std::vector<int32_t> cutNodes, replacements, pairs;
    // Loop and records stay unchanged during the scan, so every corner is judged with its original
    // neighbours.
    for (int j = 0; j < n; ++j) {
        const int before = (j + n - 1) % n;
        const int after = (j + 1) % n;
        const bool newBefore = isNew(before);
        if (!isNew(j) || (!newBefore && !isNew(after)))
            continue;
        const double P[2] = {paver->m_U[before], paver->m_V[before]};
        const double Q[2] = {paver->m_U[j], paver->m_V[j]};
        const double N[2] = {paver->m_U[after], paver->m_V[after]};
        double bisector[2] = {0.0, 0.0};
        const double t = mutAngleAndBisector2D(P, Q, N, bisector);
        if (t < 0.01 || t >= 70.0 || !isCornerCutAcceptable(P, Q, N, t, 0.25))
            continue;
        MeshElement2D triangle;
        triangle.id = static_cast<int32_t>(elements.size()) + 1;
        triangle.nodeCount = 3;
        triangle.nodes[0] = paver->m_NodeIds[before];
        triangle.nodes[1] = paver->m_NodeIds[j];
        triangle.nodes[2] = paver->m_NodeIds[after];
        triangle.kind = paver->m_iNoWeldMark ? 0 : 1;
        elements.push_back(triangle);
        // Cut c owns two entries, the neighbours before and after it, at 2c and 2c + 1.
        pairs.push_back(paver->m_NodeIds[before]);
        pairs.push_back(paver->m_NodeIds[after]);
        cutNodes.push_back(paver->m_NodeIds[j]);
        // When just one neighbour is new, the other one, already there before, is the replacement;
        // when both are new it is the following node.
        replacements.push_back(newBefore ? paver->m_NodeIds[after] : paver->m_NodeIds[before]);
    }
    if (!cutNodes.empty()) {
        const int cuts = static_cast<int>(cutNodes.size());
        moveCutNodesToFront(cuts, cutNodes.data(), replacements.data(), paver, nodes);
        removeCutCornerNodes(cuts, cutNodes.data(), pairs.data(), paver);
    }
    return 0;
}

int repairLastRowQuad(CPassLoopPaverObj* paver, std::vector<MeshElement2D>& elements,
                      std::vector<MeshNode2D>& nodes)
{
    if (elements.size() < 2 || nodes.size() < 2)
        return 0;
    const int32_t a = nodes[nodes.size() - 2].id;
    const int32_t z = nodes[nodes.size() - 1].id;
    // A copy, because the element is popped below while its nodes and id are still needed.
    const MeshElement2D last = elements.back();
    if (last.nodeCount != 4)
        return 0;
    auto holds = [](const MeshElement2D& element, int32_t id) {
        for (int k = 0; k < 4; ++k)
            if (element.nodes[k] == id)
                return true;
        return false;
    };
    if (!holds(last, a) || !holds(last, z))
        return 0;
    double corners[8];
    for (int k = 0; k < 4; ++k) {
        MeshNode2D corner;
        if (lookupNodeRecord(last.nodes[k], &corner, nodes) != 0)
            return 1;
        corners[2 * k] = corner.u;
        corners[2 * k + 1] = corner.v;
    }
    if (cornerJacobianRatio(corners) > 0.01)
        return 0;
    MeshElement2D before = elements[elements.size() - 2];
    if (before.nodeCount != 4)
        return 0;
    bool replaced = false;
    for (int k = 0; k < 4; ++k) {
        // Node a is merged into z. With a = 8 and z = 9, the quadrilaterals 4-5-8-7 and 5-6-9-8
        // become 4-5-9-7 and the triangle 5-6-9.
        if (before.nodes[k] == a) {
            before.nodes[k] = z;
            replaced = true;
        }
    }
    if (!replaced)
        return 0;
    // Nothing has been modified before this point, so each earlier return leaves the lists as they
    // were. Both elements go back in the same order.
    elements.pop_back();
    elements.pop_back();
    elements.push_back(before);
    MeshElement2D triangle;
    triangle.id = last.id;
    triangle.nodeCount = 3;
    int k3 = 0;
    // Skipping a in place keeps the remaining nodes in their turning direction.
    for (int k = 0; k < 4 && k3 < 3; ++k)
        if (last.nodes[k] != a)
            triangle.nodes[k3++] = last.nodes[k];
    triangle.nodes[3] = 0;
    const bool unmarked = paver && (paver->m_iNoWeldMark != 0 || paver->m_iJoinerMode != 0);
    triangle.kind = unmarked ? 0 : 1;
    elements.push_back(triangle);
    MeshNode2D record;
    if (lookupNodeRecord(z, &record, nodes) != 0)
        return 1;
    // If z is listed more than once, the last record takes the values of the first, the one
    // look-ups return.
    nodes.back() = record;
    return 0;
}
