// The face pass with the Jacobian test asked: boundary mid-nodes of
// elements that fail it are straightened, and the object's report says how
// many elements were.
#include <set>
#include <string>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorElementOrder.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

class FacePassStraightenTest : public ReportCaptureTestBase {
protected:
    // Meshes the model's faces with triangles of the given size and makes
    // them second order.
    void meshFaces(qorhost::ReferenceGeometry geometry, double size)
    {
        use(std::move(geometry));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.install(host);
        std::vector<int> ids;
        for (const auto& f : model.faces())
            ids.push_back(f.id);
        ASSERT_EQ(qorSurfaceMesherAdaptor::meshFaces(static_cast<int>(ids.size()), ids.data()), 0);
        for (int id : ids) {
            faces.push_back(factory().getMeshSurface(id, 0, 0));
            faces.back()->setElementOrder(2);
        }
        // Mid-nodes go on the geometry (no status of their own), and the
        // library's own Jacobian test judges the elements.
        host.meshFace.on_queryFrozenReuse = [](int) { return 0; };
        qorServices::get()->pzElementSupport = nullptr;
    }
    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out;
        for (IMeshFace* f : faces) {
            std::vector<IElement*> some;
            f->getElementVector(some);
            out.insert(out.end(), some.begin(), some.end());
        }
        return out;
    }
    std::vector<IMeshFace*> faces;
};

}  // namespace

// A report after a face pass over planar faces: every element passes, none
// was straightened, and no volume time was spent.
TEST_F(FacePassStraightenTest, AReportAfterTheFacePassAloneCountsNoStraightenedElement)
{
    meshFaces(qorhost::ReferenceGeometry::boxVolume(), 1.0);
    for (IMeshFace* f : faces)
        f->setMidNodeControls(1, 2.0, 0, 0.0, 0, 0.0);
    qorElementOrder order;
    ASSERT_EQ(order.modifyElementOrder(static_cast<int>(faces.size()), faces.data()), 0);
    ASSERT_TRUE(order.m_bApplyJacobianCheck);
    order.printMidNodeReport();
    // The meshing opened report channel 1: the timer writes its line there.
    const std::string text = channel1();
    const std::string expected = "time taken to generate volume mid-nodes = 0 sec\n"
                                 "Total number of generated Mid Nodes: = " +
                                 std::to_string(order.m_iNumGeneratedMidNodes) +
                                 "\nApplied Quality Check : Jacobian = 2.000000\n"
                                 "Number of quality adjusted elements [ie straightened] : = 0\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_GT(order.m_iNumGeneratedMidNodes, 0);
}

// On a coarse quarter annulus the six-node triangles along the arcs are
// curved and some fail a Jacobian limit of 1.2.  With the test asked, the
// face pass straightens mid-nodes of those (all lie on the face or its
// edges) until each passes; no other element is counted, and the report
// says how many were.
TEST_F(FacePassStraightenTest, CurvedTrianglesAlongArcsAreStraightenedUntilTheyPass)
{
    const double limit = 1.2;
    std::set<int> failingIds;
    for (const bool asked : {false, true}) {
        restart();
        faces.clear();
        meshFaces(qorhost::ReferenceGeometry::quarterAnnulus(), 0.5);
        for (IMeshFace* f : faces)
            f->setMidNodeControls(asked ? 1 : 0, asked ? limit : 0.0, 0, 0.0, 0, 0.0);
        qorElementOrder order;
        ASSERT_EQ(order.modifyElementOrder(static_cast<int>(faces.size()), faces.data()), 0);
        std::vector<IElement*> all = elements();
        ASSERT_FALSE(all.empty());
        for (IElement* e : all)
            ASSERT_EQ(e->queryNumNodes(), 6);
        if (!asked) {
            for (IElement* e : all)
                if (!qorElementOrder::isElementAcceptable(e, limit, true))
                    failingIds.insert(e->queryId());
            EXPECT_FALSE(failingIds.empty());
            EXPECT_LT(failingIds.size(), all.size());
            EXPECT_TRUE(order.m_vQualityAdjustedElements.empty());
            continue;
        }
        EXPECT_EQ(qorElementOrder::countFailingElements(static_cast<int>(all.size()), all.data(), limit, true), 0);
        ASSERT_FALSE(order.m_vQualityAdjustedElements.empty());
        for (IElement* e : order.m_vQualityAdjustedElements)
            EXPECT_EQ(failingIds.count(e->queryId()), 1u) << e->queryId();
        order.printMidNodeReport();
        EXPECT_NE(channel1().find("Number of quality adjusted elements [ie straightened] : = " +
                                  std::to_string(order.m_vQualityAdjustedElements.size()) + "\n"),
                  std::string::npos);
    }
}
