// Loading a generated .3ds file of about 65k faces and showing its face and
// point lists in the model debug widget, beside lib3ds_file_load alone on
// the same file in the same run. The sides take turns at going first over
// the rounds and the medians count; the widget must list every face lib3ds
// reads.
#include "benchutil.h"
#include "kgamemodeldebug.h"
#include "vnmodelgen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bulk.3ds"));
    if (!vnmodelgen::writeLargeModel(file.toStdString(), 65000)) {
        return 1;
    }

    std::vector<double> shows;
    unsigned faces = 0;
    int listed = -1;
    auto reference = [&] {
        Lib3dsFile* f = lib3ds_file_load(QFile::encodeName(file).constData());
        faces = f && f->meshes ? f->meshes->faces : 0;
        lib3ds_file_free(f);
    };
    auto ours = [&] {
        KGameModelDebug widget;
        widget.addFile(file);
        const double page = bench::seconds_of([&] { widget.slotUpdate(); });
        QTreeWidget* meshList = nullptr;
        for (QTreeWidget* list : widget.findChildren<QTreeWidget*>()) {
            if (list->columnCount() == 7 && list->headerItem()->text(6) == QStringLiteral("Max point index")) {
                meshList = list;
            }
        }
        if (meshList && meshList->topLevelItemCount() > 0) {
            shows.push_back(bench::seconds_of([&] {
                QMetaObject::invokeMethod(&widget, "slotDisplayMesh",
                                          Q_ARG(QTreeWidgetItem*, meshList->topLevelItem(0)));
            }));
            listed = meshList->topLevelItem(0)->text(4).toInt();
        }
        return page;
    };
    const int rounds = 5;
    const bench::Medians m = bench::compare(ours, reference, rounds);
    bench::check_equal("faces the widget lists", listed, int(faces));
    const double loadOnly = m.reference * 1e3, loadPages = m.ours * 1e3, showMesh = bench::median(shows) * 1e3;
    std::printf("file with %u faces (the widget lists %d)\n", faces, listed);
    std::printf("lib3ds_file_load alone          %8.1f ms   (median of %d, order alternated)\n", loadOnly, rounds);
    std::printf("widget load (check + pages)     %8.1f ms\n", loadPages);
    // Within a small factor of lib3ds alone.
    bench::ratio("modeldebug_load_vs_lib3ds", loadPages / loadOnly, "<=", 5);
    std::printf("show its faces and points       %8.1f ms\n", showMesh);
    bench::ratio("modeldebug_show_vs_lib3ds", showMesh / loadOnly, "<=", 5);
    return bench::status();
}
