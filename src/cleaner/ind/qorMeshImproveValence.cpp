// Remeshing of five-quadrilateral patches around interior nodes of valence
// three.  Around such a node v (quads (v,D,G,A), (v,A,E,B), (v,B,F,D)) two
// outside quads meeting at B close a patch whose boundary is the eight-node
// loop G, A, E, P, W, Q, F, D with v and B inside.  The patch is replaced by
// two quads and two triangles on the loop; the loop is smoothed with the
// ring of elements around it first, and a replacement is kept only when the
// number of sides outside the size bounds does not grow and every new
// element has a shape quality of at least 0.2.
#include <algorithm>
#include <cmath>
#include <set>

#include "QuadPatch_VariationalSmooth.h"
#include "mutElementMeasures.h"
#include "qorMesh.h"
#include "qorMeshImprove.h"

namespace {

constexpr double kMinimumQuality = 0.2;

// The elements on side (a, b), at most two stored; the number found.
int elementsOnSide(qorMesh& mesh, int a, int b, int found[2])
{
    // b is looked for at every corner of a's elements, and no marks are touched, unlike
    // qorMesh::elementsOnEdge. The count may exceed two although two indices are stored, so
    // callers can tell a side with exactly two elements.
    int count = 0;
    for (int e : mesh.node(a).elements) {
        const qorElement& element = mesh.element(e);
        for (int k = 0; k < element.nodeCount; ++k)
            if (element.nodes[k] == b) {
                if (count < 2)
                    found[count] = e;
                ++count;
                break;
            }
    }
    return count;
}

int sharedNodeCount(const qorElement& x, const qorElement& y)
{
    int shared = 0;
    for (int i = 0; i < x.nodeCount; ++i)
        for (int j = 0; j < y.nodeCount; ++j)
            if (x.nodes[i] == y.nodes[j]) {
                ++shared;
                break;
            }
    return shared;
}

bool inPatch(int element, const qorMeshImprove::Patch& patch)
{
    return std::find(patch.begin(), patch.end(), element) != patch.end();
}

uint64_t sideKey(int a, int b)
{
    // Ordering the ends makes both directions equal: (7, 3) and (3, 7) both give 3 * 2^32 + 7. The
    // smaller node can be read back from the upper half.
    const auto lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

double cross(const double* o, const double* a, const double* b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

}  // namespace

// Reads the boundary flag, so markBoundaryNodes has to run first; three elements at a node on the
// outline do not surround it.
bool qorMeshImprove::isValenceThreeNode(int node, qorMesh& m) const
{
    const qorNode& n = m.node(node);
    if (!n.isValid() || n.isBoundary() || n.elements.size() != 3)
        return false;
    for (int e : n.elements) {
        const qorElement& element = m.element(e);
        if (!element.isValid() || element.getType() != 1 || element.getTag() == 2)
            return false;
    }
    return true;
}

std::vector<int> qorMeshImprove::findValenceThreeNodes(qorMesh& m)
{
    std::vector<int> nodes;
    const int count = m.numNodes();
    for (int i = 0; i < count; ++i)
        if (isValenceThreeNode(i, m))
            nodes.push_back(i);
    return nodes;
}

bool qorMeshImprove::oppositeCorner(int element, int node, int& corner, qorMesh& m)
{
    const qorElement& e = m.element(element);
    if (e.nodeCount != 4)
        return false;
    for (int k = 0; k < 4; ++k)
        if (e.nodes[k] == node) {
            // Corners are stored in loop order, so two steps on is the diagonal: for a node at
            // position 3 the result is position 1. corner is left untouched when false is
            // returned.
            corner = e.nodes[(k + 2) % 4];
            return true;
        }
    return false;
}

// Tries the three pairs of quads around the node. The pair's two outside quads must meet so that
// the five together close around the node shared by the pair.
std::vector<qorMeshImprove::Patch> qorMeshImprove::findPatches(int node, qorMesh& m)
{
    std::vector<Patch> patches;
    const std::vector<int>& around = m.node(node).elements;
    if (around.size() != 3)
        return patches;
    const int e[3] = {around[0], around[1], around[2]};

    // The first quad across a side of `from`, not one of the node's three,
    // that shares exactly one node with `other`.  Quads of tag 2 are
    // features the replacement would lose; they never complete a patch.
    auto outsideQuad = [&](int from, int other) {
        const qorElement& f = m.element(from);
        for (int k = 0; k < f.nodeCount; ++k) {
            int on[2];
            if (elementsOnSide(m, f.nodes[k], f.nodes[(k + 1) % f.nodeCount], on) != 2)
                continue;
            const int x = on[0] == from ? on[1] : on[0];
            if (x == e[0] || x == e[1] || x == e[2])
                continue;
            const qorElement& candidate = m.element(x);
            if (candidate.getType() != 1 || candidate.getTag() == 2)
                continue;
            // With `from` = (v, A, E, B) and `other` = (v, B, F, D), the quad across E-B shares
            // just B and qualifies; one across A-E that shares no node with `other` does not.
            if (sharedNodeCount(candidate, m.element(other)) == 1)
                return x;
        }
        return -1;
    };

    for (int p = 0; p < 3; ++p) {
        const int first = e[p], second = e[(p + 1) % 3], third = e[(p + 2) % 3];
        const int foundFirst = outsideQuad(first, second);
        const int foundSecond = outsideQuad(second, first);
        if (foundFirst < 0 || foundSecond < 0)
            continue;
        // Two shared nodes mean the outside quads have a common side, B-W in the naming above. If
        // another element lay between them at B, they would normally share B alone and the patch
        // would have a gap.
        if (sharedNodeCount(m.element(foundFirst), m.element(foundSecond)) != 2)
            continue;
        // The third quad goes first in the patch, because the caller starts the boundary loop at
        // that quad's corner opposite the node.
        patches.push_back({third, first, second, foundFirst, foundSecond});
    }
    return patches;
}

// Finds the outline by counting: a side used by one patch element is outer, and its ends are
// recorded as neighbours of each other. The loop is then walked from record to record. A loop that
// cannot be completed comes back shorter, and the caller checks its length.
void qorMeshImprove::patchBoundaryLoop(int first, const Patch& patch, qorMesh& m, std::vector<int>& loop,
                                       std::vector<int>& interior)
{
    loop.clear();
    interior.clear();
    // Sides of the patch's elements, and which of them only one element has.
    struct Side {
        int a, b;
    };
    // Five elements with at most four sides each give at most 20 sides, and no more than 20
    // distinct corners for the records below.
    Side sides[20];
    int sideCount = 0;
    for (int e : patch) {
        const qorElement& element = m.element(e);
        for (int k = 0; k < element.nodeCount; ++k)
            sides[sideCount++] = {element.nodes[k], element.nodes[(k + 1) % element.nodeCount]};
    }
    struct Recorded {
        int node;
        int count;
        int neighbours[4];
    };
    Recorded recorded[20];
    int recordedCount = 0;
    auto record = [&](int node, int neighbour) {
        int r = 0;
        while (r < recordedCount && recorded[r].node != node)
            ++r;
        if (r == recordedCount)
            recorded[recordedCount++] = {node, 0, {-1, -1, -1, -1}};
        if (recorded[r].count < 4)
            recorded[r].neighbours[recorded[r].count++] = neighbour;
    };
    for (int i = 0; i < sideCount; ++i) {
        int uses = 0;
        for (int j = 0; j < sideCount; ++j)
            if (sideKey(sides[i].a, sides[i].b) == sideKey(sides[j].a, sides[j].b))
                ++uses;
        // A regular patch has 20 sides counted per element; the six inner ones (v-A, v-B, v-D,
        // B-E, B-F, B-W) are counted twice, which leaves 20 - 12 = 8 outer sides.
        if (uses == 1) {
            record(sides[i].a, sides[i].b);
            record(sides[i].b, sides[i].a);
        }
    }
    auto findRecord = [&](int node) -> const Recorded* {
        for (int r = 0; r < recordedCount; ++r)
            if (recorded[r].node == node)
                return &recorded[r];
        return nullptr;
    };
    auto listed = [&](int node) { return std::find(loop.begin(), loop.end(), node) != loop.end(); };

    const Recorded* start = findRecord(first);
    const qorElement& head = m.element(patch[0]);
    int position = -1;
    for (int k = 0; k < head.nodeCount; ++k)
        if (head.nodes[k] == first)
            position = k;
    if (start != nullptr && position >= 0) {
        loop.push_back(first);
        // The head quad's own order sets the direction: from G in (v, D, G, A) the next node is A,
        // giving G, A, E, P, W, Q, F, D.
        const int next = head.nodes[(position + 1) % head.nodeCount];
        if (std::find(start->neighbours, start->neighbours + start->count, next) != start->neighbours + start->count)
            loop.push_back(next);
        while (loop.size() > 1 && static_cast<int>(loop.size()) < recordedCount) {
            // The lookup succeeds because a side is recorded from both ends, so a neighbour has a
            // record of its own.
            const Recorded* at = findRecord(loop.back());
            int best = -1;
            for (int k = 0; k < at->count; ++k) {
                const int candidate = at->neighbours[k];
                // Skipping listed nodes prevents turning back. Where the outline touches itself
                // several may remain, and taking the smallest index makes the choice repeatable.
                if (!listed(candidate) && (best < 0 || candidate < best))
                    best = candidate;
            }
            if (best < 0)
                break;
            loop.push_back(best);
        }
    }
    for (int e : patch) {
        const qorElement& element = m.element(e);
        for (int k = 0; k < element.nodeCount; ++k) {
            const int node = element.nodes[k];
            if (findRecord(node) == nullptr && std::find(interior.begin(), interior.end(), node) == interior.end())
                interior.push_back(node);
        }
    }
}

std::vector<std::array<int, 4>> qorMeshImprove::patchTemplate(int templateNumber)
{
    // Both templates cut the loop along 1-7 and 2-6, which separates the triangle (1, 7, 0) and
    // the quad (2, 6, 7, 1). They differ in the remaining five-sided part from 2 to 6: template 0
    // cuts it along 4-6, template 1 along 2-4.
    if (templateNumber == 0)
        return {{{1, 7, 0, -1}}, {{2, 6, 7, 1}}, {{5, 6, 4, -1}}, {{3, 4, 6, 2}}};
    if (templateNumber == 1)
        return {{{1, 7, 0, -1}}, {{2, 6, 7, 1}}, {{3, 4, 2, -1}}, {{4, 5, 6, 2}}};
    return {};
}

bool qorMeshImprove::checkTriangleSide(int a, int b, const Patch& patch, qorMesh& m)
{
    // Every element on the side is an element of both its nodes.
    for (int node : {a, b})
        for (int e : m.node(node).elements)
            if (!inPatch(e, patch) && m.element(e).getType() == 0)
                return false;
    return true;
}

// Works on local copies of the coordinates, so a rejected attempt leaves the mesh as it was. The
// sides outside the bounds are counted with the old patch, the loop is smoothed with the template
// in its place, and the count is repeated.
bool qorMeshImprove::smoothPatch(int templateNumber, const std::vector<int>& loop, const Patch& patch,
                                 double minLength, double maxLength, qorMesh& m, double smoothed[16])
{
    if (loop.size() != 8)
        return false;
    const std::vector<std::array<int, 4>> elements = patchTemplate(templateNumber);
    if (elements.empty())
        return false;

    ringElements.clear();
    for (int node : loop)
        for (int e : m.node(node).elements)
            if (!inPatch(e, patch))
                ringElements.push_back(e);
    std::sort(ringElements.begin(), ringElements.end());
    ringElements.erase(std::unique(ringElements.begin(), ringElements.end()), ringElements.end());

    localNodes.assign(loop.begin(), loop.end());
    for (int e : ringElements) {
        const qorElement& element = m.element(e);
        localNodes.insert(localNodes.end(), element.nodes, element.nodes + element.nodeCount);
    }
    std::sort(localNodes.begin(), localNodes.end());
    localNodes.erase(std::unique(localNodes.begin(), localNodes.end()), localNodes.end());
    // Valid for loop and ring nodes only: a binary search for another node would return the index
    // of a different one. It needs localNodes sorted.
    auto local = [&](int node) {
        return static_cast<uint64_t>(std::lower_bound(localNodes.begin(), localNodes.end(), node) -
                                     localNodes.begin());
    };

    const size_t count = localNodes.size();
    localFixed.assign(count, 0);
    localUV.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        const qorNode& node = m.node(localNodes[i]);
        node.getPosition(localUV[2 * i], localUV[2 * i + 1]);
        if (node.isBoundary() || !node.isValid())
            localFixed[i] = 1;
    }
    for (int e : ringElements) {
        const qorElement& element = m.element(e);
        if (element.getTag() == 2)
            for (int k = 0; k < element.nodeCount; ++k)
                localFixed[local(element.nodes[k])] = 1;
    }
    // The list of nodes to move is limited to the loop. The outer nodes of the ring are absent
    // from it and serve as the fixed surroundings.
    localMoved.clear();
    for (int node : loop)
        if (!localFixed[local(node)])
            localMoved.push_back(local(node));
    auto movable = [&](int node) {
        // The loop test comes first because local must not be asked about the patch's interior
        // nodes.
        return std::find(loop.begin(), loop.end(), node) != loop.end() && !localFixed[local(node)];
    };

    // Sides with a movable end outside [minLength, maxLength], each once.
    auto countOutside = [&](auto&& forEachElement) {
        sideKeys.clear();
        forEachElement([&](int n, const int* nodes) {
            for (int k = 0; k < n; ++k) {
                const int a = nodes[k], b = nodes[(k + 1) % n];
                // A side with both ends held has the same length before and after, so it cannot
                // affect the comparison.
                if (movable(a) || movable(b))
                    sideKeys.push_back(sideKey(a, b));
            }
        });
        std::sort(sideKeys.begin(), sideKeys.end());
        sideKeys.erase(std::unique(sideKeys.begin(), sideKeys.end()), sideKeys.end());
        // The patch's interior nodes are no local nodes: they keep their place.
        auto position = [&](int node, double at[2]) {
            const auto it = std::lower_bound(localNodes.begin(), localNodes.end(), node);
            if (it != localNodes.end() && *it == node) {
                const size_t i = static_cast<size_t>(it - localNodes.begin());
                at[0] = localUV[2 * i];
                at[1] = localUV[2 * i + 1];
            } else {
                m.node(node).getPosition(at[0], at[1]);
            }
        };
        int outside = 0;
        for (uint64_t key : sideKeys) {
            double p[2], q[2];
            position(static_cast<int>(key >> 32), p);
            position(static_cast<int>(key & 0xffffffffu), q);
            // Lengths are compared squared and in the (u, v) plane, which saves the root; a length
            // equal to a bound is inside.
            const double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
            if (d2 < minLength * minLength)
                ++outside;
            if (d2 > maxLength * maxLength)
                ++outside;
        }
        return outside;
    };
    auto ring = [&](auto&& visit) {
        for (int e : ringElements) {
            const qorElement& element = m.element(e);
            visit(element.nodeCount, element.nodes);
        }
    };
    // Must run before the smoothing, which overwrites localUV, the buffer that position reads.
    const int before = countOutside([&](auto&& visit) {
        for (int e : patch) {
            const qorElement& element = m.element(e);
            visit(element.nodeCount, element.nodes);
        }
        ring(visit);
    });

    localElements.clear();
    for (int e : ringElements) {
        const qorElement& element = m.element(e);
        // The smoother takes four indices per element, so a triangle repeats its third corner: (7,
        // 8, 9) is passed as 7, 8, 9, 9.
        for (int k = 0; k < 4; ++k)
            localElements.push_back(local(element.nodes[k < element.nodeCount ? k : 2]));
    }
    for (const std::array<int, 4>& element : elements)
        for (int k = 0; k < 4; ++k)
            localElements.push_back(local(loop[static_cast<size_t>(element[k] < 0 ? element[2] : element[k])]));

    using namespace TYX::CaeQor::QuadPatch::Geom;
    SmootherPrincipleWeights weights;
    weights[SmootherPrinciple::Uniformity] = 1.0;
    const double window[2] = {minLength * minLength, maxLength * maxLength};
    if (!VariationalSmooth_local(4, localElements.size() / 4, localElements.data(), localMoved.size(),
                                 localMoved.data(), count, localUV.data(), 3, weights, 1, 2, 1, window))
        return false;

    // The ring is the same, but the template's sides replace the patch's. If 3 sides were outside
    // before, 3 are accepted now and 4 are not.
    const int after = countOutside([&](auto&& visit) {
        ring(visit);
        for (const std::array<int, 4>& element : elements) {
            int nodes[4];
            const int n = element[3] < 0 ? 3 : 4;
            for (int k = 0; k < n; ++k)
                nodes[k] = loop[static_cast<size_t>(element[k])];
            visit(n, nodes);
        }
    });
    if (after > before)
        return false;
    for (size_t i = 0; i < 8; ++i) {
        const uint64_t at = local(loop[i]);
        smoothed[2 * i] = localUV[2 * at];
        smoothed[2 * i + 1] = localUV[2 * at + 1];
    }
    return true;
}

double qorMeshImprove::patchQuality(int templateNumber, const double positions[16])
{
    const std::vector<std::array<int, 4>> elements = patchTemplate(templateNumber);
    if (elements.empty())
        return -1.0;
    // The measures are relative but cut off below fixed lengths: evaluate
    // the loop moved to the origin and scaled to unit extent.
    double low[2] = {positions[0], positions[1]}, high[2] = {positions[0], positions[1]};
    for (int i = 1; i < 8; ++i)
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], positions[2 * i + c]);
            high[c] = std::max(high[c], positions[2 * i + c]);
        }
    // One factor for both axes keeps the shapes: a loop spanning 10 to 14 in u and 2 to 4 in v has
    // extent 4 and maps to 0 to 1 and 0 to 0.5.
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return -1.0;
    double unit[16];
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 2; ++c)
            unit[2 * i + c] = (positions[2 * i + c] - low[c]) / extent;

    double smallest = 1.0;
    for (const std::array<int, 4>& element : elements) {
        const int n = element[3] < 0 ? 3 : 4;
        const double* p[4];
        double corners[12];
        for (int k = 0; k < n; ++k) {
            p[k] = unit + 2 * element[k];
            corners[3 * k] = p[k][0];
            corners[3 * k + 1] = p[k][1];
            corners[3 * k + 2] = 0.0;
        }
        // The shape measures are blind to a turned element: every corner
        // must keep the counter-clockwise (u, v) orientation of the mesh.
        double quality = -1.0;
        bool turned = false;
        // A counter-clockwise convex element turns left at each corner. A straight corner gives 0
        // and counts as turned too, so the element scores -1.
        for (int k = 0; k < n; ++k)
            if (!(cross(p[k], p[(k + 1) % n], p[(k + n - 1) % n]) > 0.0))
                turned = true;
        if (!turned) {
            if (n == 3)
                mutTriangleShapeQuality3D(&quality, corners);
            else if (mutQuadCornerQuality3D(&quality, corners, 1) != 0)
                quality = -1.0;
        }
        smallest = std::min(smallest, quality);
    }
    return smallest;
}

// Takes candidates in index order, tries the two templates on each of a node's patches and applies
// the best result that passes. Elements are edited only after the choice for a node is complete.
bool qorMeshImprove::remeshValenceThreeNodes()
{
    qorMesh& m = *mesh;
    markBoundaryNodes();
    const int firstCreated = m.numElements();
    const std::vector<int> initial = findValenceThreeNodes(m);

    // The untried candidates in index order.  A replacement changes the
    // element lists of its loop and interior nodes only, so updating those
    // keeps the list equal to a fresh scan without rescanning the mesh.
    std::set<int> untried(initial.begin(), initial.end());
    // Sized once: the loop below creates elements but no nodes.
    std::vector<uint8_t> tried(static_cast<size_t>(m.numNodes()), 0);

    std::vector<int> loop, interior, chosenLoop, chosenInterior;
    // The limit on repetitions ends the loop even if replacements keep producing new candidates.
    for (size_t repetition = 0; repetition < initial.size() && !untried.empty(); ++repetition) {
        const int v = *untried.begin();
        untried.erase(untried.begin());

        bool chosen = false;
        double chosenQuality = 0.0, chosenPositions[16] = {};
        int chosenTemplate = 0;
        Patch chosenPatch{};
        for (const Patch& patch : findPatches(v, m)) {
            int start = -1;
            if (!oppositeCorner(patch[0], v, start, m))
                continue;
            patchBoundaryLoop(start, patch, m, loop, interior);
            if (loop.size() != 8)
                continue;
            for (int w = 0; w < 2; ++w) {
                // Loop positions k whose side from k to k + 1 will carry a triangle. In template 0
                // the triangle (1, 7, 0) lies on the sides starting at 0 and 7, and (5, 6, 4) on
                // those starting at 4 and 5.
                static const int triangleSides[2][4] = {{0, 4, 5, 7}, {0, 2, 3, 7}};
                bool clear = true;
                for (int k : triangleSides[w])
                    clear = clear && checkTriangleSide(loop[static_cast<size_t>(k)],
                                                       loop[static_cast<size_t>((k + 1) % 8)], patch, m);
                double positions[16];
                if (!clear || !smoothPatch(w, loop, patch, melTarget, maxElementSize, m, positions))
                    continue;
                const double quality = patchQuality(w, positions);
                // The first choice has to reach the minimum and later ones have to match or beat
                // it: after 0.5, a 0.4 is dropped and another 0.5 takes over.
                if ((chosen && quality >= chosenQuality) || (!chosen && quality >= kMinimumQuality)) {
                    chosen = true;
                    chosenQuality = quality;
                    chosenTemplate = w;
                    chosenPatch = patch;
                    chosenLoop = loop;
                    chosenInterior = interior;
                    std::copy(positions, positions + 16, chosenPositions);
                }
            }
        }
        if (!chosen) {
            // A refused node is not tried again, even if a later replacement changes its
            // surroundings.
            tried[static_cast<size_t>(v)] = 1;
            continue;
        }

        // The old elements go first because deleteElement works through the node lists, which
        // deleteNode would already have emptied for the interior nodes.
        for (int e : chosenPatch)
            m.deleteElement(e);
        for (int node : chosenInterior) {
            m.deleteNode(node);
            untried.erase(node);
        }
        for (const std::array<int, 4>& element : patchTemplate(chosenTemplate)) {
            const int n = element[3] < 0 ? 3 : 4;
            int nodes[4];
            for (int k = 0; k < n; ++k)
                nodes[k] = chosenLoop[static_cast<size_t>(element[k])];
            m.addElement(n == 4 ? 1 : 0, nodes);
        }
        for (size_t i = 0; i < 8; ++i) {
            const int node = chosenLoop[i];
            m.node(node).setPosition(chosenPositions[2 * i], chosenPositions[2 * i + 1]);
            // The node's element list has just changed, so its earlier entry is dropped and it is
            // judged afresh.
            untried.erase(node);
            if (!tried[static_cast<size_t>(node)] && isValenceThreeNode(node, m))
                untried.insert(node);
        }
    }

    // A later replacement can delete an element created earlier in this call, so a valid one has
    // to be found.
    for (int e = firstCreated; e < m.numElements(); ++e)
        if (m.element(e).isValid())
            return true;
    return false;
}
