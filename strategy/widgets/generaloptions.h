#pragma once
#include "optionswidget.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class VnFloatNumInput;
class VnIntNumInput;

class GeneralOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    explicit GeneralOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

    void setGameSpeed(int speed);
    void setMiniMapScale(double scale);
    void setCmdBackground(const QString& file);
    void setRMBMovesWithAttack(bool attack);

    // The background the game shows now; load() selects it, so an Apply
    // keeps it instead of switching it off.
    static void setCurrentCmdBackground(const QString& file);
    static QString currentCmdBackground();

Q_SIGNALS:
    void signalMiniMapScaleChanged(double);
    void signalCmdBackgroundChanged(const QString& file);

private:
    VnIntNumInput* mGameSpeed;
    VnFloatNumInput* mMiniMapScale;
    QComboBox* mCmdBackground;
    QCheckBox* mRMBMovesWithAttack;
    QStringList mCmdBackgrounds;
};
