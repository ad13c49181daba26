/*
 * Declares a dialog built on KPageDialog whose state sits behind one private pointer, so this
 * header needs just forward declarations of the profiling structs and tree classes. Four slots are
 * the entry points for signals. The init and reset methods pair up by page or widget, and the
 * remaining initialisers each receive an existing list item together with the values meant for it.
 */
#pragma once
// Shows the timings of a profiling object: unit-type loads, rendered frames,
// advance calls with their items, and named events. It shows a snapshot
// taken when it opens, a loaded log, or (after "update") the running data.
#include <KPageDialog>

struct ProfileItemAdvance;
struct ProfileSlotAdvance;
class QListViewItemNumber;
class QTreeWidget;
class QWidget;
class VornaProfilingDialogPrivate;

class VornaProfilingDialog : public KPageDialog
{
    Q_OBJECT
public:
    explicit VornaProfilingDialog(QWidget* parent = nullptr, bool modal = false);
    ~VornaProfilingDialog() override;

    // Static, so code without a dialog instance can turn an event number into text as well.
    static QString profilingEventName(int event);

protected slots:
    void slotUpdate();
    void slotSaveToFile();
    void slotLoadFromFile();
    void slotResetSlotAdvancePage();

protected:
    void initLoadUnitPage();
    void initRenderPage();
    void initSlotAdvancePage();
    void initSlotAdvanceWidget(QWidget* widget);
    void initItemAdvanceWidget(QWidget* widget);
    void initEventsPage();
    void initFilesPage();

    void resetPages();
    void resetLoadUnitPage();
    void resetRenderPage();
    void resetSlotAdvanceWidget();
    void resetItemAdvanceWidget();
    void resetEventsPage();
    void resetFilesPage();

    void addItemAdvance(const ProfileSlotAdvance* advance);
    void loadFromFile(const QString& fileName);

    void initTimeColumns(QListViewItemNumber* item, int firstColumn, quint32 time, quint32 total);
    void initRenderItem(QListViewItemNumber* item, const QString& type, quint32 time, quint32 function);
    void initSlotAdvanceItem(QListViewItemNumber* item, int advanceCount, const QString& type, quint32 time,
                             quint32 function);
    void initItemAdvanceItem(QListViewItemNumber* item, const ProfileItemAdvance* advance, unsigned int advanceCount,
                             const QString& type, quint32 time, quint32 total);
    void initItemSummaryItem(QListViewItemNumber* item, const QString& label, const QString& type, quint32 time,
                             quint32 total, int work);

private:
    // The type is incomplete in this header, so code that dereferences or deletes the pointer must
    // see the full definition first; deleting an incomplete type would skip its destructor.
    VornaProfilingDialogPrivate* d;
};
