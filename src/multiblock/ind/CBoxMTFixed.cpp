/*
 * Builds a one-layer ring of quadrilaterals between a box and its hole for fixed pairs of point
 * counts. A constant layout carries the counts and corner positions, and the macro-made classes
 * hand theirs to the base's buildRing, so they differ only in type, variant and layout.
 * CBoxMT20H113 assembles its ring itself because it inserts four nodes, which draws on
 * prepareRing, the node map and the running maximum node id. Its quadrilaterals go through
 * appendQuad, and the base's quality check decides the result.
 */
#include "CBoxMTFixed.h"

#include <algorithm>

#include "qor_error.h"

namespace {

using Layout = AMeshTemplate::RingLayout;

// Point counts, accepted first sides and corner positions of the rings.
const Layout kLayout4H111 = {20, 12, {-1, -1}, 1, {{0, 5, 10, 15}, {0, 5, 10, 15}}};
// Four corner quadrilaterals use up two outer segments each, so the outer count is the inner count
// plus 8, here 6 + 8 = 14. The corners 0, 3, 7, 10 give sides of 3, 4, 3 and 4 segments; 0, 4, 7,
// 11 give 4, 3, 4 and 3.
const Layout kLayout61211 = {14, 6, {3, 4}, 2, {{0, 3, 7, 10}, {0, 4, 7, 11}}};
// One corner set is enough because the sides are equal, 16 / 4 = 4 segments each.
const Layout kLayout82112 = {16, 8, {-1, -1}, 1, {{0, 4, 8, 12}, {0, 4, 8, 12}}};
const Layout kLayout101211 = {18, 10, {4, 5}, 2, {{0, 5, 9, 14}, {0, 5, 9, 14}}};
const Layout kLayout141211 = {22, 14, {5, 6}, 2, {{0, 5, 11, 16}, {0, 6, 11, 17}}};
const Layout kLayout162111 = {24, 16, {-1, -1}, 1, {{0, 6, 12, 18}, {0, 6, 12, 18}}};
// Equal counts leave no outer segments over for corner quadrilaterals, so no corner position is
// needed.
const Layout kLayout181211 = {18, 18, {4, 5}, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}}};
const Layout kLayout181212 = {26, 18, {6, 7}, 2, {{0, 6, 13, 19}, {0, 7, 13, 20}}};
const Layout kLayout20H111 = {20, 20, {-1, -1}, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}}};
const Layout kLayout20H112 = {28, 20, {-1, -1}, 1, {{0, 7, 14, 21}, {0, 7, 14, 21}}};
const Layout kLayout221211 = {30, 22, {-1, -1}, 1, {{0, 8, 15, 23}, {0, 8, 15, 23}}};
const Layout kLayout242111 = {32, 24, {-1, -1}, 1, {{0, 8, 16, 24}, {0, 8, 16, 24}}};

}  // namespace

ABoxFixedTemplate::ABoxFixedTemplate(int templateType, int variant) : m_boxTemplateType(templateType)
{
    m_boxParameters[0] = variant;
}

ABoxFixedTemplate::~ABoxFixedTemplate() = default;

int ABoxFixedTemplate::queryReservedValue() const { return m_boxReserved; }

int ABoxFixedTemplate::queryOption() const { return 1; }

int ABoxFixedTemplate::queryParameters(int* parameters) const
{
    if (parameters != nullptr)
        std::copy_n(m_boxParameters, 6, parameters);
    return m_boxTemplateType;
}

// Adding a fixed ring takes a layout above, a line in the list below and the matching class line
// in the header.
#define QOR_BOX_FIXED_RING(NAME, TYPE, VARIANT, LAYOUT)                                                         \
    NAME::NAME() : ABoxFixedTemplate(TYPE, VARIANT) {}                                                          \
    NAME::~NAME() = default;                                                                                    \
    int NAME::buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements)       \
    {                                                                                                           \
        return buildRing(LAYOUT, nodes, elements);                                                              \
    }

// CBoxMT4H111 and CBoxMT12H111 share a layout and differ in their type, 1 and 10.
QOR_BOX_FIXED_RING(CBoxMT4H111, 1, 1, kLayout4H111)
QOR_BOX_FIXED_RING(CBoxMT61211, 2, 1, kLayout61211)
QOR_BOX_FIXED_RING(CBoxMT82112, 5, 2, kLayout82112)
QOR_BOX_FIXED_RING(CBoxMT101211, 9, 1, kLayout101211)
QOR_BOX_FIXED_RING(CBoxMT12H111, 10, 1, kLayout4H111)
QOR_BOX_FIXED_RING(CBoxMT141211, 11, 1, kLayout141211)
QOR_BOX_FIXED_RING(CBoxMT162111, 12, 1, kLayout162111)
QOR_BOX_FIXED_RING(CBoxMT181211, 14, 1, kLayout181211)
QOR_BOX_FIXED_RING(CBoxMT181212, 15, 2, kLayout181212)
QOR_BOX_FIXED_RING(CBoxMT20H111, 16, 1, kLayout20H111)
QOR_BOX_FIXED_RING(CBoxMT20H112, 17, 2, kLayout20H112)
QOR_BOX_FIXED_RING(CBoxMT221211, 19, 1, kLayout221211)
QOR_BOX_FIXED_RING(CBoxMT242111, 20, 1, kLayout242111)

#undef QOR_BOX_FIXED_RING

CBoxMT20H113::CBoxMT20H113() : ABoxFixedTemplate(18, 3) {}

CBoxMT20H113::~CBoxMT20H113() = default;

int CBoxMT20H113::buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements)
{
    try {
        std::vector<int> o;
        std::vector<int> i;
        const int code = prepareRing(o, i);
        if (code != 0)
            return code;
        if (o.size() != 20 || i.size() != 20)
            return 1;
        // One new node inside each box corner, a third of the way from the
        // hole's point to the corner.
        static const int kCorners[4] = {0, 5, 10, 15};
        int x[4];
        for (int m = 0; m < 4; ++m) {
            Node2DRecord outer;
            Node2DRecord inner;
            int lookup = nodeMapFind(&m_nodeMap, o[static_cast<size_t>(kCorners[m])], &outer);
            if (lookup == 0)
                lookup = nodeMapFind(&m_nodeMap, i[static_cast<size_t>(kCorners[m])], &inner);
            if (lookup != 0)
                return lookup;
            PlanarNodeRecord node;
            // The numbering relies on m_maxNodeId staying put during the loop: from 40 the ids are
            // 41 to 44, and the maximum is raised once afterwards.
            node.id = m_maxNodeId + m + 1;
            node.tag = 0;
            node.u = 0.67 * inner.u + 0.33 * outer.u;
            node.v = 0.67 * inner.v + 0.33 * outer.v;
            node.work = 0;
            node.size = 0.5 * (inner.w + outer.w);
            node.aux0 = -1;
            node.aux1 = -1;
            node.flags = 0;
            nodes.push_back(node);
            addNode(node);
            x[m] = node.id;
        }
        setMaxNodeId(m_maxNodeId + 4);
        // The modulo closes the ring: on the last side c + 5 is 20, which reads I(0).
        auto O = [&](int k) { return o[static_cast<size_t>(k % 20)]; };
        auto I = [&](int k) { return i[static_cast<size_t>(k % 20)]; };
        // Each side yields five quadrilaterals: one at the new node of its own corner, three
        // between facing segments, and one at the new node of the next corner.
        for (int m = 0; m < 4; ++m) {
            const int c = 5 * m;
            // The same cycle of nodes as in the other branch, only started at O(1) instead of the
            // new node.
            if (m == 0)
                appendQuad(O(1), I(1), I(0), x[0], -1, elements);
            else
                appendQuad(x[m], O(c + 1), I(c + 1), I(c), -1, elements);
            for (int j = c + 1; j < c + 4; ++j)
                appendQuad(O(j), O(j + 1), I(j + 1), I(j), -1, elements);
            appendQuad(O(c + 4), x[(m + 1) % 4], I(c + 5), I(c + 4), -1, elements);
        }
        // These four cover the corner points O(0), O(5), O(10) and O(15), which the side loop
        // leaves out; with its 20 quadrilaterals the mesh has 24.
        appendQuad(O(0), O(1), x[0], O(19), -1, elements);
        for (int m = 1; m < 4; ++m)
            appendQuad(O(5 * m - 1), O(5 * m), O(5 * m + 1), x[m], -1, elements);
        // Both output lists are already filled at this point, so a result of 1 does not mean that
        // they are empty.
        return checkElementQuality() != 0 ? 1 : 0;
    } catch (...) {
        return meshTemplateFailureCode();
    }
}
