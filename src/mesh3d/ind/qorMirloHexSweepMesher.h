// The hex-sweep mesher singleton.
#ifndef QOR_QOR_MIRLO_HEX_SWEEP_MESHER_H
#define QOR_QOR_MIRLO_HEX_SWEEP_MESHER_H

class IMeshVolume;

class qorMirloHexSweepMesher {
public:
    static qorMirloHexSweepMesher* getInstance();
    static void releaseInstance();
    // The volume being swept, or null when none is bound.
    IMeshVolume* getSweepVolume();
    // Whether the sweep wants its sources meshed (and targets copied)
    // before the walls.
    bool meshesSourcesFirst();
};

#endif
