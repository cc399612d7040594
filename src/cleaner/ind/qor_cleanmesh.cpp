#include "qor_cleanmesh.h"

#include "qor_error.h"

int qor_cleanmesh(int /*faceId*/, int /*loopCount*/, const LoopRecord2D* /*loops*/, int /*option*/,
                  SizeCallback /*sizeFunction*/, const std::vector<planarNodeRecord>& /*nodes*/,
                  const std::vector<planarElementRecord>& /*elements*/, std::vector<planarNodeRecord>& /*outNodes*/,
                  std::vector<planarElementRecord>& /*outElements*/)
{
    QOR_NOT_YET_BUILT();
}
