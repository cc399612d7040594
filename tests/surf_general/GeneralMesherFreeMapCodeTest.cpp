// Through the flat interface (element shape 4, attempt mapping, 2-D mesher
// option 3) the general mesher hands its map candidates to the free-map
// mesher for their intervals and acts on its answer: a failure leaves the
// faces to the free group, which meshes them; a step that could not be
// taken at all (3) ends the request with 3 and no mesh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FaceMeshAudit.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

constexpr const char* kIntervalText = "Assigning element intervals...\n";

class GeneralMesherFreeMapCode : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    // The model with the host's answers; code, when not 0, is thrown once
    // by the host while the free-map mesher announces its intervals.
    void start(const qorhost::ReferenceGeometry& model, double size, int code)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(model, options);
        m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        auto thrown = std::make_shared<bool>(false);
        auto heard = std::make_shared<int>(0);
        m_pzHeard = heard;
        m_pzRun->host().debug.on_writeProgressText = [code, thrown, heard](const char* text) {
            if (text != nullptr && std::string(text) == kIntervalText) {
                ++*heard;
                if (code != 0 && !*thrown) {
                    *thrown = true;
                    throw code;
                }
            }
            return 0;
        };
        ASSERT_EQ(m_pzRun->init(), 0);
        face = m_pzRun->faceIds().front();
    }
    void stop()
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }
    int heard() const { return m_pzHeard ? *m_pzHeard : 0; }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    std::shared_ptr<int> m_pzHeard;
    int face = 0;
};

TEST_F(GeneralMesherFreeMapCode, AFailureFallsToTheFreeGroupAndAStepNotTakenEndsTheRequest)
{
    struct Case {
        const char* name;
        int code;    // thrown inside the free-map mesher, 0: none
        int answer;  // of qorMeshFaces
    };
    const Case cases[] = {
        {"no failure", 0, 0},
        {"vertex not found", 17, 0},
        {"edge not found", 18, 0},
        {"a step not taken", 3, 3},
    };
    for (double scale : {1.0, 1e-6, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale);
            start(model, 0.2 * scale, c.code);
            EXPECT_EQ(qorMeshFaces(1, &face), c.answer);
            // The free-map mesher ran once, under the general mesher.
            EXPECT_EQ(heard(), 1);
            if (c.answer == 0) {
                const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, face);
                EXPECT_TRUE(audit.soundAnyShape()) << audit.describe();
            } else {
                EXPECT_EQ(qorQueryNumFaceElements(face), 0);
            }
            stop();
        }
}

}  // namespace
