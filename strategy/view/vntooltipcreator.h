#pragma once
// What the game view's tooltip says about the item under the mouse: the
// unit's name (Basic), name, health and progress (Extended), or the item's
// inner state (Debug). A null string means no tooltip.
#include <QString>

class VornaItem;

class VnToolTipCreator
{
public:
    VnToolTipCreator() = default;
    virtual ~VnToolTipCreator() = default;
    virtual QString createToolTip(const VornaItem* item) const;
};

class VnToolTipCreatorBasic : public VnToolTipCreator
{
public:
    QString createToolTip(const VornaItem* item) const override;
};

class VnToolTipCreatorExtended : public VnToolTipCreator
{
public:
    QString createToolTip(const VornaItem* item) const override;
};

class VnToolTipCreatorDebug : public VnToolTipCreator
{
public:
    QString createToolTip(const VornaItem* item) const override;
};
