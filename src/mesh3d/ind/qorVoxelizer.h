// The voxel mesher singleton.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORVOXELIZER_H
#define QOR_QORVOXELIZER_H

namespace TYX::CaeQor {
class VoxelMesh;
}

class qorVoxelizer {
public:
    static qorVoxelizer* getInstance();
    static void deleteInstance();

    virtual ~qorVoxelizer() = default;
    // Fills the host's voxel mesh; 0 or an error code.
    virtual int voxelize(TYX::CaeQor::VoxelMesh* mesh) = 0;
};

#endif
