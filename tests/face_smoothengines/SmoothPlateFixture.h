// Shell meshes on a face over the reference unit square for the face
// smoothing engines: unit grids of n x n quadrilaterals or of triangles
// (each quadrilateral cut along its rising diagonal), with the interior
// nodes shifted so that smoothing has something to do.  Nodes carry their
// (x, y) as (u, v) on the face, and z = 0.
#ifndef FACE_SMOOTHENGINES_SMOOTH_PLATE_FIXTURE_H
#define FACE_SMOOTHENGINES_SMOOTH_PLATE_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "CMeshSurface.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"

class SmoothPlateTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(qorhost::ReferenceGeometry::unitSquare());
        IFace* geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(geomFace, nullptr);
        surface = std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch, geomFace);
        face = surface.get();
    }
    void releaseAfterDatabase() override { surface.reset(); }

    IMeshGeometry* geometry() const { return static_cast<IMeshGeometry*>(surface.get()); }

    INode* node(double x, double y, double z = 0.0)
    {
        INode* n = face->createNode(x, y, z);
        n->setParametricLocation(geometry(), x, y);
        return n;
    }

    // The shift of grid node (i, j): 0.15 (((7i + 3j) mod 5) - 2,
    // ((3i + 5j) mod 5) - 2).
    static std::array<double, 2> shift(int i, int j)
    {
        return {0.15 * (((7 * i + 3 * j) % 5) - 2), 0.15 * (((3 * i + 5 * j) % 5) - 2)};
    }

    // An n x n grid of unit cells; interior nodes shifted when asked.
    // grid[j][i] is node (i, j).
    void makeGrid(int n, bool triangles, bool shifted = true)
    {
        cells = n;
        grid.assign(static_cast<size_t>(n + 1), std::vector<INode*>(static_cast<size_t>(n + 1), nullptr));
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const bool interior = i > 0 && j > 0 && i < n && j < n;
                const std::array<double, 2> d = interior && shifted ? shift(i, j) : std::array<double, 2>{0, 0};
                at(i, j) = node(i + d[0], j + d[1]);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                INode* a = at(i, j);
                INode* b = at(i + 1, j);
                INode* c = at(i + 1, j + 1);
                INode* d = at(i, j + 1);
                if (triangles) {
                    INode* first[3] = {a, b, c};
                    INode* second[3] = {a, c, d};
                    ASSERT_NE(face->addTria(first, false), nullptr);
                    ASSERT_NE(face->addTria(second, false), nullptr);
                } else {
                    INode* corners[4] = {a, b, c, d};
                    ASSERT_NE(face->addQuad(corners, false), nullptr);
                }
            }
    }

    INode*& at(int i, int j) { return grid[static_cast<size_t>(j)][static_cast<size_t>(i)]; }

    std::vector<INode*> interiorNodes()
    {
        std::vector<INode*> out;
        for (int j = 1; j < cells; ++j)
            for (int i = 1; i < cells; ++i)
                out.push_back(at(i, j));
        return out;
    }
    std::vector<INode*> allNodes()
    {
        std::vector<INode*> out;
        for (const auto& row : grid)
            out.insert(out.end(), row.begin(), row.end());
        return out;
    }

    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out;
        face->getElementVector(out);
        return out;
    }

    std::array<double, 2> uvOf(INode* n) const
    {
        std::array<double, 2> uv{};
        n->queryParametricLocation(geometry(), uv.data());
        return uv;
    }

    // A mid-node at the middle of each element edge (3-D and (u, v)); the
    // element becomes second order.
    void raiseToSecondOrder(IElement* element)
    {
        IElementEdge* edges[4] = {};
        const int n = element->queryElementEdges(edges);
        for (int e = 0; e < n; ++e) {
            if (edges[e]->queryNumNodes() >= 3)
                continue;
            INode* ends[2] = {};
            edges[e]->getEndNodes(ends);
            double a[3], b[3];
            ends[0]->queryCoordinates(a);
            ends[1]->queryCoordinates(b);
            const std::array<double, 2> ua = uvOf(ends[0]), ub = uvOf(ends[1]);
            INode* m = node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
            m->setParametricLocation(geometry(), (ua[0] + ub[0]) / 2, (ua[1] + ub[1]) / 2);
            edges[e]->setMidNode(m);
        }
        element->raiseOrderFromMidNodes();
        ASSERT_EQ(element->queryOrder(), 2);
    }

    std::unique_ptr<CMeshSurface> surface;
    IMeshFace* face = nullptr;
    int cells = 0;
    std::vector<std::vector<INode*>> grid;
};

#endif
