/*
 * Builds the nested layouts of a number input and places its label. The row sits in the top
 * layout, and the slider layout is the row's first item, so a widget that a subclass appends to
 * rowLayout() comes after the slider. setLabel() can be called repeatedly; each call replaces the
 * label.
 */
#include "vnnuminput.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

class VnNumInput::VnNumInputPrivate
{
public:
    QVBoxLayout* mTopLayout = nullptr;
    QHBoxLayout* mRowLayout = nullptr;
    QHBoxLayout* mSliderLayout = nullptr;
    QLabel* mLabel = nullptr;
};

VnNumInput::VnNumInput(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    d = new VnNumInputPrivate;
    d->mTopLayout = new QVBoxLayout(this);
    d->mTopLayout->setContentsMargins(0, 0, 0, 0);
    d->mTopLayout->setSpacing(style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical));
    d->mTopLayout->setObjectName(QStringLiteral("vnnuminput_toplayout"));
    d->mRowLayout = new QHBoxLayout();
    d->mTopLayout->addLayout(d->mRowLayout);
    d->mSliderLayout = new QHBoxLayout();
    d->mRowLayout->addLayout(d->mSliderLayout);
}

VnNumInput::~VnNumInput()
{
    delete d;
}

QVBoxLayout* VnNumInput::topLayout() const
{
    return d->mTopLayout;
}

QHBoxLayout* VnNumInput::rowLayout() const
{
    return d->mRowLayout;
}

QHBoxLayout* VnNumInput::sliderLayout() const
{
    return d->mSliderLayout;
}

void VnNumInput::setLabel(const QString& text, int alignment)
{
    // Deleting the label also takes it out of whichever layout held it. An empty text stops after
    // this, which is how a label is removed.
    delete d->mLabel;
    d->mLabel = nullptr;
    if (text.isEmpty())
        return;
    d->mLabel = new QLabel(text, this);
    // Inside the label the text is always centred vertically; the caller's vertical flags only
    // choose the layout position below.
    d->mLabel->setAlignment(Qt::Alignment((alignment & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter));
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    if (alignment & Qt::AlignTop)
        d->mTopLayout->insertWidget(0, d->mLabel);
    else if (alignment & Qt::AlignBottom)
        d->mTopLayout->addWidget(d->mLabel);
    else
        d->mRowLayout->insertWidget(0, d->mLabel);
}

QString VnNumInput::label() const
{
    return d->mLabel ? d->mLabel->text() : QString();
}
