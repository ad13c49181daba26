#pragma once
// What the canvas creates: for units the unit type; for shots the shot type,
// the unit type that fired it and the weapon id within that type.
class ItemType
{
public:
    explicit ItemType(unsigned long typeId_) : typeId(typeId_), group(0), groupType(0) {}
    ItemType(unsigned long typeId_, unsigned long group_, unsigned long groupType_)
        : typeId(typeId_), group(group_), groupType(groupType_)
    {
    }

    unsigned long typeId;
    unsigned long group;
    unsigned long groupType;
};
