/*
 * Keeps a copy of a matrix and shows its elements in sixteen labels that use the matrix's own
 * index. The other setMatrix overloads and setIdentity end in the one taking a reference, which
 * copies the values and rewrites the texts. Red marks live in the label palettes: setMatrix leaves
 * them alone, while clear and the comparisons change them.
 */
#include "vnmatrixwidget.h"

#include "vndebug.h"
#include "vnmatrix.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <cmath>

class VnMatrixWidget::VnMatrixWidgetPrivate
{
public:
    VnMatrix mMatrix;
    QGridLayout* mLayout = nullptr;
    QLabel* mLabels[16] = {};
};

VnMatrixWidget::VnMatrixWidget(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new VnMatrixWidgetPrivate)
    , mPrecision(6)
{
    if (name) {
        setObjectName(QString::fromLatin1(name));
    }
    d->mLayout = new QGridLayout(this);
    d->mLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 16; i++) {
        QLabel* label = new QLabel(this);
        d->mLabels[i] = label;
        // The index runs down the columns: 13 lands in row 13 % 4 = 1 and column 13 / 4 = 3.
        d->mLayout->addWidget(label, i % 4, i / 4);
    }
}

VnMatrixWidget::~VnMatrixWidget()
{
    delete d;
}

void VnMatrixWidget::setMatrix(const VnMatrix* m)
{
    if (!m) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL matrix" << endl;
        return;
    }
    setMatrix(*m);
}

void VnMatrixWidget::setMatrix(const VnMatrix& m)
{
    d->mMatrix.loadMatrix(m.data());
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            const int i = 4 * column + row;
            d->mLabels[i]->setText(QString::number(d->mMatrix[i], 'f', mPrecision));
        }
    }
}

void VnMatrixWidget::setMatrix(float m[4][4])
{
    // The array is contiguous with the column as its first index, so it already has the order of
    // the labels: m[3][1] is element 13.
    VnMatrix matrix(&m[0][0]);
    setMatrix(&matrix);
}

void VnMatrixWidget::setIdentity()
{
    VnMatrix identity;
    setMatrix(&identity);
}

void VnMatrixWidget::clear()
{
    d->mMatrix.loadIdentity();
    setMatrix(d->mMatrix);
    for (unsigned int i = 0; i < 16; i++) {
        unmark(i);
    }
}

const VnMatrix& VnMatrixWidget::matrix() const
{
    return d->mMatrix;
}

void VnMatrixWidget::setPrecision(int precision)
{
    mPrecision = precision;
}

void VnMatrixWidget::mark(unsigned int index)
{
    if (index > 15) {
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::red);
    // QLabel draws its text in the WindowText colour by default; setting Text alone would not turn
    // it red.
    p.setColor(QPalette::WindowText, Qt::red);
    d->mLabels[index]->setPalette(p);
}

void VnMatrixWidget::unmark(unsigned int index)
{
    if (index > 15) {
        return;
    }
    // An empty palette makes the label inherit the widget's colours again.
    d->mLabels[index]->setPalette(QPalette());
    d->mLabels[index]->setAttribute(Qt::WA_SetPalette, false);
}

bool VnMatrixWidget::isMarked(unsigned int index) const
{
    if (index > 15) {
        return false;
    }
    // The attribute is tested too because a label may merely inherit red from its parent.
    return d->mLabels[index]->testAttribute(Qt::WA_SetPalette)
        && d->mLabels[index]->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

QString VnMatrixWidget::text(unsigned int index) const
{
    return index > 15 ? QString() : d->mLabels[index]->text();
}

bool VnMatrixWidget::compareMatrices(const VnMatrix& other, float tolerance)
{
    bool equal = true;
    for (unsigned int i = 0; i < 16; i++) {
        // A difference equal to the tolerance still passes. A NaN fails this test and gets marked;
        // the reverse test with > would let it pass as equal.
        if (std::fabs(d->mMatrix[i] - other[i]) <= tolerance) {
            unmark(i);
        } else {
            mark(i);
            equal = false;
        }
    }
    return equal;
}

bool VnMatrixWidget::compareMatrices(VnMatrixWidget* other, float tolerance)
{
    if (!other) {
        return false;
    }
    // Both comparisons run before the results are joined, so both widgets get fresh marks even
    // when the first finds a difference.
    const bool a = compareMatrices(other->matrix(), tolerance);
    const bool b = other->compareMatrices(matrix(), tolerance);
    return a && b;
}
