#pragma once
// A package file: a gzip-compressed tar archive holding exactly one top-level
// folder, under which every member lies directly or in one subfolder.
// Playfields and saved games are stored this way. A package is opened either
// for reading or for writing and stays in that mode until it is destroyed;
// written members reach the disk when the archive is closed.
#include <QByteArray>
#include <QString>
#include <QStringList>

class KArchiveDirectory;
class KCompressionDevice;
class KTar;
class QBuffer;

class VnFile
{
public:
    VnFile(const QString& fileName, bool readOnly);
    // Writes a package into the array, which the package's bytes fill once
    // it is closed, with a top-level folder named topDir: a save builds the
    // whole package before it touches the file it goes to, named after that
    // file.
    VnFile(QByteArray* package, const QString& topDir);
    virtual ~VnFile();
    VnFile(const VnFile&) = delete;
    VnFile& operator=(const VnFile&) = delete;

    QString fileName() const;
    virtual bool checkTar() const;
    const KArchiveDirectory* topLevelDir() const;

    bool hasEntry(const QString& fileName, const QString& subdir, bool file) const;
    // Empty when the member is missing or larger than any package member
    // can sensibly be (a damaged or hostile header).
    QByteArray fileData(const QString& fileName, const QString& subdir = QString()) const;

    bool writeFile(const QString& topDir, const QString& fileName, int size, const char* data,
                   const QString& subdir = QString());
    bool writeFile(const QString& fileName, const QByteArray& data, const QString& subdir = QString());
    // The text goes in one byte per character (Latin-1).
    bool writeFile(const QString& fileName, const QString& text, const QString& subdir = QString());

    QString topLevelDirName() const;
    // The top-level folder name a package file of that name gets.
    static QString topLevelDirName(const QString& fileName);

    // Completes the archive (on disk, or in the array a package is written
    // into); false when it could not be written out. The destructor closes
    // an archive that is still open.
    bool close();

    // The largest member that is read at all: far above what the biggest map
    // (500 x 500 cells, 200 ground textures) stores in one member.
    static constexpr qint64 maxMemberSize() { return qint64(128) * 1024 * 1024; }

private:
    // Opens a read-only package into memory: the archive a file of the same
    // package left open, or the package inflated. False when the package is
    // to be read through KTar's own temporary file.
    bool openInMemory();
    // The archive a file that inflated it leaves open for the next file of
    // the same package: preloading a playfield reads its package, and
    // loading it opens the same package right after.
    static bool takeOpenPackage(const QString& fileName, const QByteArray& packed, KTar** tar, QBuffer** buffer);
    static void keepOpenPackage(const QString& fileName, const QByteArray& packed, KTar* tar, QBuffer* buffer);

    KTar* mTar;
    // A package read into memory: the tar archive it inflates to.
    QBuffer* mBuffer = nullptr;
    // The package's bytes as this file inflated them; empty when it took
    // the archive over from another file.
    QByteArray mPacked;
    QString mFileName;
    QString mTopDir;
    // An archive open for writing lists nothing in its root: the top-level
    // folders written so far are kept here.
    QStringList mWrittenTopDirs;
    // A package being written: the compression over its bytes.
    KCompressionDevice* mCompression = nullptr;
    // A package being written into memory.
    QBuffer* mPackageBuffer = nullptr;
};
