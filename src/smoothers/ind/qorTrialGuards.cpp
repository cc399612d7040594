// The two guards on trial corner positions used by warp smoothing and the
// relaxation of one failing element.  They only read the smoothing tables
// and set the caller's marks; a missing node or element, or angles that
// cannot be computed, end a guard with the marks and result it had so far.
#include <cmath>
#include <vector>

#include "mutAngles.h"
#include "qorElementLengthMeasures.h"
#include "qorWarpSmoothing.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23
// A node of the smoothing tables belongs to at most this many elements.
constexpr int kMaxNodeElements = 20;

double distance3(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The element ids of a node, in the order they were added; false when the
// list does not fit the table's limit.
bool elementIdsOf(const nodesmooth& node, int ids[kMaxNodeElements], int* count)
{
    *count = node.getElementCount();
    if (*count < 0 || *count > kMaxNodeElements)
        return false;
    node.getElementIds(ids);
    return true;
}

// Current position of a node of the table; false when it is not there.
bool currentPosition(const SmoothNodeMap& nodes, int id, double p[3])
{
    const auto it = nodes.find(id);
    if (it == nodes.end() || !it->second)
        return false;
    it->second->getPosition(p);
    return true;
}

// Shell metric kind of an element from its node count.
int shellKindOf(int count)
{
    switch (count) {
    case 3:
        return 2;
    case 6:
        return 3;
    case 4:
        return 5;
    case 8:
        return 6;
    default:
        return 0;
    }
}

}  // namespace

int markShortEdgeCorners(nodesmooth* const* corners, const double (*trial)[3], const ElementRecord& element,
                         const SmoothNodeMap& nodes, const SmoothElementMap& elements, int* marks,
                         double minimumLength)
{
    if (!(minimumLength > kEps23))
        return 0;
    ElementLengthFunction measure;
    const int mode = selectElementAreaFunction(measure);

    int result = 0;
    const int n = element.count;
    for (int i = 0; i < n && i < 4; ++i) {
        if (corners[i] == nullptr)
            return result;
        int ids[kMaxNodeElements];
        int count = 0;
        if (!elementIdsOf(*corners[i], ids, &count))
            return result;
        const int self = corners[i]->getId();

        if (mode == 0) {
            // Edge neighbours: the nodes before and after this one in each of
            // its elements, each taken once.
            int neighbours[2 * kMaxNodeElements];
            int found = 0;
            auto add = [&](int id) {
                for (int k = 0; k < found; ++k)
                    if (neighbours[k] == id)
                        return;
                neighbours[found++] = id;
            };
            for (int e = 0; e < count; ++e) {
                const auto it = elements.find(ids[e]);
                if (it == elements.end())
                    return result;
                const ElementRecord& record = it->second;
                const int m = record.count;
                if (m < 1 || m > 4)
                    return result;
                for (int k = 0; k < m; ++k)
                    if (record.nodes[k] == self) {
                        add(record.nodes[(k + m - 1) % m]);
                        add(record.nodes[(k + 1) % m]);
                        break;
                    }
            }
            for (int k = 0; k < found; ++k) {
                double q[3];
                if (!currentPosition(nodes, neighbours[k], q))
                    return result;
                if (distance3(trial[i], q) <= minimumLength) {
                    marks[i] = i;
                    result = 1;
                    break;
                }
            }
            continue;
        }

        // Element-size modes: the elements around the corner, at their
        // nodes' current positions, must measure more than the length.
        if (!measure)
            return result;
        for (int e = 0; e < count; ++e) {
            const auto it = elements.find(ids[e]);
            if (it == elements.end())
                return result;
            const ElementRecord& record = it->second;
            const int m = record.count;
            if (m < 1 || m > 4)
                return result;
            double xyz[12] = {};
            for (int k = 0; k < m; ++k)
                if (!currentPosition(nodes, record.nodes[k], xyz + 3 * k))
                    return result;
            double value = 0.0;
            if (measure(shellKindOf(m), xyz, &value) != 0)
                value = 0.0;
            if (value <= minimumLength) {
                marks[i] = i;
                result = 1;
                break;
            }
        }
    }
    return result;
}

int markAngleViolatingCorners(const double (*trial)[3], const double (*saved)[3], nodesmooth* const* corners,
                              const ElementRecord& element, const SmoothNodeMap& nodes,
                              const SmoothElementMap& elements, const double angleLimits[4], int* marks)
{
    const int n = element.count < 4 ? element.count : 4;
    // Index of a node among the moving element's corners, -1 for others.
    auto cornerIndex = [&](int id) {
        for (int k = 0; k < n; ++k)
            if (element.nodes[k] == id)
                return k;
        return -1;
    };

    // Work lists reused for every element looked at, one pair per element
    // size.
    std::vector<std::vector<double>> before3(3, std::vector<double>(3)), after3(3, std::vector<double>(3));
    std::vector<std::vector<double>> before4(4, std::vector<double>(3)), after4(4, std::vector<double>(3));
    std::vector<int> positions;
    std::vector<double> oldAngles, newAngles;
    positions.reserve(4);

    int result = 0;
    for (int i = 0; i < n; ++i) {
        if (corners[i] == nullptr)
            return result;
        int ids[kMaxNodeElements];
        int count = 0;
        if (!elementIdsOf(*corners[i], ids, &count))
            return result;
        const int self = corners[i]->getId();

        for (int e = 0; e < count && marks[i] == -1; ++e) {
            const auto it = elements.find(ids[e]);
            if (it == elements.end())
                return result;
            const ElementRecord& record = it->second;
            const int m = record.count;
            if (m != 3 && m != 4)
                return result;

            std::vector<std::vector<double>>& before = m == 3 ? before3 : before4;
            std::vector<std::vector<double>>& after = m == 3 ? after3 : after4;
            int shared = 0;
            int at = -1;
            for (int k = 0; k < m; ++k) {
                const int id = record.nodes[k];
                if (id == self)
                    at = k;
                const int c = cornerIndex(id);
                double* o = before[static_cast<size_t>(k)].data();
                double* t = after[static_cast<size_t>(k)].data();
                if (c >= 0) {
                    ++shared;
                    for (int d = 0; d < 3; ++d) {
                        o[d] = saved[c][d];
                        t[d] = trial[c][d];
                    }
                } else {
                    if (!currentPosition(nodes, id, o))
                        return result;
                    for (int d = 0; d < 3; ++d)
                        t[d] = o[d];
                }
            }

            // In a quadrilateral that is not the moving element itself, the
            // angle opposite the corner does not count.
            positions.clear();
            const int opposite = (m == 4 && at >= 0 && shared != 4) ? (at + 2) % 4 : -1;
            for (int k = 0; k < m; ++k)
                if (k != opposite)
                    positions.push_back(k);
            if (mutPolygonCornerAngles(after, positions, newAngles) != 0 ||
                mutPolygonCornerAngles(before, positions, oldAngles) != 0)
                return result;

            const double amin = m == 3 ? angleLimits[0] : angleLimits[2];
            const double amax = m == 3 ? angleLimits[1] : angleLimits[3];
            bool pre = false;
            bool marked = false;
            double smallest = newAngles[0], largest = newAngles[0];
            for (size_t k = 0; k < positions.size() && !marked; ++k) {
                const double a0 = oldAngles[k], a1 = newAngles[k];
                smallest = std::fmin(smallest, a1);
                largest = std::fmax(largest, a1);
                if (a0 < 90.0 && a1 < 90.0 && a0 < amin && a1 < amin) {
                    // Already too small: it may not shrink further.
                    if (a1 < a0 && marks[i] == -1)
                        marked = true;
                    else
                        pre = true;
                } else if (a0 > 90.0 && a1 > 90.0 && a0 > amax && a1 > amax) {
                    if (a1 > a0 && marks[i] == -1)
                        marked = true;
                    else
                        pre = true;
                }
            }
            if (!marked && (smallest < amin || largest > amax) && !pre && marks[i] == -1)
                marked = true;
            if (marked) {
                marks[i] = i;
                result = 1;
            }
        }
    }
    return result;
}
