// The sweep of a repair volume through the flat interface: the reference
// box's faces handed over as the source (301), the four walls and the
// target (302) of a repair volume the host does not know as a volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"

namespace {

using RepairPoint = std::array<double, 3>;

RepairPoint repairMinus(const RepairPoint& a, const RepairPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double repairTriple(const RepairPoint& a, const RepairPoint& b, const RepairPoint& c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

class HexSweepRepairRequest : public ::testing::Test {
protected:
    static constexpr int kRepairVolume = 901;

    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }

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

    std::vector<int> walls() const
    {
        std::vector<int> ids;
        for (const auto& f : m_zBox.faces())
            if (f.id != 301 && f.id != 302)
                ids.push_back(f.id);
        return ids;
    }

    int sweep(int source, int target, std::vector<int> wallIds)
    {
        m_iSource = source;
        m_iTarget = target;
        return qorHexSweepRepairVolume(kRepairVolume, source != 0 ? 1 : 0, &m_iSource,
                                       static_cast<int>(wallIds.size()), wallIds.data(), &m_iTarget, nullptr);
    }

    // What the request from 302 onto 301 (walls 303 to 306) answers and
    // leaves: per face its nodes and elements, and the volume's elements.
    struct Outcome {
        int answer = -1;
        std::map<int, std::array<int, 2>> faces;
        int volumeElements = -1;
    };
    Outcome sweepOntoTheSource()
    {
        Outcome o;
        o.answer = sweep(302, 301, {303, 304, 305, 306});
        for (const auto& f : m_zBox.faces())
            o.faces[f.id] = {qorQueryNumFaceNodes(f.id), qorQueryNumFaceElements(f.id)};
        o.volumeElements = qorQueryNumVolumeElements(kRepairVolume);
        return o;
    }
    static void expectSameOutcome(const Outcome& got, const Outcome& fresh)
    {
        EXPECT_EQ(got.answer, fresh.answer);
        EXPECT_EQ(got.volumeElements, fresh.volumeElements);
        for (const auto& [id, counts] : fresh.faces) {
            SCOPED_TRACE(id);
            EXPECT_EQ(got.faces.at(id), counts);
        }
    }

    // Hexahedra fill the box with positive corner Jacobians, one column of
    // L per source quadrilateral, every skin quadrilateral closing one.
    void expectSweptRepairBox(double scale, int expectedLayers, int source = 301, int target = 302)
    {
        const int n = qorQueryNumVolumeElements(kRepairVolume);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), counts(ids.size()), rows(20 * ids.size());
        ASSERT_EQ(qorQueryVolumeElements(kRepairVolume, ids.data(), counts.data(), rows.data()), n);
        // A repair volume lists its own nodes and its faces' own nodes; the
        // nodes on the faces' edges come with the faces.
        std::map<int, RepairPoint> nodes;
        const auto addNodes = [&nodes](int count, const std::vector<int>& nodeIds, const std::vector<double>& xyz) {
            for (int i = 0; i < count; ++i)
                nodes[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        };
        {
            const int own = qorQueryNumVolumeNodes(kRepairVolume);
            std::vector<int> nodeIds(static_cast<size_t>(std::max(own, 0)) + 1);
            std::vector<double> xyz(3 * nodeIds.size());
            addNodes(qorQueryVolumeNodes(kRepairVolume, nodeIds.data(), xyz.data()), nodeIds, xyz);
        }
        for (const auto& f : m_zBox.faces()) {
            const int k = qorQueryNumFaceNodes(f.id);
            std::vector<int> nodeIds(static_cast<size_t>(std::max(k, 0)) + 1);
            std::vector<double> xyz(3 * nodeIds.size()), uv(2 * nodeIds.size());
            addNodes(qorQueryFaceNodes(f.id, nodeIds.data(), xyz.data(), uv.data()), nodeIds, xyz);
        }
        const int m = static_cast<int>(nodes.size());

        const int sourceQuads = qorQueryNumFaceElements(source);
        ASSERT_GT(sourceQuads, 0);
        ASSERT_EQ(n % sourceQuads, 0);
        const int layers = n / sourceQuads;
        EXPECT_EQ(layers, expectedLayers);
        EXPECT_EQ(m, qorQueryNumFaceNodes(source) * (layers + 1));
        EXPECT_EQ(qorQueryNumFaceElements(target), sourceQuads);

        static const int kCorner[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                                          {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
        static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                        {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        double total = 0.0;
        std::map<std::array<int, 4>, int> faces;
        std::set<int> used;
        for (int e = 0; e < n; ++e) {
            ASSERT_EQ(counts[e], 8) << e;
            std::array<int, 8> hex{};
            std::copy(rows.begin() + 20 * e, rows.begin() + 20 * e + 8, hex.begin());
            for (int c = 0; c < 8; ++c) {
                const RepairPoint& p = nodes.at(hex[c]);
                EXPECT_GT(repairTriple(repairMinus(nodes.at(hex[kCorner[c][0]]), p),
                                       repairMinus(nodes.at(hex[kCorner[c][1]]), p),
                                       repairMinus(nodes.at(hex[kCorner[c][2]]), p)),
                          0.0);
            }
            for (const auto& t : kTets) {
                const RepairPoint& a = nodes.at(hex[t[0]]);
                total += repairTriple(repairMinus(nodes.at(hex[t[1]]), a), repairMinus(nodes.at(hex[t[2]]), a),
                                      repairMinus(nodes.at(hex[t[3]]), a)) /
                         6.0;
            }
            used.insert(hex.begin(), hex.end());
            for (const auto& f : kFaces) {
                std::array<int, 4> key{hex[f[0]], hex[f[1]], hex[f[2]], hex[f[3]]};
                std::sort(key.begin(), key.end());
                ++faces[key];
            }
        }
        EXPECT_NEAR(total / (24.0 * scale * scale * scale), 1.0, 1e-9);
        EXPECT_EQ(static_cast<int>(used.size()), m);
        int open = 0;
        for (const auto& [key, uses] : faces) {
            EXPECT_LE(uses, 2);
            open += uses == 1 ? 1 : 0;
        }
        int skin = 0;
        for (const auto& f : m_zBox.faces()) {
            const int k = qorQueryNumFaceElements(f.id);
            std::vector<int> fids(static_cast<size_t>(k) + 1), fcounts(fids.size()), frows(8 * fids.size());
            qorQueryFaceElements(f.id, fids.data(), fcounts.data(), frows.data());
            for (int e = 0; e < k; ++e) {
                ASSERT_EQ(fcounts[e], 4) << f.id;
                std::array<int, 4> key{frows[8 * e], frows[8 * e + 1], frows[8 * e + 2], frows[8 * e + 3]};
                std::sort(key.begin(), key.end());
                auto it = faces.find(key);
                EXPECT_TRUE(it != faces.end() && it->second == 1) << f.id;
            }
            skin += k;
        }
        EXPECT_EQ(open, skin);
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    int m_iSource = 0;
    int m_iTarget = 0;
};

// The whole box handed over as source, walls and target fills the box with
// valid hexahedra, one column of L per source quadrilateral (L the
// intervals of the 4 long edges at size 0.5), and gives back the faces it
// used.
TEST_F(HexSweepRepairRequest, TheBoxFacesSweepIntoHexahedra)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale, 0.5);
        ASSERT_EQ(sweep(301, 302, walls()), 0);
        EXPECT_EQ(m_iSource, 301);
        EXPECT_EQ(m_iTarget, 302);
        expectSweptRepairBox(scale, 8);
        TearDown();
    }
}

// A sweep given up after its hexahedra were made (as a failed one is) takes
// them, its layer nodes and the target mesh it built away: the target is
// back to no mesh of its own, the source and walls keep theirs.
TEST_F(HexSweepRepairRequest, AGivenUpSweepLeavesTheFacesAsBefore)
{
    start(1.0, 0.5);
    ASSERT_EQ(sweep(301, 302, walls()), 0);
    std::map<int, std::array<int, 2>> kept;
    for (const auto& f : m_zBox.faces())
        if (f.id != 302)
            kept[f.id] = {qorQueryNumFaceNodes(f.id), qorQueryNumFaceElements(f.id)};
    ASSERT_GT(qorQueryNumFaceInteriorNodes(302), 0);

    IMeshVolume* volume = CAppWorkSpace::getInstance()->findMeshVolume(kRepairVolume);
    ASSERT_NE(volume, nullptr);
    qorMirloHexSweepMesher::getInstance()->discardFailedSweep(volume);

    EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
    EXPECT_EQ(qorQueryNumVolumeInteriorNodes(kRepairVolume), 0);
    EXPECT_EQ(qorQueryNumFaceElements(302), 0);
    EXPECT_EQ(qorQueryNumFaceInteriorNodes(302), 0);
    for (const auto& [id, counts] : kept) {
        SCOPED_TRACE(id);
        EXPECT_EQ(qorQueryNumFaceNodes(id), counts[0]);
        EXPECT_EQ(qorQueryNumFaceElements(id), counts[1]);
    }
}

// The repair volume a refused request made keeps its faces; the next
// request on it that names another source sweeps from that source, not
// from the one the refused request gave the volume.
TEST_F(HexSweepRepairRequest, ALaterRequestSweepsFromTheSourceItNames)
{
    start(1.0, 0.5);
    // 303 shares an edge with 301: refused after the volume was made.
    EXPECT_NE(sweep(301, 303, {302, 304, 305, 306}), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
    ASSERT_EQ(sweep(302, 301, {303, 304, 305, 306}), 0);
    EXPECT_EQ(m_iSource, 302);
    EXPECT_EQ(m_iTarget, 301);
    const int quads = qorQueryNumFaceElements(302);
    EXPECT_GT(quads, 0);
    EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), quads * 8);
    EXPECT_EQ(qorQueryNumFaceElements(301), quads);
    // Its edges along the sweep are those between its own source and
    // target, not the ones the refused request found.
    IMeshVolume* volume = CAppWorkSpace::getInstance()->findMeshVolume(kRepairVolume);
    ASSERT_NE(volume, nullptr);
    std::set<IMeshEdge*> caps;
    for (int id : {301, 302}) {
        std::vector<IMeshEdge*> edges;
        CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0)->getEdgeVector(edges);
        caps.insert(edges.begin(), edges.end());
    }
    std::vector<IMeshEdge*> links(static_cast<size_t>(std::max(volume->queryNumLinkingEdges(), 0)));
    links.resize(static_cast<size_t>(std::max(volume->getLinkingEdges(links.data()), 0)));
    EXPECT_EQ(links.size(), 4u);
    for (IMeshEdge* edge : links)
        EXPECT_EQ(caps.count(edge), 0u);
}

// A request refused or aborted after its walls were counted leaves no
// working count on the edges it did not mesh: a later request sweeps as it
// would in a fresh run, in any unit.
TEST_F(HexSweepRepairRequest, AFailedRequestLeavesNoCountsForTheNextOne)
{
    const std::vector<int> wallIds{303, 304, 305, 306};
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale, 0.5);
        const Outcome fresh = sweepOntoTheSource();
        ASSERT_EQ(fresh.answer, 0);
        ASSERT_GT(fresh.faces.at(302)[1], 0);
        EXPECT_EQ(fresh.volumeElements, fresh.faces.at(302)[1] * 8);
        TearDown();

        // Refused: 303 shares an edge with the source 301.
        start(scale, 0.5);
        EXPECT_NE(sweep(301, 303, {302, 304, 305, 306}), 0);
        EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
        expectSameOutcome(sweepOntoTheSource(), fresh);
        TearDown();

        // Aborted by the host once the source is meshed: the next request
        // still closes the box.
        start(scale, 0.5);
        int polls = 0;
        m_pzRun->host().debug.on_isAbortRequested = [&] {
            if (qorQueryNumFaceElements(302) <= 0)
                return false;
            ++polls;
            return true;
        };
        EXPECT_NE(sweep(302, 301, wallIds), 0);
        m_pzRun->host().debug.on_isAbortRequested = nullptr;
        EXPECT_GT(polls, 0);
        EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
        const Outcome resumed = sweepOntoTheSource();
        EXPECT_EQ(resumed.answer, 0);
        EXPECT_EQ(resumed.faces.at(301)[1], resumed.faces.at(302)[1]);
        EXPECT_EQ(resumed.volumeElements, resumed.faces.at(302)[1] * 8);
        TearDown();
    }
}

// A request the host aborts at any point (before the source is meshed, while
// the walls are, during the sweep onto the target) answers 27 and leaves no
// run state of its own behind; the same request then gives what a fresh run
// gives, in any unit.
TEST_F(HexSweepRepairRequest, AnAbortedRequestLeavesNothingForTheNextOne)
{
    const std::vector<int> wallIds{303, 304, 305, 306};
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale, 0.5);
        int polls = 0;
        m_pzRun->host().debug.on_isAbortRequested = [&] {
            ++polls;
            return false;
        };
        const Outcome fresh = sweepOntoTheSource();
        m_pzRun->host().debug.on_isAbortRequested = nullptr;
        ASSERT_EQ(fresh.answer, 0);
        ASSERT_GT(polls, 2);
        TearDown();

        for (int at : {1, 2, polls / 2, polls - 1, polls}) {
            SCOPED_TRACE(at);
            start(scale, 0.5);
            int seen = 0;
            m_pzRun->host().debug.on_isAbortRequested = [&] { return ++seen >= at; };
            EXPECT_EQ(sweep(302, 301, wallIds), 27);
            m_pzRun->host().debug.on_isAbortRequested = nullptr;
            EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
            EXPECT_EQ(qorRunState::getSweepLayerCount(), 0);
            EXPECT_FALSE(qorVolumeMesherOptions::getInstance()->isElementFaceSwitchOn());
            // The database went with the abort: the sweep mesher keeps no
            // volume of it.
            EXPECT_TRUE(!qorMirloHexSweepMesher::hasInstance() ||
                        qorMirloHexSweepMesher::getInstance()->getSweepVolume() == nullptr);
            const Outcome again = sweepOntoTheSource();
            expectSameOutcome(again, fresh);
            if (again.answer == 0 && fresh.faces.at(302)[1] > 0)
                expectSweptRepairBox(scale, fresh.volumeElements / fresh.faces.at(302)[1], 302, 301);
            TearDown();
        }
    }
}

// A refused request's target is no target of the next request from the
// same source: that request sweeps onto the target it names, as in a fresh
// run, in any unit.
TEST_F(HexSweepRepairRequest, ARefusedTargetIsNotKeptForTheSameSource)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale, 0.5);
        // 303 shares an edge with the source 301.
        EXPECT_NE(sweep(301, 303, {302, 304, 305, 306}), 0);
        EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
        ASSERT_EQ(sweep(301, 302, walls()), 0);
        EXPECT_EQ(m_iSource, 301);
        EXPECT_EQ(m_iTarget, 302);
        expectSweptRepairBox(scale, 8);
        TearDown();
    }
}

// The same source and target is refused (190) before anything is meshed.
TEST_F(HexSweepRepairRequest, TheSameSourceAndTargetIsRefused)
{
    start(1.0, 0.5);
    EXPECT_EQ(sweep(301, 301, walls()), 190);
    EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
    EXPECT_EQ(qorQueryNumFaceElements(301), 0);
}

// Unknown and negative face ids sweep nothing.
TEST_F(HexSweepRepairRequest, UnknownFacesAreNoSweep)
{
    struct Case {
        int source;
        int target;
    };
    for (const Case c : {Case{999, 302}, Case{-3, 302}}) {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.target);
        start(1.0, 0.5);
        EXPECT_NE(sweep(c.source, c.target, walls()), 0);
        EXPECT_EQ(qorQueryNumVolumeElements(kRepairVolume), 0);
        TearDown();
    }
}

}  // namespace
