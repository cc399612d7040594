// Data between the toolkit's meshes and the driver: the input as a
// tessellation, the input regions cut around failure locations, and the
// output read into the driver's arrays (checked before anything indexes
// it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CaeUtils_Tesselation.h"
#include "RemeshRunFixture.h"

namespace {

class RemeshExtractionTest : public RemeshRunFixture {
protected:
    // The eight corners of a cube whose box diagonal is 2 (bottom face as
    // two triangles of mesh 7), handed to the driver.
    static int sendCube(qorVorbRemesherDriver& driver)
    {
        const double a = 2.0 / std::sqrt(3.0);
        std::vector<unsigned> ids = {1, 2, 3, 4, 5, 6, 7, 8};
        std::vector<double> xyz = {0, 0, 0, a, 0, 0, a, a, 0, 0, a, 0, 0, 0, a, a, 0, a, a, a, a, 0, a, a};
        std::vector<unsigned> tris = {1, 3, 2, 1, 4, 3}, meshIds = {7}, perMesh = {2}, quadsPerMesh = {0};
        return driver.sendSurfaceMeshToRemesher(8, ids.data(), xyz.data(), 2, tris.data(), 0, nullptr, 1,
                                                meshIds.data(), perMesh.data(), quadsPerMesh.data(), 0, nullptr, 0,
                                                nullptr);
    }

    // The distance of the last "For position" line.
    static double lastReportedDistance(const std::string& text)
    {
        const std::string key = "at a maximum distance of ";
        const size_t at = text.rfind(key);
        return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
    }
};

TEST_F(RemeshExtractionTest, TessellationOfAnInputWhoseIdsAreNotPositions)
{
    // Node ids 1 to 4: the facets must name positions 0 to 3.
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver), 0);
    std::vector<unsigned> tags, faceIds;
    auto tessellation = driver->toTessellation(*driver->inputMesh(), tags, faceIds);
    ASSERT_NE(tessellation, nullptr);
    EXPECT_EQ(tessellation->GetNumNodes(), 4);
    EXPECT_EQ(tessellation->GetTriangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(tessellation->GetCoordinates(), (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(tags, (std::vector<unsigned>{7, 7}));
    EXPECT_EQ(faceIds, (std::vector<unsigned>{0, 1}));

    // No vertex: no tessellation.
    qorVorbRemesherDriver empty;
    ASSERT_EQ(empty.loadToolkit(), 0);
    EXPECT_EQ(empty.toTessellation(*empty.inputMesh(), tags, faceIds), nullptr);
    EXPECT_TRUE(tags.empty());
}

TEST_F(RemeshExtractionTest, LookupDistanceAndWideningQueries)
{
    auto driver = loadedDriver();
    ASSERT_EQ(sendCube(*driver), 0);
    double squared = -1.0;
    std::map<unsigned, unsigned> origins;
    std::set<unsigned> failed;
    // Far from every node: 11 queries, distances d to 1024 d, nothing found.
    driver->extractInputElements({100.0, 100.0, 100.0}, squared, origins, failed);
    const double d = 0.01 * 2.0 / std::pow(8.0, 0.33333333333);
    EXPECT_NEAR(std::sqrt(squared), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(squared, d * d);
    std::string text = channel1();
    EXPECT_NE(text.find("ComputeLookupDistanceFromIntersections :   diagonal: 2.000000,  nNodes: 8   =>  lookup "
                        "distance: 0.010000\n"),
              std::string::npos);
    EXPECT_NE(text.find("For position 100.000000, 100.000000, 100.000000, extracting 0 elements"), std::string::npos);
    EXPECT_NEAR(lastReportedDistance(text), 1024.0 * d, 1e-6);
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(origins.empty());

    // The distance is kept for later attempts; without a location nothing
    // is searched or written.
    driver->extractInputElements({}, squared, origins, failed);
    EXPECT_DOUBLE_EQ(squared, d * d);
    text = channel1();
    EXPECT_EQ(occurrences(text, "ComputeLookupDistanceFromIntersections"), 1u);
    EXPECT_EQ(occurrences(text, "For position"), 1u);
}

TEST_F(RemeshExtractionTest, LocationsOfOneFaceMakeOneRegionWithItsOrigin)
{
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver), 0);
    const unsigned source = driver->faceTagBase() + 7;
    // The next tag after the feature-edge tag.
    const unsigned region = driver->highestTag() + 1;
    double squared = -1.0;
    std::map<unsigned, unsigned> origins;
    std::set<unsigned> failed = {source};
    driver->extractInputElements({0.0, 0.0, 0.0, 1.0, 1.0, 0.0}, squared, origins, failed);
    EXPECT_EQ(failed, (std::set<unsigned>{source, region}));
    EXPECT_EQ(origins, (std::map<unsigned, unsigned>{{region, source}}));
    EXPECT_EQ(driver->highestTag(), region);
    EXPECT_EQ(driver->faceTags().count(region), 1u);
    const qorhost::PxbMeshData* input = toolkit.mesh(driver->inputMesh()->handle());
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->faces.size(), 2u);
    for (const auto& [id, face] : input->faces)
        EXPECT_EQ(face.tag, region) << id;
    EXPECT_NE(channel1().find("Problems were found on face 7, creating face " + std::to_string(region) +
                              " with 2 extracted elements\n"),
              std::string::npos);

    // A region cut from that region goes back to the first source.
    driver->extractInputElements({0.5, 0.5, 0.0}, squared, origins, failed);
    EXPECT_EQ(origins.at(region + 1), source);
    for (const auto& [id, face] : toolkit.mesh(driver->inputMesh()->handle())->faces)
        EXPECT_EQ(face.tag, region + 1) << id;
}

TEST_F(RemeshExtractionTest, RegionsOfATessellationInputRetagItsOwnFaceIds)
{
    // Facets of host faces have face ids from 1: facet k is face k + 1.
    AMeshSurface* face = facetedSquare(2);
    ASSERT_NE(face, nullptr);
    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher({face}), 0);
    const qorhost::PxbMeshData* input = toolkit.mesh(driver->inputMesh()->handle());
    ASSERT_NE(input, nullptr);
    const size_t faces = input->faces.size();
    ASSERT_EQ(faces, model.faces()[0].facets.size());
    ASSERT_EQ(input->faces.count(0), 0u);
    double squared = -1.0;
    std::map<unsigned, unsigned> origins;
    std::set<unsigned> failed;
    driver->extractInputElements({1.0, 1.0, 0.0}, squared, origins, failed);
    ASSERT_EQ(failed.size(), 1u);
    const unsigned region = *failed.begin();
    input = toolkit.mesh(driver->inputMesh()->handle());
    EXPECT_EQ(input->faces.size(), faces);
    EXPECT_EQ(input->faces.count(0), 0u);
    for (const auto& [id, f] : input->faces)
        EXPECT_EQ(f.tag, region) << id;
}

TEST_F(RemeshExtractionTest, SwitchedNormalsComeBackInTheCallersOrientation)
{
    toolkit.reverseAll = true;
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver), 0);
    EXPECT_TRUE(driver->areNormalsSwitched());
    EXPECT_EQ(driver->runRemesher(true), 0);
    // Input (1,2,3) and (1,3,4) as output vertices 0 to 3, each rotated.
    EXPECT_EQ(driver->outputTriangles(), (std::vector<unsigned>{1, 2, 0, 2, 3, 0}));
    EXPECT_NE(channel1().find("All element normals were switched for the remesher\n"), std::string::npos);
}

TEST_F(RemeshExtractionTest, OutputThatCannotBeIndexedFailsTheRun)
{
    struct Case {
        const char* name;
        qorhost::PxbMeshData output;
    };
    std::vector<Case> cases;
    {
        Case c{"vertex ids with a gap", {}};
        c.output.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(5, 1, 1, 0);
        c.output.face(0, 0, 1, 5, 7);
        cases.push_back(c);
    }
    {
        Case c{"a face naming a vertex beyond the largest id", {}};
        c.output.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 1, 1, 0);
        c.output.face(0, 0, 1, 2, 7).face(1, 0, 2, 9, 7);
        cases.push_back(c);
    }
    {
        Case c{"a face tag below the face-tag base", {}};
        c.output.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 1, 1, 0);
        c.output.face(0, 0, 1, 2, 2);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        qorhost::PxbScriptedRun run = scriptedRun(0);
        run.hasOutput = true;
        run.output = c.output;
        toolkit.runs.push_back(run);
        auto driver = loadedDriver();
        // A frozen node 3 makes the face-tag base 3.
        ASSERT_EQ(sendSquare(*driver, {7}, {3}), 0);
        ASSERT_EQ(driver->faceTagBase(), 3u);
        EXPECT_EQ(driver->runRemesher(true), 289) << c.name;
        EXPECT_EQ(driver->queryNumOutputNodes(), 0u) << c.name;
        EXPECT_EQ(driver->queryNumOutputTris(), 0u) << c.name;
        EXPECT_EQ(driver->queryNumOutputMeshes(), 0u) << c.name;
        EXPECT_EQ(driver->outputMesh(), nullptr) << c.name;
    }
}

TEST_F(RemeshExtractionTest, EmptyOutputAndMissingOutput)
{
    // An output without vertices is a success with empty arrays.
    qorhost::PxbScriptedRun run = scriptedRun(0);
    run.hasOutput = true;
    toolkit.runs.push_back(run);
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver), 0);
    EXPECT_EQ(driver->runRemesher(true), 0);
    EXPECT_EQ(driver->queryNumOutputNodes(), 0u);
    // Without an output mesh the extraction answers 1.
    qorVorbRemesherDriver fresh;
    EXPECT_EQ(fresh.extractOutputMesh(), 1);
}

}  // namespace
