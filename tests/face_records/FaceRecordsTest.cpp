// Small records a face keeps for other meshing steps, over the reference
// host: bounding volumes, edge records, shaper entries, the added-edge map,
// and the weld-row and mapped-side checks.
#include <vector>

#include "CMeshEdge.h"
#include "FaceBoundaryNodes.h"
#include "ISuperMeshEdge.h"
#include "MeshFaceRecords.h"
#include "MeshGeometryTestBase.h"
#include "qor/qor_values.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvSphere;

namespace {

// Id the tests expect for the first face of the weld-row square: weld rows are filed under it, and
// face tags read back from records are compared with it.
constexpr int kFace = 301;

// Each test first sets up what the host or the attribute table will serve, then makes the face,
// then queries it. The cases therefore depend on that order: spheres and weld rows go in before
// face() is called.
class FaceRecordsTest : public MeshGeometryTestBase {
protected:
    // Loads the geometry and asks the factory for its first face. The pointer is not checked here,
    // so each caller asserts it before use.
    IMeshFace* face(ReferenceGeometry geometry = ReferenceGeometry::weldRowSquare())
    {
        use(std::move(geometry));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }

    // The host gives every entity of the support spheres of these sizes
    // (centre at the origin, radius 1).
    template <class Support>
    static void serveSpheres(Support& support, std::vector<double> sizes)
    {
        // Both callbacks copy the sizes, because they run after this function has returned and its
        // parameter is gone.
        support.on_queryNumBoundingVolumes = [sizes](int) { return static_cast<int>(sizes.size()); };
        // The callback writes one record per size without a bounds check, so the caller's array
        // needs at least the count reported by the callback above.
        support.on_getBoundingVolumes = [sizes](int, qorBoundingVolumeData* records) {
            for (size_t k = 0; k < sizes.size(); ++k) {
                auto* shape = new qorBvSphere();
                shape->m_dRadius = 1.0;
                records[k] = qorBoundingVolumeData(shape, sizes[k], false, 0);
            }
            return static_cast<int>(sizes.size());
        };
    }
};

TEST_F(FaceRecordsTest, EqualHostBoundingVolumesGiveOneEntry)
{
    // The two spheres of size 2.0 are equal in every field, so three host records collapse to two,
    // and the result comes back by ascending size: 0.5, then 2.0.
    serveSpheres(host.meshFace, {2.0, 0.5, 2.0});
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    std::vector<qorBoundingVolumeData> volumes;
    EXPECT_EQ(f->getBoundingVolumes(volumes), 2);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_DOUBLE_EQ(volumes[0].m_dSize, 0.5);
    EXPECT_DOUBLE_EQ(volumes[1].m_dSize, 2.0);
    EXPECT_TRUE(f->hasBoundingVolumes());
    // One host call covers both getBoundingVolumes and the hasBoundingVolumes query after it.
    EXPECT_EQ(host.meshFace.calls("getBoundingVolumes"), 1);
}

TEST_F(FaceRecordsTest, AFaceOfAVolumeTakesTheVolumesBoundingVolumes)
{
    // The face's own sphere has a size the volume does not use, so an answer taken from the wrong
    // source would show as one entry of 2.0 instead of 0.25 and 0.75.
    serveSpheres(host.meshFace, {2.0});
    serveSpheres(host.meshVolume, {0.25, 0.75});
    use(ReferenceGeometry::boxVolume());
    // The volume is made before its face is fetched; the queryNumVolumes check below confirms that
    // the face knows it.
    IMeshVolume* volume = factory().getMeshVolume(model.volumes()[0].id, 0);
    ASSERT_NE(volume, nullptr);
    IMeshFace* f = factory().getMeshSurface(model.volumes()[0].faces[0], 0, 0);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->queryNumVolumes(), 1);
    std::vector<qorBoundingVolumeData> volumes;
    EXPECT_EQ(f->getBoundingVolumes(volumes), 2);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_DOUBLE_EQ(volumes[0].m_dSize, 0.25);
    EXPECT_EQ(host.meshFace.calls("getBoundingVolumes"), 0);
}

// The record a weld edge files in its face: the edge, the face and the
// host's int and value of that face's entry; nothing else is kept.
TEST_F(FaceRecordsTest, AWeldEdgeFilesItsRecordInItsFace)
{
    // A row of the same edge for another face comes first. Taking the first row without matching
    // the face would give 7 and 9.0 rather than 4 and 0.5.
    attributes.addWeldRow(202, 999, 1, 7, 9.0, 0.3);
    attributes.addWeldRow(202, kFace, 1, 4, 0.5, 0.3);
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    IMeshEdge* e = factory().getMeshEdge(202);
    ASSERT_NE(e, nullptr);
    e->loadFaceUseRecords();

    ASSERT_EQ(f->queryNumEdgeRecords(), 1);
    MeshFaceEdgeRecord record;
    ASSERT_EQ(f->getEdgeRecords(&record), 1);
    EXPECT_EQ(record.key, 202);
    EXPECT_EQ(record.faceTag, kFace);
    EXPECT_EQ(record.value, 0);
    EXPECT_DOUBLE_EQ(record.valuesA[0], 0.0);
    // The host's value lands in the second slot of valuesA; the first stays zero.
    EXPECT_DOUBLE_EQ(record.valuesA[1], 0.5);
    EXPECT_EQ(record.ints[0], 4);
    // The records can be loaded once per edge here: a repeated call throws an int.
    EXPECT_THROW(e->loadFaceUseRecords(), int);
}

TEST_F(FaceRecordsTest, EdgeRecordsKeepTheirFieldsUpToOnePerEdge)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    // Five records with keys 201 to 205 are offered to a face of four edges, so the last one, key
    // 205, is dropped.
    for (int k = 0; k < 5; ++k) {
        MeshFaceEdgeRecord record;
        record.key = 201 + k;
        record.faceTag = 77;
        record.value = 10 + k;
        record.flag = 1;
        record.valuesA[0] = 1.5;
        record.valuesA[1] = 2.5;
        record.ints[0] = 3;
        record.ints[1] = 4;
        record.valuesB[0] = 5.0;
        f->storeEdgeRecord(record);
    }
    ASSERT_EQ(f->queryNumEdgeRecords(), 4);  // the square has four edges
    std::vector<MeshFaceEdgeRecord> records(4);
    ASSERT_EQ(f->getEdgeRecords(records.data()), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const MeshFaceEdgeRecord& r = records[static_cast<size_t>(k)];
        EXPECT_EQ(r.key, 201 + k);
        // The tag 77 passed in is replaced by the face's own id. Likewise flag, the second int and
        // valuesB come back as zero although they were set.
        EXPECT_EQ(r.faceTag, kFace);
        EXPECT_EQ(r.value, 10 + k);
        EXPECT_EQ(r.flag, 0);
        EXPECT_DOUBLE_EQ(r.valuesA[0], 1.5);
        EXPECT_DOUBLE_EQ(r.valuesA[1], 2.5);
        EXPECT_EQ(r.ints[0], 3);
        EXPECT_EQ(r.ints[1], 0);
        EXPECT_DOUBLE_EQ(r.valuesB[0], 0.0);
    }
}

TEST_F(FaceRecordsTest, AShaperEntryKeepsItsFirstRecord)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    const double point[3] = {1, 2, 3};
    const MeshFacePair frame[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    EXPECT_EQ(f->addShaperEntry(5, {0.5, 0.25}, point, frame), 0);
    const double other[3] = {9, 9, 9};
    // Key 5 is taken, so the call returns 1 and leaves the first point, value and frame as they
    // were.
    EXPECT_EQ(f->addShaperEntry(5, {9.0, 9.0}, other, nullptr), 1);
    EXPECT_EQ(f->queryNumShaperEntries(), 1);

    MeshFacePair value;
    double at[3] = {0, 0, 0};
    ASSERT_EQ(f->getShaperEntryPoints(5, &value, at), 0);
    EXPECT_DOUBLE_EQ(value.first, 0.5);
    EXPECT_DOUBLE_EQ(value.second, 0.25);
    EXPECT_DOUBLE_EQ(at[2], 3.0);
    MeshFacePair got[4];
    ASSERT_EQ(f->getShaperEntryFrame(5, got), 0);
    EXPECT_DOUBLE_EQ(got[3].second, 8.0);
    // No vectors were given to addShaperEntry, yet the query succeeds for an existing key.
    ASSERT_EQ(f->getShaperEntryVectors(5, got), 0);
    for (const MeshFacePair& v : got)
        EXPECT_EQ(v.first + v.second, 0.0);
}

TEST_F(FaceRecordsTest, TheAddedEdgeMapIsReplacedWhole)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    f->setAddedEdgeMap({{1, factory().getMeshEdge(201)}, {2, factory().getMeshEdge(202)}});
    f->setAddedEdgeMap({{3, factory().getMeshEdge(203)}});
    const MeshFaceAddedEdgeMap& map = f->getAddedEdgeMap();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(3), factory().getMeshEdge(203));
    // Passes the face's own map back to it; the entry must survive even when the argument is the
    // stored map itself.
    f->setAddedEdgeMap(f->getAddedEdgeMap());
    EXPECT_EQ(f->getAddedEdgeMap().size(), 1u);
}

TEST_F(FaceRecordsTest, AFaceHasWeldRowsWhenAnEdgeIsAWeldEdge)
{
    IMeshFace* plain = face();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasWeldRows());
    // The weld row is added after the restart and before the second face is made; the first face
    // is not used again.
    restart();
    attributes.addWeldRow(203, kFace, 0, 2, 0.5, 0.3);
    IMeshFace* welded = face();
    ASSERT_NE(welded, nullptr);
    EXPECT_TRUE(welded->hasWeldRows());
}

// Mapped sides: the square's four edges as the sides of its loop.  They are
// complete once every side carries a mesh; the cache decides whether the
// answer is computed again.
TEST_F(FaceRecordsTest, MappedSidesAreCompleteWhenEverySideIsMeshed)
{
    struct Case {
        const char* name;
        int cache;
        int beforeMeshing;
        int afterMeshing;
    };
    // With -1 the sides are examined on each query, so the answer goes from 0 to 1 after meshing.
    // With -2 the first answer, 0, is kept and meshing no longer changes it. With 0 or 1 that
    // value is returned whatever the sides carry.
    const Case cases[] = {
        {"computed every time", -1, 0, 1},
        {"computed once", -2, 0, 0},
        {"cached yes", 1, 1, 1},
        {"cached no", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* f = face();
        ASSERT_NE(f, nullptr);
        IMeshLoop* loop = loopsOf(f).at(0);
        std::vector<ISuperMeshEdge*> sides;
        for (IMeshEdge* e : edgesOf(loop))
            sides.push_back(factory().createSuperMeshEdge(1, &e, f));
        ASSERT_EQ(sides.size(), 4u);
        // Only a pointer is passed, with no length, so the check for four sides above matters.
        loop->setSides(sides.data());
        f->setCompleteMapSidesState(c.cache);
        EXPECT_EQ(f->hasCompleteMapSides(), c.beforeMeshing);
        // Nodes are placed between the two queries; this does not reset the cached state, as the
        // -2 case shows.
        qorhost::placeBoundaryNodes(f, model);
        EXPECT_EQ(f->hasCompleteMapSides(), c.afterMeshing);
    }
}

TEST_F(FaceRecordsTest, AFaceWithoutMappedSidesIsNotComplete)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    // The boundary is meshed but the loop was given no sides, so a mesh alone does not make the
    // answer 1.
    qorhost::placeBoundaryNodes(f, model);
    EXPECT_EQ(f->hasCompleteMapSides(), 0);
}

}  // namespace
