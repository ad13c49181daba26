#pragma once
// The contract of every page of the options dialog: fill the widgets from
// the configuration store (and the game), write them back, reset them.
#include <QString>

class Player;
class QBoxLayout;
class QHBoxLayout;
class QWidget;
class Vorna;

class OptionsWidget
{
public:
    virtual ~OptionsWidget();

    void setGame(Vorna* game) { mGame = game; }
    void setPlayer(Player* player) { mPlayer = player; }
    Vorna* game() const { return mGame; }
    Player* player() const { return mPlayer; }

    virtual void load() = 0;
    virtual void apply() = 0;
    virtual void setDefaults() = 0;

protected:
    // A row of a page: a label and the control to its right.
    static QHBoxLayout* addRow(QWidget* page, QBoxLayout* layout, const QString& label, QWidget* control);

private:
    Vorna* mGame = nullptr;
    Player* mPlayer = nullptr;
};
