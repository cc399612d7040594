// The exported value types of qor_values.h.
#include "qor/qor_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TYX::CaeQor {

namespace {

// An absolute tolerance, not scaled by the size of the coordinates.
constexpr double kShapeTolerance = 1e-12;

// Equality of coordinates within the tolerance (inclusive).
bool sameValues(const double* a, const double* b, int n)
{
    // Components are tested one by one, not as a distance between points.
    for (int i = 0; i < n; ++i)
        if (std::fabs(a[i] - b[i]) > kShapeTolerance)
            return false;
    return true;
}

// Lexicographic order with the tolerance: -1 less, 1 greater, 0 matching.
int compareValues(const double* a, const double* b, int n)
{
    // The first component that differs by more than the tolerance decides. For {1, 5} against {1 +
    // 1e-13, 4} the first pair matches and the second gives 1.
    for (int i = 0; i < n; ++i) {
        if (a[i] < b[i] - kShapeTolerance)
            return -1;
        if (a[i] > b[i] + kShapeTolerance)
            return 1;
    }
    return 0;
}

}  // namespace

// --- Tessellation

Tessellation::Tessellation() = default;
Tessellation::Tessellation(const Tessellation&) = default;
Tessellation::Tessellation(Tessellation&&) noexcept = default;
Tessellation& Tessellation::operator=(const Tessellation&) = default;
Tessellation& Tessellation::operator=(Tessellation&&) noexcept = default;
Tessellation::~Tessellation() = default;

uint32_t Tessellation::GetNumberOfNodes() const
{
    // Three coordinates make a node, and the integer division drops an incomplete rest: 7 values
    // count as 2 nodes.
    return static_cast<uint32_t>(m_zNodes.size() / 3);
}

uint32_t Tessellation::GetNumberOfFacets() const
{
    return static_cast<uint32_t>(m_zFacets.size() / 3);
}

void Tessellation::GetFacet(uint32_t i, const double* corners[3]) const
{
    // The corners point into m_zNodes, so they are valid only until the node array changes or the
    // object goes. A facet entry of 2 selects the coordinates from offset 6. Neither i nor the
    // entries are range-checked. Widening to size_t before multiplying keeps 3 * i from wrapping
    // in 32 bits.
    for (int k = 0; k < 3; ++k)
        corners[k] = m_zNodes.data() + 3 * static_cast<size_t>(m_zFacets[3 * static_cast<size_t>(i) + k]);
}

// --- VoxelMesh

VoxelMesh::VoxelMesh() = default;
VoxelMesh::VoxelMesh(const VoxelMesh&) = default;
VoxelMesh& VoxelMesh::operator=(const VoxelMesh&) = default;
VoxelMesh::~VoxelMesh() = default;

VoxelMesh::VoxelMesh(VoxelMesh&& other) noexcept
    : m_zNodes(std::move(other.m_zNodes)),
      m_zHexas(std::move(other.m_zHexas)),
      m_zPyras(std::move(other.m_zPyras)),
      m_zTetras(std::move(other.m_zTetras)),
      m_zHexaTags(std::move(other.m_zHexaTags)),
      m_zPyraTags(std::move(other.m_zPyraTags)),
      m_zTetraTags(std::move(other.m_zTetraTags)),
      m_zHexaData(std::move(other.m_zHexaData)),
      m_zPyraData(std::move(other.m_zPyraData)),
      m_zTetraData(std::move(other.m_zTetraData))
{
    // Leaves the source a valid empty mesh, whatever state moving left its containers in. A new
    // member must be added to the list above, to the move assignment and to Clear.
    other.Clear();
}

VoxelMesh& VoxelMesh::operator=(VoxelMesh&& other) noexcept
{
    // Without this test a self-move would reach the Clear below and empty the mesh.
    if (this == &other)
        return *this;
    m_zNodes = std::move(other.m_zNodes);
    m_zHexas = std::move(other.m_zHexas);
    m_zPyras = std::move(other.m_zPyras);
    m_zTetras = std::move(other.m_zTetras);
    m_zHexaTags = std::move(other.m_zHexaTags);
    m_zPyraTags = std::move(other.m_zPyraTags);
    m_zTetraTags = std::move(other.m_zTetraTags);
    m_zHexaData = std::move(other.m_zHexaData);
    m_zPyraData = std::move(other.m_zPyraData);
    m_zTetraData = std::move(other.m_zTetraData);
    other.Clear();
    return *this;
}

void VoxelMesh::Clear()
{
    m_zNodes.clear();
    m_zHexas.clear();
    m_zPyras.clear();
    m_zTetras.clear();
    m_zHexaTags.clear();
    m_zPyraTags.clear();
    m_zTetraTags.clear();
    m_zHexaData.clear();
    m_zPyraData.clear();
    m_zTetraData.clear();
}

uint32_t VoxelMesh::QueryNumberOfNodes() const
{
    return static_cast<uint32_t>(m_zNodes.size() / 3);
}

uint32_t VoxelMesh::QueryNumberOfHexas() const
{
    // Eight entries describe one hexahedron, so 16 entries count as 2.
    return static_cast<uint32_t>(m_zHexas.size() / 8);
}

uint32_t VoxelMesh::QueryNumberOfPyras() const
{
    // Five entries describe one pyramid.
    return static_cast<uint32_t>(m_zPyras.size() / 5);
}

uint32_t VoxelMesh::QueryNumberOfTetras() const
{
    // Four entries describe one tetrahedron.
    return static_cast<uint32_t>(m_zTetras.size() / 4);
}

// --- Shapes

qorIBvShape::~qorIBvShape() = default;

// The default box is collapsed into the origin, so two default boxes compare equal.
qorBvBox::qorBvBox() : m_adCorner{0.0, 0.0, 0.0}, m_adEdgeEnds{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}} {}
qorBvBox::qorBvBox(const qorBvBox& other) : qorIBvShape()
{
    init(other);
}
qorBvBox& qorBvBox::operator=(const qorBvBox& other)
{
    init(other);
    return *this;
}
qorBvBox::~qorBvBox() = default;

void qorBvBox::init(const qorBvBox& other)
{
    // Copies the values only and allocates nothing, so copying a box cannot fail halfway.
    std::copy(other.m_adCorner, other.m_adCorner + 3, m_adCorner);
    for (int k = 0; k < 3; ++k)
        std::copy(other.m_adEdgeEnds[k], other.m_adEdgeEnds[k] + 3, m_adEdgeEnds[k]);
}

// The comparisons with qorIBvShape cast on the strength of this value, so a shape class has to
// return a type of its own.
qorBvShapeType qorBvBox::GetType() const
{
    return qorBvShapeBox;
}

qorIBvShape* qorBvBox::clone() const
{
    // The copy is allocated with new and belongs to the caller, who has to delete it.
    return new qorBvBox(*this);
}

bool qorBvBox::operator==(const qorBvBox& other) const
{
    // The three edge ends lie one after the other in memory and are compared as nine consecutive
    // doubles.
    return sameValues(m_adCorner, other.m_adCorner, 3) && sameValues(&m_adEdgeEnds[0][0], &other.m_adEdgeEnds[0][0], 9);
}

bool qorBvBox::operator<(const qorBvBox& other) const
{
    // The corner decides first; the edge ends count only when the corners match within the
    // tolerance.
    const int c = compareValues(m_adCorner, other.m_adCorner, 3);
    if (c != 0)
        return c < 0;
    return compareValues(&m_adEdgeEnds[0][0], &other.m_adEdgeEnds[0][0], 9) < 0;
}

bool qorBvBox::operator==(const qorIBvShape& other) const
{
    // The type test comes first and short-circuits, so the cast is reached only for another box.
    // The cast also selects the box overload, which keeps this operator from calling itself.
    return other.GetType() == GetType() && *this == static_cast<const qorBvBox&>(other);
}

bool qorBvBox::operator<(const qorIBvShape& other) const
{
    // Shapes of different types order by their type value, so a sorted mix is grouped by type.
    if (GetType() != other.GetType())
        return GetType() < other.GetType();
    return *this < static_cast<const qorBvBox&>(other);
}

qorBvCylinder::qorBvCylinder() : m_adStart{0.0, 0.0, 0.0}, m_adEnd{0.0, 0.0, 0.0}, m_dRadius(0.0) {}
qorBvCylinder::qorBvCylinder(const qorBvCylinder& other) : qorIBvShape()
{
    init(other);
}
qorBvCylinder& qorBvCylinder::operator=(const qorBvCylinder& other)
{
    init(other);
    return *this;
}
qorBvCylinder::~qorBvCylinder() = default;

void qorBvCylinder::init(const qorBvCylinder& other)
{
    std::copy(other.m_adStart, other.m_adStart + 3, m_adStart);
    std::copy(other.m_adEnd, other.m_adEnd + 3, m_adEnd);
    m_dRadius = other.m_dRadius;
}

qorBvShapeType qorBvCylinder::GetType() const
{
    return qorBvShapeCylinder;
}

qorIBvShape* qorBvCylinder::clone() const
{
    return new qorBvCylinder(*this);
}

bool qorBvCylinder::operator==(const qorBvCylinder& other) const
{
    // Start and end are compared in their given roles, so the same cylinder with its ends swapped
    // is a different one.
    return sameValues(m_adStart, other.m_adStart, 3) && sameValues(m_adEnd, other.m_adEnd, 3) &&
           std::fabs(m_dRadius - other.m_dRadius) < kShapeTolerance;
}

bool qorBvCylinder::operator<(const qorBvCylinder& other) const
{
    // The keys are start, end, radius; a later one is looked at only while the earlier ones match.
    // The radius goes through compareValues as an array of one to get the same tolerance.
    int c = compareValues(m_adStart, other.m_adStart, 3);
    if (c == 0)
        c = compareValues(m_adEnd, other.m_adEnd, 3);
    if (c == 0)
        c = compareValues(&m_dRadius, &other.m_dRadius, 1);
    return c < 0;
}

bool qorBvCylinder::operator==(const qorIBvShape& other) const
{
    return other.GetType() == GetType() && *this == static_cast<const qorBvCylinder&>(other);
}

bool qorBvCylinder::operator<(const qorIBvShape& other) const
{
    // Only shapes of one type reach the cast below; otherwise the type value decides.
    if (GetType() != other.GetType())
        return GetType() < other.GetType();
    return *this < static_cast<const qorBvCylinder&>(other);
}

qorBvSphere::qorBvSphere() : m_adCentre{0.0, 0.0, 0.0}, m_dRadius(0.0) {}
qorBvSphere::qorBvSphere(const qorBvSphere& other) : qorIBvShape()
{
    init(other);
}
qorBvSphere& qorBvSphere::operator=(const qorBvSphere& other)
{
    init(other);
    return *this;
}
qorBvSphere::~qorBvSphere() = default;

void qorBvSphere::init(const qorBvSphere& other)
{
    std::copy(other.m_adCentre, other.m_adCentre + 3, m_adCentre);
    m_dRadius = other.m_dRadius;
}

qorBvShapeType qorBvSphere::GetType() const
{
    return qorBvShapeSphere;
}

qorIBvShape* qorBvSphere::clone() const
{
    return new qorBvSphere(*this);
}

bool qorBvSphere::operator==(const qorBvSphere& other) const
{
    return sameValues(m_adCentre, other.m_adCentre, 3) && std::fabs(m_dRadius - other.m_dRadius) < kShapeTolerance;
}

bool qorBvSphere::operator<(const qorBvSphere& other) const
{
    // The centre decides first, and the radius only between spheres whose centres match.
    int c = compareValues(m_adCentre, other.m_adCentre, 3);
    if (c == 0)
        c = compareValues(&m_dRadius, &other.m_dRadius, 1);
    return c < 0;
}

bool qorBvSphere::operator==(const qorIBvShape& other) const
{
    // As with the other shapes, the type test guards the cast.
    return other.GetType() == GetType() && *this == static_cast<const qorBvSphere&>(other);
}

bool qorBvSphere::operator<(const qorIBvShape& other) const
{
    if (GetType() != other.GetType())
        return GetType() < other.GetType();
    return *this < static_cast<const qorBvSphere&>(other);
}

// --- qorBoundingVolumeData

qorBoundingVolumeData::qorBoundingVolumeData()
    : m_bNotInVolumes(false), m_dSize(0.0), m_pzShape(nullptr), m_uNumber(0)
{
}

// Takes ownership of the shape, which the destructor deletes. It must come from new and have no
// other owner; null stands for no shape.
qorBoundingVolumeData::qorBoundingVolumeData(qorIBvShape* shape, double size, bool notInVolumes, uint32_t number)
    : m_bNotInVolumes(notInVolumes), m_dSize(size), m_pzShape(shape), m_uNumber(number)
{
}

// The shape is cloned, not shared, because both records delete their own.
qorBoundingVolumeData::qorBoundingVolumeData(const qorBoundingVolumeData& other)
    : m_bNotInVolumes(other.m_bNotInVolumes),
      m_dSize(other.m_dSize),
      m_pzShape(other.m_pzShape ? other.m_pzShape->clone() : nullptr),
      m_uNumber(other.m_uNumber)
{
}

qorBoundingVolumeData::qorBoundingVolumeData(qorBoundingVolumeData&& other) noexcept
    : m_bNotInVolumes(other.m_bNotInVolumes), m_dSize(other.m_dSize), m_pzShape(other.m_pzShape), m_uNumber(other.m_uNumber)
{
    // Without this both records would delete the same shape.
    other.m_pzShape = nullptr;
}

qorBoundingVolumeData& qorBoundingVolumeData::operator=(const qorBoundingVolumeData& other)
{
    if (this == &other)
        return *this;
    // Cloning comes before deleting, so the record keeps its old shape and fields if the clone
    // throws.
    qorIBvShape* copy = other.m_pzShape ? other.m_pzShape->clone() : nullptr;
    delete m_pzShape;
    m_pzShape = copy;
    m_bNotInVolumes = other.m_bNotInVolumes;
    m_dSize = other.m_dSize;
    m_uNumber = other.m_uNumber;
    return *this;
}

qorBoundingVolumeData& qorBoundingVolumeData::operator=(qorBoundingVolumeData&& other) noexcept
{
    // A self-move would otherwise delete the shape and leave the record with null.
    if (this == &other)
        return *this;
    delete m_pzShape;
    m_pzShape = other.m_pzShape;
    other.m_pzShape = nullptr;
    m_bNotInVolumes = other.m_bNotInVolumes;
    m_dSize = other.m_dSize;
    m_uNumber = other.m_uNumber;
    return *this;
}

qorBoundingVolumeData::~qorBoundingVolumeData()
{
    // Deleting null does nothing, so a record without a shape needs no test.
    delete m_pzShape;
}

namespace {

// Records without a shape equal each other and order before shaped ones.
bool shapesEqual(const qorIBvShape* a, const qorIBvShape* b)
{
    // Reached when at least one is null; the result is true only when both are.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

}  // namespace

bool qorBoundingVolumeData::operator==(const qorBoundingVolumeData& other) const
{
    // Number and flag must match exactly, the size within the tolerance. The shape comparison
    // comes last and is skipped once a simpler field differs.
    return m_uNumber == other.m_uNumber && m_bNotInVolumes == other.m_bNotInVolumes &&
           std::fabs(m_dSize - other.m_dSize) <= kShapeTolerance && shapesEqual(m_pzShape, other.m_pzShape);
}

bool qorBoundingVolumeData::operator<(const qorBoundingVolumeData& other) const
{
    // The keys are size, flag, shape and then number. The number therefore counts only between
    // records whose shapes are equal.
    if (m_dSize != other.m_dSize)
        return m_dSize < other.m_dSize;
    // The flags differ here, so a false flag in this record means a true one in the other: false
    // orders first.
    if (m_bNotInVolumes != other.m_bNotInVolumes)
        return !m_bNotInVolumes;
    if (shapesEqual(m_pzShape, other.m_pzShape))
        return m_uNumber < other.m_uNumber;
    // Two null shapes have already counted as equal, so exactly one is null here, and that record
    // comes first.
    if (!m_pzShape || !other.m_pzShape)
        return !m_pzShape;
    return *m_pzShape < *other.m_pzShape;
}

}  // namespace TYX::CaeQor
