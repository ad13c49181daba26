#pragma once
// A unit that stands: built step by step while its work is construction.
#include "unit.h"

class Facility : public Unit
{
public:
    Facility(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~Facility() override;
};
