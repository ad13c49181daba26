/*
 * Builds the tabbed settings window and fans each request out to its pages. The constructor
 * creates the pages in tab order and records them in mPages; setGame(), setPlayer(), loading,
 * applying and resetting then just walk that list. The constructor does not call load() on the
 * pages, which is left to slotLoad(). Signals of single pages are chained to the dialog's signals
 * of the same name.
 */
#include "optionsdialog.h"

#include "chatoptions.h"
#include "cursoroptions.h"
#include "generaloptions.h"
#include "openGLoptions.h"
#include "optionswidget.h"
#include "scrollingoptions.h"
#include "soundoptions.h"
#include "tooltipoptions.h"

#include <KLocalizedString>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

// Borrows the pages: Qt's parent-child tree deletes them, so deleting this object leaves them
// alone.
class OptionsDialogPrivate
{
public:
    QList<OptionsWidget*> mPages;
    // Stays null in the editor, which has no cursor tab; test it before use.
    CursorOptions* mCursorPage = nullptr;
};

namespace {

// A page inside a frame of its own, as the tabs hold them.
template <class Page>
Page* addOptionsPage(KPageDialog* dialog, const QString& title)
{
    QWidget* frame = new QWidget(dialog);
    QVBoxLayout* layout = new QVBoxLayout(frame);
    Page* page = new Page(frame);
    layout->addWidget(page);
    // Takes up the spare height, so the page stays at the top of its tab.
    layout->addStretch();
    dialog->addPage(frame, title);
    return page;
}

} // namespace

OptionsDialog::OptionsDialog(bool editor, QWidget* parent, bool modal) : KPageDialog(parent)
{
    d = new OptionsDialogPrivate;
    setFaceType(KPageDialog::Tabbed);
    setWindowTitle(i18n("Vorna Options"));
    setObjectName(QStringLiteral("vornaoptionsdialog"));
    setModal(modal);
    // The buttons must exist before button() is asked for them below; it would return null
    // otherwise.
    setStandardButtons(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Ok | QDialogButtonBox::Apply);
    // The buttons' own slots: OK applies before it closes.
    disconnect(buttonBox(), &QDialogButtonBox::accepted, this, nullptr);
    connect(button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &OptionsDialog::slotOk);
    connect(button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &OptionsDialog::slotApply);
    connect(button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, &OptionsDialog::slotDefault);

    // The game gets seven tabs, the editor four: Scrolling, OpenGL, Chat and Tool Tips.
    if (!editor) {
        GeneralOptions* general = addOptionsPage<GeneralOptions>(this, i18n("&General"));
        d->mPages.append(general);
        connect(general, &GeneralOptions::signalCmdBackgroundChanged, this, &OptionsDialog::signalCmdBackgroundChanged);
        d->mCursorPage = addOptionsPage<CursorOptions>(this, i18n("C&ursor"));
        d->mPages.append(d->mCursorPage);
        connect(d->mCursorPage, &CursorOptions::signalCursorChanged, this, &OptionsDialog::signalCursorChanged);
    }
    d->mPages.append(addOptionsPage<ScrollingOptions>(this, i18n("&Scrolling")));
    if (!editor)
        d->mPages.append(addOptionsPage<SoundOptions>(this, i18n("S&ounds")));
    OpenGLOptions* opengl = addOptionsPage<OpenGLOptions>(this, i18n("&OpenGL"));
    d->mPages.append(opengl);
    connect(opengl, &OpenGLOptions::signalGroundRendererChanged, this, &OptionsDialog::signalGroundRendererChanged);
    d->mPages.append(addOptionsPage<ChatOptions>(this, i18n("C&hat")));
    d->mPages.append(addOptionsPage<ToolTipOptions>(this, i18n("&Tool Tips")));
}

OptionsDialog::~OptionsDialog()
{
    delete d;
}

void OptionsDialog::setGame(Vorna* game)
{
    for (OptionsWidget* page : d->mPages)
        page->setGame(game);
}

void OptionsDialog::setPlayer(Player* player)
{
    for (OptionsWidget* page : d->mPages)
        page->setPlayer(player);
}

void OptionsDialog::setCursorMode(int mode)
{
    if (d->mCursorPage)
        d->mCursorPage->setCursorMode(mode);
}

void OptionsDialog::slotLoad()
{
    for (OptionsWidget* page : d->mPages)
        page->load();
}

void OptionsDialog::slotOk()
{
    slotApply();
    accept();
}

void OptionsDialog::slotApply()
{
    for (OptionsWidget* page : d->mPages)
        page->apply();
    // Goes out after the last page has written its values, so a receiver does not read a
    // half-updated configuration.
    emit signalApply();
}

void OptionsDialog::slotDefault()
{
    for (OptionsWidget* page : d->mPages)
        page->setDefaults();
}
