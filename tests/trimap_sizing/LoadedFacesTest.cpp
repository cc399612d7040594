// Reference faces sized as a loaded face sizes them: the map built through
// the facade from the host's facet mesh (one normal per facet node, named by
// the corner labels), the face's size control over it and the size map the
// planar meshers read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "../host/MeshGeometryTestBase.h"
#include "SizeMap.h"
#include "SizingFixtures.h"
#include "SurfaceSizeControl.h"
#include "FacadeFromFacets.h"

using namespace sizingtest;
using qorhost::ReferenceGeometry;

namespace {

class LoadedFaces : public ReferenceHostTestBase {
protected:
    void option(int value)
    {
        host.meshOptions.on_querySizeControlOption = [value] { return value; };
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
        qorOptionCache::resetAll();
    }

    // The facade over the model's first face, from its facet data.
    static std::unique_ptr<ITriMapFacade> load(const ReferenceGeometry& model)
    {
        return std::unique_ptr<ITriMapFacade>(qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id));
    }

    // Map positions of the face's nodes that lie on none of its edges.
    static std::vector<int> interiorNodes(const ReferenceGeometry& model)
    {
        std::set<int> onEdges;
        for (const auto& edge : model.edges())
            onEdges.insert(edge.nodes.begin(), edge.nodes.end());
        std::vector<int> interior;
        const std::vector<int>& ids = model.faces()[0].nodes;
        for (size_t i = 0; i < ids.size(); ++i)
            if (onEdges.count(ids[i]) == 0)
                interior.push_back(static_cast<int>(i));
        return interior;
    }

    // The node sizes of the face size control over the loaded map.
    static std::vector<double> sizesOf(ITriMapFacade* map)
    {
        StandInFace face;
        face.map = face.loadedMap = map;
        face.numNodes = map->GetNumNodes();
        SurfaceSizeControl control(&face);
        std::vector<double> sizes(static_cast<size_t>(map->GetNumNodes()), 0.0);
        EXPECT_EQ(control.getSizes(map->GetNumNodes(), sizes.data()), 0);
        return sizes;
    }
};

TEST_F(LoadedFaces, UnderOptionOneThePlateSizeMapAnswersTheFaceSizeInsideAndMinusOneOutside)
{
    option(1);
    const ReferenceGeometry plate = ReferenceGeometry::squarePlateWithSquareHole();
    std::unique_ptr<ITriMapFacade> map = load(plate);
    ASSERT_GT(map->GetNumNodes(), 0);
    StandInFace face;
    face.map = face.loadedMap = map.get();
    face.numNodes = map->GetNumNodes();
    SurfaceSizeControl control(&face);
    SizeMap sizeMap(map.get(), &control);
    EXPECT_DOUBLE_EQ(sizeMap.get2DGrading(1.0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(sizeMap.get2DGrading(20.0, 20.0), -1.0);
}

TEST_F(LoadedFaces, UnderCurvatureSizingTheCylinderSideIsSizedByItsRadiusAndThePlateByTheFaceSize)
{
    option(2);
    ASSERT_NEAR(qorOptionCache::getCircleDeviationAlpha(), 0.28, 1e-12);
    const ReferenceGeometry cylinder = ReferenceGeometry::cylinderSide();
    std::unique_ptr<ITriMapFacade> side = load(cylinder);
    for (int i = 0; i < side->GetNumNodes(); ++i)
        EXPECT_NEAR(side->getMinRadiusOfCurvature(i, 0), 1.0, 0.05) << "node " << i;
    const std::vector<int> inside = interiorNodes(cylinder);
    ASSERT_FALSE(inside.empty());
    std::vector<double> sizes = sizesOf(side.get());
    for (int i : inside)
        EXPECT_NEAR(sizes[static_cast<size_t>(i)], 0.28, 0.28 * 0.05) << "node " << i;

    const ReferenceGeometry plate = ReferenceGeometry::squarePlateWithSquareHole();
    std::unique_ptr<ITriMapFacade> flat = load(plate);
    for (int i = 0; i < flat->GetNumNodes(); ++i)
        EXPECT_EQ(flat->getMinRadiusOfCurvature(i, 0), 1e30) << "node " << i;
    // The plate's facets join boundary points only: every node is sized.
    EXPECT_EQ(sizesOf(flat.get()), std::vector<double>(static_cast<size_t>(flat->GetNumNodes()), 1.0));
}

}  // namespace
