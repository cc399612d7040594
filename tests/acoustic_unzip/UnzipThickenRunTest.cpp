// Thickening through the driver a plate with a fin shorter than the plate:
// both halves of the plate form one domain that meets the fin's foot with
// two elements, so it is unzipped along the foot before extrusion.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "ThickenJobFixture.h"

namespace {

class UnzipThickenRun : public qorhost::ThickenJobTest {};

// The 4 x 2 plate of unit quadrilaterals with fins of height 1 on its middle
// line y = 1, each over x in [from, to].
qorhost::ReferenceShell unzipPlateWithShortFins(const std::vector<std::pair<int, int>>& fins)
{
    qorhost::ReferenceShell shell = qorhost::ReferenceShell::plate(4, 2, qorhost::ReferenceShell::Cells::Quadrilaterals);
    int nextId = shell.numNodes() + 1;
    for (const auto& fin : fins) {
        int previousTop = 0;
        for (int i = fin.first; i <= fin.second; ++i) {
            const int top = nextId++;
            shell.nodeIds.push_back(top);
            shell.xyz.insert(shell.xyz.end(), {static_cast<double>(i), 1.0, 1.0});
            if (i > fin.first) {
                const int foot = 5 + i;  // node (i - 1, 1) has id 5 + i
                shell.quadrilaterals.insert(shell.quadrilaterals.end(), {foot, foot + 1, top, previousTop});
            }
            previousTop = top;
        }
    }
    return shell;
}

}  // namespace

TEST_F(UnzipThickenRun, PlateWithAShortFinBecomesTheClosedUnionOfTheSlabs)
{
    struct Case {
        int from;
        int to;
        double scale;
    };
    for (const Case& c : {Case{0, 2, 1.0}, Case{1, 3, 1.0}, Case{1, 3, 1e-4}, Case{0, 2, 1e4}}) {
        SCOPED_TRACE(testing::Message() << "fin over [" << c.from << ", " << c.to << "] at scale " << c.scale);
        CFeWorkSpace::deleteInstance();
        const qorhost::ReferenceShell shell = unzipPlateWithShortFins({{c.from, c.to}}).scaled(c.scale);
        const double t = 0.1 * c.scale;
        const qorhost::ThickenResult r = run(shell, t);
        ASSERT_EQ(0, r.code) << channel1();
        EXPECT_TRUE(r.intsNodes.empty());
        EXPECT_EQ(0, qorhost::edgeUseFaults(r.surface));
        EXPECT_EQ(0, qorhost::nodesAt(r.surface, shell, 1e-3 * t));
        const double length = (c.to - c.from) * c.scale;
        const double volume = 8 * c.scale * c.scale * t + length * t * (c.scale - t / 2);
        EXPECT_NEAR(volume, qorhost::enclosedVolume(r.surface), 1e-9 * volume);
    }
}

TEST_F(UnzipThickenRun, FinsOneEdgeApartAreJoinedAcrossTheGap)
{
    // The feet of the two fins are bridged into one chain over the gap.
    const qorhost::ReferenceShell shell = unzipPlateWithShortFins({{0, 1}, {2, 3}});
    const double t = 0.1;
    const qorhost::ThickenResult r = run(shell, t);
    ASSERT_EQ(0, r.code) << channel1();
    EXPECT_TRUE(r.intsNodes.empty());
    EXPECT_EQ(0, qorhost::edgeUseFaults(r.surface));
    const double volume = 8 * t + 2 * t * (1 - t / 2);
    EXPECT_NEAR(volume, qorhost::enclosedVolume(r.surface), 1e-9 * volume);
}
