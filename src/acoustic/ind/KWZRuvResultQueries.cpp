// Result queries shared by the acoustic jobs: they read the whole mesh
// database.
#include "KWZRuvResultQueries.h"

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "INode.h"
#include "qorElementTypes.h"

#include <vector>

namespace {

// Sizes the array by the element count, then trims it to the number the query returns, so callers
// don't meet unfilled null entries.
std::vector<IElement*> kwzAllElements(const CFeWorkSpace& workspace)
{
    std::vector<IElement*> elements(static_cast<size_t>(workspace.queryElementCount()));
    if (!elements.empty())
        elements.resize(static_cast<size_t>(workspace.queryAllElements(elements.data())));
    return elements;
}

// The corner node ids of a triangle (3) or quadrilateral (4) into out.
int* kwzAppendCornerIds(const IElement& element, int count, int* out)
{
    // A missing corner is written as 0, so each element still fills exactly count places and later
    // elements keep their position.
    const std::vector<INode*> corners = element.queryKeyNodeVector();
    for (int i = 0; i < count; ++i)
        *out++ = i < static_cast<int>(corners.size()) && corners[i] ? corners[i]->queryId() : 0;
    return out;
}

}  // namespace

int KWZRuvQueryNumNodes() { return CFeWorkSpace::getInstance()->queryNodeCount(); }

// Either array may be null and is then skipped. Both are filled in the same node order, so ids[i]
// belongs to the coordinates from 3 * i on: node 2 starts at index 6. The caller provides the
// room, with KWZRuvQueryNumNodes giving the node count.
int KWZRuvQueryNodes(int* ids, double* coordinates)
{
    const CFeWorkSpace& workspace = *CFeWorkSpace::getInstance();
    std::vector<INode*> nodes(static_cast<size_t>(workspace.queryNodeCount()));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(workspace.queryAllNodes(nodes.data())));
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (ids)
            ids[i] = nodes[i]->queryId();
        if (coordinates)
            nodes[i]->queryCoordinates(coordinates + 3 * i);
    }
    return 0;
}

// Elements of other shapes are in neither count, matching what KWZRuvQueryElements skips.
int KWZRuvQueryNumElements(int& numTriangles, int& numQuadrilaterals)
{
    numTriangles = 0;
    numQuadrilaterals = 0;
    for (const IElement* element : kwzAllElements(*CFeWorkSpace::getInstance())) {
        const int type = element->queryShape();
        if (type == QOR_TRIA)
            ++numTriangles;
        else if (type == QOR_QUAD)
            ++numQuadrilaterals;
    }
    return 0;
}

// Needs room for 3 ids per triangle and 4 per quadrilateral: 2 triangles and 1 quadrilateral take
// 6 and 4 places. A null array leaves that shape out.
int KWZRuvQueryElements(int* triangleNodes, int* quadNodes)
{
    for (const IElement* element : kwzAllElements(*CFeWorkSpace::getInstance())) {
        const int type = element->queryShape();
        if (type == QOR_QUAD) {
            // The pointer moves on past each element written, so the ids of one shape lie packed
            // even when the shapes alternate.
            if (quadNodes)
                quadNodes = kwzAppendCornerIds(*element, 4, quadNodes);
        } else if (type == QOR_TRIA) {
            if (triangleNodes)
                triangleNodes = kwzAppendCornerIds(*element, 3, triangleNodes);
        }
    }
    return 0;
}
