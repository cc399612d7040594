/*
 * Drives one mushroom mesh model from its parameters to a finished surface and then passes the
 * result on. Run leaves its product in the model's own nodes and elements, and the two output
 * methods only read those containers, so a completed Run has to come first.
 */
#include "KWZRuvMushrmAlgo.h"

#include "KWZRuvMushroomMesh.h"

KWZRuvMushrmAlgo::KWZRuvMushrmAlgo(KWZRuvMushroomMesh* pzMesh) : m_pzMesh(pzMesh) {}

KWZRuvMushrmAlgo::~KWZRuvMushrmAlgo() = default;

void KWZRuvMushrmAlgo::Run(double foldBackDistance, double foldBackRadius, const double* centrePoint,
                           const KWZVec3& normal, const KWZNIB3DPlane& plane, double radius, double elementSize,
                           double tol, KWZRuvMushroomProgressReporter* pzReporter)
{
    m_pzMesh->SetParameters(foldBackDistance, foldBackRadius, normal, plane, radius, elementSize);
    // The order matters: CheckPlane sets the fold-back offset that CheckSection reads, and
    // CheckSection sets the largest ring radius that CheckFoldBackRadius reads.
    if (m_pzMesh->CheckRing(pzReporter) && m_pzMesh->CheckRingShape(centrePoint, pzReporter) &&
        m_pzMesh->CheckPlane(centrePoint, pzReporter, tol) && m_pzMesh->CheckSection(pzReporter, tol) &&
        m_pzMesh->CheckSizes(pzReporter) && m_pzMesh->CheckFoldBackRadius(pzReporter)) {
        m_pzMesh->Generate(pzReporter, tol);
        m_pzMesh->OrientSurface();
        m_pzMesh->CheckSurface(pzReporter);
    }
}

void KWZRuvMushrmAlgo::OutputNodes(output* pzCollector)
{
    if (pzCollector == nullptr)
        return;
    for (const KWZNodePtr& zNode : m_pzMesh->nodes)
        pzCollector->AddNode(zNode);
}

void KWZRuvMushrmAlgo::OutputElements(output* pzCollector)
{
    if (pzCollector == nullptr)
        return;
    for (const KWZElementPtr& zElement : m_pzMesh->elements)
        pzCollector->AddElement(zElement);
}
