// Every phase of the volumizer over shells with junctions, as the job runs
// them, at several scales: the merged slabs come out closed with the volume
// of their union, and the shell itself is gone from the mesh's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "KWZRuvVolAlgo.h"
#include "MergeTestShell.h"
#include "ReferenceShells.h"

using mergetest::kTol;
using mergetest::RecordingReporter;
using qorhost::ReferenceShell;

namespace {

// The result mesh as a host reads it back: nodes numbered in serial order.
ReferenceShell endToEndResult(const KWZRuvVolMesh& mesh)
{
    ReferenceShell result;
    std::map<const KWZNIB3DNode*, int> ids;
    for (const KWZNodePtr& node : mesh.nodes) {
        ids[node.get()] = static_cast<int>(ids.size()) + 1;
        result.nodeIds.push_back(ids[node.get()]);
        result.xyz.insert(result.xyz.end(), {node->x, node->y, node->z});
    }
    for (const KWZElementPtr& element : mesh.elements) {
        std::vector<int>& list = element->nodes.size() == 3 ? result.triangles : result.quadrilaterals;
        for (const KWZNodePtr& node : element->nodes)
            list.push_back(ids.count(node.get()) ? ids[node.get()] : -1);
    }
    return result;
}

struct EndToEndRun {
    std::unique_ptr<KWZRuvVolAlgo> algo;
    KWZRuvVolMesh* mesh = nullptr;
    RecordingReporter reporter;
};

void endToEndThicken(const ReferenceShell& input, double thickness, EndToEndRun& run)
{
    ReferenceShell shell = input;
    auto mesh = KWZRuvVolMeshFromArrays(shell.numNodes(), shell.idData(), shell.xyzData(), shell.numTriangles(),
                                        shell.triangleData(), shell.numQuadrilaterals(), shell.quadrilateralData());
    run.mesh = mesh.get();
    run.algo = std::make_unique<KWZRuvVolAlgo>(std::move(mesh));
    run.algo->Run(thickness, kTol, &run.reporter);
}

// A square tube around the x axis, [0,2] long, open at both ends, with a fin
// leaving its edge y = z = 1 diagonally: the tube's own elements meet the
// junction line twice, so unzipping separates them before the merge.
ReferenceShell endToEndTubeWithFin()
{
    ReferenceShell s;
    const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i <= 2; ++i)
        for (int c = 0; c < 4; ++c) {
            s.nodeIds.push_back(4 * i + c + 1);
            s.xyz.insert(s.xyz.end(), {double(i), corner[c][0], corner[c][1]});
        }
    for (int i = 0; i <= 2; ++i) {
        s.nodeIds.push_back(100 + i);
        s.xyz.insert(s.xyz.end(), {double(i), 1.0 + std::sqrt(0.5), 1.0 + std::sqrt(0.5)});
    }
    auto id = [](int i, int c) { return 4 * i + c % 4 + 1; };
    for (int i = 0; i < 2; ++i) {
        for (int c = 0; c < 4; ++c)
            s.quadrilaterals.insert(s.quadrilaterals.end(), {id(i, c), id(i, c + 1), id(i + 1, c + 1), id(i + 1, c)});
        s.quadrilaterals.insert(s.quadrilaterals.end(), {id(i, 2), 100 + i, 101 + i, id(i + 1, 2)});
    }
    return s;
}

} // namespace

TEST(MergeEndToEnd, JunctionShellsComeOutClosedWithTheVolumeOfTheirUnionAtAnyScale)
{
    struct Case {
        const char* name;
        double (*unionVolume)(double t);
    };
    const Case cases[] = {
        {"TJunction", [](double t) { return 8.0 * t + 4.0 * t * (1.0 - t / 2.0); }},
        {"FourSheetsOnLine", [](double t) { return 16.0 * t - 4.0 * t * t; }},
        {"CrossingFins", [](double t) { return 16.0 * t + (8.0 * t - t * t) * (1.0 - t / 2.0); }},
    };
    for (const Case& c : cases)
        for (double scale : {1e-4, 1.0, 1e4}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            const ReferenceShell input = ReferenceShell::named(c.name).scaled(scale);
            EndToEndRun run;
            endToEndThicken(input, 0.1 * scale, run);
            const ReferenceShell result = endToEndResult(*run.mesh);
            EXPECT_EQ(0, qorhost::edgeUseFaults(result));
            const double volume = qorhost::enclosedVolume(result);
            EXPECT_NEAR(c.unionVolume(0.1) * scale * scale * scale, volume, 1e-9 * scale * scale * scale);
            EXPECT_EQ(0, qorhost::nodesAt(result, input, 1e-6 * scale));
            EXPECT_TRUE(run.mesh->intsNodes.empty());
            EXPECT_TRUE(run.reporter.lines.empty());
        }
}

TEST(MergeEndToEnd, AnUnzippedTubeWithAFinIsMergedAndLeavesNoShellEdgeBehind)
{
    const ReferenceShell input = endToEndTubeWithFin();
    EndToEndRun run;
    endToEndThicken(input, 0.1, run);
    const ReferenceShell result = endToEndResult(*run.mesh);
    EXPECT_EQ(0, qorhost::edgeUseFaults(result));
    EXPECT_GT(qorhost::enclosedVolume(result), 0.0);
    EXPECT_EQ(0, qorhost::nodesAt(result, input, 1e-6));
    // Every element and every edge left in the mesh runs between its nodes.
    for (const KWZElementPtr& element : run.mesh->elements)
        for (const KWZNodePtr& node : element->nodes)
            EXPECT_EQ(1u, run.mesh->nodes.count(node));
    for (const KWZEdgePtr& edge : run.mesh->edges) {
        EXPECT_EQ(1u, run.mesh->nodes.count(edge->First()));
        EXPECT_EQ(1u, run.mesh->nodes.count(edge->Second()));
    }
    EXPECT_TRUE(run.mesh->intsNodes.empty());
}
