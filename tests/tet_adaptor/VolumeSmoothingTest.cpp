// Constrained Laplace smoothing of a tetrahedral mesh of the reference
// host's box: the tetrahedra get their element faces on the way and the
// smoothing answers 0, keeping every element valid and the box filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshVolume.h"
#include "IElement.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "IqorTetMesher.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qorMeshToolFactory.h"
#include "qorSolidQualityVisitors.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// Meshes every face of the reference box, fills that skin with tetrahedra, gathers the nodes that
// belong to the volume itself and smooths only those. The element list is read before the
// smoothing, so the same tetrahedra are measured afterwards. The fixture resets the option
// overrides before and after each test, because they live outside the fixture and would otherwise
// reach the next test.
class BoxSmoothingTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
    }
    void TearDown() override
    {
        MeshGeometryTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    // The sign comes from the order of the four key nodes, so a tetrahedron turned inside out by a
    // moved node gives a negative value instead of a plausible size.
    static double signedVolumeOf(IElement* tet)
    {
        INode* nodes[4] = {};
        tet->queryKeyNodes(nodes);
        radiusQualityMeasure measure;
        measure.computeTetra(nodes, 4);
        return measure.querySignedVolume();
    }
};

TEST_F(BoxSmoothingTest, TheBoxTetrahedraSmoothThroughTheConstrainedLaplaceAnswerZero)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = 1.0;
    options.install(host);
    std::vector<int> ids;
    for (const auto& f : model.faces())
        ids.push_back(f.id);
    ASSERT_EQ(qorSurfaceMesherAdaptor::meshFaces(static_cast<int>(ids.size()), ids.data()), 0);
    IMeshVolume* volume = factory().getMeshVolume(model.volumes().front().id, 0);
    ASSERT_NE(volume, nullptr);
    IMeshVolume* list[] = {volume};
    ASSERT_EQ(qorMeshToolFactory::getInstance()->getTetMesher(0)->mesh(1, list), 0);

    std::vector<IElement*> tets(static_cast<size_t>(volume->queryNumElements()));
    // The count sizes the buffer and the number really written trims it, so no null entry is left
    // for the loops below.
    tets.resize(static_cast<size_t>(volume->getElements(tets.data())));
    ASSERT_FALSE(tets.empty());
    // The interior nodes.
    std::vector<INode*> inner;
    // Nodes owned by faces, edges or corners fail this comparison and stay out, which keeps the
    // skin fixed. A node shared by several tetrahedra is met repeatedly, so the search keeps the
    // list free of duplicates.
    const IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(volume);
    for (IElement* tet : tets)
        for (INode* node : tet->queryNodeVector())
            if (node->queryGeometry() == owner && std::find(inner.begin(), inner.end(), node) == inner.end())
                inner.push_back(node);
    ASSERT_FALSE(inner.empty());

    int answer = -1;
    try {
        answer = CUtilMeshVolume::smoothNodesConstrainedLaplace(volume, inner, true);
    } catch (const TYX::CaeQor::Error& error) {
        FAIL() << "code " << error.queryCode();
    }
    EXPECT_EQ(answer, 0);
    double total = 0.0;
    int atSmoothed = 0;
    for (IElement* tet : tets) {
        // Only the tetrahedra at the smoothed nodes need element faces.
        const auto& nodes = tet->queryNodeVector();
        const bool atInner = std::any_of(nodes.begin(), nodes.end(), [&](INode* n) {
            return std::find(inner.begin(), inner.end(), n) != inner.end();
        });
        EXPECT_EQ(tet->queryNumElementFaces(), atInner ? 4 : 0);
        atSmoothed += atInner ? 1 : 0;
        const double v = signedVolumeOf(tet);
        EXPECT_GT(v, 0.0);
        total += v;
    }
    EXPECT_GT(atSmoothed, 0);
    // Moving interior nodes only shifts volume between neighbouring tetrahedra, so the sum must
    // remain 2 * 3 * 4 = 24.
    EXPECT_NEAR(total, 2.0 * 3.0 * 4.0, 1e-9);
    EXPECT_FALSE(qorVolumeMesherOptions::getInstance()->isElementFaceSwitchOn());
}

}  // namespace
