// The flat edge road (qorMeshEdges over every edge of a model) in any unit:
// the unit square and the quarter annulus (two arcs) at scales 1e-6, 1 and
// 1e6, with the element size the host asks for on each edge (its mesh
// control of kind 5) or none.  The edges of this road are meshed without
// their faces, so their own size is the one they follow.  Each request
// answers 0, every edge gets the number of segments its length over the
// size asks for (within the rounding of the count) and segments of the size
// asked on average, and the same mesh, scaled, in every unit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceMeshAttributes.h"
#include "qor/qor.h"

namespace {

using Chain = std::vector<std::array<double, 3>>;

Chain scaleEdgeChain(int edgeId)
{
    const int n = qorQueryNumEdgeNodes(edgeId);
    if (n <= 0)
        return {};
    std::vector<int> ids(static_cast<size_t>(n) + 1), extra(static_cast<size_t>(n) + 1);
    std::vector<double> xyz(3 * (static_cast<size_t>(n) + 1));
    const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
    Chain chain;
    for (int i = 0; i < got && i < n; ++i)
        chain.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    return chain;
}

double chainLength(const Chain& chain)
{
    double length = 0.0;
    for (size_t i = 1; i < chain.size(); ++i)
        length += std::hypot(chain[i][0] - chain[i - 1][0], chain[i][1] - chain[i - 1][1],
                             chain[i][2] - chain[i - 1][2]);
    return length;
}

double lineLength(const qorhost::ReferenceGeometry& model, int a, int b)
{
    qorhost::Point3 pa{}, pb{};
    for (const auto& vertex : model.vertices()) {
        if (vertex.id == a)
            pa = vertex.p;
        if (vertex.id == b)
            pb = vertex.p;
    }
    return std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]);
}

struct ScaleModel {
    const char* name;
    qorhost::ReferenceGeometry (*model)();
    double size;  // edge size at scale 1 (0: the host gives none)
};

struct ScaleCase {
    ScaleModel model;
    double scale;
};

std::string scaleCaseName(const ::testing::TestParamInfo<ScaleCase>& info)
{
    std::string scale = info.param.scale < 1e-3 ? "Micro" : (info.param.scale > 1e3 ? "Mega" : "One");
    std::string size = info.param.model.size > 0.0
                           ? "Size" + std::to_string(static_cast<int>(std::lround(info.param.model.size * 1000)))
                           : "NoSize";
    return std::string(info.param.model.name) + size + scale;
}

class EdgeRoadScales : public ::testing::TestWithParam<ScaleCase> {
protected:
    void TearDown() override { qorEnd(); }
};

// What one run over every edge gives: per edge, its length (from the
// model), its segments and their mean length.
struct EdgeSegments {
    int id = 0;
    double length = 0.0;
    int segments = 0;
    double meshedLength = 0.0;
};

std::vector<EdgeSegments> runEdgeRoad(const ScaleCase& c, int* code)
{
    const qorhost::ReferenceGeometry model = c.model.model().scaled(c.scale);
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = c.scale;
    qorhost::FlatRun run(model, options);
    qorhost::ReferenceMeshAttributes attributes;
    if (c.model.size > 0.0)
        for (const auto& edge : model.edges())
            attributes.edgeMeshControls[edge.id] = {5, c.model.size * c.scale};
    attributes.install(run.host());
    std::vector<EdgeSegments> out;
    *code = -1;
    if (run.init() != 0) {
        qorEnd();
        ADD_FAILURE() << "qorInit failed";
        return out;
    }
    std::vector<int>& edges = run.edgeIds();
    *code = qorMeshEdges(static_cast<int>(edges.size()), edges.data());
    for (const auto& edge : model.edges()) {
        EdgeSegments s;
        s.id = edge.id;
        const Chain chain = scaleEdgeChain(edge.id);
        s.segments = chain.empty() ? 0 : static_cast<int>(chain.size()) - 1;
        s.meshedLength = chainLength(chain);
        s.length = edge.radius > 0.0 ? edge.radius * std::fabs(edge.sweep) : lineLength(model, edge.v[0], edge.v[1]);
        out.push_back(s);
    }
    qorEnd();
    return out;
}

TEST_P(EdgeRoadScales, EveryEdgeGetsTheSegmentsItsSizeAsksForInEveryUnit)
{
    const ScaleCase& c = GetParam();
    int code = -1;
    const std::vector<EdgeSegments> got = runEdgeRoad(c, &code);
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(got.empty());
    const double size = c.model.size * c.scale;
    for (const EdgeSegments& s : got) {
        SCOPED_TRACE("edge " + std::to_string(s.id));
        ASSERT_GE(s.segments, 1);
        // The chain runs the whole edge (chords of an arc a little short;
        // without a size a quarter circle may be one chord).
        EXPECT_LE(s.meshedLength, s.length * (1.0 + 1e-9));
        EXPECT_GE(s.meshedLength, (size > 0.0 ? 0.98 : 0.9) * s.length);
        if (!(size > 0.0))
            continue;
        const double asked = s.length / size;
        EXPECT_GE(s.segments, std::floor(asked) - 1) << "length " << s.length << " size " << size;
        EXPECT_LE(s.segments, std::ceil(asked) + 1) << "length " << s.length << " size " << size;
        const double mean = s.meshedLength / s.segments;
        EXPECT_GT(mean, 0.6 * size);
        EXPECT_LT(mean, 1.5 * size);
    }

    // The same segments as at scale 1.
    if (c.scale == 1.0)
        return;
    int unitCode = -1;
    const std::vector<EdgeSegments> unit = runEdgeRoad(ScaleCase{c.model, 1.0}, &unitCode);
    ASSERT_EQ(unitCode, 0);
    ASSERT_EQ(unit.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("edge " + std::to_string(got[i].id));
        EXPECT_EQ(got[i].segments, unit[i].segments);
        EXPECT_NEAR(got[i].meshedLength / c.scale, unit[i].meshedLength, 1e-9 * unit[i].meshedLength);
    }
}

const ScaleModel kScaleModels[] = {
    {"UnitSquare", &qorhost::ReferenceGeometry::unitSquare, 0.25},
    {"UnitSquare", &qorhost::ReferenceGeometry::unitSquare, 0.1},
    {"UnitSquare", &qorhost::ReferenceGeometry::unitSquare, 0.0},
    {"QuarterAnnulus", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2},
    {"QuarterAnnulus", &qorhost::ReferenceGeometry::quarterAnnulus, 0.0},
};

std::vector<ScaleCase> scaleCases()
{
    std::vector<ScaleCase> cases;
    for (const ScaleModel& m : kScaleModels)
        for (double scale : {1e-6, 1.0, 1e6})
            cases.push_back({m, scale});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Models, EdgeRoadScales, ::testing::ValuesIn(scaleCases()), scaleCaseName);

}  // namespace
