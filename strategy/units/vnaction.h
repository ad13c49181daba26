#pragma once
// An action a species offers: an id, a button picture and a tooltip text.
#include <QString>

class QPixmap;
class VnConfigFile;

// Where an action's picture comes from: the species data that owns the
// pictures of its species.
class VnActionPixmaps
{
public:
    virtual ~VnActionPixmaps() = default;
    virtual QPixmap* pixmap(const QString& name) = 0;
};

class VnAction
{
public:
    // Switches config to group and leaves it there; the group names the action.
    VnAction(VnConfigFile* config, const QString& group, VnActionPixmaps* data);
    VnAction(const QString& id, QPixmap* pixmap, const QString& text);

    const QString& id() const { return mId; }
    // Owned by the species data, never by the action.
    QPixmap* pixmap() const { return mPixmap; }
    const QString& text() const { return mText; }

private:
    QString mId;
    QPixmap* mPixmap;
    QString mText;
};
