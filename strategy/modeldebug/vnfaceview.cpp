/*
 * A tree widget with one line per mesh face, whose cell texts are made late. newFace() gives a
 * line its index text, the face and a LineContext, a shared snapshot of the column numbers,
 * switches and inverse mesh matrix; pointTexts() later works from that and from the live mesh.
 * Changing a switch therefore affects only lines created afterwards, until setPoints() rewrites an
 * existing line's point, texel and computed normal cells. Meshes and faces are held as plain
 * pointers and not owned.
 */
#include "vnfaceview.h"

#include "vnlazyline.h"
#include "vnmatrix.h"
#include "vnmeasuringdelegate.h"
#include "vnvector3.h"

#include <KLocalizedString>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>

#include <algorithm>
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
    setItemDelegate(new VnMeasuringDelegate(this));
    // addColumn() appends at columnCount(), and a new tree widget starts with one column. Starting
    // from zero makes Face column 0, the one VnLazyLine answers from the index text and the
    // sorting below uses.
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
    const VnMeasuringDelegate::Pass pass(this);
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
        // A text 50 wide with a margin of 3 needs 50 + 6 + 4 = 60, so a cell 59 wide shows the tip
        // and one 60 wide does not.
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
    if (index < 0) {
        // Zero padding goes before the sign.
        return QStringLiteral("%1").arg(index, width, 10, QLatin1Char('0'));
    }
    // Every line of a list has one: written directly, not through arg().
    char digits[16];
    // Digits come out lowest first, are padded at the end and then reversed: index 7 of 250 faces
    // goes from "7" to "700" to "007". The n == 0 test gives index 0 its one digit. An int has at
    // most ten digits, so they fit the buffer.
    int n = 0;
    for (unsigned int v = (unsigned int)index; v || n == 0; v /= 10) {
        digits[n++] = char('0' + v % 10);
    }
    while (n < width) {
        digits[n++] = '0';
    }
    std::reverse(digits, digits + n);
    return QString::fromLatin1(digits, n);
}

struct VnFaceView::LineContext {
    Lib3dsMesh* mesh;
    // The mesh matrix as it was, and its inverse: file to mesh coordinates.
    float meshMatrix[16];
    VnMatrix toMesh;
    bool useLib3dsCoordinates;
    bool showPointIndices;
    int pointColumns[3];
    int texelColumns[3];
    int materialColumn;
    int flagsColumn;
    int smoothingColumn;
    int normalColumn;
    int vornaNormalColumn;
    int columns;
};

namespace {

VnMatrix meshToFileInverse(Lib3dsMesh* mesh)
{
    // lib3ds_matrix_inv() inverts in place, so it gets a copy and the mesh keeps its matrix.
    Lib3dsMatrix inv;
    lib3ds_matrix_copy(inv, mesh->matrix);
    lib3ds_matrix_inv(inv);
    VnMatrix matrix;
    matrix.loadMatrix(&inv[0][0]);
    return matrix;
}

// The texts of the point, texel and computed-normal columns.
void pointTexts(const VnFaceView::LineContext& c, const Lib3dsFace* face, const Lib3dsMesh* mesh, QString* texts)
{
    // Face indices come from the file: never read past the point list.
    bool valid = true;
    // Corners in mesh coordinates, needed for the computed normal whichever switches are set. A
    // corner out of range keeps its default and clears valid.
    VnVector3 p[3];
    for (int i = 0; i < 3; i++) {
        const unsigned int index = face->points[i];
        if (index >= mesh->points || !mesh->pointL) {
            valid = false;
            continue;
        }
        const VnVector3 stored(mesh->pointL[index].pos);
        c.toMesh.transform(&p[i], &stored);
    }
    for (int j = 0; j < 3; j++) {
        const unsigned int index = face->points[j];
        const bool inRange = index < mesh->points && mesh->pointL;
        QString& point = texts[c.pointColumns[j]];
        // Indices win over both coordinate forms and are shown even when out of range, padded to
        // three digits: 7 becomes 007, 1234 stays whole.
        if (c.showPointIndices) {
            point = QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
        } else if (!inRange) {
            point = i18n("invalid index %1", QString::number(index));
        } else if (c.useLib3dsCoordinates) {
            point = vectorText(VnVector3(mesh->pointL[index].pos));
        } else {
            point = vectorText(p[j]);
        }

        QString& texel = texts[c.texelColumns[j]];
        // A face's point index also picks its texel, which only works when both lists are equally
        // long. With 8 points and 8 texels, index 9 gives the invalid index text; with 8 points
        // and 6 texels every corner gives the count message, even index 2.
        if (mesh->texels == 0) {
            texel = i18n("None");
        } else if (mesh->texels == mesh->points && inRange && mesh->texelL) {
            texel = QStringLiteral("%1;%2").arg(general(mesh->texelL[index][0]), general(mesh->texelL[index][1]));
        } else if (mesh->texels == mesh->points) {
            texel = i18n("invalid index %1", QString::number(index));
        } else {
            texel = i18n("Invalid Texel count");
        }
    }
    VnVector3 normal;
    if (valid) {
        // Both edges start at the second corner: corners (0,1,0), (0,0,0), (1,0,0) give (1,0,0) x
        // (0,1,0) = (0,0,1). Swapping the first and third corner turns the normal round.
        normal = VnVector3::crossProduct(p[2] - p[1], p[0] - p[1]);
        normal.normalize();
    }
    texts[c.vornaNormalColumn] = vectorText(normal);
}

class FaceLine : public VnLazyLine
{
public:
    // The base class is initialised before the members, so context->columns is read before context
    // is moved from.
    FaceLine(const QString& indexText, std::shared_ptr<const VnFaceView::LineContext> context, Lib3dsFace* face)
        : VnLazyLine(indexText, context->columns)
        , mContext(std::move(context))
        , mFace(face)
    {
    }

protected:
    // Writes by column number into an array of context->columns strings. The face column is left
    // out because VnLazyLine answers column 0 itself.
    void makeTexts(QString* texts) const override
    {
        const VnFaceView::LineContext& c = *mContext;
        pointTexts(c, mFace, c.mesh, texts);
        texts[c.materialColumn] =
            QString::fromLocal8Bit(mFace->material, (int)strnlen(mFace->material, sizeof(mFace->material)));
        texts[c.flagsColumn] = QString::number(mFace->flags);
        texts[c.smoothingColumn] = QString::number(mFace->smoothing);
        texts[c.normalColumn] = vectorText(VnVector3(mFace->normal));
    }

private:
    const std::shared_ptr<const VnFaceView::LineContext> mContext;
    const Lib3dsFace* mFace;
};

} // namespace

// Returns the cached context while everything it was made from is unchanged, so adding a whole
// mesh under the same settings inverts the matrix once. Otherwise a new one replaces it, and older
// lines keep theirs alive through their own shared pointers.
std::shared_ptr<const VnFaceView::LineContext> VnFaceView::lineContext(Lib3dsMesh* mesh)
{
    const LineContext* c = mContext.get();
    // The matrix is compared by its bytes, since it may change in place behind the same mesh
    // pointer. A difference such as 0 against -0 merely costs a rebuild.
    if (c && c->mesh == mesh && c->useLib3dsCoordinates == mUseLib3dsCoordinates
        && c->showPointIndices == mShowPointIndices && c->columns == columnCount()
        && std::memcmp(c->meshMatrix, mesh->matrix, sizeof(c->meshMatrix)) == 0) {
        return mContext;
    }
    auto context = std::make_shared<LineContext>();
    context->mesh = mesh;
    std::memcpy(context->meshMatrix, mesh->matrix, sizeof(context->meshMatrix));
    context->toMesh = meshToFileInverse(mesh);
    context->useLib3dsCoordinates = mUseLib3dsCoordinates;
    context->showPointIndices = mShowPointIndices;
    std::copy(mPointColumns, mPointColumns + 3, context->pointColumns);
    std::copy(mTexelColumns, mTexelColumns + 3, context->texelColumns);
    context->materialColumn = mMaterialColumn;
    context->flagsColumn = mFlagsColumn;
    context->smoothingColumn = mSmoothingColumn;
    context->normalColumn = mNormalColumn;
    context->vornaNormalColumn = mVornaNormalColumn;
    context->columns = columnCount();
    mContext = std::move(context);
    return mContext;
}

QTreeWidgetItem* VnFaceView::newFace(int index, Lib3dsFace* face, Lib3dsMesh* mesh)
{
    // The face column, the first, is the lines' index column.
    return new FaceLine(indexText(index, mesh->faces), lineContext(mesh), face);
}

QTreeWidgetItem* VnFaceView::addFace(int index, Lib3dsFace* face, Lib3dsMesh* mesh)
{
    QTreeWidgetItem* item = newFace(index, face, mesh);
    addTopLevelItem(item);
    return item;
}

// Works on lines already in the view, because VnLazyLine::data() returns what setText() stored
// ahead of its own texts. Material, flags, smoothing and the stored normal do not depend on the
// switches and stay as they are.
void VnFaceView::setPoints(QTreeWidgetItem* item, Lib3dsFace* face, Lib3dsMesh* mesh)
{
    const std::shared_ptr<const LineContext> context = lineContext(mesh);
    // pointTexts() indexes by column number, so the scratch array spans all columns though only
    // seven are filled.
    std::unique_ptr<QString[]> texts(new QString[context->columns]);
    pointTexts(*context, face, mesh, texts.get());
    for (int j = 0; j < 3; j++) {
        item->setText(mPointColumns[j], texts[mPointColumns[j]]);
        item->setText(mTexelColumns[j], texts[mTexelColumns[j]]);
    }
    item->setText(mVornaNormalColumn, texts[mVornaNormalColumn]);
}
