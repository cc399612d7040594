// Free triangle meshes (no mesh face) made through the element factory, with
// report channel 1 captured, for the swap and collapse tests.
#ifndef ELEMEDGE_SWAP_FIXTURE_H
#define ELEMEDGE_SWAP_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qor_error.h"

class FreeTriangleMeshTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        fem = CFemFactory::getInstance();
        ASSERT_NE(fem, nullptr);
    }
    void TearDown() override
    {
        CFemFactory::deleteInstance();
        ReportCaptureTestBase::TearDown();
    }

    INode* node(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        INode* n = fem->createNodeAtPoint(p);
        nodes.push_back(n);
        return n;
    }
    IElement* tria(INode* a, INode* b, INode* c)
    {
        INode* corners[3] = {a, b, c};
        IElement* t = fem->createTria(corners);
        EXPECT_NE(t, nullptr);
        return t;
    }
    static IElementEdge* edgeOf(INode* a, INode* b) { return getElementEdgeBetweenNodes(a, b); }
    static int elementEdgeCount() { return CFeWorkSpace::getInstance()->queryElementEdgeCount(); }
    static int elementCount() { return CFeWorkSpace::getInstance()->queryElementCount(); }
    static bool isFiled(const INode* n) { return CFeWorkSpace::getInstance()->findNode(n->queryId()) == n; }

    // Six triangles (centre, ring k, ring k+1) around a centre at the origin,
    // ring k at (cos 60k, sin 60k, 0); nodes[0] is the centre, nodes[1..6]
    // the ring.
    void fanOfSix()
    {
        node(0, 0, 0);
        for (int k = 0; k < 6; ++k)
            node(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), 0);
        for (int k = 1; k <= 6; ++k)
            tria(nodes[0], nodes[static_cast<size_t>(k)], nodes[static_cast<size_t>(k % 6 + 1)]);
    }

    CFemFactory* fem = nullptr;
    std::vector<INode*> nodes;
};

#endif
