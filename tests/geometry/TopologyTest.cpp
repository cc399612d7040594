/*
 * Checks the use and bound lists of ATopology, which hold plain pointers to other topologies:
 * absent at first, then duplicate-free and in insertion order, with detaching clearing only the
 * uses side of a link.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ATopology.h"

namespace {
std::vector<ITopology*> asVector(const TopologyList& l)
{
    // Copying into a vector lets EXPECT_EQ compare the pointers element by element, so order
    // counts as well as membership.
    return std::vector<ITopology*>(l.begin(), l.end());
}
}  // namespace

TEST(Topology, IdsAreIndependentAndListsStartAbsent)
{
    ATopology edge(1, 17);
    EXPECT_EQ(edge.queryId(), 1);
    EXPECT_EQ(edge.queryAppId(), 17);
    EXPECT_EQ(edge.queryNumUses(), 0);
    EXPECT_EQ(edge.queryNumBounds(), 0);
    EXPECT_TRUE(edge.queryUses().empty());
    EXPECT_TRUE(edge.queryBounds().empty());
    edge.removeUse(&edge);  // absent list: nothing happens
    edge.removeBound(&edge);
    EXPECT_EQ(edge.detachFromBounds(), 0);
}

TEST(Topology, ListsAreSetsInInsertionOrder)
{
    ATopology owner(1, 1);
    std::vector<ATopology*> others;
    for (int i = 0; i < 6; ++i)
        others.push_back(new ATopology(10 + i, 0));
    for (ATopology* t : others) {
        owner.addUse(t);
        // The repeated add must change nothing: six objects added twice still give 6 uses, not 12.
        owner.addUse(t);
        owner.addBound(t);
    }
    EXPECT_EQ(owner.queryNumUses(), 6);
    EXPECT_EQ(owner.queryNumBounds(), 6);
    EXPECT_EQ(asVector(owner.queryUses()), std::vector<ITopology*>(others.begin(), others.end()));

    owner.removeBound(others[1]);
    // By now the entry is gone, so this second removal must leave the other five in order.
    owner.removeBound(others[1]);
    const std::vector<ITopology*> expected = {others[0], others[2], others[3], others[4], others[5]};
    EXPECT_EQ(asVector(owner.queryBounds()), expected);
    for (ATopology* t : others)
        delete t;
}

TEST(Topology, DetachFromBoundsLeavesOwnBounds)
{
    ATopology face(3, 30), e1(1, 10), e2(2, 20);
    ATopology other(4, 40);
    face.addBound(&e1);
    face.addBound(&e2);
    e1.addUse(&other);
    // With other listed before face, detaching has to pick out face alone, leaving e1 with one use
    // and e2 with none.
    e1.addUse(&face);
    e2.addUse(&face);
    EXPECT_EQ(face.detachFromBounds(), 0);
    EXPECT_EQ(asVector(e1.queryUses()), std::vector<ITopology*>{&other});
    EXPECT_EQ(e2.queryNumUses(), 0);
    EXPECT_EQ(face.queryNumBounds(), 2);
}
