#include "selectbox.h"

#include <algorithm>

namespace {
bool gBoxDataCreated = false;
}

SelectBox::SelectBox(VornaItem*, VornaCanvas*, bool)
{
    gBoxDataCreated = true;
}

SelectBox::~SelectBox() = default;

void SelectBox::update(float factor)
{
    mFactor = std::clamp(factor, 0.0f, 1.0f);
}

bool SelectBox::dataCreated()
{
    return gBoxDataCreated;
}
