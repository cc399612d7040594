// Meshing one face on its own, as the volume repair does with the faces it
// makes.
#include "AMeshSurface.h"
#include "IqorSurfaceMesher.h"
#include "qorMeshToolFactory.h"

namespace {
// The tool factory's per-face dispatching surface mesher.
constexpr int kGeneralSurfaceMesher = 1;
}  // namespace

int AMeshSurface::meshRepairFace()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    IqorSurfaceMesher* mesher = tools ? tools->getSurfaceMesher(kGeneralSurfaceMesher) : nullptr;
    if (!mesher)
        return 1;
    IMeshFace* face = this;
    return mesher->mesh(1, &face);
}
