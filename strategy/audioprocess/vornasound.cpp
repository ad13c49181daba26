/*
 * Keeps playable sounds in two separate tables, by name and by number, and starts them on request.
 * Registration loads a file at once and stores only an object that loaded, so playing is a
 * look-up, a check and a start. The on/off switch and the random generator belong to the parent
 * VornaAudio; without a parent nothing plays.
 */
#include "vornasound.h"

#include "vndebug.h"
#include "vnplayobject.h"
#include "vornaaudio.h"

#include <QHash>

class VornaSound::VornaSoundPrivate
{
public:
    VornaAudio* mParent = nullptr;
    QMap<QString, QList<VnPlayObject*>> mByName;
    QHash<int, VnPlayObject*> mById;
};

VornaSound::VornaSound(VornaAudio* parent)
{
    d = new VornaSoundPrivate;
    d->mParent = parent;
}

VornaSound::~VornaSound()
{
    // No object stands in both tables, since each registration creates its own, so nothing is
    // deleted twice.
    for (const QList<VnPlayObject*>& list : qAsConst(d->mByName))
        qDeleteAll(list);
    qDeleteAll(d->mById);
    delete d;
}

VornaAudio* VornaSound::audio() const
{
    return d->mParent;
}

QList<VnPlayObject*> VornaSound::soundsByName(const QString& name) const
{
    return d->mByName.value(name);
}

VnPlayObject* VornaSound::soundById(int id) const
{
    return d->mById.value(id);
}

void VornaSound::setSound(bool on)
{
    if (d->mParent)
        d->mParent->setSound(on);
}

bool VornaSound::sound() const
{
    return d->mParent && d->mParent->sound();
}

void VornaSound::addEventSound(const QString& name, const QString& file)
{
    if (file.isEmpty()) {
        vnWarning(200) << "cannot add empty filename for event " << name << endl;
        return;
    }
    // Creates the entry even if the file then fails to load; playSound treats such an empty list
    // like an unknown name.
    QList<VnPlayObject*>& list = d->mByName[name];
    for (VnPlayObject* p : qAsConst(list)) {
        if (p->file == file)
            return;
    }
    auto* p = new VnPlayObject(this, file);
    p->reload();
    if (p->isNull()) {
        vnWarning(200) << "NULL sound " << file << " for " << name << endl;
        delete p;
        return;
    }
    list.append(p);
}

void VornaSound::addEventSound(int id, const QString& file)
{
    // Tested before the file name, so a repeated id returns without a warning or a second load.
    if (d->mById.contains(id))
        return;
    if (file.isEmpty()) {
        vnWarning(200) << "cannot add empty filename for event " << id << endl;
        return;
    }
    auto* p = new VnPlayObject(this, file);
    p->reload();
    if (p->isNull()) {
        vnWarning(200) << "NULL sound " << file << " for " << id << endl;
        delete p;
        return;
    }
    d->mById.insert(id, p);
}

void VornaSound::playSound(const QString& name)
{
    if (!sound())
        return;
    const QList<VnPlayObject*>& list = d->mByName[name];
    if (list.isEmpty()) {
        vnWarning(200) << "empty list for " << name << endl;
        return;
    }
    // sound() was true, so mParent is set here. The bound is exclusive: three files give index 0,
    // 1 or 2.
    VnPlayObject* p = list.at(int(d->mParent->random().bounded(quint32(list.count()))));
    if (!p->isNull())
        p->playFromBeginning();
}

void VornaSound::playSound(int id)
{
    if (!sound())
        return;
    VnPlayObject* p = d->mById.value(id);
    if (p && !p->isNull())
        p->playFromBeginning();
}
