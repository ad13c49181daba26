#include "vsgfile.h"

VSGFile::VSGFile(const QString& fileName, bool readOnly) : VnFile(fileName, readOnly) {}

VSGFile::VSGFile(const QString& fileName, const QString& topDir) : VnFile(fileName, topDir) {}

VSGFile::VSGFile(QByteArray* package, const QString& topDir) : VnFile(package, topDir) {}

VSGFile::~VSGFile() = default;

bool VSGFile::checkTar() const
{
    return VnFile::checkTar();
}
