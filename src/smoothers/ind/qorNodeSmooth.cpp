#include "qorNodeSmooth.h"

#include "qor_error.h"

nodesmooth::nodesmooth(int, int, const double*) { QOR_NOT_YET_BUILT(); }
nodesmooth::~nodesmooth() = default;
void nodesmooth::clearNeighbourCache() { QOR_NOT_YET_BUILT(); }
int nodesmooth::getId() const { QOR_NOT_YET_BUILT(); }
int nodesmooth::isFixed() const { QOR_NOT_YET_BUILT(); }
void nodesmooth::addElement(int) { QOR_NOT_YET_BUILT(); }
void nodesmooth::removeElement(int) { QOR_NOT_YET_BUILT(); }
int nodesmooth::setNeighbour(int, int, nodesmooth*) { QOR_NOT_YET_BUILT(); }
int nodesmooth::getInitialPosition(double*) const { QOR_NOT_YET_BUILT(); }
int nodesmooth::getSurfacePoint(double*) const { QOR_NOT_YET_BUILT(); }
int nodesmooth::setSurfacePoint(const double*) { QOR_NOT_YET_BUILT(); }
int nodesmooth::getPosition(double*) const { QOR_NOT_YET_BUILT(); }
int nodesmooth::setPosition(const double*) { QOR_NOT_YET_BUILT(); }
int nodesmooth::getElementCount() const { QOR_NOT_YET_BUILT(); }
void nodesmooth::copyElementIds(int*) const { QOR_NOT_YET_BUILT(); }
int nodesmooth::getKind() const { QOR_NOT_YET_BUILT(); }
void nodesmooth::setKind(int) { QOR_NOT_YET_BUILT(); }
void nodesmooth::lock() { QOR_NOT_YET_BUILT(); }
void nodesmooth::unlock() { QOR_NOT_YET_BUILT(); }
bool nodesmooth::isLocked() const { QOR_NOT_YET_BUILT(); }
nodesmooth* nodesmooth::getNeighbour(int, int, int*) const { QOR_NOT_YET_BUILT(); }
int nodesmooth::prepare(const SmoothingOptions&, const SmoothElementMap&) { QOR_NOT_YET_BUILT(); }
int nodesmooth::getMethodCode() const { QOR_NOT_YET_BUILT(); }
void nodesmooth::setMethodCode(int) { QOR_NOT_YET_BUILT(); }
int nodesmooth::getMode() const { QOR_NOT_YET_BUILT(); }
int nodesmooth::getLimitMove() const { QOR_NOT_YET_BUILT(); }
int nodesmooth::getCentroidBoxCheck() const { QOR_NOT_YET_BUILT(); }
int nodesmooth::getWeightMode() const { QOR_NOT_YET_BUILT(); }
void nodesmooth::getSlideDirection(double*, double*) const { QOR_NOT_YET_BUILT(); }
void nodesmooth::setSlideDirection(const double*, double) { QOR_NOT_YET_BUILT(); }
void nodesmooth::setTaperElement(const int*, nodesmooth* const*, const double (*)[3]) { QOR_NOT_YET_BUILT(); }
void nodesmooth::getTaperElement(int*, nodesmooth**, double (*)[3]) const { QOR_NOT_YET_BUILT(); }
void nodesmooth::setMoveMode(int) { QOR_NOT_YET_BUILT(); }
int nodesmooth::getMoveMode() const { QOR_NOT_YET_BUILT(); }
void nodesmooth::setPartner(nodesmooth*) { QOR_NOT_YET_BUILT(); }
nodesmooth* nodesmooth::getPartner() const { QOR_NOT_YET_BUILT(); }
