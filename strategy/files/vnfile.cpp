#include "vnfile.h"

#include "vndebug.h"

#include <KCompressionDevice>
#include <KTar>
#include <KArchiveDirectory>
#include <KArchiveFile>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <zlib.h>

namespace {

const QString gzipMimeType = QStringLiteral("application/x-gzip");

// A package inflates to a tar archive of a few megabytes; one larger than
// this is read as before, through a temporary file.
const qint64 kMaxInflatedInMemory = qint64(256) * 1024 * 1024;

// The package's bytes, unless it is too large to be read into memory.
bool readPackage(const QString& fileName, QByteArray* packed)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxInflatedInMemory)
        return false;
    *packed = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Deflate packs at most 1032 bytes into one (a long run of one byte): no
// stream inflates to more than that many times its own size.
qint64 largestInflation(qint64 packedSize)
{
    return packedSize * 1032;
}

// The tar archive a gzip-compressed package inflates to, when it is one
// whole gzip stream (KTar reads the same bytes into its temporary file), or
// false: a package that is no gzip stream, holds more than one, is damaged or
// too large goes the way it always went.
bool inflate(const QByteArray& packed, QByteArray* tar)
{
    if (packed.size() < 18 || uchar(packed[0]) != 0x1f || uchar(packed[1]) != 0x8b)
        return false;
    // The stream ends with the inflated size (modulo 4 GB): usually enough,
    // but only a hint. A damaged or hostile trailer may claim anything, so
    // the buffer starts no larger than the compressed bytes can inflate to
    // and grows as the data arrives.
    const uchar* end = reinterpret_cast<const uchar*>(packed.constData()) + packed.size() - 4;
    const qint64 expected = qint64(end[0]) | qint64(end[1]) << 8 | qint64(end[2]) << 16 | qint64(end[3]) << 24;
    z_stream z = {};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    const qint64 limit = qMin(kMaxInflatedInMemory, largestInflation(packed.size()));
    tar->resize(int(qBound<qint64>(1, expected, limit)));
    int result = Z_OK;
    qint64 done = 0;
    while (result == Z_OK || result == Z_BUF_ERROR) {
        if (done == tar->size()) {
            if (tar->size() >= limit)
                break;
            tar->resize(int(qMin<qint64>(qint64(tar->size()) * 2, limit)));
        }
        z.next_out = reinterpret_cast<Bytef*>(tar->data() + done);
        z.avail_out = uInt(tar->size() - done);
        result = ::inflate(&z, Z_NO_FLUSH);
        done = tar->size() - z.avail_out;
        if (result == Z_BUF_ERROR && z.avail_out != 0)
            break; // the input ended early
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    tar->resize(int(done));
    return whole;
}

// The archive a read-only file left open, for the next file of the same
// package; deleted when another takes its place and at exit.
struct OpenPackage {
    QString fileName;
    QByteArray packed;
    KTar* tar = nullptr;
    QBuffer* buffer = nullptr;

    void drop()
    {
        delete tar;
        delete buffer;
        tar = nullptr;
        buffer = nullptr;
        fileName.clear();
        packed.clear();
    }
    ~OpenPackage() { drop(); }
};

QMutex openPackageMutex;

OpenPackage& openPackage()
{
    static OpenPackage package;
    return package;
}

} // namespace

VnFile::VnFile(const QString& fileName, bool readOnly) : mTar(nullptr), mFileName(fileName)
{
    if (readOnly && openInMemory())
        return;
    mTar = new KTar(fileName, gzipMimeType);
    mTar->open(readOnly ? QIODevice::ReadOnly : QIODevice::WriteOnly);
}

VnFile::VnFile(QByteArray* package, const QString& topDir) : mTar(nullptr), mTopDir(topDir)
{
    mPackageBuffer = new QBuffer(package);
    mPackageBuffer->open(QIODevice::WriteOnly);
    mCompression = new KCompressionDevice(mPackageBuffer, false, KCompressionDevice::GZip);
    mTar = new KTar(mCompression);
    mTar->open(QIODevice::WriteOnly);
}

VnFile::~VnFile()
{
    // Passed on once: the package the file inflated goes to the next file
    // of it (a preload's to the load), that one closes it.
    if (mBuffer && !mPacked.isEmpty() && mTar->isOpen()) {
        keepOpenPackage(mFileName, mPacked, mTar, mBuffer);
        return;
    }
    close();
    delete mTar;
    delete mBuffer;
    delete mCompression;
    delete mPackageBuffer;
}

bool VnFile::openInMemory()
{
    // Another file's archive serves only for the same bytes: a package
    // written since is read afresh.
    QByteArray packed;
    if (!readPackage(mFileName, &packed))
        return false;
    if (takeOpenPackage(mFileName, packed, &mTar, &mBuffer))
        return true;
    QByteArray tar;
    if (!inflate(packed, &tar))
        return false;
    mBuffer = new QBuffer;
    mBuffer->setData(tar);
    mTar = new KTar(mBuffer);
    mTar->open(QIODevice::ReadOnly);
    mPacked = packed;
    return true;
}

bool VnFile::takeOpenPackage(const QString& fileName, const QByteArray& packed, KTar** tar, QBuffer** buffer)
{
    const QMutexLocker lock(&openPackageMutex);
    OpenPackage& open = openPackage();
    if (!open.tar || open.fileName != fileName || open.packed != packed)
        return false;
    *tar = open.tar;
    *buffer = open.buffer;
    open.tar = nullptr;
    open.buffer = nullptr;
    open.drop();
    return true;
}

void VnFile::keepOpenPackage(const QString& fileName, const QByteArray& packed, KTar* tar, QBuffer* buffer)
{
    const QMutexLocker lock(&openPackageMutex);
    OpenPackage& open = openPackage();
    open.drop();
    open.fileName = fileName;
    open.packed = packed;
    open.tar = tar;
    open.buffer = buffer;
}

bool VnFile::close()
{
    bool ok = true;
    if (mTar && mTar->isOpen())
        ok = mTar->close();
    if (mPackageBuffer && mPackageBuffer->isOpen()) {
        mCompression->close();
        mPackageBuffer->close();
    }
    return ok;
}

QString VnFile::fileName() const
{
    return mFileName;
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
