// Reading and writing a 256 x 256 playfield package beside GNU tar on the
// same package in the same run: loading (preload plus every member into a
// file map) against "tar -xzf", saving against "tar -czf" of the unpacked
// members. Both sides are dominated by zlib; ours should stay within a small
// factor.
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"
#include "vornaplayfield.h"
#include "vornasaveload.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString package = dir.filePath("big.vpf");
    if (!run(QStringLiteral(VNPLAYFIELDGEN),
             {QStringLiteral(VN_DATA_DIR), package, QStringLiteral("256"), QStringLiteral("256"), QStringLiteral("8")})) {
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

    const int runs = 20;
    QMap<QString, QByteArray> files;
    auto start = Clock::now();
    for (int i = 0; i < runs; i++) {
        VornaPlayField playField;
        files.clear();
        if (!playField.preLoadPlayField(package) || !playField.loadFromDiskToFiles(files)) {
            fprintf(stderr, "bench_playfieldpackage: cannot load the package\n");
            return 1;
        }
    }
    const double load = seconds(start) / runs;
    qint64 bytes = 0;
    for (const QByteArray& member : qAsConst(files))
        bytes += member.size();

    const QString unpacked = dir.filePath("unpacked");
    QDir().mkpath(unpacked);
    start = Clock::now();
    for (int i = 0; i < runs; i++)
        run(QStringLiteral("tar"), {QStringLiteral("-xzf"), package, QStringLiteral("-C"), unpacked});
    const double untar = seconds(start) / runs;

    const QString saved = dir.filePath("saved.vsg");
    start = Clock::now();
    for (int i = 0; i < runs; i++)
        if (!VornaSaveLoad::saveToFile(files, saved)) {
            fprintf(stderr, "bench_playfieldpackage: cannot save the package\n");
            return 1;
        }
    const double save = seconds(start) / runs;

    const QString retarred = dir.filePath("retarred.tar.gz");
    start = Clock::now();
    for (int i = 0; i < runs; i++)
        run(QStringLiteral("tar"), {QStringLiteral("-czf"), retarred, QStringLiteral("-C"), unpacked, QStringLiteral("big")});
    const double tar = seconds(start) / runs;

    printf("256 x 256 playfield, %lld bytes in %d members\n", (long long)bytes, int(files.count()));
    printf("load (preload + loadFromDiskToFiles): %.2f ms; tar -xzf of the same package: %.2f ms\n", load * 1e3,
           untar * 1e3);
    printf("ratio load_vs_tar_xzf %.2f goal <= 3\n", load / untar);
    printf("save (VornaSaveLoad::saveToFile): %.2f ms; tar -czf of the same members: %.2f ms\n", save * 1e3, tar * 1e3);
    printf("ratio save_vs_tar_czf %.2f goal <= 3\n", save / tar);
    return 0;
}
