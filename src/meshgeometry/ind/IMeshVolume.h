// A mesh volume.  queryId is the workspace id, queryAppId the host id of its
// geometry volume.
#ifndef IMESHVOLUME_H
#define IMESHVOLUME_H

#include <vector>

#include "qor/qor_values.h"
#include "qor_error.h"

class IMeshEdge;
class IMeshFace;

class IMeshVolume {
public:
    virtual ~IMeshVolume() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;

    // The mesh volumes are not in this build yet: until they are, these fail
    // with code 3.  The volume's bounding faces: their number, and a copy
    // into out (answers the number).
    virtual int queryNumFaces() const { QOR_NOT_YET_BUILT(); }
    virtual int getFaces(IMeshFace** /*out*/) const { QOR_NOT_YET_BUILT(); }
    // The faces a sweep of the volume begins at: their number, and a copy
    // into out (fail with code 3 until the mesh volumes are built).
    virtual int queryNumSourceFaces() const { QOR_NOT_YET_BUILT(); }
    virtual int querySourceFaces(IMeshFace** /*out*/) const { QOR_NOT_YET_BUILT(); }
    // The repair edges of a repair volume (none for any other volume): their
    // number, and a copy into out.
    virtual int queryNumRepairEdges() const { return 0; }
    virtual int queryRepairEdges(IMeshEdge** /*out*/) const { return 0; }
    // The volume's element-size reduction factor and how often it was
    // applied (fail with code 3 until the mesh volumes are built).
    virtual double queryElemSizeReductionFactor() const { QOR_NOT_YET_BUILT(); }
    virtual int queryElemSizeReductionCount() const { QOR_NOT_YET_BUILT(); }
    // Copies the volume's bounding-volume controls into out; answers their
    // number (fails with code 3 until the mesh volumes are built).
    virtual int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) { QOR_NOT_YET_BUILT(); }
};

#endif
