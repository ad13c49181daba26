#include "facility.h"

Facility::Facility(const UnitProperties* prop, Player* owner, VornaCanvas* canvas) : Unit(prop, owner, canvas) {}

Facility::~Facility() = default;
