/*
 * Loads every available species, puts the control panel and the model preview side by side and
 * connects them in both directions. The "Model" menu is then built from the loaded species, so the
 * species must come first. A menu choice arrives as a bare index; the slot finds the species
 * through the sending action and ends in changeUnit or changeObject, which hand the model to the
 * preview. The callers that go by name or type id meet at the same two functions. The option slots
 * only store values in vnConfig(), which the destructor saves.
 */
#include "rendermain.h"

#include "kgamemodeldebug.h"
#include "kgamespeciesdebug.h"
#include "modelpreview.h"
#include "previewconfig.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "vncamera.h"
#include "vnconfigfile.h"
#include "vndebug.h"
#include "vndebugiface.h"
#include "vnmatrix.h"
#include "vnquaternion.h"
#include "vnstandarddirs.h"
#include "vnvector3.h"
#include "vornaconfig.h"

#include <KActionCollection>
#include <KActionMenu>
#include <KLocalizedString>
#include <KSelectAction>
#include <KStandardAction>
#include <KToggleAction>
#include <QColorDialog>
#include <QCommandLineParser>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The names under which the settings are stored. A changed name no longer finds the value that was
// saved under the old one.
const QString kShowVertexPoints = QStringLiteral("ShowVertexPoints");
const QString kVertexPointSize = QStringLiteral("VertexPointSize");
const QString kBackgroundColor = QStringLiteral("VnRenderBackgroundColor");

// A non-modal dialog with a plain page, a separator and only Cancel, which
// deletes itself when it is closed.
QDialog* debugDialog(QWidget* parent, const QString& caption, const QString& name, QWidget** page)
{
    // The page comes without a layout, which the caller must add. It belongs to the dialog and
    // goes with it, so the caller must not keep the pointer after the dialog is closed.
    QDialog* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setModal(false);
    QVBoxLayout* layout = new QVBoxLayout(dialog);
    *page = new QWidget(dialog);
    layout->addWidget(*page, 1);
    QFrame* separator = new QFrame(dialog);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The finished signal comes from Cancel as well as from closing the window. deleteLater waits
    // until control is back in the event loop, so the dialog is not destroyed while it is still
    // handling its own signal.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    return dialog;
}

} // namespace

RenderMain::RenderMain() : KXmlGuiWindow(nullptr)
{
    // Closing the window deletes it, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);

    const QStringList list = SpeciesTheme::availableSpecies();
    for (const QString& file : list) {
        // Cuts the 13 characters of "index.species" off the path and keeps the slash before it:
        // "a/b/index.species" becomes "a/b/". The cut goes by length alone, so every entry has to
        // end in that file name.
        const QString dir = file.left(file.length() - int(strlen("index.species")));
        SpeciesTheme* theme = new SpeciesTheme(dir, QColor());
        mSpecies.append(theme);
        // The weapon types ask for their mine and bomb actions while they
        // are read: the species' actions must be there first.
        theme->loadActions();
        theme->readUnitConfigs(false);
    }

    QWidget* w = new QWidget(this);
    QHBoxLayout* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    mConfig = new PreviewConfig(w);
    layout->addWidget(mConfig, 0);
    mConfig->show();
    mPreview = new ModelPreview(w);
    layout->addWidget(mPreview, 1);
    mPreview->show();

    connect(mPreview, &ModelPreview::signalCameraChanged, mConfig, &PreviewConfig::slotCameraChanged);
    // The panel works on the preview's own camera. After this, signalCameraChanged only tells it
    // to read that camera again.
    mConfig->setCamera(mPreview->camera());

    // Field of view, frame and level of detail are connected both ways, so a change made in the
    // panel reaches the preview and a change made by the preview shows in the panel.
    connect(mConfig, &PreviewConfig::signalFovYChanged, mPreview, &ModelPreview::slotFovYChanged);
    connect(mPreview, &ModelPreview::signalFovYChanged, mConfig, &PreviewConfig::slotFovYChanged);
    connect(mConfig, &PreviewConfig::signalFrameChanged, mPreview, &ModelPreview::slotFrameChanged);
    connect(mPreview, &ModelPreview::signalFrameChanged, mConfig, &PreviewConfig::slotFrameChanged);
    connect(mConfig, &PreviewConfig::signalLODChanged, mPreview, &ModelPreview::slotLODChanged);
    connect(mPreview, &ModelPreview::signalLODChanged, mConfig, &PreviewConfig::slotLODChanged);

    connect(mConfig, &PreviewConfig::signalResetDefaults, mPreview, &ModelPreview::slotResetView);
    connect(mPreview, &ModelPreview::signalMaxFramesChanged, mConfig, &PreviewConfig::slotMaxFramesChanged);

    connect(mConfig, &PreviewConfig::signalPlacementPreviewChanged, mPreview,
            &ModelPreview::slotPlacementPreviewChanged);
    connect(mConfig, &PreviewConfig::signalDisallowPlacementChanged, mPreview,
            &ModelPreview::slotDisallowPlacementChanged);
    connect(mConfig, &PreviewConfig::signalWireFrameChanged, mPreview, &ModelPreview::slotWireFrameChanged);
    connect(mConfig, &PreviewConfig::signalConstructionChanged, mPreview, &ModelPreview::slotConstructionChanged);
    connect(mConfig, &PreviewConfig::signalHideMesh, mPreview, &ModelPreview::slotHideSelectedMesh);
    connect(mConfig, &PreviewConfig::signalHideOthers, mPreview, &ModelPreview::slotHideUnSelectedMeshes);
    connect(mConfig, &PreviewConfig::signalUnHideAll, mPreview, &ModelPreview::slotUnHideAllMeshes);

    connect(mPreview, &ModelPreview::signalMeshSelected, mConfig, &PreviewConfig::slotMeshSelected);

    // Comes after the connections, so that values the preview emits while it resets reach the
    // panel.
    mPreview->slotResetView();

    setCentralWidget(w);
    // Needs mSpecies filled, as the menu takes one submenu from each theme.
    initKAction();
    // Has no parent that would delete it; the destructor does.
    mIface = new VnDebugDCOPIface();
}

// The panel and the preview are child widgets and are destroyed after this body has run, when the
// themes are already gone. The preview's destructor therefore must not use a theme or its unit
// properties.
RenderMain::~RenderMain()
{
    if (vnConfig()) {
        vnConfig()->save();
        // The settings must be on disk when the window is gone, whatever
        // happens to the process afterwards.
        VnConfigFile::applicationConfig()->sync();
    }
    qDeleteAll(mSpecies);
    mSpecies.clear();
    delete mIface;
}

void RenderMain::initKAction()
{
    // The slot by name: the header's templated form loads an out-of-range
    // connection type as its default.
    KStandardAction::quit(this, SLOT(close()), actionCollection());

    KActionMenu* model = new KActionMenu(i18n("&Model"), this);
    actionCollection()->addAction(QStringLiteral("model"), model);
    for (SpeciesTheme* theme : qAsConst(mSpecies)) {
        const QString id = theme->identifier();
        KActionMenu* menu = new KActionMenu(id, this);
        actionCollection()->addAction(QStringLiteral("model_species_%1").arg(id), menu);
        model->addAction(menu);

        KSelectAction* units = new KSelectAction(i18n("&Units"), this);
        KSelectAction* objects = new KSelectAction(i18n("&Objects"), this);
        menu->addAction(units);
        menu->addAction(objects);
        // The slots receive only an index, and every species has its own two lists. This table
        // leads from the sending action back to its species.
        mActionDict.insert(units, theme);
        mActionDict.insert(objects, theme);
        mSelectActions.append(units);
        mSelectActions.append(objects);
        connect(units, &KSelectAction::indexTriggered, this, &RenderMain::slotUnitChanged);
        connect(objects, &KSelectAction::indexTriggered, this, &RenderMain::slotObjectChanged);

        // The names go in the order of allUnits(), and slotUnitChanged uses the index on that same
        // list. Sorting or filtering the names here alone would make the menu load the wrong unit.
        QStringList unitNames;
        for (const UnitProperties* prop : theme->allUnits())
            unitNames.append(prop->name());
        units->setItems(unitNames);
        objects->setItems(theme->allObjects());
    }

    KToggleAction* vertexPoints = new KToggleAction(i18n("Show vertex points"), this);
    actionCollection()->addAction(QStringLiteral("options_show_vertex_points"), vertexPoints);
    connect(vertexPoints, &KToggleAction::toggled, this, &RenderMain::slotShowVertexPoints);
    // The slot is already connected, so a stored true runs slotShowVertexPoints, which writes the
    // same value back. Without a configuration the value is false, the state the action starts in:
    // nothing is toggled and the slot is not called.
    vertexPoints->setChecked(vnConfig() ? vnConfig()->boolValue(kShowVertexPoints, false) : false);

    QAction* a = new QAction(i18n("Vertex point size..."), this);
    actionCollection()->addAction(QStringLiteral("options_vertex_point_size"), a);
    connect(a, &QAction::triggered, this, &RenderMain::slotVertexPointSize);
    a = new QAction(i18n("Background color..."), this);
    actionCollection()->addAction(QStringLiteral("options_background_color"), a);
    connect(a, &QAction::triggered, this, &RenderMain::slotBackgroundColor);
    a = new QAction(i18n("Debug &Models"), this);
    actionCollection()->addAction(QStringLiteral("debug_models"), a);
    connect(a, &QAction::triggered, this, &RenderMain::slotDebugModels);
    a = new QAction(i18n("Debug &Species"), this);
    actionCollection()->addAction(QStringLiteral("debug_species"), a);
    connect(a, &QAction::triggered, this, &RenderMain::slotDebugSpecies);

    const QString rc = VnStandardDirs::global()->locate(QStringLiteral("data"), QStringLiteral("vorna/vnrenderui.rc"));
    if (rc.isEmpty())
        VN_ERROR() << "cannot find vorna/vnrenderui.rc" << endl;
    // Comes last because the menus are put together from the actions that are in the collection by
    // now.
    createGUI(rc);
}

// Goes through mSelectActions and not through the hash, whose order is not fixed, so the units
// list comes before the objects list. A theme that is not in the menu gives an empty list.
QList<KSelectAction*> RenderMain::selectActions(SpeciesTheme* species) const
{
    QList<KSelectAction*> list;
    for (KSelectAction* a : mSelectActions) {
        if (mActionDict.value(a) == species)
            list.append(a);
    }
    return list;
}

// Works only as the target of a signal: called directly, it has no sender() and returns after an
// error message. The index is the position in the theme's allUnits().
void RenderMain::slotUnitChanged(int index)
{
    QAction* action = qobject_cast<QAction*>(sender());
    if (!action) {
        VN_ERROR() << "sender() must inherit KAction" << endl;
        return;
    }
    if (index < 0) {
        VN_ERROR() << "index < 0" << endl;
        return;
    }
    // Clears the choice in the other lists, the objects list of the same species included, so that
    // only the chosen unit stays marked.
    uncheckAllBut(action);
    SpeciesTheme* s = mActionDict.value(action, nullptr);
    VN_CHECK_POINTER(s);
    const QList<const UnitProperties*> units = s->allUnits();
    if (index >= units.count()) {
        VN_ERROR() << "index " << index << " out of range" << endl;
        return;
    }
    const unsigned long type = units.at(index)->typeId();
    // The entry is looked up once more by its type id, and that result goes to the preview. A type
    // the theme cannot find ends here, with the present model left in place.
    const UnitProperties* prop = s->unitProperties(type);
    if (!prop) {
        VN_ERROR() << "could not find unitproperties for index=" << index
                  << " type=" << type << endl;
        return;
    }
    changeUnit(s, prop);
}

// Finds the species from the sender as slotUnitChanged does, but an object has no properties or
// type id: its name is what identifies it to the preview.
void RenderMain::slotObjectChanged(int index)
{
    QAction* action = qobject_cast<QAction*>(sender());
    if (!action) {
        VN_ERROR() << "sender() must inherit KAction" << endl;
        return;
    }
    if (index < 0) {
        VN_ERROR() << "index < 0" << endl;
        return;
    }
    SpeciesTheme* s = mActionDict.value(action, nullptr);
    VN_CHECK_POINTER(s);
    // The objects file is read anew: it may have fewer entries than the menu.
    const QStringList objects = s->allObjects();
    if (index >= objects.count()) {
        VN_ERROR() << "index " << index << " out of range" << endl;
        return;
    }
    const QString name = objects.at(index);
    if (name.isEmpty()) {
        VN_ERROR() << "Can't find " << name << " (==" << index << ")" << endl;
        return;
    }
    changeObject(s, name);
}

// The class name is compared exactly, so a subclass of KSelectAction is refused as well. An action
// that is null or of another class changes nothing.
void RenderMain::uncheckAllBut(QAction* action)
{
    if (!action || qstrcmp(action->metaObject()->className(), "KSelectAction") != 0) {
        VN_ERROR() << "not a valid KSelectAction" << endl;
        return;
    }
    for (auto it = mActionDict.constBegin(); it != mActionDict.constEnd(); ++it) {
        QAction* a = it.key();
        if (a == action || qstrcmp(a->metaObject()->className(), "KSelectAction") != 0)
            continue;
        // The cast relies on the class name check just above. Index -1 stands for no current item.
        static_cast<KSelectAction*>(a)->setCurrentItem(-1);
    }
}

// Upper and lower case do not matter: "ABC" finds "abc". The first match wins, and without one the
// result is null, which callers must check.
SpeciesTheme* RenderMain::findTheme(const QString& species) const
{
    for (SpeciesTheme* theme : mSpecies) {
        if (theme->identifier().toLower() == species.toLower())
            return theme;
    }
    return nullptr;
}

// The unit's name is compared without regard to case, and the first match in allUnits() is taken.
// Like the other changeUnit forms, this leaves the marks in the menu as they are; only
// slotUnitChanged clears them.
void RenderMain::changeUnit(const QString& species, const QString& unit)
{
    SpeciesTheme* s = findTheme(species);
    if (!s) {
        VN_ERROR() << "Could not find theme " << species << endl;
        return;
    }
    const UnitProperties* prop = nullptr;
    for (const UnitProperties* p : s->allUnits()) {
        if (p->name().toLower() == unit.toLower()) {
            prop = p;
            break;
        }
    }
    if (!prop)
        VN_ERROR() << "Could not find unit " << unit << endl;
    changeUnit(s, prop);
}

// An unknown species or type id is reported and the preview keeps what it shows.
void RenderMain::changeUnit(const QString& species, unsigned long typeId)
{
    SpeciesTheme* s = findTheme(species);
    if (!s) {
        VN_ERROR() << "Could not find theme " << species << endl;
        return;
    }
    const UnitProperties* prop = s->unitProperties(typeId);
    if (!prop) {
        VN_ERROR() << "Could not find unit " << typeId << endl;
        return;
    }
    changeUnit(s, prop);
}

// The other changeUnit forms and slotUnitChanged end here. The properties should come from the
// same theme that is passed along.
void RenderMain::changeUnit(SpeciesTheme* s, const UnitProperties* prop)
{
    VN_CHECK_POINTER(s);
    VN_CHECK_POINTER(prop);
    mPreview->load(s, prop);
}

// Only the species is looked up here; the object's name goes to the preview unchecked.
void RenderMain::changeObject(const QString& species, const QString& object)
{
    SpeciesTheme* s = findTheme(species);
    if (!s) {
        VN_ERROR() << "Could not find theme " << species << endl;
        return;
    }
    changeObject(s, object);
}

void RenderMain::changeObject(SpeciesTheme* s, const QString& object)
{
    VN_CHECK_POINTER(s);
    mPreview->loadObjectModel(s, object);
}

// Works on copies of the rotation and position and sets the camera only at the end, so a bad
// number leaves it untouched. The position options count in the rotated frame, not in world
// coordinates. An option that is not given keeps the camera's present value.
bool RenderMain::loadCamera(const QCommandLineParser& args)
{
    VnCamera* camera = mPreview->camera();
    VnQuaternion q = camera->quaternion();
    VnVector3 p;
    const VnVector3 pos = camera->cameraPos();
    // Turns the world position into the rotated frame, where single coordinates can be replaced.
    // With no rotation, a camera at (0, 0, 100) and "camera-x" 5 give (5, 0, 100).
    q.transform(&p, &pos);

    const char* positions[3] = {"camera-x", "camera-y", "camera-z"};
    float xyz[3] = {p.x(), p.y(), p.z()};
    for (int i = 0; i < 3; i++) {
        const QString name = QLatin1String(positions[i]);
        // The option names must have been added to the parser beforehand; Qt reports an undeclared
        // one as not set.
        if (!args.isSet(name))
            continue;
        bool ok = false;
        const float v = args.value(name).toFloat(&ok);
        if (!ok) {
            VN_ERROR() << name << " must be a number" << endl;
            return false;
        }
        xyz[i] = v;
    }
    p = VnVector3(xyz[0], xyz[1], xyz[2]);

    const char* rotations[3] = {"rotate-x", "rotate-y", "rotate-z"};
    for (int i = 0; i < 3; i++) {
        const QString name = QLatin1String(rotations[i]);
        if (!args.isSet(name))
            continue;
        bool ok = false;
        const float angle = args.value(name).toFloat(&ok);
        if (!ok) {
            VN_ERROR() << name << " must be a number" << endl;
            return false;
        }
        VnQuaternion r;
        // One axis is turned at a time, the other two angles being 0. The rotations are multiplied
        // onto the present one in the order x, y, z, and another order would give another view.
        r.setRotation(i == 0 ? angle : 0.0f, i == 1 ? angle : 0.0f, i == 2 ? angle : 0.0f);
        q.multiply(r);
    }

    // The conjugate of a unit quaternion is its inverse, so it undoes the first transform. Without
    // options the old position comes out again. With rotations only, the coordinates in the
    // rotated frame stay and the camera swings around the origin at its old distance.
    const VnQuaternion conjugate(q.w(), -q.v());
    VnVector3 cameraPos;
    conjugate.transform(&cameraPos, &p);
    const VnMatrix m = q.matrix();
    VnVector3 lookAt;
    VnVector3 up;
    m.toGluLookAt(&lookAt, &up, cameraPos);
    camera->setGluLookAt(cameraPos, lookAt, up);
    // The camera was changed directly and not through one of the preview's slots, so the panel is
    // told here.
    mConfig->slotCameraChanged();
    return true;
}

void RenderMain::slotDebugModels()
{
    QWidget* page = nullptr;
    QDialog* dialog = debugDialog(this, i18n("Debug Models"), QStringLiteral("debugmodelsdialog"), &page);
    QVBoxLayout* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    KGameModelDebug* models = new KGameModelDebug(page);
    layout->addWidget(models);

    for (SpeciesTheme* theme : qAsConst(mSpecies)) {
        for (const UnitProperties* prop : theme->allUnits()) {
            models->addFile(prop->unitPath() + SpeciesTheme::unitModelFile(),
                            QStringLiteral("%1/%2").arg(theme->identifier(), prop->name()));
        }
        // The call fills in the file names beside the object names, and equal positions belong
        // together. The loop stops at the shorter list: 3 names and 2 files add 2 entries.
        QStringList files;
        const QStringList objects = theme->allObjects(&files);
        for (int i = 0; i < objects.count() && i < files.count(); i++)
            models->addFile(theme->themePath() + QStringLiteral("objects/") + files.at(i), objects.at(i));
        models->addFiles(theme->themePath());
    }
    // Called once, after all files have been added.
    models->slotUpdate();
    // Room for the mesh, point and matrix columns side by side, as far as
    // the screen allows.
    QSize size = dialog->sizeHint().expandedTo(QSize(1100, 680));
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    // A hint of 600 x 400 grows to 1100 x 680; on a screen with 1024 x 768 available it is then
    // cut to 1024 x 680.
    dialog->resize(size);
    // The dialog is not modal, so this returns at once. Each call opens another dialog, which
    // deletes itself when closed.
    dialog->show();
}

void RenderMain::slotDebugSpecies()
{
    QWidget* page = nullptr;
    QDialog* dialog = debugDialog(this, i18n("Debug Species"), QStringLiteral("debugspeciesdialog"), &page);
    QVBoxLayout* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    KGameSpeciesDebug* species = new KGameSpeciesDebug(page);
    layout->addWidget(species);
    species->loadSpecies();
    dialog->show();
}

void RenderMain::slotVertexPointSize()
{
    VN_CHECK_POINTER(vnConfig());
    bool ok = false;
    const unsigned int current = vnConfig()->uintValue(kVertexPointSize, 0);
    // The input is limited to 0 to 500, so the value fits the unsigned setting. After Cancel ok is
    // false and the stored size stays.
    const int size = QInputDialog::getInt(this, i18n("Vertex point size"), i18n("Vertex point size (in pixels)"),
                                          int(current), 0, 500, 1, &ok);
    if (ok)
        vnConfig()->setUIntValue(kVertexPointSize, (unsigned int)size);
}

// Runs for the user's click and also from initKAction, when the stored value is true.
void RenderMain::slotShowVertexPoints(bool on)
{
    VN_CHECK_POINTER(vnConfig());
    vnConfig()->setBoolValue(kShowVertexPoints, on);
}

void RenderMain::slotBackgroundColor()
{
    VN_CHECK_POINTER(vnConfig());
    const QColor current = vnConfig()->colorValue(kBackgroundColor, Qt::black);
    // A cancelled dialog returns an invalid colour, which is not stored.
    const QColor color = QColorDialog::getColor(current, this);
    if (color.isValid())
        vnConfig()->setColorValue(kBackgroundColor, color);
}
