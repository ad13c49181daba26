#pragma once
// The input object of a computer player: instead of a person, the player's
// AI script reads the world and sends ordinary player-input messages.
#include <libkdegamesprivate/kgame/kgameio.h>

class KPlayer;
class VornaScript;

class VornaComputerIO : public KGameComputerIO
{
public:
    static const int RTTI = 16;

    // Reacts every aiDelay x 20 advance calls (the fraction dropped).
    VornaComputerIO();
    explicit VornaComputerIO(KPlayer* player);
    ~VornaComputerIO() override;

    int rtti() const override { return RTTI; }

    void initScript();
    VornaScript* script() const { return mScript; }

protected:
    void reaction() override;

private:
    VornaScript* mScript = nullptr;
};
