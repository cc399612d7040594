// Octree voxel grids of the CAE utilities layer: an axis-parallel domain cut
// into root cells, refined where bodies are, each leaf given to the body that
// fills most of it, exported as hexahedra (and, made conformal, pyramids and
// tetrahedra).
#ifndef QOR_CAEUTILS_OCTREE_H
#define QOR_CAEUTILS_OCTREE_H

#include <vector>

#include "CaeUtils_BoundingBox.h"

namespace TYX::CaeUtils {
class Tesselation;
}

// A body handed to the octree: its number (1, 2, ... in the order added),
// whether it is a sheet (a surface of the given thickness), its closed
// surface (or the sheet's mid-surface), and a flag kept for the caller.
struct qorVoxelBodyRecord {
    int number = 0;
    int isSheet = 0;
    TYX::CaeUtils::Tesselation* tessellation = nullptr;
    double sheetThickness = 0.0;
    bool active = true;
};

namespace TYX::CaeUtils {

// What exportMesh hands back: node coordinates (x, y, z each), the corner
// indices of the hexahedra (8 each: bottom face counter-clockwise seen from
// the top, then the top face), pyramids (5, apex last, base counter-clockwise
// seen from the apex) and tetrahedra (4, the first three counter-clockwise
// seen from the fourth), and the body number of every element (0 for cells
// of no body).
struct OctreeExport {
    std::vector<double> nodes;
    std::vector<int> hexas;
    std::vector<int> pyras;
    std::vector<int> tetras;
    std::vector<int> hexaBodies;
    std::vector<int> pyraBodies;
    std::vector<int> tetraBodies;
};

class IOctree {
public:
    virtual ~IOctree() = default;
    // Refines the cells that meet the body (its surface; with
    // refineInsideSolids also its inside) down to the first halving of the
    // root cell size that is not above elementSize, keeps neighbouring leaves
    // within one level of each other, and measures the body's volume
    // fraction in every leaf by sampling it on a grid of spacing
    // targetVfResolution (at most 16 samples per axis; 8 when the
    // resolution is not positive).  computedVolume receives the body's
    // volume so measured, clippedVolume the part of it in leaves where the
    // fraction is not above lowerFilterOnVf.  Non-zero when the body cannot
    // be added: 1 no usable surface or it lies outside the domain, 2 the
    // refinement would exceed the cell budget.
    virtual int addBody(qorVoxelBodyRecord* body, double elementSize, bool refineInsideSolids,
                        double targetVfResolution, double lowerFilterOnVf, double* computedVolume,
                        double* clippedVolume) = 0;
    // The export splits every leaf that meets finer leaves into pyramids
    // from its faces to its centre (four on a face whose neighbour is split,
    // tetrahedra over the triangles of a face that carries a node on an
    // edge), so no node hangs.
    virtual void makeConformal() = 0;
    // mode -1: the leaves of the bodies; -2: every leaf (outer leaves with
    // body number 0).  With filterHanging a body leaf that shares no face
    // with a leaf of its body goes to the body most of its face neighbours
    // belong to.  values receive per element the volume fraction of its
    // body in its leaf (0 for outer leaves).  Other modes export nothing.
    virtual void exportMesh(OctreeExport& out, int mode, bool filterHanging, std::vector<double>& hexaValues,
                            std::vector<double>& pyraValues, std::vector<double>& tetraValues) = 0;
    // The number of leaves and the finest leaf level.
    virtual long long numberOfLeaves() const = 0;
    virtual int finestLevel() const = 0;
    // Volume of the leaves given to bodies; clipped receives the volume the
    // bodies lose to their lower filters.
    virtual double computeVolume(double* clipped) = 0;
};

// A new octree over the box with the given root cells per axis (each at
// least 1).  Throws std::invalid_argument for an empty or flat box, a count
// below 1, or more root cells than the cell budget allows.
IOctree* MakeOctree(const BoundingBox& domain, int nx, int ny, int nz);

// Largest number of cells an octree may hold.
long long OctreeCellBudget();

}  // namespace TYX::CaeUtils

#endif
