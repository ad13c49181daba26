#pragma once
// A network property holding a list, on the game library's property base.
// Changes follow the property's policy: a local property changes at once; a
// clean one sends the change and applies it when the message comes back; a
// dirty one sends it and applies it at once. A change that cannot be sent
// (no game to send through) is applied locally, as the library's own
// properties do. The stream form is the number of values, then each value.
#include "vnstream.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <kgame/kgamemessage.h>
#include <kgame/kgameproperty.h>
#include <kgame/kgamepropertyhandler.h>

template <class type>
class KGamePropertyList : public QList<type>, public KGamePropertyBase
{
public:
    KGamePropertyList() = default;
    KGamePropertyList(int id, KGamePropertyHandler* owner) : KGamePropertyBase(id, owner) {}
    KGamePropertyList(const KGamePropertyList&) = delete;
    KGamePropertyList& operator=(const KGamePropertyList&) = delete;

    void append(const type& value)
    {
        change(CmdAppend, [&](QDataStream& s) { s << value; }, [&] { QList<type>::append(value); });
    }

    void insert(int index, const type& value)
    {
        change(CmdInsert, [&](QDataStream& s) { s << qint32(index) << value; },
               [&] { QList<type>::insert(index, value); });
    }

    void removeAt(int index)
    {
        change(CmdRemove, [&](QDataStream& s) { s << qint32(index); }, [&] { removeLocal(index); });
    }

    void clear()
    {
        change(CmdClear, [](QDataStream&) {}, [&] { QList<type>::clear(); });
    }

    void load(QDataStream& s) override
    {
        QList<type>::clear();
        quint32 count = 0;
        s >> count;
        // The count comes from a peer or a file: stop where the data ends.
        for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
            type value;
            s >> value;
            if (s.status() == QDataStream::Ok)
                QList<type>::append(value);
        }
        setDirty(false);
        if (isEmittingSignal())
            emitSignal();
    }

    void save(QDataStream& s) override
    {
        s << quint32(QList<type>::count());
        for (const type& value : qAsConst(*this))
            s << value;
    }

    void command(QDataStream& s, int cmd, bool isSender = false) override
    {
        KGamePropertyBase::command(s, cmd, isSender);
        switch (cmd) {
        case CmdAppend: {
            type value;
            s >> value;
            QList<type>::append(value);
            break;
        }
        case CmdInsert: {
            qint32 index = 0;
            type value;
            s >> index >> value;
            QList<type>::insert(qBound(0, int(index), QList<type>::count()), value);
            break;
        }
        case CmdRemove: {
            qint32 index = 0;
            s >> index;
            removeLocal(index);
            break;
        }
        case CmdClear:
            QList<type>::clear();
            break;
        default:
            return;
        }
        if (isEmittingSignal())
            emitSignal();
    }

private:
    void removeLocal(int index)
    {
        if (index >= 0 && index < QList<type>::count())
            QList<type>::removeAt(index);
    }

    // The command's arguments are written only for a change that is sent:
    // a local list (every unit's waypoints) changes without a stream.
    template <class Write, class Apply>
    void change(int cmd, Write write, Apply apply)
    {
        if (isLocked())
            return;
        bool sent = false;
        if (policy() == PolicyClean || policy() == PolicyDirty) {
            QByteArray message;
            QDataStream s(&message, QIODevice::WriteOnly);
            KGameMessage::createPropertyCommand(s, KGamePropertyBase::IdCommand, id(), cmd);
            write(s);
            if (mOwner)
                sent = mOwner->sendProperty(s);
        }
        if (policy() == PolicyClean && sent)
            return;
        apply();
        if (policy() != PolicyClean && policy() != PolicyDirty)
            setDirty(true);
        if (isEmittingSignal())
            emitSignal();
    }
};
