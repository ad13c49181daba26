#pragma once
// The system-information store, a global object filled when a game view first
// initialises its GL context.
#include <QObject>

class VnInfo : public QObject
{
    Q_OBJECT
public:
    VnInfo();
    ~VnInfo() override;
};

VnInfo* vnInfo();
