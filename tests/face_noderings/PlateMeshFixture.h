// A shell mesh made by the element factory on a face over the reference unit
// square: nodes at free 3-D positions, triangles and quadrilaterals with
// their element edges, and the id tables (coordinates, node -> elements,
// node -> neighbours, element -> nodes) that the node movers build over
// such a mesh.
#ifndef FACE_NODERINGS_PLATE_MESH_FIXTURE_H
#define FACE_NODERINGS_PLATE_MESH_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "CMeshSurface.h"
#include "IElement.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorIdTables.h"

class PlateMeshTest : public MeshGeometryTestBase {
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
    // The face goes after the database that held its nodes.
    void releaseAfterDatabase() override { surface.reset(); }

    INode* node(double x, double y, double z = 0.0)
    {
        INode* n = face->createNode(x, y, z);
        n->setParametricLocation(static_cast<IMeshGeometry*>(surface.get()), x, y);
        return n;
    }
    IElement* tria(INode* a, INode* b, INode* c)
    {
        INode* corners[3] = {a, b, c};
        IElement* element = face->addTria(corners, false);
        EXPECT_NE(element, nullptr);
        return element;
    }
    IElement* quad(INode* a, INode* b, INode* c, INode* d)
    {
        INode* corners[4] = {a, b, c, d};
        IElement* element = face->addQuad(corners, false);
        EXPECT_NE(element, nullptr);
        return element;
    }
    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out(static_cast<size_t>(face->queryNumElements()));
        out.resize(static_cast<size_t>(face->getElements(out.data())));
        return out;
    }

    // A regular fan of `count` counter-clockwise triangles (centre, ring i,
    // ring i + 1) around `centre` in the z = 0 plane, radius 1; `open` leaves
    // out the last triangle.  Answers the ring nodes in counter-clockwise
    // order.
    std::vector<INode*> fan(INode* centre, int count, bool open = false)
    {
        double c[3];
        centre->queryCoordinates(c);
        std::vector<INode*> ring;
        for (int i = 0; i < count; ++i) {
            const double a = 2.0 * std::numbers::pi * i / count;
            ring.push_back(node(c[0] + std::cos(a), c[1] + std::sin(a), c[2]));
        }
        for (int i = 0; i < count - (open ? 1 : 0); ++i)
            tria(centre, ring[static_cast<size_t>(i)], ring[static_cast<size_t>((i + 1) % count)]);
        return ring;
    }

    // The id tables over the face's elements, as the node movers build them.
    struct Tables {
        qorCoordinateTable coordinates;
        qorIdSetTable nodeElements;
        qorIdSetTable neighbours;
        qorElementNodeTable elementNodes;
    };
    Tables tables()
    {
        Tables t;
        for (IElement* element : elements()) {
            std::vector<int>& ids = t.elementNodes[element->queryId()];
            const ElementNodeList& nodes = element->queryNodeVector();
            const size_t n = nodes.size();
            for (size_t i = 0; i < n; ++i) {
                INode* a = nodes[i];
                INode* b = nodes[(i + 1) % n];
                ids.push_back(a->queryId());
                t.coordinates[a->queryId()] = a->queryCoordinates();
                t.nodeElements[a->queryId()].insert(element->queryId());
                t.neighbours[a->queryId()].insert(b->queryId());
                t.neighbours[b->queryId()].insert(a->queryId());
            }
        }
        return t;
    }

    static std::vector<int> idsOf(const std::vector<INode*>& nodes)
    {
        std::vector<int> out;
        for (const INode* n : nodes)
            out.push_back(n ? n->queryId() : -1);
        return out;
    }
    static std::vector<int> idsOf(const std::vector<IElement*>& elements)
    {
        std::vector<int> out;
        for (const IElement* e : elements)
            out.push_back(e ? e->queryId() : -1);
        return out;
    }

    std::unique_ptr<CMeshSurface> surface;
    IMeshFace* face = nullptr;
};

#endif
