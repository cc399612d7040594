// The tet-mesh quality report: statistics of the solid elements of one
// volume (or of the whole mesh database), the elements of negative volume,
// those of a poor radius ratio, and smoothing of the failing elements'
// nodes in the volume.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshVolume.h"
#include "IElement.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorElementTypes.h"
#include "qorReportChannels.h"
#include "qorSolidQualityVisitors.h"
#include "qorVolumeMesherAdaptor.h"

namespace {

// The test against this limit is strict, so a ratio of exactly 0.1 passes. The report prints the
// same constant, which keeps the text in step with the test.
constexpr double kFailingRatio = 0.1;
constexpr int kMostNodes = 20;
constexpr const char* kEquals = "=======================================================================\n";

// Normalisation of the unnormalised shape measure.
double shapeNormalisation()
{
    // About 0.2041, computed on the first call and kept. A raw measure of 12 / sqrt(6), about
    // 4.899, is scaled to 1.
    static const double value = std::sqrt(6.0) / 12.0;
    return value;
}

// Ends the element's row: the id, value and node prints before it write no line break, so the row
// stays open until this tag.
void writeTypeTag(IElement* element)
{
    if (element->queryShape() == QOR_TETRA)
        qorLogPrintf(" Tetrahedra Type \n");
    else if (element->queryShape() == QOR_PYRAMID)
        qorLogPrintf(" Pyramid Type \n");
}

void writeCornerNodes(IElement* element)
{
    qorLogPrintf(" nodes :  ");
    // Zeroed so that a slot the query leaves unfilled stays null and is skipped below.
    INode* corners[kMostNodes] = {};
    const int count = std::min(element->queryNumKeyNodes(), kMostNodes);
    element->queryKeyNodes(corners);
    for (int i = 0; i < count; ++i)
        if (corners[i] != nullptr)
            qorLogPrintf(" %d ", corners[i]->queryId());
}

struct TypeCounts {
    int tetra = 0;
    int pyramid = 0;
    void add(IElement* element)
    {
        if (element->queryShape() == QOR_TETRA)
            ++tetra;
        else if (element->queryShape() == QOR_PYRAMID)
            ++pyramid;
    }
};

}  // namespace

namespace qorVolumeMesherAdaptor {

void reportTetMeshQuality(IMeshVolume* volume)
{
    std::vector<IElement*> elements;
    int nodeCount = 0;
    if (volume != nullptr) {
        // Sized twice: first to the announced count, as room for the query to write into, then to
        // the count it answers. A negative answer is clamped to 0, since cast to size_t it would
        // become a huge length.
        elements.resize(static_cast<size_t>(std::max(volume->queryNumElements(), 0)));
        if (!elements.empty())
            elements.resize(static_cast<size_t>(std::max(volume->getElements(elements.data()), 0)));
        nodeCount = volume->queryNumMeshNodes();
    } else if (CFeWorkSpace::hasInstance()) {
        // Reached only for a null volume. Without a workspace instance the list stays empty and
        // the report is still written, with zero counts.
        CFeWorkSpace* fe = CFeWorkSpace::getInstance();
        elements.resize(static_cast<size_t>(std::max(fe->queryElementCount(), 0)));
        if (!elements.empty())
            elements.resize(static_cast<size_t>(std::max(fe->queryAllElements(elements.data()), 0)));
        nodeCount = fe->queryNodeCount();
    }

    // Seeds for the running extremes: the first measured element replaces them. If none is
    // measured, they are what the statistics print.
    double minRatio = DBL_MAX;
    double worstShape = -DBL_MAX;
    double minVolume = DBL_MAX;
    double totalVolume = 0.0;
    std::vector<std::pair<IElement*, double>> negative;
    std::vector<std::pair<IElement*, double>> failing;
    TypeCounts negativeTypes;
    TypeCounts failingTypes;
    radiusQualityMeasure measure;
    std::vector<double> values;
    values.reserve(9);
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        // The radius measure covers tetrahedra and pyramids only.
        const int shape = element->queryShape();
        // Elements of other shapes are left out of the statistics but still count in the element
        // total, which is the length of the whole list.
        if (shape != QOR_TETRA && shape != QOR_PYRAMID)
            continue;
        element->accept(&measure);
        // One vector serves the whole loop. Emptying it keeps positions 0, 3 and 8 on the current
        // element, since the measure appends its values; at least nine are needed.
        values.clear();
        measure.appendValues(values);
        const double ratio = values[0];
        const double elementVolume = values[8];
        minRatio = std::min(minRatio, ratio);
        worstShape = std::max(worstShape, values[3]);
        minVolume = std::min(minVolume, elementVolume);
        // The sum is signed: volumes 2.0 and -0.5 give 1.5, so inverted elements lower the total.
        totalVolume += elementVolume;
        if (elementVolume < 0.0) {
            negative.emplace_back(element, elementVolume);
            negativeTypes.add(element);
        }
        // Independent of the volume test, so one element can appear in both lists.
        if (ratio < kFailingRatio) {
            failing.emplace_back(element, ratio);
            failingTypes.add(element);
        }
    }

    qorLogOpen(1);
    qorLogPrintf("%s", kEquals);
    qorLogPrintf("                   OVERALL TET MESH QUALITY STATISTICS         \n");
    qorLogPrintf("%s", kEquals);
    qorLogPrintf("\n  TOTAL # ELEMENTS = %-8d TOTAL # NODES = %-8d \n", static_cast<int>(elements.size()), nodeCount);
    qorLogPrintf("%20s %g \n", "Min Radii ratio", minRatio);
    qorLogPrintf("%20s %g \n", "Worst INRIA quality", worstShape * shapeNormalisation());
    qorLogPrintf("%20s %g \n", "Min. Element Volume", minVolume);
    // Sixteen decimals in exponent form give 17 significant digits, enough to recover the exact
    // double from the text.
    qorLogPrintf("%20s %25.16le \n", "Total Volume :", totalVolume);

    if (!negative.empty()) {
        qorLogPrintf(" There is a total of %d elements with negative volume.\n", static_cast<int>(negative.size()));
        // Only tetrahedra and pyramids get this far, so the two counts add up to the total above.
        // A count of zero gets no line.
        if (negativeTypes.pyramid > 0)
            qorLogPrintf(" \t Pyramid elements with negative volume : %d \n", negativeTypes.pyramid);
        if (negativeTypes.tetra > 0)
            qorLogPrintf(" \t Tet elements with negative volume : %d \n", negativeTypes.tetra);
        qorLogPrintf(" The IDs of the elements with negative volumes are : \n");
        for (const auto& [element, elementVolume] : negative) {
            qorLogPrintf(" %d %g :", element->queryId(), elementVolume);
            writeCornerNodes(element);
            writeTypeTag(element);
        }
    }

    // Worst ratio first; equal ratios keep the order of the element list. The negative-volume list
    // is not sorted.
    std::stable_sort(failing.begin(), failing.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    if (!failing.empty()) {
        qorLogPrintf(" There is a total of %d elements failing a min radii ratio of %g\n",
                     static_cast<int>(failing.size()), kFailingRatio);
        if (failingTypes.pyramid > 0)
            qorLogPrintf(" \t Pyramid elements failing  : %d \n", failingTypes.pyramid);
        if (failingTypes.tetra > 0)
            qorLogPrintf(" \t Tet elements failing : %d \n", failingTypes.tetra);
        qorLogPrintf(" The IDs of the elements failing are : \n");
        for (const auto& [element, ratio] : failing) {
            qorLogPrintf(" %d %g : ", element->queryId(), ratio);
            // Only a negative ratio gets its corner nodes listed: -0.2 shows them, 0.05 shows just
            // id, ratio and type.
            if (ratio < 0.0)
                writeCornerNodes(element);
            writeTypeTag(element);
        }
    }

    // Works on the nodes of one given volume; a report on the whole database moves nothing. It
    // runs after the statistics are written, so the figures describe the mesh before smoothing.
    if (volume != nullptr && !failing.empty()) {
        // A set, so a node shared by several failing elements is handed to the smoother once.
        MeshNodeIdSet nodes;
        INode* all[kMostNodes] = {};
        for (const auto& entry : failing) {
            const int count = std::min(entry.first->queryNumNodes(), kMostNodes);
            // Takes the nodes of the full node query, where the listing above asks for key nodes
            // only.
            entry.first->queryNodes(all);
            for (int i = 0; i < count; ++i)
                if (all[i] != nullptr)
                    nodes.insert(all[i]);
        }
        const std::vector<INode*> list(nodes.begin(), nodes.end());
        CUtilMeshVolume::smoothNodesConstrainedLaplace(volume, list, true);
    }

    qorLogPrintf("%s", kEquals);
    qorLogClose(1);
}

}  // namespace qorVolumeMesherAdaptor
