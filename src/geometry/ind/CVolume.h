// The library's wrapper of a host volume; its faces are its topology bounds.
#ifndef CVOLUME_H
#define CVOLUME_H

#include "ATopology.h"
#include "IVolume.h"
#include "qor/qor_supports.h"

class CVolume : public virtual IVolume, public virtual ATopology {
public:
    CVolume(int id, int appId, TYX::CaeQor::IVolumeSupport* support);
    ~CVolume() override = default;

    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryAppId(); }
    int queryUserId() override;
    int queryNumFaces() override;
    int queryFaces(IFace** faces) override;
    void addFace(IFace* face) override;

private:
    TYX::CaeQor::IVolumeSupport* m_pzSupport;
};

#endif
