/*
 * Declares a package that opens from a file name or from a byte array.
 */
#pragma once
// A saved-game package (".vsg").
#include "vnfile.h"

class VSGFile : public VnFile
{
public:
    VSGFile(const QString& fileName, bool readOnly);
    VSGFile(QByteArray* package, const QString& topDir);
    ~VSGFile() override;

    bool checkTar() const override;
};
