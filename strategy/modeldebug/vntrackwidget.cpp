/*
 * Displays one animation track: its flag word with the names of the set bits, its type, and a list
 * line per key. slotDisplayTrack resets the display, sets the key data titles for the track's type
 * and has createItem build each line. There configureTCB fills the columns common to the types and
 * configureKey those that depend on the type, reached through mKeyData. The track pointer isn't
 * stored, so a track that changes must be displayed again.
 */
#include "vntrackwidget.h"

#include "vn3dstrack.h"
#include "vndebug.h"

#include <KLocalizedString>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

class VnTrackWidget::VnTrackWidgetPrivate
{
public:
    QLabel* mFlags = nullptr;
    QLabel* mType = nullptr;
    QListWidget* mFlagList = nullptr;
    QTreeWidget* mKeys = nullptr;
    // Numbers of the five key data columns, 8 to 12, which follow the eight columns common to the
    // key types.
    int mKeyData[5] = {};
};

VnTrackWidget::VnTrackWidget(QWidget* parent)
    : QWidget(parent)
    , d(new VnTrackWidgetPrivate)
{
    QVBoxLayout* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* head = new QHBoxLayout;
    top->addLayout(head);
    head->addWidget(new QLabel(i18n("Flags: "), this));
    d->mFlags = new QLabel(this);
    head->addWidget(d->mFlags);
    head->addWidget(new QLabel(i18n("Type: "), this));
    d->mType = new QLabel(this);
    head->addWidget(d->mType);
    d->mFlagList = new QListWidget(this);
    // Shown only for a track with flags: an empty list would take the
    // keys' room.
    d->mFlagList->hide();
    top->addWidget(d->mFlagList);
    top->addStretch(0);
    top->addWidget(new QLabel(i18n("Keys"), this));
    d->mKeys = new QTreeWidget(this);
    d->mKeys->setRootIsDecorated(false);
    d->mKeys->setAllColumnsShowFocus(true);
    top->addWidget(d->mKeys, 1);

    // The order is fixed by use: configureTCB writes to columns 0 to 7 by number, and the key data
    // titles must start at column 8 to agree with mKeyData. The first Flags column holds the
    // number, the second the names of its bits.
    const QStringList titles = { i18n("Frame"), i18n("Flags"), i18n("Flags"), i18n("Tension"),
                                 i18n("Continuity"), i18n("Bias"), i18n("Ease To"), i18n("Ease From"),
                                 i18n("Key Data 1"), i18n("Key Data 2"), i18n("Key Data 3"),
                                 i18n("Key Data 4"), i18n("Key Data 5") };
    d->mKeys->setColumnCount(titles.count());
    d->mKeys->setHeaderLabels(titles);
    // A track has a few keys: every column follows its title and texts.
    d->mKeys->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int i = 0; i < 5; i++) {
        d->mKeyData[i] = 8 + i;
    }
    // Keys arrive in ascending frame order; a text sort would put 1200
    // before 999.
    d->mKeys->setSortingEnabled(false);
}

VnTrackWidget::~VnTrackWidget()
{
    delete d;
}

QLabel* VnTrackWidget::flagsLabel() const { return d->mFlags; }
QLabel* VnTrackWidget::typeLabel() const { return d->mType; }
QListWidget* VnTrackWidget::flagList() const { return d->mFlagList; }
QTreeWidget* VnTrackWidget::keyList() const { return d->mKeys; }
// i must be 0 to 4; 2, for example, gives column 10.
int VnTrackWidget::keyDataColumn(int i) const { return d->mKeyData[i]; }

void VnTrackWidget::slotDisplayTrack(Vn3DSTrack* track)
{
    // The reset comes before the null test, so null is a valid argument that leaves nothing of the
    // former track on display.
    d->mFlagList->clear();
    d->mFlagList->hide();
    d->mKeys->clear();
    d->mFlags->setText(QString());
    d->mType->setText(i18n("<none>"));
    // Clearing a QTreeWidget leaves its header alone, so the titles of the former type are blanked
    // here. Otherwise a Bool track shown after a quaternion one would keep titles such as axis and
    // angle.
    for (int i = 0; i < 5; i++) {
        d->mKeys->headerItem()->setText(d->mKeyData[i], QString());
    }
    if (!track) {
        return;
    }
    d->mFlags->setText(QString::number(track->flags));
    if (track->flags != 0) {
        d->mFlagList->show();
        static const struct {
            quint32 bit;
            const char* name;
        } names[] = {
            { 0x001, "LIB3DS_REPEAT" },   { 0x002, "LIB3DS_SMOOTH" },   { 0x008, "LIB3DS_LOCK_X" },
            { 0x010, "LIB3DS_LOCK_Y" },   { 0x020, "LIB3DS_LOCK_Z" },   { 0x100, "LIB3DS_UNLINK_X" },
            { 0x200, "LIB3DS_UNLINK_Y" }, { 0x400, "LIB3DS_UNLINK_Z" },
        };
        // rest loses each bit that has a name, and what remains is reported as a decimal number.
        // Flags of 0x00D, for example, list LIB3DS_REPEAT (0x001) and LIB3DS_LOCK_X (0x008) and
        // report 4 as remaining.
        quint32 rest = track->flags;
        for (const auto& n : names) {
            if (track->flags & n.bit) {
                d->mFlagList->addItem(QString::fromLatin1(n.name));
                rest &= ~n.bit;
            }
        }
        if (rest) {
            d->mFlagList->addItem(i18n("Some flags not recognized! Remaining: %1", QString::number(rest)));
        }
    } else {
        d->mFlagList->hide();
    }

    QStringList titles;
    // The title at position i heads column mKeyData[i], so its place must match the index
    // configureKey uses for that value. There is room for five titles, which the quaternion uses
    // up. Bool has none: its keys show just the common columns.
    switch (track->type()) {
    case 0:
        d->mType->setText(i18n("Bool"));
        break;
    case 1:
        d->mType->setText(i18n("Lin1 (1 float)"));
        titles = QStringList{ i18n("value"), i18n("dd"), i18n("ds") };
        break;
    case 2:
        d->mType->setText(i18n("Lin3 (3 floats)"));
        titles = QStringList{ i18n("value"), i18n("dd"), i18n("ds") };
        break;
    case 3:
        d->mType->setText(i18n("Quaternion"));
        titles = QStringList{ i18n("axis"), i18n("angle"), i18n("q"), i18n("dd"), i18n("ds") };
        break;
    case 4:
        d->mType->setText(i18n("Morph"));
        titles = QStringList{ i18n("name") };
        break;
    default:
        VN_ERROR() << "unknown type " << track->type() << endl;
        break;
    }
    for (int i = 0; i < titles.count(); i++) {
        d->mKeys->headerItem()->setText(d->mKeyData[i], titles[i]);
    }
    // The track goes on owning its keys; createItem is lent the raw pointer for the call.
    for (const auto& entry : track->keys()) {
        createItem(entry.second.get(), track->type());
    }
}

QTreeWidgetItem* VnTrackWidget::createItem(Vn3DSTrackKey* key, int type)
{
    VN_CHECK_POINTER(key, nullptr);
    // Giving the list as parent appends the line and makes the list its owner, so the returned
    // pointer is good until the list is next cleared. With sorting off, the lines keep the order
    // in which the keys are visited.
    QTreeWidgetItem* item = new QTreeWidgetItem(d->mKeys);
    configureTCB(item, key->tcb);
    configureKey(item, key, type);
    return item;
}

void VnTrackWidget::configureTCB(QTreeWidgetItem* item, const Vn3DSTrackTCB& tcb)
{
    VN_CHECK_POINTER(item);
    // Pads with spaces on the left to at least three characters: 7 gets two spaces before it,
    // while 1200 is left whole.
    item->setText(0, QStringLiteral("%1").arg(tcb.frame, 3));
    item->setText(1, QString::number(tcb.flags));
    // 0x05 gives LIB3DS_USE_TENSION LIB3DS_USE_BIAS. A bit without a name here, such as 0x20,
    // shows only in the number in column 1.
    if (tcb.flags) {
        QString names;
        if (tcb.flags & 0x01) names += QStringLiteral("LIB3DS_USE_TENSION");
        if (tcb.flags & 0x02) names += QStringLiteral(" LIB3DS_USE_CONTINUITY");
        if (tcb.flags & 0x04) names += QStringLiteral(" LIB3DS_USE_BIAS");
        if (tcb.flags & 0x08) names += QStringLiteral(" LIB3DS_USE_EASE_TO");
        if (tcb.flags & 0x10) names += QStringLiteral(" LIB3DS_USE_EASE_FROM");
        item->setText(2, names);
    }
    item->setText(3, QString::number((double)tcb.tension, 'g', 6));
    item->setText(4, QString::number((double)tcb.continuity, 'g', 6));
    item->setText(5, QString::number((double)tcb.bias, 'g', 6));
    item->setText(6, QString::number((double)tcb.easeTo, 'g', 6));
    item->setText(7, QString::number((double)tcb.easeFrom, 'g', 6));
}

void VnTrackWidget::configureKey(QTreeWidgetItem* item, Vn3DSTrackKey* key, int type)
{
    VN_CHECK_POINTER(item);
    VN_CHECK_POINTER(key);
    // A type outside 0 to 4 is reported even for a key without data; the line then keeps the
    // columns configureTCB has filled.
    if (type < 0 || type > 4) {
        VN_ERROR() << "unknown type " << type << endl;
        return;
    }
    // A key without data still has its line, with blank key data columns.
    if (!key->data) {
        return;
    }
    auto fixed3 = [](float v) { return QString::number((double)v, 'f', 3); };
    // The kind given must match the key's data: a key made for another kind
    // is shown without data rather than read as the wrong type.
    switch (type) {
    case 1:
        if (auto* k = dynamic_cast<Vn3DSTrackKey::TrackKeyDataLin1*>(key->data)) {
            item->setText(d->mKeyData[0], fixed3(k->value));
            item->setText(d->mKeyData[1], fixed3(k->dd));
            item->setText(d->mKeyData[2], fixed3(k->ds));
        }
        break;
    case 2:
        if (auto* k = dynamic_cast<Vn3DSTrackKey::TrackKeyDataLin3*>(key->data)) {
            item->setText(d->mKeyData[0], k->value.debugString(3));
            item->setText(d->mKeyData[1], k->dd.debugString(3));
            item->setText(d->mKeyData[2], k->ds.debugString(3));
        }
        break;
    case 3:
        if (auto* k = dynamic_cast<Vn3DSTrackKey::TrackKeyDataQuat*>(key->data)) {
            item->setText(d->mKeyData[0], k->axis.debugString(3));
            item->setText(d->mKeyData[1], fixed3(k->angle));
            item->setText(d->mKeyData[2], k->q.debugString(3));
            item->setText(d->mKeyData[3], k->dd.debugString(3));
            item->setText(d->mKeyData[4], k->ds.debugString(3));
        }
        break;
    case 4:
        if (auto* k = dynamic_cast<Vn3DSTrackKey::TrackKeyDataMorph*>(key->data)) {
            item->setText(d->mKeyData[0], k->name);
        }
        break;
    // Type 0 alone gets here, as the range was tested above; it has no key data columns to fill.
    default:
        break;
    }
}
