/*
 * Shows the inside of one .3ds model at a time on three tabs. A choice in the model box ends in
 * slotUpdate(), which frees the old lib3ds file, loads the new one and refills the pages. The
 * pages keep maps from list lines to pointers into that file, and a click looks the pointer up to
 * fill the detail widgets. Lines that make their texts on demand must go before the file is freed;
 * the maps are cleared right after, as the pages refill. A frame change evaluates the file again
 * and redisplays the current node.
 */
#include "kgamemodeldebug.h"
#include "kgamemodeldebug_p.h"

#include "vn3dsfilecheck.h"
#include "vnfaceview.h"
#include "vnlazyline.h"
#include "vnmaterialwidget.h"
#include "vnmatrixwidget.h"
#include "vnmeasuringdelegate.h"
#include "vndebug.h"
#include "vnnodeobjectdatawidget.h"
#include "vntrackwidget.h"

#include <KLocalizedString>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The model list: a model's path can be far wider than the screen, so the
// box keeps a width of its own and shows the chosen path elided in the
// middle (the folder it starts in and the file's name stay), whole in its
// tool tip.
class VnElidingComboBox : public QComboBox
{
public:
    explicit VnElidingComboBox(QWidget* parent) : QComboBox(parent)
    {
        // The width follows the 40 characters set below, not the longest entry, so adding a long
        // path leaves the window as it is.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(40);
        view()->setTextElideMode(Qt::ElideMiddle);
        connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this] { setToolTip(currentText()); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        // The option is a copy of the box's state: shortening its text changes what is painted,
        // while currentText() stays whole for the tool tip.
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, text.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};
QString general(float v)
{
    // Six significant digits hide the noise of the float: 0.1f shows as 0.1, and 1234567 as
    // 1.23457e+06.
    return QString::number((double)v, 'g', 6);
}

QString name8(const char* s, size_t size)
{
    // A name that fills its array has no closing zero, so the length is bounded by the array's
    // size; a shorter name ends at its zero.
    return QString::fromLocal8Bit(s, (int)strnlen(s, size));
}

// Every column as wide as its title and the widest text it shows. A list
// given a limit keeps a minimum width that shows all its columns up to that
// limit, so that the splitter never squeezes it unreadable; past the limit
// it scrolls.
void fitColumns(QTreeWidget* list, int limit = 0)
{
    // What resizeColumnToContents does, with each column's measure kept for
    // the minimum width: measuring a long list's column reads its first
    // thousand lines.
    const QAbstractItemView* view = list;
    QHeaderView* header = list->header();
    const VnMeasuringDelegate::Pass pass(list);
    QVector<int> measures(list->columnCount());
    for (int c = 0; c < list->columnCount(); c++) {
        // Asked through the base class because QTreeView makes sizeHintForColumn() protected. A
        // column with short texts under a long title gets the title's width, unless the header is
        // hidden.
        measures[c] = qMax(view->sizeHintForColumn(c), header->isHidden() ? 0 : header->sectionSizeHint(c));
        header->resizeSection(c, measures[c]);
    }
    if (limit > 0) {
        // Measured from the texts, not from the header: its last section
        // stretches over whatever room the list has now.
        int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < list->columnCount(); c++) {
            width += qMax(measures[c], header->sectionSizeHint(c));
        }
        // Columns that need 500 pixels under a limit of 420 give a minimum of 420; columns that
        // need 250 give 250. With limit 0 the caller's own minimum width stays.
        list->setMinimumWidth(qMin(width, limit));
    }
}

// The limits: the points (index, three coordinates, two texels) are read
// whole; the mesh and node lists show their first columns and scroll.
const int kPointListLimit = 420;
const int kMeshListLimit = 300;
const int kNodeListLimit = 300;
// The stack a tree view takes for each level of open lines it lays out
// (about 320 bytes, with a margin).
const quint64 kOpenLineBytes = 400;

QTreeWidget* makeList(QWidget* parent, const QStringList& titles)
{
    QTreeWidget* list = new QTreeWidget(parent);
    list->setItemDelegate(new VnMeasuringDelegate(list));
    list->setAllColumnsShowFocus(true);
    list->setRootIsDecorated(false);
    list->setColumnCount(titles.count());
    list->setHeaderLabels(titles);
    // Sorting is on from the start, so a line put in later goes to its sorted place at once. Code
    // that adds thousands of lines switches it off for that time.
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

// A line of the point list, made when first shown.
class PointLine : public VnLazyLine
{
public:
    // The 6 matches the titles of the point list. The first text goes to the base here, so
    // makeTexts() fills 1 to 5. The mesh belongs to the loaded file and must outlive the line.
    PointLine(const Lib3dsMesh* mesh, unsigned int index)
        : VnLazyLine(VnFaceView::indexText((int)index, mesh->points), 6)
        , mMesh(mesh)
        , mIndex(index)
    {
    }

protected:
    void makeTexts(QString* texts) const override
    {
        const float* pos = mMesh->pointL[mIndex].pos;
        texts[1] = general(pos[0]);
        texts[2] = general(pos[1]);
        texts[3] = general(pos[2]);
        // Texels are paired with points by index, which needs one texel for each point. Otherwise,
        // as in a mesh with points but no texels, the two texel columns are left untouched.
        if (mMesh->texels == mMesh->points && mMesh->texelL) {
            texts[4] = general(mMesh->texelL[mIndex][0]);
            texts[5] = general(mMesh->texelL[mIndex][1]);
        }
    }

private:
    const Lib3dsMesh* mMesh;
    unsigned int mIndex;
};

// Lists activate on a single click as well as on Enter or a double click.
template <class List, class Receiver, class Slot>
void connectExecuted(List* list, Receiver* receiver, Slot slot)
{
    // The lambda takes the item alone, so one helper serves QListWidget and also QTreeWidget,
    // whose signal carries a column as well. The receiver is the connection's context and ends it
    // when deleted. One mouse action may call the slot twice; the slots replace what is shown, so
    // the result is the same.
    QObject::connect(list, &List::itemClicked, receiver, [receiver, slot](auto* item) { (receiver->*slot)(item); });
    QObject::connect(list, &List::itemActivated, receiver, [receiver, slot](auto* item) { (receiver->*slot)(item); });
}
} // namespace

KGameModelDebug::KGameModelDebug(QWidget* parent)
    : QWidget(parent)
    , d(new KGameModelDebugPrivate)
{
    setObjectName(QStringLiteral("KGameModelDebug"));
    init();
}

// The list widgets are children and are deleted later, by the QWidget destructor, so the lines
// that read the file have to go here before it is freed.
KGameModelDebug::~KGameModelDebug()
{
    if (d->file) {
        dropFileLines();
        lib3ds_file_free(d->file);
        d->file = nullptr;
    }
    delete d;
}

// Must run before each lib3ds_file_free(), as a line painted afterwards would read freed memory.
void KGameModelDebug::dropFileLines()
{
    // Face and point lines make their texts from the file when shown.
    d->faceList->clear();
    d->pointList->clear();
    d->faces.clear();
}

// The widget keeps ownership. The pointer is null while no model is loaded, and it holds until the
// next slotUpdate() or the destructor.
Lib3dsFile* KGameModelDebug::file() const
{
    return d->file;
}

int KGameModelDebug::currentModel() const
{
    return d->currentModel;
}

void KGameModelDebug::init()
{
    d->currentModel = -1;
    d->topLayout = new QVBoxLayout(this);
    d->topLayout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = new QHBoxLayout;
    d->topLayout->addLayout(row);
    row->addWidget(new QLabel(i18n("Model: "), this));
    d->modelBox = new VnElidingComboBox(this);
    d->modelBox->setEditable(false);
    row->addWidget(d->modelBox, 1);
    setFocusProxy(d->modelBox);
    // activated comes with the user's choice alone, also when the same entry is picked again.
    // Entries added by addFile() therefore load nothing by themselves.
    connect(d->modelBox, QOverload<int>::of(&QComboBox::activated), this, &KGameModelDebug::slotModelChanged);
    d->messageLabel = new QLabel(this);
    d->messageLabel->setObjectName(QStringLiteral("messagelabel"));
    d->messageLabel->setWordWrap(true);
    // The message names a file, whose path may be wider than the screen: it
    // wraps within the width the pages give it and never widens the window.
    d->messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    d->messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->messageLabel->hide();
    d->topLayout->addWidget(d->messageLabel);

    d->tabWidget = new QTabWidget(this);
    d->topLayout->addWidget(d->tabWidget, 1);

    // The pages create the widgets that setMatrixPrecision() and slotUpdate() reach through d, so
    // both calls have to come after them.
    initMeshPage();
    initMaterialPage();
    initNodePage();

    setMatrixPrecision(3);
    slotUpdate();
}

void KGameModelDebug::initMaterialPage()
{
    d->materialPage = new QWidget(d->tabWidget);
    QHBoxLayout* layout = new QHBoxLayout(d->materialPage);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    // Widgets made with the splitter as parent become its panes in the order they are created.
    QSplitter* splitter = new QSplitter(d->materialPage);
    layout->addWidget(splitter);

    d->materialList = new QListWidget(splitter);
    connectExecuted(d->materialList, this, &KGameModelDebug::slotDisplayMaterial);
    d->materialWidget = new VnMaterialWidget(splitter);
    // The order of the titles is the column numbering that addTextureMap() writes by, 0 to 12, so
    // a change here needs the same change there.
    d->textureMapList = makeList(splitter, { i18n("Map"), i18n("Name"), i18n("Flags"), i18n("Percent"),
                                             i18n("Blur"), i18n("Scale"), i18n("Offset"), i18n("Rotation"),
                                             i18n("Tint1"), i18n("Tint2"), i18n("Tint_R"), i18n("Tint_G"),
                                             i18n("Tint_B") });
    // fitColumns() without a limit sets no minimum, so it is set here; the thirteen columns scroll
    // beyond what the splitter gives.
    d->textureMapList->setMinimumWidth(100);
    fitColumns(d->textureMapList);
    d->tabWidget->addTab(d->materialPage, i18n("M&aterials"));
}

void KGameModelDebug::initMeshPage()
{
    d->meshPage = new QWidget(d->tabWidget);
    QHBoxLayout* layout = new QHBoxLayout(d->meshPage);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    QSplitter* splitter = new QSplitter(d->meshPage);
    layout->addWidget(splitter);

    // Mesh box
    QWidget* meshBox = new QWidget(splitter);
    QVBoxLayout* meshLayout = new QVBoxLayout(meshBox);
    meshLayout->setContentsMargins(0, 0, 0, 0);
    d->meshList = makeList(meshBox, { i18n("Name"), i18n("Color"), i18n("Points count"), i18n("Texels count"),
                                      i18n("Faces count"), i18n("Flags count"), i18n("Max point index") });
    fitColumns(d->meshList, kMeshListLimit);
    meshLayout->addWidget(d->meshList, 1);
    QGridLayout* meshTotals = new QGridLayout;
    meshLayout->addLayout(meshTotals);
    meshTotals->addWidget(new QLabel(i18n("Total Mesh Faces: "), meshBox), 0, 0);
    d->meshFacesLabel = new QLabel(meshBox);
    d->meshFacesLabel->setToolTip(i18n("This is the total number of faces in (different) meshes. Note that every mesh can appear several times in a model, so this number is <em>not</em> the total number of faces in the model!"));
    meshTotals->addWidget(d->meshFacesLabel, 0, 1);
    meshTotals->addWidget(new QLabel(i18n("Total Mesh Vertices (Faces * 3): "), meshBox), 1, 0);
    d->meshVerticesLabel = new QLabel(meshBox);
    meshTotals->addWidget(d->meshVerticesLabel, 1, 1);
    connectExecuted(d->meshList, this, &KGameModelDebug::slotDisplayMesh);

    // Face box
    QWidget* faceBox = new QWidget(splitter);
    QVBoxLayout* faceLayout = new QVBoxLayout(faceBox);
    faceLayout->setContentsMargins(0, 0, 0, 0);
    d->faceList = new VnFaceView(faceBox);
    faceLayout->addWidget(d->faceList, 1);
    d->connectableBox = new QWidget(faceBox);
    QVBoxLayout* connectableLayout = new QVBoxLayout(d->connectableBox);
    connectableLayout->setContentsMargins(0, 0, 0, 0);
    connectableLayout->addWidget(new QLabel(i18n("Connectable to selected face:"), d->connectableBox));
    d->connectableList = new VnFaceView(d->connectableBox);
    connectableLayout->addWidget(d->connectableList);
    connectableLayout->addWidget(new QLabel(i18n("Unconnectable to selected face:"), d->connectableBox));
    d->unconnectableList = new VnFaceView(d->connectableBox);
    connectableLayout->addWidget(d->unconnectableList);
    faceLayout->addWidget(d->connectableBox);
    connectExecuted(d->faceList, this, &KGameModelDebug::slotConnectToFace);

    d->useLib3dsCoordinatesBox = new QCheckBox(i18n("Display lib3ds coordinates of points"), faceBox);
    // Checked before the signal is connected: the slot leads to slotDisplayMesh(), which uses the
    // point list, and that is made further down.
    d->useLib3dsCoordinatesBox->setChecked(true);
    d->useLib3dsCoordinatesBox->setToolTip(i18n("Display the coordinates of the points of a face as they appear in a .3ds file. If unchecked display them as they get rendered (i.e. in mesh coordinates)."));
    connect(d->useLib3dsCoordinatesBox, &QCheckBox::toggled, this, &KGameModelDebug::slotUseLib3dsCoordinates);
    faceLayout->addWidget(d->useLib3dsCoordinatesBox);
    d->showPointIndicesBox = new QCheckBox(i18n("Show point indices instead of coordinates"), faceBox);
    d->showPointIndicesBox->setChecked(false);
    d->showPointIndicesBox->setToolTip(i18n("Display the index of the point in the vertex pool (of the mesh), not the coordinates"));
    connect(d->showPointIndicesBox, &QCheckBox::toggled, this, &KGameModelDebug::slotShowPointIndices);
    faceLayout->addWidget(d->showPointIndicesBox);
    d->hideConnectableBox = new QCheckBox(i18n("Hide \"connectable\" widgets"), faceBox);
    d->hideConnectableBox->setChecked(true);
    d->hideConnectableBox->setToolTip(i18n("The \"connectable\" widgets show which faces of a mesh are connectable to a certain face. This is important to make GL_TRIANGLE_STRIPs, but the code used here is obsolete."));
    connect(d->hideConnectableBox, &QCheckBox::toggled, this, &KGameModelDebug::slotHideConnectableWidgets);
    faceLayout->addWidget(d->hideConnectableBox);
    // The box was checked before its signal was connected, so the slot is called by hand to bring
    // the widgets into line with it.
    slotHideConnectableWidgets(d->hideConnectableBox->isChecked());
    d->hideConnectableBox->hide();

    // Point box
    QWidget* pointBox = new QWidget(splitter);
    QVBoxLayout* pointLayout = new QVBoxLayout(pointBox);
    pointLayout->setContentsMargins(0, 0, 0, 0);
    d->pointList = makeList(pointBox, { i18n("Point"), i18n("x"), i18n("y"), i18n("z"), i18n("Texel x"),
                                        i18n("Texel y") });
    fitColumns(d->pointList, kPointListLimit);
    pointLayout->addWidget(d->pointList);

    // Matrix box
    QWidget* matrixBox = new QWidget(splitter);
    QVBoxLayout* matrixLayout = new QVBoxLayout(matrixBox);
    matrixLayout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* meshMatrixBox = new QGroupBox(i18n("Mesh Matrix"), matrixBox);
    QVBoxLayout* l1 = new QVBoxLayout(meshMatrixBox);
    d->meshMatrix = new VnMatrixWidget(meshMatrixBox);
    d->meshMatrix->setToolTip(i18n("This is the mesh matrix (i.e. mesh->matrix in a lib3ds mesh)."));
    l1->addWidget(d->meshMatrix);
    matrixLayout->addWidget(meshMatrixBox);
    QGroupBox* invMeshMatrixBox = new QGroupBox(i18n("Inv Mesh Matrix"), matrixBox);
    QVBoxLayout* l2 = new QVBoxLayout(invMeshMatrixBox);
    d->invMeshMatrix = new VnMatrixWidget(invMeshMatrixBox);
    d->invMeshMatrix->setToolTip(i18n("This is the inverse of the mesh matrix."));
    l2->addWidget(d->invMeshMatrix);
    matrixLayout->addWidget(invMeshMatrixBox);
    matrixLayout->addStretch(1);
    // The face list is the widest by far and scrolls: it takes what the
    // other three leave.
    splitter->setStretchFactor(1, 1);

    d->tabWidget->addTab(d->meshPage, i18n("&Meshes"));
}

void KGameModelDebug::initNodePage()
{
    d->nodePage = new QWidget(d->tabWidget);
    QVBoxLayout* layout = new QVBoxLayout(d->nodePage);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    QSplitter* splitter = new QSplitter(d->nodePage);
    layout->addWidget(splitter, 1);

    QWidget* nodeBox = new QWidget(splitter);
    QVBoxLayout* nodeLayout = new QVBoxLayout(nodeBox);
    nodeLayout->setContentsMargins(0, 0, 0, 0);
    d->nodeList = makeList(nodeBox, { i18n("Name"), i18n("ID"), i18n("flags1"), i18n("flags2") });
    d->nodeList->setRootIsDecorated(true);
    d->nodeList->installEventFilter(this);
    fitColumns(d->nodeList, kNodeListLimit);
    nodeLayout->addWidget(d->nodeList, 1);
    QGridLayout* totals = new QGridLayout;
    nodeLayout->addLayout(totals);
    totals->addWidget(new QLabel(i18n("Node Faces: "), nodeBox), 0, 0);
    d->nodeFacesLabel = new QLabel(nodeBox);
    d->nodeFacesLabel->setToolTip(i18n("This is the total number of faces in <em>all</em> nodes and therefore the total number of rendered faces."));
    totals->addWidget(d->nodeFacesLabel, 0, 1);
    totals->addWidget(new QLabel(i18n("Node Vertices (Faces * 3): "), nodeBox), 1, 0);
    d->nodeVerticesLabel = new QLabel(nodeBox);
    d->nodeVerticesLabel->setToolTip(i18n("The actual number of vertices in the nodes. This is the same as the faces number above, multiplied by 3 (a face/triangle has always 3 points)."));
    totals->addWidget(d->nodeVerticesLabel, 1, 1);
    connectExecuted(d->nodeList, this, &KGameModelDebug::slotDisplayNode);

    d->nodeObjectData = new VnNodeObjectDataWidget(splitter);

    QWidget* rightBox = new QWidget(splitter);
    QVBoxLayout* rightLayout = new QVBoxLayout(rightBox);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* matrixBox = new QGroupBox(i18n("Matrix"), rightBox);
    QVBoxLayout* ml = new QVBoxLayout(matrixBox);
    d->nodeMatrix = new VnMatrixWidget(matrixBox);
    ml->addWidget(d->nodeMatrix);
    rightLayout->addWidget(matrixBox);
    QGroupBox* trackBox = new QGroupBox(i18n("Track"), rightBox);
    QVBoxLayout* tl = new QVBoxLayout(trackBox);
    d->trackWidget = new VnTrackWidget(trackBox);
    tl->addWidget(d->trackWidget);
    rightLayout->addWidget(trackBox, 1);
    connect(d->nodeObjectData, &VnNodeObjectDataWidget::signalDisplayTrack, d->trackWidget,
            &VnTrackWidget::slotDisplayTrack);

    // Frame control: label, slider and spin box in step.
    QHBoxLayout* frameRow = new QHBoxLayout;
    layout->addLayout(frameRow);
    frameRow->addWidget(new QLabel(i18n("Frame"), d->nodePage));
    d->frameSlider = new QSlider(Qt::Horizontal, d->nodePage);
    d->frameInput = new QSpinBox(d->nodePage);
    d->frameSlider->setRange(0, 0);
    d->frameInput->setRange(0, 0);
    frameRow->addWidget(d->frameSlider, 1);
    frameRow->addWidget(d->frameInput);
    // The two set each other without going round for ever, because setting a value that is already
    // there sends no signal. Dragging the slider to 12 sets the box to 12, which sets the slider
    // to 12 again and stops. slotFrameChanged() hangs on the box alone, so a move evaluates the
    // file once.
    connect(d->frameSlider, &QSlider::valueChanged, d->frameInput, &QSpinBox::setValue);
    connect(d->frameInput, QOverload<int>::of(&QSpinBox::valueChanged), d->frameSlider, &QSlider::setValue);
    connect(d->frameInput, QOverload<int>::of(&QSpinBox::valueChanged), this, &KGameModelDebug::slotFrameChanged);

    d->tabWidget->addTab(d->nodePage, i18n("&Nodes"));
}

void KGameModelDebug::setMatrixPrecision(int precision)
{
    d->meshMatrix->setPrecision(precision);
    d->invMeshMatrix->setPrecision(precision);
    d->nodeMatrix->setPrecision(precision);
}

QString KGameModelDebug::rgbText(float* c)
{
    return i18n("%1,%2,%3", general(c[0]), general(c[1]), general(c[2]));
}

QString KGameModelDebug::rgbaText(float* c)
{
    return i18n("%1,%2,%3,%4", general(c[0]), general(c[1]), general(c[2]), general(c[3]));
}

void KGameModelDebug::addFile(const QString& file, const QString& name)
{
    const int index = d->modelBox->count();
    // The count before adding is the index the new entry will get, and it is the key to the file
    // name. This holds while entries are only appended: taking one out or putting one in between
    // would leave the later keys pointing at the wrong files.
    d->modelFiles.insert(index, file);
    d->modelBox->addItem(name.isEmpty() ? QString::number(index) : name);
}

void KGameModelDebug::addFiles(const QString& dir)
{
    // Each folder to visit with the place of the folder it was found in
    // (-1 for the first) and its real path, once it is visited.
    struct Folder {
        QString path;
        int parent;
        QString canonical;
    };
    QList<Folder> dirs;
    dirs.append({ QDir::cleanPath(dir), -1, QString() });
    QStringList files;
    // dirs grows while it is walked, so the count is read anew at each turn and entries are
    // reached by index: append() may move the list and break a reference or iterator.
    for (int i = 0; i < dirs.count(); i++) {
        QDir current(dirs[i].path);
        const QString canonical = current.canonicalPath();
        // The canonical path is empty for a folder that does not exist, such as a mistyped dir or
        // a link to nowhere.
        if (canonical.isEmpty()) {
            continue;
        }
        // A link back to a folder that contains it would be walked for
        // ever; a link to a folder elsewhere is walked like any other.
        bool loop = false;
        // Follows the parent indices up to the first folder, whose parent is -1. If /m/a/back
        // links to /m, its real path equals that of entry 0 two steps up, so it is left out and
        // nothing below it is listed.
        for (int a = dirs[i].parent; a >= 0 && !loop; a = dirs[a].parent) {
            loop = dirs[a].canonical == canonical;
        }
        if (loop) {
            continue;
        }
        dirs[i].canonical = canonical;
        const QFileInfoList subdirs = current.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable
                                                                | QDir::Executable,
                                                            QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& info : subdirs) {
            dirs.append({ info.absoluteFilePath(), i, QString() });
        }
        // The pattern is matched by case, so a file ending in .3DS is not taken.
        const QFileInfoList entries = current.entryInfoList({ QStringLiteral("*.3ds") },
                                                            QDir::Files | QDir::Readable | QDir::CaseSensitive,
                                                            QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& info : entries) {
            files.append(info.absoluteFilePath());
        }
    }
    // Taken once, before adding. The paths are compared as text, so a second call for the same
    // folder adds just the files that are new.
    const QList<QString> known = d->modelFiles.values();
    for (const QString& f : files) {
        if (!known.contains(f)) {
            addFile(f, f);
        }
    }
}

void KGameModelDebug::slotModelChanged(int index)
{
    if (index < 0) {
        VN_WARNING() << "index==" << index << endl;
        return;
    }
    if (index >= d->modelBox->count()) {
        VN_ERROR() << "index out of range: " << index << endl;
        return;
    }
    // Picking the model already shown does nothing, but picking one that failed to load tries it
    // again.
    if (!d->file || index != d->currentModel) {
        slotUpdate();
    }
}

void KGameModelDebug::slotUpdate()
{
    if (d->file) {
        dropFileLines();
        lib3ds_file_free(d->file);
        d->file = nullptr;
    }
    d->currentModel = d->modelBox->currentIndex();
    // An empty box gives index -1, which has no entry in the map: nothing is loaded and no message
    // appears.
    const QString fileName = d->modelFiles.value(d->currentModel);
    QString message;
    if (d->currentModel >= 0 && !fileName.isEmpty()) {
        QString error;
        // As the game does: a face corner past its mesh's points is shown
        // as such in the face list, the rest of the file as lib3ds reads it.
        d->file = Vn3dsFileCheck::load(fileName, &error, Vn3dsFileCheck::HideFarCorners);
        if (!d->file) {
            VN_WARNING() << "skipping " << fileName << ": " << error << endl;
            message = i18n("Could not read %1: %2", fileName, error);
        }
    }
    d->messageLabel->setText(message);
    d->messageLabel->setVisible(!message.isEmpty());
    // The pages are updated also when loading failed, because their maps still hold pointers into
    // the file freed above. With d->file null they clear themselves and return.
    updateMaterialPage();
    updateMeshPage();
    updateNodePage();
}

void KGameModelDebug::updateMaterialPage()
{
    d->materialList->clear();
    d->materialWidget->setMaterial(nullptr);
    d->textureMapList->clear();
    // Both sides are stale by now: the lines were deleted with the list, and the materials went
    // with the old file.
    d->materials.clear();
    if (!d->file) {
        return;
    }
    for (Lib3dsMaterial* m = d->file->materials; m; m = m->next) {
        QListWidgetItem* item = new QListWidgetItem(name8(m->name, sizeof(m->name)), d->materialList);
        d->materials.insert(item, m);
    }
}

void KGameModelDebug::slotDisplayMaterial(QListWidgetItem* item)
{
    d->textureMapList->clear();
    Lib3dsMaterial* m = d->materials.value(item, nullptr);
    d->materialWidget->setMaterial(m);
    if (!m) {
        VN_WARNING() << "NULL material" << endl;
        return;
    }
    // Formed after the null check, since it takes addresses inside the material. The list sorts
    // its lines, so the order here does not set the order on screen.
    const struct {
        const char* name;
        Lib3dsTextureMap* map;
    } maps[] = {
        { "Texture1 Map", &m->texture1_map },     { "Texture1 Mask", &m->texture1_mask },
        { "Texture2 Map", &m->texture2_map },     { "Texture2 Mask", &m->texture2_mask },
        { "Opacity Map", &m->opacity_map },       { "Opacity Mask", &m->opacity_mask },
        { "Bump Map", &m->bump_map },             { "Bump Mask", &m->bump_mask },
        { "Specular Map", &m->specular_map },     { "Specular Mask", &m->specular_mask },
        { "Shininess Map", &m->shininess_map },   { "Shininess Mask", &m->shininess_mask },
        { "Self Illum Map", &m->self_illum_map }, { "Self Illum Mask", &m->self_illum_mask },
        { "Reflection Map", &m->reflection_map }, { "Reflection Mask", &m->reflection_mask },
    };
    for (const auto& map : maps) {
        addTextureMap(QString::fromLatin1(map.name), map.map);
    }
    fitColumns(d->textureMapList);
}

void KGameModelDebug::addTextureMap(const QString& mapName, Lib3dsTextureMap* map)
{
    // Attached to the list before it has its texts; with sorting on, the list moves the line to
    // its place when the sort column is set.
    QTreeWidgetItem* item = new QTreeWidgetItem(d->textureMapList);
    item->setText(0, mapName);
    item->setText(1, name8(map->name, sizeof(map->name)));
    item->setText(2, QString::number(map->flags));
    item->setText(3, general(map->percent));
    item->setText(4, general(map->blur));
    item->setText(5, i18n("%1,%2", general(map->scale[0]), general(map->scale[1])));
    item->setText(6, i18n("%1,%2", general(map->offset[0]), general(map->offset[1])));
    item->setText(7, general(map->rotation));
    item->setText(8, rgbText(map->tint_1));
    item->setText(9, rgbText(map->tint_2));
    item->setText(10, rgbText(map->tint_r));
    item->setText(11, rgbText(map->tint_g));
    item->setText(12, rgbText(map->tint_b));
}

void KGameModelDebug::updateMeshPage()
{
    d->meshList->clear();
    d->faceList->clear();
    d->pointList->clear();
    d->meshes.clear();
    d->faces.clear();
    d->meshMatrix->setIdentity();
    d->invMeshMatrix->setIdentity();
    d->meshFacesLabel->clear();
    d->meshVerticesLabel->clear();
    if (!d->file) {
        return;
    }
    slotConstructMeshList();
    unsigned long faces = 0;
    for (Lib3dsMesh* mesh = d->file->meshes; mesh; mesh = mesh->next) {
        // Counted once per mesh, however many nodes use it: meshes of 12 and 20 faces give 32
        // faces and 96 vertices.
        faces += mesh->faces;
    }
    d->meshFacesLabel->setText(QString::number(faces));
    d->meshVerticesLabel->setText(QString::number(faces * 3));
}

void KGameModelDebug::slotConstructMeshList()
{
    VN_DEBUG() << endl;
    d->meshList->clear();
    d->meshes.clear();
    if (!d->file || !d->file->meshes) {
        return;
    }
    for (Lib3dsMesh* mesh = d->file->meshes; mesh; mesh = mesh->next) {
        QTreeWidgetItem* item = new QTreeWidgetItem(d->meshList);
        unsigned int maxIndex = 0;
        for (unsigned int i = 0; i < mesh->faces; i++) {
            for (int k = 0; k < 3; k++) {
                // The cast gives both arguments of qMax() one type, as the corner indices are
                // stored in a narrower one. A mesh of 8 points whose last point is used shows 7,
                // and one without faces shows 0.
                maxIndex = qMax(maxIndex, (unsigned int)mesh->faceL[i].points[k]);
            }
        }
        item->setText(0, name8(mesh->name, sizeof(mesh->name)));
        item->setText(1, QString::number(mesh->color));
        item->setText(2, QString::number(mesh->points));
        item->setText(3, QString::number(mesh->texels));
        item->setText(4, QString::number(mesh->faces));
        item->setText(5, QString::number(mesh->flags));
        item->setText(6, QString::number(maxIndex));
        d->meshes.insert(item, mesh);
    }
    fitColumns(d->meshList, kMeshListLimit);
}

void KGameModelDebug::slotDisplayMesh(QTreeWidgetItem* item)
{
    // Emptied before the checks, so a null or unknown line leaves no faces or points of the mesh
    // shown before.
    d->faceList->clear();
    d->pointList->clear();
    d->faces.clear();
    if (!item) {
        VN_DEBUG() << "NULL item" << endl;
        return;
    }
    Lib3dsMesh* mesh = d->meshes.value(item, nullptr);
    if (!mesh) {
        VN_WARNING() << "NULL mesh" << endl;
        return;
    }
    // The check boxes are read at each call, which is why their slots just display the current
    // mesh again.
    d->faceList->setUseLib3dsCoordinates(d->useLib3dsCoordinatesBox->isChecked());
    d->faceList->setShowPointIndices(d->showPointIndicesBox->isChecked());
    // Sorting while thousands of lines arrive costs more than sorting once.
    d->faceList->setSortingEnabled(false);
    d->faces.reserve((int)mesh->faces);
    QList<QTreeWidgetItem*> faceLines;
    faceLines.reserve((int)mesh->faces);
    for (unsigned int i = 0; i < mesh->faces; i++) {
        QTreeWidgetItem* line = d->faceList->newFace((int)i, &mesh->faceL[i], mesh);
        d->faces.insert(line, &mesh->faceL[i]);
        faceLines.append(line);
    }
    VnLazyLine::sortLines(&faceLines, d->faceList);
    // With sorting off the lines go in as one block in the order just made; with it on,
    // QTreeWidget would insert them one by one.
    d->faceList->addTopLevelItems(faceLines);
    d->faceList->setSortingEnabled(true);
    d->faceList->fitColumns();

    d->pointList->setSortingEnabled(false);
    QList<QTreeWidgetItem*> lines;
    lines.reserve((int)mesh->points);
    for (unsigned int j = 0; j < mesh->points; j++) {
        lines.append(new PointLine(mesh, j));
    }
    VnLazyLine::sortLines(&lines, d->pointList);
    d->pointList->addTopLevelItems(lines);
    d->pointList->setSortingEnabled(true);
    fitColumns(d->pointList, kPointListLimit);

    d->meshMatrix->setMatrix(mesh->matrix);
    Lib3dsMatrix inv;
    // lib3ds_matrix_inv() works in place, so it gets a copy; the mesh's own matrix belongs to the
    // file and must stay as it was read.
    lib3ds_matrix_copy(inv, mesh->matrix);
    lib3ds_matrix_inv(inv);
    d->invMeshMatrix->setMatrix(inv);
}

void KGameModelDebug::slotUseLib3dsCoordinates(bool)
{
    slotDisplayMesh(d->meshList->currentItem());
}

void KGameModelDebug::slotShowPointIndices(bool)
{
    slotDisplayMesh(d->meshList->currentItem());
}

void KGameModelDebug::slotHideConnectableWidgets(bool hide)
{
    d->connectableBox->setVisible(!hide);
}

void KGameModelDebug::slotConnectToFace(QTreeWidgetItem*)
{
}

void KGameModelDebug::updateNodePage()
{
    d->nodeList->clear();
    d->nodes.clear();
    d->nodeMatrix->setIdentity();
    d->nodeObjectData->setNodeObjectData(nullptr);
    // The spin box is set first and silently, then the slider. Coming from frame 12, the slider's
    // signal sets the box to 0, where it already is, so slotFrameChanged() does not run while the
    // page is being emptied.
    d->frameInput->blockSignals(true);
    d->frameInput->setValue(0);
    d->frameInput->blockSignals(false);
    d->frameSlider->setValue(0);
    d->frameInput->setRange(0, 0);
    d->frameSlider->setRange(0, 0);
    d->nodeFacesLabel->clear();
    d->nodeVerticesLabel->clear();
    if (!d->file) {
        return;
    }
    slotConstructNodeList();
    if (d->nodeList->topLevelItemCount() > 0) {
        d->nodeList->setCurrentItem(d->nodeList->topLevelItem(0));
    }
    // Frames count from 0: a file with 30 frames gets 0 to 29, and one with none gets 0 to 0.
    const int last = qMax(0, d->file->frames - 1);
    d->frameInput->blockSignals(true);
    d->frameInput->setRange(0, last);
    d->frameInput->blockSignals(false);
    d->frameSlider->setRange(0, last);
    // Called by hand, because the value stays 0 through the range change and sends no signal. The
    // first node was made current above so that there is a line to display.
    slotFrameChanged(0);

    unsigned long faces = 0;
    QList<Lib3dsNode*> work;
    for (Lib3dsNode* n = d->file->nodes; n; n = n->next) {
        work.append(n);
    }
    // The list doubles as the queue: children are appended while it is walked, so a deep tree
    // costs heap and not stack.
    for (int i = 0; i < work.count(); i++) {
        Lib3dsNode* node = work[i];
        // The same rule as in addNodeToList(), so the totals cover the nodes the list shows.
        if (node->type != LIB3DS_OBJECT_NODE) {
            continue;
        }
        for (Lib3dsNode* c = node->childs; c; c = c->next) {
            work.append(c);
        }
        // The mesh is found by the node's name. Four nodes named after one mesh of 12 faces count
        // 48 here and 12 on the mesh page; a node with no such mesh adds nothing.
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(d->file, node->name);
        if (mesh) {
            faces += mesh->faces;
        }
    }
    d->nodeFacesLabel->setText(QString::number(faces));
    d->nodeVerticesLabel->setText(QString::number(faces * 3));
}

void KGameModelDebug::slotConstructNodeList()
{
    VN_DEBUG() << endl;
    d->nodeList->clear();
    d->nodes.clear();
    if (!d->file) {
        return;
    }
    // Measured for each file, as the room depends on where the call comes from. With 1 MiB free
    // this gives 1048576 / 400 = 2621 levels.
    d->openNodeLevels = Vn3dsFileCheck::freeStack() / kOpenLineBytes;
    d->deepestNodeLevel = 0;
    for (Lib3dsNode* n = d->file->nodes; n; n = n->next) {
        addNodeToList(nullptr, n);
    }
    fitColumns(d->nodeList, kNodeListLimit);
}

// Adds node and the object nodes below it under parent, or at the top when parent is null. The
// siblings of node are left to the caller; those of its descendants are followed here.
void KGameModelDebug::addNodeToList(QTreeWidgetItem* parent, Lib3dsNode* node)
{
    VN_CHECK_POINTER(node);
    // Lines are opened only as deep as the stack leaves the tree view room
    // to lay them out, and the tree is walked without recursion: a node
    // tree may nest deeper than either.
    int depth = 0;
    for (QTreeWidgetItem* p = parent; p; p = p->parent()) {
        depth++;
    }
    // Zero is taken as not measured, and the stack is asked again.
    if (d->openNodeLevels == 0) {
        d->openNodeLevels = Vn3dsFileCheck::freeStack() / kOpenLineBytes;
    }
    const quint64 openLevels = d->openNodeLevels;
    struct Level {
        QTreeWidgetItem* line;
        Lib3dsNode* next; // the next child to add below it
    };
    // The path from node down to the line being filled, which takes the place of the call stack.
    std::vector<Level> levels;
    auto add = [&](QTreeWidgetItem* above, Lib3dsNode* n) {
        // Nodes of other types are skipped with everything below them.
        if (n->type != LIB3DS_OBJECT_NODE) {
            return;
        }
        QTreeWidgetItem* item = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(d->nodeList);
        item->setText(0, name8(n->name, sizeof(n->name)));
        item->setText(1, QString::number(n->node_id));
        item->setText(2, QString::number(n->flags1));
        item->setText(3, QString::number(n->flags2));
        d->nodes.insert(item, n);
        // The path does not hold the new line yet, so its size is the number of lines above it
        // within this call: node gets depth, its child depth + 1.
        const quint64 level = (quint64)depth + levels.size();
        // With room for 5 levels, lines at levels 0 to 4 are opened and a line at level 5 is left
        // closed.
        if (level < openLevels) {
            item->setExpanded(true);
        }
        d->deepestNodeLevel = std::max(d->deepestNodeLevel, level);
        levels.push_back({ item, n->childs });
    };
    // If node is of another type nothing is pushed, and the loop below does not start.
    add(parent, node);
    while (!levels.empty()) {
        Level& level = levels.back();
        Lib3dsNode* child = level.next;
        if (!child) {
            levels.pop_back();
            continue;
        }
        // Moved on before add() is called: level refers into the vector, and the push_back() in
        // add() may move its contents. After that call level must not be used.
        level.next = child->next;
        add(level.line, child);
    }
}

bool KGameModelDebug::eventFilter(QObject* watched, QEvent* event)
{
    // The tree view's "*" opens every line below the current one, which
    // it then lays out recursively: in a tree deeper than the stack leaves
    // it room for, the key does nothing.
    if (watched == d->nodeList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Asterisk && d->deepestNodeLevel >= d->openNodeLevels) {
        // Levels count from 0, so a deepest level equal to the number of open levels is already
        // one too many: with room for 5, a tree ending at level 4 lets the key through and one
        // reaching level 5 stops it here. Returning true keeps the event from the list.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void KGameModelDebug::slotDisplayNode(QTreeWidgetItem* item)
{
    if (!item) {
        VN_DEBUG() << "NULL item" << endl;
        return;
    }
    item->setSelected(true);
    Lib3dsNode* node = d->nodes.value(item, nullptr);
    if (!node) {
        VN_WARNING() << "NULL node" << endl;
        return;
    }
    VN_DEBUG() << name8(node->name, sizeof(node->name)) << endl;
    // This is the matrix from the last lib3ds_file_eval(), so it belongs to the frame set there.
    d->nodeMatrix->setMatrix(node->matrix);
    // data is a union, and its object part is the one in use because addNodeToList() puts object
    // nodes alone into d->nodes.
    d->nodeObjectData->setNodeObjectData(&node->data.object);
}

void KGameModelDebug::slotFrameChanged(int frame)
{
    if (!d->file) {
        return;
    }
    VN_DEBUG() << frame << endl;
    if (frame >= 0 && frame < d->file->frames) {
        // Computes the matrices of the nodes for this frame, so the current node has to be
        // displayed again afterwards to show its new one.
        lib3ds_file_eval(d->file, (float)frame);
        d->file->current_frame = frame;
        slotDisplayNode(d->nodeList->currentItem());
    } else {
        VN_WARNING() << "invalid frame " << frame << endl;
    }
}
