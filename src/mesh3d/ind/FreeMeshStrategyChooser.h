// The space-strategy chooser singleton.
#ifndef QOR_FREE_MESH_STRATEGY_CHOOSER_H
#define QOR_FREE_MESH_STRATEGY_CHOOSER_H

class FreeMeshStrategyChooser {
public:
    static FreeMeshStrategyChooser* getInstance();
    static void releaseInstance();
};

#endif
