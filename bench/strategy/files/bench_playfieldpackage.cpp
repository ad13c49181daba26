// Reading and writing a 256 x 256 playfield package beside libarchive in
// the same process on the same package: loading (preload plus every member
// into a file map) beside libarchive reading every member of the package
// into memory, saving beside libarchive writing the same members as a
// gzip-compressed tar file. Both sides are dominated by zlib; ours should
// stay within a small factor. The sides take turns at going first and the
// medians count; libarchive must find every member ours loaded, in the
// package and in the file ours saved, with the same bytes (the XML
// documents, which loading brings to the current format, by name only).
#include "benchtar.h"
#include "benchutil.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"
#include "vornaplayfield.h"
#include "vornasaveload.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Members = std::vector<std::pair<QString, QByteArray>>;

// Every member's path and bytes, as libarchive reads them; false when it
// cannot.
bool readMembers(const QString& package, Members* members)
{
    members->clear();
    return bench::each_tar_member(QFile::encodeName(package).toStdString(), [&](archive* in, archive_entry* entry) {
        if (archive_entry_filetype(entry) != AE_IFREG)
            return true;
        const int size = int(archive_entry_size(entry));
        members->emplace_back(QString::fromUtf8(archive_entry_pathname(entry)), QByteArray(size, Qt::Uninitialized));
        return archive_read_data(in, members->back().second.data(), size_t(size)) == la_ssize_t(size);
    });
}

// The members of the file map written as a gzip-compressed tar file.
bool writeMembers(const QMap<QString, QByteArray>& files, const QString& package)
{
    struct archive* out = archive_write_new();
    archive_write_add_filter_gzip(out);
    archive_write_set_format_ustar(out);
    bool ok = archive_write_open_filename(out, QFile::encodeName(package).constData()) == ARCHIVE_OK;
    for (auto it = files.constBegin(); ok && it != files.constEnd(); ++it) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, QFile::encodeName(it.key()).constData());
        archive_entry_set_size(entry, it.value().size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        ok = archive_write_header(out, entry) == ARCHIVE_OK &&
             archive_write_data(out, it.value().constData(), size_t(it.value().size())) == la_ssize_t(it.value().size());
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

// Whether every member of the file map is among the archive's members;
// those that are not are named on standard error.
bool holdsAll(const QMap<QString, QByteArray>& files, const Members& members)
{
    bool all = !files.isEmpty();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) {
            return m.first == it.key() || m.first.endsWith(QLatin1Char('/') + it.key());
        });
        if (found == members.end() || (!it.key().endsWith(QLatin1String(".xml")) && found->second != it.value())) {
            fprintf(stderr, "no member holds the %d bytes of %s\n", int(it.value().size()), qPrintable(it.key()));
            all = false;
        }
    }
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString package = dir.filePath("big.vpf");
    if (!bench::run_program({VNPLAYFIELDGEN, VN_DATA_DIR, package.toStdString(), "256", "256", "8"})) {
        fprintf(stderr, "bench_playfieldpackage: cannot generate the package\n");
        return 1;
    }

    VnGlobal::initStatic();
    VnItemListHandler handler;
    VornaData data;
    VnGlobal::mVnGlobal->setPointer(&handler, GlobalItemListHandler);
    VnGlobal::mVnGlobal->setPointer(&data, GlobalData);
    data.insertGroundTheme(new VornaGroundData(
        QStringLiteral(VN_DATA_DIR "/vorna/themes/grounds/earth/index.ground"), new VornaGroundTheme()));

    const int rounds = 7;
    QMap<QString, QByteArray> files;
    bool loaded = true;
    Members members;
    bool read = true;
    const bench::Medians load = bench::compare(
        [&] {
            VornaPlayField playField;
            files.clear();
            loaded = loaded && playField.preLoadPlayField(package) && playField.loadFromDiskToFiles(files);
        },
        [&] { read = readMembers(package, &members) && read; }, rounds);
    if (!bench::check(loaded, "cannot load the package") || !bench::check(read, "libarchive cannot read the package"))
        return bench::status();
    bench::check(holdsAll(files, members), "the loaded members differ from the package's");
    qint64 bytes = 0;
    for (const QByteArray& member : qAsConst(files))
        bytes += member.size();

    const QString saved = dir.filePath("saved.vsg");
    const QString written = dir.filePath("written.tar.gz");
    bool savedOk = true, writtenOk = true;
    const bench::Medians save = bench::compare([&] { savedOk = VornaSaveLoad::saveToFile(files, saved) && savedOk; },
                                               [&] { writtenOk = writeMembers(files, written) && writtenOk; }, rounds);
    bench::check(savedOk, "cannot save the package");
    bench::check(writtenOk, "libarchive cannot write the members");
    bench::check(readMembers(saved, &members) && holdsAll(files, members),
                 "the saved package does not hold the members it was given");

    printf("256 x 256 playfield, %lld bytes in %d members, median of %d rounds, order alternated\n",
           (long long)bytes, int(files.count()), rounds);
    printf("load (preload + loadFromDiskToFiles): %.2f ms; libarchive reading every member: %.2f ms\n",
           load.ours * 1e3, load.reference * 1e3);
    bench::ratio("load_vs_libarchive_read", load.ratio(), "<=", 3);
    printf("save (VornaSaveLoad::saveToFile): %.2f ms; libarchive writing the same members: %.2f ms\n",
           save.ours * 1e3, save.reference * 1e3);
    bench::ratio("save_vs_libarchive_write", save.ratio(), "<=", 3);
    return bench::status();
}
