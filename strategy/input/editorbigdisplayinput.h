#pragma once
// The input of a game view while the map editor runs: a click places the
// chosen unit or paints the chosen ground weights on the clicked cell, or
// raises or lowers one corner. Placing, painting and heights travel as
// editor messages through the local player's input; deleting the selection
// is the one edit done on the local canvas at once.
#include "vornabigdisplayinputbase.h"

class VnVector3;

class EditorBigDisplayInput : public VornaBigDisplayInputBase
{
    Q_OBJECT
public:
    // What the next click places. The weights belong to the placement.
    class Placement
    {
    public:
        enum Type { PlacementNone = 0, PlacementUnit = 1, PlacementCell = 2 };

        Placement() { clear(); }
        ~Placement() { clear(); }
        Placement(const Placement&) = delete;
        Placement& operator=(const Placement&) = delete;

        void clear();
        void setUnit(unsigned long unitType, Player* owner);
        void setCell(unsigned int textureCount, const unsigned char* alpha);
        // The weight of one texture; 0 without weights.
        unsigned char textureAlpha(unsigned int texture) const;

        int mType = PlacementNone;
        unsigned long mUnitType = 0;
        Player* mOwner = nullptr;
        unsigned int mTextureCount = 0;
        unsigned char* mTextureAlpha = nullptr;
    };

    explicit EditorBigDisplayInput(VornaBigDisplayBase* parent);
    ~EditorBigDisplayInput() override;

    void actionClicked(const VnMouseEvent& event) override;
    void action(const VnSpecificAction& action) override;
    void updatePlacementPreviewData() override;
    void updateCursor() override;
    bool selectAll(const UnitProperties* type, bool replace) override;
    void placeUnit(unsigned long unitType, Player* owner) override;
    void placeGround(unsigned int textureCount, unsigned char* alpha) override;
    void deleteSelectedUnits() override;
    CanSelectResult canSelect(Unit* unit) override;

    const Placement* placement() const { return mPlacement; }

    // Whether a message was sent.
    bool actionPlace(const VnVector3& pos);
    bool actionChangeHeight(const VnVector3& pos, bool up);

public Q_SLOTS:
    void slotMoveSelection(int cellX, int cellY) override;

private:
    Placement* mPlacement;
};
