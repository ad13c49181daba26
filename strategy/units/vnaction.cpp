/*
 * Builds an action either from a config group, whose name becomes the id, or from parts given
 * directly.
 */
#include "vnaction.h"

#include "vnconfigfile.h"
#include "vndebug.h"

VnAction::VnAction(VnConfigFile* config, const QString& group, VnActionPixmaps* data)
    : mId(group), mPixmap(nullptr)
{
    config->setGroup(group);
    const QString pixmapName = config->readEntry(QStringLiteral("Pixmap"), QString());
    // Without data, or without a picture, mPixmap stays null; that is only warned about.
    if (data)
        mPixmap = data->pixmap(pixmapName);
    if (!mPixmap)
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL pixmap" << endl;
    mText = config->readEntry(QStringLiteral("Text"), QString());
}

VnAction::VnAction(const QString& id, QPixmap* pixmap, const QString& text) : mId(id), mPixmap(pixmap), mText(text)
{
}
