// Summaries of the finished mesh for report channel 1: Jacobian ratios of
// the quadratic elements, the worst tetrahedron collapse ratio, tetrahedra
// per body, and how fillet and cylinder faces were meshed.  Each runs only
// when a report directory is set and changes nothing.
#include "CFeWorkSpace.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CaeUtils_Timer.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorElementJacobians.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorTetraShapeRatios.h"
#include "qor_error.h"

namespace {

template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

const char* const kSeparator = "=========================================================================\n";

// Values of this magnitude or more are not ratios but failure markers.
constexpr double kUnboundedValue = 1e10;
// A collapse ratio of this size or more fails.
constexpr double kFailingCollapseRatio = 100.0;

// Neutral element kinds of the quality formulas.
constexpr int kTriangle = 1;
constexpr int kQuadrilateral = 2;
constexpr int kTetrahedron = 3;
constexpr int kHexahedron = 4;
constexpr int kWedge = 6;

// Corner-first node order of a quadratic element whose own list runs along
// its edges (corner, mid-node, corner ...).
struct CornerFirstOrder {
    int nodeCount;
    int kind;
    int order[20];
};

constexpr CornerFirstOrder kCornerFirstOrders[] = {
    {6, kTriangle, {0, 2, 4, 1, 3, 5}},
    {8, kQuadrilateral, {0, 2, 4, 6, 1, 3, 5, 7}},
    {10, kTetrahedron, {0, 2, 4, 9, 1, 3, 5, 6, 7, 8}},
    {15, kWedge, {0, 2, 4, 9, 11, 13, 1, 3, 5, 6, 7, 8, 10, 12, 14}},
    {20, kHexahedron, {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 8, 9, 10, 11, 13, 15, 17, 19}},
};

// The order for a quadratic element, or null for linear elements, pyramids
// and anything else.  The kind must match as well as the count: a linear
// wedge has as many nodes as a quadratic triangle, and an eight-node
// hexahedron as many as a quadratic quadrilateral.
const CornerFirstOrder* cornerFirstOrderOf(int nodeCount, int kind)
{
    for (const CornerFirstOrder& entry : kCornerFirstOrders)
        if (entry.nodeCount == nodeCount && entry.kind == kind)
            return &entry;
    return nullptr;
}

void writeLine(char* buffer, size_t size)
{
    buffer[size - 1] = '\0';
    qorLogWrite(1, buffer);
}

// The four corner nodes of a linear or quadratic tetrahedron (a quadratic
// one lists its apex last).  False when they are not all there.
bool tetrahedronCorners(const IElement* element, double corners[4][3])
{
    const ElementNodeList& nodes = element->queryNodeVector();
    static constexpr int kLinear[4] = {0, 1, 2, 3};
    static constexpr int kQuadratic[4] = {0, 2, 4, 9};
    const int* positions = nullptr;
    if (nodes.size() == 4)
        positions = kLinear;
    else if (nodes.size() == 10)
        positions = kQuadratic;
    else
        return false;
    for (int k = 0; k < 4; ++k) {
        const INode* node = nodes[static_cast<size_t>(positions[k])];
        if (!node)
            return false;
        node->queryCoordinates(corners[k]);
    }
    return true;
}

// Whether the host wants the per-body solid mesh summary.  The host's mesh
// options interface has no operation for this switch (its numbered
// operations and the order of the library's own options support after them
// are fixed), so a switch the host cannot state reads as off and the
// summary is not written.
bool wantsSolidMeshReport(TYX::CaeQor::IMeshOptionsSupport* /*options*/)
{
    return false;
}

}  // namespace

void CFeWorkSpace::reportJacobianRatios()
{
    if (!qorReportDirectory())
        return;
    TYX::CaeUtils::Timer timer;
    timer.Start();

    double minRatio = DBL_MAX;
    double maxRatio = -DBL_MAX;
    double minZero = DBL_MAX;
    double maxZero = -DBL_MAX;
    double xyz[20 * 3];
    for (IElement* element : m_zElementContainer) {
        if (!element)
            continue;
        const int dimension = element->queryDimension();
        if (dimension != 2 && dimension != 3)
            continue;
        const ElementNodeList& nodes = element->queryNodeVector();
        const int kind = element->queryNeutralType();
        const CornerFirstOrder* order = cornerFirstOrderOf(static_cast<int>(nodes.size()), kind);
        if (!order)
            continue;
        bool complete = true;
        for (int k = 0; k < order->nodeCount && complete; ++k) {
            const INode* node = nodes[static_cast<size_t>(order->order[k])];
            if (node)
                node->queryCoordinates(&xyz[3 * k]);
            else
                complete = false;
        }
        if (!complete)
            continue;
        double ratio = 1e20;
        double zero = 1e20;
        computeElementJacobians(order->nodeCount, xyz, kind, &ratio, &zero);
        if (std::fabs(ratio) < kUnboundedValue && std::fabs(zero) < kUnboundedValue) {
            minRatio = std::min(minRatio, ratio);
            maxRatio = std::max(maxRatio, ratio);
            minZero = std::min(minZero, zero);
            maxZero = std::max(maxZero, zero);
        }
    }
    timer.Stop();

    const auto unbounded = [](double a, double b) {
        return std::fabs(a) >= kUnboundedValue || std::fabs(b) >= kUnboundedValue;
    };
    char line[256];
    qorLogOpen(1);
    qorLogWrite(1, kSeparator);
    if (unbounded(minRatio, maxRatio))
        std::snprintf(line, sizeof(line), "  [ Min. Jacobian Ratio =%12.2le; Max. Jacobian Ratio =%12.2le] \n",
                      minRatio, maxRatio);
    else
        std::snprintf(line, sizeof(line), "  [ Min. Jacobian Ratio =%12.2f; Max. Jacobian Ratio =%12.2f] \n",
                      minRatio, maxRatio);
    writeLine(line, sizeof(line));
    if (unbounded(minZero, maxZero))
        std::snprintf(line, sizeof(line), "  [ Min. Jacobian  Zero =%12.2le; Max. Jacobian  Zero =%12.2le] \n",
                      minZero, maxZero);
    else
        std::snprintf(line, sizeof(line), "  [ Min. Jacobian  Zero =%12.2f; Max. Jacobian  Zero =%12.2f] \n",
                      minZero, maxZero);
    writeLine(line, sizeof(line));
    qorLogWrite(1, kSeparator);
    qorLogClose(1);
    timer.Print("time to compute Jacobians for elements in the Workspace");
}

void CFeWorkSpace::reportWorstTetCollapseRatio(int count, IMeshVolume* const* volumes)
{
    if (!qorReportDirectory())
        return;
    double worst = -1.0;
    int failing = 0;
    try {
        ScratchArray<IElement*> elements;
        for (int i = 0; volumes && i < count; ++i) {
            IMeshVolume* volume = volumes[i];
            if (!volume)
                continue;
            const int numElements = volume->queryNumElements();
            if (numElements < 1)
                continue;
            elements.assign(static_cast<size_t>(numElements), nullptr);
            const int got = std::min(volume->getElements(elements.data()), numElements);
            for (int k = 0; k < got; ++k) {
                const IElement* element = elements[static_cast<size_t>(k)];
                if (!element)
                    continue;
                // A volume is taken as tetrahedral only up to its first
                // element of another kind.
                if (element->queryNeutralType() != kTetrahedron)
                    break;
                double corners[4][3];
                if (!tetrahedronCorners(element, corners))
                    continue;
                double ratio = 0.0;
                tetCollapseRatio(corners[0], corners[1], corners[2], corners[3], &ratio);
                worst = std::max(worst, ratio);
                if (ratio >= kFailingCollapseRatio)
                    ++failing;
            }
        }
    } catch (...) {
        return;
    }

    char line[256];
    qorLogOpen(1);
    std::snprintf(line, sizeof(line),
                  "==========W O R S T    T E T   C O L L A P S E   R A T I O===============\n");
    writeLine(line, sizeof(line));
    std::snprintf(line, sizeof(line), "Worst Tet Collapse Ratio                               = %g\n", worst);
    writeLine(line, sizeof(line));
    std::snprintf(line, sizeof(line), "Number of Tet Elements Failing Tet-Collapse            = %d\n", failing);
    writeLine(line, sizeof(line));
    std::snprintf(line, sizeof(line), "%s", kSeparator);
    writeLine(line, sizeof(line));
    qorLogClose(1);
}

void CFeWorkSpace::reportSolidMeshPerBody(int count, IMeshVolume* const* volumes)
{
    if (!qorReportDirectory())
        return;
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    if (!options)
        return;
    try {
        if (!wantsSolidMeshReport(options))
            return;
        qorLogPrintf("========== SOLID MESH PER BODY ===============\n");
        int total = 0;
        for (int i = 0; volumes && i < count; ++i) {
            IMeshVolume* volume = volumes[i];
            if (!volume)
                continue;
            const int numElements = volume->queryNumElements();
            if (numElements < 1)
                continue;
            qorLogPrintf("\t Body ID : %d has %d Tets\n", volume->queryDisplayId(), numElements);
            total += numElements;
        }
        qorLogPrintf("==========OVERAL FINAL SOLID MESH ===============\n");
        qorLogPrintf("Total Number of Tet Elements  = %d\n", total);
        qorLogPrintf("=================================================\n");
    } catch (...) {
        // The summary is optional: a volume that cannot answer ends it.
    }
}

namespace {

// Mesh kinds recorded by the face meshers that count as a free-map mesh
// and as a degenerate free-map mesh.
bool isFreeMapMesh(int kind) { return kind == 4 || kind == 7; }
bool isDegenerateFreeMapMesh(int kind) { return kind == 8 || kind == 9; }

// The largest aspect ratio seen so far and the host id of its face.
struct WorstAspect {
    double value = 0.0;
    int faceId = 0;
    void offer(double aspect, IMeshFace* face)
    {
        if (aspect > value) {
            value = aspect;
            faceId = face->queryAppId();
        }
    }
};

// Counts of one class of faces.
struct FaceClassCounts {
    int faces = 0;
    int freeMap = 0;
    int degenerate = 0;
};

// Frees a block of SM_alloc when the scope ends.
struct SMBlock {
    void* block;
    ~SMBlock() { SM_free(block); }
};

}  // namespace

void CFeWorkSpace::reportFilletAndCylinderMeshing(int count, IMeshVolume* const* volumes)
{
    if (!qorReportDirectory())
        return;
    // Only the first volume of the list is looked at.
    if (count < 1 || !volumes || !volumes[0])
        return;
    IMeshVolume* volume = volumes[0];
    const int numFaces = volume->queryNumFaces();
    if (numFaces <= 0)
        return;
    // SM_alloc raises the general error 28 when it cannot serve the block.
    SMBlock storage{SM_alloc(static_cast<size_t>(numFaces) * sizeof(IMeshFace*))};
    auto** faces = static_cast<IMeshFace**>(storage.block);
    std::fill(faces, faces + numFaces, nullptr);
    const int gotFaces = std::clamp(volume->getFaces(faces), 0, numFaces);

    FaceClassCounts both;
    FaceClassCounts fillets;
    FaceClassCounts cylinders;
    int slabs = 0;
    WorstAspect worstBoth;
    WorstAspect worstFilletFreeMap;
    WorstAspect worstFilletOther;
    WorstAspect worstCylinder;
    for (int i = 0; i < gotFaces; ++i) {
        IMeshFace* face = faces[i];
        if (!face)
            continue;
        const bool fillet = face->isFillet();
        IFace* geometryFace = face->queryGeomFace();
        const bool cylinder = geometryFace && (geometryFace->isCylindrical() == 1 || geometryFace->isPeriodic());
        if (!fillet && !cylinder)
            continue;
        const int kind = face->queryMesherUsed();
        const bool freeMap = isFreeMapMesh(kind);
        const bool degenerate = isDegenerateFreeMapMesh(kind);
        const double aspect = face->queryMaxAspectRatio();
        FaceClassCounts& counts = fillet && cylinder ? both : (fillet ? fillets : cylinders);
        ++counts.faces;
        if (freeMap)
            ++counts.freeMap;
        if (degenerate)
            ++counts.degenerate;
        if (cylinder && !freeMap && !degenerate && face->queryNumChildFaces() >= 1)
            ++slabs;
        if (fillet && cylinder)
            worstBoth.offer(aspect, face);
        else if (fillet)
            (freeMap || degenerate ? worstFilletFreeMap : worstFilletOther).offer(aspect, face);
        else
            worstCylinder.offer(aspect, face);
    }
    if (both.faces == 0 && fillets.faces == 0 && cylinders.faces == 0)
        return;

    char line[200];
    const auto write = [&line]() { writeLine(line, sizeof(line)); };
    qorLogOpen(1);
    std::snprintf(line, sizeof(line),
                  "========== FINAL FILLET AND CYLINDER MESHING INFORMATION  ===============\n");
    write();
    std::snprintf(line, sizeof(line), "Total number of faces                                        = %d\n", gotFaces);
    write();
    if (both.faces > 0) {
        std::snprintf(line, sizeof(line), "Total number of Cylinder/fillet faces                        = %d\n",
                      both.faces);
        write();
        std::snprintf(line, sizeof(line), "Total number of Cylinder/fillet faces with a free-map mesh   = %d\n",
                      both.freeMap);
        write();
        if (both.degenerate > 0) {
            std::snprintf(line, sizeof(line), "Total number of Cylinder/fillets with a degen. free-map mesh = %d\n",
                          both.degenerate);
            write();
        }
        if (slabs > 0) {
            std::snprintf(line, sizeof(line), "Total number of cylinder faces with cartesian slabs          = %d\n",
                          slabs);
            write();
        }
        std::snprintf(line, sizeof(line), "Worst Cylinder/Fillet Aspect Ratio (Face Id = %d)        = %g\n",
                      worstBoth.faceId, worstBoth.value);
        write();
    }
    if (fillets.faces > 0) {
        std::snprintf(line, sizeof(line), "Total number of fillet faces                                 = %d\n",
                      fillets.faces);
        write();
        std::snprintf(line, sizeof(line), "Total number of fillet faces with a free-map mesh            = %d\n",
                      fillets.freeMap);
        write();
        std::snprintf(line, sizeof(line), "Total number of fillet faces with a degenerate free-map mesh = %d\n",
                      fillets.degenerate);
        write();
        std::snprintf(line, sizeof(line), "Worst Fillet Aspect Ratio FREE MAP MESHED (Face Id = %d) = %g\n",
                      worstFilletFreeMap.faceId, worstFilletFreeMap.value);
        write();
        std::snprintf(line, sizeof(line), "Worst Fillet Aspect Ratio NOT FREE MAP MESHED (Face Id = %d) = %g\n",
                      worstFilletOther.faceId, worstFilletOther.value);
        write();
    }
    if (cylinders.faces > 0) {
        std::snprintf(line, sizeof(line), "Total number of cylinder faces                               = %d\n",
                      cylinders.faces);
        write();
        std::snprintf(line, sizeof(line), "Total number of cylinder faces with a free-map mesh          = %d\n",
                      cylinders.freeMap);
        write();
        if (slabs > 0) {
            std::snprintf(line, sizeof(line), "Total number of cylinder faces with cartesian slabs          = %d\n",
                          slabs);
            write();
        }
        if (cylinders.degenerate > 0) {
            std::snprintf(line, sizeof(line),
                          "Total number of cylinder faces with a degenerate free-map mesh = %d\n",
                          cylinders.degenerate);
            write();
        }
        std::snprintf(line, sizeof(line), "Worst Cylinder Aspect Ratio (Face Id = %d)        = %g\n",
                      worstCylinder.faceId, worstCylinder.value);
        write();
    }
    std::snprintf(line, sizeof(line), "%s", kSeparator);
    write();
    qorLogClose(1);
}
