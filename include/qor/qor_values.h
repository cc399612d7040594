// Value types exchanged with the host by value: facet tessellations, voxel
// meshes and bounding-volume mesh controls.  Each owns its contents: copying
// copies, moving takes over.  C++ only.
#ifndef QOR_VALUES_H
#define QOR_VALUES_H

#include <cstdint>
#include <vector>

#include "qor/qor_export.h"

namespace TYX::CaeQor {

// Triangular facets over a node array.
struct QOR_API Tessellation {
    std::vector<int32_t> m_zFacetValues;  // optional per-facet values of the producer
    std::vector<double> m_zNodes;         // x, y, z per node
    std::vector<int32_t> m_zFacets;       // three node indices per facet, from 0

    Tessellation();
    Tessellation(const Tessellation&);
    Tessellation(Tessellation&&) noexcept;
    Tessellation& operator=(const Tessellation&);
    Tessellation& operator=(Tessellation&&) noexcept;
    ~Tessellation();

    uint32_t GetNumberOfNodes() const;
    uint32_t GetNumberOfFacets() const;
    // Addresses of the coordinates of the three nodes of facet i (i below
    // GetNumberOfFacets; valid until the node array changes).
    void GetFacet(uint32_t i, const double* corners[3]) const;
};

// Result of voxel meshing.
class QOR_API VoxelMesh {
public:
    VoxelMesh();
    VoxelMesh(const VoxelMesh&);
    VoxelMesh(VoxelMesh&&) noexcept;
    VoxelMesh& operator=(const VoxelMesh&);
    VoxelMesh& operator=(VoxelMesh&&) noexcept;
    virtual ~VoxelMesh();

    // Empties every array, keeping its storage.
    virtual void Clear();

    uint32_t QueryNumberOfNodes() const;
    uint32_t QueryNumberOfHexas() const;
    uint32_t QueryNumberOfPyras() const;
    uint32_t QueryNumberOfTetras() const;

    std::vector<double> m_zNodes;        // x, y, z per node
    std::vector<int32_t> m_zHexas;       // 8 node indices per hexahedron
    std::vector<int32_t> m_zPyras;       // 5 per pyramid
    std::vector<int32_t> m_zTetras;      // 4 per tetrahedron
    std::vector<int32_t> m_zHexaTags;    // one per hexahedron
    std::vector<int32_t> m_zPyraTags;
    std::vector<int32_t> m_zTetraTags;
    std::vector<uint64_t> m_zHexaData;   // one 8-byte value per hexahedron
    std::vector<uint64_t> m_zPyraData;
    std::vector<uint64_t> m_zTetraData;
};

enum qorBvShapeType : int32_t {
    qorBvShapeBox = 0,
    qorBvShapeCylinder = 1,
    qorBvShapeSphere = 2,
};

// Shape of a bounding-volume control.  Equality and order use the absolute
// tolerance 1e-12 on every value; shapes of different types order by type.
struct QOR_API qorIBvShape {
    virtual qorBvShapeType GetType() const = 0;
    // A new copy, owned by the caller (delete through this base).
    virtual qorIBvShape* clone() const = 0;
    virtual ~qorIBvShape();
    virtual bool operator==(const qorIBvShape& other) const = 0;
    virtual bool operator<(const qorIBvShape& other) const = 0;
};

// A box given by one corner and the three corners joined to it by edges.
class QOR_API qorBvBox : public qorIBvShape {
public:
    qorBvBox();
    qorBvBox(const qorBvBox& other);
    qorBvBox& operator=(const qorBvBox& other);
    ~qorBvBox() override;

    qorBvShapeType GetType() const override;
    qorIBvShape* clone() const override;
    bool operator==(const qorIBvShape& other) const override;
    bool operator<(const qorIBvShape& other) const override;
    bool operator==(const qorBvBox& other) const;
    bool operator<(const qorBvBox& other) const;

    double m_adCorner[3];    // the corner O
    double m_adEdgeEnds[3][3];  // the corners E, F, G joined to O

private:
    void init(const qorBvBox& other);
};

// A cylinder given by its axis end points and radius.
class QOR_API qorBvCylinder : public qorIBvShape {
public:
    qorBvCylinder();
    qorBvCylinder(const qorBvCylinder& other);
    qorBvCylinder& operator=(const qorBvCylinder& other);
    ~qorBvCylinder() override;

    qorBvShapeType GetType() const override;
    qorIBvShape* clone() const override;
    bool operator==(const qorIBvShape& other) const override;
    bool operator<(const qorIBvShape& other) const override;
    bool operator==(const qorBvCylinder& other) const;
    bool operator<(const qorBvCylinder& other) const;

    double m_adStart[3];
    double m_adEnd[3];
    double m_dRadius;

private:
    void init(const qorBvCylinder& other);
};

class QOR_API qorBvSphere : public qorIBvShape {
public:
    qorBvSphere();
    qorBvSphere(const qorBvSphere& other);
    qorBvSphere& operator=(const qorBvSphere& other);
    ~qorBvSphere() override;

    qorBvShapeType GetType() const override;
    qorIBvShape* clone() const override;
    bool operator==(const qorIBvShape& other) const override;
    bool operator<(const qorIBvShape& other) const override;
    bool operator==(const qorBvSphere& other) const;
    bool operator<(const qorBvSphere& other) const;

    double m_adCentre[3];
    double m_dRadius;

private:
    void init(const qorBvSphere& other);
};

// A bounding-volume mesh control: the element size asked for inside its
// shape.  The record owns its shape.
struct QOR_API qorBoundingVolumeData {
    bool m_bNotInVolumes;      // true: the control is not applied to volume interiors
    double m_dSize;
    qorIBvShape* m_pzShape;    // owned
    uint32_t m_uNumber;        // compared last

    qorBoundingVolumeData();
    // Takes ownership of the shape.
    qorBoundingVolumeData(qorIBvShape* shape, double size, bool notInVolumes, uint32_t number);
    qorBoundingVolumeData(const qorBoundingVolumeData& other);
    qorBoundingVolumeData(qorBoundingVolumeData&& other) noexcept;
    qorBoundingVolumeData& operator=(const qorBoundingVolumeData& other);
    qorBoundingVolumeData& operator=(qorBoundingVolumeData&& other) noexcept;
    ~qorBoundingVolumeData();

    bool operator==(const qorBoundingVolumeData& other) const;
    // By size (exact), then flag, then shape, then number.
    bool operator<(const qorBoundingVolumeData& other) const;
};

}  // namespace TYX::CaeQor

#endif
