// Hard points of a mesh volume: a box control of the host seeded into the
// 2 x 3 x 4 box and kept by the tetrahedral run, the volume's own points
// (given by a test double, the host has none), and the removal of points
// no element uses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HardPointsTestSupport.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "MeshVolumeAdapter.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorINRIATetMesher.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMesherAdaptor.h"

using qorhost::ReferenceGeometry;

namespace {

// Takes hard points through the shared mesher instance in two ways: a host control seeds them
// during a full tetrahedral run, or a test volume lists its own and passes node creation on to a
// real volume. The points become nodes that the mesher remembers until the unused ones are
// removed, and the created and skipped counts go to channel 1, where the tests read them back.
// Controls are filled in before the box is meshed, because that step installs them in the host.
struct VolumeHardPoint {
    int id;
    double xyz[3];
    double size;
};

// A volume whose own hard points come from a list; nodes are made in (and
// elements read from) a real mesh volume.
class PointsVolume : public qorhost::MeshVolumeAdapter {
public:
    // The real volume is only borrowed and must outlive this object; the point list is taken over.
    PointsVolume(IMeshVolume* real, std::vector<VolumeHardPoint> points) : m_pzReal(real), m_zPoints(std::move(points))
    {
    }
    int queryId() const override { return m_pzReal->queryId(); }
    int queryAppId() const override { return m_pzReal->queryAppId(); }
    // Nodes are made by the real volume, so they belong to it and not to this double. The
    // ownership checks and the removal of unused points therefore work on the real volume.
    INode* createNode(double x, double y, double z) override { return m_pzReal->createNode(x, y, z); }
    IHardPoint* createHardPoint(int id, const double* point) override { return m_pzReal->createHardPoint(id, point); }
    MeshElementList* getElementList() override { return m_pzReal->getElementList(); }
    bool hasBoundingVolumes() override { return m_pzReal->hasBoundingVolumes(); }
    int getBoundingVolumes(std::vector<qorBoundingVolumeData>& out) override
    {
        return m_pzReal->getBoundingVolumes(out);
    }
    int queryNumHardPoints() override { return static_cast<int>(m_zPoints.size()); }
    // The caller provides the room, sized by queryNumHardPoints: n ids, 3 * n coordinates and n
    // sizes. Point i fills coordinates 3 * i to 3 * i + 2, and nothing here checks for null or for
    // length.
    int queryHardPoints(int* ids, double* xyz, double* sizes) override
    {
        for (size_t i = 0; i < m_zPoints.size(); ++i) {
            ids[i] = m_zPoints[i].id;
            std::copy(m_zPoints[i].xyz, m_zPoints[i].xyz + 3, xyz + 3 * i);
            sizes[i] = m_zPoints[i].size;
        }
        return static_cast<int>(m_zPoints.size());
    }

private:
    IMeshVolume* m_pzReal;
    std::vector<VolumeHardPoint> m_zPoints;
};

class HardPointVolume : public ReportCaptureTestBase {
protected:
    // The box with its faces meshed by triangles of the size; the volume's
    // controls answer from `controls`.
    IMeshVolume* meshedBox(double size)
    {
        use(ReferenceGeometry::boxVolume());
        controls.install(host);
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        // The options have to be in the host before the faces are meshed, as they carry the
        // triangle shape and size used for the skin.
        options.install(host);
        std::vector<int> ids;
        for (const auto& face : model.faces())
            ids.push_back(face.id);
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded here and the volume is still returned.
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshFaces(static_cast<int>(ids.size()), ids.data()), 0);
        return factory().getMeshVolume(model.volumes().at(0).id, 0);
    }

    // The id is read from a fresh reference box because the tests need it for their controls
    // before meshedBox has loaded the model.
    int boxVolumeId() const { return ReferenceGeometry::boxVolume().volumes().at(0).id; }

    static std::vector<INode*> nodesOf(IMeshVolume* volume)
    {
        std::vector<INode*> nodes(static_cast<size_t>(volume->queryNumNodes()));
        nodes.resize(static_cast<size_t>(volume->getNodes(nodes.data())));
        return nodes;
    }

    // The number after `label` in channel 1, -1 when it is not there.
    int loggedCount(const std::string& text, const std::string& label)
    {
        const size_t at = text.find(label);
        // The conversion skips blanks and stops at the first character that is not a digit. Only
        // the first occurrence of the label is read, and a label without a number after it throws.
        return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
    }

    qorhost::ReferenceVolumeControls controls;
};

}  // namespace

TEST_F(HardPointVolume, BoxControlSeedsPointsThatTheRunKeepsAsVertices)
{
    // The control stays at least 0.5 from every face of the 2 x 3 x 4 box, more than the distance
    // 0.8 * 0.5 = 0.4, so the skin takes none of its grid points away.
    controls.controls[boxVolumeId()].push_back(hardPointBox(0.5, 0.5, 1.0, 1.5, 2.5, 3.0, 0.5));
    IMeshVolume* box = meshedBox(0.5);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->hasBoundingVolumes());
    ASSERT_EQ(qorMeshToolFactory::getInstance()->getTetMesher(0)->mesh(1, &box), 0);

    // The seeded nodes carry the control's size; the run's own nodes none.
    std::set<INode*> vertices;
    double total = 0.0;
    std::vector<IElement*> tets(static_cast<size_t>(box->queryNumElements()));
    tets.resize(static_cast<size_t>(box->getElements(tets.data())));
    ASSERT_FALSE(tets.empty());
    for (IElement* tet : tets) {
        INode* n[4] = {};
        tet->queryKeyNodes(n);
        vertices.insert(n, n + 4);
        double p[4][3];
        for (int k = 0; k < 4; ++k)
            n[k]->queryCoordinates(p[k]);
        const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double c[3] = {p[3][0] - p[0][0], p[3][1] - p[0][1], p[3][2] - p[0][2]};
        // This is a sixth of the triple product of the three edges from node 0. Its sign follows
        // the node order, so an inverted tetrahedron fails the check below instead of cancelling
        // out unnoticed in the sum.
        const double v = (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                          a[2] * (b[0] * c[1] - b[1] * c[0])) /
                         6.0;
        EXPECT_GT(v, 0.0);
        total += v;
    }
    EXPECT_NEAR(total, 24.0, 24.0 * 1e-9);

    int seeded = 0;
    for (INode* node : nodesOf(box)) {
        // The control's size serves as the mark of a seeded node. An exact comparison works
        // because 0.5 is stored without rounding.
        if (node->queryFirstSize() != 0.5)
            continue;
        ++seeded;
        double p[3];
        node->queryCoordinates(p);
        EXPECT_TRUE(p[0] >= 0.5 - 1e-9 && p[0] <= 1.5 + 1e-9 && p[1] >= 0.5 - 1e-9 && p[1] <= 2.5 + 1e-9 &&
                    p[2] >= 1.0 - 1e-9 && p[2] <= 3.0 + 1e-9)
            << p[0] << " " << p[1] << " " << p[2];
        EXPECT_GT(hardPointSkinDistance(p), 0.4);
        // The set holds the corners of all tetrahedra, so a count of 1 means that at least one
        // element really uses the seeded point.
        EXPECT_EQ(vertices.count(node), 1u);
    }
    const std::string log = channel1();
    EXPECT_GT(seeded, 0);
    // The logged number must match the nodes still in the volume. Together with the missing skip
    // message this shows that no seeded point was lost in the run, and the mesher's own list is
    // empty again afterwards.
    EXPECT_EQ(loggedCount(log, "Number of hard points created from BVMCs = "), seeded);
    EXPECT_EQ(log.find("Number of hard points skipped"), std::string::npos);
    EXPECT_TRUE(qorINRIATetMesher::getInstance()->queryHardPoints().empty());
}

TEST_F(HardPointVolume, ControlNotAppliedToInteriorsSeedsNothing)
{
    // The box and size equal those of the seeding test above; only the last argument differs, so
    // the missing points and the missing log line come from it.
    controls.controls[boxVolumeId()].push_back(hardPointBox(0.5, 0.5, 1.0, 1.5, 2.5, 3.0, 0.5, 0, true));
    IMeshVolume* box = meshedBox(0.5);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(qorMeshToolFactory::getInstance()->getTetMesher(0)->mesh(1, &box), 0);
    for (INode* node : nodesOf(box))
        EXPECT_NE(node->queryFirstSize(), 0.5);
    EXPECT_EQ(channel1().find("Number of hard points created from BVMCs"), std::string::npos);
}

TEST_F(HardPointVolume, OwnPointsAreFilteredMadeAndRemovedWhenNoElementUsesThem)
{
    IMeshVolume* box = meshedBox(1.0);
    ASSERT_NE(box, nullptr);
    // Five points go in and three remain. The limit is a tenth of the size, so the third point,
    // 0.01 from the skin with a limit of 0.03, is dropped, while the one without a size is kept.
    PointsVolume volume(box, {
                                 {7, {-1.0, 1.0, 1.0}, 0.3},   // an id: kept outside the skin
                                 {0, {-1.0, 1.0, 1.0}, 0.3},   // dropped: outside
                                 {0, {0.01, 1.0, 1.0}, 0.3},   // dropped: too close to the skin
                                 {0, {1.0, 1.5, 2.0}, 0.25},   // kept
                                 {-2, {1.0, 1.0, 1.0}, 0.0},   // kept: no size to test
                             });
    const Tesselation skin = hardPointBoxSkin();
    std::vector<double> coordinates = skin.GetCoordinates();
    std::vector<int> triangles = skin.GetTriangles();
    std::vector<int> ids;
    for (int i = 0; i < skin.GetNumNodes(); ++i)
        ids.push_back(100 + i);
    // The triangles name nodes by id, here 100 and up, and not by position. The shift makes the
    // test fail if the ids were used directly as indices into the coordinates.
    for (int& t : triangles)
        t += 100;
    std::vector<INode*> nodes;
    qorINRIATetMesher* mesher = qorINRIATetMesher::getInstance();
    ASSERT_EQ(mesher->createVolumeHardPoints(&volume, &coordinates, &triangles, &ids, nodes), 3);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(mesher->queryHardPoints(), nodes);
    // The nodes keep the order of the list. The first, with id 7, is made as a hard point; the
    // second, with id 0, is a plain node that only carries its size.
    EXPECT_TRUE(nodes[0]->isHardPoint());
    EXPECT_FALSE(nodes[1]->isHardPoint());
    EXPECT_DOUBLE_EQ(nodes[0]->queryFirstSize(), 0.3);
    EXPECT_DOUBLE_EQ(nodes[1]->queryFirstSize(), 0.25);
    EXPECT_EQ(nodes[2]->queryCoordinates()[0], 1.0);
    for (INode* node : nodes)
        EXPECT_EQ(node->queryGeometry(), dynamic_cast<IMeshGeometry*>(box));

    // Nothing is meshed: every point leaves the volume and is counted.
    mesher->removeUnusedHardPoints(box);
    EXPECT_TRUE(mesher->queryHardPoints().empty());
    // The nodes are still read after their removal, so this relies on them being detached from the
    // volume and not destroyed.
    for (INode* node : nodes)
        EXPECT_NE(node->queryGeometry(), dynamic_cast<IMeshGeometry*>(box));
    const std::string log = channel1();
    // The user count is taken after the filter, 3 and not 5. All three are then skipped because
    // the volume has no elements that could use them.
    EXPECT_EQ(loggedCount(log, "Number of hard points from user = "), 3);
    EXPECT_EQ(loggedCount(log, "Number of hard points skipped = "), 3);
}

TEST_F(HardPointVolume, OwnPointsWithoutSkinAreNotFilteredAndPointsWithoutCoordinatesAreNotMade)
{
    IMeshVolume* box = meshedBox(1.0);
    ASSERT_NE(box, nullptr);
    const double nan = std::nan("");
    // The first point is outside the box but passes, since there is no skin to test it against.
    // The second has a coordinate that is not a number and gets no node, which leaves 1.
    PointsVolume volume(box, {{0, {-1.0, 1.0, 1.0}, 0.3}, {0, {nan, 1.0, 1.0}, 0.3}});
    std::vector<INode*> nodes;
    qorINRIATetMesher* mesher = qorINRIATetMesher::getInstance();
    EXPECT_EQ(mesher->createVolumeHardPoints(&volume, nullptr, nullptr, nullptr, nodes), 1);
    EXPECT_EQ(nodes.size(), 1u);
    // Even without a volume the call must empty the remembered list, or its nodes would carry over
    // in the shared mesher instance.
    mesher->removeUnusedHardPoints(nullptr);
    EXPECT_TRUE(mesher->queryHardPoints().empty());
}

TEST_F(HardPointVolume, HostVolumesHaveNoHardPointsOfTheirOwn)
{
    IMeshVolume* box = meshedBox(1.0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->queryNumHardPoints(), 0);
    // With no points to write, the null arrays are accepted and the answer is 0.
    EXPECT_EQ(box->queryHardPoints(nullptr, nullptr, nullptr), 0);
    std::vector<INode*> nodes;
    EXPECT_EQ(qorINRIATetMesher::getInstance()->createVolumeHardPoints(box, nullptr, nullptr, nullptr, nodes), 0);
    EXPECT_TRUE(nodes.empty());
}
