/*
 * Builds a dialog that turns the channels of a picture into texture alphas of a map. setMap() must
 * come first, because it fills the channel selectors and creates one reset input for each ground
 * texture. Selecting a picture then checks it against the map's size, imports it into a separate
 * texture map and enables the selectors. Applying asks the user, fills the textures to be reset
 * and copies the chosen channels into the map's own texture map. Until that confirmation the map's
 * texture map stays untouched.
 */
#include "vntexmapimportdialog.h"

#include "vndebug.h"
#include "vnintnuminput.h"
#include "vnprompt.h"
#include "vntexmap.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <KLocalizedString>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

class VnTexMapImportDialogPrivate
{
public:
    VornaMap* mMap = nullptr;
    // The imported picture; null until an import succeeds, and nothingToApply() returns true as
    // long as it is null.
    std::unique_ptr<VnTexMap> mTexMap;
    QLabel* mTexMapLabel = nullptr;
    QComboBox* mChannels[4] = {};   // red, green, blue, alpha
    QGroupBox* mTexturesBox = nullptr;
    // Keyed by texture index. The inputs are children of mTexturesBox and are replaced whenever
    // setMap() gets a map with a ground theme.
    QMap<unsigned int, VnIntNumInput*> mResetInputs;
};

VnTexMapImportDialog::VnTexMapImportDialog(QWidget* parent, bool modal) : QDialog(parent)
{
    d = new VnTexMapImportDialogPrivate;
    setObjectName(QStringLiteral("vntexmapimportdialog"));
    setWindowTitle(i18n("Texmap import"));
    setModal(modal);

    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    columns->setContentsMargins(0, 0, 0, 0);
    top->addLayout(columns);

    auto* imageBox = new QWidget(this);
    imageBox->setObjectName(QStringLiteral("texmapimage"));
    auto* imageLayout = new QVBoxLayout(imageBox);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    d->mTexMapLabel = new QLabel(imageBox);
    d->mTexMapLabel->setObjectName(QStringLiteral("texmaplabel"));
    imageLayout->addWidget(d->mTexMapLabel);
    auto* select = new QPushButton(i18n("Select &texmap..."), imageBox);
    select->setObjectName(QStringLiteral("selecttexmapimage"));
    connect(select, &QPushButton::clicked, this, &VnTexMapImportDialog::slotSelectTexMapImage);
    imageLayout->addWidget(select);
    columns->addWidget(imageBox);

    auto* colors = new QGroupBox(i18n("Colors"), this);
    colors->setObjectName(QStringLiteral("colors"));
    auto* colorsLayout = new QVBoxLayout(colors);
    const char* rowNames[] = {"hbox_red", "hbox_green", "hbox_blue", "hbox_alpha"};
    const QString rowLabels[] = {i18n("Red: "), i18n("Green: "), i18n("Blue: "), i18n("Alpha: ")};
    for (int i = 0; i < 4; i++) {
        auto* row = new QWidget(colors);
        row->setObjectName(QString::fromLatin1(rowNames[i]));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new QLabel(rowLabels[i], row));
        d->mChannels[i] = new QComboBox(row);
        // Stays disabled until a picture is imported, since only then is it known which channels
        // exist.
        d->mChannels[i]->setEnabled(false);
        rowLayout->addWidget(d->mChannels[i]);
        colorsLayout->addWidget(row);
    }
    columns->addWidget(colors);

    d->mTexturesBox = new QGroupBox(i18n("Additional manipulation"), this);
    d->mTexturesBox->setObjectName(QStringLiteral("texturesgroupbox"));
    auto* texturesLayout = new QVBoxLayout(d->mTexturesBox);
    auto* resetLabel = new QLabel(i18n("Reset textures on entire map to (-1 does not touch at all)"), d->mTexturesBox);
    resetLabel->setWordWrap(true);
    texturesLayout->addWidget(resetLabel);
    columns->addWidget(d->mTexturesBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply, this);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &VnTexMapImportDialog::slotOk);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &VnTexMapImportDialog::slotApply);
    top->addWidget(buttons);
}

VnTexMapImportDialog::~VnTexMapImportDialog()
{
    // Frees the private struct and, through its unique_ptr, the imported texture map. The widgets
    // it points to are children of the dialog, so Qt deletes them.
    delete d;
}

QComboBox* VnTexMapImportDialog::channelSelector(int channel) const
{
    return channel >= 0 && channel < 4 ? d->mChannels[channel] : nullptr;
}

VnIntNumInput* VnTexMapImportDialog::resetInput(unsigned int texture) const
{
    // An index without an input yields null, because QMap::value() returns a default-constructed
    // pointer for an unknown key.
    return d->mResetInputs.value(texture);
}

void VnTexMapImportDialog::setMap(VornaMap* map)
{
    d->mMap = map;
    if (!map)
        return;
    VornaGroundTheme* theme = map->groundTheme();
    if (!theme) {
        VN_NULL_POINTER(d->mMap->groundTheme());
        // The nested call stores null and returns at once, so a map without a theme counts as no
        // map in the other methods.
        setMap(nullptr);
        return;
    }
    // Entry 0 means no texture, which shifts the textures up by one: entry k stands for texture k
    // - 1. slotApply() undoes this shift, so both places must change together.
    QStringList choices = {i18n("Ignore this component")};
    for (unsigned int i = 0; i < theme->textureCount(); i++)
        choices.append(theme->textureFileName(i));
    for (QComboBox* box : d->mChannels) {
        box->clear();
        box->addItems(choices);
        box->setCurrentIndex(0);
        box->setEnabled(false);
    }
    // Deleting a widget also removes it from its parent and layout, so the inputs of the previous
    // theme vanish before the new ones are added. The map is cleared next because it still holds
    // the deleted pointers.
    qDeleteAll(d->mResetInputs);
    d->mResetInputs.clear();
    for (unsigned int i = 0; i < theme->textureCount(); i++) {
        auto* input = new VnIntNumInput(d->mTexturesBox);
        input->setRange(-1, 255, 1, true);
        input->setLabel(theme->textureFileName(i), Qt::AlignLeft | Qt::AlignTop);
        input->setValue(0);
        d->mTexturesBox->layout()->addWidget(input);
        d->mResetInputs.insert(i, input);
    }
}

void VnTexMapImportDialog::slotSelectTexMapImage()
{
    if (!d->mMap) {
        VN_NULL_POINTER(d->mMap);
        return;
    }
    const QString fileName =
        VnPrompt::getOpenFileName(this, QString(), QString(), QStringLiteral("Images (*.png)"));
    if (fileName.isEmpty())
        return;
    QImage image(fileName);
    if (image.isNull()) {
        VN_ERROR() << "null image: " << fileName << endl;
        VnPrompt::sorry(this, i18n("Unable to load %1 as image", fileName));
        return;
    }
    const unsigned int w = d->mMap->width();
    const unsigned int h = d->mMap->height();
    // The picture has one pixel for each cell corner, one more than the cells in each direction: a
    // 50x40 map needs a 51x41 picture.
    if (unsigned(image.width()) != w + 1 || unsigned(image.height()) != h + 1) {
        VN_ERROR() << "invalid image size" << endl;
        VnPrompt::sorry(this, i18n("This image can't be used as texmap for this map. The map is a %1x%2 map, meaning "
                                   "you need a %3x%4 image.\nThe selected image (%5) is a %6x%7 image.",
                                   w, h, w + 1, h + 1, fileName, image.width(), image.height()));
        return;
    }
    if (image.depth() != 32) {
        VN_ERROR() << "bpp: " << image.depth() << endl;
        VnPrompt::sorry(this, i18n("Only 32bpp (depth) images are supported at the moment. %1 has %2 bits per pixel",
                                   fileName, image.depth()));
        return;
    }
    // A depth of 32 bits does not imply alpha, as QImage also has 32-bit formats without it. The
    // answer decides between three and four textures here and whether the alpha selector is
    // enabled below.
    const bool alpha = image.hasAlphaChannel();
    d->mTexMap = std::make_unique<VnTexMap>(unsigned(image.width()), unsigned(image.height()), alpha ? 4 : 3);
    if (!d->mTexMap->importTexMap(&image)) {
        VN_ERROR() << "could not import texmap" << endl;
        VnPrompt::sorry(this, i18n("An error occured while importing the image"));
        // Drops the half-made import, so that nothingToApply() reports true and slotApply() cannot
        // copy from it.
        d->mTexMap.reset();
        return;
    }
    d->mTexMapLabel->setPixmap(QPixmap::fromImage(image));
    for (int i = 0; i < 4; i++) {
        d->mChannels[i]->setEnabled(i < 3 || alpha);
        // A new picture starts with its channels ignored; choices made for the previous one don't
        // carry over.
        d->mChannels[i]->setCurrentIndex(0);
    }
}

bool VnTexMapImportDialog::nothingToApply() const
{
    // Without an imported picture there is nothing to apply, whatever the reset inputs hold.
    if (!d->mMap || !d->mTexMap)
        return true;
    for (QComboBox* box : d->mChannels) {
        // One channel assigned to a texture is enough; index 0 ignores the channel, and an empty
        // box has index -1.
        if (box->currentIndex() > 0)
            return false;
    }
    if (!d->mMap->groundTheme())
        return true;
    // An input at -1 leaves its texture alone, so a value of 0 or more counts as work.
    for (VnIntNumInput* input : qAsConst(d->mResetInputs)) {
        if (input->value() >= 0)
            return false;
    }
    return true;
}

void VnTexMapImportDialog::slotApply()
{
    if (nothingToApply())
        return;
    if (!d->mMap) {
        VN_NULL_POINTER(d->mMap);
        return;
    }
    if (!d->mTexMap) {
        VN_NULL_POINTER(d->mTexMap);
        return;
    }
    // Needed although nothingToApply() looks at the theme too: it returns false for a chosen
    // channel before it gets that far.
    VornaGroundTheme* theme = d->mMap->groundTheme();
    if (!theme) {
        VN_NULL_POINTER(theme);
        return;
    }
    const int answer = VnPrompt::questionYesNo(
        this, i18n("You are about to use a different texmap. This will also change where units can go on the map and "
                   "where they cannot go.\nYou may encounter trouble if units are at position where they cannot go "
                   "anymore after the texmap changed.\n\nDo you really want to do this?"));
    if (answer != KMessageBox::Yes)
        return;
    VnTexMap* target = d->mMap->texMap();
    if (target) {
        // The fills run before the copies below, so a texture that is both reset and chosen for a
        // channel gets the channel's data last.
        for (unsigned int i = 0; i < theme->textureCount(); i++) {
            VnIntNumInput* input = d->mResetInputs.value(i);
            if (input && input->value() >= 0 && input->value() <= 255)
                target->fillTexture(int(i), (unsigned char)input->value());
        }
    }
    if (!target)
        return;
    for (unsigned int channel = 0; channel < 3; channel++) {
        // Entry 3 of the selector gives k = 3 and so texture 2 as the target. If two channels name
        // the same texture, the higher channel is copied later.
        const int k = d->mChannels[channel]->currentIndex();
        if (k > 0)
            target->copyTexture(unsigned(k - 1), d->mTexMap.get(), channel);
    }
    const int k = d->mChannels[3]->currentIndex();
    // Alpha is handled apart from the colours because a picture without it was imported with three
    // textures, which leaves no channel 3 to read.
    if (d->mTexMap->textureCount() > 3 && k > 0 && d->mChannels[3]->isEnabled())
        target->copyTexture(unsigned(k - 1), d->mTexMap.get(), 3);
}

void VnTexMapImportDialog::slotOk()
{
    // slotApply() returns no result, so the dialog closes whether or not anything was applied.
    slotApply();
    accept();
}
