// Hex sweep through the flat interface: the reference box (2 x 3 x 4,
// bottom to top) and the reference cylinder (radius 1, height 2, disc to
// disc) at three element sizes each.  For each case: the request's answer,
// its wall time, hexahedra and wedges, elements per second and the smallest
// element distortion of the volume mesh.  Reported, never asserted.
//
// Usage: qor_bench_sweep.  Pin it to one core (taskset -c N).
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IElement.h"
#include "IMeshVolume.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSolidQualityVisitors.h"

namespace {

void sweepCase(const char* name, const qorhost::ReferenceGeometry& model, int source, int target, double size)
{
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = size;
    auto run = std::make_unique<qorhost::FlatRun>(model, options);
    if (run->init() != 0) {
        std::printf("%-9s size %-6g: init failed\n", name, size);
        return;
    }
    int volume[1] = {model.volumes().at(0).id};
    int sources[1] = {source};
    int targets[1] = {target};
    const auto start = std::chrono::steady_clock::now();
    const int code = qorHexSweepVolumes(1, volume, 1, sources, 1, targets);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int hexahedra = 0, wedges = 0;
    double smallest = 1e300;
    if (IMeshVolume* v = CMeshGeomFactory::getInstance()->getMeshVolume(volume[0], 0)) {
        std::vector<IElement*> elements(static_cast<size_t>(v->queryNumElements()), nullptr);
        elements.resize(static_cast<size_t>(v->getElements(elements.data())));
        DistortionQualityMeasure measure;
        for (IElement* element : elements) {
            element->accept(&measure);
            smallest = std::min(smallest, measure.queryValue());
            (element->queryNumKeyNodes() == 6 ? wedges : hexahedra) += 1;
        }
    }
    const int total = hexahedra + wedges;
    std::printf("%-9s size %-6g: code %3d  %.3f s  %7d hexahedra %6d wedges  %10.0f elements/s  min distortion %g\n",
                name, size, code, seconds, hexahedra, wedges, seconds > 0.0 ? total / seconds : 0.0,
                total > 0 ? smallest : 0.0);
    qorEnd();
}

}  // namespace

int main()
{
    for (double size : {0.2, 0.1, 0.05})
        sweepCase("box", qorhost::ReferenceGeometry::boxVolume(), 301, 302, size);
    const auto cylinder = qorhost::ReferenceGeometry::cylinderVolume();
    for (double size : {0.2, 0.1, 0.05})
        sweepCase("cylinder", cylinder, cylinder.faces()[2].id, cylinder.faces()[3].id, size);
    return 0;
}
