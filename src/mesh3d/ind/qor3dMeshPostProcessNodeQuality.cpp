// Whether the solid elements around a node are acceptable after a node move:
// the check the volume Laplace smoothers judge their moves by.
#include <cfloat>
#include <vector>

#include "IElement.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorSolidQualityVisitors.h"

namespace {

// Radius ratio below which an element counts as degenerate.
constexpr double kMinRadiusRatio = 0.001;
// Element lists up to this size stay on the stack.
constexpr int kLocalElements = 64;

}  // namespace

bool qor3dMeshPostProcess::isNodeSolidQualityValid(INode* node, double* minQuality)
{
    double smallest = DBL_MAX;
    bool valid = true;
    const int count = node ? node->queryNumElements() : 0;
    if (count > 0) {
        IElement* local[kLocalElements];
        std::vector<IElement*> heap;
        IElement** elements = local;
        if (count > kLocalElements) {
            heap.resize(static_cast<size_t>(count));
            elements = heap.data();
        }
        const int n = node->queryElements(elements);
        for (int i = 0; i < n && valid; ++i) {
            IElement* element = elements[i];
            if (!element || element->queryDimension() == 2)
                continue;
            // A fresh measure per element: one it does not cover (neither a
            // tetrahedron nor a pyramid) keeps its initial values and is not
            // judged.
            radiusQualityMeasure measure;
            element->accept(&measure);
            const double volume = measure.querySignedVolume();
            const double ratio = measure.queryRadiusRatio();
            if (volume == -DBL_MAX && ratio == -DBL_MAX)
                continue;
            if (volume < 0.0 || ratio < kMinRadiusRatio) {
                valid = false;
                break;
            }
            if (ratio < smallest)
                smallest = ratio;
        }
    }
    if (minQuality)
        *minQuality = smallest;
    return valid;
}
