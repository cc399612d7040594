// Virtual face: its block of the mesh summary (channel 1), naming the
// virtual face and its base face, and of the mapped mesh summary
// (channel 2).
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "CMeshVirtualFace.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "ISuperMeshEdge.h"
#include "qorFaceReportNames.h"
#include "qorReportChannels.h"
#include "qorSurfaceAdaptiveRemesh.h"

namespace {

// Printed as the first and last line of both reports, passed through a "%s" format rather than
// used as a format itself.
const char* const kRule = "==================================================\n";

// One formatted line on a report channel.
void writeLine(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer and hands the finished text to the channel's log. vsnprintf bounds
// the write and always terminates it, so a line longer than 1023 characters is cut there, and its
// closing newline is lost with the rest.
void writeLine(int channel, const char* format, ...)
{
    char acText[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(acText, sizeof(acText), format, args);
    va_end(args);
    qorLogWrite(channel, acText);
}

// Opens a channel for a report and closes it again when the report ends,
// also when a step of the report fails.
class ReportChannel {
public:
    // Opening in the constructor and closing in the destructor ties the channel to a scope. The
    // report methods return early before creating this object, so a run without a report directory
    // never opens the channel.
    explicit ReportChannel(int channel) : m_iChannel(channel) { qorLogOpen(channel); }
    ~ReportChannel() { qorLogClose(m_iChannel); }
    // Copying is ruled out because a second object would close the same channel again.
    ReportChannel(const ReportChannel&) = delete;
    ReportChannel& operator=(const ReportChannel&) = delete;

private:
    int m_iChannel;
};

// Shared by the meshed, frozen and failed-to-flatten branches, so that the method and score read
// the same in each.
void writeFlatteningLines(int method, double score)
{
    writeLine(1, "Flattening Method     = %s\n", qorFlatteningMethodName(method));
    writeLine(1, "Flattening Score      = %g\n", score);
}

// Counts and quality of a virtual face in mesh state 0, 1, 104 or -2, or
// flagged unmeshable.
void writeMeshedStateLines(CMeshVirtualFace* face, IMeshFace* base, int state, int method, double score)
{
    writeFlatteningLines(method, score);
    int nElements = face->queryNumElements();
    if (state == 1) {
        writeLine(1, "Facet Quality         = %s\n", qorFacetQualityName(face->queryFacetQuality()));
        double dDiameter = 0.0;
        face->queryHydraulicDiameter(&dDiameter);
        // The diameter starts at 0.0, so a query that leaves it unset also counts as a sliver. A
        // value of 0.4 prints the two lines, 0.5 does not.
        if (dDiameter < 0.5) {
            writeLine(1, "This is a sliver face\n");
            writeLine(1, "Hydraulic Diameter    = %g\n", dDiameter);
        }
        qorWriteNeighbourFaceLines(face);
        // In state 1 the element count is reported as 0 whatever the face holds. The node count
        // below is still taken from the face.
        nElements = 0;
    }
    writeLine(1, "Virtual Face - Number of Nodes       = %d\n", CUtilMeshFace::countDistinctNodes(face));
    writeLine(1, "Virtual Face - Number of Elements    = %d\n", nElements);
    writeLine(1, "Parent Face - Number of Nodes       = %d\n", CUtilMeshFace::countDistinctNodes(base));
    writeLine(1, "Parent Face - Number of Elements    = %d\n", base->queryNumElements());

    int iType = face->queryElementType();
    // A face that takes its size from the base face skips the whole quality part; type, size and
    // counts are still written.
    if (!face->usesBaseFaceSize()) {
        // 1000 is printed for state 1 without asking the face. In other states this query may run
        // the evaluation, which for a quad mesh also stores the Jacobian ratios. It therefore has
        // to come before the mean Jacobian line below, which reads the stored value when passed a
        // null pointer.
        writeLine(1, "Mesh Condition Number = %g\n", state == 1 ? 1000.0 : face->queryConditionNumber());
        if (iType == 3) {
            writeLine(1, "Minimum Stretch       = %g\n", state == 1 ? 1.0 : face->queryMinStretch());
        } else if (iType == 4) {
            writeLine(1, "Mean 3D Jacobian Ratio= %g\n", state == 1 ? 1.0 : face->queryMeanJacobianRatio(nullptr));
            // The four worst-element figures are written for quads of element order 1; other
            // orders stop after the Jacobian ratio.
            if (face->queryElementOrder() == 1) {
                writeLine(1, "Worst Distortion      = %8.2f\n", face->queryWorstDistortion());
                writeLine(1, "Worst Quad. Max. Angle= %8.2f\n", face->queryWorstQuadMaxAngle());
                writeLine(1, "Worst Warp            = %8.2f\n", face->queryWorstWarp());
                writeLine(1, "Worst Skew            = %8.2f\n", face->queryWorstSkew());
            }
        }
    }
    // Types other than 3 and 4 are named through code 5. This comes after the quality part, which
    // still needs the real type.
    if (iType != 3 && iType != 4)
        iType = 5;
    double dSize = 0.0;
    face->queryElementSize(&dSize);
    writeLine(1, "Element Type          = %s\n", qorElementTypeName(iType));
    writeLine(1, "Element Size          = %g\n", dSize);
    qorSurfaceAdaptiveRemesh* pzRemesh = qorSurfaceAdaptiveRemesh::getInstance();
    // The index is asked for the base face, not the virtual one, and is left out while the
    // remesher has no analysis results.
    if (queryAnalysisResultCount(pzRemesh) > 0)
        writeLine(1, "Efficiency index      = %g\n", qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(pzRemesh, base));
    // State 104 gets the full set of lines above and then this one.
    if (state == 104)
        writeLine(1, "Mesh failed INRIA checks\n");
}

// The lines of the virtual face's mesh state.
void writeMeshStateBlock(CMeshVirtualFace* face, IMeshFace* base)
{
    // Chooses one of three layouts: failed to flatten, meshed or unmeshable, frozen. The order
    // matters: state 14 is taken first even when status bit 0x100 is set, and that bit sends a
    // state 3 face to the meshed layout before the frozen test is reached. A state that fits none
    // of them writes nothing.
    const int iState = face->queryMeshState();
    double dScore = 0.0;
    const int iMethod = face->queryFlatteningResult(&dScore);
    if (iState == 14) {
        writeLine(1, "Face failed to flatten\n");
        qorWriteNeighbourFaceLines(face);
        const int iQuality = face->queryFacetQuality();
        writeLine(1, "Facet Quality         = %s\n", qorFacetQualityName(iQuality));
        // With facet quality 129 or 132 a flattening method and score are worth printing although
        // the face failed; other codes stop at the quality line.
        if (iQuality == 129 || iQuality == 132)
            writeFlatteningLines(iMethod, dScore);
    } else if (iState == 0 || iState == 104 || iState == -2 || iState == 1 || (face->queryMeshFaceStatus() & 0x100)) {
        writeMeshedStateLines(face, base, iState, iMethod, dScore);
    } else if (iState == 3 && face->isFrozen()) {
        writeLine(1, "Face is Frozen by Application - order is %s \n", qorElementOrderName(face->queryFrozenOrder()));
        writeFlatteningLines(iMethod, dScore);
        writeLine(1, "Number of Nodes       = %d\n", CUtilMeshFace::countDistinctNodes(face));
        writeLine(1, "Number of Elements    = %d\n", face->queryNumElements());
        const int iType = face->queryElementType();
        // Here a type other than 3 or 4 is named through code 0, while the meshed layout uses 5.
        writeLine(1, "Loaded Element Type   = %s\n", qorElementTypeName(iType == 3 || iType == 4 ? iType : 0));
    }
}

}  // namespace

// Writes identity, geometry traits, mesher and mesh state in that order, between two rules.
// Without a report directory it does nothing.
void CMeshVirtualFace::writeMeshedFaceReport()
{
    if (qorReportDirectory() == nullptr)
        return;
    ReportChannel zChannel(1);
    IMeshFace* pzBase = queryBaseFace();
    // A face with no base stands in for its own base. It then gets the single-face heading, and
    // the parent counts further down repeat its own.
    if (pzBase == nullptr)
        pzBase = this;
    IFace* pzGeom = queryGeomFace();

    writeLine(1, "%s", kRule);
    if (pzBase == this) {
        writeLine(1, "Meshed Face Tag        = %d\n", queryAppId());
        writeLine(1, "Meshed Face YB-Id       = %d\n", queryUserId());
    } else {
        writeLine(1, "Virtual Meshed Face Id        = %d\n", queryId());
        writeLine(1, "Parent Meshed Face Tag        = %d\n", pzBase->queryAppId());
        writeLine(1, "Parent Meshed Face YB-Id       = %d\n", pzBase->queryUserId());
    }
    // The geometry face may be null, so the tolerance falls back to 0 and the cylinder and fillet
    // lines are skipped.
    writeLine(1, "Face Abstraction Tolerance = %g \n", pzGeom != nullptr ? pzGeom->queryAbstractionTolerance() : 0.0);
    if (pzGeom != nullptr && pzGeom->isCylindrical())
        writeLine(1, "This is a cylindrical face\n");
    if (CUtilMeshFace::hasScarEdges(this))
        writeLine(1, "This face has Scar Edges \n");
    if (pzGeom != nullptr && pzGeom->isFillet())
        writeLine(1, "This face is a fillet\n");
    if (isBoxWithHole())
        qorLogPrintf("This is a Box-With-Hole virtual face\n");
    if (isBoxWithHoleBoolean())
        qorLogPrintf("This is a Box-With-Hole-Boolean virtual face\n");
    if (isBoxAroundTouchPoint())
        qorLogPrintf("This is a Box-Around-Touch-Point virtual face\n");
    if (isBoxAroundTouchPointBoolean())
        qorLogPrintf("This is a Box-Around-Touch-Point-Boolean virtual face\n");
    if (queryMeshType() == 4)
        writeLine(1, "This face was found to be Map-Meshable\n");
    if (isMeshed()) {
        // The mesher is named for a face that counts as meshed. Codes outside the listed ones add
        // no line.
        switch (queryMesherUsed()) {
        case 4:
            writeLine(1, "This face was Free-Map meshed\n");
            break;
        case 5:
            writeLine(1, "This face was Map meshed\n");
            break;
        case 6:
            writeLine(1, " ***FACE HAS SUB LOOP CONTOUR(S) MAPPED MESHED***\n");
            break;
        case 8:
            writeLine(1, "This face was Degenerate Free-Map meshed\n");
            break;
        case 9:
            writeLine(1, "This face was Free-Map meshed with Skewed elements, then cleaned & smoothed\n");
            break;
        default:
            break;
        }
    }
    writeMeshStateBlock(this, pzBase);
    writeLine(1, "%s", kRule);
}

// Uses channel 2 and adds the four map sides with their mesh edges. Of the mesher codes it names 4
// and 5.
void CMeshVirtualFace::writeMappedFaceReport()
{
    if (qorReportDirectory() == nullptr)
        return;
    ReportChannel zChannel(2);
    IFace* pzGeom = queryGeomFace();
    writeLine(2, "%s", kRule);
    writeLine(2, "Meshed Face Tag        = %d\n", queryAppId());
    if (pzGeom != nullptr && pzGeom->isCylindrical())
        writeLine(2, "This is a cylindrical face\n");
    if (pzGeom != nullptr && pzGeom->isFillet())
        writeLine(2, "This face is a fillet\n");
    if (CUtilMeshFace::hasScarEdges(this))
        writeLine(2, "This face has Scar Edges \n");
    if (queryMeshType() == 4)
        writeLine(2, "This face was found to be Map-Meshable\n");
    if (isMeshed()) {
        const int iMesherUsed = queryMesherUsed();
        if (iMesherUsed == 4)
            writeLine(2, "This face was Free-Map meshed\n");
        else if (iMesherUsed == 5)
            writeLine(2, "This face was Map meshed\n");
    }
    ISuperMeshEdge* apSides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int nSides = getMapSides(apSides);
    // The returned count serves as a yes or no. Once it is positive all four slots are walked, so
    // a slot left null is reported as not found instead of being passed over.
    if (nSides <= 0) {
        writeLine(2, "This face has no Super-Mesh-Edge\n");
    } else {
        for (ISuperMeshEdge* pzSide : apSides) {
            if (pzSide == nullptr) {
                writeLine(2, "Super-Mesh-Edge not found=\n");
                continue;
            }
            writeLine(2, "Super-Mesh-Edge TAG                      = %d\n", pzSide->queryId());
            const int nChildren = pzSide->queryNumEdges();
            // Leaving here also keeps a negative count from being cast to a huge vector size.
            if (nChildren <= 0)
                continue;
            writeLine(2, "Number of children Mesh-Edges            = %d\n", nChildren);
            // Entries start as null, so a child that getEdges does not fill in shows up as a
            // missing edge below.
            std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nChildren), nullptr);
            pzSide->getEdges(zEdges.data());
            for (IMeshEdge* pzEdge : zEdges) {
                if (pzEdge == nullptr)
                    writeLine(2, "Mesh-Edge not found=\n");
                else
                    writeLine(2, "Mesh-Edge TAG                                 = %d\n", pzEdge->queryAppId());
            }
        }
    }
    writeLine(2, "%s", kRule);
}
