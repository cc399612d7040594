// The ground-truth record: construction from a planar mesh, point location,
// interpolation, the two rotations, the direction field and the displays.
#include "GroundTruthVectors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "PlanarDebugDisplay.h"
#include "mutBoxesAxes.h"
#include "mutPlanarInterpolation.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qorPlanarSmoothing.h"
#include "qor_error.h"

namespace {

// This tolerance is absolute. Tests on raw corner coordinates and lengths do not scale with the
// cell, while the tie-break in computeCellFrame applies it to offsets already divided by their
// largest component.
constexpr double kGtEps = 1.1920928955078125e-7;

// Labels of the record's displayed points.
int g_iGroundTruthDisplayLabel = 1;

// Turns the vector about the origin in place. With 90 degrees, (1, 0) becomes (0, -1).
void turnClockwise(double angleDegrees, double& u, double& v)
{
    const double a = angleDegrees * (M_PI / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    // Both results need the old u and v, so nothing is stored back until nu and nv are complete.
    const double nu = u * c + v * s;
    const double nv = -u * s + v * c;
    u = nu;
    v = nv;
}

// Counterclockwise quarter turn, the opposite sense to turnClockwise: (1, 0) becomes (0, 1). The
// cosine of the rounded M_PI / 2 is not exactly zero, so a residue near 1e-16 can remain.
void turnPlus90(const double in[2], double out[2])
{
    const double c = std::cos(M_PI / 2.0), s = std::sin(M_PI / 2.0);
    const double u = in[0], v = in[1];
    out[0] = c * u - s * v;
    out[1] = s * u + c * v;
}

// Projects p on the line through a and b and clamps the parameter t to the segment. For p = (5,
// 4), a = (0, 0), b = (2, 0), t is 2.5, clamped to 1, and the distance is hypot(3, 4) = 5.
double distanceToSegment2D(const double p[2], const double a[2], const double b[2])
{
    const double du = b[0] - a[0], dv = b[1] - a[1];
    const double len2 = du * du + dv * dv;
    double t = 0.0;
    // A zero-length segment keeps t = 0, which avoids a division by zero and gives the distance to
    // a.
    if (len2 > 0.0)
        t = std::clamp(((p[0] - a[0]) * du + (p[1] - a[1]) * dv) / len2, 0.0, 1.0);
    return std::hypot(p[0] - (a[0] + t * du), p[1] - (a[1] + t * dv));
}

}  // namespace

// Swapping with empty temporaries gives the memory back, which clear() need not do for a vector.
// Every node or cell pointer obtained earlier is invalid afterwards; the means and the scale keep
// their values.
void GroundTruthVectors::release()
{
    std::deque<GroundTruthCell>().swap(m_zCellStore);
    std::deque<GroundTruthNode>().swap(m_zNodeStore);
    std::vector<GroundTruthCell*>().swap(m_zCells);
    std::vector<GroundTruthNode*>().swap(m_zNodes);
    m_zNodeMap.clear();
    m_zCellMap.clear();
    m_bLocatorValid = false;
}

GroundTruthNode* GroundTruthVectors::findNode(int id) const
{
    const auto it = m_zNodeMap.find(id);
    return it != m_zNodeMap.end() ? it->second : nullptr;
}

GroundTruthCell* GroundTruthVectors::findCell(int id) const
{
    const auto it = m_zCellMap.find(id);
    return it != m_zCellMap.end() ? it->second : nullptr;
}

// Nodes are stored before cells because each cell looks its corners up by id. Empty input returns
// before anything changes. Boxes and directions are not computed here: computeCellBoundingBoxes
// must follow before point location, and computeCellDirections before the directions are used.
void GroundTruthVectors::buildFromMesh2D(const std::vector<Mesh2DElement>& elements, const std::vector<Mesh2DNode>& nodes)
{
    if (elements.empty() || nodes.empty())
        return;
    m_bLocatorValid = false;
    double sumU = 0.0, sumV = 0.0;
    m_zNodes.reserve(m_zNodes.size() + nodes.size());
    for (const Mesh2DNode& source : nodes) {
        sumU += source.u;
        sumV += source.v;
        // The list and the map keep raw pointers to this record. A deque does not move its
        // elements when it grows at the end, whereas a growing vector would leave those pointers
        // dangling.
        GroundTruthNode* node = &m_zNodeStore.emplace_back();
        node->id = source.id;
        node->sourceId = source.id;
        node->tag = source.tag;
        node->u = source.u;
        node->v = source.v;
        node->size = source.size;
        node->attribute = source.aux1;
        m_zNodes.push_back(node);
        // emplace does not replace an existing key, so with a repeated id the first node stays the
        // one findNode returns, and later ones are reachable only through m_zNodes.
        m_zNodeMap.emplace(node->id, node);
    }
    m_dMeanU = sumU / static_cast<double>(nodes.size());
    m_dMeanV = sumV / static_cast<double>(nodes.size());

    m_zCells.reserve(m_zCells.size() + elements.size());
    for (const Mesh2DElement& source : elements) {
        GroundTruthCell* cell = &m_zCellStore.emplace_back();
        cell->id = source.id;
        cell->cornerCount = source.nodeCount;
        const bool triangle = source.nodeCount == 3;
        for (int k = 0; k < 4; ++k) {
            // A triangle repeats its third corner in the fourth slot, so ids 7, 8, 9 are stored as
            // 7, 8, 9, 9. Leaving the loop here also keeps the repeated corner from being counted
            // twice in that node's valence and cell list.
            if (k == 3 && triangle) {
                cell->cornerIds[3] = cell->cornerIds[2];
                cell->corners[6] = cell->corners[4];
                cell->corners[7] = cell->corners[5];
                break;
            }
            cell->cornerIds[k] = source.nodes[k];
            // A corner whose id is unknown keeps its id in the cell, but its coordinates stay at
            // zero and no node counts the cell.
            if (GroundTruthNode* node = findNode(source.nodes[k])) {
                ++node->valence;
                ++node->cellCount;
                node->cellIds.push_back(cell->id);
                cell->corners[2 * k] = node->u;
                cell->corners[2 * k + 1] = node->v;
            }
        }
        m_zCells.push_back(cell);
        m_zCellMap.emplace(cell->id, cell);
    }
}

void GroundTruthVectors::computeCellBoundingBoxes()
{
    // Cleared before the loop, so that the next query rebuilds the buckets even if an exception
    // leaves only some of the boxes updated.
    m_bLocatorValid = false;
    try {
        for (GroundTruthCell* cell : m_zCells) {
            // The clamp keeps the corner count within the four-element arrays below.
            const int n = std::clamp(cell->cornerCount, 0, 4);
            double u[4], v[4];
            for (int k = 0; k < n; ++k) {
                u[k] = cell->corners[2 * k];
                v[k] = cell->corners[2 * k + 1];
            }
            double box[4];
            double diagonal = 0.0;
            mutPolygonBoundingBox2D(n, u, v, box, &diagonal);
            // The box is stored as four corner points running round the rectangle. Bounds of 0 to
            // 2 in u and 1 to 3 in v become (0, 1), (2, 1), (2, 3), (0, 3).
            const double out[8] = {box[0], box[2], box[1], box[2], box[1], box[3], box[0], box[3]};
            std::copy_n(out, 8, cell->box);
        }
    } catch (...) {
        // The remaining cells keep their boxes.
    }
}

// Reduces the four stored box corners to {min u, max u, min v, max v}. A false result means that a
// bound is not finite; buildLocator then keeps the cell out of the buckets.
bool GroundTruthVectors::cellBox(const GroundTruthCell& cell, double box[4]) const
{
    box[0] = box[1] = cell.box[0];
    box[2] = box[3] = cell.box[1];
    for (int k = 1; k < 4; ++k) {
        box[0] = std::min(box[0], cell.box[2 * k]);
        box[1] = std::max(box[1], cell.box[2 * k]);
        box[2] = std::min(box[2], cell.box[2 * k + 1]);
        box[3] = std::max(box[3], cell.box[2 * k + 1]);
    }
    return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]);
}

// The box test is a cheap rejection ahead of the polygon test. It has no tolerance of its own, so
// a point outside the box is refused whatever the polygon test would say. The boxes must therefore
// match the current corners.
bool GroundTruthVectors::cellQualifies(const GroundTruthCell& cell, const double uv[2]) const
{
    double box[4];
    cellBox(cell, box);
    // Written as a negated conjunction so that a NaN bound, for which each comparison is false,
    // rejects the cell.
    if (!(uv[0] >= box[0] && uv[0] <= box[1] && uv[1] >= box[2] && uv[1] <= box[3]))
        return false;
    const int n = std::clamp(cell.cornerCount, 0, 4);
    double u[4], v[4];
    for (int k = 0; k < n; ++k) {
        u[k] = cell.corners[2 * k];
        v[k] = cell.corners[2 * k + 1];
    }
    int status = 0;
    // The polygon test receives one hundredth of the record's scale, so setScale affects which
    // cells qualify without the buckets having to be rebuilt.
    return mutPointInPolygon2D(uv[0], uv[1], n, u, v, m_dScale / 100.0, &status) != 0;
}

// Lays the cells out in one flat array grouped by bucket: a first pass counts the entries of each
// bucket, a running sum turns the counts into start offsets, and a second pass writes the cell
// positions. The entries of bucket b lie from m_zLocatorStart[b] up to, but not including,
// m_zLocatorStart[b + 1].
void GroundTruthVectors::buildLocator()
{
    m_zLocatorStart.clear();
    m_zLocatorCells.clear();
    m_zLocatorEverywhere.clear();
    m_iLocatorColumns = m_iLocatorRows = 0;
    m_bLocatorValid = true;
    const size_t count = m_zCells.size();
    std::vector<std::array<double, 4>> boxes(count);
    std::vector<char> finite(count, 0);
    bool any = false;
    double all[4] = {0.0, 0.0, 0.0, 0.0};
    for (size_t i = 0; i < count; ++i) {
        finite[i] = cellBox(*m_zCells[i], boxes[i].data()) ? 1 : 0;
        if (!finite[i])
            continue;
        if (!any) {
            std::copy_n(boxes[i].data(), 4, all);
            any = true;
        } else {
            all[0] = std::min(all[0], boxes[i][0]);
            all[1] = std::max(all[1], boxes[i][1]);
            all[2] = std::min(all[2], boxes[i][2]);
            all[3] = std::max(all[3], boxes[i][3]);
        }
    }
    // About one bucket per cell: 100 cells give a 10 by 10 grid. The lower limit of 1 keeps the
    // grid valid for an empty record.
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
    // An extent of zero width cannot be divided, so it gets a single column; the same holds for
    // the rows.
    m_iLocatorColumns = any && all[1] > all[0] ? side : 1;
    m_iLocatorRows = any && all[3] > all[2] ? side : 1;
    std::copy_n(all, 4, m_adLocatorBox);
    const size_t buckets = static_cast<size_t>(m_iLocatorColumns) * static_cast<size_t>(m_iLocatorRows);
    // A cell over more buckets than this is checked for every point instead.
    const long long widest = 64;
    // Four entries per cell: first and last column, first and last row. A first column of -1 marks
    // a cell listed everywhere, which is unambiguous because columnOf does not return negative
    // values.
    std::vector<int> range(4 * count, 0);
    std::vector<int> counts(buckets + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        int* r = range.data() + 4 * i;
        if (!finite[i]) {
            r[0] = -1;
            m_zLocatorEverywhere.push_back(static_cast<int>(i));
            continue;
        }
        r[0] = columnOf(boxes[i][0]);
        r[1] = columnOf(boxes[i][1]);
        r[2] = rowOf(boxes[i][2]);
        r[3] = rowOf(boxes[i][3]);
        // Number of buckets the box covers, computed in 64 bits so that the product cannot
        // overflow. A span of 8 by 8 is 64 and stays in the buckets; 9 by 8 is 72 and goes to the
        // everywhere list.
        const long long spans = static_cast<long long>(r[1] - r[0] + 1) * (r[3] - r[2] + 1);
        if (spans > widest) {
            r[0] = -1;
            m_zLocatorEverywhere.push_back(static_cast<int>(i));
            continue;
        }
        // Each count goes one slot above its bucket, so that the running sum below yields start
        // offsets directly.
        for (int row = r[2]; row <= r[3]; ++row)
            for (int column = r[0]; column <= r[1]; ++column)
                ++counts[static_cast<size_t>(row) * m_iLocatorColumns + column + 1];
    }
    // Counts of 2 and 1 for two buckets are held as {0, 2, 1} and become {0, 2, 3}: the first
    // bucket owns entries 0 and 1, the second owns entry 2.
    for (size_t b = 0; b < buckets; ++b)
        counts[b + 1] += counts[b];
    m_zLocatorStart = counts;
    m_zLocatorCells.assign(static_cast<size_t>(counts[buckets]), 0);
    // A separate write position for each bucket, so that the start offsets themselves stay
    // unchanged during the fill.
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    // Going through the cells in list order leaves each bucket ascending. findQuadContainingPoint
    // depends on this when it stops at the first hit.
    for (size_t i = 0; i < count; ++i) {
        const int* r = range.data() + 4 * i;
        if (r[0] < 0)
            continue;
        for (int row = r[2]; row <= r[3]; ++row)
            for (int column = r[0]; column <= r[1]; ++column)
                m_zLocatorCells[static_cast<size_t>(fill[static_cast<size_t>(row) * m_iLocatorColumns + column]++)] =
                    static_cast<int>(i);
    }
}

// Box bounds and query points both go through this function, and it never decreases as u grows. A
// point inside a cell's box therefore falls within the column range recorded for that cell.
int GroundTruthVectors::columnOf(double u) const
{
    const double width = m_adLocatorBox[1] - m_adLocatorBox[0];
    if (!(width > 0.0))
        return 0;
    const double t = (u - m_adLocatorBox[0]) / width * m_iLocatorColumns;
    // The inner clamp comes before the conversion because converting a double outside the int
    // range is undefined. The outer one puts the upper edge in the last column: with 5 columns
    // over 0 to 10, u = 3 gives column 1 and u = 10 gives 4 rather than 5.
    return std::clamp(static_cast<int>(std::floor(std::clamp(t, -1.0, m_iLocatorColumns + 1.0))), 0,
                      m_iLocatorColumns - 1);
}

// The same mapping for v. It must stay in step with columnOf, since buildLocator and the query
// combine both into one bucket index.
int GroundTruthVectors::rowOf(double v) const
{
    const double height = m_adLocatorBox[3] - m_adLocatorBox[2];
    if (!(height > 0.0))
        return 0;
    const double t = (v - m_adLocatorBox[2]) / height * m_iLocatorRows;
    return std::clamp(static_cast<int>(std::floor(std::clamp(t, -1.0, m_iLocatorRows + 1.0))), 0, m_iLocatorRows - 1);
}

// Where cells overlap or share an edge, the lowest position in m_zCells wins, so the answer does
// not depend on the bucket layout. The first call after a change of boxes also builds the locator,
// so a query can modify the record.
GroundTruthCell* GroundTruthVectors::findQuadContainingPoint(const double uv[2])
{
    if (uv == nullptr || m_zCells.empty() || !std::isfinite(uv[0]) || !std::isfinite(uv[1]))
        return nullptr;
    if (!m_bLocatorValid)
        buildLocator();
    // The first cell in list order that qualifies: the candidates of the
    // point's bucket (ascending) and the cells listed everywhere.
    int best = -1;
    // columnOf and rowOf clamp, so a point outside the overall box would land in an edge bucket
    // and be tested for nothing. Such a point goes straight to the everywhere list.
    if (uv[0] >= m_adLocatorBox[0] && uv[0] <= m_adLocatorBox[1] && uv[1] >= m_adLocatorBox[2] &&
        uv[1] <= m_adLocatorBox[3] && !m_zLocatorStart.empty()) {
        const size_t bucket = static_cast<size_t>(rowOf(uv[1])) * m_iLocatorColumns + columnOf(uv[0]);
        for (int k = m_zLocatorStart[bucket]; k < m_zLocatorStart[bucket + 1]; ++k) {
            const int i = m_zLocatorCells[static_cast<size_t>(k)];
            if (cellQualifies(*m_zCells[static_cast<size_t>(i)], uv)) {
                best = i;
                break;
            }
        }
    }
    // This list is ascending too, so the search can end once its positions pass the bucket hit.
    // With a hit at 7 and the list {3, 9}, cell 3 is still tested and can win, while 9 ends the
    // loop.
    for (int i : m_zLocatorEverywhere) {
        if (best >= 0 && i > best)
            break;
        if (cellQualifies(*m_zCells[static_cast<size_t>(i)], uv)) {
            best = i;
            break;
        }
    }
    return best >= 0 ? m_zCells[static_cast<size_t>(best)] : nullptr;
}

// Corners without a node record add nothing, so fewer values than corners may be appended. A
// triangle adds at most three, because its repeated fourth slot is not visited.
void GroundTruthVectors::queryCellCornerValences(const GroundTruthCell& cell, std::vector<int>& out)
{
    const int n = std::clamp(cell.cornerCount, 0, 4);
    for (int k = 0; k < n; ++k)
        if (const GroundTruthNode* node = findNode(cell.cornerIds[k]))
            out.push_back(node->valence);
}

// Appends to out without clearing it. A neighbour appears once for each shared cell: for an inner
// node of four quads, the four nodes along its edges come twice and the four diagonal ones once,
// 12 entries in all. An average over the list weights them accordingly.
int GroundTruthVectors::collectNeighbourNodes(int nodeId, std::vector<GroundTruthNode*>& out)
{
    try {
        const GroundTruthNode* node = findNode(nodeId);
        if (node == nullptr)
            return 0;
        for (size_t c = 0; c < node->cellIds.size(); ++c) {
            const int cellId = node->cellIds[c];
            const GroundTruthCell* cell = findCell(cellId);
            if (cell == nullptr)
                continue;
            const int n = std::clamp(cell->cornerCount, 0, 4);
            for (int k = 0; k < n; ++k) {
                if (cell->cornerIds[k] == nodeId)
                    continue;
                if (GroundTruthNode* other = findNode(cell->cornerIds[k]))
                    out.push_back(other);
            }
        }
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// The outputs first receive the cell's own values, then blend overwrites them with the weighted
// node values if every corner has valence 4. A cell touching an irregular or boundary node thus
// gives one constant answer over its whole area.
int GroundTruthVectors::interpolateAtPoint(const GroundTruthCell* cell, const double uv[2], double* crossOut,
                                           double* primaryOut)
{
    if (cell == nullptr || uv == nullptr)
        return 0;
    if (crossOut != nullptr)
        std::copy_n(cell->secondPair, 4, crossOut);
    if (primaryOut != nullptr) {
        primaryOut[0] = cell->first[0];
        primaryOut[1] = cell->first[1];
        primaryOut[2] = cell->second[0];
        primaryOut[3] = cell->second[1];
    }
    const int n = cell->cornerCount == 3 ? 3 : 4;
    double w[4] = {0.0, 0.0, 0.0, 0.0};
    if (n == 4) {
        double xi = 0.0, eta = 0.0;
        inverseBilinearMap(cell->corners, uv, &xi, &eta);
        // Bilinear weights over xi and eta from -1 to 1, with corner 0 at (-1, -1). They add up to
        // 1: the middle (0, 0) gives 0.25 each, and (1, -1) gives corner 1 the full weight.
        w[0] = (1.0 - xi) * (1.0 - eta) / 4.0;
        w[1] = (1.0 + xi) * (1.0 - eta) / 4.0;
        w[2] = (1.0 + xi) * (1.0 + eta) / 4.0;
        w[3] = (1.0 - xi) * (1.0 + eta) / 4.0;
    } else if (barycentricWeights2D(cell->corners, uv, w) != 0) {
        // When no barycentric weights can be obtained, the three corners count equally.
        w[0] = w[1] = w[2] = 1.0 / 3.0;
    }
    auto blend = [&](bool cross, double* out) {
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        int counted = 0;
        for (int k = 0; k < n; ++k) {
            const GroundTruthNode* node = findNode(cell->cornerIds[k]);
            if (node == nullptr || node->valence != 4)
                continue;
            const double* pair = cross ? node->cross : node->primary;
            for (int c = 0; c < 4; ++c)
                sum[c] += w[k] * pair[c];
            ++counted;
        }
        // A sum over only some of the corners would have weights adding up to less than 1, so it
        // is dropped and the cell's values stay in the output.
        if (counted == n)
            std::copy_n(sum, 4, out);
    };
    if (crossOut != nullptr)
        blend(true, crossOut);
    if (primaryOut != nullptr)
        blend(false, primaryOut);
    return 0;
}

// Only the two cell directions turn. The tips and the node pairs keep their values until they are
// computed again.
int GroundTruthVectors::rotateCellDirections(double angleDegrees)
{
    if (m_zCells.empty())
        return 1;
    for (GroundTruthCell* cell : m_zCells) {
        turnClockwise(angleDegrees, cell->first[0], cell->first[1]);
        turnClockwise(angleDegrees, cell->second[0], cell->second[1]);
    }
    return 0;
}

// The turn is about the origin of the plane. Directions, boxes and the locator are not updated, so
// computeCellBoundingBoxes must run again before the next point location.
int GroundTruthVectors::rotateMesh(double angleDegrees)
{
    if (m_zCells.empty())
        return 1;
    try {
        for (auto& entry : m_zNodeMap)
            turnClockwise(angleDegrees, entry.second->u, entry.second->v);
        // The list points to the same records as the map, so this turn adds to the one just made:
        // an angle of 15 moves a node found in both by 30 degrees.
        for (GroundTruthNode* node : m_zNodes)
            turnClockwise(angleDegrees, node->u, node->v);
        // Cells hold their own copies of the corner coordinates, which must be fetched again after
        // the nodes have moved.
        for (GroundTruthCell* cell : m_zCells) {
            const bool triangle = cell->cornerCount == 3;
            for (int k = 0; k < 4; ++k) {
                if (k == 3 && triangle) {
                    cell->cornerIds[3] = cell->cornerIds[2];
                    cell->corners[6] = cell->corners[4];
                    cell->corners[7] = cell->corners[5];
                    break;
                }
                if (const GroundTruthNode* node = findNode(cell->cornerIds[k])) {
                    cell->corners[2 * k] = node->u;
                    cell->corners[2 * k + 1] = node->v;
                }
            }
            cell->centre[0] = (cell->corners[0] + cell->corners[2] + cell->corners[4] + cell->corners[6]) / 4.0;
            cell->centre[1] = (cell->corners[1] + cell->corners[3] + cell->corners[5] + cell->corners[7]) / 4.0;
        }
        qorDebugUpdateDisplay();
        displayMesh();
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Picks the corner that serves as lower left, renumbers the corners from it, and blends opposite
// sides into two unit directions: the first roughly along +u, the second roughly along +v. The
// result is thus independent of the corner at which the cell's list starts. For a unit square it
// gives (1, 0), (0, 1) and h = 0.25.
int GroundTruthVectors::computeCellFrame(const double corners[8], double centre[2], double firstDir[2],
                                         double secondDir[2], double* h)
{
    // Triangles are recognised by coinciding third and fourth corners, since no corner count is
    // passed in. Callers must have filled the fourth corner.
    const bool triangle = std::fabs(corners[4] - corners[6]) <= kGtEps && std::fabs(corners[5] - corners[7]) <= kGtEps;
    const int n = triangle ? 3 : 4;
    centre[0] = centre[1] = 0.0;
    for (int k = 0; k < n; ++k) {
        centre[0] += corners[2 * k];
        centre[1] += corners[2 * k + 1];
    }
    centre[0] /= n;
    centre[1] /= n;

    double o[8] = {};
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        o[2 * k] = corners[2 * k] - centre[0];
        o[2 * k + 1] = corners[2 * k + 1] - centre[1];
    }
    for (double value : o)
        s = std::max(s, std::fabs(value));
    // Dividing by the largest offset makes the anchor choice independent of the cell's size. The
    // check avoids dividing by zero when all corners coincide.
    if (s > 0.0)
        for (double& value : o)
            value /= s;

    // Looks for the diagonal that rises most in v and takes its lower end as the anchor. On equal
    // rises the first one found stays.
    double best = 0.0, dx = 0.0;
    int anchor = -1;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 2) % 4;
        const double rise = o[2 * j + 1] - o[2 * i + 1];
        if (rise > best) {
            best = rise;
            anchor = i;
            dx = o[2 * j] - o[2 * i];
        }
    }
    // Neither diagonal rises, for example when all corners share one v. The centre is already set,
    // but the directions and h are left as the caller initialised them.
    if (anchor < 0)
        return 1;
    {
        // The other diagonal takes over if it also rises and leans further towards +u. For a unit
        // square listed from (1, 0), the search above picks (1, 0) with dx = -2 after scaling; the
        // diagonal from (0, 0) has 2, so (0, 0) becomes the anchor.
        const int k = (anchor + 1) % 4;
        const int m = (k + 2) % 4;
        const int high = o[2 * k + 1] > o[2 * m + 1] ? k : m;
        const int low = high == k ? m : k;
        if (o[2 * high + 1] - o[2 * low + 1] > kGtEps && o[2 * high] - o[2 * low] > dx)
            anchor = low;
    }
    // A triangle's fourth corner repeats its third.
    if (triangle && anchor == 3)
        anchor = 2;

    // The corners in their original cyclic order, starting at the anchor: anchor 3 of a quad gives
    // 3, 0, 1, 2.
    double c[8];
    for (int k = 0; k < n; ++k) {
        const int from = (anchor + k) % n;
        c[2 * k] = corners[2 * from];
        c[2 * k + 1] = corners[2 * from + 1];
    }
    if (triangle) {
        c[6] = c[4];
        c[7] = c[5];
    }

    // Distance from the centre to each side, where side k runs from corner k to the next. The
    // collapsed side of a triangle is measured as a point.
    double d[4];
    for (int k = 0; k < 4; ++k) {
        const double* a = c + 2 * k;
        const double* b = c + 2 * ((k + 1) % 4);
        if (triangle && std::fabs(a[0] - b[0]) <= kGtEps && std::fabs(a[1] - b[1]) <= kGtEps)
            d[k] = std::hypot(centre[0] - a[0], centre[1] - a[1]);
        else
            d[k] = distanceToSegment2D(centre, a, b);
    }
    // Sides 0 and 2 are taken in the same sense, and each is weighted by the distance of the
    // other, so the nearer side counts more. With d[0] = 1 and d[2] = 3, side 0 has weight 3/4.
    // The second direction treats sides 1 and 3 the same way.
    if (d[0] + d[2] > kGtEps) {
        firstDir[0] = (d[0] * (c[4] - c[6]) + d[2] * (c[2] - c[0])) / (d[0] + d[2]);
        firstDir[1] = (d[0] * (c[5] - c[7]) + d[2] * (c[3] - c[1])) / (d[0] + d[2]);
    }
    if (d[1] + d[3] > kGtEps) {
        secondDir[0] = (d[1] * (c[6] - c[0]) + d[3] * (c[4] - c[2])) / (d[1] + d[3]);
        secondDir[1] = (d[1] * (c[7] - c[1]) + d[3] * (c[5] - c[3])) / (d[1] + d[3]);
    }
    for (double* dir : {firstDir, secondDir}) {
        const double len = std::hypot(dir[0], dir[1]);
        // Opposite sides that cancel out leave a vector too short to normalise, and it is kept as
        // it is.
        if (len > kGtEps) {
            dir[0] /= len;
            dir[1] /= len;
        }
    }
    // Half the mean distance to the sides, so that an arrow of this length from the centre stays
    // short relative to the cell.
    if (h != nullptr)
        *h = (d[0] + d[1] + d[2] + d[3]) / 4.0 * 0.5;
    return 0;
}

// First step of the direction field. Corners are fetched from the nodes again beforehand, so the
// frames follow nodes that have moved since the build.
int GroundTruthVectors::computeCellDirections()
{
    if (m_zCells.empty())
        return 1;
    for (GroundTruthCell* cell : m_zCells) {
        const bool triangle = cell->cornerCount == 3;
        const int n = triangle ? 3 : std::clamp(cell->cornerCount, 0, 4);
        for (int k = 0; k < n; ++k)
            if (const GroundTruthNode* node = findNode(cell->cornerIds[k])) {
                cell->corners[2 * k] = node->u;
                cell->corners[2 * k + 1] = node->v;
            }
        if (triangle) {
            cell->corners[6] = cell->corners[4];
            cell->corners[7] = cell->corners[5];
        }
        // The zeros matter because computeCellFrame can return early and its code is not used
        // here. Such a cell gets zero directions, and its tips coincide with its centre.
        double centre[2] = {0.0, 0.0}, first[2] = {0.0, 0.0}, second[2] = {0.0, 0.0};
        double h = 0.0;
        (void)computeCellFrame(cell->corners, centre, first, second, &h);
        std::copy_n(first, 2, cell->first);
        std::copy_n(second, 2, cell->second);
        std::copy_n(centre, 2, cell->centre);
        std::copy_n(centre, 2, cell->centreCopy);
        cell->firstTip[0] = centre[0] + h * first[0];
        cell->firstTip[1] = centre[1] + h * first[1];
        cell->secondTip[0] = centre[0] + h * second[0];
        cell->secondTip[1] = centre[1] + h * second[1];
    }
    if (qorDebugDisplayFlag())
        qorDebugAsk("Display of Ground Truth Vectors complete. Hit any key to continue.", 1);
    return 0;
}

// Adds each cell's two directions to its corner nodes and divides by the node's cell count. The
// sums start from whatever primary holds, so a plain mean needs pairs that are still zero. With
// recordCells false, the counts and cell ids from the build are used. The mean is not normalised:
// (1, 0) and (0, 1) give (0.5, 0.5).
void GroundTruthVectors::averageCellDirectionsAtNodes(bool recordCells)
{
    if (m_zNodes.empty() || m_zCells.empty() || m_zNodeMap.empty())
        return;
    // Nodes by id (a repeated id stays in the list only): one sorted table,
    // so that each corner reaches all nodes of its id directly.
    std::vector<std::pair<int, GroundTruthNode*>> byId;
    byId.reserve(m_zNodes.size());
    for (GroundTruthNode* node : m_zNodes)
        byId.emplace_back(node->id, node);
    // Sorting by id lets lower_bound find the first node of an id, with the others of that id
    // directly after it.
    std::stable_sort(byId.begin(), byId.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const GroundTruthCell* cell : m_zCells) {
        const int n = std::clamp(cell->cornerCount, 0, 4);
        for (int k = 0; k < n; ++k) {
            const int id = cell->cornerIds[k];
            auto it = std::lower_bound(byId.begin(), byId.end(), id,
                                       [](const auto& entry, int value) { return entry.first < value; });
            for (; it != byId.end() && it->first == id; ++it) {
                GroundTruthNode* node = it->second;
                // Extends the cell list and the count used as divisor below; valence is left
                // alone.
                if (recordCells) {
                    node->cellIds.push_back(cell->id);
                    ++node->cellCount;
                }
                node->primary[0] += cell->first[0];
                node->primary[1] += cell->first[1];
                node->primary[2] += cell->second[0];
                node->primary[3] += cell->second[1];
            }
        }
    }
    for (GroundTruthNode* node : m_zNodes)
        if (node->cellCount > 0)
            for (double& value : node->primary)
                value /= node->cellCount;
}

// Nodes of valence 3 or above 4 take the mean over their valence-4 neighbours. Only valence-4
// nodes are read and only others are written, so the order of the map does not influence the
// result.
int GroundTruthVectors::fillIrregularNodeDirections()
{
    int result = 0;
    try {
        std::vector<GroundTruthNode*> neighbours;
        for (auto& entry : m_zNodeMap) {
            GroundTruthNode* node = entry.second;
            // Valence 2 or less is left out, so these nodes keep the average of their own cells.
            if (node->valence <= 2 || node->valence == 4)
                continue;
            neighbours.clear();
            const int rc = collectNeighbourNodes(node->id, neighbours);
            // An error skips this node only. The loop carries on, and the last error code is
            // returned.
            if (rc != 0) {
                result = rc;
                continue;
            }
            double primary[4] = {0.0, 0.0, 0.0, 0.0}, cross[4] = {0.0, 0.0, 0.0, 0.0};
            int k = 0;
            for (const GroundTruthNode* other : neighbours) {
                if (other->valence != 4)
                    continue;
                for (int c = 0; c < 4; ++c) {
                    primary[c] += other->primary[c];
                    cross[c] += other->cross[c];
                }
                ++k;
            }
            // Without a regular neighbour there is nothing to average, and the node keeps its
            // pairs.
            if (k > 0)
                for (int c = 0; c < 4; ++c) {
                    node->primary[c] = primary[c] / k;
                    node->cross[c] = cross[c] / k;
                }
        }
        return result;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

namespace {

// The smoother's arrays over a record: node ids, fixed flags (cell count at
// most 2), the free ids and the cells.
struct GtSmootherArrays {
    // Parallel arrays: ids, fixed, x, y and z have one entry per node, cellIds and counts one per
    // cell, and cellNodes four per cell.
    std::vector<int> ids, fixed, freeIds, cellIds, counts, cellNodes;
    std::vector<double> x, y, z;
};

// Leaves the coordinates at zero; the callers put direction components into x and y, so that the
// smoother works on the field rather than on node positions. The struct must be fresh, because the
// free ids and the cell arrays are appended to.
void fillSmootherArrays(const std::vector<GroundTruthNode*>& nodes, const std::vector<GroundTruthCell*>& cells,
                        GtSmootherArrays& a)
{
    const size_t n = nodes.size();
    a.ids.resize(n);
    a.fixed.resize(n);
    a.x.assign(n, 0.0);
    a.y.assign(n, 0.0);
    a.z.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        // The callers catch this and turn it into a return code.
        if (nodes[i] == nullptr)
            throw 1;
        a.ids[i] = nodes[i]->id;
        a.fixed[i] = nodes[i]->cellCount <= 2 ? 1 : 0;
        if (a.fixed[i] == 0)
            a.freeIds.push_back(nodes[i]->id);
    }
    for (const GroundTruthCell* cell : cells) {
        if (cell == nullptr)
            throw 1;
        a.cellIds.push_back(cell->id);
        a.counts.push_back(cell->cornerCount);
        // The fourth slot of a triangle is passed as 0 here, unlike in the record, where it
        // repeats the third corner.
        for (int k = 0; k < 4; ++k)
            a.cellNodes.push_back(k == 3 && cell->cornerCount == 3 ? 0 : cell->cornerIds[k]);
    }
}

int runGtSmoother(GtSmootherArrays& a, const SmoothingOptions& options)
{
    const AngleLimits limits{};
    return vs_smooth::SmoothMesh3D(nullptr, nullptr, 30, static_cast<int>(a.ids.size()), a.ids.data(),
                                   a.fixed.data(), a.x.data(), a.y.data(), a.z.data(),
                                   static_cast<int>(a.cellIds.size()), a.cellIds.data(), a.counts.data(),
                                   a.cellNodes.data(), static_cast<int>(a.freeIds.size()), a.freeIds.data(), options,
                                   limits, 0.0);
}

}  // namespace

// Smooths the two primary directions as separate fields over the same mesh. It runs after the
// averages and the irregular nodes are set, since it starts from their values.
int GroundTruthVectors::smoothNodeDirections()
{
    if (m_zNodes.empty() || m_zCells.empty())
        return 0;
    try {
        GtSmootherArrays first, second;
        fillSmootherArrays(m_zNodes, m_zCells, first);
        fillSmootherArrays(m_zNodes, m_zCells, second);
        for (size_t i = 0; i < m_zNodes.size(); ++i) {
            first.x[i] = m_zNodes[i]->primary[0];
            first.y[i] = m_zNodes[i]->primary[1];
            second.x[i] = m_zNodes[i]->primary[2];
            second.y[i] = m_zNodes[i]->primary[3];
        }
        SmoothingOptions options;
        options.method = 1;
        options.weighting = 1;
        // A failed smoothing of the first field counts only through the second.
        (void)runGtSmoother(first, options);
        if (runGtSmoother(second, options) != 0) {
            for (size_t i = 0; i < m_zNodes.size(); ++i) {
                // Both arrays were filled from the same nodes, so the flags of the first also hold
                // for the second. Fixed nodes keep their averaged directions.
                if (first.fixed[i] != 0)
                    continue;
                m_zNodes[i]->primary[0] = first.x[i];
                m_zNodes[i]->primary[1] = first.y[i];
                m_zNodes[i]->primary[2] = second.x[i];
                m_zNodes[i]->primary[3] = second.y[i];
            }
        }
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Builds the cross pair from the first primary direction alone; the second primary direction plays
// no part. A primary pair starting with (1, 0) gives the cross pair (1, 0), (0, 1). It overwrites
// earlier cross values, so it belongs after the primary smoothing.
int GroundTruthVectors::initNodeCross()
{
    for (GroundTruthNode* node : m_zNodes) {
        node->cross[0] = node->primary[0];
        node->cross[1] = node->primary[1];
        turnPlus90(node->primary, node->cross + 2);
    }
    return 0;
}

// Smooths only the first cross direction and needs the values set by initNodeCross.
int GroundTruthVectors::smoothNodeCross()
{
    if (m_zNodes.empty() || m_zCells.empty())
        return 0;
    try {
        GtSmootherArrays a;
        fillSmootherArrays(m_zNodes, m_zCells, a);
        for (size_t i = 0; i < m_zNodes.size(); ++i) {
            a.x[i] = m_zNodes[i]->cross[0];
            a.y[i] = m_zNodes[i]->cross[1];
        }
        SmoothingOptions options;
        options.method = 1;
        if (runGtSmoother(a, options) != 0) {
            for (size_t i = 0; i < m_zNodes.size(); ++i) {
                if (a.fixed[i] != 0)
                    continue;
                m_zNodes[i]->cross[0] = a.x[i];
                m_zNodes[i]->cross[1] = a.y[i];
                // Deriving the second direction again keeps the pair at a right angle, which
                // smoothing it separately would not guarantee.
                turnPlus90(m_zNodes[i]->cross, m_zNodes[i]->cross + 2);
            }
        }
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Copies the record back into the mesh structures that the display takes, with attribute returning
// to aux1, where the build read it. Nothing in the record changes.
void GroundTruthVectors::displayMesh()
{
    if (m_zCells.empty() || m_zNodes.empty())
        return;
    std::vector<Mesh2DNode> nodes(m_zNodes.size());
    for (size_t i = 0; i < m_zNodes.size(); ++i) {
        nodes[i].id = m_zNodes[i]->id;
        nodes[i].tag = m_zNodes[i]->tag;
        nodes[i].u = m_zNodes[i]->u;
        nodes[i].v = m_zNodes[i]->v;
        nodes[i].size = m_zNodes[i]->size;
        nodes[i].aux0 = -1;
        nodes[i].aux1 = m_zNodes[i]->attribute;
    }
    std::vector<Mesh2DElement> elements(m_zCells.size());
    for (size_t i = 0; i < m_zCells.size(); ++i) {
        elements[i].id = m_zCells[i]->id;
        elements[i].nodeCount = m_zCells[i]->cornerCount;
        std::copy_n(m_zCells[i]->cornerIds, 4, elements[i].nodes);
    }
    displayMesh2D(elements, nodes);
}

// Any draw value other than 1 shows at most the mesh. A length of zero is replaced by the scale,
// so with an unset scale the arrows shrink to points.
void GroundTruthVectors::displayNodeDirections(int draw, int showMesh, double length)
{
    if (length == 0.0)
        length = m_dScale;
    if (showMesh != 0) {
        qorDebugUpdateDisplay();
        displayMesh();
    }
    if (draw != 1 || m_zNodes.empty())
        return;
    for (const GroundTruthNode* node : m_zNodes) {
        for (int pair = 0; pair < 2; ++pair) {
            const double tipU = node->u + length * node->primary[2 * pair];
            const double tipV = node->v + length * node->primary[2 * pair + 1];
            // Each direction is drawn as three points, from the node to the tip and back to the
            // node.
            const double u[3] = {node->u, tipU, node->u};
            const double v[3] = {node->v, tipV, node->v};
            const int ids[3] = {g_iGroundTruthDisplayLabel, g_iGroundTruthDisplayLabel + 1,
                                g_iGroundTruthDisplayLabel + 2};
            // The counter persists between calls, so labels are not reused: the first node drawn
            // takes 1 to 3 for its first direction and 4 to 6 for its second.
            g_iGroundTruthDisplayLabel += 3;
            displayPoints2D(3, ids, u, v, 0, 0);
        }
    }
    if (qorDebugDisplayFlag())
        qorDebugAsk("Ground Truth Vectors displayed at corners. Hit any key to continue.", 1);
}
