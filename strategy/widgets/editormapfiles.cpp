/*
 * Runs the editor's map commands from question to result. Each command first fetches the
 * playfield, and where needed its map, through the helpers below, then asks for a file and checks
 * what it got before it changes or writes anything; savePlayFieldAs asks for the file first. A
 * cancelled dialog ends a command quietly, while a failed load, export or save is reported in a
 * box. Both exports end in saveImage.
 */
#include "editormapfiles.h"

#include "vndebug.h"
#include "vnprompt.h"
#include "vntexmapimportdialog.h"
#include "vorna.h"
#include "vornagroundtheme.h"
#include "vornamap.h"
#include "vornaplayfield.h"
#include "vpfdescriptiondialog.h"

#include <KLocalizedString>

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace
{
const QString imageFilter = QStringLiteral("*.png");

// The game object's playfield, or null after the error naming the first
// missing piece.
VornaPlayField* currentPlayField()
{
    if (!Vorna::vorna()) {
        VN_NULL_POINTER(Vorna::vorna());
        return nullptr;
    }
    if (!Vorna::vorna()->playField()) {
        VN_NULL_POINTER(Vorna::vorna()->playField());
        return nullptr;
    }
    return Vorna::vorna()->playField();
}

// Builds on currentPlayField, so a null result has already been logged, whichever piece was
// missing.
VornaMap* currentMap()
{
    VornaPlayField* playField = currentPlayField();
    if (!playField) {
        return nullptr;
    }
    if (!playField->map()) {
        VN_NULL_POINTER(Vorna::vorna()->playField()->map());
        return nullptr;
    }
    return playField->map();
}
}

QString EditorMapFiles::playFieldFileName(const QString& chosen)
{
    // The complete suffix is all that follows the first dot of the file name: "island" becomes
    // "island.vpf", while "island.old" stays as it is.
    if (QFileInfo(chosen).completeSuffix().isEmpty()) {
        return chosen + QStringLiteral(".vpf");
    }
    return chosen;
}

bool EditorMapFiles::savePlayFieldAs(QWidget* parent)
{
    const QString chosen = VnPrompt::getSaveFileName(parent, QString(), QString(), QStringLiteral("*.vpf"));
    if (chosen.isEmpty()) {
        return false;
    }
    // The extension is added before the test for an existing file, so that the question concerns
    // the file that will really be written. For "island" that is "island.vpf".
    const QString fileName = playFieldFileName(chosen);
    if (QFileInfo::exists(fileName)) {
        const KMessageBox::ButtonCode answer = VnPrompt::warningYesNoCancel(
            parent,
            i18n("The file \"%1\" already exists. Are you sure you want to overwrite it?",
                 QFileInfo(fileName).fileName()),
            i18n("Overwrite File?"));
        // No and Cancel both leave the existing file alone.
        if (answer != KMessageBox::Yes) {
            return false;
        }
    }
    if (!Vorna::vorna()) {
        VN_NULL_POINTER(Vorna::vorna());
        return false;
    }
    if (!Vorna::vorna()->savePlayFieldToFile(fileName)) {
        VnPrompt::sorry(parent, i18n("An error occurred while saving the playfield. Unable to save."));
        return false;
    }
    return true;
}

void EditorMapFiles::editMapDescription(QWidget* parent)
{
    VornaPlayField* playField = currentPlayField();
    if (!playField) {
        return;
    }
    if (!playField->description()) {
        VN_NULL_POINTER(Vorna::vorna()->playField()->description());
        return;
    }
    VPFDescriptionDialog* dialog = new VPFDescriptionDialog(parent, true);
    dialog->setDescription(playField->description());
    // exec returns only when the dialog has been closed, so it can be deleted right after.
    dialog->exec();
    delete dialog;
}

bool EditorMapFiles::importHeightMap(QWidget* parent)
{
    VornaPlayField* playField = currentPlayField();
    // The map is asked for only when there is a playfield, so that a missing one is logged once
    // and not twice.
    VornaMap* map = playField ? currentMap() : nullptr;
    if (!map) {
        return false;
    }
    const QString fileName = VnPrompt::getOpenFileName(parent, QString(), QString(), imageFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    QImage image;
    if (!image.load(fileName) || image.isNull()) {
        VN_ERROR() << "unbable to load file " << fileName << endl;
        VnPrompt::sorry(parent, i18n("Unable to load %1\nSeems not to be a valid image.", fileName));
        return false;
    }
    // A height image has one more pixel than the map has cells in each direction: a 50x40 map
    // needs a 51x41 image. The size has to match exactly, as nothing here scales the image.
    if (image.width() != int(map->width() + 1) || image.height() != int(map->height() + 1)) {
        VnPrompt::sorry(parent,
                        i18n("This image can't be used as height map for this map. The map is a %1x%2 map, "
                             "meaning you need a %3x%4 image.\nThe image selected %5 was %6x%7",
                             map->width(), map->height(), map->width() + 1, map->height() + 1, fileName,
                             image.width(), image.height()));
        return false;
    }
    // The colours are tested, not the file's format, so an RGB image whose pixels are all grey is
    // accepted.
    if (!image.isGrayscale()) {
        VnPrompt::sorry(parent, i18n("%1 is not a greyscale image", fileName));
        return false;
    }
    return playField->importHeightMapImage(image);
}

// Decodes the exported bytes and writes them as PNG. The caller supplies the message for bytes
// that are no image, since only it knows what was being exported.
bool EditorMapFiles::saveImage(QWidget* parent, const QByteArray& bytes, const QString& fileName,
                               const QString& invalid)
{
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        VN_ERROR() << "an invalid image has been generated" << endl;
        VnPrompt::sorry(parent, invalid);
        return false;
    }
    // The format is given explicitly, so the file is a PNG whatever extension the user typed.
    if (!image.save(fileName, "PNG")) {
        VN_ERROR() << "unable to save image to " << fileName << endl;
        VnPrompt::sorry(parent, i18n("Unable to save image to %1.", fileName));
        return false;
    }
    return true;
}

bool EditorMapFiles::exportHeightMap(QWidget* parent)
{
    VornaPlayField* playField = currentPlayField();
    // The map is looked up only to stop before the user is asked for a file name.
    if (!playField || !currentMap()) {
        return false;
    }
    const QString fileName = VnPrompt::getSaveFileName(parent, QString(), QString(), imageFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    const QByteArray bytes = playField->exportHeightMap();
    // No bytes at all means that the export itself failed, which gets its own message; bytes that
    // can't be decoded are reported by saveImage.
    if (bytes.isEmpty()) {
        VN_ERROR() << "Could not export heightMap" << endl;
        VnPrompt::sorry(parent, i18n("Unable to export heightMap"));
        return false;
    }
    return saveImage(parent, bytes, fileName, i18n("An invalid heightmop image has been generated."));
}

void EditorMapFiles::importTexMap(QWidget* parent)
{
    VornaPlayField* playField = currentPlayField();
    if (!playField) {
        return;
    }
    VnTexMapImportDialog* dialog = new VnTexMapImportDialog(parent, false);
    // The dialog is shown without waiting for it and outlives this call, so it deletes itself once
    // it is finished.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->setMap(playField->map());
    dialog->show();
    // Opens the image selection straight away, with the dialog already visible behind it.
    dialog->slotSelectTexMapImage();
}

// Asks first for the texture and then for the file, and exports that one texture's weights.
bool EditorMapFiles::exportTexMap(QWidget* parent)
{
    VornaPlayField* playField = currentPlayField();
    VornaMap* map = playField ? currentMap() : nullptr;
    if (!map) {
        return false;
    }
    VornaGroundTheme* theme = map->groundTheme();
    if (!theme) {
        VN_NULL_POINTER(Vorna::vorna()->playField()->map()->groundTheme());
        return false;
    }
    QStringList textures;
    // The names are added in texture order, so the position in the combo box is the texture's
    // number.
    for (unsigned int i = 0; i < theme->textureCount(); i++) {
        textures.append(theme->textureFileName(i));
    }

    // Closing the chooser by its frame exports the texture shown as well:
    // the following file dialog is where the user can still back out.
    QDialog* chooser = new QDialog(nullptr);
    // Modal and run with exec, so the map commands wait until a texture has been chosen.
    chooser->setModal(true);
    QVBoxLayout* layout = new QVBoxLayout(chooser);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(i18n("Select texture to export:"), chooser));
    QComboBox* combo = new QComboBox(chooser);
    combo->addItems(textures);
    layout->addWidget(combo);
    QPushButton* ok = new QPushButton(i18n("Ok"), chooser);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, chooser, &QDialog::accept);
    chooser->exec();
    // Read before the chooser is deleted, because the combo box is its child and goes with it. An
    // empty combo box gives -1.
    const int texture = combo->currentIndex();
    delete chooser;

    const QString fileName = VnPrompt::getSaveFileName(parent, QString(), QString(), imageFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    // An empty theme leaves no texture to export; the empty result below
    // reports it.
    const QByteArray bytes = texture < 0 ? QByteArray() : playField->exportTexMap(static_cast<unsigned int>(texture));
    if (bytes.isEmpty()) {
        VN_ERROR() << "Could not export texmap" << endl;
        VnPrompt::sorry(parent, i18n("Unable to export texmap"));
        return false;
    }
    return saveImage(parent, bytes, fileName, i18n("An invalid texmap image has been generated."));
}
