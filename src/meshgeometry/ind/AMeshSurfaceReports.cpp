// Face meshing object: the meshed-face block of the mesh summary (channel 1)
// and of the mapped mesh summary (channel 2), and the neighbour lines.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "ISuperMeshEdge.h"
#include "qorFaceDependencyRead.h"
#include "qorFaceReportNames.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qor_error.h"

namespace {

const char* sizeControlName(int option)
{
    // The options start at -1, so the index is shifted by one: -1 gives the first name, 2 gives
    // "Curvature Control" and 4 the last. An option outside that range gives an empty text.
    static const char* const kNames[] = {"No interior Point",     "No Size Control",   "Constant Size Control",
                                         "Curvature Control",     "Transition Control", "Smart Size Control"};
    return option >= -1 && option <= 4 ? kNames[option + 1] : "";
}

// Codes 0 to 9 index the table directly, so the position of a name is its code and the empty slot
// must stay. The answer is never null, which lets callers print it with %s.
const char* meshingMethodName(int method)
{
    // Method 2 has no name and prints an empty text.
    static const char* const kNames[] = {"None",     "General",    "",           "FreeMap",
                                         "Sample",   "Node Loop",  "Map",        "Dependency",
                                         "Frozen by Facet Data",   "Meshing From Facets"};
    return method >= 0 && method <= 9 ? kNames[method] : "";
}

// One formatted line on a channel (channel 1 through the summary printer).
void writeLine(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeLine(int channel, const char* format, ...)
{
    // The line is formatted into a fixed buffer; vsnprintf cuts a longer text at 1023 characters
    // and still ends it with a null.
    char acText[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(acText, sizeof(acText), format, args);
    va_end(args);
    // The finished text is handed over as an argument of "%s", so a percent sign in it is not read
    // as a format a second time.
    if (channel == 1)
        qorLogPrintf("%s", acText);
    else
        qorLogWrite(channel, acText);
}

// Opens a channel for a report and closes it again when the report ends,
// also when a step of the report fails.
class ReportChannel {
public:
    // The channel is open for exactly the lifetime of the object, so it must be a named local: a
    // temporary would close the channel before the first line is written.
    explicit ReportChannel(int channel) : m_iChannel(channel) { qorLogOpen(channel); }
    ~ReportChannel() { qorLogClose(m_iChannel); }
    // A copy would close the same channel a second time, so copying is ruled out.
    ReportChannel(const ReportChannel&) = delete;
    ReportChannel& operator=(const ReportChannel&) = delete;

private:
    int m_iChannel;
};

// Answers 0 when there is no tool factory, which matches none of the modes 3, 10 and 13 tested in
// this report, so their lines are left out.
int meshingMode()
{
    qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    return pzTools != nullptr ? pzTools->getMeshingMode() : 0;
}

const char* const kRule = "==================================================\n";

// Asks the face again for method and score, so it can be used where the caller has neither at
// hand.
void writeFlatteningLines(AMeshSurface* face)
{
    double dScore = 0.0;
    const int iMethod = face->queryFlatteningResult(&dScore);
    writeLine(1, "Flattening Method     = %s\n", qorFlatteningMethodName(iMethod));
    writeLine(1, "Flattening Score      = %g\n", dScore);
}

// The line of a target-dependent face in the mesh summary: with the source
// when the host's record names the same source, marked "Match Mesh Control"
// for a match-mesh-control record or a kind other than the default 3.
void writeTargetDependentLine(AMeshSurface* face, int source)
{
    // With source 12, a record naming master 15 gives the line without a source. A record naming
    // 12 gives the plain line for kind 3, and the "Match Mesh Control" line for kind 2.
    const QOR_TzFaceDependency record = readFaceDependencyRecord(face);
    if (record.iMasterFaceId != source)
        writeLine(1, "This is a target dependent face\n");
    else if (isMatchMeshControlRecord(record) || record.iCsysKind != 3)
        writeLine(1, "This is a \"Match Mesh Control\" Target dependent face (Source face : TAG/ID %d) \n", source);
    else
        writeLine(1, "This is a target dependent face (Source face : TAG/ID %d) \n", source);
}

// The same line in the mapped mesh summary, without the kind.
void writeMappedTargetDependentLine(AMeshSurface* face, int source)
{
    if (readFaceDependencyRecord(face).iMasterFaceId == source)
        writeLine(2, "This is a target dependent face (master face : TAG/ID %d) \n", source);
    else
        writeLine(2, "This is a target dependent face\n");
}

bool hasRepairEdge(AMeshSurface* face)
{
    const int nEdges = face->queryNumEdges();
    // A negative edge number becomes an empty list, and the slots start as null so that the loop
    // can skip those getEdges does not fill.
    std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nEdges > 0 ? nEdges : 0), nullptr);
    if (nEdges > 0)
        face->getEdges(zEdges.data());
    for (IMeshEdge* pzEdge : zEdges)
        if (pzEdge != nullptr && pzEdge->isRepairEdge())
            return true;
    return false;
}

// The mesher lines of a meshed face, by its mesher-used code.
void writeMesherUsedLines(AMeshSurface* face, int mesherUsed)
{
    // Codes without a case, such as 7 or 11, print nothing.
    switch (mesherUsed) {
    case 4:
        writeLine(1, "This face was Free-Map meshed\n");
        break;
    case 5:
        writeLine(1, "This face was Map meshed\n");
        break;
    case 8:
        writeLine(1, "This face was Degenerate Free-Map meshed\n");
        break;
    case 9:
        writeLine(1, "This face was Free-Map meshed with Skewed elements, then cleaned & smoothed\n");
        break;
    case 6:
        writeLine(1, " ***FACE HAS SUB LOOP CONTOUR(S) MAPPED MESHED***\n");
        break;
    case 10: {
        writeLine(1, "This face was meshed with the Cartesian Paver\n");
        // Both arrays start at the not-set value, so even without a written direction the test
        // below reads defined numbers.
        double adDirection2D[3] = {-999.0, -999.0, -999.0};
        double adDirection[3] = {-999.0, -999.0, -999.0};
        // The second test is much coarser than the one in queryMeshDirection: the first component
        // must lie more than 1 away from -999. A component of 0.6 is 999.6 away and prints the
        // line.
        if (face->queryMeshDirection(adDirection2D, adDirection) && std::fabs(adDirection[0] + 999.0) > 1.0)
            writeLine(1, "This face used local mesh direction vector\n");
        break;
    }
    case 12:
        writeLine(1, "This face was meshed with the QuadDominant Paver\n");
        break;
    case 13:
        writeLine(1, "This fillet face was meshed with the Paver\n");
        break;
    default:
        break;
    }
}

// Counts and quality of a face in mesh state 0, 1 or 104.
void writeMeshedStateLines(AMeshSurface* face, int state, int method, double score)
{
    // This bit belongs to the state bits. The same 0x100 in queryMeshFaceStatus has another
    // meaning, the unmeshable flag read in writeMeshStateBlock, so the two words must not be mixed
    // up.
    if (face->queryStateBits() & 0x100)
        writeLine(1, "This face is flagged as semi-cylindrical \n");
    // A nonzero flattening method prints the flattening lines, with the mesher named as well just
    // for meshing method 9. Without flattening the mesher is named in every case.
    if (method != 0) {
        if (face->queryMeshingMethod() == 9)
            writeLine(1, "Surface Mesher Used   = %s\n", meshingMethodName(9));
        writeLine(1, "Flattening Method     = %s\n", qorFlatteningMethodName(method));
        writeLine(1, "Flattening Score      = %g\n", score);
    } else {
        writeLine(1, "Surface Mesher Used   = %s\n", meshingMethodName(face->queryMeshingMethod()));
    }
    int nNodes = 0;
    int nElements = 0;
    // In state 1 nothing is counted: both numbers stay 0 in the lines below, and the facet
    // quality, a possible sliver note and the neighbour lines are printed to help find the cause.
    if (state != 1) {
        nNodes = CUtilMeshFace::countDistinctNodes(face);
        nElements = face->queryNumElements();
    } else {
        writeLine(1, "Facet Quality         = %s\n", qorFacetQualityName(face->queryFacetQuality()));
        // A face whose diameter cannot be computed is not called a sliver.
        double dDiameter = 0.0;
        // The diameter starts at 0.0, which is itself below 0.5, so the return code has to be
        // tested first; 0 means it was computed.
        if (face->queryHydraulicDiameter(&dDiameter) == 0 && dDiameter < 0.5) {
            writeLine(1, "This is a sliver face\n");
            writeLine(1, "Hydraulic Diameter    = %g\n", dDiameter);
        }
        face->writeNeighbourFaceReport();
    }
    writeLine(1, "Number of Nodes       = %d\n", nNodes);
    writeLine(1, "Number of Elements    = %d\n", nElements);
    // The size failures are reported in mode 3 alone, and then just when the matching option is in
    // force and at least one element fails, so a missing line does not prove that the check was
    // made.
    if (meshingMode() == 3) {
        const int nFailMin = face->queryNumFailingMinSize();
        if (qorOptionCache::isTargetMELQuadMeshingOn() && nFailMin > 0)
            writeLine(1, "Number of Elements failing Min. Size = %d\n", nFailMin);
        const int nFailMax = face->queryNumFailingMaxSize();
        if (qorOptionCache::getMaxElementSize() > 0.0 && nFailMax > 0)
            writeLine(1, "Number of Elements failing Max. Size = %d\n", nFailMax);
    }
    if (face->hasWeldRows() || face->hasMappedHoles()) {
        // One array serves both calls, since just the returned counts are printed and the second
        // call may overwrite the first. The extra slot keeps data() pointing at real storage when
        // the face has no elements.
        std::vector<IElement*> zElements(static_cast<size_t>(face->queryNumElements()) + 1, nullptr);
        if (face->hasWeldRows())
            writeLine(1, "Number of Weld Elements = %d\n", face->getWeldElements(zElements.data()));
        if (face->hasMappedHoles())
            writeLine(1, "Number of Mapped Hole Elements = %d\n", face->getMappedHoleElements(zElements.data()));
    }

    int iType = face->queryElementType();
    // A single element with other than 3 key nodes keeps the face's own element type; otherwise
    // the type becomes 3. Nine triangles and one quad keep the face's type. An empty list also
    // ends as 3, because nothing clears the flag.
    bool bAllTrias = true;
    for (IElement* pzElement : *face->getElementList())
        if (pzElement != nullptr && pzElement->queryNumKeyNodes() != 3)
            bAllTrias = false;
    if (bAllTrias)
        iType = 3;
    // These starting values are what a state 1 face prints: condition number 1000, stretch and
    // Jacobian ratio 1. For the other states the condition number is read, and then the one
    // measure that fits the element type.
    double dCondition = 1000.0;
    double dStretch = 1.0;
    double dJacobian = 1.0;
    if (state != 1) {
        dCondition = face->queryConditionNumber();
        if (iType == 3)
            dStretch = face->queryMinStretch();
        else if (iType == 4)
            dJacobian = face->queryMeanJacobianRatio(nullptr);
    }
    writeLine(1, "Mesh Condition Number = %g\n", dCondition);
    if (iType == 3) {
        writeLine(1, "Minimum Stretch       = %g\n", dStretch);
        writeLine(1, "Maximum Aspect Ratio  = %g\n", face->queryMaxAspectRatio());
    } else if (iType == 4) {
        writeLine(1, "Mean 3D Jacobian Ratio= %g\n", dJacobian);
        // The worst-value lines are printed for type 4 faces of element order 1; for other orders
        // the mean Jacobian ratio stands alone.
        if (face->queryElementOrder() == 1) {
            writeLine(1, "Worst Distortion      = %8.2f\n", face->queryWorstDistortion());
            writeLine(1, "Worst Quad. Max. Angle= %8.2f\n", face->queryWorstQuadMaxAngle());
            writeLine(1, "Worst Jacobian Ratio  = %8.2f\n", face->queryWorstJacobianRatio());
            writeLine(1, "Worst Warp            = %8.2f\n", face->queryWorstWarp());
            writeLine(1, "Worst Skew            = %8.2f\n", face->queryWorstSkew());
        }
    }
    double dSize = 0.0;
    face->queryElementSize(&dSize);
    writeLine(1, "Element Type          = %s\n", qorElementTypeName(iType));
    writeLine(1, "Element Size          = %g\n", dSize);
    // In modes 10 and 13 the adaptive remesh adds its figures. A reduction factor below -1.0 is
    // not printed, while -1.0 itself still is.
    const int iMode = meshingMode();
    if (iMode == 10 || iMode == 13) {
        qorSurfaceAdaptiveRemesh* pzRemesh = qorSurfaceAdaptiveRemesh::getInstance();
        writeLine(1, "Efficiency index      = %g\n", qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(pzRemesh, face));
        const double dFactor = qorSurfaceAdaptiveRemesh::queryMinReductionFactor(pzRemesh, face);
        if (dFactor >= -1.0)
            writeLine(1, "Analysis Min. Reduction Factor = %g\n", dFactor);
    }
    if (state == 104)
        writeLine(1, "Mesh failed INRIA checks\n");
}

// The lines of the face's mesh state, with the tail of a face that failed.
void writeMeshStateBlock(AMeshSurface* face)
{
    // The order of the tests decides which block wins. State 14 comes first, and the unmeshable
    // flag comes before the meshed states, so a flagged face in state 0 is reported as unmeshable
    // and without counts. A state that fits no branch prints nothing.
    const int iState = face->queryMeshState();
    double dScore = 0.0;
    const int iMethod = face->queryFlatteningResult(&dScore);
    bool bTail = false;
    if (iState == 14) {
        writeLine(1, "Face failed to flatten\n");
        bTail = true;
    } else if (face->queryMeshFaceStatus() & 0x100) {
        writeLine(1, "##### Face was flagged as UNMESHABLE\n");
        bTail = true;
    } else if (iState == 0 || iState == 1 || iState == 104) {
        // State 104 is reported with the full counts and quality, and gets its failure line at the
        // end of that block instead of the tail below.
        writeMeshedStateLines(face, iState, iMethod, dScore);
    } else if (iState == 3 && face->isFrozen()) {
        writeLine(1, "Face is Frozen by Application - order is %s \n", qorElementOrderName(face->queryFrozenOrder()));
        face->writeNeighbourFaceReport();
        writeFlatteningLines(face);
        writeLine(1, "Number of Nodes       = %d\n", face->queryNumNodes());
        writeLine(1, "Number of Elements    = %d\n", face->queryNumElements());
        const int iType = face->queryFrozenElementType();
        // Types other than 3 and 4 are passed on as 0, so that the name function sees one common
        // code for them.
        writeLine(1, "Loaded Frozen Element Type   = %s\n", qorElementTypeName(iType == 3 || iType == 4 ? iType : 0));
    } else if (iState == 9 && face->isFrozen()) {
        writeLine(1, "Face is Frozen by Application Facet Data - order is %s \n", "linear");
        face->writeNeighbourFaceReport();
        // Frozen facet data may come without a flattening, so here the method is tested and the
        // mesher named instead when it is 0; the state 3 branch prints the flattening lines
        // without that test.
        if (iMethod != 0)
            writeFlatteningLines(face);
        else
            writeLine(1, "Surface Mesher Used   = %s\n", meshingMethodName(face->queryMeshingMethod()));
        writeLine(1, "Number of Nodes       = %d\n", face->queryNumNodes());
        writeLine(1, "Number of Elements    = %d\n", face->queryNumElements());
        const int iType = face->queryElementType();
        writeLine(1, "Loaded Element Type   = %s\n", qorElementTypeName(iType == 3 || iType == 4 ? iType : 0));
    }
    // The tail belongs to state 14 and to unmeshable faces. The other branches write their own
    // neighbour lines where they need them, so those lines do not appear twice.
    if (!bTail)
        return;
    face->writeNeighbourFaceReport();
    const int iQuality = face->queryFacetQuality();
    writeLine(1, "Facet Quality         = %s\n", qorFacetQualityName(iQuality));
    // The flattening result is added for these two facet quality codes alone.
    if (iQuality == 129 || iQuality == 132)
        writeFlatteningLines(face);
}

// The block-decomposition summary with the report of each virtual face.
void writeVirtualFaceSummary(AMeshSurface* face)
{
    const int nFaces = face->queryNumVirtualFaces();
    std::vector<IMeshFace*> zFaces(static_cast<size_t>(nFaces > 0 ? nFaces : 0), nullptr);
    if (nFaces > 0)
        face->getVirtualFaces(zFaces.data());
    // The mapped faces are counted in a pass of their own because their number is printed ahead of
    // the single reports. A nonzero classification code counts as mapped.
    int nMapped = 0;
    for (IMeshFace* pzFace : zFaces)
        if (pzFace != nullptr && qorRunState::classifyFaceMesherCode(pzFace) != 0)
            ++nMapped;
    writeLine(1, "\nThis face was block decomposed for meshing\n");
    writeLine(1, "Number of Virtual Faces = %d\n", nFaces);
    writeLine(1, "Number of Map-Meshed Virtual Faces = %d\n\n", nMapped);
    writeLine(1, "+++++ START VIRTUAL FACE SUMMARY++++++++\n\n");
    // Calls the report through the face interface, so each virtual face writes its own block
    // between the start and end lines.
    for (IMeshFace* pzFace : zFaces)
        if (pzFace != nullptr)
            pzFace->writeMeshedFaceReport();
    writeLine(1, "+++++ END VIRTUAL FACE SUMMARY +++++++++\n\n");
}

}  // namespace

void AMeshSurface::writeNeighbourFaceReport()
{
    qorWriteNeighbourFaceLines(this);
}

void AMeshSurface::writeMeshedFaceReport()
{
    // Without a report directory the method leaves before the channel is opened, so nothing has to
    // be closed.
    if (qorReportDirectory() == nullptr)
        return;
    ReportChannel zChannel(1);
    // The geometry face can be null. The lines that depend on it test for that, and the
    // abstraction tolerance is then printed as 0.
    IFace* pzGeom = queryGeomFace();
    // Two separate bit words are read here, and they use the same masks for different things:
    // 0x400 in the status means smart size remeshing, in the state bits a sliver face.
    const unsigned int iStatus = queryMeshFaceStatus();
    const unsigned int iState = queryStateBits();

    writeLine(1, "%s", kRule);
    writeLine(1, "Meshed Face Tag        = %d\n", queryAppId());
    writeLine(1, "Meshed Face YB-Id     = %d\n", queryUserId());
    if (iStatus & 0x80)
        writeLine(1, "FACETS INVALID INPUT MESH - DUPLICATED ELEMENTS FOUND\n");
    if (isSweepSource()) {
        writeLine(1, "This is a source face\n");
        if (CUtilMeshFace::hasBoundaryLayerEdgeControl(this))
            writeLine(1, "\t Source Face has Boundary Layer Edges Mesh Control\n");
    }
    if (queryWallState() != 0)
        writeLine(1, "This is a wall  face\n");
    int iSource = 0;
    // A recorded dependency takes precedence: a face that is also a sweep target gets the
    // dependency line and not the plain target line.
    if (queryDependencySource(&iSource))
        writeTargetDependentLine(this, iSource);
    else if (isSweepTarget())
        writeLine(1, "This is a target face\n");
    if (isFlange())
        writeLine(1, "This is a flange face\n");
    const int nHardPoints = queryNumInteriorHardPoints();
    if (nHardPoints > 0) {
        writeLine(1, "\tThis Face is constrained with %d HardPoints \n", nHardPoints);
        std::vector<int> zIds;
        std::vector<double> zPoints, zFirst, zSecond;
        // The four lists are needed by the call, but just the count is printed: the hard points on
        // the face that carry a size, a subset of those counted above.
        const int nSized = CUtilMeshFace::collectSizedHardPoints(this, zIds, zPoints, zFirst, zSecond);
        if (nSized > 0)
            writeLine(1, "\t\t Found %d interior face hard points with size on point \n", nSized);
    }
    writeLine(1, "Face Abstraction Tolerance = %g \n", pzGeom != nullptr ? pzGeom->queryAbstractionTolerance() : 0.0);
    if (queryNumClonedVertices() > 0)
        writeLine(1, "\tThis Face has cloned vertices \n");
    if (pzGeom != nullptr && pzGeom->isCylindrical())
        writeLine(1, "This is a cylindrical face\n");
    if (isCylindricalAnalytic())
        writeLine(1, "This is a cylindrical analytic type face\n");
    // The 0x800 bit is tested first, so a face with both bits set is reported once, as a TOPO
    // sliver. The diameter starts at 0 because the return code is not looked at here.
    if (iState & 0x800) {
        double dDiameter = 0.0;
        queryHydraulicDiameter(&dDiameter);
        writeLine(1, "This is a TOPO Sliver Face - Hydraulic Diam. = %g\n", dDiameter);
    } else if (iState & 0x400) {
        double dDiameter = 0.0;
        queryHydraulicDiameter(&dDiameter);
        writeLine(1, "This is a Sliver Face - Hydraulic Diam. = %g\n", dDiameter);
    }
    if (iStatus & 0x400) {
        writeLine(1, "Smart size remesh enabled \n");
        writeLine(1, "Size Control Option used : %s. Original one was %s\n",
                  sizeControlName(qorOptionCache::getSizeControlOption()),
                  sizeControlName(qorOptionCache::getOriginalSizeControlOption()));
    }
    if (hasWeldRows())
        writeLine(1, "This face has weld rows\n");
    if (CUtilMeshFace::hasEdgeWithFaceRecordKind1(this)) {
        MeshFaceEdgeRecord zRow;
        getFirstFlangeRow(&zRow);
        // The number printed is the value field of the first stored row, not the count of rows
        // held by the face.
        writeLine(1, "This face has %d flange rows\n", zRow.value);
    }
    if (hasMappedHoles())
        writeLine(1, "This face has mapped holes\n");
    if (isAnnular())
        writeLine(1, "This is an Annular Face\n");
    if (isBead())
        writeLine(1, "This is a Bead Face\n");
    if (isBoxWithHole())
        writeLine(1, "This is a Box-With-Hole Face\n");
    if (isBoxAroundTouchPoint())
        writeLine(1, "This is a Box-Around-Touch-Point Face\n");
    if (isCircular())
        writeLine(1, "This is a Circular Face\n");
    if (CUtilMeshFace::hasScarEdges(this))
        writeLine(1, "This face has Scar Edges \n");
    if (queryNumRidgeCurveDefs() > 0) {
        writeLine(1, "This face has Ridge Curves \n");
        const int iRidgeStatus = queryRidgeCurveStatus();
        // Having ridge curve definitions is not enough for this line: the face must also have
        // ridge curves, and their status must be 1 or 3.
        if (queryNumRidgeCurves() > 0 && (iRidgeStatus == 1 || iRidgeStatus == 3))
            writeLine(1, "Mesh honored Ridge Curves\n");
    }
    if (isRepairFace())
        writeLine(1, hasRepairEdge(this) ? "This is a Repair Face that has Repair Edges \n" : "This is a Repair Face \n");
    if (pzGeom != nullptr && pzGeom->isFillet())
        writeLine(1, "This face is a fillet\n");
    const int iMeshType = queryMeshType();
    const int iMesherUsed = queryMesherUsed();
    // For type 6 the line is held back when the mesher code is 4, since writeMesherUsedLines would
    // then say that the face was Free-Map meshed and the two lines would contradict each other.
    if (iMeshType == 4)
        writeLine(1, "This face was found to be Map-Meshable\n");
    else if (iMeshType == 6 && iMesherUsed != 4)
        writeLine(1, "This face was found to NOT be Free Map Meshed \n");
    // The mesher code is turned into text just for a meshed face; the state block that follows is
    // written in either case and explains a failed one.
    if (isMeshed())
        writeMesherUsedLines(this, iMesherUsed);
    writeMeshStateBlock(this);
    writeLine(1, "%s", kRule);
    // Comes after the closing rule, so the blocks of the virtual faces follow the face's own block
    // instead of interrupting it.
    if (isBlockDecomposed())
        writeVirtualFaceSummary(this);
}

void AMeshSurface::writeMappedFaceReport()
{
    if (qorReportDirectory() == nullptr)
        return;
    ReportChannel zChannel(2);
    IFace* pzGeom = queryGeomFace();
    writeLine(2, "%s", kRule);
    writeLine(2, "Meshed Face Tag       = %d\n", queryAppId());
    writeLine(2, "Meshed Face YB-Id     = %d\n", queryUserId());
    int iSource = 0;
    // A face without a recorded dependency gets no line here, even if it is a sweep target; the
    // mesh summary does name that case.
    if (queryDependencySource(&iSource))
        writeMappedTargetDependentLine(this, iSource);
    if (pzGeom != nullptr && pzGeom->isCylindrical())
        writeLine(2, "This is a cylindrical face\n");
    if (pzGeom != nullptr && pzGeom->isFillet())
        writeLine(2, "This face is a fillet\n");
    if (CUtilMeshFace::hasScarEdges(this))
        writeLine(2, "This face has Scar Edges \n");
    if (queryMeshType() == 4)
        writeLine(2, "This face was found to be Map-Meshable\n");
    if (isMeshed()) {
        // Covers the four map-type codes 4, 5, 8 and 9. A face meshed another way gets no mesher
        // line on this channel.
        switch (queryMesherUsed()) {
        case 4:
            writeLine(2, "This face was Free-Map meshed\n");
            break;
        case 5:
            writeLine(2, "This face was Map meshed\n");
            break;
        case 8:
            writeLine(2, "This face was Degenerate Free-Map meshed\n");
            break;
        case 9:
            writeLine(2, "This face was Free-Map meshed with Skewed elements, then cleaned & smoothed\n");
            break;
        default:
            break;
        }
    }
    // Four slots, one for each side of a mapped face, all null at the start so that a side
    // getMapSides leaves out is reported as not found.
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!hasMapSides()) {
        writeLine(2, "This face has no Super-Mesh-Edge\n");
    } else {
        getMapSides(apSides);
        for (ISuperMeshEdge* pzSide : apSides) {
            if (pzSide == nullptr) {
                writeLine(2, "Super-Mesh-Edge not found=\n");
                continue;
            }
            writeLine(2, "Super-Mesh-Edge TAG                      = %d\n", pzSide->queryId());
            const int nChildren = pzSide->queryNumEdges();
            // A side without child edges ends with its tag line, and the conversion to size_t
            // below sees positive numbers only.
            if (nChildren <= 0)
                continue;
            writeLine(2, "Number of children Mesh-Edges            = %d\n", nChildren);
            std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nChildren), nullptr);
            pzSide->getEdges(zEdges.data());
            for (IMeshEdge* pzEdge : zEdges) {
                // A missing child is reported and passed over, so the remaining edges of the side
                // are still listed.
                if (pzEdge == nullptr) {
                    writeLine(2, "Mesh-Edge not found=\n");
                    continue;
                }
                writeLine(2, "Mesh-Edge TAG                                = %d\n", pzEdge->queryAppId());
                writeLine(2, "Mesh-Edge YB-Id                              = %d\n", pzEdge->queryDisplayId());
            }
        }
    }
    writeLine(2, "%s", kRule);
}
