/*
 * Meshes a ring of several layers between two loops of equal point count by cutting it into two
 * four-sided regions. buildMesh rotates both loops to a common start, lets createSeamNodes place
 * the nodes of the two cuts, and strings loop points and seam nodes into one closed boundary per
 * region. The free-map kernel fills each region in turn; its nodes and elements are renumbered
 * into one sequence and appended to the output. Both regions use the same seam ids, which joins
 * the two grids. Failures inside buildMesh are thrown as integers and turned into the return code
 * by its catch block.
 */
#include "CBoxMTTransfinite.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "CPassContourloop.h"
#include "FreeMapContext.h"
#include "PlanarDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

namespace {

// A free-map record that releases its arrays on every way out.
struct TransfiniteRegionContext {
    FreeMapContext context;
    // Cleared at once so that the destructor has a defined record to release even when an error
    // comes before freeMapInitContext.
    TransfiniteRegionContext() { freeMapClearContexts(&context, 1); }
    ~TransfiniteRegionContext()
    {
        // The destructor also runs while an exception unwinds buildMesh, where a second one
        // escaping would end the program.
        try {
            freeMapReleaseContext(&context);
        } catch (...) {
        }
    }
    TransfiniteRegionContext(const TransfiniteRegionContext&) = delete;
    TransfiniteRegionContext& operator=(const TransfiniteRegionContext&) = delete;
};

// One closed region boundary and its four corner points.
struct TransfiniteRegion {
    // The three arrays run in parallel, one entry per boundary point; the boundary is closed
    // implicitly, without repeating its first point.
    std::vector<int> ids;
    std::vector<double> u;
    std::vector<double> v;
    // Four (u, v) pairs in boundary order.
    double corners[8] = {};
    void append(int id, double pu, double pv)
    {
        ids.push_back(id);
        u.push_back(pu);
        v.push_back(pv);
    }
    // Call this after the last append, since the positions index the finished boundary.
    void setCorners(const int positions[4])
    {
        for (int k = 0; k < 4; ++k) {
            corners[2 * k] = u[static_cast<size_t>(positions[k])];
            corners[2 * k + 1] = v[static_cast<size_t>(positions[k])];
        }
    }
};

PlanarNodeRecord transfiniteNode(int id, double u, double v, double size, bool marked)
{
    PlanarNodeRecord node;
    node.id = id;
    node.tag = 0;
    node.u = u;
    node.v = v;
    node.work = 0;
    node.size = size;
    node.aux0 = -1;  // no link
    node.aux1 = -1;
    node.flags = marked ? 1 : 0;
    return node;
}

}  // namespace

CBoxMTTransfinite::CBoxMTTransfinite() = default;

CBoxMTTransfinite::~CBoxMTTransfinite() = default;

int CBoxMTTransfinite::queryReservedValue() const { return m_boxReserved; }

int CBoxMTTransfinite::queryOption() const { return m_boxOption; }

void CBoxMTTransfinite::setParameters(const int* parameters)
{
    // The base's own block stays as it was, and the reported type remains 22 whatever the fifth
    // integer says. The default block asks for 0 layers, which buildMesh refuses with 1, so a
    // layer count has to be set before meshing.
    if (parameters != nullptr)
        std::copy_n(parameters, 6, m_boxParameters);
}

int CBoxMTTransfinite::queryParameters(int* parameters) const
{
    if (parameters != nullptr)
        std::copy_n(m_boxParameters, 6, parameters);
    return m_boxTemplateType;
}

int CBoxMTTransfinite::createSeamNodes(std::vector<PlanarNodeRecord>& seam, const int* corners, int count,
                                       const int* outerIds, const double* outerU, const double* outerV,
                                       const int* innerIds, const double* innerU, const double* innerV, int layers)
{
    try {
        // A single layer has no nodes between the loops, so this succeeds before the arrays are
        // looked at and leaves maxNodeId unchanged.
        if (layers - 1 < 1)
            return 0;
        if (corners == nullptr || count < 1 || outerIds == nullptr || outerU == nullptr || outerV == nullptr ||
            innerIds == nullptr || innerU == nullptr || innerV == nullptr)
            return 1;
        // Where the first seam starts: halfway round for an even count (20 gives 10), at the third
        // corner for an odd one (corners 0, 5, 11, 16 of 21 points give 11). buildMesh derives k
        // again by the same rule; if the two differed, the seam would not meet the region corners.
        const int k = (count % 2 != 0) ? corners[2] - corners[0] : count / 2;
        if (k < 0 || k >= count)
            return 1;
        const bool marked = queryMarkOutput() != 0;
        int id = queryMaxNodeId() + 1;
        for (int i = 1; i <= layers - 1; ++i) {
            // Only inner points are made: 4 layers give t = 0.25, 0.5 and 0.75, as t = 0 and t = 1
            // are existing loop points.
            const double t = static_cast<double>(i) / layers;
            seam.push_back(transfiniteNode(id++, (1.0 - t) * outerU[k] + t * innerU[k],
                                           (1.0 - t) * outerV[k] + t * innerV[k], 0.0, marked));
        }
        // The weights are swapped so that this seam runs outward, from the inner loop to the outer
        // one, the direction in which region 0 walks it.
        for (int j = 1; j <= layers - 1; ++j) {
            const double t = static_cast<double>(j) / layers;
            seam.push_back(transfiniteNode(id++, t * outerU[0] + (1.0 - t) * innerU[0],
                                           t * outerV[0] + (1.0 - t) * innerV[0], 0.0, marked));
        }
        setMaxNodeId(id);
        return 0;
    } catch (...) {
        return meshTemplateFailureCode();
    }
}

int CBoxMTTransfinite::buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements)
{
    try {
        // findCorners has to run first: it may reverse the loops in place, and findInnerOrigin
        // measures from the first corner.
        int code = findCorners();
        if (code != 0)
            throw code;
        code = findInnerOrigin();
        if (code != 0)
            throw code;
        std::vector<CPassContourloop*> loops;
        queryLoops(loops);
        const CPassContourloop* outer = loops[0];
        const CPassContourloop* inner = loops[1];
        const int n = outer->m_nNodes;
        if (n != inner->m_nNodes || n < 6)
            throw 1;

        // The mean of the outer loop's W values serves as the kernel's element size and as the
        // size of the new nodes.
        double h = 0.0;
        for (int i = 0; i < n; ++i)
            h += outer->m_W[static_cast<size_t>(i)];
        h /= n;

        int corners[4];
        queryCorners(corners, nullptr);
        const int s = queryInnerOriginIndex();
        std::vector<int> oId(static_cast<size_t>(n));
        std::vector<int> iId(static_cast<size_t>(n));
        std::vector<double> oU(static_cast<size_t>(n));
        std::vector<double> oV(static_cast<size_t>(n));
        std::vector<double> iU(static_cast<size_t>(n));
        std::vector<double> iV(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const size_t at = static_cast<size_t>(i);
            // After the rotation, entry 0 holds the first corner and the inner origin, and equal
            // indices face each other. With n = 20 and a first corner at 3, entry 18 reads point
            // (3 + 18) % 20 = 1.
            const size_t fromOuter = static_cast<size_t>((corners[0] + i) % n);
            const size_t fromInner = static_cast<size_t>((s + i) % n);
            oId[at] = outer->m_NodeIds[fromOuter];
            oU[at] = outer->m_U[fromOuter];
            oV[at] = outer->m_V[fromOuter];
            iId[at] = inner->m_NodeIds[fromInner];
            iU[at] = inner->m_U[fromInner];
            iV[at] = inner->m_V[fromInner];
        }
        // Corner positions in the rotated outer loop.
        int rotated[4];
        // There is no wrap here, so the corner indices must ascend from the first: 3, 8, 13, 18
        // become 0, 5, 10, 15.
        for (int k = 0; k < 4; ++k)
            rotated[k] = corners[k] - corners[0];

        qorDebugUpdateDisplay();
        displayPoints2D(n, oId.data(), oU.data(), oV.data(), 9, 0);
        displayPoints2D(n, iId.data(), iU.data(), iV.data(), 9, 0);

        // One kernel record per region, released on return or throw. The map after them is shared
        // by both regions, and the final quality check looks nodes up in it.
        TransfiniteRegionContext regionContexts[2];
        NodeMap2D shown;

        int parameters[6];
        queryParameters(parameters);
        const int layers = parameters[5];
        // One layer is the least the region boundaries can hold.
        if (layers < 1)
            throw 1;
        // The ring's elements and new node ids must stay within int: about
        // N elements and N + 2 new nodes per layer.
        const long long perLayer = static_cast<long long>(n) + 2;
        // The products are formed in long long, so the test itself cannot overflow.
        if (static_cast<long long>(n) * layers > std::numeric_limits<int>::max() ||
            static_cast<long long>(queryMaxNodeId()) + perLayer * layers > std::numeric_limits<int>::max())
            throw 1;
        const bool marked = queryMarkOutput() != 0;
        // Read before createSeamNodes moves maxNodeId, then raised past the seam ids below. From a
        // maximum of 40, 4 layers give seam nodes 41 to 46 and nextId 47, so no id is skipped.
        int nextId = queryMaxNodeId() + 1;

        std::vector<PlanarNodeRecord> seam;
        int g = 0;
        if (layers > 1) {
            code = createSeamNodes(seam, rotated, n, oId.data(), oU.data(), oV.data(), iId.data(), iU.data(),
                                   iV.data(), layers);
            if (code != 0)
                throw code;
            // Both seams lie in one array in equal halves, and g is the length of one half.
            if (seam.size() % 2 != 0)
                throw 1;
            g = static_cast<int>(seam.size() / 2);
            // Works on copies: the output nodes get the size h, while the entries in seam keep the
            // 0 they were made with.
            for (PlanarNodeRecord node : seam) {
                node.size = h;
                node.aux0 = -1;
                node.aux1 = -1;
                node.flags = marked ? 1 : 0;
                nodes.push_back(node);
                nextId = std::max(nextId, node.id + 1);
            }
        }
        // Each region needs at least one segment of either loop, hence k from 1 to n - 1.
        const int k = (n % 2 == 0) ? n / 2 : rotated[2];
        if (k < 1 || k >= n)
            throw 1;
        // Both accessors count from 1. seamA(1) lies next to the outer loop, seamB(1) next to the
        // inner one.
        auto seamA = [&](int a) -> const PlanarNodeRecord& { return seam[static_cast<size_t>(a - 1)]; };
        auto seamB = [&](int b) -> const PlanarNodeRecord& { return seam[static_cast<size_t>(g + b - 1)]; };

        TransfiniteRegion regions[2];
        {
            // Out along O[0] to O[k], in along the first seam, back from I[k] to I[0] and out
            // along the second seam. With n = 20 and 3 layers, k is 10, the boundary has 11 + 2 +
            // 11 + 2 = 26 points, and the corners sit at 0, 10, 13 and 23.
            TransfiniteRegion& r = regions[0];
            for (int i = 0; i <= k; ++i)
                r.append(oId[static_cast<size_t>(i)], oU[static_cast<size_t>(i)], oV[static_cast<size_t>(i)]);
            for (int a = 1; a <= g; ++a)
                r.append(seamA(a).id, seamA(a).u, seamA(a).v);
            for (int i = k; i >= 0; --i)
                r.append(iId[static_cast<size_t>(i)], iU[static_cast<size_t>(i)], iV[static_cast<size_t>(i)]);
            for (int b = 1; b <= g; ++b)
                r.append(seamB(b).id, seamB(b).u, seamB(b).v);
            const int positions[4] = {0, k, k + layers, 2 * k + layers};
            r.setCorners(positions);
        }
        {
            // The other part of the ring, with both seams walked backwards so that this boundary
            // turns the same way as the first. The modulo brings i = n back to O[0], and I[0] is
            // appended on its own because the loop after it starts at n - 1.
            TransfiniteRegion& r = regions[1];
            for (int i = k; i <= n; ++i) {
                const size_t at = static_cast<size_t>(i % n);
                r.append(oId[at], oU[at], oV[at]);
            }
            for (int b = g; b >= 1; --b)
                r.append(seamB(b).id, seamB(b).u, seamB(b).v);
            r.append(iId[0], iU[0], iV[0]);
            for (int i = n - 1; i >= k; --i)
                r.append(iId[static_cast<size_t>(i)], iU[static_cast<size_t>(i)], iV[static_cast<size_t>(i)]);
            for (int a = g; a >= 1; --a)
                r.append(seamA(a).id, seamA(a).u, seamA(a).v);
            const int positions[4] = {0, n - k, n - k + layers, 2 * (n - k) + layers};
            r.setCorners(positions);
        }

        int regionOneLargest = 0;
        for (int region = 0; region < 2; ++region) {
            TransfiniteRegion& r = regions[region];
            FreeMapContext* fmc = &regionContexts[region].context;
            const int count = static_cast<int>(r.ids.size());
            displayPoints2D(count, r.ids.data(), r.u.data(), r.v.data(), region == 0 ? 3 : 4, 0);
            code = freeMapInitContext(count, r.ids.data(), fmc);
            if (code != 0)
                throw code;
            freeMapSetMode(4, fmc);
            freeMapSetElementSize(h, fmc);
            freeMapLoadBoundaryNodes(r.u.data(), r.v.data(), 0, &shown, fmc);
            // The second region continues after the ids given out for the first.
            freeMapSetNextNodeId(nextId, fmc);
            fmc->cornerCount = 4;
            std::copy_n(r.corners, 8, fmc->cornerPoints);
            int nodeCount = 0;
            int elementCount = 0;
            // Success is a positive result here, unlike the calls around it, where 0 means
            // success.
            if (freeMapMesh(fmc, &nodeCount, &elementCount) <= 0)
                throw 1;

            int fetched = 0;
            // A negative count would turn into a huge size in the cast, so it is raised to 0
            // first.
            std::vector<int> ids(static_cast<size_t>(std::max(fmc->nodeCount, 0)));
            std::vector<double> u(ids.size());
            std::vector<double> v(ids.size());
            freeMapGetNodes(fmc, &fetched, ids.data(), u.data(), v.data());
            // The kernel numbers its nodes from the id given; a node it
            // reports under another id is renumbered so that the list order
            // gives the ids.
            std::vector<std::pair<int, int>> renumbered;
            // If nextId is 50 and the kernel reports 50 and 52, the first keeps its id, the second
            // becomes 51, and the pair (52, 51) is kept for correcting the elements.
            for (size_t j = 0; j < ids.size(); ++j) {
                if (ids[j] < 0)
                    continue;  // an existing node
                const int id = nextId++;
                if (ids[j] != id)
                    renumbered.emplace_back(ids[j], id);
                nodes.push_back(transfiniteNode(id, u[j], v[j], h, marked));
                freeMapRegisterNode(&shown, id, 0, u[j], v[j]);
            }
            std::sort(renumbered.begin(), renumbered.end());
            if (region == 0 && !ids.empty())
                setMaxNodeId(nextId);

            int elementTotal = 0;
            std::vector<int> numbers(static_cast<size_t>(std::max(fmc->elementCount, 0)));
            std::vector<int> quads(4 * numbers.size());
            code = freeMapGetElements(fmc, &elementTotal, numbers.data(), quads.data());
            if (code != 0)
                throw code;
            // Element numbers of the second region are shifted by the largest id of the first:
            // after 30, a kernel number 1 becomes 31.
            const int offset = region == 0 ? 0 : regionOneLargest;
            for (size_t e = 0; e < numbers.size(); ++e) {
                PlanarElementRecord element;
                element.id = numbers[e] + offset;
                element.nodeCount = 4;
                for (int q = 0; q < 4; ++q) {
                    // Elements store plain ids, so the sign is dropped before the lookup.
                    int id = std::abs(quads[4 * e + static_cast<size_t>(q)]);
                    // The smallest int as second member makes the search stop at the first pair
                    // for this id; it depends on the sort above.
                    const auto change = std::lower_bound(renumbered.begin(), renumbered.end(),
                                                         std::make_pair(id, std::numeric_limits<int>::min()));
                    if (change != renumbered.end() && change->first == id)
                        id = change->second;
                    element.nodes[q] = id;
                }
                element.kind = marked ? 2 : 0;
                element.reserved = 0;
                elements.push_back(element);
                // The quality check gets no element list, so the template needs its own copy of
                // each element.
                addElement(element);
                if (region == 0)
                    regionOneLargest = std::max(regionOneLargest, element.id);
                // A node the map lacks stays at (0, 0), which affects only the display.
                double points[8] = {};
                for (int q = 0; q < 4; ++q) {
                    Node2DRecord record;
                    if (nodeMapFind(&shown, element.nodes[q], &record) == 0) {
                        points[2 * q] = record.u;
                        points[2 * q + 1] = record.v;
                    }
                }
                displayQuad2D(element.id, element.nodes, points, 10, 1);
            }
        }
        // Loop-point quadrilaterals are judged by their Jacobian ratio; the
        // others, whose nodes the local map knows, only for inversion.
        if (checkElementQualityWith(&shown) != 0)
            throw 1;
        return 0;
    } catch (...) {
        // Whatever was appended before a failure stays in the output lists. Not-built and abort
        // errors pass through to the caller instead of becoming a code.
        return meshTemplateFailureCode();
    }
}
