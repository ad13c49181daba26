#pragma once
// Shows one 4x4 matrix as a grid of sixteen labels in its mathematical form
// (row r, column c shows element 4c + r), marks single elements red and
// compares two matrices element by element.

#include <QWidget>

class VnMatrix;

class VnMatrixWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnMatrixWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnMatrixWidget() override;

    void setMatrix(const VnMatrix* m);
    void setMatrix(const VnMatrix& m);
    // m[c][r]: the first index is the column, as lib3ds stores matrices.
    void setMatrix(float m[4][4]);
    void setIdentity();
    void clear();
    const VnMatrix& matrix() const;

    // Decimals used by later setMatrix calls; what is shown stays.
    void setPrecision(int precision);
    int precision() const { return mPrecision; }

    void mark(unsigned int index);
    void unmark(unsigned int index);
    bool isMarked(unsigned int index) const;
    QString text(unsigned int index) const;

    bool compareMatrices(const VnMatrix& other, float tolerance);
    bool compareMatrices(VnMatrixWidget* other, float tolerance);

private:
    class VnMatrixWidgetPrivate;
    VnMatrixWidgetPrivate* d;
    int mPrecision;
};
