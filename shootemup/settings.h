#pragma once
#include <map>
#include <string>
#include <vector>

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

// Both players' key bindings, kept in ./cfg/gorlax.cfg.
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

private:
    void initKeyNames();
    std::string keyText(int player, int event) const;

    std::vector<std::map<PlayerEvent, int>> playerKeys;
    std::map<PlayerEvent, std::string> eventNames;
    std::map<std::string, int> defaultKeys;
    std::map<int, std::string> keyNames;
    Options* keyFile;
};
