#include "AKVDFaceSupportProvider.h"

#include "qor_error.h"

int AKVDFaceSupportProvider::queryPatchId() const { QOR_NOT_YET_BUILT(); }
bool AKVDFaceSupportProvider::isProviderFace(int, void*) const { QOR_NOT_YET_BUILT(); }
int AKVDFaceSupportProvider::loadFrozenFaces(int, const int*) { QOR_NOT_YET_BUILT(); }
int AKVDFaceSupportProvider::queryNumFrozenNodes(int, void*) const { QOR_NOT_YET_BUILT(); }
int AKVDFaceSupportProvider::queryFrozenNodes(int, int*, double*) { QOR_NOT_YET_BUILT(); }
int AKVDFaceSupportProvider::queryNumFrozenElements(int, void*) const { QOR_NOT_YET_BUILT(); }
int AKVDFaceSupportProvider::queryFrozenElements(int, int*, int*, int*) { QOR_NOT_YET_BUILT(); }
int AKVDFaceSupportProvider::queryNewFaceNodes(int, void*, int&, int*, double*) { QOR_NOT_YET_BUILT(); }
