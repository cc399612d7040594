// The message table of the library's error codes and its lookup.
#include "qorErrorText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every code of the library with its text, returned to the host exactly as
// written (leading and trailing blanks included).  Not in code order: the
// lookup works on a sorted copy.
const qorErrorTextRow s_azErrorTexts[] = {
    {-4, "Silent Failure to send back to remesh with same size (SMART_SIZE_CONTROL)"},
    {-3, "UnMeshable"},
    {-2, "UnMeshed"},
    {-1, "Not Meshed Yet"},
    {0, "No problem. Works fine"},
    {1, "Failed to mesh"},
    {3, "Mesher Not Implemented"},
    {4, "Unsupported element type"},
    {5, "Mesh size is too small"},
    {6, "Mesh size is too big"},
    {7, "Too many hardpoints"},
    {8, "Hardpoint is too close to boundary"},
    {9, "Failed to get hardpoint"},
    {10, "Failed to create node"},
    {11, "Failed to create midnodes"},
    {12, "Failed to create element"},
    {13, "Failed to create background mesh"},
    {14, "Failed to flatten surface"},
    {15, "Node not found"},
    {16, "Element not found"},
    {17, "Vertex not found"},
    {18, "Edge not found"},
    {19, "Face not found"},
    {20, "Volume not found"},
    {21, "Loop not found"},
    {22, "Loop not valid"},
    {23, "Grading not found"},
    {24, "Grading too small"},
    {25, "Grading too big"},
    {26, "Linear Mesh"},
    {27, "Process Aborted"},
    {28, "Not enough memory"},
    {29, "Failed to get Pseudo-edge"},
    {30, "Too many Pseudo-edges"},
    {31, "No action"},
    {32, "Failed to map nodes"},
    {35, "Loop is not closed"},
    {36, "Failed to create loops"},
    {37, "Failed to get curvature"},
    {38, "Edge is too small"},
    {39, "Edge is too short (Collapse short curve)"},
    {40, "Face is too small"},
    {41, "Face has no edge"},
    {42, "Frozen edge has no nodes"},
    {45, "Failed to mesh edge"},
    {46, "Failed to project nodes on edge"},
    {47, "Failed to get local length"},
    {48, "Failed to honor local length"},
    {49, "Failed to refine sampling"},
    {50, "Failed to find 1D mesher"},
    {53, "Failed to surface mesh in 2D"},
    {54, "Failed to create outer loop"},
    {55, "Failed to create inner loop"},
    {56, "Failed to create outer loop"},
    {57, "Failed to get weld line"},
    {58, "Failed to join loops"},
    {59, "Failed to compute sizemap"},
    {60, "Failed to pave loop"},
    {61, "Loops intersect"},
    {62, "Self-intersecting loops"},
    {63, "Failed to generate split lines"},
    {64, "Failed to store quad"},
    {65, "Failed to store tria"},
    {66, "Unreasonable element length"},
    {67, "Elements connected to node not found"},
    {68, "Failed to create a mapped-mesh on this surface"},
    {69, "Low mesh condition number"},
    {70, "Low 3D Minimum Stretch (<0.1)"},
    {71, "Failed to map 2D node to 3D space"},
    {72, "Coincident nodes found in 2D loop"},
    {73, "failed to create the map mesh"},
    {132, "STACK OVERFLOW IN TQM"},
    {74, "Failed to mesh for no parity"},
    {75, "Unmesh this face adjacent to a never tiny edge"},
    {76, "failed to honor some mapped holes on face"},
    {77, "skipped paving some unsuitable mapped holes on face"},
    {78, "failed to honor all mapped holes on face"},
    {79, "failed to honor some weld rows on face"},
    {80, "failed to honor all weld rows on face"},
    {81, "filled some weld rows partially due to space crunch"},
    {82, "cannot honor discontinuous weld rows on scarloops"},
    {83, "invalid 2D mesh"},
    {84, "failed to honor some spot welds on face"},
    {85, "failed to honor all spot welds on face"},
    {88, "Failed to volume mesh"},
    {89, "Failed to surface mesh in 3D"},
    {90, "Failed to Tet mesh"},
    {91, "Failed to Hex mesh"},
    {92, "Failed to get loops"},
    {93, "Failed to get frozen data"},
    {94, "Failed to get constraint"},
    {95, "Failed to store mesh"},
    {96, "Failed to generate trianglemap"},
    {97, "Trianglemap error"},
    {98, "Failed to discretize boundary"},
    {99, "Length scale factor error"},
    {100, "Failed to store nodes"},
    {101, "Element normal error"},
    {102, "Failed to extract surface triangles"},
    {103, "Free edge in frozen surface mesh"},
    {104, "Failed INRIA checks"},
    {105, "Failed Frozen data"},
    {106, "Face collapsed (zero area) due to Frozen data"},
    {107, "Face failed to 3D transfinite mesh"},
    {111, "Bad input"},
    {112, "Failed to clean mesh"},
    {113, "Mesh is not cleaned"},
    {114, "Mesh has changed"},
    {117, "Failed to smooth"},
    {118, "Invalid input mesh"},
    {119, "Element edge not found"},
    {120, "Edge swap failed"},
    {123, "Good facets "},
    {124, "Non-manifold facets present"},
    {125, "Facets with tiny edges present"},
    {126, "Collapsed facets present"},
    {127, "Self-intersecting facet loops present"},
    {128, "Overlapping facets present"},
    {129, "Self-intersecting bdry discretisation"},
    {130, "Coincident Facet nodes found"},
    {131, "Invalid loop topology found"},
    {136, "QOR_MESHING_IN_PROGRESS"},
    {137, "QOR_BEGIN_MESHING_PROCESS"},
    {138, "QOR_END_MESHING_PROCESS"},
    {139, "QOR_ABORTING_MESHING_PROCESS"},
    {140, "QOR_SUCCESSFULLY_MESHED"},
    {141, "QOR_LOADING_AND_FLATTENING_VOLUME_FACES"},
    {142, "QOR_BEGIN_SAMPLE_MESHING"},
    {143, "QOR_END_SAMPLE_MESHING"},
    {144, "QOR_BEGIN_SURFACE_MESHING"},
    {145, "QOR_END_SURFACE_MESHING"},
    {146, "QOR_BEGIN_VOLUME_MESHING"},
    {147, "QOR_END_VOLUME_MESHING"},
    {148, "QOR_BEGIN_GENERATING_MIDNODES"},
    {149, "QOR_DONE_GENERATING_MIDNODES"},
    {150, "QOR_SMOOTHING_MESH"},
    {151, "QOR_END_SMOOTHING_MESH"},
    {152, "QOR_CLEANING_MESH"},
    {153, "QOR_END_CLEANING_MESH"},
    {154, "QOR_BEGIN_INTERVAL_ASSIGNMENT"},
    {155, "QOR_END_INTERVAL_ASSIGNMENT"},
    {158, "INRIA FAILED TO TET MESH"},
    {159, "INRIA OUT OF MEMORY"},
    {160, "INRIA SKIN INTERSECTS"},
    {161, "INRIA BOUNDARY REGENERATION FAILED"},
    {162, "INRIA DUPLICATE FACE"},
    {163, "INRIA PROBABLE NON COMPATIBLE SURF MESH"},
    {164, "INRIA PROBABLE BOUNDING VOLUME SEEDING TOO CLOSE"},
    {165, "INRIA LOW QUALITY SKIN TRIANGLES"},
    {168, "MESH QUALITY IS FINE"},
    {169, "WAS GAP SMOOTHED"},
    {170, " HAS BAD MESH CONDITION NUMBER"},
    {171, "HAS BAD ELEMENT DISTORTION"},
    {172, "HAS BAD ELEMENT STRETCH"},
    {173, "HAS BAD ELEMENT WARP"},
    {174, "HAS BAD MESH QUALITY"},
    {175, "HAS BAD ELEMENT SKEW OR HEIGHT"},
    {176, "HAS BAD ELEMENT FOR MAP MESH"},
    {177, "HAS BAD ELEMENT ASPECT RATIO"},
    {178, "HAS BAD ELEMENT COVERAGE"},
    {179, "HAS BAD ELEMENT COVERAGE CRUSHED CYLINDER"},
    {182, "PYRAMID INSERTION FAILED"},
    {183, "PYRAMID OPEN FAILED"},
    {184, "PYRAMID MERGE FAILED"},
    {185, "PYRAMID SMOOTHING FAILED"},
    {186, "PYRAMID SWAPPING FAILED"},
    {187, "PYRAMID QUALITY FAILED"},
    {190, "SWEEP SOURCE TARGET ARE IDENTICAL"},
    {191, "SWEEP SOURCE TARGET SHARE AN EDGE"},
    {192, "SWEEP FAILED TO MESH SOURCE WITH SCAR"},
    {193, "SWEEP FAILED TO MESH TARGET WITH SCAR"},
    {194, "SWEEP FAILED TO MAP MESH WALL WITH SCAR"},
    {195, "NUMBER OF SWEEP LAYER MISMATCH BETWEEN LOOPS"},
    {196, "SWEEP NODE LINE FAILED"},
    {197, "Failed to smooth layer"},
    {198, "SWEEP QUALITY FAILED"},
    {199, "SWEEP TARGET PROJECTION FAILED"},
    {200, "Failed to map mesh Wall Face during Sweeping"},
    {201, "Ignored Hard Points on Walls during HexSweep"},
    {202, "SWEEP FAILED TO MAP FROZEN TARGET"},
    {203, "SWEEP FAILED EDGE SEEDING CONFLICT"},
    {204, "SWEEP FAILED TO MESH SOURCE"},
    {205, "SWEEP FAILED TO MESH TARGET"},
    {206, "FAILED TO COMPUTE NUMBER OF LAYERS "},
    {207, "Source Face has Poor Quality during HexSweep"},
    {208, "Target Face has Poor Quality during HexSweep"},
    {213, "Map mesh wall faces are overconstrained"},
    {218, "failed to create sub and virtual edges during LocalReMesh"},
    {219, "failed to create virtual loops during LocalReMesh"},
    {220, "failed to create virtual loops due to tiny edges during LocalReMesh"},
    {221, "failed to build virtual topology during LocalReMesh"},
    {222, "failed to mesh during LocalReMesh"},
    {225, "failed to create water tight volume"},
    {229, "Failed adaptive remesh"},
    {230, "Failed adaptive remesh - maximum # nodes exceeded"},
    {231, "Failed adaptive remesh -inconsistent frozen data encountered"},
    {232, "Ambiguous Frozen data loaded - mesh might be too coarse"},
    {233, "NO Frozen data found - Incorrect mesh association"},
    {235, "Non-manifold edge is not supported for LEM"},
    {238, "Medial Object failure - Boundary discretization below facet tolerance"},
    {245, "Boundary layer failure - Unexpected error while building the layers"},
    {247, "Boundary layer failure - Could not hand the surface mesh to the layer library"},
    {248, "Boundary layer failure - The layer library failed while generating the layers"},
    {249, "Boundary layer failure - No layer elements were generated (the layer set-up was refused)"},
    {250, "Boundary layer failure - Could not take over the nodes and faces of the layers"},
    {251, "Boundary layer failure - Could not add the layer elements to the volume"},
    {252, "Boundary layer failure - The surface mesh intersects itself"},
    {253, "Boundary layer failure - Invalid layer settings on a face (layer count, first height or growth)"},
    {256, "Boundary layer warning - The layer library could not be loaded, meshed without boundary layers"},
    {259, "Face On Mesh failure - No feature edges were found"},
    {260, "Face On Mesh failure - Some Faces have invalid scars/seams"},
    {261, "Face On Mesh failure - inconsistent normals directions"},
    {262, "Face On Mesh failure - Invalid normals (ie degenerate tris)"},
    {263, "Face On Mesh failure - Failed during Polycontainer Loop Building"},
    {264, "Face On Mesh failure - Failed during Polycontainer Face Building"},
    {265, "Face On Mesh failure - Duplicate tris created during quad splitting using shorted diagonal"},
    {268, "Invalid surface dependency input - Source Face is not meshed"},
    {269, "Invalid surface dependency input - Source and Target Face have conflicting constraints"},
    {270, "Invalid surface dependency input - Source and Target Face are not topologically identical"},
    {271, "Invalid surface dependency input - target edge pair was not found"},
    {274, "Open duct failure - The input nodes and edges don't form a ring"},
    {275, "Open duct failure - The input nodes and edges are not in the same plane"},
    {277, "Open duct failure - The fold back radius is too large"},
    {278, "Open duct failure - The radius is smaller than the fold radius"},
    {279, "Open duct failure - The fold back distance is too short"},
    {282, "Could not load the PXB_MeshToolkit library"},
    {283, "Invalid parameter value (out of range)"},
    {284, "Inconsistent element normal directions found in input mesh(es)"},
    {285, "Duplicated elements found in input mesh(es)"},
    {286, "Meshing interrupted by user"},
    {287, "Invalid elements found in output mesh(es)"},
    {288, "Intersections found in output mesh(es)"},
    {289, "An error occured during remeshing"},
    {292, "Invalid parameter value (out of range)"},
    {293, "Inconsistent facets normal directions found in input geometry"},
    {294, "Duplicated facets found in input geometry"},
    {295, "Meshing interrupted by user"},
    {296, "Invalid elements found in output mesh(es)"},
    {297, "Intersections found in output mesh(es)"},
    {298, "The input geometry is partially meshed or has a mesh on its boundary"},
    {299, "An error occured during meshing from facets"},
    {313, "Shell thickening failure - Unsupported configuration (logic error)"},
    {314, "Shell thickening failure - Invalid input or internal error"},
    {320, "Refused while a library operation is in progress"},
    {321, "Internal error - unexpected exception in the library"},
    {13027, "Split line needs more points than its region allows, or ends outside it"},
};

// The count is taken from the array itself, so the sorted copy and qorErrorTextTableSize follow
// the table when rows come or go. Because it is a constant expression, the check below can run at
// compile time.
constexpr size_t s_uErrorTextCount = sizeof(s_azErrorTexts) / sizeof(s_azErrorTexts[0]);
// A row added or dropped stops the build until the number and the text here are changed with it,
// so an edit cannot lose a row unnoticed. Only the number of rows is checked: a code entered twice
// or a row moved to another place still compiles.
static_assert(s_uErrorTextCount == 246, "the message table has 246 rows");

// Rows sorted by ascending code; built at the first lookup, freed by
// releaseErrorTextTable.  Used from the requesting thread only.
std::vector<qorErrorTextRow>* s_pzSortedErrorTexts = nullptr;

// The one ordering used by both the sort and the search in decodeErrorText; the two must agree, or
// the binary search would miss rows that exist. Only the code takes part, which is why a search
// key needs no text.
bool lessByCode(const qorErrorTextRow& a, const qorErrorTextRow& b)
{
    // The codes are compared directly rather than by the sign of a difference, so there is nothing
    // that could overflow. Negative codes come first: -4 sorts before 0, and 0 before 13027.
    return a.iCode < b.iCode;
}

}  // namespace

// Hands out the static array itself, not the sorted copy. The pointer therefore stays valid after
// releaseErrorTextTable, and the caller must not free it. Row 132 stands between 73 and 74 here,
// so a caller that needs code order has to sort for itself.
const qorErrorTextRow* qorErrorTextTable()
{
    // The table has no closing row that marks its end; a caller walks it with the count from
    // qorErrorTextTableSize.
    return s_azErrorTexts;
}

// The bound for walking qorErrorTextTable. It counts rows, not the span of codes: the codes have
// gaps (2, 33 and 34 have no row), so a code can't serve as an index into the table.
size_t qorErrorTextTableSize()
{
    return s_uErrorTextCount;
}

// Looks the code up by binary search in a sorted copy of the table, which the first call builds.
// Code 74 gives "Failed to mesh for no parity"; code 2 has no row and gives "Error Message 2 Not
// Implemented". Unless the buffer is missing, the caller always gets a terminated text, cut when
// it is longer than uSize - 1 characters. There is no answer that tells a known code from an
// unknown one.
void decodeErrorText(int32_t iCode, char* psBuffer, size_t uSize)
{
    // Without room for even the terminator nothing can be written, so the call returns before the
    // table is touched; such a call does not build the sorted copy either.
    if (psBuffer == nullptr || uSize == 0)
        return;
    // The null pointer is the mark for "not built yet". releaseErrorTextTable sets it back to
    // null, so the first lookup after a release comes through here again.
    if (s_pzSortedErrorTexts == nullptr) {
        // The rows are copied, but their text pointers still lead to the string literals of the
        // static table. The copy is therefore small, and freeing it later leaves the texts in
        // place. The static table is const and keeps its order for qorErrorTextTable.
        auto* pzSorted = new std::vector<qorErrorTextRow>(s_azErrorTexts, s_azErrorTexts + s_uErrorTextCount);
        // A stable sort keeps rows of equal code in table order. Should a code ever be entered
        // twice, the row listed first would be the one found below, since the lookup takes the
        // start of the range.
        std::stable_sort(pzSorted->begin(), pzSorted->end(), lessByCode);
        // The pointer is set only once the copy is sorted. If the allocation above throws, it
        // stays null and the next lookup starts the build afresh.
        s_pzSortedErrorTexts = pzSorted;
    }
    // A search key in the form of a row, because the comparison takes two rows. Its null text is
    // never read: lessByCode looks at the code alone.
    const qorErrorTextRow zKey{iCode, nullptr};
    // The range holds the rows whose code equals the key and is empty when the code has no row.
    // With 246 rows the binary search needs only a handful of comparisons.
    auto zRange = std::equal_range(s_pzSortedErrorTexts->begin(), s_pzSortedErrorTexts->end(), zKey, lessByCode);
    // The range test has to come first, since for an empty range the iterator may be the end of
    // the vector and must not be read. A row without a text is treated like a missing one. The
    // text goes through "%s", so a percent sign in a message would be copied and not taken for a
    // format.
    if (zRange.first != zRange.second && zRange.first->psText != nullptr)
        std::snprintf(psBuffer, uSize, "%s", zRange.first->psText);
    else
        std::snprintf(psBuffer, uSize, "Error Message %d Not Implemented", static_cast<int>(iCode));
}

// Can be called at any time and more than once: without a sorted copy there is nothing to free.
// Texts already written by decodeErrorText are not affected, since they were copied into the
// caller's buffer.
void releaseErrorTextTable()
{
    std::vector<qorErrorTextRow>* pzOld = s_pzSortedErrorTexts;
    // The static pointer is cleared before the memory goes, so it does not point at freed rows at
    // any moment and the next lookup sees "not built yet".
    s_pzSortedErrorTexts = nullptr;
    // Deleting a null pointer does nothing, so no test is needed for a table that was not built.
    delete pzOld;
}
