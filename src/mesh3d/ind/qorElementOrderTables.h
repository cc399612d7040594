// Element-edge tables of the element-order passes: for each element type
// the corner pairs of its element edges, in the order the second-order node
// lists follow, and where the corners sit in a second-order node list.
#ifndef QOR_ELEMENT_ORDER_TABLES_H
#define QOR_ELEMENT_ORDER_TABLES_H

#include "qorElementTypes.h"

namespace qorElementOrderTables {

// Element edges of the library types tria .. hexa: the corner pairs in the
// order of the second-order node lists, and where the corners sit in a
// second-order node list.
struct TypeEdges {
    int corners;
    int edges;
    int pairs[12][2];
    int parabolicCorners[8];
};
inline constexpr TypeEdges kTriaEdges = {3, 3, {{0, 1}, {1, 2}, {2, 0}}, {0, 2, 4}};
inline constexpr TypeEdges kQuadEdges = {4, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {0, 2, 4, 6}};
inline constexpr TypeEdges kTetraEdges = {4, 6, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}, {0, 2, 4, 9}};
inline constexpr TypeEdges kPyramidEdges = {
    5, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}, {0, 2, 4, 6, 12}};
inline constexpr TypeEdges kPentaEdges = {
    6, 9, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 3}}, {0, 2, 4, 9, 11, 13}};
inline constexpr TypeEdges kHexaEdges = {8,
                                  12,
                                  {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}},
                                  {0, 2, 4, 6, 12, 14, 16, 18}};

inline const TypeEdges* edgesOfType(int type)
{
    switch (type) {
    case QOR_TRIA: return &kTriaEdges;
    case QOR_QUAD: return &kQuadEdges;
    case QOR_TETRA: return &kTetraEdges;
    case QOR_PYRAMID: return &kPyramidEdges;
    case QOR_PENTA: return &kPentaEdges;
    case QOR_HEXA: return &kHexaEdges;
    default: return nullptr;
    }
}

}  // namespace qorElementOrderTables

#endif
