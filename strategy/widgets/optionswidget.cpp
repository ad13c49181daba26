/*
 * Builds the label-and-control row that option pages share; the layout passed in takes ownership
 * of the row.
 */
#include "optionswidget.h"

#include <QBoxLayout>
#include <QLabel>

OptionsWidget::~OptionsWidget() = default;

QHBoxLayout* OptionsWidget::addRow(QWidget* page, QBoxLayout* layout, const QString& label, QWidget* control)
{
    QHBoxLayout* row = new QHBoxLayout();
    row->addWidget(new QLabel(label, page));
    row->addWidget(control);
    layout->addLayout(row);
    return row;
}
