// The per-node record of the local smoothing kit: identity and kind, initial
// and current position, the node's elements, a cache of neighbour records per
// element, the settings taken from the smoothing options and the state the
// taper correction attaches to the corners of a quad.
#ifndef QOR_NODE_SMOOTH_H
#define QOR_NODE_SMOOTH_H

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "qorSmoothingOptions.h"

// Kinds of a smoothing node.  The planar smoothing driver stores its fixed
// flag (0 free, 1 fixed) as the kind; the post-process smoothers store 0
// free, 1 constrained (moved like a free node), 2 fixed, 8 and 9 frozen
// after a capped move.
enum SmoothNodeKind : int32_t {
    SmoothNodeFree = 0,
    SmoothNodeConstrained = 1,
    SmoothNodeFixed = 2,
    SmoothNodeFrozen = 8,
    SmoothNodeFrozenAlt = 9,
};

// One element of the smoothing element map: id, node count (3 or 4) and four
// node-id slots.
struct ElementRecord {
    int32_t id = 0;
    int32_t count = 0;
    int32_t nodes[4] = {0, 0, 0, 0};
};

class nodesmooth;

// Node id -> owned record; element id -> element copy.
using SmoothNodeMap = std::map<int, std::unique_ptr<nodesmooth>>;
using SmoothElementMap = std::map<int, ElementRecord>;

class nodesmooth {
public:
    // Records are created with an id, a kind (or fixed flag) and a position;
    // initial and current position both take the position.
    nodesmooth(int id, int kind, const double position[3]);
    nodesmooth(const nodesmooth&) = delete;
    nodesmooth& operator=(const nodesmooth&) = delete;

    virtual ~nodesmooth();
    virtual void clearNeighbourCache();
    virtual int getId() const;
    // 1 for every kind but 0: a fixed-flag 1 of the planar driver, a fixed,
    // or a frozen node; 0 for a free node.
    virtual int isFixed() const;
    virtual void addElement(int elementId);
    virtual void removeElement(int elementId);
    // 0, or 1 for a row above 19 or a column above 2 (nothing stored).
    virtual int setNeighbour(int row, int column, nodesmooth* record);
    virtual int getInitialPosition(double point[3]) const;
    virtual int getSurfacePoint(double point[3]) const;
    virtual int setSurfacePoint(const double point[3]);
    virtual int getPosition(double point[3]) const;
    virtual int setPosition(const double point[3]);
    virtual int getElementCount() const;
    virtual void copyElementIds(int* ids) const;

    // The kind (see SmoothNodeKind) and its setter.
    int getKind() const;
    void setKind(int kind);
    // The element ids in the order they were added (same as copyElementIds).
    void getElementIds(int* ids) const { copyElementIds(ids); }

    // Set after a rejected move; the movers then leave the node alone.  The
    // post-process smoothers call the same flag "held".
    void lock();
    void unlock();
    bool isLocked() const;
    void setHeld() { lock(); }
    void clearHeld() { unlock(); }
    bool isHeld() const { return isLocked(); }

    // The cached record; empty is set to 1 when the entry is null.
    nodesmooth* getNeighbour(int row, int column, int* empty) const;

    // Takes the settings of the options once and chooses the method code
    // (automatic choice from the element kinds around the node).  Answers 0.
    int prepare(const SmoothingOptions& options, const SmoothElementMap& elements);
    int getMethodCode() const;
    void setMethodCode(int code);
    int getMode() const;
    int getLimitMove() const;
    int getCentroidBoxCheck() const;
    int getWeightMode() const;

    void getSlideDirection(double direction[2], double* limit) const;
    void setSlideDirection(const double direction[2], double limit);
    // ints: element id, node count, node ids (node-count of them).
    void setTaperElement(const int* ints, nodesmooth* const corners[4], const double positions[4][3]);
    void getTaperElement(int* ints, nodesmooth* corners[4], double positions[4][3]) const;
    void setMoveMode(int mode);
    int getMoveMode() const;
    void setPartner(nodesmooth* partner);
    nodesmooth* getPartner() const;

private:
    std::vector<int32_t> elementIds_;
    int32_t id_ = 0;
    int32_t kind_ = 0;
    int32_t locked_ = 0;
    nodesmooth* neighbourCache_[20][3] = {};
    double initialPosition_[3] = {0.0, 0.0, 0.0};
    double position_[3] = {0.0, 0.0, 0.0};
    double surfacePoint_[3] = {0.0, 0.0, 0.0};
    double slideDirection_[2] = {0.0, 0.0};
    double slideLimit_ = 0.0;
    int32_t taperElementId_ = 0;
    int32_t taperNodeCount_ = 0;
    int32_t taperNodes_[4] = {0, 0, 0, 0};
    nodesmooth* cornerRecords_[4] = {nullptr, nullptr, nullptr, nullptr};
    nodesmooth* partner_ = nullptr;
    double cornerPositions_[4][3] = {};
    int32_t moveMode_ = 0;
    int32_t methodCode_ = 0;
    int32_t mode_ = 0;
    int32_t limitMove_ = 0;
    int32_t centroidBox_ = 0;
    int32_t weightMode_ = 0;
};

#endif
