// The settings tree through the dispatch tables: nodes by key and by name,
// lists and named entries, values, isActive and key names.
#include "PxbToolkitFixture.h"

#include <cstring>
#include <string>

namespace pxbtest {
namespace {

using SettingsTree = ToolkitTest;

// Keys address nodes by path: asking again for the same path gives the same handle, so callers
// need not keep handles around. An option and a group under one parent live in separate key
// spaces, so key 35 names two different nodes here, each with its own content.
TEST_F(SettingsTree, KeysReachTheSameNodeAgainAndOptionAndGroupDiffer)
{
    const PxbNode root = newSettings();
    const PxbNode remesher = settings->group(settings->group(root, 17), 36);
    ASSERT_NE(0u, remesher);
    EXPECT_EQ(remesher, settings->group(settings->group(root, 17), 36));
    const PxbNode sizeGroup = settings->group(remesher, 10);
    const PxbNode option35 = settings->option(sizeGroup, 35);
    const PxbNode group35 = settings->group(sizeGroup, 35);
    EXPECT_NE(option35, group35);
    EXPECT_NE(0u, option35);
    EXPECT_NE(0u, group35);
    // The option gets false and the group gets a 3 beneath it. If both calls had reached one node,
    // the reads below would disturb each other.
    settings->setBool(option35, false);
    settings->setInt(settings->option(group35, 38), 3);
    // Starts at -1 so that the 0 read back for false must really have been written.
    int value = -1;
    EXPECT_TRUE(settings->getInt(option35, &value));
    EXPECT_EQ(0, value);
    EXPECT_TRUE(settings->getInt(settings->option(group35, 38), &value));
    EXPECT_EQ(3, value);
    // Other trees are apart.
    const PxbNode other = newSettings();
    EXPECT_NE(root, other);
    EXPECT_FALSE(settings->getInt(settings->option(settings->group(settings->group(other, 17), 36), 35), &value));
}

// Writes one value of each type and then reads every node both as an integer and as a string.
// Doubles and booleans can be read as integers, while strings and vectors cannot, and only the
// string node answers a string.
TEST_F(SettingsTree, ValuesReadBackByType)
{
    const PxbNode root = newSettings();
    const PxbNode size = settings->option(root, 39);
    settings->setDouble(size, 0.25);
    const PxbNode flag = settings->option(root, 37);
    settings->setBool(flag, true);
    const PxbNode text = settings->option(root, 7);
    settings->setString(text, "surface_control");
    const PxbNode vec = settings->childByName(root, "origin");
    const double xyz[3] = {1, 2, 3};
    settings->setVector(vec, xyz);
    // Reaching a node does not give it a value, so this one has to fail both reads.
    const PxbNode unset = settings->option(root, 99);

    struct Case {
        const char* what;
        PxbNode node;
        bool readsInt;
        int intValue;
        bool readsString;
        const char* text;
    };
    // The double row expects 0 because 0.25 has no whole part, and the read still counts as
    // successful.
    const Case cases[] = {
        {"double", size, true, 0, false, nullptr},
        {"bool", flag, true, 1, false, nullptr},
        {"string", text, false, 0, true, "surface_control"},
        {"vector", vec, false, 0, false, nullptr},
        {"unset", unset, false, 0, false, nullptr},
        {"null node", 0, false, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        // The two getters fail differently: getInt leaves its output alone, so -7 survives, while
        // getString overwrites its output with null. Code that puts a default in the string
        // variable beforehand would lose it.
        int value = -7;
        EXPECT_EQ(c.readsInt, settings->getInt(c.node, &value)) << c.what;
        if (c.readsInt)
            EXPECT_EQ(c.intValue, value) << c.what;
        else
            EXPECT_EQ(-7, value) << c.what;
        const char* s = "untouched";
        EXPECT_EQ(c.readsString, settings->getString(c.node, &s)) << c.what;
        if (c.readsString)
            EXPECT_STREQ(c.text, s) << c.what;
        else
            EXPECT_EQ(nullptr, s) << c.what;
    }
    // A later value replaces the earlier one, of any type.
    settings->setInt(text, 12);
    int value = 0;
    EXPECT_TRUE(settings->getInt(text, &value));
    EXPECT_EQ(12, value);
    const char* s = nullptr;
    // The integer replaced the text altogether, so the node no longer reads as a string.
    EXPECT_FALSE(settings->getString(text, &s));
    // Null texts and vectors are ignored.
    settings->setString(size, nullptr);
    settings->setVector(size, nullptr);
    // The node still holds its number after both null calls, which therefore did not clear it
    // either.
    EXPECT_TRUE(settings->getInt(size, &value));
}

// Items come back in the order they were appended, 5, 3, 8, and are neither sorted nor merged. The
// order matters because items are addressed by position.
TEST_F(SettingsTree, ListsKeepTheirItemsInOrder)
{
    const PxbNode root = newSettings();
    const PxbNode list = settings->option(settings->group(root, 36), 9);
    // An option that nothing was appended to counts as an empty list.
    EXPECT_EQ(0, settings->listSize(list));
    for (int tag : {5, 3, 8}) {
        const PxbNode item = settings->appendItem(list);
        ASSERT_NE(0u, item);
        settings->setInt(item, tag);
    }
    ASSERT_EQ(3, settings->listSize(list));
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(settings->getInt(settings->listItem(list, i), &values[i]));
    EXPECT_EQ(5, values[0]);
    EXPECT_EQ(3, values[1]);
    EXPECT_EQ(8, values[2]);
    // Valid positions run from 0 to size minus 1. With three items both 3 and -1 answer the null
    // node, and the null node itself acts as an empty list that accepts no items.
    EXPECT_EQ(0u, settings->listItem(list, 3));
    EXPECT_EQ(0u, settings->listItem(list, -1));
    EXPECT_EQ(0, settings->listSize(0));
    EXPECT_EQ(0u, settings->appendItem(0));
}

// An entry is added with a key and an optional name, and takes its place in the same list that
// listSize and listItem see. Leaving the name out is allowed and still yields a node of its own.
TEST_F(SettingsTree, ListEntriesCarryTheirNameAndOptions)
{
    const PxbNode root = newSettings();
    const PxbNode remesher = settings->group(settings->group(root, 17), 36);
    const PxbNode controls = settings->option(remesher, 9);
    const PxbNode named = settings->addListEntry(controls, 40, "BoundingVolumeControl_on_topology_bvmc0");
    const PxbNode unnamed = settings->addListEntry(controls, 33, nullptr);
    ASSERT_NE(0u, named);
    ASSERT_NE(0u, unnamed);
    EXPECT_NE(named, unnamed);
    EXPECT_EQ(2, settings->listSize(controls));
    EXPECT_EQ(named, settings->listItem(controls, 0));
    EXPECT_EQ(unnamed, settings->listItem(controls, 1));
    // The text returned by keyName can be passed straight on as a string value.
    settings->setString(settings->option(unnamed, 7), settings->keyName(remesher, 33));
    // An entry's option can itself be a list. The item goes into option 21 of the unnamed entry,
    // and the same option of the named one must stay empty, since options belong to their own
    // entry.
    settings->setInt(settings->appendItem(settings->option(unnamed, 21)), 4);
    EXPECT_EQ(1, settings->listSize(settings->option(unnamed, 21)));
    EXPECT_EQ(0, settings->listSize(settings->option(named, 21)));
}

// Two lookups by name with different effects: childByName makes the node when it is absent,
// findChildByName answers 0 and leaves the tree as it was. Use the second to ask whether something
// exists.
TEST_F(SettingsTree, ChildByNameCreatesAndFindChildByNameOnlyFinds)
{
    const PxbNode root = newSettings();
    const PxbNode topologies = settings->option(settings->group(root, 24), 25);
    // Has to come before the childByName call below, which creates the name.
    EXPECT_EQ(0u, settings->findChildByName(topologies, "topology_bvmc0"));
    const PxbNode t0 = settings->childByName(topologies, "topology_bvmc0");
    ASSERT_NE(0u, t0);
    EXPECT_EQ(t0, settings->childByName(topologies, "topology_bvmc0"));
    EXPECT_EQ(t0, settings->findChildByName(topologies, "topology_bvmc0"));
    EXPECT_NE(t0, settings->childByName(topologies, "topology_bvmc1"));
    // A null name matches nothing and creates nothing.
    EXPECT_EQ(0u, settings->findChildByName(topologies, nullptr));
    EXPECT_EQ(0u, settings->childByName(topologies, nullptr));
    // A name and a key of the same node are apart.
    EXPECT_NE(settings->childByName(root, "24"), settings->group(root, 24));
}

// Activity comes from values and not from the existence of nodes, and it spreads upwards: setting
// one option makes each group above it active, up to the root.
TEST_F(SettingsTree, ANodeIsActiveWhenItOrADescendantWasSet)
{
    const PxbNode root = newSettings();
    const PxbNode sizeGroup = settings->group(settings->group(settings->group(root, 17), 36), 10);
    const PxbNode proximity = settings->group(sizeGroup, 35);
    EXPECT_FALSE(settings->isActive(proximity));
    EXPECT_FALSE(settings->isActive(root));
    const PxbNode points = settings->option(proximity, 29);  // reached, not set
    EXPECT_FALSE(settings->isActive(proximity));
    settings->setDouble(points, 2.0);
    EXPECT_TRUE(settings->isActive(points));
    EXPECT_TRUE(settings->isActive(proximity));
    EXPECT_TRUE(settings->isActive(sizeGroup));
    EXPECT_TRUE(settings->isActive(root));
    // A sibling stays inactive; an option set to false is active.
    const PxbNode disabled = settings->option(sizeGroup, 35);
    // The group with the same key 35 is active by now, and that must not carry over to the option.
    EXPECT_FALSE(settings->isActive(disabled));
    settings->setBool(disabled, false);
    // What counts is that a value was set, not which one, so an explicit false can be told apart
    // from an option left alone.
    EXPECT_TRUE(settings->isActive(disabled));
    EXPECT_FALSE(settings->isActive(settings->group(sizeGroup, 34)));
    EXPECT_FALSE(settings->isActive(0));
}

// EXPECT_EQ on two const char pointers compares addresses, so this test asks for the very same
// text each time and not merely equal characters. The node plays no part, as the null node gives
// the same answer as the root.
TEST_F(SettingsTree, KeyNamesAreStableTexts)
{
    const PxbNode root = newSettings();
    const char* a = settings->keyName(root, 33);
    const char* b = settings->keyName(0, 33);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_STRNE(settings->keyName(root, 8), settings->keyName(root, 40));
    // A key without a name of its own gets a generated one, "key_" followed by the number, and a
    // repeated request returns the same pointer. Negative keys keep their sign.
    const char* generated = settings->keyName(root, 1234);
    EXPECT_STREQ("key_1234", generated);
    EXPECT_EQ(generated, settings->keyName(root, 1234));
    EXPECT_STREQ("key_-5", settings->keyName(root, -5));
}

// Dead handles and handles of another kind must be harmless everywhere: reads fail, lookups answer
// 0 and writes do nothing. The tree is created directly because the test destroys it itself.
TEST_F(SettingsTree, DestroyedTreesAndForeignHandlesReachNothing)
{
    const PxbNode root = settings->create();
    const PxbNode option = settings->option(root, 3);
    settings->setInt(option, 4);
    settings->destroy(settings->option(root, 3));  // not a root: ignored
    int value = 0;
    // The value is still there, which shows that destroy on an inner node removed nothing.
    EXPECT_TRUE(settings->getInt(option, &value));
    settings->destroy(root);
    settings->destroy(root);
    // A child's handle dies with its root, even though the child was never destroyed separately.
    EXPECT_FALSE(settings->getInt(option, &value));
    EXPECT_EQ(0u, settings->option(root, 3));
    EXPECT_FALSE(settings->isActive(root));
    settings->setInt(option, 5);  // ignored

    const PxbSurfaceMeshHandle m = newMesh();
    // The candidates are the null handle, a live mesh, a small number and all bits set. The mesh
    // is the telling one, because it is a valid handle of the wrong kind.
    for (PxbNode bogus : {PxbNode(0), PxbNode(m), PxbNode(1), ~PxbNode(0)}) {
        EXPECT_EQ(0u, settings->option(bogus, 1));
        EXPECT_EQ(0u, settings->group(bogus, 1));
        EXPECT_EQ(0u, settings->addListEntry(bogus, 8, "x"));
        EXPECT_FALSE(settings->getInt(bogus, &value));
        settings->setDouble(bogus, 1.0);
        settings->destroy(bogus);
    }
    // The mesh survived being passed as a node.
    EXPECT_TRUE(addVertex(m, 0, 0, 0, 0));
}

// Creates and destroys 3000 trees one after another, and tries the handle of the tree before while
// the new one is alive.
TEST_F(SettingsTree, ManyTreesComeAndGo)
{
    // Slots are reused; handles of destroyed trees never reach a new tree.
    PxbNode previous = 0;
    for (int i = 0; i < 3000; ++i) {
        const PxbNode root = settings->create();
        ASSERT_NE(0u, root);
        ASSERT_NE(previous, root);
        // Gives the live tree a value under key 1. In round 1 it holds 1, so if the old root led
        // into the new tree, the read below would succeed and the test would fail.
        settings->setInt(settings->option(root, 1), i);
        if (previous != 0) {
            int value = 0;
            ASSERT_FALSE(settings->getInt(settings->option(previous, 1), &value));
        }
        // Destroyed within the round, so its place is free for the next create. Going through
        // newSettings would keep all the trees alive until TearDown.
        settings->destroy(root);
        previous = root;
    }
}

}  // namespace
}  // namespace pxbtest
