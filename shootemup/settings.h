#pragma once
#include <SDL/SDL.h>

#include <map>
#include <string>
#include <vector>

class BitmapFont;
class Options;

enum PlayerEvent {
    PE_UNKNOWN = 0,
    PE_UP = 1,
    PE_DOWN,
    PE_LEFT,
    PE_RIGHT,
    PE_CHOOSE_WEAPON_SECONDARY,
    PE_CHOOSE_WEAPON_SPECIALS,
    PE_FIRE_WEAPONS,
    PE_FIRE_SPECIALS,
};
const int PE_FIRST_BINDABLE = PE_UP;
const int PE_LAST_BINDABLE = PE_FIRE_SPECIALS;

// Key code (keyboard symbol or joystick code) to the event it triggers.
typedef std::map<int, PlayerEvent> PlayerKeys;

// Both players' key bindings, kept in ./cfg/gorlax.cfg, and the screen on
// which the players change them.
class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void loadKeys();
    void saveKeys();
    void resetToDefaults();
    const PlayerKeys getPlayerKeys(unsigned int player) const;

    // The key code bound to an event of a player (0 or 1).
    int getBinding(unsigned int player, PlayerEvent event) const;
    const std::string& getKeyName(int keyCode) const;
    const std::map<int, std::string>& getKeyNames() const { return keyNames; }
    const std::string& getEventName(PlayerEvent event) const;

    // The modal key configuration screen; returns when the players leave it.
    void settingsDialog(SDL_Surface* screen);
    // One frame of the screen; while capturing, the selected field is empty.
    void drawDialog(SDL_Surface* screen, bool capturing);
    int getSelectedRow() const { return selectedRow; }
    bool isPlayer1Column() const { return player1Column; }

private:
    void initKeyNames();
    std::string keyText(int player, int event) const;

    void drawHelp(SDL_Surface* screen);
    void drawKeyRows(SDL_Surface* screen, bool capturing);
    void drawButtons(SDL_Surface* screen);
    void captureKey();
    void handleDialogKey(SDLKey key, bool& running);

    SDL_Surface* titleImage;
    SDL_Surface* menuIcon;
    SDL_Surface* keyFieldImage;
    SDL_Surface* activeKeyFieldImage;
    BitmapFont* font20White;
    BitmapFont* font20LightBlue;
    BitmapFont* font14White;
    BitmapFont* font14LightBlue;
    BitmapFont* font14Red;
    // 0..7 player 1's events, 8..15 player 2's, 16 Reset Defaults, 17
    // Cancel, 18 Finish.
    int selectedRow;
    // Where Up from Reset Defaults and Down from Finish lead.
    bool player1Column;

    std::vector<std::map<PlayerEvent, int>> playerKeys;
    std::map<PlayerEvent, std::string> eventNames;
    std::map<std::string, int> defaultKeys;
    std::map<int, std::string> keyNames;
    Options* keyFile;
};
