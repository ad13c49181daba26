/*
 * Runs one player's fighter: moves it, fires its weapons, takes hits, collects items and draws the
 * ship and its status. handlePlayerEvent turns key events into flags for held keys, which move and
 * the shoot methods read when they are called, so a held key goes on acting between events. pos is
 * the centre of the ship, and the hit box has to follow it, which move and setPos see to. A hit
 * wears down the shield before the hull, and damage holds the hull points left, not those lost.
 * Shots, items, enemies and banners go through lists shared with the rest of the game.
 */
#include "racer.h"

#include "audiomixer.h"
#include "banner.h"
#include "bannerlist.h"
#include "bitmapfont.h"
#include "enemys.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "hitbox.h"
#include "imagecache.h"
#include "item.h"
#include "itemlist.h"
#include "resourcenames.h"
#include "shot.h"
#include "shotlist.h"
#include "worldsprite.h"

#include <cstdlib>
#include <iostream>

// The frames lie side by side in one row, so a frame's width is the strip's width over their
// number. The halves are kept for draw, which centres the frame on the ship.
ShieldDamageGlow::ShieldDamageGlow(int shipType)
{
    spriteShieldDamage = imageCache.loadSurface(
        shipType == HEAVY_FIGHTER ? FN_HEAVY_FIGHTER_SHIELD_DAMAGED : FN_LIGHT_FIGHTER_SHIELD_DAMAGED, true);
    nrFrames = stripFrameCount(spriteShieldDamage);
    frameWidth = spriteShieldDamage->w / nrFrames;
    halfFrameWidth = frameWidth / 2;
    halfFrameHeight = spriteShieldDamage->h / 2;
    // A strip of more than SHIELD_GLOW_TIME frames still shows a frame per ms.
    timePerFrame = SHIELD_GLOW_TIME / nrFrames;
    // draw divides by this time, so it must not be 0.
    if (timePerFrame < 1)
        timePerFrame = 1;
}

// The strip came from imageCache and is not freed here.
ShieldDamageGlow::~ShieldDamageGlow() = default;

// The time counts up from the hit, in ms; before 0 and past SHIELD_GLOW_TIME nothing is drawn.
void ShieldDamageGlow::draw(SDL_Surface* screen, Vec2 drawPos, int time)
{
    if (time < 0 || time > SHIELD_GLOW_TIME)
        return;
    const int frame = time / timePerFrame;
    blitFrame(spriteShieldDamage, frame * frameWidth, 0, frameWidth, spriteShieldDamage->h, screen,
              nearest(drawPos.getX()) - halfFrameWidth, nearest(drawPos.getY()) - halfFrameHeight);
}

// Some steps depend on earlier ones: the hit box needs the position and the image, the scale of
// the bar needs both maxima, and the first special can be picked only once the ammunition is set.
Racer::Racer(const std::string& fnSprite, int whichPlayer, Vec2 startpos, int newShipType)
{
    pos = startpos;
    vel = Vec2(0, 0);
    image = imageCache.loadSurface(fnSprite);
    playerNr = whichPlayer;
    shipType = newShipType;

    // The weapons count their waits from the ship's creation, so the first nuke can go off only
    // after more than 3000 ms.
    const Uint32 now = SDL_GetTicks();
    timeLastShotPrimary = now;
    timeLastShotSecondary = now;
    timeLastHeatseeker = now;
    timeLastNuke = now;
    dumbfireRight = false;
    heatseekerRight = false;
    deflectorActive = false;
    deflectorTimeLeft = -1;
    for (bool& owned : secondaryWeaponsAvailability)
        owned = false;
    // The slot of SPECIAL_NONE holds 1 and is never spent. With no special active, the tests for
    // used up ammunition then fail and do not start a pointless search for another one.
    specialsAvailability[0] = 1;
    specialsAvailability[1] = 0;
    specialsAvailability[2] = 0;
    specialsAvailability[3] = 0;

    const bool heavy = shipType == HEAVY_FIGHTER;
    maxShield = shield = float(heavy ? HEAVY_FIGHTER_MAX_SHIELD : LIGHT_FIGHTER_MAX_SHIELD);
    maxDamage = damage = float(heavy ? HEAVY_FIGHTER_MAX_DAMAGE : LIGHT_FIGHTER_MAX_DAMAGE);
    speed = heavy ? 60.0f : 90.0f;
    if (arcadeGame) {
        // The zeros only fill the shorter row and are skipped. A secondary weapon is named by its
        // shot type, 100 to 109, and its place in the array is that number less 100.
        const int owned[2][5] = {{101, 102, 103, 104, 105}, {107, 108, 109, 0, 0}};
        for (int t : owned[heavy ? 1 : 0])
            if (t)
                secondaryWeaponsAvailability[t - 100] = true;
        // Primary types 0 to 4 are the light fighter's and 5 to 9 the heavy one's. An arcade game
        // starts at the top of the ship's range, other games at the bottom.
        primaryShotType = heavy ? 9 : 4;
        activeSecondary = heavy ? 108 : 103;
    } else {
        secondaryWeaponsAvailability[heavy ? 6 : 0] = true;
        primaryShotType = heavy ? 5 : 0;
        activeSecondary = heavy ? 106 : 100;
        if (heavy) {
            specialsAvailability[SPECIAL_NUKE] = 1;
            specialsAvailability[SPECIAL_DEFLECTOR] = 1;
        }
    }
    shadowImage = imageCache.loadSurface(heavy ? FN_HEAVY_FIGHTER_SHADOW : FN_LIGHT_FIGHTER_SHADOW, true);
    if (playerNr == 0)
        smallImage = imageCache.loadSurface(heavy ? FN_HEAVY_FIGHTER_1_SMALL : FN_LIGHT_FIGHTER_1_SMALL);
    else
        smallImage = imageCache.loadSurface(heavy ? FN_HEAVY_FIGHTER_2_SMALL : FN_LIGHT_FIGHTER_2_SMALL);
    shieldDamageGlow = new ShieldDamageGlow(shipType);
    // The search begins after the nuke, so a heavy fighter with one nuke and one deflector starts
    // with the deflector. With no ammunition at all it ends at SPECIAL_NONE.
    activeSpecial = SPECIAL_NUKE;
    switchToNextSpecial();

    hpStatImage = imageCache.loadSurface(FN_HITPOINTS_STAT);
    // A maximum of 0 has no bar to fill.
    const float maxPoints = maxDamage + maxShield;
    // Full hull and full shield together fill the width of the bar: 200 pixels for maxima of 150
    // and 50 make 1 pixel per point.
    pixPerHP = maxPoints > 0 ? float(hpStatImage->w) / maxPoints : 0.0f;

    timeShieldDamageEnds = 0;
    shieldDamageActive = false;

    font = new BitmapFont(playerNr == 0 ? FN_FONT_NUMBERS_LEFT : FN_FONT_NUMBERS_RIGHT);
    charWidth = font->getCharWidth();

    sampleShotPrimary = mixer.loadSample(FN_SOUND_SHOT_PRIMARY, 10);
    sampleShotSecondary = mixer.loadSample(FN_SOUND_SHOT_SECONDARY, 10);
    specialIcons = imageCache.loadSurface(FN_ICONS_SPECIALS);
    secondaryIcons = imageCache.loadSurface(FN_ICONS_SECONDARY_WEAPONS);
    deflectorImage = imageCache.loadSurface(FN_HEAVY_FIGHTER_DEFLECTOR, true);

    const float fw = float(image->w / 9);
    const float h = float(image->h);
    // The box covers the middle nine tenths of one frame, so a touch at the sprite's very edge
    // does not count. Its size stays; updateHitBox moves only its corner and must use the same
    // 0.45.
    hitBox = new HitBox(nearest(pos.getX() - 0.45f * fw), nearest(pos.getY() - 0.45f * h), nearest(0.9f * fw),
                        nearest(0.9f * h));

    moveUp = moveDown = moveLeft = moveRight = false;
    fireWeapons = false;
    fireSpecials = false;
    points = 0;
}

// Only the objects made with new in the constructor are deleted; the surfaces belong to
// imageCache.
Racer::~Racer()
{
    delete hitBox;
    delete font;
    delete shieldDamageGlow;
}

// Returns the position before the step. Each held direction adds its own full step, so opposite
// keys cancel out and a diagonal covers more ground than a straight line.
Vec2 Racer::move(int dT)
{
    // The deflector runs down only here, so its duration is counted in the dT passed to move. It
    // ends below 0, not at 0.
    if (deflectorActive) {
        deflectorTimeLeft -= dT;
        if (deflectorTimeLeft < 0)
            deflectorActive = false;
    }
    const Vec2 oldPos = pos;
    // speed is in pixels per second: at 90, a step of 20 ms is 1.8 pixels.
    const float s = speed * float(dT) / 1000.0f;
    if (moveUp)
        pos += Vec2(0, -s);
    if (moveDown)
        pos += Vec2(0, s);
    if (moveLeft)
        pos += Vec2(-s, 0);
    if (moveRight)
        pos += Vec2(s, 0);
    // The position is clipped first, so that the hit box is set from the place where the ship
    // really ends up.
    clipWorld();
    updateHitBox();
    return oldPos;
}

// Keeps the whole frame inside a field of 640 by 480. The image holds nine frames in a row, so an
// 18th of its width is half a frame.
void Racer::clipWorld()
{
    const int w2 = image->w / 18;
    const int h2 = image->h / 2;
    if (nearest(pos.getX()) - w2 < 2)
        pos.setX(float(w2 + 1));
    else if (nearest(pos.getX()) + w2 > 638)
        pos.setX(float(638 - w2));
    if (nearest(pos.getY()) - h2 < 2)
        pos.setY(float(h2 + 1));
    else if (nearest(pos.getY()) + h2 > 478)
        pos.setY(float(478 - h2));
}

// Has to run after every change of pos, since the collision tests that use the box would otherwise
// see the ship at its old place.
void Racer::updateHitBox()
{
    hitBox->setTop(nearest(pos.getY() - 0.45f * float(image->h)));
    hitBox->setLeft(nearest(pos.getX() - 0.45f * float(image->w / 9)));
}

// Does not clip; a position outside the field stays until the next move.
void Racer::setPos(const Vec2& newPos)
{
    pos = newPos;
    updateHitBox();
}

// Cuts a vector longer than speed down to that length, keeping its direction, and returns the
// previous one. move does not read vel: it works from the held keys.
Vec2 Racer::setVel(const Vec2& newVel)
{
    const Vec2 old = vel;
    vel = newVel;
    if (vel.length() >= speed)
        vel.scaleTo(speed);
    return old;
}

// ---- Weapons ----

namespace {

// Marks the offset -h/2, which depends on the ship image.
const int HALF_UP = 9999;

// One shot of a volley: its start relative to the ship's centre, with y growing downwards, and its
// angle in degrees, where -90 is straight up and 0 points right.
struct VolleyRow {
    int dx, dy;
    float angle;
};

} // namespace

// Meant to be called again and again: it fires a volley when the key is held and the wait for this
// shot type is over, and otherwise does nothing.
void Racer::shootPrimary()
{
    if (!fireWeapons)
        return;
    static const int cooldowns[10] = {100, 100, 130, 130, 130, 300, 300, 300, 350, 400};
    static const std::vector<VolleyRow> volleys[10] = {
        {{0, HALF_UP, -93}},
        {{0, HALF_UP, -90}},
        {{-8, -2, -95}, {8, -2, -85}},
        {{-8, -2, -95}, {8, -2, -85}},
        {{-8, -2, -100}, {0, HALF_UP, -90}, {8, -2, -80}},
        {{0, HALF_UP, -90}},
        {{-12, -12, -90}, {12, -12, -90}},
        {{-12, -12, -103}, {0, HALF_UP, -90}, {12, -12, -77}},
        {{-30, -15, -100}, {-12, -12, -90}, {12, -12, -90}, {30, -15, -80}},
        {{-30, -15, -110}, {-12, -12, -100}, {0, HALF_UP, -90}, {12, -12, -80}, {30, -15, -70}},
    };
    // setPrimaryShotType takes any number, so the range is checked before the type serves as an
    // index into both tables.
    if (primaryShotType < 0 || primaryShotType > 9) {
        std::cout << "Racer::shootPrimary: unexpected primaryShotType: " << primaryShotType << std::endl;
        return;
    }
    const Uint32 now = SDL_GetTicks();
    // The wait must be exceeded, not just reached: with 130 ms and a last volley at 1000, nothing
    // is fired at 1130 but a volley is at 1131.
    if (!(timeLastShotPrimary < now - Uint32(cooldowns[primaryShotType])))
        return;
    for (const VolleyRow& row : volleys[primaryShotType]) {
        const int dy = row.dy == HALF_UP ? -image->h / 2 : row.dy;
        float angle = row.angle;
        // Type 0 scatters: adding 0 to 5 degrees to -93 gives angles from -93 to -88.
        if (primaryShotType == 0)
            angle += float(rand() % 6);
        shots->addShot(new Shot(primaryShotType, playerNr, pos + Vec2(float(row.dx), float(dy)), angle));
    }
    mixer.playSample(sampleShotPrimary, 0);
    timeLastShotPrimary = now;
}

// Works like shootPrimary, with its own timer, so both weapons fire side by side while the one key
// is held.
void Racer::shootSecondary()
{
    if (!fireWeapons)
        return;
    static const int cooldowns[10] = {600, 300, 1500, 600, 150, 500, 600, 300, 1300, 700};
    if (activeSecondary < 100 || activeSecondary > 109) {
        std::cout << "Racer::shootSecondary: unexpected activeSecondary: " << activeSecondary << std::endl;
        return;
    }
    const Uint32 now = SDL_GetTicks();
    if (!(timeLastShotSecondary < now - Uint32(cooldowns[activeSecondary - 100])))
        return;
    // Offsets are from the ship's centre, as in the volley table.
    auto fire = [this](float dx, float dy, float angle) {
        shots->addShot(new Shot(activeSecondary, playerNr, pos + Vec2(dx, dy), angle));
    };
    const float halfUp = float(-image->h / 2);
    switch (activeSecondary) {
    case 100:
        fire(0, -5, -90);
        break;
    case 101:
        // One shot per call, from the left and the right side in turn.
        fire(dumbfireRight ? 15 : -15, -3, -90);
        dumbfireRight = !dumbfireRight;
        break;
    case 102:
        fire(0, 0, -90);
        break;
    case 103:
        fire(-15, -3, -180);
        fire(15, -3, 0);
        break;
    // Two shots, each aimed at an enemy in its own sector of 30 degrees beside straight up. A
    // sector with no target leaves its shot going straight up.
    case 104: {
        float leftAngle = -90, rightAngle = -90;
        float bestLeft = -1, bestRight = -1;
        // Enemies are taken up to 40 pixels above the top of the screen: for a ship at y 400 the
        // limit is 440, so an enemy at y -30, 430 above it, still counts.
        const float limit = pos.getY() + 40;
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i) {
            const Vec2 enemyPos = enemys->getEnemy(i)->getPos();
            const float a = (enemyPos - pos).direction();
            const float d = pos.getY() - enemyPos.getY();
            // An enemy exactly above belongs to the right sector. In each sector the one highest
            // up wins, and the shot goes 5 degrees outwards of it: for an enemy at -80 the angle
            // is -75.
            if (a >= -90 && a < -60) {
                if (bestRight < d && d < limit) {
                    bestRight = d;
                    rightAngle = a + 5;
                }
            } else if (a > -120 && a < -90) {
                if (bestLeft < d && d < limit) {
                    bestLeft = d;
                    leftAngle = a - 5;
                }
            }
        }
        fire(-3, halfUp, leftAngle);
        fire(3, halfUp, rightAngle);
        break;
    }
    case 105:
        fire(-1, -10, -90);
        break;
    case 106:
    case 107:
        fire(-30, -5, -90);
        fire(30, -5, -90);
        break;
    case 108:
        fire(-30, 0, -90);
        fire(30, 0, -90);
        break;
    case 109:
        fire(-30, -10, -90);
        fire(30, -10, -90);
        break;
    }
    mixer.playSample(sampleShotSecondary, 0);
    timeLastShotSecondary = now;
}

// Fires heatseekers only, one every 400 ms or so while the key is held; nukes and deflectors go
// off in specialKeyDown. After the last one the special stays active until specialKeyUp changes
// it.
void Racer::shootSpecial()
{
    const Uint32 now = SDL_GetTicks();
    if (!fireSpecials || activeSpecial != SPECIAL_HEATSEEKER || !(timeLastHeatseeker < now - 400)
        || specialsAvailability[SPECIAL_HEATSEEKER] <= 0)
        return;
    shots->addShot(new Shot(SPECIAL_SHOT_HEATSEEKER, playerNr, pos + Vec2(heatseekerRight ? 15.0f : -15.0f, -3), -90));
    heatseekerRight = !heatseekerRight;
    mixer.playSample(sampleShotSecondary, 0);
    timeLastHeatseeker = now;
    specialsAvailability[SPECIAL_HEATSEEKER] -= 1;
}

// Nuke and deflector act once per key press. Ammunition is not checked here: the active special is
// expected to have some, which the switch at the end keeps up.
void Racer::specialKeyDown()
{
    const Uint32 now = SDL_GetTicks();
    switch (activeSpecial) {
    case SPECIAL_NUKE:
        // A press within 3000 ms of the last nuke does nothing and costs nothing. The shot is
        // aimed from the ship at the middle of the field.
        if (timeLastNuke + 3000 < now) {
            shots->addShot(new Shot(SPECIAL_SHOT_NUKE, playerNr, pos, (Vec2(320, 240) - pos).direction()));
            specialsAvailability[SPECIAL_NUKE] -= 1;
            timeLastNuke = now;
        }
        break;
    case SPECIAL_DEFLECTOR:
        // A press while the deflector is up neither prolongs it nor uses up another one.
        if (!deflectorActive) {
            deflectorActive = true;
            deflectorTimeLeft = ITEM_DEFLECTOR_DURATION;
            specialsAvailability[SPECIAL_DEFLECTOR] -= 1;
        }
        break;
    default:
        break;
    }
    if (specialsAvailability[activeSpecial] == 0)
        switchToNextSpecial();
}

// Leaves heatseekers that ran out while the key was held.
void Racer::specialKeyUp()
{
    if (specialsAvailability[activeSpecial] == 0)
        switchToNextSpecial();
}

// Tries the other two specials in turn and the current one last, so a special that is the only one
// with ammunition stays active.
void Racer::switchToNextSpecial()
{
    for (int i = 0; i < 3; ++i) {
        // The numbers run round from 1 to 3 and skip SPECIAL_NONE: from 3 the order is 1, 2, 3,
        // and from 0 it is the same.
        const int candidate = ((activeSpecial + i) % 3) + 1;
        if (specialsAvailability[candidate] != 0) {
            activeSpecial = SpecialType(candidate);
            return;
        }
    }
    activeSpecial = SPECIAL_NONE;
}

// Goes round the ten places to the next owned weapon, and stays at the current one when there is
// no other.
void Racer::switchToNextSecondary()
{
    const int current = activeSecondary - 100;
    int i = (activeSecondary - 99) % 10;
    while (i != current && !secondaryWeaponsAvailability[i])
        i = (i + 1) % 10;
    activeSecondary = 100 + i;
    // The double versions 101 and 107 take the place of the single 100 and 106. A light fighter
    // with 100, 101 and 103 thus goes from 103 round to 100 and lands on 101.
    if (activeSecondary == 100 && secondaryWeaponsAvailability[1])
        activeSecondary = 101;
    if (activeSecondary == 106 && secondaryWeaponsAvailability[7])
        activeSecondary = 107;
    // These two have the long waits of 1500 and 1300 ms. Setting the last shot back by 750 leaves
    // 750 and 550 ms of them, counted from that shot.
    if (activeSecondary == 102 || activeSecondary == 108)
        timeLastShotSecondary -= 750;
}

bool Racer::ownsSecondary(int shotType) const
{
    return shotType >= 100 && shotType <= 109 && secondaryWeaponsAvailability[shotType - 100];
}

void Racer::setOwnsSecondary(int shotType, bool owned)
{
    if (shotType >= 100 && shotType <= 109)
        secondaryWeaponsAvailability[shotType - 100] = owned;
}

// Numbers out of range read as 0, but SPECIAL_NONE reads as 1, the fixed content of its slot.
int Racer::getSpecialAmmo(int special) const
{
    return special >= 0 && special < 4 ? specialsAvailability[special] : 0;
}

// SPECIAL_NONE is refused along with numbers out of range, so its slot keeps its 1.
void Racer::setSpecialAmmo(int special, int ammo)
{
    if (special > 0 && special < 4)
        specialsAvailability[special] = ammo;
}

// ---- Health and points ----

void Racer::rechargeShield(int dT)
{
    const int rate = shipType == HEAVY_FIGHTER ? HEAVY_FIGHTER_SHIELD_RECHARGE : LIGHT_FIGHTER_SHIELD_RECHARGE;
    // The rate is in hundredths of a point per second: 500 gives 5 points in 1000 ms, or 0.1 in 20
    // ms.
    const float increment = float(rate * dT) / 100000.0f;
    if (shield + increment < maxShield)
        shield += increment;
    else
        shield = maxShield;
}

// Turns the type of an enemy shot into points of damage; an unknown type costs nothing but a
// message.
void Racer::doDamage(int shotType)
{
    switch (shotType) {
    case ENEMY_SHOT_NORMAL:
        receiveDamage(8);
        break;
    case ENEMY_SHOT_TANK_ROCKET:
        receiveDamage(25);
        break;
    default:
        std::cout << "Racer::doDamage: unexpected shotType: " << shotType << std::endl;
        break;
    }
}

// Does not look at the deflector; a caller that wants it to count has to ask isDeflectorActive
// first.
void Racer::receiveDamage(float amount)
{
    // The shield is rounded for this test, so one of 7.6 still takes a hit of 8 alone and the hull
    // is spared.
    if (amount <= float(nearest(shield))) {
        shield -= amount;
        shieldDamageActive = true;
        timeShieldDamageEnds = SDL_GetTicks() + SHIELD_GLOW_TIME;
    } else {
        // The hull takes what the shield cannot: a hit of 25 on a shield of 5 costs 20 hull
        // points. The glow is not started here.
        damage -= amount - shield;
        shield = 0;
    }
}

bool Racer::isDead() const
{
    // A hull of exactly 0 is still alive.
    return damage < 0;
}

// Fills the hull first and passes the rest to the shield: with a hull of 90 out of 100, an amount
// of 30 gives 10 to the hull and 20 to the shield, up to its maximum.
void Racer::repair(float amount)
{
    const float room = maxDamage - damage;
    if (amount <= room) {
        damage += amount;
    } else {
        damage = maxDamage;
        shield += amount - room;
    }
    if (shield > maxShield)
        shield = maxShield;
}

void Racer::receivePoints(float amount)
{
    const float old = points;
    points += amount;
    if (!arcadeGame)
        return;
    // A threshold counts in the one call that reaches or passes it, as from 990 to 1010 for one of
    // 1000. The loop stops at the first, so one award brings at most one item.
    for (float threshold : ARCADE_HEALTH_ITEM_POINTS) {
        if (old < threshold && threshold <= points) {
            items->addItem(new Item(Vec2(320, -30), Vec2(0, 30), ITEM_HEALTH));
            banners->addBanner(BANNER_HEALTH, BANNER_MODE_FLY_FROM_LEFT, BANNER_BONUS_NONE);
            break;
        }
    }
}

// ---- Items ----

void Racer::pickUpItems()
{
    const bool light = shipType == LIGHT_FIGHTER;
    for (unsigned int i = 0; i < items->getNrItems(); ++i) {
        Item* item = items->getItem(i);
        if (item->isExpired() || !hitBox->collidesWithBox(*item->getBoundingBox()))
            continue;
        // Stays -1 for an item this ship cannot use, which is then not picked up and remains in
        // play.
        int banner = -1;
        switch (item->getType()) {
        case ITEM_PRIMARY_UPGRADE:
            // The limit keeps a light fighter at type 4 or below, out of the heavy fighter's
            // range. At the top the item is still collected, without effect.
            if (primaryShotType + 1 < (light ? 5 : 10))
                primaryShotType += 1;
            banner = BANNER_ITEM_PRIMARY_UPGRADE_COLLECTED;
            break;
        case ITEM_DUMBFIRE_DOUBLE:
            if (light) {
                secondaryWeaponsAvailability[1] = true;
                // The double version replaces the single one at once if that is in use; another
                // chosen weapon stays active.
                if (activeSecondary == 100)
                    activeSecondary = 101;
            } else {
                secondaryWeaponsAvailability[7] = true;
                if (activeSecondary == 106)
                    activeSecondary = 107;
            }
            banner = BANNER_ITEM_DUMBFIRE_DOUBLE_COLLECTED;
            break;
        case ITEM_KICK_ASS_ROCKET:
            secondaryWeaponsAvailability[light ? 2 : 8] = true;
            banner = BANNER_ITEM_KICK_ASS_ROCKET_COLLECTED;
            break;
        case ITEM_HELLFIRE:
            if (light) {
                secondaryWeaponsAvailability[3] = true;
                banner = BANNER_ITEM_HELLFIRE_COLLECTED;
            }
            break;
        case ITEM_MACHINE_GUN:
            if (light) {
                secondaryWeaponsAvailability[4] = true;
                banner = BANNER_ITEM_MACHINE_GUN_COLLECTED;
            }
            break;
        case ITEM_HEALTH:
            repair(float(light || arcadeGame ? ITEM_HEALTH_REPAIR_AMOUNT : 2 * ITEM_HEALTH_REPAIR_AMOUNT));
            banner = BANNER_ITEM_HEALTH_COLLECTED;
            break;
        case ITEM_HEATSEEKER:
            specialsAvailability[SPECIAL_HEATSEEKER] += ITEM_HEATSEEKER_AMMO;
            // Heatseekers become active even when another special was chosen, whereas a nuke or
            // deflector does so only when none was.
            activeSpecial = SPECIAL_HEATSEEKER;
            banner = BANNER_ITEM_HEATSEEKER_COLLECTED;
            break;
        case ITEM_NUKE:
            specialsAvailability[SPECIAL_NUKE] += ITEM_NUKE_AMMO;
            if (activeSpecial == SPECIAL_NONE)
                activeSpecial = SPECIAL_NUKE;
            banner = BANNER_ITEM_NUKE_COLLECTED;
            break;
        case ITEM_DEFLECTOR:
            if (!light) {
                specialsAvailability[SPECIAL_DEFLECTOR] += ITEM_DEFLECTOR_AMMO;
                if (activeSpecial == SPECIAL_NONE)
                    activeSpecial = SPECIAL_DEFLECTOR;
                banner = BANNER_ITEM_DEFLECTOR_COLLECTED;
            }
            break;
        case ITEM_LASER:
            if (!light) {
                secondaryWeaponsAvailability[9] = true;
                banner = BANNER_ITEM_LASER_COLLECTED;
            }
            break;
        case ITEM_ENERGY_BEAM:
            if (light) {
                secondaryWeaponsAvailability[5] = true;
                banner = BANNER_ITEM_ENERGY_BEAM_COLLECTED;
            }
            break;
        default:
            std::cout << "pickUpItems: unexpected itemType: " << item->getType() << std::endl;
            break;
        }
        if (banner >= 0) {
            item->pickedUp();
            addBannerItemCollected(banner);
        }
    }
}

void Racer::addBannerItemCollected(int bannerType)
{
    int mode = BANNER_MODE_ITEM_COLLECTED_SINGLE_PLAYER;
    if (!onePlayerGame)
        mode = playerNr == 0 ? BANNER_MODE_ITEM_COLLECTED_PLAYER_ONE : BANNER_MODE_ITEM_COLLECTED_PLAYER_TWO;
    banners->addBanner(bannerType, mode, BANNER_BONUS_NONE);
}

// ---- Input ----

void Racer::handlePlayerEvent(PlayerEvent pEvent, bool keyDown)
{
    // Directions and fire keys are kept as held until their release arrives. The two choosing keys
    // act on release, so holding one down does not run through the weapons.
    switch (pEvent) {
    case PE_UP:
        moveUp = keyDown;
        break;
    case PE_DOWN:
        moveDown = keyDown;
        break;
    case PE_LEFT:
        moveLeft = keyDown;
        break;
    case PE_RIGHT:
        moveRight = keyDown;
        break;
    case PE_CHOOSE_WEAPON_SECONDARY:
        if (!keyDown)
            switchToNextSecondary();
        break;
    case PE_CHOOSE_WEAPON_SPECIALS:
        if (!keyDown)
            switchToNextSpecial();
        break;
    case PE_FIRE_WEAPONS:
        fireWeapons = keyDown;
        break;
    case PE_FIRE_SPECIALS:
        fireSpecials = keyDown;
        if (keyDown)
            specialKeyDown();
        else
            specialKeyUp();
        break;
    default:
        break;
    }
}

// ---- Collisions ----

bool Racer::collidesWith(const Vec2& shotPosOld, const Vec2& shotPosNew)
{
    // Takes both ends of the shot's step, so that a fast shot is tested along its way and not just
    // where it lands.
    return hitBox->collidesWithPath(shotPosOld, shotPosNew);
}

bool Racer::collidesWith(const Circle& circle)
{
    return hitBox->collidesWithCircle(circle);
}

bool Racer::collidesWith(HitBox* box)
{
    return hitBox->collidesWithBox(*box);
}

bool Racer::collidesWithAsCircle(const Circle& circle)
{
    // Here the ship is a circle half a frame wide around its centre, independent of the hit box.
    return circle.getCenter().distanceTo(pos) < circle.getRadius() + float(image->w / 18);
}

bool Racer::collidesWithAsCircle(HitBox* box)
{
    return box->collidesWithCircle(Circle(pos, float(image->h / 2)));
}

// ---- Drawing ----

int Racer::getFrame() const
{
    // Each held direction sets its own bit, so a sum names one combination: left and up make 5,
    // right and down make 10, which is frame 8. Opposite keys held together match no case and show
    // frame 0.
    const int keys = (moveLeft ? 1 : 0) | (moveRight ? 2 : 0) | (moveUp ? 4 : 0) | (moveDown ? 8 : 0);
    switch (keys) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    case 1 | 4:
        return 5;
    case 2 | 4:
        return 6;
    case 1 | 8:
        return 7;
    case 2 | 8:
        return 8;
    default:
        return 0;
    }
}

void Racer::drawShadow(SDL_Surface* screen)
{
    blitWhole(shadowImage, screen, nearest(pos.getX()) - shadowImage->w / 2 - 10,
              nearest(pos.getY()) - shadowImage->h / 2 + 10);
}

void Racer::drawRacer(SDL_Surface* screen)
{
    const int fw = image->w / 9;
    blitFrame(image, getFrame() * fw, 0, fw, image->h, screen, nearest(pos.getX()) - image->w / 18,
              nearest(pos.getY()) - image->h / 2);
    if (shieldDamageActive) {
        // The unsigned difference is read as signed, so it turns negative once the end has passed:
        // an end of 5000 at time 5010 gives -10.
        const int remaining = int(timeShieldDamageEnds - SDL_GetTicks());
        if (remaining < 0)
            shieldDamageActive = false;
        else
            shieldDamageGlow->draw(screen, pos, SHIELD_GLOW_TIME - remaining);
    }
    if (deflectorActive)
        blitWhole(deflectorImage, screen, nearest(pos.getX()) - deflectorImage->w / 2,
                  nearest(pos.getY()) - deflectorImage->h / 2);
}

namespace {
// Digits needed to print the number: 1 for 0, 3 for 100. The power is a long long because it goes
// beyond the int range for the largest values.
int digitCount(int value)
{
    int n = 1;
    for (long long p = 10; p <= value; p *= 10)
        ++n;
    return n;
}
} // namespace

void Racer::drawStats(SDL_Surface* screen)
{
    const int W = screen->w;
    const int secondaryWidth = secondaryIcons->w / 10;
    const int specialWidth = specialIcons->w / 3;
    // The second player's row ends 5 pixels from the right edge, with room for three digits. With
    // W 640, digits of 10 and icons of 30 it starts at 538, and the digits run from 605 to 635.
    const int x0 = playerNr == 0 ? 5 : W - (3 * charWidth + specialWidth) - secondaryWidth - 12;
    blitFrame(secondaryIcons, (activeSecondary - 100) * secondaryIcons->w / 10, 0, secondaryWidth, secondaryIcons->h,
              screen, x0, 25);
    const int x1 = x0 + secondaryWidth + 5;
    if (activeSpecial != SPECIAL_NONE) {
        // The strip has no icon for SPECIAL_NONE, so the nuke, number 1, is at its start.
        blitFrame(specialIcons, (activeSpecial - 1) * specialWidth, 0, specialWidth, specialIcons->h, screen, x1, 25);
        const int ammo = specialsAvailability[activeSpecial];
        font->drawInt(screen, x1 + specialWidth + 2, 25, ammo, digitCount(ammo), 0);
    }
    if (!onePlayerGame) {
        const int x = playerNr == 0 ? hpStatImage->w + 10 : W - (hpStatImage->w + smallImage->w) - 20;
        blitWhole(smallImage, screen, x, 2);
    }
    // Without a scale there is no bar, but the icons above are drawn all the same.
    if (pixPerHP <= 0)
        return;
    const int barX = playerNr == 0 ? 5 : W - hpStatImage->w - 15;
    const int damageWidth = nearest(damage * pixPerHP);
    blitFrame(hpStatImage, 0, 0, damageWidth, hpStatImage->h, screen, barX, 5);
    // The image's left half starts the hull's part and its right half the shield's, which follows
    // directly. A hull below 0 has a negative width, so the shield's part then starts at the bar's
    // left end.
    blitFrame(hpStatImage, hpStatImage->w / 2, 0, nearest(shield * pixPerHP), hpStatImage->h, screen,
              barX + (damageWidth > 0 ? damageWidth : 0), 5);
}
