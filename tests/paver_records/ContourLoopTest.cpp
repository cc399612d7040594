// The paver's contour loop value class.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CPassContourloop.h"

namespace {

// The tests pass these four arrays with a count of 3, so each must hold at least three entries.
// The later checks expect these exact numbers.
const int32_t kIds[] = {4, 5, 6};
const double kU[] = {0.0, 1.0, 0.0};
const double kV[] = {0.0, 0.0, 1.0};
const double kW[] = {0.5, 0.6, 0.7};

// Copies a loop array into a std::vector, so one EXPECT_EQ compares its length and all its entries
// with a literal list.
template <class Array>
std::vector<typename Array::value_type> values(const Array& array)
{
    return {array.begin(), array.end()};
}

}  // namespace

TEST(PaverContourLoop, ConstructorsCopyTheArrays)
{
    const CPassContourloop empty;
    EXPECT_EQ(empty.m_nNodes, 0);
    EXPECT_EQ(empty.m_nTag, 0);
    EXPECT_TRUE(empty.m_NodeIds.empty() && empty.m_U.empty() && empty.m_V.empty() && empty.m_W.empty());

    CPassContourloop loop(3, 1, kIds, kU, kV, kW);
    EXPECT_EQ(loop.m_nNodes, 3);
    EXPECT_EQ(loop.m_nTag, 1);
    EXPECT_EQ(values(loop.m_NodeIds), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(values(loop.m_W), (std::vector<double>{0.5, 0.6, 0.7}));

    // A loop built from another loop's arrays is independent of it.
    auto copy = std::make_unique<CPassContourloop>(loop.m_nNodes, loop.m_nTag, loop.m_NodeIds.data(),
                                                   loop.m_U.data(), loop.m_V.data(), loop.m_W.data());
    copy->m_U[1] = 9.0;
    copy->m_NodeIds[0] = 40;
    // With count 0 and four null arrays only the tag is given: it becomes 2 in the copy, while the
    // source loop keeps 1.
    copy->set(0, 2, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(loop.m_U[1], 1.0);
    EXPECT_EQ(loop.m_NodeIds[0], 4);
    EXPECT_EQ(loop.m_nTag, 1);
    EXPECT_EQ(copy->m_nTag, 2);
}

TEST(PaverContourLoop, ResizeZeroesArraysAndKeepsCounts)
{
    CPassContourloop loop(3, 7, kIds, kU, kV, kW);
    // Growing does not preserve the old entries: ids 4, 5, 6 read as 0 afterwards. m_nNodes stays
    // 3, so it is a separate count and not the array size.
    loop.resize(30);
    EXPECT_EQ(loop.m_nNodes, 3);
    EXPECT_EQ(loop.m_nTag, 7);
    for (const auto* array : {&loop.m_U, &loop.m_V, &loop.m_W})
        EXPECT_EQ(values(*array), std::vector<double>(30, 0.0));
    EXPECT_EQ(values(loop.m_NodeIds), std::vector<int32_t>(30, 0));

    // Appending as the paver does: write entry m_nNodes, then count it.
    loop.m_nNodes = 0;
    // Index 0 is valid only because the arrays were resized to 30 beforehand. The count is raised
    // last, since every array of the entry is written at the old m_nNodes.
    loop.m_NodeIds[loop.m_nNodes] = 11;
    loop.m_U[loop.m_nNodes] = 2.5;
    ++loop.m_nNodes;
    EXPECT_EQ(loop.m_nNodes, 1);
    EXPECT_EQ(loop.m_U[0], 2.5);
}

TEST(PaverContourLoop, SetReplacesOnlyWhatIsGiven)
{
    CPassContourloop loop(3, 5, kIds, kU, kV, kW);

    // Tag 0 keeps the tag; a null array keeps its content.
    const int32_t ids[] = {1, 2, 3, 4};
    const double u[] = {1.0, 2.0, 3.0, 4.0};
    // The count goes from 3 to 4 while V and W keep three entries, so index 3 is then valid in the
    // ids and U only.
    loop.set(4, 0, ids, u, nullptr, nullptr);
    EXPECT_EQ(loop.m_nNodes, 4);
    EXPECT_EQ(loop.m_nTag, 5);
    EXPECT_EQ(values(loop.m_NodeIds), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(values(loop.m_U), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(values(loop.m_V), (std::vector<double>{0.0, 0.0, 1.0}));
    EXPECT_EQ(values(loop.m_W), (std::vector<double>{0.5, 0.6, 0.7}));

    // n = 0 with an array empties that array and keeps the count.
    loop.set(0, 3, nullptr, nullptr, kV, nullptr);
    // The count is still 4 although V is now empty, so m_nNodes alone does not tell whether an
    // array may be indexed.
    EXPECT_EQ(loop.m_nNodes, 4);
    EXPECT_EQ(loop.m_nTag, 3);
    EXPECT_TRUE(loop.m_V.empty());
    EXPECT_EQ(loop.m_W.size(), 3u);
}

TEST(PaverContourLoop, DestroyedThroughVirtualDestructor)
{
    std::unique_ptr<CPassContourloop> loop = std::make_unique<CPassContourloop>(3, 1, kIds, kU, kV, kW);
    loop->resize(1000);
    // Nothing can be inspected after the deletion, so the test passes when releasing the enlarged
    // arrays completes without a crash.
    loop.reset();
    SUCCEED();
}
