// The space-strategy chooser: picks the working space of a face for the
// planar stage.
#ifndef QOR_FREE_MESH_STRATEGY_CHOOSER_H
#define QOR_FREE_MESH_STRATEGY_CHOOSER_H

class IMeshFace;
class ISpaceStrategy;

class ISpaceStrategyChooser {
public:
    virtual ~ISpaceStrategyChooser() = default;
    // The face's existing strategy, a new one (the caller installs it on the
    // face), or null.
    virtual ISpaceStrategy* chooseStrategy(IMeshFace* face) = 0;
};

class FreeMeshStrategyChooser : public ISpaceStrategyChooser {
public:
    static FreeMeshStrategyChooser* getInstance();
    static void releaseInstance();

    ISpaceStrategy* chooseStrategy(IMeshFace* face) override;
};

#endif
