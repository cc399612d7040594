// Virtual edges over the corners of a loaded 10 x 10 planar face (corners
// (0,0), (10,0), (10,10), (0,10) in the plane z = 0), with nodes on the
// corner vertices.
#ifndef VIRTUAL_EDGE_FIXTURE_H
#define VIRTUAL_EDGE_FIXTURE_H

#include <memory>
#include <vector>

#include "CMeshVirtualEdge.h"
#include "LoadedFaceTestBase.h"

class VirtualEdgeFixture : public LoadedFaceTestBase {
protected:
    void SetUp() override
    {
        LoadedFaceTestBase::SetUp();
        face = loadedFace(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2));
        ASSERT_NE(face, nullptr);
        for (const auto& v : model.vertices())
            corners.push_back(factory().getMeshVertex(v.id));
        ASSERT_EQ(corners.size(), 4u);
        for (IMeshVertex* corner : corners)
            ASSERT_NE(corner->createNode(nullptr), nullptr);
    }

    // A virtual edge between two corners, as its creators leave it: not
    // loaded, used by the face.
    std::unique_ptr<CMeshVirtualEdge> edgeBetween(size_t from, size_t to, int id = 0)
    {
        auto edge = std::make_unique<CMeshVirtualEdge>(id > 0 ? id : CMeshVirtualEdge::nextVirtualEdgeId(),
                                                       corners[from], corners[to], false);
        edge->setFrozenDataLoaded(false);
        edge->addFace(face);
        return edge;
    }

    static std::vector<INode*> ownNodes(IMeshEdge& edge)
    {
        std::vector<INode*> nodes;
        edge.queryOwnNodes(nodes);
        return nodes;
    }

    static std::vector<IMeshEdge*> edgesOf(IMeshVertex* vertex)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(vertex->queryNumEdges()) + 1, nullptr);
        out.resize(static_cast<size_t>(vertex->getEdges(out.data())));
        return out;
    }

    AMeshSurface* face = nullptr;
    std::vector<IMeshVertex*> corners;
};

#endif
