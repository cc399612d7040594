// What a map request answers when some, all or none of its faces fail: the
// adaptor counts failures as minus their number only when every face
// failed; the flat interface tells the host the code it was told for a
// requested face left without a mesh, as a face request does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

// The codes the failed-face record holds for a face.
std::set<int> codesToldFor(int face)
{
    std::set<int> codes;
    const int types = qorQueryNumFacesErrorTypes();
    for (int t = 0; t < types; ++t) {
        const int code = qorQueryFacesErrorTypesByIndex(t);
        const int n = qorQueryNumFacesForErrorType(code);
        if (n <= 0)
            continue;
        std::vector<int> ids(static_cast<size_t>(n));
        const int got = qorQueryFacesForErrorType(code, ids.data());
        for (int k = 0; k < got && k < n; ++k)
            if (ids[static_cast<size_t>(k)] == face)
                codes.insert(code);
    }
    return codes;
}

// Three separate unit squares meshed with quadrilaterals by the map entry;
// a square given rails of 3 and 5 elements cannot be mapped.
struct SquaresRun {
    qorhost::ReferenceGeometry model;
    std::unique_ptr<qorhost::FlatRun> run;
    std::vector<int> ids;

    SquaresRun(double scale, const std::vector<int>& disagreeing)
        : model(qorhost::ReferenceGeometry::separateUnitSquares(3, 2).scaled(scale))
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25 * scale;
        run = std::make_unique<qorhost::FlatRun>(model, options);
        started = run->init() == 0;
        ids = run->faceIds();
        for (int k : disagreeing) {
            const std::vector<int>& edges = model.faces()[static_cast<size_t>(k)].loops[0].edges;
            const int rails[2][2] = {{edges[0], 3}, {edges[2], 5}};
            for (const auto& [edge, count] : rails) {
                QOR_TzEdgeDensityData density{};
                density.type = 0;
                density.value1 = count;
                density.value2 = 1.0;
                started = started && qorMeshEdgeDensity(edge, &density) == 0;
            }
        }
    }
    ~SquaresRun() { qorEnd(); }
    SquaresRun(const SquaresRun&) = delete;
    SquaresRun& operator=(const SquaresRun&) = delete;

    std::vector<int> request(const std::vector<int>& which) const
    {
        std::vector<int> out;
        for (int k : which)
            out.push_back(ids[static_cast<size_t>(k)]);
        return out;
    }
    bool started = false;
};

struct AnswerCase {
    const char* name;
    std::vector<int> disagreeing;  // squares that cannot be mapped
    std::vector<int> requested;    // squares of the request, in order
    int adaptorAnswer;             // what the adaptor's entry answers
};

TEST(MapRunAnswer, SomeAllOrNoFacesFailingAtTheAdaptorAndAtTheFlatInterface)
{
    const std::vector<AnswerCase> cases = {
        {"none fail", {}, {0, 1, 2}, 0},
        {"some fail", {0}, {0, 1, 2}, 0},
        {"some fail, the failed one last", {1}, {0, 2, 1}, 0},
        {"some fail, the failed one named twice", {2}, {2, 0, 2}, 0},
        {"two of three fail", {0, 2}, {0, 1, 2}, 0},
        {"the one face fails", {0}, {0}, -1},
        {"all fail", {0, 1}, {1, 0}, -2},
    };
    for (const double scale : {1.0, 1e-6, 1e6})
        for (const AnswerCase& c : cases)
            for (const bool flat : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (flat ? ", flat" : ", adaptor") + " at " + std::to_string(scale));
                SquaresRun r(scale, c.disagreeing);
                ASSERT_TRUE(r.started);
                std::vector<int> request = r.request(c.requested);
                const int count = static_cast<int>(request.size());
                const int answer = flat ? qorMapMeshFaces(count, request.data())
                                        : qorSurfaceMesherAdaptor::mapMeshFaces(count, request.data());
                // The first requested face left without a mesh.
                int failed = 0;
                for (int k : c.requested) {
                    const int id = r.ids[static_cast<size_t>(k)];
                    const bool disagrees =
                        std::find(c.disagreeing.begin(), c.disagreeing.end(), k) != c.disagreeing.end();
                    EXPECT_EQ(qorQueryNumFaceElements(id) == 0, disagrees) << "face " << id;
                    if (disagrees && failed == 0)
                        failed = id;
                }
                if (!flat) {
                    EXPECT_EQ(answer, c.adaptorAnswer);
                } else if (failed == 0) {
                    EXPECT_EQ(answer, 0);
                } else {
                    // The code recorded for the face, else "Failed to mesh".
                    const std::set<int> told = codesToldFor(failed);
                    if (told.empty())
                        EXPECT_EQ(answer, 1);
                    else
                        EXPECT_EQ(told.count(answer), 1u) << "answer " << answer << " was not told for face " << failed;
                }
            }
}

// The failed-face record outlives a request: a later request of faces that
// are meshed answers 0 although an earlier face of the run failed, and a
// request naming the failed face again is told its failure.
TEST(MapRunAnswer, AFailureOfAnEarlierRequestDoesNotTaintALaterOne)
{
    SquaresRun r(1.0, {0});
    ASSERT_TRUE(r.started);
    std::vector<int> all = r.request({0, 1, 2});
    const int first = qorMapMeshFaces(3, all.data());
    EXPECT_GT(first, 0);
    std::vector<int> meshed = r.request({2, 1});
    EXPECT_EQ(qorMapMeshFaces(2, meshed.data()), 0);
    std::vector<int> again = r.request({1, 0});
    EXPECT_EQ(qorMapMeshFaces(2, again.data()), first);
    EXPECT_EQ(qorQueryNumFaceElements(r.ids[0]), 0);
}

// A face whose loop touches itself fails on the face road.  The search for
// orphan nodes takes its edges' nodes too (no element uses them): the face
// hands back no element and no node of its own, and its edges are meshed
// again in full by a later request instead of being read as one segment.
TEST(MapRunAnswer, AFailedFaceOnTheFaceRoadLeavesNoNodeOfItsOwnAndItsEdgesAreMeshedAgain)
{
    for (const bool attemptMapping : {false, true}) {
        SCOPED_TRACE(attemptMapping);
        const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::touchingLoopPlate();
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25;
        auto run = std::make_unique<qorhost::FlatRun>(model, options);
        if (attemptMapping)
            run->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        ASSERT_EQ(run->init(), 0);
        int face = model.faces().front().id;
        EXPECT_GT(qorMeshFaces(1, &face), 0);
        EXPECT_EQ(qorQueryNumFaceElements(face), 0);
        EXPECT_EQ(qorQueryNumFaceInteriorNodes(face), 0);
        // What is left on the face are its seven corners' nodes.
        EXPECT_LE(qorQueryNumFaceNodes(face), 7);
        EXPECT_EQ(qorMeshFaceEdges(1, &face), 0);
        for (int edge : model.faces().front().loops[0].edges)
            EXPECT_EQ(qorQueryNumEdgeNodes(edge), 9) << "edge " << edge;
        qorEnd();
    }
}

}  // namespace
