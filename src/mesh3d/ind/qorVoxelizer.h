// The voxel mesher singleton: host bodies (tessellations or geometry
// volumes) become a voxel mesh of hexahedra, pyramids and tetrahedra over an
// axis-parallel domain, through an octree of the CAE utilities layer.
#ifndef QOR_QORVOXELIZER_H
#define QOR_QORVOXELIZER_H

#include <vector>

#include "CaeUtils_BoundingBox.h"
#include "CaeUtils_Tesselation.h"

namespace TYX::CaeQor {
class IVoxelizerSupport;
class VoxelMesh;
}  // namespace TYX::CaeQor

namespace TYX::CaeUtils {
class IOctree;
}

enum qor_Te_VOXELIZER_ErrorType : int {
    QOR_VOXELIZER_BODY_NOT_ADDED = 309,
};

class qorVoxelizer {
public:
    static qorVoxelizer* getInstance();
    static void deleteInstance();

    virtual ~qorVoxelizer();
    qorVoxelizer(const qorVoxelizer&) = delete;
    qorVoxelizer& operator=(const qorVoxelizer&) = delete;

    // Fills the host's voxel mesh; 0, 27 on abort, 309 when a body cannot be
    // added, 1 for a bad support object, a bad grid or an unknown failure.
    virtual int voxelize(TYX::CaeQor::VoxelMesh* mesh);

    // What the last run found: every body within the volume deviation
    // limit, every exact volume known, the export mode used (-1 bodies only,
    // -2 with the outer cells; 0 before an export).
    bool lastRunAllPass() const { return m_bLastAllPass; }
    bool lastRunAllExact() const { return m_bLastAllExact; }
    int lastExportMode() const { return m_iLastExportMode; }

protected:
    qorVoxelizer() = default;

private:

    void reportInputParameters();
    void createTessellations();
    void computeDomainBox(TYX::CaeUtils::BoundingBox& box);
    int buildVoxelMesh(TYX::CaeQor::VoxelMesh* mesh);
    void formatOutputMesh(TYX::CaeQor::VoxelMesh* mesh);
    void dropRunData();

    TYX::CaeQor::IVoxelizerSupport* m_pzSupport = nullptr;
    std::vector<TYX::CaeUtils::Tesselation> m_zTessellations;
    TYX::CaeUtils::IOctree* m_pzOctree = nullptr;
    bool m_bLastAllPass = false;
    bool m_bLastAllExact = false;
    int m_iLastExportMode = 0;
};

#endif
