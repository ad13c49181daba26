/*
 * Builds the panel's input widgets from top to bottom and relays each one's change or click signal
 * to a signal of the panel. Values also come the other way: the slots at the end put a number, a
 * range or an enabled state into the widgets. The frame range and the two hide buttons start out
 * closed and are opened by slotMaxFramesChanged and slotMeshSelected. RenderMain makes the
 * connections and must call setCamera to give the camera widget its camera.
 */
#include "previewconfig.h"

#include "kmyfloatnuminput.h"
#include "vncamerawidget.h"
#include "vnintnuminput.h"
#include "vornamodel.h"

#include <KLocalizedString>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

PreviewConfig::PreviewConfig(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* topLayout = new QVBoxLayout(this);
    topLayout->setContentsMargins(0, 0, 0, 0);

    mFovY = new KMyFloatNumInput(this);
    mFovY->setRange(0.0f, 180.0f, 1.0f, false);
    mFovY->setLabel(i18n("FovY"));
    topLayout->addWidget(mFovY);
    connect(mFovY, &KMyFloatNumInput::valueChanged, this, &PreviewConfig::signalFovYChanged);

    mFrame = new VnIntNumInput(this);
    mFrame->setLabel(i18n("Frame"));
    // Only frame 0 can be chosen until slotMaxFramesChanged sets a wider range.
    mFrame->setRange(0, 0, 1, true);
    topLayout->addWidget(mFrame);
    connect(mFrame, &VnIntNumInput::signalValueChanged, this, &PreviewConfig::signalFrameChanged);

    mLOD = new VnIntNumInput(this);
    mLOD->setLabel(i18n("LOD"));
    // Levels count from 0, so the last one is the count less one: 5 levels give 0 to 4.
    mLOD->setRange(0, int(VornaModel::lodCount()) - 1, 1, true);
    topLayout->addWidget(mLOD);
    connect(mLOD, &VnIntNumInput::signalValueChanged, this, &PreviewConfig::signalLODChanged);

    QWidget* hideBox = new QWidget(this);
    QHBoxLayout* hideLayout = new QHBoxLayout(hideBox);
    hideLayout->setContentsMargins(0, 0, 0, 0);
    mHideMesh = new QPushButton(i18n("Hide"), hideBox);
    // No mesh is selected yet, so this button and "Hide others" wait for slotMeshSelected. "UnHide
    // all" needs no selection and stays enabled.
    mHideMesh->setEnabled(false);
    mHideOthers = new QPushButton(i18n("Hide others"), hideBox);
    mHideOthers->setEnabled(false);
    mUnHideAll = new QPushButton(i18n("UnHide all"), hideBox);
    hideLayout->addWidget(mHideMesh);
    hideLayout->addWidget(mHideOthers);
    hideLayout->addWidget(mUnHideAll);
    topLayout->addWidget(hideBox);
    connect(mHideMesh, &QPushButton::clicked, this, &PreviewConfig::signalHideMesh);
    connect(mHideOthers, &QPushButton::clicked, this, &PreviewConfig::signalHideOthers);
    connect(mUnHideAll, &QPushButton::clicked, this, &PreviewConfig::signalUnHideAll);

    QWidget* placementBox = new QWidget(this);
    QHBoxLayout* placementLayout = new QHBoxLayout(placementBox);
    placementLayout->setContentsMargins(0, 0, 0, 0);
    mPlacementPreview = new QCheckBox(i18n("Show placement preview"), placementBox);
    mDisallowPlacement = new QCheckBox(i18n("Disallow placement"), placementBox);
    placementLayout->addWidget(mPlacementPreview);
    placementLayout->addWidget(mDisallowPlacement);
    topLayout->addWidget(placementBox);
    connect(mPlacementPreview, &QCheckBox::toggled, this, &PreviewConfig::signalPlacementPreviewChanged);
    connect(mDisallowPlacement, &QCheckBox::toggled, this, &PreviewConfig::signalDisallowPlacementChanged);

    mWireFrame = new QCheckBox(i18n("Show wireframe"), this);
    topLayout->addWidget(mWireFrame);
    connect(mWireFrame, &QCheckBox::toggled, this, &PreviewConfig::signalWireFrameChanged);

    mConstruction = new QCheckBox(i18n("Show construction"), this);
    topLayout->addWidget(mConstruction);
    connect(mConstruction, &QCheckBox::toggled, this, &PreviewConfig::signalConstructionChanged);

    mCameraWidget = new VnCameraWidget(this, "vncamerawidget");
    mCameraWidget->setObjectName(QStringLiteral("vncamerawidget"));
    topLayout->addWidget(mCameraWidget);
    mCameraWidget->show();

    // The stretch takes up the spare height, which keeps the controls together at the top and the
    // reset button at the bottom.
    topLayout->addStretch(1);
    topLayout->addSpacing(10);
    QPushButton* reset = new QPushButton(i18n("Reset Defaults"), this);
    topLayout->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, &PreviewConfig::signalResetDefaults);
}

PreviewConfig::~PreviewConfig() = default;

void PreviewConfig::setCamera(VnCamera* camera)
{
    mCameraWidget->setCamera(camera);
}

void PreviewConfig::slotCameraChanged()
{
    mCameraWidget->slotUpdateFromCamera();
}

// A negative number means that no mesh is selected; mesh 0 is a valid selection and enables both
// buttons.
void PreviewConfig::slotMeshSelected(int mesh)
{
    const bool on = mesh >= 0;
    mHideMesh->setEnabled(on);
    mHideOthers->setEnabled(on);
}

void PreviewConfig::slotFovYChanged(float f)
{
    mFovY->setValue(f);
}

void PreviewConfig::slotFrameChanged(int f)
{
    mFrame->setValue(f);
}

void PreviewConfig::slotLODChanged(int l)
{
    mLOD->setValue(l);
}

// The number is the highest frame that can be chosen, not a count: 7 gives 0 to 7. A negative one
// is raised to 0, so the range cannot turn upside down.
void PreviewConfig::slotMaxFramesChanged(int max)
{
    mFrame->setRange(0, std::max(0, max), 1, true);
}
