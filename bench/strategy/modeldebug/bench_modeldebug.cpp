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
#include <chrono>
#include <cstdio>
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

    auto start = std::chrono::steady_clock::now();
    Lib3dsFile* f = lib3ds_file_load(QFile::encodeName(file).constData());
    const double loadOnly = msSince(start);
    const unsigned faces = f && f->meshes ? f->meshes->faces : 0;
    lib3ds_file_free(f);

    KGameModelDebug widget;
    widget.addFile(file);
    start = std::chrono::steady_clock::now();
    widget.slotUpdate();
    const double loadPages = msSince(start);
    QTreeWidget* meshList = nullptr;
    for (QTreeWidget* list : widget.findChildren<QTreeWidget*>()) {
        if (list->columnCount() == 7 && list->headerItem()->text(6) == QStringLiteral("Max point index")) {
            meshList = list;
        }
    }
    double showMesh = 0.0;
    if (meshList && meshList->topLevelItemCount() > 0) {
        start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(&widget, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, meshList->topLevelItem(0)));
        showMesh = msSince(start);
    }
    std::printf("file with %u faces\n", faces);
    std::printf("lib3ds_file_load alone          %8.1f ms\n", loadOnly);
    std::printf("widget load (check + pages)     %8.1f ms   ratio %5.2f\n", loadPages, loadPages / loadOnly);
    std::printf("show its faces and points       %8.1f ms   ratio %5.2f\n", showMesh, showMesh / loadOnly);
    return 0;
}
