/*
 * Edits the tooltip refresh period and the kind of tooltip. The combo box holds names only, while
 * the configuration stores a creator's id, so position and id are translated through
 * toolTipCreators(). This relies on each factory listing the creators in the same order, since the
 * list is fetched anew in the constructor, in apply() and in selectCreator().
 */
#include "tooltipoptions.h"

#include "vndebug.h"
#include "vnintnuminput.h"
#include "vntooltipcreatorfactory.h"
#include "vornaconfig.h"

#include <KLocalizedString>

#include <QComboBox>
#include <QPair>
#include <QVBoxLayout>

namespace {

// The tooltip creators (id and name) in the order the game view's tooltip
// factory lists them; each call asks a factory of its own.
QList<QPair<int, QString>> toolTipCreators()
{
    const VnToolTipCreatorFactory factory;
    QList<QPair<int, QString>> creators;
    for (int type : factory.tipCreators())
        creators.append(qMakePair(type, factory.tipCreatorName(type)));
    return creators;
}

} // namespace

ToolTipOptions::ToolTipOptions(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    mUpdatePeriod = new VnIntNumInput(this);
    mUpdatePeriod->setObjectName(QStringLiteral("updatePeriod"));
    mUpdatePeriod->setRange(1, 500, 1);
    // The same 300 stands in setDefaults(); change both together.
    mUpdatePeriod->setValue(300);
    mUpdatePeriod->setLabel(
        i18n("Update period. Low values lead to more current data. Debugging option - leave this at the default.)"));
    layout->addWidget(mUpdatePeriod);
    mTipCreator = new QComboBox(this);
    mTipCreator->setObjectName(QStringLiteral("tipCreator"));
    for (const auto& creator : toolTipCreators())
        mTipCreator->addItem(creator.second);
    addRow(this, layout, i18n("Tooltip kind:"), mTipCreator);
}

void ToolTipOptions::load()
{
    mUpdatePeriod->setValue(vnConfig()->toolTipUpdatePeriod());
    selectCreator(vnConfig()->toolTipCreator());
}

void ToolTipOptions::apply()
{
    const QList<QPair<int, QString>> creators = toolTipCreators();
    const int index = mTipCreator->currentIndex();
    // An empty box reports -1. An invalid position leaves the stored creator alone, yet the period
    // below is still saved.
    if (index < 0 || index >= creators.count())
        VN_WARNING() << "invalid tooltip creator index=" << index << endl;
    else
        vnConfig()->setToolTipCreator(creators.at(index).first);
    vnConfig()->setToolTipUpdatePeriod(mUpdatePeriod->value());
}

void ToolTipOptions::setDefaults()
{
    mUpdatePeriod->setValue(300);
    // 1 is an id, not a position: if the ids ran 4, 7, 1, entry 2 would be selected.
    selectCreator(1);
}

void ToolTipOptions::selectCreator(int id)
{
    const QList<QPair<int, QString>> creators = toolTipCreators();
    for (int i = 0; i < creators.count(); i++) {
        if (creators.at(i).first == id) {
            mTipCreator->setCurrentIndex(i);
            return;
        }
    }
}
