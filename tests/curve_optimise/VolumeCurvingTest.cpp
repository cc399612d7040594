// Curving of second-order tetrahedral meshes in 3-D: the box volume meshed
// with linear tetrahedra and raised to ten-node tetrahedra, then handed to
// the whole-volume and patch operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "../element_order_volumes/VolumeOrderFixture.h"
#include "CFemFactory.h"
#include "IMeshGeometry.h"
#include "qorElementOrder.h"

namespace {

using Positions = std::map<int, std::array<double, 3>>;

class VolumeCurvingTest : public VolumeOrderTest {
protected:
    // The box of the scale, meshed at the size and, unless linear, raised
    // to ten-node tetrahedra as a volume request does.
    IMeshVolume* box(double scale, bool linear = false)
    {
        IMeshVolume* volume = meshedVolume(qorhost::ReferenceGeometry::boxVolume().scaled(scale), scale, 2);
        if (volume == nullptr || linear)
            return volume;
        setVolumeOrder(2);
        order = std::make_unique<qorElementOrder>();
        order->buildElementEdgeHash(1, &volume);
        std::vector<IMeshFace*> faces = volume->getFaceVector();
        EXPECT_EQ(order->modifyElementOrder(static_cast<int>(faces.size()), faces.data()), 0);
        EXPECT_EQ(order->modifyElementOrder(1, &volume), 0);
        return volume;
    }

    static std::vector<INode*> nodesOf(IMeshVolume* volume)
    {
        std::vector<INode*> out;
        std::unordered_set<INode*> seen;
        for (IElement* e : elementsOf(volume))
            for (INode* n : e->queryNodeVector())
                if (n != nullptr && seen.insert(n).second)
                    out.push_back(n);
        return out;
    }

    static Positions positions(IMeshVolume* volume)
    {
        Positions p;
        for (INode* n : nodesOf(volume))
            p[n->queryId()] = n->queryCoordinates();
        return p;
    }

    static bool ownedBy(const INode* n, IMeshVolume* volume)
    {
        return n->queryGeometry() == dynamic_cast<IMeshGeometry*>(volume);
    }

    template <class Filter>
    static double largestMove(IMeshVolume* volume, const Positions& before, const Positions& after, Filter filter)
    {
        double largest = 0.0;
        for (INode* n : nodesOf(volume)) {
            if (!filter(n))
                continue;
            const auto& b = before.at(n->queryId());
            const auto& a = after.at(n->queryId());
            largest = std::max(largest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
        return largest;
    }

    // A mid-node on the box's faces (owned by a mesh face), with its tet.
    static INode* skinMidNode(IMeshVolume* volume, IElement** owner = nullptr)
    {
        for (IElement* e : elementsOf(volume)) {
            const auto& n = e->queryNodeVector();
            for (const TetEdgeSlot& slot : kTet10Edges) {
                INode* m = n[static_cast<size_t>(slot.mid)];
                if (m->queryGeometry() != nullptr && m->queryGeometry()->queryDimension() == 2) {
                    if (owner != nullptr)
                        *owner = e;
                    return m;
                }
            }
        }
        return nullptr;
    }

    // Moves the node towards the box's centre by the fraction of the scale.
    static std::array<double, 3> pullInwards(INode* node, double scale, double fraction)
    {
        const auto p = node->queryCoordinates();
        const double centre[3] = {1.0 * scale, 1.5 * scale, 2.0 * scale};
        const double r = std::hypot(centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]);
        std::array<double, 3> d;
        for (int i = 0; i < 3; ++i)
            d[static_cast<size_t>(i)] = fraction * scale * (centre[i] - p[i]) / r;
        node->setCoordinates(p[0] + d[0], p[1] + d[1], p[2] + d[2]);
        return d;
    }

    // A volume-owned mid-node of some tetrahedron other than `avoid`.
    INode* interiorMidNode(IMeshVolume* volume, IElement* avoid, IElement** owner)
    {
        for (IElement* e : elementsOf(volume)) {
            if (e == avoid)
                continue;
            const auto& n = e->queryNodeVector();
            for (const TetEdgeSlot& slot : kTet10Edges)
                if (ownedBy(n[static_cast<size_t>(slot.mid)], volume)) {
                    *owner = e;
                    return n[static_cast<size_t>(slot.mid)];
                }
        }
        return nullptr;
    }

    std::unique_ptr<qorElementOrder> order;
    std::unordered_set<int32_t> curved;
};

}  // namespace

// A linear volume has nothing to curve; ten-node tetrahedra whose skin
// mid-nodes lie at their straight positions prescribe nothing worth a run.
// Either way nothing moves, through both operations.
TEST_F(VolumeCurvingTest, LinearOrStraightVolumesMoveNothing)
{
    for (bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "straight ten-node tetrahedra");
        restart();
        IMeshVolume* volume = box(1.0, linear);
        ASSERT_NE(volume, nullptr);
        const Positions before = positions(volume);
        std::vector<IElement*> all;
        CurveVolumeMeshGlobal(curved, volume, all, 0);
        std::vector<IElement*> elements = elementsOf(volume);
        std::vector<ElementIdSet> patches(1, ElementIdSet(elements.begin(), elements.end()));
        CurveVolumeMeshLocalPatch(curved, volume, patches, 1);
        EXPECT_EQ(positions(volume), before);
        EXPECT_TRUE(curved.empty());
        EXPECT_EQ(channel1().find("FAILED"), std::string::npos);
    }
}

// One skin mid-node pulled into the box: the volume's own nodes follow (the
// nearest towards the pull), every node on the box's faces, edges and
// vertices stays where it is.  At scales 1 and 1e-3, with either strategy.
TEST_F(VolumeCurvingTest, APulledSkinMidNodeMovesTheInside)
{
    struct Case {
        double scale;
        int strategy;
    } cases[] = {{1.0, 0}, {1e-3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        restart();
        IMeshVolume* volume = box(c.scale);
        ASSERT_NE(volume, nullptr);
        INode* pulled = skinMidNode(volume);
        ASSERT_NE(pulled, nullptr);
        const auto at = pulled->queryCoordinates();
        const auto d = pullInwards(pulled, c.scale, 0.1);
        const Positions before = positions(volume);
        std::vector<IElement*> all;
        CurveVolumeMeshGlobal(curved, volume, all, c.strategy);
        const Positions after = positions(volume);

        EXPECT_EQ(largestMove(volume, before, after, [&](const INode* n) { return !ownedBy(n, volume); }), 0.0);
        const double moved = largestMove(volume, before, after, [&](const INode* n) { return ownedBy(n, volume); });
        EXPECT_GT(moved, 0.005 * c.scale);
        EXPECT_LT(moved, 0.2 * c.scale);

        INode* nearest = nullptr;
        double best = 1e300;
        for (INode* n : nodesOf(volume)) {
            if (!ownedBy(n, volume))
                continue;
            const auto& p = before.at(n->queryId());
            const double r = std::hypot(p[0] - at[0], p[1] - at[1], p[2] - at[2]);
            if (r < best) {
                best = r;
                nearest = n;
            }
        }
        ASSERT_NE(nearest, nullptr);
        const auto& b = before.at(nearest->queryId());
        const auto& a = after.at(nearest->queryId());
        EXPECT_GT((a[0] - b[0]) * d[0] + (a[1] - b[1]) * d[1] + (a[2] - b[2]) * d[2], 0.0);
        EXPECT_TRUE(curved.empty());  // the volume operations do not use the face set
        EXPECT_EQ(channel1().find("FAILED"), std::string::npos);
    }
}

// A dropped mid-node inside the volume, owned by the volume or by nothing,
// is held where it is, off its straight position, while the rest of the
// volume follows a pulled skin mid-node.
TEST_F(VolumeCurvingTest, ADroppedMidNodeIsHeldAndNeverMoved)
{
    for (bool volumeOwned : {false, true}) {
        SCOPED_TRACE(volumeOwned ? "owned by the volume" : "without owner");
        restart();
        IMeshVolume* volume = box(1.0);
        ASSERT_NE(volume, nullptr);
        IElement* pulledTet = nullptr;
        INode* pulled = skinMidNode(volume, &pulledTet);
        ASSERT_NE(pulled, nullptr);
        pullInwards(pulled, 1.0, 0.1);
        IElement* target = nullptr;
        INode* replaced = interiorMidNode(volume, pulledTet, &target);
        ASSERT_NE(replaced, nullptr);
        auto p = replaced->queryCoordinates();
        p[0] += 0.05;
        INode* dropped = CFemFactory::getInstance()->createDropMidNode(p.data());
        ASSERT_NE(dropped, nullptr);
        if (volumeOwned)
            dropped->setGeometryDirect(dynamic_cast<IMeshGeometry*>(volume));
        ASSERT_TRUE(dropped->isDropMidNode());
        EXPECT_EQ(ownedBy(dropped, volume), volumeOwned);
        std::vector<INode*> list(target->queryNodeVector().begin(), target->queryNodeVector().end());
        std::replace(list.begin(), list.end(), replaced, dropped);
        ASSERT_EQ(target->setNodes(static_cast<int>(list.size()), list.data()), 0);

        const Positions before = positions(volume);
        std::vector<IElement*> all;
        CurveVolumeMeshGlobal(curved, volume, all, 0);
        const Positions after = positions(volume);
        EXPECT_EQ(after.at(dropped->queryId()), before.at(dropped->queryId()));
        EXPECT_GT(largestMove(volume, before, after, [&](const INode* n) { return ownedBy(n, volume); }), 0.0);
    }
}

// Patch by patch: an abort request before a run raises code 27 with
// nothing moved; a patch the optimiser refuses (a node at NaN, a collapsed
// tetrahedron) is reported with its index, an empty patch is passed over,
// and the later patches still run.
TEST_F(VolumeCurvingTest, PatchesReportTheirFailuresAndGoOn)
{
    IMeshVolume* volume = box(1.0);
    ASSERT_NE(volume, nullptr);
    std::vector<IElement*> elements = elementsOf(volume);
    ASSERT_GT(elements.size(), 4u);

    {
        std::vector<ElementIdSet> patches(1, ElementIdSet(elements.begin(), elements.end()));
        const Positions before = positions(volume);
        host.debug.abortRequested = true;
        int code = 0;
        try {
            CurveVolumeMeshLocalPatch(curved, volume, patches, 0);
        } catch (const TYX::CaeQor::Error& error) {
            code = error.queryCode();
        }
        host.debug.abortRequested = false;
        EXPECT_EQ(code, QOR_GENERAL_PROCESS_ABORTED);
        EXPECT_EQ(positions(volume), before);
    }

    // Patch 0: a tetrahedron with a corner at NaN; patch 2: a tetrahedron
    // collapsed onto a plane (one corner moved onto another).
    // Three tetrahedra without a common node.
    std::vector<IElement*> apart;
    std::unordered_set<INode*> used;
    for (IElement* e : elements) {
        bool shares = false;
        for (INode* n : e->queryNodeVector())
            shares = shares || used.count(n) != 0;
        if (shares)
            continue;
        apart.push_back(e);
        used.insert(e->queryNodeVector().begin(), e->queryNodeVector().end());
        if (apart.size() == 3)
            break;
    }
    ASSERT_EQ(apart.size(), 3u);
    IElement* first = apart[0];
    IElement* second = apart[1];
    INode* nanNode = first->queryNodeVector()[0];
    nanNode->setCoordinates(std::nan(""), 0.0, 0.0);
    const auto& s = second->queryNodeVector();
    s[0]->setCoordinates(s[2]->queryCoordinates().data());

    std::vector<ElementIdSet> patches(4);
    patches[0].insert(first);
    patches[2].insert(second);
    patches[3].insert(apart[2]);
    CurveVolumeMeshLocalPatch(curved, volume, patches, 1);
    const std::string log = channel1();
    const std::string head = "FAILED: solver->RunMeshOptimiser - CurveVolumeMeshLocalPatch Volume ID " +
                             std::to_string(volume->queryAppId()) + " Patch ";
    EXPECT_NE(log.find(head + "0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(head + "1\n"), std::string::npos);
    EXPECT_NE(log.find(head + "2\n"), std::string::npos);
    EXPECT_EQ(log.find(head + "3\n"), std::string::npos);
}
