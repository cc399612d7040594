/*
 * Answers questions about an element type from constant tables indexed by the type number, so the
 * table rows must stay in the order of qor_TeElementType. Node, edge, face and name queries check
 * the range and then read one entry. Solid face queries go through solidFaces, which picks the
 * table of a type and its length. Two further functions translate between these types and the
 * neutral kinds. Nothing here is modified after start-up, so calls need no order or locking.
 */
#include "qorElementTypes.h"

namespace {

// Row is the type, column is the order minus one: a QOR_TETRA (5) of order 2 reads [5][1], which
// is 10.
const int s_aNodeCount[9][2] = {
    {0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 8}, {4, 10}, {5, 13}, {6, 15}, {8, 20},
};
const int s_aEdgeCount[9] = {0, 0, 0, 3, 4, 6, 8, 9, 12};
const int s_aFaceCount[9] = {0, 0, 0, 1, 1, 4, 5, 5, 6};
const char* const s_aTypeName[9] = {
    "QOR_UNKNOWN", "QOR_POINT", "QOR_BEAM", "QOR_TRIA", "QOR_QUAD",
    "QOR_TETRA", "QOR_PYRAMID", "QOR_PENTA", "QOR_HEXA",
};

// Corner positions for order 1 and the full ring for order 2, in which corners and mid-edge nodes
// alternate. Corner k of a solid's base sits at 2k in the quadratic numbering, so tetra face {0,
// 1, 2} becomes {0, 1, 2, 3, 4, 5}. In each table, two faces that share an edge run along it in
// opposite directions; keep that when editing a row.
struct SolidFace {
    int n1;
    int linear[4];
    int n2;
    int quadratic[8];
};

const SolidFace s_aTetraFaces[4] = {
    {3, {2, 1, 3}, 6, {4, 3, 2, 7, 9, 8}},
    {3, {0, 2, 3}, 6, {0, 5, 4, 8, 9, 6}},
    {3, {1, 0, 3}, 6, {2, 1, 0, 6, 9, 7}},
    {3, {0, 1, 2}, 6, {0, 1, 2, 3, 4, 5}},
};
const SolidFace s_aPyramidFaces[5] = {
    {4, {0, 1, 2, 3}, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    {3, {1, 0, 4}, 6, {2, 1, 0, 8, 12, 9}},
    {3, {2, 1, 4}, 6, {4, 3, 2, 9, 12, 10}},
    {3, {3, 2, 4}, 6, {6, 5, 4, 10, 12, 11}},
    {3, {0, 3, 4}, 6, {0, 7, 6, 11, 12, 8}},
};
// From the second row on, the quadratic ring starts at another corner than the linear one, though
// it turns the same way: {4, 3, 5} against corners 9, 13, 11, which are 3, 5, 4.
const SolidFace s_aPentaFaces[5] = {
    {3, {0, 1, 2}, 6, {0, 1, 2, 3, 4, 5}},
    {3, {4, 3, 5}, 6, {9, 14, 13, 12, 11, 10}},
    {4, {0, 3, 4, 1}, 8, {2, 1, 0, 6, 9, 10, 11, 7}},
    {4, {1, 4, 5, 2}, 8, {4, 3, 2, 7, 11, 12, 13, 8}},
    {4, {2, 5, 3, 0}, 8, {0, 5, 4, 8, 13, 14, 9, 6}},
};
const SolidFace s_aHexaFaces[6] = {
    {4, {0, 1, 2, 3}, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    {4, {4, 7, 6, 5}, 8, {12, 19, 18, 17, 16, 15, 14, 13}},
    {4, {1, 0, 4, 5}, 8, {2, 1, 0, 8, 12, 13, 14, 9}},
    {4, {2, 1, 5, 6}, 8, {4, 3, 2, 9, 14, 15, 16, 10}},
    {4, {3, 2, 6, 7}, 8, {6, 5, 4, 10, 16, 17, 18, 11}},
    {4, {0, 3, 7, 4}, 8, {0, 7, 6, 11, 18, 19, 12, 8}},
};

// Sets count on every path, so callers may rely on it even when the answer is null.
const SolidFace* solidFaces(int type, int& count)
{
    switch (type) {
    case QOR_TETRA: count = 4; return s_aTetraFaces;
    case QOR_PYRAMID: count = 5; return s_aPyramidFaces;
    case QOR_PENTA: count = 5; return s_aPentaFaces;
    case QOR_HEXA: count = 6; return s_aHexaFaces;
    default: count = 0; return nullptr;
    }
}

}  // namespace

int queryElementNodeCount(int type, int order)
{
    if (type < QOR_POINT || type > QOR_HEXA || order < 1 || order > 2)
        return 0;
    return s_aNodeCount[type][order - 1];
}

int queryElementEdgeCount(int type)
{
    return (type >= QOR_TRIA && type <= QOR_HEXA) ? s_aEdgeCount[type] : 0;
}

int queryElementFaceCount(int type)
{
    return (type >= QOR_TRIA && type <= QOR_HEXA) ? s_aFaceCount[type] : 0;
}

const char* queryElementTypeName(int type)
{
    return (type >= 0 && type <= QOR_HEXA) ? s_aTypeName[type] : s_aTypeName[0];
}

int querySolidFaceCount(int type)
{
    int count = 0;
    solidFaces(type, count);
    return count;
}

int querySolidFaceNodes(int type, int face, int order, int* out)
{
    int count = 0;
    const SolidFace* faces = solidFaces(type, count);
    // A refused request leaves out untouched.
    if (!faces || face < 0 || face >= count || !out || (order != 1 && order != 2))
        return 0;
    const SolidFace& f = faces[face];
    const int n = (order == 1) ? f.n1 : f.n2;
    const int* src = (order == 1) ? f.linear : f.quadratic;
    for (int i = 0; i < n; ++i)
        out[i] = src[i];
    return n;
}

int toNeutralElementType(int type)
{
    switch (type) {
    case QOR_TRIA: return 1;
    case QOR_QUAD: return 2;
    case QOR_TETRA: return 3;
    case QOR_HEXA: return 4;
    case QOR_BEAM: return 5;
    case QOR_PENTA: return 6;
    case QOR_PYRAMID: return 7;
    default: return 0;
    }
}

// Undoes toNeutralElementType for the seven kinds; QOR_POINT has no kind, so it maps to 0 and
// comes back as QOR_UNKNOWN.
int toQorElementType(int kind)
{
    static const int s_aQorType[8] = {QOR_UNKNOWN, QOR_TRIA, QOR_QUAD, QOR_TETRA,
                                      QOR_HEXA, QOR_BEAM, QOR_PENTA, QOR_PYRAMID};
    return (kind >= 1 && kind <= 7) ? s_aQorType[kind] : QOR_UNKNOWN;
}
