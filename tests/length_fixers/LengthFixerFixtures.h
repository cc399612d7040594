// Small shell meshes for the length-fixer tests: real nodes and elements
// made through the element factory, owned by mesh faces, edges and vertices
// whose answers a test sets, over the reference host's options.
#ifndef LENGTH_FIXER_FIXTURES_H
#define LENGTH_FIXER_FIXTURES_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../node_location/LocationDoubles.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IElement.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorElementIdSets.h"
#include "qorLengthFixers.h"

namespace fixer_test {

// A mesh face whose element size a test sets.
struct SizedFace : loc_test::Face {
    explicit SizedFace(int id, double size = 0.0) : Face(id), size(size) {}
    int queryElementSize(double* out) override
    {
        *out = size;
        return 0;
    }
    double size;
};

class LengthFixerTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        CFeWorkSpace::getInstance();
    }
    // The owners go after the database that held their nodes.
    void releaseAfterDatabase() override
    {
        faces.clear();
        edges.clear();
        vertices.clear();
    }

    // MEL (with the feature abstraction option that makes the host's MEL
    // count) and MAXEL as the host answers them.
    void setLimits(double mel, double maxel = 100.0)
    {
        host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [mel] { return mel; };
        host.meshOptions.on_queryMaxElementSize = [maxel] { return maxel; };
    }

    SizedFace* face(int id, double size = 0.0)
    {
        faces.push_back(std::make_unique<SizedFace>(id, size));
        return faces.back().get();
    }
    loc_test::Vertex* vertex(int id)
    {
        vertices.push_back(std::make_unique<loc_test::Vertex>(id));
        return vertices.back().get();
    }
    // A mesh edge used by the given faces.
    loc_test::Edge* edge(int id, std::vector<IMeshFace*> users)
    {
        edges.push_back(std::make_unique<loc_test::Edge>(id, nullptr, nullptr));
        edges.back()->faces = std::move(users);
        return edges.back().get();
    }

    // A node at (x, y, z), owned by `owner` when given.
    template <class Owner = SizedFace>
    INode* node(double x, double y, double z = 0.0, Owner* owner = nullptr)
    {
        INode* n = loc_test::makeNode(x, y, z);
        if (owner != nullptr)
            owner->own(n);
        return n;
    }
    IElement* tria(int id, INode* a, INode* b, INode* c)
    {
        INode* nodes[3] = {a, b, c};
        IElement* e = CFemFactory::getInstance()->createTriaWithId(id, nodes);
        EXPECT_NE(e, nullptr);
        if (e != nullptr)
            elements.insert(e);
        return e;
    }
    IElement* quad(int id, INode* a, INode* b, INode* c, INode* d)
    {
        INode* nodes[4] = {a, b, c, d};
        IElement* e = CFemFactory::getInstance()->createQuadWithId(id, nodes);
        EXPECT_NE(e, nullptr);
        if (e != nullptr)
            elements.insert(e);
        return e;
    }

    static int id(const INode* n) { return n->queryId(); }
    static qorIdSet ids(std::initializer_list<const INode*> nodes)
    {
        qorIdSet out;
        for (const INode* n : nodes)
            out.insert(n->queryId());
        return out;
    }

    ElementIdSet elements;
    std::vector<std::unique_ptr<SizedFace>> faces;
    std::vector<std::unique_ptr<loc_test::Edge>> edges;
    std::vector<std::unique_ptr<loc_test::Vertex>> vertices;
};

}  // namespace fixer_test

#endif
