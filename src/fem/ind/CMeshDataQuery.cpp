#include "CMeshDataQuery.h"

#include "qor_error.h"

namespace {
CMeshDataQuery* s_pzInstance = nullptr;
}

CMeshDataQuery* CMeshDataQuery::getInstance()
{
    QOR_NOT_YET_BUILT();
}

void CMeshDataQuery::deleteInstance()
{
    delete s_pzInstance;
    s_pzInstance = nullptr;
}

CMeshDataQuery::~CMeshDataQuery() = default;
