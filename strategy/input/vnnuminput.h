#pragma once
// Base of the small number inputs: a label and the layouts that the integer
// and the floating-point input put their spin box and slider into.
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

class VnNumInput : public QWidget
{
    Q_OBJECT
public:
    explicit VnNumInput(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnNumInput() override;

    // alignment: Qt alignment flags; the vertical part places the label
    // above (top or none), below (bottom) or left of (vertical centre) the number.
    void setLabel(const QString& text, int alignment = Qt::AlignLeft | Qt::AlignTop);
    QString label() const;
    virtual bool showSlider() const = 0;

    QVBoxLayout* topLayout() const;
    QHBoxLayout* rowLayout() const;
    QHBoxLayout* sliderLayout() const;

private:
    class VnNumInputPrivate;
    VnNumInputPrivate* d;
};
