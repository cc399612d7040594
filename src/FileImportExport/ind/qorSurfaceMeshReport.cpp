// The surface-mesh run report: one summary over all faces of a face-meshing
// run on report channel 1 (failed faces, quality outliers, flattening
// methods, face kinds, fatal errors and totals), with a few headline counts
// to the host.  It only reads the faces.
#include "qorSurfaceMeshReport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshDataQuery.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "mutSortHelpers.h"
#include "qorDebugWrappers.h"
#include "qorErrorText.h"
#include "qorFaceReportNames.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qor_error.h"

// Methods 5, 6 and 8 qualify one by one, and from 11 upwards each number does. So 7, 9 and 10 give
// false, 11 gives true, and zero or a negative method gives false.
bool qorIsSpecialFlatteningMethod(int method)
{
    return method == 5 || method == 6 || method == 8 || method > 10;
}

// Sorts both arrays in place by ascending value, through a copy of (value, tag) pairs, so each tag
// stays with its value. Equal values are ordered by ascending tag. Values {0.3, 0.1, 0.3} with
// tags {7, 9, 2} become {0.1, 0.3, 0.3} with {9, 2, 7}. The pair comparison needs values that can
// be ordered, so no NaN may come in.
void qorSortValuesWithTags(int count, double* values, int* tags)
{
    // Fewer than two entries are already in order. The test also keeps a negative count away from
    // the size_t cast below, and lets TaggedValues::sort pass the possibly null data pointers of
    // an empty list.
    if (count < 2 || !values || !tags)
        return;
    std::vector<std::pair<double, int>> pairs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pairs[static_cast<size_t>(i)] = {values[i], tags[i]};
    std::sort(pairs.begin(), pairs.end());
    for (int i = 0; i < count; ++i) {
        values[i] = pairs[static_cast<size_t>(i)].first;
        tags[i] = pairs[static_cast<size_t>(i)].second;
    }
}

namespace {

// Methods 0 to 20 have a slot in the count array. The code that counts tests this range first, so
// a method outside it is left uncounted instead of writing past the array.
constexpr int kNumFlatteningMethods = 21;
// Faces counted under each flattening method in the current report.
int g_aiFlatteningCounts[kNumFlatteningMethods];

const char* const kSeparator = "=======================================================================\n";

// The format attribute lets the compiler check a literal format against its arguments: the format
// is parameter 1 and the values start at parameter 2.
void writeL(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeL(const char* format, ...)
{
    // vsnprintf cuts longer text at 1023 characters and still terminates it, so a long line cannot
    // overrun the buffer. The same holds for writeH and writeW.
    char acText[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(acText, sizeof(acText), format, args);
    va_end(args);
    qorLogWrite(1, acText);
}

// To the host first, then to the report.
void writeH(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Used for the headline counts. The text is formatted once, so the host and the report receive the
// same characters.
void writeH(const char* format, ...)
{
    char acText[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(acText, sizeof(acText), format, args);
    va_end(args);
    qorDebugPrintText(acText);
    qorLogWrite(1, acText);
}

// To the host's progress text first, then to the report.
void writeW(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeW(const char* format, ...)
{
    // Formatted once for both receivers, as in writeH; the difference is the host call, which here
    // is the progress text. The report uses this for its final verdict on the run.
    char acText[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(acText, sizeof(acText), format, args);
    va_end(args);
    qorDebugWriteProgressText(acText);
    qorLogWrite(1, acText);
}

// The sentence naming how the face was meshed; a bare newline for a
// mesher without one.
const char* mesherSentence(int code)
{
    // Each sentence brings its own newline, the default included. Callers therefore print the
    // start of a line without one and leave it to this text to end the line.
    switch (code) {
    case 4:
        return "This face was Free-Map meshed\n";
    case 5:
        return "This face was Map meshed\n";
    case 7:
        return "This face was MNOP Free-Map meshed\n";
    case 8:
        return "This face was Degenerate Free-Map meshed\n";
    case 9:
        return "This face was Free-Map meshed with skewed elements, then cleaned & smoothed\n";
    case 10:
        return "This face was meshed with the Cartesian Paver\n";
    case 13:
        return "This face was meshed with the Paver\n";
    default:
        return "\n";
    }
}

// (value, tag) lists, sorted with qorSortValuesWithTags before printing.
struct TaggedValues {
    // Parallel arrays: values[i] belongs to tags[i]. Fill them through add and reorder them
    // through sort, or the pairing is lost.
    std::vector<double> values;
    std::vector<int> tags;
    // The tag comes first here, although the sort compares the value first.
    void add(int tag, double value)
    {
        tags.push_back(tag);
        values.push_back(value);
    }
    int size() const { return static_cast<int>(tags.size()); }
    // Reorders both arrays, so an index taken before the sort names another entry afterwards.
    void sort() { qorSortValuesWithTags(size(), values.data(), tags.data()); }
};

// Running totals of one report: writeReport creates them zeroed, collectKindStatistics adds one
// face at a time and printKindBlocks prints them. The kinds overlap, since one face can count as a
// flange, a blend and a cylinder at once, so neither the counts nor the areas of the kinds add up
// to the totals of the run.
struct KindStats {
    int fillets = 0, filletMapMeshable = 0, filletMapMeshed = 0, filletPaved = 0, filletMismatch = 0;
    double filletArea = 0.0;
    int cylinders = 0, cylinderMapped = 0, cylinderMultiblocked = 0, cylinderAnalytic = 0;
    double cylinderArea = 0.0;
    int beads = 0, beadMultiblocked = 0, beadMapped = 0;
    double beadArea = 0.0;
    int annular = 0, annularMultiblocked = 0, annularMappedMultiblocked = 0, annularMappedWhole = 0;
    double annularArea = 0.0;
    int circular = 0, circularMultiblocked = 0, circularMappedMultiblocked = 0, circularMappedWhole = 0;
    double circularArea = 0.0;
    int flanges = 0, flangeFreeMap = 0, flangeRows = 0;
    double flangeArea = 0.0;
    int dimples = 0;
    double dimpleArea = 0.0;
    int boxWithHole = 0;
    double boxWithHoleArea = 0.0;
    int boxAroundTouchPoint = 0;
    int blends = 0;
    double blendArea = 0.0;
    int freeMapped = 0, mapped = 0, furtherMapMeshable = 0, mismatch = 0;
    int cartesianPaved = 0;
    double cartesianArea = 0.0;
    int decomposed = 0, virtualFaces = 0, virtualMapped = 0;
    int ridgeFaces = 0, ridgeHonoured = 0;
};

struct RadialEntry {
    int faceId;
    int edgeId;
    double length;
};

// Whether opposite map sides carry equal element counts; a face without
// map sides has nothing to compare.
bool oppositeEdgeCountsMatch(IMeshFace* face)
{
    // The order of the tests matters: the intervals are compared only for a face that exists and
    // has map sides. In the other cases the answer is true, so such a face does not raise a
    // mismatch count.
    return face == nullptr || !face->hasMapSides() || face->areSideIntervalsMatched();
}

// The virtual face at the centre of a decomposed bead.  The multiblock
// decomposition offers no such lookup yet, so a bead has none.
IMeshFace* beadCenterVirtualFace(IMeshFace* /*face*/)
{
    return nullptr;
}

// The quadrilateral quality figures are reported for every quad face.
int quadQualityMode(IMeshFace* /*face*/)
{
    return 1;
}

// The shortest element edge of the face; not recorded by the faces yet.
double minElementLength(IMeshFace* /*face*/)
{
    return 0.0;
}

// Counts the virtual faces whose mesher code is not zero and hands the number of virtual faces
// looked at back through total, which may be null. The buffer belongs to the caller, so its memory
// is reused from face to face; its old content is overwritten.
int countClassifiedVirtualFaces(IMeshFace* face, std::vector<IMeshFace*>& buffer, int* total)
{
    const int nSize = face->queryNumVirtualFaces();
    // The buffer must have its full size before getVirtualFaces fills it through the raw pointer.
    // A negative count is raised to 0 first, because cast to size_t it would become a huge size.
    buffer.assign(static_cast<size_t>(std::max(nSize, 0)), nullptr);
    // The returned number bounds the loop, so it is held within the buffer: with a size of 4, a
    // return of 6 becomes 4 and a return of -1 becomes 0. With no virtual faces the call is
    // skipped.
    const int nFaces = nSize > 0 ? std::clamp(face->getVirtualFaces(buffer.data()), 0, nSize) : 0;
    int nClassified = 0;
    for (int i = 0; i < nFaces; ++i) {
        IMeshFace* pzVirtual = buffer[static_cast<size_t>(i)];
        if (pzVirtual && qorRunState::classifyFaceMesherCode(pzVirtual) != 0)
            ++nClassified;
    }
    if (total)
        *total = nFaces;
    return nClassified;
}

// Adds one face to the totals. The tests run in independent groups: block decomposition, then
// bead, annular or circular, then ridge curves, the further shape kinds, the mesher, and last the
// fillet and cylinder counts that need the geometry face. A face can count once in several groups.
void collectKindStatistics(IMeshFace* face, KindStats& k, std::vector<IMeshFace*>& virtualBuffer)
{
    // A mesher code other than zero is what this report takes as free-map meshed; the groups below
    // all build on this one answer.
    const bool bClassified = qorRunState::classifyFaceMesherCode(face) != 0;
    const double dArea = face->queryArea();
    const bool bDecomposed = face->isBlockDecomposed();
    int nVirtual = 0;
    int nVirtualMapped = 0;
    // The numbers of virtual faces are gathered before the shape tests because the annular and
    // circular branches reuse nVirtualMapped. For a face that is not decomposed both stay 0.
    if (bDecomposed) {
        ++k.decomposed;
        nVirtualMapped = countClassifiedVirtualFaces(face, virtualBuffer, &nVirtual);
        k.virtualFaces += nVirtual;
        k.virtualMapped += nVirtualMapped;
    }

    // Bead, annular and circular exclude one another here: the first test that holds takes the
    // face, so an annular face that is also a bead counts as a bead alone.
    if (face->isBead()) {
        ++k.beads;
        if (bDecomposed)
            ++k.beadMultiblocked;
        IMeshFace* pzCenter = beadCenterVirtualFace(face);
        if (pzCenter && qorRunState::classifyFaceMesherCode(pzCenter) != 0)
            ++k.beadMapped;
        k.beadArea += dArea;
    } else if (face->isAnnular()) {
        ++k.annular;
        // A decomposed face adds its mapped virtual faces, an undecomposed one adds itself. A
        // decomposed annular face with 4 virtual faces, 3 of them classified, raises
        // annularMultiblocked by 1 and annularMappedMultiblocked by 3, and leaves
        // annularMappedWhole alone. Circular faces follow the same scheme.
        if (bDecomposed) {
            ++k.annularMultiblocked;
            k.annularMappedMultiblocked += nVirtualMapped;
        } else if (bClassified) {
            ++k.annularMappedWhole;
        }
        k.annularArea += dArea;
    } else if (face->isCircular()) {
        ++k.circular;
        if (bDecomposed) {
            ++k.circularMultiblocked;
            k.circularMappedMultiblocked += nVirtualMapped;
        } else if (bClassified) {
            ++k.circularMappedWhole;
        }
        k.circularArea += dArea;
    }

    if (face->queryNumRidgeCurveDefs() > 0) {
        ++k.ridgeFaces;
        // Honoured needs both: at least one ridge curve on the face, and state 1 or 3. A face with
        // definitions but no curves still counts in ridgeFaces.
        const int iState = face->queryRidgeCurveStatus();
        if (face->queryNumRidgeCurves() > 0 && (iState == 1 || iState == 3))
            ++k.ridgeHonoured;
    }

    // From here on the kinds no longer exclude one another, so each has a test of its own.
    if (face->isFlange()) {
        ++k.flanges;
        // Flange rows are looked for only when the face is not free-map meshed, so the two flange
        // counts never include the same face.
        if (bClassified)
            ++k.flangeFreeMap;
        else if (CUtilMeshFace::hasEdgeWithFaceRecordKind1(face))
            ++k.flangeRows;
        k.flangeArea += dArea;
    }
    if (face->isDimple()) {
        ++k.dimples;
        k.dimpleArea += dArea;
    }
    if (face->isBoxWithHole()) {
        ++k.boxWithHole;
        k.boxWithHoleArea += dArea;
    }
    if (face->isBoxAroundTouchPoint())
        ++k.boxAroundTouchPoint;
    if (face->isBlend()) {
        ++k.blends;
        k.blendArea += dArea;
    }

    const int iMesher = face->queryMesherUsed();
    // The first match wins. Outside free-map, mesher 5 goes before mesh type 4, and that before
    // mesher 10, so a face of mesh type 4 made by mesher 10 counts as mapped-meshable and not as
    // Cartesian paved.
    if (!bClassified) {
        if (iMesher == 5) {
            ++k.mapped;
        } else if (face->queryMeshType() == 4) {
            ++k.furtherMapMeshable;
            // Mismatches are counted among the faces that could have been mapped but were not, so
            // mismatch cannot exceed furtherMapMeshable.
            if (!oppositeEdgeCountsMatch(face))
                ++k.mismatch;
        } else if (iMesher == 10) {
            ++k.cartesianPaved;
            k.cartesianArea += dArea;
        }
    } else {
        ++k.freeMapped;
        // A fillet meshed with one element across its radial side is listed
        // by its sides; the super edges do not tell their radial role yet,
        // so no side is taken as radial.
    }

    // Fillet and cylinder counts need the geometry face. Without one the face leaves here, and
    // what was counted above stays counted.
    IFace* pzGeom = face->queryGeomFace();
    if (!pzGeom)
        return;
    const bool bCylindrical = pzGeom->isCylindrical() != 0;
    // A cylindrical fillet is left to the cylinder count below, so it does not appear in the
    // fillet area as well.
    if (pzGeom->isFillet() && !bCylindrical) {
        ++k.fillets;
        // A fillet that was neither free-map nor map meshed counts as meshable only with mesh type
        // 4. One that was mapped counts as meshable in any case, plus as paved for mesher 13 or as
        // mapped for the others.
        if (!bClassified && !qorRunState::isFaceMappedMeshKind(face)) {
            if (face->queryMeshType() == 4) {
                ++k.filletMapMeshable;
                if (!oppositeEdgeCountsMatch(face))
                    ++k.filletMismatch;
            }
        } else {
            if (iMesher == 13)
                ++k.filletPaved;
            else
                ++k.filletMapMeshed;
            ++k.filletMapMeshable;
        }
        k.filletArea += dArea;
    }
    // Captures by reference, so it works on the same totals, mesher code and area as the rest of
    // the method. The analytic flag matters only for a face split into more than one virtual face.
    const auto countCylinder = [&](bool analytic) {
        ++k.cylinders;
        if (face->queryNumVirtualFaces() > 1) {
            ++k.cylinderMultiblocked;
            if (analytic)
                ++k.cylinderAnalytic;
        }
        // Both the free-map mesher (4) and the map mesher (5) count as mapped for a cylinder,
        // unlike the general counts, which keep the two apart.
        if (iMesher == 4 || iMesher == 5)
            ++k.cylinderMapped;
        k.cylinderArea += dArea;
    };
    if (bCylindrical)
        countCylinder(false);
    if (face->isCylindricalAnalytic())
        countCylinder(true);
}

// Prints the share of an area in the total through the caller's format, which must take one
// double: an area of 25 out of 200 gives 12.5. A total of zero prints nothing, which avoids the
// division. writeReport sums the total only in meshing mode 3, so in the other modes these lines
// are absent.
void printPercent(double area, double totalArea, const char* format)
{
    if (totalArea > 0.0)
        qorLogPrintf(format, 100.0 * area / totalArea);
}

// The three texts differ only in the number of blanks before the equals sign, so that the percent
// line can follow the column of the block it stands in.
const char* const kPercent = "Percent of Total Area of all faces                             = %g\n";
const char* const kPercent1 = "Percent of Total Area of all faces                              = %g\n";
const char* const kPercent2 = "Percent of Total Area of all faces                               = %g\n";

// Prints a block for each kind that occurred. A kind without faces gives no block at all instead
// of lines of zeros, so a reader of the report must take a missing block as a count of 0.
void printKindBlocks(const KindStats& k, double totalArea)
{
    if (k.fillets) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of fillet faces                                         = %d\n", k.fillets);
        qorLogPrintf("Area of Fillet faces                                           = %g\n", k.filletArea);
        printPercent(k.filletArea, totalArea, kPercent);
        qorLogPrintf("Number of mapped-meshable fillet faces                         = %d\n", k.filletMapMeshable);
        qorLogPrintf("Number of mapped-meshed fillet faces                           = %d\n", k.filletMapMeshed);
        qorLogPrintf("Number of pave-meshed fillet faces                             = %d\n", k.filletPaved);
        qorLogPrintf("Number of fillet faces where opposite edge counts don't match  = %d\n", k.filletMismatch);
    }
    if (k.cylinders) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of cylindrical faces                                    = %d\n", k.cylinders);
        qorLogPrintf("Area of cylindrical faces                                      = %g\n", k.cylinderArea);
        printPercent(k.cylinderArea, totalArea, kPercent);
        qorLogPrintf("Number of mapped-meshed cylindrical faces                      = %d\n", k.cylinderMapped);
        // This line comes only when at least one cylinder was split; the analytic count is a part
        // of the split count, since both are raised in the same branch.
        if (k.cylinderMultiblocked)
            qorLogPrintf("Number of Multiblocked (Cartesian Slab) cylindrical faces = %d of which %d were Analytic Cylinders \n",
                         k.cylinderMultiblocked, k.cylinderAnalytic);
    }
    if (k.beads) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Bead faces                                           = %d\n", k.beads);
        qorLogPrintf("Area of Bead faces                                             = %g\n", k.beadArea);
        printPercent(k.beadArea, totalArea, kPercent);
        qorLogPrintf("Number of multiblocked Bead faces                              = %d\n", k.beadMultiblocked);
        qorLogPrintf("Number of mapped-meshed Bead faces                             = %d\n", k.beadMapped);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.annular) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Annular faces                                        = %d\n", k.annular);
        qorLogPrintf("Area of Annular faces                                          = %g\n", k.annularArea);
        printPercent(k.annularArea, totalArea, kPercent);
        qorLogPrintf("Number of multiblocked Annular faces                           = %d\n", k.annularMultiblocked);
        qorLogPrintf("Number of mapped-meshed Annular faces (multiblocked)           = %d\n", k.annularMappedMultiblocked);
        qorLogPrintf("Number of mapped-meshed Annular faces (undecomposed)           = %d\n", k.annularMappedWhole);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.circular) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Circular faces                                        = %d\n", k.circular);
        qorLogPrintf("Area of Circular faces                                          = %g\n", k.circularArea);
        printPercent(k.circularArea, totalArea, kPercent1);
        qorLogPrintf("Number of multiblocked Circular faces                           = %d\n", k.circularMultiblocked);
        qorLogPrintf("Number of mapped-meshed Circular faces (multiblocked)           = %d\n", k.circularMappedMultiblocked);
        qorLogPrintf("Number of mapped-meshed Circular faces (undecomposed)           = %d\n", k.circularMappedWhole);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.flanges) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Flange Faces                                         = %d\n", k.flanges);
        qorLogPrintf("Area of Flange faces                                           = %g\n", k.flangeArea);
        printPercent(k.flangeArea, totalArea, kPercent);
        qorLogPrintf("Number of Flange faces with free-map mesh                      = %d\n", k.flangeFreeMap);
        qorLogPrintf("Number of Flange faces meshed with flange rows                 = %d\n", k.flangeRows);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.blends) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Blend faces                                           = %d\n", k.blends);
        qorLogPrintf("Area of Blend faces                                             = %g\n", k.blendArea);
        printPercent(k.blendArea, totalArea, kPercent1);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.dimples) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Dimple faces                                           = %d\n", k.dimples);
        qorLogPrintf("Area of Dimple faces                                             = %g\n", k.dimpleArea);
        printPercent(k.dimpleArea, totalArea, kPercent2);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.boxWithHole) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Box-With-Hole faces                                  = %d\n", k.boxWithHole);
        qorLogPrintf("Area of Box-With-Hole faces                                    = %g\n", k.boxWithHoleArea);
        printPercent(k.boxWithHoleArea, totalArea, kPercent);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.boxAroundTouchPoint) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of Box-Around-Touch-Point faces                         = %d\n", k.boxAroundTouchPoint);
        qorLogPrintf("%s", kSeparator);
    }
    // The block depends on at least one face really meshed by one of the two mappers; faces that
    // were merely mapped-meshable do not bring it up.
    if (k.freeMapped || k.mapped) {
        qorLogPrintf("%s", kSeparator);
        // The three counts come from separate branches of collectKindStatistics, so the sum has no
        // face twice: 3 free-mapped, 2 mapped and 4 further meshable faces give 9.
        qorLogPrintf("Number of mapped-meshable faces                                = %d\n",
                     k.freeMapped + k.mapped + k.furtherMapMeshable);
        qorLogPrintf("Number of faces meshed by Free-Mapped-Mesher                   = %d\n", k.freeMapped);
        qorLogPrintf("Number of faces meshed by Mapped-Mesher                        = %d\n", k.mapped);
        qorLogPrintf("Number of faces where opposite edge counts don't match         = %d\n", k.mismatch);
    }
    if (k.cartesianPaved) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of faces meshed with Cartesian Paver                    = %d\n", k.cartesianPaved);
        qorLogPrintf("Area of Cartesian Paved faces                                  = %g\n", k.cartesianArea);
        printPercent(k.cartesianArea, totalArea, kPercent);
    }
    if (k.decomposed) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of multiblock decomposed faces                          = %d\n", k.decomposed);
        qorLogPrintf("Number of decomposed virtual faces                             = %d\n", k.virtualFaces);
        qorLogPrintf("Number of mapped-meshed virtual faces                          = %d\n", k.virtualMapped);
        qorLogPrintf("%s", kSeparator);
    }
    if (k.ridgeFaces) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Number of faces with Ridge Curves                              = %d\n", k.ridgeFaces);
        qorLogPrintf("Number of faces where mesh honored Ridge Curves                = %d\n", k.ridgeHonoured);
        qorLogPrintf("%s", kSeparator);
    }
}

// The edges (edges true) or faces with fatal errors, by error type.
void printFatalErrors(bool edges)
{
    // The query object is used only if it already exists; without one there are no errors to list
    // and the report goes on.
    if (!CMeshDataQuery::hasInstance())
        return;
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    // The edges flag picks the matching query at each step, so both lists share one layout. With
    // no error types not even the heading is printed.
    const int nTypes = edges ? pzQuery->queryNumEdgeErrorTypes() : pzQuery->queryNumFacesErrorTypes();
    if (nTypes <= 0)
        return;
    const char* const kRule = "==================================================\n";
    qorLogOpen(1);
    writeL("%s", kRule);
    writeL(edges ? " LIST EDGES WITH FATAL ERROR TYPE : \n" : " LIST FACES WITH FATAL ERROR TYPE : \n");
    writeL(" THERE ARE %d DIFFERENT TYPES OF FATAL ERRORS \n", nTypes);
    writeL("%s", kRule);
    std::vector<int> zIds;  // reused for every type
    char acText[512];
    for (int i = 0; i < nTypes; ++i) {
        const int iType = edges ? pzQuery->queryEdgeErrorTypesByIndex(i) : pzQuery->queryFacesErrorTypesByIndex(i);
        const int nIds = edges ? pzQuery->queryNumEdgeForErrorType(iType) : pzQuery->queryNumFacesForErrorType(iType);
        // Sized and zeroed for the current type before the query writes through the raw pointer.
        // As in countClassifiedVirtualFaces, a negative count is raised to 0, and the number
        // returned is held between 0 and the size asked for.
        zIds.assign(static_cast<size_t>(std::max(nIds, 0)), 0);
        const int nGot = nIds > 0 ? std::clamp(edges ? pzQuery->queryEdgeForErrorType(iType, zIds.data())
                                                     : pzQuery->queryFacesForErrorType(iType, zIds.data()),
                                               0, nIds)
                                  : 0;
        // The text depends on the error type alone, so it is decoded once and used for each tag of
        // that type.
        decodeErrorText(iType, acText, sizeof(acText));
        for (int j = 0; j < nGot; ++j)
            writeL(edges ? "REPORT_FATAL_ERROR: %s EDGE TAG = %d \n" : "REPORT_FATAL_ERROR: %s FACE TAG = %d \n", acText,
                   zIds[static_cast<size_t>(j)]);
        writeL("\n");
    }
}

// Returns the method and drops the score, which the query hands out through its pointer. The main
// loop asks for the score in a call of its own.
int faceFlatteningMethod(IMeshFace* face)
{
    double dScore = 0.0;
    return face->queryFlatteningResult(&dScore);
}

// Works in two phases: one pass over the faces fills lists and totals, then the lists are printed
// in a fixed order. The split is needed because each heading carries a count, and the sorted lists
// an order, that are known only after the last face. The meshing mode m decides which parts
// appear.
void writeReport(int n, IMeshFace* const* faces)
{
    qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    // Without a tool factory the report is written as for mode 4.
    const int m = pzTools ? pzTools->getMeshingMode() : 4;
    // The counts live outside the method and outlast a report, so they are cleared here; otherwise
    // a second run would add to the first. Being shared, they also allow only one report at a
    // time.
    std::fill(std::begin(g_aiFlatteningCounts), std::end(g_aiFlatteningCounts), 0);
    qorLogOpen(1);

    // Mode 10 can come only from the factory, since the fallback is 4, so pzTools is not null in
    // this block.
    if (m == 10) {
        qorSurfaceAdaptiveRemesh* pzRemesh = pzTools->getSurfaceAdaptiveRemesher();
        const int iIteration = qorSurfaceAdaptiveRemesh::queryIteration(pzRemesh);
        const bool bGlobal = qorSurfaceAdaptiveRemesh::isGlobalRemeshOption(pzRemesh);
        const bool bAnalysis = queryAnalysisResultCount(pzRemesh) > 0;
        writeL("\n");
        writeL(" ### Running Adaptivity - iteration %d \n", iIteration);
        // The global option is tested first. Without it the remesh state decides: a state other
        // than zero reports the local option, and zero reports the switch from local to global.
        if (bGlobal)
            writeL(" ### Using Global Remesh Option (selected in the UI) \n");
        else if (CMeshDataQuery::getInstance()->queryRemeshState() != 0)
            writeL(" ### Using Local Remesh Option (selected in the UI) \n");
        else
            writeL("\t ##### Switching internally from Local option to global during adaptivity \n");
        if (bAnalysis)
            writeL(" ### Remeshing using Size Field as input \n");
    }
    writeL("\nNumber of faces to mesh = %d\n", n);

    std::vector<int> zLowerSize, zUnmeshable, zFailedFlatten, zFailedFrozen;
    // These lists hold the faces themselves and not their tags, because printing also asks each
    // face for its flattening method. The pointers stay the caller's.
    std::vector<IMeshFace*> zFailedMesh, zFailedMap, zVirtualBuffer;
    TaggedValues zLowStretch, zBelowMin, zAspect, zDistortion, zJacobian, zWarp, zSkew, zAngle;
    std::vector<RadialEntry> zRadial;  // fillets with one element across a radial side
    KindStats zKinds;
    int nFrozenLoaded = 0, nLowScore = 0;
    int anFacet[7] = {0, 0, 0, 0, 0, 0, 0};  // by facet code 124..129, then 132 (stack overflow)
    int iLastShape = 0;
    double dWorstAspect = 0.0, dTotalArea = 0.0;
    // Summed in 64 bits, so that adding up many faces does not overflow on the way.
    long long nNodes = 0, nElements = 0;

    // Takes the quality values of one face and lists it under each limit it breaks. It is called
    // for mesh states 0, 1 and 104, and counts the flattening method on the way, so a caller must
    // not count that again.
    const auto qualityFigures = [&](IMeshFace* face, int status) {
        const int iMethod = faceFlatteningMethod(face);
        if (iMethod >= 0 && iMethod < kNumFlatteningMethods)
            ++g_aiFlatteningCounts[iMethod];
        const int iShape = face->queryElementType();
        // Kept after the loop, where the value 4 opens the quad lists.
        iLastShape = iShape;
        const int iTag = face->queryAppId();
        if (iShape == 3) {
            // A face that failed to mesh (state 1) is given a stretch of 1.0, which keeps it out
            // of the low-stretch list. The limit is the range from 0.0 up to but not including
            // 0.1, so a negative stretch is not listed either.
            const double dStretch = status == 1 ? 1.0 : face->queryMinStretch();
            if (dStretch >= 0.0 && dStretch < 0.1)
                zLowStretch.add(iTag, dStretch);
            const double dMinSize = face->queryMinElementSize();
            const double dLength = minElementLength(face);
            if (dMinSize > 0.0 && dLength > 0.0 && dLength < dMinSize)
                zBelowMin.add(iTag, dLength);
        } else if (iShape == 4 && quadQualityMode(face) == 1) {
            const double dDistortion = face->queryWorstDistortion();
            const double dJacobian = face->queryWorstJacobianRatio();
            const double dWarp = face->queryWorstWarp();
            const double dSkew = face->queryWorstSkew();
            const double dAngle = face->queryWorstQuadMaxAngle();
            // The direction of the limits differs: distortion and skew are poor when small, the
            // Jacobian ratio, warp and angle when large. The comparisons are strict, so a warp of
            // exactly 15.0 is not listed while 15.1 is. One face can enter several lists.
            if (dDistortion < 0.1)
                zDistortion.add(iTag, dDistortion);
            if (dJacobian > 5.0)
                zJacobian.add(iTag, dJacobian);
            if (dWarp > 15.0)
                zWarp.add(iTag, dWarp);
            if (dSkew < 30.0)
                zSkew.add(iTag, dSkew);
            if (dAngle > 170.0)
                zAngle.add(iTag, dAngle);
        }
        // A failed face adds nothing to the node and element totals. With the states this is
        // called for, the totals cover states 0 and 104.
        if (status != 1) {
            nNodes += face->queryNumNodes();
            nElements += face->queryNumElements();
        }
    };

    for (int i = 0; i < n; ++i) {
        IMeshFace* pzFace = faces[i];
        // Empty slots in the caller's array are allowed and passed over.
        if (!pzFace)
            continue;
        pzFace->writeMeshedFaceReport();
        const int iTag = pzFace->queryAppId();
        // This test and the next do not look at the mesh state, so a face can be listed here
        // whatever the switch below makes of it.
        if (pzFace->querySizeFactor() < 1.0)
            zLowerSize.push_back(iTag);
        if (CUtilMeshFace::isUnmeshable(pzFace))
            zUnmeshable.push_back(iTag);
        const int iStatus = pzFace->queryMeshState();
        switch (iStatus) {
        case 1:
            // A failed face is listed first and then falls through into the case of a meshed one,
            // so it still counts in the kind statistics and the flattening methods. The status
            // handed on tells qualityFigures to leave out its stretch and its mesh size.
            zFailedMesh.push_back(pzFace);
            if (pzFace->queryFacetQuality() == 132)
                ++anFacet[6];
            [[fallthrough]];
        case 0:
            collectKindStatistics(pzFace, zKinds, zVirtualBuffer);
            qualityFigures(pzFace, iStatus);
            break;
        case 104:
            // State 104 adds quality figures and mesh size but leaves the kind statistics alone.
            qualityFigures(pzFace, iStatus);
            break;
        case 3: {
            // For loaded frozen faces only the flattening method is counted, by the same range
            // test as in qualityFigures, which is not called for this state.
            ++nFrozenLoaded;
            const int iMethod = faceFlatteningMethod(pzFace);
            if (iMethod >= 0 && iMethod < kNumFlatteningMethods)
                ++g_aiFlatteningCounts[iMethod];
            break;
        }
        case 14: {
            zFailedFlatten.push_back(iTag);
            const int iDetail = pzFace->queryFacetQuality();
            // The code gives its slot by subtracting 124: 126 goes to slot 2 and 129 to slot 5.
            // Code 132 lies outside that run and takes slot 6, which state 1 also raises. Other
            // codes are not counted.
            if (iDetail >= 124 && iDetail <= 129)
                ++anFacet[iDetail - 124];
            else if (iDetail == 132)
                ++anFacet[6];
            break;
        }
        case 93:
            zFailedFrozen.push_back(iTag);
            break;
        case 200:
            zFailedMap.push_back(pzFace);
            break;
        default:
            break;
        }
        // Asked for each face that is not null, whatever its state, so failed and frozen faces
        // take part in the low-score count too.
        double dScore = 0.0;
        pzFace->queryFlatteningResult(&dScore);
        if (dScore < 0.1)
            ++nLowScore;
        const double dAspect = pzFace->queryMaxAspectRatio();
        // The worst ratio is taken over the faces of all states, while the list below is filled in
        // modes 0, 1 and 4 alone.
        dWorstAspect = std::max(dWorstAspect, dAspect);
        if ((m == 0 || m == 1 || m == 4) && dAspect > 10.0)
            zAspect.add(iTag, dAspect);
        // Only mode 3 sums the area. In the other modes the total stays 0.0, which is what makes
        // printPercent leave out its lines.
        if (m == 3)
            dTotalArea += pzFace->queryArea();
    }

    // From here on faces are looked up by tag. The workspace is used only if it already exists;
    // otherwise registryFace gives null, and its callers must be ready for that.
    CAppWorkSpace* pzRegistry = CAppWorkSpace::hasInstance() ? CAppWorkSpace::getInstance() : nullptr;
    const auto registryFace = [&](int tag) { return pzRegistry ? pzRegistry->findMeshFace(tag) : nullptr; };

    if (!zLowerSize.empty()) {
        writeL("\nNumber of faces meshed with lower element size = %d\n", static_cast<int>(zLowerSize.size()));
        for (int iTag : zLowerSize)
            writeL("\tUsed lower element size on face %d\n", iTag);
    }
    // An empty list prints nothing, so there is no heading with a count of 0. The heading goes to
    // the host as well, the single tags to the report alone. The head must hold exactly one %d.
    const auto tagList = [](const char* head, const std::vector<int>& tags) {
        if (tags.empty())
            return;
        writeH(head, static_cast<int>(tags.size()));
        for (int iTag : tags)
            writeL("\tFace Tag = %d\n", iTag);
    };
    tagList("\nNumber of faces failed to flatten = %d\n", zFailedFlatten);
    tagList("\nNumber of faces found UnMeshable = %d\n", zUnmeshable);
    tagList("\n Number of faces failed to load Frozen data  = %d\n", zFailedFrozen);
    if (nFrozenLoaded > 0)
        writeH("\n Number of frozen faces successfully loaded  = %d\n", nFrozenLoaded);
    // Works like tagList, but reads tag and flattening method from the stored pointers, so it does
    // not depend on the workspace.
    const auto faceList = [](const char* head, const std::vector<IMeshFace*>& list) {
        if (list.empty())
            return;
        writeH(head, static_cast<int>(list.size()));
        for (IMeshFace* pzFace : list)
            writeL("\tFace Tag =%d %s\n", pzFace->queryAppId(), qorFlatteningMethodName(faceFlatteningMethod(pzFace)));
    };
    faceList("\nNumber of faces failed to mesh = %d\n", zFailedMesh);
    faceList("\nNumber of faces failed to map mesh = %d\n", zFailedMap);

    if (zLowStretch.size() > 0) {
        writeH("\nNumber of faces with a low Min Stretch  = %d\n", zLowStretch.size());
        // Sorted ascending, so the face with the lowest stretch comes first.
        zLowStretch.sort();
        for (int i = 0; i < zLowStretch.size(); ++i) {
            const int iTag = zLowStretch.tags[static_cast<size_t>(i)];
            writeL("\tFace Tag =%d Min. Stretch = %g ", iTag, zLowStretch.values[static_cast<size_t>(i)]);
            if (pzRegistry) {
                IMeshFace* pzFace = registryFace(iTag);
                // A tag that the workspace does not know is given code 0, whose sentence is a bare
                // newline, so the line is still ended.
                writeL("%s", mesherSentence(pzFace ? pzFace->queryMesherUsed() : 0));
            }
        }
    }

    if (zBelowMin.size() > 0) {
        writeH("\nNumber of faces below minimum element size  = %d\n", zBelowMin.size());
        zBelowMin.sort();
        const bool bFilletsOnly = m == 0 || m == 1 || m == 4 || m == 7;
        const bool bEvery = m == 2 || m == 3 || m == 6;
        for (int i = 0; (bFilletsOnly || bEvery) && i < zBelowMin.size(); ++i) {
            const int iTag = zBelowMin.tags[static_cast<size_t>(i)];
            IMeshFace* pzFace = registryFace(iTag);
            const bool bFillet = pzFace && pzFace->isFillet();
            if (bFilletsOnly && !bFillet)
                continue;
            writeL("\tFace Tag =%d Min. Element Length = %g ", iTag, zBelowMin.values[static_cast<size_t>(i)]);
            if (bFillet)
                writeL("This face is a fillet\n");
            const int iMesher = pzFace ? pzFace->queryMesherUsed() : 0;
            writeL("%s", bEvery && iMesher == 10 ? "\n" : mesherSentence(iMesher));
        }
    }

    // Mode 7 gets this one figure although the list of single faces is not filled for it. With no
    // face above zero the figure is 0.
    if (m == 0 || m == 1 || m == 4 || m == 7)
        writeH("\nWorst Tria Aspect Ratio = %g\n", dWorstAspect);

    if (zAspect.size() > 0) {
        writeH("\nNumber of faces with aspect ratio > 10.0 = %d\n", zAspect.size());
        // The ratios are read again from the faces the workspace finds by tag, and replace the
        // ones collected in the loop. This has to happen before the sort, which orders by the new
        // values. A face that is not found gets -1.0.
        for (int i = 0; i < zAspect.size(); ++i) {
            IMeshFace* pzFace = registryFace(zAspect.tags[static_cast<size_t>(i)]);
            zAspect.values[static_cast<size_t>(i)] = pzFace ? pzFace->queryMaxAspectRatio() : -1.0;
        }
        zAspect.sort();
        // The list is sorted ascending and walked backwards to show the largest ratio first: 12,
        // -1 and 30 are sorted to -1, 12, 30 and printed as 30, 12, -1. Faces that were not found
        // thus come after those with a positive ratio.
        for (int i = zAspect.size() - 1; i >= 0; --i) {
            const int iTag = zAspect.tags[static_cast<size_t>(i)];
            const double dValue = zAspect.values[static_cast<size_t>(i)];
            IMeshFace* pzFace = registryFace(iTag);
            const bool bFillet = pzFace && pzFace->isFillet();
            IFace* pzGeom = pzFace ? pzFace->queryGeomFace() : nullptr;
            const bool bCylinder = pzGeom && pzGeom->isCylindrical() != 0;
            if (bFillet && bCylinder)
                writeL("\tFace Tag =%d Aspect Ratio= %g Fillet & Cylinder ", iTag, dValue);
            else if (bFillet)
                writeL("\tFace Tag =%d Aspect Ratio= %g Fillet ", iTag, dValue);
            else if (bCylinder)
                writeL("\tFace Tag =%d Aspect Ratio= %g Cylinder ", iTag, dValue);
            else
                writeL("\tFace Tag =%d Aspect Ratio= %g ", iTag, dValue);
            // Ends the line that one of the four branches above began; both texts carry the
            // newline.
            writeL(pzFace && qorRunState::classifyFaceMesherCode(pzFace) != 0 ? " (FREE MAP MESHED) \n" : " \n");
        }
    }

    if (iLastShape == 4) {
        // Sorts the list it is given, by reference, and prints a heading and one line per face.
        // The line format must take the tag first and the value second; an empty list prints
        // nothing.
        const auto quadList = [](TaggedValues& list, const char* head, const char* line, bool descending) {
            if (list.size() == 0)
                return;
            list.sort();
            writeL(head, list.size());
            for (int j = 0; j < list.size(); ++j) {
                // Descending order reads the ascending list from its end: with 3 entries, j = 0,
                // 1, 2 gives k = 2, 1, 0.
                const size_t k = static_cast<size_t>(descending ? list.size() - 1 - j : j);
                writeL(line, list.tags[k], list.values[k]);
            }
        };
        // A small distortion is the poor one, so ascending order puts the worst face first; for
        // the angle, Jacobian and warp lists the large values are poor and descending order does
        // the same.
        quadList(zDistortion, "\nNumber of faces with Bad Distortion ( < 0.1) = %d\n",
                 "\tFace Tag =%d Worst Distortion = %g \n", false);
        quadList(zAngle, "\nNumber of faces with Bad Quad Max Angle ( > 170.0) = %d\n",
                 "\tFace Tag =%d Worst Quad Max Angle = %g \n", true);
        quadList(zJacobian, "\nNumber of faces with Bad Jacobian Ratio ( > 5.0) = %d\n",
                 "\tFace Tag =%d Worst Jacobian Ratio = %g \n", true);
        quadList(zWarp, "\nNumber of faces with Bad Warp ( > 15.0) = %d\n", "\tFace Tag =%d Worst Warp = %g \n", true);
        quadList(zSkew, "\nNumber of faces with Bad Skew ( < 30.0) = %d\n", "\tFace Tag =%d Worst Skew = %g \n", true);
    }

    writeL("%s", kSeparator);
    // Adds the lengths of four lists. Faces whose frozen data did not load are not among them;
    // they have a heading of their own further up.
    const int nFailures = static_cast<int>(zFailedMap.size() + zFailedMesh.size() + zUnmeshable.size() +
                                           zFailedFlatten.size());
    // The verdict goes to the host's progress text, unlike the headings above, which go to its
    // debug text.
    if (nFailures == 0)
        writeW("\nAll faces meshed fine\n");
    else
        writeW("\nNumber of faces failed to flatten or mesh = %d\n", nFailures);

    // Methods without a face are passed over, and the index of a slot is the method number that
    // gives its name.
    for (int iMethod = 0; iMethod < kNumFlatteningMethods; ++iMethod)
        if (g_aiFlatteningCounts[iMethod] != 0)
            writeL("Number of faces flattened using %s   = %d\n", qorFlatteningMethodName(iMethod),
                   g_aiFlatteningCounts[iMethod]);

    // Facet problems in report order: codes 124, 128, 126, 129, 132, 127, 125.
    if (anFacet[0])
        writeL("Number of faces containing non-manifold facets                 = %d \n", anFacet[0]);
    // The slot is the code minus 124, so slot 4 stands for code 128. The lines follow the report
    // order and not the slot order.
    if (anFacet[4])
        writeL("Number of faces containing overlapping facets                  = %d\n", anFacet[4]);
    if (anFacet[2])
        writeL("Number of faces containing collapsed facets                    = %d\n", anFacet[2]);
    if (anFacet[5])
        writeL("Number of faces with self-Intersecting bdry discretisation     = %d\n", anFacet[5]);
    if (anFacet[6])
        writeL("Number of faces with TQM stack overflow    = %d\n", anFacet[6]);
    if (anFacet[3])
        writeL("Number of faces with self-intersecting facet loops             = %d\n", anFacet[3]);
    if (anFacet[1])
        writeL("Number of faces containing tiny edges facets                   = %d\n", anFacet[1]);

    if (nLowScore > 0)
        qorLogPrintf("Number of faces with flattening score lower than 0.1         = %d\n", nLowScore);

    if (!zRadial.empty()) {
        writeL("%s", kSeparator);
        writeL("Number of FreeMap Meshed Fillet Faces with one radial element  = %d\n", static_cast<int>(zRadial.size()));
        std::vector<double> zKeys(zRadial.size());
        std::vector<int> zOrder(zRadial.size());
        for (size_t i = 0; i < zRadial.size(); ++i) {
            zKeys[i] = zRadial[i].length;
            zOrder[i] = static_cast<int>(i);
        }
        mutSortByKeys(static_cast<int>(zOrder.size()), zKeys.data(), zOrder.data());
        for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it) {
            const RadialEntry& zEntry = zRadial[static_cast<size_t>(*it)];
            writeL("Fillet Face Id %d", zEntry.faceId);
            writeL(" has radial Edge Id  %d ", zEntry.edgeId);
            writeL(" Length  %g meshed with one element across\n", zEntry.length);
        }
    }

    // The face count and total area are printed in mode 3, the one mode in which the area was
    // summed.
    if (m == 3) {
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("F A C E      S U M M A R Y      I N F O R M A T I O N \n");
        qorLogPrintf("%s", kSeparator);
        qorLogPrintf("Total number of faces to mesh                                  = %d\n", n);
        qorLogPrintf("Total area of all faces                                        = %g\n", dTotalArea);
    }
    // Not tied to mode 3: the counts of the kinds are printed in each mode, and with a total of
    // 0.0 just the percent lines drop out.
    printKindBlocks(zKinds, dTotalArea);

    // Edges first, then faces; both calls write into the report before the mesh totals below.
    printFatalErrors(true);
    printFatalErrors(false);

    writeL("Total Number of Nodes    = %d\n", static_cast<int>(nNodes));
    writeL("Total Number of Elements = %d\n", static_cast<int>(nElements));
    writeL("\n=======================================================================\n");
    // The last step of a normal run. When memory runs out this line is not reached, and the caller
    // closes the channel instead.
    qorLogClose(1);
}

}  // namespace

// Checks that a report can be written at all and then leaves the work to writeReport. Without a
// report directory, faces or debug support it returns 0 with nothing written, and a written report
// also gives 0, so the result does not tell the two apart.
int qorPrintSurfaceMeshReport(int faceCount, IMeshFace* const* faces)
{
    if (!qorReportDirectory() || faceCount < 1 || !faces || !qorServices::getDebugSupport())
        return 0;
    try {
        writeReport(faceCount, faces);
    } catch (const std::bad_alloc&) {
        // The exception skipped the close at the end of writeReport, which opens the channel
        // before it builds its lists, so the channel is closed here before the error goes on.
        qorLogClose(1);
        // Callers see the program's own error code in place of std::bad_alloc, so a handler must
        // catch that type. Other exceptions pass through unchanged.
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    return 0;
}
