// The space-strategy chooser: picks the working space of a face for the
// planar stage (its parameter plane, the plane of its outer loop, or its
// flattened tessellation).
#ifndef QOR_FREE_MESH_STRATEGY_CHOOSER_H
#define QOR_FREE_MESH_STRATEGY_CHOOSER_H

class IMeshFace;
class ISpaceStrategy;
class ITriangleMap;

class ISpaceStrategyChooser {
public:
    virtual ~ISpaceStrategyChooser() = default;
    // The face's existing strategy, a new one (the caller installs it on the
    // face), or null.
    virtual ISpaceStrategy* chooseStrategy(IMeshFace* face) = 0;
};

// One process-wide chooser; it keeps no data.
class FreeMeshStrategyChooser : public ISpaceStrategyChooser {
public:
    // Made on first request.
    static FreeMeshStrategyChooser* getInstance();
    // Deletes the chooser; the next request makes a new one.
    static void releaseInstance();

    // A face that failed to flatten (14) or is unmeshable is refused by
    // throwing its mesh state.  A new strategy is not installed here.
    ISpaceStrategy* chooseStrategy(IMeshFace* face) override;

    // Rates a candidate on the map: points of the map that lack their 2-D
    // or their 3-D coordinates get them through the candidate (and keep
    // them, whatever the rating).  The rating is the map's inverse mean
    // condition under curvature (2) or smart (4) size control, else 1.
    double rateStrategyOnMap(ISpaceStrategy* candidate, ITriangleMap* map);

private:
    FreeMeshStrategyChooser() = default;
};

#endif
