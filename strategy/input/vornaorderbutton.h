/*
 * Declares a cell that stands for one thing at a time, with mType telling whether the unit, the
 * ground texture or the action member applies. Content goes in through the setters, and a choice
 * comes out as one of three signals, each carrying its own kind of content. The unit setters are
 * virtual, so a larger view can reuse the cell.
 */
#pragma once
// One cell of the command frame's button grids: a unit (picture and health
// bar), an action (with the production display of a factory's queue) or a
// ground texture.
#include "vnspecificaction.h"

#include <QWidget>

class Player;
class Unit;
class VnButton;
class VnProgress;
class VnToolTip;
class VornaGroundTheme;
class VornaOrderButtonPrivate;

class VornaOrderButton : public QWidget
{
    Q_OBJECT
public:
    enum ShowType { ShowNothing = 0, ShowUnit = 1, ShowAction = 2, ShowGround = 3 };

    explicit VornaOrderButton(QWidget* parent = nullptr);
    ~VornaOrderButton() override;

    virtual void setUnit(Unit* unit);
    // A subclass that overrides one of these two overloads hides the other, unless it repeats the
    // name with a using declaration.
    virtual void displayUnitPixmap(Unit* unit);
    virtual void displayUnitPixmap(unsigned long unitType, const Player* owner);

    void setAction(const VnSpecificAction& action);
    void setGround(unsigned int texture, VornaGroundTheme* theme);
    void unset();
    void setPixmap(const QPixmap& pixmap);
    void advanceProduction(double percentage);
    // The order grid passes -1 for the entry at the head of a queue that is not producing.
    void setProductionCount(int count);
    void setGrayOut(bool grayOut);

    unsigned long productionId() const;
    int productionType() const;
    Player* productionOwner() const;

    ShowType type() const { return mType; }
    Unit* unit() const { return mUnit; }
    unsigned int groundTexture() const { return mGroundTexture; }
    const VnSpecificAction& action() const { return mAction; }

    VnButton* pixmapButton() const { return mPixmapButton; }
    VnProgress* healthBar() const { return mHealthBar; }
    VnToolTip* toolTip() const;

public Q_SLOTS:
    virtual void slotUnitChanged(Unit* unit);

Q_SIGNALS:
    void signalPlaceGround(unsigned int textureNumber);
    void signalAction(const VnSpecificAction& action);
    void signalSelectUnit(Unit* unit);

protected Q_SLOTS:
    void slotClicked();
    void slotRightClicked();

private:
    VornaOrderButtonPrivate* d;
    Unit* mUnit = nullptr;
    unsigned int mGroundTexture = 0;
    VnSpecificAction mAction;
    ShowType mType = ShowNothing;
    VnButton* mPixmapButton;
    VnProgress* mHealthBar;
};

// Lets an action be stored in a QVariant; the macro needs the complete type and must stand outside
// the class.
Q_DECLARE_METATYPE(VnSpecificAction)
