#pragma once
// The property handler of one item: the item's networked values live in it
// under their numeric ids.
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

class VornaItemProperties;

class VornaItemPropertyHandler : public KGamePropertyHandler
{
    Q_OBJECT
public:
    explicit VornaItemPropertyHandler(VornaItemProperties* item);
    ~VornaItemPropertyHandler() override;

    VornaItemProperties* item() const { return mItem; }

private:
    VornaItemProperties* mItem;
};
