#pragma once
// The property converter of units, players and save games: adds the text
// forms of points ("x y") and point lists ("count x y x y ...").
#include "vornapropertyxml.h"

class VornaCustomPropertyXML : public VornaPropertyXML
{
    Q_OBJECT
public:
    explicit VornaCustomPropertyXML(QObject* parent = nullptr);
    ~VornaCustomPropertyXML() override;

protected Q_SLOTS:
    void slotRequestValue(KGamePropertyBase* prop, QString& value);
    void slotRequestSetValue(KGamePropertyBase* prop, const QString& value);
};
