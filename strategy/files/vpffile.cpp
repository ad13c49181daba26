/*
 * Opens a playfield package, checks that it has a top-level directory and reads its default
 * description.
 */
#include "vpffile.h"

#include "vndebug.h"

#include <QFileInfo>

VPFFile::VPFFile(const QString& fileName, bool readOnly)
    : VnFile(fileName, readOnly), mIdentifier(QFileInfo(fileName).fileName())
{
}

VPFFile::~VPFFile() = default;

bool VPFFile::checkTar() const
{
    if (!VnFile::checkTar())
        return false;
    // The base class check comes first; the directory is only looked up in an archive that passed
    // it.
    return topLevelDir() != nullptr;
}

QByteArray VPFFile::descriptionData() const
{
    // Asking first lets a missing description be logged; the caller then gets an empty array.
    if (!hasEntry(QStringLiteral("description.xml"), QStringLiteral("C"), true)) {
        VN_ERROR() << "no description.xml for default language \"C\" found in map!"
                  << endl;
        return QByteArray();
    }
    return fileData(QStringLiteral("description.xml"), QStringLiteral("C"));
}
