#pragma once
// A debug page: one box per player with its name, species and team colour.
#include <QGroupBox>
#include <QWidget>

class KGame;
class KGamePlayerDebugPrivate;
class QLabel;

class PlayerGroupBox : public QGroupBox
{
public:
    explicit PlayerGroupBox(QWidget* parent);

    void setSpecies(const QString& identifier);
    void setTeamColor(const QColor& color);

private:
    QLabel* mSpecies;
    QLabel* mTeamColor;
};

class KGamePlayerDebug : public QWidget
{
    Q_OBJECT
public:
    explicit KGamePlayerDebug(QWidget* parent = nullptr);
    ~KGamePlayerDebug() override;

    void setGame(KGame* game);

protected Q_SLOTS:
    void slotUpdate();

private:
    KGamePlayerDebugPrivate* d;
};
