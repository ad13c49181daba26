// A playfield package (".vpf") opened from disk as the registry does: its
// information and description preloaded, then every member read into the
// file map a game starts from, older layouts converted.
#include "vornaplayfield.h"

#include "vnglobal.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QMap>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    VnGlobal::initStatic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = QString::fromStdString(vnfuzz::writeInput("fuzz.vpf", data, size));
    VornaPlayField playField;
    if (playField.preLoadPlayField(file)) {
        QMap<QString, QByteArray> files;
        if (playField.loadFromDiskToFiles(files))
            VornaPlayField::streamFiles(files);
    }
    return 0;
}
