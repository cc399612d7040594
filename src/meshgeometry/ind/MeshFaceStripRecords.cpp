// Strip records of narrow strip faces, on real and virtual faces alike: a
// stored record carries the face's host id and the present flag; the band
// width and row count are the caller's.
#include "AMeshSurface.h"
#include "CMeshVirtualFace.h"

namespace {

void appendStripRecord(std::vector<MeshFaceStripRecord>& records, int faceId, const MeshFaceStripRecord& record)
{
    MeshFaceStripRecord stored;
    stored.faceId = faceId;
    stored.present = 1;
    stored.bandWidth = record.bandWidth;
    stored.rows = record.rows;
    records.push_back(stored);
}

int firstStripRecord(const std::vector<MeshFaceStripRecord>& records, MeshFaceStripRecord* out)
{
    if (records.empty())
        return 0;
    if (out != nullptr)
        *out = records.front();
    return 1;
}

}  // namespace

void AMeshSurface::addStripRecord(const MeshFaceStripRecord& record)
{
    appendStripRecord(m_zStripRecords, queryAppId(), record);
}

int AMeshSurface::getStripRecord(MeshFaceStripRecord* out) { return firstStripRecord(m_zStripRecords, out); }

void CMeshVirtualFace::addStripRecord(const MeshFaceStripRecord& record)
{
    appendStripRecord(m_zStripRecords, queryAppId(), record);
}

int CMeshVirtualFace::getStripRecord(MeshFaceStripRecord* out) { return firstStripRecord(m_zStripRecords, out); }
