#include "AMedialObject.h"

#include "qor_error.h"

AMedialObject::AMedialObject(IMeshFace* /*face*/, bool /*bfIgnorePointTolerance*/) { QOR_NOT_YET_BUILT(); }

AMedialObject::~AMedialObject() = default;

int AMedialObject::queryNumMedialEdges() { QOR_NOT_YET_BUILT(); }

int AMedialObject::getMedialEdges(MedialEdgeList& /*edges*/) { QOR_NOT_YET_BUILT(); }

int AMedialObject::queryNumMedialVertices() { QOR_NOT_YET_BUILT(); }

int AMedialObject::getMedialVertices(MedialVertexList& /*vertices*/) { QOR_NOT_YET_BUILT(); }

int AMedialObject::compute2DMedialObject() { QOR_NOT_YET_BUILT(); }
