/*
 * Asks for one line of text in a modal dialog. getText creates the dialog, runs it and hands back
 * the text, while slotTextChanged follows the edits and enables OK by the line edit's own
 * acceptance test. Without a validator that test passes for any text.
 */
#include "vnlineeditdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

VnLineEditDialog::VnLineEditDialog(const QString& label, const QString& value, QWidget* parent) : QDialog(parent)
{
    setModal(true);
    QVBoxLayout* layout = new QVBoxLayout(this);
    mLabel = new QLabel(label, this);
    layout->addWidget(mLabel);
    mEdit = new QLineEdit(value, this);
    mLabel->setBuddy(mEdit);
    layout->addWidget(mEdit);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mOk = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mEdit, &QLineEdit::textChanged, this, &VnLineEditDialog::slotTextChanged);
    mEdit->selectAll();
    mEdit->setFocus();
}

VnLineEditDialog::~VnLineEditDialog() = default;

void VnLineEditDialog::setValidator(QValidator* validator)
{
    mEdit->setValidator(validator);
    // Setting a validator does not emit textChanged, so the text already there is tested here: 50
    // under a range of 1 to 10 disables OK at once.
    slotTextChanged();
}

QString VnLineEditDialog::text() const
{
    return mEdit->text();
}

void VnLineEditDialog::slotTextChanged()
{
    // Return in the line edit accepts through the default button, so the
    // button's state is the one gate.
    mOk->setEnabled(mEdit->hasAcceptableInput());
}

QString VnLineEditDialog::getText(const QString& caption, const QString& label, const QString& value, bool* ok,
                                  QWidget* parent, QValidator* validator)
{
    // exec() runs an event loop of its own, in which the parent may be deleted and take the dialog
    // along; the QPointer then turns null and the question counts as cancelled.
    QPointer<VnLineEditDialog> dialog = new VnLineEditDialog(label, value, parent);
    dialog->setWindowTitle(caption);
    if (validator) {
        dialog->setValidator(validator);
    }
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    QString text;
    if (accepted) {
        text = dialog->text();
    }
    delete dialog;
    if (ok) {
        *ok = accepted;
    }
    return text;
}
