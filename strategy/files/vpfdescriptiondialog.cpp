/*
 * Shows a map's name and comment in an editable form and writes them back on request.
 * setDescription() remembers the description and fills the two fields from its "Name" and
 * "Comment" elements; slotApply() copies the fields into the same elements, and slotOk() does that
 * and then closes the dialog. Cancel only closes, so edits made since the last Apply are dropped.
 * A description has to be set before Apply or OK can store anything.
 */
#include "vpfdescriptiondialog.h"

#include "vndebug.h"
#include "vpfdescription.h"

#include <KLocalizedString>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

class VPFDescriptionDialog::VPFDescriptionDialogPrivate
{
public:
    // Borrowed, and null until setDescription() has been called; the destructor leaves it alone.
    VPFDescription* mDescription = nullptr;
    QComboBox* language = nullptr;
    QLineEdit* name = nullptr;
    QTextEdit* comment = nullptr;
};

VPFDescriptionDialog::VPFDescriptionDialog(QWidget* parent, bool modal)
    : QDialog(parent), d(new VPFDescriptionDialogPrivate)
{
    setObjectName(QStringLiteral("vpfdescriptiondialog"));
    setModal(modal);
    setWindowTitle(i18n("Map Description"));

    // The page with the fields comes first, then the separator line and the buttons. Each widget
    // gets a parent here, so Qt deletes them with the dialog.
    QVBoxLayout* outer = new QVBoxLayout(this);
    QWidget* page = new QWidget(this);
    outer->addWidget(page);

    QVBoxLayout* topLayout = new QVBoxLayout(page);
    topLayout->setObjectName(QStringLiteral("toplayout"));

    QWidget* hbox = new QWidget(page);
    hbox->setObjectName(QStringLiteral("hbox"));
    QHBoxLayout* hboxLayout = new QHBoxLayout(hbox);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    hboxLayout->addWidget(new QLabel(i18n("Language: "), hbox));
    d->language = new QComboBox(hbox);
    d->language->setObjectName(QStringLiteral("language"));
    d->language->addItem(QStringLiteral("C"));
    hboxLayout->addWidget(d->language);
    topLayout->addWidget(hbox);

    QGroupBox* groupBox = new QGroupBox(i18n("Map Description"), page);
    groupBox->setObjectName(QStringLiteral("groupbox"));
    QVBoxLayout* groupLayout = new QVBoxLayout(groupBox);
    QWidget* inner = new QWidget(groupBox);
    groupLayout->addWidget(inner);
    QVBoxLayout* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);

    QWidget* nameBox = new QWidget(inner);
    QHBoxLayout* nameLayout = new QHBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* nameLabel = new QLabel(i18n("Map name:"), nameBox);
    nameLabel->setObjectName(QStringLiteral("namelabel"));
    nameLayout->addWidget(nameLabel);
    d->name = new QLineEdit(nameBox);
    d->name->setObjectName(QStringLiteral("namelineedit"));
    nameLayout->addWidget(d->name);
    innerLayout->addWidget(nameBox);

    d->comment = new QTextEdit(inner);
    d->comment->setObjectName(QStringLiteral("commentedit"));
    d->comment->setPlainText(QString());
    innerLayout->addWidget(d->comment);
    topLayout->addWidget(groupBox);

    QFrame* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    outer->addWidget(separator);

    QDialogButtonBox* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // Push buttons in a dialog are auto-default, so one with the focus would take over the Enter
    // key. With that off, Cancel remains the default button, and Enter in the name field closes
    // the dialog without storing anything.
    for (QAbstractButton* b : buttons->buttons())
        if (QPushButton* p = qobject_cast<QPushButton*>(b))
            p->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    // OK goes through slotOk() and not straight to accept(), because the texts must be written
    // first.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &VPFDescriptionDialog::slotOk);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &VPFDescriptionDialog::slotApply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
}

VPFDescriptionDialog::~VPFDescriptionDialog()
{
    delete d;
}

// Replaces whatever the fields hold, so edits that were not applied to a previous description are
// lost.
void VPFDescriptionDialog::setDescription(VPFDescription* description)
{
    VN_CHECK_POINTER(description);
    d->mDescription = description;
    d->name->setText(description->textOfElement(QStringLiteral("Name")));
    d->comment->setPlainText(description->textOfElement(QStringLiteral("Comment")));
}

// Leaves the dialog open and may run repeatedly. The comment is stored as plain text, without any
// formatting pasted into the editor.
void VPFDescriptionDialog::slotApply()
{
    VN_CHECK_POINTER(d->mDescription);
    d->mDescription->setTextForElement(QStringLiteral("Name"), d->name->text());
    d->mDescription->setTextForElement(QStringLiteral("Comment"), d->comment->toPlainText());
}

void VPFDescriptionDialog::slotOk()
{
    // Store before accept(), so that whoever reacts to the accepted dialog already finds the new
    // texts in the description.
    slotApply();
    accept();
}
