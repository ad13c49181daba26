#include "vnfaceview.h"

#include "vnmatrix.h"
#include "vnvector3.h"

#include <KLocalizedString>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>

#include <cstring>

namespace {
QString general(float v)
{
    return QString::number((double)v, 'g', 6);
}

QString vectorText(const VnVector3& v)
{
    return QStringLiteral("%1;%2;%3").arg(general(v.x()), general(v.y()), general(v.z()));
}
} // namespace

VnFaceView::VnFaceView(QWidget* parent)
    : QTreeWidget(parent)
    , mUseLib3dsCoordinates(true)
    , mShowPointIndices(false)
{
    setColumnCount(0);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    mFaceColumn = addColumn(i18n("Face"), -1);
    mPointColumns[0] = addColumn(i18n("Point1"), -1);
    mPointColumns[1] = addColumn(i18n("Point2"), -1);
    mPointColumns[2] = addColumn(i18n("Point3"), -1);
    mTexelColumns[0] = addColumn(i18n("Texel1"), -1);
    mTexelColumns[1] = addColumn(i18n("Texel2"), -1);
    mTexelColumns[2] = addColumn(i18n("Texel3"), -1);
    mMaterialColumn = addColumn(i18n("Material"), fontMetrics().horizontalAdvance(i18n("Material")) + 8);
    mFlagsColumn = addColumn(i18n("Flags"), fontMetrics().horizontalAdvance(QStringLiteral("11")));
    mSmoothingColumn = addColumn(i18n("Smoothing"), fontMetrics().horizontalAdvance(QStringLiteral("1111")));
    mNormalColumn = addColumn(i18n("Normal"), fontMetrics().horizontalAdvance(QStringLiteral("11111")));
    mVornaNormalColumn = addColumn(i18n("Vorna Normal"), fontMetrics().horizontalAdvance(QStringLiteral("11111")));
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    fitColumns();
    resize(100, height());
}

VnFaceView::~VnFaceView() = default;

int VnFaceView::addColumn(const QString& title, int width)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, title);
    mWidths.append(width);
    return column;
}

void VnFaceView::fitColumns()
{
    for (int column = 0; column < mWidths.count(); column++) {
        resizeColumnToContents(column);
        if (columnWidth(column) < mWidths[column]) {
            setColumnWidth(column, mWidths[column]);
        }
    }
}

bool VnFaceView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        QHelpEvent* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data().toString();
        const int needed = fontMetrics().horizontalAdvance(text) + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 4;
        if (index.isValid() && !text.isEmpty() && needed > visualRect(index).width()) {
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

QString VnFaceView::indexText(int index, unsigned int count)
{
    const int width = count > 999 ? 4 : (count < 100 ? 2 : 3);
    return QStringLiteral("%1").arg(index, width, 10, QLatin1Char('0'));
}

QTreeWidgetItem* VnFaceView::addFace(int index, Lib3dsFace* face, Lib3dsMesh* mesh)
{
    // Filled before it joins the view: every text set on a shown line costs
    // a model update.
    QTreeWidgetItem* item = new QTreeWidgetItem;
    item->setText(mFaceColumn, indexText(index, mesh->faces));
    setPoints(item, face, mesh);
    item->setText(mMaterialColumn, QString::fromLocal8Bit(face->material, (int)strnlen(face->material, sizeof(face->material))));
    item->setText(mFlagsColumn, QString::number(face->flags));
    item->setText(mSmoothingColumn, QString::number(face->smoothing));
    item->setText(mNormalColumn, vectorText(VnVector3(face->normal)));
    addTopLevelItem(item);
    return item;
}

void VnFaceView::setPoints(QTreeWidgetItem* item, Lib3dsFace* face, Lib3dsMesh* mesh)
{
    Lib3dsMatrix inv;
    lib3ds_matrix_copy(inv, mesh->matrix);
    lib3ds_matrix_inv(inv);
    VnMatrix matrix;
    matrix.loadMatrix(&inv[0][0]);

    // Face indices come from the file: never read past the point list.
    bool valid = true;
    VnVector3 p[3];
    for (int i = 0; i < 3; i++) {
        const unsigned int index = face->points[i];
        if (index >= mesh->points || !mesh->pointL) {
            valid = false;
            continue;
        }
        const VnVector3 stored(mesh->pointL[index].pos);
        matrix.transform(&p[i], &stored);
    }
    for (int j = 0; j < 3; j++) {
        const unsigned int index = face->points[j];
        const bool inRange = index < mesh->points && mesh->pointL;
        if (mShowPointIndices) {
            item->setText(mPointColumns[j], QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0')));
        } else if (!inRange) {
            item->setText(mPointColumns[j], i18n("invalid index %1", QString::number(index)));
        } else if (mUseLib3dsCoordinates) {
            item->setText(mPointColumns[j], vectorText(VnVector3(mesh->pointL[index].pos)));
        } else {
            item->setText(mPointColumns[j], vectorText(p[j]));
        }

        if (mesh->texels == 0) {
            item->setText(mTexelColumns[j], i18n("None"));
        } else if (mesh->texels == mesh->points && inRange && mesh->texelL) {
            item->setText(mTexelColumns[j], QStringLiteral("%1;%2").arg(general(mesh->texelL[index][0]),
                                                                        general(mesh->texelL[index][1])));
        } else if (mesh->texels == mesh->points) {
            item->setText(mTexelColumns[j], i18n("invalid index %1", QString::number(index)));
        } else {
            item->setText(mTexelColumns[j], i18n("Invalid Texel count"));
        }
    }
    VnVector3 normal;
    if (valid) {
        normal = VnVector3::crossProduct(p[2] - p[1], p[0] - p[1]);
        normal.normalize();
    }
    item->setText(mVornaNormalColumn, vectorText(normal));
}
