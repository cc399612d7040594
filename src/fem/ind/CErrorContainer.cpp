#include "CErrorContainer.h"

#include "qor_error.h"

namespace {
CErrorContainer* s_pzInstance = nullptr;
}

CErrorContainer* CErrorContainer::getInstance()
{
    QOR_NOT_YET_BUILT();
}

void CErrorContainer::deleteInstance()
{
    delete s_pzInstance;
    s_pzInstance = nullptr;
}

CErrorContainer::~CErrorContainer() = default;
