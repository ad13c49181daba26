#pragma once
// The input device of the human player at this client: every order of the
// game and editor views leaves the client here as one player-input message,
// which every client (this one included) then carries out. Actions of the
// command frame arrive at slotAction; those that need a target chosen in
// the view go on through signalAction.
#include "vnspecificaction.h"

#include <libkdegamesprivate/kgame/kgameio.h>

#include <QList>
#include <functional>

class Player;
class Unit;
class VornaCommandFrameBase;

class VornaLocalPlayerInput : public KGameIO
{
    Q_OBJECT
public:
    VornaLocalPlayerInput();
    ~VornaLocalPlayerInput() override;

    int rtti() const override { return 125; }

    // The command frame lives in the input folder above this library: the
    // caller's complete frame type gives the object whose signalAction is
    // connected and the current selection, so this library needs no link on
    // the frame. Only the first frame is taken.
    template <class Frame>
    void setCommandFrame(Frame* frame)
    {
        attachCommandFrame(frame, frame, [frame]() { return selectionUnits(frame->selection()); });
    }
    VornaCommandFrameBase* commandFrame() const { return mCommandFrame; }

    void moveWithoutAttack(QList<Unit*> units, int x, int y);
    void moveWithAttack(QList<Unit*> units, int x, int y);
    void attack(QList<Unit*> units, Unit* target);
    void build(int productionType, Unit* factory, int x, int y);
    void harvest(Unit* unit, int x, int y);
    void repair(QList<Unit*> units, Unit* repairYard);
    void refine(QList<Unit*> units, Unit* refinery);
    void stopUnits(QList<Unit*> units);
    void follow(QList<Unit*> units, Unit* target);
    void dropBomb(Unit* unit, int weaponId, int x, int y);
    void layMine(const VnSpecificAction& action);
    void placeUnit(Player* owner, unsigned long unitType, int x, int y);
    void changeHeight(int x, int y, float height);
    virtual void produceAction(const VnSpecificAction& action);

public Q_SLOTS:
    virtual void slotAction(const VnSpecificAction& action);

Q_SIGNALS:
    void signalAction(const VnSpecificAction& action);

private:
    void attachCommandFrame(VornaCommandFrameBase* frame, QObject* object,
                            std::function<QList<Unit*>()> selection);
    template <class Selection>
    static QList<Unit*> selectionUnits(Selection* selection)
    {
        return selection ? listOf(selection->units()) : QList<Unit*>();
    }
    template <class Selection>
    static QList<Unit*> selectionUnits(Selection& selection)
    {
        return listOf(selection.units());
    }
    static QList<Unit*> listOf(const QList<Unit*>& units) { return units; }
    static QList<Unit*> listOf(const QList<Unit*>* units) { return units ? *units : QList<Unit*>(); }

    void move(QList<Unit*> units, int x, int y, bool attack);
    void send(const QByteArray& message);

    VornaCommandFrameBase* mCommandFrame = nullptr;
    std::function<QList<Unit*>()> mSelection;
};
