// The volumizer's phase driver.
#include "KWZRuvVolAlgo.h"

#include "KWZRuvVolMesh.h"
#include "qor_error.h"

KWZRuvVolAlgo::KWZRuvVolAlgo(std::unique_ptr<KWZRuvVolMesh> mesh) : m_pzMesh(std::move(mesh)) {}
KWZRuvVolAlgo::~KWZRuvVolAlgo() = default;

void KWZRuvVolAlgo::Run(double, double, KWZRuvVolProgressReporter*) { QOR_NOT_YET_BUILT(); }
void KWZRuvVolAlgo::OutputNodes(KWZRuvMushrmAlgoOutput*) { QOR_NOT_YET_BUILT(); }
void KWZRuvVolAlgo::OutputElements(KWZRuvMushrmAlgoOutput*) { QOR_NOT_YET_BUILT(); }
const std::vector<int>& KWZRuvVolAlgo::GetIntsNodes() const { return m_pzMesh->intsNodes; }
