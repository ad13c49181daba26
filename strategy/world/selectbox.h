#pragma once
// The selection box of one selected item. The box data shared by all boxes
// are made on the first construction; the game view draws them.
class VornaCanvas;
class VornaItem;

class SelectBox
{
public:
    SelectBox(VornaItem* item, VornaCanvas* canvas, bool markAsLeader = false);
    ~SelectBox();
    SelectBox(const SelectBox&) = delete;
    SelectBox& operator=(const SelectBox&) = delete;

    // Chooses the box's look for a health factor from 0 to 1.
    void update(float factor);

    unsigned int displayList() const { return mDisplayList; }
    float factor() const { return mFactor; }
    static bool dataCreated();

private:
    unsigned int mDisplayList = 0;
    float mFactor = 1.0f;
};
