// The hex-sweep mesher singleton.
#ifndef QOR_QOR_MIRLO_HEX_SWEEP_MESHER_H
#define QOR_QOR_MIRLO_HEX_SWEEP_MESHER_H

class qorMirloHexSweepMesher {
public:
    static qorMirloHexSweepMesher* getInstance();
    static void releaseInstance();
};

#endif
