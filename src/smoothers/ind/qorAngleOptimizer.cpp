#include "qorAngleOptimizer.h"
#include "qor_error.h"

int angleOptimizer(const std::vector<IElement*>& /*elements*/, const AngleQualityLimits& /*limits*/)
{
    QOR_NOT_YET_BUILT();
}

bool optimizeNodeByAngleGradient(IElement* /*element*/, int /*failingCount*/, int /*previousNode*/, int /*node*/,
                                 int /*nextNode*/, bool /*moveFailingCorner*/, const AngleQualityLimits& /*limits*/,
                                 double /*minLength*/, double /*step*/, qorCoordinateTable& /*coordinates*/,
                                 const qorIdSetTable& /*nodeElements*/, const qorIdSetTable& /*nodeNeighbours*/,
                                 const qorElementNodeTable& /*elementNodes*/)
{
    QOR_NOT_YET_BUILT();
}

int isAngleMoveAcceptable(int /*node*/, double /*minLength*/, const qorIdSet& /*elements*/,
                          const qorIdSet& /*neighbours*/, const qorElementNodeTable& /*elementNodes*/,
                          const qorCoordinateTable& /*working*/, const qorNormalTable& /*referenceNormals*/,
                          const AngleQualityLimits& /*limits*/, bool* /*rejected*/)
{
    QOR_NOT_YET_BUILT();
}
