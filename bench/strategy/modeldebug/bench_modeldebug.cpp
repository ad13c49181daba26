// Loading a generated .3ds file of about 65k faces in the model debug
// widget, beside lib3ds_file_load alone on the same file in the same run;
// then showing its face and point lists, beside the same rows (the same
// texts, sorted and fitted the same way) filled into two plain
// QTreeWidgets. The sides take turns at going first over the rounds and the
// medians count; the widget must list every face lib3ds reads, and the
// plain lists must hold the widget's rows.
#include "benchutil.h"
#include "kgamemodeldebug.h"
#include "vnmodelgen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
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

    unsigned faces = 0;
    int listed = -1;
    auto reference = [&] {
        Lib3dsFile* f = lib3ds_file_load(QFile::encodeName(file).constData());
        faces = f && f->meshes ? f->meshes->faces : 0;
        lib3ds_file_free(f);
    };
    auto loadPages = [&] {
        KGameModelDebug widget;
        widget.addFile(file);
        return bench::seconds_of([&] { widget.slotUpdate(); });
    };
    const int rounds = 5;
    const bench::Medians load = bench::compare(loadPages, reference, rounds);

    // Showing the first mesh: the widget's two lists against plain ones.
    KGameModelDebug widget;
    widget.addFile(file);
    widget.slotUpdate();
    QTreeWidget* meshList = nullptr;
    for (QTreeWidget* list : widget.findChildren<QTreeWidget*>()) {
        if (list->columnCount() == 7 && list->headerItem()->text(6) == QStringLiteral("Max point index"))
            meshList = list;
    }
    if (!bench::check(meshList && meshList->topLevelItemCount() > 0, "the widget's mesh list"))
        return bench::status();
    listed = meshList->topLevelItem(0)->text(4).toInt();
    auto show = [&] {
        QMetaObject::invokeMethod(&widget, "slotDisplayMesh", Q_ARG(QTreeWidgetItem*, meshList->topLevelItem(0)));
    };
    auto rowsOf = [](QTreeWidget* list) {
        std::vector<QStringList> rows;
        for (int i = 0; i < list->topLevelItemCount(); i++) {
            QStringList texts;
            for (int c = 0; c < list->columnCount(); c++)
                texts.append(list->topLevelItem(i)->text(c));
            rows.push_back(texts);
        }
        return rows;
    };
    show();
    // The face list and the point list: of the lists with those titles
    // (the face page has more), the ones the mesh filled.
    QList<QTreeWidget*> shown;
    for (const QString title : {QStringLiteral("Face"), QStringLiteral("Point")}) {
        QTreeWidget* fullest = nullptr;
        for (QTreeWidget* list : widget.findChildren<QTreeWidget*>()) {
            if (list->headerItem()->text(0) == title &&
                (!fullest || list->topLevelItemCount() > fullest->topLevelItemCount()))
                fullest = list;
        }
        shown.append(fullest);
    }
    if (!bench::check(shown[0] && shown[1] && shown[0]->topLevelItemCount() > 0 && shown[1]->topLevelItemCount() > 0,
                      "the widget's face and point lists"))
        return bench::status();
    std::vector<std::vector<QStringList>> rows;
    std::vector<QTreeWidget*> plain;
    for (QTreeWidget* list : shown) {
        rows.push_back(rowsOf(list));
        auto* p = new QTreeWidget;
        p->setHeaderItem(list->headerItem()->clone());
        p->sortByColumn(list->sortColumn(), list->header()->sortIndicatorOrder());
        plain.push_back(p);
    }
    auto fillPlain = [&] {
        for (size_t l = 0; l < plain.size(); l++) {
            QTreeWidget* p = plain[l];
            p->clear();
            p->setSortingEnabled(false);
            QList<QTreeWidgetItem*> items;
            items.reserve(int(rows[l].size()));
            for (const QStringList& texts : rows[l])
                items.append(new QTreeWidgetItem(texts));
            p->addTopLevelItems(items);
            p->setSortingEnabled(true);
            for (int c = 0; c < p->columnCount(); c++)
                p->resizeColumnToContents(c);
        }
    };
    const bench::Medians shows = bench::compare(show, fillPlain, rounds);
    for (size_t l = 0; l < plain.size(); l++)
        bench::check(rowsOf(plain[l]) == rowsOf(shown[int(l)]), "the plain %s list holds other rows than the widget's",
                     qPrintable(shown[int(l)]->headerItem()->text(0)));
    qDeleteAll(plain);

    bench::check_equal("faces the widget lists", listed, int(faces));
    std::printf("file with %u faces (the widget lists %d)\n", faces, listed);
    std::printf("lib3ds_file_load alone          %8.1f ms   (median of %d, order alternated)\n", load.reference * 1e3,
                rounds);
    std::printf("widget load (check + pages)     %8.1f ms\n", load.ours * 1e3);
    // Within a small factor of lib3ds alone.
    bench::ratio("modeldebug_load_vs_lib3ds", load.ratio(), "<=", 5);
    std::printf("show its faces and points       %8.1f ms; the same rows in plain QTreeWidgets %8.1f ms\n",
                shows.ours * 1e3, shows.reference * 1e3);
    bench::ratio("modeldebug_show_vs_plain_tree", shows.ratio(), "<=", 1);
    return bench::status();
}
