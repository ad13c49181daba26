// Loading a generated .3ds file of about 65k faces and showing its face and
// point lists in the model debug widget, beside lib3ds_file_load alone on
// the same file in the same run.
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

namespace {
double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bulk.3ds"));
    if (!vnmodelgen::writeLargeModel(file.toStdString(), 65000)) {
        return 1;
    }

    // Medians of alternated rounds: lib3ds alone, then the widget's load and
    // its face and point lists; the widget must list every face lib3ds reads.
    std::vector<double> loads, pages, shows;
    unsigned faces = 0;
    int listed = -1;
    auto reference = [&] {
        auto start = std::chrono::steady_clock::now();
        Lib3dsFile* f = lib3ds_file_load(QFile::encodeName(file).constData());
        loads.push_back(msSince(start));
        faces = f && f->meshes ? f->meshes->faces : 0;
        lib3ds_file_free(f);
    };
    auto ours = [&] {
        KGameModelDebug widget;
        widget.addFile(file);
        auto start = std::chrono::steady_clock::now();
        widget.slotUpdate();
        pages.push_back(msSince(start));
        QTreeWidget* meshList = nullptr;
        for (QTreeWidget* list : widget.findChildren<QTreeWidget*>()) {
            if (list->columnCount() == 7 && list->headerItem()->text(6) == QStringLiteral("Max point index")) {
                meshList = list;
            }
        }
        if (meshList && meshList->topLevelItemCount() > 0) {
            start = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(&widget, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, meshList->topLevelItem(0)));
            shows.push_back(msSince(start));
            listed = meshList->topLevelItem(0)->text(4).toInt();
        }
    };
    for (int r = 0; r < 3; r++) {
        if (r % 2 == 0) {
            reference();
            ours();
        } else {
            ours();
            reference();
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double loadOnly = median(loads), loadPages = median(pages), showMesh = median(shows);
    std::printf("file with %u faces (the widget lists %d)\n", faces, listed);
    std::printf("lib3ds_file_load alone          %8.1f ms   (median of 3, order alternated)\n", loadOnly);
    std::printf("widget load (check + pages)     %8.1f ms\n", loadPages);
    // Within a small factor of lib3ds alone.
    std::printf("ratio modeldebug_load_vs_lib3ds %.2f goal <= 5.00\n", loadPages / loadOnly);
    std::printf("show its faces and points       %8.1f ms\n", showMesh);
    std::printf("ratio modeldebug_show_vs_lib3ds %.2f goal <= 5.00\n", showMesh / loadOnly);
    return listed == int(faces) ? 0 : 1;
}
