// The mid-node check of the tetrahedral request: which volumes send their
// faces marked 999 (mid-nodes that could not keep to the geometry) back to
// meshing, and how such faces are prepared for it.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "MeshGeometryTestBase.h"
#include "MeshVolumeAdapter.h"
#include "qorVolumeMesherAdaptor.h"

using qorhost::ReferenceGeometry;

namespace {

// A meshed volume over the box's faces whose order, mid-node tolerance and
// placement option the test chooses.
class MidnodeCheckVolume : public qorhost::MeshVolumeAdapter {
public:
    explicit MidnodeCheckVolume(std::vector<IMeshFace*> faces) : faces(std::move(faces)) {}
    int queryId() const override { return 77; }
    int queryAppId() const override { return 477; }
    bool isMeshed() override { return meshed; }
    int queryElementOrder() override { return order; }
    int queryVolumeSettingD() override { return option; }
    int queryVolumeRecord(int* a, double* b, int* c, double* d, int* e, double* f) override
    {
        *a = *c = *e = 0;
        *b = *d = 0.0;
        *f = tolerance;
        return 0;
    }
    std::vector<IMeshFace*> getFaceVector() const override
    {
        if (facesFail)
            throw std::bad_alloc();
        return faces;
    }

    std::vector<IMeshFace*> faces;
    bool meshed = true;
    int order = 2;
    int option = 0;
    double tolerance = 0.01;
    bool facesFail = false;
};

class MidnodeRemeshTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::boxVolume());
        box = factory().getMeshVolume(model.volumes().front().id, 0);
        ASSERT_NE(box, nullptr);
        faces = box->getFaceVector();
        ASSERT_EQ(faces.size(), 6u);
        for (IMeshFace* face : faces)
            face->setFrozenReuse(0);
    }
    IMeshVolume* box = nullptr;
    std::vector<IMeshFace*> faces;
};

}  // namespace

// The faces of a volume fail the check only when the volume is meshed, of
// second order, asks for a mid-node tolerance above single-precision
// epsilon with placement option 0, and some face is marked 999.
TEST_F(MidnodeRemeshTest, OnlyAVolumeThatAsksForTheToleranceFailsTheCheck)
{
    struct Case {
        const char* name;
        bool meshed;
        int order;
        int option;
        double tolerance;
        int mark;
        bool valid;
    };
    const Case cases[] = {
        {"all conditions", true, 2, 0, 0.01, 999, false},
        {"no face marked", true, 2, 0, 0.01, 0, true},
        {"another mark", true, 2, 0, 0.01, 998, true},
        {"not meshed", false, 2, 0, 0.01, 999, true},
        {"linear", true, 1, 0, 0.01, 999, true},
        {"straight mid-nodes", true, 2, 1, 0.01, 999, true},
        {"no host option", true, 2, -1, 0.01, 999, true},
        {"tolerance at epsilon", true, 2, 0, 1.1920928955078125e-7, 999, true},
        {"tolerance just above", true, 2, 0, 1.2e-7, 999, false},
        {"no tolerance", true, 2, 0, 0.0, 999, true},
        {"tolerance not a number", true, 2, 0, std::nan(""), 999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidnodeCheckVolume volume(faces);
        volume.meshed = c.meshed;
        volume.order = c.order;
        volume.option = c.option;
        volume.tolerance = c.tolerance;
        faces[3]->setFrozenReuse(c.mark);
        EXPECT_EQ(qorVolumeMesherAdaptor::midnodeFacesAreValid(&volume), c.valid);

        // The faces are prepared for remeshing exactly when the check fails.
        faces[3]->setMeshState(0);
        faces[3]->setSizeScale(1.0);
        IMeshVolume* list[] = {&volume};
        qorVolumeMesherAdaptor::processFacesForMidnodeRemeshing(1, list);
        EXPECT_EQ(faces[3]->queryFrozenReuse(), c.valid ? c.mark : 0);
        EXPECT_EQ(faces[3]->queryMeshState(), c.valid ? 0 : 1);
        EXPECT_DOUBLE_EQ(faces[3]->querySizeScale(), c.valid ? 1.0 : 0.7);
        faces[3]->setFrozenReuse(0);
    }
    EXPECT_TRUE(qorVolumeMesherAdaptor::midnodeFacesAreValid(nullptr));
}

// Only the marked faces change: mark cleared, meshing status 1 and 0.7 of
// their element-size factor, which a second preparation lowers again.
TEST_F(MidnodeRemeshTest, MarkedFacesAreSentBackToMeshingFiner)
{
    MidnodeCheckVolume volume(faces);
    for (IMeshFace* face : faces) {
        face->setMeshState(0);
        face->setSizeScale(0.5);
    }
    faces[0]->setFrozenReuse(999);
    faces[5]->setFrozenReuse(999);
    IMeshVolume* list[] = {nullptr, &volume};
    qorVolumeMesherAdaptor::processFacesForMidnodeRemeshing(2, list);
    for (size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        const bool marked = i == 0 || i == 5;
        EXPECT_EQ(faces[i]->queryFrozenReuse(), 0);
        EXPECT_EQ(faces[i]->queryMeshState(), marked ? 1 : 0);
        EXPECT_DOUBLE_EQ(faces[i]->querySizeScale(), marked ? 0.35 : 0.5);
    }
    EXPECT_TRUE(qorVolumeMesherAdaptor::midnodeFacesAreValid(&volume));

    faces[0]->setFrozenReuse(999);
    qorVolumeMesherAdaptor::processFacesForMidnodeRemeshing(2, list);
    EXPECT_NEAR(faces[0]->querySizeScale(), 0.245, 1e-15);
    qorVolumeMesherAdaptor::processFacesForMidnodeRemeshing(0, list);
    qorVolumeMesherAdaptor::processFacesForMidnodeRemeshing(3, nullptr);
}

// A volume whose faces cannot be listed is skipped; the next volume's faces
// are still prepared.
TEST_F(MidnodeRemeshTest, AVolumeWhoseFacesCannotBeListedIsSkipped)
{
    MidnodeCheckVolume failing({});
    failing.facesFail = true;
    MidnodeCheckVolume volume(faces);
    faces[2]->setFrozenReuse(999);
    faces[2]->setMeshState(0);
    IMeshVolume* list[] = {&failing, &volume};
    qorVolumeMesherAdaptor::processFacesForMidnodeRemeshing(2, list);
    EXPECT_EQ(faces[2]->queryFrozenReuse(), 0);
    EXPECT_EQ(faces[2]->queryMeshState(), 1);
}
