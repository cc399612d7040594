/*
 * Keeps the smoothing state of one mesh node and hands it out through small getters and setters,
 * while prepare turns the options and the surrounding elements into a method code. That choice
 * reads the ids gathered by addElement, so the element list should be complete before prepare
 * runs. Neighbour, corner and partner pointers are borrowed: they are stored and dropped here but
 * not deleted, so the records behind them must outlive their use.
 */
#include "qorNodeSmooth.h"

#include <algorithm>

nodesmooth::nodesmooth(int id, int kind, const double position[3]) : id_(id), kind_(kind)
{
    for (int k = 0; k < 3; ++k) {
        initialPosition_[k] = position[k];
        position_[k] = position[k];
    }
}

nodesmooth::~nodesmooth() { clearNeighbourCache(); }

// Only forgets the pointers, since the records belong to the node map. The destructor calls it
// too, and there the call resolves to this class's own version even for a derived object.
void nodesmooth::clearNeighbourCache()
{
    for (auto& row : neighbourCache_)
        for (auto& entry : row)
            entry = nullptr;
}

int nodesmooth::getId() const { return id_; }

int nodesmooth::isFixed() const { return kind_ != SmoothNodeFree ? 1 : 0; }

void nodesmooth::addElement(int elementId)
{
    // A repeated id is ignored, which keeps getElementCount equal to the number of distinct
    // elements; prepare relies on that count when it tells four quads from other numbers.
    if (std::find(elementIds_.begin(), elementIds_.end(), elementId) == elementIds_.end())
        elementIds_.push_back(elementId);
}

void nodesmooth::removeElement(int elementId)
{
    if (elementIds_.empty())
        return;
    // Erasing after std::remove keeps the remaining ids in their insertion order, and an id that
    // is not listed changes nothing.
    elementIds_.erase(std::remove(elementIds_.begin(), elementIds_.end(), elementId), elementIds_.end());
}

int nodesmooth::setNeighbour(int row, int column, nodesmooth* record)
{
    // Negative indices are refused like those past the table.
    if (row < 0 || row > 19 || column < 0 || column > 2)
        return 1;
    neighbourCache_[row][column] = record;
    return 0;
}

int nodesmooth::getInitialPosition(double point[3]) const
{
    std::copy(initialPosition_, initialPosition_ + 3, point);
    return 0;
}

int nodesmooth::getSurfacePoint(double point[3]) const
{
    std::copy(surfacePoint_, surfacePoint_ + 3, point);
    return 0;
}

int nodesmooth::setSurfacePoint(const double point[3])
{
    std::copy(point, point + 3, surfacePoint_);
    return 0;
}

int nodesmooth::getPosition(double point[3]) const
{
    std::copy(position_, position_ + 3, point);
    return 0;
}

int nodesmooth::setPosition(const double point[3])
{
    // Only the current position moves; initialPosition_ keeps the constructor's point, so the
    // distance travelled can still be measured.
    std::copy(point, point + 3, position_);
    return 0;
}

int nodesmooth::getElementCount() const { return static_cast<int>(elementIds_.size()); }

// The caller supplies the buffer, which must hold at least getElementCount() ints, because no size
// is passed or checked.
void nodesmooth::copyElementIds(int* ids) const { std::copy(elementIds_.begin(), elementIds_.end(), ids); }

int nodesmooth::getKind() const { return kind_; }

void nodesmooth::setKind(int kind) { kind_ = kind; }

void nodesmooth::lock() { locked_ = 1; }

void nodesmooth::unlock()
{
    if (locked_ == 1)
        locked_ = 0;
}

bool nodesmooth::isLocked() const { return locked_ == 1; }

nodesmooth* nodesmooth::getNeighbour(int row, int column, int* empty) const
{
    // An index outside the 20 by 3 table and an empty slot look the same to the caller: null, with
    // empty set to 1.
    nodesmooth* record = nullptr;
    if (row >= 0 && row <= 19 && column >= 0 && column <= 2)
        record = neighbourCache_[row][column];
    if (empty)
        *empty = record ? 0 : 1;
    return record;
}

int nodesmooth::prepare(const SmoothingOptions& options, const SmoothElementMap& elements)
{
    // A method chosen earlier stays; only the automatic codes and the taper
    // correction's 10 take the options' method again.
    if (methodCode_ != 0 && methodCode_ != 9 && methodCode_ != 10)
        return 0;
    methodCode_ = options.method;
    // Each setting is taken over only while the node's own value is still 0, so a nonzero value
    // from an earlier call survives later options.
    if (mode_ == 0)
        mode_ = options.mode;
    if (limitMove_ == 0)
        limitMove_ = options.limitMove;
    if (centroidBox_ == 0)
        centroidBox_ = options.centroidBox;
    if (weightMode_ == 0)
        weightMode_ = options.weighting;
    if (options.method != 0 && options.method != 9)
        return 0;

    // Automatic choice from the kinds of the node's elements.
    bool triangleSeen = false;
    bool quadSeen = false;
    for (const int elementId : elementIds_) {
        const auto it = elements.find(elementId);
        if (it == elements.end())
            break;
        if (it->second.count == 3)
            triangleSeen = true;
        else
            quadSeen = true;
    }
    const int count = getElementCount();
    // Triangles alone give 6 and a mix with quads gives 2. With quads only, four elements give 7,
    // two give 1 and other counts such as 3 or 5 give 4; a node without elements also ends at 1.
    if (triangleSeen)
        methodCode_ = quadSeen ? 2 : 6;
    else if (quadSeen && count == 4)
        methodCode_ = 7;
    else if (quadSeen && count != 2)
        methodCode_ = 4;
    else
        methodCode_ = 1;
    return 0;
}

int nodesmooth::getMethodCode() const { return methodCode_; }

void nodesmooth::setMethodCode(int code) { methodCode_ = code; }

int nodesmooth::getMode() const { return mode_; }

int nodesmooth::getLimitMove() const { return limitMove_; }

int nodesmooth::getCentroidBoxCheck() const { return centroidBox_; }

int nodesmooth::getWeightMode() const { return weightMode_; }

void nodesmooth::getSlideDirection(double direction[2], double* limit) const
{
    direction[0] = slideDirection_[0];
    direction[1] = slideDirection_[1];
    if (limit)
        *limit = slideLimit_;
}

void nodesmooth::setSlideDirection(const double direction[2], double limit)
{
    slideDirection_[0] = direction[0];
    slideDirection_[1] = direction[1];
    // A limit of zero or less replaces the direction but leaves the previous limit in force.
    if (limit > 0.0)
        slideLimit_ = limit;
}

void nodesmooth::setTaperElement(const int* ints, nodesmooth* const corners[4], const double positions[4][3])
{
    // The count is stored as given and only the copying is clamped. With a count of 6,
    // getTaperElement reports 6 but writes four ids, so its ints buffer never needs more than six
    // entries.
    taperElementId_ = ints[0];
    taperNodeCount_ = ints[1];
    // At most four node slots exist; a larger count keeps the first four.
    const int stored = std::clamp(taperNodeCount_, 0, 4);
    for (int k = 0; k < 4; ++k)
        taperNodes_[k] = k < stored ? ints[2 + k] : 0;
    for (int k = 0; k < 4; ++k) {
        // Null corners or positions reset the stored ones to null and 0.0, so nothing from an
        // earlier element remains.
        cornerRecords_[k] = corners ? corners[k] : nullptr;
        for (int c = 0; c < 3; ++c)
            cornerPositions_[k][c] = positions ? positions[k][c] : 0.0;
    }
}

void nodesmooth::getTaperElement(int* ints, nodesmooth* corners[4], double positions[4][3]) const
{
    if (ints) {
        ints[0] = taperElementId_;
        ints[1] = taperNodeCount_;
        const int stored = std::clamp(taperNodeCount_, 0, 4);
        for (int k = 0; k < stored; ++k)
            ints[2 + k] = taperNodes_[k];
    }
    for (int k = 0; k < 4; ++k) {
        if (corners)
            corners[k] = cornerRecords_[k];
        if (positions)
            for (int c = 0; c < 3; ++c)
                positions[k][c] = cornerPositions_[k][c];
    }
}

void nodesmooth::setMoveMode(int mode) { moveMode_ = mode; }

int nodesmooth::getMoveMode() const { return moveMode_; }

void nodesmooth::setPartner(nodesmooth* partner) { partner_ = partner; }

nodesmooth* nodesmooth::getPartner() const { return partner_; }
