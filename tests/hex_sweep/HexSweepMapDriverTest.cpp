// The map mesher's driver on the sweep roads through the flat interface: the
// sweep of a volume and of a repair volume map their walls in the driver's
// phases (counts, sample, final mesh, summary report).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

class HexSweepMapDriver : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    void start(double scale, double size)
    {
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    void stop()
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }

    std::vector<int> walls() const
    {
        std::vector<int> ids;
        for (const auto& f : m_zBox.faces())
            if (f.id != 301 && f.id != 302)
                ids.push_back(f.id);
        return ids;
    }

    int sweepVolume()
    {
        int volume[1] = {m_zBox.volumes().at(0).id};
        int source[1] = {301};
        int target[1] = {302};
        return qorHexSweepVolumes(1, volume, 1, source, 1, target);
    }

    int sweepRepairVolume()
    {
        int source = 301, target = 302;
        std::vector<int> ids = walls();
        return qorHexSweepRepairVolume(901, 1, &source, static_cast<int>(ids.size()), ids.data(), &target, nullptr);
    }

    // The driver's phase texts in the order the host heard them, from the
    // map mesher's first one on (a source meshed before by the face road
    // brings its own sample and final texts).
    std::vector<std::string> phases() const
    {
        static const std::vector<std::string> kPhases = {"Assigning element intervals...\n", "Start sample mesh...\n",
                                                         "Start final mesh...\n", "Dumping Mesh Summary Report...\n"};
        std::vector<std::string> out;
        for (const std::string& text : m_pzRun->host().debug.progressTexts)
            if (std::find(kPhases.begin(), kPhases.end(), text) != kPhases.end())
                out.push_back(text);
        const auto first = std::find(out.begin(), out.end(), kPhases.front());
        return std::vector<std::string>(first, out.end());
    }

    static IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }

    // Every wall a structured grid of quadrilaterals: (m + 1)(n + 1) nodes
    // for m n elements, each inner node in four of them.
    void expectWallGrids()
    {
        for (int id : walls()) {
            SCOPED_TRACE(id);
            const int elements = qorQueryNumFaceElements(id);
            ASSERT_GT(elements, 0);
            std::vector<int> ids(static_cast<size_t>(elements)), counts(ids.size()), rows(8 * ids.size());
            ASSERT_EQ(qorQueryFaceElements(id, ids.data(), counts.data(), rows.data()), elements);
            std::map<int, int> uses;
            for (int e = 0; e < elements; ++e) {
                EXPECT_EQ(counts[static_cast<size_t>(e)], 4);
                for (int k = 0; k < 4; ++k)
                    ++uses[std::abs(rows[static_cast<size_t>(8 * e + k)])];
            }
            EXPECT_EQ(static_cast<int>(uses.size()), qorQueryNumFaceNodes(id));
            const int inner = qorQueryNumFaceInteriorNodes(id);
            int inFour = 0;
            for (const auto& [node, count] : uses)
                inFour += count == 4 ? 1 : 0;
            EXPECT_GE(inFour, inner);
        }
    }

    qorhost::ReferenceGeometry m_zBox;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

const std::vector<std::string> kAllPhases = {"Assigning element intervals...\n", "Start sample mesh...\n",
                                             "Start final mesh...\n", "Dumping Mesh Summary Report...\n"};

TEST_F(HexSweepMapDriver, TheWallsOfAVolumeAreMappedThroughThePhasesOfTheDriverAtAnyScale)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale, 0.5);
        ASSERT_EQ(sweepVolume(), 0);
        EXPECT_GT(qorQueryNumVolumeElements(m_zBox.volumes().at(0).id), 0);
        std::vector<std::string> heard = phases();
        ASSERT_GE(heard.size(), kAllPhases.size());
        EXPECT_EQ(kAllPhases, std::vector<std::string>(heard.begin(), heard.begin() + 4));
        expectWallGrids();
        stop();
    }
}

// The repair volume's final phase runs the transfinite step first; the
// host's faces are no repair faces, so the common pipeline maps them.
TEST_F(HexSweepMapDriver, TheWallsOfARepairVolumeAreMappedThroughThePhasesOfTheDriverAtAnyScale)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale, 0.5);
        ASSERT_EQ(sweepRepairVolume(), 0);
        EXPECT_GT(qorQueryNumVolumeElements(901), 0);
        std::vector<std::string> heard = phases();
        ASSERT_GE(heard.size(), kAllPhases.size());
        EXPECT_EQ(kAllPhases, std::vector<std::string>(heard.begin(), heard.begin() + 4));
        expectWallGrids();
        for (int id : walls())
            EXPECT_FALSE(face(id)->isRepairFace()) << id;
        stop();
    }
}

}  // namespace
