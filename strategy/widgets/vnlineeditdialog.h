#pragma once
// A one-line question: a label, a line edit and OK/Cancel. With a validator
// OK stays disabled until the text is acceptable, so a value outside the
// validator's range can never be confirmed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;

class VnLineEditDialog : public QDialog
{
    Q_OBJECT
public:
    VnLineEditDialog(const QString& label, const QString& value, QWidget* parent = nullptr);
    ~VnLineEditDialog() override;

    // The dialog does not take the validator; it must outlive the dialog.
    void setValidator(QValidator* validator);
    QString text() const;
    QLineEdit* lineEdit() const { return mEdit; }

    // Runs the dialog; ok (when given) tells whether it was confirmed. A
    // cancelled question gives a null string.
    static QString getText(const QString& caption, const QString& label, const QString& value, bool* ok,
                           QWidget* parent, QValidator* validator = nullptr);

private Q_SLOTS:
    void slotTextChanged();

private:
    QLabel* mLabel;
    QLineEdit* mEdit;
    QPushButton* mOk;
};
