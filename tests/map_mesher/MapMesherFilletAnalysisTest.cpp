// The last step of a fillet's counts: a fillet given its counts is analysed
// as a narrow face once its sides hold them; a face that is no fillet is
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// The free-map mesher with its narrow-face analysis recorded: the face and
// whether its four sides held their counts by then (a count fixed on every
// edge of each side: the fillet walk's, before any edge is meshed).
class AnalysisProbeMesher : public qorSurfaceFreeMapMesher {
public:
    int analyseNarrowFace(IMeshFace* face) override
    {
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        bool counted = face != nullptr && face->getMapSides(sides) == 4;
        for (ISuperMeshEdge* side : sides)
            counted = counted && side != nullptr && side->queryIntervalStatus(true) == 5 &&
                      side->countEdgeIntervals(false) >= 1;
        analysed.push_back({face, counted});
        return qorSurfaceFreeMapMesher::analyseNarrowFace(face);
    }
    std::vector<std::pair<IMeshFace*, bool>> analysed;
};

class FilletAnalysisStep : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
    }
    IMeshFace* start(qorhost::ReferenceGeometry model, double size, bool fillet)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        const int id = model.faces().front().id;
        m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
        m_pzRun->host().face.on_isFillet = [id, fillet](int face) { return fillet && face == id; };
        // The host's count per quarter circle, which a fillet's arcs take.
        m_pzRun->host().meshFace.on_queryFilletElementCount = [id](int face, int* whole) {
            if (whole)
                *whole = 0;
            return face == id ? 12 : 0;
        };
        m_pzRun->host().meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        if (m_pzRun->init() != 0)
            return nullptr;
        m_bStarted = true;
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0);
        if (face != nullptr) {
            face->prepareForMeshing();
            std::vector<IMeshFace*> flattened{face};
            CUtilMeshFace::qorFlattening(flattened);
        }
        return face;
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

TEST_F(FilletAnalysisStep, AFilletIsAnalysedAfterItsCountsAndAPlainFaceIsNot)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (bool fillet : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " fillet " << fillet);
            IMeshFace* face = start(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale), 0.2 * scale, fillet);
            ASSERT_NE(face, nullptr);
            AnalysisProbeMesher probe;
            ASSERT_EQ(probe.assignIntervals(1, &face), 0);
            ASSERT_EQ(probe.processSpecialFaces(1, &face), 0);
            EXPECT_EQ(face->queryMeshType(), 4);
            if (fillet) {
                ASSERT_EQ(probe.analysed.size(), 1u);
                EXPECT_EQ(probe.analysed.front().first, face);
                EXPECT_TRUE(probe.analysed.front().second);
            } else {
                EXPECT_TRUE(probe.analysed.empty());
            }
            qorEnd();
            m_bStarted = false;
        }
    }
}

}  // namespace
