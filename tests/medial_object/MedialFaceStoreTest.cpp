// The medial object a face keeps: ordinary and virtual faces own it, delete
// a replaced one and their own, and drop it with their meshing aids.
#include <gtest/gtest.h>

#include <memory>

#include "AMeshSurface.h"
#include "AMedialObject.h"
#include "CMeshVirtualFace.h"
#include "MeshGeometryTestBase.h"

namespace {

// A medial object that counts its deletions.
struct CountingMedialObject : AMedialObject {
    explicit CountingMedialObject(int* deleted) : AMedialObject(static_cast<ITriangleMap*>(nullptr), 1e-5), deletions(deleted) {}
    ~CountingMedialObject() override { ++*deletions; }
    int* deletions;
};

// Gives the face two objects in turn, then the first again (kept), and
// checks the deletions on the way.
void exerciseStore(IMeshFace* face, int& deleted)
{
    auto* first = new CountingMedialObject(&deleted);
    face->setMedialObject(first);
    face->setMedialObject(first);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(face->queryMedialObject(), first);
    auto* second = new CountingMedialObject(&deleted);
    face->setMedialObject(second);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(face->queryMedialObject(), second);
}

class MedialFaceStore : public MeshGeometryTestBase {
protected:
    // A virtual face over the unit square's mesh face, owned by that face.
    CMeshVirtualFace* virtualFace()
    {
        use(qorhost::ReferenceGeometry::unitSquare());
        IMeshFace* base = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(base, nullptr);
        auto* face = new CMeshVirtualFace(base->queryNumVirtualFaces() + 1, base, 1);
        IMeshFace* added = face;
        base->addVirtualFaces(1, &added);
        return face;
    }
};

}  // namespace

TEST_F(MedialFaceStore, AnOrdinaryFaceDropsItsObjectWithItsMeshingAids)
{
    int deleted = 0;
    auto face = std::make_unique<AMeshSurface>(41, nullptr, nullptr, nullptr);
    exerciseStore(face.get(), deleted);
    face->deleteMeshingAids();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(face->queryMedialObject(), nullptr);
    // Released twice: nothing more to delete.
    face->deleteMeshingAids();
    EXPECT_EQ(deleted, 2);

    // A fresh object after the release is the face's again.
    face->setMedialObject(new CountingMedialObject(&deleted));
    face.reset();
    EXPECT_EQ(deleted, 3);
}

TEST_F(MedialFaceStore, AVirtualFaceKeepsItsOwnObject)
{
    CMeshVirtualFace* face = virtualFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->queryMedialObject(), nullptr);
    int deleted = 0;
    exerciseStore(face, deleted);
    EXPECT_EQ(face->queryBaseFace()->queryMedialObject(), nullptr);

    face->deleteMeshingAids();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(face->queryMedialObject(), nullptr);

    face->setMedialObject(new CountingMedialObject(&deleted));
    face->setMedialObject(nullptr);
    EXPECT_EQ(deleted, 3);
}

TEST_F(MedialFaceStore, AVirtualFaceDeletesItsObjectWithItself)
{
    int deleted = 0;
    {
        auto* face = new CMeshVirtualFace(1, nullptr, 1);
        face->setMedialObject(new CountingMedialObject(&deleted));
        delete face;
    }
    EXPECT_EQ(deleted, 1);
}
