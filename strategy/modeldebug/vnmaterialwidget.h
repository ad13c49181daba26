#pragma once
// Shows the values of one lib3ds material as rows of caption and value.
// Display only: the check boxes are disabled.

#include <QWidget>

struct Lib3dsMaterial;
class QCheckBox;
class QLabel;

class VnMaterialWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnMaterialWidget(QWidget* parent = nullptr);
    ~VnMaterialWidget() override;

    void setMaterial(Lib3dsMaterial* material);

    // Value widgets by caption (untranslated), for tests and tooltips.
    QLabel* label(const QString& caption) const;
    QCheckBox* checkBox(const QString& caption) const;

    static QString shadingName(int shading);

private:
    class VnMaterialWidgetPrivate;
    VnMaterialWidgetPrivate* d;
};
