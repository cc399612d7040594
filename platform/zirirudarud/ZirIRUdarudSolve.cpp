// Linear-elastic deformation of a mesh under prescribed displacements.
#include "ZirIRUdarudInternal.h"

#include <algorithm>

#include "qor_error.h"

namespace TYX::ZirIRUdarud {

const CellShape* findCellShape(int /*cellType*/, int /*nodeCount*/)
{
    return nullptr;
}

bool CFESolve::RunMeshOptimiser(IMesh* /*mesh*/, IDirichletBC* /*conditions*/, SolverParameters /*parameters*/,
                                void* /*reserved1*/, void* /*reserved2*/)
{
    QOR_NOT_YET_BUILT();
}

void CFESolve::getSolution(double* values) const
{
    if (!m_solved || values == nullptr) {
        return;
    }
    std::copy(m_solution.begin(), m_solution.end(), values);
}

} // namespace TYX::ZirIRUdarud
