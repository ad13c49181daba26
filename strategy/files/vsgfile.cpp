/*
 * Opens saved-game packages by handing both constructors and the archive check to the base class.
 */
#include "vsgfile.h"

VSGFile::VSGFile(const QString& fileName, bool readOnly) : VnFile(fileName, readOnly) {}

VSGFile::VSGFile(QByteArray* package, const QString& topDir) : VnFile(package, topDir) {}

VSGFile::~VSGFile() = default;

bool VSGFile::checkTar() const
{
    return VnFile::checkTar();
}
