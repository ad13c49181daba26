#include "vnfile.h"

#include "vndebug.h"

#include <KTar>
#include <KArchiveDirectory>
#include <KArchiveFile>
#include <QFileInfo>

namespace {

const QString gzipMimeType = QStringLiteral("application/x-gzip");

KTar* openTar(const QString& fileName, bool readOnly)
{
    KTar* tar = new KTar(fileName, gzipMimeType);
    tar->open(readOnly ? QIODevice::ReadOnly : QIODevice::WriteOnly);
    return tar;
}

} // namespace

VnFile::VnFile(const QString& fileName, bool readOnly) : mTar(openTar(fileName, readOnly)) {}

VnFile::VnFile(const QString& fileName, const QString& topDir) : mTar(openTar(fileName, false)), mTopDir(topDir) {}

VnFile::~VnFile()
{
    close();
    delete mTar;
}

bool VnFile::close()
{
    if (!mTar || !mTar->isOpen())
        return true;
    return mTar->close();
}

QString VnFile::fileName() const
{
    if (!mTar)
        return QString();
    return mTar->fileName();
}

bool VnFile::checkTar() const
{
    VN_CHECK_POINTER(mTar, false);
    if (!mTar->isOpen()) {
        VN_WARNING() << "Archive not open" << endl;
        return false;
    }
    const KArchiveDirectory* root = mTar->directory();
    if (!root)
        return false;
    const QStringList entries = root->entries();
    if (entries.count() != 1) {
        VN_WARNING() << "not a valid file (multiple toplevel entries)" << endl;
        return false;
    }
    const KArchiveEntry* top = root->entry(entries.first());
    if (!top || !top->isDirectory()) {
        VN_WARNING() << "not a valid file (toplevel entry is not a directory)" << endl;
        return false;
    }
    return true;
}

const KArchiveDirectory* VnFile::topLevelDir() const
{
    if (!mTar || !mTar->isOpen())
        return nullptr;
    const KArchiveDirectory* root = mTar->directory();
    if (!root)
        return nullptr;
    const QStringList entries = root->entries();
    if (entries.count() != 1)
        return nullptr;
    const KArchiveEntry* top = root->entry(entries.first());
    if (!top || !top->isDirectory())
        return nullptr;
    return static_cast<const KArchiveDirectory*>(top);
}

bool VnFile::hasEntry(const QString& fileName, const QString& subdir, bool file) const
{
    const KArchiveDirectory* d = topLevelDir();
    if (!d)
        return false;
    if (!subdir.isEmpty()) {
        const KArchiveEntry* sub = d->entry(subdir);
        if (!sub)
            return false;
        if (!sub->isDirectory()) {
            VN_ERROR() << subdir << " is not a directory" << endl;
            return false;
        }
        d = static_cast<const KArchiveDirectory*>(sub);
    }
    const KArchiveEntry* e = d->entry(fileName);
    if (!e)
        return false;
    return file ? e->isFile() : e->isDirectory();
}

QByteArray VnFile::fileData(const QString& fileName, const QString& subdir) const
{
    if (!mTar || !hasEntry(fileName, subdir, true))
        return QByteArray();
    const KArchiveDirectory* d = topLevelDir();
    if (!subdir.isEmpty())
        d = static_cast<const KArchiveDirectory*>(d->entry(subdir));
    const KArchiveFile* f = static_cast<const KArchiveFile*>(d->entry(fileName));
    // The size comes from the member's header: a damaged package can claim
    // gigabytes that the file does not hold.
    if (f->size() < 0 || f->size() > maxMemberSize()) {
        VN_ERROR() << "member " << fileName << " is too large: " << f->size() << " bytes"
                  << endl;
        return QByteArray();
    }
    return f->data();
}

bool VnFile::writeFile(const QString& topDir, const QString& fileName, int size, const char* data,
                       const QString& subdir)
{
    VN_CHECK_POINTER(mTar, false);
    const KArchiveDirectory* root = mTar->isOpen() ? mTar->directory() : nullptr;
    if (!root) {
        VN_ERROR() << "NULL root dir??" << endl;
        return false;
    }
    QStringList entries = root->entries();
    for (const QString& top : qAsConst(mWrittenTopDirs))
        if (!entries.contains(top))
            entries.append(top);
    if (entries.count() >= 2) {
        VN_ERROR() << "more than one toplevel entry" << endl;
        return false;
    }
    if (entries.count() == 1 && entries.first() != topDir) {
        VN_ERROR() << "You cannot use two different toplevel dirs!" << endl;
        return false;
    }
    const QString path = subdir.isEmpty() ? QStringLiteral("%1/%2").arg(topDir, fileName)
                                          : QStringLiteral("%1/%2/%3").arg(topDir, subdir, fileName);
    const QByteArray bytes = size > 0 && data ? QByteArray(data, size) : QByteArray();
    if (!mTar->writeFile(path, bytes, 0100644, root->user(), root->group()))
        return false;
    if (!mWrittenTopDirs.contains(topDir))
        mWrittenTopDirs.append(topDir);
    return true;
}

bool VnFile::writeFile(const QString& fileName, const QByteArray& data, const QString& subdir)
{
    return writeFile(topLevelDirName(), fileName, data.size(), data.constData(), subdir);
}

bool VnFile::writeFile(const QString& fileName, const QString& text, const QString& subdir)
{
    const QByteArray bytes = text.toLatin1();
    return writeFile(topLevelDirName(), fileName, bytes.size(), bytes.constData(), subdir);
}

QString VnFile::topLevelDirName() const
{
    if (!mTopDir.isEmpty())
        return mTopDir;
    return topLevelDirName(fileName());
}

QString VnFile::topLevelDirName(const QString& fileName)
{
    QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(QLatin1String(".tar.gz")))
        name.chop(7);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name = name.left(dot);
    return name;
}
