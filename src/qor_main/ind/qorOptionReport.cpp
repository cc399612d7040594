// The summary of the meshing options in force, written to report channel 1.
#include <cstdio>
#include <cstring>

#include "qorEnvSwitches.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

using TYX::CaeQor::IMeshOptionsSupport;

namespace {

// Text for a value outside a name table.
const char* const kInvalidName = "**invalid**";

// The name of value in a table whose first entry names firstValue; values
// outside the table get the invalid text instead of reading past its ends.
template <size_t N>
const char* nameOf(const char* const (&table)[N], int value, int firstValue = 0)
{
    // The subtraction runs in long long because an int could overflow: with firstValue -1, a value
    // of INT_MAX would need INT_MAX + 1. In the size control table a value of 3 gives index 4,
    // "Transition Control".
    const long long llIndex = static_cast<long long>(value) - firstValue;
    if (llIndex < 0 || llIndex >= static_cast<long long>(N)) {
        return kInvalidName;
    }
    return table[llIndex];
}

// The position of a name is the option value it stands for, so entries may not be reordered or
// dropped; a new value needs its name at the matching place.
const char* const kMesherNames[] = {
    "TriQuaMesher",    "PASS Mesher",                "Delaunay Mesher Bdry", "Mapped Mesher",
    "Cartesian Paver", "Delaunay Mesher Min. Angle", "Tri/Quad converter",   "Unknown"};
// This table starts at value -1, so its lookup must pass -1 as firstValue; 0 is then "No Size
// Control" and 4 the last valid value.
const char* const kSizeControlNames[] = {"No interior points",    "No Size Control",   "Constant Size Control",
                                         "Curvature Control",     "Transition Control", "Smart Size Control"};
const char* const kSmoothingNames[] = {"Smoother OFF", "Smoother ON"};
const char* const kCleanerNames[] = {"Cleaner OFF", "Cleaner ON"};
const char* const kElementOrderNames[] = {"", "Linear", "Parabolic"};
// The report compares the looked-up text with "Quad" to decide whether to print the quad-only
// line, so rewording that entry also changes which lines appear.
const char* const kElementShapeNames[] = {"UNSUPPORTED_ELEMENT", "Point", "Beam",  "Tria", "Quad",
                                          "Tetra",               "Pyramid", "Penta", "Hexa"};
const char* const kStraightEdgeNames[] = {"Straight Edge OFF", "Straight Edge ON"};
const char* const kInterpolationNames[] = {"Linear ", "Walton-Meek ", "Unknown "};
// Value 2 prints the same text as a value outside the table. The first name never shows, because
// the report skips method 0.
const char* const kVolumeMeshMethodNames[] = {"Standard ", "Mesh From Facet ", "**invalid**"};

// The three overloads differ in the type of the value, and the format must carry exactly one
// matching conversion: %s here, %d for int, %g for double. Text beyond 255 characters is cut off
// by snprintf.
void writeLine(const char* format, const char* text)
{
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, format, text);
    qorLogWrite(1, acLine);
}

void writeLine(const char* format, int value)
{
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, format, value);
    qorLogWrite(1, acLine);
}

void writeLine(const char* format, double value)
{
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, format, value);
    qorLogWrite(1, acLine);
}

}  // namespace

namespace qorOptionCache {

// Collects the main options first, then writes them between one open and one close of channel 1.
// Some values come straight from the host's support, others through the getters of qorOptionCache,
// which also show local overrides.
void writeOptionReport()
{
    // Leaving before the first query means that a run without a report directory neither asks the
    // host nor fills a cached option from here.
    if (qorReportDirectory() == nullptr) {
        return;
    }
    IMeshOptionsSupport* pzSupport = qorServices::getMeshOptionsSupport();
    const bool bSupport = pzSupport != nullptr;

    int iSizeControl = bSupport ? getSizeControlOption() : 0;
    const int iMesher = bSupport ? pzSupport->queryMesherOption() : 0;
    const int iSmoothing = bSupport ? pzSupport->querySmoothingOption() : 0;
    const int iCleaner = bSupport ? pzSupport->queryCleanerOption() : 0;
    iSizeControl = bSupport ? getSizeControlOption() : 0;
    // Without a support the fallbacks are order 1 and shape 3, printed as "Linear" and "Tria",
    // while the other options here fall back to 0.
    const int iOrder = bSupport ? pzSupport->queryElementOrder() : 1;
    const int iShape = bSupport ? pzSupport->queryElementShape() : 3;
    const int iStraightEdge = bSupport ? pzSupport->queryStraightEdgeOption() : 0;

    qorLogOpen(1);
    if (bSupport) {
        const int iVolumeMethod = pzSupport->queryVolumeMeshMethod();
        if (iVolumeMethod != 0) {
            writeLine("Volume Mesh Method      = %s\n", nameOf(kVolumeMeshMethodNames, iVolumeMethod));
        }
    }
    writeLine("Mesher Option           = %s\n", nameOf(kMesherNames, iMesher));
    writeLine("Size Control Option     = %s\n", nameOf(kSizeControlNames, iSizeControl, -1));
    // The two size lines build on each other: value 2 prints only the minimum size ratio, 3 and
    // above print the beta threshold as well. Without a support the value is 0 and neither
    // appears.
    if (iSizeControl >= 3) {
        writeLine("Beta Shock Correction Threshold  = %g \n", getBetaShockCorrectionThreshold());
    }
    if (iSizeControl >= 2) {
        writeLine("Min. Elt Size Ratio     = %g \n", bSupport ? pzSupport->queryMinElementSizeRatio() : 0.0);
    }
    writeLine("Smoothing Option        = %s\n", nameOf(kSmoothingNames, iSmoothing));
    writeLine("Cleaner Option          = %s\n", nameOf(kCleanerNames, iCleaner));
    writeLine("Element  Order          = %s\n", nameOf(kElementOrderNames, iOrder));
    const char* psShapeName = nameOf(kElementShapeNames, iShape);
    writeLine("Element  Shape          = %s\n", psShapeName);
    // The straight edge choice is reported for order 2, "Parabolic", alone.
    if (iOrder == 2) {
        writeLine("Straight Edge Option    = %s \n", nameOf(kStraightEdgeNames, iStraightEdge));
    }
    // This tests the name, not the number, so it holds for shape 4; the invalid text does not
    // match.
    if (std::strncmp(psShapeName, "Quad", 4) == 0) {
        int iQuadOnly = bSupport ? pzSupport->queryQuadOnlyOption() : 0;
        // The environment switch counts only when the host answers 0; a nonzero host answer is
        // printed as it is.
        if (iQuadOnly == 0) {
            iQuadOnly = qorEnvAllQuad();
        }
        writeLine("Quad Only Option        = %d \n", iQuadOnly);
    }
    writeLine("Attempt Mapping Option  = %d \n", getAttemptMappingOption() ? 1 : 0);
    // Values other than 1 and 2 leave no line in the report.
    const int iMultiblock = getMultiblockOption();
    if (iMultiblock == 1) {
        qorLogPrintf("Multiblocking Option    = ON\n");
    } else if (iMultiblock == 2) {
        qorLogPrintf("Cylinder Multiblocking Option    = ON\n");
    }
    writeLine("Small Feature Factor    = %g \n", getSmallFeatureFactor());
    writeLine("Body Abstraction Tolerance    = %g \n", getBodyAbstractionTolerance());
    // A target that is zero or negative counts as not given and is left out.
    const double dTargetMEL = getTargetMELForQuadMeshing();
    if (dTargetMEL > 0.0) {
        writeLine("Target MEL for Quad Meshing   = %g \n", dTargetMEL);
    }
    writeLine("Interpolation option    = %s\n",
              nameOf(kInterpolationNames, bSupport ? pzSupport->queryInterpolationOption() : 0));
    if (bSupport && pzSupport->queryFeatureAbstraction() != 0) {
        qorLogWrite(1, "Feature Abstraction     = ON\n");
    }
    if (qorEnvEnable2DInfer() != 0) {
        qorLogWrite(1, "\n");
        qorLogWrite(1, "=============================== \n");
        qorLogWrite(1, "#### INFERRING IN 2D SPACE #### \n");
        qorLogWrite(1, "=============================== \n");
    }
    qorVolumeMesherOptions* pzVolumeOptions = qorVolumeMesherOptions::getInstance();
    if (pzVolumeOptions != nullptr && pzVolumeOptions->isTwoElementsThroughThickness()) {
        qorLogWrite(1, "\n");
        qorLogWrite(1, "Two Elements through the thickness (2ETT) is ON \n");
    }
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    // Without a factory the mode is taken as 3, which skips the edge discontinuity lines; they
    // need mode 0 or 4 and a support to ask.
    const int iMode = pzFactory != nullptr ? pzFactory->getMeshingMode() : 3;
    if ((iMode == 0 || iMode == 4) && bSupport) {
        if (pzSupport->queryEdgeDiscontinuity()) {
            qorLogPrintf("\n Edge Discontinuity is ON \n");
        } else {
            qorLogPrintf("\n Edge Discontinuity is OFF \n");
        }
    }
    qorLogWrite(1, "\n");
    qorLogClose(1);
}

}  // namespace qorOptionCache
