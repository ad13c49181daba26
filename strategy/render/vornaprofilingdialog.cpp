/*
 * Shows profiling records in tabbed pages of sortable lists, with one page for loading, saving and
 * refreshing the data. The constructor copies the program's current profiling data, builds the
 * pages once and fills them through resetPages; loading a file or asking for an update changes the
 * data source and fills them again. Each fill method gets its source from shown(), clears its list
 * under a FillGuard, and turns raw times into rows through the init...Item helpers, which all end
 * in initTimeColumns. Sums and averages are worked out during the fill and are not stored.
 */
#include "vornaprofilingdialog.h"

#include "qlistviewitemnumber.h"
#include "rendersummary.h"
#include "slotadvancesummary.h"
#include "vndebug.h"
#include "vnprompt.h"
#include "vornaprofiling.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// State of the dialog. The widget pointers only refer to children that Qt's parent chain deletes;
// the profiling data and the rows still waiting for a list are what the dialog's destructor has to
// free.
class VornaProfilingDialogPrivate
{
public:
    QTreeWidget* mLoadUnitList = nullptr;
    QTreeWidget* mRenderList = nullptr;
    RenderSummary* mRenderSummary = nullptr;
    QTreeWidget* mSlotAdvanceList = nullptr;
    QCheckBox* mSumsOnly = nullptr;
    QCheckBox* mSumsByCount = nullptr;
    SlotAdvanceSummary* mSlotAdvanceSummary = nullptr;
    QTreeWidget* mItemList = nullptr;
    QCheckBox* mItemSumsOnly = nullptr;
    QTreeWidget* mEventsList = nullptr;
    QLabel* mFileLabel = nullptr;
    QString mFileName;
    // Owned. Holds the copy made at construction or the data of a loaded file; null means that the
    // pages read the program's running data.
    VornaProfiling* mData = nullptr;
    // Item rows made by addItemAdvance, not yet in the item list.
    QList<QTreeWidgetItem*> mNewItemRows;
    // "Yes" and "No" of the item rows, translated once per fill and not
    // once per row.
    QString mYes;
    QString mNo;
};

namespace {

// Times are handled as microseconds from here on: initTimeColumns divides by 1000 for milliseconds
// and by 1000000 for seconds.
quint32 duration(const ProfileTimes& t)
{
    return quint32(compareTimes(&t));
}

// The phases of one record, in the order of their names.
void renderPhases(const RenderGLTimes& r, quint32 out[8])
{
    // The array order must match renderNames(), since names and times are paired by index. Index 0
    // is the whole function, the base of the percentages, and index 1 is the entry that
    // resetRenderPage labels with a unit count.
    const ProfileTimes* t[8] = {&r.mFunction, &r.mUnits, &r.mClear, &r.mCells,
                                &r.mMissiles, &r.mParticles, &r.mFOW, &r.mText};
    for (int i = 0; i < 8; i++)
        out[i] = duration(*t[i]);
}

void slotAdvancePhases(const ProfileSlotAdvance& a, quint32 out[5])
{
    // Paired by index with slotAdvanceNames(); index 0 is again the total that the other four are
    // measured against.
    const ProfileTimes* t[5] = {&a.mFunction, &a.mAdvanceFunction, &a.mDeleteUnusedShots, &a.mParticles,
                                &a.mMaximalAdvanceCount};
    for (int i = 0; i < 5; i++)
        out[i] = duration(*t[i]);
}

void itemPhases(const ProfileItemAdvance& a, quint32 out[4])
{
    // Paired by index with itemNames(). addItemAdvance makes rows for indexes 1 to 3 only and uses
    // index 0 as their total.
    const ProfileTimes* t[4] = {&a.mFunction, &a.mAdvance, &a.mAdvanceFunction, &a.mMove};
    for (int i = 0; i < 4; i++)
        out[i] = duration(*t[i]);
}

QStringList renderNames()
{
    return {i18n("Function"), i18n("Units"), i18n("Clearing"), i18n("Cells"),
            i18n("Missiles"), i18n("Particles"), i18n("FOW"), i18n("Text")};
}

QStringList slotAdvanceNames()
{
    return {i18n("Function"), i18n("Advance Function"), i18n("Delete Unused Shots"), i18n("Particles"),
            i18n("MaximalAdvanceCount")};
}

QStringList itemNames()
{
    return {i18n("Function"), i18n("Advance"), i18n("AdvanceFunction"), i18n("Move")};
}

// Every list starts sorted by its first column, ascending. This is set only here, so a column the
// user picks later survives each refill.
QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& columns)
{
    QTreeWidget* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(true);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

// Filling a sorted list sorts at every insertion; rows go in unsorted and
// are sorted once, by the column the user chose last.
class FillGuard
{
public:
    explicit FillGuard(QTreeWidget* list) : mList(list)
    {
        // Sorting goes off before the list is cleared and stays off until the guard leaves scope.
        // Fill methods declare the guard first, so their early returns also end with an empty list
        // that can be sorted again.
        mList->setSortingEnabled(false);
        mList->clear();
    }
    ~FillGuard()
    {
        // The memo is declared before sorting is switched on because that call sorts the list at
        // once, and the memo's scope has to span it.
        QListViewItemNumber::KeyMemo memo;
        mList->setSortingEnabled(true);
    }

private:
    QTreeWidget* mList;
};

// Adds rows made without a list to the end of a list whose sorting is off,
// in the order that switching sorting back on gives them: a stable sort by
// the chosen column and order. That sort then finds them in place instead of
// reading every row's text a score of times in scattered order, and a list
// that gets its rows at once is spared a signal per row and per text.
void addInSortedOrder(QTreeWidget* list, QList<QTreeWidgetItem*>& rows)
{
    // The header gives the column and direction the user chose. If the column is out of range, or
    // there are fewer than two rows, the rows go in as they were made.
    const int column = list->header()->sortIndicatorSection();
    if (column >= 0 && column < list->columnCount() && rows.count() > 1) {
        using Keyed = std::pair<QListViewItemNumber::SortKey, QTreeWidgetItem*>;
        // Each key is built once per row and carried along with its row, so the comparisons during
        // the sort read no item text.
        std::vector<Keyed> keyed;
        keyed.reserve(size_t(rows.count()));
        for (QTreeWidgetItem* row : rows)
            keyed.emplace_back(QListViewItemNumber::SortKey(row->text(column)), row);
        if (list->header()->sortIndicatorOrder() == Qt::AscendingOrder) {
            std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
                return QListViewItemNumber::compareKeys(a.first, b.first) < 0;
            });
        } else {
            // Descending swaps the arguments and does not reverse an ascending result, so equal
            // keys keep the order they were made in. Rows A=5, B=7, C=5 become B, A, C here and A,
            // C, B in the ascending branch.
            std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
                return QListViewItemNumber::compareKeys(b.first, a.first) < 0;
            });
        }
        for (int i = 0; i < rows.count(); i++)
            rows[i] = keyed[size_t(i)].second;
    }
    // Ownership of the rows passes to the list here. Clearing the caller's list afterwards
    // matters, as the dialog's destructor deletes whatever is still in it.
    list->addTopLevelItems(rows);
    rows.clear();
}

struct timeval toTimeval(const ProfileTimeStamp& s)
{
    struct timeval t;
    t.tv_sec = s.mSec;
    t.tv_usec = s.mUsec;
    return t;
}

} // namespace

// The order matters: the private data must exist before the pages store their widgets in it, and
// all pages must exist before resetPages, whose fill methods use those widgets without testing
// them. The profiling data is copied, so what the program records later does not change the pages.
VornaProfilingDialog::VornaProfilingDialog(QWidget* parent, bool modal) : KPageDialog(parent)
{
    setFaceType(KPageDialog::Tabbed);
    setWindowTitle(i18n("Vorna Profiling"));
    setStandardButtons(QDialogButtonBox::Ok);
    button(QDialogButtonBox::Ok)->setDefault(true);
    setObjectName(QStringLiteral("vornaprofilingdialog"));
    setModal(modal);

    d = new VornaProfilingDialogPrivate;
    if (vnProfiling())
        d->mData = new VornaProfiling(*vnProfiling());

    initLoadUnitPage();
    initRenderPage();
    initSlotAdvancePage();
    initEventsPage();
    initFilesPage();
    resetPages();
}

VornaProfilingDialog::~VornaProfilingDialog()
{
    // Rows waiting here have no parent to delete them. The list is normally empty, since
    // addInSortedOrder clears it at the end of its work.
    qDeleteAll(d->mNewItemRows);
    delete d->mData;
    delete d;
}

QString VornaProfilingDialog::profilingEventName(int event)
{
    switch (event) {
    case LoadGameData1: return i18n("LoadGameData1 (currently unused)");
    case LoadTiles: return i18n("LoadTiles");
    case LoadGameData3: return i18n("LoadGameData3");
    case LoadModel: return i18n("LoadModel");
    case LoadModelTextures: return i18n("LoadModelTextures");
    case LoadModelDisplayLists: return i18n("LoadModelDisplayLists");
    case LoadModelDummy: return i18n("LoadModelDummy");
    case AddUnitsXML: return i18n("AddUnitsXML");
    case SaveGameToXML: return i18n("SaveGameToXML");
    case SaveKGameToXML: return i18n("SaveKGameToXML");
    case SavePlayersToXML: return i18n("SavePlayersToXML");
    case SavePlayerToXML: return i18n("SavePlayerToXML");
    case SavePlayFieldToXML: return i18n("SavePlayFieldToXML");
    case SaveGameToXMLWriteFile: return i18n("SaveGameToXMLWriteFile");
    case SaveCanvasToXML: return i18n("SaveCanvasToXML");
    case SaveExternalToXML: return i18n("SaveExternalToXML");
    case PreLoadPlayFields: return i18n("PreLoadPlayFields");
    case LoadPlayField: return i18n("LoadPlayField");
    case FindPath: return i18n("FindPath");
    // An event number without a case still gets a readable row title. QString::number keeps its
    // digits plain, where i18n would format an integer by locale.
    default: return i18n("Unknown %1", QString::number(event));
    }
}

void VornaProfilingDialog::initLoadUnitPage()
{
    QWidget* page = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(page);
    // The first column names the row and the last four are the ones initTimeColumns writes, so its
    // firstColumn argument is 1 for this list. A column added before them means changing that
    // argument in the fill method as well.
    d->mLoadUnitList = makeList(page, "loadUnitList",
                                {i18n("UnitTypes"), i18n("Time"), i18n("Time (ms)"), i18n("Time (s)"), i18n("%")});
    layout->addWidget(d->mLoadUnitList);
    addPage(page, i18n("&Load Unit"));
}

void VornaProfilingDialog::initRenderPage()
{
    QWidget* page = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(page);
    d->mRenderList = makeList(page, "renderList",
                              {i18n("Call number"), i18n("Type"), i18n("Time"), i18n("Time (ms)"), i18n("Time (s)"),
                               i18n("%")});
    layout->addWidget(d->mRenderList);
    d->mRenderSummary = new RenderSummary(page);
    layout->addWidget(d->mRenderSummary);
    addPage(page, i18n("&Render"));
}

void VornaProfilingDialog::initSlotAdvancePage()
{
    QWidget* page = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QSplitter* splitter = new QSplitter(Qt::Vertical, page);
    layout->addWidget(splitter);
    // A widget created with a splitter as its parent is inserted into it, so creation order puts
    // the slot advance list above the item list.
    QWidget* upper = new QWidget(splitter);
    initSlotAdvanceWidget(upper);
    QWidget* lower = new QWidget(splitter);
    initItemAdvanceWidget(lower);
    QPushButton* reset = new QPushButton(i18n("Reset Values"), page);
    reset->setObjectName(QStringLiteral("resetValuesButton"));
    // The button sits below the splitter because it refills both halves. It is also how a changed
    // check box takes effect: none of the boxes is connected to anything, and they are read only
    // during a fill.
    connect(reset, &QPushButton::clicked, this, &VornaProfilingDialog::slotResetSlotAdvancePage);
    layout->addWidget(reset);
    addPage(page, i18n("&Slot Advance"));
}

void VornaProfilingDialog::initSlotAdvanceWidget(QWidget* widget)
{
    QVBoxLayout* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(i18n("Slot advance function:"), widget));
    d->mSlotAdvanceList = makeList(widget, "slotAdvanceList",
                                   {i18n("Number"), i18n("Advance Count"), i18n("Type"), i18n("Time"),
                                    i18n("Time (ms)"), i18n("Time (s)"), i18n("%")});
    layout->addWidget(d->mSlotAdvanceList);
    QHBoxLayout* boxes = new QHBoxLayout();
    layout->addLayout(boxes);
    d->mSumsOnly = new QCheckBox(i18n("Average and sum only"), widget);
    d->mSumsOnly->setObjectName(QStringLiteral("sumsOnlyBox"));
    d->mSumsOnly->setChecked(true);
    boxes->addWidget(d->mSumsOnly);
    d->mSumsByCount = new QCheckBox(i18n("Average and sum for AdvanceCount"), widget);
    d->mSumsByCount->setObjectName(QStringLiteral("sumsByCountBox"));
    d->mSumsByCount->setChecked(true);
    boxes->addWidget(d->mSumsByCount);
    d->mSlotAdvanceSummary = new SlotAdvanceSummary(widget);
    layout->addWidget(d->mSlotAdvanceSummary);
}

void VornaProfilingDialog::initItemAdvanceWidget(QWidget* widget)
{
    QVBoxLayout* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(i18n("Values per item:"), widget));
    d->mItemList = makeList(widget, "itemList",
                            {i18n("Advance Count"), i18n("IsUnit"), i18n("ID"), i18n("Work"), i18n("Rtti"),
                             i18n("Type"), i18n("Time"), i18n("Time (ms)"), i18n("Time (s)"), i18n("%")});
    layout->addWidget(d->mItemList);
    QHBoxLayout* boxes = new QHBoxLayout();
    layout->addLayout(boxes);
    d->mItemSumsOnly = new QCheckBox(i18n("Item Advance Sum and Average Only"), widget);
    d->mItemSumsOnly->setObjectName(QStringLiteral("itemSumsOnlyBox"));
    // Starting checked keeps the first fill short and, since slotResetSlotAdvancePage tests this
    // box, keeps its question from appearing while the dialog is being constructed.
    d->mItemSumsOnly->setChecked(true);
    boxes->addWidget(d->mItemSumsOnly);
}

void VornaProfilingDialog::initEventsPage()
{
    QWidget* page = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(page);
    d->mEventsList = makeList(page, "eventsList",
                              {i18n("Event"), i18n("Time"), i18n("Time (ms)"), i18n("Time (s)"), i18n("%")});
    layout->addWidget(d->mEventsList);
    addPage(page, i18n("&Events"));
}

void VornaProfilingDialog::initFilesPage()
{
    QWidget* page = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(page);
    d->mFileLabel = new QLabel(page);
    d->mFileLabel->setObjectName(QStringLiteral("fileLabel"));
    layout->addWidget(d->mFileLabel);
    QHBoxLayout* row = new QHBoxLayout();
    layout->addLayout(row);
    QPushButton* load = new QPushButton(i18n("&Load From File"), page);
    load->setObjectName(QStringLiteral("loadButton"));
    connect(load, &QPushButton::clicked, this, &VornaProfilingDialog::slotLoadFromFile);
    row->addWidget(load);
    QPushButton* save = new QPushButton(i18n("&Save To File"), page);
    save->setObjectName(QStringLiteral("saveButton"));
    connect(save, &QPushButton::clicked, this, &VornaProfilingDialog::slotSaveToFile);
    row->addWidget(save);
    QPushButton* update = new QPushButton(
        i18n("Update profiling data (inaccurate because the profiling dialog is on top of the GL screen!"), page);
    update->setObjectName(QStringLiteral("updateButton"));
    connect(update, &QPushButton::clicked, this, &VornaProfilingDialog::slotUpdate);
    layout->addWidget(update);
    addPage(page, i18n("&Files"));
}

// Refills every page from the current source. The slot advance page goes through its slot, so the
// question about showing all items can appear here too, for instance after a file has been loaded.
void VornaProfilingDialog::resetPages()
{
    resetLoadUnitPage();
    resetRenderPage();
    slotResetSlotAdvancePage();
    resetEventsPage();
    resetFilesPage();
}

namespace {
// The shown data: the dialog's own, else the running program's.
const VornaProfiling* shown(VornaProfiling* own)
{
    // The result can be null when the dialog has no data of its own and the program has none
    // either, so callers test it. The source is looked up anew on each fill, which is why
    // replacing or deleting mData is enough to switch all pages.
    return own ? own : vnProfiling();
}
} // namespace

void VornaProfilingDialog::resetLoadUnitPage()
{
    FillGuard guard(d->mLoadUnitList);
    const VornaProfiling* data = shown(d->mData);
    if (!data)
        return;
    const QMap<quint32, QList<qint32>>& times = data->unitTimes();
    for (auto it = times.constBegin(); it != times.constEnd(); ++it) {
        QListViewItemNumber* top = new QListViewItemNumber(d->mLoadUnitList);
        top->setText(0, QString::number(it.key()));
        // The sum needs its own pass, since every child row shows its share of it. Times of 30 and
        // 10 give a top row of 40 and children at 75 and 25 percent.
        quint32 sum = 0;
        for (qint32 t : it.value())
            sum += quint32(t);
        int n = 0;
        for (qint32 t : it.value()) {
            QListViewItemNumber* child = new QListViewItemNumber(top);
            child->setText(0, QString::number(n++));
            initTimeColumns(child, 1, quint32(t), sum);
        }
        initTimeColumns(top, 1, sum, sum);
        top->setExpanded(true);
    }
}

void VornaProfilingDialog::resetRenderPage()
{
    FillGuard guard(d->mRenderList);
    d->mRenderSummary->reset();
    const VornaProfiling* data = shown(d->mData);
    // Stands in for absent data, so that the loop and the count test below cover both cases. It is
    // declared before the reference because the reference may bind to it.
    const QList<RenderGLTimes> none;
    const QList<RenderGLTimes>& records = data ? data->renderTimes() : none;
    const QStringList names = renderNames();
    quint64 sums[8] = {};
    quint64 items = 0;
    int n = 0;
    for (const RenderGLTimes& r : records) {
        quint32 t[8];
        renderPhases(r, t);
        QListViewItemNumber* top = new QListViewItemNumber(d->mRenderList);
        top->setText(0, QString::number(n++));
        // The function row is its own total and so shows 100 percent; the seven phases below it
        // are shown as shares of it.
        initRenderItem(top, names[0], t[0], t[0]);
        for (int j = 1; j < 8; j++) {
            // The units phase carries the number of units of this record in its label, so that its
            // time can be read against the load.
            const QString name = j == 1 ? i18n("Units (%1)", QString::number(r.mUnitCount)) : names[j];
            initRenderItem(new QListViewItemNumber(top), name, t[j], t[0]);
        }
        for (int j = 0; j < 8; j++)
            sums[j] += t[j];
        items += r.mUnitCount;
    }
    const quint64 count = quint64(records.count());
    // Guards the divisions below as well as first() and last(), which must not be called on an
    // empty list.
    if (count > 0) {
        QListViewItemNumber* average = new QListViewItemNumber(d->mRenderList);
        average->setText(0, i18n("Average - use with care"));
        // Averages are whole numbers, rounded down: function times of 10, 20 and 31 sum to 61 and
        // average 20. The 64-bit sums are narrowed to 32 bits only when a row is written.
        initRenderItem(average, names[0], quint32(sums[0] / count), quint32(sums[0] / count));
        QListViewItemNumber* sum = new QListViewItemNumber(d->mRenderList);
        sum->setText(0, i18n("Sum"));
        initRenderItem(sum, names[0], quint32(sums[0]), quint32(sums[0]));
        for (int j = 1; j < 8; j++) {
            // The average row names the mean number of units per record and the sum row the total
            // over all records, both taken from the same running count.
            const QString averageName = j == 1 ? i18n("Units (%1)", QString::number(items / count)) : names[j];
            const QString sumName = j == 1 ? i18n("Units (%1)", QString::number(items)) : names[j];
            initRenderItem(new QListViewItemNumber(average), averageName, quint32(sums[j] / count),
                           quint32(sums[0] / count));
            initRenderItem(new QListViewItemNumber(sum), sumName, quint32(sums[j]), quint32(sums[0]));
        }
        average->setExpanded(true);
        sum->setExpanded(true);
        const struct timeval first = toTimeval(records.first().mFunction.mStart);
        const struct timeval last = toTimeval(records.last().mFunction.mStop);
        // The summary gets the span from the start of the first record to the stop of the last
        // one, along with the number of records. It relies on the records being in time order.
        d->mRenderSummary->setData(&first, &last, unsigned(count));
        // The update interval is read only from data of version 7 or later; older data passes -1,
        // the same value as when there are no records.
        d->mRenderSummary->setValue(data->version() > 6 ? data->glUpdateInterval() : -1);
    } else {
        d->mRenderSummary->setData(nullptr, nullptr, 0);
        d->mRenderSummary->setValue(-1);
    }
    d->mRenderSummary->updateLabels();
}

void VornaProfilingDialog::slotResetSlotAdvancePage()
{
    // The question comes before either list is touched, so answering No leaves both as they were.
    // With the box checked the fill starts at once.
    if (!d->mItemSumsOnly->isChecked()) {
        const int answer = VnPrompt::questionYesNo(
            this, i18n("You selected to display advance information for ALL items - this will take a very long time.\n"
                       "Do you really want to do this?"));
        if (answer != KMessageBox::Yes)
            return;
    }
    resetSlotAdvanceWidget();
    resetItemAdvanceWidget();
}

void VornaProfilingDialog::resetSlotAdvanceWidget()
{
    FillGuard guard(d->mSlotAdvanceList);
    d->mSlotAdvanceSummary->reset();
    const VornaProfiling* data = shown(d->mData);
    // Leaving here when there are no records also means that every count used as a divisor below
    // is at least 1.
    if (!data || data->slotAdvanceTimes().isEmpty()) {
        d->mSlotAdvanceSummary->setData(nullptr, nullptr, 0);
        d->mSlotAdvanceSummary->setValue(-1);
        d->mSlotAdvanceSummary->updateLabels();
        return;
    }
    const QList<ProfileSlotAdvance>& records = data->slotAdvanceTimes();
    const QStringList names = slotAdvanceNames();
    // One accumulator per phase. Besides the overall sum it keeps sums and numbers of records
    // keyed by advance count, for the rows that the second check box asks for.
    struct Accumulator {
        quint64 count = 0;
        quint64 sum = 0;
        std::map<quint32, quint64> countSums;
        std::map<quint32, quint64> countCounts;
    } acc[5];
    const bool sumsOnly = d->mSumsOnly->isChecked();
    int n = 0;
    for (const ProfileSlotAdvance& a : records) {
        quint32 t[5];
        slotAdvancePhases(a, t);
        for (int i = 0; i < 5; i++) {
            acc[i].count++;
            acc[i].sum += t[i];
            acc[i].countSums[a.mAdvanceCount] += t[i];
            acc[i].countCounts[a.mAdvanceCount]++;
        }
        // The per-record rows are optional, but the sums above are always collected, as the
        // average and sum rows are shown either way.
        if (!sumsOnly) {
            QListViewItemNumber* top = new QListViewItemNumber(d->mSlotAdvanceList);
            initSlotAdvanceItem(top, int(a.mAdvanceCount), names[0], t[0], t[0]);
            // Column 0 gets the position of the record, counted from 0. The init helper leaves
            // that column to its caller, so the order of these two calls does not matter.
            top->setText(0, QString::number(n));
            for (int i = 1; i < 5; i++)
                initSlotAdvanceItem(new QListViewItemNumber(top), int(a.mAdvanceCount), names[i], t[i], t[0]);
            top->setExpanded(true);
        }
        n++;
    }

    QListViewItemNumber* average = new QListViewItemNumber(d->mSlotAdvanceList);
    average->setText(0, i18n("Average - use with care"));
    // An advance count of -1 marks a row that covers all advance counts; initSlotAdvanceItem shows
    // it as a dash.
    initSlotAdvanceItem(average, -1, names[0], quint32(acc[0].sum / acc[0].count), quint32(acc[0].sum / acc[0].count));
    QListViewItemNumber* sum = new QListViewItemNumber(d->mSlotAdvanceList);
    sum->setText(0, i18n("Sum"));
    initSlotAdvanceItem(sum, -1, names[0], quint32(acc[0].sum), quint32(acc[0].sum));
    for (int i = 1; i < 5; i++) {
        initSlotAdvanceItem(new QListViewItemNumber(average), -1, names[i], quint32(acc[i].sum / acc[i].count),
                            quint32(acc[0].sum / acc[0].count));
        initSlotAdvanceItem(new QListViewItemNumber(sum), -1, names[i], quint32(acc[i].sum), quint32(acc[0].sum));
    }
    average->setExpanded(true);
    sum->setExpanded(true);

    if (d->mSumsByCount->isChecked()) {
        // Collects each advance count once. The maps iterate in ascending key order, and every
        // record adds its count to all five phases, so the first phase already supplies the full
        // list in rising order.
        std::vector<quint32> counts;
        for (const Accumulator& a : acc) {
            for (const auto& entry : a.countSums) {
                if (std::find(counts.begin(), counts.end(), entry.first) == counts.end())
                    counts.push_back(entry.first);
            }
        }
        for (quint32 c : counts) {
            // Records with advance counts 0, 1, 0 and function times 100, 40, 300 give count 0 a
            // sum of 400 and an average of 200, and count 1 a sum and an average of 40. Every c
            // comes from these maps, so count0 is never zero.
            const quint64 sum0 = acc[0].countSums[c];
            const quint64 count0 = acc[0].countCounts[c];
            QListViewItemNumber* countAverage = new QListViewItemNumber(d->mSlotAdvanceList);
            countAverage->setText(0, i18n("Average - use with care"));
            initSlotAdvanceItem(countAverage, int(c), names[0], quint32(sum0 / count0), quint32(sum0 / count0));
            QListViewItemNumber* countSum = new QListViewItemNumber(d->mSlotAdvanceList);
            countSum->setText(0, i18n("Sum"));
            initSlotAdvanceItem(countSum, int(c), names[0], quint32(sum0), quint32(sum0));
            for (int j = 1; j < 5; j++) {
                auto found = acc[j].countSums.find(c);
                if (found == acc[j].countSums.end())
                    continue;
                initSlotAdvanceItem(new QListViewItemNumber(countAverage), int(c), names[j],
                                    quint32(found->second / acc[j].countCounts[c]), quint32(sum0 / count0));
                initSlotAdvanceItem(new QListViewItemNumber(countSum), int(c), names[j], quint32(found->second),
                                    quint32(sum0));
            }
        }
    }

    const struct timeval first = toTimeval(records.first().mFunction.mStart);
    const struct timeval last = toTimeval(records.last().mFunction.mStop);
    d->mSlotAdvanceSummary->setData(&first, &last, unsigned(records.count()));
    d->mSlotAdvanceSummary->setValue(data->gameSpeed());
    d->mSlotAdvanceSummary->updateLabels();
}

// Two kinds of rows come out of one pass over the records: a row per item and phase, made by
// addItemAdvance if the box allows it, and summary rows over all items and per work value, which
// are always made.
void VornaProfilingDialog::resetItemAdvanceWidget()
{
    FillGuard guard(d->mItemList);
    const VornaProfiling* data = shown(d->mData);
    if (!data || data->slotAdvanceTimes().isEmpty())
        return;
    const QStringList names = itemNames();
    // Sums of the four phases for the items that share one work value. An entry comes into being
    // only when an item is counted in it, so its count is at least 1 when the averages are formed.
    struct WorkSums {
        quint32 sums[4] = {};
        quint32 count = 0;
    };
    quint32 sums[4] = {};
    quint32 items = 0;
    std::map<int, WorkSums> byWork;
    // Set before the loop, because initItemAdvanceItem uses these texts for every row it fills.
    d->mYes = i18n("Yes");
    d->mNo = i18n("No");
    for (const ProfileSlotAdvance& a : data->slotAdvanceTimes()) {
        addItemAdvance(&a);
        for (const ProfileItemAdvance& item : a.mItems) {
            quint32 t[4];
            itemPhases(item, t);
            WorkSums& w = byWork[item.mWork];
            for (int i = 0; i < 4; i++) {
                sums[i] += t[i];
                w.sums[i] += t[i];
            }
            items++;
            w.count++;
        }
    }
    // Must run while the guard still has sorting switched off. It is a step of its own after the
    // loop so that the rows of all records are sorted together and not record by record.
    addInSortedOrder(d->mItemList, d->mNewItemRows);
    // Records can exist without holding any items; the averages below would then divide by zero.
    if (items == 0)
        return;
    const QString n = QString::number(items);
    // Starts at 1 because the function time itself is only the base of the percentages here and
    // gets no row of its own.
    for (int i = 1; i < 4; i++) {
        initItemSummaryItem(new QListViewItemNumber(d->mItemList), i18n("Sum (%1 items)", n), names[i], sums[i],
                            sums[0], -1);
        initItemSummaryItem(new QListViewItemNumber(d->mItemList), i18n("Average (%1 items)", n), names[i],
                            sums[i] / items, sums[0] / items, -1);
    }
    QListViewItemNumber* averageByWork = new QListViewItemNumber(d->mItemList);
    // The two by-work rows are headings for the rows beneath them. Time 0 with total 1 makes their
    // share read 0 and not a dash.
    initItemSummaryItem(averageByWork, i18n("Average by work"), QString(), 0, 1, -1);
    QListViewItemNumber* sumByWork = new QListViewItemNumber(d->mItemList);
    initItemSummaryItem(sumByWork, i18n("Sum by work"), QString(), 0, 1, -1);
    for (const auto& entry : byWork) {
        const int work = entry.first;
        const WorkSums& w = entry.second;
        const QString k = QString::number(w.count);
        // Work -1 is the group of the non-units, which get their own label. Three such items with
        // function times 10, 20 and 33 and advance times summing to 21 show a function average of
        // 21 and an advance average of 7, a share of 33.3333 percent.
        const QString averageLabel = work == -1 ? i18n("Average Non-Units (%1 items)", k) : i18n("Average (%1 units)", k);
        const QString sumLabel = work == -1 ? i18n("Sum Non-Units (%1 items)", k) : i18n("Sum (%1 units)", k);
        QListViewItemNumber* average = new QListViewItemNumber(averageByWork);
        initItemSummaryItem(average, averageLabel, names[0], w.sums[0] / w.count, w.sums[0] / w.count, work);
        QListViewItemNumber* sum = new QListViewItemNumber(sumByWork);
        initItemSummaryItem(sum, sumLabel, names[0], w.sums[0], w.sums[0], work);
        for (int j = 1; j < 4; j++) {
            initItemSummaryItem(new QListViewItemNumber(average), averageLabel, names[j], w.sums[j] / w.count,
                                w.sums[0] / w.count, work);
            initItemSummaryItem(new QListViewItemNumber(sum), sumLabel, names[j], w.sums[j], w.sums[0], work);
        }
    }
}

// Makes three rows for each item of one record and queues them in mNewItemRows. Null is logged and
// ignored, and with the sums-only box checked no rows are made at all.
void VornaProfilingDialog::addItemAdvance(const ProfileSlotAdvance* advance)
{
    if (!advance) {
        VN_ERROR() << endl;
        return;
    }
    if (d->mItemSumsOnly->isChecked())
        return;
    // Rows without a list: resetItemAdvanceWidget adds them all at once.
    QTreeWidget* const noList = nullptr;
    // Translated once per record and not per item. The order is that of itemPhases() without its
    // first entry, which is why the time below is taken from t[k + 1].
    const QString types[3] = {i18n("Advance"), i18n("AdvanceFunction"), i18n("Move")};
    for (const ProfileItemAdvance& item : advance->mItems) {
        quint32 t[4];
        itemPhases(item, t);
        for (int k = 0; k < 3; k++) {
            // The typed null picks the constructor that takes a list; a bare nullptr could not
            // tell it from the one that takes a parent item. The row has no owner but mNewItemRows
            // until addInSortedOrder hands it to the list.
            QListViewItemNumber* row = new QListViewItemNumber(noList);
            initItemAdvanceItem(row, &item, advance->mAdvanceCount, types[k], t[k + 1], t[0]);
            d->mNewItemRows.append(row);
        }
    }
}

void VornaProfilingDialog::resetEventsPage()
{
    FillGuard guard(d->mEventsList);
    const VornaProfiling* data = shown(d->mData);
    if (!data)
        return;
    const QMap<int, QList<qint32>>& times = data->eventTimes();
    for (auto it = times.constBegin(); it != times.constEnd(); ++it) {
        QListViewItemNumber* top = new QListViewItemNumber(d->mEventsList);
        top->setText(0, profilingEventName(it.key()));
        quint32 sum = 0;
        int n = 0;
        for (qint32 t : it.value()) {
            QListViewItemNumber* child = new QListViewItemNumber(top);
            child->setText(0, QString::number(n++));
            // Each call is its own total, so the percent column reads 100, or a dash for a time of
            // 0.
            initTimeColumns(child, 1, quint32(t), quint32(t));
            sum += quint32(t);
        }
        top->setExpanded(true);
        // An event without recorded times keeps its title row but gets no sum or average, which
        // also keeps the division away from zero. Times 5 and 6 give a sum of 11 and an average of
        // 5.
        if (n > 0) {
            QListViewItemNumber* sumItem = new QListViewItemNumber(top);
            sumItem->setText(0, i18n("Sum"));
            initTimeColumns(sumItem, 1, sum, sum);
            QListViewItemNumber* average = new QListViewItemNumber(top);
            average->setText(0, i18n("Average"));
            initTimeColumns(average, 1, sum / quint32(n), sum / quint32(n));
        }
    }
}

void VornaProfilingDialog::resetFilesPage()
{
    if (d->mData)
        d->mFileLabel->setText(i18n("Using file: %1", d->mFileName));
    else
        d->mFileLabel->setText(i18n("Using current data"));
}

void VornaProfilingDialog::slotUpdate()
{
    delete d->mData;
    // The pointer has to be null before the pages are refilled, since shown() decides by it. From
    // then on every refill reads the program's running data and no longer a copy.
    d->mData = nullptr;
    resetPages();
}

void VornaProfilingDialog::slotSaveToFile()
{
    const QString fileName = VnPrompt::getSaveFileName(nullptr, QString(), QString(), QString());
    // An empty name means that the user cancelled, so nothing is written and no message appears.
    if (fileName.isEmpty())
        return;
    // Saves the same data the pages take as their source: the dialog's own if it has any, else the
    // program's. Having no data at all is reported with the same message as a failed write.
    VornaProfiling* data = d->mData ? d->mData : vnProfiling();
    if (!data || !data->saveToFile(fileName))
        VnPrompt::sorry(this, i18n("Unable to save to file %1", fileName));
}

void VornaProfilingDialog::slotLoadFromFile()
{
    const QString fileName = VnPrompt::getOpenFileName(nullptr, QString(), QString(), QString());
    if (fileName.isEmpty())
        return;
    loadFromFile(fileName);
}

// Replaces the dialog's data with the content of a file. The previous data is deleted before the
// file is read, so it is gone even if loading fails.
void VornaProfilingDialog::loadFromFile(const QString& fileName)
{
    delete d->mData;
    d->mData = new VornaProfiling();
    if (!d->mData->loadFromFile(fileName)) {
        VnPrompt::sorry(this, i18n("Unable to load from file %1", fileName));
        // The object is dropped after a failed load, so that later fills do not read one that is
        // only partly filled and fall back to the program's data.
        delete d->mData;
        d->mData = nullptr;
        return;
    }
    // Set only after a successful load and before resetPages, because resetFilesPage puts this
    // name into its label.
    d->mFileName = fileName;
    setWindowTitle(fileName);
    resetPages();
}

// Writes four columns from firstColumn on: microseconds, milliseconds, seconds and percent of
// total. A time of 1500 with total 6000 reads 1500, 1.5, 0.0015 and 25. The 'g' format turns to an
// exponent for very small values, so 12 microseconds read 1.2e-05 seconds.
void VornaProfilingDialog::initTimeColumns(QListViewItemNumber* item, int firstColumn, quint32 time, quint32 total)
{
    item->setText(firstColumn, QString::number(time));
    item->setText(firstColumn + 1, QString::number(double(time) / 1000.0, 'g', 6));
    item->setText(firstColumn + 2, QString::number(double(time) / 1000000.0, 'g', 6));
    // A zero total has no share to show; the quotient would read "inf" or "nan".
    item->setText(firstColumn + 3,
                  total == 0 ? QStringLiteral("-") : QString::number(double(time) * 100.0 / double(total), 'g', 6));
}

void VornaProfilingDialog::initRenderItem(QListViewItemNumber* item, const QString& type, quint32 time,
                                          quint32 function)
{
    // A function time of 0 leaves the row without type and times. The caller has already created
    // it, so it stays in the list with at most its first column filled.
    if (function == 0) {
        VN_ERROR() << "function == 0" << endl;
        return;
    }
    item->setText(1, type);
    initTimeColumns(item, 2, time, function);
}

void VornaProfilingDialog::initSlotAdvanceItem(QListViewItemNumber* item, int advanceCount, const QString& type,
                                               quint32 time, quint32 function)
{
    if (function == 0) {
        VN_ERROR() << "function == 0" << endl;
        return;
    }
    // Takes a signed count so that -1 can stand for rows not tied to one advance count; callers
    // convert the unsigned counts of the records.
    item->setText(1, advanceCount == -1 ? QStringLiteral("-") : QString::number(advanceCount));
    item->setText(2, type);
    initTimeColumns(item, 3, time, function);
}

void VornaProfilingDialog::initItemAdvanceItem(QListViewItemNumber* item, const ProfileItemAdvance* advance,
                                               unsigned int advanceCount, const QString& type, quint32 time,
                                               quint32 total)
{
    item->setText(0, QString::number(advanceCount));
    // Rtti values from 200 up are treated as units. ID and work are shown only for those; other
    // items get dashes in both columns.
    if (advance->mRtti < 200) {
        // The stored text saves a translation per row; if no fill has set it yet, the word is
        // translated on the spot.
        item->setText(1, d->mNo.isEmpty() ? i18n("No") : d->mNo);
        item->setText(2, QStringLiteral("-"));
        item->setText(3, QStringLiteral("-"));
    } else {
        item->setText(1, d->mYes.isEmpty() ? i18n("Yes") : d->mYes);
        item->setText(2, QString::number(advance->mId));
        item->setText(3, QString::number(advance->mWork));
    }
    item->setText(4, QString::number(advance->mRtti));
    item->setText(5, type);
    initTimeColumns(item, 6, time, total);
}

void VornaProfilingDialog::initItemSummaryItem(QListViewItemNumber* item, const QString& label, const QString& type,
                                               quint32 time, quint32 total, int work)
{
    item->setText(0, label);
    item->setText(1, QStringLiteral("-"));
    item->setText(2, QStringLiteral("-"));
    // Every negative work value shows as a dash, which covers both the rows over all items and the
    // group of non-units, as both pass -1.
    item->setText(3, work < 0 ? QStringLiteral("-") : QString::number(work));
    item->setText(4, QStringLiteral("-"));
    item->setText(5, type);
    initTimeColumns(item, 6, time, total);
}
