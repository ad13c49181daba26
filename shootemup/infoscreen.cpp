/*
 * Shows a list of 15 entries left of a green line and, to its right, the page of the entry chosen.
 * run() alternates handleEvents(), which changes choice or sets quit, with draw(), which rebuilds
 * the whole picture from choice. Each draw of a fighter or item page refills infoItems with fresh
 * Item objects and paints them after the text. The constructor has to come first, as infoItems is
 * null until then.
 */
#include "infoscreen.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "gameglobals.h"
#include "imagecache.h"
#include "item.h"
#include "itemlist.h"
#include "menuscreen.h"
#include "quitsignal.h"
#include "resourcenames.h"

// Null while no InfoScreen exists. All screens would share this one list, and both constructor and
// destructor delete it, so only one InfoScreen may live at a time.
ItemList* infoItems = nullptr;

// The index is the value of choice: 0 and 1 select fighterPages, 2 to 12 select itemPages shifted
// by two, 13 is the credits and 14 the way out. Inserting or moving an entry means changing those
// numbers in draw(), drawPage() and handleEvents() as well.
const char* const infoScreenEntries[15] = {
    "Light Fighter",   "Heavy Fighter",     "Primary Weapon", "Machine Gun", "Double Dumbfire",
    "Kick-Ass Rocket", "Hellfire Rocket",   "Heatseaker Rocket", "The Great Nuke", "Deflector",
    "Energy Beam",     "Heavy Laser",       "Health Powerup", "Credits",     "Back To Main Menu",
};

namespace {

struct ListRow {
    int itemType;
    const char* label;
};

// rows has room for eight, and rowCount says how many are filled. The heavy fighter uses six; its
// last two rows have null labels and must not reach drawString.
struct FighterPage {
    const char* lines[3];
    ListRow rows[8];
    int rowCount;
};

// Indexed directly by choice, so the light fighter has to stay first.
const FighterPage fighterPages[2] = {
    {{"The Light Fighter is more", "vulnerable but smaller and", "faster than the Heavy Fighter."},
     {{ITEM_PRIMARY_UPGRADE, "Primary Weapon Upgrade"},
      {ITEM_MACHINE_GUN, "Machinegun"},
      {ITEM_DUMBFIRE_DOUBLE, "Double Dumbfire"},
      {ITEM_KICK_ASS_ROCKET, "Kick-Ass Rocket"},
      {ITEM_HELLFIRE, "Hellfire Rocket"},
      {ITEM_HEATSEEKER, "Heatseeker"},
      {ITEM_NUKE, "The Great Nuke"},
      {ITEM_ENERGY_BEAM, "Energy Beam"}},
     8},
    {{"The Heavy Fighter has superior", "firepower and an energyweapon", "deflector. He lacks agility."},
     {{ITEM_PRIMARY_UPGRADE, "Primary Weapon Upgrade"},
      {ITEM_KICK_ASS_ROCKET, "Kick-Ass Rocket"},
      {ITEM_HEATSEEKER, "Heatseeker"},
      {ITEM_NUKE, "The Great Nuke"},
      {ITEM_DEFLECTOR, "Energyweapon Deflector"},
      {ITEM_LASER, "Heavy Laser"}},
     6},
};

// A description may fill all nine lines, as the Machine Gun's does, and then has no closing null;
// readers must stop at nine as well as at null.
struct ItemPage {
    int itemType;
    const char* title;
    const char* lines[9];
};

// Pages 2 to 12, one item each; a null line ends a description.
const ItemPage itemPages[11] = {
    {ITEM_PRIMARY_UPGRADE,
     "Primary Weapon Upgrade",
     {"The Primary Weapon Upgrade can", "be used multiple times and each", "time the primary weapon will",
      "gain one extra shot or improve", "its damage. The maximum for the", "light fighter are three heavy",
      "shots and for the heavy figher", "five shots.", nullptr}},
    {ITEM_MACHINE_GUN,
     "Machine Gun",
     {"The Machine Gun fires a", "massive amount of steel per", "minute at the enemy on the",
      "ground and in the air.", "It has the ability to aim in a", "small angle at nearby enemys.",
      "This makes it useful to", "attack formations from the", "side."}},
    {ITEM_DUMBFIRE_DOUBLE,
     "Double Dumbfire Rocket",
     {"With this upgrade, you get one", "extra dumbfire missile for the", "light fighter. These rockets",
      "hit targets on the ground and", "in the air.", nullptr}},
    {ITEM_KICK_ASS_ROCKET,
     "Kick-Ass Rocket",
     {"This is the strongest air to", "ground rocket. It takes only", "one shot to let a turret",
      "explode but reloading takes", "longer.", nullptr}},
    {ITEM_HELLFIRE,
     "Hellfire Rocket",
     {"Medium air to ground missiles", "that are fired in pairs and", "look much better than the",
      "fat clumsy Kick-Ass-Rocket.", nullptr}},
    {ITEM_HEATSEEKER,
     "Heatseaker Rocket",
     {"Just hit the trigger and this", "missile will find the enemy", "itself. Ground targets as well",
      "as air targets will be hit.", "Each item gives 70 of these.", nullptr}},
    {ITEM_NUKE,
     "The Great Nuke",
     {"Not much is known about this", "weapon because everyone who", "saw it exploding was dead in",
      "just that moment.", nullptr}},
    {ITEM_DEFLECTOR,
     "Energyweapon Deflector",
     {"This is a very useful", "equipment for the heavy", "fighter. It amplifies the", "builtin deflector, so that",
      "it is very hard to be hit", "by an energy weapon.", nullptr}},
    {ITEM_ENERGY_BEAM,
     "Energy Beam",
     {"The Energy Beam was built", "for the light fighter and", "its devastating power", "makes it the best choice",
      "against air targets. In", "addition its really hard", "to evade this weapon.", nullptr}},
    {ITEM_LASER,
     "Heavy Laser",
     {"This is the newest type", "of equipment for the heavy", "fighter. A skilled pilot", "can take down two air",
      "enemies at once with this", "heavy laser.", nullptr}},
    {ITEM_HEALTH,
     "Health Powerup",
     {"If your shield goes down", "this powerup is especially", "useful for instant repairs.",
      "Try to get it as often as", "you can.", nullptr}},
};

} // namespace

// The surface passed in is ignored: draw() asks currentScreen() for its target each time.
InfoScreen::InfoScreen(SDL_Surface*)
{
    fontWhite = new BitmapFont(FN_FONT_PATH_INTRO);
    fontLightBlue = new BitmapFont(FN_FONT_PATH_INTRO_HIGHLIGHTED);
    // The images stay the property of imageCache, so the destructor frees the fonts but none of
    // these surfaces.
    menuIcon = imageCache.loadSurface(FN_MENU_ICON);
    lightFighterIcon1 = imageCache.loadSurface(FN_LIGHT_FIGHTER_1_ICON);
    lightFighterIcon2 = imageCache.loadSurface(FN_LIGHT_FIGHTER_2_ICON);
    heavyFighterIcon1 = imageCache.loadSurface(FN_HEAVY_FIGHTER_1_ICON);
    heavyFighterIcon2 = imageCache.loadSurface(FN_HEAVY_FIGHTER_2_ICON);
    sampleChoose = mixer.loadSample(FN_SOUND_CHOOSE, 100);
    sampleConfirm = mixer.loadSample(FN_SOUND_CONFIRM, 100);
    // Drops a list that is still around before replacing it; deleting null does nothing.
    delete infoItems;
    infoItems = new ItemList();
    lastItem = nullptr;
    choice = 0;
    quit = false;
}

InfoScreen::~InfoScreen()
{
    delete infoItems;
    infoItems = nullptr;
    delete fontWhite;
    delete fontLightBlue;
}

// Resetting quit lets the same object be run again after it was left. The pass in which quit
// becomes true still draws and waits once before the loop ends.
void InfoScreen::run()
{
    choice = 0;
    quit = false;
    draw();
    while (!quit) {
        handleEvents();
        draw();
        SDL_Delay(50);
    }
}

// x and y are the middle of the image. Halves are cut to whole pixels: an image 25 wide at x = 386
// starts at 374.
void InfoScreen::drawCentered(int x, int y, SDL_Surface* image)
{
    blitAt(image, currentScreen(), x - image->w / 2, y - image->h / 2);
}

// The item goes into infoItems and is not deleted here. lastItem merely points at the newest one
// and must not be used once the list has been emptied.
void InfoScreen::addInfoItem(int x, int y, int itemType)
{
    lastItem = new Item(Vec2(float(x), float(y)), Vec2(0, 0), itemType);
    infoItems->addItem(lastItem);
}

// The order matters: clearing wipes the previous frame, drawPage() fills infoItems before they are
// painted, and the flip comes last so that no half-built picture is shown.
void InfoScreen::draw()
{
    SDL_Surface* screen = currentScreen();
    clearMenuScreen(screen);
    SDL_Rect divider;
    divider.x = 250;
    divider.y = 0;
    divider.w = 1;
    divider.h = Uint16(screen->h);
    SDL_FillRect(screen, &divider, SDL_MapRGB(screen->format, 0, 255, 0));

    for (int i = 0; i < 15; ++i) {
        // Rows are 25 pixels apart, and the last two are set off by wider gaps: entry 12 lies at
        // 330, entry 13 at 30 + 325 + 15 = 370 and entry 14 at 30 + 350 + 30 = 410.
        int y = 30 + 25 * i;
        if (i == 13)
            y += 15;
        else if (i == 14)
            y += 30;
        if (i == choice) {
            drawCentered(15, y + 8, menuIcon);
            fontLightBlue->drawString(screen, 30, y, infoScreenEntries[i], 0);
        } else {
            fontWhite->drawString(screen, 30, y, infoScreenEntries[i], 0);
        }
    }

    drawPage(screen);
    // The two last pages have no items, and drawPage() leaves the list alone for them.
    if (choice <= 12)
        infoItems->draw(screen);
    SDL_Flip(screen);
}

void InfoScreen::drawPage(SDL_Surface* screen)
{
    // draw() comes here on every pass, so without this the light fighter's eight items would be
    // sixteen after the second frame and go on growing.
    if (choice <= 12)
        infoItems->deleteAllItems();
    if (choice <= 1) {
        const FighterPage& page = fighterPages[choice];
        drawCentered(386, 50, choice == 0 ? lightFighterIcon1 : heavyFighterIcon1);
        drawCentered(502, 50, choice == 0 ? lightFighterIcon2 : heavyFighterIcon2);
        for (int k = 0; k < 3; ++k)
            fontWhite->drawString(screen, 270, 100 + 30 * k, page.lines[k], 0);
        fontWhite->drawString(screen, 270, 200, "Possible Updates:", 0);
        for (int k = 0; k < page.rowCount; ++k) {
            // An Item is placed by its centre, so its y is 10 more than the one given for the
            // label: row 2 has 300 and 290.
            addInfoItem(270, 240 + 30 * k, page.rows[k].itemType);
            fontWhite->drawString(screen, 300, 230 + 30 * k, page.rows[k].label, 0);
        }
    } else if (choice <= 12) {
        // Choice 2 is itemPages[0] and choice 12 is itemPages[10], the last.
        const ItemPage& page = itemPages[choice - 2];
        addInfoItem(270, 50, page.itemType);
        fontWhite->drawString(screen, 300, 40, page.title, 0);
        // The bound is tested before the pointer, so a full page of nine lines is never read past
        // its end.
        for (int k = 0; k < 9 && page.lines[k]; ++k)
            fontWhite->drawString(screen, 270, 100 + 30 * k, page.lines[k], 0);
    } else if (choice == 13) {
        fontWhite->drawString(screen, 445, 40, "Gorlax", 2);
        fontWhite->drawString(screen, 270, 100, "Programming:", 0);
        fontWhite->drawString(screen, 280, 130, "A. Coder", 0);
        fontWhite->drawString(screen, 280, 160, "B. Coder", 0);
        fontWhite->drawString(screen, 270, 210, "Art Work: C. Painter", 8);
        fontWhite->drawString(screen, 270, 240, "Music:    D. Composer", 8);
        fontWhite->drawString(screen, 620, 440, "Contact: team@example.invalid", 4);
    } else {
        fontWhite->drawString(screen, 445, 220, "GO AND FIGHT !", 2);
    }
}

// Empties the event queue on each call, so several key presses between two frames all count.
// Setting quit does not stop the loop: keys queued behind Escape are still handled.
void InfoScreen::handleEvents()
{
    // A signal leaves it for the main menu, which ends the game.
    if (quitSignalled()) {
        quit = true;
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The close request is dropped like every other non-key event: the
        // screen is left with Escape or "Back To Main Menu".
        if (event.type != SDL_KEYDOWN)
            continue;
        switch (event.key.keysym.sym) {
        case SDLK_UP:
            mixer.playSample(sampleChoose, 0);
            // Needed when moving from entry 12 to 13 or from 0 to 14, where drawPage() does not
            // empty the list and the old page's items would stay in it.
            infoItems->deleteAllItems();
            // Adding 14 steps back by one modulo 15: 0 becomes 14 and 5 becomes 4. With choice - 1
            // the remainder at 0 would be -1, an index before the table.
            choice = (choice + 14) % 15;
            break;
        case SDLK_DOWN:
            mixer.playSample(sampleChoose, 0);
            infoItems->deleteAllItems();
            choice = (choice + 1) % 15;
            break;
        case SDLK_RETURN:
            mixer.playSample(sampleConfirm, 0);
            // Return on any other entry just plays the sound, since its page is already showing.
            if (choice == 14)
                quit = true;
            break;
        case SDLK_ESCAPE:
            quit = true;
            break;
        default:
            handleMenuScreenKey(event.key.keysym.sym);
            break;
        }
    }
}
