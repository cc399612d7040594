// The tetrahedral mesher singleton.
#ifndef QOR_QOR_I_N_R_I_A_TET_MESHER_H
#define QOR_QOR_I_N_R_I_A_TET_MESHER_H

class qorINRIATetMesher {
public:
    static qorINRIATetMesher* getInstance();
    static void releaseInstance();
};

#endif
