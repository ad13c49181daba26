/*
 * Edits the rendering settings: a preset combo on top, and a details section, hidden at first,
 * with the single values. Choosing a preset overwrites the details through setRenderingSpeed(),
 * yet editing a detail leaves the preset as it is, so load() must apply the preset first and the
 * stored details after it. The combos hold positions, which small pairs of setters and getters
 * translate to GL constants or detail values. Only apply() writes to the config; it also compares
 * old and new texture settings to decide whether textures must be reloaded or their parameters
 * reset.
 */
#include "openGLoptions.h"

#include "vn3dtools.h"
#include "vnconfigentry.h"
#include "vndebug.h"
#include "vngroundrenderer.h"
#include "vnintnuminput.h"
#include "vnprompt.h"
#include "vornaconfig.h"
#include "vornamodeltextures.h"
#include "vornatexturearray.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <GL/gl.h>

namespace {

// Used by the Default button, and by apply() when the typed text isn't a number.
const double defaultDepthWorkaround = 0.00390625;
// Must stay in the order of the items in the mipmap filter combo, since the combo index is used
// directly as the index into this table.
const int mipmapFilters[] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                             GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};

QString groundRendererName(int type)
{
    return VnGroundRenderer::rendererName(type);
}

} // namespace

OpenGLOptions::OpenGLOptions(QWidget* parent) : QWidget(parent)
{
    VornaConfig* config = vnConfig();
    // Registers the entry by name with 0 as its initial value. The hasKey() check keeps a second
    // instance of this page from adding it again.
    if (config && !config->hasKey(QStringLiteral("RenderingSpeed")))
        config->addDynamicEntry(new VnConfigIntEntry(config, QStringLiteral("RenderingSpeed"), 0));

    QVBoxLayout* layout = new QVBoxLayout(this);
    mRenderingSpeed = new QComboBox(this);
    mRenderingSpeed->setObjectName(QStringLiteral("renderingSpeed"));
    mRenderingSpeed->addItems({i18n("Defaults"), i18n("Highest quality"),
                               i18n("Lowest quality (e.g. for software rendering)")});
    addRow(this, layout, i18n("Rendering speed/quality"), mRenderingSpeed);
    // activated fires when the user picks an entry, not on setCurrentIndex(). That lets
    // setRenderingSpeed() set this combo without calling itself again, and lets load() select a
    // preset without a second pass over the details.
    connect(mRenderingSpeed, QOverload<int>::of(&QComboBox::activated), this,
            &OpenGLOptions::slotRenderingSpeedChanged);

    mAlignSelectionBoxes = new QCheckBox(i18n("Align unit selection boxes to camera"), this);
    mAlignSelectionBoxes->setObjectName(QStringLiteral("alignSelectionBoxes"));
    layout->addWidget(mAlignSelectionBoxes);

    QWidget* workaround = new QWidget(this);
    QVBoxLayout* workaroundLayout = new QVBoxLayout(workaround);
    workaroundLayout->setContentsMargins(0, 0, 0, 0);
    mEnableATIDepthWorkaround = new QCheckBox(i18n("Enable ATI depth workaround"), workaround);
    mEnableATIDepthWorkaround->setObjectName(QStringLiteral("enableATIDepthWorkaround"));
    mEnableATIDepthWorkaround->setToolTip(
        i18n("Use this if you own a ATI card and you have <em>extreme</em> problems at selecting units"));
    workaroundLayout->addWidget(mEnableATIDepthWorkaround);
    QHBoxLayout* valueRow = new QHBoxLayout();
    valueRow->addWidget(new QLabel(i18n("Value: "), workaround));
    mATIDepthWorkaroundValue = new QLineEdit(workaround);
    mATIDepthWorkaroundValue->setObjectName(QStringLiteral("atiDepthWorkaroundValue"));
    valueRow->addWidget(mATIDepthWorkaroundValue);
    QPushButton* valueDefault = new QPushButton(i18n("Default"), workaround);
    valueDefault->setObjectName(QStringLiteral("atiDepthWorkaroundDefault"));
    valueRow->addWidget(valueDefault);
    workaroundLayout->addLayout(valueRow);
    layout->addWidget(workaround);
    // toggled also fires when code changes the state, so the value field follows the box in load()
    // as well as on a click.
    connect(mEnableATIDepthWorkaround, &QCheckBox::toggled, this, &OpenGLOptions::slotEnableATIDepthWorkaround);
    connect(valueDefault, &QPushButton::clicked, this, &OpenGLOptions::slotATIDepthWorkaroundDefaultValue);

    mShowDetails = new QPushButton(i18n("Show &Details"), this);
    mShowDetails->setObjectName(QStringLiteral("showDetails"));
    mShowDetails->setCheckable(true);
    layout->addWidget(mShowDetails);
    connect(mShowDetails, &QPushButton::toggled, this, &OpenGLOptions::slotShowDetails);

    // The details share one parent widget so that a single setVisible() shows or hides them all.
    mDetails = new QWidget(this);
    mDetails->setObjectName(QStringLiteral("details"));
    QVBoxLayout* details = new QVBoxLayout(mDetails);
    layout->addWidget(mDetails);
    mUpdateInterval = new VnIntNumInput(mDetails);
    mUpdateInterval->setObjectName(QStringLiteral("updateInterval"));
    mUpdateInterval->setRange(1, 100, 1, true);
    mUpdateInterval->setValue(20);
    mUpdateInterval->setLabel(i18n("Update interval (low values hurt performance)"));
    mUpdateInterval->setToolTip(
        i18n("The update interval specifies after how many milli seconds the scene gets re-rendered and therefore "
             "directly influence the frames per seconds. But low values prevent vorna from doing other important "
             "tasks and therefore you might end up in a game that takes several seconds until your units react to "
             "your commands! 20ms are usually a good value."));
    details->addWidget(mUpdateInterval);
    mModelTexturesMipmaps = new QCheckBox(i18n("Use mipmaps for model textures"), mDetails);
    mModelTexturesMipmaps->setObjectName(QStringLiteral("modelTexturesMipmaps"));
    mModelTexturesMipmaps->setToolTip(i18n("With mipmapping disabled units often look ugly - but it consumes less "
                                           "memory and therefore might improve rendering speed."));
    details->addWidget(mModelTexturesMipmaps);
    // Shared by the magnification and minification combos. GL_LINEAR must stay at position 1,
    // because their setters and getters test for that index.
    const QStringList filters = {i18n("Use GL_NEAREST (fastest)"), i18n("Use GL_LINEAR (best quality)")};
    mMagnificationFilter = new QComboBox(mDetails);
    mMagnificationFilter->setObjectName(QStringLiteral("magnificationFilter"));
    mMagnificationFilter->addItems(filters);
    mMagnificationFilter->setToolTip(
        i18n("This selects which filter method is used when the textures need to be displayed at a bigger size "
             "than they are stored at. This applies to all textures."));
    addRow(mDetails, details, i18n("Texture Magnification Filter"), mMagnificationFilter);
    mMinificationFilter = new QComboBox(mDetails);
    mMinificationFilter->setObjectName(QStringLiteral("minificationFilter"));
    mMinificationFilter->addItems(filters);
    mMinificationFilter->setToolTip(
        i18n("This selects which filter method is used when the textures need to be displayed at a smaller size "
             "than they are stored at. This applies to not-mipmapped textures only."));
    addRow(mDetails, details, i18n("Texture Minification Filter"), mMinificationFilter);
    mMipmapMinificationFilter = new QComboBox(mDetails);
    mMipmapMinificationFilter->setObjectName(QStringLiteral("mipmapMinificationFilter"));
    mMipmapMinificationFilter->addItems({i18n("Use GL_NEAREST (fastest)"), i18n("Use GL_LINEAR"),
                                         i18n("Use GL_NEAREST_MIPMAP_NEAREST"), i18n("Use GL_NEAREST_MIPMAP_LINEAR"),
                                         i18n("Use GL_LINEAR_MIPMAP_NEAREST"),
                                         i18n("Use GL_LINEAR_MIPMAP_LINEAR (best quality)")});
    mMipmapMinificationFilter->setToolTip(
        i18n("This selects which filter method is used when the textures need to be displayed at a smaller size "
             "than they are stored at. This applies to mipmapped textures (i.e. model textures) only.\nNote: The "
             "speed GL_*_MIPMAP_* will probably be noticebly slower, but it's quality is way better!"));
    addRow(mDetails, details, i18n("Texture Mipmap Minification Filter"), mMipmapMinificationFilter);
    mEnableLight = new QCheckBox(i18n("Enable light"), mDetails);
    mEnableLight->setObjectName(QStringLiteral("enableLight"));
    details->addWidget(mEnableLight);
    mEnableMaterials = new QCheckBox(i18n("Use materials"), mDetails);
    mEnableMaterials->setObjectName(QStringLiteral("enableMaterials"));
    mEnableMaterials->setToolTip(i18n("Materials influence the way in which models (like units) are lighted. You "
                                      "can disable them to gain some performance."));
    details->addWidget(mEnableMaterials);
    mGroundRenderer = new QComboBox(mDetails);
    mGroundRenderer->setObjectName(QStringLiteral("groundRenderer"));
    // The ids are added in ascending order from 0, so the combo position equals the renderer id;
    // load() and apply() pass the index on without any mapping.
    for (int id = 0; id <= 1; id++)
        mGroundRenderer->addItem(groundRendererName(id));
    mGroundRenderer->setCurrentIndex(0);
    addRow(mDetails, details, i18n("Ground rendering method"), mGroundRenderer);
    mUseLOD = new QCheckBox(i18n("Use level of detail"), mDetails);
    mUseLOD->setObjectName(QStringLiteral("useLOD"));
    details->addWidget(mUseLOD);
    QWidget* lodRow = new QWidget(mDetails);
    lodRow->setObjectName(QStringLiteral("defaultLODRow"));
    QHBoxLayout* lodLayout = new QHBoxLayout(lodRow);
    lodLayout->setContentsMargins(0, 0, 0, 0);
    lodLayout->addWidget(new QLabel(i18n("Default level of detail"), lodRow));
    mDefaultLOD = new QComboBox(lodRow);
    mDefaultLOD->setObjectName(QStringLiteral("defaultLOD"));
    mDefaultLOD->addItems({i18n("All details (default)"), i18n("Lowest details")});
    mDefaultLOD->setCurrentIndex(0);
    lodLayout->addWidget(mDefaultLOD);
    details->addWidget(lodRow);
    // The level of detail can be chosen only while its use is switched on; the label is in the
    // same row and is greyed out with it.
    connect(mUseLOD, &QCheckBox::toggled, lodRow, &QWidget::setEnabled);

    // The slots are called directly because setChecked(false) on a box or button that is already
    // off emits no toggled signal. Without these calls the value field would stay enabled and the
    // details visible.
    slotATIDepthWorkaroundDefaultValue();
    mEnableATIDepthWorkaround->setChecked(false);
    slotEnableATIDepthWorkaround(false);
    mShowDetails->setChecked(false);
    slotShowDetails(false);
}

// Translates a combo position into the preset value kept in the config, so the two numberings need
// not agree. Any other index, such as -1 for no selection, is logged and gives Defaults.
int OpenGLOptions::indexToRenderingSpeed(int index)
{
    switch (index) {
    case 0: return Defaults;
    case 1: return HighestQuality;
    case 2: return LowestQuality;
    default:
        VN_WARNING(210) << "invalid index: " << index << endl;
        return Defaults;
    }
}

// Reverse of indexToRenderingSpeed(); the cases of both must match the order of the items added in
// the constructor. An unknown value is logged and selects the first entry.
int OpenGLOptions::renderingSpeedToIndex(int speed)
{
    switch (speed) {
    case Defaults: return 0;
    case HighestQuality: return 1;
    case LowestQuality: return 2;
    default:
        VN_WARNING(210) << "invalid value: " << speed << endl;
        return 0;
    }
}

// Overwrites the details with the values of a preset, but leaves the selection box alignment and
// the depth workaround alone. An unknown speed is treated as Defaults.
void OpenGLOptions::setRenderingSpeed(int speed)
{
    int s = speed;
    if (s != Defaults && s != HighestQuality && s != LowestQuality) {
        VN_WARNING(210) << "invalid value: " << speed << endl;
        s = Defaults;
    }
    // Just the lowest preset has values of its own; Defaults and HighestQuality set the same
    // details and differ only in the combo entry. For LowestQuality the result is no mipmaps,
    // GL_NEAREST in all three filters, no light, ground renderer 1 and a level of detail of 5000.
    const bool lowest = s == LowestQuality;
    setUpdateInterval(20);
    mModelTexturesMipmaps->setChecked(!lowest);
    setMagnificationFilter(lowest ? GL_NEAREST : GL_LINEAR);
    setMinificationFilter(lowest ? GL_NEAREST : GL_LINEAR);
    setMipmapMinificationFilter(lowest ? GL_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
    mEnableLight->setChecked(!lowest);
    mEnableMaterials->setChecked(false);
    mGroundRenderer->setCurrentIndex(lowest ? 1 : 0);
    setUseLOD(true);
    setDefaultLOD(lowest ? 5000 : 0);
    // Gets the unchecked speed, but for an unknown one renderingSpeedToIndex() returns 0, the
    // Defaults entry, which agrees with the values set above.
    mRenderingSpeed->setCurrentIndex(renderingSpeedToIndex(speed));
}

int OpenGLOptions::renderingSpeed() const
{
    return indexToRenderingSpeed(mRenderingSpeed->currentIndex());
}

void OpenGLOptions::load()
{
    VornaConfig* c = vnConfig();
    // Has to come first: it overwrites the details with the preset's values, and the calls below
    // then replace them with the stored ones. Placed later, it would discard what the user had
    // adjusted by hand.
    setRenderingSpeed(c->intValue(QStringLiteral("RenderingSpeed"), Defaults));
    setUpdateInterval(int(c->glUpdateInterval()));
    mModelTexturesMipmaps->setChecked(c->modelTexturesMipmaps());
    setMagnificationFilter(c->magnificationFilter());
    setMinificationFilter(c->minificationFilter());
    setMipmapMinificationFilter(c->mipmapMinificationFilter());
    setAlignSelectionBoxes(c->alignSelectionBoxes());
    mEnableLight->setChecked(c->useLight());
    mEnableMaterials->setChecked(c->useMaterials());
    mGroundRenderer->setCurrentIndex(int(c->uintValue(QStringLiteral("GroundRenderer"), 0)));
    setUseLOD(c->useLOD());
    setDefaultLOD(c->uintValue(QStringLiteral("DefaultLOD"), 0));
    mEnableATIDepthWorkaround->setChecked(c->boolValue(QStringLiteral("EnableATIDepthWorkaround"), false));
    mATIDepthWorkaroundValue->setText(
        QString::number(c->doubleValue(QStringLiteral("ATIDepthWorkaroundValue"), 0.0), 'g', 6));
}

// Stores the widgets' values in the config and passes on those that need an action. Texture
// settings are compared with the config first, because reloading or resetting textures is costly
// and is wanted only after a change.
void OpenGLOptions::apply()
{
    VornaConfig* c = vnConfig();
    c->setIntValue(QStringLiteral("RenderingSpeed"), renderingSpeed());
    // The guard keeps a negative number from turning into a huge interval in the unsigned
    // conversion.
    c->setGLUpdateInterval(unsigned(qMax(0, mUpdateInterval->value())));
    bool reloadTextures = false;
    bool resetTexParameter = false;
    if (c->modelTexturesMipmaps() != mModelTexturesMipmaps->isChecked()) {
        c->setModelTexturesMipmaps(mModelTexturesMipmaps->isChecked());
        reloadTextures = true;
    }
    if (c->magnificationFilter() != magnificationFilter()) {
        c->setMagnificationFilter(magnificationFilter());
        resetTexParameter = true;
    }
    if (c->minificationFilter() != minificationFilter()) {
        c->setMinificationFilter(minificationFilter());
        resetTexParameter = true;
    }
    if (c->mipmapMinificationFilter() != mipmapMinificationFilter()) {
        c->setMipmapMinificationFilter(mipmapMinificationFilter());
        // The setter above has already stored the new mipmap choice, so this asks whether mipmaps
        // are on from now on. Without them this filter has no effect on the model textures, and a
        // change to it alone needs no reset.
        if (c->modelTexturesMipmaps())
            resetTexParameter = true;
    }
    // Asked after the texture settings are stored. If the user declines, the new mipmap choice
    // stays in the config, but the loaded textures are left as they are.
    if (reloadTextures) {
        const int answer = VnPrompt::questionYesNo(
            this, i18n("You need to reload the model textures to see your changes. Do you want to reload now (takes "
                       "some time)?"));
        if (answer == KMessageBox::Yes && VornaModelTextures::modelTextures())
            VornaModelTextures::modelTextures()->reloadTextures();
    }
    // Done once for all three filters, and after any reload.
    if (resetTexParameter)
        VornaTextureArray::resetAllTexParameter();
    const int renderer = mGroundRenderer->currentIndex();
    // An index of -1, meaning no selection, is stored as 0; converted directly it would become
    // 4294967295.
    c->setUIntValue(QStringLiteral("GroundRenderer"), unsigned(qMax(0, renderer)));
    // Sent on every apply, whether or not the renderer has changed.
    emit signalGroundRendererChanged(renderer);
    c->setAlignSelectionBoxes(mAlignSelectionBoxes->isChecked());
    c->setUseLight(mEnableLight->isChecked());
    c->setUseMaterials(mEnableMaterials->isChecked());
    c->setUseLOD(mUseLOD->isChecked());
    c->setUIntValue(QStringLiteral("DefaultLOD"), defaultLOD());
    c->setBoolValue(QStringLiteral("EnableATIDepthWorkaround"), mEnableATIDepthWorkaround->isChecked());
    // The typed value is stored just while the workaround is on; switching it off leaves the last
    // stored value in the config.
    if (mEnableATIDepthWorkaround->isChecked()) {
        bool ok = false;
        double value = mATIDepthWorkaroundValue->text().toDouble(&ok);
        if (!ok)
            value = defaultDepthWorkaround;
        c->setDoubleValue(QStringLiteral("ATIDepthWorkaroundValue"), value);
        Vn3dTools::enableReadDepthBufferWorkaround(float(value));
    } else {
        Vn3dTools::disableReadDepthBufferWorkaround();
    }
}

void OpenGLOptions::setDefaults()
{
    mRenderingSpeed->setCurrentIndex(0);
    // Called directly because setCurrentIndex() doesn't emit activated. The calls below set the
    // same values again, apart from the selection box alignment, which no preset covers; a new
    // default therefore has to be entered here and in setRenderingSpeed().
    slotRenderingSpeedChanged(0);
    setUpdateInterval(20);
    mModelTexturesMipmaps->setChecked(true);
    setMagnificationFilter(GL_LINEAR);
    setMinificationFilter(GL_LINEAR);
    setMipmapMinificationFilter(GL_LINEAR_MIPMAP_NEAREST);
    setAlignSelectionBoxes(true);
    mEnableLight->setChecked(true);
    mEnableMaterials->setChecked(false);
    mGroundRenderer->setCurrentIndex(0);
    setUseLOD(true);
    setDefaultLOD(0);
}

void OpenGLOptions::slotRenderingSpeedChanged(int index)
{
    setRenderingSpeed(indexToRenderingSpeed(index));
}

// Affects the value field alone. The Default button stays usable and can fill in the field while
// it is disabled.
void OpenGLOptions::slotEnableATIDepthWorkaround(bool enable)
{
    mATIDepthWorkaroundValue->setEnabled(enable);
}

void OpenGLOptions::slotATIDepthWorkaroundDefaultValue()
{
    // Six significant digits are enough to show the constant in full: the text reads 0.00390625.
    // load() uses the same format.
    mATIDepthWorkaroundValue->setText(QString::number(defaultDepthWorkaround, 'g', 6));
}

void OpenGLOptions::slotShowDetails(bool show)
{
    mDetails->setVisible(show);
}

void OpenGLOptions::setUpdateInterval(int ms)
{
    mUpdateInterval->setValue(ms);
}

// Every value except GL_LINEAR selects GL_NEAREST. An unexpected value from the config is thus
// shown as GL_NEAREST, and the next apply() sees a difference and stores GL_NEAREST.
void OpenGLOptions::setMagnificationFilter(int f)
{
    mMagnificationFilter->setCurrentIndex(f == GL_LINEAR ? 1 : 0);
}

int OpenGLOptions::magnificationFilter() const
{
    return mMagnificationFilter->currentIndex() == 1 ? GL_LINEAR : GL_NEAREST;
}

// Same two positions as for magnification; the filters that use mipmaps have a combo of their own.
void OpenGLOptions::setMinificationFilter(int f)
{
    mMinificationFilter->setCurrentIndex(f == GL_LINEAR ? 1 : 0);
}

int OpenGLOptions::minificationFilter() const
{
    return mMinificationFilter->currentIndex() == 1 ? GL_LINEAR : GL_NEAREST;
}

// Searches the table for the constant and takes its position: GL_LINEAR_MIPMAP_NEAREST selects
// index 4. A value that isn't in the table selects index 2, GL_NEAREST_MIPMAP_NEAREST.
void OpenGLOptions::setMipmapMinificationFilter(int f)
{
    int index = 2;
    for (int i = 0; i < 6; i++) {
        if (mipmapFilters[i] == f)
            index = i;
    }
    mMipmapMinificationFilter->setCurrentIndex(index);
}

int OpenGLOptions::mipmapMinificationFilter() const
{
    const int index = mMipmapMinificationFilter->currentIndex();
    // The range check covers -1, which the combo reports without a selection, and falls back to
    // the same filter as the setter.
    return index >= 0 && index < 6 ? mipmapFilters[index] : GL_NEAREST_MIPMAP_NEAREST;
}

void OpenGLOptions::setAlignSelectionBoxes(bool align)
{
    mAlignSelectionBoxes->setChecked(align);
}

void OpenGLOptions::setUseLOD(bool use)
{
    mUseLOD->setChecked(use);
}

bool OpenGLOptions::useLOD() const
{
    return mUseLOD->isChecked();
}

// The combo knows two levels, so every value except 0 counts as lowest details. A stored 3 selects
// index 1, and the next apply() writes 5000 in its place.
void OpenGLOptions::setDefaultLOD(unsigned int lod)
{
    mDefaultLOD->setCurrentIndex(lod == 0 ? 0 : 1);
}

// Must return the same numbers as the presets in setRenderingSpeed() use, 0 and 5000.
unsigned int OpenGLOptions::defaultLOD() const
{
    return mDefaultLOD->currentIndex() == 1 ? 5000 : 0;
}
