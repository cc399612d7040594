// The host's fillet answers are asked once per face before the free-map
// counts read them, in surface meshing only: a fillet whose answer is kept
// has its host count read without the periodic-edge check; in the hex-sweep
// mode nothing is asked.
#include <gtest/gtest.h>

#include <memory>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

struct CachingFreeMapMesher : qorSurfaceFreeMapMesher {};

class FilletFlagCache : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }

    IMeshFace* open(double scale)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.2 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale),
                                                     options);
        if (m_pzRun->init() != 0)
            return nullptr;
        const int id = m_pzRun->faceIds().front();
        m_pzRun->host().face.on_isFillet = [id](int face) { return face == id; };
        m_pzRun->host().meshFace.on_queryFilletElementCount = [id](int face, int* whole) {
            if (whole)
                *whole = 0;
            return face == id ? 12 : 0;
        };
        return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0);
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(FilletFlagCache, SurfaceMeshingAsksEachFaceOnceAndTheCountFollows)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = open(scale);
        ASSERT_NE(face, nullptr);
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        m_pzRun->host().face.clearCalls();
        IMeshFace* list[2] = {face, nullptr};
        qorSurfaceMesherAdaptor::cacheFilletFlags(2, list);
        EXPECT_EQ(m_pzRun->host().face.calls("isFillet"), 1);
        // Kept: asking again does not reach the host, and the host's count
        // is read as a fillet's.
        EXPECT_TRUE(face->isFillet());
        EXPECT_EQ(m_pzRun->host().face.calls("isFillet"), 1);
        int whole = 0;
        EXPECT_EQ(face->queryFilletElementCount(&whole), 12);
        qorEnd();
        m_pzRun.reset();
    }
}

TEST_F(FilletFlagCache, TheHexSweepModeAsksNothing)
{
    IMeshFace* face = open(1.0);
    ASSERT_NE(face, nullptr);
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    m_pzRun->host().face.clearCalls();
    qorSurfaceMesherAdaptor::cacheFilletFlags(1, &face);
    EXPECT_EQ(m_pzRun->host().face.calls("isFillet"), 0);
    // Unasked, the count is not read as a fillet's: the face answers none.
    int whole = 0;
    EXPECT_EQ(face->queryFilletElementCount(&whole), 0);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
}

// The free-map mesher's driver keeps the answers before its counts.
TEST_F(FilletFlagCache, TheFreeMapDriverKeepsTheAnswersFirst)
{
    IMeshFace* face = open(1.0);
    ASSERT_NE(face, nullptr);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    m_pzRun->host().face.clearCalls();
    qorRunState::setSurfaceMeshingContext(1);
    CachingFreeMapMesher mesher;
    mesher.mesh(1, &face);
    qorRunState::setSurfaceMeshingContext(0);
    EXPECT_EQ(m_pzRun->host().face.calls("isFillet"), 1);
    int whole = 0;
    EXPECT_EQ(face->queryFilletElementCount(&whole), 12);
}

}  // namespace
