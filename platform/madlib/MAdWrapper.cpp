/*
 * Wraps the MAdLib library in owning holders: a mesh is built over a model, its entities get
 * running tags, and an adapter then splits edges and moves vertices under the registered size
 * fields. The adapter reports each operation through callbacks. One of them hands a split's new
 * vertex back to the split call, and the other numbers regions from the counter that region
 * creation also uses, so ids keep running across both. Raw pointers to the mesh and the adapter
 * serve as callback data, so the mesh must outlive its adapter. The message writers and the prefix
 * are process-wide state, separate from these objects.
 */
#include "MAdWrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <MAdLib/AnalyticalSField.h>
#include <MAdLib/MAdOutput.h>

#include "qorReportChannels.h"

namespace TYX::CaeQor::MAdWrapper {

namespace {

// The model classes are opaque to the library's users; their entities are
// passed on as the generic entity, as the library's own examples do.
template <class T>
MAd::pGEntity asEntity(T* entity)
{
    return reinterpret_cast<MAd::pGEntity>(entity);
}

}  // namespace

// ---------------------------------------------------------------------------
// Model and its entities

Model::Model()
{
    MAd::GM_create(&m_pzModel, "");
}

Model::~Model()
{
    if (m_pzModel) {
        MAd::GM_delete(m_pzModel);
    }
}

int Entity::tag() const
{
    // Running tags start at 1, so 0 cannot be mistaken for a tag the counters gave out.
    return m_pzEntity ? MAd::GEN_tag(m_pzEntity) : 0;
}

// The kept edges of face sets still point into the former model, so clearEdgesOfFaces has to be
// called as well before edgeOfFaces is used with another model.
void ModelEntities::reset()
{
    m_pzModel = nullptr;
    m_iNextRegion = 1;
    m_iNextFace = 1;
    m_iNextEdge = 1;
    m_iNextVertex = 1;
}

std::unique_ptr<Entity> ModelEntities::newRegion()
{
    // Without a model the counter stays put, so the first region made after setModel still gets
    // the next unused tag.
    if (!model()) {
        return std::make_unique<Entity>();
    }
    auto pzEntity = std::make_unique<Entity>(asEntity(MAd::GM_regionByTag(model(), m_iNextRegion)));
    ++m_iNextRegion;
    return pzEntity;
}

std::unique_ptr<Entity> ModelEntities::newFace()
{
    if (!model()) {
        return std::make_unique<Entity>();
    }
    auto pzEntity = std::make_unique<Entity>(asEntity(MAd::GM_faceByTag(model(), m_iNextFace)));
    ++m_iNextFace;
    return pzEntity;
}

std::unique_ptr<Entity> ModelEntities::newVertex()
{
    if (!model()) {
        return std::make_unique<Entity>();
    }
    auto pzEntity = std::make_unique<Entity>(asEntity(MAd::GM_vertexByTag(model(), m_iNextVertex)));
    ++m_iNextVertex;
    return pzEntity;
}

std::unique_ptr<Entity> ModelEntities::edgeByTag(int32_t tag)
{
    if (!model()) {
        return std::make_unique<Entity>();
    }
    // Keeps the running counter beyond tags chosen by the caller: with the next tag at 3, asking
    // for 7 moves it to 8, while asking for 2 leaves it at 3. Otherwise edgeOfFaces could later
    // reuse a tag already taken here.
    if (tag >= m_iNextEdge) {
        m_iNextEdge = tag + 1;
    }
    return std::make_unique<Entity>(asEntity(MAd::GM_edgeByTag(model(), tag)));
}

std::unique_ptr<Entity> ModelEntities::faceByTag(int32_t tag)
{
    if (!model()) {
        return std::make_unique<Entity>();
    }
    if (tag >= m_iNextFace) {
        m_iNextFace = tag + 1;
    }
    return std::make_unique<Entity>(asEntity(MAd::GM_faceByTag(model(), tag)));
}

// The set is the key, so the order of the tags and repeats do not matter: {3, 5} and {5, 3} find
// the same edge. A new edge takes the running tag, which edgeByTag may have moved on.
std::unique_ptr<Entity> ModelEntities::edgeOfFaces(const std::set<int32_t>& faceTags)
{
    if (!model()) {
        return std::make_unique<Entity>();
    }
    auto it = m_zEdgesOfFaces.find(faceTags);
    if (it == m_zEdgesOfFaces.end()) {
        auto pzEdge = std::make_unique<Entity>(asEntity(MAd::GM_edgeByTag(model(), m_iNextEdge)));
        ++m_iNextEdge;
        it = m_zEdgesOfFaces.emplace(faceTags, std::move(pzEdge)).first;
    }
    // The caller gets its own holder and the map keeps the other; both point to the same model
    // entity.
    return std::make_unique<Entity>(*it->second);
}

// ---------------------------------------------------------------------------
// Mesh

Mesh::Mesh(Model* model) : m_pzMesh(MAd::M_new(model ? model->get() : nullptr)) {}

Mesh::~Mesh()
{
    if (m_pzMesh) {
        MAd::M_delete(m_pzMesh);
    }
}

// Ids start at 0 and are given after creation. The same counter serves setRegionIds, so regions
// made here after a split continue from the ids given there.
MAd::pRegion Mesh::createRegion(int count, int* vertexIds, const Entity& entity)
{
    MAd::pRegion pzRegion = MAd::M_createR(m_pzMesh, count, vertexIds, entity.get());
    MAd::EN_setID(reinterpret_cast<MAd::pEntity>(pzRegion), m_iNextRegionId);
    ++m_iNextRegionId;
    return pzRegion;
}

// ---------------------------------------------------------------------------
// Size fields

PiecewiseLinearSizeField::PiecewiseLinearSizeField(Mesh& mesh) : m_pzField(new MAd::PWLSField(mesh.get())) {}

PiecewiseLinearSizeField::~PiecewiseLinearSizeField()
{
    delete static_cast<MAd::SizeFieldBase*>(m_pzField);
}

void PiecewiseLinearSizeField::setSize(MAd::pVertex vertex, double size)
{
    m_pzField->setSize(reinterpret_cast<MAd::pEntity>(vertex), size);
}

// The factor is applied at once and not stored here, so sizes set after this call are not covered
// by it.
void PiecewiseLinearSizeField::setGradation(double factor)
{
    m_pzField->smooth(factor);
}

void PiecewiseLinearSizeField::initialise()
{
    m_pzField->setCurrentSize();
}

BoxSizeField::BoxSizeField() = default;

BoxSizeField::~BoxSizeField()
{
    delete m_pzField;
}

void BoxSizeField::setBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ)
{
    // Minima come first and maxima after, so entries k and k + 3 bound axis k; sizeAt and
    // expression both rely on this layout.
    const double adBox[6] = {minX, minY, minZ, maxX, maxY, maxZ};
    std::copy(adBox, adBox + 6, m_adBox);
    m_bDirty = true;
}

void BoxSizeField::setSize(double size)
{
    m_dSize = size;
    m_bDirty = true;
}

void BoxSizeField::setGradation(bool graded, double factor)
{
    m_bGraded = graded;
    m_dFactor = factor;
    m_bDirty = true;
}

namespace {

// Outside the box and without gradation the box sets no limit.
constexpr double kBoxUnlimited = 1e30;

}  // namespace

// Measures the straight distance to the box and grows the size along it. For the unit box with
// size 0.5, factor 1.2 and the point (4, 5, 1), the axis distances are 3, 4 and 0, the distance is
// 5 and the size is 0.5 + 0.2 * 5 = 1.5. It must agree with expression, which is what the library
// evaluates.
double BoxSizeField::sizeAt(const double xyz[3]) const
{
    double dSq = 0.0;
    for (int k = 0; k < 3; ++k) {
        // With the minimum not above the maximum, at most one difference is positive; between the
        // bounds the zero wins.
        const double d = std::max({m_adBox[k] - xyz[k], 0.0, xyz[k] - m_adBox[k + 3]});
        dSq += d * d;
    }
    // Points on the box's surface count as inside.
    if (dSq <= 0.0) {
        return m_dSize;
    }
    if (!m_bGraded) {
        return kBoxUnlimited;
    }
    // A factor below 1 is treated as 1, so the size never shrinks with distance.
    return m_dSize + std::max(m_dFactor - 1.0, 0.0) * std::sqrt(dSq);
}

std::string BoxSizeField::expression() const
{
    // The library's formulas know no max: the distance from [lo, hi] is
    // (|v - lo| + |v - hi| - (hi - lo)) / 2.
    std::ostringstream zDist;
    // Seventeen significant digits let a double survive the trip through text unchanged.
    zDist.precision(17);
    const char* const kAxes[3] = {"x", "y", "z"};
    zDist << "sqrt(";
    for (int k = 0; k < 3; ++k) {
        std::ostringstream zAxis;
        zAxis.precision(17);
        // For bounds 0 and 1, a coordinate of 4 gives (4 + 3 - 1) / 2 = 3 and one of 0.5 gives
        // (0.5 + 0.5 - 1) / 2 = 0. The brackets around the bounds keep a negative one readable, as
        // in x-(-2).
        zAxis << "((abs(" << kAxes[k] << "-(" << m_adBox[k] << "))+abs(" << kAxes[k] << "-(" << m_adBox[k + 3]
              << "))-(" << (m_adBox[k + 3] - m_adBox[k]) << "))/2)";
        zDist << (k ? "+" : "") << zAxis.str() << "*" << zAxis.str();
    }
    zDist << ")";
    std::ostringstream zOut;
    zOut.precision(17);
    if (m_bGraded) {
        zOut << m_dSize << "+" << std::max(m_dFactor - 1.0, 0.0) << "*" << zDist.str();
    } else {
        // ceil(d / (d + 1)) is 0 inside the box and 1 outside.
        zOut << m_dSize << "+1e30*ceil(" << zDist.str() << "/(" << zDist.str() << "+1))";
    }
    return zOut.str();
}

// Builds the library's field only when a setter has run since the last call. The rebuild deletes
// the previous object, so a pointer taken earlier is dead after a setter and another get; take the
// pointer once the box, size and gradation are final.
MAd::pSField BoxSizeField::get() const
{
    if (m_bDirty) {
        delete m_pzField;
        m_pzField = new MAd::AnalyticalSField(expression());
        m_bDirty = false;
    }
    return m_pzField;
}

// ---------------------------------------------------------------------------
// Mesh adapter

// The library's adapter refuses to exist without a size field: it starts
// with one that sets no limit, so the registered fields alone count.
MeshAdapter::MeshAdapter(Mesh& mesh)
    : m_pzUnlimited(std::make_unique<MAd::AnalyticalSField>("1e30")),
      m_pzAdapter(std::make_unique<MAd::MeshAdapter>(mesh.get(), m_pzUnlimited.get()))
{
    // The adapter holds plain pointers to this object and to the mesh. The first callback lets
    // splitEdge learn its new vertex, the second numbers the regions the split makes.
    m_pzAdapter->addCallback(&MeshAdapter::captureSplit, this);
    m_pzAdapter->addCallback(&setRegionIds, &mesh);
}

// Members go in reverse order of declaration, so the library's adapter is destroyed before the
// unlimited field it was built with.
MeshAdapter::~MeshAdapter() = default;

void MeshAdapter::captureSplit(MAd::pPList, MAd::pPList, void* userData, MAd::operationType operation,
                               MAd::pEntity entity)
{
    if (operation == MAd::MAd_ESPLIT && userData) {
        static_cast<MeshAdapter*>(userData)->m_pzLastSplit = reinterpret_cast<MAd::pVertex>(entity);
    }
}

void MeshAdapter::addCallback(Callback function, void* userData)
{
    m_pzAdapter->addCallback(function, userData, nullptr, nullptr);
}

void MeshAdapter::addSizeField(const ISizeField* field)
{
    // The second get returns the same pointer as the first, because a box field is no longer
    // marked dirty after it.
    if (field && field->get()) {
        m_pzAdapter->addSizeField(field->get());
    }
}

// The settings follow the library's adapter settings in their order, by
// the kinds of their arguments; E is the sliver quality bound (the callers'
// 1e-10 and 1e-6 refuse only splits that leave a nearly flat tetrahedron).
// H takes the size-field smoothing: geometry tracking, next in the
// library's order, needs a geometric model with real geometry, and the
// background model has none.
void MeshAdapter::setOptionA(int value)
{
    m_pzAdapter->setMaxIterationsNumber(value);
}

// The bounds are squared lengths and are passed on as given: for lengths 0.5 and 2 the caller
// passes 0.25 and 4.
void MeshAdapter::setOptionB(double first, double second)
{
    m_pzAdapter->setEdgeLenSqBounds(first, second);
}

void MeshAdapter::setOptionC(bool flag, double value)
{
    m_pzAdapter->setCollapseOnBoundary(flag, value);
}

void MeshAdapter::setOptionD(bool flag, double value)
{
    m_pzAdapter->setSwapOnBoundary(flag, value);
}

void MeshAdapter::setOptionE(double value)
{
    m_pzAdapter->setSliverQuality(value);
    // Kept here too, because putVertexAboveBound checks the shapes itself after a move. At the
    // initial 0, only flat or inverted regions fail that check.
    m_dSliverBound = value;
}

void MeshAdapter::setOptionF(bool flag, double value)
{
    m_pzAdapter->setSliverPermissionInESplit(flag, value);
}

void MeshAdapter::setOptionG(bool flag, double value)
{
    m_pzAdapter->setSliverPermissionInECollapse(flag, value);
}

void MeshAdapter::setOptionH(bool flag)
{
    m_pzAdapter->setSizeFieldSmoothing(flag);
}

void MeshAdapter::updateVertex(MAd::pVertex) {}

// Splits first and moves the new vertex afterwards, so a refused move never undoes the split. The
// parameter t must be finite but is not limited to 0 to 1, and the last argument has no effect.
MAd::pVertex MeshAdapter::splitEdge(MAd::pEdge edge, double t, int)
{
    if (!edge || !std::isfinite(t)) {
        return nullptr;
    }
    // The ends are read before the split, since the edge is replaced by it.
    double adEnds[2][3];
    MAd::E_coordP1(edge, adEnds);
    // Cleared so that a vertex left from an earlier split cannot pass for this one's; captureSplit
    // fills it during the call below.
    m_pzLastSplit = nullptr;
    if (!m_pzAdapter->splitEdge(edge, false) || !m_pzLastSplit) {
        return nullptr;
    }
    MAd::pVertex pzVertex = m_pzLastSplit;
    m_pzLastSplit = nullptr;
    double adTarget[3], adStart[3];
    for (int k = 0; k < 3; ++k) {
        adTarget[k] = adEnds[0][k] + t * (adEnds[1][k] - adEnds[0][k]);
    }
    if (putVertexAboveBound(pzVertex, adTarget)) {
        return pzVertex;
    }
    // The split is made; the library refuses to move its vertex all the way
    // (a child would be too flat).  It goes as near the target along the
    // edge as keeps every child above the sliver bound, and the caller sees
    // where it stands.
    MAd::V_coord(pzVertex, adStart);
    // Bisection on the fraction of the way from start to target: lo was accepted, hi refused. If
    // moves hold up to 0.6, the tries run 0.5 accepted, 0.75 refused, 0.625 refused, 0.5625
    // accepted. A refused try leaves the vertex at the last accepted place, so it ends at lo
    // without a final move, or at its start if no try succeeds. After 24 halvings the gap is about
    // 6e-8 of the way.
    double lo = 0.0, hi = 1.0;
    for (int k = 0; k < 24; ++k) {
        const double f = 0.5 * (lo + hi);
        double adTry[3];
        for (int c = 0; c < 3; ++c) {
            adTry[c] = adStart[c] + f * (adTarget[c] - adStart[c]);
        }
        (putVertexAboveBound(pzVertex, adTry) ? lo : hi) = f;
    }
    return pzVertex;
}

// The worst mean-ratio shape (1 for the regular tetrahedron, 0 for a flat
// one; free of the unit) of the regions around a vertex.
static double worstShapeAround(MAd::pVertex vertex)
{
    // A vertex without regions keeps this best value and so passes any bound up to 1.
    double dWorst = 1.0;
    MAd::pPList pzRegions = MAd::V_regions(vertex);
    void* pvCursor = nullptr;
    while (MAd::pRegion r = reinterpret_cast<MAd::pRegion>(MAd::PList_next(pzRegions, &pvCursor))) {
        double p[4][3];
        for (int k = 0; k < 4; ++k) {
            MAd::V_coord(MAd::R_vertex(r, k), p[k]);
        }
        double u[3][3];
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                u[k][c] = p[k + 1][c] - p[0][c];
            }
        }
        // Signed volume from the triple product of the three edges leaving corner 0; the sign
        // tells an inverted region from a proper one.
        const double v = (u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
                          u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                          u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) /
                         6.0;
        double dSum = 0.0;
        for (int a = 0; a < 4; ++a) {
            for (int b = a + 1; b < 4; ++b) {
                for (int c = 0; c < 3; ++c) {
                    dSum += (p[a][c] - p[b][c]) * (p[a][c] - p[b][c]);
                }
            }
        }
        // The constant scales the regular tetrahedron to 1: with edge 1, v * v is 1/72 and the six
        // squared edges sum to 6, cubed 216, and 72 * 216 = 15552. Both v * v and the cubed sum
        // grow with the sixth power of length, so the unit cancels.
        const double q = dSum > 0.0 ? 15552.0 * v * v / (dSum * dSum * dSum) : 0.0;
        // A flat or inverted region counts as -1, which fails even a bound of 0.
        dWorst = std::min(dWorst, v > 0.0 ? q : -1.0);
    }
    MAd::PList_delete(pzRegions);
    return dWorst;
}

bool MeshAdapter::putVertexAboveBound(MAd::pVertex vertex, double xyz[3])
{
    // Saved before the move, because the shapes can be judged only with the vertex in its new
    // place and it may have to go back.
    double adBack[3];
    MAd::V_coord(vertex, adBack);
    if (!m_pzAdapter->putVertex(vertex, xyz)) {
        return false;
    }
    if (worstShapeAround(vertex) >= m_dSliverBound) {
        return true;
    }
    m_pzAdapter->putVertex(vertex, adBack);
    return false;
}

void MeshAdapter::run()
{
    m_pzAdapter->run();
}

void MeshAdapter::writePos(const std::string& fileName, int kind)
{
    MAd::MAdOutputData eData = MAd::OD_CONSTANT;
    switch (kind) {
    case 4:
        eData = MAd::OD_SIZEFIELD_MEAN;
        break;
    case 5:
        eData = MAd::OD_SIZEFIELD_MIN;
        break;
    case 6:
        eData = MAd::OD_SIZEFIELD_MAX;
        break;
    default:
        break;
    }
    m_pzAdapter->writePos(fileName, eData);
}

// ---------------------------------------------------------------------------
// Messages, versions, region numbering

namespace {

// Function and data sit together so that a setter replaces both and a writer is never paired with
// another's data.
struct WriterSlot {
    MessageWriter pfWriter = nullptr;
    void* pvData = nullptr;
};

WriterSlot& outputSlot()
{
    // Built on first use, so a writer can be set even while other static objects are being
    // initialised.
    static WriterSlot s_zSlot;
    return s_zSlot;
}

WriterSlot& errorSlot()
{
    static WriterSlot s_zSlot;
    return s_zSlot;
}

std::string& prefixText()
{
    static std::string s_zPrefix;
    return s_zPrefix;
}

}  // namespace

void setOutputWriter(MessageWriter writer, void* userData)
{
    outputSlot() = {writer, userData};
}

void setErrorWriter(MessageWriter writer, void* userData)
{
    errorSlot() = {writer, userData};
}

void setMessagePrefix(const std::string& prefix)
{
    prefixText() = prefix;
}

MessageWriter outputWriter(void** userData)
{
    // Callers that want only the function may pass null here; the returned writer is itself null
    // until one is set.
    if (userData) {
        *userData = outputSlot().pvData;
    }
    return outputSlot().pfWriter;
}

MessageWriter errorWriter(void** userData)
{
    if (userData) {
        *userData = errorSlot().pvData;
    }
    return errorSlot().pfWriter;
}

const std::string& messagePrefix()
{
    // This refers to the stored string itself, so a later setMessagePrefix changes what a holder
    // of the reference sees.
    return prefixText();
}

void initialize() {}

void finalize() {}

std::string getVersion()
{
    // Fixed text, not asked of the library, so it must be kept in step by hand.
    return "1.3.0";
}

std::string getRevision()
{
    return "Debian 1.3.0-3";
}

// Fits the MessageWriter signature, so it can be set as a writer with an open FILE* as its data.
// The file stays open and remains the caller's.
void writeToFile(const char* text, void* userData)
{
    if (!userData || !text) {
        return;
    }
    FILE* pzFile = static_cast<FILE*>(userData);
    // The text goes in as an argument, so percent signs in it are printed as they stand.
    std::fprintf(pzFile, "%s", text);
    std::fflush(pzFile);
}

void setRegionIds(MAd::pPList, MAd::pPList after, void* userData, MAd::operationType operation, MAd::pEntity)
{
    // Moving a vertex makes no regions, so the ids stay valid.
    if (operation == MAd::MAd_VERTEXMOVE) {
        return;
    }
    if (operation != MAd::MAd_ESPLIT) {
        qorLogPrintf("ERROR: region id setter not implemented for this operation: %d\n", static_cast<int>(operation));
        return;
    }
    Mesh* pzMesh = static_cast<Mesh*>(userData);
    if (!pzMesh || !after) {
        return;
    }
    // A reference to the mesh's own counter, so the ids used here are not given out again by
    // createRegion.
    int32_t& iNext = pzMesh->nextRegionId();
    void* pvCursor = nullptr;
    while (MAd::pEntity pzEntity = MAd::PList_next(after, &pvCursor)) {
        const int iDim = MAd::EN_type(pzEntity);
        if (iDim == 3) {
            // A list of the new regions themselves.
            MAd::EN_setID(pzEntity, iNext++);
            continue;
        }
        // Vertices and faces in the list are passed over; regions are reached through the edges or
        // listed themselves.
        if (iDim != 1) {
            continue;
        }
        MAd::pPList pzRegions = MAd::E_regions(reinterpret_cast<MAd::pEdge>(pzEntity));
        void* pvInner = nullptr;
        while (MAd::pEntity pzRegion = MAd::PList_next(pzRegions, &pvInner)) {
            // A region around two listed edges is numbered twice and keeps the later id, for
            // example 10 and then 13. Ids therefore stay unique but can have gaps.
            MAd::EN_setID(pzRegion, iNext++);
        }
        // The list from E_regions is released here, while the one passed to the callback is left
        // alone.
        MAd::PList_delete(pzRegions);
    }
}

}  // namespace TYX::CaeQor::MAdWrapper
