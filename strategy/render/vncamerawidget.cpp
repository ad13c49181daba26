/*
 * Keeps a list of camera pages and shows as tabs those that fit the current camera. setCamera()
 * sorts the pages by the camera type they need, hands them the camera and reloads them. When a
 * page announces a change, slotUpdateFromCamera() reloads the other pages, so that all tabs show
 * the same camera state.
 */
#include "vncamerawidget.h"

#include "vncamera.h"
#include "vndebug.h"
#include "vngamecamerawidget.h"
#include "vnglucamerawidget.h"
#include "vnorbitercamerawidget.h"
#include "vnplaincamerawidget.h"

#include <KLocalizedString>
#include <QHash>
#include <QList>
#include <QTabWidget>
#include <QVBoxLayout>

class VnCameraWidget::VnCameraWidgetPrivate
{
public:
    QTabWidget* mTabWidget = nullptr;
    QList<VnCameraConfigWidgetBase*> mPages;
    // Titles are stored apart from the tabs because a page loses its tab, and the tab's text, when
    // the camera does not suit it.
    QHash<VnCameraConfigWidgetBase*, QString> mTitles;
    VnCamera* mCamera = nullptr;
};

VnCameraWidget::VnCameraWidget(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    // Must exist before the first addConfigWidget() call, which stores into it.
    d = new VnCameraWidgetPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mTabWidget = new QTabWidget(this);
    d->mTabWidget->setObjectName(QStringLiteral("cameratabwidget"));
    layout->addWidget(d->mTabWidget);
    addConfigWidget(i18n("Orbiter camera"), new VnOrbiterCameraWidget(d->mTabWidget, "orbitercamera"));
    addConfigWidget(i18n("Game camera"), new VnGameCameraWidget(d->mTabWidget, "gamecamera"));
    addConfigWidget(i18n("translate/rotate camera"), new VnPlainCameraWidget(d->mTabWidget, "plaincamera"));
    addConfigWidget(i18n("gluLookAt camera"), new VnGLUCameraWidget(d->mTabWidget, "glulookatcamera"));
}

VnCameraWidget::~VnCameraWidget()
{
    // Only the list is emptied; the pages are child widgets and are deleted by Qt with their
    // parent.
    d->mPages.clear();
    delete d;
}

QTabWidget* VnCameraWidget::tabWidget() const
{
    return d->mTabWidget;
}

VnCamera* VnCameraWidget::camera() const
{
    return d->mCamera;
}

void VnCameraWidget::addConfigWidget(const QString& title, VnCameraConfigWidgetBase* c)
{
    VN_CHECK_POINTER(c);
    d->mPages.append(c);
    d->mTitles.insert(c, title);
    c->setCamera(d->mCamera);
    connect(c, &VnCameraConfigWidgetBase::signalCameraChanged, this, &VnCameraWidget::slotUpdateFromCamera);
    if (d->mCamera) {
        d->mTabWidget->addTab(c, title);
        c->updateFromCamera();
    } else {
        // The page is already a child of the tab widget but has no tab yet, so it must not show up
        // on top of it.
        c->hide();
    }
}

void VnCameraWidget::setCamera(VnCamera* camera)
{
    d->mCamera = camera;
    // Without a camera the type is -1, which differs from the 1 the game page needs, so that page
    // loses its tab. Pages that need type 0 keep theirs.
    const int type = camera ? camera->cameraType() : -1;
    for (VnCameraConfigWidgetBase* page : qAsConst(d->mPages)) {
        const int index = d->mTabWidget->indexOf(page);
        // Every page is taken out and the fitting ones are appended again, which keeps the tabs in
        // the order of mPages. removeTab() does not delete the page.
        if (index >= 0)
            d->mTabWidget->removeTab(index);
        page->hide();
        if (page->needCameraType() != 0 && page->needCameraType() != type) {
            // Clearing the pointer makes slotUpdateFromCamera() pass over this page and leaves it
            // no old camera to write to.
            page->setCamera(nullptr);
            continue;
        }
        d->mTabWidget->addTab(page, d->mTitles.value(page));
        page->setCamera(camera);
        page->show();
    }
    slotUpdateFromCamera();
}

void VnCameraWidget::slotUpdateFromCamera()
{
    for (VnCameraConfigWidgetBase* page : qAsConst(d->mPages)) {
        // A page that is announcing its own change is left out: reloading it would overwrite the
        // fields the user is working in.
        if (page->camera() && !page->isUpdating())
            page->updateFromCamera();
    }
}
