/*
 * Shows the game's chat inside a plain widget: the constructor builds it at once through init or,
 * without a QApplication, puts up a label that a later init replaces.
 */
#include "vngamechatwidget.h"

#include "vngamechat.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

class VnGameChatWidgetPrivate
{
public:
    bool mInitialized = false;
    QVBoxLayout* mLayout = nullptr;
    QLabel* mPlaceholder = nullptr;
};

VnGameChatWidget::VnGameChatWidget(QWidget* parent, const char* name, KGame* game, int msgid)
    : QWidget(parent), d(new VnGameChatWidgetPrivate)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    // The chat is a widget tree of its own; a process without a widget
    // application (a console tool, a test) gets the placeholder.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        init(game, msgid);
    } else {
        d->mPlaceholder = new QLabel(QStringLiteral("This is a (dummy) VnGameChatWidget"), this);
        d->mPlaceholder->resize(d->mPlaceholder->sizeHint());
    }
}

VnGameChatWidget::~VnGameChatWidget()
{
    // The layout, label and chat are children of this widget and go with it; d has no parent.
    delete d;
}

void VnGameChatWidget::init(KGame* game, int msgid)
{
    // Qt refuses a second layout on the same widget, so the chat is built only once.
    if (d->mInitialized)
        return;
    if (msgid == 0)
        msgid = 70;
    delete d->mPlaceholder;
    d->mPlaceholder = nullptr;
    d->mLayout = new QVBoxLayout(this);
    d->mLayout->setContentsMargins(0, 0, 0, 0);
    d->mLayout->setSpacing(-1);
    mChat = new VnGameChat(game, msgid, this);
    d->mLayout->addWidget(mChat, 0);
    d->mInitialized = true;
}
