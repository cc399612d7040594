/*
 * Turns per-id tables into the answers of a host's mesh-edge, mesh-vertex, mesh-face and
 * repair-volume supports. install() assigns one lambda per query, and each lambda looks the id up
 * when it is called, so edits to a table show in later answers. The face-size and repair-volume
 * hooks differ in one point: whether they are set at all is decided once, during install().
 * Answers with several parts go out through caller-supplied pointers or arrays, with the return
 * value as status or count.
 */
#include "ReferenceMeshAttributes.h"

#include <cstddef>
#include <cstring>

#include "ReferenceHost.h"

namespace qorhost {

// The host copies its record into the library's edge density record.
static_assert(sizeof(HostMeshControl) == sizeof(QOR_TzEdgeDensityData));
// Equal sizes alone would let members trade places unnoticed, so the offsets are checked too; the
// memcpy in the mesh-control hook depends on both.
static_assert(offsetof(HostMeshControl, value) == offsetof(QOR_TzEdgeDensityData, value1));
static_assert(offsetof(HostMeshControl, extra) == offsetof(QOR_TzEdgeDensityData, value2));

namespace {

// Returns a pointer so that a missing id (null) stays distinct from a stored zero. It uses find,
// which adds no entry for an unknown id, and the pointer lasts only as long as that entry stays in
// the map.
template <class Map>
const typename Map::mapped_type* lookup(const Map& map, int id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void ReferenceMeshAttributes::install(ReferenceHost& host) const
{
    // The hooks hold this address, not a copy of the tables. A copied or moved-to object therefore
    // answers nothing until its own install() is called.
    const ReferenceMeshAttributes* self = this;
    HostMeshEdgeSupport& edge = host.meshEdge;
    edge.on_queryMeshControl = [self](int id, void* record) {
        const HostMeshControl* control = lookup(self->edgeMeshControls, id);
        if (!control)
            return false;
        // A null record still gets the true answer, so a caller can ask whether a control exists
        // without receiving it.
        if (record)
            std::memcpy(record, control, sizeof(HostMeshControl));
        return true;
    };
    edge.on_queryElementOrder = [self](int id) {
        const int* order = lookup(self->edgeElementOrders, id);
        return order ? *order : 0;
    };
    edge.on_hasFrozenMesh = [self](int id) { return self->frozenEdges.count(id) != 0; };
    edge.on_isTinyEdgeCollapsible = [self](int id) {
        const int* value = lookup(self->edgeCollapsible, id);
        return value ? *value : 0;
    };
    // For an unlisted edge both outputs keep the caller's values, so they mean something only
    // after a true return. The last argument is ignored.
    edge.on_queryMatchEdge = [self](int id, int* match, bool* flag, void*) {
        const auto* entry = lookup(self->matchEdges, id);
        if (!entry)
            return false;
        *match = entry->first;
        *flag = entry->second;
        return true;
    };
    edge.on_queryPairedEdge = [self](int id, int* paired, bool* flag) {
        const auto* entry = lookup(self->pairedEdges, id);
        if (!entry)
            return false;
        *paired = entry->first;
        *flag = entry->second;
        return true;
    };
    edge.on_queryNumBoundingVolumes = [self](int id) {
        const auto* spheres = lookup(self->edgeBoundingSpheres, id);
        return spheres ? static_cast<int>(spheres->size()) : 0;
    };
    // Each row must hold five numbers: {0.5, 1, 2, 3, 4} gives a sphere of radius 4 about (1, 2,
    // 3) whose record carries the size 0.5. The caller's array needs room for the count that
    // on_queryNumBoundingVolumes reports. Every call allocates new shapes, and the hook keeps no
    // pointer to them after handing them to the records.
    edge.on_getBoundingVolumes = [self](int id, qorBoundingVolumeData* records) {
        const auto* spheres = lookup(self->edgeBoundingSpheres, id);
        if (!spheres)
            return 0;
        int n = 0;
        for (const std::vector<double>& s : *spheres) {
            auto* shape = new qorBvSphere();
            shape->m_adCentre[0] = s[1];
            shape->m_adCentre[1] = s[2];
            shape->m_adCentre[2] = s[3];
            shape->m_dRadius = s[4];
            records[n++] = qorBoundingVolumeData(shape, s[0], false, 0);
        }
        return n;
    };
    // Weld rows: the edge's face records are its entries, its size the reach.
    edge.on_hasElementSize = [self](int id) { return self->edgeWeldRows.count(id) != 0; };
    // This count sizes the arrays for the four getters below. They walk the entries in the same
    // order, so index i in faces, flags, ints and values describes one weld row. Entries {7, 1, 2,
    // 3.5} and {9, 2, 2, 4.0} give faces 7, 9, flags 1, 2, ints 2, 2 and values 3.5, 4.0.
    edge.on_queryNumFaceRecords = [self](int id) {
        const HostWeldRows* rows = lookup(self->edgeWeldRows, id);
        return rows ? static_cast<int>(rows->entries.size()) : 0;
    };
    edge.on_getFaceRecordFaces = [self](int id, int* faces) {
        const HostWeldRows* rows = lookup(self->edgeWeldRows, id);
        if (!rows)
            return 0;
        for (size_t i = 0; i < rows->entries.size(); ++i)
            faces[i] = rows->entries[i].face;
        return static_cast<int>(rows->entries.size());
    };
    edge.on_getFaceRecordFlags = [self](int id, unsigned char* flags) {
        const HostWeldRows* rows = lookup(self->edgeWeldRows, id);
        if (!rows)
            return 0;
        // The narrowing to a byte loses nothing for the sides in use, 0 to 2.
        for (size_t i = 0; i < rows->entries.size(); ++i)
            flags[i] = static_cast<unsigned char>(rows->entries[i].side);
        return static_cast<int>(rows->entries.size());
    };
    edge.on_getFaceRecordInts = [self](int id, int* values) {
        const HostWeldRows* rows = lookup(self->edgeWeldRows, id);
        if (!rows)
            return 0;
        for (size_t i = 0; i < rows->entries.size(); ++i)
            values[i] = rows->entries[i].elements;
        return static_cast<int>(rows->entries.size());
    };
    edge.on_getFaceRecordValues = [self](int id, double* values) {
        const HostWeldRows* rows = lookup(self->edgeWeldRows, id);
        if (!rows)
            return 0;
        for (size_t i = 0; i < rows->entries.size(); ++i)
            values[i] = rows->entries[i].width;
        return static_cast<int>(rows->entries.size());
    };
    edge.on_queryElementSize = [self](int id) {
        const HostWeldRows* rows = lookup(self->edgeWeldRows, id);
        return rows ? rows->reach : 0.0;
    };

    HostMeshVertexSupport& vertex = host.meshVertex;
    // The return value is 0 for listed and unlisted vertices alike; a missing entry shows only as
    // -1.0 in both sizes.
    vertex.on_querySize = [self](int id, double* size, double* second) {
        const auto* entry = lookup(self->vertexSizes, id);
        if (size)
            *size = entry ? entry->first : -1.0;
        if (second)
            *second = entry ? entry->second : -1.0;
        return 0;
    };
    vertex.on_hasFrozenNode = [self](int id) { return self->frozenVertices.count(id) != 0; };
    // Here the status does tell: 0 with the label, or -1 with the label set to -1. Labels are kept
    // apart from frozenVertices, so a vertex can be reported as frozen and still have no label.
    vertex.on_queryFrozenNodeLabel = [self](int id, int* label) {
        const int* value = lookup(self->frozenNodeLabels, id);
        if (label)
            *label = value ? *value : -1;
        return value ? 0 : -1;
    };

    // The test runs once, so at least one face value must be present before install(); values
    // added to a non-empty table afterwards are found as usual.
    if (!faceSizeValues.empty()) {
        host.meshFace.on_queryOverrideSize = [self](int id, double* size) {
            const double* value = lookup(self->faceSizeValues, id);
            // The size is written only for a listed face, while the return value reports the entry
            // even if size is null.
            if (value && size)
                *size = *value;
            return value != nullptr;
        };
    }

    // As with the face sizes, an empty table leaves the host's existing repair-volume hooks in
    // place, and filling it later does not set them.
    if (!repairVolumes.empty()) {
        HostRepairVolumeSupport& repair = host.repairVolume;
        repair.on_queryElementShape = [self](int id) {
            const HostRepairVolume* volume = lookup(self->repairVolumes, id);
            return volume ? volume->shape : -1;
        };
        repair.on_querySweepType = [self](int id) {
            const HostRepairVolume* volume = lookup(self->repairVolumes, id);
            return volume ? volume->sweepType : -1;
        };
        repair.on_queryElementOrder = [self](int id) {
            const HostRepairVolume* volume = lookup(self->repairVolumes, id);
            return volume ? volume->order : -1;
        };
        // Success means the volume is listed, not that its size is usable: a stored size of 0.0 is
        // handed over with status 0.
        repair.on_queryElementSize = [self](int id, double* size) {
            const HostRepairVolume* volume = lookup(self->repairVolumes, id);
            if (!volume)
                return -1;
            if (size)
                *size = volume->size;
            return 0;
        };
        repair.on_queryNumLayers = [self](int id) {
            const HostRepairVolume* volume = lookup(self->repairVolumes, id);
            // A missing volume answers 0 here, not the -1 of the other queries, so it looks the
            // same as a listed volume with no layers.
            return volume ? volume->layers : 0;
        };
    }
}

ReferenceMeshAttributes::ReferenceMeshAttributes() = default;
ReferenceMeshAttributes::ReferenceMeshAttributes(const ReferenceMeshAttributes&) = default;
ReferenceMeshAttributes::ReferenceMeshAttributes(ReferenceMeshAttributes&&) noexcept = default;
// Assigning to an object that is already installed changes its host's answers at once, because the
// hooks read the tables at the same address.
ReferenceMeshAttributes& ReferenceMeshAttributes::operator=(const ReferenceMeshAttributes&) = default;
ReferenceMeshAttributes& ReferenceMeshAttributes::operator=(ReferenceMeshAttributes&&) noexcept = default;
ReferenceMeshAttributes::~ReferenceMeshAttributes() = default;

}  // namespace qorhost
