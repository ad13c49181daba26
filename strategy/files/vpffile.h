#pragma once
// A playfield package (".vpf").
#include "vnfile.h"

class VPFFile : public VnFile
{
public:
    VPFFile(const QString& fileName, bool readOnly);
    ~VPFFile() override;

    bool checkTar() const override;
    // The file name without its folder ("basic2.vpf").
    QString identifier() const { return mIdentifier; }
    // The default language's description, "C/description.xml".
    QByteArray descriptionData() const;

private:
    QString mIdentifier;
};
