/*
 * Keeps two players' key bindings in memory, reads and writes them through an Options file, and
 * runs the modal screen that edits them. The constructor fills the name and default tables first,
 * since loading looks bindings up by text built from those names. Edits change playerKeys in
 * memory, and saveKeys puts them in the file. On the screen one row number from 0 to 18 is the
 * shared state: key handling moves it, capturing turns it into a player and an event, and drawing
 * highlights the same field from it. Game code gets the reverse map, from key code to event,
 * through getPlayerKeys.
 */
#include "settings.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "gameglobals.h"
#include "imagecache.h"
#include "joystickinput.h"
#include "menuscreen.h"
#include "options.h"
#include "quitsignal.h"
#include "resourcenames.h"
#include "worldsprite.h"

#include <SDL/SDL_keysym.h>

Settings::Settings()
    : selectedRow(18)
    , player1Column(true)
    , keyFile(nullptr)
{
    // The surfaces come from imageCache and are not freed by the destructor, while the fonts below
    // are created with new and belong to this object.
    titleImage = imageCache.loadSurface(FN_TITLE_IMAGE);
    menuIcon = imageCache.loadSurface(FN_MENU_ICON);
    keyFieldImage = imageCache.loadSurface(FN_SETTINGS_BLUE, true);
    activeKeyFieldImage = imageCache.loadSurface(FN_SETTINGS_WHITE);
    font20White = new BitmapFont(FN_FONT_SETTINGS);
    font20LightBlue = new BitmapFont(FN_FONT_SETTINGS_HIGHLIGHTED);
    font14White = new BitmapFont(FN_FONT_SETTINGS_SMALL);
    font14LightBlue = new BitmapFont(FN_FONT_SETTINGS_SMALL_BLUE);
    font14Red = new BitmapFont(FN_FONT_SETTINGS_SMALL_HIGHLIGHTED);

    // These names are both the labels on the screen and the second half of each entry name in the
    // settings file. Renaming one means that its saved binding is no longer found, and the
    // matching defaultKeys entry must be renamed with it, or the default lookup yields 0.
    eventNames[PE_UNKNOWN] = "UNKNOWN";
    eventNames[PE_UP] = "UP";
    eventNames[PE_DOWN] = "DOWN";
    eventNames[PE_LEFT] = "LEFT";
    eventNames[PE_RIGHT] = "RIGHT";
    eventNames[PE_CHOOSE_WEAPON_SECONDARY] = "CHOOSE-WEAPON";
    eventNames[PE_CHOOSE_WEAPON_SPECIALS] = "CHOOSE-SPECIALS";
    eventNames[PE_FIRE_WEAPONS] = "FIRE";
    eventNames[PE_FIRE_SPECIALS] = "FIRE-SPECIAL";

    // Players count from 0 here, so PLAYER0 is the one the screen calls Player 1.
    defaultKeys["PLAYER0-UP"] = SDLK_UP;
    defaultKeys["PLAYER0-DOWN"] = SDLK_DOWN;
    defaultKeys["PLAYER0-LEFT"] = SDLK_LEFT;
    defaultKeys["PLAYER0-RIGHT"] = SDLK_RIGHT;
    defaultKeys["PLAYER0-CHOOSE-WEAPON"] = SDLK_RSHIFT;
    defaultKeys["PLAYER0-CHOOSE-SPECIALS"] = SDLK_PERIOD;
    defaultKeys["PLAYER0-FIRE"] = SDLK_RCTRL;
    defaultKeys["PLAYER0-FIRE-SPECIAL"] = SDLK_MODE;
    defaultKeys["PLAYER1-UP"] = SDLK_e;
    defaultKeys["PLAYER1-DOWN"] = SDLK_d;
    defaultKeys["PLAYER1-LEFT"] = SDLK_s;
    defaultKeys["PLAYER1-RIGHT"] = SDLK_f;
    defaultKeys["PLAYER1-CHOOSE-WEAPON"] = SDLK_LSHIFT;
    defaultKeys["PLAYER1-CHOOSE-SPECIALS"] = SDLK_y;
    defaultKeys["PLAYER1-FIRE"] = SDLK_LCTRL;
    defaultKeys["PLAYER1-FIRE-SPECIAL"] = SDLK_LALT;

    // loadKeys comes last because it needs eventNames and defaultKeys. It also deletes keyFile,
    // which is why that pointer starts as null.
    initKeyNames();
    loadKeys();
}

Settings::~Settings()
{
    delete font20White;
    delete font20LightBlue;
    delete font14White;
    delete font14LightBlue;
    delete font14Red;
    delete keyFile;
}

// Builds the entry name shared by the file and defaultKeys: player 1 with PE_FIRE_WEAPONS gives
// "PLAYER1-FIRE". An event without a name makes at() throw std::out_of_range.
std::string Settings::keyText(int player, int event) const
{
    return "PLAYER" + toText(player) + "-" + eventNames.at(PlayerEvent(event));
}

// Replaces the bindings in memory with those of a newly read file, so unsaved edits are lost.
// Cancel on the screen relies on this.
void Settings::loadKeys()
{
    delete keyFile;
    keyFile = new Options(FN_SETTINGS);
    playerKeys.clear();
    bool usedDefaults = false;
    for (int p = 0; p < 2; ++p) {
        std::map<PlayerEvent, int> keys;
        for (int e = PE_FIRST_BINDABLE; e <= PE_LAST_BINDABLE; ++e) {
            const std::string text = keyText(p, e);
            int code = 0;
            // Defaults fill in entry by entry: a file that lacks one binding keeps its others.
            if (!keyFile->getInt(text, code)) {
                code = defaultKeys[text];
                usedDefaults = true;
            }
            keys[PlayerEvent(e)] = code;
        }
        playerKeys.push_back(keys);
    }
    // Writing the defaults back at once completes the file, so the next load finds every entry.
    if (usedDefaults)
        saveKeys();
}

// Needs both players' maps in playerKeys, as loadKeys and resetToDefaults leave them, because the
// vector is indexed unchecked.
void Settings::saveKeys()
{
    if (!keyFile)
        return;
    for (int p = 0; p < 2; ++p)
        for (int e = PE_FIRST_BINDABLE; e <= PE_LAST_BINDABLE; ++e)
            keyFile->setInt(playerKeys[p][PlayerEvent(e)], keyText(p, e));
    keyFile->saveFile(FN_SETTINGS);
}

// Changes the bindings in memory alone; the file keeps its old ones until saveKeys runs.
void Settings::resetToDefaults()
{
    playerKeys.clear();
    for (int p = 0; p < 2; ++p) {
        std::map<PlayerEvent, int> keys;
        for (int e = PE_FIRST_BINDABLE; e <= PE_LAST_BINDABLE; ++e)
            keys[PlayerEvent(e)] = defaultKeys[keyText(p, e)];
        playerKeys.push_back(keys);
    }
}

// Turns one player's event-to-key map round for lookup by pressed key. An unknown player gets an
// empty map.
const PlayerKeys Settings::getPlayerKeys(unsigned int player) const
{
    PlayerKeys keys;
    if (player >= playerKeys.size())
        return keys;
    // Every keyboard code gets an entry, so unbound keys read as PE_UNKNOWN. Joystick codes, which
    // lie above this range, appear only if they are bound.
    for (int code = 0; code <= SDLK_LAST; ++code)
        keys[code] = PE_UNKNOWN;
    // Events come in ascending order, so when two share a key the later one wins: with UP and FIRE
    // on the same code, the result holds FIRE.
    for (const auto& binding : playerKeys[player])
        keys[binding.second] = binding.first;
    return keys;
}

// Returns 0, the code named "UNKNOWN", for a player out of range or an event with no binding.
int Settings::getBinding(unsigned int player, PlayerEvent event) const
{
    if (player >= playerKeys.size())
        return 0;
    auto it = playerKeys[player].find(event);
    return it == playerKeys[player].end() ? 0 : it->second;
}

const std::string& Settings::getKeyName(int keyCode) const
{
    // Static, so that the returned reference stays valid for codes without a name.
    static const std::string none;
    auto it = keyNames.find(keyCode);
    return it == keyNames.end() ? none : it->second;
}

const std::string& Settings::getEventName(PlayerEvent event) const
{
    return eventNames.at(event);
}

void Settings::initKeyNames()
{
    struct Named {
        int code;
        const char* name;
    };
    // Codes are SDL 1.2 key symbols written as numbers. Runs of consecutive codes are left to the
    // loops below.
    static const Named named[] = {
        {0, "UNKNOWN"}, {8, "BACKSPACE"}, {9, "TAB"}, {12, "CLEAR"}, {13, "RETURN"}, {19, "PAUSE"},
        {27, "ESCAPE"}, {32, "SPACE"}, {33, "EXCLAIM"}, {34, "QUOTEDBL"}, {35, "HASH"}, {36, "DOLLAR"},
        {38, "AMPERSAND"}, {39, "QUOTE"}, {40, "LEFTPAREN"}, {41, "RIGHTPAREN"}, {42, "ASTERISK"},
        {43, "PLUS"}, {44, "COMMA"}, {45, "MINUS"}, {46, "PERIOD"}, {47, "SLASH"}, {58, "COLON"},
        {59, "SEMICOLON"}, {60, "LESS"}, {61, "EQUALS"}, {62, "GREATER"}, {63, "QUESTION"}, {64, "AT"},
        {91, "LEFTBRACKET"}, {92, "BACKSLASH"}, {93, "RIGHTBRACKET"}, {94, "CARET"}, {95, "UNDERSCORE"},
        {96, "BACKQUOTE"}, {127, "DELETE"}, {266, "KP_PERIOD"}, {267, "KP_DIVIDE"}, {268, "KP_MULTIPLY"},
        {269, "KP_MINUS"}, {270, "KP_PLUS"}, {271, "KP_ENTER"}, {272, "KP_EQUALS"}, {273, "UP"},
        {274, "DOWN"}, {275, "RIGHT"}, {276, "LEFT"}, {277, "INSERT"}, {278, "HOME"}, {279, "END"},
        {280, "PAGEUP"}, {281, "PAGEDOWN"}, {300, "NUMLOCK"}, {301, "CAPSLOCK"}, {302, "SCROLLOCK"},
        {303, "RSHIFT"}, {304, "LSHIFT"}, {305, "RCTRL"}, {306, "LCTRL"}, {307, "RALT"}, {308, "LALT"},
        {309, "RMETA"}, {310, "LMETA"}, {311, "LSUPER"}, {312, "RSUPER"}, {313, "MODE"}, {314, "COMPOSE"},
        {315, "HELP"}, {316, "PRINT"}, {317, "SYSREQ"}, {318, "BREAK"}, {319, "MENU"}, {320, "POWER"},
        {321, "EURO"}, {322, "UNDO"},
    };
    for (const Named& n : named)
        keyNames[n.code] = n.name;
    for (int d = 0; d <= 9; ++d)
        keyNames[48 + d] = toText(d);
    for (char c = 'a'; c <= 'z'; ++c)
        keyNames[int(c)] = toText(c);
    for (int w = 0; w <= 95; ++w)
        keyNames[160 + w] = std::string("WORLD_") + toText(w);
    for (int k = 0; k <= 9; ++k)
        keyNames[256 + k] = std::string("KP") + toText(k);
    // F1 is 282, so the offset is 281 and F15 lands on 296.
    for (int f = 1; f <= 15; ++f)
        keyNames[281 + f] = std::string("F") + toText(f);
    static const char dirs[4] = {'L', 'R', 'U', 'D'};
    // Four directions per pad follow each other from 1024: pad 2, up gives 1024 + 4 + 2 = 1030,
    // "GPD2_U". Pad 4 ends at 1039, just before the buttons. These codes must agree with those
    // joystick.getKeyCode returns, or a captured input shows a wrong name or none.
    for (int pad = 1; pad <= 4; ++pad)
        for (int d = 0; d < 4; ++d)
            keyNames[1024 + (pad - 1) * 4 + d] = std::string("GPD") + toText(pad) + "_" + toText(dirs[d]);
    for (int b = 0; b <= 15; ++b)
        keyNames[1040 + b] = std::string("GPB_") + toText(b);
}

void Settings::settingsDialog(SDL_Surface* screen)
{
    bool running = true;
    // Each opening starts on Finish with player 1's column remembered, whatever the last visit
    // left.
    selectedRow = 18;
    player1Column = true;
    drawDialog(screen, false);
    for (;;) {
        // The window's close is dropped here, a signal is not: the screen
        // it returns to ends the game.
        if (quitSignalled())
            return;
        SDL_Event event;
        if (!SDL_PollEvent(&event)) {
            // Only an empty queue ends the screen: keys already waiting
            // behind the one that closed it are still handled.
            if (!running)
                return;
            continue;
        }
        if (event.type == SDL_KEYDOWN)
            handleDialogKey(event.key.keysym.sym, running);
        // F5 may have replaced the surface we were given.
        drawDialog(currentScreen(), false);
        SDL_Delay(50);
    }
}

// Moves the selection or carries out the selected row. It can clear running but does not set it,
// so a key handled after the closing one cannot reopen the screen.
void Settings::handleDialogKey(SDLKey key, bool& running)
{
    switch (key) {
    case SDLK_UP:
        // The two columns meet at the buttons, so going up from row 16 needs the remembered
        // column. The top of either column wraps to Finish.
        if (selectedRow == 16)
            selectedRow = player1Column ? 7 : 15;
        else if (selectedRow == 0 || selectedRow == 8)
            selectedRow = 18;
        else
            --selectedRow;
        break;
    case SDLK_DOWN:
        // Row 15 needs no case, as adding 1 already leads to 16. Row 7 does, or it would run on
        // into player 2's first row.
        if (selectedRow == 18)
            selectedRow = player1Column ? 0 : 8;
        else if (selectedRow == 7)
            selectedRow = 16;
        else
            ++selectedRow;
        break;
    case SDLK_RIGHT:
        // Same event, other player: row 3 becomes 11. The button rows do not react.
        if (selectedRow <= 7) {
            selectedRow += 8;
            player1Column = false;
        }
        break;
    case SDLK_LEFT:
        if (selectedRow >= 8 && selectedRow <= 15) {
            selectedRow -= 8;
            player1Column = true;
        }
        break;
    case SDLK_TAB:
        if (selectedRow <= 7) {
            selectedRow += 8;
            player1Column = false;
        } else if (selectedRow <= 15) {
            selectedRow -= 8;
            player1Column = true;
        }
        break;
    case SDLK_RETURN:
    case SDLK_SPACE:
        if (selectedRow == 16) {
            resetToDefaults();
        } else if (selectedRow == 17) {
            running = false;
            // Cancel drops the edits by reading the file again.
            loadKeys();
        } else if (selectedRow == 18) {
            running = false;
            saveKeys();
        } else {
            // Drawn before the wait, since captureKey blocks without drawing and the emptied field
            // is the sign that a key is expected.
            drawDialog(currentScreen(), true);
            captureKey();
        }
        break;
    case SDLK_ESCAPE:
        running = false;
        resetToDefaults();
        break;
    default:
        handleMenuScreenKey(key);
        break;
    }
}

// Expects selectedRow between 0 and 15. A quit signal leaves the old binding in place.
void Settings::captureKey()
{
    // Every key is a binding here, Escape included: a capture has no way out
    // but a press.
    for (;;) {
        if (quitSignalled())
            return;
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            continue;
        if (event.type != SDL_KEYDOWN && event.type != SDL_JOYAXISMOTION && event.type != SDL_JOYBUTTONDOWN)
            continue;
        const int code = joystick.getKeyCode(event);
        // Events that do not count as a press are passed over, and the wait goes on.
        if (!joystick.isPressed(event))
            continue;
        // Row 11 gives player 1 and event 11 - 8 + 1 = 4, PE_RIGHT; the 1 skips PE_UNKNOWN.
        // Another event already using the code keeps it too.
        const int player = selectedRow > 7 ? 1 : 0;
        const int pEvent = selectedRow - 8 * player + 1;
        playerKeys[player][PlayerEvent(pEvent)] = code;
        return;
    }
}

// Repaints the whole frame from the current state and flips once at the end, so it can be called
// after any change.
void Settings::drawDialog(SDL_Surface* screen, bool capturing)
{
    clearMenuScreen(screen);
    blitAt(titleImage, screen, screen->w / 2 - titleImage->w / 2, 0);
    drawHelp(screen);
    drawKeyRows(screen, capturing);
    drawButtons(screen);
    SDL_Flip(screen);
}

void Settings::drawHelp(SDL_Surface* screen)
{
    // Both lines are placed from the bottom edge: with a height of 480 and a font 14 high they
    // start at 442 and 461.
    const int f = font14White->getCharHeight();
    font14White->drawString(screen, screen->w / 2, screen->h - 2 * f - 10, "F1: Configure Keys   F5: Fullscreen", 2);
    font14White->drawString(screen, screen->w / 2, screen->h - f - 5,
                            "F6: Display Enemy Stats   F7: Toggle Music   F10: Pause Game", 2);
}

// The field backgrounds are half transparent: the frame blit blends them.
void Settings::drawKeyRows(SDL_Surface* screen, bool capturing)
{
    // The reverse of the sum in captureKey: row 12 is column 1, event 5. On the button rows both
    // values are -1, which matches no field.
    const int column = selectedRow <= 7 ? 0 : (selectedRow <= 15 ? 1 : -1);
    const int selectedEvent = column < 0 ? -1 : selectedRow - 8 * column + 1;
    const int r = font14Red->getCharHeight();
    const int half = screen->w / 2;
    font14Red->drawString(screen, 15, 150 - r - 5, "Player 1", 0);
    font14Red->drawString(screen, half + 5, 150 - r - 5, "Player 2", 0);

    const int f = font14White->getCharHeight();
    int y = 150;
    for (int e = PE_FIRST_BINDABLE; e <= PE_LAST_BINDABLE; ++e, y += f + 5) {
        for (int player = 0; player < 2; ++player) {
            const int left = player == 0 ? 0 : half - 10;
            const bool selected = column == player && selectedEvent == e;
            blitFrame(keyFieldImage, 0, 0, 155, 14, screen, left + 15, y - 1);
            font14White->drawString(screen, left + 20, y, eventNames[PlayerEvent(e)] + ":", 0);
            blitFrame(selected ? activeKeyFieldImage : keyFieldImage, 0, 0, 100, 14, screen, left + 175, y - 1);
            // Skips just the key name; the label and the highlighted background are already drawn.
            if (selected && capturing)
                continue;
            const BitmapFont* font = selected ? font14Red : font14White;
            font->drawString(screen, left + 270, y, getKeyName(playerKeys[player][PlayerEvent(e)]), 4);
        }
    }
}

void Settings::drawButtons(SDL_Surface* screen)
{
    static const char* const buttons[3] = {"Reset Defaults", "Cancel", "Finish"};
    // Entries sit at 330, 365 and 400. Their order must match rows 16 to 18 in handleDialogKey.
    for (int i = 0; i < 3; ++i)
        drawMenuEntry(screen, menuIcon, font20White, font20LightBlue, 330 + 35 * i, buttons[i], selectedRow == 16 + i);
}
